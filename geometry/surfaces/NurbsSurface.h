#pragma once
// NurbsSurface: the rational tensor-product surface element (type 7): a control net of weighted
// point references over the grid surface base. Its stream carries point ids, weights and UV
// intervals, never positions; a loaded net takes its positions from the point store.
// Instantiated for double and float in NurbsSurface.cpp.

#include <cstdint>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/SegCut.h"
#include "geometry/surfaces/GridSurface.h"
#include "math/CSys.h"

template <class V, class T>
class VectorArray;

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
