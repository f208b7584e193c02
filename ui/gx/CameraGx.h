#pragma once
// Cameras turn world points of the drawn previews into normalised device coordinates (OpenGL
// conventions, column vectors); viewports name the pixel rectangle a draw pass fills.

#include <cstdint>

#include "math/CSys.h"
#include "math/Mat.h"
#include "math/Vec.h"
#include "ui/gx/GxSelf.h"

class CameraGx {
  KELBO_GX_SELF_DECL(CameraGx)
  Mat4<float> viewMatrix;
  Mat4<float> projMatrix;
  Mat4<float> viewProjMatrix;  // projection x view; the identity before the first refresh
  int32_t projMode = 0;        // 0 perspective, 1 orthographic
  Vec3<float> eye;             // both zero before the first look-at
  Vec3<float> target;
  Vec3<float> up{0, 0, 1};
  float zNear = 0.1f;
  float zFar = 1000.0f;
  float fovX = 1.5707499f;  // radians, a hair below a right angle
  float fovY = 1.5707499f;
  float orthoWidth = 1.0f;
  float orthoHeight = 1.0f;

  virtual ~CameraGx();

  // Rebuilds view, projection and view-projection from the stored values.
  virtual void Refresh() = 0;
  // View-projection x (p, 1), without dividing by w.
  virtual Vec3<float> WorldToScreen(const Vec3<float>& p) const = 0;
  virtual void SetPerspectiveLookAt(const Vec3<float>& eye, const Vec3<float>& target, const Vec3<float>& up,
                                    float zNear, float zFar, float fovX, float fovY) = 0;
  virtual void SetOrthoLookAt(const Vec3<float>& eye, const Vec3<float>& target, const Vec3<float>& up,
                              float zNear, float zFar, float width, float height) = 0;
  // Switch to the orthographic projection; eye, target and up stay.
  virtual void SetOrthoTop() = 0;
  virtual void SetOrthoLeft() = 0;
  virtual void SetOrthoFront() = 0;

  // Looks along -K of frame with I as up, from the current eye; only in modes 0 and 1.
  void SetCSYS(const CSys<double>& frame);
  // The camera's axes (zero axes where the view is undefined), its origin at the eye.
  CSys<double> GetCSYS() const;

  static CameraGx* MakeNew();

 protected:
  CameraGx();
};

class SfCameraGx : public CameraGx {
 public:
  SfCameraGx();
  ~SfCameraGx() override;

  void Refresh() override;
  Vec3<float> WorldToScreen(const Vec3<float>& p) const override;
  void SetPerspectiveLookAt(const Vec3<float>& eye, const Vec3<float>& target, const Vec3<float>& up, float zNear,
                            float zFar, float fovX, float fovY) override;
  void SetOrthoLookAt(const Vec3<float>& eye, const Vec3<float>& target, const Vec3<float>& up, float zNear,
                      float zFar, float width, float height) override;
  void SetOrthoTop() override;
  void SetOrthoLeft() override;
  void SetOrthoFront() override;

 private:
  void SetLookAt(int32_t mode, const Vec3<float>& eye, const Vec3<float>& target, const Vec3<float>& up, float zNear,
                 float zFar);
  void SetOrtho();
};

class ViewportGx {
  KELBO_GX_SELF_DECL(ViewportGx)
  int32_t left = 0;  // right and bottom are exclusive
  int32_t top = 0;
  int32_t right = 1;
  int32_t bottom = 1;

  virtual ~ViewportGx();
  virtual void Use() const = 0;

  static ViewportGx* MakeNew();

 protected:
  ViewportGx();
};

class SfViewportGx : public ViewportGx {
 public:
  SfViewportGx();
  ~SfViewportGx() override;
  // Nothing to make current in software.
  void Use() const override;
};
