// Perpendicular feet and tangent points of a NURBS segment seen from a point: a five-point
// narrowing of one parameter interval, run on every interval between iso parameters.

#include <cfloat>
#include <cmath>
#include <limits>

#include "geometry/curves/NurbsSegment.h"

namespace {

// The float constant 1e-5, as the narrowing compares in every instance.
constexpr double kHitTol = 9.999999747378752e-6;

// f(s) = |cos| (perpendicular) or |tan| (tangent) of the angle between the unit tangent and
// C(s) - q, in space (axis < 0 or > 5) or in the view plane of axis.
template <class T>
bool Narrow(const NurbsSegment<T>& s, SegCut<T>& cut, const Vec3<T>& q, int axis, T a, T b, bool perp) {
  // Outside the domain the end spans extend, and a foot found there would not lie on the segment.
  // The interval is therefore clipped first; an empty one gives false and leaves cut untouched.
  if (s.StartT() > a) a = s.StartT();
  if (b > s.EndT()) b = s.EndT();
  if (!(a < b)) return false;
  const bool plane = axis >= 0 && axis <= 5;
  auto f = [&](T t) {
    Vec3<T> C, tan;
    s.CalcPnt(C, t);
    s.CalcTan(tan, t);
    const Vec3<T> D = C - q;
    const T th = plane ? tan.Angle2D(D, xaxis[axis], yaxis[axis]) : tan.Angle(D);
    return perp ? std::fabs(std::cos(th)) : std::fabs(std::tan(th));
  };
  T prevQ = std::numeric_limits<T>::max();
  T sm = a, fm = T(0);
  // The interval halves every pass; the cap only guards against a loop that floating point
  // keeps from settling.
  for (int pass = 0; pass < 4096; ++pass) {
    const T qq = (b - a) * T(0.25);
    T smp[5];
    smp[0] = a;
    smp[1] = a + qq;
    smp[2] = smp[1] + qq;
    smp[3] = smp[2] + qq;
    smp[4] = b;
    int m = 0;
    T fv[5];
    for (int k = 0; k < 5; ++k) {
      fv[k] = f(smp[k]);
      // The strict comparison keeps the first of equal samples. If the first value is NaN, m stays
      // 0 and the tolerance test after the loop rejects it.
      if (fv[k] < fv[m]) m = k;
    }
    sm = smp[m];
    fm = fv[m];
    // A tangent point is taken as soon as it is within tolerance, while a perpendicular foot is
    // narrowed on until the step stops changing.
    if (!perp && double(fm) < kHitTol) break;
    // An unchanged quarter step means that neighbouring floating-point values stop the interval
    // from shrinking. The best sample is then either a hit or there is none here.
    if (qq == prevQ) {
      if (!(double(fm) < kHitTol)) return false;
      break;
    }
    prevQ = qq;
    // The next interval reaches from the sample before the smallest to the one after it. On 0..1 a
    // minimum at 0.75 leaves 0.5..1, and a minimum at the end 0 leaves 0..0.25. One call thus
    // yields at most one hit, even if the interval holds several.
    static constexpr int lo[5] = {0, 0, 1, 2, 3}, hi[5] = {1, 2, 3, 4, 4};
    const T na = smp[lo[m]], nb = smp[hi[m]];
    a = na;
    b = nb;
  }
  if (!(double(fm) < kHitTol)) return false;
  Vec3<T> p;
  s.CalcPnt(p, sm);
  cut.Set(p, sm);
  return true;
}

// Runs the narrowing on each interval between neighbouring iso parameters and adds a copy of each
// hit to out. A segment that cannot be evaluated adds nothing.
template <class T>
bool NearAll(const NurbsSegment<T>& s, Container<SegCut<T>>& out, const Vec3<T>& q, e_PAxis axis, bool perp) {
  if (s.IsEvaluable()) {
    const int p = s.knot.degree, K = s.knot.count;
    // An open segment has one interval fewer than control points: 5 points of degree 2 have 8
    // knots and give 8 - 2 - 2 = 4. A closed one with 5 distinct points has 10 knots and gives 10
    // - 4 - 1 = 5, the last running up to the seam.
    const int n = s.closed ? K - 2 * p - 1 : K - p - 2;
    for (int j = 0; j < n; ++j) {
      const T a = s.knot.IsoT(j, s.closed), b = s.knot.IsoT(j + 1, s.closed);
      SegCut<T> c;
      const bool space = axis > 5 || axis < 0;
      if (perp)
        space ? s.IteratePerpPnt(c, q, a, b) : s.IteratePerpPntAxis(c, q, axis, a, b);
      else
        space ? s.IterateTanPnt(c, q, a, b) : s.IterateTanPntAxis(c, q, axis, a, b);
      // The cut holds a point only after a hit, so it stands in for the returned flag. A foot
      // exactly on a shared interval end can be found from both sides, and nothing here merges the
      // two.
      if (c.IsPnt()) out.AddOwned(c.Clone(), n);
    }
  }
  return out.count > 0;
}

}  // namespace

// The axis -1 makes the narrowing measure the angle in space; the Axis form measures it in the
// view plane.
template <class T>
bool NurbsSegment<T>::IteratePerpPnt(SegCut<T>& cut, const Vec3<T>& q, T a, T b) const {
  return Narrow(*this, cut, q, -1, a, b, true);
}

template <class T>
bool NurbsSegment<T>::IteratePerpPntAxis(SegCut<T>& cut, const Vec3<T>& q, e_PAxis axis, T a, T b) const {
  return Narrow(*this, cut, q, axis, a, b, true);
}

template <class T>
bool NurbsSegment<T>::IterateTanPnt(SegCut<T>& cut, const Vec3<T>& q, T a, T b) const {
  return Narrow(*this, cut, q, -1, a, b, false);
}

template <class T>
bool NurbsSegment<T>::IterateTanPntAxis(SegCut<T>& cut, const Vec3<T>& q, e_PAxis axis, T a, T b) const {
  return Narrow(*this, cut, q, axis, a, b, false);
}

// Gathers the feet of all intervals whatever the ray; picking one is left to the caller.
template <class T>
bool NurbsSegment<T>::CalcNearPerp(Container<SegCut<T>>& out, const Vec3<T>& q, const BRay<T>&, e_PAxis axis) const {
  return NearAll(*this, out, q, axis, true);
}

template <class T>
bool NurbsSegment<T>::CalcNearTan(Container<SegCut<T>>& out, const Vec3<T>& q, const BRay<T>&, e_PAxis axis) const {
  return NearAll(*this, out, q, axis, false);
}

// Both the double and the float instance come from this list, so a new member defined here needs
// its line in it.
#define KELBO_NURBS_SEARCH_INSTANCES(T)                                                                         \
  template bool NurbsSegment<T>::IteratePerpPnt(SegCut<T>&, const Vec3<T>&, T, T) const;                        \
  template bool NurbsSegment<T>::IteratePerpPntAxis(SegCut<T>&, const Vec3<T>&, e_PAxis, T, T) const;           \
  template bool NurbsSegment<T>::IterateTanPnt(SegCut<T>&, const Vec3<T>&, T, T) const;                         \
  template bool NurbsSegment<T>::IterateTanPntAxis(SegCut<T>&, const Vec3<T>&, e_PAxis, T, T) const;            \
  template bool NurbsSegment<T>::CalcNearPerp(Container<SegCut<T>>&, const Vec3<T>&, const BRay<T>&, e_PAxis)   \
      const;                                                                                                    \
  template bool NurbsSegment<T>::CalcNearTan(Container<SegCut<T>>&, const Vec3<T>&, const BRay<T>&, e_PAxis)    \
      const;

KELBO_NURBS_SEARCH_INSTANCES(double)
KELBO_NURBS_SEARCH_INSTANCES(float)
