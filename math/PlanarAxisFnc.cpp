/*
 * Reduces points to two coordinates and answers most questions from 2D cross products. Segment
 * tests solve for the two crossing parameters and differ in how they treat values near 0 and 1.
 * Loop tests walk the closed edges with the same solver, and point-in-loop takes the parity of the
 * crossings towards a far point. Small accessors let one implementation serve both plain and
 * indexed arrays. The view-based line crossing and projection keep whole 3D vectors and pick two
 * components only for solving, so their result also carries depth.
 */
#include "math/PlanarAxisFnc.h"

#include <cmath>

#include "math/Angles.h"

namespace {

constexpr double kParallel2D = 1e-10;
constexpr double kParallelAxis = 9.999999747378752e-6;  // 1e-5 taken in single precision

// Applies only the component tables, not xpsign or ypsign. Views 2 and 5 both yield (x, y), so a
// turn has the same sign in either.
Vec2<double> Proj(const Vec3<double>& v, int axis) { return Vec2<double>(v[xaxis[axis]], v[yaxis[axis]]); }

Vec2<double> Unit(const Vec2<double>& v) {
  double l = v.Length();
  if (l <= 1e-10) return Vec2<double>(0, 0);
  return Vec2<double>(v.x / l, v.y / l);
}

// Parameters of the crossing of a + s(b - a) with c + t(d - c); false when parallel within 1e-10.
bool CrossParams(double& s, double& t, const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c,
                 const Vec2<double>& d) {
  // With w = c - a, crossing sD - tE = w with E gives s, and with D gives t. The parallel test
  // uses the unnormalised product, so it scales with both lengths: perpendicular edges 1e-6 long
  // give 1e-12 and count as parallel. On false, s and t stay unwritten.
  Vec2<double> D = b - a, E = d - c;
  double det = D.y * E.x - D.x * E.y;
  if (det > -kParallel2D && det < kParallel2D) return false;
  Vec2<double> w = c - a;
  double den = Cross2(D, E);
  s = Cross2(w, E) / den;
  t = Cross2(w, D) / den;
  return true;
}

// Sums signed angles between successive edges, positive where the cross product is. The chain is
// not closed: four corners of an anticlockwise unit square give two turns of pi/2, sum pi, result
// 1. A sum of 0 gives -1.
template <class Diff>
double TurnSign(int n, const Diff& diff, bool axisForm, int axis) {
  double sum = 0;
  for (int i = 0; i + 2 < n; ++i) {
    Vec3<double> u3 = diff(i), v3 = diff(i + 1);
    double g;
    double cr;
    if (axisForm) {
      g = angle2VectorAxis(u3, v3, axis);
      cr = Cross2(Proj(u3, axis), Proj(v3, axis));
    } else {
      Vec2<double> u(u3.x, u3.y), v(v3.x, v3.y);
      g = u.Angle(v);
      cr = Cross2(u, v);
    }
    sum += cr > 0 ? g : -g;
  }
  return sum > 0 ? 1.0 : -1.0;
}

template <class At>
unsigned CrossCount(const Vec2<double>& p, const Vec2<double>& q, int n, const At& at) {
  if (n < 1) return 0;
  unsigned count = 0;
  // Starts at -2 because -1 would equal j - 1 for the first edge and suppress a crossing at its
  // start.
  int last = -2;
  bool firstAtStart = false;
  for (int j = 0; j < n; ++j) {
    const Vec2<double>& u = at(j);
    const Vec2<double>& v = at((j + 1) % n);
    double h, d;
    if (!CrossParams(h, d, p, q, u, v)) continue;
    if (h < 0 || h > 1) continue;
    if (d < 0 || d > 1) continue;
    // A vertex hit shows up at the end of one edge and the start of the next. If edge 1 was
    // counted at d = 1, last is 1, and edge 2 at d = 0 adds nothing.
    if (d < 1e-4) {
      if (last != j - 1) {
        ++count;
        if (j == 0) firstAtStart = true;
      }
    } else {
      ++count;
      if (d > 0.9999) last = j;
    }
  }
  // The loop's first vertex is seen at the start of the first edge and the end of the last one.
  if (firstAtStart && last == n - 1 && n > 1) --count;
  return count;
}

template <class At>
int InsideCount(const Vec2<double>& p, int n, const At& at) {
  if (n <= 0) return 0;
  double m = at(0).x;
  for (int k = 1; k < n; ++k)
    if (at(k).x > m) m = at(k).x;
  double am = std::fabs(m);
  // m = 4 puts q.x at 8 and m = -4 puts it at 0, both right of the loop. The rise of am / kPi
  // tilts the segment, so it is not parallel to horizontal edges.
  Vec2<double> q(m + am, p.y + am / kPi);
  unsigned c = CrossCount(p, q, n, at);
  if ((c & 1u) == 0) return 0;
  for (int k = 0; k < n; ++k)
    if (at(k) == p) return 0;
  return 1;
}

}  // namespace

void quantizePntDist(Vec3<double>& p, const Vec3<double>& base, double step) {
  Vec3<double> dir = p - base;
  double c = dir.Length();
  double h = step * 0.5;
  // Rounds to the nearest multiple: c = 7.3 with step 2 gives floor(8.3 / 2) = 4, so e = 8. A
  // distance of 0.9 gives 0 and p lands on base. The step must not be 0, and the quotient must fit
  // int32_t.
  double nd = c > 0 ? std::floor((c + h) / step) : std::ceil((c - h) / step);
  double e = double(int32_t(nd)) * step;
  double r = c - e;
  if (r > h) e += step;
  if (r < -h) e -= step;
  if (c > 0)
    p = base + dir * (e / c);
  else
    p = base;
}

double angle2VectorAxis(const Vec3<double>& a, const Vec3<double>& b, int axis) {
  return Proj(a, axis).Angle(Proj(b, axis));
}

double checkACWarray2D(const Vec3<double>* pts, int n) {
  return TurnSign(n, [&](int i) { return pts[i + 1] - pts[i]; }, false, 0);
}

double checkACWarray2DI(const Vec3<double>* pts, const int* ids, int n) {
  return TurnSign(n, [&](int i) { return pts[ids[i + 1]] - pts[ids[i]]; }, false, 0);
}

double checkACWarrayportAxis(const Vec3<double>* pts, int n, int axis) {
  return TurnSign(n, [&](int i) { return pts[i + 1] - pts[i]; }, true, axis);
}

double checkACWarrayportAxisI(const Vec3<double>* pts, const int* ids, int n, int axis) {
  return TurnSign(n, [&](int i) { return pts[ids[i + 1]] - pts[ids[i]]; }, true, axis);
}

// Both arms point away from b, so a straight path a, b, c gives pi, whereas angle3pntACWportAxis
// gives 0 for it.
double angle3pnt2D(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c) {
  return Unit(a - b).Angle(Unit(c - b));
}

double angle3pntACWportAxis(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c, int axis) {
  Vec2<double> u = Unit(Proj(b - a, axis)), v = Unit(Proj(c - b, axis));
  double g = u.Angle(v);
  // Angle does not tell left from right; the cross product does. A right turn from (1, 0) to (0,
  // -1) has g = pi/2 and a negative cross product, giving 3 pi/2.
  return Cross2(u, v) < 0 ? kTwoPi - g : g;
}

double DistPntEdgAxis(const Vec3<double>& p3, const Vec3<double>& a3, const Vec3<double>& b3, int axis) {
  Vec2<double> p = Proj(p3, axis), a = Proj(a3, axis), b = Proj(b3, axis);
  // Must precede the division, since a segment seen end on has e.LengthSq() of 0.
  if (a == b) return (p - b).Length();
  Vec2<double> e = b - a;
  double t = (p - a).Dot(e) / e.LengthSq();
  if (t <= 0) return (p - a).Length();
  if (t >= 1) return (p - b).Length();
  return (p - (a + e * t)).Length();
}

int isPntInsidePoly2D(const Vec2<double>& p, const Vec2<double>* pts, const int* ids, int n) {
  return InsideCount(p, n, [&](int k) -> const Vec2<double>& { return pts[ids[k]]; });
}

bool isPntInsidePoly2DLite(const Vec2<double>& p, const Vec2<double>* pts, int n) {
  return InsideCount(p, n, [&](int k) -> const Vec2<double>& { return pts[k]; }) == 1;
}

unsigned intersectEdgePoly2D(const Vec2<double>& p, const Vec2<double>& q, const Vec2<double>* pts, const int* ids,
                             int n) {
  return CrossCount(p, q, n, [&](int k) -> const Vec2<double>& { return pts[ids[k]]; });
}

int whichPolyInsidePoly2D(const Vec2<double>* pts, const int* idsA, const int* idsB, int nA, int nB) {
  // One vertex of A outside B already rules out A inside B, so the first acts as a cheap probe
  // before the full scan. Points on a vertex count as outside, so two identical loops give 2.
  if (nA > 0 && isPntInsidePoly2D(pts[idsA[0]], pts, idsB, nB)) {
    for (int k = 0; k < nA; ++k)
      if (!isPntInsidePoly2D(pts[idsA[k]], pts, idsB, nB)) return 2;
    return 0;
  }
  if (nB > 0 && isPntInsidePoly2D(pts[idsB[0]], pts, idsA, nA)) {
    for (int k = 0; k < nB; ++k)
      if (!isPntInsidePoly2D(pts[idsB[k]], pts, idsA, nA)) return 2;
    return 1;
  }
  return 2;
}

bool isConectionEdgePoly2D(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>* pts, const int* ids,
                           int n) {
  for (int j = 0; j < n; ++j) {
    double s, t;
    if (!CrossParams(s, t, a, b, pts[ids[j]], pts[ids[(j + 1) % n]])) continue;
    // The band widens the loop edge but shrinks ab: a segment starting on a loop vertex has s = 0
    // there and is not a hit, while passing through a vertex midway is.
    if (t > -0.0001 && t < 1.0001 && s > 0.0001 && s < 0.9999) return true;
  }
  return false;
}

bool intersectClosedEdges(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c,
                          const Vec2<double>& d) {
  double g, h;
  if (!CrossParams(g, h, a, b, c, d)) return false;
  // Snapping extends each segment slightly: a parameter of -0.00005 becomes 0 and passes. An end
  // touching the other segment's middle is a hit here but not in intersectOpenEdges.
  auto snap = [](double& x) {
    if (x > -0.0001 && x < 0.0001) x = 0;
    else if (x > 0.9999 && x < 1.0001) x = 1;
  };
  snap(g);
  snap(h);
  return g >= 0 && g <= 1 && h >= 0 && h <= 1;
}

bool intersectOpenEdges(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c, const Vec2<double>& d) {
  double g, h;
  if (!CrossParams(g, h, a, b, c, d)) return false;
  auto atEnd = [](double x) { return (x > -0.0001 && x < 0.0001) || (x > 0.9999 && x < 1.0001); };
  if (atEnd(g) || atEnd(h)) return false;
  return g >= 0 && g <= 1 && h >= 0 && h <= 1;
}

namespace {

bool LinesAxis(Vec3<double>& out, const Vec3<double>& a1, const Vec3<double>& D1, const Vec3<double>& b1,
               const Vec3<double>& D2, int axis) {
  int X = xaxis[axis], Y = yaxis[axis];
  double det = D1[Y] * D2[X] - D1[X] * D2[Y];
  if (det > -kParallelAxis && det < kParallelAxis) return false;
  double s = -(a1[Y] * D2[X] + D2[Y] * b1[X] - a1[X] * D2[Y] - D2[X] * b1[Y]) / det;
  out = a1 + D1 * s;
  return true;
}

}  // namespace

template <class U>
bool intersectStraightLinesAxis(Vec3<double>& out, const Vec3<double>& a1, const Vec3<double>& a2,
                                const Vec3<double>& b1, const Vec3<double>& b2, int axis) {
  return LinesAxis(out, a1, a2 - a1, b1, b2 - b1, axis);
}

template <class U>
bool intersectStraightLinesNormAxis(Vec3<double>& out, const Vec3<double>& p1, const Vec3<double>& d1,
                                    const Vec3<double>& p2, const Vec3<double>& d2, e_PAxis axis) {
  return LinesAxis(out, p1, d1, p2, d2, axis);
}

template <class T>
T ProjectionPntToEdgAxis(Vec3<T>& out, const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis) {
  int X = xaxis[axis], Y = yaxis[axis];
  Vec3<T> D = b - a, W = p - a;
  T f = D[X] * D[X] + D[Y] * D[Y];
  // A segment seen end on has f = 0 and yields a. Otherwise t is measured in the view but applied
  // in space: in view 5, a = (0, 0, 0), b = (4, 0, 8), p = (1, 5, 0) give t = 4 / 16 and out = (1,
  // 0, 2).
  T t = f == T(0) ? T(0) : (D[X] * W[X] + D[Y] * W[Y]) / f;
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  out = a + D * t;
  return t;
}

template <class U>
bool intersectLines2D_inside(double& s, double& t, const Vec2<double>& a1, const Vec2<double>& a2,
                             const Vec2<double>& b1, const Vec2<double>& b2, double tolA, double tolB) {
  Vec2<double> D = a2 - a1, E = b2 - b1, w = b1 - a1;
  double den = Cross2(D, E);
  // Parallel lines divide by zero on purpose: the parameters are not finite and fail the ranges.
  s = Cross2(w, E) / den;
  t = Cross2(w, D) / den;
  // Tolerances are fractions of each segment, not distances: tolA = 0.1 on a segment 50 long
  // admits 5 units past either end.
  return s >= -tolA && s <= 1 + tolA && t >= -tolB && t <= 1 + tolB;
}

template bool intersectStraightLinesAxis<void>(Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                               const Vec3<double>&, const Vec3<double>&, int);
template bool intersectStraightLinesNormAxis<void>(Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                                   const Vec3<double>&, const Vec3<double>&, e_PAxis);
// U takes no part in the computation, so the void and int forms give the same results.
template bool intersectStraightLinesNormAxis<int>(Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                                  const Vec3<double>&, const Vec3<double>&, e_PAxis);
template double ProjectionPntToEdgAxis<double>(Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                               const Vec3<double>&, e_PAxis);
template bool intersectLines2D_inside<int>(double&, double&, const Vec2<double>&, const Vec2<double>&,
                                           const Vec2<double>&, const Vec2<double>&, double, double);
