/*
 * Makes edited copies of picked curves and moves or reweights their control points, while the
 * source curves stay as they are until WriteRemove replaces them. The DragCurs constructor does
 * all the editing: it prepares the point remap, builds one DragCur per source curve and applies
 * the picks in order. Each DragCur records the changed control points per segment and a clone of
 * each pick applied. Drawing reads those records beside the source and edited segments, so the
 * source curves must outlive this object.
 */
#include "tools/modify/DragCurs.h"

#include <cstdio>

#include "foundation/containers/StaticArray.h"
#include "geometry/Remap.h"
#include "geometry/curves/BKnot.h"
#include "math/BRay.h"
#include "mesh/Elements.h"
#include "options/SnapOpt.h"
#include "view/Viewport.h"

namespace drag_curs_detail {

const CurPick<double>* AsCurPick(const GeomPick<double>* p) {
  return p && p->IsCurPick() ? static_cast<const CurPick<double>*>(p) : nullptr;
}

bool IsCpPick(const CurPick<double>& p) { return p.IsCurSegPntI(); }
// A pick with a control point index never counts as a point pick, even if it also carries a curve
// parameter.
bool IsPointPick(const CurPick<double>& p) { return !p.IsCurSegPntI() && p.IsCurSegT(); }

Vec3<double> CpPos(const BaseSegment<double>& s, int i) { return s.PC(i)->CalcCp(); }

Vec3<double> SegPnt(const BaseSegment<double>& s, double t) {
  Vec3<double> p;
  s.CalcPnt(p, t);
  return p;
}

}  // namespace drag_curs_detail

using namespace drag_curs_detail;

DragCur::DragCur(Remap<double>& remap, const Cur& src) : Cur(remap.target), source(&src) {
  CopyElem(src);
  closed = src.closed;
  CopyNCur(src);
  sketchColor = src.SketchColor();
  elemIndex = src.elemIndex;
  DirtyOldPnt();
  RemapPntLegacy(remap);
  // One null slot per source segment keeps dragged aligned with segs; null means that no drag has
  // touched the segment yet.
  for (int j = 0; j < src.segs.count; ++j) dragged.AddOwned(nullptr, src.segs.count);
}

DragCur::~DragCur() {}

// The caller must have checked seg against dragged.count. The list is made on first use, so even a
// call that adds nothing marks the segment as touched.
DynamicArray<int>& DragCur::List(int seg) {
  if (!dragged.items[seg]) dragged.items[seg] = new DynamicArray<int>();
  return *dragged.items[seg];
}

// The pick is cloned because picks owns its entries. A control point dragged by two picks is
// listed twice.
void DragCur::Record(int seg, int i, const CurPick<double>& pick) {
  List(seg).Add(i, 2);
  picks.AddOwned(static_cast<CurPick<double>*>(pick.Clone()), 2);
}

void DragCur::DragPos(Points<double>& points, const CurPick<double>& pick, const Vec3<double>& position,
                      e_PAxis axis, bool dual) {
  const int s = pick.edg;
  if (s < 0 || s >= segs.count || s >= dragged.count) return;
  if (IsCpPick(pick)) {
    if (DragCP(points, s, pick.edgPnt, position, axis)) Record(s, pick.edgPnt, pick);
    return;
  }
  // A point pick is dropped once its segment has been touched, whereas control point picks on one
  // segment add up.
  if (!IsPointPick(pick) || dragged.items[s]) return;
  BaseSegment<double>& seg = *segs.items[s];
  // moved[0] is the number of control points moved and the indices follow: 2, 1, 2 means that
  // points 1 and 2 moved.
  int32_t moved[3];
  seg.DragFootPnt(moved, position, pick.edgT, axis, dual);
  DynamicArray<int>& list = List(s);
  for (int m = 0; m < moved[0] && m < 2; ++m) {
    const int k = moved[1 + m];
    const int id = seg.Pnt(k);
    // The segment has already changed, so the shared point is dragged to the control point's new
    // place to keep the two together. An id outside the point set is passed over.
    if (id >= 0 && id < points.Count()) points.pnts.items[id].Drag(CpPos(seg, k), axis);
    list.Add(k, 2);
  }
  // Added once here rather than through Record, which would store the pick again for each of the
  // two control points.
  picks.AddOwned(static_cast<CurPick<double>*>(pick.Clone()), 2);
}

void DragCur::DragWeight(const CurPick<double>& pick, const Vec3<double>& position, e_PAxis axis, double value) {
  const int s = pick.edg;
  if (s < 0 || s >= segs.count || s >= dragged.count) return;
  BaseSegment<double>& seg = *segs.items[s];
  // Stays -1 unless a control point was reweighted, so a pick without effect leaves no record.
  int d = -1;
  if (IsCpPick(pick)) {
    if (pick.edgPnt >= seg.Count()) return;
    // Also catches NaN.
    seg.ChangeWeight(pick.edgPnt, value >= kMinDragWeight ? value : kMinDragWeight);
    d = pick.edgPnt;
  } else if (IsPointPick(pick)) {
    // Here the weight follows from the dragged position and value is not used; the segment picks
    // the control point itself and answers its index.
    d = seg.DragFootPntWght(position, pick.edgT, axis);
  }
  if (d >= 0) Record(s, d, pick);
}

void DragCur::Draw(Viewport& vp) const {
  for (int k = 0; k < picks.count; ++k) {
    const CurPick<double>& p = *picks.items[k];
    const int s = p.edg;
    if (s < 0 || s >= source->segs.count) continue;
    // The crosses show where the picks lay before the edit, hence the source segment.
    const BaseSegment<double>& s0 = *source->segs.items[s];
    if (IsCpPick(p) && p.edgPnt < s0.Count())
      vp.DRAW_CROSS(CpPos(s0, p.edgPnt), 4, vp.CSysC(), 1);
    else if (IsPointPick(p))
      vp.DRAW_CROSS(SegPnt(s0, p.edgT), 4, vp.CSysC(), 1);
    const BKnot<double>* knot = s0.Knot();
    // Skips only the span drawing; the cross of this pick is already drawn.
    if (s0.SegType() != kSegNurbs || s0.Count() == 2 || !knot || s >= dragged.count || !dragged.items[s]) continue;
    DynamicArray<int> spans;
    const DynamicArray<int>& list = *dragged.items[s];
    for (int c = 0; c < list.count; ++c) {
      StaticArray<int, 4, 4> out;
      knot->CalcCpSpans(out, list.items[c]);
      for (int j = 0; j < out.count; ++j) {
        // Nearby control points share spans, so each index is kept once: spans 2, 3 and then 3, 4
        // leave 2, 3, 4.
        bool seen = false;
        for (int q = 0; q < spans.count; ++q) seen = seen || spans.items[q] == out.items[j];
        if (!seen) spans.Add(out.items[j], 4);
      }
    }
    for (int j = 0; j < spans.count; ++j) {
      const int i = spans.items[j];
      // Span i runs from knot i to knot i + 1, so the last knot starts none: with 8 knots the
      // highest i is 6.
      if (i >= 0 && i + 1 < knot->count) vp.DRAW_NSEG(s0, knot->items[i], knot->items[i + 1], 0);
    }
  }
  // These points come from the edited segments, so old and new places show together.
  for (int s = 0; s < dragged.count && s < segs.count; ++s) {
    if (!dragged.items[s]) continue;
    const BaseSegment<double>& seg = *segs.items[s];
    const DynamicArray<int>& list = *dragged.items[s];
    for (int c = 0; c < list.count; ++c)
      if (list.items[c] >= 0 && list.items[c] < seg.Count()) vp.DRAW_PNT(CpPos(seg, list.items[c]), 1, 1);
  }
}

void DragCur::DrawShift(Viewport& vp, const Vec3<double>& position, e_PAxis axis) const {
  for (int k = 0; k < picks.count; ++k) {
    const CurPick<double>& p = *picks.items[k];
    const int s = p.edg;
    if (!IsPointPick(p) || s < 0 || s >= source->segs.count || s >= segs.count || s >= dragged.count) continue;
    const DynamicArray<int>* list = dragged.items[s];
    // Only a segment with a single recorded control point is shown; after two picks on it the list
    // has two entries and does not tell which belongs to this pick.
    if (!list || list->count != 1) continue;
    const int c = list->items[0];
    const BaseSegment<double>& s0 = *source->segs.items[s];
    if (c < 0 || c >= s0.Count() || c >= segs.items[s]->Count()) continue;
    const Vec3<double> P = SegPnt(s0, p.edgT), C = CpPos(s0, c);
    const double L = (C - P).Length();
    // Guards the division when the control point lies exactly on the picked point.
    const Vec3<double> u = L > 0 ? (C - P) / L : Vec3<double>();
    // f is a distance along the unit direction from the picked point P to the control point C: 0
    // puts Q on P, and L puts it on C.
    const double f = BRay<double>(P, u).ProjPntToRayNorm(position, axis);
    const Vec3<double> Q = P + u * f;
    vp.DRAW_LINE(position, Q, 0);
    vp.DRAW_LINE(C, Q, 0);
    vp.DRAW_PNT(Q, 1, 1);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", SnapOpt::OptInt(SnapOpt::TAG_DELTA_WEIGHT_PREC, 2),
                  segs.items[s]->Weight(c));
    vp.DRAW_TEXT_RIGHT(C, 30, text, 1);
  }
}

DragCurs::DragCurs(Points<double>& pts, const Curs& src, const Container<GeomPick<double>>& picks,
                   const Vec3<double>& position, double value, e_PAxis axis, bool dual, bool weight)
    : position(position), axis(axis), weight(weight) {
  points = &pts;
  Remap<double> remap(pts, *src.points, 0);
  // Set up from all picks before the loop, because every DragCur built below maps its points
  // through this one remap.
  remap.IniCurs(src.curves, picks);
  for (int k = 0; k < picks.count; ++k) {
    const CurPick<double>* pick = AsCurPick(picks.items[k]);
    if (!pick || pick->item < 0 || pick->item >= src.curves.count || !src.curves.items[pick->item]) continue;
    const Cur& from = src.C(pick->item);
    DragCur* d = nullptr;
    // Picks on the same source share one copy, matched by address: picks on curves A, B, A give
    // two copies. Separate copies would each hold part of the edit, and WriteRemove would write
    // both.
    for (int i = 0; i < curves.count && !d; ++i)
      if (D(i).source == &from) d = &D(i);
    if (!d) {
      d = new DragCur(remap, from);
      curves.AddOwned(d, picks.count);
    }
    if (weight)
      d->DragWeight(*pick, position, axis, value);
    else
      d->DragPos(pts, *pick, position, axis, dual);
  }
}

DragCurs::~DragCurs() {}

void DragCurs::Draw(Viewport& vp) const {
  for (int i = 0; i < curves.count; ++i) D(i).Draw(vp);
  if (weight)
    for (int i = 0; i < curves.count; ++i) D(i).DrawShift(vp, position, axis);
}

void DragCurs::WriteRemove(Elements& elements) {
  // The sources are removed by element index before the copies are written, so each edited curve
  // takes the place of its source rather than joining it.
  for (int i = 0; i < curves.count; ++i) elements.Remove(D(i).source->elemIndex);
  elements.WriteCurs(curves, *points, nullptr);
}
