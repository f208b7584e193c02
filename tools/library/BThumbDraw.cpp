/*
 * Flattens a curve segment by segment into straight pieces for DRAW_LINE_SEG.
 */
#include "tools/library/BThumbDraw.h"

#include "geometry/curves/Cur.h"

BThumbDraw::~BThumbDraw() {}

void BThumbDraw::DRAW_CURVE(const Cur& curve) {
  for (int j = 0; j < curve.segs.count; ++j) {
    const BaseSegment<double>& s = *curve.segs.items[j];
    // A cubic with four control points gives 8 * (4 - 3) = 8 pieces, each starting where the last
    // ended.
    const int n = s.Count() == 2 ? 1 : 8 * (s.Count() - s.Degree());
    if (n + 1 <= 0) continue;
    const double t0 = s.StartT(), t1 = s.EndT();
    Vec3<double> a, b;
    curve.CalcPnt(a, j, t0);
    for (int k = 1; k <= n; ++k) {
      curve.CalcPnt(b, j, t0 + k * (t1 - t0) / n);
      DRAW_LINE_SEG(a, b, 3);
      a = b;
    }
  }
}
