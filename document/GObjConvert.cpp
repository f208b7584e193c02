// Conversions of a document object's geometry: polylines and curve groups into polygons and flat
// surfaces, polygon and surface edges back into curves, and polygons cut along polylines.

#include "document/GObj.h"
#include "geometry/surfaces/FSurf.h"

namespace {

// Appends src's points to dst as they are; answers dst's old count.
int AppendPoints(Points<double>& dst, const Points<double>& src) {
  // Polygons and loops refer to points by index, so this old count is the shift that their indices
  // need after src is appended: with 10 points in dst, src's point 3 is found at 13.
  const int base = dst.Count();
  for (int i = 0; i < src.Count(); ++i) dst.AddPoint(src.pnts.items[i], src.Count());
  return base;
}

void RefreshSegPos(NurbsCurve<double>& c, const Points<double>& pts) {
  for (int j = 0; j < c.segs.count; ++j) c.segs.items[j]->RefreshP(pts);
}

}  // namespace

// Makes one polygon per curve from the first control point of each segment. A bend inside a
// segment is lost, so the callers freeze curved input first. An open curve also gives its end
// point, and the polygon closes it from there back to the start.
void GObj::CONVERT_PolyLines_Polys(Polys& polys, Curs& curves, double tolerance, DynamicArray<int>* edgeIds) {
  VectorArray<Vec3<double>, double> pos;
  for (int i = 0; i < curves.curves.count; ++i) {
    Cur& c = curves.C(i);
    const int n = c.segs.count;
    if (n < 1) continue;
    const bool open = !c.closed;
    pos.count = 0;
    for (int k = 0; k < n; ++k) pos.Add(c.StorePos(*c.segs.items[k]->PC(0)), n + 1);
    if (open) pos.Add(c.EndPos(), n + 1);
    if (edgeIds) {
      const int m = n + (open ? 1 : 0);
      DynamicArray<int> ids;
      if (!ids.ReAlloc(m)) return;
      ids.count = m;
      for (int k = 0; k < m; ++k) ids.items[k] = 0;
      // Each corner collects the ids of the segments that meet at it. A closed square with segment
      // ids 1, 2, 4, 8 gives corners 9, 3, 6, 12, since the modulo takes the last segment back to
      // corner 0. An open chain has one corner more than segments, so nothing wraps.
      for (int k = 0; k < n; ++k) {
        const int id = c.segs.items[k]->segId;
        // An id of -1 has every bit set and would swamp whatever the corner collects from its
        // other segment.
        if (id == -1) continue;
        ids.items[k] |= id;
        ids.items[(k + 1) % m] |= id;
      }
      // Added before the clean-up below, so the ids follow the corners as drawn, including those
      // that are merged away afterwards.
      edgeIds->AddArray(ids);
    }
    Pol* p = new Pol(polys.pnts, pos);
    p->sketch = c.sketchColor;
    polys.pols.AddOwned(p, curves.curves.count);
    const int last = polys.pols.count - 1;
    polys.MergePolyPointsUV(last, tolerance);
    polys.FixPolygonCracksUV(last);
    bool degenerate = false;
    polys.FixDegeneratePolyUV(last, degenerate);
    // Two corners or fewer enclose no area. The slot is set to null first and then squeezed out,
    // so the next curve's polygon is again the last one.
    if (polys.pols.items[last]->points.count <= 2) {
      DynamicArray<int> drop;
      drop.Add(last, 1);
      polys.SetPolNull(drop);
      polys.ShrinkPolNull();
    }
  }
}

// Gathers the groups' inline curves as polygons in polys and their outline curves, or open chains,
// as loops in H, then hands both to AddPolysHoles. Its answer is returned, and Extrude gives up on
// false before it has removed anything.
bool GObj::CONVERT_Groups_Polys(Polys& polys, CGroups& groups, double curveTolerance, bool removeInHoles,
                                const Vec3<double>& normal, double tolerance, DynamicArray<int>* edgeIds) {
  if (groups.groups.count == 0) return true;
  CSys<double> W;
  // The first group's axis sets the frame for the whole call, so the groups are expected to share
  // one axis.
  W.AllocPAxisLeft(groups.groups.items[0]->axis);
  Polys H(polys.elems);
  DynamicArray<int> A, B;
  DynamicArray<int>* a = edgeIds ? &A : nullptr;
  DynamicArray<int>* b = edgeIds ? &B : nullptr;
  for (int g = 0; g < groups.groups.count; ++g) {
    CurGroup& group = *groups.groups.items[g];
    if (group.open.curves.count > 0) {
      Curs chains(group.open);
      chains.FreezeCurs(curveTolerance);
      CONVERT_PolyLines_Polys(H, chains, tolerance, a);
      continue;
    }
    Curs inner(group.inlines);
    inner.FreezeCurs(curveTolerance);
    Curs outline(group.outline);
    outline.FreezeCurs(curveTolerance);
    CONVERT_PolyLines_Polys(polys, inner, tolerance, a);
    CONVERT_PolyLines_Polys(H, outline, tolerance, b);
  }
  // H's polygons still count from their own first point, so they are shifted to match the joint
  // list in polys.
  const int base = AppendPoints(polys.pnts, H.pnts);
  for (int i = 0; i < H.pols.count; ++i) {
    Pol* p = H.pols.items[i];
    if (!p) continue;
    for (int k = 0; k < p->points.count; ++k) p->points.items[k] += base;
  }
  // H is emptied and refilled with the joint list, so that its shifted indices find the same
  // points in H as in polys.
  H.pnts.pnts.count = 0;
  H.pnts.topos.count = 0;
  H.pnts.uvs.count = 0;
  AppendPoints(H.pnts, polys.pnts);
  if (edgeIds) {
    edgeIds->AddArray(A);
    edgeIds->AddArray(B);
  }
  DynamicArray<int> outer;
  for (int i = 0; i < polys.pols.count; ++i) outer.Add(i, polys.pols.count);
  Container<DynamicArray<int>> loops;
  // The loops are copies, so H's polygons keep their own index lists.
  for (int i = 0; i < H.pols.count; ++i)
    if (H.pols.items[i]) loops.AddOwned(new DynamicArray<int>(H.pols.items[i]->points), H.pols.count);
  const bool whole = polys.AddPolysHoles(outer, loops, removeInHoles, W, tolerance);
  // The loops that follow use every index without a null test, so the empty slots have to go
  // first.
  polys.ShrinkNull();
  for (int j = 0; j < polys.pols.count; ++j) {
    polys.MergePolyPointsUV(j, tolerance);
    bool degenerate = false;
    polys.FixDegeneratePolyUV(j, degenerate);
  }
  for (int j = 0; j < polys.pols.count; ++j) polys.AlignPolygonUV(j, normal);
  return whole;
}

// Counterpart of CONVERT_Groups_Polys that keeps the curves exact: nothing is frozen, and the
// segments themselves bound the surfaces. Groups with open chains are left out; Extrude sweeps
// those into walls.
void GObj::CONVERT_Groups_Nurbs(Polys& polys, CGroups& groups, bool removeInHoles, const Vec3<double>& normal,
                                double tolerance) {
  if (groups.groups.count == 0) return;
  const e_PAxis axis = groups.groups.items[0]->axis;
  DynamicArray<int> surfList;
  Container<NurbsCurve<double>> holes;
  for (int g = 0; g < groups.groups.count; ++g) {
    CurGroup& group = *groups.groups.items[g];
    if (group.open.curves.count > 0) continue;
    Curs& inner = group.inlines;
    int base = AppendPoints(polys.pnts, *inner.points);
    for (int i = 0; i < inner.curves.count; ++i) {
      const Cur& loop = inner.C(i);
      FSurf* s = new FSurf(polys.pnts, loop.segs);
      s->sketch = loop.sketchColor;
      polys.surfs.AddOwned(static_cast<Surf*>(s), inner.curves.count);
      surfList.Add(polys.surfs.count - 1, inner.curves.count);
      // The order matters: the indices are shifted to the appended points, then positions are read
      // through them, then the box is built from the positions.
      s->PntAddLegacy(base);
      s->RefreshP();
      s->RefreshBoxRecur();
    }
    Curs& outline = group.outline;
    base = AppendPoints(polys.pnts, *outline.points);
    for (int i = 0; i < outline.curves.count; ++i) {
      NurbsCurve<double>* h = static_cast<NurbsCurve<double>*>(outline.C(i).Clone(polys.pnts));
      h->PntAddLegacy(base);
      h->Reverse();
      RefreshSegPos(*h, polys.pnts);
      h->RefreshBoxRecur();
      holes.AddOwned(h, outline.curves.count);
    }
  }
  polys.AddFSurfsHoles(surfList, holes, removeInHoles, axis, tolerance);
  for (int i = 0; i < polys.surfs.count; ++i) {
    if (!polys.surfs.items[i]) continue;
    polys.surfs.items[i]->RefreshP();
    polys.surfs.items[i]->RefreshBoxRecur();
  }
  for (int i = 0; i < polys.surfs.count; ++i)
    if (polys.surfs.items[i]) polys.surfs.items[i]->AlignSurf(normal);
}

// Makes a flat surface from each closed curve, without looking for holes. The tolerance has no
// name because the segments are cloned and not approximated.
void GObj::CONVERT_Curs_Nurbs(Polys& polys, Curs& curves, double) {
  for (int i = 0; i < curves.curves.count; ++i) {
    const Cur& c = curves.C(i);
    if (!c.closed || c.segs.count < 1) continue;
    FSurf* s = new FSurf(polys.pnts);
    NurbsCurve<double>* edge = s->AddEmptyCurM(1);
    for (int j = 0; j < c.segs.count; ++j) edge->MoveSegBB(c.segs.items[j]->CloneNewPnt(), c.segs.count);
    edge->closed = true;
    s->RefreshNewPnt(polys.pnts);
    s->sketch = c.sketchColor;
    polys.surfs.AddOwned(static_cast<Surf*>(s), curves.curves.count);
  }
}

void GObj::CONVERT_Polys_Curs(Curs& curves, Polys& polys) {
  AppendPoints(*curves.points, polys.pnts);
  for (int i = 0; i < polys.surfs.count; ++i)
    if (polys.surfs.items[i]) polys.surfs.items[i]->ReAllocEdgSeg();
  Container<BaseSegment<double>> segs;
  for (int i = 0; i < polys.surfs.count; ++i)
    if (polys.surfs.items[i]) polys.surfs.items[i]->ExportEdges(segs, true);
  for (int i = 0; i < polys.pols.count; ++i)
    if (polys.pols.items[i]) polys.pols.items[i]->Alloc2d();
  for (int i = 0; i < polys.pols.count; ++i)
    if (polys.pols.items[i]) polys.pols.items[i]->ExportEdges(segs, true);
  for (int k = 0; k < segs.count; ++k) {
    BaseSegment<double>* s = segs.items[k];
    // The slot is cleared before the segment moves to a curve, otherwise both the container and
    // the curve would own it.
    segs.items[k] = nullptr;
    if (!s) continue;
    Cur& c = curves.AddEmptyCurM(segs.count);
    c.MoveSegBB(s, 1);
    BaseSegment<double>::RefreshNewPnt(*curves.points, c.segs, false);
  }
  // Until here each edge is a curve of its own; joining links those whose ends meet.
  curves.Join(1e-10);
}

void GObj::CUT_Polys_PolyLines(CutEdg& mesh, BBtree<Pol>& tree, Curs& polylines, double tolerance) {
  DynamicArray<int> candidates;
  if (!candidates.ReAllocMem(mesh.pols.count)) return;
  for (int i = 0; i < polylines.curves.count; ++i) {
    Cur& c = polylines.C(i);
    c.RefreshBoxRecur();
    candidates.count = 0;
    tree.CalculateOverlapedBBox(candidates, c.box, tolerance);
    for (int j = 0; j < c.segs.count; ++j) {
      const BaseSegment<double>& s = *c.segs.items[j];
      Vec3<double> P, Q;
      s.CalcPnt(P, s.StartT());
      s.CalcPnt(Q, s.EndT());
      BBox<double> sb;
      sb.Set2Pnt(P, Q);
      // Only the low side is widened here, because the test below allows for the tolerance on the
      // high side. With 0.1, a segment spanning 1 to 2 still reaches a polygon that starts at 2.05
      // or ends at 0.95.
      sb.min = sb.min - Vec3<double>(tolerance, tolerance, tolerance);
      for (int k = 0; k < candidates.count; ++k) {
        const int pi = candidates.items[k];
        Pol* pol = pi >= 0 && pi < mesh.pols.count ? mesh.pols.items[pi] : nullptr;
        if (!pol) continue;
        bool apart = false;
        for (int a = 0; a < 3 && !apart; ++a)
          apart = sb.max[a] < pol->box.min[a] - tolerance || sb.min[a] > pol->box.max[a];
        if (apart) continue;
        double dP = 0, dQ = 0;
        pol->CalculatePnt2PolDist(dP, dQ, P, Q);
        // Both ends must be close to the polygon, so a segment that merely pierces it makes no
        // cut. The negated form also skips distances that are not numbers.
        if (!(dP < tolerance && dQ < tolerance)) continue;
        PNTEDGPARAMPARAM cp, cq;
        cp.p = P;
        cq.p = Q;
        mesh.cutPolygonWithEdge(pi, &mesh, -1, cp, cq, tolerance);
      }
    }
  }
}
