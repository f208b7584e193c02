// NSurf's extrusion and freezing over a surface topology: faces meeting at a topology edge share
// one extruded edge segment (edgeSegs) or one list of edge point ids (edgePnts), each kept in
// the topology edge's own direction by the first face that makes it.

#include <algorithm>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/RawArray.h"
#include "geometry/Remap.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/VectorArray.h"
#include "mesh/Pol.h"
#include "mesh/SurfTopo.h"

using NSurface = NurbsSurface<double>;

namespace {

// The topology edge of each real boundary edge (index -1 when none); edges collapsed, glued
// across a closed direction or unknown to the topology stay out.
struct GridEdgs {
  IdxItem<e_Order> found[4];
  bool outer[4];
};

// seg(k, temp) gives edge k's segment, as NSurf::EdgSegC does.
template <class F>
void FindGridEdgs(GridEdgs& g, NSurface const& s, SurfTopoD const& topo, F seg) {
  for (int k = 0; k < 4; ++k) {
    g.found[k] = MakeIdxOrder(-1, -1);
    SObject<BaseSegment<double>> temp;
    BaseSegment<double> const* e = s.IsEdgOuterNotSing(k) ? seg(k, temp) : nullptr;
    g.outer[k] = e && !e->IsSingularPnt();
    if (g.outer[k]) g.found[k] = topo.FindEdg(*e);
  }
}

// One slot per topology edge, the new ones empty.
template <class T>
void SizeSlots(Container<T>& c, int n) {
  if (c.count >= n) return;
  if (!c.ReAllocMem(n)) return;
  for (int k = c.count; k < n; ++k) c.items[k] = nullptr;
  c.count = n;
}

}  // namespace

bool NSurf::Extrude(Container<Surf>& out, Remap<double>& remap, Container<BaseSegment<double>>& edgeSegs,
                    SurfTopoD const& topo, DynamicArray<bool> const& selected, DynamicArray<BRay<double>> const& rays,
                    double dist, int growth) const {
  if (!surf.object) return true;
  NSurface const& own = *surf.object;
  ::Points<double>& dest = remap.target;
  auto* copy = new NSurf(dest);
  copy->CopyAttributes(*this);
  NSurface& top = *copy->surf.object;
  top.AddExtruded(rays, own, dist);
  out.AddOwned(static_cast<Surf*>(copy), growth > 0 ? growth : 1);
  SizeSlots(edgeSegs, topo.edges.count);

  GridEdgs g;
  FindGridEdgs(g, *surf.object, topo, [this](int k, SObject<BaseSegment<double>>& t) { return EdgSegC(k, t); });
  IdxItem<e_Order> const* found = g.found;
  bool const* outer = g.outer;
  for (int j = 0; j < 4; ++j) {
    const int t = found[j].index;
    if (!outer[j] || t < 0 || t >= edgeSegs.count || !edgeSegs.items[t]) continue;
    ObjectArray<PntPw<double>> pw;
    edgeSegs.items[t]->ExportPw(pw);
    // A shared edge of another point count would be read past its end.
    if (pw.count == top.grid.EdgLength(e_Edg4(j))) top.grid.SetEdg(pw, e_Edg4(j), e_Order(found[j].value));
  }
  top.RefreshNewPnt(dest);
  top.edges.Reset();
  top.AllocEdg();

  for (int j = 0; j < 4; ++j) {
    const int t = found[j].index, h = int(found[j].value);
    if (!outer[j] || t < 0 || t >= edgeSegs.count || edgeSegs.items[t] || (h != 0 && h != 1)) continue;
    BaseSegment<double> const* e = j < top.edges.count ? top.edges.items[j] : nullptr;
    if (!e) continue;
    BaseSegment<double>* c = e->Clone();
    if (h == 1) c->Reverse();
    edgeSegs.items[t] = c;
  }

  bool result = true;
  for (int j = 0; j < 4; ++j) {
    if (!outer[j]) continue;
    SObject<BaseSegment<double>> temp, base, side;
    BaseSegment<double> const* e = EdgSegC(j, temp);
    BaseSegment<double> const* t = j < top.edges.count ? top.edges.items[j] : nullptr;
    if (!e || !t || !WallNeeded(topo, selected, *e)) continue;
    base.object = e->Clone();
    base.object->DirtyOldPnt();
    base.object->RemapPLegacy(remap);
    side.object = t->Clone();
    CreateExtrude2Seg(out, dest, *base.object, *side.object);
    if (result && !topo.IsOpenEdg(*e)) result = false;
  }
  return result;
}

void NSurf::Freeze(Container<Pol>& out, ::Points<double>& pts, Container<DynamicArray<int>>& edgePnts,
                   SurfTopoD const& topo, int div) const {
  if (!surf.object) return;
  NSurface const& s = *surf.object;
  if (edgePnts.count == 0 && topo.edges.count > 0 && !edgePnts.ReAlloc(topo.edges.count)) return;
  // One division less than a flat face would make more points along a shared edge than here.
  const int n = div > 2 ? div : 2;
  VectorArray<Vec3<double>, double> pos;
  const Vec2<int> counts = s.EvalIsoPntsNorms(pos, nullptr, n, false);
  // A closed direction ends on its start again: that row would be a second set of seam points.
  const int nU = counts.x - (s.closedU && counts.x > 1 ? 1 : 0);
  const int nV = counts.y - (s.closedV && counts.y > 1 ? 1 : 0);
  if (nU < 1 || nV < 1) return;
  DynamicGrid<int> ids;
  if (!ids.Alloc(nU, nV)) return;
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) ids[i][j] = -1;

  GridEdgs g;
  FindGridEdgs(g, *surf.object, topo, [this](int k, SObject<BaseSegment<double>>& t) { return EdgSegC(k, t); });
  IdxItem<e_Order> const* found = g.found;
  bool const* edge = g.outer;
  for (int k = 0; k < 4; ++k) {
    const int t = found[k].index, h = int(found[k].value);
    if (!edge[k] || t < 0 || t >= edgePnts.count || !edgePnts.items[t] || (h != 0 && h != 1)) continue;
    DynamicArray<int> const& list = *edgePnts.items[t];
    // A list of another length than this grid edge belongs to another division: make our own.
    if (list.count > 0 && list.count == ids.EdgLength(e_Edg4(k))) ids.SetEdg(list, e_Edg4(k), e_Order(h));
  }

  if (!s.closedU && !s.closedV && s.pnts == &pts && s.grid.nU > 0 && s.grid.nV > 0) {
    for (int c = 0; c < 4; ++c) {
      int* id = ids.CornM(e_Corn4(c));
      if (*id == -1) *id = s.grid.Corn(e_Corn4(c))->pntId;
    }
    for (int k = 0; k < 4; ++k)
      if (IsEdgSingular(0, k)) ids.SetEdg(ids.EdgPnt(e_Edg4(k), 0), e_Edg4(k));
  }

  // Every surface of a mesh freezes into the same store and list: grown by one surface at a time
  // they would be copied once per surface. Growing by at least what they hold keeps it linear.
  const int pntStep = std::max(nU * nV, pts.Count());
  for (int j = 0; j < nV; ++j)
    for (int i = 0; i < nU; ++i)
      if (ids[i][j] == -1) ids[i][j] = pts.AddNewPoint(pos.items[j * counts.x + i], pntStep);

  for (int k = 0; k < 4; ++k) {
    const int t = found[k].index, h = int(found[k].value);
    if (!edge[k] || t < 0 || t >= edgePnts.count || (h != 0 && h != 1)) continue;
    DynamicArray<int>* slot = edgePnts.GetDeferM(t);
    if (!slot || slot->count > 0) continue;
    DynamicArray<int>& list = *slot;
    ids.CalculateEdgPnt(list, e_Edg4(k));
    if (h == 1)
      for (int a = 0, b = list.count - 1; a < b; ++a, --b) {
        const int x = list.items[a];
        list.items[a] = list.items[b];
        list.items[b] = x;
      }
  }

  const int lastU = s.closedU ? nU : nU - 1, lastV = s.closedV ? nV : nV - 1;
  const int polStep = std::max(lastU * lastV, out.count);
  for (int i = 0; i < lastU; ++i)
    for (int j = 0; j < lastV; ++j) {
      const int i1 = (i + 1) % nU, j1 = (j + 1) % nV;
      int quad[4] = {ids[i][j], ids[i][j1], ids[i1][j1], ids[i1][j]};
      int count = 4;
      ShrinkArray(quad, count);
      if (count < 3) continue;
      auto* pol = new Pol(pts, quad, count);
      pol->SetElemSketchMat(elem, sketch, mat, 0);
      out.AddOwned(pol, polStep);
    }
}
