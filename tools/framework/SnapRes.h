#pragma once
// The result and working state of one snap of a tool's snap engine: the candidate points within
// the snap tolerance and the best of them with the geometry pick that names what was hit, the
// work plane and constraint ray of the snap, earlier snapped points kept for projection snapping
// with the projection rays through them, the ruler anchor, and the grid and ruler refinements
// of the snapped point. Reads the options record's snap block by reference, so a change there
// acts at the next snap.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Index.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "geometry/pick/GeomPick.h"
#include "math/BRay.h"

class BEvent;
class Constr;
class GObj;
class Ucs;
class Viewport;
struct SNAP_OPTIONS;
template <class T>
class BaseSegment;

// 0 only tests, 1 stores, 2 marks the candidates hidden behind the point.
using e_SnapStore = int32_t;

// One candidate point.
class SnapPnt {
 public:
  enum { FLAG_RULER = 1, FLAG_HIDDEN = 2, FLAG_INTERSECTION = 4, FLAG_BACK = 8 };
  Vec3<double> pnt;
  double dist = 0;  // squared; in the view plane (principal views) or from the camera
  int32_t flags = 0;
  SObject<GeomPick<double>> pick;  // empty until a pick setter gives one
  DynamicArray<int> rays;          // indices of projection rays through the point

  SnapPnt() = default;
  SnapPnt(const Vec3<double>& p, double d, const DynamicArray<int>* r = nullptr);
  SnapPnt(const SnapPnt& other);
  SnapPnt& operator=(const SnapPnt&) = delete;
  virtual ~SnapPnt() {}
  SnapPnt* Clone() const { return new SnapPnt(*this); }
  // Same coordinates, and picks of the same type when both have one.
  bool operator==(const SnapPnt& other) const;
};

// A projection ray: along an edge or tangent (0), perpendicular to it in the work plane (1) or
// along a work-plane axis (2).
template <class T>
class ProjRay : public BRay<T> {
 public:
  int32_t kind = 0;

  ProjRay() = default;
  ProjRay(const Vec3<T>& o, const Vec3<T>& d, int k) : BRay<T>(o, d), kind(k) {}
  ProjRay* Clone() const { return new ProjRay(*this); }
  // "tan", "perp", "ortho"; null for another kind.
  const char* Label() const;
};

class SnapRes {
 public:
  SNAP_OPTIONS& opt;
  SSlave<Ucs> ucs;
  bool hasUcs = false;
  const Constr* constr = nullptr;  // not owned
  SObject<Vec3<double>> pivot;
  SObject<BRay<double>> constrRay;
  Container<ProjRay<double>> projRays;
  Container<SnapPnt> projPnts;  // oldest first
  Index best;
  Container<SnapPnt> pnts;
  char comment[8] = {};
  Vec3<double> rulerAnchor;

  explicit SnapRes(SNAP_OPTIONS& o);
  SnapRes(const SnapRes&) = delete;
  SnapRes& operator=(const SnapRes&) = delete;
  virtual ~SnapRes();

  // Starts a snap; the projection points and rays are kept.
  void Reset();
  void SetSnapComment(const char* s);
  void InitializeWorkplane(const BEvent& e, SSlave<Ucs>& plane, bool hasWorkPlane, const Constr* c);
  // -1 outside the tolerance or refused, -2 inside but not stored, else the new candidate's index.
  Index AddSnapPoint(const BEvent& e, const Vec3<double>& p, e_SnapStore store, const DynamicArray<int>* rays);
  void CalculateProjRays(const BEvent& e, GObj& obj);
  bool AddUniqueProjPnt(const SnapPnt& sp, bool anchor);
  void StoreBestSnapAsProjPnt();

  // Geometry picks of candidate i; false (nothing changed) for a negative index.
  bool SetGeomSnapPnt(const Index& i, int p);
  bool SetGeomSnapCur(const Index& i, int c, int s, int q, double t);
  bool SetGeomSnapPol(const Index& i, int f, int e, double t);
  bool SetGeomSnapPol(const Index& i, int f, const Vec3<double>& p);
  bool SetGeomSnapObj(const Index& i, int f, int e, double t, int o);
  bool SetGeomSnapObj(const Index& i, int f, const Vec3<double>& p, int o);
  bool SetGeomSnapSurf(const Index& i, int s, const Vec3<double>& p);
  bool SetGeomSnapSurf(const Index& i, int s, const Vec2<double>& uv);
  bool SetGeomSnapSurf(const Index& i, int s, int h, int e, double t);
  bool SetGeomSnapSurf(const Index& i, int s, int h, int e, int q);
  bool SetGeomSnapSurfIsoU(const Index& i, int s, int iso, double a, double b);
  bool SetGeomSnapSurfIsoV(const Index& i, int s, int iso, double a, double b);
  bool SetGeomSnapSurfCP(const Index& i, int s, int a, int b);
  // Candidate i lies on a face of normal n. In a perspective view a face seen from its back gives
  // way to a candidate seen from the front at the same depth: a press on the edge two faces
  // share takes the face the user sees.
  void SetFaceSide(const BEvent& e, const Index& i, const Vec3<double>& n);

  // The pick of the best candidate; null without one.
  const GeomPick<double>* BestPick() const;
  // Tests of the best candidate's pick; false without one.
  bool IsCurSnap() const;
  bool IsSurfSnap() const;
  bool IsPolSnap() const;
  bool IsPolEdgSnap() const;
  bool IsCurSegSnap() const;
  bool IsSurfEdgSnap() const;
  bool IsGeomRulerSnap() const;
  bool IsCurSegSnap(const Index& i) const;
  bool IsPolEdgSnap(const Index& i) const;
  bool IsSurfEdgSnap(const Index& i) const;

  void Draw(Viewport& vp, GObj& obj);

  // ---- grid and ruler ----
  // x to the nearest multiple of g, halves away from zero; x itself when g cannot step it.
  static double GridRound(double x, double g);
  // The index of the largest component of the plane's unit normal; the later axis on ties.
  static int MainAxis(const Vec3<double>& normal);
  // p onto the work plane's grid of gridValue (all three plane coordinates).
  void CalculateGridEvent(Vec3<double>& p) const;
  // The event's snapped point onto the constraint ray, and onto its nearer crossing with the
  // grid lines under the work-plane grid.
  void CalculateConstraintEvent(BEvent& e) const;
  // The best candidate onto the crossing of the constraint ray with the snapped geometry, or with
  // the grid lines through the event's grid point; false when nothing crosses.
  bool SetNearConstGridSnap(GObj& obj, BEvent& e);
  bool SetProjConstGridSnap(const BRay<double>& ray, BEvent& e);
  bool SetProjRulerSnap(const BRay<double>& ray, BEvent& e);
  void SetNearRulerSnap(GObj& obj, BEvent& e);

 private:
  SnapPnt* Best() const;
  SnapPnt* At(const Index& i) const;
  bool SetPick(const Index& i, GeomPick<double>* p);
  // The principal-view intersection axis, or the work plane's main axis in free views.
  int IntersectAxis(const BEvent& e) const;
  // The best candidate takes q: its two in-view coordinates in principal views, all three else.
  void MoveBest(const BEvent& e, const Vec3<double>& q);
  void DrawRuler(Viewport& vp, GObj& obj);
};
