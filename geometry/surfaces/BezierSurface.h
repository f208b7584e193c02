#pragma once
// BezierSurface: the polynomial grid surface element (type 6): a control net of plain point
// references (every weight 1) over the grid surface base. Its stream carries point ids and UV
// intervals, never positions; a loaded net takes its positions from the point store.
// Instantiated for double and float in BezierSurface.cpp; the id-grid builders are double only.

#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/GridSurface.h"

template <class T>
class Remap;

template <class T>
class BezierSurface : public GridSurface<T> {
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

  DynamicGrid<PntP<T>> grid;  // CountU() rows of CountV() items

  explicit BezierSurface(const Points<T>& store, st_GCorePolygon* hostPol = nullptr) : GridSurface<T>(store) {
    gpol = hostPol;
  }
  ~BezierSurface() override = default;

  // ---- construction ----
  Element<T>* Clone(const Points<T>& store) const override;
  void Copy(const Element<T>& other) override;
  GridSurface<T>* CloneEmptyGSur() const override { return new BezierSurface(*pnts); }
  void AllocIntrP(const GridSurface<T>& src, const Interval1D& rows, const Interval1D& cols) override;
  // The net of an id grid (a closed direction repeats its first row or column at the end).
  // Refused, leaving the surface as it was: fewer than 2 rows or columns, an id outside the store.
  bool AllocGrid(const DynamicGrid<int>& ids);
  // The same from ids and UV intervals of the remap's source store: each point (and its UV
  // records) copied into this surface's store once, into room the caller reserved. Refused as
  // above, and when uvs is missing or of another size.
  bool AllocGrid(Remap<T>& remap, const DynamicGrid<int>& ids, const DynamicGrid<Interval1D>* uvs);

  // ---- element slots ----
  void RefreshBox() override;
  void RemapPntLegacy(Remap<T>& r) override;
  bool IsEqual(const Element<T>& o) const override;
  // elemId, nU, nV, nU x nV (id, UV start, UV count), knot U, knot V. A refused stream leaves the
  // surface as it was.
  bool Import(MemBlockReader& r, double version) override;
  bool Export(MemBlockWriter& w) const override;
  void Log(const char* text, int n) const override;
  int Type() const override { return kElemBezierSurface; }
  f_ElemType Flag() const override { return 0x40; }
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
  // Moves the control points of the foot's span so that the surface passes through its point.
  void ReposFP(SurFoot<T, Vec3<T>>& f) override;
  void ShiftClosedU(int n) override;
  void ShiftClosedV(int n) override;
  void CalcPnt(Vec3<T>& p, T u, T v) const override;
  void CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const override;
  void CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const override;
  bool CalcRayNorm(BRay<T>& r, T u, T v) const override;
  // Folds the position of every item, row by row, into a running sum.
  void WangSumF32(unsigned& sum) const override;
  int CountU() const override { return grid.nU; }
  int CountV() const override { return grid.nV; }
  int operator[](const GP& g) const override { return grid[g.u][g.v].pntId; }
  int PntLegacy(int u, int v) const override { return grid[u][v].pntId; }
  const PRef<T>& GridPC(int u, int v) const override { return grid[u][v]; }
  void Cp(Vec3<T>& p, const GP& g) const override { p = grid[g.u][g.v].pos; }
  // A new weighted reference to item g's point: weight 1, no UV records.
  void Pw(PntPw<T>& out, const GP& g) const override;
  T Weight(const GP& g) const override { return T(1); }
};

extern template class BezierSurface<double>;
extern template class BezierSurface<float>;
