/*
 * Host events and draw accesses become a view frame, a pixel size and a camera ray here, and
 * drawing calls are passed on to the current access. A press goes through RefreshDown, which in
 * perspective hands it to RefreshCamera; two presses in an unchanged view yield a focal length for
 * the options record, and later presses place the camera from that record even when they cannot
 * measure it anew. RefreshDraw has to bind an access before the primitives draw, since without one
 * they return at once. Sizes on screen are pixel counts multiplied by the access's scale.
 */
#include "view/LwViewport.h"

#include <cmath>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "document/LwScene.h"
#include "hostsdk/tool.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/SnapRes.h"

namespace {

constexpr double kNoScalePix = 1.0 / 6300.0;
constexpr double kSameViewAngle = 0.1;  // presses closer than this (radians) cannot triangulate
constexpr double kParallel = 1e-9;      // sine or cosine below which directions count as parallel or square

Vec3<double> V(const double v[3]) { return Vec3<double>(v[0], v[1], v[2]); }

Vec3<double> Unit(const Vec3<double>& v) {
  Vec3<double> u = v;
  u.Normalize();
  return u;
}

// -1 is the host's perspective; anything the tables cannot index is taken as perspective too.
e_PAxis ViewType(int axis) { return axis >= 0 && axis <= 7 ? axis : 6; }

// Lengths are divided by the pixel size, so NaN, infinite, zero and negative scales are replaced.
double UsableScale(double s) { return std::isfinite(s) && s > 0 ? s : kNoScalePix; }

int Style(e_Col col) { return col == 0 || col == 6 ? HS_WIRE_DASHED : HS_WIRE_SOLID; }

// The host reads points in single precision; it copies them before the call returns.
const float* HostPnt(const Vec3<double>& p) {
  // One buffer serves all calls, so a result is valid until the next call; two points must go to
  // the host in separate calls, as DRAW_LINE does.
  static float buffer[3];
  buffer[0] = float(p.x), buffer[1] = float(p.y), buffer[2] = float(p.z);
  return buffer;
}

double Cross2(const Vec2<double>& a, const Vec2<double>& b) { return a.x * b.y - a.y * b.x; }

bool Near(const Vec3<double>& a, const Vec3<double>& b, double e) {
  return std::fabs(a.x - b.x) <= e && std::fabs(a.y - b.y) <= e && std::fabs(a.z - b.z) <= e;
}

// atan2 of sine and cosine parts needs no unit vectors and stays accurate for small angles, where
// acos would not.
double AngleBetween(const Vec3<double>& a, const Vec3<double>& b) {
  return std::atan2(Vec3<double>::CrossRight(a, b).Length(), a.Dot(b));
}

// The focal length is counted in pixels: RefreshCamera divides by the pixel size to store it and
// multiplies by the current one to use it, so it holds at another zoom.
double StoredFocal() { return options.object ? options.object->d456 : OPTIONS::FOCAL_DEFAULT; }

void CornerText(st_LWWireDrawAccess* access, const Vec3<double>& a, const Vec3<double>& corner,
                const Vec3<double>& b, const char* text) {
  // The two legs add up to a direction into the corner, and the negative factor turns it outwards.
  // Legs (1,0,0) and (0,1,0) at a scale of 0.1 shift the text 2 units towards (-1,-1,0).
  const Vec3<double> dir = Unit((b - corner) + (a - corner));
  const Vec3<double> pos = corner + dir * (-20 * access->pxScale);
  access->moveTo(access->data, HostPnt(pos), 0);
  access->text(access->data, text ? text : "", 1);
}

}  // namespace

LwViewport::LwViewport() {
  pixSize = kNoScalePix;
  viewCs = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0)};
}

LwViewport::~LwViewport() {}

// Without an event the state of the previous press stays in force.
void LwViewport::RefreshDown(const st_LWToolEvent* e) {
  if (!e) return;
  pAxis = ViewType(e->portAxis);
  const Vec3<double> dx = V(e->dx);
  // A zero step would make every later length and the focal estimate infinite.
  pixSize = UsableScale(dx.Length());
  viewCs.O = Vec3<double>(0, 0, 0);
  viewCs.I = Unit(dx);
  viewCs.J = Unit(-V(e->dy));  // the host's y step points down the screen
  viewCs.K = Unit(Vec3<double>::CrossRight(viewCs.J, viewCs.I));
  if (pAxis == 6 || pAxis == 7)
    RefreshCamera(Press{V(e->posRaw), dx, V(e->dy), V(e->forward), V(e->ray)});
}

void LwViewport::RefreshCamera(const Press& press) {
  history[historyIdx] = press;
  // The slots alternate, so history[0] may be the newer press; the estimate below does not depend
  // on which came first.
  historyIdx ^= 1;
  const Press& s0 = history[0];
  const Press& s1 = history[1];
  const double e = 0.01 * pixSize;
  // The focal length can be measured only if the camera stood still between the presses, so steps
  // and forward direction must agree within a hundredth of a pixel.
  const bool sameView = Near(s0.dx, s1.dx, e) && Near(s0.dy, s1.dy, e) && Near(s0.forward, s1.forward, e);
  if (sameView && AngleBetween(s0.ray, s1.ray) > kSameViewAngle) {
    // Both rays pass through the eye: meet them in the plane of the first ray and the second
    // press.
    const Vec3<double> u = Unit(s0.pos - s1.pos), w = Unit(s0.pos + s0.ray - s1.pos);
    // u runs between the two presses and v is square to it in the shared plane. In these two
    // coordinates the rays become lines that meet, even if in space they narrowly miss each other.
    const Vec3<double> n = Unit(Vec3<double>::CrossRight(w, u)), v = Unit(Vec3<double>::CrossRight(u, n));
    auto plane = [&](const Vec3<double>& p) { return Vec2<double>(p.Dot(u), p.Dot(v)); };
    const Vec2<double> a = plane(s0.pos), c = plane(s1.pos);
    const Vec2<double> da = plane(s0.pos + s0.ray) - a, db = plane(s1.pos + s1.ray) - c;
    // Lines (nearly) parallel in that plane put the eye at no usable distance.
    const double den = Cross2(da, db);
    if (std::fabs(den) > kParallel * da.Length() * db.Length()) {
      // Solves a + t·da on the line through c along db. With a = (2,0), c = (0,0), da = (-1,1) and
      // db = (1,1), den is -2 and t is 1, which meets at (1,1).
      const double t = -Cross2(a - c, db) / den;
      const Vec3<double> eye = s0.pos + s0.ray * t;
      // The distance is taken along the viewing direction, not along the ray: 50 units at a pixel
      // size of 0.05 make 1000.
      const double focal = std::fabs((eye - s0.pos).Dot(Unit(s0.forward))) / pixSize;
      if (std::isfinite(focal) && focal > 0 && options.object) options.object->d456 = focal;
    }
  }
  const Vec3<double> r = -press.ray;
  const double len = r.Length() * press.forward.Length();
  const double cosine = len > 0 ? r.Dot(press.forward) / len : 0;
  // A ray in the view plane (cosine 0, as far as it can be told) gives no camera distance.
  if (std::fabs(cosine) > kParallel) {
    // Dividing by the cosine lengthens the way along a slanted ray: focal 1000, pixel size 0.05
    // and cosine 0.5 give 100, of which 50 lie along forward for a unit ray. The cosine's sign
    // cancels that of r, so the eye ends up on the side forward points to.
    const double k = StoredFocal() * pixSize / cosine;
    // A result that is not finite leaves the camera of an earlier press in place.
    if (std::isfinite(k)) camRay = BRay<double>(press.pos + r * k, r);
  }
  if (camRay.dir.LengthSq() > 0) camRay.ProjPntToRayNorm(viewCs.O, press.pos);
  else viewCs.O = press.pos;
}

void LwViewport::RefreshDraw(st_LWWireDrawAccess* wire, CSnap* snap) {
  // Stored even when null, which turns the drawing calls into no-ops.
  access = wire;
  if (!wire) return;
  pAxis = ViewType(wire->axis);
  pixSize = UsableScale(wire->pxScale);
  if (pAxis >= 0 && pAxis <= 2) viewCs.AllocPAxisLeft(pAxis);
  // In perspective the frame is borrowed from the viewport of the scene's event; if there is none,
  // the own frame stays.
  if (pAxis == 6 && snap)
    if (LwScene* scene = lw_scene.object)
      if (const Viewport* pressed = scene->event.view.Obj()) viewCs = pressed->CSysC();
  // Drawn last, because the result uses the frame and pixel size set above.
  if (snap) snap->SnapResultM().Draw(*this, *snap);
}

void LwViewport::DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col col) {
  if (!access) return;
  access->moveTo(access->data, HostPnt(a), Style(col));
  access->lineTo(access->data, HostPnt(b), 0);
}

void LwViewport::DRAW_PNT(const Vec3<double>& p, e_BrushSize size, e_Col col) {
  static const double kRadius[4] = {0.05, 0.1, 0.2, 0.4};
  if (!access || size < 0 || size > 3) return;
  access->moveTo(access->data, HostPnt(p), Style(col));
  access->circle(access->data, kRadius[size], 101);
}

void LwViewport::DRAW_TEXT(const Vec3<double>& p, const char* text, e_Col col) {
  if (!access) return;
  access->moveTo(access->data, HostPnt(p), Style(col));
  access->text(access->data, text ? text : "", 1);
}

// Reads the access unchecked, so callers test it first. At a scale of 0.01, n = 30 gives an offset
// of 0.3.
Vec3<double> LwViewport::Offset(int n, bool up) const {
  Vec3<double> dir = up ? viewCs.J : viewCs.I;
  if (access->axis >= 0 && access->axis <= 5) {
    // The positive world axis, whatever way the screen shows it.
    dir = Vec3<double>(0, 0, 0);
    dir[up ? yaxis[access->axis] : xaxis[access->axis]] = 1;
  }
  // A scale that is not finite puts the text on the point itself.
  const double scale = std::isfinite(access->pxScale) ? access->pxScale : 0;
  return dir * (n * scale);
}

void LwViewport::DRAW_TEXT_UP(const Vec3<double>& p, int n, const char* text, e_Col col) {
  if (access) DRAW_TEXT(p + Offset(n, true), text, col);
}

void LwViewport::DRAW_TEXT_RIGHT(const Vec3<double>& p, int n, const char* text, e_Col col) {
  if (access) DRAW_TEXT(p + Offset(n, false), text, col);
}

int LwViewport::NurbsDiv() const { return options.object ? options.object->i468 : 16; }

int LwViewport::WghtDigits() const { return SnapOpt::OptInt(SnapOpt::TAG_DELTA_WEIGHT_PREC, 2); }

int LwViewport::KnotDigits() const {
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  Tag* units = g ? g->TagAt(GlobalOpt::TAG_UNITS) : nullptr;
  // The cast below relies on this exact key. Whatever is absent on the way to the digits, the
  // answer falls back to 2.
  if (!units || !units->value.object || units->value.object->CellSKey() != UnitsData::SKEY) return 2;
  Tag* digits = static_cast<HCell*>(units->value.object)->TagAt(UnitsData::TAG_KNOT_DIGITS);
  return digits ? digits->Int() : 2;
}

int LwViewport::viewportSnapHandle(const Vec3<double>* points, int count, BEvent* event) const {
  if (!points || !event) return -1;
  const double grip = GripSize();
  const BRay<double>& ray = event->EventRay();
  const e_PAxis a = event->PAxis();
  const Viewport* view = event->view.Obj();
  const Vec3<double>& normal = view ? view->CSysC().K : viewCs.K;
  // The first point within reach wins, not the nearest, so the order of the array is the priority.
  for (int j = 0; j < count; ++j) {
    const Vec3<double>& p = points[j];
    if (a >= 0 && a <= 5) {
      // The two axes across the view: 1 and 2 for depth 0, 0 and 2 for depth 1, 0 and 1 for depth
      // 2.
      const int depth = a % 3, i0 = depth == 0 ? 1 : 0, i1 = depth == 2 ? 1 : 2;
      if (std::fabs(p[i0] - ray.origin[i0]) <= grip && std::fabs(p[i1] - ray.origin[i1]) <= grip) return j;
      continue;
    }
    Vec3<double> hit;
    if (event->IsPntInFront(p) && ray.IntersectRayPlane(hit, p, normal) && (hit - p).Length() <= grip)
      return j;
  }
  return -1;
}

bool drawDistanceToCorner(st_LWWireDrawAccess* access, const Vec3<double>& a, const Vec3<double>& corner,
                          const Vec3<double>& b, double distance) {
  // False also without an access, so true means that text was sent to the host.
  if (!access || distance == 0) return false;
  DynamicString<char> text;
  GlobalOpt::PrintfDist(text, distance);
  CornerText(access, a, corner, b, text.Text());
  return true;
}

void drawTextToCorner(st_LWWireDrawAccess* access, const Vec3<double>& a, const Vec3<double>& corner,
                      const Vec3<double>& b, const char* text) {
  if (access) CornerText(access, a, corner, b, text);
}
