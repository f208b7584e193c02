// Window frame shapes: bars, tops and loops over a table of counts, tops and slopes, checked
// against the analytic circle of the arch and the plane geometry of closed counter-clockwise
// loops; the outer and inner frames, the sill profiles and the lowered bottom.
#include "tools/architecture/WindowShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "math/Angles.h"
#include "support/SnapFixtures.h"
#include "tools/architecture/WallDepthEdge.h"
#include "tools/architecture/WindowOpt.h"
#include "tools/construction/RectToolSize.h"

namespace window_shape_test {

using V3 = Vec3<double>;
using Segs = WindowShape::Segs;

// The window used throughout: 2 wide, 3 high, glazed area inset by (0.1, 0.2, -0.3, -0.4).
constexpr double kW = 2, kH = 3;
// Signed insets in the order left, bottom, right, top, added to the edges of a rectangle centred
// on the origin, so the right and top ones are negative to move inward.
const Vec4<double> kInsets(0.1, 0.2, -0.3, -0.4);
// The glazed area comes out as x -0.9 to 0.7 and y -1.3 to 1.1. It is off centre on both axes, so
// a mixed-up side or sign shows in the results.
constexpr double kL = 0.1 - kW / 2, kB = 0.2 - kH / 2, kR = kW / 2 - 0.3, kT = kH / 2 - 0.4;
// 1.6 wide, with its middle at x -0.1.
constexpr double iw = kR - kL, cx = (kL + kR) / 2;

// Holds the two inputs a WindowShape is built from. The tests declare it before the shape, so it
// outlives it.
struct Window {
  WindowShapeOpt opt;
  RectToolSize size;

  // The counts go in unclamped, which lets the tests pass 0, -1 or a billion and see how the shape
  // itself limits them.
  Window(int hCount, int vCount, int top, double slope) {
    *opt.TagAt(WindowShapeOpt::TAG_H_COUNT)->IntM() = hCount;
    *opt.TagAt(WindowShapeOpt::TAG_V_COUNT)->IntM() = vCount;
    *opt.TagAt(WindowShapeOpt::TAG_TOP_TYPE)->IntM() = top;
    TagValueAs<DblCell>(opt, WindowShapeOpt::TAG_TOP_SLOPE)->value = slope;
    size.SetValDirt(RectToolSize::TAG_X, kW);
    size.SetValDirt(RectToolSize::TAG_Y, kH);
  }
};

// Returns n + 1 points evenly spaced in the parameter, both ends included. The product is taken in
// double before the division by n, so no step is lost to integer rounding.
std::vector<V3> Samples(const BaseSegment<double>& s, int n = 16) {
  std::vector<V3> out;
  for (int i = 0; i <= n; ++i) {
    V3 p;
    s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * i / n);
    out.push_back(p);
  }
  return out;
}

// Lists the side ids in segment order, so one comparison with a filled vector checks the number of
// segments and their ids together.
std::vector<int> Ids(const Segs& segs) {
  std::vector<int> out;
  for (int k = 0; k < segs.count; ++k) out.push_back(segs.items[k]->segId);
  return out;
}

// Every segment starts where the one before ends; returns the signed area of the sampled loop.
double CheckLoop(const Segs& loop, const std::string& what) {
  // Shoelace sum over the sampled chords: positive for a counter-clockwise loop, exact for
  // straight sides and approximate for arcs. An empty loop gives 0 and so fails the callers'
  // checks for a positive area.
  double area = 0;
  for (int k = 0; k < loop.count; ++k) {
    const BaseSegment<double>& s = *loop.items[k];
    // The modulo pairs the last segment with the first, so the closing joint is tested like the
    // others.
    const BaseSegment<double>& next = *loop.items[(k + 1) % loop.count];
    const V3 gap = next.StartCP() - s.EndCP();
    EXPECT_LT(gap.Length(), 1e-12) << what << " after segment " << k;
    const std::vector<V3> p = Samples(s);
    for (size_t i = 0; i + 1 < p.size(); ++i) area += (p[i].x * p[i + 1].y - p[i + 1].x * p[i].y) / 2;
  }
  return area;
}

// Highest sampled point, or -1e300 for an empty list. A peak between two samples would be missed;
// with 16 steps the middle of a segment is itself a sample, which the arch's apex check relies on.
double MaxY(const Segs& segs) {
  double y = -1e300;
  for (int k = 0; k < segs.count; ++k)
    for (const V3& p : Samples(*segs.items[k])) y = std::max(y, p.y);
  return y;
}

class WindowShapes : public OptionsFixture {};

// h, v and top are the inputs. The rest is what to expect once the top has a slope, and is ignored
// when the window turns out flat.
struct ShapeCase {
  int h, v, top;
  int rows, columns, panes;
  bool leftPiece, rightPiece;
};

TEST_F(WindowShapes, BarsTopsAndLoopsOverCountsTopsAndSlopes) {
  // Counts with a shaped top; the flat form of the same window follows from h and v.
  const ShapeCase cases[] = {
      {1, 1, kWinTopFlat, 0, 0, 0, false, false},          {3, 2, kWinTopFlat, 0, 0, 0, false, false},
      {0, -1, kWinTopFlat, 0, 0, 0, false, false},         {1, 1, kWinTopArch, 1, 0, 0, true, true},
      {2, 2, kWinTopArch, 2, 3, 2, false, false},          {2, 1, kWinTopTriangleRight, 2, 2, 1, false, true},
      {1, 1, kWinTopArchLeft, 1, 0, 0, true, true},
  };
  for (const ShapeCase& c : cases) {
    const bool arch = c.top == kWinTopArch || c.top == kWinTopArchLeft || c.top == kWinTopArchRight;
    // Slope 0 turns a shaped top into a flat one. 60 and 61 degrees lie on either side of the
    // point where the arch goes from one segment to two.
    std::vector<double> slopes = {0, kPi / 4, kPi / 3, 61 * kDeg1};
    // A right angle makes the arch a half circle, but a triangle's rise would have no finite value
    // there; the steep triangles have their own test.
    if (arch) slopes.push_back(kHalfPi);
    for (double alpha : slopes) {
      const std::string what = "H " + std::to_string(c.h) + " V " + std::to_string(c.v) + " top " +
                               std::to_string(c.top) + " slope " + std::to_string(alpha);
      Window w(c.h, c.v, c.top, alpha);
      WindowShape s(w.opt, w.size, kInsets);
      // Counts below one act as one, so the case {0, -1} must give the same grid as {1, 1}.
      const int hc = std::max(c.h, 1), vc = std::max(c.v, 1);
      const bool flat = c.top == kWinTopFlat || alpha == 0;
      // A flat grid has a bar on both ends of its divisions: 3 by 2 gives 4 rows, 3 columns and 6
      // panes.
      const int rows = flat ? hc + 1 : c.rows, columns = flat ? vc + 1 : c.columns;
      const int panes = flat ? hc * vc : c.panes;
      // Asserted rather than expected, because the loops below index rows and columns up to these
      // counts.
      ASSERT_EQ(s.rows.count, rows) << what;
      ASSERT_EQ(s.columns.count, columns) << what;
      // The outer loop, the panes and, under a shaped top, the loop of that top: the 2 by 2 arch
      // has 1 + 2 + 1 = 4.
      EXPECT_EQ(s.loops.count, 1 + panes + (flat ? 0 : 1)) << what;
      EXPECT_EQ(s.top.count == 0, flat) << what;
      EXPECT_EQ(s.leftSide.count, !flat && c.leftPiece ? 1 : 0) << what;
      EXPECT_EQ(s.rightSide.count, !flat && c.rightPiece ? 1 : 0) << what;

      // Side ids: bottom row 2, inner rows 0, the last row 4 under no top and 0 under one (a
      // lone row stays the bottom); the outer columns 1 and 3; the top 4; the side pieces 1, 3.
      for (int i = 0; i < rows; ++i) {
        const int want = i == 0 ? 2 : (i + 1 < rows ? 0 : (flat ? 4 : 0));
        EXPECT_EQ(Ids(*s.rows.items[i]), std::vector<int>(size_t(s.rows.items[i]->count), want)) << what << " row " << i;
        // A row is cut into one piece per column division, even where it is the lone row and no
        // columns are built.
        EXPECT_EQ(s.rows.items[i]->count, vc) << what;
      }
      for (int i = 0; i < columns; ++i) {
        const int want = i == 0 ? 1 : (i + 1 < columns ? 0 : 3);
        EXPECT_EQ(Ids(*s.columns.items[i]), std::vector<int>(size_t(s.columns.items[i]->count), want)) << what;
      }
      EXPECT_EQ(Ids(s.top), std::vector<int>(size_t(s.top.count), 4)) << what;
      EXPECT_EQ(Ids(s.leftSide), std::vector<int>(size_t(s.leftSide.count), 1)) << what;
      EXPECT_EQ(Ids(s.rightSide), std::vector<int>(size_t(s.rightSide.count), 3)) << what;

      // An area above 1e-6 proves both the counter-clockwise direction and that the loop has not
      // collapsed to a sliver.
      for (int j = 0; j < s.loops.count; ++j)
        EXPECT_GT(CheckLoop(*s.loops.items[j], what), 1e-6) << what << " loop " << j;
      if (flat) EXPECT_EQ(s.loops.items[0]->count, 4) << what;  // the merged rectangle

      if (c.top == kWinTopArch && !flat) {
        // The arch springs from both upper corners at angle alpha, so it rises by half the width
        // times tan(alpha / 2): at 90 degrees 1.1 + 0.8 = 1.9.
        const double apex = kT + iw / 2 * std::tan(alpha / 2);
        EXPECT_EQ(s.top.count, alpha <= kPi / 3 ? 1 : 2) << what;
        EXPECT_NEAR(MaxY(s.top), apex, 1e-12) << what;
        // The circle through both upper corners. At 60 degrees the radius is 0.924 and the centre
        // lies at y 0.638, which puts the top at 1.562, the same as the apex above. Slope 0 would
        // divide by zero and is kept out by the flat test.
        const double radius = iw / 2 / std::sin(alpha);
        const V3 centre(cx, kT - iw / 2 / std::tan(alpha), 0);
        for (int k = 0; k < s.top.count; ++k)
          for (const V3& p : Samples(*s.top.items[k], 32))
            EXPECT_NEAR((p - centre).Length(), radius, 1e-12) << what;
      }
    }
  }
}

TEST_F(WindowShapes, SteepTrianglesStayFiniteAndCountsAreHeld) {
  for (int top : {kWinTopTriangle, kWinTopTriangleRight, kWinTopTriangleLeft}) {
    // The tangent of a right angle in double is about 1.6e16, so an unlimited slope would give a
    // useless height.
    Window w(2, 1, top, kHalfPi);
    WindowShape s(w.opt, w.size, kInsets);
    ASSERT_GT(s.top.count, 0) << top;
    const double rise = MaxY(s.top) - kT;
    EXPECT_GT(rise, 0) << top;
    // The slope is held to 89 degrees, which over the full width of 1.6 allows a rise of about
    // 91.7. The factor leaves room for rounding.
    EXPECT_LE(rise, iw * std::tan(89 * kDeg1) * (1 + 1e-12)) << top;
  }
  // A typed count of a billion builds at most 16 divisions either way.
  Window arch(1000000000, 1000000000, kWinTopArch, kPi / 4);
  WindowShape a(arch.opt, arch.size, kInsets);
  // Under a shaped top the last division belongs to the top, so 16 divisions give 16 rows here and
  // 17 in the flat window below.
  EXPECT_EQ(a.rows.count, 16);
  EXPECT_EQ(a.columns.count, 17);
  Window flat(1000000000, 3, kWinTopFlat, kPi / 4);
  WindowShape f(flat.opt, flat.size, kInsets);
  EXPECT_EQ(f.rows.count, 17);
  EXPECT_EQ(f.loops.count, 1 + 16 * 3);
}

TEST_F(WindowShapes, NothingIsBuiltForAnEmptyAreaOrAnUnknownTop) {
  struct Case {
    const char* what;
    double w, h;
    int top;
  };
  // The insets take 0.4 of the width and 0.6 of the height, so the first two cases leave 5e-6:
  // positive, yet treated as empty. NaN compares false with everything, so a plain "too small"
  // test would let it through.
  for (Case c : {Case{"narrow", 0.4 + 5e-6, 3, kWinTopFlat}, Case{"low", 2, 0.6 + 5e-6, kWinTopArch},
                 Case{"NaN", std::nan(""), 3, kWinTopFlat}, Case{"top 7", 2, 3, 7}}) {
    Window w(2, 2, c.top, kPi / 4);
    // Replaces the 2 by 3 set by the constructor, before the shape is built from it.
    w.size.SetValDirt(RectToolSize::TAG_X, c.w);
    w.size.SetValDirt(RectToolSize::TAG_Y, c.h);
    WindowShape s(w.opt, w.size, kInsets);
    EXPECT_EQ(s.rows.count + s.columns.count + s.top.count + s.loops.count, 0) << c.what;
    Segs out;
    // The frame and sill calls must also cope with a shape that holds no loops and leave the
    // output empty.
    s.CalcOuterLoop(out, 0.1, 1, 1, 1, 1, 1e-9);
    WindowOpt opt;
    s.CalcSill(out, opt, WallDepthEdge(), true);
    EXPECT_EQ(out.count, 0) << c.what;
  }
}

TEST_F(WindowShapes, OuterFrameOnTheSwitchedSides) {
  Window w(1, 1, kWinTopFlat, kPi / 4);
  WindowShape s(w.opt, w.size, kInsets);
  const double fw = 0.1;
  Segs out;
  s.CalcOuterLoop(out, fw, 1, 0, 0, 0, 1e-9);
  // Four sides plus a connector at both ends of the moved one.
  ASSERT_EQ(out.count, 6);
  EXPECT_GT(CheckLoop(out, "left only"), 0);
  int corners = 0;
  for (int k = 0; k < out.count; ++k) {
    const BaseSegment<double>& g = *out.items[k];
    EXPECT_EQ(g.SegType(), kSegNurbs);
    const V3 a = g.StartCP(), b = g.EndCP();
    switch (g.segId) {
      // The switched side moves out by the frame width, from x -0.9 to -1.0, while the other three
      // keep their lines.
      case 1:
        EXPECT_NEAR(a.x, kL - fw, 1e-12);
        EXPECT_NEAR(b.x, kL - fw, 1e-12);
        break;
      case 2:
        EXPECT_NEAR(a.y, kB, 1e-12);
        EXPECT_NEAR(b.y, kB, 1e-12);
        break;
      case 3:
        EXPECT_NEAR(a.x, kR, 1e-12);
        break;
      case 4:
        EXPECT_NEAR(a.y, kT, 1e-12);
        break;
      case 5:
        ++corners;
        // A connector reaches from the unmoved side out to the moved left side.
        EXPECT_NEAR(std::min(a.x, b.x), kL - fw, 1e-12);
        EXPECT_NEAR(std::max(a.x, b.x), kL, 1e-12);
        break;
      default:
        ADD_FAILURE() << "side id " << g.segId;
    }
  }
  EXPECT_EQ(corners, 2);

  // Every side switched: the outline of the frame, its corners 5 to 8.
  Segs all;
  s.CalcOuterLoop(all, fw, 1, 1, 1, 1, 1e-9);
  // Start points are enough for the extent of straight sides, since each end is the next start, as
  // CheckLoop confirms below.
  double x0 = 1e300, x1 = -1e300;
  for (int k = 0; k < all.count; ++k) {
    x0 = std::min(x0, all.items[k]->StartCP().x);
    x1 = std::max(x1, all.items[k]->StartCP().x);
    EXPECT_TRUE(all.items[k]->segId >= 1 && all.items[k]->segId <= 8) << all.items[k]->segId;
  }
  EXPECT_NEAR(x0, kL - fw, 1e-12);
  EXPECT_NEAR(x1, kR + fw, 1e-12);
  EXPECT_GT(CheckLoop(all, "all sides"), 0);
}

TEST_F(WindowShapes, InnerFramesLeaveBarsOfTheFrameWidth) {
  // One row of two panes, which share the column between them.
  Window w(1, 2, kWinTopFlat, kPi / 4);
  WindowShape s(w.opt, w.size, kInsets);
  const double fw = 0.1;
  Container<Segs> inner;
  s.CalcInnerLoops(inner, fw, 1e-9);
  ASSERT_EQ(inner.count, 2);
  // Lowest and highest x by pane, the left pane first.
  double xs[2][2];
  for (int j = 0; j < 2; ++j) {
    ASSERT_GT(inner.items[j]->count, 0);
    EXPECT_GT(CheckLoop(*inner.items[j], "pane"), 0);
    xs[j][0] = 1e300;
    xs[j][1] = -1e300;
    for (int k = 0; k < inner.items[j]->count; ++k)
      for (const V3& p : Samples(*inner.items[j]->items[k], 2)) {
        xs[j][0] = std::min(xs[j][0], p.x);
        xs[j][1] = std::max(xs[j][1], p.x);
        EXPECT_GE(p.y, kB + fw - 1e-12);
        EXPECT_LE(p.y, kT - fw + 1e-12);
      }
  }
  EXPECT_NEAR(xs[0][0], kL + fw, 1e-12);
  EXPECT_NEAR(xs[1][1], kR - fw, 1e-12);
  // The panes share this bar's width. Insetting both by the full 0.1 here, as at the outer edges,
  // would leave 0.2.
  EXPECT_NEAR(xs[1][0] - xs[0][1], fw, 1e-12);  // the bar between the panes

  // An arched window: one list for its pane and one for its top loop.
  Window arch(2, 1, kWinTopArch, kPi / 4);
  WindowShape a(arch.opt, arch.size, kInsets);
  Container<Segs> archInner;
  a.CalcInnerLoops(archInner, fw, 1e-9);
  // The shape has three loops here; the outer one gets no inner list.
  EXPECT_EQ(archInner.count, 2);
}

TEST_F(WindowShapes, SillProfiles) {
  Window w(1, 1, kWinTopFlat, kPi / 4);
  WindowShape s(w.opt, w.size, kInsets);
  struct Case {
    double extend;
    bool closed, leftCorner;
    int segments;
    double leftX;  // where the profile reaches on the left
  };
  // The sill height is not set on the options below, so 0.02 is what a fresh WindowOpt must
  // supply.
  const double e = 0.05, sillH = 0.02;
  // A wall corner on the left cancels the extension there for the closed profile, which then stops
  // at kL, but not for the open one, which still reaches kL - e.
  for (Case c : {Case{0, false, false, 3, kL}, Case{0, true, false, 4, kL}, Case{e, false, false, 5, kL - e},
                 Case{e, true, false, 4, kL - e}, Case{e, true, true, 4, kL}, Case{e, false, true, 5, kL - e}}) {
    WindowOpt opt;
    TagValueAs<DblCell>(opt, WindowOpt::TAG_SILL_EXTEND)->value = c.extend;
    WallDepthEdge edge;
    edge.leftValid = c.leftCorner;
    Segs out;
    s.CalcSill(out, opt, edge, c.closed);
    const std::string what = "extend " + std::to_string(c.extend) + (c.closed ? " closed" : " open") +
                             (c.leftCorner ? " at a corner" : "");
    ASSERT_EQ(out.count, c.segments) << what;
    double x0 = 1e300, y0 = 1e300;
    bool alongBottom = false;
    for (int k = 0; k < out.count; ++k) {
      const V3 a = out.items[k]->StartCP(), b = out.items[k]->EndCP();
      x0 = std::min({x0, a.x, b.x});
      y0 = std::min({y0, a.y, b.y});
      // Counts a piece lying exactly on the bottom line and longer than 0.8, so short steps of the
      // extension's 0.05 are not taken for the closing line.
      alongBottom = alongBottom || (a.y == kB && b.y == kB && std::fabs(a.x - b.x) > iw / 2);
      // Joints must match exactly, without a tolerance. The last one is not compared with the
      // first, because an open profile does not return to its start.
      if (k + 1 < out.count) EXPECT_EQ(out.items[k + 1]->StartCP(), b) << what;
    }
    EXPECT_NEAR(x0, c.leftX, 1e-12) << what;
    EXPECT_NEAR(y0, kB - sillH, 1e-12) << what;
    EXPECT_EQ(alongBottom, c.closed) << what;
  }
  // An outer frame moves the profile out and down by its width.
  WindowOpt framed;
  *framed.TagAt(WindowOpt::TAG_OUT_FRAME)->IntM() = 1;
  Segs out;
  s.CalcSill(out, framed, WallDepthEdge(), false);
  ASSERT_EQ(out.count, 3);
  // The profile starts at its upper left, x -1.0, and its second segment at the lower left, y -1.3
  // - 0.1 - 0.02 = -1.42. The 0.1 is the frame width of a fresh WindowOpt.
  EXPECT_NEAR(out.items[0]->StartCP().x, kL - 0.1, 1e-12);
  EXPECT_NEAR(out.items[1]->StartCP().y, kB - 0.1 - sillH, 1e-12);
}

TEST_F(WindowShapes, LoweredBottomKeepsTheLoopClosed) {
  Window w(1, 1, kWinTopFlat, kPi / 4);
  WindowShape s(w.opt, w.size, kInsets);
  // A reference, so the shape's own outer loop is changed in place.
  Segs& loop = *s.loops.items[0];
  const double before = CheckLoop(loop, "opening");
  WindowShape::OffsetDownSeg(loop, 0.25);
  const double after = CheckLoop(loop, "lowered");
  // The area grows from 1.6 * 2.4 = 3.84 to 4.24. This holds only if the side segments stretch
  // down with the bottom; moving the bottom alone would open gaps that CheckLoop reports.
  EXPECT_NEAR(after - before, 0.25 * iw, 1e-12);
  for (int k = 0; k < loop.count; ++k)
    if (loop.items[k]->segId == 2) EXPECT_EQ(loop.items[k]->StartCP().y, kB - 0.25);
}

}  // namespace window_shape_test
