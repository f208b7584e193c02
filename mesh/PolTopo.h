#pragma once
// Polygon topology: one list per store point of every (polygon, position) at which a polygon
// uses the point, and the incidence queries every mesh tool asks through it. BTopo is the
// interface the shared polygon unification works through; the quad element store's record
// topology implements it too. PolTopo<double, Pol> is instantiated in PolTopo.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/Points.h"
#include "geometry/TopoRecords.h"
#include "mesh/PntListTable.h"

template <class I>
class BTopo {
 public:
  virtual ~BTopo() = default;
  virtual I PolCount() const = 0;
  virtual I PolPntCount(I pol) const = 0;
  virtual I const* PolPntArray(I pol) const = 0;
  virtual void TwoPntIncidPolys(I a, I b, DynamicArray<SIEP>& out, bool unique) const = 0;

  // The outline of the listed edge-connected polygons, merged one edge neighbour at a time;
  // with groups (a group per polygon) only neighbours of the first polygon's group are merged.
  // Polygons outside the list are never merged.
  void UnifyPolys(DynamicArray<I>& outline, DynamicArray<I>& polys, DynamicArray<I>* groups) const;
};

template <>
void BTopo<int>::UnifyPolys(DynamicArray<int>& outline, DynamicArray<int>& polys, DynamicArray<int>* groups) const;

template <class T, class P>
class PolTopo : public BTopo<int> {
 public:
  Container<P>* pols;                   // the mesh's polygons; slots may be empty
  Points<T>* pnts;                      // the mesh's point store
  PntListTable<PPI> pntPols;  // per store point, in the order added

  PolTopo(Container<P>& polygons, Points<T>& points) : pols(&polygons), pnts(&points) {}

  // ---- building ----
  // Sizes the table to the point count (existing lists untouched) and adds every polygon.
  void AllocPntPolI();
  void AllocPntPolI(DynamicArray<int> const& list);
  void AddPolPntPolI(int pol);
  void RemovePol(int pol);
  // The table holds one list per store point.
  bool IsAlloc() const { return pntPols.count == pnts->Count() && pntPols.count > 0; }

  // ---- BTopo ----
  int PolCount() const override { return pols->count; }
  int PolPntCount(int pol) const override;
  int const* PolPntArray(int pol) const override;
  // Records (p, 0, k, 0) for an edge k from a to b and (p, 0, j, 1) for an edge j from b to a; with
  // unique a polygon met twice (a bridge) is dropped together with its earlier record.
  void TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool unique) const override;
  // The unique records of the edge a-b are one, of pol: the edge is open there.
  bool IsEdgeOnlyOf(int pol, int a, int b) const;

  // ---- queries ----
  void PntIncidPolys(int pnt, DynamicArray<int>& out) const;
  void PntIncidPolys(int pnt, DynamicArray<PPI>& out) const;
  int FindNPntSharedPol(DynamicArray<int> const& pnts) const;
  int PntInPolIncid(DynamicArray<int>& out, int pnt, int pol) const;
  // Sorted ascending, without repeats, pol itself left out.
  void PolIncidPolys(int pol, DynamicArray<int>& out) const;
  bool IsPolConnectedPol(int pol, int other) const;
  // Replaces out by the sorted neighbours of pnt along polygon edges.
  void PntIncidPnts(int pnt, DynamicArray<int>& out) const;
  bool IsTopoPol(int pol) const;
  void PolEdgIncidPolys(PE const& edge, DynamicArray<int>& out) const;
  // The polygon across the edge; -1 for a boundary, a bridge or an edge of three or more.
  int PolEdgIncidPol(PE const& edge) const;

 private:
  template <class Out>
  void EdgeRecs(int a, int b, Out& out, bool unique) const;
  const DynamicArray<PPI>* List(int pnt) const {
    return pnt >= 0 && pnt < pntPols.count ? pntPols.items[pnt] : nullptr;
  }
  const P* Pol_(int pol) const { return pol >= 0 && pol < pols->count ? pols->items[pol] : nullptr; }
  template <class Out>
  void EdgeRecords(PE const& edge, Out& out) const;
};

// Sizes a per-point table to n lists: lists beyond n go, missing ones come empty, the rest stay.
template <class L>
void SizePntTable(Container<L>& table, int n) {
  int old = table.count;
  if (!table.ReAllocMem(n)) return;
  for (int i = n; i < old; ++i) delete table.items[i];
  for (int i = old; i < n; ++i) table.items[i] = new L();
  table.count = n;
}
