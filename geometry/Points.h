#pragma once
// Points: the shared point store under NURBS objects, meshes, curve sets and surfaces. Elements
// refer to a point by its index in the point list; each record carries what the write-back to
// the host needs. Exists in double (model and tools) and float (display) precision.
// No lock and no index check: callers pass indices of this store.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/Interval1D.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/surfaces/PntTopo.h"
#include "math/PAxis.h"
#include "math/Vec.h"

class MemBlockReader;
class MemBlockWriter;
template <class V, class T>
class VectorArray;

// Point states as the write-back reads them.
enum : int32_t {
  kPntStateElem = 0,   // taken from an element store
  kPntStateHost = 1,   // exists unchanged in the host
  kPntStateNew = 2,    // to be created in the host
  kPntStateMoved = 3,  // the host point is moved to pos
};

// One stored point, copied bytewise.
template <class T>
struct Pnt {
  Vec3<T> pos;
  int32_t state = kPntStateNew;
  void* platfPnt = nullptr;  // the host's point id, opaque; null when the point has none
  Interval1D topoIntr;       // entries in the incidence list, {-1, 0} when not computed
  Interval1D uvIntr;         // entries in the UV list, {-1, 0} when none
  int32_t elemPntI = -1;     // index in the element store it was taken from, -1 otherwise

  // Principal views (0..5) move only the two in-plane coordinates, free views all three. Host
  // points and points already moved stay where they are; an element point becomes a moved one.
  void Drag(const Vec3<T>& target, e_PAxis axis);
};

// One UV value of one UV map.
template <class T>
struct PntUv {
  int32_t uvMapI = -1;
  Vec2<T> uv;
};

template <class T>
class Points {
 public:
  DynamicArray<Pnt<T>> pnts;     // a point's index here is its identity everywhere
  DynamicArray<PntTopo> topos;   // element-point incidences, grouped per point
  DynamicArray<PntUv<T>> uvs;    // UV values of points and references, grouped in intervals

  Points() = default;
  virtual ~Points() = default;

  int Count() const { return pnts.count; }
  const Vec3<T>& Pos(int i) const { return pnts.items[i].pos; }

  // ---- adding ----

  // Appends a copy of a whole record; returns its index.
  int AddPoint(const Pnt<T>& p, int step);
  // Appends a new point at pos (state 2, no host point, empty intervals); returns its index.
  int AddNewPoint(const Vec3<T>& pos, int step);
  // The same in state 0, remembering the element-store point it came from.
  int AddElemPoint(const Vec3<T>& pos, int elemPntI, int step);
  // A new point per position (or per listed position); the step is the number added.
  void AddPntPos(const VectorArray<Vec3<T>, T>& list);
  void AddPntPos(const VectorArray<Vec3<T>, T>& list, const DynamicArray<int>& indices);
  // Appends every point of other as a new point; intervals and host points are copied as they are.
  void AddPntsAsNew(const Points& other);

  // ---- memory ----

  // Meant for an empty store: gives each list the capacity asked for (none when not positive).
  void AllocMem(int pointCapacity, int uvCapacity);
  // A list without storage gets exactly capacity + more; one with storage grows only for more > 0.
  void EnlargeMem(int morePoints, int moreUvs);

  // ---- queries ----

  // First point nearer than eps on every axis (strictly); -1 when none.
  int FindPntPos(const Vec3<T>& pos, T eps) const;
  // Index in topos of the point's entry at topo's element, loop, edge and point on edge; -1 when none.
  int FindPntPtTopoI(int point, const PntTopo& topo) const;
  bool IsPntElemIncid(int point, int elem) const;
  bool IsPntElemIhEdgIncid(int point, int elem, int ih, int edg) const;
  // The reference's own UV value for the map, else its point's; {-1, (0, 0)} when neither has it.
  template <class R>
  PntUv<T> FindP_Pnt_Uv(const R& ref, int uvMapI) const {
    int k = FindUvInIntr(ref.uv, uvMapI);
    if (k < 0 && ref.pntId >= 0) k = FindUvInIntr(pnts.items[ref.pntId].uvIntr, uvMapI);
    return k >= 0 ? uvs.items[k] : PntUv<T>();
  }
  // Index in uvs of the interval's entry for the map; -1 when none.
  int FindUvInIntr(const Interval1D& intr, int uvMapI) const;
  // The positions in order; the list ends with count = capacity = number of points.
  void ExportPntPos(VectorArray<Vec3<T>, T>& list) const;
  // Positions and UV entries within eps per coordinate (UV entries of the same map); err is the
  // largest distance met, 0 when false. States, host points and intervals are not compared.
  bool IsEqualErrThresh(T& err, const Points& other, T eps) const;

  // ---- editing ----

  // Each slot of b near a point of a (taken in order) takes that point's index; whether any changed.
  bool Merge(const DynamicArray<int>& a, DynamicArray<int>& b, T eps) const;
  bool Merge(const DynamicGrid<int>& a, DynamicArray<int>& b, T eps) const;
  // Within one list: every later duplicate takes the earliest index.
  bool MergeArr(DynamicArray<int>& list, T eps) const;

  // A reference without a stored point gets a new one at its Cartesian position.
  template <class U>
  void RefreshNewPnt(U& r, int step) {
    if (r.pntId < 0) r.pntId = AddNewPoint(r.CalcCp(), step);
  }
  // The last wrap references repeat the first ones (a closed chain): they only take over the ids
  // of the references they repeat, and only where they have none.
  template <class U>
  void RefreshNewPnt(ObjectArray<U>& refs, int wrap) {
    int n = refs.count - wrap;
    for (int j = 0; j < n; ++j) RefreshNewPnt(refs.items[j], refs.count);
    if (wrap <= 0 || n <= 0) return;
    for (int j = n; j < refs.count; ++j)
      if (refs.items[j].pntId < 0) refs.items[j].pntId = refs.items[j % n].pntId;
  }
  // A periodic grid: the wrapped columns, then the wrapped rows, become whole copies of the
  // references they repeat, whatever they held (the item keeps its own kind).
  template <class U>
  void RefreshNewPnt(DynamicGrid<U>& grid, int wrapU, int wrapV) {
    int nU = grid.nU - wrapU, nV = grid.nV - wrapV;
    for (int i = 0; i < nU; ++i)
      for (int j = 0; j < nV; ++j) RefreshNewPnt(grid[i][j], grid.nU * grid.nV);
    if (nU <= 0 || nV <= 0) return;
    for (int i = 0; i < nU; ++i)
      for (int j = nV; j < grid.nV; ++j) grid[i][j] = grid[i][j % nV];
    for (int i = nU; i < grid.nU; ++i)
      for (int j = 0; j < grid.nV; ++j) grid[i][j] = grid[i % nU][j];
  }

  // Copies the referenced point of src into this store once (map[i] == -1 marks "not yet") and
  // points the reference at the copy; only its point id and state are touched.
  template <class P>
  void RemapP(P& r, DynamicArray<int>& map, const Points& src, int step) {
    if (r.pntId < 0) return;
    r.pntId = RemapIndex(r.pntId, map, src, step);
    r.state = -1;
  }
  template <class P>
  void RemapP(ObjectArray<P>& refs, DynamicArray<int>& map, const Points& src) {
    for (int j = 0; j < refs.count; ++j) RemapP(refs.items[j], map, src, refs.count);
  }
  template <class P>
  void RemapP(DynamicGrid<P>& grid, DynamicArray<int>& map, const Points& src) {
    for (int i = 0; i < grid.nU; ++i)
      for (int j = 0; j < grid.nV; ++j) RemapP(grid[i][j], map, src, grid.nU * grid.nV);
  }
  // The same for a bare point index; no state. A negative index names no point and stays.
  void RemapPntLegacy(int& index, DynamicArray<int>& map, const Points& src, int step) {
    if (index >= 0) index = RemapIndex(index, map, src, step);
  }

  // Sets the map's value in the interval: in place when present, else the interval moves to the
  // end of the UV list one entry longer (the old entries stay behind, unreferenced).
  void AddUvToUvIntr(Interval1D& intr, const Vec2<T>& uv, int uvMapI, int step);
  // Drops the map's entry from the interval by swapping it with the interval's last one.
  void RemoveUvFromUvIntr(Interval1D& intr, int uvMapI);

  // Coordinate-wise product and difference, of every point or of the points of range.
  void AritmeticMul(const Vec3<T>& v);
  void Mul(const Vec3<T>& v) { AritmeticMul(v); }
  void AritmeticSub(const Vec3<T>& v);
  void AritmeticMul(const Vec3<T>& v, const Interval1D& range);
  void AritmeticSub(const Vec3<T>& v, const Interval1D& range);

  // ---- stream ----

  // int32 n; n x (x, y, z, uvIntr start, uvIntr count); int32 m; m x (u, v, uvMapI).
  bool Export(MemBlockWriter& writer) const;
  // Appends the points as new points with their stored UV intervals and replaces the UV list by
  // exactly the stored entries. On a failed read, a count larger than the bytes left or an
  // interval outside the stored UV list, false and the store is as it was.
  bool Import(MemBlockReader& reader, double version);

 private:
  int RemapIndex(int i, DynamicArray<int>& map, const Points& src, int step) {
    // A map that could not be had is short: what it does not reach names no point.
    if (i >= map.count) return -1;
    if (map.items[i] == -1) map.items[i] = AddPoint(src.pnts.items[i], step);
    return map.items[i];
  }
  bool MergeIndex(int x, DynamicArray<int>& b, T eps) const;
  template <class Pred>
  int FindTopo(int point, Pred pred) const;
};
