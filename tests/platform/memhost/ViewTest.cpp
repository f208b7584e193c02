// Tool events made by the view model: the eight vector groups with their signs, drag measures,
// grid snapping, and perspective positions that let the program estimate the camera.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "memhost/View.h"

namespace view_test {

using memhost::ScreenPos;
using memhost::View;

namespace {

void Cross(const double a[3], const double b[3], double o[3]) {
  o[0] = a[1] * b[2] - a[2] * b[1];
  o[1] = a[2] * b[0] - a[0] * b[2];
  o[2] = a[0] * b[1] - a[1] * b[0];
}
double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void Unit(double v[3]) {
  double l = std::sqrt(Dot(v, v));
  if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
}

}  // namespace

TEST(View, AxisViewsGiveTheScreenStepsForwardAndAxis) {
  // Screen right and up of each axis view, and the viewer's side.
  struct Case {
    int axis;
    double right[3], up[3], toward[3];
  };
  for (auto c : {Case{0, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, Case{1, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                 Case{2, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) {
    View v = View::Axis(c.axis, 0.01);
    st_LWToolEvent e = v.Event({10, -20}, {0, 0}, HS_TOOLF_CONSTRAIN);
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(e.dx[i], c.right[i] * 0.01) << c.axis;
      EXPECT_DOUBLE_EQ(e.dy[i], -c.up[i] * 0.01) << c.axis;
      EXPECT_EQ(e.forward[i], c.toward[i]);
      EXPECT_EQ(e.ray[i], -c.toward[i]);
      EXPECT_EQ(e.axis[i], i == c.axis ? 1.0 : 0.0);
      EXPECT_NEAR(e.posRaw[i], (c.right[i] * 10 + c.up[i] * 20) * 0.01, 1e-15);
    }
    // The program's frame from the steps: I = dx, J = -dy, K = J x I is the forward vector.
    double I[3] = {e.dx[0], e.dx[1], e.dx[2]}, J[3] = {-e.dy[0], -e.dy[1], -e.dy[2]}, K[3];
    Unit(I), Unit(J);
    Cross(J, I, K);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(K[i], e.forward[i], 1e-15);
    EXPECT_EQ(e.portAxis, c.axis);
    EXPECT_EQ(e.flags, HS_TOOLF_CONSTRAIN);
  }
}

TEST(View, DragMeasuresAndGridSnap) {
  View v = View::Axis(1, 0.5);
  v.grid = 1;
  double press[3] = {1.2, 0, 0.9};
  ScreenPos p0 = v.ToScreen(press);
  st_LWToolEvent d = v.Event({p0.x + 6, p0.y - 8}, p0, 0);  // 6 px right, 8 px up
  EXPECT_DOUBLE_EQ(d.dragDx, 3);
  EXPECT_DOUBLE_EQ(d.dragDy, 4);
  EXPECT_DOUBLE_EQ(d.dragDist, 5);
  EXPECT_DOUBLE_EQ(d.dragSpace, 5);
  EXPECT_DOUBLE_EQ(d.posRaw[0], 4.2);
  EXPECT_DOUBLE_EQ(d.posSnap[0], 4);
  EXPECT_DOUBLE_EQ(d.posSnap[2], 5);
  EXPECT_DOUBLE_EQ(d.deltaSnap[0], 3);
  // The drag-constraint flags travel as scripted and leave the measures alone.
  st_LWToolEvent locked = v.Event({p0.x + 6, p0.y - 8}, p0, HS_TOOLF_LOCKX | HS_TOOLF_LOCKY);
  EXPECT_EQ(locked.flags, 6);
  EXPECT_DOUBLE_EQ(locked.dragDx, 3);
  EXPECT_DOUBLE_EQ(locked.dragDy, 4);
  st_LWToolEvent atPress = v.Event(p0, p0, 0);
  EXPECT_EQ(atPress.dragDx, 0);
  EXPECT_EQ(atPress.dragDist, 0);
}

TEST(View, PerspectivePressesLetTheCameraBeEstimated) {
  const double eye[3] = {3, 4, 5}, target[3] = {0, 1, 0};
  View v = View::Perspective(eye, target, 800);
  st_LWToolEvent a = v.Event({-120, 40}, {-120, 40}, 0), b = v.Event({150, -90}, {150, -90}, 0);
  EXPECT_EQ(a.portAxis, HS_PORT_PERSPECTIVE);
  // Positions lie on the target plane; rays leave the eye.
  double toA[3] = {a.posRaw[0] - target[0], a.posRaw[1] - target[1], a.posRaw[2] - target[2]};
  EXPECT_NEAR(Dot(toA, a.forward), 0, 1e-12);
  // Intersect the two rays in their common plane, as the program's camera estimate does.
  double A0[3] = {a.ray[0], a.ray[1], a.ray[2]}, A1[3] = {b.ray[0], b.ray[1], b.ray[2]};
  double u[3] = {a.posRaw[0] - b.posRaw[0], a.posRaw[1] - b.posRaw[1], a.posRaw[2] - b.posRaw[2]};
  double w[3] = {u[0] + A0[0], u[1] + A0[1], u[2] + A0[2]}, n[3], vv[3];
  Unit(u), Unit(w);
  Cross(w, u, n);
  Unit(n);
  Cross(u, n, vv);
  Unit(vv);
  auto to2 = [&](const double p[3], double o[2]) { o[0] = Dot(p, u), o[1] = Dot(p, vv); };
  double a2[2], da[2], c2[2], db[2];
  to2(a.posRaw, a2), to2(A0, da), to2(b.posRaw, c2), to2(A1, db);
  auto cross2 = [](const double x[2], const double y[2]) { return x[0] * y[1] - x[1] * y[0]; };
  double ac[2] = {a2[0] - c2[0], a2[1] - c2[1]};
  double t = -cross2(ac, db) / cross2(da, db);
  double C[3] = {a.posRaw[0] + t * A0[0], a.posRaw[1] + t * A0[1], a.posRaw[2] + t * A0[2]};
  // The ray points away from the viewer, so the camera is behind the press: t < 0.
  EXPECT_LT(t, 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(C[i], eye[i], 1e-9);
  double pixel = std::sqrt(Dot(a.dx, a.dx));
  double CP[3] = {C[0] - a.posRaw[0], C[1] - a.posRaw[1], C[2] - a.posRaw[2]};
  EXPECT_NEAR(std::fabs(Dot(CP, a.forward)) / pixel, 800, 1e-6);
  // The screen steps still give the forward vector as J x I.
  double I[3] = {a.dx[0], a.dx[1], a.dx[2]}, J[3] = {-a.dy[0], -a.dy[1], -a.dy[2]}, K[3];
  Unit(I), Unit(J);
  Cross(J, I, K);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(K[i], a.forward[i], 1e-12);
  // The view's screen position of a raw position maps back onto it.
  ScreenPos s = v.ToScreen(a.posRaw);
  EXPECT_NEAR(s.x, -120, 1e-9);
  EXPECT_NEAR(s.y, 40, 1e-9);
}

TEST(View, PerspectiveViewsHaveNoViewAxis) {
  // Looking straight along Z must not pass for the front view.
  for (auto eye : {std::array<double, 3>{2, 1.5, 14}, std::array<double, 3>{2.2, 1.5, 14}}) {
    const double target[3] = {2, 1.5, 8.15};
    st_LWToolEvent e = View::Perspective(eye.data(), target, 800).Event({5, 5}, {5, 5}, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.axis[i], 0.0) << eye[0];
  }
}

}  // namespace view_test
