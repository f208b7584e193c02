#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mesh/ShpInst.h"

namespace shp_inst_test {

namespace {

CSys<double> FrameAboutK(Vec3<double> o, double deg) {
  const double a = deg * M_PI / 180.0;
  CSys<double> cs;
  cs.O = o;
  cs.I = Vec3<double>(std::cos(a), std::sin(a), 0);
  cs.J = Vec3<double>(-std::sin(a), std::cos(a), 0);
  cs.K = Vec3<double>(0, 0, 1);
  return cs;
}

ShpInst Inst(CSys<double> cs, Vec3<double> size, int coll, double scale = 1.0, int type = 2) {
  ShpInst s(cs, size, nullptr, nullptr, e_LibType(type), "F", "P");
  s.collType = coll;
  s.collScale = scale;
  return s;
}

// The collision shapes from their definitions, grown (d > 0) or shrunk (d < 0) by d.
bool Inside(const ShpInst& s, const Vec3<double>& p, double d) {
  const Vec3<double>& z = s.size;
  const double f = s.collScale;
  Vec3<double> q = p - s.cs.O;
  const double u = q.Dot(s.cs.I), v = q.Dot(s.cs.J), w = q.Dot(s.cs.K);
  if (s.collType == 1) {
    const double r = f * std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z) / 2;
    const double du = u - z.x / 2, dv = v - z.y / 2, dw = w - z.z / 2;
    return std::sqrt(du * du + dv * dv + dw * dw) <= r + d;
  }
  if (s.collType == 2) {
    const double c[3] = {u, v, w}, sz[3] = {z.x, z.y, z.z};
    for (int k = 0; k < 3; ++k)
      if (c[k] < sz[k] * (0.5 - f / 2) - d || c[k] > sz[k] * (0.5 + f / 2) + d) return false;
    return true;
  }
  // The capsule around the axis segment from the base centre up K by the unscaled height.
  const double r = f * std::sqrt(z.x * z.x + z.y * z.y) / 2;
  const double t = std::clamp(w, 0.0, z.z);
  const double du = u - z.x / 2, dv = v - z.y / 2, dw = w - t;
  return std::sqrt(du * du + dv * dv + dw * dw) <= r + d;
}

// Dense sampling of the region both could share: each shape lies within its placed box grown by
// its largest size.
bool Overlap(const ShpInst& a, const ShpInst& b, double d, double step) {
  double lo[3], hi[3];
  for (int c = 0; c < 3; ++c) {
    const double ga = std::max({a.size.x, a.size.y, a.size.z}) + std::fabs(d);
    const double gb = std::max({b.size.x, b.size.y, b.size.z}) + std::fabs(d);
    lo[c] = std::max(a.box.min[c] - ga, b.box.min[c] - gb);
    hi[c] = std::min(a.box.max[c] + ga, b.box.max[c] + gb);
    if (lo[c] > hi[c]) return false;
  }
  for (double x = lo[0]; x <= hi[0]; x += step)
    for (double y = lo[1]; y <= hi[1]; y += step)
      for (double z = lo[2]; z <= hi[2]; z += step) {
        const Vec3<double> p(x, y, z);
        if (Inside(a, p, d) && Inside(b, p, d)) return true;
      }
  return false;
}

TEST(ShpInst, CollisionAgreesWithSampledShapesForEveryKindPair) {
  // A ball of radius margin always holds a grid point, so a sampled miss of the grown shapes
  // proves the shapes apart.
  const double step = 0.08, margin = 0.15;
  const Vec3<double> sizes[3] = {{1, 1, 1}, {1.2, 0.6, 1.5}, {0.5, 0.9, 2}};
  const Vec3<double> offsets[] = {{0.3, 0.2, 0.1}, {1.2, 0, 0}, {0, 1.1, 0.4}, {0.9, 0.9, 0},
                                  {2.5, 0, 0},     {0, 0, 1.3}, {0.7, -0.6, 0.8}, {-1.6, 0.2, 0}};
  const double angles[] = {0, 30, 45};
  for (int ka = 1; ka <= 3; ++ka)
    for (int kb = 1; kb <= 3; ++kb) {
      int hits = 0, misses = 0;
      for (const auto& off : offsets)
        for (double ang : angles) {
          ShpInst a = Inst(FrameAboutK({0, 0, 0}, 0), sizes[ka - 1], ka, ka == 3 ? 0.8 : 1.0);
          ShpInst b = Inst(FrameAboutK(off, ang), sizes[kb - 1], kb, kb == 2 ? 0.7 : 1.0);
          // Cases on the boundary are left to the named tests below.
          const bool grown = Overlap(a, b, margin, step), shrunk = Overlap(a, b, -margin, step);
          if (grown != shrunk) continue;
          (grown ? hits : misses)++;
          EXPECT_EQ(a.CalcCollision(b), grown) << ka << "/" << kb << " at " << off.x << "," << off.y << ","
                                               << off.z << " turned " << ang;
          EXPECT_EQ(b.CalcCollision(a), grown) << kb << "/" << ka << " reversed";
        }
      EXPECT_GT(hits, 0) << ka << "/" << kb;
      EXPECT_GT(misses, 0) << ka << "/" << kb;
    }
}

TEST(ShpInst, CollisionEdgeCases) {
  // Bubbles exactly the sum of the radii apart touch.
  ShpInst a = Inst(FrameAboutK({0, 0, 0}, 0), {2, 0, 0}, 1), b = Inst(FrameAboutK({2, 0, 0}, 0), {2, 0, 0}, 1);
  EXPECT_TRUE(a.CalcCollision(b));
  b.cs.O.x = 2.0000001;
  EXPECT_FALSE(a.CalcCollision(b));
  // Type 0 on either side, or a kind outside the four, never collides, even when coincident.
  for (int k : {0, 4, -1}) {
    ShpInst c = Inst(FrameAboutK({0, 0, 0}, 0), {1, 1, 1}, k), d = Inst(FrameAboutK({0, 0, 0}, 0), {1, 1, 1}, 2);
    EXPECT_FALSE(c.CalcCollision(d)) << k;
    EXPECT_FALSE(d.CalcCollision(c)) << k;
  }
  // collScale 0.5 halves a cylinder's radius but keeps its height: a bubble above reaches it.
  ShpInst cyl = Inst(FrameAboutK({0, 0, 0}, 0), {2, 2, 4}, 3, 0.5);
  ShpInst top = Inst(FrameAboutK({0.9, 0.9, 4.05}, 0), {0.2, 0.2, 0.2}, 1);
  EXPECT_TRUE(cyl.CalcCollision(top));
  ShpInst side = Inst(FrameAboutK({2.0, 0.9, 1.0}, 0), {0.2, 0.2, 0.2}, 1);  // beyond radius 0.707
  EXPECT_FALSE(cyl.CalcCollision(side));
  // A box scaled by 0.5 keeps its centre: [0.5, 1.5] of a size 2 box.
  ShpInst box = Inst(FrameAboutK({0, 0, 0}, 0), {2, 2, 2}, 2, 0.5);
  EXPECT_TRUE(box.CalcCollision(Inst(FrameAboutK({1.45, 0.9, 0.9}, 0), {0.2, 0.2, 0.2}, 2)));
  EXPECT_FALSE(box.CalcCollision(Inst(FrameAboutK({1.55, 0.9, 0.9}, 0), {0.2, 0.2, 0.2}, 2)));
  EXPECT_FALSE(box.CalcCollision(Inst(FrameAboutK({0.2, 0.9, 0.9}, 0), {0.2, 0.2, 0.2}, 2)));
}

TEST(ShpInst, SnapPointsByType) {
  CSys<double> cs = FrameAboutK({1, 2, 3}, 90);  // I = +Y, J = -X
  const Vec3<double> s(2, 3, 4);
  VectorArray<Vec3<double>, double> two;
  two.Add(Vec3<double>(7, 7, 7), 2);
  two.Add(Vec3<double>(8, 8, 8), 2);
  struct Case {
    int type;
    bool pivots;
    std::vector<Vec3<double>> want;
  };
  const Vec3<double> o(1, 2, 3), i = Vec3<double>(0, 2, 0), j = Vec3<double>(-3, 0, 0);
  const std::vector<Vec3<double>> footprint = {o, o + j, o + i, o + i + j};
  const Case cases[] = {{3, false, footprint},  {4, false, footprint},  {7, false, footprint}, {9, false, footprint},
                        {5, false, {o, o + i}}, {6, false, {o + Vec3<double>(0, 1, 0)}},
                        {8, false, {o}},        {8, true, {Vec3<double>(7, 7, 7), Vec3<double>(8, 8, 8)}},
                        {2, false, {}},         {-1, true, {}},         {10, false, {}}};
  for (const auto& c : cases) {
    ShpInst inst(cs, s, c.pivots ? &two : nullptr, nullptr, e_LibType(c.type), "", "");
    VectorArray<Vec3<double>, double> out;
    inst.CalcSnapPnt(out);
    ASSERT_EQ(out.count, int(c.want.size())) << c.type;
    for (int k = 0; k < out.count; ++k)
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(out.items[k][a], c.want[k][a], 1e-12) << c.type << " point " << k;
  }
}

TEST(ShpInst, ConstructorsCopyAndEquality) {
  VectorArray<Vec3<double>, double> pnts;
  for (auto p : {Vec3<double>(1, 1, 1), Vec3<double>(4, 1, 1), Vec3<double>(1, 3, 1), Vec3<double>(1, 1, 1),
                 Vec3<double>(9, 9, 9)})
    pnts.Add(p, 5);
  DynamicArray<int> ids;
  for (int k : {0, 1, 2, 3, 4}) ids.Add(k, 5);
  const Vec4<double> crn(1, 2, 3, 4);
  // A zero K axis stays zero; only windows and doors keep corners.
  ShpInst w(pnts, ids, 7, &crn, e_LibType(3), "Win", "A.s3d");
  EXPECT_EQ(w.polIndex, 7);
  EXPECT_EQ(w.size.x, 3.0);
  EXPECT_EQ(w.size.y, 2.0);
  EXPECT_EQ(w.size.z, 0.0);
  EXPECT_EQ(w.cs.K.Length(), 0.0);
  EXPECT_EQ(w.points.count, 1);
  EXPECT_EQ(w.corners.w, 4.0);
  ShpInst fence(pnts, ids, 7, &crn, e_LibType(5), "Win", "A.s3d");
  EXPECT_EQ(fence.corners.x, 0.0);
  ShpInst copy(w);
  EXPECT_EQ(copy.polIndex, 7);
  EXPECT_TRUE(copy.IsEqual(w));
  copy.cs.O = Vec3<double>(50, 50, 50);
  EXPECT_TRUE(copy.IsEqual(w));
  copy.part.SetString("a.s3d");
  EXPECT_FALSE(copy.IsEqual(w));
  // Fewer than four indices: no type, no index, a zero frame and size, no box.
  ids.count = 3;
  ShpInst few(pnts, ids, 7, &crn, e_LibType(3), "Win", "A.s3d");
  EXPECT_EQ(few.polIndex, -1);
  EXPECT_EQ(int(few.libType), -1);
  EXPECT_EQ(few.size.Length(), 0.0);
  EXPECT_EQ(few.cs.O.Length(), 0.0);
  EXPECT_FALSE(few.box.valid);
}

TEST(ShpInst, TransfCStoWorldBoundsTheRotatedBox) {
  ShpInst s(FrameAboutK({1, 0, 0}, 0), Vec3<double>(2, 1, 1), nullptr, nullptr, e_LibType(2), "", "");
  const BBox<double> old = s.box;
  CSys<double> frame = FrameAboutK({0, 0, 5}, 45);
  s.TransfCStoWorld(frame);
  for (int k = 0; k < 8; ++k) {
    Vec3<double> c;
    frame.CalcPntCsToWorld(c, (k & 1) ? old.max.x : old.min.x, (k & 2) ? old.max.y : old.min.y,
                           (k & 4) ? old.max.z : old.min.z);
    EXPECT_TRUE(s.box.IsPntInside(c, 1e-12)) << k;
  }
  EXPECT_NEAR(s.cs.I.x, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(s.cs.O.z, 5.0, 1e-15);
}

}  // namespace

}  // namespace shp_inst_test
