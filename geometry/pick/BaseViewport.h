#pragma once
// The abstract viewport that geometry draws into and measures pixels with: the view type, the
// pixel size, the view frame and the drawing primitives come from the derived viewport.
// Instantiated for double and float in BaseViewport.cpp.

#include "cells/EnumCells.h"
#include "foundation/text/DynamicString.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/PAxis.h"
#include "math/Vec.h"

// Colour code handed through to the derived viewport: 0 construction lines, 1 glyphs and value
// texts, 6 grids.
using e_Col = int;
// Point size code 0 to 3.
using e_BrushSize = int;

template <class T>
class BaseViewport {
 public:
  DynamicString<char> text;  // scratch for label formatting

  virtual ~BaseViewport();
  // The ray as seen in the view plane (principal views: the view-axis coordinates dropped).
  virtual BRay<T> ProjectRayWorldToView(const BRay<T>& ray) const = 0;
  virtual void DRAW_LINE(const Vec3<T>& a, const Vec3<T>& b, e_Col col) = 0;
  virtual void DRAW_PNT(const Vec3<T>& p, e_BrushSize size, e_Col col) = 0;
  // A text at a point, anchored at position 8 of ec_Cage9.
  virtual void DRAW_TEXT(const Vec3<T>& p, const char* text, e_Col col) = 0;
  // The same text n pixels higher, or n pixels to the right.
  virtual void DRAW_TEXT_UP(const Vec3<T>& p, int n, const char* text, e_Col col) = 0;
  virtual void DRAW_TEXT_RIGHT(const Vec3<T>& p, int n, const char* text, e_Col col) = 0;
  // Two lines through p along the I and J axes of cs, n pixels each way.
  virtual void DRAW_CROSS(const Vec3<T>& p, int n, const CSys<T>& cs, e_Col col) = 0;
  // World length of one pixel of the view.
  virtual T PixSize() const = 0;
  virtual const BRay<T>& CamRay() const = 0;
  // The view type: 0..5 principal views, 6 perspective, 7 a view with its own frame.
  virtual e_PAxis PAxis() const = 0;
  virtual const CSys<T>& CSysC() const = 0;
  // Divisions per knot span for drawing curves.
  virtual int NurbsDiv() const = 0;
  virtual int WghtDigits() const = 0;
  virtual int KnotDigits() const = 0;

  // Three lines through p along world X, Y and Z, n pixels each way.
  void DRAW_CROSS(const Vec3<T>& p, int n, e_Col col);
  // An arrow from ray.origin to ray.origin + ray.dir: a shaft when len is 2 or more, ending len
  // pixels short of the tip, and a triangular head head pixels wide in the plane across normal
  // when head is 3 or more.
  void DRAW_ARROW(const BRay<T>& ray, const Vec3<T>& normal, int len, int head, e_Col col);
  // Two arrows whose heads lie in the two world planes holding the direction's dominant axis.
  void DRAW_ARROW3D(const BRay<T>& ray, int len, int head, e_Col col);
  // Labels of a knot value (WghtDigits decimals, at p) and of a weight (KnotDigits decimals,
  // 20 pixels right of p); both show the absolute value.
  void DrawKnotVal(const Vec3<T>& p, T value, e_Col col);
  void DrawWghtRight(const Vec3<T>& p, T weight, e_Col col);

  // A label position beside an edge: in a principal view the edge origin seen in the view,
  // moved pixels across the seen direction; in any other view the origin itself.
  void CalcEdgSidePos(Vec3<T>& out, const BRay<T>& edge, int pixels) const;
};

extern template class BaseViewport<double>;
extern template class BaseViewport<float>;
