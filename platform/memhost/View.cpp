// Events from the view model, and the wire-draw recorders.
#include "memhost/View.h"

#include <cmath>
#include <cstring>

namespace memhost {

namespace {

// Converts between screen pixels and model space for axis and perspective views, and records wire
// drawing as a list of calls. A view is set up as a right, up and toward-viewer basis plus a
// scale. ToScreen projects a point with it and RawAt goes the other way; Event calls RawAt for
// both the current and the press position to fill in a tool event. The recorders fill an access
// table with callbacks that append to their own list, reached through the data pointer.
double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The result is built in a local array first, so out may be the same array as a or b.
void Cross(const double a[3], const double b[3], double out[3]) {
  double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  std::memcpy(out, r, sizeof r);
}

// A zero vector is left as it is, which avoids a division by zero.
void Unit(double v[3]) {
  double l = std::sqrt(Dot(v, v));
  if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
}

void Set(double out[3], double x, double y, double z) { out[0] = x, out[1] = y, out[2] = z; }

// With step 0.5, 1.3 becomes round(2.6) * 0.5 = 1.5. A step of 0 or less turns snapping off.
double Snap(double v, double step) { return step > 0 ? std::round(v / step) * step : v; }

}  // namespace

View View::Axis(int axis, double pixel) {
  View v;
  v.portAxis = axis;
  v.pixel = pixel;
  switch (axis) {
    case 0: Set(v.I, 0, 0, 1), Set(v.J, 0, 1, 0), Set(v.K, 1, 0, 0); break;
    case 2: Set(v.I, -1, 0, 0), Set(v.J, 0, 1, 0), Set(v.K, 0, 0, 1); break;
    // Any other axis falls back to 1, and portAxis is corrected too because Event uses it as an
    // array index.
    default: v.portAxis = 1, Set(v.I, 1, 0, 0), Set(v.J, 0, 0, 1), Set(v.K, 0, 1, 0); break;
  }
  return v;
}

View View::Perspective(const double eye[3], const double target[3], double focalPx) {
  View v;
  v.portAxis = HS_PORT_PERSPECTIVE;
  std::memcpy(v.eye, eye, sizeof v.eye);
  std::memcpy(v.target, target, sizeof v.target);
  v.focal = focalPx;
  Set(v.K, eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]);
  // The distance must be taken before K is normalised, as the pixel size below depends on it.
  double dist = std::sqrt(Dot(v.K, v.K));
  Unit(v.K);
  // Up is world Y seen from the view, or Z when looking along Y. Right = K x J, so that J x I
  // gives K as for the axis views.
  double up[3] = {0, 1, 0};
  if (std::fabs(v.K[1]) > 0.999) Set(up, 0, 0, 1);
  // Removes the part of up that lies along K. For K = (0, 0.6, 0.8), d is 0.6 and J becomes (0,
  // 0.64, -0.48), or (0, 0.8, -0.6) at unit length.
  double d = Dot(up, v.K);
  Set(v.J, up[0] - d * v.K[0], up[1] - d * v.K[1], up[2] - d * v.K[2]);
  Unit(v.J);
  Cross(v.K, v.J, v.I);
  // An eye 5 units from the target with a focal length of 500 gives 0.01 units per pixel.
  v.pixel = focalPx > 0 ? dist / focalPx : 0;
  return v;
}

ScreenPos View::ToScreen(const double w[3]) const {
  ScreenPos s;
  if (portAxis != HS_PORT_PERSPECTIVE) {
    s.x = Dot(w, I) / pixel;
    s.y = -Dot(w, J) / pixel;
    return s;
  }
  double r[3] = {w[0] - eye[0], w[1] - eye[1], w[2] - eye[2]};
  double depth = -Dot(r, K);
  // A point level with the eye or behind it has no projection and yields the centre, (0, 0).
  if (depth <= 0) return s;
  s.x = focal * Dot(r, I) / depth;
  s.y = -focal * Dot(r, J) / depth;
  return s;
}

void View::RawAt(ScreenPos at, double out[3]) const {
  if (portAxis != HS_PORT_PERSPECTIVE) {
    // Depth along K cannot be recovered from the screen, so the point lies on the plane through
    // the origin.
    for (int i = 0; i < 3; ++i) out[i] = (I[i] * at.x - J[i] * at.y) * pixel;
    return;
  }
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = -K[i] * focal + I[i] * at.x - J[i] * at.y;
  Unit(d);
  double toTarget[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
  // Finds where the ray from the eye meets the plane through target perpendicular to K. At the
  // centre d is -K, so t is the eye distance and the point is target itself. This needs a focal
  // length above 0.
  double t = Dot(toTarget, K) / Dot(d, K);
  for (int i = 0; i < 3; ++i) out[i] = eye[i] + t * d[i];
}

st_LWToolEvent View::Event(ScreenPos at, ScreenPos press, int flags) const {
  st_LWToolEvent e;
  std::memset(&e, 0, sizeof e);
  RawAt(at, e.posRaw);
  double raw0[3], snap0[3];
  RawAt(press, raw0);
  for (int i = 0; i < 3; ++i) {
    e.posSnap[i] = Snap(e.posRaw[i], grid);
    snap0[i] = Snap(raw0[i], grid);
    // The difference of two snapped positions, not a snapped difference: on grid 1, moving from
    // 0.4 to 0.6 gives 1.
    e.deltaSnap[i] = e.posSnap[i] - snap0[i];
    e.dx[i] = I[i] * pixel;
    e.dy[i] = -J[i] * pixel;
    e.forward[i] = K[i];
  }
  if (portAxis == HS_PORT_PERSPECTIVE) {
    for (int i = 0; i < 3; ++i) e.ray[i] = e.posRaw[i] - eye[i];
    Unit(e.ray);
    // A free view has no view axis, even when it happens to look straight along a world axis.
    Set(e.axis, 0, 0, 0);
  } else {
    for (int i = 0; i < 3; ++i) e.ray[i] = -K[i];
    Set(e.axis, 0, 0, 0);
    e.axis[portAxis] = 1;
  }
  double sx = at.x - press.x, sy = at.y - press.y;
  // A drag of 3 pixels right and 4 down at 0.01 gives dragDx 0.03, dragDy -0.04 and dragDist 0.05.
  // The sign flips because screen y runs down.
  e.dragDx = sx * pixel;
  e.dragDy = -sy * pixel;
  e.dragDist = std::sqrt(sx * sx + sy * sy) * pixel;
  double dr[3] = {e.posRaw[0] - raw0[0], e.posRaw[1] - raw0[1], e.posRaw[2] - raw0[2]};
  e.dragSpace = std::sqrt(Dot(dr, dr));
  e.portAxis = portAxis;
  e.flags = flags;
  return e;
}

// ---------------------------------------------------------------------------------------------

namespace {

std::vector<WireCall>& Calls(void* data) { return *static_cast<std::vector<WireCall>*>(data); }

void WMoveTo(void* data, const float p[3], int style) {
  WireCall c;
  c.fn = "moveTo", c.mode = style;
  // Copies the coordinates, so the record does not depend on the drawer's array after the call.
  std::memcpy(c.pos, p, sizeof c.pos);
  Calls(data).push_back(c);
}
void WLineTo(void* data, const float p[3], int mode) {
  WireCall c;
  c.fn = "lineTo", c.mode = mode;
  std::memcpy(c.pos, p, sizeof c.pos);
  Calls(data).push_back(c);
}
void WCircle(void* data, double r, int mode) {
  WireCall c;
  c.fn = "circle", c.radius = r, c.mode = mode;
  Calls(data).push_back(c);
}
void WText(void* data, const char* text, int justify) {
  WireCall c;
  c.fn = "text", c.text = text ? text : "", c.mode = justify;
  Calls(data).push_back(c);
}
void PMoveTo(void* data, const float p[3], int mode) { WMoveTo(data, p, mode); }
void PLineTo(void* data, const float p[3], int mode, int flags) {
  WLineTo(data, p, mode);
  // The last entry is the one WLineTo has just added.
  Calls(data).back().flags = flags;
}

}  // namespace

WireRecorder::WireRecorder(const View& v) {
  // Points at this object's own list, so the recorder must stay in place while the table is in
  // use.
  access.data = &calls;
  access.moveTo = WMoveTo;
  access.lineTo = WLineTo;
  access.circle = WCircle;
  access.axis = v.portAxis;
  access.text = WText;
  // Scale and axis are copied here; later changes to the view do not reach this recorder.
  access.pxScale = v.pixel;
}

PtypeWireRecorder::PtypeWireRecorder() {
  access.data = &calls;
  access.moveTo = PMoveTo;
  access.lineTo = PLineTo;
}

}  // namespace memhost
