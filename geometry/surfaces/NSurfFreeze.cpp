// NSurf's extrusion and freezing over a surface topology: faces meeting at a topology edge share
// one extruded edge segment (edgeSegs) or one list of edge point ids (edgePnts), each kept in
// the topology edge's own direction by the first face that makes it.

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/RawArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/VectorArray.h"
#include "mesh/Pol.h"
#include "mesh/Remap.h"
#include "mesh/SurfTopo.h"

using NSurface = NurbsSurface<double>;

namespace {

// Edge k's segment: the surface's own, else a temporary copy this holder deletes.
struct EdgSeg {
  BaseSegment<double> const* seg = nullptr;
  SObject<BaseSegment<double>> temp;
  EdgSeg(NSurface const& s, int k) {
    if (k < s.edges.count && s.edges.items[k]) {
      seg = s.edges.items[k];
    } else {
      temp.object = s.CalcGridEdg(k);
      seg = temp.object;
    }
  }
};

// One slot per topology edge, the new ones empty.
template <class T>
void SizeSlots(Container<T>& c, int n) {
  if (c.count >= n) return;
  c.ReAllocMem(n);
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
  out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Surf*>(copy), growth > 0 ? growth : 1);
  SizeSlots(edgeSegs, topo.edges.count);

  IdxItem<e_Order> found[4];
  bool outer[4];
  for (int j = 0; j < 4; ++j) {
    found[j] = MakeIdxOrder(-1, -1);
    outer[j] = own.IsEdgOuterNotSing(j);
    if (!outer[j]) continue;
    EdgSeg e(own, j);
    if (!e.seg) continue;
    found[j] = topo.FindEdg(*e.seg);
    const int t = found[j].index;
    if (t < 0 || t >= edgeSegs.count || !edgeSegs.items[t]) continue;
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
    EdgSeg e(own, j);
    BaseSegment<double> const* t = j < top.edges.count ? top.edges.items[j] : nullptr;
    if (!e.seg || !t || !WallNeeded(topo, selected, *e.seg)) continue;
    SObject<BaseSegment<double>> base, side;
    base.object = e.seg->Clone();
    base.object->DirtyOldPnt();
    base.object->RemapPLegacy(remap);
    side.object = t->Clone();
    CreateExtrude2Seg(out, dest, *base.object, *side.object);
    if (result && !topo.IsOpenEdg(*e.seg)) result = false;
  }
  return result;
}

void NSurf::Freeze(Container<Pol>& out, ::Points<double>& pts, Container<DynamicArray<int>>& edgePnts,
                   SurfTopoD const& topo, int div) const {
  if (!surf.object) return;
  NSurface const& s = *surf.object;
  if (edgePnts.count == 0 && topo.edges.count > 0) edgePnts.ReAlloc(topo.edges.count);
  // One division less than a flat face would make more points along a shared edge than here.
  const int n = div > 2 ? div : 2;
  VectorArray<Vec3<double>, double> pos;
  const Vec2<int> counts = s.EvalIsoPntsNorms(pos, nullptr, n, false);
  // A closed direction ends on its start again: that row would be a second set of seam points.
  const int nU = counts.x - (s.closedU && counts.x > 1 ? 1 : 0);
  const int nV = counts.y - (s.closedV && counts.y > 1 ? 1 : 0);
  if (nU < 1 || nV < 1) return;
  DynamicGrid<int> ids;
  ids.Alloc(nU, nV);
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) ids[i][j] = -1;

  IdxItem<e_Order> found[4];
  bool edge[4];
  for (int k = 0; k < 4; ++k) {
    found[k] = MakeIdxOrder(-1, -1);
    edge[k] = s.IsEdgOuterNotSing(k);
    if (!edge[k]) continue;
    EdgSeg e(s, k);
    if (!e.seg || e.seg->IsSingularPnt()) {
      edge[k] = false;
      continue;
    }
    found[k] = topo.FindEdg(*e.seg);
    const int t = found[k].index, h = int(found[k].value);
    if (t < 0 || t >= edgePnts.count || !edgePnts.items[t] || (h != 0 && h != 1)) continue;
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

  for (int j = 0; j < nV; ++j)
    for (int i = 0; i < nU; ++i)
      if (ids[i][j] == -1) ids[i][j] = pts.AddNewPoint(pos.items[j * counts.x + i], nU * nV);

  for (int k = 0; k < 4; ++k) {
    const int t = found[k].index, h = int(found[k].value);
    if (!edge[k] || t < 0 || t >= edgePnts.count || (h != 0 && h != 1)) continue;
    DynamicArray<int>& list = edgePnts.GetDeferM(t);
    if (list.count > 0) continue;
    ids.CalculateEdgPnt(list, e_Edg4(k));
    if (h == 1)
      for (int a = 0, b = list.count - 1; a < b; ++a, --b) {
        const int x = list.items[a];
        list.items[a] = list.items[b];
        list.items[b] = x;
      }
  }

  const int lastU = s.closedU ? nU : nU - 1, lastV = s.closedV ? nV : nV - 1;
  for (int i = 0; i < lastU; ++i)
    for (int j = 0; j < lastV; ++j) {
      const int i1 = (i + 1) % nU, j1 = (j + 1) % nV;
      int quad[4] = {ids[i][j], ids[i][j1], ids[i1][j1], ids[i1][j]};
      int count = 4;
      ShrinkArray(quad, count);
      if (count < 3) continue;
      auto* pol = new Pol(pts, quad, count);
      pol->SetElemSketchMat(elem, sketch, mat, 0);
      out.items = MoveItemToCont(out.items, out.count, out.capacity, pol, lastU * lastV);
    }
}
