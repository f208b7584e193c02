// Cut plans of a grid surface: which offered cuts are kept, where the mirrored edges land, and
// the pieces Divide makes, checked against the uncut surface.

#include <gtest/gtest.h>

#include <vector>

#include "SurfaceTestUtil.h"
#include "geometry/surfaces/CutSurface.h"

namespace cut_surface_test {

namespace {

// A curved bicubic-by-quadratic net over U in [0, 2] and V in [1, 3] (ranges away from 0 and 1,
// so that a mirror about the wrong value shows).
struct Curved {
  Points<double> pts;
  NurbsSurface<double> s{pts};
  Curved() {
    std::vector<double> P;
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 3; ++j) P.insert(P.end(), {double(i), 2.0 * j, 0.3 * ((i * 7 + j * 3) % 5)});
    std::vector<double> W(15, 1.0);
    W[7] = 2.5;
    surftest::MakeNet(s, pts, 5, 3, 3, 2, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {1, 1, 1, 3, 3, 3}, P, W);
  }
};

struct Tag : SrcObj {
  SrcObj* Clone() const override { return new Tag; }
  bool IsEqual(SrcObj const& o) const override { return dynamic_cast<Tag const*>(&o) != nullptr; }
};

bool Offer(CutSurface<double>& plan, double t, int edg, double tol = 1e-6) {
  return plan.MoveEdgSegUCutUnique(new UniCut<double>(t, nullptr), edg, tol);
}

std::vector<double> Params(Container<UniCut<double>> const& l) {
  std::vector<double> r;
  for (int i = 0; i < l.count; ++i) r.push_back(l.items[i]->t);
  return r;
}

}  // namespace

TEST(CutSurface, DropsCutsWithin1e10OfTheRangeEnds) {
  Curved c;
  struct Case {
    int edg;
    double t;
    bool kept;
  };
  for (Case k : {Case{0, 0 + 1e-10, true}, Case{0, 0 + 0.5e-10, false}, Case{0, 2 - 1e-10, true},
                 Case{0, 2 - 0.5e-10, false}, Case{1, 1 + 1e-10, true}, Case{1, 1 + 0.5e-10, false},
                 Case{3, 3 - 1e-10, true}, Case{2, -1.0, false}, Case{1, std::nan(""), false}, Case{4, 1.0, false}}) {
    CutSurface<double> plan(c.s);
    EXPECT_EQ(Offer(plan, k.t, k.edg), k.kept) << k.edg << " " << k.t;
    EXPECT_EQ(plan.cutU.count + plan.cutV.count, k.kept ? 1 : 0);
  }
}

TEST(CutSurface, KeepsOneCutPerIsoLineAndMirrorsEdges2And3) {
  Curved c;
  CutSurface<double> plan(c.s);
  EXPECT_TRUE(Offer(plan, 0.5, 0));
  EXPECT_FALSE(Offer(plan, 0.5 + 1e-9, 0, 1e-6)) << "closer than tol to the first";
  EXPECT_TRUE(Offer(plan, 0.5 + 1e-3, 0, 1e-6));
  // Edge 2 at t is U = 2 + 0 - t: 1.5 is the iso-line of the first cut.
  EXPECT_FALSE(Offer(plan, 1.5, 2));
  EXPECT_TRUE(Offer(plan, 0.25, 2));
  EXPECT_EQ(Params(plan.cutU), (std::vector<double>{0.5, 0.501, 1.75}));
  // Edge 3 at t is V = 3 + 1 - t.
  EXPECT_TRUE(Offer(plan, 1.5, 3));
  EXPECT_FALSE(Offer(plan, 2.5, 1)) << "the same V iso-line offered on edge 1";
  EXPECT_EQ(Params(plan.cutV), (std::vector<double>{2.5}));

  // Exported along the asking edge's own direction, with the sources copied.
  {
    Container<SrcObj>& src = plan.cutU.items[2]->sources;
    src.AddOwned(static_cast<SrcObj*>(new Tag), 1);
  }
  struct Case {
    int edg, col;
    double t;
  };
  for (Case k : {Case{0, 2, 1.75}, Case{2, 2, 0.25}, Case{2, 0, 1.5}, Case{1, 0, 2.5}, Case{3, 0, 1.5}}) {
    UniCut<double>* e = plan.ExportEdgUCut(k.edg, k.col);
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->t, k.t) << k.edg << " " << k.col;
    EXPECT_EQ(e->sources.count, k.col == 2 ? 1 : 0);
    delete e;
  }
  EXPECT_EQ(plan.ExportEdgUCut(0, 3), nullptr);
  EXPECT_EQ(plan.ExportEdgUCut(3, -1), nullptr);
  EXPECT_EQ(plan.ExportEdgUCut(5, 0), nullptr);
}

namespace {

// Every piece matches the whole surface over its own interval.
template <class S>
void ExpectPiecesMatch(DynamicGrid<SObject<S>> const& grid, NurbsSurface<double> const& whole,
                       std::vector<double> const& us, std::vector<double> const& vs) {
  ASSERT_EQ(grid.nU, int(us.size()) - 1);
  ASSERT_EQ(grid.nV, int(vs.size()) - 1);
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      S const* p = grid[i][j].object;
      ASSERT_NE(p, nullptr);
      EXPECT_DOUBLE_EQ(p->UMin(), us[i]);
      EXPECT_DOUBLE_EQ(p->UMax(), us[i + 1]);
      EXPECT_DOUBLE_EQ(p->VMin(), vs[j]);
      EXPECT_DOUBLE_EQ(p->VMax(), vs[j + 1]);
      for (int a = 0; a <= 6; ++a)
        for (int b = 0; b <= 6; ++b) {
          const double u = us[i] + (us[i + 1] - us[i]) * a / 6, v = vs[j] + (vs[j + 1] - vs[j]) * b / 6;
          Vec3<double> x, y;
          p->CalcPnt(x, u, v);
          whole.CalcPnt(y, u, v);
          EXPECT_LT((x - y).Length(), 1e-12) << i << " " << j << " at " << u << ", " << v;
        }
    }
}

}  // namespace

TEST(CutSurface, DivideWithoutCutsGivesOneCopy) {
  Curved c;
  CutSurface<double> plan(c.s);
  Points<double> other;
  DynamicGrid<SObject<NurbsSurface<double>>> grid;
  plan.Divide(other, grid);
  ExpectPiecesMatch(grid, c.s, {0, 2}, {1, 3});
  EXPECT_NE(grid[0][0].object, &c.s);
  EXPECT_EQ(grid[0][0].object->pnts, &other) << "the copy lives on the given store";
}

TEST(CutSurface, DivideAtDistinctCutsGivesOnePiecePerInterval) {
  Curved c;
  {
    CutSurface<double> plan(c.s);
    // Offered out of order and through edge 2: Divide sorts by parameter.
    ASSERT_TRUE(Offer(plan, 1.5, 0));
    ASSERT_TRUE(Offer(plan, 1.7, 2));  // U = 0.3
    ASSERT_TRUE(Offer(plan, 1.0, 0));  // on an inner knot of the net
    DynamicGrid<SObject<NurbsSurface<double>>> grid;
    plan.Divide(c.pts, grid);
    ExpectPiecesMatch(grid, c.s, {0, 0.3, 1.0, 1.5, 2}, {1, 3});
  }
  {
    CutSurface<double> plan(c.s);
    ASSERT_TRUE(Offer(plan, 0.8, 0));
    ASSERT_TRUE(Offer(plan, 2.25, 1));
    DynamicGrid<SObject<GridSurface<double>>> grid;
    plan.Divide(c.pts, grid);
    ExpectPiecesMatch(grid, c.s, {0, 0.8, 2}, {1, 2.25, 3});
  }
}

}  // namespace cut_surface_test
