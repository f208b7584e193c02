#pragma once
// Surface topology: per store point the edge control points of surfaces that register it, per
// point the unique boundary edges that start or end there, and one list of unique edges (the
// first surface edge segment met for each). Two edge segments are one unique edge when they
// run over the same point indices, forward or reversed. The walkers follow those edges around
// a surface or a group of surfaces. SurfTopo<double, Surf, BaseSegment<double>> is instantiated
// in SurfTopo.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridEdges.h"
#include "foundation/containers/IdxItem.h"
#include "foundation/containers/Pair.h"
#include "foundation/containers/SObject.h"
#include "geometry/Points.h"
#include "geometry/TopoRecords.h"
#include "math/BRay.h"
#include "mesh/PntListTable.h"

template <class T, class S, class G>
class SurfTopo {
 public:
  Container<S>* surfs;                     // the mesh's surfaces
  Points<T>* pnts;                         // the mesh's point store
  PntListTable<SIEP> pntSurfs;  // per point: (surface, loop, edge, position in the edge)
  PntListTable<int> pntEdges;   // per point: unique edges starting or ending there
  DynamicArray<G*> edges;                  // unique edges; segments owned by the surfaces

  SurfTopo(Container<S>& surfaces, Points<T>& points) : surfs(&surfaces), pnts(&points) {}

  // ---- building ----
  void AllocPntSurfI();
  void AddSurfPntSurfI(int surf);
  void AllocEdges();
  void AddSurfEdges(int surf);
  // Empties every table and the unique edge list.
  void Reset();

  // ---- edge lookup ----
  // The unique edge of seg and the order seg runs along it; index -1 and order -1 when none.
  IdxItem<e_Order> FindEdg(G const& seg) const;
  // Every surface edge on seg: order 0 when it runs like seg, 1 when reversed. Nothing when out is
  // not empty or the table was not built for the current point count. With alongLine, an edge
  // between the same two points whose points all lie on the straight line between them counts
  // when seg's do too: a flat face's side and a patch's edge through its rows between.
  void EdgPntIncidNurbs(DynamicArray<SIEO>& out, G const& seg, bool alongLine = false) const;
  // a runs like b (reversed with rev): the same points, or with alongLine both on one line.
  bool IsSegOn(G const& a, G const& b, bool rev, bool alongLine) const;
  bool IsOpenEdg(G const& seg) const;
  // The unique edges at pnt but skip, order 0 where they start there. The items' ids are left
  // blank (the array moves bytes and runs no constructor): read index and value only.
  bool PntIncidEdg(DynamicArray<IdxItem<e_Order>>& out, int pnt, int skip) const;
  void ExportEdgNSeg(SObject<G>& out, IdxItem<e_Order> const& edge) const;
  void ExportEdgSel(DynamicArray<bool>& flags, DynamicArray<int> const& surfList) const;

  // ---- neighbours ----
  bool SurfEdgIncidNurbs(DynamicArray<SIEO>& out, int surf, int ih, int edge, bool oriented) const;
  void SurfConnectNurbs(DynamicArray<int>& out, DynamicArray<int> const& seeds) const;
  void TwoPntIncidNurbs(int a, int b, DynamicArray<SIEO>& out) const;
  void PntIncidEdgSeg(int pnt, Container<G>& out) const;
  void PntIncidUniqueNurbs(int pnt, DynamicArray<SIEP>& out) const;
  bool IsTopoSurf(int surf) const;

  // ---- walkers ----
  // Steps from the edge at along its loop in the direction cur runs; out is the unique edge
  // reached with the order it is walked in. Returns the surface, loop and edge stepped to.
  SIEO CalcNextSurfEdgI(IdxItem<e_Order>& out, IdxItem<e_Order> cur, SIEO const& at) const;
  // Follows the boundary of a surface group from cur to the next boundary edge.
  IdxItem<e_Order> CalcNextGrEdg(IdxItem<e_Order> const& cur, Container<SIEO> const& uses,
                                 DynamicArray<int> const& group) const;

  // The object normal where surfaces meet: a direction whose offset keeps unit distance from
  // every face, from the first entry's origin. Left as it is without entries.
  void CalcPntObjNorm(BRay<T>& out, Container<Pair<SIEP, BRay<T>>> const& normals, int) const;

  static bool IsSegEqual(G const& a, G const& b);
  static bool IsSegEqualRev(G const& a, G const& b);

 private:
  const S* Surf_(int s) const { return s >= 0 && s < surfs->count ? surfs->items[s] : nullptr; }
  const G* Seg(int s, int ih, int e) const;
  const DynamicArray<SIEP>* Incid(int p) const {
    return p >= 0 && p < pntSurfs.count ? pntSurfs.items[p] : nullptr;
  }
  const DynamicArray<int>* PEdges(int p) const {
    return p >= 0 && p < pntEdges.count ? pntEdges.items[p] : nullptr;
  }
};

// An index with its order; IdxItem's value starts at 0, so "none" is set explicitly.
inline IdxItem<e_Order> MakeIdxOrder(int index, int order) {
  IdxItem<e_Order> r;
  r.index = index;
  r.value = e_Order(order);
  return r;
}
