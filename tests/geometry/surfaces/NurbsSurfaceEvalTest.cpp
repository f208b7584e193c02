/*
 * Checks the evaluation of points, derivatives, normals and iso grids on NURBS surfaces, in double
 * and partly in float. Results are held against three kinds of reference: stored fixture values, a
 * separate evaluator in the test helpers, and shapes with a known formula such as a cylinder.
 * Where two code paths are meant to do the same arithmetic, the comparison is bit for bit, so a
 * mere change in the order of additions can fail it. A basis object is set up from knots and
 * parameters first and can then be applied to a net.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "SurfaceTestUtil.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurfBasis.h"
#include "math/VectorArray.h"

namespace nurbs_surface_eval_test {

namespace {

#include "SurfaceFixture.inc"

using V3 = Vec3<double>;

// The tolerance grows with the size of the expected vector and turns absolute near zero. For b =
// (3, 4, 2) and tol 1e-12 the limit is 1e-12 * (1 + 9) = 1e-11.
template <class T>
void ExpectNear3(const Vec3<T>& a, const double* b, double tol, const char* what) {
  const double scale = 1 + std::fabs(b[0]) + std::fabs(b[1]) + std::fabs(b[2]);
  EXPECT_NEAR(double(a.x), b[0], tol * scale) << what;
  EXPECT_NEAR(double(a.y), b[1], tol * scale) << what;
  EXPECT_NEAR(double(a.z), b[2], tol * scale) << what;
}

template <class T>
void CheckFixture(double tol) {
  for (const SurfFix& f : kSurfFix) {
    Points<T> pts;
    NurbsSurface<T> s(pts);
    surftest::MakeNet(s, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P, f.W);
    for (size_t k = 0; k * 2 < f.uv.size(); ++k) {
      const T u = T(f.uv[2 * k]), v = T(f.uv[2 * k + 1]);
      // Each sample owns 15 numbers, three each for the point, Su, Sv, Suu and Svv, so sample 2
      // starts at index 30.
      const double* d = &f.der[15 * k];
      SCOPED_TRACE(::testing::Message() << f.name << " at (" << f.uv[2 * k] << ", " << f.uv[2 * k + 1] << ")");
      Vec3<T> p;
      s.CalcPnt(p, u, v);
      ExpectNear3(p, d, tol, "point");
      BRay<T> du, dv, duu, dvv;
      s.CalcDer(du, dv, u, v);
      ExpectNear3(du.origin, d, tol, "derivative origin");
      // The tolerance is loosened tenfold per order of derivative, since each order magnifies
      // rounding errors.
      ExpectNear3(du.dir, d + 3, tol * 10, "Su");
      ExpectNear3(dv.dir, d + 6, tol * 10, "Sv");
      s.CalcAcc(duu, dvv, u, v);
      ExpectNear3(duu.dir, d + 9, tol * 100, "Suu");
      ExpectNear3(dvv.dir, d + 12, tol * 100, "Svv");
    }
  }
}

TEST(NurbsSurfaceEval, PointsAndDerivativesMatchOutsideTool) {
  CheckFixture<double>(1e-12);
  CheckFixture<float>(2e-5);
}

// Points and first derivatives go through sums unrolled for the degrees; the general loops of
// the second-order table form the same entries in the same order, so they must agree bit for
// bit, for weighted and plain nets.
template <class T>
void CheckUnrolledAgainstGeneral() {
  // A fixed seed repeats the same sequence, so a failure can be reproduced.
  std::mt19937 g(17);
  std::uniform_real_distribution<double> f(0, 1);
  for (const SurfFix& fx : kSurfFix) {
    Points<T> pts;
    NurbsSurface<T> s(pts);
    surftest::MakeNet(s, pts, fx.nU, fx.nV, fx.pU, fx.pV, fx.ku, fx.kv, fx.P, fx.W);
    // The same net divided by its weights, for the evaluation path that knows no weights. On a
    // rational fixture it describes a different surface, so its results are compared with P and
    // not with S.
    DynamicGrid<PntP<T>> plain;
    EXPECT_TRUE(plain.Alloc(s.grid.nU, s.grid.nV));
    for (int i = 0; i < s.grid.nU; ++i)
      for (int j = 0; j < s.grid.nV; ++j) plain[i][j].AllocCp(s.grid[i][j].CalcCp(), -1);
    for (int k = 0; k < 200; ++k) {
      const T u = T(s.UMin() + (s.UMax() - s.UMin()) * f(g)), v = T(s.VMin() + (s.VMax() - s.VMin()) * f(g));
      SCOPED_TRACE(::testing::Message() << fx.name << " at (" << u << ", " << v << ")");
      // Order 3 covers the value and two derivatives. In the tables the first index counts
      // derivatives in U and the second those in V, so S[1][0] is Su.
      SurfBasisDer<T, 3> general(s.knotU, s.knotV, u, v);
      StaticGrid<Vec3<T>, 3, 3> S, P;
      general.CalcDerivPw(S, s.grid);
      general.CalcDerivP(P, plain);
      Vec3<T> p;
      s.CalcPnt(p, u, v);
      // Exact equality is intended; a tolerance would hide a difference in summation order.
      EXPECT_EQ(p, S[0][0]);
      BRay<T> du, dv;
      s.CalcDer(du, dv, u, v);
      EXPECT_EQ(du.origin, S[0][0]);
      EXPECT_EQ(du.dir, S[1][0]);
      EXPECT_EQ(dv.dir, S[0][1]);
      SurfBasis<T> b;
      b.Alloc(s.knotU, s.knotV, u, v);
      b.CalcPnt(p, plain);
      EXPECT_EQ(p, P[0][0]);
      // The smaller table has its own path for value and first derivatives, and must match the
      // upper left 2 by 2 part of the larger one, mixed derivative included.
      SurfBasisDer<T, 2> first(s.knotU, s.knotV, u, v);
      StaticGrid<Vec3<T>, 2, 2> Q;
      first.CalcDerivP(Q, plain);
      for (int a = 0; a < 2; ++a)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(Q[a][c], P[a][c]) << a << " " << c;
    }
  }
}

TEST(NurbsSurfaceEval, UnrolledEvaluationIsTheGeneralOneToTheLastBit) {
  CheckUnrolledAgainstGeneral<double>();
  CheckUnrolledAgainstGeneral<float>();
}

TEST(NurbsSurfaceEval, PointsMatchTextbookDeBoor) {
  for (const SurfFix& f : kSurfFix) {
    Points<double> pts;
    NurbsSurface<double> s(pts);
    surftest::MakeNet(s, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P, f.W);
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) {
        // The 21 steps per direction include both ends of the range, where finding the knot span
        // is most delicate.
        const double u = s.UMin() + (s.UMax() - s.UMin()) * i / 20, v = s.VMin() + (s.VMax() - s.VMin()) * j / 20;
        V3 p;
        s.CalcPnt(p, u, v);
        EXPECT_LT((p - surftest::Point(s, u, v)).Length(), 1e-12) << f.name << " " << u << " " << v;
      }
  }
}

TEST(NurbsSurfaceEval, RationalCylinderPatchLiesOnCylinder) {
  const double h = std::sqrt(0.5), R = 2.5;
  Points<double> pts;
  NurbsSurface<double> s(pts);
  // Without the weight h the middle of the arc would be at 0.75 R in x and y, a radius of 2.65 and
  // not 2.5. The weights do not vary along V, so z stays linear in v.
  surftest::MakeNet(s, pts, 3, 2, 2, 1, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1},
                    {R, 0, 0, R, 0, 3, R, R, 0, R, R, 3, 0, R, 0, 0, R, 3}, {1, 1, h, h, 1, 1});
  for (int i = 0; i <= 100; ++i)
    for (int j = 0; j <= 10; ++j) {
      V3 p;
      s.CalcPnt(p, i / 100.0, j / 10.0);
      EXPECT_NEAR(std::hypot(p.x, p.y), R, 1e-12);
      EXPECT_NEAR(p.z, 3.0 * j / 10.0, 1e-12);
    }
}

TEST(NurbsSurfaceEval, ConstantWeightsGiveTheSamePoints) {
  const SurfFix& f = kSurfFix[1];
  Points<double> pts;
  NurbsSurface<double> a(pts), b(pts);
  surftest::MakeNet(a, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P);
  // A common factor in all the weights cancels in the division, so 3.7 must give the same surface
  // as no weights.
  surftest::MakeNet(b, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P, std::vector<double>(f.nU * f.nV, 3.7));
  EXPECT_LT(surftest::MaxDeviation(a, b, 17), 1e-12);
}

TEST(NurbsSurfaceEval, FlatPatchNormalIsSvCrossSu) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 4, 3, 2, 1);
  BRay<double> r;
  ASSERT_TRUE(s.CalcRayNorm(r, 0.3, 0.6));
  EXPECT_NEAR(r.dir.z, -1, 1e-15);
  V3 c;
  s.CalcPnt(c, 0.3, 0.6);
  EXPECT_EQ(r.origin, c);
  CSys<double> cs;
  ASSERT_TRUE(s.CalcPntCSys(cs, 0.3, 0.6));
  EXPECT_NEAR(cs.I.x, 1, 1e-15);
  EXPECT_NEAR(cs.J.y, 1, 1e-15);
  EXPECT_NEAR(cs.K.z, -1, 1e-15);
}

// Row u = 0 collapsed to the apex: the derivatives vanish there, the net gives the normal.
TEST(NurbsSurfaceEval, ConeApexNormalFromTheNet) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  std::vector<double> P;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      // The second row lies on the unit circle at the angles 0, 1.2 and 2.4; the first row is
      // three copies of the apex.
      const double a = 1.2 * j;
      if (i == 0)
        P.insert(P.end(), {0, 0, 2});
      else
        P.insert(P.end(), {std::cos(a), std::sin(a), 0});
    }
  surftest::MakeNet(s, pts, 2, 3, 1, 2, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1}, P);
  // The third field is the edge number: edge 3 at u = 0 has shrunk to a point, edge 0 has not.
  EXPECT_TRUE(s.IsEdgNone(EdgTopo{-1, 0, 3, -1}));
  EXPECT_FALSE(s.IsEdgNone(EdgTopo{-1, 0, 0, -1}));
  // Built from the last and the first line from the apex to the base row. The result does not
  // involve v, so the loop expects one normal for the whole collapsed edge.
  V3 want = V3::CrossRight(V3(std::cos(2.4), std::sin(2.4), -2), V3(1, 0, -2));
  want.Normalize();
  for (double v : {0.0, 0.4, 1.0}) {
    BRay<double> r;
    ASSERT_TRUE(s.CalcRayNorm(r, 0, v));
    EXPECT_EQ(r.origin, V3(0, 0, 2));
    EXPECT_LT((r.dir - want).Length(), 1e-15);
  }
  BRay<float> rf;
  Points<float> pf;
  NurbsSurface<float> sf(pf);
  surftest::MakeNet(sf, pf, 2, 3, 1, 2, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1}, P);
  // In float only success is asked for, as rounding must not make the fallback give up.
  EXPECT_TRUE(sf.CalcRayNorm(rf, 0, 0.5f));
}

TEST(NurbsSurfaceEval, IsoPointsAndNormalsCountAndOrder) {
  Points<float> pts;
  NurbsSurface<float> s(pts);
  surftest::MakePlane(s, pts, 2, 3, 1, 1);
  VectorArray<Vec3<float>, float> p, n;
  const Vec2<int> c = s.EvalIsoPntsNorms(p, &n, 4, false);
  // Two rows take one subdivision whatever n is; three columns take four.
  EXPECT_EQ(c.x, 2);
  EXPECT_EQ(c.y, 9);
  ASSERT_EQ(p.count, 18);
  ASSERT_EQ(n.count, 18);
  // U varies fastest, so item 1 is the second u on the first v row.
  EXPECT_EQ(p.items[1].x, 1.0f);
  EXPECT_EQ(p.items[1].y, 0.0f);
  DynamicArray<float> vs;
  s.knotV.IterateIsoT(vs, 4, false, false);
  EXPECT_NEAR(p.items[2].y, vs.items[1], 1e-6f);  // V outer: item 2 is (u0, v1)
  EXPECT_EQ(p.items[2].x, 0.0f);
  EXPECT_NEAR(n.items[5].z, -1.0f, 1e-6f);
}

// The iso grid evaluates each row's and column's basis once: every point must still be
// CalcPnt's to the last bit, on a rational net whose knots repeat inside and at a closed seam.
TEST(NurbsSurfaceEval, IsoPointsAreCalcPntToTheBit) {
  std::mt19937 g(31);
  std::uniform_real_distribution<double> c(-2, 2), w(0.4, 2.5);
  struct Net {
    int nU, nV, pU, pV;
    std::vector<double> ku, kv;
  };
  // The nets satisfy knots = points + degree + 1, for example 6 + 3 + 1 = 10. The first two repeat
  // a knot inside the range, the second and third are meant to reach the periodic case.
  const Net nets[] = {{6, 5, 3, 2, {0, 0, 0, 0, 0.3, 0.3, 1, 1, 1, 1}, {0, 0, 0, 0.5, 0.5, 1, 1, 1}},
                      {7, 4, 2, 3, {-2, -1, 0, 1, 1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 1, 1, 1, 1}},
                      {4, 4, 1, 1, {0, 1, 1, 2, 3, 4}, {0, 0, 1, 2, 3, 3}}};
  for (const Net& nt : nets) {
    std::vector<double> P, W;
    for (int k = 0; k < nt.nU * nt.nV; ++k) {
      P.insert(P.end(), {c(g), c(g), c(g)});
      // Weights from 0.4 to 2.5 are positive, so the denominator cannot vanish.
      W.push_back(w(g));
    }
    Points<double> pts;
    NurbsSurface<double> s(pts);
    surftest::MakeNet(s, pts, nt.nU, nt.nV, nt.pU, nt.pV, nt.ku, nt.kv, P, W);
    for (int n : {1, 3, 7})
      for (bool flag : {false, true}) {
        VectorArray<Vec3<double>, double> out;
        const Vec2<int> cnt = s.EvalIsoPntsNorms(out, nullptr, n, flag);
        DynamicArray<double> us, vs;
        // Mirrors the rule that fewer than three rows take a single subdivision. These nets all
        // have at least four, so n applies in full.
        s.knotU.IterateIsoT(us, s.grid.nU < 3 ? 1 : n, s.closedU, flag);
        s.knotV.IterateIsoT(vs, s.grid.nV < 3 ? 1 : n, s.closedV, flag);
        ASSERT_EQ(cnt.x, us.count);
        ASSERT_EQ(cnt.y, vs.count);
        ASSERT_EQ(out.count, us.count * vs.count);
        int bad = 0;
        for (int j = 0; j < vs.count; ++j)
          for (int i = 0; i < us.count; ++i) {
            V3 want;
            s.CalcPnt(want, us.items[i], vs.items[j]);
            // Comparing bytes also tells 0 from -0, which == would not. Mismatches are counted and
            // reported once per combination to keep a failure readable.
            bad += std::memcmp(&want, &out.items[j * us.count + i], sizeof want) != 0;
          }
        EXPECT_EQ(bad, 0) << nt.nU << " x " << nt.nV << " n " << n << " flag " << flag;
      }
  }
}

TEST(NurbsSurfaceEval, ReposFPOnPlainNetReachesTarget) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakePlane(s, pts, 4, 4);
  DynamicGrid<PntP<double>> net;
  EXPECT_TRUE(net.Alloc(4, 4));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) net[i][j].pos = s.grid[i][j].CalcCp();
  SurfBasis<double> b;
  // The basis depends on knots and parameters only, so it stays valid while the net's points are
  // moved.
  b.Alloc(s.knotU, s.knotV, 0.3, 0.7);
  const V3 target(0.35, 0.6, 0.4);
  b.CalcReposFP(net, target);
  V3 p;
  b.CalcPnt(p, net);
  EXPECT_LT((p - target).Length(), 1e-14);
  DynamicGrid<PntP<double>> again = net;
  // A target just 1e-11 away counts as reached, and the net must stay exactly as it was.
  b.CalcReposFP(net, p + V3(1e-11, 0, 0));
  EXPECT_EQ(net[1][2].pos, again[1][2].pos);
}

}  // namespace

}  // namespace nurbs_surface_eval_test
