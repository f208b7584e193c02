#include "view/LwViewport.h"

#include <cmath>

#include "hostsdk/tool.h"
#include "options/Options.h"

namespace {

Vec3<double> V(const double v[3]) { return Vec3<double>(v[0], v[1], v[2]); }

Vec3<double> Unit(const Vec3<double>& v) {
  const double l = std::sqrt(v.Dot(v));
  return l > 0 ? v * (1 / l) : v;
}

int Style(e_Col col) { return col == 0 || col == 6 ? HS_WIRE_DASHED : HS_WIRE_SOLID; }

}  // namespace

LwViewport::LwViewport() {
  pixSize = 1.0 / 6300.0;
  viewCs = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0)};
}

LwViewport::~LwViewport() {}

void LwViewport::RefreshDown(const st_LWToolEvent* e) {
  const Vec3<double> dx = V(e->dx), up = V(e->dy) * -1.0;
  const double px = std::sqrt(dx.Dot(dx));
  if (std::isfinite(px) && px > 0) pixSize = px;
  viewCs.I = Unit(dx);
  viewCs.J = Unit(up);
  viewCs.K = Unit(V(e->forward));
  if (e->portAxis == HS_PORT_PERSPECTIVE) {
    pAxis = 6;
    viewCs.O = V(e->posRaw);
    // The eye sits back along the ray by the focal length kept in the options record.
    const double focal = options.object ? options.object->d456 : 997.6312;
    camRay = BRay<double>(V(e->posRaw) - Unit(V(e->ray)) * (focal * pixSize), Unit(V(e->ray)));
  } else {
    // The port axis with the sign of the view axis: the view looks along -axis.
    const Vec3<double> a = V(e->axis);
    const int k = e->portAxis >= 0 && e->portAxis < 3 ? e->portAxis : 1;
    pAxis = a[k] < 0 ? k + 3 : k;
    viewCs.O = Vec3<double>(0, 0, 0);
    camRay = BRay<double>(V(e->posRaw), Unit(V(e->ray)));
  }
}

void LwViewport::RefreshDraw(st_LWWireDrawAccess* wire, CSnap*) {
  access = wire;
  if (!wire) return;
  if (std::isfinite(wire->pxScale) && wire->pxScale > 0) pixSize = wire->pxScale;
  pAxis = wire->axis == HS_PORT_PERSPECTIVE ? 6 : wire->axis;
}

void LwViewport::DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col col) {
  if (!access) return;
  const float fa[3] = {float(a.x), float(a.y), float(a.z)}, fb[3] = {float(b.x), float(b.y), float(b.z)};
  access->moveTo(access->data, fa, Style(col));
  access->lineTo(access->data, fb, 0);
}

void LwViewport::DRAW_PNT(const Vec3<double>& p, e_BrushSize size, e_Col col) {
  static const double kRadius[4] = {0.05, 0.1, 0.2, 0.4};
  if (!access || size < 0 || size > 3) return;
  const float fp[3] = {float(p.x), float(p.y), float(p.z)};
  access->moveTo(access->data, fp, Style(col));
  access->circle(access->data, kRadius[size], 101);
}

void LwViewport::DRAW_TEXT(const Vec3<double>& p, const char* text, e_Col col) {
  if (!access || !text) return;
  const float fp[3] = {float(p.x), float(p.y), float(p.z)};
  access->moveTo(access->data, fp, Style(col));
  access->text(access->data, text, 1);
}

void LwViewport::DRAW_TEXT_UP(const Vec3<double>& p, int n, const char* text, e_Col col) {
  DRAW_TEXT(p + viewCs.J * (n * PixSize()), text, col);
}

void LwViewport::DRAW_TEXT_RIGHT(const Vec3<double>& p, int n, const char* text, e_Col col) {
  DRAW_TEXT(p + viewCs.I * (n * PixSize()), text, col);
}

void LwViewport::DRAW_CROSS(const Vec3<double>& p, int n, const CSys<double>& cs, e_Col col) {
  const double l = n * PixSize();
  DRAW_LINE(p - cs.I * l, p + cs.I * l, col);
  DRAW_LINE(p - cs.J * l, p + cs.J * l, col);
}
