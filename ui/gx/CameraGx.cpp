// Software cameras: look-at, orthographic and perspective matrices as OpenGL builds them.

#include "ui/gx/CameraGx.h"

#include <cmath>

namespace {

Vec3<double> CameraToDouble(const Vec3<float>& v) { return Vec3<double>(v.x, v.y, v.z); }
Vec3<float> CameraToFloat(const Vec3<double>& v) { return Vec3<float>(float(v.x), float(v.y), float(v.z)); }

}  // namespace

CameraGx::CameraGx() : thisSM(this) {}
CameraGx::~CameraGx() = default;
CameraGx* CameraGx::MakeNew() { return new SfCameraGx(); }

void CameraGx::SetCSYS(const CSys<double>& frame) {
  if (projMode != 0 && projMode != 1) return;
  // The target is placed one step of K in front of the eye: an eye at (0, 0, 5) with K (0, 0, 1)
  // aims at (0, 0, 4).
  const Vec3<float> aim = eye - CameraToFloat(frame.K);
  const Vec3<float> upI = CameraToFloat(frame.I);
  const Vec3<float> from = eye;
  if (projMode == 0)
    SetPerspectiveLookAt(from, aim, upI, zNear, zFar, fovX, fovY);
  else
    SetOrthoLookAt(from, aim, upI, zNear, zFar, orthoWidth, orthoHeight);
}

CSys<double> CameraGx::GetCSYS() const {
  const Vec3<float> f = UnitVec(target - eye);
  const Vec3<float> i = UnitVec(Vec3<float>::CrossRight(up, f));
  const Vec3<float> j = UnitVec(Vec3<float>::CrossRight(i, f));
  CSys<double> c;
  c.I = CameraToDouble(i);
  c.J = CameraToDouble(j);
  c.K = CameraToDouble(-f);
  c.O = CameraToDouble(eye);
  return c;
}

SfCameraGx::SfCameraGx() = default;
SfCameraGx::~SfCameraGx() = default;

void SfCameraGx::Refresh() {
  viewMatrix.SetGLViewLookAt(target, eye, up);
  Mat4<float>& p = projMatrix;
  // Cleared first because each branch sets only its own entries, and a switch of mode would
  // otherwise leave the other mode's values behind.
  for (float& e : p.m) e = 0;
  if (projMode != 0) {
    p.m[0] = 2 / orthoWidth;
    p.m[5] = 2 / orthoHeight;
    // Maps the near plane to -1 and the far plane to 1. With near 1 and far 3, m[10] is -1 and
    // m[14] is -2, so view z -1 gives 1 - 2 = -1 and z -3 gives 3 - 2 = 1. The two distances must
    // differ, or this divides by zero.
    p.m[10] = -2 / (zFar - zNear);
    p.m[14] = -(zFar + zNear) / (zFar - zNear);
    p.m[15] = 1;
  } else {
    p.m[0] = 1 / std::tan(fovX / 2);
    p.m[5] = 1 / std::tan(fovY / 2);
    p.m[10] = -(zFar + zNear) / (zFar - zNear);
    // Makes w the distance in front of the eye, so dividing by w is what shrinks far things.
    p.m[11] = -1;
    p.m[14] = -2 * zFar * zNear / (zFar - zNear);
  }
  viewProjMatrix = projMatrix * viewMatrix;
}

Vec3<float> SfCameraGx::WorldToScreen(const Vec3<float>& p) const {
  const Vec4<float> s = viewProjMatrix.Transform(Vec4<float>(p.x, p.y, p.z, 1));
  return Vec3<float>(s.x, s.y, s.z);
}

void SfCameraGx::SetLookAt(int32_t mode, const Vec3<float>& e, const Vec3<float>& t, const Vec3<float>& u, float n,
                           float f) {
  projMode = mode;
  eye = e;
  target = t;
  zNear = n;
  zFar = f;
  // Only the part of the given up vector across the line of sight counts.
  const Vec3<float> d = t - e;
  // The double cross product removes the part of u along d: d (0, 0, -1) and u (0, 1, 1) give (0,
  // 1, 0). A u parallel to d leaves a zero vector before UnitVec. The matrices are not rebuilt
  // here; callers do that after storing the extents.
  up = UnitVec(Vec3<float>::CrossRight(d, Vec3<float>::CrossRight(u, d)));
}

void SfCameraGx::SetPerspectiveLookAt(const Vec3<float>& e, const Vec3<float>& t, const Vec3<float>& u, float n,
                                      float f, float fx, float fy) {
  SetLookAt(0, e, t, u, n, f);
  fovX = fx;
  fovY = fy;
  Refresh();
}

void SfCameraGx::SetOrthoLookAt(const Vec3<float>& e, const Vec3<float>& t, const Vec3<float>& u, float n, float f,
                                float w, float h) {
  SetLookAt(1, e, t, u, n, f);
  orthoWidth = w;
  orthoHeight = h;
  Refresh();
}

// The width and height stay those of the last SetOrthoLookAt, or 1 by 1 before it.
void SfCameraGx::SetOrtho() {
  projMode = 1;
  Refresh();
}

void SfCameraGx::SetOrthoTop() { SetOrtho(); }
void SfCameraGx::SetOrthoLeft() { SetOrtho(); }
void SfCameraGx::SetOrthoFront() { SetOrtho(); }

ViewportGx::ViewportGx() : thisSM(this) {}
ViewportGx::~ViewportGx() = default;
ViewportGx* ViewportGx::MakeNew() { return new SfViewportGx(); }

SfViewportGx::SfViewportGx() = default;
SfViewportGx::~SfViewportGx() = default;
void SfViewportGx::Use() const {}
