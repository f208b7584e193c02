#pragma once
// The pointer event as geometry code sees it: the view it happened in, a world ray through the
// mouse and the mouse position in view coordinates. Abstract; the tools' event implements it.
// Instantiated for double and float in Event.cpp.

#include "geometry/pick/EventPick.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/PAxis.h"
#include "math/Vec.h"

template <class T>
class GeomPick;

template <class T>
class Event {
 public:
  virtual ~Event() {}
  // The selection tolerance in world units.
  virtual T CalcSelThresh() const = 0;
  // View coordinates of a world point.
  virtual void CalcPntVpt(Vec2<T>& out, const Vec3<T>& p) const = 0;
  // Rejection tests of candidate geometry; the bubble test takes its tolerance squared.
  virtual bool IsIntersectBubble(const BBubble<T>& b, T tol2) const = 0;
  virtual bool IsIntersectBox(const BBox<T>& b, T tol) const = 0;
  virtual bool IsIntersectBox2D(const BBox2D<T>& b, T tol) const = 0;
  virtual const Vec3<T>& CamPnt() const = 0;
  // 0..5 a principal view, 6 or 7 a free view.
  virtual e_PAxis PAxis() const = 0;
  virtual T PixSize() const = 0;
  virtual const Vec2<T>& EventVpt() const = 0;
  virtual const BRay<T>& EventRay() const = 0;
  // A perspective view whose eye is known: the event ray leaves the eye (CamPnt), and what lies
  // behind it is not in the view. Every other view projects in parallel: nothing is behind.
  virtual bool HasEye() const { return PAxis() == 6; }

  // Whether p lies in front of the eye: ahead of it along the event ray. Always without an eye.
  bool IsPntInFront(const Vec3<T>& p) const;
  // Whether p is a point the mouse ray can give on a plane: in front of the eye and not past
  // kFarReach times the view plane's depth, where a ray grazing the plane meets it. Always
  // without an eye.
  bool IsPntInSight(const Vec3<T>& p) const;
  // A plane met farther than this many times the view plane's depth lies past the horizon.
  static constexpr double kFarReach = 100;
  // A depth along a ray from the eye in sight, the view plane lying at viewDepth on that ray: in
  // front (above 0) and not past kFarReach times viewDepth; a view plane not ahead gives no reach.
  static bool IsDepthInSight(double depth, double viewDepth) {
    return depth > 0 && (!(viewDepth > 0) || depth <= kFarReach * viewDepth);
  }

  // A tolerance given at the event ray's origin, scaled to the depth of p.
  T CalcScenePointThresh(T tol, const Vec3<T>& p) const;
  // A new candidate owning pick, with the view distance of vp from the event point and the
  // depth of p from the camera; the caller owns it.
  GeomEventPick<T>* CalcGeomEventPick(GeomPick<T>* pick, f_SnapMask mask, const Vec3<T>& p, const Vec2<T>& vp,
                                      const Vec3<T>& n) const;
};

extern template class Event<double>;
extern template class Event<float>;
