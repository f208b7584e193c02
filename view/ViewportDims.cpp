// Axes, tripods, work-plane grids and dimensions of Viewport, drawn through its primitives only.

#include <algorithm>
#include <climits>
#include <cmath>

#include "geometry/pick/Event.h"
#include "math/Units.h"
#include "options/GlobalOpt.h"
#include "options/SnapOpt.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {

// A length in pixels, multiplied by PixSize() where it is used, so axes overshoot by the same
// distance on screen at any zoom.
constexpr double kAxisPixels = 1000;
constexpr e_Col kGridCol = 6;

// round(v) as a grid index; false when it cannot be counted in an int.
bool RoundIndex(double v, long long& i) {
  // The limit is tested in negated form so that NaN fails along with infinity and large values. It
  // must come before the cast, since converting a double that long long cannot hold is undefined.
  const double q = std::round(v);
  if (!(std::fabs(q) <= double(INT_MAX))) return false;
  i = (long long)q;
  return true;
}

// The grid step to draw with at pixel size s; false when there is no usable step or the dots
// would lie closer than three pixels.
bool DrawGridStep(double& g, double s) {
  g = SnapOpt::OptDbl(SnapOpt::TAG_GRID_UNIT, 0);
  // With s = 0.5 a step of 1.5 is just accepted and a step of 1 is refused. The test also bounds
  // the number of dots a face-on view has to draw.
  return std::isfinite(g) && g > 0 && g >= 3 * s;
}

}  // namespace

void Viewport::DRAW_AXIS(const Vec3<double>& a, const Vec3<double>& b, e_Col col) {
  static Vec3<double> p0, p1;
  const double l = kAxisPixels * PixSize();
  // Each end moves outward along its own direction: with a at x = 0, b at x = 10 and a pixel size
  // of 0.1, l is 100 and the line runs from x = -100 to x = 110.
  p0 = a + UnitVec(a - b) * l;
  p1 = b + UnitVec(b - a) * l;
  DRAW_LINE(p0, p1, col);
}

void Viewport::DRAW_HAXIS(const Vec3<double>& a, const Vec3<double>& b, e_Col col) {
  static Vec3<double> p1;
  // Only the far end is extended, so the half axis starts exactly at a.
  p1 = b + UnitVec(b - a) * (kAxisPixels * PixSize());
  DRAW_LINE(a, p1, col);
}

void Viewport::DRAW_AXIS_SCRBOX(const Vec3<double>& p, const Vec3<double>& dir, const char* name, e_Col col,
                                e_Col textCol) {
  // The line is projected first and then written as origin o and direction v in view-plane
  // coordinates, which reduces the clipping below to two dimensions.
  const BRay<double> r = ProjectRayWorldToView(BRay<double>(p, dir));
  const CSys<double>& cs = CSysC();
  const Vec3<double> d = r.origin - cs.O;
  const Vec2<double> o(d.Dot(cs.I), d.Dot(cs.J));
  const Vec2<double> v(r.dir.Dot(cs.I), r.dir.Dot(cs.J));
  const BBox2D<double>& b = viewBox;
  constexpr double eps = 1e-10;
  // Each of the four edges adds at most one hit, so the array cannot overflow.
  Vec2<double> hits[4];
  int n = 0;
  // Top, bottom, right, left; an edge the line runs along gives no hit.
  for (double y : {b.max.y, b.min.y}) {
    // Skipping a line parallel to these edges also avoids dividing by zero. For a box of ±10 with
    // o = (0, 0) and v = (1, 2), y = 10 gives x = 5 and y = -10 gives x = -5, while both side
    // edges are met at y = ±20 and rejected.
    if (v.y == 0) continue;
    const double x = o.x + (y - o.y) / v.y * v.x;
    if (x >= b.min.x - eps && x <= b.max.x + eps) hits[n++] = Vec2<double>(x, y);
  }
  for (double x : {b.max.x, b.min.x}) {
    if (v.x == 0) continue;
    const double y = o.y + (x - o.x) / v.x * v.y;
    if (y >= b.min.y - eps && y <= b.max.y + eps) hits[n++] = Vec2<double>(x, y);
  }
  if (n != 2) return;
  DRAW_LINE_VPT(hits[0], hits[1], col);
  if (!name) return;
  // Hits arrive in edge order, not along the line. With v = (0, 1) the top hit comes first and the
  // product is negative, so the swap puts the plus label at the top.
  if ((hits[1] - hits[0]).Dot(v) < 0) std::swap(hits[0], hits[1]);
  const double m = 10 * PixSize();
  // Both labels are formatted into the same buffer, so the first has to be drawn before the second
  // is printed.
  text.Printf(63, "+%s", name);
  DRAW_TEXT_PIX(CalcPntVptToPix(CalcVptLimit(hits[1], m)), text.Text(), textCol, 8);
  text.Printf(63, "-%s", name);
  DRAW_TEXT_PIX(CalcPntVptToPix(CalcVptLimit(hits[0], m)), text.Text(), textCol, 8);
}

void Viewport::DRAW_CSYS(const CSys<double>& cs, e_Col col, int n) {
  const Vec3<double>* axes[3] = {&cs.I, &cs.J, &cs.K};
  const char* names[3] = {"x", "y", "z"};
  for (int k = 0; k < 3; ++k) {
    const Vec3<double> end = cs.O + UnitVec(*axes[k]) * (n * PixSize());
    DRAW_TEXT(end, names[k], 1);
    DRAW_LINE(cs.O, end, col);
  }
}

void Viewport::DRAW_UCS(const CSys<double>& cs, e_Col col, int n) {
  const Vec3<double>* axes[2] = {&cs.I, &cs.J};
  const char* names[2] = {"x", "y"};
  for (int k = 0; k < 2; ++k) {
    const Vec3<double> end = cs.O + UnitVec(*axes[k]) * (n * PixSize());
    DRAW_TEXT(end, names[k], 1);
    // DRAW_AXIS extends the line past both the origin and the end, so n places the label but does
    // not limit the line.
    DRAW_AXIS(cs.O, end, col);
  }
}

void Viewport::DRAW_CSYS_XY(const CSys<double>& cs, e_Col col, int n) {
  const double s = PixSize();
  // For unit axes the labels stand six pixels beyond the n pixels given to the arrow rays below.
  DRAW_TEXT(cs.O + UnitVec(cs.I) * ((n + 6) * s), "x", 1);
  DRAW_TEXT(cs.O + UnitVec(cs.J) * ((n + 6) * s), "y", 1);
  DRAW_ARROW_SCR(BRay<double>(cs.O, cs.I * (n * s)), cs.K, 6, 6, col);
  DRAW_ARROW_SCR(BRay<double>(cs.O, cs.J * (n * s)), cs.K, 6, 6, col);
}

void Viewport::DRAW_CSYS_BOXCS(const CSys<double>& cs, const BBox<double>& box, e_Col col) {
  Vec3<double> c[8];
  const double xs[4] = {box.min.x, box.max.x, box.max.x, box.min.x};
  const double ys[4] = {box.min.y, box.min.y, box.max.y, box.max.y};
  // Corners 0 to 3 go round the rectangle at the lowest z and 4 to 7 repeat the round at the
  // highest. Neighbouring indices must share an edge, because the line loop below joins k with k +
  // 1.
  for (int k = 0; k < 8; ++k) cs.CalcPntCsToWorld(c[k], xs[k % 4], ys[k % 4], k < 4 ? box.min.z : box.max.z);
  for (int k = 0; k < 8; ++k) DRAW_PNT(c[k], 1, col);
  for (int k = 0; k < 4; ++k) DRAW_LINE(c[k], c[(k + 1) % 4], col);
}

namespace {

// The dots of the grid rows j0..j1 and columns i0..i1 of step g in the plane of cs, the row and
// column of cell as ticks.
void DrawGridCells(Viewport& vp, const CSys<double>& cs, double g, long long i0, long long i1, long long j0,
                   long long j1, const Vec2<int>& cell) {
  Vec3<double> a, b;
  for (long long i = i0; i <= i1; ++i) {
    for (long long j = j0; j <= j1; ++j) {
      const double x = double(i) * g, y = double(j) * g;
      // Where the marked row and column meet, both ticks are drawn and form a cross. A tick covers
      // 0.4 of a step: with g = 10, row 3 of the marked column runs from y = 28 to y = 32.
      const bool col = i == cell.x, row = j == cell.y;
      if (col) {
        cs.CalcPntCsToWorld(a, x, (double(j) - 0.2) * g, 0.0);
        cs.CalcPntCsToWorld(b, x, (double(j) + 0.2) * g, 0.0);
        vp.DRAW_LINE(a, b, kGridCol);
      }
      if (row) {
        cs.CalcPntCsToWorld(a, (double(i) - 0.2) * g, y, 0.0);
        cs.CalcPntCsToWorld(b, (double(i) + 0.2) * g, y, 0.0);
        vp.DRAW_LINE(a, b, kGridCol);
      }
      if (!col && !row) {
        cs.CalcPntCsToWorld(a, x, y, 0.0);
        vp.DRAW_PNT(a, 0, kGridCol);
      }
    }
  }
}

}  // namespace

void Viewport::DRAW_ORTHO_GRID(const Ucs& ucs, const Vec2<int>& cell) {
  double g;
  if (!IsBox() || !DrawGridStep(g, PixSize())) return;
  const CSys<double>& v = CSysC();
  Vec3<double> w0, w1, u0, u1;
  v.CalcPntCsToWorld(w0, viewBox.min.x, viewBox.min.y, 0.0);
  v.CalcPntCsToWorld(w1, viewBox.max.x, viewBox.max.y, 0.0);
  ucs.cs.CalcPntWorldToCs(u0, w0);
  ucs.cs.CalcPntWorldToCs(u1, w1);
  long long i0, i1, j0, j1;
  // The plane's axes may run against the screen's, so the two opposite corners are sorted per axis
  // before rounding. With g = 10, corners at x = -24 and x = 37 give columns -2 to 4.
  if (!RoundIndex(std::fmin(u0.x, u1.x) / g, i0) || !RoundIndex(std::fmax(u0.x, u1.x) / g, i1) ||
      !RoundIndex(std::fmin(u0.y, u1.y) / g, j0) || !RoundIndex(std::fmax(u0.y, u1.y) / g, j1))
    return;
  if (i1 < i0) return;
  DrawGridCells(*this, ucs.cs, g, i0, i1, j0, j1, cell);
}

void Viewport::DRAW_UCS_GRID(const Ucs& ucs, const Vec2<int>& cell) {
  double g;
  if (!IsBox() || !DrawGridStep(g, PixSize())) return;
  const CSys<double>& v = CSysC();
  const BBox2D<double>& b = viewBox;
  // The view centre has to stay first: the loop recognises it by k == 0 and the grid is laid out
  // around its hit. The other four are the corners of the view box.
  const double xs[5] = {(b.min.x + b.max.x) / 2, b.min.x, b.max.x, b.max.x, b.min.x};
  const double ys[5] = {(b.min.y + b.max.y) / 2, b.min.y, b.min.y, b.max.y, b.max.y};
  BBox2D<double> area;
  Vec2<double> c;
  bool centre = false;
  for (int k = 0; k < 5; ++k) {
    Vec3<double> w, hit;
    v.CalcPntCsToWorld(w, xs[k], ys[k], 0.0);
    // In perspective the ray runs from the eye through w without being normalized, so parameter 1
    // is the view plane, as the sight test below needs. Other views look along K from w.
    const BRay<double> ray = PAxis() > 5 ? BRay<double>(CamRay().origin, w - CamRay().origin) : BRay<double>(w, v.K);
    // A ray along the plane meets it nowhere; the grid is spread over the hits there are.
    if (!ray.IntersectRayPlane(hit, ucs.cs.O, ucs.cs.K)) continue;
    // From an eye (the ray reaches the view plane at 1), a plane met behind it or past the
    // horizon is not seen there.
    if (PAxis() == 6 &&
        !Event<double>::IsDepthInSight(ray.IntersectRayPlane(BRay<double>(ucs.cs.O, ucs.cs.K)), 1))
      continue;
    Vec2<double> h;
    ucs.cs.CalcPntWorldToCs(h, hit);
    if (!std::isfinite(h.x) || !std::isfinite(h.y)) continue;
    if (k == 0) c = h, centre = true;
    if (area.valid)
      area.AddPnt(h);
    else
      area.Set2Pnt(h, h);
  }
  if (!centre) return;
  // The extent is capped at 200 steps because a tilted plane can be met very far away. With g = 5
  // a width of 3000 is cut to 1000, while a width of 400 is kept: around c.x = 12 it gives columns
  // -38 to 42.
  const double hx = std::fmin(200 * g, area.max.x - area.min.x) / 2;
  const double hy = std::fmin(200 * g, area.max.y - area.min.y) / 2;
  long long i0, i1, j0, j1;
  if (!RoundIndex((c.x - hx) / g, i0) || !RoundIndex((c.x + hx) / g, i1) || !RoundIndex((c.y - hy) / g, j0) ||
      !RoundIndex((c.y + hy) / g, j1))
    return;
  if (i1 < i0) return;
  DrawGridCells(*this, ucs.cs, g, i0, i1, j0, j1, cell);
}

void Viewport::DRAW_DISTANCE(const Vec3<double>& p, double d) {
  GlobalOpt::PrintfDist(text, d);
  DRAW_TEXT(p, text.Text(), 1);
}

bool Viewport::DRAW_DISTANCE(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>* side) {
  const int t = PAxis();
  const Vec3<double> ab = a - b;
  if (t >= 0 && t <= 5) {
    // In the axis views only the two coordinates picked by the tables count, so a segment seen
    // end-on measures zero here although its real length, which the label shows, is not.
    const double x = ab[xpaxis[t]], y = ab[ypaxis[t]];
    if (std::sqrt(x * x + y * y) < 1e-10) return false;
  }
  const double l = ab.Length();
  if (!(l >= 1e-10)) return false;
  Vec3<double> pos = (a + b) * 0.5;
  if (side) {
    Vec3<double> f;
    side->ProjEdge(f, a, b);
    // The shift points from side toward its projection f, which carries the label to the opposite
    // side of the segment.
    pos = pos + UnitVec(f - *side) * (25 * PixSize());
  }
  GlobalOpt::PrintfDist(text, l);
  DRAW_TEXT(pos, text.Text(), 1);
  return true;
}

void Viewport::DRAW_ANGLE(const Vec3<double>& a, const Vec3<double>& vertex, const Vec3<double>& b, e_Col col) {
  Vec3<double> pos, armA, armB, pts[9];
  // This call must come first, since it fills the two arms from which the arc points are
  // calculated.
  const double angle = CalculateAngleDimPos(pos, armA, armB, a, vertex, b, PixSize());
  CalculateArcPnts(pts, vertex, armA, armB);
  for (int k = 0; k < 8; ++k) DRAW_LINE(pts[k], pts[k + 1], col);
  text.Printf(31, "%.2f", angle * 180 / 3.14159265358979323846);
  DRAW_TEXT(pos, text.Text(), col);
}

double CalculateAngleDimPos(Vec3<double>& pos, Vec3<double>& armA, Vec3<double>& armB, const Vec3<double>& a,
                            const Vec3<double>& vertex, const Vec3<double>& b, double) {
  const Vec3<double> va = a - vertex, vb = b - vertex;
  // Arms of 10 and 5 give a radius of 5 / 2.5 = 2, and the label then lies 2 / 1.75, about 1.14,
  // from the vertex. Only the direction of m is used, which bisects the angle.
  const double r = std::fmin(va.Length(), vb.Length()) / 2.5;
  const double angle = va.Angle(vb);
  armA = vertex + UnitVec(va) * r;
  armB = vertex + UnitVec(vb) * r;
  const Vec3<double> m = (armA + armB) * 0.5 - vertex;
  pos = vertex + UnitVec(m) * (r / 1.75);
  return angle;
}

void CalculateArcPnts(Vec3<double> (&points)[9], const Vec3<double>& centre, const Vec3<double>& armA,
                      const Vec3<double>& armB) {
  Vec3<double> d[9];
  d[0] = UnitVec(armA - centre);
  d[8] = UnitVec(armB - centre);
  // The normalized sum of two unit vectors lies halfway between them, so the angle is halved
  // without trigonometry. The order matters, as each direction needs its two neighbours: for 80
  // degrees, d[4] is at 40, then d[2] at 20, then d[1] at 10.
  d[4] = UnitVec(d[0] + d[8]);
  d[2] = UnitVec(d[0] + d[4]);
  d[6] = UnitVec(d[4] + d[8]);
  d[1] = UnitVec(d[0] + d[2]);
  d[3] = UnitVec(d[2] + d[4]);
  d[5] = UnitVec(d[4] + d[6]);
  d[7] = UnitVec(d[6] + d[8]);
  const double r = (armA - centre).Length();
  for (int k = 0; k < 9; ++k) points[k] = centre + d[k] * r;
}
