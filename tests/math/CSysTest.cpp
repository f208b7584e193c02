/*
 * Checks how coordinate frames are built, turned, mirrored, streamed and used to carry points
 * between world and local coordinates. Most constructions give a left-handed frame, because the
 * Cross and CrossVec used here yield -z for x and y; signs that look reversed follow from that. A
 * constructor that fails still overwrites the frame, either with zeros or with a fixed default, so
 * its return value has to be checked before use. Exact comparisons are used where results must
 * agree to the bit or come from whole numbers, and ExpectNear where rounding enters.
 */
#include "math/CSys.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/stream/MemBlock.h"
#include "math/AllocPolPlaneFnc.h"
#include "math/CalcSurfNormFnc.h"
#include "math/VectorArray.h"
#include "mesh/PolyFixtures.h"

namespace c_sys_test {

using V3 = Vec3<double>;
using CS = CSys<double>;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Lets a test write a point list in braces. The base class depends on V, so Add has to be reached
// through this->.
template <class V>
struct Arr : VectorArray<V, double> {
  // Needed because the list constructor suppresses the implicit one; with it, Arr<V3>{} is an
  // empty list built by this constructor.
  Arr() = default;
  Arr(std::initializer_list<V> l) {
    for (const V& v : l) this->Add(v, 8);
  }
};

// The tolerance is absolute and applies to each component, so the default 1e-12 suits values near
// 1 but not large coordinates.
void ExpectNear(const V3& a, const V3& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

// A polygon's plane: the frame of its first corner where that corner turns; listed from a point
// on an edge, the Newell plane with the first edge as I; none for a line.
TEST(CSys, PolygonPlaneWhicheverCornerStarts) {
  const std::vector<V3> fromCorner = {V3(0, 0, 2), V3(1, 0, 2), V3(1, 1, 2), V3(0, 1, 2)};
  const std::vector<V3> fromMid = {V3(0.5, 0, 2), V3(1, 0, 2), V3(1, 1, 2), V3(0, 1, 2), V3(0, 0, 2)};
  // The returned accessor holds a reference to the list, so the list must outlive it; a temporary
  // would leave it dangling.
  auto at = [](const std::vector<V3>& l) { return [&l](int k) { return l[size_t(k)]; }; };
  CS a, b;
  EXPECT_TRUE(AllocPolPlaneFnc(a, 4, at(fromCorner)));
  EXPECT_TRUE(b.AllocPol(fromCorner[0], fromCorner[1], fromCorner[3]));
  EXPECT_TRUE(a.I == b.I && a.J == b.J && a.K == b.K && a.O == b.O);
  // The points at x = 0.5, 1 and 0 on the lower edge are collinear, so this corner gives no plane.
  // That is what forces the polygon version to look at the whole outline.
  EXPECT_FALSE(b.AllocPol(fromMid[0], fromMid[1], fromMid[4]));
  EXPECT_TRUE(AllocPolPlaneFnc(a, 5, at(fromMid)));
  EXPECT_EQ(a.O, fromMid[0]);
  ExpectNear(a.I, V3(1, 0, 0));
  ExpectNear(a.J, V3(0, -1, 0));
  ExpectNear(a.K, V3(0, 0, 1));
  const std::vector<V3> line = {V3(0, 0, 0), V3(1, 1, 1), V3(3, 3, 3), V3(2, 2, 2)};
  EXPECT_FALSE(AllocPolPlaneFnc(a, 4, at(line)));
  // The failed call leaves the default frame, whose K is y, rather than the plane found before.
  EXPECT_EQ(a.K, V3(0, 1, 0));
}

// A concave polygon faces one way whichever corner its list starts at, reflex or not: its normal
// and its plane frame's K are the way it faces, in double and in float; the frame keeps its origin
// on the first point, I along the first edge and J = K x I. Where the first corner faces the
// polygon's way, the first corner's normal and frame stand as they are.
TEST(CSys, PolygonPlaneFacesOneWayFromEveryStart) {
  for (const polyfix::Outline& o : polyfix::ConcaveShapes())
    for (const polyfix::Listing& l : polyfix::EveryListing(o)) {
      // Names the listing in each failure message, since the same checks run for many shapes and
      // starts.
      SCOPED_TRACE(l.name);
      const int n = int(l.pts.size());
      auto at = [&](int k) { return l.pts[size_t(k)]; };
      V3 nrm;
      ASSERT_TRUE(CalcPolNormFnc(nrm, n, at));
      ExpectNear(nrm, l.facing);
      CS cs;
      ASSERT_TRUE(AllocPolPlaneFnc(cs, n, at));
      ExpectNear(cs.K, l.facing);
      EXPECT_EQ(cs.O, l.pts[0]);
      ExpectNear(cs.I, UnitVec(l.pts[1] - l.pts[0]));
      // The operands must stand in this order: swapping them flips J and with it the handedness of
      // the expected frame.
      V3 j;
      j.Cross(cs.K, cs.I);
      ExpectNear(cs.J, j);
      V3 corner;
      // The first corner is spanned by the next point and the last one, as in AllocPol. The
      // assertion also requires that each listing starts where the outline really turns.
      ASSERT_TRUE(CalcSurfNormFnc(corner, l.pts[0], l.pts[1], l.pts[size_t(n - 1)]));
      if (corner.Dot(l.facing) > 0) {
        EXPECT_EQ(nrm, corner);
        CS first;
        first.AllocPol(l.pts[0], l.pts[1], l.pts[size_t(n - 1)]);
        EXPECT_EQ(cs, first);
      }
      auto atF = [&](int k) { return Vec3<float>(float(l.pts[size_t(k)].x), float(l.pts[size_t(k)].y), float(l.pts[size_t(k)].z)); };
      Vec3<float> nf;
      ASSERT_TRUE(CalcPolNormFnc(nf, n, atF));
      // A cosine above 0.999 allows about 2.5 degrees of float error, while a flipped normal would
      // give a value near -1.
      EXPECT_GT(nf.Dot(Vec3<float>(float(l.facing.x), float(l.facing.y), float(l.facing.z))), 0.999f);
      CSys<float> cf;
      ASSERT_TRUE(AllocPolPlaneFnc(cf, n, atF));
      EXPECT_GT(cf.K.Dot(Vec3<float>(float(l.facing.x), float(l.facing.y), float(l.facing.z))), 0.999f);
    }
}

TEST(CSys, HandednessOfEveryConstruction) {
  for (int a = 0; a < 6; ++a) {
    CS c;
    // CrossVec is the left-handed product: for code 5, x and y give K = -z. This is why IsRight is
    // false for a frame that satisfies this equation.
    c.AllocPAxisLeft(a);
    EXPECT_EQ(CrossVec(c.I, c.J), c.K) << "axis " << a;
    EXPECT_FALSE(c.IsRight()) << "axis " << a;
    EXPECT_EQ(c.RecognizePAxis(1e-6), a);
  }
  CS c;
  c.AllocPAxisLeft(5);
  EXPECT_EQ(c.I, V3(1, 0, 0));
  EXPECT_EQ(c.J, V3(0, 1, 0));
  EXPECT_EQ(c.K, V3(0, 0, -1));
  c.AllocPAxisLeft(2);
  EXPECT_EQ(c.I, V3(-1, 0, 0));
  EXPECT_EQ(c.K, V3(0, 0, 1));
  c.O = V3(1, 2, 3);
  c.AllocPAxisLeft(9);
  EXPECT_EQ(c.O, V3(0, 0, 0));
  EXPECT_EQ(c.I, V3(-1, 0, 0));

  // The reference is deliberately not perpendicular to the direction (their dot product is -0.7),
  // so it cannot serve as an axis unchanged.
  V3 o(1, 2, 3), d(1, 2, 0.5), ref(0.3, -1, 2);
  CS f;
  EXPECT_TRUE(f.AllocI(o, d, ref));
  ExpectNear(CrossVec(f.I, f.J), f.K);
  EXPECT_FALSE(f.IsRight());
  EXPECT_TRUE(f.AllocJ(o, d, ref));
  ExpectNear(CrossVec(f.I, f.J), f.K);
  EXPECT_FALSE(f.IsRight());
  EXPECT_TRUE(f.AllocK(o, d, ref));
  ExpectNear(CrossVec(f.I, f.J), f.K);
  EXPECT_FALSE(f.IsRight());
  EXPECT_TRUE(f.AllocOrigin_IPntNorm_Kup(o, o + d, ref));
  EXPECT_FALSE(f.IsRight());
  // The exception among these builders: its K follows CrossRight, the usual right-handed product.
  EXPECT_TRUE(f.AllocIRight(o, d, ref));
  EXPECT_TRUE(f.IsRight());
  ExpectNear(Vec3<double>::CrossRight(f.I, f.J), f.K);
}

TEST(CSys, FailingAndDegenerateConstructions) {
  CS c;
  c.AllocPAxisLeft(1);
  c.O = V3(4, 4, 4);
  // The reference runs along K, so no side axis can be found. All four vectors are zeroed,
  // including the origin passed in.
  EXPECT_FALSE(c.AllocK(V3(1, 1, 1), V3(0, 0, 2), V3(0, 0, -5)));
  for (const V3* v : {&c.I, &c.J, &c.K, &c.O}) EXPECT_EQ(*v, V3(0, 0, 0));
  EXPECT_FALSE(c.IsActive());

  EXPECT_TRUE(c.AllocPol(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)));
  EXPECT_EQ(c.I, V3(1, 0, 0));
  EXPECT_EQ(c.J, V3(0, -1, 0));
  EXPECT_EQ(c.K, V3(0, 0, 1));
  c.O = V3(5, 5, 5);
  // Unlike AllocK, a failed AllocPol leaves a usable-looking frame: fixed axes and a zero origin
  // instead of the first point. The return value is what tells it apart from a real plane.
  EXPECT_FALSE(c.AllocPol(V3(1, 1, 1), V3(2, 2, 2), V3(3, 3, 3)));
  EXPECT_EQ(c.I, V3(1, 0, 0));
  EXPECT_EQ(c.J, V3(0, 0, 1));
  EXPECT_EQ(c.K, V3(0, 1, 0));
  EXPECT_EQ(c.O, V3(0, 0, 0));

  EXPECT_FALSE(c.AllocI(V3(0, 0, 0), V3(0, 0, 0), V3(0, 1, 0)));
  EXPECT_FALSE(c.IsActive());
  EXPECT_TRUE(c.AllocUV(V3(0, 0, 0), V3(2, 0, 0), V3(1, 1, 0)));
  ExpectNear(c.J, V3(std::sqrt(0.5), std::sqrt(0.5), 0));  // kept skewed
  EXPECT_TRUE(c.Alloc2PntIK(V3(0, 0, 0), V3(3, 0, 0), V3(0, 0, 5)));
  EXPECT_EQ(c.K, V3(0, 0, 5));
  EXPECT_EQ(c.J, V3(0, -1, 0));
  CS p;
  p.Alloc2PntIKport(V3(0, 0, 0), V3(3, 0, 0), V3(0, 0, 5));
  EXPECT_TRUE(p == c);
  EXPECT_TRUE(c.Alloc2PntJK(V3(0, 0, 0), V3(0, 3, 0), V3(0, 0, 5)));
  EXPECT_EQ(c.I, V3(-1, 0, 0));
  EXPECT_TRUE(c.SetIJ(V3(2, 0, 0), V3(0, 1, 0)));
  EXPECT_EQ(c.I, V3(2, 0, 0));
  EXPECT_EQ(c.K, V3(0, 0, -1));
  V3 dim;
  // The dimensions are the lengths of the axes, so the unscaled I = (2, 0, 0) from SetIJ shows up
  // as 2.
  c.CalcDim(dim);
  EXPECT_EQ(dim, V3(2, 1, 1));
  c.I.x = NAN;
  EXPECT_TRUE(c.IsNaN());
  // NaN compares unequal to itself, so a frame holding one is not even equal to itself; IsNaN is
  // the way to detect it.
  EXPECT_FALSE(c == c);
}

// A frame from three points is the corner normal, the unit first edge and their product, bit for
// bit, across scales and near-straight, coincident and non-finite corners; the normal's own first
// edge is that same unit edge.
TEST(CSys, PolygonFrameIsTheCornerNormalAndFirstEdge) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    V3 a, b, c;
  };
  // The extreme rows strain the squared lengths: 1e-160 squared is subnormal, 1e300 squared
  // overflows, and 3e-310 is subnormal before any squaring.
  std::vector<Row> rows = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},          {{1, 2, 3}, {4, -5, 6}, {-7, 8, 9}},
      {{0, 0, 0}, {1, 0, 0}, {2, 1e-4, 0}},       {{0, 0, 0}, {1, 0, 0}, {-2, 1e-4, 0}},
      {{0, 0, 0}, {1, 0, 0}, {2, 1e-12, 0}},      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}},          {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
      {{0, 0, 0}, {1e-160, 0, 0}, {0, 1e-160, 0}}, {{0, 0, 0}, {1e300, 0, 0}, {0, 1e300, 1e300}},
      {{0, 0, 0}, {3e-310, 0, 0}, {0, 2e-310, 0}}, {{0, 0, 0}, {1, NAN, 0}, {0, 1, 0}},
      {{0, 0, 0}, {inf, 0, 0}, {0, 1, 0}},        {{5e4, -3e4, 1e5}, {5e4 + 1e-3, -3e4, 1e5}, {5e4, -3e4 + 2e-3, 1e5 + 1e-3}},
  };
  for (int k = 0; k < 200; ++k) {
    // The scale s runs from 1e-20 to 1e20 in powers of ten and repeats every 41 rows.
    double t = k * 0.37, s = std::pow(10.0, (k % 41) - 20);
    rows.push_back({{s * std::cos(t), s * std::sin(3 * t), s * t},
                    {s * std::sin(t + 1), s * 2 * std::cos(t), -s},
                    {s * std::cos(5 * t), s * std::sin(t) * (k % 7 - 3), s * 1e-3 * k}});
  }
  // Comparing bytes is stricter than ==: 0.0 and -0.0 differ, while a NaN matches a NaN with the
  // same bits.
  auto same = [](const V3& p, const V3& q) { return std::memcmp(&p, &q, sizeof(V3)) == 0; };
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& w = rows[r];
    V3 n, n2, u(7, 7, 7);
    bool ok = CalcSurfNormFnc(n, w.a, w.b, w.c);
    EXPECT_EQ(CalcSurfNormFnc(n2, u, w.a, w.b, w.c), ok) << r;
    // The unit edge is checked before looking at ok, because it has to be delivered even when the
    // corner has no normal.
    EXPECT_TRUE(same(u, UnitVec(w.b - w.a))) << r;
    if (ok) EXPECT_TRUE(same(n2, n)) << r;
    CS f;
    EXPECT_EQ(f.AllocPol(w.a, w.b, w.c), ok) << r;
    if (!ok) continue;
    V3 j;
    j.Cross(n, UnitVec(w.b - w.a));
    j.Normalize();
    EXPECT_TRUE(same(f.O, w.a) && same(f.K, n) && same(f.I, UnitVec(w.b - w.a)) && same(f.J, j)) << r;
  }
}

TEST(CSys, QuadrantsAndAcwAngles) {
  CS c;
  c.AllocPAxisLeft(5);
  EXPECT_EQ(c.CheckQuadrant(c.I), 0);
  EXPECT_EQ(c.CheckQuadrant(c.J), 0);
  EXPECT_EQ(c.CheckQuadrant(-c.I), 1);
  EXPECT_EQ(c.CheckQuadrant(-c.J), 2);
  EXPECT_EQ(c.CheckQuadrant(c.I - c.J), 3);
  EXPECT_EQ(c.CheckQuadrant(V3(0, 0, 0)), 0);
  EXPECT_EQ(c.CalcAcwWorld(c.I, c.J), 1);
  EXPECT_EQ(c.CalcAcwWorld(c.J, c.I), 0);
  // Parallel vectors turn neither way, so the answer has three values and must not be used as a
  // plain bool: -1 would read as true.
  EXPECT_EQ(c.CalcAcwWorld(c.I, c.I * 2.0), -1);
  EXPECT_DOUBLE_EQ(c.AngleAcwVectorWorld(V3(0, -1, 0)), 3 * kPi / 2);
  // A vector along K has no part in the plane and so no angle; -1 marks this, while real angles
  // such as 3 pi / 2 above are given without a minus sign.
  EXPECT_EQ(c.AngleAcwVectorWorld(V3(0, 0, 7)), -1.0);
  // K is -z for this frame, so the point below the world plane is on the positive side. A point on
  // the plane counts as positive too.
  EXPECT_EQ(c.CheckPlaneSide(V3(0, 0, -1)), 1.0);
  EXPECT_EQ(c.CheckPlaneSide(V3(0, 0, 1)), -1.0);
  EXPECT_EQ(c.CheckPlaneSide(c.O), 1.0);
}

TEST(CSys, AngleAcwPntWorldContinuesPastWholeTurns) {
  CS c;
  c.AllocPAxisLeft(5);
  c.O = V3(1, 1, 0);
  double prev = 0;
  double last = -1;
  for (int step = 1; step <= 60; ++step) {  // three whole turns in steps of 18 degrees
    double a = step * kPi / 10;
    // The previous angle picks the whole turn: the result is the equivalent angle nearest to it.
    // At 18 degrees a step the choice is clear; steps of half a turn or more could not be
    // followed.
    double r = c.AngleAcwPntWorld(c.O + V3(std::cos(a), std::sin(a), 0) * 3.0, prev);
    EXPECT_NEAR(r, a, 1e-9) << "step " << step;
    EXPECT_GT(r, last);
    last = prev = r;
  }
  EXPECT_GT(last, 4 * kPi);
  // The other way round it falls below -2 pi.
  prev = 0;
  for (int step = 1; step <= 30; ++step) {
    double a = -step * kPi / 10;
    prev = c.AngleAcwPntWorld(c.O + V3(std::cos(a), std::sin(a), 0), prev);
    EXPECT_NEAR(prev, a, 1e-9) << "step " << step;
  }
  double r = c.AngleAcwPntWorld(c.O + V3(1, -0.01, 0), 0);
  EXPECT_LT(r, 0);
  EXPECT_GT(r, -0.02);
  // Exactly half a turn away, pi and -pi are equally near; the positive one is returned.
  EXPECT_EQ(c.AngleAcwPntWorld(c.O + V3(-1, 0, 0), 0), kPi);
}

TEST(CSys, SnapsAndRotations) {
  CS c;
  c.AllocPAxisLeft(5);
  double a = -50 * kPi / 180;  // 50 degrees clockwise from I
  V3 out;
  c.AngleSnap(out, V3(std::cos(a), std::sin(a), 0), V3(0, 0, 0), kPi / 4);
  ExpectNear(out, V3(std::sqrt(0.5), -std::sqrt(0.5), 0));
  // The result is a unit direction whatever the distance: 50 degrees at length 4 snaps to 45
  // degrees at length 1.
  c.AngleSnap(out, V3(std::cos(-a), std::sin(-a), 0) * 4.0, V3(0, 0, 0), kPi / 4);
  ExpectNear(out, V3(std::sqrt(0.5), std::sqrt(0.5), 0));
  c.AngleSnap(out, V3(3, 0, 0), V3(0, 0, 0), kPi / 4);
  EXPECT_EQ(out, V3(1, 0, 0));
  c.AngleSnap(out, V3(1, 1, 1), V3(1, 1, 1), kPi / 4);
  EXPECT_EQ(out, V3(0, 0, 0));

  // This direction is closer to -J (18 degrees) than to the diagonal (27 degrees), yet the
  // diagonal is returned: the signs of the two parts decide, not the nearest angle.
  c.CrossSnap(out, V3(-1, -3, 0), V3(0, 0, 0));
  ExpectNear(out, V3(-std::sqrt(0.5), -std::sqrt(0.5), 0));
  c.CrossSnapShape(out, V3(1, -1, 0), V3(0, 0, 0), V3(3, 4, 0), 0);
  ExpectNear(out, V3(0.6, -0.8, 0));
  // The last argument swaps the sides of the 3 by 4 shape, so the diagonal is 4 by 3; the signs
  // still come from the point.
  c.CrossSnapShape(out, V3(-1, 1, 0), V3(0, 0, 0), V3(3, 4, 0), 1);
  ExpectNear(out, V3(-0.8, 0.6, 0));

  CS r = c;
  r.O = V3(1, 0, 0);
  V3 p(2, 0, 5);
  // Relative to the origin (1, 0, 0) the point is at (1, 0, 5). It turns to (0, 1, 5), which is
  // (1, 1, 5) in the world; the height along K does not change. A vector, as below, ignores the
  // origin.
  r.RotatePntACW(p, kPi / 2);
  ExpectNear(p, V3(1, 1, 5));
  V3 v(1, 0, 0);
  r.RotateVectorACW(v, kPi / 2);
  ExpectNear(v, V3(0, 1, 0));

  CS turned = c;
  turned._RotateCSys(kPi / 2);
  ExpectNear(turned.I, V3(0, 1, 0));
  ExpectNear(turned.J, V3(-1, 0, 0));
  EXPECT_EQ(turned.K, c.K);

  CS d = c;
  d.O = V3(3, 0, 0);
  d.I = V3(2, 0, 0);
  CS legacy = d;
  // The origin swings about r.O and the axes come back as unit vectors. The legacy form leaves the
  // origin in place and keeps the length 2 of I, so the two are not interchangeable.
  r.RotateCSysACW(d, kPi / 2);
  ExpectNear(d.O, V3(1, 2, 0));
  ExpectNear(d.I, V3(0, 1, 0));
  r.RotateCSysACWlegacy(legacy, kPi / 2);
  EXPECT_EQ(legacy.O, V3(3, 0, 0));
  ExpectNear(legacy.I, V3(0, 2, 0));

  // Turning about K by z agrees with the anticlockwise rotation of the axes.
  CS x, y;
  x.O = V3(9, 9, 9);
  c._RotateCSysXYZ(x, Vec3<double>(0, 0, 0));
  EXPECT_TRUE(x == c);
  y.O = V3(7, 7, 7);
  c._RotateCSysXYZ(y, Vec3<double>(0, 0, 0.3));
  // The turned axes are written into y, but its own origin is kept.
  EXPECT_EQ(y.O, V3(7, 7, 7));
  CS z = c;
  c.RotateCSysACWlegacy(z, 0.3);
  ExpectNear(y.I, z.I);
  ExpectNear(y.J, z.J);
  ExpectNear(y.K, z.K);
  c._RotateCSysXYZ(y, Vec3<double>(kPi / 2, 0, 0));  // about I: J turns into K
  ExpectNear(y.J, c.K);

  CS s = c;
  // A factor of 0 leaves J as it was instead of collapsing it, whereas NaN is not filtered and
  // spreads into K.
  s.Scale2(V3(2, 0, NAN));
  EXPECT_EQ(s.I, V3(2, 0, 0));
  EXPECT_EQ(s.J, V3(0, 1, 0));
  EXPECT_TRUE(std::isnan(s.K.z));
}

TEST(CSys, AlignKKeepsJUpright) {
  CS c;
  c.AllocPAxisLeft(5);
  CS same = c;
  // The new direction is off by 0.0001, within the tolerance 0.01, so the frame is not touched and
  // small noise cannot make it drift.
  same.AlignK_upJ(V3(0, 0.0001, -1), 0.01);
  EXPECT_TRUE(same == c);
  V3 newK = UnitVec(V3(1, 0, -1));
  c.AlignK_upJ(newK, 0.001);
  EXPECT_EQ(c.K, newK);
  EXPECT_NEAR(c.I.Dot(V3(0, 1, 0)), 0, 1e-12);  // perpendicular to the old J
  EXPECT_NEAR(c.I.Dot(newK), 0, 1e-12);
  EXPECT_NEAR(c.J.Dot(c.I), 0, 1e-12);
  ExpectNear(CrossVec(c.I, c.J), c.K);
  EXPECT_GT(c.J.y, 0.99);  // J stays up
}

TEST(CSys, MirrorAndPickRays) {
  CS c;
  c.AllocPAxisLeft(5);
  CS f;
  f.AllocPAxisLeft(5);
  f.O = V3(2, 1, 0);
  CS m = f;
  c.MirrorCSys(m, V3(0, 0, 0), V3(0, 1, 0));  // plane x = 0
  ExpectNear(m.O, V3(-2, 1, 0));
  ExpectNear(m.I, V3(-1, 0, 0));
  ExpectNear(m.J, V3(0, 1, 0));
  EXPECT_TRUE(m.IsRight());
  CS same = f;
  // Two equal points define no mirror line, so the frame must stay as it is.
  c.MirrorCSys(same, V3(1, 1, 1), V3(1, 1, 1));
  EXPECT_TRUE(same == f);

  V3 out(9, 9, 9);
  c.IntersectEventCSys(out, BRay<double>(V3(1, 2, 5), V3(0, 0, -1)));
  EXPECT_EQ(out, V3(1, 2, 0));
  c.IntersectEventCSys(out, BRay<double>(V3(1, 2, 5), V3(1, 0, 0)));  // along the plane: projected
  EXPECT_EQ(out, V3(1, 2, 0));

  CS v;
  v.AllocPAxisLeft(1);
  v.O = V3(0, 5, 0);
  Vec2<double> o2;
  v.IntersectEventCSysCsFast(o2, BRay<double>(V3(2, 9, 3), V3(0, -1, 0)), 1);
  EXPECT_EQ(o2, Vec2<double>(2, 3));
  v.IntersectEventCSysCsFast(o2, BRay<double>(V3(2, 9, 3), V3(0, -1, 0)), 6);
  EXPECT_EQ(o2, Vec2<double>(2, 3));
}

TEST(CSys, ListsBoxesAndOutlines) {
  Arr<V3> sq{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  EXPECT_EQ(CS::CalcOrient2D(sq), 1);
  Arr<V3> rev{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(CS::CalcOrient2D(rev), 0);
  // A path that runs back on itself encloses no area, and two points are too few; both give -1
  // rather than a direction.
  EXPECT_EQ(CS::CalcOrient2D(Arr<V3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}), -1);
  EXPECT_EQ(CS::CalcOrient2D(Arr<V3>{{0, 0, 0}, {1, 0, 0}}), -1);
  CS c;
  c.AllocPAxisLeft(2);  // I = -x: the square turns the other way in this frame
  EXPECT_EQ(c.CalcAcwWorld(sq), 0);
  c.O = V3(0, 0, 0.5);
  // The points lie exactly 0.5 from the plane, so the limit itself is included. An empty list
  // passes, as no point is off the plane.
  EXPECT_TRUE(c.IsPntsOnPlane(sq, 0.5));
  EXPECT_FALSE(c.IsPntsOnPlane(sq, 0.49));
  EXPECT_TRUE(c.IsPntsOnPlane(Arr<V3>{}, 0));

  Arr<Vec2<double>> flat;
  c.CalcPntsWorldToCs(flat, sq);
  ASSERT_EQ(flat.count, 4);
  EXPECT_EQ(flat[1], Vec2<double>(-1, 0));
  Arr<V3> loc, xy;
  c.CalcPntsWorldToCs(loc, sq);
  // With I = -x and the origin at z = 0.5, (1, 1, 0) becomes (-1, 1, -0.5). The XY form below sets
  // the last component to 0.
  EXPECT_EQ(loc[2], V3(-1, 1, -0.5));
  c.CalculatePntsWorldToCs_XY(xy, sq);
  EXPECT_EQ(xy[2], V3(-1, 1, 0));
  c.CalcPntsCsToWorld(loc);
  EXPECT_EQ(loc[2], sq[2]);

  BBox<double> box;
  c.CalcBoxWorldToCs(box, sq);
  EXPECT_EQ(box.min, V3(-1, 0, -0.5));
  EXPECT_EQ(box.max, V3(0, 1, -0.5));
  c.CalcBoxWorldToCs(box, Arr<V3>{});
  // With no points the box stays in its empty start state, its minimum at the largest double;
  // callers must not read it as a real extent.
  EXPECT_EQ(box.min.x, std::numeric_limits<double>::max());
  Arr<V3> top;
  box.Set2Pnt(V3(0, 0, 0), V3(2, 3, 4));
  c.OutlineBOXtop(top, box);
  ASSERT_EQ(top.count, 5);
  EXPECT_EQ(top[0], V3(0, 0, 4.5));
  // The corner (2, 3, 4) of the local box goes to the world as x = -2 and z = 4 + 0.5. The fifth
  // point repeats the first to close the outline.
  EXPECT_EQ(top[2], V3(-2, 3, 4.5));
  EXPECT_EQ(top[4], top[0]);
  c.OutlineBOXbottom(top, box);
  EXPECT_EQ(top[1], V3(-2, 0, 0.5));
  BBox<double> back;
  Arr<V3> corners{{0, 0, 0}, {2, 3, 4}};
  c.CalcBoxCsToWorld(back, corners);
  EXPECT_EQ(back.min, V3(-2, 0, 0.5));
  EXPECT_EQ(back.max, V3(0, 3, 4.5));

  CS frame;
  frame.AllocI(V3(1, 2, 3), V3(1, 1, 0), V3(0, 0, 1));
  CS sub;
  sub.AllocPAxisLeft(1);
  sub.O = V3(4, 5, 6);
  CS world, again;
  frame.CalcCSysCsToWorld(world, sub);
  frame.CalcCSysWorldToCs(again, world);
  ExpectNear(again.O, sub.O);
  ExpectNear(again.I, sub.I);
  ExpectNear(again.K, sub.K);
  // The form that converts in place must read the old axes before overwriting them; it has to
  // match the two-argument form exactly.
  frame.CalcCSysCsToWorld(sub);
  EXPECT_TRUE(sub == world);
}

TEST(CSys, StreamForm) {
  CS c;
  c.AllocI(V3(1, 2, 3), V3(1, 1, 0), V3(0, 0, 1));
  MemBlock mb(10);
  MemBlockWriter w(mb);
  ASSERT_TRUE(c.Export(w));
  MemBlockReader r(mb);
  EXPECT_EQ(r.CalcRemaining(), 96u);
  double first;
  r.ReadNextRaw(&first, 8);
  EXPECT_EQ(first, c.I.x);
  // A fresh reader starts at the beginning again, since the first has already consumed 8 bytes.
  MemBlockReader r2(mb);
  CS back;
  ASSERT_TRUE(back.Import(r2, 2018.31));
  EXPECT_TRUE(back == c);

  MemBlock part(64);
  MemBlockWriter pw(part);
  for (int i = 0; i < 7; ++i) {  // I, J and one component of K
    double v = i + 1;
    pw.WriteNextRaw(&v, 8);
  }
  MemBlockReader pr(part);
  CS p;
  p.AllocPAxisLeft(5);
  EXPECT_FALSE(p.Import(pr, 0));
  EXPECT_EQ(p.J, V3(4, 5, 6));
  // The seventh value reached K.x before the data ran out. K.y, K.z and O keep their values from
  // axis code 5, so a failed import leaves a mixed frame.
  EXPECT_EQ(p.K, V3(7, 0, -1));
  EXPECT_EQ(p.O, V3(0, 0, 0));
}

TEST(CSYSD_SM, SlavesReadEmptyOnceTheFrameIsGone) {
  SSlave<CSYSD_SM> weak;
  {
    // Created on the heap so that it can be deleted while weak is still alive, which is the moment
    // under test.
    auto* f = new CSYSD_SM();
    f->AllocPAxisLeft(4);
    weak = f;
    ASSERT_EQ(weak.Obj(), f);
    EXPECT_EQ(weak->K, V3(0, -1, 0));
    CSYSD_SM copy(*f);
    SSlave<CSYSD_SM> other;
    other = &copy;
    EXPECT_EQ(other.Obj(), &copy);  // a copy has a master of its own
    EXPECT_TRUE(copy == *f);
    delete f;
  }
  EXPECT_EQ(weak.Obj(), nullptr);
}

TEST(GroundAxisCode, FoldsIntoTheSixViews) {
  struct Case {
    int stored, axis;
  };
  // The extremes are included because INT_MIN has no positive counterpart in int: negating it
  // while folding would overflow.
  for (const Case& c : {Case{0, 0}, Case{5, 5}, Case{-1, 1}, Case{-3, 5}, Case{6, 1}, Case{7, 1}, Case{-9, 1},
                        Case{13, 5}, Case{-11, 5}, Case{INT_MAX, 1}, Case{INT_MIN, 0}})
    EXPECT_EQ(GroundAxisCode(c.stored), c.axis) << c.stored;
}

}  // namespace c_sys_test
