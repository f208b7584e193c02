// The curve set's primitive builders: lines, polylines, polygons, NURBS curves, arcs, circles,
// ellipses and springs. Arcs and circles are built in the world XY plane around the origin.

#include <cmath>

#include "geometry/curves/Curs.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/Angles.h"
#include "math/PlanarAxisFnc.h"

namespace {

constexpr double kSame = 1e-10;
// The cosine of 45 degrees, the middle weight that makes a quadratic rational segment an exact
// quarter circle.
constexpr double kQuarterW = 0.7071067811865476;

// The most pieces one arc or spring is made of: a longer angle (or a non-finite one) is refused
// like a zero one, before anything is counted in an int.
constexpr double kMaxPieces = 65536;

// pieces stays a double up to this test, since converting a value outside the range of int is
// undefined.
bool IsCountable(double radius, double pieces) {
  return std::isfinite(radius) && std::isfinite(pieces) && pieces <= kMaxPieces;
}

// The curve must have a segment; callers check IsCurveLastPntValid first.
int LastPntI(const Cur& c) {
  const BaseSegment<double>& s = *c.segs.items[c.segs.count - 1];
  return s.Pnt(s.Count() - 1);
}

VectorArray<Vec3<double>, double> Three(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c) {
  VectorArray<Vec3<double>, double> v;
  v.Add(a, 3);
  v.Add(b, 3);
  v.Add(c, 3);
  return v;
}

}  // namespace

// ---------------------------------------------------------------- lines

int Curs::AddLine(Vec3<double> const& a, Vec3<double> const& b, int colour, int grow) {
  // Ends that coincide within the tolerance add no curve and return -1; otherwise the result is
  // the new curve's index.
  if (IsNearAxes(a, b, kSame)) return -1;
  const int i = AddEmptyCur(colour, -1, grow);
  AddLineSeg(i, a, b, 1);
  return i;
}

// When the curve already has a valid end, a is ignored and the line starts at that stored point,
// so neighbouring segments share one id.
int Curs::AddLineSeg(int curI, Vec3<double> a, Vec3<double> b, int grow) {
  Cur& c = C(curI);
  const int start = c.IsCurveLastPntValid() ? LastPntI(c) : points->AddNewPoint(a, 2);
  const int end = points->AddNewPoint(b, 1);
  return c.AddLineSeg(start, end, grow);
}

// Grows a polyline point by point. The first call has no end to start from and uses the new id
// twice; the second reads that id as its start, drops the singular segment and adds the real line.
// The start must be read before the deletion.
int Curs::AddLineSeg(int curI, Vec3<double> p, int grow) {
  Cur& c = C(curI);
  const int id = points->AddNewPoint(p, 1);
  const int start = c.IsCurveLastPntValid() ? LastPntI(c) : id;
  // The singular segment that held the polyline's first point gives way to the first line.
  if (c.segs.count == 1 && c.segs.items[0]->IsSingularPnt()) c.segs.DeleteLast();
  return c.AddLineSeg(start, id, grow);
}

// Stores each position once and joins neighbouring ids, so n points give n - 1 lines before any
// closing. Fewer than two points still add a curve, but without lines.
int Curs::AddPolyLine(VectorArray<Vec3<double>, double> const& pts, bool closed, int colour, int grow) {
  const int n = pts.count;
  DynamicArray<int> ids;
  for (int k = 0; k < n; ++k) ids.Add(points->AddNewPoint(pts.items[k], n), n);
  const int i = AddEmptyCur(colour, -1, grow);
  Cur& c = C(i);
  for (int k = 0; k + 1 < n; ++k) c.AddLineSeg(ids.items[k], ids.items[k + 1], n);
  if (closed) c.CloseCurve();
  return i;
}

// sel lists the corners as indices into pts, which must be in range because they are used
// directly.
int Curs::AddPolygon(VectorArray<Vec3<double>, double> const& pts, DynamicArray<int> const& sel, bool lock,
                     int colour, int grow) {
  const int n = sel.count;
  DynamicArray<int> ids;
  for (int k = 0; k < n; ++k) ids.Add(points->AddNewPoint(pts.items[sel.items[k]], n), n);
  const int i = AddEmptyCur(colour, -1, grow);
  Cur& c = C(i);
  // The modulo brings the last line back to the first corner: with four corners it runs from id 3
  // to id 0.
  for (int k = 0; k < n; ++k) c.AddLineSeg(ids.items[k], ids.items[(k + 1) % n], n);
  if (lock) c.LockCurve();
  return i;
}

// ---------------------------------------------------------------- NURBS curves

int Curs::AddNCur2(VectorArray<Vec3<double>, double> const& pts, DynamicArray<double>* weights, int degree,
                   bool closed, int colour, int grow) {
  const int i = AddEmptyCur(colour, -1, grow);
  AddNCur2Seg(i, pts, weights, degree, closed, 1);
  return i;
}

// Appends a segment from control points. On a curve that already has an end, that end's id
// replaces the first position, while the weights keep their places, so weight 0 then belongs to
// the shared point.
int Curs::AddNCur2Seg(int curI, VectorArray<Vec3<double>, double> const& pts, DynamicArray<double> const* weights,
                      int degree, bool closed, int grow) {
  Cur& c = C(curI);
  const int n = pts.count;
  DynamicArray<int> ids;
  int k = 0;
  if (c.IsCurveLastPntValid()) {
    ids.Add(LastPntI(c), n);
    k = 1;  // the first position is the curve's own end
  }
  for (; k < n; ++k) ids.Add(points->AddNewPoint(pts.items[k], n), n);
  // Fewer than two control points make no segment.
  if (ids.count < 2) return -1;
  DynamicArray<double> w;
  // Control points without a weight of their own get 1; a null list therefore gives a curve with
  // equal weights.
  for (int j = 0; j < ids.count; ++j) w.Add(weights && j < weights->count ? weights->items[j] : 1.0, ids.count);
  return c.AddCurSeg(ids, w, degree, closed, grow);
}

// The curve passes through pts instead of using them as control points. Fewer than two positions,
// or positions that all coincide, return -1 and add nothing.
int Curs::AddGICur2(VectorArray<Vec3<double>, double>& pts, int degree, bool closed, int colour, int) {
  if (pts.count < 2) return -1;
  NurbsSegment<double>* s = new NurbsSegment<double>();
  s->AllocInterp(pts, nullptr, degree, closed);
  // Points that all coincide interpolate to nothing; an empty segment would break every walk.
  if (s->Count() < 2) {
    delete s;
    return -1;
  }
  s->RefreshBox();
  Cur* c = new Cur(*points, s, colour);
  // The interpolated points are not in the store yet: their shared id -1 must not read as a
  // locked (closed) curve.
  c->closed = s->closed;
  AddCur(c, 1);
  return curves.count - 1;
}

// ---------------------------------------------------------------- arcs and circles

int Curs::AddArc(Vec3<double> const& a, Vec3<double> const& b, Vec3<double> const& c, int colour, int grow) {
  if (IsNearAxes(a, b, kSame)) return -1;
  const int i = AddEmptyCur(colour, -1, grow);
  AddArcSeg(i, a, b, c, 1);
  return i;
}

// Like the line version, it continues from the curve's end when there is one. The arc is therefore
// computed from the stored position of i0, which may differ from a.
int Curs::AddArcSeg(int curI, Vec3<double> a, Vec3<double> b, Vec3<double> c, int grow) {
  Cur& cur = C(curI);
  const int i0 = cur.IsCurveLastPntValid() ? LastPntI(cur) : points->AddNewPoint(a, 3);
  const int i1 = points->AddNewPoint(b, 1);
  const int i2 = points->AddNewPoint(c, 1);
  NurbsSegment<double>* s = new NurbsSegment<double>();
  s->AllocArc(points->Pos(i0), b, c, i0, i1, i2);
  cur.MoveSegBB(s, grow);
  return 1;
}

// Splits the angle into equal rational quadratic pieces, each sweeping less than half a turn. A
// negative angle runs clockwise, since delta takes its sign.
int Curs::AddArc(double radius, double angle, int colour, int grow) {
  if (!(radius >= 1e-10) || !(std::fabs(angle) >= 1e-10)) return -1;
  // Half a turn gives a quotient of 1 and so two quarter pieces; three quarters of a turn gives
  // 1.5 and also two. Rounding to float lifts a quotient just under a whole number onto it, which
  // avoids a piece of nearly half a turn whose end tangents are almost parallel.
  const double pieces = std::floor(double(float(std::fabs(angle) / kPi))) + 1;
  if (!IsCountable(radius, pieces)) return -1;
  // A full turn, in either sign, becomes the closed circle instead of an open arc whose ends meet.
  if (std::fabs(std::fabs(angle) - 2 * kPi) <= 1e-10) return AddCircle(radius, colour, grow);
  const int n = int(pieces);
  const double delta = angle / n;
  auto at = [&](int j) {
    // The final point uses the angle itself, so the rounding of n * delta does not reach it.
    const double a = j == n ? angle : j * delta;
    return Vec3<double>(radius * std::cos(a), radius * std::sin(a), 0);
  };
  const int i = AddEmptyCur(colour, -1, grow);
  for (int k = 0; k < n; ++k) {
    // The middle control point is where the tangents at both ends cross; (y, -x) is at right
    // angles to the radius.
    const Vec3<double> P0 = at(k), P2 = at(k + 1);
    Vec3<double> P1;
    if (!intersectStraightLinesAxis<void>(P1, P0, P0 + Vec3<double>(P0.y, -P0.x, 0), P2,
                                          P2 + Vec3<double>(P2.y, -P2.x, 0), 2)) {
      // Small arcs fall under the crossing's determinant bound: the corner in closed form.
      const double mid = (k + 0.5) * delta, d = radius / std::cos(delta / 2);
      // The corner lies on the bisector at radius / cos(delta / 2): radius 1 and a quarter turn
      // give a distance of 1.41421 and the corner (1, 1, 0).
      P1 = Vec3<double>(d * std::cos(mid), d * std::sin(mid), 0);
    }
    DynamicArray<double> w;
    w.Add(1.0, 3);
    // The angle between chord and end tangent is half the sweep, so a quarter turn gets the weight
    // 0.70711.
    w.Add(std::cos((P2 - P0).Angle(P1 - P0)), 3);
    w.Add(1.0, 3);
    AddNCur2Seg(i, Three(P0, P1, P2), &w, 2, false, 4);
  }
  return i;
}

// Four quarters run anticlockwise from (0, -ry) back to it, and LockCurve then closes the curve.
int Curs::AddQuarters(double rx, double ry, int colour, int grow) {
  const int i = AddEmptyCur(colour, -1, grow);
  using V = Vec3<double>;
  // The middle points are corners of the bounding rectangle. With rx 2 and ry 1 the first quarter
  // is (0,-1), (2,-1), (2,0), and its middle falls on the ellipse at (1.41421, -0.70711).
  const V q[4][3] = {{V(0, -ry, 0), V(rx, -ry, 0), V(rx, 0, 0)},
                     {V(rx, 0, 0), V(rx, ry, 0), V(0, ry, 0)},
                     {V(0, ry, 0), V(-rx, ry, 0), V(-rx, 0, 0)},
                     {V(-rx, 0, 0), V(-rx, -ry, 0), V(0, -ry, 0)}};
  DynamicArray<double> w;
  w.Add(1.0, 3);
  w.Add(kQuarterW, 3);
  w.Add(1.0, 3);
  for (const auto& p : q) AddNCur2Seg(i, Three(p[0], p[1], p[2]), &w, 2, false, 4);
  C(i).LockCurve();
  return i;
}

// The negated test refuses a NaN radius along with one that is too small.
int Curs::AddCircle(double radius, int colour, int grow) {
  if (!(radius >= 1e-10)) return -1;
  return AddQuarters(radius, radius, colour, grow);
}

int Curs::AddEllipse(double rx, double ry, int colour, int grow) { return AddQuarters(rx, ry, colour, grow); }

int Curs::AddEllipseSection(double rx, double ry, double, double, int colour, int grow) {
  return AddEllipse(rx, ry, colour, grow);
}

// Samples a spiral whose radius goes evenly from r0 to r1 while z climbs from 0 to height, then
// fits one segment to the samples.
int Curs::AddSpring(double r0, double r1, double angle, double height, int colour, int grow) {
  if (!(r0 >= 1e-10) || !(std::fabs(angle) >= 1e-10)) return -1;
  // Eight steps for each whole quarter turn plus eight more: one full turn gives 8 * 4 + 8 = 40
  // steps and 41 samples, while 1 radian gives 8 steps.
  const double samplesPer = 8 * std::floor(double(float(std::fabs(angle) / (kPi / 2)))) + 8;
  if (!IsCountable(r0, samplesPer) || !std::isfinite(r1) || !std::isfinite(height)) return -1;
  const int m = int(samplesPer);
  VectorArray<Vec3<double>, double> samples;
  // Room is reserved before any curve is added, so a refusal leaves the set unchanged.
  if (!samples.ReAllocMem(m + 1)) return -1;
  for (int j = 0; j <= m; ++j) {
    const double s = double(j) / m, r = r0 + (r1 - r0) * j / m, a = angle * j / m;
    samples.Add(Vec3<double>(r * std::cos(a), r * std::sin(a), height * s), m + 1);
  }
  NurbsSegment<double>* seg = new NurbsSegment<double>();
  DynamicArray<double> params;
  seg->AllocAprox(params, samples, 3, m / 2 + 1);
  const int i = AddEmptyCur(colour, -1, grow);
  Cur& c = C(i);
  c.MoveSegBB(seg, 1);
  // The fitted points are not in the store yet, so the flag is cleared for the reason given in
  // AddGICur2; RefreshNewPnt then stores the points, and the box is refreshed last.
  c.closed = false;
  BaseSegment<double>::RefreshNewPnt(*points, c.segs, false);
  c.RefreshBox();
  return i;
}
