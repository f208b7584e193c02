// The curve element: slots, walks, snapping, drawing, the stream, builders and edits.

#include "geometry/curves/NurbsCurve.h"

#include "foundation/containers/ContFnc.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/SegStream.h"
#include "geometry/pick/BaseViewport.h"
#include "geometry/pick/Event.h"
#include "geometry/pick/GeomPick.h"
#include "math/BoxPairs.h"
#include "math/CalcSurfNormFnc.h"

// ---------------------------------------------------------------- BaseCurve

template <class T>
int BaseCurve<T>::CalcPntCount() const {
  // Points are counted per segment, so a joint counts twice: two joined lines give 2 + 2 = 4 for
  // three distinct points.
  int n = 0;
  for (int j = 0; j < SegCount(); ++j) n += S(j).Count();
  return n;
}

template <class T>
Vec3<T> BaseCurve<T>::StorePos(const PRef<T>& r) const {
  if (pnts && r.pntId >= 0 && r.pntId < pnts->Count()) return pnts->Pos(r.pntId);
  return r.CalcCp();
}

// Control points have priority: one hit suppresses the curve pass below, so a pick near a corner
// does not also return the segments meeting there. Each pick handed to add is passed on to the
// event, and the result is owned by out.
template <class T>
void BaseCurve<T>::CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elemIndex,
                            T tol) const {
  const int n = SegCount();
  if (n <= 0) return;
  auto add = [&](GeomPick<T>* pick, const Vec3<T>& p, const Vec2<T>& v) {
    out.AddOwned(ev.CalcGeomEventPick(pick, mask, p, v, Vec3<T>()), n);
  };
  bool found = false;
  if (mask & kSnapCurCP) {
    PntTopo t;
    t.elem = elemIndex;
    // The iterator steps first and reports whether it is still inside the walk, so the starting
    // address has to be handled before the first step. A plain while loop would miss it.
    do {
      Vec3<T> p = StorePos(this->PC(t));
      Vec2<T> v;
      ev.CalcPntVpt(v, p);
      if ((v - ev.EventVpt()).LengthSq() <= tol * tol) {
        add(new CurPick<T>(elemIndex, t.edg, t.pnt, GeomPick<T>::UNSET), p, v);
        found = true;
      }
    } while (this->IterElemLpEdgPnt(t));
  }
  if (found || !(mask & kSnapCur)) return;
  const e_PAxis axis = ev.PAxis();
  for (int j = 0; j < n; ++j) {
    const BaseSegment<T>& s = S(j);
    SegCut<T> cut;
    // Under these two axis values the event's ray is used, and the view tolerance is converted to
    // a scene distance at the centre of the segment's box. Under the others the ray origin is
    // taken as a point and tol goes in unconverted.
    if (axis == 6 || axis == 7) {
      Vec3<T> centre = (s.box.min + s.box.max) * T(0.5);
      s.IterateRay(cut, ev.EventRay(), ev.CalcScenePointThresh(tol, centre), T(0));
    } else {
      s.IteratePntAxis(cut, ev.EventRay().origin, axis, tol, T(0));
    }
    if (!cut.IsPnt()) continue;
    Vec2<T> v;
    ev.CalcPntVpt(v, cut.Pnt());
    add(new CurPick<T>(elemIndex, j, -1, cut.t), cut.Pnt(), v);
  }
}

// The type is compared before the cast, which would be invalid for another kind of element. The
// element id counts too, so two curves of the same shape but different ids are unequal here;
// IsCurveEqual compares shape alone.
template <class T>
bool BaseCurve<T>::IsEqual(const Element<T>& other) const {
  if (other.Type() != kElemCurve) return false;
  const BaseCurve& o = static_cast<const BaseCurve&>(other);
  if (elemId != o.elemId || closed != o.closed || SegCount() != o.SegCount()) return false;
  for (int j = 0; j < SegCount(); ++j)
    if (!S(j).IsEqual(o.S(j))) return false;
  return true;
}

template <class T>
void BaseCurve<T>::Draw(BaseViewport<T>& vp, e_Col col) const {
  for (int j = 0; j < SegCount(); ++j) S(j).Draw(vp, nullptr, col);
}

template <class T>
void BaseCurve<T>::DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, const char* label, e_Col col) const {
  S(e.edg).Draw(vp, label, col);
}

template <class T>
void BaseCurve<T>::DrawEdgCP(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize size, e_Col col) const {
  S(e.edg).DrawCP(vp, size, col);
}

template <class T>
void BaseCurve<T>::DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const {
  const BKnot<T>* k = S(e.edg).Knot();
  if (!k) return;
  // The valid range runs from knot index degree to count - degree - 1. A cubic with 8 knots gives
  // 3 to 4, the two ends of its single span.
  for (int i = k->degree; i <= k->count - k->degree - 1; ++i) {
    Vec3<T> p;
    S(e.edg).CalcPnt(p, k->items[i]);
    vp.DRAW_CROSS(p, size, col);
  }
}

template <class T>
void BaseCurve<T>::DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const {
  const BaseSegment<T>& s = S(e.edg);
  const BKnot<T>* k = s.Knot();
  if (!k) return;
  int hi = k->count - k->degree - 1;
  if (s.closed) {
    // The last knot of a closed segment repeats its first place.
    if (hi <= k->degree) return;
    --hi;
  }
  for (int i = k->degree; i <= hi; ++i) {
    BRay<T> r;
    s.CalcTan(r, k->items[i]);
    Vec3<T> at;
    vp.CalcEdgSidePos(at, r, size);
    vp.DrawKnotVal(at, k->items[i], col);
  }
}

template <class T>
int BaseCurve<T>::CalcEndPntI(e_End end) const {
  if (end == 1) {
    const BaseSegment<T>& last = S(SegCount() - 1);
    return last.Pnt(last.Count() - 1);
  }
  return S(0).Pnt(0);
}

// Both ends give a direction that runs along the curve, from start to end. The inset k is clamped
// to c - 2 so that a neighbour remains: with c = 4 and k = 5 it becomes 2, and the end case takes
// point 1 minus point 0. The segment needs at least two control points.
template <class T>
void BaseCurve<T>::CalcTanEnd(Vec3<T>& v, e_End end, int k) const {
  const bool atEnd = end == 1;
  const BaseSegment<T>& s = atEnd ? S(SegCount() - 1) : S(0);
  const int c = s.Count();
  if (k > c - 2) k = c - 2;
  if (k < 0) k = 0;
  if (atEnd)
    v = StorePos(*s.PC(c - k - 1)) - StorePos(*s.PC(c - k - 2));
  else
    v = StorePos(*s.PC(k + 1)) - StorePos(*s.PC(k));
  v.Normalize();
}

// ---------------------------------------------------------------- NurbsCurve

template <class T>
NurbsCurve<T>::NurbsCurve(const Points<T>& store, BaseSegment<T>* seg, bool closedCurve) : BaseCurve<T>(store) {
  MoveSegBB(seg, 1);
  closed = closedCurve;
}

template <class T>
NurbsCurve<T>::NurbsCurve(const Points<T>& store, const DynamicArray<int>& ids, bool closedCurve)
    : BaseCurve<T>(store) {
  AllocPolyLine(ids, closedCurve);
}

// The caller owns the result, which is bound to the given store. CopyNCur appends, and the new
// list is still empty, so the clone ends up with just this curve's segments in the same order.
template <class T>
Element<T>* NurbsCurve<T>::Clone(const Points<T>& store) const {
  NurbsCurve* c = new NurbsCurve(store);
  c->CopyElem(*this);
  c->closed = closed;
  c->CopyNCur(*this);
  return c;
}

template <class T>
void NurbsCurve<T>::Copy(const Element<T>& src) {
  const NurbsCurve& o = static_cast<const NurbsCurve&>(src);
  this->CopyElem(o);
  closed = o.closed;
  // Copying from itself would append clones of the very segments being walked.
  if (&o != this) CopyNCur(o);
}

template <class T>
void NurbsCurve<T>::Reset() {
  Element<T>::Reset();
  segs.Reset();
}

// Only joins the segment boxes as they stand; whoever moved control points must have refreshed
// those first. An empty curve keeps its previous box.
template <class T>
void NurbsCurve<T>::RefreshBox() {
  if (segs.count <= 0) return;
  box = segs.items[0]->box;
  for (int j = 1; j < segs.count; ++j) box.AddBox(segs.items[j]->box);
  // The bubble is derived from the box by RefreshBubble, so a new box makes it stale; resetting
  // the axis marks that.
  bubble.axis = -1;
}

template <class T>
void NurbsCurve<T>::RefreshBubble(const e_PAxis& axis) {
  if (segs.count <= 0) return;
  bubble.SetBox(box, axis);
  for (int j = 0; j < segs.count; ++j) segs.items[j]->bubble.SetBox(segs.items[j]->box, axis);
}

template <class T>
void NurbsCurve<T>::RemapPntLegacy(Remap<T>& remap) {
  for (int j = 0; j < segs.count; ++j) segs.items[j]->RemapPLegacy(remap);
}

template <class T>
void NurbsCurve<T>::CalcOverlapPT(PntTopo& out, const PntTopo& in) const {
  out = in;
  // Wrapped control points repeat the first ones. With 7 control points of which 4 are distinct,
  // address 5 becomes 1, while addresses 0 to 3 stay.
  out.pnt = in.pnt % segs.items[in.edg]->TpCount();
}

namespace {

// One step of a walk over n items; past the last the index goes back to the first.
bool StepFwd(int32_t& i, int n) {
  if (++i < n) return true;
  i = 0;
  return false;
}

// Backwards; past the first the index goes to the last.
bool StepBack(int32_t& i, int n) {
  if (i > 0) {
    --i;
    return true;
  }
  i = n - 1;
  return false;
}

}  // namespace

template <class T>
bool NurbsCurve<T>::IterElemP(PntTopo& t) const {
  // The segment index moves only when the point index has wrapped to 0. Two lines are walked as
  // (0,0), (0,1), (1,0), (1,1); then the result is false and t is back at (0,0), ready for another
  // walk.
  return StepFwd(t.pnt, segs.items[t.edg]->Count()) || StepFwd(t.edg, segs.count);
}

template <class T>
bool NurbsCurve<T>::IterTpEdgPnt(PntTopo& t) const {
  return StepFwd(t.pnt, segs.items[t.edg]->TpCount());
}

template <class T>
bool NurbsCurve<T>::IterTpEdgPntRev(PntTopo& t) const {
  return StepBack(t.pnt, segs.items[t.edg]->TpCount());
}

template <class T>
bool NurbsCurve<T>::IterEdgPnt(PntTopo& t) const {
  return StepFwd(t.pnt, segs.items[t.edg]->Count());
}

template <class T>
bool NurbsCurve<T>::IterEdgPntRev(PntTopo& t) const {
  return StepBack(t.pnt, segs.items[t.edg]->Count());
}

template <class T>
bool NurbsCurve<T>::IterElemLpEdgPnt(PntTopo& t) const {
  // Only the last segment of an open chain has an end that no following segment supplies. An open
  // chain of two lines is therefore walked as (0,0), (1,0), (1,1), and a closed one leaves out
  // (1,1).
  const bool lastOfOpen = !closed && t.edg == segs.count - 1;
  return StepFwd(t.pnt, segs.items[t.edg]->LoopCount(lastOfOpen)) || StepFwd(t.edg, segs.count);
}

template <class T>
bool NurbsCurve<T>::IterElemEdg(EdgTopo& e) const {
  return StepFwd(e.edg, segs.count);
}

template <class T>
BaseSegment<T>* NurbsCurve<T>::CalcEdgSeg(const GeomPick<T>& pick) const {
  // The index is checked because a pick may outlive an edit of the curve or name no segment. The
  // clone belongs to the caller.
  int j = pick.EdgI();
  return j >= 0 && j < segs.count ? segs.items[j]->Clone() : nullptr;
}

template <class T>
void NurbsCurve<T>::Log(const char* text, int n) const {
  for (int j = 0; j < segs.count; ++j) segs.items[j]->Log(text, j);
}

// Segment boxes are rebuilt from the store first, since RefreshBox merely joins them. The curve
// must have a store.
template <class T>
void NurbsCurve<T>::RefreshBoxRecur() {
  for (int j = 0; j < segs.count; ++j) segs.items[j]->RefreshBox(*pnts);
  RefreshBox();
}

template <class T>
int NurbsCurve<T>::MoveSegBB(BaseSegment<T>* seg, int step) {
  // The box grows only once the list has accepted the segment. The closed flag is not touched
  // here; AddLineSeg and the constructor set it themselves.
  const int at = segs.AddOwned(seg, step);
  if (at >= 0) AddBox(seg->box);
  return at;
}

template <class T>
void NurbsCurve<T>::Reverse() {
  // Both steps are needed to keep the joints together: A-B, B-C becomes B-C, A-B in the list, and
  // then C-B, B-A once each segment is turned.
  segs.Reverse();
  for (int j = 0; j < segs.count; ++j) segs.items[j]->Reverse();
}

template <class T>
void NurbsCurve<T>::FlipNorm() {
  if (segs.count == 1)
    segs.items[0]->FlipNormSelf();
  else
    Reverse();
}

// On false, out is left as it was. The flag closed is not consulted: wrap is the caller's
// statement that the last point of the chain coincides with its first.
template <class T>
bool NurbsCurve<T>::CalcPrevShaPnt(EP& out, int seg, int pnt, bool wrap) const {
  if (wrap) {
    if (segs.count == 1) {
      const BaseSegment<T>& s = *segs.items[0];
      if (s.closed) {
        // A closed single segment overlaps itself in its wrapped points, so each address from
        // TpCount on maps back. With 4 distinct points, 6 becomes 2.
        if (pnt < s.TpCount()) return false;
        out.seg = seg;
        out.pnt = pnt % s.TpCount();
        return true;
      }
      if (!s.IsLocked() || pnt != s.Count() - 1) return false;
      out.seg = 0;
      out.pnt = 0;
      return true;
    }
    const BaseSegment<T>& last = *segs.items[segs.count - 1];
    if (seg == segs.count - 1 && pnt == last.Count() - 1) {
      out.seg = 0;
      out.pnt = 0;
      return true;
    }
  }
  // Away from the wrap, only the first point of a segment after the first has a partner, namely
  // the last point of the segment before it.
  if (seg <= 0 || pnt != 0) return false;
  out.seg = seg - 1;
  out.pnt = segs.items[seg - 1]->Count() - 1;
  return true;
}

template <class T>
bool NurbsCurve<T>::CalcClosedLocked() const {
  if (segs.count <= 0) return false;
  const BaseSegment<T>& first = *segs.items[0];
  if (segs.count == 1) return first.closed || first.IsLocked();
  const BaseSegment<T>& last = *segs.items[segs.count - 1];
  // A segment without points (one whose copy memory was refused) closes nothing.
  if (first.Count() <= 0 || last.Count() <= 0) return false;
  // Ids decide, not positions: two ends at the same place with different ids leave the chain open
  // until MergeCurPnts has joined them.
  return last.Pnt(last.Count() - 1) == first.Pnt(0);
}

// Tries one corner after another and passes over those that yield no plane. The index covers the
// first segment alone, though Calc3pnt gets the whole list, so a chain starting with a line
// (TpCount 2) has a single try, i = 1. CalcCSys walks the same way.
template <class T>
bool NurbsCurve<T>::CalcSurfNorm(Vec3<T>& n) const {
  if (segs.count <= 0 || segs.items[0]->TpCount() < 2) return false;
  for (int i = 1; i < segs.items[0]->TpCount(); ++i) {
    Vec3<T> a, b, c;
    if (!BaseSegment<T>::Calc3pnt(a, b, c, i, segs)) continue;
    if (CalcSurfNormFnc(n, b, c, a)) return true;
  }
  return false;
}

template <class T>
bool NurbsCurve<T>::CalcCSys(CSys<T>& cs) const {
  if (segs.count <= 0 || segs.items[0]->TpCount() < 2) return false;
  for (int i = 1; i < segs.items[0]->TpCount(); ++i) {
    Vec3<T> a, b, c;
    if (!BaseSegment<T>::Calc3pnt(a, b, c, i, segs)) continue;
    if (cs.AllocPol(b, c, a)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- stream

template <class T>
bool NurbsCurve<T>::Export(MemBlockWriter& w) const {
  if (!Element<T>::Export(w)) return false;
  const int32_t n = segs.count;
  if (!w.WriteNext(n)) return false;
  for (int j = 0; j < segs.count; ++j)
    if (!ExportSegType(w, *segs.items[j])) return false;
  return true;
}

template <class T>
bool NurbsCurve<T>::IsSegInStore(const BaseSegment<T>& s) const {
  // A segment whose wrapped points leave fewer than two distinct ones is no curve to walk.
  if (s.Count() < 2 || s.TpCount() < 2) return false;
  for (int i = 0; i < s.Count(); ++i) {
    const PRef<T>& r = *s.PC(i);
    if (r.pntId < 0 || r.pntId >= pnts->Count()) return false;
    // The sum is formed in 64 bits because a start and count near the 32-bit limit would overflow
    // and could pass the comparison. An empty interval refers to nothing and is not checked.
    if (r.uv.count > 0 && (r.uv.start < 0 || int64_t(r.uv.start) + r.uv.count > int64_t(pnts->uvs.count))) return false;
  }
  return true;
}

// On false, the segments accepted so far remain in the list, owned by it, and neither closed nor
// the box has been refreshed for them. A caller should not go on using the curve after a refusal.
template <class T>
bool NurbsCurve<T>::Import(MemBlockReader& r, double version) {
  int32_t n = 0;
  if (!Element<T>::Import(r, version) || !r.ReadNext(n)) return false;
  // Every record starts with its type word: a count beyond the bytes left cannot be honest.
  if (n < 0 || int64_t(n) * 4 > int64_t(r.CalcRemaining())) return false;
  if (n > 0 && !pnts) return false;
  for (int j = 0; j < n; ++j) {
    BaseSegment<T>* s = ImportSegType<T>(r, version);
    if (!s) return false;
    s->RefreshClosed();
    // The curve and its users read the store by these ids and intervals.
    if (!IsSegInStore(*s)) {
      delete s;
      return false;
    }
    // Runs only after the store check, because positions are fetched by the ids just checked. The
    // box comes after the positions.
    s->RefreshP(*pnts);
    s->RefreshBox(*pnts);
    AddSeg(s, n);
  }
  closed = CalcClosedLocked();
  RefreshBox();
  return true;
}

// ---------------------------------------------------------------- builders

template <class T>
void NurbsCurve<T>::AllocPolyLine(const DynamicArray<int>& ids, bool closedCurve) {
  closed = closedCurve;
  const int n = ids.count;
  const int lines = closedCurve ? n : n - 1;
  for (int j = 0; j < lines; ++j) AddSeg(new LineSegment<T>(*pnts, ids.items[j], ids.items[(j + 1) % n]), n);
  RefreshBox();
}

template <class T>
bool NurbsCurve<T>::AllocInterp(Points<T>& store, const VectorArray<Vec3<T>, T>& pts, int degree, bool closedCurve) {
  NurbsSegment<T>* s = new NurbsSegment<T>();
  s->AllocInterp(pts, nullptr, degree, closedCurve);
  // Checked before closed or the store is changed, so a refusal leaves both as they were. The
  // segment is not yet in the list and must be deleted here.
  if (s->Count() < 2) {
    delete s;
    return false;
  }
  closed = closedCurve;
  // The new points have to be in the store before RefreshBox reads it. Their ids count in store,
  // so it should be the one this curve is bound to.
  s->RefreshNewPnt(store);
  s->RefreshBox(store);
  AddSeg(s, 1);
  RefreshBox();
  return true;
}

template <class T>
int NurbsCurve<T>::AddLineSeg(int a, int b, int step) {
  int j = MoveSegBB(new LineSegment<T>(*pnts, a, b), step);
  // A lone line cannot decide closure by its ends, so the flag keeps its value until a second
  // segment exists.
  if (segs.count > 1) closed = CalcClosedLocked();
  return j;
}

template <class T>
void NurbsCurve<T>::CopyNCur(const NurbsCurve& src) {
  segs.items = CopyContToCont(segs.items, segs.count, segs.capacity, src.segs.items, src.segs.count);
}

// ---------------------------------------------------------------- edits

template <class T>
bool NurbsCurve<T>::CloseCurve() {
  // A single segment with two control points is refused, since the closing line would only run
  // back over it.
  if (closed || segs.count == 0 || (segs.count == 1 && segs.items[0]->Count() == 2)) return false;
  const BaseSegment<T>& last = *segs.items[segs.count - 1];
  LineSegment<T>* line = new LineSegment<T>();
  line->AllocLine(*last.PC(last.Count() - 1), *segs.items[0]->PC(0));
  closed = true;
  // The line joins two points the chain already has, so its box adds nothing to the curve's, and
  // AddSeg is enough.
  AddSeg(line, 1);
  return true;
}

// The last segment is locked to the first; in a curve of one segment both arguments are the same
// object.
template <class T>
bool NurbsCurve<T>::LockCurve() {
  if (segs.count == 0 || !BaseSegment<T>::Lock(*segs.items[segs.count - 1], *segs.items[0])) return false;
  closed = true;
  return true;
}

template <class T>
bool NurbsCurve<T>::MergeCurPnts(T tol) {
  int changed = 0;
  for (int j = 0; j < segs.count; ++j) changed += segs.items[j]->MergeSelfP(*pnts, tol);
  // A merge moves control points, not the boxes, so the pairs are known before the first one.
  std::vector<std::pair<int, int>> pairs;
  auto box = [this](int j) -> const BBox<T>& { return segs.items[j]->box; };
  CalcBoxOverlapPairs<T>(segs.count, box, segs.count, box, true, tol, pairs);
  for (const auto& [j, k] : pairs)
    changed += BaseSegment<T>::Merge(*pnts, *segs.items[k], *segs.items[j], tol);
  if (changed == 0) return false;
  RefreshBoxIfValid();
  // Merging may have given the two ends of the chain the same id, which closes it.
  closed = CalcClosedLocked();
  return true;
}

template <class T>
bool NurbsCurve<T>::MergeCurPnts(const NurbsCurve& other, T tol) {
  int changed = 0;
  std::vector<std::pair<int, int>> pairs;
  CalcBoxOverlapPairs<T>(
      other.segs.count, [&other](int j) -> const BBox<T>& { return other.segs.items[j]->box; }, segs.count,
      [this](int k) -> const BBox<T>& { return segs.items[k]->box; }, false, tol, pairs);
  // The lists were passed with the other curve first, so j counts its segments and k ours. Our
  // segment goes in first in the merge, and positions are resolved in our store.
  for (const auto& [j, k] : pairs)
    changed += BaseSegment<T>::Merge(*pnts, *segs.items[k], *other.segs.items[j], tol);
  if (changed == 0) return false;
  RefreshBoxIfValid();
  return true;
}

// Both orders are followed in one pass, which stops once neither can hold. In the reversed order
// segment 0 of three is compared with segment 2. The start matters: a closed curve beginning at
// another segment is not recognised as equal, while two empty curves are.
template <class T>
bool NurbsCurve<T>::IsCurveEqual(const NurbsCurve& other, T tol) const {
  const int n = segs.count;
  if (n != other.segs.count) return false;
  bool same = true, rev = true;
  for (int j = 0; j < n && (same || rev); ++j) {
    same = same && BaseSegment<T>::IsEqualCp(*segs.items[j], *other.segs.items[j], tol);
    rev = rev && BaseSegment<T>::IsEqualCpRev(*segs.items[j], *other.segs.items[n - 1 - j], tol);
  }
  return same || rev;
}

// Each copy is squeezed along the chord only; offsets across it keep their size. For a chord from
// x = 0 to 10 and n = 2, step is 5, and a point at x = 4 has s = 0.4, so it lands at 4 - 4 + 2 = 2
// in the first copy and at 7 in the second.
template <class T>
bool NurbsCurve<T>::Multiply(int n) {
  if (n < 2 || closed || segs.count == 0) return false;
  // Counted in double before anything is made: a typed count of 10^9 must not run for ever.
  double points = 0;
  for (int j = 0; j < segs.count; ++j) points += segs.items[j]->Count();
  if (!FitsBuildBudget(points * double(n))) return false;
  const BaseSegment<T>& first = *segs.items[0];
  const BaseSegment<T>& last = *segs.items[segs.count - 1];
  Vec3<T> A, B;
  first.CalcPnt(A, first.StartT());
  last.CalcPnt(B, last.EndT());
  const Vec3<T> d = B - A;
  const Vec3<T> step = d / T(n);
  const T dd = d.LengthSq();
  // Comes after the last refusal because it alters the segments, and before the cloning so that no
  // copy starts out tied to a stored point of the original.
  ClearPnt();
  Container<BaseSegment<T>> copies;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < segs.count; ++j) {
      BaseSegment<T>* c = segs.items[j]->Clone();
      for (int k = 0; k < c->Count(); ++k) {
        Vec3<T> P = c->PC(k)->CalcCp();
        // When start and end coincide there is no direction to squeeze along; s is 0 and step is
        // zero, so the copies lie on top of each other.
        T s = dd > T(0) ? (P - A).Dot(d) / dd : T(0);
        c->PM(k)->ChangeCp(P - d * s + step * s + step * T(i));
      }
      copies.AddOwned(c, segs.count * n);
    }
  }
  // The originals are the source of every copy and supply segs.count to the loops, so they go only
  // when all copies exist.
  segs.Reset();
  MoveCont(segs, segs.items, segs.count, copies);
  return true;
}

template <class T>
void NurbsCurve<T>::Mirror(int axis, T c) {
  for (int j = 0; j < segs.count; ++j) {
    BaseSegment<T>& s = *segs.items[j];
    for (int k = 0; k < s.Count(); ++k) {
      Vec3<T> p = s.PC(k)->CalcCp();
      // Reflects one coordinate about the plane at c: with c = 3, a value of 5 becomes 1.
      p[axis] = T(2) * c - p[axis];
      s.PM(k)->ChangeCp(p);
    }
  }
  // The references were changed one at a time, which leaves the segment boxes stale, so joining
  // them as Move does would not be enough.
  if (box.valid) RefreshBoxRecur();
}

template <class T>
void NurbsCurve<T>::MirrorX(T c) {
  Mirror(0, c);
}

template <class T>
void NurbsCurve<T>::MirrorY(T c) {
  Mirror(1, c);
}

template <class T>
void NurbsCurve<T>::Move(const Vec3<T>& d) {
  for (int j = 0; j < segs.count; ++j) segs.items[j]->Move(d);
  RefreshBoxIfValid();
}

template <class T>
void NurbsCurve<T>::Flatten2D() {
  for (int j = 0; j < segs.count; ++j) segs.items[j]->Flatten2D();
  RefreshBoxIfValid();
}

template <class T>
void NurbsCurve<T>::TransfCsToWorld(const CSys<T>& cs) {
  for (int j = 0; j < segs.count; ++j) segs.items[j]->TransfCsToWorld(cs);
  RefreshBoxIfValid();
}

template <class T>
bool NurbsCurve<T>::DragCP(Points<T>& store, int seg, int pnt, const Vec3<T>& pos, e_PAxis axis) {
  if (seg < 0 || seg >= segs.count || pnt < 0 || pnt >= segs.items[seg]->Count()) return false;
  const int id = segs.items[seg]->Pnt(pnt);
  if (id < 0 || id >= store.Count()) return false;
  Pnt<T>& p = store.pnts.items[id];
  // Host points and points already moved stay where they are.
  if (p.state != kPntStateElem && p.state != kPntStateNew) return false;
  p.Drag(pos, axis);
  // Fetches the dragged position back into this one reference. A neighbouring segment that shares
  // the id, and the boxes, are not updated here.
  segs.items[seg]->RefreshP(store, pnt);
  return true;
}

template <class T>
bool NurbsCurve<T>::DeleteSingularSeg() {
  // Indices are gathered first, in ascending order, and removed in one go, since deleting during
  // the walk would shift the segments still to be tested.
  DynamicArray<int> gone;
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j]->IsSingularPnt()) gone.Add(j, segs.count);
  if (gone.count == 0) return false;
  segs.Delete(gone);
  return true;
}

// Each segment refits its own box before it is joined. Unlike RefreshBox this starts from an empty
// accumulation, so a curve without segments loses its old box.
template <class T>
void NurbsCurve<T>::RefreshBoxFit() {
  box.SetAccumStart();
  for (int j = 0; j < segs.count; ++j) {
    segs.items[j]->RefreshBoxFit();
    box.AddBox(segs.items[j]->box);
  }
  bubble.axis = -1;
}

// Bounds sampled points, not control points, in the plane of cs. With O = (1,0,0) and I, J along x
// and y, the point (4,2,7) becomes (3,2); the part off the plane is dropped. If the memory is
// refused, b stays as it was.
template <class T>
void NurbsCurve<T>::Box2DFit(BBox2D<T>& b, const CSys<T>& cs) const {
  VectorArray<Vec3<T>, T> pts;
  BaseSegment<T>::CalcSpanDivPoints(pts, segs, 4, closed, true);
  DynamicArray<Vec2<T>> flat;
  if (!flat.ReAllocMem(pts.count)) return;
  for (int k = 0; k < pts.count; ++k) {
    Vec3<T> d = pts.items[k] - cs.O;
    flat.Add(Vec2<T>(d.Dot(cs.I), d.Dot(cs.J)), pts.count);
  }
  b.SetPntArray(flat.items, flat.count);
}

template <class T>
void NurbsCurve<T>::ReAllocLength() {
  for (int j = 0; j < segs.count; ++j)
    if (!segs.items[j]->IsLength()) segs.items[j]->AllocLength(T(1e-10));
}

template <class T>
void NurbsCurve<T>::ExportPnt(DynamicArray<int>& ids) const {
  const int step = CalculateMaxPntCount();
  if (ids.capacity == 0 && !ids.ReAllocMem(step)) return;
  for (int j = 0; j < segs.count; ++j) {
    const BaseSegment<T>& s = *segs.items[j];
    if (s.Count() <= 1) continue;
    for (int k = 0; k < s.Count() - 1; ++k) ids.Add(s.Pnt(k), step);
  }
  if (ids.count > 0 && !closed) {
    const BaseSegment<T>& last = *segs.items[segs.count - 1];
    ids.Add(last.Pnt(last.Count() - 1), step);
  }
}

template <class T>
int NurbsCurve<T>::CalculateMaxPntCount() const {
  return this->CalcPntCount();
}

// All references shift by the same amount, so joints that shared an id still do, and
// CalcClosedLocked gives the same answer.
template <class T>
void NurbsCurve<T>::PntAddLegacy(int d) {
  for (int j = 0; j < segs.count; ++j)
    for (int k = 0; k < segs.items[j]->Count(); ++k) segs.items[j]->PM(k)->pntId += d;
}

template <class T>
void NurbsCurve<T>::SetSegId123(int first) {
  // Numbers below zero are not assigned: with first = -2, segments 0 and 1 keep their ids and
  // segment 2 gets 0.
  for (int j = 0; j < segs.count; ++j)
    if (first + j >= 0) segs.items[j]->segId = first + j;
}

template <class T>
int NurbsCurve<T>::FindSegI(int id) const {
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j]->segId == id) return j;
  return -1;
}

template <class T>
bool NurbsCurve<T>::IsValid() const {
  if (segs.count == 0) return false;
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j]->Count() < 2) return false;
  return true;
}

template <class T>
bool NurbsCurve<T>::IsNaN() const {
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j]->IsNaN()) return true;
  return false;
}

// Judged by point count, not by segment type. An empty curve passes here, though IsValid refuses
// it.
template <class T>
bool NurbsCurve<T>::IsPolyLine() const {
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j]->Count() != 2) return false;
  return true;
}

// Needs at least one segment, as the last one is taken without a check.
template <class T>
void NurbsCurve<T>::CalcEndTan(BRay<T>& r) const {
  const BaseSegment<T>& last = *segs.items[segs.count - 1];
  last.CalcTan(r, last.EndT());
}

template <class T>
void NurbsCurve<T>::ClearPnt() {
  for (int j = 0; j < segs.count; ++j) segs.items[j]->ClearPnt();
}

template <class T>
void NurbsCurve<T>::WangSumF32_Pw(unsigned& sum) const {
  for (int j = 0; j < segs.count; ++j) segs.items[j]->WangSumF32_Pw(sum);
}

// The member definitions are in this source, so another scalar type needs its line here and a
// matching extern line in the header.
template class BaseCurve<double>;
template class BaseCurve<float>;
template class NurbsCurve<double>;
template class NurbsCurve<float>;
