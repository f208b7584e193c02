#include "geometry/pick/Event.h"

template <class T>
T Event<T>::CalcScenePointThresh(T tol, const Vec3<T>& p) const {
  const Vec3<T>& cam = CamPnt();
  T atRay = (EventRay().origin - cam).Length();
  // A ray that starts at the camera gives no scale: the tolerance stays as given rather than
  // becoming infinite and accepting every point.
  if (!(atRay > T(0))) return tol;
  return tol * (p - cam).Length() / atRay;
}

namespace {

// The depth of p along the direction d from the eye, in units of d's length.
template <class T>
double EyeDepth(const Vec3<T>& p, const Vec3<T>& eye, const Vec3<T>& d) {
  return double((p - eye).Dot(d));
}

}  // namespace

template <class T>
bool Event<T>::IsPntInFront(const Vec3<T>& p) const {
  if (!HasEye()) return true;
  const Vec3<T>& d = EventRay().dir;
  // A ray without a direction cannot tell front from back.
  if (d.Dot(d) == T(0)) return true;
  return EyeDepth(p, CamPnt(), d) > 0;
}

template <class T>
bool Event<T>::IsPntInSight(const Vec3<T>& p) const {
  if (!IsPntInFront(p)) return false;
  if (!HasEye()) return true;
  const BRay<T>& r = EventRay();
  return IsDepthInSight(EyeDepth(p, CamPnt(), r.dir), EyeDepth(r.origin, CamPnt(), r.dir));
}

template <class T>
GeomEventPick<T>* Event<T>::CalcGeomEventPick(GeomPick<T>* pick, f_SnapMask mask, const Vec3<T>& p, const Vec2<T>& vp,
                                             const Vec3<T>& n) const {
  double viewDist = double((vp - EventVpt()).Length());
  double depth = double((p - CamPnt()).Length());
  return new GeomEventPick<T>(pick, mask, p, n, viewDist, depth);
}

template class Event<double>;
template class Event<float>;
