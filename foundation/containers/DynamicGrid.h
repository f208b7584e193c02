#pragma once
// Two-dimensional array of nU rows by nV items. U, the first index, is the master direction;
// item (i, j) is slot j of row i and every row has the same count and capacity. Items live in
// place inside the rows (one heap block per row) and move as bytes when a row grows; growth is
// linear by the caller's step. Access along the four edges and from the four corners follows
// the numbering of GridEdges.h.

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "foundation/containers/GridEdges.h"
#include "foundation/containers/Interval1D.h"
#include "foundation/system/BuildLimits.h"
#include "math/Vec.h"

template <class T>
class DynamicGrid {
 public:
  T** rows = nullptr;
  int nU = 0;
  int nV = 0;
  int capU = 0;
  int capV = 0;

  DynamicGrid() = default;
  DynamicGrid(const DynamicGrid& src) { *this = src; }
  virtual ~DynamicGrid() { ResetMem(); }

  T* operator[](int i) { return rows[i]; }
  const T* operator[](int i) const { return rows[i]; }

  // ---- storage ----

  // False, the grid left empty and the refusal noted, when the storage cannot be had.
  [[nodiscard]] bool Alloc(int u, int v) {
    // Storage held already would be lost: give it back first.
    ResetMem();
    const int cu = u > 0 ? u : 0, cv = v > 0 ? v : 0;
    if (cu == 0) {
      nV = capV = cv;
      return true;
    }
    T** table = NewTable(cu, 0);
    if (!table) return false;
    for (int i = 0; i < cu; ++i) {
      if (cv == 0) continue;
      table[i] = NewRow(cv);
      if (table[i]) continue;
      for (int k = 0; k < i; ++k) std::free(static_cast<void*>(table[k]));
      std::free(static_cast<void*>(table));
      return false;
    }
    rows = table;
    nU = capU = cu;
    nV = capV = cv;
    for (int i = 0; i < capU; ++i)
      for (int j = 0; j < nV; ++j) Construct(rows[i] + j);
    return true;
  }

  void ResetMem() {
    ResetV(0);
    ResetU(0);
    for (int i = 0; i < capU; ++i) std::free(static_cast<void*>(rows[i]));
    std::free(static_cast<void*>(rows));
    rows = nullptr;
    nU = nV = capU = capV = 0;
  }

  void ResetU(int n) {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (int i = n; i < nU; ++i)
        for (int j = 0; j < nV; ++j) rows[i][j].~T();
    nU = n;
  }

  void ResetV(int n) {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (int i = 0; i < nU; ++i)
        for (int j = n; j < nV; ++j) rows[i][j].~T();
    nV = n;
  }

  // Growth answers false, the grid as it was and the refusal noted, when a buffer cannot be had.
  [[nodiscard]] bool ReAllocMemU(int n) {
    if (capU >= n) return true;
    T** table = NewTable(n, capU);
    if (!table) return false;
    rows = table;
    for (int i = capU; i < n; ++i) {
      if (capV == 0) continue;
      rows[i] = NewRow(capV);
      if (rows[i]) continue;
      for (int k = capU; k < i; ++k) {
        std::free(static_cast<void*>(rows[k]));
        rows[k] = nullptr;
      }
      return false;  // the larger table stays: only capU counts its rows
    }
    capU = n;
    return true;
  }

  [[nodiscard]] bool ReAllocMemV(int n) {
    if (capV >= n) return true;
    if (!FitsBuffer(n)) return false;
    for (int i = 0; i < capU; ++i) {
      // A row that already grew keeps its larger block: capV stays a lower bound of every row.
      T* row = static_cast<T*>(capV > 0 ? std::realloc(static_cast<void*>(rows[i]), sizeof(T) * size_t(n))
                                        : std::malloc(sizeof(T) * size_t(n)));
      if (!row) {
        NoteBuildRefusal(e_BuildRefusal::Memory);
        if (capV == 0)
          for (int k = 0; k < i; ++k) {
            std::free(static_cast<void*>(rows[k]));
            rows[k] = nullptr;
          }
        return false;
      }
      rows[i] = row;
    }
    capV = n;
    return true;
  }

  [[nodiscard]] bool AddEmptyU(int step) {
    if (nU >= capU && !ReAllocMemU(capU + (step > 0 ? step : 1))) return false;
    for (int j = 0; j < nV; ++j) Construct(rows[nU] + j);
    ++nU;
    return true;
  }

  [[nodiscard]] bool AddEmptyV(int step) {
    if (nV >= capV && !ReAllocMemV(capV + (step > 0 ? step : 1))) return false;
    for (int i = 0; i < nU; ++i) Construct(rows[i] + nV);
    ++nV;
    return true;
  }

  // Items are copied as bytes: meant for control-point, vector and number grids.
  DynamicGrid& operator=(const DynamicGrid& src) {
    // The copy starts by releasing this grid: copying from itself would read freed rows.
    if (this == &src) return *this;
    ResetMem();
    if (!Alloc(src.nU, src.nV)) return *this;  // left empty, the refusal noted
    for (int i = 0; i < nU; ++i)
      if (nV > 0)
        std::memcpy(static_cast<void*>(rows[i]), static_cast<const void*>(src.rows[i]),
                    sizeof(T) * size_t(nV));
    return *this;
  }

  // The sub-grid of src given by two index intervals (inside src, not wrapping).
  [[nodiscard]] bool AllocINTR(const DynamicGrid& src, const Interval1D& iu, const Interval1D& iv) {
    if (!Alloc(iu.count, iv.count)) return false;
    for (int i = 0; i < nU; ++i)
      for (int j = 0; j < nV; ++j) rows[i][j] = src.rows[iu.start + i][iv.start + j];
    return true;
  }

  // ---- filling and arithmetic ----

  // A regular grid of points: the spans are the whole extents; nU and nV are at least 2.
  [[nodiscard]] bool AllocScale(int u, int v, const Vec3<double>& origin, const Vec3<double>& spanU,
                                const Vec3<double>& spanV) {
    if (!Alloc(u, v)) return false;
    Vec3<double> stepU = spanU / double(u - 1);
    Vec3<double> stepV = spanV / double(v - 1);
    for (int i = 0; i < nU; ++i)
      for (int j = 0; j < nV; ++j) rows[i][j] = (origin + stepU * double(i)) + stepV * double(j);
    return true;
  }

  // Each item becomes the position of the point whose index stands at the same place in the
  // index grid; this grid already has the index grid's size.
  template <class P>
  void Set(const P& points, const DynamicGrid<int>& index) {
    for (int i = 0; i < nU; ++i)
      for (int j = 0; j < nV; ++j) rows[i][j] = points.Pos(index.rows[i][j]);
  }

  // This grid becomes the matrix product a * b (b has at least a.nV rows).
  [[nodiscard]] bool DotAB(const DynamicGrid& a, const DynamicGrid& b) {
    if (!Alloc(a.nU, b.nV)) return false;
    for (int i = 0; i < nU; ++i)
      for (int k = 0; k < nV; ++k) {
        T sum = T(0);
        for (int l = 0; l < a.nV; ++l) sum += a.rows[i][l] * b.rows[l][k];
        rows[i][k] = sum;
      }
    return true;
  }

  // True when the whole net collapses onto one stored point.
  bool IsSingular() const {
    if (nU <= 0) return true;
    for (int i = 0; i < nU; ++i)
      for (int j = 0; j < nV; ++j)
        if (rows[i][j].pntId != rows[0][0].pntId) return false;
    return true;
  }

  // ---- edges, corners and relative access ----

  int EdgLength(e_Edg4 e) const { return (int(e) & 1) ? nV : nU; }

  const T& EdgPnt(e_Edg4 e, int k) const { return At(EdgIndex(e, k)); }
  T& EdgPntM(e_Edg4 e, int k) { return At(EdgIndex(e, k)); }

  // Grid indices (u, v) of item k of edge e; edge 0 and values outside 1..3 give (k, 0).
  Vec2<int> EdgPntII(e_Edg4 e, int k) const {
    if (int(e) < 1 || int(e) > 3) return Vec2<int>(k, 0);
    return EdgIndex(e, k);
  }

  // a steps along edge e, b steps inward from it.
  const T& EdgUVPnt(e_Edg4 e, int a, int b) const { return At(RelIndex(int(e), a, b)); }
  T& EdgUVPntM(e_Edg4 e, int a, int b) { return At(RelIndex(int(e), a, b)); }

  // The grid seen from corner c: (0, 0) is the corner, (a, 0) item a of edge c.
  const T& ExGridIndexed(e_Corn4 c, int a, int b) const { return At(RelIndex(int(c), a, b)); }

  // The item at corner c, or none for a value outside 0..3.
  const T* Corn(e_Corn4 c) const { return CornIndex(c) ? &At(RelIndex(int(c), 0, 0)) : nullptr; }
  T* CornM(e_Corn4 c) { return CornIndex(c) ? &At(RelIndex(int(c), 0, 0)) : nullptr; }

  void SetEdg(const T& value, e_Edg4 e) {
    if (int(e) < 0 || int(e) > 3) return;
    for (int k = 0, n = EdgLength(e); k < n; ++k) EdgPntM(e, k) = value;
  }

  // Lays array items 0..length-1 along edge e, in its direction (order 0) or against it (1).
  template <class A>
  void SetEdg(const A& array, e_Edg4 e, e_Order order) {
    if (int(e) < 0 || int(e) > 3 || int(order) < 0 || int(order) > 1) return;
    int n = EdgLength(e);
    for (int k = 0; k < n; ++k) EdgPntM(e, int(order) == 0 ? k : n - 1 - k) = array.items[k];
  }

  // Reads edge e into an array sized to the edge's length; another value leaves it unchanged.
  template <class A>
  void CalculateEdgPnt(A& array, e_Edg4 e) const {
    if (int(e) < 0 || int(e) > 3) return;
    int n = EdgLength(e);
    if (!array.ReAlloc(n)) return;
    for (int k = 0; k < n; ++k) array.items[k] = EdgPnt(e, k);
  }

  // ---- rows and columns ----

  template <class A>
  void SetMaster(const A& array, int v) {
    for (int i = 0; i < nU; ++i) rows[i][v] = array.items[i];
  }

  template <class A>
  void SetSlave(const A& array, int u) {
    for (int j = 0; j < nV; ++j) rows[u][j] = array.items[j];
  }

  template <class A>
  void ExportMasterArray(A& array, int v) const {
    if (!array.ReAlloc(nU)) return;
    for (int i = 0; i < nU; ++i) array.items[i] = rows[i][v];
  }

  // Keeps count rows from row first, moved to the front; capacities stay.
  void CropInMasterArray(int first, int count) {
    if (count <= 0) return;
    for (int i = 0; i < count; ++i)
      for (int j = 0; j < nV; ++j) rows[i][j] = rows[first + i][j];
    nU = count;
  }

  // Keeps count positions from position first in every row, moved to the front.
  void CropInSlaveArray(int first, int count) {
    if (count <= 0) return;
    for (int j = 0; j < count; ++j)
      for (int i = 0; i < nU; ++i) rows[i][j] = rows[i][first + j];
    nV = count;
  }

 private:
  static void Construct(T* p) { new (p) T(); }

  static bool FitsBuffer(long long n) {
    if (n <= INT_MAX && size_t(n) <= MaxBufferBytes() / sizeof(T)) return true;
    NoteBuildRefusal(e_BuildRefusal::Memory);
    return false;
  }

  static T* NewRow(int n) {
    if (!FitsBuffer(n)) return nullptr;
    T* row = static_cast<T*>(std::malloc(sizeof(T) * size_t(n)));
    if (!row) NoteBuildRefusal(e_BuildRefusal::Memory);
    return row;
  }

  // A row table of n rows keeping the first `keep` of the present one; new rows start empty.
  T** NewTable(int n, int keep) {
    if (size_t(n) > MaxBufferBytes() / sizeof(T*)) {
      NoteBuildRefusal(e_BuildRefusal::Memory);
      return nullptr;
    }
    T** table = static_cast<T**>(keep > 0 ? std::realloc(static_cast<void*>(rows), sizeof(T*) * size_t(n))
                                          : std::malloc(sizeof(T*) * size_t(n)));
    if (!table) {
      NoteBuildRefusal(e_BuildRefusal::Memory);
      return nullptr;
    }
    for (int i = keep; i < n; ++i) table[i] = nullptr;
    return table;
  }

  const T& At(const Vec2<int>& ij) const { return rows[ij.x][ij.y]; }
  T& At(const Vec2<int>& ij) { return rows[ij.x][ij.y]; }

  static bool CornIndex(e_Corn4 c) { return int(c) >= 0 && int(c) <= 3; }

  Vec2<int> EdgIndex(e_Edg4 e, int k) const {
    switch (int(e)) {
      case 0:
        return Vec2<int>(k, 0);
      case 1:
        return Vec2<int>(nU - 1, k);
      case 2:
        return Vec2<int>(nU - 1 - k, nV - 1);
      case 3:
        return Vec2<int>(0, nV - 1 - k);
    }
    return Vec2<int>(0, 0);
  }

  Vec2<int> RelIndex(int e, int a, int b) const {
    switch (e) {
      case 0:
        return Vec2<int>(a, b);
      case 1:
        return Vec2<int>(nU - 1 - b, a);
      case 2:
        return Vec2<int>(nU - 1 - a, nV - 1 - b);
      case 3:
        return Vec2<int>(b, nV - 1 - a);
    }
    return Vec2<int>(0, 0);
  }
};

// Views on one line of a grid, giving the items in place: U views item (k, fixed) for k < nU,
// V views item (fixed, k) for k < nV. The count is taken when the view is made.
template <class P, class G = DynamicGrid<P>>
class GridMArrayU {
 public:
  G& grid;
  int fixed;
  int count;
  GridMArrayU(G& g, int v) : grid(g), fixed(v), count(g.nU) {}
  P& operator[](int k) const { return grid.rows[k][fixed]; }
};

template <class P, class G = DynamicGrid<P>>
class GridMArrayV {
 public:
  G& grid;
  int fixed;
  int count;
  GridMArrayV(G& g, int u) : grid(g), fixed(u), count(g.nV) {}
  P& operator[](int k) const { return grid.rows[fixed][k]; }
};

template <class P, class G = DynamicGrid<P>>
class GridArrayU {
 public:
  const G& grid;
  int fixed;
  int count;
  GridArrayU(const G& g, int v) : grid(g), fixed(v), count(g.nU) {}
  const P& operator[](int k) const { return grid.rows[k][fixed]; }
};

template <class P, class G = DynamicGrid<P>>
class GridArrayV {
 public:
  const G& grid;
  int fixed;
  int count;
  GridArrayV(const G& g, int u) : grid(g), fixed(u), count(g.nV) {}
  const P& operator[](int k) const { return grid.rows[fixed][k]; }
};
