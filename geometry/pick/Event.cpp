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

template <class T>
GeomEventPick<T>* Event<T>::CalcGeomEventPick(GeomPick<T>* pick, f_SnapMask mask, const Vec3<T>& p, const Vec2<T>& vp,
                                             const Vec3<T>& n) const {
  double viewDist = double((vp - EventVpt()).Length());
  double depth = double((p - CamPnt()).Length());
  return new GeomEventPick<T>(pick, mask, p, n, viewDist, depth);
}

template class Event<double>;
template class Event<float>;
