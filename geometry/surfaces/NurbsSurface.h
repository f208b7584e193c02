#pragma once
// NurbsSurface: the rational tensor-product surface element (type 7): a control net of weighted
// point references over the grid surface base. Its stream carries point ids, weights and UV
// intervals, never positions; a loaded net takes its positions from the point store.
// Instantiated for double and float in NurbsSurface.cpp.

#include <cstdint>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/GridEdges.h"
#include "foundation/containers/IdxItem.h"
#include "geometry/curves/SegCut.h"
#include "geometry/surfaces/GridSurface.h"
#include "math/CSys.h"
#include "math/PAxis.h"

template <class V, class T>
class VectorArray;
template <class T>
class NurbsSegment;
template <class T>
class KnotInsert;
template <class T>
struct EdgSpot;
struct SIEP;

template <class T>
class NurbsSurface : public GridSurface<T> {
 public:
  using Element<T>::pnts;
  using Element<T>::gpol;
  using Element<T>::box;
  using Element<T>::bubble;
  using Element<T>::elemId;
  using GridSurface<T>::closedU;
  using GridSurface<T>::closedV;
  using GridSurface<T>::knotU;
  using GridSurface<T>::knotV;
  using GridSurface<T>::DU;
  using GridSurface<T>::DV;

  DynamicGrid<PntPw<T>> grid;  // CountU() rows of CountV() items

  explicit NurbsSurface(const Points<T>& store, st_GCorePolygon* hostPol = nullptr) : GridSurface<T>(store) {
    gpol = hostPol;
  }
  ~NurbsSurface() override = default;

  // ---- construction ----
  Element<T>* Clone(const Points<T>& store) const override;
  void Copy(const Element<T>& other) override;
  GridSurface<T>* CloneEmptyGSur() const override { return new NurbsSurface(*pnts); }
  void AllocIntrP(const GridSurface<T>& src, const Interval1D& rows, const Interval1D& cols) override;
  // The net of an id grid (a closed direction repeats its first row or column at the end), with
  // weights of the same size or 1. Refused, leaving the surface as it was: fewer than 2 rows or
  // columns, an id outside the store, a weight grid of another size.
  bool AllocGrid(const DynamicGrid<int>& idx, const DynamicGrid<T>* weights);
  // The ruled surface between two segments of equal point count; false when the counts differ.
  bool Alloc2SegU(const BaseSegment<T>& s0, const BaseSegment<T>& s1);

  // ---- surfaces from data (double only; a false answer leaves the surface as it was) ----
  // The loft through compatible sections; the box is the union of the sections' boxes.
  bool AllocLoftSegU(const Container<NurbsSegment<T>>& sections, const VectorArray<Vec3<T>, T>& startTan,
                     const VectorArray<Vec3<T>, T>& endTan, bool closed);
  // The Gordon patch through two families of crossing curves.
  bool AlloPatch(const Container<NurbsSegment<T>>& uCurves, const Container<NurbsSegment<T>>& vCurves,
                 const DynamicGrid<Vec3<T>>& crossings, T tol, bool shareBoundary);
  // The patch bounded by four curves meeting at their ends; rows are not used.
  bool PatchLegacy(const NurbsSegment<T>& uFirst, const NurbsSegment<T>& uLast, const NurbsSegment<T>& vFirst,
                   const NurbsSegment<T>& vLast, const Container<VectorArray<Vec3<T>, T>>* rows);
  // The surface through the stored points of an id grid (a closed direction repeats its first
  // row or column at the end); new points for the control points, the corner points kept when
  // open. False, nothing changed and nothing added to the store: fewer than 2 rows or columns,
  // an id outside the store, a grid closed both ways, or points that fix no surface.
  bool AddInterp(Points<T>& store, const DynamicGrid<int>& idx);

  // ---- element slots ----
  void RefreshBox() override;
  void RemapPntLegacy(Remap<T>& r) override;
  bool IsEqual(const Element<T>& o) const override;
  // elemId, nU, nV, nU x nV (id, weight, UV start, UV count), knot U, knot V. A refused stream
  // leaves the surface as it was.
  bool Import(MemBlockReader& r, double version) override;
  bool Export(MemBlockWriter& w) const override;
  void Log(const char* text, int n) const override;
  int Type() const override { return kElemNurbsSurface; }
  f_ElemType Flag() const override { return 0x80; }
  f_SnapMask SurfSNapMask() const override { return 0x180; }
  int Pnt(const PntTopo& a) const override { return grid[a.u][a.v].pntId; }
  const PRef<T>& PC(const PntTopo& a) const override { return grid[a.u][a.v]; }
  PRef<T>& PM(const PntTopo& a) override { return grid[a.u][a.v]; }
  const PRef<T>& TpPC(const PntTopo& a) const override { return grid[a.u % DU()][a.v % DV()]; }
  PRef<T>& TpPM(const PntTopo& a) override { return grid[a.u % DU()][a.v % DV()]; }
  const Interval1D& Uv(const PntTopo& a) const override { return grid[a.u][a.v].uv; }
  void RefreshNewPnt(Points<T>& store) override;

  // ---- grid surface slots ----
  GridSurface<T>* CloneInsertKnot(const DynamicArray<T>* us, const DynamicArray<T>* vs) const override;
  GridSurface<T>* CloneRemoveKnot(const EdgTopo& e, const DynamicArray<int>& idx) const override;
  // A NURBS surface is not moved through a foot point: nothing changes.
  void ReposFP(SurFoot<T, Vec3<T>>& f) override;
  void ShiftClosedU(int n) override;
  void ShiftClosedV(int n) override;
  void CalcPnt(Vec3<T>& p, T u, T v) const override;
  void CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const override;
  void CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const override;
  bool CalcRayNorm(BRay<T>& r, T u, T v) const override;
  // Folds (x*w, y*w, z*w, w) of every item, row by row, into a running sum.
  void WangSumF32(unsigned& sum) const override;
  int CountU() const override { return grid.nU; }
  int CountV() const override { return grid.nV; }
  int operator[](const GP& g) const override { return grid[g.u][g.v].pntId; }
  int PntLegacy(int u, int v) const override { return grid[u][v].pntId; }
  const PRef<T>& GridPC(int u, int v) const override { return grid[u][v]; }
  // The stored point's position (the reference's own copy for a reference without one).
  void Cp(Vec3<T>& p, const GP& g) const override;
  void Pw(PntPw<T>& out, const GP& g) const override { out = grid[g.u][g.v]; }
  T Weight(const GP& g) const override { return grid[g.u][g.v].pw.w; }

  // ---- evaluation ----
  bool CalcPntCSys(CSys<T>& cs, T u, T v) const;
  // Points (and normals) on the iso grid, V outer and U inner; returns the two counts.
  Vec2<int> EvalIsoPntsNorms(VectorArray<Vec3<T>, T>& out, VectorArray<Vec3<T>, T>* norms, int n, bool flag) const;

  // ---- edges and iso-curves (NurbsSurfaceEdg.cpp, double only) ----
  // The iso-curve crossing an edge at its parameter t: 0 for a U-fixed curve, 1 for a V-fixed
  // one, -1 (seg untouched) for an edge outside 0..3.
  int CalcIsoSeg(NurbsSegment<T>& seg, int edge, T t) const;
  // The curve u = fixed (running along V) and v = fixed (along U), as exact NURBS segments.
  void CalcIsoSeg_tUfix(NurbsSegment<T>& seg, T u) const;
  void CalcIsoSeg_tVfix(NurbsSegment<T>& seg, T v) const;
  void CalcEdgIsoT(DynamicArray<T>& ts, int edge) const;
  // u and v of edge parameter t, the parameter on the opposite edge, and the edge parameter of a
  // surface point; -1 (0 for the last) outside 0..3.
  T CalcEdgT_tU(int edge, T t) const;
  T CalcEdgT_tV(int edge, T t) const;
  T CalcOpposEdgT(int edge, T t) const;
  T CalcSurCutUV_EdgT(int edge, const Vec2<T>& uv) const;
  // The edge address of grid point (u, v); a corner belongs to the edge that starts there.
  void CalcPnt_SurfPntI(SIEP& out, int u, int v, int elem) const;
  // The surface frame at edge parameter t, I turned along the edge.
  void CalcEdgCSys(CSys<T>& out, int edge, T t) const;
  void CalcEdgStartTan(Vec3<T>& out, int edge) const;
  void CalcEdgEndTan(Vec3<T>& out, int edge) const;
  // Frames at the edge's iso parameters; with a neighbour, its tangents at the ends where this
  // surface's adjacent edge is collapsed.
  void CalcEdgSpots(Container<EdgSpot<T>>& spots, int edge, const NurbsSurface* neighbour) const;
  // The edge's items take the segment's references; nothing across a closed direction.
  void MergeEdg(int edge, const BaseSegment<T>& seg);
  void MergeEdg0(const BaseSegment<T>& seg);
  void MergeEdg1(const BaseSegment<T>& seg);
  void MergeEdg2(const BaseSegment<T>& seg);
  void MergeEdg3(const BaseSegment<T>& seg);
  void ConnectSegToSurfLegacy(Points<T>& store, e_Edg4 edge, BaseSegment<T>& seg, bool reversed);
  // Nothing when the two edges' counts differ.
  static void ConnectSurfToSurfLegacy(Points<T>& store, NurbsSurface& a, e_Edg4 edgeA, NurbsSurface& b,
                                      e_Edg4 edgeB, bool reversed);

  // ---- editing (NurbsSurfaceEdit.cpp, double only) ----
  // Moves the stored point of item g (a new or host point; a host point becomes modified): all
  // three coordinates in a free view, the view's two otherwise. False for other states.
  bool DragCP(Points<T>& store, const GP& g, const Vec3<T>& pos, e_PAxis axis);
  // Moves up to four items so that S(u, v) reaches target and appends their grid positions;
  // nothing where the step is not finite.
  void DragFootPnt(DynamicArray<GP>& moved, const Vec3<T>& target, T u, T v, bool singleU, bool singleV);
  // Moves one item (and its wrapped copy) towards the target; the distance there was to cover.
  T ReposCP(const Vec3<T>& target, const IdxItem<T>& iu, const IdxItem<T>& iv, const Vec2<int>& distinct);
  // This surface := src offset by dist along the rays (indexed by point id) of its points.
  void AddExtruded(const DynamicArray<BRay<T>>& rays, const NurbsSurface& src, T dist);
  // Exchanges U and V, reversing the normal.
  void FlipNormal();
  static void FlipNormal(DynamicGrid<SObject<NurbsSurface>>& surfs);
  // Knot insertion cropped by the request's flags; false (nothing changed) for an empty request.
  bool InsertKnotU(const KnotInsert<T>& ins);
  bool InsertKnotV(const KnotInsert<T>& ins);
  bool InsertKnotU(DynamicGrid<PntPw<T>>& net, BKnot<T>& knot, const KnotInsert<T>& ins) const;
  bool InsertKnotV(DynamicGrid<PntPw<T>>& net, BKnot<T>& knot, const KnotInsert<T>& ins) const;
  // Raises one direction to degree p (at most 3); false, nothing changed, otherwise.
  bool DegreeElevateU(int p);
  bool DegreeElevateV(int p);
  // Every item's homogeneous position again from its stored point, weights kept.
  void RefreshP();
  void ExportCP(VectorArray<Vec3<T>, T>& out) const;

  // ---- iso-curve foot points ----
  bool IterateFootPntIsoU(SegCut<T>& out, const BRay<T>& ray, T t0, T t1, T u, T maxDist) const;
  bool IterateFootPntIsoV(SegCut<T>& out, const BRay<T>& ray, T t0, T t1, T v, T maxDist) const;
  bool IterateFootPntAxisIsoU(SegCut<T>& out, const Vec3<T>& target, e_PAxis axis, T t0, T t1, T u,
                              T maxDist) const;
  bool IterateFootPntAxisIsoV(SegCut<T>& out, const Vec3<T>& target, e_PAxis axis, T t0, T t1, T v,
                              T maxDist) const;
};

extern template class NurbsSurface<double>;
extern template class NurbsSurface<float>;
