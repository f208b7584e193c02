#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/pick/EventPick.h"
#include "geometry/pick/GeomPick.h"
#include "support/FakeEvent.h"

namespace nurbs_curve_snap_test {

namespace {

// Two lines (0,0,0) -> (4,0,0) -> (4,3,0) over store ids 0, 1, 2, as element 5.
template <class T>
struct Chain {
  Points<T> pts;
  NurbsCurve<T> c;
  Chain() : c(pts) {
    for (const Vec3<T>& q : {Vec3<T>(0, 0, 0), Vec3<T>(4, 0, 0), Vec3<T>(4, 3, 0)}) pts.AddNewPoint(q, 3);
    DynamicArray<int> ids;
    for (int i = 0; i < 3; ++i) ids.Add(i, 3);
    c.AllocPolyLine(ids, false);
  }
  Container<EventPick<T>> Snap(const Event<T>& e, f_SnapMask mask, T tol) const {
    Container<EventPick<T>> out;
    c.CalcSnap(out, e, mask, 5, tol);
    return out;
  }
};

// View along +Z: view x is world -x, view y world y.
template <class T>
FakeEvent<T> AtWorld(T x, T y) {
  return FakeEvent<T>::Ortho(2, Vec2<T>(-x, y));
}

template <class T>
void CheckOrthographic() {
  Chain<T> k;
  const f_SnapMask both = kSnapCurCP | kSnapCur;
  {
    // Near the joint: the control point wins and stops the curve search.
    Container<EventPick<T>> out = k.Snap(AtWorld(T(4.1), T(0.05)), both, T(0.5));
    ASSERT_EQ(out.count, 1);
    const GeomPick<T>& p = *out.items[0]->GPick();
    EXPECT_TRUE(p.IsCurPick());
    EXPECT_EQ(p.ItemI(), 5);
    EXPECT_EQ(p.EdgI(), 1);  // the loop walk meets the joint as the second segment's start
    EXPECT_EQ(p.EdgPntI(), 0);
    EXPECT_FALSE(p.IsEdgT());
    EXPECT_EQ(p.EdgT(), GeomPick<T>::UNSET);
    EXPECT_EQ(out.items[0]->point, Vec3<T>(4, 0, 0));
    EXPECT_EQ(out.items[0]->mask, both);
    EXPECT_NEAR(out.items[0]->viewDist, std::sqrt(0.01 + 0.0025), 1e-6);
  }
  {
    // Between control points: the nearest segment point with its parameter.
    Container<EventPick<T>> out = k.Snap(AtWorld(T(1), T(0.1)), both, T(0.5));
    ASSERT_EQ(out.count, 1);
    const GeomPick<T>& p = *out.items[0]->GPick();
    EXPECT_EQ(p.EdgI(), 0);
    EXPECT_EQ(p.EdgPntI(), -1);
    EXPECT_NEAR(double(p.EdgT()), 0.25, 1e-4);
    EXPECT_NEAR(double(out.items[0]->point.x), 1.0, 1e-4);
  }
  EXPECT_EQ(k.Snap(AtWorld(T(1), T(0.1)), kSnapCurCP, T(0.5)).count, 0);  // no curve bit
  EXPECT_EQ(k.Snap(AtWorld(T(2), T(2)), both, T(0.5)).count, 0);          // nothing in reach
  // Control points only where they lie within reach.
  Container<EventPick<T>> cps = k.Snap(AtWorld(T(2), T(0)), kSnapCurCP, T(2.5));
  EXPECT_EQ(cps.count, 2);
}

}  // namespace

TEST(NurbsCurveSnap, OrthographicView) {
  CheckOrthographic<double>();
  CheckOrthographic<float>();
}

TEST(NurbsCurveSnap, PerspectiveViewScalesTheTolerance) {
  Chain<double> k;
  FakeEvent<double> e = FakeEvent<double>::Persp(Vec3<double>(3, 0, 10), Vec2<double>(3, 0.05));
  Container<EventPick<double>> out = k.Snap(e, kSnapCurCP | kSnapCur, 0.2);
  ASSERT_EQ(out.count, 1);
  const GeomPick<double>& p = *out.items[0]->GPick();
  EXPECT_EQ(p.EdgI(), 0);
  EXPECT_NEAR(p.EdgT(), 0.75, 1e-3);
  EXPECT_GT(out.items[0]->depth, 0.0);
  // Far from every segment: nothing.
  EXPECT_EQ(k.Snap(FakeEvent<double>::Persp(Vec3<double>(2, 1.5, 10), Vec2<double>(2, 1.5)), kSnapCur, 0.2).count, 0);
}

}  // namespace nurbs_curve_snap_test
