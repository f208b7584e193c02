#include <gtest/gtest.h>

#include <memory>

#include "geometry/pick/Event.h"
#include "geometry/pick/EventPick.h"
#include "geometry/pick/GeomPick.h"
#include "support/FakeEvent.h"

namespace event_test {

namespace {

template <class T>
void CheckEventPicks() {
  FakeEvent<T> e = FakeEvent<T>::Persp(Vec3<T>(0, 0, 10), Vec2<T>(0, 0));
  // Twice as far from the camera as the ray's origin: twice the tolerance.
  EXPECT_EQ(e.CalcScenePointThresh(T(3), Vec3<T>(0, 0, -10)), T(6));
  e.ray.origin = e.cam;  // no scale to be had: the tolerance stays
  EXPECT_EQ(e.CalcScenePointThresh(T(3), Vec3<T>(0, 0, -10)), T(3));

  e.vpt = Vec2<T>(1, 1);
  std::unique_ptr<GeomEventPick<T>> ep(
      e.CalcGeomEventPick(new CurPick<T>(2, 1, -1, T(0.5)), kSnapCur, Vec3<T>(0, 3, 6), Vec2<T>(4, 5), Vec3<T>()));
  EXPECT_EQ(ep->mask, kSnapCur);
  EXPECT_EQ(ep->point, Vec3<T>(0, 3, 6));
  EXPECT_EQ(ep->viewDist, 5.0);
  EXPECT_EQ(ep->depth, 5.0);
  EXPECT_TRUE(ep->IsPickValid());

  // A clone owns a pick of its own.
  std::unique_ptr<EventPick<T>> c(ep->Clone());
  ASSERT_TRUE(c->IsPick());
  EXPECT_NE(c->GPick(), ep->GPick());
  EXPECT_TRUE(c->GPick()->IsCurPick());
  EXPECT_EQ(c->GPick()->EdgT(), T(0.5));

  ep->GPick()->Copy(CurPick<T>(-1, 1, -1, T(0.5)));
  EXPECT_TRUE(ep->IsPick());
  EXPECT_FALSE(ep->IsPickValid());  // no item

  EventPick<T> plain;
  EXPECT_FALSE(plain.IsPick());
  EXPECT_FALSE(plain.IsPickValid());
  EXPECT_EQ(plain.GPick(), nullptr);
}

}  // namespace

TEST(EventPick, CandidatesOwnTheirGeometryPick) {
  CheckEventPicks<double>();
  CheckEventPicks<float>();
}

}  // namespace event_test
