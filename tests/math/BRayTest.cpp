/*
 * Checks ray, line and plane helpers against small figures whose answers can be worked out by
 * hand. A ray doubles as a plane here: its origin is a point on the plane and its dir the normal,
 * of any length. Results come back as a return value (a parameter, a distance or a success flag)
 * and through reference arguments, so several tests preload those arguments to see whether a
 * failed call touches them. Parameters count in lengths of dir, so they equal distances only when
 * dir is a unit vector.
 */
#include "math/BRay.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "foundation/stream/MemBlock.h"

namespace b_ray_test {

using V3 = Vec3<double>;
using Ray = BRay<double>;

TEST(BRay, PlaneIntersections) {
  Ray r(V3(0, 0, 5), V3(0, 0, -2));
  V3 out(7, 7, 7);
  EXPECT_TRUE(r.IntersectRayPlane(out, V3(0, 0, 0), V3(0, 0, 1)));
  EXPECT_EQ(out, V3(0, 0, 0));
  out = V3(7, 7, 7);
  EXPECT_FALSE(Ray(V3(0, 0, 5), V3(1, 0, 0)).IntersectRayPlane(out, V3(0, 0, 0), V3(0, 0, 1)));
  EXPECT_EQ(out, V3(7, 7, 7));
  // The result is a ray parameter, not a distance: 5 - 2t = 1 gives t = 2, although the plane is 4
  // units away.
  EXPECT_EQ(r.IntersectRayPlane(Ray(V3(0, 0, 1), V3(0, 0, 1))), 2.0);
  // A slope of 1e-11 against the plane already counts as parallel: the answer is 0, not the far
  // parameter -5e11.
  EXPECT_EQ(Ray(V3(0, 0, 5), V3(1, 0, 1e-11)).IntersectRayPlane(Ray(V3(0, 0, 0), V3(0, 0, 1))), 0.0);
  // The free function marks a parallel line with -DBL_MAX instead of 0, so its callers need a
  // different test for a miss.
  EXPECT_EQ(intersectLinePlaneNorm(out, V3(0, 0, 5), V3(1, 0, 0), V3(0, 0, 0), V3(0, 0, 1)), -DBL_MAX);
  EXPECT_EQ(out, V3(7, 7, 7));

  V3 p;
  EXPECT_TRUE(Ray::Intersect3Plane(p, Ray(V3(1, 0, 0), V3(1, 0, 0)), Ray(V3(0, 2, 0), V3(0, 1, 0)),
                                   Ray(V3(0, 0, 3), V3(0, 0, 1))));
  EXPECT_EQ(p, V3(1, 2, 3));
  // Skewed normals: check the point lies on each plane.
  Ray a(V3(1, 2, 3), V3(1, 1, 0)), b(V3(-1, 0, 4), V3(0, 1, 2)), c(V3(0, 0, 0), V3(3, -1, 1));
  ASSERT_TRUE(Ray::Intersect3Plane(p, a, b, c));
  for (const Ray* pl : {&a, &b, &c}) EXPECT_NEAR((p - pl->origin).Dot(pl->dir), 0, 1e-12);
  EXPECT_FALSE(Ray::Intersect3Plane(p, a, a, c));

  Ray line;
  // The planes z = 2 and x = 3 meet in a line along y. Which way it runs and where its origin sits
  // on y are left open, hence fabs and no check of origin.y.
  ASSERT_TRUE(line.Intersect2Plane(Ray(V3(0, 0, 2), V3(0, 0, 1)), Ray(V3(3, 0, 0), V3(1, 0, 0))));
  EXPECT_NEAR(line.origin.x, 3, 1e-12);
  EXPECT_NEAR(line.origin.z, 2, 1e-12);
  EXPECT_NEAR(std::fabs(line.dir.y), 1, 1e-12);
  // Opposite normals of different length are still parallel planes; the failed call leaves a zero
  // dir behind, not the previous line.
  EXPECT_FALSE(line.Intersect2Plane(Ray(V3(0, 0, 2), V3(0, 0, 1)), Ray(V3(0, 0, 5), V3(0, 0, -3))));
  EXPECT_EQ(line.dir, V3(0, 0, 0));
}

TEST(BRay, ClosestApproachAndParallelSentinels) {
  Ray x(V3(0, 0, 0), V3(1, 0, 0));
  // Parallel rays have no single closest point, so the largest value of the scalar type is
  // returned: DBL_MAX here, FLT_MAX for the float ray below.
  EXPECT_EQ(x.ProjectRayToRay(Ray(V3(0, 1, 0), V3(2, 0, 0))), DBL_MAX);
  BRay<float> xf(Vec3<float>(0, 0, 0), Vec3<float>(1, 0, 0));
  EXPECT_EQ(xf.ProjectRayToRay(BRay<float>(Vec3<float>(0, 1, 0), Vec3<float>(2, 0, 0))), FLT_MAX);
  EXPECT_DOUBLE_EQ(x.ProjectRayToRay(Ray(V3(4, 1, 3), V3(0, 1, 1))), 4.0);
  V3 out;
  // With s = -1 the second ray reaches (4, 0, 0) on the x axis, so the gap is 0. Raised to z = 3
  // it passes at a distance of sqrt(2) and fails the tolerance.
  EXPECT_TRUE(x.ProjectRayToRay(out, Ray(V3(4, 1, 1), V3(0, 1, 1)), 1e-9));
  EXPECT_FALSE(x.ProjectRayToRay(out, Ray(V3(4, 1, 3), V3(0, 1, 1)), 1e-9));

  Ray z(V3(0, 0, 0), V3(0, 0, 1));
  EXPECT_DOUBLE_EQ(z.ProjectRayToEdge(V3(-1, 0, 5), V3(1, 0, 5)), 0.5);
  // Parallel segment: measured from its end b.
  EXPECT_EQ(x.ProjectRayToEdge(V3(0, 2, 0), V3(5, 2, 0)), DBL_MAX);
  EXPECT_DOUBLE_EQ(x.DistEdge(V3(0, 2, 0), V3(5, 2, 0)), 2.0);
  EXPECT_DOUBLE_EQ(z.DistEdge(V3(2, 0, 5), V3(4, 0, 5)), 2.0);   // s < 0: end a
  EXPECT_DOUBLE_EQ(z.DistEdge(V3(-1, 1, 5), V3(1, 1, 5)), 1.0);  // inside

  EXPECT_DOUBLE_EQ(x.Dist3D(V3(7, 3, 4)), 5.0);
  EXPECT_DOUBLE_EQ(x.Dist2D(V3(7, 3, 4), 0, 1), 3.0);
  V3 foot;
  // Dividing by the squared length of dir makes the parameter fit a dir of any length: (5 - 1) * 2
  // / 4 = 2, and origin + 2 * dir is the foot.
  EXPECT_DOUBLE_EQ(Ray(V3(1, 0, 0), V3(2, 0, 0)).ProjPntToRayNorm(foot, V3(5, 9, 9)), 2.0);
  EXPECT_EQ(foot, V3(5, 0, 0));
  EXPECT_DOUBLE_EQ(Ray(V3(0, 0, 0), V3(1, 0, 1)).ProjPntToRayNorm(V3(2, 5, 0), 2), 2.0);  // view z: x, y only
  // View 6 uses all three coordinates: the dot product 2 is divided by 1 + 1. View 2 above divides
  // by 1, since z is dropped from the length too.
  EXPECT_DOUBLE_EQ(Ray(V3(0, 0, 0), V3(1, 0, 1)).ProjPntToRayNorm(V3(2, 5, 0), 6), 1.0);
  EXPECT_EQ(ProjPntToLineNorm(V3(1, 1, 1), V3(0, 0, 0), V3(0, 0, 0)), 0.0);
  // The direction is not zero in space but has no length in the x, y view, so the zero-length
  // answer must be decided after the projection.
  EXPECT_EQ(ProjPntToLineNormXY(V3(1, 1, 1), V3(0, 0, 0), V3(0, 0, 3), 0, 1), 0.0);
  EXPECT_DOUBLE_EQ(ProjectionPntToPlane(foot, V3(1, 2, 3), V3(0, 0, 1), V3(0, 0, 1)), 2.0);
  EXPECT_EQ(foot, V3(1, 2, 1));
  EXPECT_EQ(ProjectionPntToLine2PntORTHO(V3(1, 1, 1), V3(2, 2, 2), V3(2, 2, 2), 0, 1), 0.0);
  EXPECT_DOUBLE_EQ(projectionPntToLineParam2D({3, 1}, {1, 0}, {5, 0}), 0.5);
  EXPECT_DOUBLE_EQ(DistPntEdg(V3(3, 4, 0), V3(0, 0, 0), V3(0, 0, 0)), 5.0);
  // The foot at x = -3 lies before the segment, so the distance runs to its end (0, 0, 0). The
  // endless line below gives 4 for the same point.
  EXPECT_DOUBLE_EQ(DistPntEdg(V3(-3, 4, 0), V3(0, 0, 0), V3(1, 0, 0)), 5.0);
  EXPECT_DOUBLE_EQ(DistPntLineNorm(V3(-3, 4, 0), V3(0, 0, 0), V3(2, 0, 0)), 4.0);
}

TEST(BRay, IsParallelComparesOffsetMagnitude) {
  Ray a(V3(0, 0, 0), V3(0, 0, 1));
  EXPECT_TRUE(Ray::IsParallel(a, Ray(V3(5, 5, 0.0005), V3(0, 0, 1)), 0.001, 0.001));
  // The offset along the normal is -3; compared with its sign it would pass as less than 0.001.
  // The sideways shift of 5, 5 does not count.
  EXPECT_FALSE(Ray::IsParallel(a, Ray(V3(5, 5, -3), V3(0, 0, 1)), 0.001, 0.001));
  EXPECT_FALSE(Ray::IsParallel(a, Ray(V3(0, 0, 0), V3(0, 1, 1)), 0.001, 0.001));
}

TEST(MinDistLineLine, SkewPerpendicularAndParallel) {
  double t1 = 9, t2 = 9;
  EXPECT_TRUE(MinDistLineLine(t1, t2, V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0)));
  EXPECT_DOUBLE_EQ(t1, -1.0);
  EXPECT_DOUBLE_EQ(t2, -1.0);
  // Perpendicular skew lines have one closest pair.
  EXPECT_TRUE(MinDistLineLine(t1, t2, V3(0, 0, 0), V3(1, 0, 0), V3(3, 5, 2), V3(0, 1, 0)));
  EXPECT_DOUBLE_EQ(t1, 3.0);
  EXPECT_DOUBLE_EQ(t2, -5.0);
  EXPECT_TRUE(MinDistLineLine(t1, t2, V3(0, 0, 0), V3(2, 0, 0), V3(0, 0, 0), V3(0, 0, 3)));
  EXPECT_EQ(t1, 0.0);
  EXPECT_EQ(t2, 0.0);
  // Preloaded with 9 to show that a zero direction or antiparallel lines leave both parameters
  // unwritten.
  t1 = t2 = 9;
  EXPECT_FALSE(MinDistLineLine(t1, t2, V3(0, 0, 0), V3(0, 0, 0), V3(3, 5, 2), V3(0, 1, 0)));
  EXPECT_FALSE(MinDistLineLine(t1, t2, V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(-2, 0, 0)));
  EXPECT_EQ(t1, 9.0);
  EXPECT_EQ(t2, 9.0);
}

TEST(IntersectLines, SnappingTable) {
  struct Case {
    V3 a1, b1, a2, b2;
    double tol;
    int axis;
    bool want;
    double w1, w2;
  };
  // Marks a parameter that is not checked; it is compared exactly, so no row may want -99 as a
  // real result.
  const double kAny = -99;
  // The tolerance is a length, not a parameter. In the first row segment 2 ends 0.001 short and
  // its parameter 5 / 4.999 snaps to 1. In the fifth the crossing lies 0.05 outside, which fails
  // 0.01 even though the parameter is just -0.005. The second row shows that t1 is written even
  // when the call returns false.
  std::vector<Case> cases = {
      {{0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, -0.001, 0}, 0.01, 2, true, 0.5, 1.0},
      {{0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, -0.001, 0}, 0, 2, false, 0.5, kAny},
      // Near the start of segment 1: snapped to 0.
      {{0, 0, 0}, {10, 0, 0}, {0.005, -1, 0}, {0.005, 1, 0}, 0.01, 2, true, 0.0, 0.5},
      {{0, 0, 0}, {10, 0, 0}, {-0.005, -1, 0}, {-0.005, 1, 0}, 0.01, 2, true, 0.0, 0.5},
      {{0, 0, 0}, {10, 0, 0}, {-0.05, -1, 0}, {-0.05, 1, 0}, 0.01, 2, false, kAny, kAny},
      // Parallel in the view: parameters not finite, no crossing.
      {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, 0.01, 2, false, kAny, kAny},
      // View 1 (x, z): y is ignored.
      {{0, 0, 0}, {10, 0, 0}, {5, 7, -5}, {5, 7, 5}, 0, 1, true, 0.5, 0.5},
      // Space: skew lines pass at distance 1.
      {{0, 0, 0}, {10, 0, 0}, {5, -5, 1}, {5, 5, 1}, 0.5, 6, false, kAny, kAny},
      {{0, 0, 0}, {10, 0, 0}, {5, -5, 1}, {5, 5, 1}, 2, 6, true, 0.5, 0.5},
      {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, 2, 7, false, kAny, kAny},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    double t1 = kAny, t2 = kAny;
    EXPECT_EQ(IntersectLines(t1, t2, c.a1, c.b1, c.a2, c.b2, c.tol, c.axis), c.want) << "case " << i;
    if (c.w1 != kAny) { EXPECT_NEAR(t1, c.w1, 1e-12) << "case " << i; }
    if (c.w2 != kAny) { EXPECT_NEAR(t2, c.w2, 1e-12) << "case " << i; }
  }
}

TEST(BRay, ViewPlaneCrossings) {
  Ray r(V3(0, 0, 0), V3(1, 0, 0));
  double tr, te;
  EXPECT_TRUE(r.IntersectRayEdgAxis(tr, te, V3(3, -1, 0), V3(3, 1, 0), 2));
  EXPECT_DOUBLE_EQ(tr, 3);
  EXPECT_DOUBLE_EQ(te, 0.5);
  EXPECT_TRUE(r.IntersectRayEdgAxis(tr, te, V3(3, 0, 0), V3(3, 2, 0), 2));
  EXPECT_EQ(te, 0.0);
  EXPECT_FALSE(r.IntersectRayEdgAxis(tr, te, V3(3, 1, 0), V3(5, 1, 0), 2));

  V3 out;
  // The rays cross in the x, y view while 9 apart in z; the point returned lies on the calling
  // ray, so its z is 0.
  EXPECT_TRUE(r.IntersectRayRayAxis(out, Ray(V3(4, 3, 9), V3(0, -1, 0)), 2));
  EXPECT_EQ(out, V3(4, 0, 0));
  double t1, t2;
  Ray r1(V3(1, 1, 0), V3(2, 0, 0)), r2(V3(4, -2, 5), V3(0, 1, 0));
  EXPECT_TRUE(Ray::IntersectRayRayAxis(t1, t2, r1, r2, 2));
  EXPECT_DOUBLE_EQ(t1, 1.5);
  EXPECT_DOUBLE_EQ(t2, 3.0);
  EXPECT_FALSE(Ray::IntersectRayRayAxis(t1, t2, r1, Ray(V3(0, 0, 0), V3(1, 0, 0)), 2));

  BRay2<double> a{{1, 1}, {2, 0}}, b{{4, -2}, {0, 1}};
  EXPECT_TRUE(BRay2<double>::IntersectRayRay(t1, t2, a, b));
  EXPECT_DOUBLE_EQ(t1, 1.5);
  EXPECT_DOUBLE_EQ(t2, 3.0);

  // The offsets from the first point are -1 and 4. Both take the smaller size and keep their
  // signs, giving (0, 2), while z comes from the second point.
  quantizeToCross(out, V3(1, 1, 1), V3(0, 5, 9), 2);
  EXPECT_EQ(out, V3(0, 2, 9));
}

TEST(BRay, StreamForm) {
  MemBlock mb(16);
  MemBlockWriter w(mb);
  ASSERT_TRUE(Ray(V3(1, 2, 3), V3(4, 5, 6)).Export(w));
  EXPECT_EQ(MemBlockReader(mb).CalcRemaining(), 48u);
  MemBlockReader r(mb);
  Ray back;
  ASSERT_TRUE(back.Import(r, 2018.31));
  EXPECT_TRUE(back.IsEqual(Ray(V3(1, 2, 3), V3(4, 5, 6))));

  MemBlock shortMb(16);
  MemBlockWriter sw(shortMb);
  // Four doubles fill the origin and dir.x. The import then fails but keeps what it has read, so
  // after a false return the ray is a mix of new and old values.
  double d[4] = {1, 2, 3, 4};
  sw.WriteNextRaw(d, 32);
  MemBlockReader sr(shortMb);
  Ray part(V3(0, 0, 0), V3(9, 9, 9));
  EXPECT_FALSE(part.Import(sr, 0));
  EXPECT_EQ(part.origin, V3(1, 2, 3));
  EXPECT_EQ(part.dir.x, 4.0);
  EXPECT_EQ(part.dir.z, 9.0);
}

}  // namespace b_ray_test
