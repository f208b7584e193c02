/*
 * Checks four ways a shape draws itself: 3D preview, overlay on a placed shape, labelled helper
 * marks and library thumbnail. The tests build shapes, mostly unit cubes from Cube, call one
 * drawing method and then count or locate what a recording target received. Colour numbers tell
 * the kinds of marks apart, and the library type and part number decide which marks are expected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/LwElements.h"
#include "mesh/Material.h"
#include "support/RecordingViewport.h"
#include "tools/library/BThumbDraw.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild.h"
#include "ui/gx/GxElements.h"

namespace shape3_d_draw_test {

using V = Vec3<double>;

// Keeps line ends after MapX and MapY, so the tests measure positions in the cell and not in the
// shape. Depth is dropped to 0 because a cell is flat.
struct ThumbRecorder : BThumbDraw {
  std::vector<V> ends;  // both ends of every line, mapped into the cell
  std::vector<std::pair<std::string, int>> texts;
  void DRAW_LINE_SEG(V& a, V& b, int) override {
    for (const V* p : {&a, &b}) ends.push_back(V(MapX(p->x), MapY(p->y), 0));
  }
  void DRAW_TEXT(char* text, V& p, int colour) override {
    EXPECT_EQ(p, V(0, 1, 0));
    EXPECT_EQ(scaleX, 1);
    texts.emplace_back(text, colour);
  }
};

class ShapeDraw : public ::testing::Test {
 protected:
  LwElements el;
  // A box shape over the unit cube at the given real size.
  std::unique_ptr<Shape3D> Cube(int type, const V& dimension, int part = 0) {
    auto s = std::make_unique<Shape3D>(el, e_LibType(type));
    shape_build::AddBox(s->polys, V(0, 0, 0), V(1, 1, 1));
    // The box is stored apart from the polygons, so it is computed once AddBox has filled them.
    s->polys.CalcBox(s->box);
    s->dimension = dimension;
    s->partKind = part;
    s->identifier.name.SetString("s.s3d");
    return s;
  }
};

TEST_F(ShapeDraw, PreviewRendersAtItsProportionsWithTheLargestSideOne) {
  el.AddMatNameUniq("wood", V(0.5, 0.4, 0.3), 1);
  // Dividing by the largest side turns 2 x 1 x 1 into 1 x 0.5 x 0.5, the upper corner expected
  // below.
  auto s = Cube(2, V(2, 1, 1));
  GxElements target;
  BBox<double> box;
  s->DrawGx(box, target);
  EXPECT_EQ(target.mats.count, 1);
  EXPECT_EQ(target.records.count, 6);
  ASSERT_TRUE(box.valid);
  EXPECT_TRUE(Coincide(box.min, V(0, 0, 0), 1e-12));
  EXPECT_TRUE(Coincide(box.max, V(1, 0.5, 0.5), 1e-12));
  // The shape itself stays in unit coordinates.
  EXPECT_EQ(s->polys.pnts.Pos(7), V(1, 1, 1));

  Shape3D empty(el, e_LibType(2));
  BBox<double> untouched;
  untouched.Set2Pnt(V(1, 2, 3), V(4, 5, 6));
  // A shape without polygons must leave the caller's box as it was, neither reset nor widened.
  empty.DrawGx(untouched, target);
  EXPECT_EQ(untouched.max, V(4, 5, 6));
}

struct OverlayCase {
  int type, part;
  int edges;  // opening edges in colour 2
};

TEST_F(ShapeDraw, OverlayShowsOpeningsAndIntervals) {
  for (const OverlayCase& c : {OverlayCase{3, 0, 4}, OverlayCase{4, 1, 8}, OverlayCase{2, 1, 0}}) {
    auto s = Cube(c.type, V(2, 1, 1), c.part);
    Range<double> r;
    r.min = 0.25;
    r.max = 0.5;
    s->intervals[0].Add(r, 1);
    RecordingViewport vp(2, 0.1);
    CSys<double> placed;
    placed.I = V(2, 0, 0);
    placed.J = V(0, 1, 0);
    placed.K = V(0, 0, 1);
    placed.O = V(1, 1, 0);
    s->drawShapeViewport(&vp, placed);
    // The screen crosses at the corners draw nothing in this host.
    EXPECT_EQ(vp.CountLines(2), c.edges) << c.type << "/" << c.part;
    ASSERT_EQ(vp.CountPnts(1), 2);
    ASSERT_EQ(vp.CountLines(1), 1);
    // The X interval sits ten pixels below the frame's I axis.
    EXPECT_TRUE(Coincide(vp.pnts[0].p, V(1.5, 0, 0), 1e-12));
    EXPECT_TRUE(Coincide(vp.pnts[1].p, V(2, 0, 0), 1e-12));
  }
  // A fence seen from the top: its axis, two half axes and both pattern lines.
  auto f = Cube(5, V(2, 1, 1));
  f->patternRange = Vec2<double>(0.25, 0.75);
  RecordingViewport top(2, 0.1);
  CSys<double> placed;
  placed.I = V(2, 0, 0);
  placed.J = V(0, 1, 0);
  placed.K = V(0, 0, 1);
  f->drawShapeViewport(&top, placed);
  EXPECT_EQ(top.CountLines(2), 3);
  EXPECT_EQ(top.CountLines(5), 2);
}

struct LabelCase {
  int type, part, pivots;
  std::vector<std::string> texts;  // colour 0: the label, then the file name
};

TEST_F(ShapeDraw, HelpersLabelThePartByLibraryType) {
  const LabelCase cases[] = {
      {3, 1, 0, {"front-back", "s.s3d"}}, {7, 12, 0, {"", "s.s3d"}},    {6, 0, 0, {"s.s3d"}},
      {8, 0, 2, {"2-pivot", "s.s3d"}},    {9, 0, 1, {"floor", "s.s3d"}}, {2, 0, 0, {"s.s3d"}},
  };
  for (const LabelCase& c : cases) {
    auto s = Cube(c.type, V(2, 1, 1), c.part);
    for (int k = 0; k < c.pivots; ++k) s->pivots.Add(V(k, 0, 0), 2);
    // Two outline points make one segment, the single colour 0 line counted below for whatever
    // type.
    s->outline.Add(V(0, 0, 0), 2);
    s->outline.Add(V(1, 0, 0), 2);
    RecordingViewport vp(2, 0.1);
    s->DrawHelpersGx(vp);
    EXPECT_EQ(vp.TextsIn(0), c.texts) << c.type << "/" << c.part;
    EXPECT_EQ(vp.CountLines(0), 1);
    // Two pivots are joined by a line, one is marked by a cross.
    if (c.pivots == 1)
      EXPECT_GE(vp.CountLines(5), 2);
    else
      EXPECT_EQ(vp.CountLines(5), c.pivots == 2 ? 1 : 0);
  }
}

TEST_F(ShapeDraw, ThumbnailsAreCentredInTheirCell) {
  for (const V& d : {V(4, 1, 0.5), V(0.5, 1, 4), V(1, 1, 1)})
    for (int type : {2, 3}) {
      auto s = Cube(type, d);
      ThumbRecorder t;
      s->drawShapeThumb(t, false);
      // Stops when nothing was drawn, since the bounds below start from the first recorded end.
      ASSERT_FALSE(t.ends.empty());
      V lo = t.ends[0], hi = t.ends[0];
      for (const V& p : t.ends) {
        lo = V(std::min(lo.x, p.x), std::min(lo.y, p.y), 0);
        hi = V(std::max(hi.x, p.x), std::max(hi.y, p.y), 0);
      }
      SCOPED_TRACE(testing::Message() << "type " << type << " size " << d.x << " " << d.z);
      // The longer side fills the cell and the shorter one is centred: a 4 to 1 picture spans 0 to
      // 1 one way and 0.375 to 0.625 the other.
      EXPECT_NEAR(std::max(hi.x - lo.x, hi.y - lo.y), 1, 1e-12);
      EXPECT_NEAR((lo.x + hi.x) / 2, 0.5, 1e-12);
      EXPECT_NEAR((lo.y + hi.y) / 2, 0.5, 1e-12);
      EXPECT_TRUE(t.texts.empty());
    }
  auto door = Cube(4, V(1, 2, 0.1), 0);
  ThumbRecorder t;
  // The second argument asks for the label: with false above no text arrives, with true exactly
  // one does.
  door->drawShapeThumb(t, true);
  ASSERT_EQ(t.texts.size(), 1u);
  EXPECT_EQ(t.texts[0], std::make_pair(std::string("front"), 1));
}

}  // namespace shape3_d_draw_test
