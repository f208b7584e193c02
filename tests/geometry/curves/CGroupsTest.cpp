/*
 * Tests the grouping of touching curves into connected groups, each with an outline and inner
 * loops. A test fills a Curs with lines, arcs or closed curves, builds CGroups for a view axis and
 * a tolerance, exports outlines and inner loops into fresh Curs objects, and judges them mainly by
 * signed area. Since the result must not depend on how the input is listed, several tests run
 * through every order and direction of the same pieces. The rest cover overlapping walls, trees, a
 * loop closing on itself, the outline-only mode, picking, and a point test against an outline with
 * holes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/curves/CGroups.h"
#include "tests/geometry/curves/CurFixtures.h"

namespace c_groups_test {

namespace {

// These three types come before the include below because its table of cases is read through them.
struct ChordSeg {
  double ax, ay, bx, by;
};
struct ChordFace {
  double area;
  int vertices;
};
// The pointers refer to arrays held elsewhere, and each array's length is in the count beside it.
struct ChordCase {
  double area;
  const ChordSeg* segs;
  int segCount;
  const ChordFace* faces;
  int faceCount;
};
#include "tests/geometry/curves/fixtures/ChordFaces.inc"

using namespace curfix;
constexpr double kTol = 1e-6;

// Signed area in the plane of axis from samples of every segment; positive anticlockwise.
double LoopArea(const Cur& c, e_PAxis axis = 2) {
  std::vector<Vec2<double>> p;
  for (int j = 0; j < c.segs.count; ++j) {
    const BaseSegment<double>& s = *c.segs.items[j];
    // A segment with two control points is straight, so its start is enough. Others are sampled at
    // 64 points, which makes the area of a curved loop slightly inexact and explains the looser
    // tolerances for circles.
    const int n = s.Count() == 2 ? 1 : 64;
    // The end of a segment is not sampled, because the start of the next one supplies it. The
    // result is therefore only meaningful for a closed loop whose segments run head to tail.
    for (int k = 0; k < n; ++k) {
      V q;
      s.CalcPnt(q, s.StartT() + (s.EndT() - s.StartT()) * k / n);
      p.emplace_back(q[xpaxis[axis]], q[ypaxis[axis]]);
    }
  }
  double a = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    const Vec2<double>& u = p[k];
    // The modulo joins the last sample to the first. Each term is twice the signed area of a
    // triangle with the origin, hence the division by 2 at the end.
    const Vec2<double>& v = p[(k + 1) % p.size()];
    a += u.x * v.y - u.y * v.x;
  }
  return a / 2;
}

// Sorted, so that a test can list expected areas without relying on the order in which loops are
// exported.
std::vector<double> Areas(Curs& s, e_PAxis axis = 2) {
  std::vector<double> a;
  for (int i = 0; i < s.curves.count; ++i) a.push_back(LoopArea(s.C(i), axis));
  std::sort(a.begin(), a.end());
  return a;
}

struct Seg3 {
  V a, b;
};

// Lines in the given order, each reversed where bit k of flips is set.
void AddLines(Curs& s, const std::vector<Seg3>& lines, const std::vector<int>& order, int flips) {
  for (size_t k = 0; k < order.size(); ++k) {
    const Seg3& l = lines[order[k]];
    if (flips >> k & 1)
      s.AddLine(l.b, l.a, -1, 4);
    else
      s.AddLine(l.a, l.b, -1, 4);
  }
}

TEST(CGroups, GroupsOutlinesAndInnerLoops) {
  struct Case {
    const char* name;
    int groups, open, inner;
    std::vector<double> outlineAreas, innerAreas;
  };
  // Each name selects a figure, and an unknown name would leave the Curs empty. The names must
  // match those in the table below.
  auto build = [](const char* name, Curs& s) {
    const std::string n = name;
    if (n == "three closed") {
      s.curves.AddOwned(Poly(s.store, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}, true), 4);
      s.curves.AddOwned(Poly(s.store, {V(5, 0, 0), V(7, 0, 0), V(7, 2, 0)}, true), 4);
      s.curves.AddOwned(Circle(s.store, V(10, 0, 0), 1), 4);
    } else if (n == "square and diagonal apart") {
      s.curves.AddOwned(Poly(s.store, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}, true), 4);
      // The diagonal touches two corners of the square, but the square is one closed curve. The
      // table therefore expects two groups, with the diagonal as an open curve in its own group.
      s.AddLine(V(0, 0, 0), V(1, 1, 0), -1, 4);
    } else if (n == "three lines from a point") {
      // A tree encloses nothing. Its outline runs out and back along each line, so one outline of
      // area 0 and no inner loop are expected.
      s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 4);
      s.AddLine(V(0, 0, 0), V(-1, 1, 0), -1, 4);
      s.AddLine(V(0, 0, 0), V(-1, -1, 0), -1, 4);
    } else if (n == "two faces sharing an edge") {
      // The shared edge is a line of its own, and each open polyline closes a face with it: a 1 x
      // 1 face and a 2 x 1 face. The outline leaves that edge out and has area 3.
      s.AddLine(V(1, 0, 0), V(1, 1, 0), -1, 4);
      s.curves.AddOwned(Poly(s.store, {V(1, 1, 0), V(0, 1, 0), V(0, 0, 0), V(1, 0, 0)}, false), 4);
      s.curves.AddOwned(Poly(s.store, {V(1, 0, 0), V(3, 0, 0), V(3, 1, 0), V(1, 1, 0)}, false), 4);
    }
  };
  const double pi = 3.141592653589793;
  for (const Case& c : {Case{"three closed", 3, 0, 3, {1, 2, pi}, {1, 2, pi}},
                        Case{"square and diagonal apart", 2, 1, 1, {1}, {1}},
                        Case{"three lines from a point", 1, 0, 0, {0}, {}},
                        Case{"two faces sharing an edge", 1, 0, 2, {3}, {1, 2}}}) {
    Curs s;
    build(c.name, s);
    CGroups g(s, 2, kTol);
    EXPECT_EQ(g.groups.count, c.groups) << c.name;
    Curs out, in;
    g.ExportOloops(out);
    g.ExportIloops(in);
    int open = 0;
    for (int i = 0; i < g.groups.count; ++i) open += g.groups.items[i]->open.curves.count;
    EXPECT_EQ(open, c.open) << c.name;
    EXPECT_EQ(in.curves.count, c.inner) << c.name;
    const std::vector<double> oa = Areas(out), ia = Areas(in);
    // The sizes are asserted first, since the loop below indexes both vectors together.
    ASSERT_EQ(oa.size(), c.outlineAreas.size()) << c.name;
    for (size_t k = 0; k < oa.size(); ++k) EXPECT_NEAR(oa[k], c.outlineAreas[k], 1e-3) << c.name;
    ASSERT_EQ(ia.size(), c.innerAreas.size()) << c.name;
    for (size_t k = 0; k < ia.size(); ++k) EXPECT_NEAR(ia[k], c.innerAreas[k], 1e-3) << c.name;
    for (int i = 0; i < out.curves.count; ++i) EXPECT_TRUE(out.C(i).closed) << c.name;
  }
}

// Walls drawn as overlapping rectangles, cut and divided: where three run over one stretch the
// pieces repeat there, and the outline must still go round the union once.
TEST(CGroups, OverlappingRectanglesGiveTheOutlineOfTheirUnion) {
  struct Rect {
    double x0, y0, x1, y1;
  };
  struct Case {
    const char* name;
    std::vector<Rect> rects;
    double area;
  };
  std::vector<Rect> grid;
  for (int r = 0; r <= 2; ++r)
    for (int c = 0; c < 2; ++c) {
      // Each wall is 0.2 wide and reaches 0.1 past the grid lines at both ends, so walls overlap
      // at the corners and where they continue each other. This one runs along x and the next
      // along y, twelve rectangles in all.
      grid.push_back({4.0 * c - 0.1, 4.0 * r - 0.1, 4.0 * (c + 1) + 0.1, 4.0 * r + 0.1});
      grid.push_back({4.0 * r - 0.1, 4.0 * c - 0.1, 4.0 * r + 0.1, 4.0 * (c + 1) + 0.1});
    }
  // The first two walls cover 8.2 x 0.2 = 1.64 together, and the third adds 4.0 x 0.2 = 0.8 above
  // them, which makes 2.44. For the rooms the outline is the full 8.2 x 8.2 square, as the rooms
  // inside are not taken off.
  for (const Case& c : {Case{"two in a line, one across their joint",
                             {{-0.1, -0.1, 4.1, 0.1}, {3.9, -0.1, 8.1, 0.1}, {3.9, -0.1, 4.1, 4.1}},
                             2.44},
                        Case{"2 x 2 rooms", grid, 8.2 * 8.2}}) {
    Curs s;
    for (const Rect& r : c.rects)
      s.curves.AddOwned(Poly(s.store, {V(r.x0, r.y0, 0), V(r.x1, r.y0, 0), V(r.x1, r.y1, 0), V(r.x0, r.y1, 0)}, true),
                        8);
    // The cuts have to be found before the curves can be divided at them. The groups are then
    // built from the pieces, not from the rectangles.
    Container<Index> cuts;
    s.CutCurs(cuts, kTol, 2);
    Curs pieces;
    s.DivideCutCurs(pieces, false, kCutCurNewAtCut, kTol);
    // Leaving out the inner loops must not change the outline, so both modes have to meet the same
    // expectations.
    for (CgLoops loops : {CgLoops::kAll, CgLoops::kOutlineOnly}) {
      CGroups g(pieces, 2, kTol, loops);
      Curs out;
      g.ExportOloops(out);
      ASSERT_EQ(out.curves.count, 1) << c.name;
      EXPECT_TRUE(out.C(0).closed) << c.name;
      EXPECT_NEAR(LoopArea(out.C(0)), c.area, 1e-9) << c.name;
    }
  }
}

TEST(CGroups, TreeWalksEveryBranchTwice) {
  Curs s;
  s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 4);
  s.AddLine(V(0, 0, 0), V(-1, 1, 0), -1, 4);
  s.AddLine(V(0, 0, 0), V(-1, -1, 0), -1, 4);
  CGroups g(s, 2, kTol);
  ASSERT_EQ(g.groups.count, 1);
  const CurGroup& cg = *g.groups.items[0];
  ASSERT_EQ(cg.ends.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(cg.ends.items[i]->flags & kCgOutlineTwice) << i;
  // Three branches, each walked out and back, give six segments.
  EXPECT_EQ(cg.outline.C(0).segs.count, 6);
}

// A loop of one cubic whose start meets its own end (the same place, or within the tolerance),
// hanging on a stick: its two ends are linked to each other, so the walk closes it as the
// group's inner loop and outline. The cubic (0,0) (3,0) (0,3) (0,0) bounds 81/60.
TEST(CGroups, ASegmentWhoseStartMeetsItsEndClosesOnItself) {
  // The second gap is half the tolerance, so start and end are different positions that still have
  // to be treated as one.
  for (double gap : {0.0, kTol / 2}) {
    SCOPED_TRACE(gap);
    Curs s;
    DynamicArray<int> ids;
    for (const V& p : {V(0, 0, 0), V(3, 0, 0), V(0, 3, 0), V(gap, 0, 0)}) ids.Add(s.store.AddNewPoint(p, 4), 4);
    auto* loop = new Cur(s.store);
    loop->AddCurSeg(ids, DynamicArray<double>(), 3, false, 1);
    loop->RefreshBox();
    s.curves.AddOwned(loop, 4);
    s.AddLine(V(0, 0, 0), V(-1, 0, 0), -1, 4);
    CGroups g(s, 2, kTol);
    ASSERT_EQ(g.groups.count, 1);
    const CurGroup& cg = *g.groups.items[0];
    int selfMet = 0;
    for (int i = 0; i < cg.ends.count; ++i) {
      const Cur& c = cg.work.C(i);
      // This skips the stick, whose ends lie 1 apart, and leaves only the cubic.
      if ((c.StartPos() - c.EndPos()).Length() > kTol) continue;
      ++selfMet;
      const DynamicArray<st_CURPNT>& atStart = cg.ends.items[i]->startInc;
      const DynamicArray<st_CURPNT>& atEnd = cg.ends.items[i]->endInc;
      // In st_CURPNT the second value is 0 for a start and 1 for an end. The curve's own end must
      // be listed at its start and, in the next check, its own start at its end.
      EXPECT_TRUE(std::find(atStart.items, atStart.items + atStart.count, st_CURPNT{i, 1}) != atStart.items + atStart.count);
      EXPECT_TRUE(std::find(atEnd.items, atEnd.items + atEnd.count, st_CURPNT{i, 0}) != atEnd.items + atEnd.count);
    }
    EXPECT_EQ(selfMet, 1);
    Curs out, in;
    g.ExportOloops(out);
    g.ExportIloops(in);
    ASSERT_EQ(in.curves.count, 1);
    // With x = 9t(1-t)^2 and y = 9t^2(1-t) the area is half the integral of 81 t^2 (1-t)^2, which
    // is 81/30 / 2. The absolute value accepts either direction of travel.
    EXPECT_NEAR(std::fabs(LoopArea(in.C(0))), 81.0 / 60, 5e-3);
    ASSERT_EQ(out.curves.count, 1);
    EXPECT_NEAR(std::fabs(LoopArea(out.C(0))), 81.0 / 60, 5e-3);
  }
}

// Every order and direction of the lines: the outline is the outer boundary, anticlockwise, and
// the inner loops the two triangles. A start taken from the wrong side made the outline a triangle.
TEST(CGroups, StartSendsOutlineRoundTheOutsideInEveryOrder) {
  const std::vector<Seg3> square = {{V(0, 0, 0), V(1, 0, 0)}, {V(1, 0, 0), V(1, 1, 0)}, {V(1, 1, 0), V(0, 1, 0)},
                                    {V(0, 1, 0), V(0, 0, 0)}, {V(0, 0, 0), V(1, 1, 0)}};
  const std::vector<Seg3> diamond = {{V(-1, 0, 0), V(0, -1, 0)}, {V(0, -1, 0), V(1, 0, 0)},
                                     {V(1, 0, 0), V(0, 1, 0)},   {V(0, 1, 0), V(-1, 0, 0)},
                                     {V(-1, 0, 0), V(1, 0, 0)}};
  for (const auto* lines : {&square, &diamond}) {
    const double area = lines == &square ? 1 : 2;
    // next_permutation stops after the last order in sorted sequence, so the list has to start
    // sorted to give all 120. With 32 flips that makes 3840 layouts of each figure.
    std::vector<int> order = {0, 1, 2, 3, 4};
    int bad = 0;
    do {
      for (int flips = 0; flips < 32; ++flips) {
        Curs s;
        AddLines(s, *lines, order, flips);
        CGroups g(s, 2, kTol);
        Curs out, in;
        g.ExportOloops(out);
        g.ExportIloops(in);
        const std::vector<double> oa = Areas(out), ia = Areas(in);
        // The outline area is compared with its sign, so a clockwise walk fails as well. The
        // diagonal halves each figure: 0.5 and 0.5 for the square, 1 and 1 for the diamond.
        const bool ok = g.groups.count == 1 && oa.size() == 1 && std::fabs(oa[0] - area) < 1e-9 && ia.size() == 2 &&
                        std::fabs(ia[0] - area / 2) < 1e-9 && std::fabs(ia[1] - area / 2) < 1e-9;
        // Only the first three failures are printed in full. The count after the loop still takes
        // in the others.
        if (!ok && ++bad <= 3) ADD_FAILURE() << "area " << area << " flips " << flips << " order " << order[0] << order[1]
                                             << order[2] << order[3] << order[4];
      }
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(bad, 0) << "area " << area;
  }
}

// Two half circles (two quarter arcs each) and their diameter, lying and standing.
TEST(CGroups, DiscWithDiameterOutlineIsTheCircle) {
  const double pi = 3.141592653589793;
  for (bool vertical : {false, true}) {
    // A quarter turn, (x, y) to (-y, x), which stands the diameter upright without changing areas.
    auto P = [&](double x, double y) { return vertical ? V(-y, x, 0) : V(x, y, 0); };
    std::vector<int> order = {0, 1, 2};
    do {
      for (int flips = 0; flips < 8; ++flips) {
        Curs s;
        for (int k : order) {
          // Here the bit belongs to the piece k itself, not to its place in the order as in
          // AddLines. Piece 2 is the diameter, 0 the upper half and 1 the lower.
          const bool rev = flips >> k & 1;
          if (k == 2) {
            rev ? s.AddLine(P(1, 0), P(-1, 0), -1, 4) : s.AddLine(P(-1, 0), P(1, 0), -1, 4);
            continue;
          }
          const double y = k == 0 ? 1 : -1;
          // A half circle runs from a to b through the middle point m, with c1 and c2 as the
          // corners of its bounding box. Reversing swaps both the ends and the corners, so the
          // same half is drawn the other way.
          const V a = P(rev ? 1 : -1, 0), c1 = P(rev ? 1 : -1, y), m = P(0, y), c2 = P(rev ? -1 : 1, y),
                  b = P(rev ? -1 : 1, 0);
          const int i = s.AddArc(a, c1, m, -1, 4);
          // The second quarter goes onto the curve just made by AddArc, so each half circle is one
          // curve with two segments and has free ends only on the diameter.
          s.AddArcSeg(i, m, c2, b, 1);
          s.C(i).RefreshBox();
        }
        CGroups g(s, 2, kTol);
        Curs out, in;
        g.ExportOloops(out);
        g.ExportIloops(in);
        const std::vector<double> oa = Areas(out), ia = Areas(in);
        ASSERT_EQ(oa.size(), 1u) << vertical << " flips " << flips;
        EXPECT_NEAR(oa[0], pi, 1e-3) << vertical << " flips " << flips << " order " << order[0] << order[1];
        ASSERT_EQ(ia.size(), 2u) << vertical << " flips " << flips;
        EXPECT_NEAR(ia[0], pi / 2, 1e-3);
        EXPECT_NEAR(ia[1], pi / 2, 1e-3);
      }
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// Rectangles crossed by random chords, noded by the fixture's script: the inner loops are the
// faces an outside face finder (shapely's polygonize) finds, the outline the rectangle.
TEST(CGroups, InnerLoopsMatchAnOutsideFaceFinder) {
  for (const ChordCase& c : kChordCases) {
    Curs s;
    for (int k = 0; k < c.segCount; ++k) {
      const ChordSeg& g = c.segs[k];
      s.AddLine(V(g.ax, g.ay, 0), V(g.bx, g.by, 0), -1, 8);
    }
    CGroups g(s, 2, 1e-9);
    ASSERT_EQ(g.groups.count, 1);
    Curs out, in;
    g.ExportOloops(out);
    g.ExportIloops(in);
    ASSERT_EQ(out.curves.count, 1);
    EXPECT_NEAR(LoopArea(out.C(0)), c.area, 1e-9);
    ASSERT_EQ(in.curves.count, c.faceCount) << "area " << c.area;
    std::vector<std::pair<double, int>> got;
    // Each piece is a straight line, so the number of segments in a loop equals the number of
    // vertices of the face.
    for (int i = 0; i < in.curves.count; ++i) got.emplace_back(LoopArea(in.C(i)), in.C(i).segs.count);
    // Pairs sort by area and then by vertex count. The fixture's faces have to be listed by rising
    // area too, because the two lists are compared index by index.
    std::sort(got.begin(), got.end());
    for (int i = 0; i < c.faceCount; ++i) {
      EXPECT_NEAR(got[i].first, c.faces[i].area, 1e-9) << "face " << i;
      EXPECT_EQ(got[i].second, c.faces[i].vertices) << "face " << i;
    }
  }
}

// The outline-only grouping walks the same outlines as the full one, segment by segment, and
// leaves the inner loops empty: a single closed curve, a tree, faces sharing an edge, chorded
// rectangles.
TEST(CGroups, OutlineOnlyKeepsTheOutlines) {
  std::vector<std::unique_ptr<Curs>> sets;
  // The vector may move its elements as it grows, but the Curs objects stay where they are on the
  // heap, so the returned pointer remains valid.
  auto add = [&]() { return sets.emplace_back(std::make_unique<Curs>()).get(); };
  Curs* s = add();
  s->curves.AddOwned(Circle(s->store, V(10, 0, 0), 1), 4);
  s->curves.AddOwned(Poly(s->store, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}, true), 4);
  s = add();
  for (const V& e : {V(1, 0, 0), V(-1, 1, 0), V(-1, -1, 0)}) s->AddLine(V(0, 0, 0), e, -1, 4);
  s = add();
  s->AddLine(V(1, 0, 0), V(1, 1, 0), -1, 4);
  s->curves.AddOwned(Poly(s->store, {V(1, 1, 0), V(0, 1, 0), V(0, 0, 0), V(1, 0, 0)}, false), 4);
  s->curves.AddOwned(Poly(s->store, {V(1, 0, 0), V(3, 0, 0), V(3, 1, 0), V(1, 1, 0)}, false), 4);
  for (const ChordCase& c : kChordCases) {
    s = add();
    for (int k = 0; k < c.segCount; ++k) {
      const ChordSeg& g = c.segs[k];
      s->AddLine(V(g.ax, g.ay, 0), V(g.bx, g.by, 0), -1, 8);
    }
  }
  for (size_t n = 0; n < sets.size(); ++n) {
    Curs& set = *sets[n];
    CGroups full(set, 2, 1e-9);
    CGroups only(set, 2, 1e-9, CgLoops::kOutlineOnly);
    Curs a, b, in;
    full.ExportOloops(a);
    only.ExportOloops(b);
    only.ExportIloops(in);
    EXPECT_EQ(in.curves.count, 0) << "set " << n;
    ASSERT_EQ(a.curves.count, b.curves.count) << "set " << n;
    for (int i = 0; i < a.curves.count; ++i) {
      ASSERT_EQ(a.C(i).segs.count, b.C(i).segs.count) << "set " << n << " loop " << i;
      EXPECT_EQ(a.C(i).closed, b.C(i).closed);
      for (int k = 0; k < a.C(i).segs.count; ++k) {
        const BaseSegment<double>& sa = *a.C(i).segs.items[k];
        const BaseSegment<double>& sb = *b.C(i).segs.items[k];
        V pa, pb;
        sa.CalcPnt(pa, sa.StartT());
        sb.CalcPnt(pb, sb.StartT());
        // Exact equality is intended: both modes should choose the same segments in the same order
        // and direction, not merely curves close to each other.
        EXPECT_EQ(pa, pb) << "set " << n << " loop " << i << " seg " << k;
        sa.CalcPnt(pa, sa.EndT());
        sb.CalcPnt(pb, sb.EndT());
        EXPECT_EQ(pa, pb) << "set " << n << " loop " << i << " seg " << k;
      }
    }
    // Two empty results would pass the comparison above, so at least one outline is required.
    EXPECT_GT(a.curves.count, 0) << "set " << n;
  }
}

TEST(CGroups, FreeViewTakesTheFlattestPlane) {
  Curs s;
  // A unit square with its diagonal, lying wholly in the plane y = 0. Seen along x or z it
  // collapses to a line, so axis 1 is the one that shows its area.
  s.AddLine(V(0, 0, 0), V(1, 0, 0), -1, 4);
  s.AddLine(V(1, 0, 0), V(1, 0, 1), -1, 4);
  s.AddLine(V(1, 0, 1), V(0, 0, 1), -1, 4);
  s.AddLine(V(0, 0, 1), V(0, 0, 0), -1, 4);
  s.AddLine(V(0, 0, 0), V(1, 0, 1), -1, 4);
  CGroups g(s, 7, kTol);
  ASSERT_EQ(g.groups.count, 1);
  EXPECT_EQ(g.groups.items[0]->axis, 1);
  Curs in;
  g.ExportIloops(in);
  EXPECT_EQ(in.curves.count, 2);
  // An axis of -1 yields no groups at all, even though the same curves gave one above.
  CGroups none(s, -1, kTol);
  EXPECT_EQ(none.groups.count, 0);
}

TEST(CGroups, HoleLoopPicksEverySegmentOfTheLoops) {
  Curs s;
  const std::vector<Seg3> lines = {{V(0, 0, 0), V(1, 0, 0)}, {V(1, 0, 0), V(1, 1, 0)}, {V(1, 1, 0), V(0, 1, 0)},
                                   {V(0, 1, 0), V(0, 0, 0)}, {V(0, 0, 0), V(1, 1, 0)}};
  AddLines(s, lines, {0, 1, 2, 3, 4}, 0);
  CGroups g(s, 2, kTol);
  Container<GeomPick<double>> picks;
  // The first number is the curve and the second the segment on it, where -1 names no single
  // segment.
  CurPick<double> side(0, 0, -1, 0), diag(4, 0, -1, 0), whole(0, -1, -1, 0);
  ASSERT_TRUE(g.CalculateHoleLoop(picks, &side));
  std::vector<int> items;
  for (int i = 0; i < picks.count; ++i) items.push_back(picks.items[i]->ItemI());
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<int>{0, 1, 4}));
  // The container is reused, so it is emptied first and the next count covers the second call
  // alone.
  picks.Reset();
  ASSERT_TRUE(g.CalculateHoleLoop(picks, &diag));
  // The diagonal borders both triangles, so three picks come from each and the diagonal itself is
  // counted twice.
  EXPECT_EQ(picks.count, 6);
  EXPECT_FALSE(g.CalculateHoleLoop(picks, &whole));
  EXPECT_FALSE(g.CalculateHoleLoop(picks, nullptr));
}

template <class T>
NurbsCurve<T>* Square(Points<T>& pts, T a, T b) {
  DynamicArray<int> ids;
  // The corners run anticlockwise when a is less than b. Naming the pair type on the first element
  // fixes the list's type, which lets the others be written as plain braces.
  for (auto [x, y] : {std::pair<T, T>{a, a}, {b, a}, {b, b}, {a, b}}) ids.Add(pts.AddNewPoint(Vec3<T>(x, y, 0), 4), 4);
  auto* c = new NurbsCurve<T>(pts, ids, true);
  c->RefreshBox();
  return c;
}

template <class T, class U>
void CheckInsideLoops() {
  // Declared before the container, so the points are destroyed after the curves that were built on
  // them.
  Points<T> pts;
  Container<U> loops;
  // The order matters: the first loop is the outline from 0 to 4, the second a hole from 1 to 3.
  // So (2,2) falls in the hole, (0.5,0.5) in the ring between them and (5,2) outside both.
  for (auto [a, b] : {std::pair<T, T>{0, 4}, {1, 3}}) loops.AddOwned(Square(pts, a, b), 2);
  EXPECT_FALSE(IsPntInsideCurLoopsFnc(Vec3<T>(2, 2, 0), loops, 2, T(1e-6)));
  EXPECT_TRUE(IsPntInsideCurLoopsFnc(Vec3<T>(T(0.5), T(0.5), 0), loops, 2, T(1e-6)));
  EXPECT_FALSE(IsPntInsideCurLoopsFnc(Vec3<T>(5, 2, 0), loops, 2, T(1e-6)));
  // With no loops there is no outline to be inside of, so the same point that passed above must
  // now fail.
  Container<U> none;
  EXPECT_FALSE(IsPntInsideCurLoopsFnc(Vec3<T>(T(0.5), T(0.5), 0), none, 2, T(1e-6)));
}

TEST(CGroups, PointInsideOutlineAndOutsideHoles) {
  // The container may hold the concrete curve type or its base class. Both are instantiated, the
  // base class also in single precision.
  CheckInsideLoops<double, NurbsCurve<double>>();
  CheckInsideLoops<double, BaseCurve<double>>();
  CheckInsideLoops<float, BaseCurve<float>>();
}

}  // namespace

}  // namespace c_groups_test
