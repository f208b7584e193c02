// Shape builders of the NURBS segment: exact rational arcs, circles, ellipses and arcs in a
// working plane, lines along a direction, curves through control points, least-squares fits and
// filleted pipe centre lines. Instantiated for double.

#include <cmath>

#include "geometry/curves/InterpolateBSpline.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/Angles.h"
#include "math/PlanarAxisFnc.h"

namespace {

constexpr double k2PiD = 6.283185307179586;
constexpr double kHalfPiD = 1.5707963267948966;

// One arc piece from P0 to P2 on a circle about the origin in z = 0.
template <class T>
NurbsSegment<T>* ArcPiece(const Vec3<T>& P0, const Vec3<T>& P2) {
  Vec3<double> p0(P0.x, P0.y, P0.z), p2(P2.x, P2.y, P2.z), m;
  // The second point on each line lies at a right angle to the radius, which makes the lines the
  // tangents at P0 and P2. For P0 = (1, 0) and P2 = (0, 1) they are x = 1 and y = 1 and meet at
  // (1, 1).
  Vec3<double> t0 = p0 + Vec3<double>(p0.y, -p0.x, p0.z), t2 = p2 + Vec3<double>(p2.y, -p2.x, p2.z);
  Vec3<T> P1;
  T w;
  if (intersectStraightLinesAxis<void>(m, p0, t0, p2, t2, 2)) {
    P1 = Vec3<T>(T(m.x), T(m.y), T(m.z));
    // The angle at P0 between chord and tangent is half the turn of the piece, and its cosine is
    // the middle weight that makes the quadratic an exact circle: cos 45° = 0.707 for a quarter.
    // The turn must stay below half a circle, where the tangents become parallel.
    w = std::cos((P2 - P0).Angle(P1 - P0));
  } else {
    // Parallel tangents (no turn, or a radius too small to tell): a straight piece.
    P1 = (P0 + P2) * T(0.5);
    w = T(1);
  }
  ObjectArray<PntPw<T>> pw;
  if (!pw.ReAlloc(3)) return nullptr;
  pw.items[0].AllocCp(P0, -1);
  pw.items[1].AllocCp(P1, -1);
  pw.items[1].ChangeWeight(w);
  pw.items[2].AllocCp(P2, -1);
  BKnot<T> k;
  k.AllocDefKnot(2, e_KnotClamped, 3);
  return new NurbsSegment<T>(pw, k, -1);
}

}  // namespace

// Gives a circular arc only if P1 is where the end tangents meet, equally far from P0 and P2; this
// is not checked here. The ids tie the control points to stored points, and -1 leaves them
// unregistered.
template <class T>
void NurbsSegment<T>::AllocArc(const Vec3<T>& P0, const Vec3<T>& P1, const Vec3<T>& P2, int id0, int id1, int id2) {
  const T w = std::cos((P2 - P0).Angle(P1 - P0));
  lenArc.Reset();
  AllocP(3);
  cp.items[0].AllocCp(P0, id0);
  cp.items[1].AllocCp(P1, id1);
  cp.items[1].ChangeWeight(w);
  cp.items[2].AllocCp(P2, id2);
  knot.AllocDefKnot(2, e_KnotClamped, 3);
  closed = false;
  // Axis -1 marks the bubble as not computed for any plane, so that a user rebuilds it from the
  // new box.
  bubble.axis = -1;
  // The box encloses the control points, P1 included, so it can be larger than the arc itself.
  box.SetAccumStart();
  box.AddPnt(P0);
  box.AddPnt(P1);
  box.AddPnt(P2);
  box.valid = true;
}

template <class T>
NurbsSegment<T>* NurbsSegment<T>::CreateArc(const Vec3<T>& P0, const Vec3<T>& P1, const Vec3<T>& P2) {
  auto* s = new NurbsSegment();
  s->AllocArc(P0, P1, P2, -1, -1, -1);
  return s;
}

// dir is used as it is, so len is the length of the line only for a unit vector.
template <class T>
NurbsSegment<T>* NurbsSegment<T>::CreateTanLine(const Vec3<T>& P, const Vec3<T>& dir, T len) {
  return new NurbsSegment(P, P + dir * len);
}

// Four quarter arcs run anticlockwise from (0, -r). The array c holds the corners of the enclosing
// square, where neighbouring tangents meet, and q repeats its first point so that the circle
// closes exactly.
template <class T>
void NurbsSegment<T>::CircleCS(Container<BaseSegment<T>>& out, T r) {
  const Vec3<T> q[5] = {Vec3<T>(0, -r, 0), Vec3<T>(r, 0, 0), Vec3<T>(0, r, 0), Vec3<T>(-r, 0, 0), Vec3<T>(0, -r, 0)};
  const Vec3<T> c[4] = {Vec3<T>(r, -r, 0), Vec3<T>(r, r, 0), Vec3<T>(-r, r, 0), Vec3<T>(-r, -r, 0)};
  for (int k = 0; k < 4; ++k) out.AddOwned(CreateArc(q[k], c[k], q[k + 1]), 4);
}

template <class T>
void NurbsSegment<T>::ArcCS(Container<BaseSegment<T>>& out, T r, T angle) {
  // The same bound on pieces as the curve set's arcs: a non-finite or huge angle makes none.
  const double pieces = std::floor(std::fabs(double(angle)) / kPi) + 1;
  if (!std::isfinite(pieces) || pieces > 65536) return;
  // Floor plus one keeps every piece below half a turn, as ArcPiece needs: an angle of exactly pi
  // gives two quarters, and a full turn gives three pieces of 120 degrees. A negative angle runs
  // clockwise.
  const int n = int(pieces);
  Vec3<T> prev(r, 0, 0);
  for (int j = 1; j <= n; ++j) {
    // The last piece takes the angle itself, so the arc's end carries no rounding from the
    // division.
    const T a = j == n ? angle : angle * T(j) / T(n);
    const Vec3<T> q(r * std::cos(a), r * std::sin(a), 0);
    out.AddOwned(ArcPiece(prev, q), 4);
    prev = q;
  }
}

// Runs anticlockwise about the origin from A to the direction of B. The radius is the length of A;
// how far away B lies does not matter.
template <class T>
void NurbsSegment<T>::ArcCS(Container<BaseSegment<T>>& out, const Vec3<T>& A, const Vec3<T>& B) {
  const T r = A.Length();
  if (!(r > T(0)) || r > T(2e8)) return;
  auto unit2 = [](const Vec3<T>& v) {
    Vec2<T> u(v.x, v.y);
    const T l = u.Length();
    return l < T(1e-10) ? Vec2<T>() : Vec2<T>(u.x / l, u.y / l);
  };
  const Vec2<T> a = unit2(A), b = unit2(B);
  T e = Vec2<T>(1, 0).Angle(a);
  // The angle between two vectors carries no sign, so a start below the x axis is turned into its
  // full anticlockwise angle: A = (0, -1) gives 3/2 pi instead of pi/2.
  if (a.y < T(0)) e = T(k2PiD) - e;
  T u = a.Angle(b);
  // A negative cross product means that B lies clockwise of A, so the way round is the longer one.
  // From (1, 0) to (0, -1) it is 3/2 pi, cut into three quarters.
  if (a.x * b.y - a.y * b.x < T(0)) u = T(k2PiD) - u;
  // Equal directions mean the whole circle, not an empty arc.
  if (u == T(0)) u = T(k2PiD);
  const int n = int(std::ceil(u / T(kHalfPiD)));
  if (n <= 0) return;
  Vec3<T> prev(r * std::cos(e), r * std::sin(e), 0);
  for (int j = 1; j <= n; ++j) {
    const T ang = j == n ? e + u : e + T(j) * u / T(n);
    const Vec3<T> q(r * std::cos(ang), r * std::sin(ang), 0);
    out.AddOwned(ArcPiece(prev, q), 4);
    prev = q;
  }
}

template <class T>
void NurbsSegment<T>::EllipseCS(Container<BaseSegment<T>>& out, T rx, T ry) {
  if (!(rx > T(0)) || !(ry > T(0))) return;
  Container<BaseSegment<T>> tmp;
  CircleCS(tmp, rx);
  for (int k = 0; k < tmp.count; ++k) {
    // Scaling the control points of a rational curve scales the curve exactly, so the circle
    // becomes a true ellipse. With rx = 4 and ry = 2 the y values are halved and (0, -4) goes to
    // (0, -2).
    tmp.items[k]->Scale2D(Vec2<T>(T(1), ry / rx));
    out.AddOwned(tmp.items[k], 4);
    // The segment now belongs to out. Clearing the slot, and the count after the loop, keeps tmp
    // from deleting it as well.
    tmp.items[k] = nullptr;
  }
  tmp.count = 0;
}

// Builds the segment from its control points, not from points the curve must pass through. Missing
// weights count as 1.
template <class T>
void NurbsSegment<T>::AllocSeg(const VectorArray<Vec3<T>, T>& points, const DynamicArray<T>* weights, int p,
                               bool closedReq) {
  const int n = points.count;
  lenArc.Reset();
  if (n < 2) {
    // No span can be made of fewer than two points.
    Reset();
    return;
  }
  // Closing is decided with the requested degree, before it is cut. Three points with p = 3 still
  // close and then get degree 2; two points with p = 3 stay open and become a line.
  const bool cl = closedReq && n >= p;
  if (p > n - 1) p = n - 1;
  if (p < 1) p = 1;
  AllocP(n + (cl ? p : 0));
  if (cp.count != n + (cl ? p : 0)) {  // memory refused (noted): no span
    Reset();
    return;
  }
  for (int j = 0; j < n; ++j) {
    T w = weights && j < weights->count ? weights->items[j] : T(1);
    if (!(w > T(0))) w = T(1);  // also a NaN weight
    const Vec3<T>& q = points.items[j];
    PntPw<T>& c = cp.items[j];
    c.AllocCp(q, -1);
    c.pw = Vec4<T>(q.x * w, q.y * w, q.z * w, w);
  }
  // The loop filled only the first n control points. The wrapped ones are copied from them here,
  // so this call has to come after it.
  AllocDefKnotWrap(n, p, cl);
  box.Set(points.items, n);
}

// Adds one segment to out in every case; with fewer than two points it is an empty one.
template <class T>
void NurbsSegment<T>::Curve(Container<BaseSegment<T>>& out, const VectorArray<Vec3<T>, T>& points,
                            const DynamicArray<T>* weights, int p, bool closedReq) {
  auto* s = new NurbsSegment();
  s->AllocSeg(points, weights, p, closedReq);
  out.AddOwned(s, 4);
}

template <class T>
void NurbsSegment<T>::AllocAprox(DynamicArray<T>& params, const VectorArray<Vec3<T>, T>& points, int p, int n) {
  if (points.count < 2) return;
  BKnot<T> U;
  ObjectArray<PntPw<T>> P;
  // A refused fit leaves the segment as it was instead of emptying it.
  if (!GlobalCurveAprox(points, p, n - 1, U, P, params)) return;
  cp.count = 0;
  cp.AddArray(P);
  knot = U;
  closed = false;
  lenArc.Reset();
  ClearPnt();
  bubble.axis = -1;
  box.Set(points.items, points.count);
}

// Rounds each corner with an arc and joins the arcs by lines. It first finds how far each corner
// cuts back its legs, then the remaining piece of each leg, and last emits lines and arcs in
// travel order.
template <class T>
void NurbsSegment<T>::Pipe(Container<BaseSegment<T>>& out, const VectorArray<Vec3<T>, T>& points,
                           const DynamicArray<T>& radii, bool closedReq, T tol) {
  const int n = points.count;
  if (n < 2) return;
  const Vec3<T>* P = points.items;
  DynamicArray<T> s;
  for (int i = 0; i < n; ++i) s.Add(T(0), n);
  // The ends of an open path have no corner; their cut-back stays 0, so no arc is made there.
  const int first = closedReq ? 0 : 1, last = closedReq ? n - 1 : n - 2;
  for (int i = first; i <= last; ++i) {
    const Vec3<T> u1 = UnitVec(P[(i - 1 + n) % n] - P[i]);
    const Vec3<T> u2 = UnitVec(P[(i + 1) % n] - P[i]);
    const T theta = std::acos(Vec3<T>::AngleCos(u1, u2));
    const T r = i < radii.count ? radii.items[i] : T(0);
    // The arc touches both legs at r / tan(theta / 2) from the corner, theta being the angle
    // between the legs. A right angle with r = 2 cuts back 2; on a straight run the tangent is
    // huge and the cut-back practically 0.
    const T tn = std::tan(theta * T(0.5));
    // Legs that fold back onto each other leave no room for an arc.
    s.items[i] = tn > T(0) ? r / tn : T(0);
  }
  const int E = closedReq ? n : n - 1;
  DynamicArray<Vec3<T>> A, B;
  DynamicArray<bool> straight;
  for (int k = 0; k < E; ++k) {
    Vec3<T> a = P[k], b = P[(k + 1) % n];
    const T L = (b - a).Length();
    const T h = s.items[k], t = s.items[(k + 1) % n];
    bool line = false;
    // The two cut-backs use up the leg, so both arcs meet at one point that divides it in the
    // ratio h to t, and no line is made. A leg of 10 with h = 9 and t = 3 is divided at 7.5.
    if (h + t > L - tol) {
      const Vec3<T> M = h + t > T(0) ? a * (t / (h + t)) + b * (h / (h + t)) : (a + b) * T(0.5);
      a = b = M;
    } else {
      const Vec3<T> d = UnitVec(b - a);
      a = P[k] + d * h;
      b = P[(k + 1) % n] - d * t;
      line = true;
    }
    A.Add(a, E);
    B.Add(b, E);
    straight.Add(line, E);
  }
  for (int j = 1; j <= E; ++j) {
    if (straight.items[j - 1]) out.AddOwned(new NurbsSegment(A.items[j - 1], B.items[j - 1]), 4);
    const int c = j % n;
    // The arc runs from the end of one leg to the start of the next, with the corner as middle
    // control point. On a closed path the last round wraps to corner 0 and the first leg, so that
    // arc comes last.
    if (s.items[c] > tol) out.AddOwned(CreateArc(B.items[j - 1], P[c], A.items[j % E]), 4);
  }
}

#define KELBO_NURBS_SHAPES(T)                                                                                       \
  template void NurbsSegment<T>::AllocArc(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, int, int, int);          \
  template NurbsSegment<T>* NurbsSegment<T>::CreateArc(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);            \
  template NurbsSegment<T>* NurbsSegment<T>::CreateTanLine(const Vec3<T>&, const Vec3<T>&, T);                     \
  template void NurbsSegment<T>::CircleCS(Container<BaseSegment<T>>&, T);                                         \
  template void NurbsSegment<T>::ArcCS(Container<BaseSegment<T>>&, T, T);                                         \
  template void NurbsSegment<T>::ArcCS(Container<BaseSegment<T>>&, const Vec3<T>&, const Vec3<T>&);               \
  template void NurbsSegment<T>::EllipseCS(Container<BaseSegment<T>>&, T, T);                                     \
  template void NurbsSegment<T>::AllocSeg(const VectorArray<Vec3<T>, T>&, const DynamicArray<T>*, int, bool);     \
  template void NurbsSegment<T>::Curve(Container<BaseSegment<T>>&, const VectorArray<Vec3<T>, T>&,                \
                                       const DynamicArray<T>*, int, bool);                                         \
  template void NurbsSegment<T>::AllocAprox(DynamicArray<T>&, const VectorArray<Vec3<T>, T>&, int, int);          \
  template void NurbsSegment<T>::Pipe(Container<BaseSegment<T>>&, const VectorArray<Vec3<T>, T>&,                 \
                                      const DynamicArray<T>&, bool, T);

KELBO_NURBS_SHAPES(double)
