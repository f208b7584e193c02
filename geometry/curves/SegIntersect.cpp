// Where two segments cross: two-point segments as exact lines with an overlap rule, any other
// pair by bounding circles that are halved and thinned out, then alternating nearest-point
// projection on each surviving pair of pieces. Crossings become linked cut pairs.

#include <cmath>
#include <limits>
#include <type_traits>

#include "foundation/sorting/SortArray.h"
#include "geometry/curves/CutSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/SegTol.h"
#include "math/BRay.h"

namespace {

using segtol::IsNearIncl;

// The search limit of the nearest-point projections: float passes +inf where double passes its
// largest finite value.
template <class T>
T SearchLimit() {
  if constexpr (std::is_same_v<T, float>)
    return std::numeric_limits<T>::infinity();
  else
    return std::numeric_limits<T>::max();
}

// Plane distance in a principal view, space distance in the free views 6 and 7.
template <class T>
T ViewDist(const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis) {
  if (axis < 0 || axis > 5) return (a - b).Length();
  // The coordinate along the view direction drops out, so two points at different depths can have
  // distance 0 here.
  const T du = a[xpaxis[axis]] - b[xpaxis[axis]], dv = a[ypaxis[axis]] - b[ypaxis[axis]];
  return std::sqrt(du * du + dv * dv);
}

// Circles touch when their centres are no farther apart than the sum of the radii: centres 5 apart
// with radii 2 and 3 give 0 and count. The view comes from a alone, so both bubbles must be set up
// for the same axis.
template <class T>
bool IsTouch(const Bubble2Pnt<T>& a, const Bubble2Pnt<T>& b) {
  return ViewDist(a.centre, b.centre, a.axis) - a.radius - b.radius <= T(0);
}

template <class T>
void AddIndexTo(Container<Index>& links, SegCut<T>& c) {
  Index* ix = new Index(-1);
  links.AddOwned(ix, 16);
  c.link = ix;
}

// Ties two stored cuts to one Index; a cut already tied brings the other into its record, two
// cuts tied to different records stay as they are.
template <class T>
void TieCuts(Container<Index>& links, SegCut<T>& a, SegCut<T>& b) {
  // Both ends of a segment against itself can fold into one cut: it has no partner (and a link
  // joined with itself would count a reference that nobody holds).
  if (&a == &b) return;
  if (!SSlave<Index>::Unify(a.link, b.link)) return;
  if (a.link.Obj()) return;
  AddIndexTo(links, a);
  b.link = a.link;
}

// Point id at a segment end parameter, -1 inside or for a point that is not stored.
template <class T>
int EndPntId(const BaseSegment<T>& s, T t) {
  if (t == s.StartT()) return s.Pnt(0);
  if (t == s.EndT()) return s.Pnt(s.Count() - 1);
  return -1;
}

// The stored cut that stands for (p, t); cut records stay in place while the list grows.
template <class T>
SegCut<T>* AddCutAt(CutSegment<T>& c, const Vec3<T>& p, T t, T tol) {
  const int at = c.AddCutThresh(SegCut<T>(p, t), tol);
  return c.cuts.items[at];
}

template <class T>
T MapT(const BaseSegment<T>& s, T f) {
  return s.StartT() + f * (s.EndT() - s.StartT());
}

}  // namespace

// Halves a piece at tm: this object keeps the part before tm, the returned one takes the part
// after it and belongs to the caller. minRad is only ever lowered, never raised.
template <class T>
Bubble2Pnt<T>* Bubble2Pnt<T>::Divide(const Vec3<T>& pm, T tm, T& minRad) {
  auto* b = new Bubble2Pnt<T>();
  b->t0 = tm;
  b->t1 = t1;
  b->p0 = pm;
  b->p1 = p1;
  // The second half has copied the old t1 and p1 by now; moving these two assignments up would
  // leave it an empty range.
  t1 = tm;
  p1 = pm;
  const e_PAxis ax = this->axis;
  this->Set2Pnt(p0, p1, ax);
  b->Set2Pnt(b->p0, b->p1, ax);
  if (this->radius < minRad) minRad = this->radius;
  if (b->radius < minRad) minRad = b->radius;
  return b;
}

// Restarts range i as a single piece over its whole parameter range and sets minRad to that
// piece's radius. Pieces left from an earlier pairing are dropped, so each pairing of ranges
// begins from the full range.
template <class T>
void CutSegment<T>::InitializeBubles(int i, e_PAxis axis) {
  if (!AllocBubbles() || i < 0 || i >= bubbles.count) return;
  Container<Bubble2Pnt<T>>& L = *bubbles.items[i];
  L.Reset();
  auto* b = new Bubble2Pnt<T>();
  b->t0 = ranges.items[i].min;
  b->t1 = ranges.items[i].max;
  seg->CalcPnt(b->p0, b->t0);
  seg->CalcPnt(b->p1, b->t1);
  b->Set2Pnt(b->p0, b->p1, axis);
  L.AddOwned(b, 4);
  minRad.items[i] = b->radius;
}

template <class T>
void CutSegment<T>::DivideBubbles(int i) {
  Container<Bubble2Pnt<T>>& L = *bubbles.items[i];
  // n is fixed before the loop because the second halves are appended to the same list and must
  // not be halved again in this pass. [0, 0.5] and [0.5, 1] become [0, 0.25], [0.5, 0.75], [0.25,
  // 0.5], [0.75, 1], so the list is no longer in parameter order.
  const int n = L.count;
  Vec3<T> pm;
  for (int j = 0; j < n; ++j) {
    Bubble2Pnt<T>& b = *L.items[j];
    const T tm = (b.t0 + b.t1) * T(0.5);
    seg->CalcPnt(pm, tm);
    Bubble2Pnt<T>* h = b.Divide(pm, tm, minRad.items[i]);
    L.AddOwned(h, 2 * n);
  }
}

// Drops the pieces that touch nothing on the other side. B is thinned against the already thinned
// A, so afterwards each remaining piece has a partner, and either both lists are empty or neither
// is. minRad stays unchanged even when the piece with the smallest radius goes.
template <class T>
void CutSegment<T>::ReduceBubbles(CutSegment& other, int i, int k, e_PAxis) {
  Container<Bubble2Pnt<T>>& A = *bubbles.items[i];
  Container<Bubble2Pnt<T>>& B = *other.bubbles.items[k];
  auto thin = [](Container<Bubble2Pnt<T>>& keep, const Container<Bubble2Pnt<T>>& against) {
    for (int j = 0; j < keep.count;) {
      bool touched = false;
      for (int h = 0; h < against.count && !touched; ++h) touched = IsTouch(*keep.items[j], *against.items[h]);
      if (touched)
        ++j;
      else
        keep.DeleteFast(j);
    }
  };
  thin(A, B);
  thin(B, A);
}

// Joins neighbouring pieces again after the halving; the merge relies on the sort giving ascending
// t0. Pieces [0, 0.25], [0.25, 0.5] and [0.75, 1] end up as [0, 0.5] and [0.75, 1], with a new
// circle for the joined one.
template <class T>
void CutSegment<T>::SortBubbles(int i, e_PAxis axis) {
  Container<Bubble2Pnt<T>>& L = *bubbles.items[i];
  if (L.count < 2) return;
  SortCont(L.items, 0, L.count - 1);
  int cur = 0;
  for (int j = 1; j < L.count; ++j) {
    Bubble2Pnt<T>& c = *L.items[cur];
    Bubble2Pnt<T>* b = L.items[j];
    if (b->t0 <= c.t1 + T(1e-4)) {
      c.t1 = b->t1;
      c.p1 = b->p1;
      c.Set2Pnt(c.p0, c.p1, axis);
      delete b;
      L.items[j] = nullptr;
    } else {
      cur = j;
    }
  }
  int kept = 0;
  for (int j = 0; j < L.count; ++j)
    if (L.items[j]) L.items[kept++] = L.items[j];
  L.count = kept;
}

template <class T>
int CutSegment<T>::IntersectSeg(Container<Index>& links, CutSegment& other, bool sameCurve, e_PAxis axis, T tol) {
  if (seg->Count() == 2 && other.seg->Count() == 2) return IntersectLineSeg(links, other, sameCurve, axis, tol);
  return IntersectCurSeg(links, other, sameCurve, axis, tol);
}

template <class T>
int CutSegment<T>::IntersectLineSeg(Container<Index>& links, CutSegment& other, bool sameCurve, e_PAxis axis, T tol) {
  if (this == &other) return 0;
  const BaseSegment<T>& a = *seg;
  const BaseSegment<T>& b = *other.seg;
  Vec3<T> P0, P1, Q0, Q1;
  a.CalcPnt(P0, a.StartT());
  a.CalcPnt(P1, a.EndT());
  b.CalcPnt(Q0, b.StartT());
  b.CalcPnt(Q1, b.EndT());
  if (sameCurve && (P0 == Q1 || P1 == Q0)) return 0;
  const T ang = (P0 - P1).Angle(Q0 - Q1);
  // Directions within 1e-4 of angle 0 or of pi count as parallel; the upper bound is pi less 1e-4.
  if (ang < T(1e-4) || ang > T(3.141492653589793)) {
    // Overlapping parallels: an end strictly inside the other chord cuts that chord alone.
    struct EndTest {
      const Vec3<T>* e;
      CutSegment* on;
      const Vec3<T>* c0;
      const Vec3<T>* c1;
    };
    const EndTest tests[4] = {{&P0, &other, &Q0, &Q1}, {&P1, &other, &Q0, &Q1}, {&Q0, this, &P0, &P1},
                              {&Q1, this, &P0, &P1}};
    int made = 0;
    // Take segments from 0 to 10 and from 4 to 14 on one line: the end at 10 cuts the other
    // segment at f = 0.6, the end at 4 cuts this one at f = 0.4, and the outer ends cut nothing.
    // The result is still 1, not the number of cuts.
    for (const EndTest& et : tests) {
      const Vec3<T>& E = *et.e;
      if (!(E.DistEdg(*et.c0, *et.c1) < tol) || IsNearIncl(E, *et.c0, tol) || IsNearIncl(E, *et.c1, tol)) continue;
      Vec3<T> foot;
      T f = E.ProjEdge(foot, *et.c0, *et.c1);
      f = f < T(0) ? T(0) : (f > T(1) ? T(1) : f);
      CutSegment& on = *et.on;
      const int at = on.AddCutThresh(SegCut<T>(foot, MapT(*on.seg, f)), tol);
      AddIndexTo(links, *on.cuts.items[at]);
      made = 1;
    }
    return made;
  }
  T fA, fB;
  if (!IntersectLines(fA, fB, P0, P1, Q0, Q1, tol, axis)) return 0;
  const T sA = MapT(a, fA), sB = MapT(b, fB);
  const bool endA = sA == a.StartT() || sA == a.EndT();
  const bool endB = sB == b.StartT() || sB == b.EndT();
  // Two ends that meet in the same stored point are joined already, so nothing is cut. Points that
  // are not stored have id -1 and do not qualify.
  if (endA && endB) {
    const int ia = EndPntId(a, sA);
    if (ia >= 0 && ia == EndPntId(b, sB)) return 0;
  }
  Vec3<T> pA, pB;
  a.CalcPnt(pA, sA);
  b.CalcPnt(pB, sB);
  if ((pA - pB).Length() < tol) pB = pA;
  SegCut<T>* ca = AddCutAt(*this, pA, sA, tol);
  TieCuts(links, *ca, *AddCutAt(other, pB, sB, tol));
  return 1;
}

template <class T>
int CutSegment<T>::IntersectCurSeg(Container<Index>& links, CutSegment& other, bool sameCurve, e_PAxis axis, T tol) {
  int n = 0;
  if (seg == other.seg && sameCurve) {
    // On a segment against itself each pair of ranges is taken once, and a range is not tried with
    // itself or with the next one, whose start is its own end. Four ranges give the pairs 0-2, 0-3
    // and 1-3.
    for (int j = 0; j < ranges.count; ++j)
      for (int k = j + 2; k < other.ranges.count; ++k) n += IntersectCurSegRange(links, other, true, j, k, axis, tol);
    return n;
  }
  // Coincident segments do not cut each other.
  if (BaseSegment<T>::IsEqualCp(*seg, *other.seg, tol) || BaseSegment<T>::IsEqualCpRev(*seg, *other.seg, tol))
    return 0;
  for (int j = 0; j < ranges.count; ++j)
    for (int k = 0; k < other.ranges.count; ++k) n += IntersectCurSegRange(links, other, sameCurve, j, k, axis, tol);
  return n;
}

template <class T>
int CutSegment<T>::IntersectCurSegRange(Container<Index>& links, CutSegment& other, bool sameCurve, int i, int k,
                                        e_PAxis axis, T tol) {
  const BaseSegment<T>& a = *seg;
  const BaseSegment<T>& b = *other.seg;
  if (sameCurve) {
    if (a.closed) return 0;
    // Consecutive segments of one curve do not cut each other at their joint.
    if (this != &other) {
      const int a0 = a.Pnt(0), a1 = a.Pnt(a.Count() - 1), b0 = b.Pnt(0), b1 = b.Pnt(b.Count() - 1);
      if (i == 0 && k == other.ranges.count - 1 && a0 >= 0 && a0 == b1) return 0;
      if (i == ranges.count - 1 && k == 0 && a1 >= 0 && a1 == b0) return 0;
    }
  }
  if (!AllocBubbles() || !other.AllocBubbles()) return 0;
  InitializeBubles(i, axis);
  other.InitializeBubles(k, axis);
  ReduceBubbles(other, i, k, axis);
  Container<Bubble2Pnt<T>>& A = *bubbles.items[i];
  Container<Bubble2Pnt<T>>& B = *other.bubbles.items[k];
  T& radA = minRad.items[i];
  T& radB = other.minRad.items[k];
  while (A.count > 0 && B.count > 0) {
    if (tol > radA || tol > radB) break;
    // Only the coarser side is halved while its smallest radius is more than twice the other's,
    // which keeps the circles comparable in size: 8 against 3 halves A alone, 4 against 3 halves
    // both.
    if (radA > T(2) * radB)
      DivideBubbles(i);
    else if (radB > T(2) * radA)
      other.DivideBubbles(k);
    else {
      DivideBubbles(i);
      other.DivideBubbles(k);
    }
    ReduceBubbles(other, i, k, axis);
    // Each halving doubles a list, so curves that run close together could make it grow very large
    // before tol is reached. Above 1024 pieces the search goes on with the pieces it has.
    if (A.count > 1024 || B.count > 1024) break;
  }
  SortBubbles(i, axis);
  other.SortBubbles(k, axis);
  // Testing A is enough, since the last ReduceBubbles leaves both lists empty or neither.
  if (A.count == 0) return 0;

  const T limit = SearchLimit<T>();
  int found = 0;
  for (int ja = 0; ja < A.count; ++ja) {
    for (int jb = 0; jb < B.count; ++jb) {
      const Bubble2Pnt<T>& ba = *A.items[ja];
      const Bubble2Pnt<T>& bb = *B.items[jb];
      T a0 = ba.t0, a1 = ba.t1, b0 = bb.t0, b1 = bb.t1;
      T sA = T(0), sB = T(0);
      // A piece at a segment's end is tested as that end point, without the chord test.
      if (a0 == a.StartT())
        a1 = a0;
      else if (a1 == a.EndT())
        a0 = a1;
      else if (b0 == b.StartT())
        b1 = b0;
      else if (b1 == b.EndT())
        b0 = b1;
      else {
        T fA, fB;
        if (!IntersectLines(fA, fB, ba.p0, ba.p1, bb.p0, bb.p1, tol, axis)) continue;
        // Chord fractions become parameters: a piece from 0.2 to 0.4 with fA = 0.25 gives 0.25.
        // They only serve as the values the first pass is compared with; the projection itself
        // starts from pB.
        sA = a0 + fA * (a1 - a0);
        sB = b0 + fB * (b1 - b0);
      }
      Vec3<T> pA, pB;
      a.CalcPnt(pA, a0);
      b.CalcPnt(pB, b0);
      SegCut<T> c;
      // Each pass projects pB onto a and then that new point onto b. It stops once either
      // parameter repeats exactly, or after 65 passes. Where a projection fails, the middle of the
      // piece stands in, so the distance test below decides whether the pair counts.
      for (int it = 0; it < 65; ++it) {
        const T oA = sA, oB = sB;
        if (a.IteratePnt(c, pB, a0, a1, limit)) {
          sA = c.t;
          pA = c.Pnt();
        } else {
          sA = (a0 + a1) * T(0.5);
          a.CalcPnt(pA, sA);
        }
        if (b.IteratePnt(c, pA, b0, b1, limit)) {
          sB = c.t;
          pB = c.Pnt();
        } else {
          sB = (b0 + b1) * T(0.5);
          b.CalcPnt(pB, sB);
        }
        if (sA == oA || sB == oB) break;
      }
      // The negated comparison also rejects a NaN distance. In a principal view the pair may lie
      // at different depths, and then each cut keeps its own point.
      if (!(ViewDist(pA, pB, axis) < T(10) * tol)) continue;
      if ((pA - pB).Length() < tol) pB = pA;
      // Pointers, not indices: on a segment against itself the second add may shift the first.
      SegCut<T>* ca = AddCutAt(*this, pA, sA, tol);
      TieCuts(links, *ca, *AddCutAt(other, pB, sB, tol));
      ++found;
      break;
    }
  }
  return found;
}

// Tells whether the ray cuts the segment with the wanted orientation. The cuts it finds are added
// to this object's own list and stay there. hit is written before the orientation is tested, so it
// can change even when the result is false.
template <class T>
bool CutSegment<T>::IntersectRay2D(Vec3<T>& hit, BRay<T>& ray, e_Orient orient, e_PAxis axis, T tol) {
  const int U = axis >= 0 && axis <= 5 ? xpaxis[axis] : 0;
  const int V = axis >= 0 && axis <= 5 ? ypaxis[axis] : 1;
  BBubble<T> bub = seg->bubble;
  if (bub.axis < 0) bub.SetBox(seg->box, axis);
  const T d = bub.axis >= 0 && bub.axis <= 5 ? ray.Dist2D(bub.centre, xpaxis[bub.axis], ypaxis[bub.axis])
                                             : ray.Dist3D(bub.centre);
  if (d - bub.radius > tol) return false;
  const T len = bub.radius + (bub.centre - ray.origin).Length();
  LineSegment<T> line(ray.origin, ray.origin + ray.dir * len);
  CutSegment<T> lineCuts(line, axis);
  Container<Index> links;
  IntersectSeg(links, lineCuts, false, axis, tol);
  if (lineCuts.cuts.count == 0) return false;
  hit = lineCuts.cuts.items[0]->Pnt();
  const Vec3<T> D = UnitVec(ray.origin - hit);
  // The list can hold cuts from earlier calls, so the cut that belongs to hit is looked up by its
  // two view coordinates.
  for (int j = 0; j < cuts.count; ++j) {
    const SegCut<T>& c = *cuts.items[j];
    const Vec3<T>& p = c.Pnt();
    if (!(std::fabs(p[U] - hit[U]) < tol && std::fabs(p[V] - hit[V]) < tol)) continue;
    if (orient == -1) return true;
    if (orient != 0 && orient != 1) continue;
    Vec3<T> tan;
    seg->CalcTan(tan, c.t);
    // tan (1, 0) with D (0, 1) gives C = 1, so orient 1 accepts a ray origin to the left of the
    // tangent in the U, V plane and orient 0 one to the right. For -1 the side does not matter,
    // and other values match no cut.
    const T C = tan[U] * D[V] - tan[V] * D[U];
    return orient == 0 ? C < T(0) : C > T(0);
  }
  return false;
}

// The template bodies live in this source file, so other units can link only to members
// instantiated here; a new member needs its own entry. IntersectRay2D is listed for double alone.
#define KELBO_SEG_INTERSECT(T)                                                                                    \
  template Bubble2Pnt<T>* Bubble2Pnt<T>::Divide(const Vec3<T>&, T, T&);                                          \
  template void CutSegment<T>::InitializeBubles(int, e_PAxis);                                                   \
  template void CutSegment<T>::DivideBubbles(int);                                                               \
  template void CutSegment<T>::ReduceBubbles(CutSegment<T>&, int, int, e_PAxis);                                 \
  template void CutSegment<T>::SortBubbles(int, e_PAxis);                                                        \
  template int CutSegment<T>::IntersectSeg(Container<Index>&, CutSegment<T>&, bool, e_PAxis, T);                 \
  template int CutSegment<T>::IntersectLineSeg(Container<Index>&, CutSegment<T>&, bool, e_PAxis, T);             \
  template int CutSegment<T>::IntersectCurSeg(Container<Index>&, CutSegment<T>&, bool, e_PAxis, T);              \
  template int CutSegment<T>::IntersectCurSegRange(Container<Index>&, CutSegment<T>&, bool, int, int, e_PAxis, T);

KELBO_SEG_INTERSECT(double)
KELBO_SEG_INTERSECT(float)
template bool CutSegment<double>::IntersectRay2D(Vec3<double>&, BRay<double>&, e_Orient, e_PAxis, double);
