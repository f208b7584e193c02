#pragma once
// One snap candidate of an event: the kind of snap, the world point, a direction that goes with
// it and the two distances by which candidates are ranked. GeomEventPick carries the geometry
// pick that names what was hit. Instantiated for double and float in EventPick.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/SObject.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/pick/SnapMask.h"
#include "math/Vec.h"

class Viewport;

template <class T>
class EventPick {
 public:
  f_SnapMask mask = 0;
  Vec3<T> point;
  Vec3<T> normal;         // plane normal of a plane snap, or the vector the geometry gives
  double viewDist = 0;    // from the event point, in view units
  double depth = 0;       // from the camera point; 0 where no depth is set

  EventPick() = default;
  EventPick(f_SnapMask mask, const Vec3<T>& point, const Vec3<T>& normal, double viewDist, double depth)
      : mask(mask), point(point), normal(normal), viewDist(viewDist), depth(depth) {}
  EventPick(const EventPick&) = default;
  EventPick& operator=(const EventPick&) = default;
  virtual ~EventPick() {}

  // A copy of the same kind; the caller owns it.
  virtual EventPick* Clone() const { return new EventPick(*this); }
  virtual bool CalcSharedPolNorm(Vec3<T>& n, const EventPick& other) const { return false; }
  virtual bool CalcSharedEdgNorm(Vec3<T>& n, const EventPick& a, const EventPick& b) const { return false; }
  virtual bool IsPick() const { return false; }
  virtual bool IsPickValid() const { return false; }
  virtual void Draw(Viewport& vp) const {}
  virtual void DrawPerp(Viewport& vp) const {}
  virtual void DrawRuler(Viewport& vp) const {}
  virtual GeomPick<T>* GPick() const { return nullptr; }

  // Appends a clone of the geometry pick of every event pick of in; each must carry one.
  static void ExportGPick(Container<GeomPick<T>>& out, Container<EventPick<T>>& in);
};

template <class T>
class GeomEventPick : public EventPick<T> {
 public:
  SObject<GeomPick<T>> pick;

  GeomEventPick() = default;
  // Takes ownership of p (which may be null).
  GeomEventPick(GeomPick<T>* p, f_SnapMask mask, const Vec3<T>& point, const Vec3<T>& normal, double viewDist,
                double depth)
      : EventPick<T>(mask, point, normal, viewDist, depth) {
    pick.object = p;
  }
  GeomEventPick(const GeomEventPick& o) : EventPick<T>(o) { pick.object = o.pick.object ? o.pick.object->Clone() : nullptr; }
  GeomEventPick& operator=(const GeomEventPick&) = delete;

  EventPick<T>* Clone() const override { return new GeomEventPick(*this); }
  bool IsPick() const override { return pick.object != nullptr; }
  bool IsPickValid() const override { return IsPick() && pick.object->ItemI() >= 0; }
  GeomPick<T>* GPick() const override { return pick.object; }
};

extern template class EventPick<double>;
extern template class EventPick<float>;
extern template class GeomEventPick<double>;
extern template class GeomEventPick<float>;
