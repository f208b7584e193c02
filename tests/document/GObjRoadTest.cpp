// Road lines and crosswalks written into a stand-in layer: the outlines read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "LayerFixture.h"
#include "memhost/Scene.h"

namespace g_obj_road_test {

using namespace doctest;

namespace {

constexpr double kTol = 1.5873015873015873e-6;
constexpr double kEps = 1e-6;
constexpr e_PAxis kTop = 2;  // the XY plane

struct Box2 {
  double x0, x1, y0, y1;
};

// Per curve the box of finely sampled points, sorted by x0 then y0.
std::vector<Box2> Boxes(const Curs& c) {
  std::vector<Box2> out(size_t(c.curves.count), Box2{1e300, -1e300, 1e300, -1e300});
  ForEachSample(c, 16, [&](int i, const V3& p) {
    Box2& b = out[size_t(i)];
    b.x0 = std::min(b.x0, p.x);
    b.x1 = std::max(b.x1, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.y1 = std::max(b.y1, p.y);
  });
  std::sort(out.begin(), out.end(), [](const Box2& a, const Box2& b) {
    return a.x0 < b.x0 - kEps || (std::fabs(a.x0 - b.x0) <= kEps && a.y0 < b.y0);
  });
  return out;
}

void ExpectBox(const Box2& b, double x0, double x1, double y0, double y1) {
  EXPECT_NEAR(b.x0, x0, kEps);
  EXPECT_NEAR(b.x1, x1, kEps);
  EXPECT_NEAR(b.y0, y0, kEps);
  EXPECT_NEAR(b.y1, y1, kEps);
}

bool AllClosed(const Curs& c) {
  for (int i = 0; i < c.curves.count; ++i)
    if (!c.C(i).closed) return false;
  return true;
}

struct RoadArgs {
  int mode = 0;
  double space = 0;
  int line1 = 0, line2 = 0;
  double width = 0.15, length = 3, dashSpace = 1, dotSpace = 0.5, dashDotSpace = 0.5;
  double tolerance = kTol;
};

class Markings : public Layer {
 protected:
  // The road from (0, 0) to (len, 0) marked with a; the written curves joined where they meet
  // (an outline is written as its two sides and two end lines).
  Curs Road(double len, const RoadArgs& a) {
    Curs road;
    road.AddLine(V3(0, 0, 0), V3(len, 0, 0), 5, 1);
    return Marked(road, a);
  }
  Curs Marked(Curs& road, const RoadArgs& a) {
    WithObj(0, [&](GObj& o) {
      o.buildRoadLines(road, a.mode, 0.01, a.space, a.line1, a.line2, a.width, a.length, a.dashSpace, a.dotSpace,
                       a.dashDotSpace, kTop, a.tolerance);
    });
    Curs out;
    ReadCurs(out);
    out.Join(kTol);
    return out;
  }

  struct Walk {
    int geometry = 0, mode = 2, fit = 0, align = 0;
    double W = 4, w = 0.5, s = 0.5, zebra = 0, sideLength = 1, sideWidth = 0.2, sideSpace = 1;
    V3 startDir, endDir;
  };
  // The crossing from (0, 0) to (L, 0); the written curves.
  Curs CrossWalk(double L, Walk& k) {
    CSys<double> ucs = TopFrame();
    WithObj(0, [&](GObj& o) {
      o.buildCrossWalk(k.geometry, V3(0, 0, 0), V3(L, 0, 0), k.startDir, k.endDir, k.mode, k.fit, k.align, k.W, k.w,
                       k.s, k.zebra, k.sideLength, k.sideWidth, k.sideSpace, ucs, 3, kTol);
    });
    Curs out;
    ReadCurs(out);
    return out;
  }
};

TEST_F(Markings, DashesAlongAStraightRoad) {
  RoadArgs a;
  a.line1 = 1;
  const Curs c = Road(10, a);
  EXPECT_TRUE(AllClosed(c));
  const std::vector<Box2> b = Boxes(c);
  ASSERT_EQ(b.size(), 2u);  // the next start, 9, is not below 10 - 3
  ExpectBox(b[0], 1, 4, -0.075, 0.075);
  ExpectBox(b[1], 5, 8, -0.075, 0.075);
}

TEST_F(Markings, SolidLineIsOneClosedOutline) {
  RoadArgs a;
  const Curs c = Road(10, a);
  ASSERT_EQ(c.curves.count, 1);
  EXPECT_TRUE(AllClosed(c));
  ExpectBox(Boxes(c)[0], 0, 10, -0.075, 0.075);
  EXPECT_EQ(c.C(0).sketchColor, 5);
}

TEST_F(Markings, DoubleLineStripesEitherSide) {
  RoadArgs a;
  a.mode = 1;
  a.space = 0.1;
  const std::vector<Box2> b = Boxes(Road(10, a));
  ASSERT_EQ(b.size(), 2u);
  // Centres 0.125 either side of the axis, each stripe 0.15 wide.
  ExpectBox(b[0], 0, 10, -0.2, -0.05);
  ExpectBox(b[1], 0, 10, 0.05, 0.2);
}

TEST_F(Markings, DashDotsFollowThePattern) {
  RoadArgs a;
  a.line1 = 3;
  a.length = 2;
  const std::vector<Box2> b = Boxes(Road(10, a));
  // Period 3.15 from 0.5: dots at 0.5, 3.65, 6.8 and dashes at 1.15, 4.3, 7.45.
  ASSERT_EQ(b.size(), 6u);
  const double starts[6] = {0.5, 1.15, 3.65, 4.3, 6.8, 7.45};
  const double ends[6] = {0.65, 3.15, 3.8, 6.3, 6.95, 9.45};
  for (int k = 0; k < 6; ++k) ExpectBox(b[size_t(k)], starts[k], ends[k], -0.075, 0.075);
}

TEST_F(Markings, DashesFollowABend) {
  Curs road;
  ASSERT_GE(road.AddArc(10, std::numbers::pi / 2, 5, 1), 0);
  RoadArgs a;
  a.line1 = 3;
  a.length = 2;  // a chord of 2 on radius 10 would stray 0.05 from the arc
  const Curs c = Marked(road, a);
  ASSERT_GT(c.curves.count, 4);
  ForEachSample(c, 8, [](int, const V3& p) { EXPECT_NEAR(std::hypot(p.x, p.y), 10, 0.075 + 0.005); });
}

TEST_F(Markings, PatternsThatMakeNothing) {
  struct Case {
    const char* what;
    double len;
    RoadArgs a;
  } cases[] = {
      {"dots on a road shorter than dot space + width", 0.6, [] { RoadArgs a; a.line1 = 2; return a; }()},
      {"zero dash period", 10, [] { RoadArgs a; a.line1 = 1; a.length = 1; a.dashSpace = -1; return a; }()},
      {"negative dash period", 10, [] { RoadArgs a; a.line1 = 1; a.length = -1; a.dashSpace = 0.5; return a; }()},
      {"tiny dot period", 10, [] { RoadArgs a; a.line1 = 2; a.width = 1e-7; a.dotSpace = 0; return a; }()},
      {"zero dash-dot period", 10,
       [] { RoadArgs a; a.line1 = 3; a.width = 0; a.length = 0; a.dashDotSpace = 0; return a; }()},
      {"double line with the tolerance at the offset", 10,
       [] { RoadArgs a; a.mode = 1; a.space = 0.1; a.tolerance = 0.125; return a; }()},
      // Periods just above the tolerance: millions of pieces, over the bound of 65,536.
      {"2.5 million dashes", 10, [] { RoadArgs a; a.line1 = 1; a.length = a.dashSpace = 2e-6; return a; }()},
      {"2.5 million dash-dots", 10,
       [] { RoadArgs a; a.line1 = 3; a.width = a.length = a.dashDotSpace = 1e-6; return a; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Road(c.len, c.a).curves.count, 0);
  }
}

TEST_F(Markings, ContinentalBars) {
  Walk k;
  const std::vector<Box2> b = Boxes(CrossWalk(10, k));
  ASSERT_EQ(b.size(), 10u);
  ExpectBox(b[0], 0.25, 0.75, -2, 2);
  ExpectBox(b[9], 9.25, 9.75, -2, 2);
}

TEST_F(Markings, ContinentalBarCountAndFit) {
  Walk k;
  // 9 whole periods and a tenth bar that still fits (9.8 > 0.25 + 9 + 0.5).
  EXPECT_EQ(CrossWalk(9.8, k).curves.count, 10);
  InEdit([&](LwElements& s) { s.RemoveAll(); });
  // Fitted: 9 bars stretched by 9.8 / 9, the last ending half a gap before the end.
  k.fit = 1;
  const std::vector<Box2> b = Boxes(CrossWalk(9.8, k));
  ASSERT_EQ(b.size(), 9u);
  const double f = 9.8 / 9;
  ExpectBox(b[0], 0.25 * f, 0.75 * f, -2, 2);
  ExpectBox(b[8], 9.8 - 0.75 * f, 9.8 - 0.25 * f, -2, 2);
}

TEST_F(Markings, StandardSideLines) {
  Walk k;
  k.mode = 1;
  const Curs c = CrossWalk(10, k);
  const std::vector<Box2> b = Boxes(c);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_TRUE(AllClosed(c));
  ExpectBox(b[0], 0, 10, -2, -1.8);
  ExpectBox(b[1], 0, 10, 1.8, 2);
}

TEST_F(Markings, DashedZebraAndLadder) {
  Walk k;
  k.mode = 3;  // inner length 10: floor(11 / 2) = 5 dashes a side, 1 long from 0.5
  std::vector<Box2> b = Boxes(CrossWalk(10, k));
  ASSERT_EQ(b.size(), 10u);
  ExpectBox(b[0], 0.5, 1.5, -2, -1.8);
  ExpectBox(b[9], 8.5, 9.5, 1.8, 2);

  InEdit([&](LwElements& s) { s.RemoveAll(); });
  k.mode = 5;  // side lines and 10 rungs between them
  b = Boxes(CrossWalk(10, k));
  ASSERT_EQ(b.size(), 12u);
  ExpectBox(b[2], 0.25, 0.75, -1.8, 1.8);

  InEdit([&](LwElements& s) { s.RemoveAll(); });
  k.mode = 4;  // a slant of 1.5: bars -2 .. 11 cut at the ends, of which -1 .. 9 reach inside
  k.zebra = 1.5;
  k.startDir = V3(1, 1, 0);  // ignored in zebra mode
  k.align = 1;
  b = Boxes(CrossWalk(10, k));
  ASSERT_EQ(b.size(), 13u);
  for (const Box2& x : b) {
    EXPECT_GT(x.x0, -kEps);
    EXPECT_LT(x.x1, 10 + kEps);
  }
  // Bar 9 runs from 9 .. 9.5 on the inner edge at y = 1.8 to 10.5 .. 11 at y = -1.8: cut at 10.
  ExpectBox(b[12], 9, 10, -0.6, 1.8);
  EXPECT_NEAR(std::fabs(k.startDir.y), 1, kEps);
  EXPECT_NEAR(k.startDir.x, 0, kEps);
}

TEST_F(Markings, AlignedEndEdges) {
  const double c30 = std::cos(std::numbers::pi / 6);
  Walk k;
  k.mode = 0;
  k.align = 1;
  k.startDir = V3(0.5, c30, 0);  // 30 degrees off the perpendicular
  const Curs c = CrossWalk(10, k);
  ASSERT_EQ(c.curves.count, 1);
  EXPECT_NEAR(k.startDir.x, 0.5, kEps);  // kept
  EXPECT_NEAR(k.endDir.x, 0, kEps);      // made across the crossing, facing the start's way
  EXPECT_GT(k.endDir.y, 0);
  // The end edge at the start is 4 / cos 30 long: it runs from -h to h along the direction.
  const double h = 2 / c30;
  const Box2 b = Boxes(c)[0];
  EXPECT_NEAR(b.x0, -h * 0.5, kEps);
  EXPECT_NEAR(b.y1, 2, kEps);
  EXPECT_NEAR(b.y0, -2, kEps);

  // A direction along the crossing would stretch without end: it becomes the perpendicular.
  InEdit([&](LwElements& s) { s.RemoveAll(); });
  k.startDir = V3(-3, 1e-12, 0);
  k.endDir = V3();
  const Curs square = CrossWalk(10, k);
  ASSERT_EQ(square.curves.count, 1);
  EXPECT_NEAR(k.startDir.x, 0, kEps);
  ExpectBox(Boxes(square)[0], 0, 10, -2, 2);
}

TEST_F(Markings, CrossWalkPolygons) {
  Walk k;
  k.geometry = 1;
  k.mode = 1;
  CrossWalk(10, k);
  int faces = 0;
  for (const memhost::Polygon* p : host.LivePolygons(0)) {
    if (p->type != HS_FACE) continue;
    ++faces;
    ASSERT_NE(p->surface, nullptr);
    EXPECT_STREQ(p->surface, "CrossWalk");
    // Right-handed Newell normal along +K.
    V3 n;
    for (size_t i = 0; i < p->points.size(); ++i) {
      const double* a = host.PointOf(p->points[i])->pos;
      const double* b = host.PointOf(p->points[(i + 1) % p->points.size()])->pos;
      n.z += (a[0] - b[0]) * (a[1] + b[1]);
    }
    EXPECT_GT(n.z, 0);
  }
  EXPECT_EQ(faces, 2);
}

TEST_F(Markings, CrossWalksThatDrawNothing) {
  struct Case {
    const char* what;
    double L;
    Walk k;
  } cases[] = {
      {"zero bar period", 10, [] { Walk k; k.w = 0; k.s = 0; return k; }()},
      {"coincident ends", 0, [] { Walk k; k.mode = 0; return k; }()},
      {"coincident ends, given directions", 0,
       [] { Walk k; k.mode = 0; k.align = 1; k.startDir = V3(0, 1, 0); k.endDir = V3(0, 1, 0); return k; }()},
      {"zero side width", 10, [] { Walk k; k.mode = 1; k.sideWidth = 0; return k; }()},
      {"zero dash period", 10, [] { Walk k; k.mode = 3; k.sideLength = 0; k.sideSpace = 0; return k; }()},
      {"unknown mode", 10, [] { Walk k; k.mode = 6; return k; }()},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CrossWalk(c.L, c.k).curves.count, 0);
  }
}

// Bar and dash counts above 65,536 (or not finite) lay none of them, at once; the side lines
// are laid all the same.
TEST_F(Markings, HugeCountsLayOnlyTheSideLines) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    Walk k;
    size_t sideLines;
  } cases[] = {
      {"continental, period just above the tolerance", [] { Walk k; k.w = k.s = 1e-6; return k; }(), 0},
      {"ladder, the same period", [] { Walk k; k.mode = 5; k.w = k.s = 1e-6; return k; }(), 2},
      {"zebra offset 1e5: 2e5 extra bars", [] { Walk k; k.mode = 4; k.zebra = 1e5; return k; }(), 2},
      {"zebra offset 1e12", [] { Walk k; k.mode = 4; k.zebra = 1e12; return k; }(), 2},
      {"zebra offset without end", [&] { Walk k; k.mode = 4; k.zebra = inf; return k; }(), 2},
      {"zebra offset NaN", [] { Walk k; k.mode = 4; k.zebra = std::nan(""); return k; }(), 2},
      {"dashes just above the tolerance",
       [] { Walk k; k.mode = 3; k.sideLength = k.sideSpace = 1e-6; return k; }(), 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    InEdit([&](LwElements& s) { s.RemoveAll(); });
    const std::vector<Box2> b = Boxes(CrossWalk(10, c.k));
    ASSERT_EQ(b.size(), c.sideLines);
    if (c.sideLines == 2) {
      ExpectBox(b[0], 0, 10, -2, -1.8);
      ExpectBox(b[1], 0, 10, 1.8, 2);
    }
  }
  // Bars under the bound are laid: 100 zebra bars and their 2 x 2 extra ones, cut at the ends.
  InEdit([&](LwElements& s) { s.RemoveAll(); });
  Walk k;
  k.mode = 4;
  k.w = k.s = 0.05;
  k.zebra = 0.2;
  EXPECT_GE(CrossWalk(10, k).curves.count, 100 + 2);
}

}  // namespace

}  // namespace g_obj_road_test
