#pragma once
// The system's viewport: the state of one view of the host (view type, pixel size, camera ray,
// view frame and boxes) over the abstract drawing interface. Deriving viewports supply the
// drawing of lines, points and texts; this class holds the state and the drawing helpers.

#include "foundation/text/DynamicString.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "view/BaseViewport.h"

class Viewport : public BaseViewport<double> {
 public:
  e_PAxis pAxis = -1;        // view type; -1 until a deriving viewport sets it
  double pixSize = 0;        // world units per pixel, set by the deriving viewport
  BRay<double> camRay;       // the camera in a perspective view
  CSys<double> viewCs;       // I screen right, J screen up, K toward the viewer
  BBox2D<double> viewBox;    // visible area in view-plane units, invalid without a raster
  BBox2D<int> pixBox;
  DynamicString<char> text2;  // scratch of integer labels

  ~Viewport() override;

  double PixSize() const override { return pixSize; }
  const BRay<double>& CamRay() const override { return camRay; }
  e_PAxis PAxis() const override { return pAxis; }
  const CSys<double>& CSysC() const override { return viewCs; }

  // A point at the ray's origin, then the line to origin + direction x (n pixels).
  void DRAW_RAY(const BRay<double>& ray, e_BrushSize brush, int n, e_Col col);
  // A dotted line: dashes of dash pixels with gaps of the same length, from `from` to `to`.
  void DRAW_LINE_DOT_SCR(const Vec3<double>& from, const Vec3<double>& to, int dash, e_BrushSize brush, e_Col col);
};
