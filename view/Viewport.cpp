#include "view/Viewport.h"

Viewport::~Viewport() = default;

void Viewport::DRAW_RAY(const BRay<double>& ray, e_BrushSize brush, int n, e_Col col) {
  DRAW_PNT(ray.origin, brush, col);
  DRAW_LINE(ray.origin, ray.origin + ray.dir * (double(n) * PixSize()), col);
}
