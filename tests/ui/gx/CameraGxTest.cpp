/*
 * Checks the camera's matrices against numbers worked out by hand. Each test makes a fresh camera,
 * sets it through one of its look-at, ortho-view or frame calls, then compares the view,
 * projection and combined matrices, or a projected point, with literal rows. The same eye, target
 * and view matrix serve the perspective and orthographic tests, so a difference there points at
 * the projection and not at the view. A last short test covers the viewport's default rectangle.
 */
#include "ui/gx/CameraGx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace camera_gx_test {

namespace {

// Matrices below are written row by row as read on paper; storage is column by column.
void ExpectRows(const Mat4<float>& m, const float (&rows)[4][4], const char* what) {
  // The tolerance grows with the expected value: 2e-6 for an expected 0, about 1.8e-5 for 8.2,
  // since float rounding grows with size.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(m.m[4 * c + r], rows[r][c], 2e-6f * (1 + std::fabs(rows[r][c])))
          << what << " row " << r << " column " << c;
}

void ExpectVec(const Vec3<double>& v, double x, double y, double z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-6) << what;
  EXPECT_NEAR(v.y, y, 1e-6) << what;
  EXPECT_NEAR(v.z, z, 1e-6) << what;
}

// MakeNew hands out a raw pointer that the caller must free, so it is wrapped at once.
std::unique_ptr<CameraGx> NewCamera() { return std::unique_ptr<CameraGx>(CameraGx::MakeNew()); }

// Eye (4, 1, 4) looking at (1, 1, 0): the line of sight is (-3, 0, -4), so K = (0.6, 0, 0.8),
// I = (0.8, 0, -0.6), J = (0, 1, 0), and the translations are -I.eye, -J.eye, -K.eye.
const float kView[4][4] = {{0.8f, 0, -0.6f, -0.8f}, {0, 1, 0, -1}, {0.6f, 0, 0.8f, -5.6f}, {0, 0, 0, 1}};
const Vec3<float> kEye(4, 1, 4), kTarget(1, 1, 0);
// This is J + K of the frame above. Taking away its part along K leaves (0, 1, 0), which is what
// the camera must store as its up.
const Vec3<float> kSlantedUp(0.6f, 1, 0.8f);  // (0, 1, 0) plus a part along the line of sight

}  // namespace

TEST(CameraGx, Defaults) {
  auto cam = NewCamera();
  EXPECT_EQ(cam->projMode, 0);
  EXPECT_EQ(cam->up, Vec3<float>(0, 0, 1));
  EXPECT_EQ(cam->zNear, 0.1f);
  EXPECT_EQ(cam->zFar, 1000.0f);
  EXPECT_EQ(cam->fovX, 1.5707499f);
  EXPECT_EQ(cam->fovY, 1.5707499f);
  EXPECT_EQ(cam->orthoWidth, 1.0f);
  EXPECT_EQ(cam->orthoHeight, 1.0f);
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ExpectRows(cam->viewMatrix, identity, "view");
  ExpectRows(cam->projMatrix, identity, "projection");
  ExpectRows(cam->viewProjMatrix, identity, "view-projection");
}

TEST(CameraGx, PerspectiveLookAtByHand) {
  auto cam = NewCamera();
  // fovX a right angle: 1 / tan(pi / 4) = 1; fovY = 2 atan(1/2): 1 / tan = 2. Near 1, far 3.
  cam->SetPerspectiveLookAt(kEye, kTarget, kSlantedUp, 1, 3, 1.5707963f, 2 * std::atan(0.5f));
  EXPECT_NEAR(cam->up.x, 0, 1e-6f);
  EXPECT_NEAR(cam->up.y, 1, 1e-6f);
  EXPECT_NEAR(cam->up.z, 0, 1e-6f);
  ExpectRows(cam->viewMatrix, kView, "view");
  // With near 1 and far 3, row 2 holds -(3 + 1) / (3 - 1) = -2 and -2 x 3 x 1 / (3 - 1) = -3. Row
  // 3 copies the negated view z into w.
  const float proj[4][4] = {{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -2, -3}, {0, 0, -1, 0}};
  ExpectRows(cam->projMatrix, proj, "projection");
  // Projection times view, in that order. Row 2 is -2 times the view's K row with -3 added to the
  // last term: -2 x -5.6 - 3 = 8.2.
  const float viewProj[4][4] = {
      {0.8f, 0, -0.6f, -0.8f}, {0, 2, 0, -2}, {-1.2f, 0, -1.6f, 8.2f}, {-0.6f, 0, -0.8f, 5.6f}};
  ExpectRows(cam->viewProjMatrix, viewProj, "view-projection");
  // The target lands at the centre with w = 5 left in: z is 7, not 7 / 5.
  const Vec3<float> s = cam->WorldToScreen(kTarget);
  EXPECT_NEAR(s.x, 0, 1e-5f);
  EXPECT_NEAR(s.y, 0, 1e-5f);
  EXPECT_NEAR(s.z, 7, 1e-5f);
}

TEST(CameraGx, OrthographicByHand) {
  auto cam = NewCamera();
  cam->SetOrthoLookAt(kEye, kTarget, kSlantedUp, 0.5f, 10.5f, 4, 8);
  ExpectRows(cam->viewMatrix, kView, "view");
  // Width 4 and height 8 give 2 / 4 and 2 / 8. The depth range 0.5 to 10.5 gives -2 / 10 = -0.2
  // and -(10.5 + 0.5) / 10 = -1.1.
  const float proj[4][4] = {{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, -0.2f, -1.1f}, {0, 0, 0, 1}};
  ExpectRows(cam->projMatrix, proj, "projection");
  EXPECT_EQ(cam->projMode, 1);

  // The width of 4 spans x from -2 to 2 and the height of 2 spans y from -1 to 1, so the point (1,
  // 1, 0) lands at (0.5, 1).
  cam->SetOrthoLookAt(Vec3<float>(0, 0, 10), Vec3<float>(0, 0, 0), Vec3<float>(0, 1, 0), 0.1f, 1000, 4, 2);
  const Vec3<float> s = cam->WorldToScreen(Vec3<float>(1, 1, 0));
  EXPECT_NEAR(s.x, 0.5f, 1e-6f);
  EXPECT_NEAR(s.y, 1.0f, 1e-6f);
}

TEST(CameraGx, UpAlongTheLineOfSightGivesZeroRows) {
  auto cam = NewCamera();
  cam->SetPerspectiveLookAt(Vec3<float>(0, 0, 5), Vec3<float>(0, 0, 0), Vec3<float>(0, 0, 1), 0.1f, 100, 1, 1);
  EXPECT_EQ(cam->up, Vec3<float>(0, 0, 0));
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(cam->viewMatrix.At(0, c), 0.0f) << c;
    EXPECT_EQ(cam->viewMatrix.At(1, c), 0.0f) << c;
  }
  EXPECT_EQ(cam->viewMatrix.At(2, 2), 1.0f);
}

TEST(CameraGx, OrthoViewsSwitchOnlyTheProjection) {
  for (void (CameraGx::*set)() : {&CameraGx::SetOrthoTop, &CameraGx::SetOrthoLeft, &CameraGx::SetOrthoFront}) {
    auto cam = NewCamera();
    cam->SetPerspectiveLookAt(kEye, kTarget, kSlantedUp, 1, 3, 1.5707963f, 1.5707963f);
    const Vec3<float> up = cam->up;
    (cam.get()->*set)();
    EXPECT_EQ(cam->projMode, 1);
    EXPECT_EQ(cam->eye, kEye);
    EXPECT_EQ(cam->target, kTarget);
    EXPECT_EQ(cam->up, up);
    ExpectRows(cam->viewMatrix, kView, "view");
    // The 2 is 2 / 1 from the default ortho width and height, which the perspective call leaves
    // alone; near 1 and far 3 carry over from it and give -2 / 2 = -1 and -4 / 2 = -2.
    const float proj[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -1, -2}, {0, 0, 0, 1}};  // width 1, near 1, far 3
    ExpectRows(cam->projMatrix, proj, "projection");
  }
}

TEST(CameraGx, SetCSYSAimsAlongTheFrame) {
  CSys<double> identity;
  identity.I = Vec3<double>(1, 0, 0);
  identity.J = Vec3<double>(0, 1, 0);
  identity.K = Vec3<double>(0, 0, 1);
  for (int mode : {0, 1}) {
    auto cam = NewCamera();
    cam->projMode = mode;
    cam->eye = Vec3<float>(0, 0, 5);
    cam->SetCSYS(identity);
    EXPECT_EQ(cam->projMode, mode);
    EXPECT_EQ(cam->eye, Vec3<float>(0, 0, 5));
    EXPECT_EQ(cam->target, Vec3<float>(0, 0, 4));
    EXPECT_EQ(cam->up, Vec3<float>(1, 0, 0));
    // Looking down -z with x up: I = up x f = (0, 1, 0), J = I x f = (-1, 0, 0), K = -f.
    const CSys<double> c = cam->GetCSYS();
    ExpectVec(c.I, 0, 1, 0, "I");
    ExpectVec(c.J, -1, 0, 0, "J");
    ExpectVec(c.K, 0, 0, 1, "K");
    ExpectVec(c.O, 0, 0, 5, "O");
  }
  auto other = NewCamera();
  other->projMode = 2;
  other->SetCSYS(identity);
  EXPECT_EQ(other->target, Vec3<float>(0, 0, 0));  // no such mode: nothing happens
  EXPECT_EQ(other->up, Vec3<float>(0, 0, 1));
}

// With eye and target equal there is no line of sight to normalise; the axes must come back as
// zeros and not as NaN, which would fail these comparisons.
TEST(CameraGx, GetCSYSOfACoincidentEyeIsZero) {
  auto cam = NewCamera();
  cam->SetOrthoLookAt(Vec3<float>(1, 2, 3), Vec3<float>(1, 2, 3), Vec3<float>(0, 0, 1), 0.1f, 10, 1, 1);
  const CSys<double> c = cam->GetCSYS();
  ExpectVec(c.I, 0, 0, 0, "I");
  ExpectVec(c.J, 0, 0, 0, "J");
  ExpectVec(c.K, 0, 0, 0, "K");
}

TEST(ViewportGx, DefaultRectangle) {
  std::unique_ptr<ViewportGx> vp(ViewportGx::MakeNew());
  vp->Use();
  EXPECT_EQ(vp->left, 0);
  EXPECT_EQ(vp->top, 0);
  EXPECT_EQ(vp->right, 1);
  EXPECT_EQ(vp->bottom, 1);
}

}  // namespace camera_gx_test
