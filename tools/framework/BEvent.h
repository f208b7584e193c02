#pragma once
// The mouse event in scene terms, the one event every tool receives: its kind, the modifier
// flags, the view it happened in, the world ray through the mouse, the mouse in the view's own
// two-dimensional coordinates (now and at the last press) and the host's point. The host form
// (LwEvent) fills it from the host's events and supplies the host-side length and point snaps.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "geometry/pick/Event.h"
#include "geometry/pick/SnapMask.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

class CSnap;
class CsTool;
class Hnd;
class WrapEventPick;
class WrapPick;
class Ucs;
class Viewport;

class BEvent : public Event<double> {
 public:
  // The pixel size of an event without a view.
  static constexpr double kNoViewPixSize = 1.0 / 6300.0;

  SMaster<BEvent> self;
  int kind = -1;  // 0 press, 1 release, 2 drag, 3 hover
  int flags = 0;  // 1 shift down at the press, 2 the host's constrain flag
  // The viewport the event happened in; reads empty once the viewport is gone.
  SSlave<Viewport> view;
  BRay<double> eventRay;  // origin the event position, direction the viewing direction
  Vec2<double> eventVpt;  // the event in the view's coordinate system
  Vec2<double> pressVpt;  // eventVpt at the last press
  // The working data of the scene snap pass.
  Container<EventPick<double>> picks;  // candidates
  SObject<EventPick<double>> bestPick;
  SObject<BRay<double>> constrainRay;
  SObject<BRay<double>> gridRayX, gridRayY;  // grid axes through the grid point nearest the event
  SObject<CSys<double>> snapCs;
  Vec2<int> gridIdx;  // the grid point's indices on the two work-plane axes
  VectorArray<Vec3<double>, double> guidePnts;
  DynamicArray<BRay<double>> guideRays;
  Vec3<double> snapOut;  // the host's point: snapped or raw, by the options
  // The last snap found no point the mouse can give (its plane met behind the eye or past the
  // horizon, and nothing snapped in front): a drag keeps its last point, a first press starts
  // nothing.
  bool snapOutLost = false;
  SSlave<CSnap> snap;    // the snap engine the event belongs to
  int pAxis = 6;          // the principal axis recognised at the last press; 6 none
  Vec3<double> extra;     // a vector of the host event kept as it came

  BEvent();
  // Copies kind, flags, the viewport reference, the ray and both view points; the snap pass data
  // and the snap engine start empty.
  BEvent(const BEvent& other);
  BEvent& operator=(const BEvent&) = delete;
  ~BEvent() override;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<BEvent>* ThisSMC() const { return &self; }
  virtual const SSlave<BEvent>* ThisSLC() const { return &self; }
  virtual SMaster<BEvent>* ThisSM() { return &self; }
  virtual SSlave<BEvent>* ThisSL() { return &self; }
  // Rounds a length by the host's rule; answers the number of steps.
  virtual int SnapPlatfLenght(double& length) = 0;
  virtual Vec3<double> SnapPlatfPnt() = 0;
  // The host's grid-snapped length of the drag since the press, along the screen's right; 0 for
  // an event that has no host behind it.
  virtual double SnapPlatfDragLenght() const { return 0; }

  double CalcSelThresh() const override;
  void CalcPntVpt(Vec2<double>& out, const Vec3<double>& p) const override;
  bool IsIntersectBubble(const BBubble<double>& b, double tol2) const override;
  bool IsIntersectBox(const BBox<double>& b, double tol) const override;
  bool IsIntersectBox2D(const BBox2D<double>& b, double tol) const override;
  const Vec3<double>& CamPnt() const override;
  e_PAxis PAxis() const override;
  double PixSize() const override;
  const Vec2<double>& EventVpt() const override { return eventVpt; }
  const BRay<double>& EventRay() const override { return eventRay; }
  // A perspective view whose camera the viewport has placed.
  bool HasEye() const override;

  Vec3<double> CalcSnapOut() const { return snapOut; }
  // Central projection of p from the camera onto the view plane, in the view's coordinates.
  void CalcPerspPntVpt(Vec2<double>& out, const Vec3<double>& p) const;
  // pix pixels at the depth of p.
  double CalcSnapThreshPersp(int pix, const Vec3<double>& p) const;
  // vp lies within SnapPix pixels of the event point.
  bool IsPntSnapVpt(const Vec2<double>& vp) const;
  // Under the work-plane grid mode, len to a whole number of grid steps (halves away from zero);
  // left alone without a usable step.
  void SnapLenght(double& len, const Ucs& ucs) const;
  // The tool's active handle: the one under the mouse, else the nearest on its work plane.
  void SnapActiveHnd(CsTool& tool) const;
  // A plain candidate at the host's point; the caller owns it.
  EventPick<double>* CalcPlatfEPick();
  // Recomputes the ray origin and the view points from the ray, by view type and kind.
  void RefreshSystem();
  // Empties the snap pass data.
  void ResetSnap();

  // The scene snap pass, in this order: ResetSnap, SnapConstrain, the objects' AddSnapPnt,
  // SnapGeomEdg, SnapUcs, RefreshSnapOut.
  // No handle, a coordinate-system handle, or the work plane in the snap options' Mode.
  static bool IsUcsHit(const SSlave<Hnd>& h);
  // A coordinate-system handle in a free view: its snapped point stays on the work plane.
  bool IsSPntUcsLimited(const SSlave<Hnd>& h) const;
  // Appends a candidate for p when it lies within SnapPix pixels of the event; the new pick owns
  // w (also when refused).
  bool AddSnapPnt(const SSlave<Hnd>& h, f_SnapMask mask, WrapPick* w, const Vec3<double>& p, const Vec3<double>& n);
  void SnapConstrain(const SSlave<Hnd>& h, const Ucs& ucs);
  void SnapGeomEdg(const SSlave<Hnd>& h, const Ucs& ucs);
  bool SnapGeomEdgRay(const BRay<double>& r, f_SnapMask mask, const WrapEventPick& e, const Vec2<double>& a,
                      const Vec2<double>& b, const SSlave<Hnd>& h);
  void SnapUcs(const SSlave<Hnd>& h, const Ucs& ucs);
  // Nearer in depth first, except that constraint candidates keep their place against depth;
  // then the larger mask, then the nearer in the view. Null without picks.
  EventPick<double>* CalcBestEPick() const;
  void RefreshSnapOut();
  // Guide rays, guide points, then the best pick.
  void Draw(Viewport& vp) const;
};
