#include "view/Viewport.h"

#include <algorithm>
#include <cmath>

Viewport::~Viewport() = default;

void Viewport::DRAW_RAY(const BRay<double>& ray, e_BrushSize brush, int n, e_Col col) {
  DRAW_PNT(ray.origin, brush, col);
  DRAW_LINE(ray.origin, ray.origin + ray.dir * (double(n) * PixSize()), col);
}

void Viewport::DRAW_LINE_DOT_SCR(const Vec3<double>& from, const Vec3<double>& to, int dash, e_BrushSize, e_Col col) {
  const Vec3<double> d = to - from;
  const double len = std::sqrt(d.Dot(d));
  const double step = double(dash) * PixSize();
  // A dash that is not a usable length, or too many dashes to draw, gives one plain line.
  if (!(step > 0) || !std::isfinite(len) || len / step > 10000) {
    DRAW_LINE(from, to, col);
    return;
  }
  for (double t = 0; t < len; t += 2 * step) {
    const double e = std::min(t + step, len);
    DRAW_LINE(from + d * (t / len), from + d * (e / len), col);
  }
}
