// The flat face's operations over a whole surface topology: its extruded copy with side walls,
// and its freezing into one mesh polygon. Faces meeting at an edge share one extruded edge or one
// list of edge points through the per-topology-edge tables.

#include <algorithm>

#include "geometry/Remap.h"
#include "geometry/surfaces/FSurf.h"
#include "mesh/Pol.h"
#include "mesh/SurfTopo.h"

namespace {

using Seg = BaseSegment<double>;

// Order 0 gives a plain clone and 1 a reversed one; any other value gives null, so callers must
// allow for no segment. Reversal undoes itself, so one order value leads from loop direction to
// edge direction and back.
Seg* CloneInOrder(const Seg& s, int order) {
  if (order != 0 && order != 1) return nullptr;
  Seg* c = s.Clone();
  if (order == 1) c->Reverse();
  return c;
}

void AddReversed(DynamicArray<int>& to, const DynamicArray<int>& from, bool reversed, int step) {
  for (int i = 0; i < from.count; ++i) to.Add(from.items[reversed ? from.count - 1 - i : i], step);
}

}  // namespace

// Each loop takes three passes: build the moved segments, publish them in edgeSegs for
// neighbouring faces, then build the walls. The result is true only if each walled edge is open in
// topo, which also holds without loops.
bool FSurf::Extrude(Container<Surf>& out, Remap<double>& remap, Container<BaseSegment<double>>& edgeSegs,
                    SurfTopoD const& topo, DynamicArray<bool> const& selected, DynamicArray<BRay<double>> const& rays,
                    double dist, int growth) const {
  ::Points<double>& dest = remap.target;
  FSurf* copy = new FSurf(dest);
  copy->CopyAttributes(*this);
  out.AddOwned(static_cast<Surf*>(copy), growth > 0 ? growth : 1);
  if (loops.count == 0) return true;
  // A table shorter than the topology would share nothing past its end.
  while (edgeSegs.count < topo.edges.count)
    edgeSegs.AddOwned(static_cast<Seg*>(nullptr), topo.edges.count - edgeSegs.count);
  bool result = true;
  DynamicArray<int> at, edge, order;
  for (int j = 0; j < loops.count; ++j) {
    // The outline flips when its orientation is not 1, a hole when it is 1. A wall's base and top
    // are both cloned by this flag, so they run the same way.
    const bool flip = (j == 0) != (CalcOrient(j) == 1);
    NurbsCurve<double>* loop = copy->AddEmptyCurM(loops.count);
    const Container<Seg>& segs = L(j).segs;
    const int n = segs.count;
    if (!at.ReAlloc(n)) return false;
    if (!edge.ReAlloc(n)) return false;
    if (!order.ReAlloc(n)) return false;
    for (int k = 0; k < n; ++k) {
      // at maps a source edge to its place in the new loop, where skipped edges have no segment;
      // -1 marks those for the passes below.
      at.items[k] = edge.items[k] = order.items[k] = -1;
      if (!IsEdgOuterNotSing(j, k)) continue;
      const Seg& s = *segs.items[k];
      IdxItem<e_Order> f = topo.FindEdg(s);
      edge.items[k] = f.index;
      order.items[k] = f.value;
      Seg* c = nullptr;
      if (f.index >= 0 && edgeSegs.items[f.index])
        c = CloneInOrder(*edgeSegs.items[f.index], f.value);
      else
        c = s.CloneExtrude(rays, dist);
      if (c) at.items[k] = loop->MoveSegBB(c, n);
    }
    loop->closed = true;
    Seg::RefreshNewPnt(dest, loop->segs, true);
    loop->RefreshClosed();
    // Storing waits until the loop has its new points, so that neighbours clone the finished
    // segment. A filled slot is kept: the first face's edge is the shared one.
    for (int k = 0; k < n; ++k) {
      const int e = edge.items[k];
      if (at.items[k] < 0 || e < 0 || edgeSegs.items[e]) continue;
      edgeSegs.items[e] = CloneInOrder(*loop->segs.items[at.items[k]], order.items[k]);
    }
    for (int k = 0; k < n; ++k) {
      if (at.items[k] < 0 || !WallNeeded(topo, selected, *segs.items[k])) continue;
      Seg* base = segs.items[k]->CloneDirtyPnt(e_Order(flip ? 1 : 0));
      base->RemapPLegacy(remap);
      Seg* top = CloneInOrder(*loop->segs.items[at.items[k]], flip ? 1 : 0);
      CreateExtrude2Seg(out, dest, *base, *top);
      delete base;
      delete top;
      if (result && !topo.IsOpenEdg(*segs.items[k])) result = false;
    }
  }
  return result;
}

void FSurf::Freeze(Container<Pol>& out, ::Points<double>& pts, Container<DynamicArray<int>>& edgePnts,
                   SurfTopoD const& topo, int div) const {
  if (loops.count == 0) return;
  // One division for both kinds: a NURBS neighbour divides a shared edge alike.
  const int n = std::max(div, 2);
  if (edgePnts.count == 0 && topo.edges.count > 0 && !edgePnts.ReAlloc(topo.edges.count)) return;
  Vec3<double> N;
  CalcNorm(N);
  Container<DynamicArray<int>> lists;
  DynamicArray<Vec3<double>> pos;
  for (int ih = 0; ih < loops.count; ++ih) {
    DynamicArray<int>* ids = new DynamicArray<int>();
    const Container<Seg>& segs = L(ih).segs;
    for (int k = 0; k < segs.count; ++k) {
      const Seg& s = *segs.items[k];
      IdxItem<e_Order> f = topo.FindEdg(s);
      if (f.index < 0 || f.index >= edgePnts.count) continue;
      const bool rev = int(f.value) == 1;
      DynamicArray<int>& made = *edgePnts.items[f.index];
      // The first face to reach an edge samples it; later faces find the list filled and add no
      // points.
      if (made.count == 0) {
        pos.Reset();
        s.IterateIsoDivPoints(pos, k, n, false, s.Count() * n);
        const int m = pos.count;
        DynamicArray<int> run;
        if (s.closed) {
          // A closed segment's last sample is replaced by the first id: five samples give four new
          // points and the ids a b c d a.
          for (int i = 0; i + 1 < m; ++i) run.Add(pts.AddNewPoint(pos.items[i], m), m);
          if (run.count > 0) run.Add(run.items[0], m);
        } else {
          // The ends keep the segment's own point ids, so adjoining edges still meet; only inner
          // samples become new points, three for five samples.
          run.Add(s.Pnt(0), m);
          for (int i = 1; i + 1 < m; ++i) run.Add(pts.AddNewPoint(pos.items[i], m), m);
          run.Add(s.Pnt(s.Count() - 1), m);
        }
        AddReversed(made, run, rev, run.count);
      }
      AddReversed(*ids, made, rev, made.count);
      // Runs 1 5 2, 2 6 3 and 3 7 1 thus join to 1 5 2 6 3 7, with no corner repeated.
      if (ids->count > 0) --ids->count;  // the next segment starts with it
    }
    lists.AddOwned(ids, loops.count);
  }
  // A loop of fewer than three points bounds nothing: a hole is dropped, an outline makes no polygon.
  if (lists.items[0]->count < 3) return;
  // Holes are gathered first and deleted together, so the indices stay right while the loop runs.
  DynamicArray<int> gone;
  for (int ih = 1; ih < lists.count; ++ih)
    if (lists.items[ih]->count < 3) gone.Add(ih, lists.count);
  lists.Delete(gone);
  Pol* p = new Pol(pts, lists, 1e-10);
  p->AlignPol(N);
  p->SetElemSketchMat(elem, sketch, mat, 0);
  out.AddOwned(p, 1);
}
