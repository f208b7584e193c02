/*
 * Treats every row or column of a control grid as one curve and applies the same knot change to
 * all of them, so the lines keep sharing one knot vector. Refinement works out each blend factor
 * once and applies it across the lines, while elevation and removal hand the lines one by one to
 * the curve routines. Insertion and removal work in place. Refinement and elevation read one grid
 * and knot vector while filling another, so input and output must be different objects. The
 * direction is an index, 0 for U and 1 for V, except in insertion, where the type G selects it.
 */
#include "geometry/surfaces/SurfKnotFnc.h"

#include <type_traits>

#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/RawArray.h"
#include "geometry/curves/CpVec.h"
#include "geometry/curves/DegreeElevateSeg.h"
#include "geometry/curves/KnotInsert.h"
#include "geometry/curves/RemoveCurvKnotFnc.h"

namespace {

// Item k of line `line` in direction dir (0: the line runs along U at item `line`).
template <class P>
P& LineAt(DynamicGrid<P>& g, int dir, int line, int k) {
  return dir == 0 ? g[k][line] : g[line][k];
}
template <class P>
const P& LineAt(const DynamicGrid<P>& g, int dir, int line, int k) {
  return dir == 0 ? g[k][line] : g[line][k];
}

// Each value is tested against the knots as they came, not against a vector growing with the
// earlier values, so repeated values in X pass or fail together. The order of X is kept, which the
// refinement relies on.
template <class T>
void FilterInsertable(DynamicArray<T>& out, const BKnot<T>& k, const DynamicArray<T>& X) {
  out.Reset();
  for (int j = 0; j < X.count; ++j)
    if (IsSurKnotInsertable(k, X.items[j])) out.Add(X.items[j], X.count);
}

// The NURBS Book's refinement of every line of direction dir at once.
template <class T, class P>
bool RefineSurKnot(DynamicGrid<P>& out, BKnot<T>& outK, const DynamicGrid<P>& in, const BKnot<T>& inK,
                   const DynamicArray<T>& Xall, int dir) {
  DynamicArray<T> X;
  FilterInsertable(X, inK, Xall);
  if (X.count == 0) {
    outK = inK;
    out = in;
    return false;
  }
  // These are last indices, not counts: m of the old knots, n of the old control points, r of the
  // values to insert.
  const int p = inK.degree, m = inK.count - 1, n = m - p - 1, r = X.count - 1;
  const int lines = dir == 0 ? in.nV : in.nU;
  outK.degree = p;
  if (!outK.ReAlloc(inK.count + X.count)) return false;
  outK.count = inK.count + X.count;
  if (!(dir == 0 ? out.Alloc(in.nU + X.count, in.nV) : out.Alloc(in.nU, in.nV + X.count))) return false;
  // Only points between a - p and b - 1 are affected; those outside are copied, the upper ones r +
  // 1 places further on. With p = 2, knots 0 0 0 1 1 1 and X = {0.5}, a is 2 and b is 3, so point
  // 0 stays and point 2 becomes point 3.
  const int a = inK.FindSpan(X.items[0]), b = inK.FindSpan(X.items[r]) + 1;
  for (int l = 0; l < lines; ++l) {
    for (int j = 0; j <= a - p; ++j) LineAt(out, dir, l, j) = LineAt(in, dir, l, j);
    for (int j = b - 1; j <= n; ++j) LineAt(out, dir, l, j + r + 1) = LineAt(in, dir, l, j);
  }
  for (int j = 0; j <= a; ++j) outK.items[j] = inK.items[j];
  for (int j = b + p; j <= m; ++j) outK.items[j + r + 1] = inK.items[j];
  // The gap is filled from its upper end downwards, i reading old knots and k writing new ones,
  // which is why X must ascend and is taken from its last value.
  int i = b + p - 1, k = b + p + r;
  for (int j = r; j >= 0; --j) {
    while (X.items[j] <= inK.items[i] && i > a) {
      for (int l = 0; l < lines; ++l) LineAt(out, dir, l, k - p - 1) = LineAt(in, dir, l, i - p - 1);
      outK.items[k] = inK.items[i];
      --k;
      --i;
    }
    for (int l = 0; l < lines; ++l) LineAt(out, dir, l, k - p - 1) = LineAt(out, dir, l, k - p);
    for (int q = 1; q <= p; ++q) {
      const int ind = k - p + q;
      T alfa = outK.items[k + q] - X.items[j];
      // The new knot coincides with outK[k + q], so the point is taken over whole; this also
      // avoids dividing zero by zero at repeated knots.
      if (alfa == T(0)) {
        for (int l = 0; l < lines; ++l) LineAt(out, dir, l, ind - 1) = LineAt(out, dir, l, ind);
      } else {
        alfa = alfa / (outK.items[k + q] - inK.items[i - p + q]);
        for (int l = 0; l < lines; ++l) {
          P& dst = LineAt(out, dir, l, ind - 1);
          // Ascending q keeps the right-hand neighbour unblended until it has been read. In the
          // example above both factors are 0.5, giving new points halfway between old points 0 and
          // 1 and between 1 and 2.
          cpvec::SetNew(dst, cpvec::Lin(cpvec::Get(dst), alfa, cpvec::Get(LineAt(out, dir, l, ind)), T(1) - alfa));
        }
      }
    }
    outK.items[k] = X.items[j];
    --k;
  }
  return true;
}

// Raises line after line with the curve routine. All lines have the same length, knots and target
// degree, so the first result fixes the size of the new grid and its knot vector, and later lines
// only add their points.
template <class T, class P>
bool DegreeElevateSurface(DynamicGrid<P>& out, BKnot<T>& outK, const DynamicGrid<P>& in, const BKnot<T>& inK, int ph,
                          int dir) {
  if (ph <= inK.degree) {
    out = in;
    outK = inK;
    return true;
  }
  const int lines = dir == 0 ? in.nV : in.nU, len = dir == 0 ? in.nU : in.nV;
  ObjectArray<P> line, raised;
  if (!line.ReAlloc(len)) return false;
  for (int l = 0; l < lines; ++l) {
    for (int k = 0; k < len; ++k) line.items[k] = LineAt(in, dir, l, k);
    raised.count = 0;
    BKnot<T> K;
    if (!DegreeElevateSeg<T, P>(raised, K, line, inK, ph)) return false;
    if (l == 0) {
      if (!(dir == 0 ? out.Alloc(raised.count, in.nV) : out.Alloc(in.nU, raised.count))) return false;
      outK = K;
    }
    for (int k = 0; k < raised.count; ++k) LineAt(out, dir, l, k) = raised.items[k];
  }
  return true;
}

}  // namespace

// The valid range runs from knot p to knot count - 1 - p, its end excluded. For p = 2 and knots 0
// 0 0 1 1 1, 0.5 is accepted while 0 and 1 are refused; with -2 -1 0 1 2 3 the start value 0 is
// accepted. The negated comparison also turns away a NaN.
template <class T>
bool IsSurKnotInsertable(const BKnot<T>& k, T t) {
  const int p = k.degree;
  if (p < 1 || k.count < 2 * p + 2) return false;
  const T start = k.items[p], end = k.items[k.count - 1 - p];
  if (!(t >= start && t < end)) return false;
  return !(t == start && k.items[0] == start);
}

// Opens one empty line behind span s, recomputes the p points the new knot influences, then
// repairs the wrapped part of a closed net. The value t is still read after the knot array may
// have moved, so it must not refer to an element of that array.
template <class T, class P, class V, class G>
bool InsertSurKnotFnc(DynamicGrid<P>& g, BKnot<T>& k, const T& t, int grow) {
  constexpr bool alongU = std::is_same_v<G, GP>;
  if (!IsSurKnotInsertable(k, t)) return false;
  const int p = k.degree;
  const int s = k.FindBinTreeSpan(t);
  // Both the knots and the net must have room before either changes.
  const long long room = (long long)k.capacity + (grow > 0 ? grow : 1);
  if (k.count == k.capacity && !rawarray_detail::SetCapacity(k.items, k.capacity, room)) return false;
  if (alongU) {
    if (!g.AddEmptyU(grow)) return false;
    ShiftGridRightEndU(g, s, 1);
  } else {
    if (!g.AddEmptyV(grow)) return false;
    ShiftGridUpEndV(g, s, 1);
  }
  // The length is taken after the grid has grown, so it counts the new line.
  const int len = alongU ? g.nU : g.nV, lines = alongU ? g.nV : g.nU;
  auto at = [&](int i, int j) -> P& {
    const G q(i, j);
    return g[q.u][q.v];
  };
  for (int j = 0; j < lines; ++j) {
    // Degree 3 at most: three blended points per line.
    V Q[4];
    // Blending uses the old knots, so the knot itself goes in later. The results wait in Q because
    // point i - 1 is still needed, unblended, for point i.
    for (int i = s - p + 1; i <= s; ++i) {
      const T a = (t - k.items[i]) / (k.items[i + p] - k.items[i]);
      Q[i - (s - p + 1)] = cpvec::Lin(cpvec::Get(at(i - 1, j)), T(1) - a, cpvec::Get(at(i, j)), a);
    }
    for (int i = s - p + 1; i <= s; ++i) cpvec::SetNew(at(i, j), Q[i - (s - p + 1)]);
  }
  const int spans = k.count - 2 * p - 1;
  k.items = InsertItemToArray(k.items, k.count, k.capacity, s + 1, t, grow);
  // Equal first knots mean a clamped vector, which has no wrapped points to keep in step.
  if (k.items[0] == k.items[p]) return true;
  const int wrap = len - p;
  // In a closed net, points i and i + wrap are the same point and must stay equal. For p = 3 and 9
  // points after the insertion, wrap is 6; a knot in the first span (s = 3) changes points 1, 2
  // and 3, so 1 and 2 are copied to 7 and 8.
  for (int j = 0; j < lines; ++j)
    for (int i = s - p + 1; i <= s; ++i) {
      if (i < p)
        at(i + wrap, j) = at(i, j);
      else if (i >= wrap)
        at(i - wrap, j) = at(i, j);
    }
  // Here s - p is the span counted from the start of the valid range. With 8 spans and p = 3,
  // spans 0 to 2 and 5 to 7 lie close enough to an end to call for the rebuild.
  if (s - p < p || s - p >= spans - p) knotfnc::RebuildClosedEnds(k);
  return true;
}

template <class T, class P>
bool RefineSurKnotU_Legacy(DynamicGrid<P>& out, BKnot<T>& outK, const DynamicGrid<P>& in, const BKnot<T>& inK,
                           const DynamicArray<T>& X) {
  return RefineSurKnot(out, outK, in, inK, X, 0);
}
template <class T, class P>
bool RefineSurKnotV_Legacy(DynamicGrid<P>& out, BKnot<T>& outK, const DynamicGrid<P>& in, const BKnot<T>& inK,
                           const DynamicArray<T>& X) {
  return RefineSurKnot(out, outK, in, inK, X, 1);
}

template <class T, class P, class V>
bool RemoveSurKnotFnc(DynamicGrid<P>& g, BKnot<T>& k, int dir, int r) {
  const int lines = dir == 0 ? g.nV : g.nU;
  if (lines <= 0) return false;
  // A line of one point loses its only point: nothing of the grid is left.
  if ((dir == 0 ? g.nU : g.nV) == 1) {
    g.nU = g.nV = 0;
    return true;
  }
  for (int l = 0; l < lines; ++l) {
    // Points are written for every line but the knots only with the last one, because each line
    // must be computed from the knots before the removal.
    const int flags = f_RemKnotWriteP | (l == lines - 1 ? f_RemKnotKnots : 0);
    int done;
    if (dir == 0) {
      GridMArrayU<P> line(g, l);
      done = RemoveCurvKnotFnc<T, GridMArrayU<P>, V>(line, k, r, 1, 1, flags);
    } else {
      GridMArrayV<P> line(g, l);
      done = RemoveCurvKnotFnc<T, GridMArrayV<P>, V>(line, k, r, 1, 1, flags);
    }
    // Every line asks the same of the same knots: a refusal comes on the first line.
    if (done == 0) return false;
  }
  // The grid is shortened only after the loop, so each line is still seen at its full length while
  // it is being worked on.
  const int left = (dir == 0 ? g.nU : g.nV) - 1;
  if (left <= 0) {
    g.nU = g.nV = 0;
  } else if (dir == 0) {
    g.nU = left;
  } else {
    g.nV = left;
  }
  return true;
}

template <class T, class P>
bool DegreeElevateSurfaceU(DynamicGrid<P>& out, BKnot<T>& outK, const DynamicGrid<P>& in, const BKnot<T>& inK,
                           int ph) {
  return DegreeElevateSurface(out, outK, in, inK, ph, 0);
}
template <class T, class P>
bool DegreeElevateSurfaceV(DynamicGrid<P>& out, BKnot<T>& outK, const DynamicGrid<P>& in, const BKnot<T>& inK,
                           int ph) {
  return DegreeElevateSurface(out, outK, in, inK, ph, 1);
}

#define KELBO_SURF_KNOT_T(T)                                                                                      \
  template bool IsSurKnotInsertable<T>(const BKnot<T>&, T);                                                       \
  template bool InsertSurKnotFnc<T, PntP<T>, Vec3<T>, GP>(DynamicGrid<PntP<T>>&, BKnot<T>&, const T&, int);      \
  template bool InsertSurKnotFnc<T, PntP<T>, Vec3<T>, GPR>(DynamicGrid<PntP<T>>&, BKnot<T>&, const T&, int);     \
  template bool InsertSurKnotFnc<T, PntPw<T>, Vec4<T>, GP>(DynamicGrid<PntPw<T>>&, BKnot<T>&, const T&, int);    \
  template bool InsertSurKnotFnc<T, PntPw<T>, Vec4<T>, GPR>(DynamicGrid<PntPw<T>>&, BKnot<T>&, const T&, int);   \
  template bool RemoveSurKnotFnc<T, PntP<T>, Vec3<T>>(DynamicGrid<PntP<T>>&, BKnot<T>&, int, int);               \
  template bool RemoveSurKnotFnc<T, PntPw<T>, Vec4<T>>(DynamicGrid<PntPw<T>>&, BKnot<T>&, int, int);

// Insertion and removal exist for both precisions, refinement and elevation for double only, there
// also on bare homogeneous points. The templates are defined here alone, so another point type
// needs its own instantiation.
KELBO_SURF_KNOT_T(double)
KELBO_SURF_KNOT_T(float)

#define KELBO_SURF_REFINE(P)                                                                                         \
  template bool RefineSurKnotU_Legacy<double, P>(DynamicGrid<P>&, BKnot<double>&, const DynamicGrid<P>&,          \
                                                 const BKnot<double>&, const DynamicArray<double>&);              \
  template bool RefineSurKnotV_Legacy<double, P>(DynamicGrid<P>&, BKnot<double>&, const DynamicGrid<P>&,          \
                                                 const BKnot<double>&, const DynamicArray<double>&);              \
  template bool DegreeElevateSurfaceU<double, P>(DynamicGrid<P>&, BKnot<double>&, const DynamicGrid<P>&,          \
                                                 const BKnot<double>&, int);                                      \
  template bool DegreeElevateSurfaceV<double, P>(DynamicGrid<P>&, BKnot<double>&, const DynamicGrid<P>&,          \
                                                 const BKnot<double>&, int);

KELBO_SURF_REFINE(PntPw<double>)
KELBO_SURF_REFINE(Vec4<double>)
