/*
 * Converts points between world, view plane and pixels, and builds the compound drawings from
 * lines, points and texts. A world point goes through CalcPntWorldToVpt to view-plane coordinates
 * and from there through CalcPntVptToPix to pixels. PAxis decides the projection: 0 to 5 look
 * along a world axis, 6 projects through the camera point and 7 along the view plane's normal.
 * Sizes given in pixels are multiplied by PixSize to become world lengths before the shape is
 * drawn. Curves and surfaces are first divided into points, using NurbsDiv, and then drawn as
 * straight lines.
 */
#include "view/Viewport.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "document/GObj.h"
#include "foundation/containers/Container.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/surfaces/Surf.h"
#include "math/Angles.h"
#include "math/VectorArray.h"
#include "mesh/Pol.h"
#include "mesh/ShpInst.h"

Viewport::~Viewport() = default;

namespace {


// trunc(q) as an int, held at the range's end (NaN as 0): far or unset points stay drawable.
int TruncInt(double q) {
  // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(q)) return 0;
  if (q >= double(INT_MAX)) return INT_MAX;
  if (q <= double(INT_MIN)) return INT_MIN;
  return int(q);
}

// The view box's width and height in whole pixels.
void BoxPixels(const BBox2D<double>& box, double s, int& w, int& h) {
  // Rounding comes before the truncation so that a quotient of 799.9999 gives 800 pixels and not
  // 799.
  w = TruncInt(std::round((box.max.x - box.min.x) / s));
  h = TruncInt(std::round((box.max.y - box.min.y) / s));
}

}  // namespace

// ---- conversions ----

void Viewport::CalcPntWorldToVpt(Vec2<double>& out, const Vec3<double>& p) const {
  // The axis views need no ray: tables name the two world coordinates that become x and y, and
  // their signs. For a type outside 0 to 7, out is left as it was.
  const int t = PAxis();
  const CSys<double>& cs = CSysC();
  if (t >= 0 && t <= 5) {
    const int X = xpaxis[t], Y = ypaxis[t];
    out.x = (p[X] - cs.O[X]) * xpsign[t];
    out.y = (p[Y] - cs.O[Y]) * ypsign[t];
    return;
  }
  if (t != 6 && t != 7) return;
  BRay<double> ray = t == 6 ? BRay<double>(CamRay().origin, UnitVec(p - CamRay().origin)) : BRay<double>(p, cs.K * -1.0);
  Vec3<double> hit = p;
  // A ray parallel to the view plane has no meeting point; hit then stays p, and the products
  // below project it at right angles.
  if (ray.dir.Dot(cs.K) != 0) ray.IntersectRayPlane(hit, cs.O, cs.K);
  const Vec3<double> d = hit - cs.O;
  out = Vec2<double>(d.Dot(cs.I), d.Dot(cs.J));
}

Vec2<int> Viewport::CalcPntVptToPix(const Vec2<double>& v) const {
  const double s = PixSize();
  // Truncation goes towards zero, so offsets of -0.9 and 0.9 pixels both give 0.
  const int x = TruncInt(v.x / s), y = TruncInt(v.y / s);
  if (!viewBox.valid) return Vec2<int>(x, y);
  int w, h;
  BoxPixels(viewBox, s, w, h);
  // In wide arithmetic, so a point held at the range's end cannot overflow here.
  auto clampInt = [](long long q) { return int(std::clamp<long long>(q, INT_MIN, INT_MAX)); };
  // The view origin falls in the middle of the window, and y turns over because pixels count
  // downwards. In an 800 x 600 window with a pixel size of 1, (10, 20) becomes (410, 280).
  return Vec2<int>(clampInt((long long)x + w / 2), clampInt((long long)h - y - h / 2));
}

Vec2<int> Viewport::CalcPntWorldToPix(const Vec3<double>& p) const {
  Vec2<double> v;
  CalcPntWorldToVpt(v, p);
  return CalcPntVptToPix(v);
}

Vec3<double>& Viewport::CalcPntPixToWorld(Vec3<double>& out, int px, int py) const {
  const double s = PixSize();
  int w, h;
  BoxPixels(viewBox, s, w, h);
  // Undoes CalcPntVptToPix: pixel (410, 280) of an 800 x 600 window gives (10, 20) again at a
  // pixel size of 1. The halves are integer divisions there too, so odd sizes agree. The result
  // lies on the view plane, as a pixel carries no depth.
  const double x = (double(px) - w / 2) * s, y = (double(h) - py - h / 2) * s;
  const CSys<double>& cs = CSysC();
  out = cs.O + cs.I * x + cs.J * y;
  return out;
}

Vec2<double> Viewport::CalcVptLimit(const Vec2<double>& v, double m) const {
  // With bounds 0 and 100 and a margin of 10, 97 becomes 90 and 3 becomes 10. The upper bound is
  // tested first, so a box narrower than two margins still gives a defined result, which
  // std::clamp would not promise.
  auto limit = [m](double a, double lo, double hi) { return a > hi - m ? hi - m : a < lo + m ? lo + m : a; };
  return Vec2<double>(limit(v.x, viewBox.min.x, viewBox.max.x), limit(v.y, viewBox.min.y, viewBox.max.y));
}

BRay<double> Viewport::ProjectRayWorldToView(const BRay<double>& in) const {
  const int t = PAxis();
  const CSys<double>& cs = CSysC();
  BRay<double> out = in;
  if (t >= 0 && t <= 5) {
    // Flattened onto the world plane through 0, not onto the view plane through the view origin.
    out.origin[t % 3] = 0;
    // Types t and t + 3 share a world axis, hence the remainder. The direction loses that
    // component too and has to be made a unit vector again.
    out.dir[t % 3] = 0;
    out.dir = UnitVec(out.dir);
  } else if (t == 6) {
    const Vec3<double>& cam = CamRay().origin;
    // A perspective does not carry directions over directly, so two points of the ray are
    // projected through the camera and the direction is taken between their images.
    const BRay<double> a(cam, UnitVec(in.origin - cam)), b(cam, UnitVec(in.origin + in.dir - cam));
    Vec3<double> end;
    cs.IntersectEventCSys(out.origin, a);
    cs.IntersectEventCSys(end, b);
    out.dir = UnitVec(end - out.origin);
  } else if (t == 7) {
    Vec3<double> end;
    // The same two-point method, but with both points dropped at right angles onto the view plane.
    ProjectionPntToPlane(out.origin, in.origin, cs.O, cs.K);
    ProjectionPntToPlane(end, in.origin + in.dir, cs.O, cs.K);
    out.dir = UnitVec(end - out.origin);
  }
  return out;
}

// ---- alignment ----

bool Viewport::IsUcsTop(const CSys<double>& cs) const {
  const int t = PAxis();
  if (t < 0 || t > 5) return false;
  Vec3<double> axis;
  axis[t % 3] = 1;
  const double a = cs.K.Angle(axis);
  // The normal may point either way along the view axis: the second bound is pi - 0.001, so both
  // senses pass within 0.001 radians.
  return a < 0.001 || a > 3.1405926535897932;
}

bool Viewport::IsUcsSide(const CSys<double>& cs) const {
  const int t = PAxis();
  if (t < 0 || t > 5) return false;
  Vec3<double> axis;
  axis[t % 3] = 1;
  const double a = cs.K.Angle(axis);
  // The bounds are pi / 2 - 0.001 and pi / 2 + 0.001: the normal is at right angles to the view
  // axis and the plane is seen as a line.
  return a > 1.5697963267948967 && a < 1.5717963267948964;
}

// Views 6 and 7 answer oblique for any plane, since both tests refuse them. UcsBut::Draw hides its
// button on the side answer.
e_Alignment Viewport::CalcAlignment(const CSys<double>& cs) const {
  if (IsUcsTop(cs)) return e_AlignTop;
  if (IsUcsSide(cs)) return e_AlignSide;
  return e_AlignOblique;
}

// ---- texts ----

void Viewport::DRAW_TEXT(const Vec3<double>& p, const char* t, e_Col col) {
  DRAW_TEXT_PIX(CalcPntWorldToPix(p), t ? t : "", col, 8);
}

void Viewport::DRAW_TEXT_UP(const Vec3<double>& p, int n, const char* t, e_Col col) {
  Vec2<int> pix = CalcPntWorldToPix(p);
  // Up is towards smaller pixel rows. The sum is made in wide arithmetic because a far point may
  // already sit at the end of the int range.
  pix.y = int(std::clamp<long long>((long long)pix.y - n, INT_MIN, INT_MAX));
  DRAW_TEXT_PIX(pix, t ? t : "", col, 8);
}

void Viewport::DRAW_TEXT_RIGHT(const Vec3<double>& p, int n, const char* t, e_Col col) {
  Vec2<int> pix = CalcPntWorldToPix(p);
  pix.x = int(std::clamp<long long>((long long)pix.x + n, INT_MIN, INT_MAX));
  DRAW_TEXT_PIX(pix, t ? t : "", col, 8);
}

void Viewport::DRAW_INT(const Vec3<double>& p, int value, e_Col col) {
  // Formats into text2, so its earlier content is lost with each call.
  text2.Printf(63, "%d", value);
  DRAW_TEXT(p, text2.Text(), col);
}

void Viewport::DRAW_COMMENT_NORM(const Vec3<double>& p, const Vec3<double>& dir, double scale, int n, const char* t,
                                 e_Col col) {
  // The offset is n pixels times scale only if dir has unit length.
  DRAW_TEXT(p + dir * (n * PixSize() * scale), t, col);
}

void Viewport::DRAW_OBJ_NOTE(const BBox<double>& box, const char* t, e_Col col) {
  Vec2<double> corners[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: 5, binary 101, takes the largest x, the smallest y and the
    // largest z.
    const Vec3<double> c((i & 1 ? box.max : box.min).x, (i & 2 ? box.max : box.min).y, (i & 4 ? box.max : box.min).z);
    CalcPntWorldToVpt(corners[i], c);
  }
  BBox2D<double> b;
  b.SetPntArray(corners, 8);
  // The margin of 4 pixels on each side is added in the axis views only.
  if (PAxis() <= 5) {
    const double g = 4 * PixSize();
    b.min.x -= g, b.min.y -= g, b.max.x += g, b.max.y += g;
  }
  if (!t) return;
  // The note goes below the middle of the projected box's lower edge.
  DRAW_TEXT_PIX(CalcPntVptToPix(Vec2<double>((b.min.x + b.max.x) * 0.5, b.min.y - 30)), t, col, 4);
}

// ---- lines, points, crosses ----

void Viewport::DRAW_LINE_VPT(const Vec2<double>& a, const Vec2<double>& b, e_Col col) {
  DRAW_LINE_PIX(CalcPntVptToPix(a), CalcPntVptToPix(b), col);
}

void Viewport::DRAW_LINE_DOT_SCR(const Vec3<double>& from, const Vec3<double>& to, int step, e_BrushSize brush,
                                 e_Col col) {
  if (step <= 0) return;  // would never reach the end
  const Vec2<int> a = CalcPntWorldToPix(from), b = CalcPntWorldToPix(to);
  // The subtraction is done in double, since the difference of two ints near opposite ends of
  // their range would overflow.
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (!(len > 0)) return;
  const double ux = dx / len, uy = dy / len;
  for (double m = 0; m < len; m += step) DRAW_PNT_PIX(Vec2<int>(TruncInt(a.x + ux * m), TruncInt(a.y + uy * m)), brush, col);
}

void Viewport::DRAW_RULER(const Vec3<double>& p, const Vec3<double>& dir, int n, e_Col col) {
  // The line reaches n pixels to both sides of p, for a dir of unit length.
  const Vec3<double> d = dir * (n * PixSize());
  DRAW_LINE(p + d, p - d, col);
}

void Viewport::DRAW_RAY(const BRay<double>& ray, e_BrushSize brush, int n, e_Col col) {
  DRAW_PNT(ray.origin, brush, col);
  DRAW_LINE(ray.origin, ray.origin + ray.dir * (double(n) * PixSize()), col);
}

void Viewport::DRAW_CROSS(const Vec3<double>& p, int n, const CSys<double>& cs, e_Col col) {
  const double l = n * PixSize();
  for (const Vec3<double>* axis : {&cs.I, &cs.J}) {
    // Normalised, so a scaled coordinate system gives arms of the same length.
    const Vec3<double> u = UnitVec(*axis) * l;
    DRAW_LINE(p + u, p - u, col);
  }
}

// ---- boxes and circles ----

void Viewport::DRAW_BOX(const CSys<double>& cs, const BBox<double>& box, e_Col col) {
  // Draws the rectangles at the lowest and highest z, without the edges between them. The first
  // corner is repeated in fifth place to close each outline.
  for (double z : {box.min.z, box.max.z}) {
    const double xs[5] = {box.min.x, box.max.x, box.max.x, box.min.x, box.min.x};
    const double ys[5] = {box.min.y, box.min.y, box.max.y, box.max.y, box.min.y};
    Vec3<double> prev, cur;
    cs.CalcPntCsToWorld(prev, xs[0], ys[0], z);
    for (int i = 1; i < 5; ++i) {
      cs.CalcPntCsToWorld(cur, xs[i], ys[i], z);
      DRAW_LINE(prev, cur, col);
      prev = cur;
    }
  }
}

void Viewport::DRAW_FRAME_SCR(const BBox2D<double>& box, e_Col col) {
  const CSys<double>& cs = CSysC();
  const double xs[4] = {box.min.x, box.max.x, box.max.x, box.min.x};
  const double ys[4] = {box.min.y, box.min.y, box.max.y, box.max.y};
  Vec3<double> c[4];
  // The box is in view-plane coordinates; z = 0 puts the frame on the view plane itself.
  for (int i = 0; i < 4; ++i) cs.CalcPntCsToWorld(c[i], xs[i], ys[i], 0.0);
  for (int i = 0; i < 4; ++i) DRAW_LINE(c[i], c[(i + 1) % 4], col);
}

namespace {

// The closed polygon of a circle in the plane of cs's axes a and b, starting on b.
template <class Line>
void CircleIn(const CSys<double>& cs, const Vec3<double>& a, const Vec3<double>& b, double r, int n, Line&& line) {
  // n is the number of lines per quarter: 8 gives a step of pi / 16 and 32 lines in all. A value
  // below 1 counts as 1, which avoids a division by zero.
  const double step = kPi / (2 * std::max(n, 1));
  const Vec3<double> start = cs.O + b * r;
  Vec3<double> prev = start;
  for (int i = 1; i * step < 2 * kPi; ++i) {
    const double t = i * step;
    const Vec3<double> cur = cs.O + a * (r * std::sin(t)) + b * (r * std::cos(t));
    line(prev, cur);
    prev = cur;
  }
  // Closing on the stored start point leaves no gap, whatever rounding the last angle carries.
  line(prev, start);
}

}  // namespace

void Viewport::DRAW_CIRC(const CSys<double>& cs, double r, int n, e_Col col) {
  CircleIn(cs, cs.I, cs.J, r, n, [&](const Vec3<double>& a, const Vec3<double>& b) { DRAW_LINE(a, b, col); });
}

void Viewport::DRAW_SPH(const CSys<double>& cs, double r, int n, e_Col col) {
  auto line = [&](const Vec3<double>& a, const Vec3<double>& b) { DRAW_LINE(a, b, col); };
  // The sphere is shown by three great circles, one in each plane of two axes.
  CircleIn(cs, cs.I, cs.J, r, n, line);
  CircleIn(cs, cs.I, cs.K, r, n, line);
  CircleIn(cs, cs.J, cs.K, r, n, line);
}

// ---- curves and polygons ----

namespace {

template <class Line>
void Polyline(const VectorArray<Vec3<double>, double>& pts, Line&& line) {
  // Fewer than two points draw nothing.
  for (int k = 1; k < pts.count; ++k) line(pts.items[k - 1], pts.items[k]);
}

// Every segment's division points with its own end point, so joints repeat.
void ChainPoints(VectorArray<Vec3<double>, double>& out, const Container<BaseSegment<double>>& segs, int div) {
  VectorArray<Vec3<double>, double> one;
  for (int i = 0; i < segs.count; ++i) {
    // A null segment is skipped, and the polyline then runs straight from the end of the segment
    // before it to the start of the one after.
    if (!segs.items[i]) continue;
    one.Reset();
    segs.items[i]->CalcSpanDivPoints(one, div, false);
    for (int k = 0; k < one.count; ++k) out.Add(one.items[k], one.count);
  }
}

}  // namespace

void Viewport::DRAW_NSEG(const BaseSegment<double>& seg, e_Col col) {
  VectorArray<Vec3<double>, double> pts;
  seg.CalcSpanDivPoints(pts, NurbsDiv(), false);
  Polyline(pts, [&](const Vec3<double>& a, const Vec3<double>& b) { DRAW_LINE(a, b, col); });
}

void Viewport::DRAW_NSEG(const BaseSegment<double>& seg, double t0, double t1, e_Col col) {
  VectorArray<Vec3<double>, double> pts;
  seg.CalcSpanDivPoints(pts, t0, t1, NurbsDiv());
  Polyline(pts, [&](const Vec3<double>& a, const Vec3<double>& b) { DRAW_LINE(a, b, col); });
}

void Viewport::DRAW_CUR(const Container<BaseSegment<double>>& segs, bool, e_Col col) {
  VectorArray<Vec3<double>, double> pts;
  ChainPoints(pts, segs, NurbsDiv());
  Polyline(pts, [&](const Vec3<double>& a, const Vec3<double>& b) { DRAW_LINE(a, b, col); });
}

void Viewport::DRAW_CUR(const Container<BaseSegment<double>>& segs, bool, const CSys<double>& cs, e_Col col) {
  VectorArray<Vec3<double>, double> pts;
  ChainPoints(pts, segs, NurbsDiv());
  // The point is copied first because the result is written into the same element.
  for (int k = 0; k < pts.count; ++k) cs.CalcPntCsToWorld(pts.items[k], Vec3<double>(pts.items[k]));
  Polyline(pts, [&](const Vec3<double>& a, const Vec3<double>& b) { DRAW_LINE(a, b, col); });
}

void Viewport::DRAW_POLYGON(const Pol& pol, const CSys<double>& cs, e_Col col) {
  const int n = pol.points.count;
  if (n == 0 || !pol.pnts) return;
  Vec3<double> a, b;
  // The remainder joins the last point to the first: with 4 points, k = 3 draws from point 3 to
  // point 0.
  for (int k = 0; k < n; ++k) {
    cs.CalcPntCsToWorld(a, pol.Pos(k));
    cs.CalcPntCsToWorld(b, pol.Pos((k + 1) % n));
    DRAW_LINE(a, b, col);
  }
}

void Viewport::DRAW_POLYGON(const Pol& pol, e_Col col) {
  const int n = pol.points.count;
  if (n == 0 || !pol.pnts) return;
  for (int k = 0; k < n; ++k) DRAW_LINE(pol.Pos(k), pol.Pos((k + 1) % n), col);
}

void Viewport::DRAW_SURF(const Surf& surf, e_Col col) {
  for (int j = 0; j < surf.IhCount(); ++j) {
    const Container<BaseSegment<double>>& loop = surf[j];
    // Both counts bound the loop, so an edge number with no segment in the loop is not read.
    for (int k = 0; k < surf.EdgCount(j) && k < loop.count; ++k)
      if (surf.IsEdgAlloc(k) && surf.IsEdgOuterNotSing(j, k) && loop.items[k]) DRAW_NSEG(*loop.items[k], col);
  }
}

void Viewport::DRAW_PICKSEG(const GObj& obj, const GeomPick<double>& pick, e_Col col) {
  const int item = pick.ItemI(), e = pick.EdgI();
  // The numbers in the pick are checked against what the object holds now, and each index is
  // tested before its pointer is read. A pick that no longer fits draws nothing.
  auto inRange = [](int i, int n) { return i >= 0 && i < n; };
  if (pick.IsCurPick()) {
    const Container<Cur>& curves = obj.curs.curves;
    if (!inRange(item, curves.count) || !curves.items[item]) return;
    const Container<BaseSegment<double>>& segs = curves.items[item]->segs;
    if (inRange(e, segs.count) && segs.items[e]) DRAW_NSEG(*segs.items[e], col);
  } else if (pick.IsPolEdgI()) {
    const Container<Pol>& pols = obj.polys.pols;
    if (!inRange(item, pols.count) || !pols.items[item]) return;
    const Pol& pol = *pols.items[item];
    const int n = pol.points.count;
    // Edge e of a polygon runs from point e to the next one, and the last edge returns to point 0.
    if (inRange(e, n) && pol.pnts) DRAW_LINE(pol.Pos(e), pol.Pos((e + 1) % n), col);
  } else if (pick.IsSurfEdgI()) {
    const Container<Surf>& surfs = obj.polys.surfs;
    if (!inRange(item, surfs.count) || !surfs.items[item]) return;
    const Surf& surf = *surfs.items[item];
    if (!inRange(pick.Ih(), surf.IhCount())) return;
    const Container<BaseSegment<double>>& loop = surf[pick.Ih()];
    if (inRange(e, loop.count) && loop.items[e]) DRAW_NSEG(*loop.items[e], col);
  }
}

void Viewport::DRAW_NSEGEND(const Container<Cur>& curves, const GeomPick<double>& pick, e_Col col) {
  const int item = pick.ItemI(), e = pick.EdgI();
  if (item < 0 || item >= curves.count || !curves.items[item]) return;
  const Container<BaseSegment<double>>& segs = curves.items[item]->segs;
  if (e < 0 || e >= segs.count || !segs.items[e]) return;
  const BaseSegment<double>& seg = *segs.items[e];
  // Only the half of the segment next to the picked end is drawn. With parameters 0, 0.5 and 1 for
  // start, middle and end, an EdgPntI of 0 draws 0 to 0.5 and any other value 0.5 to 1.
  const bool second = pick.EdgPntI() != 0;
  const double t0 = second ? seg.MidT() : seg.StartT(), t1 = second ? seg.EndT() : seg.MidT();
  Vec3<double> a, b;
  seg.CalcPnt(a, t0);
  seg.CalcPnt(b, t1);
  DRAW_PNT(a, 1, col);
  DRAW_PNT(b, 1, col);
  // A Count of 2 is drawn as a single straight line and needs no division into points.
  if (seg.Count() == 2)
    DRAW_LINE(a, b, col);
  else
    DRAW_NSEG(seg, t0, t1, col);
}

void Viewport::DRAW_BUB(const BBubble<double>& bubble, e_Col col) {
  const CSys<double> cs{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), bubble.centre};
  // The sphere lies along the world axes; 32 lines per quarter make 128 for each circle.
  DRAW_SPH(cs, bubble.radius, 32, col);
}

void Viewport::DRAW_INST_COL(const ShpInst& inst, e_Col col) {
  const Vec3<double>& s = inst.size;
  const double scale = inst.collScale;
  // A copy, because the cases below move its origin.
  CSys<double> cs = inst.cs;
  switch (inst.collType) {
    case 3: {
      // The radius is half the diagonal of the base, so the circle passes through the corners at
      // scale 1: a 3 x 4 base gives 2.5. The scale widens the cylinder but leaves its height s.z
      // alone.
      const double r = std::sqrt(s.x * s.x + s.y * s.y) * 0.5 * scale;
      inst.CalcCylCentDown(cs.O);
      DRAW_CIRC(cs, r, 8, col);
      cs.O = cs.O + inst.cs.K * s.z;
      DRAW_CIRC(cs, r, 8, col);
      break;
    }
    case 2: {
      BBox<double> box;
      // The box grows about its own middle: a side of 10 runs from 0 to 10 at scale 1 and from -1
      // to 11 at scale 1.2.
      box.min = s * (0.5 - 0.5 * scale);
      box.max = s * (0.5 + 0.5 * scale);
      box.valid = true;
      DRAW_BOX(cs, box, col);
      break;
    }
    case 1:
      inst.CalcBubCent(cs.O);
      // Half the space diagonal reaches the corners of the size box at scale 1.
      DRAW_SPH(cs, s.Length() * 0.5 * scale, 8, col);
      break;
    default:
      break;
  }
}
