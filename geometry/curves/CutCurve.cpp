/*
 * Finds where curves cross in a view plane and uses the crossings to test what lies inside a
 * closed curve or to split a curve into pieces. A CutCurve refers to a curve it does not own and
 * keeps one slot per segment, filled when a cut first needs it. CutCurveBB records crossings on
 * both curves, and Divide later turns the recorded cuts into new curves, so the cuts must be
 * gathered first. The inside tests run the same crossing step against a temporary line and so also
 * add cuts to this curve's slots.
 */
#include "geometry/curves/CutCurve.h"

#include <cmath>

#include "geometry/curves/LineSegment.h"

namespace {

// The two plane coordinates of a view; the free views compare x alone.
inline void PlaneUV(e_PAxis axis, int& u, int& v) {
  const bool principal = axis >= 0 && axis <= 5;
  u = principal ? xpaxis[axis] : 0;
  v = principal ? ypaxis[axis] : 0;
}

// A gap wider than tol in either view coordinate separates the boxes; the depth along the view
// does not count.
template <class T>
bool IsBoxApart(const BBox<T>& a, const BBox<T>& b, int u, int v, T tol) {
  for (int c : {u, v})
    if (b.min[c] - tol > a.max[c] || a.min[c] - tol > b.max[c]) return true;
  return false;
}

template <class T>
bool IsNearPlane(const Vec3<T>& a, const Vec3<T>& b, int u, int v, T tol) {
  return std::fabs(a[u] - b[u]) < tol && std::fabs(a[v] - b[v]) < tol;
}

// Looks at the last cut alone, which relies on the cuts being ordered by parameter. The comparison
// is exact, so a cut merely close to the end does not count.
template <class T>
bool IsLastCutAtEnd(const CutSegment<T>* c) {
  return c && c->cuts.count > 0 && c->cuts.items[c->cuts.count - 1]->t == c->seg->EndT();
}

template <class T>
bool IsFirstCutAtStart(const CutSegment<T>* c) {
  return c && c->cuts.count > 0 && c->cuts.items[0]->t == c->seg->StartT();
}

}  // namespace

// The slots start as null because CutSegDefer creates a segment where it finds null. If memory is
// refused the count stays 0 and the loops over the slots do nothing.
template <class T>
CutCurve<T>::CutCurve(const BaseCurve<T>& c) : curve(&c) {
  const int n = c.SegCount();
  if (n <= 0) return;
  if (!cutSegs.ReAllocMem(n)) return;
  for (int i = 0; i < n; ++i) cutSegs.items[i] = nullptr;
  cutSegs.count = n;
}

template <class T>
CutSegment<T>* CutCurve<T>::CutSegDefer(int i) {
  if (!cutSegs.items[i]) cutSegs.items[i] = new CutSegment<T>(*curve->Seg().items[i]);
  return cutSegs.items[i];
}

// A closed curve wraps round: with three segments, 2 is followed by 0. Null means either that
// there is no neighbour or that its slot has not been filled.
template <class T>
CutSegment<T>* CutCurve<T>::NextNCutSegP(int i) const {
  const int n = cutSegs.count;
  if (n == 0) return nullptr;
  if (curve->closed) return cutSegs.items[(i + n + 1) % n];
  return i + 1 < n ? cutSegs.items[i + 1] : nullptr;
}

template <class T>
CutSegment<T>* CutCurve<T>::PrevNCutSegP(int i) const {
  const int n = cutSegs.count;
  if (n == 0) return nullptr;
  if (curve->closed) return cutSegs.items[(i + n - 1) % n];
  return i > 0 ? cutSegs.items[i - 1] : nullptr;
}

template <class T>
void CutCurve<T>::AddCutThreshold(const SegCut<T>& c, int i, T tol) {
  CutSegment<T>* cs = CutSegDefer(i);
  cs->AddCutThresh(c, tol);
  cs->ReduceDupliciteStartEndCuts(PrevNCutSegP(i), NextNCutSegP(i));
}

// Compares segment pairs whose boxes come within tol, so the boxes of both curves must be up to
// date. Either curve's slots may gain cuts.
template <class T>
void CutCurve<T>::CutCurveBB(Container<Index>& links, CutCurve& other, e_PAxis axis, T tol) {
  int u, v;
  PlaneUV(axis, u, v);
  if (IsBoxApart(curve->box, other.curve->box, u, v, tol) || curve->SegCount() == 0) return;
  const bool sameCurve = curve == other.curve;
  const Container<BaseSegment<T>>& sa = curve->Seg();
  const Container<BaseSegment<T>>& sb = other.curve->Seg();
  for (int j = 0; j < cutSegs.count; ++j) {
    for (int k = 0; k < other.cutSegs.count; ++k) {
      if (IsBoxApart(sa.items[j]->box, sb.items[k]->box, u, v, tol)) continue;
      CutSegment<T>* a = CutSegDefer(j);
      CutSegment<T>* b = other.CutSegDefer(k);
      a->IntersectSeg(links, *b, sameCurve, axis, tol);
      // A crossing at a joint can turn up on both adjoining segments. Reducing it after each pair
      // keeps the count right, and IsPntInsideBB depends on whether that count is odd.
      a->ReduceDupliciteStartEndCuts(PrevNCutSegP(j), NextNCutSegP(j));
      b->ReduceDupliciteStartEndCuts(other.PrevNCutSegP(k), other.NextNCutSegP(k));
    }
  }
}

// Draws a line from p to a point beyond the box and counts the crossings: an odd number means
// inside. An open curve has no inside and returns false.
template <class T>
bool CutCurve<T>::IsPntInsideBB(const Vec3<T>& p, e_PAxis axis, T tol) {
  if (!curve->closed) return false;
  int u, v;
  PlaneUV(axis, u, v);
  const BBox<T>& box = curve->box;
  for (int c : {u, v})
    if (p[c] - tol > box.max[c] || p[c] < box.min[c] - tol) return false;
  Points<T> store;
  const int ip = store.AddNewPoint(p, 2);
  // The far end passes the upper corner by a tenth of the box size: for a box from 0 to 10 it lies
  // at 11, outside the curve.
  const int iF = store.AddNewPoint(box.max + (box.max - box.min) * T(0.1), 2);
  NurbsCurve<T> line(store, new LineSegment<T>(store, ip, iF), false);
  // CutCurveBB compares boxes first, so the test line needs its own.
  line.RefreshBox();
  CutCurve<T> test(line);
  Container<Index> links;
  CutCurveBB(links, test, axis, tol);
  // The test line has a single segment, whose slot stays null when no pair came close enough; that
  // counts as no cuts.
  const CutSegment<T>* cs = test.cutSegs.items[0];
  const int n = cs ? cs->cuts.count : 0;
  if (n % 2 == 0) return false;
  // A crossing at p itself sat at the test line's free start and was dropped there; its partner
  // on this curve tells that p lies on the curve.
  for (int j = 0; j < cutSegs.count; ++j) {
    const CutSegment<T>* mine = cutSegs.items[j];
    if (!mine) continue;
    for (int k = 0; k < mine->cuts.count; ++k) {
      const SegCut<T>& c = *mine->cuts.items[k];
      const Index* ix = c.link.Obj();
      if (!ix || !IsNearPlane(c.Pnt(), p, u, v, tol)) continue;
      // The slots may hold cuts from earlier calls, so a match counts only when its link was made
      // in this run.
      for (int h = 0; h < links.count; ++h)
        if (links.items[h] == ix) return false;
    }
  }
  // A point on the curve itself is not inside.
  return !IsNearPlane(cs->cuts.items[0]->Pnt(), p, u, v, tol);
}

// Tests the start point of the first segment alone, so the answer holds for the whole of c only
// where the two curves do not cross.
template <class T>
bool CutCurve<T>::IsCurveInsideBB(const BaseCurve<T>& c, e_PAxis axis, T tol) {
  if (c.SegCount() == 0) return false;
  const BaseSegment<T>& s = *c.Seg().items[0];
  Vec3<T> p;
  s.CalcPnt(p, s.StartT());
  return IsPntInsideBB(p, axis, tol);
}

// Appends the pieces to out in curve order. Without kCutCurNewAtCut they all go into one new
// curve; with it, a new curve starts at each cut.
template <class T>
void CutCurve<T>::Divide(Points<T>& pnts, Container<BaseCurve<T>>& out, f_CutCurFlag flags, T) {
  const int n = cutSegs.count;
  const bool closedCurve = curve->closed;
  const bool newAtCut = (flags & kCutCurNewAtCut) != 0;
  bool jointCut = false;
  // A cut exactly at the joint of a closed curve is a real division, so the first and last pieces
  // must then stay apart.
  if (closedCurve && n > 0) jointCut = IsLastCutAtEnd<T>(cutSegs.items[n - 1]) || IsFirstCutAtStart<T>(cutSegs.items[0]);
  const int first = out.count;
  for (int j = 0; j < n; ++j) {
    CutSegment<T>* cs = CutSegDefer(j);
    bool newCurve = j == 0;
    // A cut at the joint may be recorded on either adjoining segment, so both are checked.
    if (j > 0 && newAtCut) newCurve = IsLastCutAtEnd<T>(PrevNCutSegP(j)) || IsFirstCutAtStart<T>(cs);
    Container<BaseSegment<T>> pieces;
    cs->seg->Divide(pieces, cs->cuts, e_SegDivExact);
    for (int q = 0; q < pieces.count; ++q) {
      BaseSegment<T>* piece = pieces.items[q];
      // The piece passes to the new curve, and clearing the slot keeps the container from deleting
      // it too.
      pieces.items[q] = nullptr;
      if (!piece) continue;
      if (flags & kCutCurSegId) piece->segId = j;
      if (newCurve) {
        out.AddOwned(new NurbsCurve<T>(pnts), n);
        newCurve = false;
      }
      BaseCurve<T>& c = *out.items[out.count - 1];
      c.MoveSegBB(piece, pieces.count);
      c.SegM().items[c.SegCount() - 1]->DirtyOldPnt();
      // Pieces of one segment meet only at its cuts; its last piece runs on into the next segment.
      if (newAtCut && q + 1 < pieces.count) newCurve = true;
    }
  }
  // The first and the last piece of an uncut closed curve belong together.
  const int last = out.count - 1;
  // With four segments cut once in 1 and once in 3, the loop gives 0-1a, 1b-2-3a and 3b. The first
  // is appended to the last, leaving 3b-0-1a and 1b-2-3a.
  if (!closedCurve || last - first < 1 || jointCut) return;
  BaseCurve<T>* head = out.items[first];
  BaseCurve<T>& tail = *out.items[last];
  Container<BaseSegment<T>>& hs = head->SegM();
  for (int q = 0; q < hs.count; ++q) {
    tail.MoveSegBB(hs.items[q], hs.count);
    hs.items[q] = nullptr;
  }
  // The segments now belong to the tail, so the head is emptied before it is deleted.
  hs.count = 0;
  delete head;
  // The joined curve takes the first slot, and lowering the count drops the duplicate pointer
  // without deleting the curve.
  out.items[first] = out.items[last];
  --out.count;
}

// The template bodies live here, so just these two number types can be linked from elsewhere.
template class CutCurve<double>;
template class CutCurve<float>;
