/*
 * Draws a work plane into a recording viewport and checks the resulting lines, points and labels,
 * mostly by colour. Options and the plane's own tags decide what appears: ruler, picked polygon,
 * grid. They are set before a draw and hold for the later draws of the same test. The recorder is
 * cleared between draws, so that the counts belong to a single one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "mesh/MeshFixtures.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/BEvent.h"
#include "view/Ucs.h"

namespace ucs_draw_test {

namespace {

using V3 = Vec3<double>;

class UcsDraw : public OptionsFixture {
 protected:
  static void SetGrid(bool on, double step) {
    SetSnapBool(SnapOpt::TAG_GRID, on);
    SetSnapDbl(SnapOpt::TAG_GRID_UNIT, step);
  }
};

TEST_F(UcsDraw, RulerLabelsOfTheSnappedPoint) {
  RecordingViewport vp(2, 0.1);
  Ucs u;
  SetFrontPlane(u);
  TestEvent e;
  e.view = &vp;
  struct Case {
    V3 snapped;
    int crossLines;
    std::vector<std::string> labels;
  };
  // A coordinate of zero gets no label, so (2, 0) has one and (2, -3) has two. Being off the plane
  // by as little as 1e-9 suppresses cross and labels alike.
  const Case cases[] = {
      {V3(2, 0, 1e-9), 0, {}},  // off the plane
      {V3(2, 0, 0), 4, {"2"}},
      {V3(-2, 0, 0), 4, {"-2"}},
      {V3(2, -3, 0), 4, {"2", "-3"}},
  };
  for (const Case& c : cases) {
    vp.Clear();
    e.snapOut = c.snapped;
    u.Draw(vp, e, 3);
    EXPECT_EQ(vp.CountLines(1), c.crossLines) << c.snapped.x;
    const std::vector<std::string> labels = vp.TextsIn(1);
    ASSERT_EQ(labels.size(), c.labels.size()) << c.snapped.x;
    // Only the start of a label is compared, which leaves its number of decimals open.
    for (size_t k = 0; k < labels.size(); ++k)
      EXPECT_EQ(labels[k].rfind(c.labels[k], 0), 0u) << labels[k] << " for " << c.labels[k];
  }
  // The label of u lies 40 pixels from the X axis, away from the point.
  vp.Clear();
  e.snapOut = V3(2, 3, 0);
  u.Draw(vp, e, 3);
  ASSERT_EQ(vp.TextsIn(1).size(), 2u);
  // 40 pixels at 0.1 units are 4 units. The point lies at v = 3, above the axis, so the label goes
  // below it to -4. It is the last text but one, before the label of v.
  EXPECT_EQ(vp.texts[vp.texts.size() - 2].pix, vp.CalcPntWorldToPix(V3(2, -4, 0)));
  // Without the ruler switch nothing of it is drawn.
  *SnapTag(SnapOpt::TAG_UCS_RUL)->IntM() = 0;
  vp.Clear();
  u.Draw(vp, e, 3);
  EXPECT_TRUE(vp.TextsIn(1).empty());
  EXPECT_EQ(vp.CountLines(1), 0);
}

TEST_F(UcsDraw, PickedPolygonOnlyWithUcsPol) {
  meshfix::FaceStore store;
  GObj obj(store);
  AddPolygon(obj, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 0), V3(0, 2, 0)});
  RecordingViewport vp(2, 0.1);
  Ucs u;
  SetFrontPlane(u);
  u.SetObjPick(obj, PolPick<double>(0, V3(1, 1, 0)));
  TestEvent e;
  for (int on : {0, 1}) {
    *u.TagAt(Ucs::TAG_UCS_POL)->IntM() = on;
    vp.Clear();
    u.Draw(vp, e, 3);
    // The pick is set in both rounds; the tag alone decides whether the rectangle's four edges are
    // drawn.
    EXPECT_EQ(vp.CountLines(2), on ? 4 : 0) << on;
  }
}

TEST_F(UcsDraw, AxesAndGridByViewAndBoxes) {
  // The ground plane made in a free view: edge-on in the front view.
  Ucs u;
  u.cs = Ucs::GroundCSys();
  u.axis = 6;
  TestEvent e;
  // Indices this far out match no grid row or column, so none is drawn as ticks and the grid
  // consists of points alone.
  e.gridIdx = Vec2<int>(1 << 30, 1 << 30);
  SetGrid(true, 1);

  RecordingViewport front(2, 0.1);
  // Without a box the plane shows long axes or its symbol; with one come the edge labels and the
  // grid.
  front.box = false;
  u.Draw(front, e, 3);
  EXPECT_EQ(front.CountLines(3), 2);
  EXPECT_GT((front.lines[0].b - front.lines[0].a).Length(), 100) << "axes run far past the view";
  EXPECT_TRUE(front.texts.empty());
  front.Clear();
  front.box = true;
  u.Draw(front, e, 3);
  EXPECT_EQ(front.CountPnts(6), 0) << "no grid on a plane seen edge-on";
  EXPECT_EQ(front.CountLines(6), 0);

  // The same plane seen in perspective from above.
  RecordingViewport persp(6, 0.1);
  persp.camRay = BRay<double>(V3(0, 10, 0), V3(0, -1, 0));
  persp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 0, -1), V3(0, 1, 0), V3()};
  persp.box = false;
  u.Draw(persp, e, 3);
  EXPECT_EQ(persp.TextsIn(1), (std::vector<std::string>{"x", "y"})) << "DRAW_UCS";
  persp.Clear();
  persp.box = true;
  u.Draw(persp, e, 3);
  EXPECT_EQ(persp.TextsIn(2), (std::vector<std::string>{"+X", "-X", "+Y", "-Y"}));
  // The view spans -5 to 5 both ways, which at step 1 gives 11 positions each way.
  EXPECT_EQ(persp.CountPnts(6), 11 * 11);
  SetGrid(false, 1);
  persp.Clear();
  u.Draw(persp, e, 3);
  EXPECT_EQ(persp.CountPnts(6), 0);
}

TEST_F(UcsDraw, CalcDrawGrid) {
  RecordingViewport vp(2, 0.1);
  Ucs u;
  double step = 0;
  SetGrid(true, 0.31);
  // At 0.1 units a pixel, a step of 0.31 is 3.1 pixels and gets drawn, while 0.29 is 2.9 pixels
  // and is too dense.
  EXPECT_TRUE(u.CalcDrawGrid(step, vp));
  EXPECT_EQ(step, 0.31);
  SetGrid(true, 0.29);
  EXPECT_FALSE(u.CalcDrawGrid(step, vp));
}

}  // namespace

}  // namespace ucs_draw_test
