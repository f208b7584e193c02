// Planar offsets of the NURBS segment: the velocity of the offset point, the test whether the
// offset runs with its base at a parameter (it turns back past the radius of curvature on the
// inner side), and the valid runs of a parameter list with refined boundaries. Instantiated for
// double and float.

#include <cmath>

#include "geometry/curves/BasisFnc.h"
#include "geometry/curves/InterpolateBSpline.h"
#include "geometry/curves/NurbsSegment.h"

namespace {

// Returns the zero vector instead of dividing by a tiny length.
template <class T>
Vec2<T> OffsetUnit2(const Vec2<T>& v) {
  // Shorter vectors count as no direction; single precision cannot resolve below this.
  const T minLen = sizeof(T) == sizeof(float) ? T(1e-5) : T(1e-10);
  const T l = v.Length();
  return l < minLen ? Vec2<T>() : Vec2<T>(v.x / l, v.y / l);
}

}  // namespace

// Differentiates the offset point C + s * dist * N, where N is the unit normal to the left of the
// direction of travel; side 1 offsets to the left, other values to the right. Writes the velocity
// to out and returns its length. Both are zero if the segment cannot be evaluated or has no
// tangent at u.
template <class T>
T NurbsSegment<T>::CalcOffsetPntVelocityAcwCS(Vec2<T>& out, T u, T dist, int side, const CSys<T>* cs) const {
  out = Vec2<T>();
  if (!IsEvaluable()) return T(0);
  Vec3<T> A[3], C[3];
  T w[3] = {T(0), T(0), T(0)};
  CurveDerivsAlg1(knot, cp, u, 2, A, w);
  RatCurveDerivs(A, w, 2, C);
  Vec2<T> d1, d2;
  if (cs) {
    d1 = Vec2<T>(cs->I.Dot(C[1]), cs->J.Dot(C[1]));
    d2 = Vec2<T>(cs->I.Dot(C[2]), cs->J.Dot(C[2]));
  } else {
    d1 = Vec2<T>(C[1].x, C[1].y);
    d2 = Vec2<T>(C[2].x, C[2].y);
  }
  const T g = d1.Length();
  if (g == T(0)) return T(0);  // no tangent, no normal to follow
  // h is the rate at which the speed g changes; it comes from differentiating the 1 / g inside the
  // unit normal.
  const T h = d1.Dot(d2) / g;
  const T s = side == 1 ? T(1) : T(-1);
  const T k = s * dist / (g * g);
  // On a counter-clockwise circle of radius 2, d1 = (0, 2) and d2 = (-2, 0) give g = 2, h = 0.
  // Side 1 with dist 0.5 gives k = 0.125 and velocity (0, 1.5); dist 3 gives k = 0.75 and (0, -1),
  // which runs backwards.
  out = Vec2<T>(d1.x + k * (h * d1.y - g * d2.y), d1.y + k * (g * d2.x - h * d1.x));
  return out.Length();
}

template <class T>
bool NurbsSegment<T>::IsOffsetParamValid(T u, T dist, int side, const CSys<T>* cs) const {
  Vec2<T> v, d;
  CalcOffsetPntVelocityAcwCS(v, u, dist, side, cs);
  CalcDerCS(d, u, cs);
  // The offset velocity of a planar curve is parallel to the base tangent, so the angle is close
  // to either 0 or pi and the small bound only has to tell these two apart.
  return OffsetUnit2(v).Angle(OffsetUnit2(d)) < T(0.001);
}

// Goes on after the first invalid parameter, because CalculateValidOffsetSubIntervals needs a flag
// for each one. An empty list returns true.
template <class T>
bool NurbsSegment<T>::IsOffsetSubSegValid(DynamicArray<bool>& flags, const DynamicArray<T>& params, T dist, int side,
                                          const CSys<T>* cs) const {
  bool all = true;
  flags.count = 0;
  for (int j = 0; j < params.count; ++j) {
    const bool ok = IsOffsetParamValid(params.items[j], dist, side, cs);
    flags.Add(ok, params.count);
    all = all && ok;
  }
  return all;
}

template <class T>
void NurbsSegment<T>::CalculateValidOffsetSubIntervals(Container<DynamicArray<T>>& out, const DynamicArray<T>& params,
                                                       const DynamicArray<bool>& flags, T dist, int side,
                                                       const CSys<T>* cs) const {
  // Only parameters that have a flag are used, so lists of different length do not read past the
  // shorter one.
  const int n = params.count < flags.count ? params.count : flags.count;
  if (n <= 0) return;
  DynamicArray<T> rp;
  DynamicArray<bool> rf;
  rp.Add(params.items[0], n);
  rf.Add(flags.items[0], n);
  for (int j = 1; j < n; ++j) {
    const bool b = flags.items[j - 1];
    if (flags.items[j] != b) {
      T lo = params.items[j - 1], hi = params.items[j];
      // Bisection keeps a parameter with flag b at lo and one with the other flag at hi. An
      // interval of width 1 needs 34 halvings to get below 1e-10; the cap of 64 ends the loop in
      // single precision, where neighbouring values can lie further apart than that.
      for (int it = 0; it < 64 && hi - lo > T(1e-10); ++it) {
        const T mid = (lo + hi) * T(0.5);
        if (IsOffsetParamValid(mid, dist, side, cs) == b)
          lo = mid;
        else
          hi = mid;
      }
      // The end that tested valid is taken, so the run never reaches into the invalid part. With
      // parameters 0, 1, 2, flags true, false, false and a change near 0.4, the output is one run
      // of 0 and about 0.4.
      const T bound = b ? lo : hi;
      // A bound equal to a listed parameter is skipped, as it would appear twice in the run.
      if (bound > params.items[j - 1] && bound < params.items[j]) {
        rp.Add(bound, n);
        rf.Add(true, n);
      }
    }
    rp.Add(params.items[j], n);
    rf.Add(flags.items[j], n);
  }
  DynamicArray<T>* run = nullptr;
  // Hands a filled run over to out, which then owns it. Clearing the pointer makes the next valid
  // parameter start a new run.
  auto flush = [&]() {
    if (run && run->count > 0)
      out.AddOwned(run, 4);
    else
      delete run;
    run = nullptr;
  };
  for (int j = 0; j < rp.count; ++j) {
    if (!rf.items[j]) {
      flush();
      continue;
    }
    if (!run) run = new DynamicArray<T>();
    run->Add(rp.items[j], 8);
  }
  // A run that reaches the last parameter has no invalid one after it to close it.
  flush();
}

// Fits this segment to the offset of base, on the base's own knot vector. The fit gets normals and
// distances at the parameters from LegacyIsoIdxT, together with the base control points, all in cs
// when one is given.
template <class T>
void NurbsSegment<T>::AllocOffsetIsoSegCS(const DynamicArray<T>&, T dist, int side, const BaseSegment<T>& base,
                                          const CSys<T>* cs) {
  const BKnot<T>* bk = base.Knot();
  if (!bk) {
    Reset();
    return;
  }
  closed = base.closed;
  knot = *bk;
  lenArc.Reset();
  DynamicArray<IdxItem<T>> items;
  knot.LegacyIsoIdxT(items, closed, true);
  VectorArray<Vec3<T>, T> N;
  DynamicArray<T> d;
  BRay<T> ray;
  Vec3<T> tan;
  for (int k = 0; k < items.count; ++k) {
    base.CalcPerpTanCS(ray, tan, items.items[k].value, side, cs);
    N.Add(ray.dir, items.count);
    d.Add(dist, items.count);
  }
  VectorArray<Vec4<T>, T> W;
  Vec4<T> w;
  for (int i = 0; i < base.Count(); ++i) {
    base.CalcPw4(w, i);
    if (cs) {
      Vec3<T> q;
      cs->CalcPntWorldToCs(q, Vec3<T>(w.x / w.w, w.y / w.w, w.z / w.w));
      // The coordinate system has an origin, so it must act on the real point: the weight is
      // divided out before the change and multiplied in again after it.
      w = Vec4<T>(q.x * w.w, q.y * w.w, q.z * w.w, w.w);
    }
    W.Add(w, base.Count());
  }
  cp.count = 0;
  GlobalCurveAproxVn(N, items, knot, d, W, cp);
  // A refused system writes no control points: the segment is left empty, not half made.
  if (cp.count == 0 || items.count == 0) {
    Reset();
    return;
  }
  // The end rays take their directions from the base and their origins from the fitted end points.
  // A closed segment has no free ends, and two control points leave none between them to adjust.
  if (cp.count > 2 && !closed) {
    BRay<T> r0, r1;
    base.CalcTan(r0, items.items[0].value);
    base.CalcTan(r1, items.items[items.count - 1].value);
    r0.origin = cp.items[0].CalcCp();
    r1.origin = cp.items[cp.count - 1].CalcCp();
    if (cs) {
      // The input is a copy because the output is written to the same vector.
      cs->CalcVectorWorldToCs(r0.dir, Vec3<T>(r0.dir));
      cs->CalcVectorWorldToCs(r1.dir, Vec3<T>(r1.dir));
    }
    this->FixEndNormals(r0, r1);
  }
  RefreshBox();
}

// The class instantiation in NurbsSegment.cpp cannot see these bodies, so a member added here must
// be listed too, or its callers will not link.
#define KELBO_NURBS_OFFSET(T)                                                                                    \
  template void NurbsSegment<T>::AllocOffsetIsoSegCS(const DynamicArray<T>&, T, int, const BaseSegment<T>&,     \
                                                     const CSys<T>*);                                           \
  template T NurbsSegment<T>::CalcOffsetPntVelocityAcwCS(Vec2<T>&, T, T, int, const CSys<T>*) const;            \
  template bool NurbsSegment<T>::IsOffsetParamValid(T, T, int, const CSys<T>*) const;                           \
  template bool NurbsSegment<T>::IsOffsetSubSegValid(DynamicArray<bool>&, const DynamicArray<T>&, T, int,       \
                                                     const CSys<T>*) const;                                     \
  template void NurbsSegment<T>::CalculateValidOffsetSubIntervals(Container<DynamicArray<T>>&,                  \
                                                                  const DynamicArray<T>&,                       \
                                                                  const DynamicArray<bool>&, T, int,            \
                                                                  const CSys<T>*) const;

KELBO_NURBS_OFFSET(double)
KELBO_NURBS_OFFSET(float)
