#pragma once
// BThumbDraw: the drawing interface every library shape draws its thumbnail through. A shape
// works in the unit square (x right, y up) and sets the mapping fields first; the implementation
// maps the cell to its own pixels.

#include "math/Vec.h"

class Cur;

class BThumbDraw {
 public:
  double scaleX = 1, scaleY = 1;
  double offsetX = 0, offsetY = 0;

  virtual ~BThumbDraw();
  // A line between two points of the unit square; only x and y count.
  virtual void DRAW_LINE_SEG(Vec3<double>& a, Vec3<double>& b, int colour) = 0;
  virtual void DRAW_TEXT(char* text, Vec3<double>& position, int colour) = 0;

  // The curve as a polyline in colour 3: one piece for a two-point segment, else
  // 8 * (control points - degree) pieces per segment.
  void DRAW_CURVE(const Cur& curve);

  // The mapped point (x', y') of a unit-square point.
  double MapX(double x) const { return x * scaleX + offsetX; }
  double MapY(double y) const { return y * scaleY + offsetY; }
};
