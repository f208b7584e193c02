/*
 * Fixes the conventions of the vector types: a cross product of the opposite sign to the usual
 * one, set answers for zero-length input, and a plain byte image in streams. The axis tables are
 * checked against the cross product, so a sign change in one must be matched in the other. The
 * stream tests compare what Export wrote with expected bytes, then import the values in the order
 * they were written, since nothing in the image marks where one ends.
 */
#include "math/Vec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/containers/Interval1D.h"
#include "foundation/stream/MemBlock.h"

namespace vec_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<unsigned char> Bytes(MemBlock& mb) {
  MemBlockReader r(mb);
  std::vector<unsigned char> out(r.CalcRemaining());
  if (!out.empty()) r.ReadNextRaw(out.data(), out.size());
  return out;
}

// Copies the host's own byte image, so it agrees with the low-byte-first Interval1D bytes in
// ByteImages just on a little-endian host.
template <class T>
std::vector<unsigned char> Le(std::initializer_list<T> vals) {
  std::vector<unsigned char> out;
  for (T v : vals) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
  }
  return out;
}

}  // namespace

TEST(Vec3, CrossIsLeftHanded) {
  Vec3<double> c, p;
  c.Cross(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0));
  p.CrossPort(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0));
  EXPECT_EQ(c, Vec3<double>(0, 0, -1));
  EXPECT_EQ(p, c);
  Vec3<float> f;
  f.Cross(Vec3<float>(0, 1, 0), Vec3<float>(0, 0, 1));
  EXPECT_EQ(f, Vec3<float>(-1, 0, 0));
}

TEST(Vec3, PrincipalFramesAreLeftHanded) {
  for (int a = 0; a < 6; ++a) {
    Vec3<double> i, j, k;
    // One component of each vector is set, so the others must start at zero.
    i[xpaxis[a]] = xpsign[a];
    j[ypaxis[a]] = ypsign[a];
    k[zpaxis[a]] = zpsign[a];
    EXPECT_EQ(CrossVec(i, j), k) << "axis " << a;
    EXPECT_EQ(xaxis[a], xpaxis[a]);
    EXPECT_EQ(yaxis[a], ypaxis[a]);
    EXPECT_EQ(zaxis[a], zpaxis[a]);
  }
}

TEST(Vec3, NormalizeGuardsZero) {
  Vec3<double> z(0, 0, 0), v(0, 3, 4), n(std::nan(""), 0, 0);
  EXPECT_FALSE(z.Normalize());
  EXPECT_EQ(z, Vec3<double>(0, 0, 0));
  EXPECT_TRUE(v.Normalize());
  EXPECT_DOUBLE_EQ(v.y, 0.6);
  EXPECT_DOUBLE_EQ(v.z, 0.8);
  // A NaN length counts as no length: the call fails and clears the vector, so NaN does not
  // spread.
  EXPECT_FALSE(n.Normalize());
  EXPECT_EQ(n, Vec3<double>(0, 0, 0));
}

TEST(Vec3, UndefinedAngles) {
  Vec3<double> x(1, 0, 0), o(0, 0, 0);
  EXPECT_EQ(x.Angle(o), -1.0);
  EXPECT_EQ(Vec3<double>::AngleCos(x, o), -1.0);
  // The first leg has no length, so the cosine is the -1 set for undefined input, and the angle
  // comes out as pi, not as the -1 that Angle gives.
  EXPECT_EQ(Vec3<double>::Angle3pnt(x, x, Vec3<double>(2, 2, 2)), std::acos(-1.0));
  EXPECT_EQ(Vec3<double>(1, 0, 5).Angle2D(Vec3<double>(0, 0, 1), 0, 1), -1.0);
  EXPECT_DOUBLE_EQ(Vec3<double>(1, 0, 5).Angle2D(Vec3<double>(0, 1, 1), 0, 1), kPi / 2);
  EXPECT_DOUBLE_EQ(Vec3<double>::Angle3pnt(Vec3<double>(1, 0, 0), o, Vec3<double>(0, 2, 0)), kPi / 2);
  // Zero this counts as opposite: it is "negated" and reported.
  Vec3<double> z = o;
  EXPECT_TRUE(z.Align(x));
  Vec3<double> a(-1, 0.1, 0);
  // The dot product with x is -1, so a is negated. The second call finds it positive and changes
  // nothing.
  EXPECT_TRUE(a.Align(x));
  EXPECT_EQ(a, Vec3<double>(1, -0.1, 0));
  EXPECT_FALSE(a.Align(x));
}

TEST(Vec3, MeanVecScaleAndLines) {
  Vec3<double> m;
  m.MeanVecScale(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0));
  EXPECT_NEAR(m.x, 1.0, 1e-12);  // unit bisector scaled by sqrt(2)
  EXPECT_NEAR(m.y, 1.0, 1e-12);
  m.MeanVecScale(Vec3<double>(1, 0, 0), Vec3<double>(-1, 0, 0));
  EXPECT_EQ(m.Length(), 0.0);

  Vec3<double> p(1, 1, 1);
  // A line of no length gives no direction, so p stays. The next call moves p by 2 along z,
  // whatever the line's length of 10.
  p.MoveOnLine(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 0), 5);
  EXPECT_EQ(p, Vec3<double>(1, 1, 1));
  p.MoveOnLine(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 10), 2);
  EXPECT_EQ(p, Vec3<double>(1, 1, 3));

  Vec3<double> foot, a(0, 0, 0), b(2, 0, 0);
  // The return value is the unclamped parameter, 5 / 2 = 2.5, while foot is held to the segment,
  // so a caller can tell that the projection fell beyond b.
  EXPECT_DOUBLE_EQ(Vec3<double>(5, 1, 0).ProjEdge(foot, a, b), 2.5);
  EXPECT_EQ(foot, b);
  EXPECT_DOUBLE_EQ(Vec3<double>(-1, 1, 0).ProjEdge(foot, a, b), -0.5);
  EXPECT_EQ(foot, a);
  EXPECT_DOUBLE_EQ(Vec3<double>(1, 3, 4).DistLine(a, b), 5.0);
  EXPECT_DOUBLE_EQ(Vec3<double>(5, 4, 0).DistEdg(a, b), 5.0);
  Vec3<double> e;
  e.EvalOnEdge(a, b, 0.25);
  EXPECT_EQ(e, Vec3<double>(0.5, 0, 0));
}

TEST(Vec3, RecognizePAxisAndIsEqualAxis) {
  struct Case { Vec3<double> v; e_PAxis want; };
  // Codes 0..2 are the positive axes, 3..5 the negative ones and 6 is none. The -0.998 misses its
  // axis by 0.002, over the tolerance of 0.001.
  double s = 1 / std::sqrt(2.0);
  for (auto c : {Case{{1, 0, 0}, 0}, Case{{-1, 0, 0}, 3}, Case{{0, 1, 0}, 1}, Case{{0, -1, 0}, 4},
                 Case{{0, 0, 1}, 2}, Case{{0, 0, -1}, 5}, Case{{s, s, 0}, 6}, Case{{0, 0, -0.998}, 6}})
    EXPECT_EQ(c.v.RecognizePAxis(0.001), c.want) << c.v.x << " " << c.v.y << " " << c.v.z;
  // The axis given names the coordinate left out: 1 ignores the 5 against 9 in y, while 2 and 6
  // still see it.
  EXPECT_TRUE(Vec3<double>(1, 5, 2).IsEqualAxis(Vec3<double>(1, 9, 2), 1));
  EXPECT_FALSE(Vec3<double>(1, 5, 2).IsEqualAxis(Vec3<double>(1, 9, 2), 2));
  EXPECT_FALSE(Vec3<double>(1, 5, 2).IsEqualAxis(Vec3<double>(1, 9, 2), 6));
  EXPECT_TRUE(Vec3<double>(1, 5, 2).IsEqualAxis(Vec3<double>(1, 5, 2), 7));
}

// Golden values from an independent script (Python struct packing of the single-precision patterns).
TEST(Vec3, WangSumF32MatchesGolden) {
  uint32_t acc = 0;
  Vec3<double>(0, 0, 0).WangSumF32(acc);
  EXPECT_EQ(acc, 0xeb7f1480u);
  acc = 0;
  Vec3<double>(-0.0, std::numeric_limits<double>::quiet_NaN(), 0.1).WangSumF32(acc);
  EXPECT_EQ(acc, 0x3d9d7889u);
  acc = 0x12345678u;
  Vec3<float>(1.0f, -2.5f, 1e30f).WangSumF32(acc);
  EXPECT_EQ(acc, 0x560e5cdfu);
  acc = 0xffffffffu;
  Vec4<double>(3, 4, 5, 6).WangSumF32(acc);
  EXPECT_EQ(acc, 0xdfeb8b88u);
}

TEST(Vec2, AnglesAndAcw) {
  EXPECT_DOUBLE_EQ(Vec2<double>(0, -1).AngleAcw(), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(Vec2<double>(-1, 0).AngleAcw(), kPi);
  // AngleAcw answers 0 for the zero vector, where Angle answers -1.
  EXPECT_EQ(Vec2<double>(0, 0).AngleAcw(), 0.0);
  EXPECT_DOUBLE_EQ(Vec2<double>(1, 1).AngleAcw(), kPi / 4);
  EXPECT_EQ(Vec2<double>(0, 0).Angle(), -1.0);
  EXPECT_EQ(Vec2<double>(1, 0).Angle(Vec2<double>(0, 0)), -1.0);
  EXPECT_EQ(Vec2<double>::AngleCos(Vec2<double>(0, 0), Vec2<double>(1, 0)), -1.0);
  Vec2<double> foot;
  Vec2<double>(3, 1).ProjEdge(foot, Vec2<double>(0, 0), Vec2<double>(2, 0));
  EXPECT_EQ(foot, Vec2<double>(2, 0));
  Vec2<double>(1, 1).ProjEdge(foot, Vec2<double>(0, 0), Vec2<double>(2, 0));
  EXPECT_EQ(foot, Vec2<double>(1, 0));
  Vec2<double> n;
  n.SubNorm(Vec3<double>(3, 4, 9), Vec3<double>(0, 0, 0));
  EXPECT_DOUBLE_EQ(n.x, 0.6);
  // The difference of 5 in z is ignored, and 1e-11 in the plane is too short to give a direction.
  n.SubNorm(Vec3<double>(1e-11, 0, 0), Vec3<double>(0, 0, 5));
  EXPECT_EQ(n, Vec2<double>(0, 0));
}

TEST(Vec2, IntSlopeThresholdIsAbsolute) {
  double t = 42, s = 42;
  // det = -1: not parallel although the second direction is nearly vertical.
  EXPECT_TRUE(Vec2<double>::IntSlope(t, {0, 0}, {1, 0}, s, {3, -2}, {2e-11, 1}));
  // The second line climbs from y = -2 to 0 in s = 2 and drifts just 4e-11 in x.
  EXPECT_NEAR(t, 3.0, 1e-9);
  EXPECT_NEAR(s, 2.0, 1e-9);
  t = 42;
  // Here the determinant has the size 1e-11, which counts as parallel, and t keeps its old value.
  EXPECT_FALSE(Vec2<double>::IntSlope(t, {0, 0}, {1, 0}, {0, 1}, {1, 1e-11}));
  EXPECT_EQ(t, 42.0);
  float tf = 0;
  EXPECT_TRUE(Vec2<float>::IntLines(tf, {0, 0}, {4, 0}, {1, -1}, {1, 1}));
  EXPECT_FLOAT_EQ(tf, 0.25f);
  EXPECT_TRUE(Vec2<double>::IntEdges({0, 0}, {4, 0}, {1, -1}, {1, 1}, 0));
  // The second edge starts 0.5 above the first, beyond the tolerance of 0.1, while a gap of 0.05
  // passes. Parallel edges fail even with 10.
  EXPECT_FALSE(Vec2<double>::IntEdges({0, 0}, {4, 0}, {1, 0.5}, {1, 1}, 0.1));
  EXPECT_TRUE(Vec2<double>::IntEdges({0, 0}, {4, 0}, {1, 0.05}, {1, 1}, 0.1));
  EXPECT_FALSE(Vec2<double>::IntEdges({0, 0}, {4, 0}, {0, 1}, {4, 1}, 10));
}

TEST(VecStream, ByteImages) {
  MemBlock mb(7);  // a small block size makes components cross block edges
  MemBlockWriter w(mb);
  ASSERT_TRUE(Vec2<double>(1.5, -2).Export(w));
  ASSERT_TRUE(Vec2<float>(0.25f, 3).Export(w));
  ASSERT_TRUE(Vec2<int>(7, -1).Export(w));
  ASSERT_TRUE(Vec3<double>(1, 2, 3).Export(w));
  ASSERT_TRUE(Vec3<float>(4, 5, 6).Export(w));
  ASSERT_TRUE(Vec4<double>(7, 8, 9, 10).Export(w));
  ASSERT_TRUE(Interval1D(7, 3).Export(w));
  std::vector<unsigned char> want = Le<double>({1.5, -2});
  for (auto part : {Le<float>({0.25f, 3}), Le<int32_t>({7, -1}), Le<double>({1, 2, 3}), Le<float>({4, 5, 6}),
                    Le<double>({7, 8, 9, 10}),
                    std::vector<unsigned char>{0x07, 0, 0, 0, 0x03, 0, 0, 0}})
    want.insert(want.end(), part.begin(), part.end());
  EXPECT_EQ(Bytes(mb), want);
  EXPECT_EQ(want.size(), 16u + 8 + 8 + 24 + 12 + 32 + 8);

  MemBlockReader r(mb);
  Vec2<double> a;
  Vec2<float> b;
  Vec2<int> c;
  Vec3<double> d;
  Vec3<float> e;
  Vec4<double> f;
  Interval1D g;
  ASSERT_TRUE(a.Import(r, 2018.31) && b.Import(r, 0) && c.Import(r, 0) && d.Import(r, 0) && e.Import(r, 0) &&
              f.Import(r, 0) && g.Import(r, 0));
  EXPECT_EQ(a, Vec2<double>(1.5, -2));
  EXPECT_EQ(b, Vec2<float>(0.25f, 3));
  EXPECT_EQ(c, Vec2<int>(7, -1));
  EXPECT_EQ(d, Vec3<double>(1, 2, 3));
  EXPECT_EQ(e, Vec3<float>(4, 5, 6));
  EXPECT_EQ(f, Vec4<double>(7, 8, 9, 10));
  EXPECT_EQ(g, Interval1D(7, 3));
}

TEST(VecStream, PartialReadsKeepEarlierComponents) {
  MemBlock mb(64);
  MemBlockWriter w(mb);
  std::vector<double> src = {1, 2};
  w.WriteNextRaw(src.data(), 16);
  w.WriteNextRaw("\x01\x02\x03\x04", 4);  // 20 bytes: two doubles and a half
  MemBlockReader r(mb);
  Vec3<double> v(9, 9, 9);
  // The third double needs 8 bytes and finds 4. By then x and y have been replaced, so a failed
  // Import can leave a mix of new and old components.
  EXPECT_FALSE(v.Import(r, 0));
  EXPECT_EQ(v.x, 1.0);
  EXPECT_EQ(v.y, 2.0);

  MemBlock mb2(64);
  MemBlockWriter w2(mb2);
  int32_t s = 5;
  w2.WriteNextRaw(&s, 4);
  MemBlockReader r2(mb2);
  Interval1D iv(1, 1);
  EXPECT_FALSE(iv.Import(r2, 0));
  EXPECT_EQ(iv.start, 5);
  EXPECT_EQ(iv.count, 1);
}

}  // namespace vec_test
