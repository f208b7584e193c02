#pragma once
// A pointer event for tests of snapping code: an orthographic principal view (view origin at the
// world origin) or a perspective view whose camera looks down -Z onto the plane z = 0.

#include <cmath>

#include "geometry/pick/Event.h"

template <class T>
class FakeEvent : public Event<T> {
 public:
  e_PAxis axis = 2;
  Vec2<T> vpt;      // the mouse in view coordinates
  BRay<T> ray;      // the mouse ray in the world
  Vec3<T> cam;
  T pixSize = T(1);

  // Orthographic view along axis, mouse at the view point v.
  static FakeEvent Ortho(e_PAxis a, const Vec2<T>& v) {
    FakeEvent e;
    e.axis = a;
    e.vpt = v;
    Vec3<T> o;
    o[xpaxis[a]] = T(xpsign[a]) * v.x;
    o[ypaxis[a]] = T(ypsign[a]) * v.y;
    Vec3<T> d;
    d[zpaxis[a]] = T(zpsign[a]) > 0 ? T(-1) : T(1);
    e.ray = BRay<T>(o, d);
    return e;
  }
  // Camera at camera, mouse at the point m of the plane z = 0.
  static FakeEvent Persp(const Vec3<T>& camera, const Vec2<T>& m) {
    FakeEvent e;
    e.axis = 6;
    e.cam = camera;
    e.vpt = m;
    Vec3<T> o(m.x, m.y, T(0));
    Vec3<T> d = o - camera;
    d.Normalize();
    e.ray = BRay<T>(o, d);
    return e;
  }

  T CalcSelThresh() const override { return pixSize * T(5); }
  void CalcPntVpt(Vec2<T>& out, const Vec3<T>& p) const override {
    if (axis <= 5) {
      out = Vec2<T>(T(xpsign[axis]) * p[xpaxis[axis]], T(ypsign[axis]) * p[ypaxis[axis]]);
      return;
    }
    T s = cam.z / (cam.z - p.z);
    out = Vec2<T>(cam.x + (p.x - cam.x) * s, cam.y + (p.y - cam.y) * s);
  }
  bool IsIntersectBubble(const BBubble<T>&, T) const override { return true; }
  bool IsIntersectBox(const BBox<T>&, T) const override { return true; }
  bool IsIntersectBox2D(const BBox2D<T>&, T) const override { return true; }
  const Vec3<T>& CamPnt() const override { return cam; }
  e_PAxis PAxis() const override { return axis; }
  T PixSize() const override { return pixSize; }
  const Vec2<T>& EventVpt() const override { return vpt; }
  const BRay<T>& EventRay() const override { return ray; }
};
