/*
 * Checks the frames that CreateRail places along a chain of segments for sweeping a profile. The
 * output holds one list of frames per segment, in chain order. Frames inside a segment are
 * orthonormal; where two segments meet at an angle, the last frame of one and the first of the
 * next become the same stretched mitre frame. The tests vary the up direction, the fixed-up mode
 * and closure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/NurbsSegment.h"

namespace rail_frames_test {

namespace {

using V3 = Vec3<double>;
using NSeg = NurbsSegment<double>;
using Frames = Container<DynamicArray<CSys<double>>>;

// Joins the points with straight NURBS segments; closed adds one more from the last point back to
// the first.
void Path(Container<BaseSegment<double>>& c, std::vector<V3> p, bool closed) {
  const int n = int(p.size()), e = closed ? n : n - 1;
  for (int k = 0; k < e; ++k) c.AddOwned(new NSeg(p[k], p[(k + 1) % n]), 4);
}

bool IsOrthonormal(const CSys<double>& f) {
  const double e = 1e-12;
  return std::fabs(f.I.Length() - 1) < e && std::fabs(f.J.Length() - 1) < e && std::fabs(f.K.Length() - 1) < e &&
         std::fabs(f.I.Dot(f.J)) < e && std::fabs(f.J.Dot(f.K)) < e && std::fabs(f.K.Dot(f.I)) < e;
}

const V3 kUpY(0, 1, 0), kFallX(1, 0, 0), kUpZ(0, 0, 1);

}  // namespace

TEST(RailFrames, StraightSegmentSeededFromUp) {
  Container<BaseSegment<double>> c;
  Path(c, {V3(0, 0, 0), V3(10, 0, 0)}, false);
  Frames out;
  NSeg::CreateRail(out, c, kUpY, kFallX, false, 0, false);
  ASSERT_EQ(out.count, 1);
  ASSERT_EQ(out.items[0]->count, 2);
  for (int j = 0; j < 2; ++j) {
    const CSys<double>& f = out.items[0]->items[j];
    EXPECT_TRUE(IsOrthonormal(f)) << j;
    // K points against the direction of travel, which is +x here.
    EXPECT_EQ(f.K, V3(-1, 0, 0));
    EXPECT_NEAR(std::fabs(f.J.y), 1, 1e-12);
  }
  EXPECT_EQ(out.items[0]->items[1].O, V3(10, 0, 0));
  Frames none;
  Container<BaseSegment<double>> empty;
  NSeg::CreateRail(none, empty, kUpY, kFallX, false, 0, false);
  EXPECT_EQ(none.count, 0);
}

TEST(RailFrames, VerticalPath) {
  Container<BaseSegment<double>> c;
  Path(c, {V3(0, 0, 0), V3(0, 10, 0)}, false);
  Frames out;
  NSeg::CreateRail(out, c, kUpY, kFallX, false, 0, false);
  for (int j = 0; j < out.items[0]->count; ++j) {
    const CSys<double>& f = out.items[0]->items[j];
    EXPECT_TRUE(IsOrthonormal(f));
    EXPECT_NEAR(std::fabs(f.I.Dot(kFallX)) + std::fabs(f.J.Dot(kFallX)), 1, 1e-12);
  }
  // Fixed up along the path: the frames stay unset and the joint step leaves them alone.
  Container<BaseSegment<double>> d;
  Path(d, {V3(0, 10, 0), V3(0, 0, 0), V3(5, 0, 0)}, false);
  Frames fx;
  // On the first segment the up vector is parallel to the path, so no side direction can be
  // derived from it. The second turns to +x, where up is usable and J must equal it exactly.
  NSeg::CreateRail(fx, d, kUpY, kFallX, true, 1, false);
  ASSERT_EQ(fx.count, 2);
  for (int j = 0; j < fx.items[0]->count; ++j) EXPECT_EQ(fx.items[0]->items[j].I, V3());
  for (int j = 0; j < fx.items[1]->count; ++j) {
    const CSys<double>& f = fx.items[1]->items[j];
    EXPECT_TRUE(IsOrthonormal(f));
    EXPECT_EQ(f.J, kUpY);
  }
}

TEST(RailFrames, PlanarLPathMitred) {
  Container<BaseSegment<double>> c;
  Path(c, {V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0)}, false);
  Frames out;
  NSeg::CreateRail(out, c, kUpZ, kFallX, false, 0, false);
  ASSERT_EQ(out.count, 2);
  double sign = 0;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < out.items[k]->count; ++j) {
      const CSys<double>& f = out.items[k]->items[j];
      EXPECT_NEAR(std::fabs(f.J.z), 1, 1e-12) << k << " " << j;  // no twist: J normal to the plane
      // Either sign of J is accepted, but the first frame fixes it for the rest: a later flip
      // would turn the swept profile over.
      if (sign == 0) sign = f.J.z;
      EXPECT_GT(f.J.z * sign, 0);
    }
  const CSys<double>& L = out.items[0]->items[out.items[0]->count - 1];
  const CSys<double>& F = out.items[1]->items[0];
  EXPECT_EQ(L.I, F.I);
  EXPECT_EQ(L.J, F.J);
  EXPECT_EQ(L.K, F.K);
  // At a 90 degree corner the mitre plane cuts at 45 degrees, which stretches the section by 1 /
  // cos(45) = sqrt(2). J is normal to the plane of the path, so it keeps length 1.
  EXPECT_NEAR(L.I.Length(), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(L.K.Length(), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(L.J.Length(), 1, 1e-12);
  EXPECT_EQ(L.O, V3(10, 0, 0));
  EXPECT_TRUE(IsOrthonormal(out.items[0]->items[0]));
  EXPECT_TRUE(IsOrthonormal(out.items[1]->items[out.items[1]->count - 1]));
}

TEST(RailFrames, ClosedChainMitresItsLastJoint) {
  for (bool closed : {false, true}) {
    Container<BaseSegment<double>> c;
    Path(c, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}, closed);
    Frames out;
    NSeg::CreateRail(out, c, kUpZ, kFallX, false, 0, closed);
    // Without closure the first frame is a free end and stays orthonormal. With it, the last
    // segment meets the first at a right angle, so this frame is mitred too.
    const CSys<double>& first = out.items[0]->items[0];
    EXPECT_EQ(IsOrthonormal(first), !closed);
    if (closed) {
      const CSys<double>& last = out.items[out.count - 1]->items[out.items[out.count - 1]->count - 1];
      EXPECT_EQ(first.I, last.I);
      EXPECT_NEAR(first.K.Length(), std::sqrt(2.0), 1e-12);
    }
  }
}

TEST(RailFrames, CurveFramesPerThirtyDegrees) {
  Container<BaseSegment<double>> c;
  NSeg::ArcCS(c, 5, 3.141592653589793 / 2);
  Frames out;
  NSeg::CreateRail(out, c, kUpZ, kFallX, false, 0, false);
  ASSERT_EQ(out.count, 1);
  // Two frames are enough for a straight segment, but a quarter circle needs at least one more in
  // between to follow the turn.
  EXPECT_GE(out.items[0]->count, 3);
  for (int j = 0; j < out.items[0]->count; ++j) {
    const CSys<double>& f = out.items[0]->items[j];
    EXPECT_TRUE(IsOrthonormal(f)) << j;
    EXPECT_NEAR(std::fabs(f.J.z), 1, 1e-12);
  }
}

}  // namespace rail_frames_test
