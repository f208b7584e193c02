/*
 * Builds dragged copies of the picked polygons and surfaces on one shared point store, draws what
 * moved and swaps the copies for their sources in the host's mesh. The DragPolys constructor makes
 * one copy per picked source, found again by its source pointer, and routes each pick to that
 * copy's position or weight change. Every copy keeps clones of the picks that changed it and a
 * list of what it moved, which guards against repeated moves and feeds Draw. Sources are read but
 * not changed, so they must outlive the set; WriteRemove comes last, since it takes the element to
 * remove from each source.
 */
#include "tools/modify/DragPolys.h"

#include "foundation/containers/StaticArray.h"
#include "foundation/containers/WrapIndex.h"
#include "geometry/DragEdg.h"
#include "geometry/Remap.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "mesh/Elements.h"
#include "tools/modify/DragCurs.h"
#include "view/Viewport.h"

namespace drag_polys_detail {

// Passed on when the edge helpers have already taken the press's axis into account, so the
// finished end position is stored without applying that axis again. It lies outside the 0 to 5
// that mark an axis view.
constexpr e_PAxis kFreeAxis = 6;

bool Listed(const DynamicArray<int>& list, int v) {
  for (int i = 0; i < list.count; ++i)
    if (list.items[i] == v) return true;
  return false;
}

// An id outside the store is ignored, so callers may pass a segment's or polygon's point id
// unchecked.
void DragStorePnt(Points<double>& store, int id, const Vec3<double>& to, e_PAxis axis) {
  if (id >= 0 && id < store.Count()) store.pnts.items[id].Drag(to, axis);
}

// The range test comes first, so an id outside the store answers false instead of reading past the
// array.
bool IsPntState(const Points<double>& store, int id, int state) {
  return id >= 0 && id < store.Count() && store.pnts.items[id].state == state;
}

// Null stands for a loop or edge index out of range as well as an empty loop slot, so one null
// test at the caller covers them all.
BaseSegment<double>* FSegAt(const FSurf& f, int ih, int edg) {
  return ih >= 0 && ih < f.loops.count && f.loops.items[ih] && edg >= 0 && edg < f.loops.items[ih]->segs.count
             ? f.loops.items[ih]->segs.items[edg]
             : nullptr;
}

// A value of 0 becomes 1e-10 and 0.5 stays 0.5. A NaN fails the comparison and so also becomes the
// minimum.
double DragWeightValue(double value) { return value >= kMinDragWeight ? value : kMinDragWeight; }

// The knot spans the control points c of s influence, drawn from s.
template <class Cps>
void DrawCpSpans(Viewport& vp, const BaseSegment<double>& s, const Cps& cps) {
  // Only NURBS segments with a knot vector and more than two points have spans to show; for others
  // nothing is drawn.
  const BKnot<double>* knot = s.Knot();
  if (s.SegType() != kSegNurbs || s.Count() == 2 || !knot) return;
  DynamicArray<int> spans;
  for (int c = 0; c < cps.count; ++c) {
    StaticArray<int, 4, 4> out;
    knot->CalcCpSpans(out, cps.items[c]);
    // Neighbouring control points influence overlapping spans, so each span is collected once and
    // not drawn over itself.
    for (int j = 0; j < out.count; ++j)
      if (!Listed(spans, out.items[j])) spans.Add(out.items[j], 4);
  }
  for (int j = 0; j < spans.count; ++j) {
    const int i = spans.items[j];
    // Span i runs from knot i to knot i + 1, so the last knot starts no span. With 8 knots, i may
    // be 0 to 6.
    if (i >= 0 && i + 1 < knot->count) vp.DRAW_NSEG(s, knot->items[i], knot->items[i + 1], 0);
  }
}

DynamicArray<int> RecordPnts(const DynamicArray<SIEP>& records) {
  DynamicArray<int> out;
  for (int r = 0; r < records.count; ++r) out.Add(records.items[r].pnt, 4);
  return out;
}

}  // namespace drag_polys_detail

using namespace drag_polys_detail;

// ---------------------------------------------------------------- polygons

DragPol::DragPol(Remap<double>& remap, const Pol& src) : Pol(remap.target, src), source(&src) {
  SetElemSketchMat(src);
  // From here the ids in points refer to the set's store while source->points still refers to the
  // source's. Only the position within the polygon means the same in both, which is why dragged
  // lists positions and not ids.
  remap.RemapPntLegacy(points);
}

DragPol::~DragPol() {}

// Handles a vertex, a place on an edge or the whole face, in that order of testing. A pick that
// finds its vertex or edge start already moved, or that names no place, returns early and is not
// kept in picks.
void DragPol::DragPos(Points<double>& store, const PolPick<double>& pick, const Vec3<double>& position, e_PAxis axis,
                      bool dual) {
  const int n = points.count;
  // Positions index both the copy and the source below, so their point counts must agree.
  if (n < 2 || !source || source->points.count != n || !source->pnts) return;
  if (pick.IsPolEdgPntI()) {
    const int v = WrapIndex(pick.edg, n);
    const int id = points.items[v];
    // A vertex moves once per build and only while its stored point is in the element state; a
    // second pick on it changes nothing.
    if (!IsPntState(store, id, kPntStateElem) || Listed(dragged, v)) return;
    DragStorePnt(store, id, position, axis);
    dragged.Add(v, 4);
  } else if (pick.IsPolEdgT()) {
    // Wrapping joins the last vertex to the first: with n = 4 and e = 3, f is 0.
    const int e = WrapIndex(pick.edg, n), f = WrapIndex(e + 1, n);
    if (Listed(dragged, e)) return;
    // Both ends come from the source, so the edge helpers work from the places as read and not
    // from what an earlier pick left in the store.
    Vec3<double> a = source->pnts->Pos(source->points.items[e]), b = source->pnts->Pos(source->points.items[f]);
    if (dual) {
      // The helper rewrites both a and b, so both ends are stored and both positions count as
      // dragged.
      DragEdgDualPnt(a, b, pick.edgT, position, axis);
      DragStorePnt(store, points.items[e], a, kFreeAxis);
      DragStorePnt(store, points.items[f], b, kFreeAxis);
      dragged.Add(e, 4);
      dragged.Add(f, 4);
    } else {
      // The helper moves one end and tells which: 1 means b, the end at f, and anything else means
      // a, the end at e. Only that end is stored and listed.
      const int d = DragEdgSinglePnt(a, b, pick.edgT, position, axis);
      const int k = d == 1 ? f : e;
      DragStorePnt(store, points.items[k], d == 1 ? b : a, kFreeAxis);
      dragged.Add(k, 4);
    }
  } else if (!pick.IsPolEdgI() && GeomPick<double>::IsSetT(pick.foot.x) && dragged.count == 0) {
    // The whole face shifts by the way from the picked foot to the handle, and only if nothing of
    // this polygon has moved yet. With foot (0,0,0) and handle (0,0,2), a vertex at (1,1,0) gets
    // the target (1,1,2), which the axis may then restrict.
    const Vec3<double> d = position - pick.foot;
    for (int v = 0; v < n; ++v) {
      const int id = points.items[v];
      if (!IsPntState(store, id, kPntStateElem)) continue;
      DragStorePnt(store, id, store.Pos(id) + d, axis);
      dragged.Add(v, 4);
    }
  } else {
    return;
  }
  // The copy owns a clone, so Draw does not depend on how long the press's pick list lives.
  picks.AddOwned(static_cast<PolPick<double>*>(pick.Clone()), 2);
}

// Crosses and outline use the source's points and the dragged marks use the copy's, so the drawing
// shows the old shape against the new places.
void DragPol::Draw(Viewport& vp) const {
  const int n = source ? source->points.count : 0;
  if (n < 2 || !source->pnts) return;
  const Points<double>& src = *source->pnts;
  for (int k = 0; k < picks.count; ++k) {
    const PolPick<double>& p = *picks.items[k];
    Vec3<double> at;
    if (p.IsPolEdgPntI()) {
      at = src.Pos(source->points.items[WrapIndex(p.edg, n)]);
    } else if (p.IsPolEdgT()) {
      const Vec3<double> a = src.Pos(source->points.items[WrapIndex(p.edg, n)]);
      const Vec3<double> b = src.Pos(source->points.items[WrapIndex(p.edg + 1, n)]);
      // Linear along the edge: between ends at 0 and 8, an edgT of 0.25 gives 2.
      at = a + (b - a) * p.edgT;
    } else if (GeomPick<double>::IsSetT(p.foot.x)) {
      at = p.foot;
    } else {
      // Without a vertex, an edge place or a set foot there is nowhere to put a cross, and the
      // outline is left out too.
      continue;
    }
    vp.DRAW_CROSS(at, 4, vp.CSysC(), 1);
    // The remainder closes the outline: for n = 4, edge 3 runs from vertex 3 back to vertex 0.
    for (int e = 0; e < n; ++e)
      vp.DRAW_LINE(src.Pos(source->points.items[e]), src.Pos(source->points.items[(e + 1) % n]), 0);
  }
  for (int i = 0; i < dragged.count; ++i) {
    // The list holds a position in the polygon, so it goes through points to reach the id in the
    // copy's store.
    const int v = dragged.items[i];
    if (pnts && v >= 0 && v < points.count) vp.DRAW_PNT(pnts->Pos(points.items[v]), 1, 1);
  }
}

// ---------------------------------------------------------------- flat surfaces

DragFSurf::DragFSurf(Remap<double>& remap, const FSurf& src) : FSurf(remap.target, src, false), source(&src) {
  DirtyOldPnt();
  RemapPntLegacy(remap);
}

DragFSurf::~DragFSurf() {}

bool DragFSurf::HasEdg(int e) const {
  for (int r = 0; r < records.count; ++r)
    if (records.items[r].edg == e) return true;
  return false;
}

// Records where a moved control point sits by loop, edge and index in the segment. Draw looks the
// point up again from these and so shows its current place.
void DragFSurf::Add(const ESurPick<double>& pick, int ih, int edg, int pnt) {
  SIEP r;
  r.elem = pick.item;
  r.ih = ih;
  r.edg = edg;
  r.pnt = pnt;
  records.Add(r, 4);
}

// Handles a control point, a place on an edge or the inside of the surface. A return before the
// end leaves the pick out of picks, so Draw shows no cross for it.
void DragFSurf::DragPos(::Points<double>& store, const FSurPick<double>& pick, const Vec3<double>& position,
                        e_PAxis axis, bool dual) {
  const int h = pick.ih, e = pick.edg;
  if (pick.IsSurfEdgPntI()) {
    if (h < 0 || h >= loops.count || !loops.items[h]) return;
    // A false result means that the point was not dragged, so neither a record nor a clone is
    // made.
    if (!loops.items[h]->DragCP(store, e, pick.edgPnt, position, axis)) return;
    Add(pick, h, e, pick.edgPnt);
  } else if (pick.IsSurfEdgT()) {
    BaseSegment<double>* seg = FSegAt(*this, h, e);
    if (!seg || HasEdg(e)) return;
    int32_t moved[3];
    // moved[0] is the number of control points pulled along and the indices follow it: {2, 1, 2}
    // means points 1 and 2 of the segment. The loop stops at two because the array has room for no
    // more.
    seg->DragFootPnt(moved, position, pick.edgT, axis, dual);
    for (int m = 0; m < moved[0] && m < 2; ++m) {
      const int k = moved[1 + m];
      // The call above changed the segment's own control point; this brings the stored point with
      // the same id to the same place.
      DragStorePnt(store, seg->Pnt(k), seg->PC(k)->CalcCp(), axis);
      Add(pick, h, e, k);
    }
  } else if (pick.IsSurfFoot()) {
    // The inside moves the surface as a whole, so it applies only while no control point has been
    // recorded. Otherwise a point already at its target would be shifted a second time.
    if (records.count > 0) return;
    const Vec3<double> d = position - pick.foot;
    for (int ih = 0; ih < loops.count; ++ih)
      for (int s = 0; loops.items[ih] && s < loops.items[ih]->segs.count; ++s) {
        const BaseSegment<double>& seg = *loops.items[ih]->segs.items[s];
        for (int k = 0; k < seg.Count(); ++k) {
          const int id = seg.Pnt(k);
          // Points outside the store or not in the element state stay where they are and get no
          // record.
          if (!IsPntState(store, id, kPntStateElem)) continue;
          DragStorePnt(store, id, store.Pos(id) + d, axis);
          Add(pick, ih, s, k);
        }
      }
  } else {
    return;
  }
  picks.AddOwned(static_cast<FSurPick<double>*>(pick.Clone()), 2);
}

// Places on an edge and inside picks are ignored here. The changed point is recorded although it
// does not move, so that Draw marks it.
void DragFSurf::DragWeight(const FSurPick<double>& pick, double value) {
  if (!pick.IsSurfEdgPntI() || !FSegAt(*this, pick.ih, pick.edg)) return;
  ChangeWeight(pick, DragWeightValue(value));
  Add(pick, pick.ih, pick.edg, pick.edgPnt);
  picks.AddOwned(static_cast<FSurPick<double>*>(pick.Clone()), 2);
}

// Crosses sit at the picked places on the source segments. The records are then looked up on the
// copy and mark the control points where they are now.
void DragFSurf::Draw(Viewport& vp) const {
  for (int k = 0; k < picks.count; ++k) {
    const FSurPick<double>& p = *picks.items[k];
    const BaseSegment<double>* s0 = FSegAt(*source, p.ih, p.edg);
    if (p.IsSurfEdgPntI() && s0 && p.edgPnt < s0->Count()) {
      vp.DRAW_CROSS(s0->PC(p.edgPnt)->CalcCp(), 4, vp.CSysC(), 1);
    } else if (p.IsSurfEdgT() && s0) {
      Vec3<double> at;
      s0->CalcPnt(at, p.edgT);
      vp.DRAW_CROSS(at, 4, vp.CSysC(), 1);
    } else if (p.IsSurfFoot()) {
      vp.DRAW_CROSS(p.foot, 4, vp.CSysC(), 1);
      for (int ih = 0; ih < source->loops.count; ++ih)
        for (int s = 0; source->loops.items[ih] && s < source->loops.items[ih]->segs.count; ++s)
          vp.DRAW_NSEG(*source->loops.items[ih]->segs.items[s], 0);
    }
    // Shows which stretches of the source edge the recorded control points influence; DrawCpSpans
    // skips edges without such spans.
    if (p.IsSurfEdgI() && s0) DrawCpSpans(vp, *s0, RecordPnts(records));
  }
  for (int r = 0; r < records.count; ++r) {
    const SIEP& at = records.items[r];
    const BaseSegment<double>* s = FSegAt(*this, at.ih, at.edg);
    if (s && at.pnt >= 0 && at.pnt < s->Count()) vp.DRAW_PNT(s->PC(at.pnt)->CalcCp(), 1, 1);
  }
}

// ---------------------------------------------------------------- NURBS surfaces

DragNSurf::DragNSurf(Remap<double>& remap, const NSurf& src) : NSurf(remap.target, src, false), source(&src) {
  DirtyOldPnt();
  RemapPntLegacy(remap);
}

DragNSurf::~DragNSurf() {}

// Works on the control grid for a picked control point or an inside place, and on an edge segment
// for a place on an edge. The two kinds of move are recorded apart, because Draw finds their
// points in different structures.
void DragNSurf::DragPos(::Points<double>& store, const GSurPick<double>& pick, const Vec3<double>& position,
                        e_PAxis axis, bool dual) {
  NurbsSurface<double>* ns = surf.object;
  if (!ns) return;
  if (pick.IsSurfCP()) {
    const GP g(pick.cp.x, pick.cp.y);
    // Checked before the grid is touched and before recording: Draw indexes the grid with the
    // recorded pair without testing it again.
    if (g.u < 0 || g.u >= ns->CountU() || g.v < 0 || g.v >= ns->CountV()) return;
    if (!ns->DragCP(store, g, position, axis)) return;
    gridPoints.Add(g, 4);
  } else if (pick.IsSurfEdgT()) {
    const int e = pick.edg;
    // An edge moves once per build; a second pick on it is dropped.
    for (int r = 0; r < edgeRecords.count; ++r)
      if (edgeRecords.items[r].edg == e) return;
    // The copy may have no edge segments yet, so they are made on the first edge drag. The index
    // is tested afterwards, against the new count.
    if (ns->edges.count == 0) ReAllocEdgSeg();
    if (e < 0 || e >= ns->edges.count || !ns->edges.items[e]) return;
    BaseSegment<double>& seg = *ns->edges.items[e];
    int32_t moved[3];
    seg.DragFootPnt(moved, position, pick.edgT, axis, dual);
    for (int m = 0; m < moved[0] && m < 2; ++m) {
      const int k = moved[1 + m];
      DragStorePnt(store, seg.Pnt(k), seg.PC(k)->CalcCp(), axis);
      SIEP r;
      r.elem = pick.item;
      r.ih = pick.ih;
      r.edg = e;
      r.pnt = k;
      edgeRecords.Add(r, 4);
    }
  } else if (pick.IsSurfFoot()) {
    if (gridPoints.count > 0) return;
    const int from = gridPoints.count;
    // The surface appends the grid points it moves to gridPoints, so the loop after it visits
    // exactly those and brings their stored points to the new places.
    ns->DragFootPnt(gridPoints, position, pick.footUV.x, pick.footUV.y, false, false);
    for (int i = from; i < gridPoints.count; ++i) {
      const GP& g = gridPoints.items[i];
      const PntPw<double>& c = ns->grid[g.u][g.v];
      DragStorePnt(store, c.pntId, c.CalcCp(), axis);
    }
  } else {
    return;
  }
  picks.AddOwned(static_cast<GSurPick<double>*>(pick.Clone()), 2);
}

void DragNSurf::DragWeight(const GSurPick<double>& pick, double value) {
  NurbsSurface<double>* ns = surf.object;
  // cp.x runs along u and cp.y along v. Both must lie in the grid, since the pair is recorded and
  // later used as an index by Draw.
  if (!ns || !pick.IsSurfCP() || pick.cp.x < 0 || pick.cp.x >= ns->CountU() || pick.cp.y < 0 ||
      pick.cp.y >= ns->CountV())
    return;
  ChangeWeight(pick, DragWeightValue(value));
  gridPoints.Add(GP(pick.cp.x, pick.cp.y), 4);
  picks.AddOwned(static_cast<GSurPick<double>*>(pick.Clone()), 2);
}

void DragNSurf::Draw(Viewport& vp) const {
  const NurbsSurface<double>* ns = surf.object;
  const NurbsSurface<double>* s0 = source ? source->surf.object : nullptr;
  if (!ns || !s0) return;
  for (int k = 0; k < picks.count; ++k) {
    const GSurPick<double>& p = *picks.items[k];
    // The source's edge segments may not have been made, in which case its edge count is 0 and the
    // spans are left out.
    if (p.IsSurfEdgT() && p.edg >= 0 && p.edg < s0->edges.count && s0->edges.items[p.edg]) {
      DrawCpSpans(vp, *s0->edges.items[p.edg], RecordPnts(edgeRecords));
    } else if (p.IsSurfFoot()) {
      // The two curves through the picked place, one with u fixed and one with v fixed, are drawn
      // first from the source with 0 and then from the copy with 1, so the bend can be compared.
      NurbsSegment<double> iso;
      for (int col = 0; col < 2; ++col) {
        const NurbsSurface<double>& from = col == 0 ? *s0 : *ns;
        from.CalcIsoSeg_tUfix(iso, p.footUV.x);
        vp.DRAW_NSEG(iso, col);
        from.CalcIsoSeg_tVfix(iso, p.footUV.y);
        vp.DRAW_NSEG(iso, col);
      }
    }
  }
  for (int r = 0; r < edgeRecords.count; ++r) {
    const SIEP& at = edgeRecords.items[r];
    if (at.edg < 0 || at.edg >= ns->edges.count || !ns->edges.items[at.edg]) continue;
    const BaseSegment<double>& s = *ns->edges.items[at.edg];
    if (at.pnt >= 0 && at.pnt < s.Count()) vp.DRAW_PNT(s.PC(at.pnt)->CalcCp(), 1, 1);
  }
  for (int i = 0; i < gridPoints.count; ++i) {
    const GP& g = gridPoints.items[i];
    vp.DRAW_PNT(ns->grid[g.u][g.v].CalcCp(), 1, 1);
  }
}

// ---------------------------------------------------------------- the set

DragPolys::DragPolys(Elements& elements, const Polys& src, const Container<GeomPick<double>>& polygonPicks,
                     const Container<GeomPick<double>>& surfacePicks, const Vec3<double>& position, double value,
                     e_PAxis axis, bool dual, bool weight)
    : Polys(elements), position(position), weight(weight) {
  // One remap serves all copies, so polygons and surfaces that share a point in the source go on
  // sharing it in the set's store. It is prepared from both pick lists before the first copy is
  // made.
  Remap<double> remap(pnts, src.pnts, 1);
  remap.IniPolys(src.pols, polygonPicks);
  remap.IniNurbs<Surf, NSurf>(src.surfs, surfacePicks);
  for (int k = 0; k < polygonPicks.count; ++k) {
    const GeomPick<double>* g = polygonPicks.items[k];
    if (!g || !g->IsPolPick() || g->IsPolObjPick()) continue;
    const PolPick<double>& pick = static_cast<const PolPick<double>&>(*g);
    if (pick.item < 0 || pick.item >= src.pols.count || !src.pols.items[pick.item]) continue;
    const Pol& from = *src.pols.items[pick.item];
    DragPol* d = nullptr;
    // Several picks on one polygon must change one copy. A second copy would be written as an
    // extra polygon and its source removed twice.
    for (int i = 0; i < pols.count && !d; ++i)
      if (P(i).source == &from) d = &P(i);
    if (!d) {
      d = new DragPol(remap, from);
      pols.AddOwned(d, polygonPicks.count);
    }
    // Polygons take no weight, so in a weight drag the copy keeps its source's shape. It still
    // replaces the source in WriteRemove.
    if (!weight) d->DragPos(pnts, pick, position, axis, dual);
  }
  for (int k = 0; k < surfacePicks.count; ++k) {
    const GeomPick<double>* g = surfacePicks.items[k];
    if (!g || !g->IsESurfPick()) continue;
    const int item = g->ItemI();
    if (item < 0 || item >= src.surfs.count || !src.surfs.items[item]) continue;
    const Surf& from = *src.surfs.items[item];
    Surf* d = nullptr;
    for (int i = 0; i < surfs.count && !d; ++i) {
      Surf* s = surfs.items[i];
      // This set holds only DragFSurf and DragNSurf objects, so IsFSurf alone decides the cast.
      // Code that adds another kind of surface to surfs would break this and the casts in Draw and
      // WriteRemove.
      const Surf* was = s->IsFSurf() ? static_cast<const Surf*>(static_cast<DragFSurf*>(s)->source)
                                     : static_cast<const Surf*>(static_cast<DragNSurf*>(s)->source);
      if (was == &from) d = s;
    }
    if (!d) {
      if (from.IsFSurf())
        d = new DragFSurf(remap, static_cast<const FSurf&>(from));
      else if (from.IsNSurf())
        d = new DragNSurf(remap, static_cast<const NSurf&>(from));
      else
        continue;
      surfs.AddOwned(d, surfacePicks.count);
    }
    // The pick must be of the same kind as the surface before either is cast. A mismatched pick
    // leaves the copy unchanged.
    if (d->IsFSurf() && g->IsFSurfPick()) {
      DragFSurf& f = static_cast<DragFSurf&>(*d);
      const FSurPick<double>& p = static_cast<const FSurPick<double>&>(*g);
      if (weight)
        f.DragWeight(p, value);
      else
        f.DragPos(pnts, p, position, axis, dual);
    } else if (d->IsNSurf() && g->IsGSurfPick()) {
      DragNSurf& n = static_cast<DragNSurf&>(*d);
      const GSurPick<double>& p = static_cast<const GSurPick<double>&>(*g);
      if (weight)
        n.DragWeight(p, value);
      else
        n.DragPos(pnts, p, position, axis, dual);
    }
  }
}

DragPolys::~DragPolys() {
  // The emptied slots keep the base class from deleting the same polygons again. Surfaces need no
  // such step, because their destructors are virtual.
  for (int i = 0; i < pols.count; ++i) {
    delete static_cast<DragPol*>(pols.items[i]);
    pols.items[i] = nullptr;
  }
}

void DragPolys::Draw(Viewport& vp) const {
  for (int i = 0; i < pols.count; ++i) P(i).Draw(vp);
  for (int i = 0; i < surfs.count; ++i) {
    const Surf* s = surfs.items[i];
    if (s->IsFSurf())
      static_cast<const DragFSurf*>(s)->Draw(vp);
    else if (s->IsNSurf())
      static_cast<const DragNSurf*>(s)->Draw(vp);
  }
}

void DragPolys::WriteRemove(Elements& elements) {
  // The elements to remove come from the sources, not from the copies. As there is one copy per
  // source, no element is removed twice.
  for (int i = 0; i < pols.count; ++i) elements.Remove(P(i).source->elem);
  for (int i = 0; i < surfs.count; ++i) {
    const Surf* s = surfs.items[i];
    elements.Remove(s->IsFSurf() ? static_cast<const DragFSurf*>(s)->source->elem
                                 : static_cast<const DragNSurf*>(s)->source->elem);
  }
  elements.WritePolys(pols, uvMaps, nullptr);
  elements.WriteSurfaces(surfs, pnts);
}
