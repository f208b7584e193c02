#pragma once
// GridSurface: the base of the tensor-product surfaces (Bezier and NURBS). Control grids run
// row by row along U (item (u, v) is item v of row u); the four edges run anticlockwise round
// the parameter square (0 along +U at v = 0, 1 along +V at the last u, 2 along -U at the last v,
// 3 along -V at u = 0); a closed direction repeats its first p rows (columns) at its end.
// The base holds the knots, closed flags, iso lists and edge segments, the grid topology, the
// geometric queries, snapping and drawing; the kinds store the grid and evaluate it.
// Instantiated for double and float in GridSurface*.cpp.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/SObject.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/SurfKnotFnc.h"
#include "geometry/surfaces/Surface.h"
#include "math/IntervalArr.h"

template <class T>
class GridSurface : public Surface<T> {
 public:
  using Element<T>::pnts;
  using Element<T>::box;
  using Element<T>::bubble;
  using Element<T>::elemId;

  bool closedU = false;
  bool closedV = false;
  BKnot<T> knotU;
  BKnot<T> knotV;
  DynamicArray<T> isoU;
  DynamicArray<T> isoV;
  Container<BaseSegment<T>> edges;  // index = edge number; owned; an entry may be null

  explicit GridSurface(const Points<T>& store) : Surface<T>(store) {}
  ~GridSurface() override = default;

  // ---- counts and ranges ----
  int DU() const { return CountU() - (closedU ? knotU.degree : 0); }
  int DV() const { return CountV() - (closedV ? knotV.degree : 0); }
  T UMin() const { return knotU.count > 0 ? knotU.items[knotU.degree] : T(0); }
  T UMax() const { return knotU.count > 0 ? knotU.items[knotU.count - knotU.degree - 1] : T(0); }
  T VMin() const { return knotV.count > 0 ? knotV.items[knotV.degree] : T(0); }
  T VMax() const { return knotV.count > 0 ? knotV.items[knotV.count - knotV.degree - 1] : T(0); }
  // The edge's across direction is closed: it is glued to the opposite edge.
  bool IsEdgAbsent(int edg) const { return (edg & 1) ? closedU : closedV; }

  // ---- construction, knots and edges ----
  void CopyGSur(const GridSurface& s);
  void Copy(const Element<T>& e) override;
  // Closed flags, degrees (1, 2, 3 by count) and default knots from an id grid whose closed
  // direction repeats its first row (column) at the end.
  void AllocKnots(const DynamicGrid<int>& ids);
  // Appends the four edge segments; meant for a surface without edges.
  void AllocEdg() override;
  void AllocIso(int n) override;
  void RefreshClosed() override;
  void NormalizeKnot(const EdgTopo& e) override;
  // elemId, closed flags and knots of another grid surface; the kinds add their grids.
  bool IsEqual(const Element<T>& o) const override;
  // New segment of edge k (caller owns), null outside 0..3 or below two points.
  BaseSegment<T>* CalcGridEdg(int k) const;
  // (u, v) of parameter t on edge `edge`; other edges leave both.
  void CalcEdgTtUV(T& u, T& v, int edge, T t) const;
  GridSurface* CloneInsertKinks(const DynamicArray<T>& tU, const DynamicArray<T>& tV) const;
  int CloneExplodeKinks(DynamicGrid<SObject<GridSurface>>& parts) const;
  int EdgPntTpCountU(int e) const { return (e & 1) ? DV() : DU(); }
  int EdgPntTpCountV(int e) const { return (e & 1) ? DU() : DV(); }
  bool IsEdgOuterNotSing(int e) const;
  int ConvertEtpToSurT(DynamicArray<T>& out, const EdgTopo& e, const IntervalArr<T>& ts) const;
  int ConvertEtpToSurKnotI(DynamicArray<int>& out, const EdgTopo& e, const IntervalArr<int>& ks) const;

  // ---- element slots ----
  void CalcPT(PntTopo& t, int elem, int ih, int edg, int pnt) const override;
  void CalcOverlapPT(PntTopo& out, const PntTopo& in) const override;
  bool IterElemP(PntTopo& t) const override;
  bool IterElemPnt(PntTopo& t) const override;
  bool IterTpEdgPnt(PntTopo& t) const override { return StepEdgPnt(t, true, true); }
  bool IterTpEdgPntRev(PntTopo& t) const override { return StepEdgPnt(t, true, false); }
  bool IterEdgPnt(PntTopo& t) const override { return StepEdgPnt(t, false, true); }
  bool IterEdgPntRev(PntTopo& t) const override { return StepEdgPnt(t, false, false); }
  bool IterElemEdgPnt(PntTopo& t) const override;
  bool IterElemLpEdgPnt(PntTopo& t) const override;
  bool IterElemUV(PntTopo& t) const override { return IterElemP(t); }
  bool IterElemEdg(EdgTopo& e) const override;
  int CalcPntCount() const override { return CountU() * CountV(); }
  BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const override;
  BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const override;
  bool IsPtOverlap(const PntTopo& t) const override { return t.u >= DU() || t.v >= DV(); }
  int Orient() const override { return 1; }
  bool IsEdgClosed(const EdgTopo& e) const override { return (e.edg & 1) ? closedV : closedU; }
  bool IsEdgSeg(const EdgTopo& e) const override { return true; }
  bool IsEdgKnot(const EdgTopo& e) const override { return true; }
  bool IsEdgNone(const EdgTopo& e) const override;
  int Count() const override { return CountU() * CountV(); }
  int EdgCount(int ih) const override { return 4; }
  int EdgPntCount(const EdgTopo& e) const override { return (e.edg & 1) ? CountV() : CountU(); }
  int EdgPntTpCount(const EdgTopo& e) const override { return (e.edg & 1) ? DV() : DU(); }
  const BaseSegment<T>* EdgSeg(const PntTopo& t) const override { return EdgAt(t.edg); }
  const BaseSegment<T>* EdgSeg(const EdgTopo& e) const override { return EdgAt(e.edg); }

  // ---- surface slots ----
  void IterEdgAcw(EdgTopo& e) const override { e.edg = (e.edg + 1) % 4; }
  EdgTopo CalcEdg(const Container<Element<T>>& elems, int elem, int pA, int pB) const override;
  Vec2<int> CalcGridCountUV(const EdgTopo& e) const override {
    return (e.edg & 1) ? Vec2<int>(CountV(), CountU()) : Vec2<int>(CountU(), CountV());
  }
  PntTopo CalcGridPT(const EdgTopo& e, int a, int b) const override;

  // ---- queries (GridSurfaceQuery.cpp) ----
  void CalcCenter(Vec3<T>& c) const override;
  bool CalcPntNorm(Vec3<T>& n, const PntTopo& p) const override;
  bool CalcSurfNorm(Vec3<T>& n) const override;
  bool CalcSurfRayI(BRay<T>& r) const override;
  void CalcIsoPnt(Vec3<T>& p, const PntTopo& t) const override;
  BRay<T> CalcIsoEdgTan(const PntTopo& t) const;
  void CalcIsoFP(DynamicArray<SurFoot<T, Vec3<T>>>& out) const;
  bool IteratePnt(SurFoot<T, Vec3<T>>& f, const Vec3<T>& p, const Range<T>& r) const override;
  bool IterateRay(SurFoot<T, Vec3<T>>& f, const BRay<T>& ray, T tol) const override;
  bool IterateRay(DynamicArray<SurFoot<T, Vec3<T>>>& out, const BRay<T>& ray, T tol) const;
  PntUv<T> CalcNewPntUv(const Vec3<T>& p, int uvMap) const override;
  void CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elemIndex,
                T tol) const override;
  GeomPick<T>* CalcSurfPick(int item) const override;

  // ---- drawing (GridSurfaceDraw.cpp) ----
  void Draw(BaseViewport<T>& vp, e_Col col) const override;
  void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, const char* label, e_Col col) const override;
  void DrawSegU(BaseViewport<T>& vp, int j, const char* label, e_Col col) const;
  void DrawSegV(BaseViewport<T>& vp, int i, const char* label, e_Col col) const;
  void DrawIso(BaseViewport<T>& vp, e_Col col) const;
  void DrawEdgCP(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize size, e_Col col) const override;
  void DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int len, e_Col col) const override;
  void DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int len, e_Col col) const override;
  void DrawNorm(BaseViewport<T>& vp, int len, e_Col col) const override;
  void DrawEdgTan(BaseViewport<T>& vp, const EdgTopo& e, bool points, e_Col col) const;

  // ---- the kinds' slots, in order ----
  virtual void AllocIntrP(const GridSurface& src, const Interval1D& iu, const Interval1D& iv) {}
  virtual GridSurface* CloneEmptyGSur() const = 0;
  virtual GridSurface* CloneInsertKnot(const DynamicArray<T>* tU, const DynamicArray<T>* tV) const = 0;
  virtual GridSurface* CloneRemoveKnot(const EdgTopo& e, const DynamicArray<int>& idx) const = 0;
  virtual void ReposFP(SurFoot<T, Vec3<T>>& f) = 0;
  virtual void ShiftClosedU(int k) {}
  virtual void ShiftClosedV(int k) {}
  virtual void CalcPnt(Vec3<T>& p, T u, T v) const = 0;
  virtual void CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const = 0;
  virtual void CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const = 0;
  // The normal at a collapsed edge of an open surface; false elsewhere.
  virtual bool CalcRayNorm(BRay<T>& r, T u, T v) const;
  virtual void WangSumF32(unsigned& h) const = 0;
  virtual int CountU() const = 0;
  virtual int CountV() const = 0;
  virtual int operator[](const GP& g) const = 0;
  virtual int PntLegacy(int u, int v) const = 0;
  virtual const PRef<T>& GridPC(int u, int v) const = 0;
  virtual void Cp(Vec3<T>& p, const GP& g) const = 0;
  virtual void Pw(PntPw<T>& out, const GP& g) const = 0;
  virtual T Weight(const GP& g) const = 0;

 protected:
  const BaseSegment<T>* EdgAt(int k) const { return k >= 0 && k < edges.count ? edges.items[k] : nullptr; }
  Vec3<T> GridCp(int u, int v) const { return GridPC(u, v).CalcCp(); }
  // One step along the edge of t over its distinct or all points; (u, v) follow.
  bool StepEdgPnt(PntTopo& t, bool distinct, bool forwards) const;
  // The per-thread knot-span lists of the ray search and the kink insertion.
  static DynamicArray<T>& KnotTUBuffM();
  static DynamicArray<T>& KnotTVBuffM();
};

// ---- free grid functions ----

// The edge table with the given counts; an edge outside 0..3 leaves u and v.
template <class S>
void GridEdgPntToUV(int& u, int& v, const S& s, int nU, int nV, int e, int pos) {
  switch (e) {
    case 0:
      u = pos, v = 0;
      break;
    case 1:
      u = nU - 1, v = pos;
      break;
    case 2:
      u = nU - 1 - pos, v = nV - 1;
      break;
    case 3:
      u = 0, v = nV - 1 - pos;
      break;
    default:
      break;
  }
}

// Border position of grid point (u, v); an inner point leaves both outputs.
template <class S>
void GridUvToEdgPnt(int& edg, int& pos, const S& s, int u, int v) {
  const int nU = s.CountU(), nV = s.CountV();
  if (v == 0 && !s.closedV) {
    edg = 0, pos = u;
  } else if (!s.closedU && u == nU - 1) {
    edg = 1, pos = v;
  } else if (!s.closedV && v == nV - 1) {
    edg = 2, pos = nU - 1 - u;
  } else if (u == 0 && !s.closedU) {
    edg = 3, pos = nV - 1 - v;
  }
}

// A corner's address moved onto the neighbouring edge of pref's parity.
template <class S>
void AlignGridPntToPrefferedEdg(int& edg, int& pos, const S& s, int pref) {
  if ((edg & 1) == (pref & 1)) return;
  if (pos == 0) {
    edg = (edg + 3) % 4;
    pos = s.EdgPntTpCountU(pref) - 1;
  } else if (pos == s.EdgPntTpCountU(edg) - 1) {
    edg = (edg + 1) % 4;
    pos = 0;
  }
}

// Every control point of edge e at exactly the position of its first one.
template <class S>
bool IsPGridEdgSingularFnc(const S& s, int e) {
  const int n = (e & 1) ? s.CountV() : s.CountU();
  if (n <= 0 || e < 0 || e > 3) return false;
  int u = 0, v = 0;
  GridEdgPntToUV(u, v, s, s.CountU(), s.CountV(), e, 0);
  const auto& first = s.GridPC(u, v);
  for (int k = 1; k < n; ++k) {
    GridEdgPntToUV(u, v, s, s.CountU(), s.CountV(), e, k);
    if (!first.IsEqualPos(s.GridPC(u, v))) return false;
  }
  return true;
}

// The same on a bare grid of references, by point id.
template <class G>
bool IsPntGridEdgSingularFnc(const G& g, int e) {
  const int n = g.EdgLength(e_Edg4(e));
  if (n <= 0 || e < 0 || e > 3) return false;
  const int first = g.EdgPnt(e_Edg4(e), 0).pntId;
  for (int k = 1; k < n; ++k)
    if (g.EdgPnt(e_Edg4(e), k).pntId != first) return false;
  return true;
}

template <class G>
bool IsEqualGrid(const G& a, const G& b) {
  if (a.nU != b.nU || a.nV != b.nV) return false;
  for (int i = 0; i < a.nU; ++i)
    for (int j = 0; j < a.nV; ++j)
      if (!a[i][j].IsEqual(b[i][j])) return false;
  return true;
}

extern template class GridSurface<double>;
extern template class GridSurface<float>;
