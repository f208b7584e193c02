// Division of a segment at cut parameters: straight pieces of two-point segments, exact pieces
// of B-spline segments (cut parameters raised to full multiplicity, the control polygon split at
// the kinks) or cubic approximations; pieces that meet at a cut share the cut's stored point.

#include "foundation/containers/ArrayFnc.h"
#include "geometry/curves/BaseSegment.h"

namespace {

// Cuts one segment into pieces and appends them to a caller's container, which owns them from then
// on. Divide sends two-point segments to DivideLine and the rest to DivideCurve, which either
// raises knots and splits the control polygon or fits one cubic per interval. JoinPieces then
// looks up the parameters at which neighbours meet and gives both end references the cut's point
// id. That lookup is a sorted search whose hit also indexes the cuts, so cuts must come in
// ascending parameter order. SubDivide builds its own cuts at equal arc lengths and takes the same
// path.
template <class T>
int CutPntId(const SegCut<T>& c) {
  const Index* ix = c.link.Obj();
  const int v = ix ? ix->value : -1;
  return v < -1 ? -1 : v;
}

// Uses the point stored in the cut when there is one, so pieces on both sides get identical
// coordinates, and otherwise evaluates the segment at the cut's parameter.
template <class T>
void CutRef(PntP<T>& r, const SegCut<T>& c, const BaseSegment<T>& s) {
  Vec3<T> p;
  if (c.IsPnt())
    p = c.Pnt();
  else
    s.CalcPnt(p, c.t);
  r.AllocCp(p, CutPntId(c));
}

// The new piece belongs to out before it has any geometry; the returned pointer is for filling it
// in place. A negative segId is not carried over.
template <class T>
BaseSegment<T>* AppendEmpty(Container<BaseSegment<T>>& out, const BaseSegment<T>& s) {
  BaseSegment<T>* e = s.CloneEmpty();
  if (s.segId >= 0) e->segId = s.segId;
  out.AddOwned(e, 4);
  return e;
}

// Pieces e0 .. out.count - 1 meet where a cut sits exactly at their joint; a closed segment that
// gave one piece meets itself.
template <class T>
void JoinPieces(Container<BaseSegment<T>>& out, int e0, const DynamicArray<T>& params,
                const Container<SegCut<T>>& cuts, bool closedSeg) {
  const int e1 = out.count;
  if (e1 == e0) return;
  const bool one = closedSeg && e1 - e0 == 1;
  // Three pieces from e0 = 0 give last = 1, so joints 0-1 and 1-2 are visited. In the closed
  // single-piece case the one pass compares the piece's end with its own start.
  const int last = one ? e1 - 1 : e1 - 2;
  for (int e = e0; e <= last; ++e) {
    BaseSegment<T>* cur = out.items[e];
    BaseSegment<T>* nxt = one ? cur : out.items[e + 1];
    int h = params.FindBinTree(cur->EndT());
    // The joint may carry the cut's parameter on the far side alone, as when a closed segment's
    // range wraps round, so the start of the next piece is tried too. A joint that matches no cut
    // keeps its references.
    if (h == -1) h = params.FindBinTree(nxt->StartT());
    if (h == -1) continue;
    const int id = CutPntId(*cuts.items[h]);
    for (PRef<T>* r : {cur->PM(cur->Count() - 1), nxt->PM(0)}) {
      // The id may be -1 for a cut without a link. The uv range and state are reset with it, since
      // they described the reference before it was tied to this point.
      r->pntId = id;
      r->uv = Interval1D();
      r->state = -1;
    }
  }
}

// Keeps the order of the cuts, so that index k here is also index k in cuts; JoinPieces relies on
// this.
template <class T>
void CutParams(DynamicArray<T>& params, const Container<SegCut<T>>& cuts) {
  if (!params.ReAllocMem(cuts.count)) return;
  for (int k = 0; k < cuts.count; ++k) params.Add(cuts.items[k]->t, cuts.count);
}

// One buffer per thread and scalar type. A nested use on the same thread would work on the same
// array, so its content must not be held across calls.
template <class T>
DynamicArray<T>& KinkBuff() {
  static thread_local DynamicArray<T> s_kinks;
  return s_kinks;
}

}  // namespace

template <class T>
void BaseSegment<T>::Divide(Container<BaseSegment>& out, const Container<SegCut<T>>& cuts, e_SegDivType type) const {
  if (Count() == 2)
    DivideLine(out, cuts);
  else
    DivideCurve(out, cuts, type);
}

// Emits the stretch before the first cut, the stretches between cuts and the stretch after the
// last. On 0..1 with cuts 0.25, 0.25 and 0.75 the pieces are 0..0.25, 0.25..0.75 and 0.75..1; the
// repeated cut gives none.
template <class T>
void BaseSegment<T>::DivideLine(Container<BaseSegment>& out, const Container<SegCut<T>>& cuts) const {
  const int n = cuts.count, e0 = out.count;
  DynamicArray<T> params;
  CutParams(params, cuts);
  if (n == 0) {
    out.AddOwned(Clone(), 4);
    JoinPieces(out, e0, params, cuts, closed);
    return;
  }
  const T S = StartT(), E = EndT();
  auto t = [&](int k) { return cuts.items[k]->t; };
  PntP<T> ra, rb;
  if (t(0) > S) {
    BaseSegment* e = AppendEmpty(out, *this);
    if (E > t(0)) CutRef(rb, *cuts.items[0], *this);
    e->AllocLine(*PC(0), E > t(0) ? static_cast<const PRef<T>&>(rb) : *PC(1), S, t(0));
  }
  for (int k = 1; k < n; ++k) {
    if (!(t(k) > t(k - 1))) continue;
    BaseSegment* e = AppendEmpty(out, *this);
    // A cut at or beyond an end of the segment does not replace that end: the piece takes over the
    // segment's own end reference instead of a new point.
    const bool useA = t(k - 1) > S, useB = E > t(k);
    if (useA) CutRef(ra, *cuts.items[k - 1], *this);
    if (useB) CutRef(rb, *cuts.items[k], *this);
    e->AllocLine(useA ? static_cast<const PRef<T>&>(ra) : *PC(0), useB ? static_cast<const PRef<T>&>(rb) : *PC(1),
                 t(k - 1), t(k));
  }
  if (E > t(n - 1)) {
    BaseSegment* e = AppendEmpty(out, *this);
    const bool useA = t(n - 1) > S;
    if (useA) CutRef(ra, *cuts.items[n - 1], *this);
    e->AllocLine(useA ? static_cast<const PRef<T>&>(ra) : *PC(0), *PC(1), t(n - 1), E);
  }
  JoinPieces(out, e0, params, cuts, closed);
}

template <class T>
void BaseSegment<T>::DivideCurve(Container<BaseSegment>& out, const Container<SegCut<T>>& cuts,
                                 e_SegDivType type) const {
  const int n = cuts.count, e0 = out.count;
  if (n == 0) {
    out.AddOwned(Clone(), 4);
    return;
  }
  DynamicArray<T> params;
  CutParams(params, cuts);
  if (type == e_SegDivExact) {
    // Null means the segment has no usable knot vector; the result is then one uncut copy.
    BaseSegment* k = CloneInsertKinks(params);
    if (!k) {
      out.AddOwned(Clone(), 4);
      return;
    }
    k->CloneExplodeKinks(out);
    delete k;
  } else if (type == e_SegDivApprox) {
    DynamicArray<T> ts;
    if (!ts.ReAllocMem(n + 2)) return;
    ts.Add(StartT(), n + 2);
    for (int k = 0; k < n; ++k) ts.Add(params.items[k], n + 2);
    ts.Add(EndT(), n + 2);
    BRay<T> r0, r1;
    // One span carried through: each tangent's parameter follows the inner points before it.
    int span = -1;
    CalcTanNext(r0, ts.items[0], span);
    for (int k = 0; k <= n; ++k) {
      BaseSegment* e = AppendEmpty(out, *this);
      // With range 0..3 and one cut at 1.5, ts is 0, 1.5, 3 and h is 0.5, so the first cubic is
      // built from the tangents at 0 and 1.5 and the curve points at 0.5 and 1.
      const T h = (ts.items[k + 1] - ts.items[k]) / T(3);
      Vec3<T> p1, p2;
      CalcPntNext(p1, ts.items[k] + h, span);
      CalcPntNext(p2, ts.items[k] + h * T(2), span);
      CalcTanNext(r1, ts.items[k + 1], span);
      e->AllocIsoBezier(r0, p1, p2, r1);
      // The end tangent of this piece starts the next one, so both share the same point and
      // direction at the cut.
      r0 = r1;
    }
  } else {
    return;
  }
  JoinPieces(out, e0, params, cuts, closed);
}

// Returns a new segment that the caller must delete, or null when the knot vector is too short for
// its degree: a cubic needs at least 8 knots.
template <class T>
BaseSegment<T>* BaseSegment<T>::CloneInsertKinks(const DynamicArray<T>& params) const {
  const BKnot<T>* U = Knot();
  if (!U || U->degree < 1 || U->count < 2 * U->degree + 2) return nullptr;
  DynamicArray<T>& kinks = KinkBuff<T>();
  U->CalcKinksKnots(kinks, params);
  BaseSegment* s = CloneInsertKnot(kinks);
  if (!s || !closed) return s;
  DynamicArray<int> starts;
  ArrayFindChunksSorted(*s->Knot(), starts, s->Degree() + 1);
  // Without a kink (every cut outside the range) the copy keeps its start.
  if (starts.count > 0) s->ShiftClosed(starts.items[0]);
  return s;
}

// Each piece spans from one run of p + 1 equal knots to the next. For a cubic with knots 0 0 0 0 1
// 1 1 1 2 2 2 2 the runs start at 0, 4 and 8; the first piece takes knots 0..7 and control points
// 0..3, the second knots 4..11 and points 4..7.
template <class T>
int BaseSegment<T>::CloneExplodeKinks(Container<BaseSegment>& out) const {
  const BKnot<T>* U = Knot();
  if (!U) return 0;
  const int p = Degree();
  DynamicArray<int> starts;
  ArrayFindChunksSorted(*U, starts, p + 1);
  if (starts.count < 2) return 0;
  for (int j = 0; j + 1 < starts.count; ++j) {
    const int a = starts.items[j], b = starts.items[j + 1];
    BaseSegment* e = CloneEmpty();
    if (segId >= 0) e->segId = segId;
    BKnot<T>* k = e->KnotM();
    k->Reset();
    k->degree = p;
    if (!k->ReAllocMem(b + p - a + 1)) {
      // The piece is not yet in out, so it has to be freed here; pieces added earlier stay.
      delete e;
      return out.count;
    }
    for (int i = a; i <= b + p; ++i) k->Add(U->items[i], b + p - a + 1);
    e->AllocIntrP(*this, Interval1D(a, b - a));
    e->RefreshBox();
    out.AddOwned(e, 4);
  }
  return starts.count - 1;
}

// For n = 4 three cuts are made. With n below 2, or over the build budget, there are no cuts and
// Divide appends a plain copy.
template <class T>
void BaseSegment<T>::SubDivide(Container<BaseSegment>& out, int n, e_SegDivType type) const {
  Container<SegCut<T>> cuts;
  CalculateSegLengthSubDivDCUT(cuts, n);
  Divide(out, cuts, type);
}

template <class T>
void BaseSegment<T>::CalculateSegLengthSubDivT(DynamicArray<T>& params, int n) const {
  if (n < 2 || !FitsBuildBudget(n)) return;
  const T L = CalcLength();
  // Appends the n - 1 inner parameters without the two ends: length 12 and n = 4 look up the arc
  // lengths 3, 6 and 9.
  for (int j = 1; j < n; ++j) params.Add(CalcLengthT(L / T(n) * T(j)), n);
}

template <class T>
void BaseSegment<T>::CalculateSegLengthSubDivDCUT(Container<SegCut<T>>& cuts, int n) const {
  if (n < 2 || !FitsBuildBudget(n)) return;
  const T step = CalcLength() / T(n);
  for (int j = 1; j < n; ++j) {
    // A segment without length has no arc length to look up, so all its cuts fall on the start
    // parameter.
    const T t = step > T(0) ? CalcLengthT(T(j) * step) : StartT();
    Vec3<T> p;
    CalcPnt(p, t);
    cuts.AddOwned(new SegCut<T>(p, t), n);
  }
}

// The bodies live in this source file, so a member that other files call must be listed here for
// each scalar type, or linking fails.
#define KELBO_SEGDIVIDE_INSTANCES(T)                                                                              \
  template void BaseSegment<T>::Divide(Container<BaseSegment<T>>&, const Container<SegCut<T>>&, e_SegDivType)     \
      const;                                                                                                      \
  template void BaseSegment<T>::DivideLine(Container<BaseSegment<T>>&, const Container<SegCut<T>>&) const;       \
  template void BaseSegment<T>::DivideCurve(Container<BaseSegment<T>>&, const Container<SegCut<T>>&,              \
                                            e_SegDivType) const;                                                  \
  template BaseSegment<T>* BaseSegment<T>::CloneInsertKinks(const DynamicArray<T>&) const;                        \
  template int BaseSegment<T>::CloneExplodeKinks(Container<BaseSegment<T>>&) const;                               \
  template void BaseSegment<T>::SubDivide(Container<BaseSegment<T>>&, int, e_SegDivType) const;                   \
  template void BaseSegment<T>::CalculateSegLengthSubDivT(DynamicArray<T>&, int) const;                          \
  template void BaseSegment<T>::CalculateSegLengthSubDivDCUT(Container<SegCut<T>>&, int) const;

KELBO_SEGDIVIDE_INSTANCES(double)
KELBO_SEGDIVIDE_INSTANCES(float)
