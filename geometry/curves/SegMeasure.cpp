// Measures, comparisons and picks shared by every segment class, and the cross vectors of a
// patch boundary edge.

#include <cmath>

#include "geometry/curves/BEdge.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/SegTol.h"
#include "geometry/pick/GeomPick.h"

// Length from the start of the chain to parameter t of segment n: the whole lengths before n plus
// the part within it. Null entries add nothing, and n at or past the end gives the length of the
// whole chain.
template <class T>
T BaseSegment<T>::CalcLength(const Container<BaseSegment>& chain, int n, T t) {
  T len = T(0);
  for (int k = 0; k < n && k < chain.count; ++k)
    if (chain.items[k]) len += chain.items[k]->CalcLength();
  if (n >= 0 && n < chain.count && chain.items[n]) len += chain.items[n]->CalcLength(t);
  return len;
}

// Finds the segment i and parameter t that lie len along the chain. With lengths 3 and 4 and len =
// 5, the first segment leaves 2, so i is 1 and t lies 2 into that segment. A len exactly at a
// joint stays at the end of the earlier segment.
template <class T>
T BaseSegment<T>::CalcTLength(const Container<BaseSegment>& chain, int& i, T& t, T len) {
  for (i = 0; i < chain.count; ++i) {
    const BaseSegment* s = chain.items[i];
    if (!s) continue;
    const T L = s->CalcLength();
    if (len <= L) {
      t = s->CalcLengthT(len);
      return t;
    }
    len -= L;
  }
  // A len beyond the chain ends at the last segment's end parameter; an empty chain gives i = -1
  // and t = 0.
  i = chain.count - 1;
  t = i >= 0 && chain.items[i] ? chain.items[i]->EndT() : T(0);
  return t;
}

template <class T>
T BaseSegment<T>::CalcLimitT(T t) const {
  const T s = StartT(), e = EndT();
  return t < s ? s : (t > e ? e : t);
}

template <class T>
void BaseSegment<T>::CalcCenter(Vec3<T>& c, const Points<T>& pts, T tol) const {
  if (IsArc(tol)) {
    const Vec3<T>&P0 = pts.Pos(Pnt(0)), &P1 = pts.Pos(Pnt(1)), &P2 = pts.Pos(Pnt(2));
    // F is the foot of P0 on the line through P1 and P2, so F - P0 is square to the end tangent.
    // The centre is where the line from P2 in that direction meets the plane through P0 square to
    // P1 - P0. With P0 (1, 0), P1 (1, 1) and P2 (0, 1), F is (1, 1) and the centre (0, 0).
    const Vec3<T> e = P1 - P2;
    const T ee = e.Dot(e);
    const T lam = ee == T(0) ? T(0) : (P0 - P2).Dot(e) / ee;
    const Vec3<T> F = P2 + e * lam;
    intersectLinePlaneNorm(c, P2, F - P0, P0, P1 - P0);
    return;
  }
  c = (box.min + box.max) * T(0.5);
}

template <class T>
T BaseSegment<T>::CalcCPMaxAngle() const {
  const int n = Count();
  if (n <= 2) return T(0);
  Vec3<T> a, b;
  CalcCP(a, 0);
  CalcCP(b, 1);
  Vec3<T> d = UnitVec(b - a);
  T best = T(0);
  // A closed polygon has one more leg, from the last control point back to point 0, which h % n
  // reaches.
  const int last = closed ? n : n - 1;
  for (int h = 2; h <= last; ++h) {
    CalcCP(a, h - 1);
    CalcCP(b, h % n);
    const Vec3<T> e = UnitVec(b - a);
    const T ang = std::acos(Vec3<T>::AngleCos(d, e));
    if (ang > best) best = ang;
    d = e;
  }
  return best;
}

// With n = (0, 0, 1) and tangent (1, 0, 0) the ray points along (0, 1, 0), and side 0 turns it to
// (0, -1, 0). Its origin stays the curve point that CalcTan stored.
template <class T>
void BaseSegment<T>::CalcPerp(BRay<T>& r, T t, const Vec3<T>& n, e_Orient side) const {
  CalcTan(r, t);
  r.dir = CrossVec(n, r.dir);
  if (side == 0) r.dir = -r.dir;
}

template <class T>
void BaseSegment<T>::CalcPerpTanCS(BRay<T>& r, Vec3<T>& tan, T t, e_Orient side, const CSys<T>* cs) const {
  BRay<T> ray;
  CalcTan(ray, t);
  if (cs) {
    cs->CalcPntWorldToCs(r.origin, ray.origin);
    cs->CalcVectorWorldToCs(tan, ray.dir);
  } else {
    r.origin = ray.origin;
    tan = ray.dir;
  }
  // A quarter turn in the xy plane with z dropped: (1, 0) becomes (0, -1) for side 0 and (0, 1)
  // otherwise, the same sides as CalcPerp with n along +z.
  r.dir = side == 0 ? Vec3<T>(tan.y, -tan.x, T(0)) : Vec3<T>(-tan.y, tan.x, T(0));
  if (cs) r.dir.Normalize();
}

template <class T>
void BaseSegment<T>::CalcPerpOffsetCS(BRay<T>& r, T t, T dist, e_Orient side, const CSys<T>* cs) const {
  BRay<T> q;
  Vec3<T> tan;
  CalcPerpTanCS(q, tan, t, side, cs);
  r.origin = q.origin + q.dir * dist;
  r.dir = tan;
}

template <class T>
void BaseSegment<T>::CalcPntCS(Vec3<T>& p, T t, const CSys<T>* cs) const {
  CalcPnt(p, t);
  if (cs) {
    Vec3<T> q;
    cs->CalcPntWorldToCs(q, p);
    p = q;
  }
}

namespace {

using segtol::IsNearIncl;
using segtol::IsNearStrict;

// Compares control points pairwise, with b read backwards when rev is set: for n = 4, point 0
// meets point 3. Two-point segments are compared by their end positions, longer ones by the
// four-part points including the weight. Knots are not looked at.
template <class T>
bool EqualCp(const BaseSegment<T>& a, const BaseSegment<T>& b, T tol, bool rev) {
  const int n = a.Count();
  if (n != b.Count()) return false;
  if (n == 2) {
    return IsNearStrict(a.StartCP(), rev ? b.EndCP() : b.StartCP(), tol) &&
           IsNearStrict(a.EndCP(), rev ? b.StartCP() : b.EndCP(), tol);
  }
  Vec4<T> pa, pb;
  for (int j = 0; j < n; ++j) {
    a.CalcPw4(pa, j);
    b.CalcPw4(pb, rev ? n - 1 - j : j);
    if (!IsNearIncl(pa, pb, tol)) return false;
  }
  return true;
}

}  // namespace

template <class T>
bool BaseSegment<T>::IsEqualCp(const BaseSegment& a, const BaseSegment& b, T tol) {
  return EqualCp(a, b, tol, false);
}

template <class T>
bool BaseSegment<T>::IsEqualCpRev(const BaseSegment& a, const BaseSegment& b, T tol) {
  return EqualCp(a, b, tol, true);
}

// Returns 0 when the ends match a and b in order, 1 when they match reversed and -1 otherwise; if
// both orders fit, 0 wins. In a principal view each of the two coordinates is tested on its own,
// so depth is ignored.
template <class T>
int BaseSegment<T>::IsEqualEndCP(const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis, T tol) const {
  const Vec3<T> S = StartCP(), E = EndCP();
  auto match = [&](const Vec3<T>& p, const Vec3<T>& q) {
    if (axis < 0 || axis > 5) return IsNearStrict(p, q, tol);
    const int i = xpaxis[axis], j = ypaxis[axis];
    return std::fabs(p[i] - q[i]) < tol && std::fabs(p[j] - q[j]) < tol;
  };
  if (match(S, a) && match(E, b)) return 0;
  if (match(S, b) && match(E, a)) return 1;
  return -1;
}

template <class T>
void BaseSegment<T>::CalcPickFlipEnd(GeomPick<T>& pick) const {
  pick.SetEdgPntI(pick.EdgPntI() != 0 ? 0 : Count() - 1);
}

template <class T>
void BaseSegment<T>::CalcPickAlignToEnd(GeomPick<T>& pick) const {
  if (!pick.IsEdgT()) {
    pick.SetEdgPntI(0);
    return;
  }
  // An edge parameter exactly in the middle goes to the last point.
  pick.SetEdgPntI(MidT() > pick.EdgT() ? 0 : Count() - 1);
}

// Builds one cross vector for each control point of seg: the direction comes from the edge's own
// ray, the length from the gap to opp at the same relative parameter. opp therefore has to run the
// same way as seg, while an edge segment that runs the other way is handled through reversed.
void BEdge::CalculateD(VectorArray<Vec3<double>, double>& out, const BaseSegment<double>& seg,
                       const BaseSegment<double>& opp, double d) const {
  const BaseSegment<double>* e = EdgeSeg();
  const int n = seg.Count();
  const double S = seg.StartT(), E = seg.EndT();
  const bool reversed = seg.StartCP() == e->EndCP() && seg.EndCP() == e->StartCP();
  DynamicArray<double> ts, D;
  VectorArray<Vec3<double>, double> V;
  if (!ts.ReAllocMem(n)) return;
  if (!D.ReAllocMem(n)) return;
  if (!V.ReAllocMem(n)) return;
  for (int j = 0; j < n; ++j) {
    const double t = seg.FastIsoT(j);
    const double v = (t - S) / (E - S);
    const double w = reversed ? 1.0 - v : v;
    BRay<double> r;
    CalcEdgeRay(r, e->StartT() + w * (e->EndT() - e->StartT()));
    Vec3<double> q;
    opp.CalcPnt(q, opp.StartT() + v * (opp.EndT() - opp.StartT()));
    ts.Add(t, n);
    V.Add(r.dir, n);
    D.Add((r.origin - q).Length(), n);
  }
  double scale = 1.0;
  if (n >= 2) {
    const double m = seg.MidT();
    for (int k = 0; k + 1 < n; ++k) {
      if (ts.items[k] <= m && m < ts.items[k + 1]) {
        const double u = (m - ts.items[k]) / (ts.items[k + 1] - ts.items[k]);
        // The gap at the middle is interpolated between its two samples, and all lengths are
        // scaled so that it becomes d. Gaps 2 and 4 at parameters 0 and 1 give g = 3 at 0.5; d = 6
        // makes scale 2 and the factors 4 and 8.
        const double g = (1.0 - u) * D.items[k] + u * D.items[k + 1];
        // No gap at the middle leaves no length to scale to.
        if (g != 0.0) scale = d / g;
        break;
      }
    }
  }
  out.count = 0;
  if (!out.ReAllocMem(n)) return;
  for (int j = 0; j < n; ++j) out.Add(V.items[j] * (D.items[j] * scale), n);
}

#define KELBO_SEGMEASURE_INSTANCES(T)                                                                          \
  template T BaseSegment<T>::CalcLength(const Container<BaseSegment<T>>&, int, T);                             \
  template T BaseSegment<T>::CalcTLength(const Container<BaseSegment<T>>&, int&, T&, T);                       \
  template T BaseSegment<T>::CalcLimitT(T) const;                                                              \
  template void BaseSegment<T>::CalcCenter(Vec3<T>&, const Points<T>&, T) const;                               \
  template T BaseSegment<T>::CalcCPMaxAngle() const;                                                           \
  template void BaseSegment<T>::CalcPerp(BRay<T>&, T, const Vec3<T>&, e_Orient) const;                         \
  template void BaseSegment<T>::CalcPerpTanCS(BRay<T>&, Vec3<T>&, T, e_Orient, const CSys<T>*) const;          \
  template void BaseSegment<T>::CalcPerpOffsetCS(BRay<T>&, T, T, e_Orient, const CSys<T>*) const;              \
  template void BaseSegment<T>::CalcPntCS(Vec3<T>&, T, const CSys<T>*) const;                                  \
  template bool BaseSegment<T>::IsEqualCp(const BaseSegment<T>&, const BaseSegment<T>&, T);                    \
  template bool BaseSegment<T>::IsEqualCpRev(const BaseSegment<T>&, const BaseSegment<T>&, T);                 \
  template int BaseSegment<T>::IsEqualEndCP(const Vec3<T>&, const Vec3<T>&, e_PAxis, T) const;                 \
  template void BaseSegment<T>::CalcPickFlipEnd(GeomPick<T>&) const;                                           \
  template void BaseSegment<T>::CalcPickAlignToEnd(GeomPick<T>&) const;

KELBO_SEGMEASURE_INSTANCES(double)
KELBO_SEGMEASURE_INSTANCES(float)
