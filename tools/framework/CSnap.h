#pragma once
// The snapping engine of a tool: a document object over the tool's input store (Snap is its
// abstract base). It keeps a copy of the geometry the tool may snap to, finds the elements near
// the mouse (the candidate lists), tries its ten snap kinds in a fixed order and answers what
// lies under the mouse. The scene keeps the running tool's engine as its current snap.

#include "document/GObj.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/curves/SegCut.h"
#include "geometry/pick/SnapMask.h"
#include "tools/framework/SnapRes.h"

class BEvent;
class Hnd;
class Ucs;
class WrapEventPick;
struct SNAP_OPTIONS;

class Snap : public GObj {
 public:
  static constexpr unsigned long long SKEY = 0x6693945cd4188453ull;  // "Snap"
  explicit Snap(Elements& store) : GObj(store) {}
  unsigned long long BaseCellSKey() const override { return GObj::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override { return "Snap"; }
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat() { return GObj::SKEY; }

  // A snap engine has no object frame.
  bool CalcObjCSys(CSys<double>&) override { return false; }

  virtual void ClearSnapResult() = 0;
  virtual bool PickCurve(const BEvent& e) = 0;
  virtual bool PickSurf(const BEvent& e) = 0;
  virtual bool PickPolygon(const BEvent& e) = 0;
  virtual bool PickUcs(Ucs& ucs, const BEvent& e) = 0;
  virtual bool PickGeom(Container<GeomPick<double>>& picks, f_SnapMask mask, const BEvent& e) = 0;
  virtual bool PickGeomAll(Container<GeomPick<double>>& picks, f_SnapMask mask, BEvent& e) = 0;
  virtual bool SnapPoint(BEvent& e, SSlave<Hnd>& h, Ucs* ucs) = 0;
  virtual bool SnapLength(double& out, double len) = 0;
  virtual const SnapRes& SnapResult() const = 0;
  virtual SnapRes& SnapResultM() = 0;
};

class CSnap : public Snap {
 public:
  static constexpr unsigned long long SKEY = 0xbc71262c9da26d22ull;  // "CSnap"

  DynamicArray<int> curCands;
  DynamicArray<int> polCands;
  DynamicArray<int> surfCands;
  Container<DynamicArray<int>> segCands;              // one list per curve candidate
  Container<Container<DynamicArray<int>>> edgCands;   // per surface candidate, one list per island
  SnapRes res;

  CSnap(Elements& in, SNAP_OPTIONS& opt);
  unsigned long long BaseCellSKey() const override { return Snap::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override { return "CSnap"; }
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat() { return Snap::SKEY; }

  // At a tool's end: the projection points, the result and the snap geometry go.
  void FreeSnapObj();
  void ClearSnapResult() override { res.Reset(); }

  bool SnapPoint(BEvent& e, SSlave<Hnd>& h, Ucs* ucs) override;
  // Grid rounding of a length under the work-plane grid; false (out = len) otherwise.
  bool SnapLength(double& out, double len) override;
  void AllocBH(const BEvent& e, bool curves, bool polygons, bool surfaces);
  const SnapRes& SnapResult() const override { return res; }
  SnapRes& SnapResultM() override { return res; }
  // The direction of the curve segment or polygon edge under the best candidate.
  bool GetGeomSnapNorm(Vec3<double>& dir) const;
  // A new event pick for the best candidate (the caller owns it); null without one.
  WrapEventPick* CloneBestEPick() const;

  // ---- nearness tests; k is a position in the candidate list ----
  bool IsCurveNear(const BEvent& e, int k, e_SnapStore pnt, e_SnapStore near);
  bool IsPolNear(const BEvent& e, int k, e_SnapStore pnt, e_SnapStore edge, e_SnapStore face);
  bool IsSurfNear(const BEvent& e, int k, e_SnapStore pnt, e_SnapStore edge, e_SnapStore iso, e_SnapStore face);
  // Every volume object of the snap geometry; needs its volumes.
  bool IsVolObjNear(BEvent& e);

  // ---- snap kinds ----
  bool SnapToINST(BEvent& e);
  bool SnapToINT(BEvent& e);
  bool SnapToENDS(BEvent& e);
  bool SnapToPERP(BEvent& e);
  bool SnapToTAN(BEvent& e);
  bool SnapToCENT(BEvent& e);
  bool SnapToPOINTS(BEvent& e);
  bool SnapToPROJ(BEvent& e);
  bool SnapToAXIS(BEvent& e);
  bool SnapToNEAR(BEvent& e);

  // ---- picks ----
  bool PickCurve(const BEvent& e) override;
  bool PickSurf(const BEvent& e) override;
  bool PickPolygon(const BEvent& e) override;
  bool PickObject(BEvent& e);
  bool PickUcs(Ucs& ucs, const BEvent& e) override;
  bool PickGeom(Container<GeomPick<double>>& picks, f_SnapMask mask, const BEvent& e) override;
  bool PickGeomAll(Container<GeomPick<double>>& picks, f_SnapMask mask, BEvent& e) override;

 private:
  static bool IsPersp(e_PAxis a) { return a == 6 || a == 7; }
  // An offer within the snap distance: stored or only tested.
  static bool Accepted(const Index& i) { return i.value == -2 || i.value >= 0; }
  bool HasBest() const { return res.pnts.count > 0 && res.best.value >= 0; }
  // The side of surface f from which the event sees candidate x (SnapRes::SetFaceSide).
  void FaceSide(const BEvent& e, const Index& x, const Surf& f);
  // The nearest point of segment g to the event within the snap distance, in cut.
  bool NearSeg(const BEvent& e, BaseSegment<double>& g, SegCut<double>& cut) const;
  // Perpendicular feet (or tangent points) from v on the candidate curve segments, and on the
  // candidate surface edges of surfaces near the mouse.
  void OfferCurveFeet(BEvent& e, const Vec3<double>& v, bool tangent);
  void OfferSurfFeet(BEvent& e, const Vec3<double>& v, bool tangent);
  void AppendEdgeChain(Container<GeomPick<double>>& picks, const ESurPick<double>& start, int step);
  void AppendStrips(Container<GeomPick<double>>& picks, const Container<GeomPick<double>>& surfPicks, int step);
};
