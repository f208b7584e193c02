/*
 * Turns the host's tool callbacks into the event state that tools read. Down starts a gesture: it
 * takes the viewport, key flags and principal axis, and Adjust then reuses that view and axis at
 * each drag step, so Down has to come first. Both go through FillPosition for the ray and the
 * snapped point. Length snapping stands apart and reads the snap options anew at each call.
 */
#include "host/LwEvent.h"

#include <climits>
#include <cmath>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/system/SysIO.h"
#include "host/LwSysIO.h"
#include "hostsdk/tool.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "view/LwViewport.h"

namespace {

Vec3<double> V(const double v[3]) { return Vec3<double>(v[0], v[1], v[2]); }

Vec3<double> Unit(const Vec3<double>& v) {
  const double l = std::sqrt(v.Dot(v));
  return l > 0 ? v * (1 / l) : v;
}

const Cell* SnapValue(int tag) {
  SnapOpt* s = g_opt.object ? g_opt.object->Snap() : nullptr;
  Tag* t = s ? s->TagAt(tag) : nullptr;
  return t ? t->value.object : nullptr;
}

}  // namespace

LwEvent::~LwEvent() {}

void LwEvent::FillPosition(const st_LWToolEvent* e) {
  eventRay.origin = V(e->posSnap);
  if (e->portAxis == HS_PORT_PERSPECTIVE) {
    // The ray runs from the eye through the snapped point; with no view the world origin stands in
    // for the eye.
    eventRay.dir = Unit(eventRay.origin - (view ? view->CamRay().origin : Vec3<double>()));
  } else {
    Vec3<double> d(0, 0, 0);
    // An axis outside 0 to 2 leaves the direction zero.
    if (e->portAxis >= 0 && e->portAxis < 3) d[e->portAxis] = 1;
    eventRay.dir = d;
  }
  // The host's grid applies only under the "LW" grid mode; elsewhere the raw point is rounded, if
  // at all, by this program's own grid.
  const bool hostGrid = options.object && options.object->snapOptions.gridMode == 1;
  snapOut = hostGrid ? V(e->posSnap) : V(e->posRaw);
  snapOutLost = false;
}

void LwEvent::Down(const st_LWToolEvent* e, LwViewport* viewport) {
  kind = 0;
  // Set before FillPosition, which takes the perspective eye from this view.
  if (view.Obj() != viewport) view = viewport;
  viewport->RefreshDown(e);
  if (!sys.object) sys.Alloc();
  flags = (SysIO::IsKeyPressed(KEY_SHIFT) ? 1 : 0) | (e->flags & HS_TOOLF_CONSTRAIN ? 2 : 0);
  FillPosition(e);
  const CSys<double>& cs = view->CSysC();
  Vec3<double> hit;
  cs.IntersectEventCSys(hit, eventRay);
  cs.CalcPntWorldToCs(eventVpt, hit);
  pressVpt = eventVpt;
  platfDrag = 0;
  pAxis = Unit(V(e->axis)).RecognizePAxis(1e-10);
  extra = V(e->ray);
}

void LwEvent::Adjust(const st_LWToolEvent* e) {
  kind = 2;
  FillPosition(e);
  // Projects the travel on the unit of dx, so the length of dx does not scale it.
  platfDrag = V(e->deltaSnap).Dot(Unit(V(e->dx)));
  if (view) view->CSysC().IntersectEventCSysCsFast(eventVpt, eventRay, pAxis);
  extra = V(e->ray);
}

int LwEvent::SnapPlatfLenght(double& length) {
  const Cell* mode = SnapValue(SnapOpt::TAG_MODE);
  const Cell* grid = SnapValue(SnapOpt::TAG_GRID);
  const Cell* unit = SnapValue(SnapOpt::TAG_GRID_UNIT);
  const int m = mode && IsKindOfKey(mode->CellSKey(), EnumICell::SKEY) ? static_cast<const EnumICell*>(mode)->Int() : 0;
  const bool on = grid && grid->CellSKey() == BoolCell::SKEY && static_cast<const BoolCell*>(grid)->value;
  if ((m != 1 && m != 2) || !on || !unit || !IsKindOfKey(unit->CellSKey(), DblCell::SKEY)) return 0;
  const double a = static_cast<const DblCell*>(unit)->value;
  // A step that cannot divide, or a length that cannot be counted in int steps, is left alone.
  if (!std::isfinite(a) || !(a > 1e-12) || !std::isfinite(length)) return 0;
  // Halves round away from zero: with step 0.5, 1.3 gives floor(3.1) = 3 and length 1.5, while
  // -1.3 gives -3 and -1.5.
  double n = length > 0 ? std::floor((length + a / 2) / a) : std::ceil((length - a / 2) / a);
  // The spare step at either end keeps n an int after the correction below.
  if (!(n >= double(INT_MIN) + 1 && n <= double(INT_MAX) - 1)) return 0;
  double d = n * a;
  if (length - d < -a / 2) d -= a, n -= 1;
  else if (length - d > a / 2) d += a, n += 1;
  length = d;
  return int(n);
}
