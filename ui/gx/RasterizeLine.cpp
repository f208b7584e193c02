// Integer error stepping of one segment with per-pixel bounds tests and alpha blending. The
// stepping is clipped to the buffer so that the cost never depends on how far a segment reaches.

#include "ui/gx/RasterizeLine.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t SfLerpColor(uint32_t dst, uint32_t src, uint32_t weight) {
  if (weight == 0) return dst;
  if (weight == 255) return src;
  const uint32_t v = 256 - weight;
  // Two channels per product, 16 bits apart: a channel's sum stays below 2^16 and cannot carry.
  const uint32_t rb = (((dst & 0x00FF00FFu) * v + (src & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  const uint32_t ag = (((dst >> 8) & 0x00FF00FFu) * v + ((src >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
  return rb | ag;
}

// Cuts the segment to the box [lo, hi[0]] x [lo, hi[1]]; false when nothing of it is inside. An
// endpoint inside the box is kept bit for bit. An endpoint outside is moved along the line, which
// is written as d[b] * u - d[a] * v = c over the major axis a: c is the cross product of the two
// float endpoints, exact up to one rounding, so the new point stays on the line even when the
// endpoints lie 1e30 away and a parametric cut would lose the box to cancellation.
bool ClipToBox(double p[2][2], double lo, const double hi[2]) {
  auto inside = [&](const double* q) { return q[0] >= lo && q[0] <= hi[0] && q[1] >= lo && q[1] <= hi[1]; };
  const bool in0 = inside(p[0]), in1 = inside(p[1]);
  if (in0 && in1) return true;
  const double d[2] = {p[1][0] - p[0][0], p[1][1] - p[0][1]};
  const int a = std::fabs(d[0]) >= std::fabs(d[1]) ? 0 : 1, b = 1 - a;
  if (d[a] == 0) return false;  // a single point, outside
  const double c = p[0][a] * p[1][b] - p[0][b] * p[1][a];
  // The run of u inside the box: the box's own bounds on u, then those where v leaves the box.
  double uLo = lo, uHi = hi[a];
  if (d[b] != 0) {
    const double u0 = (d[a] * lo + c) / d[b], u1 = (d[a] * hi[b] + c) / d[b];
    uLo = std::max(uLo, std::min(u0, u1));
    uHi = std::min(uHi, std::max(u0, u1));
  } else if (p[0][b] < lo || p[0][b] > hi[b]) {
    return false;
  }
  const int first = p[0][a] <= p[1][a] ? 0 : 1, last = 1 - first;
  const bool in[2] = {in0, in1};
  const double uFirst = in[first] ? p[first][a] : std::max(p[first][a], uLo);
  const double uLast = in[last] ? p[last][a] : std::min(p[last][a], uHi);
  if (!(uFirst <= uLast)) return false;
  for (int k : {first, last}) {
    if (in[k]) continue;
    const double u = k == first ? uFirst : uLast;
    p[k][a] = u;
    p[k][b] = (d[b] * u - c) / d[a];
  }
  return true;
}

// Steps the major axis u from us up to ue (excluded), the minor axis v from vs towards ve.
// Only the run of u inside the buffer is walked: the loop starts with the minor coordinate and
// error that the full walk would have there, so the pixels are those of the full walk.
template <bool XMajor>
void StepLine(uint32_t* pixels, int width, int height, int64_t us, int64_t vs, int64_t ue, int64_t ve,
              uint32_t colour) {
  const int64_t uSize = XMajor ? width : height, vSize = XMajor ? height : width;
  const int64_t du = ue - us, dv = ve >= vs ? ve - vs : vs - ve;
  const int64_t step = vs < ve ? 1 : -1;
  const int64_t uBegin = std::max<int64_t>(us, 0), uEnd = std::min<int64_t>(ue, uSize);
  if (uBegin >= uEnd) return;
  const int64_t e = du / 2 + (uBegin - us) * dv;
  int64_t v = vs + step * (e / du);
  int64_t error = e % du;
  const uint32_t weight = colour >> 24;
  for (int64_t u = uBegin; u < uEnd; ++u) {
    if (v >= 0 && v < vSize) {
      uint32_t& p = XMajor ? pixels[v * width + u] : pixels[u * width + v];
      p = SfLerpColor(p, colour, weight);
    } else if (v < 0 ? step < 0 || dv == 0 : step > 0 || dv == 0) {
      break;  // moving away from the buffer: nothing further can be drawn
    }
    error += dv;
    if (error >= du) {
      v += step;
      error -= du;
    }
  }
}

}  // namespace

void SfRasterizeLine(uint32_t* pixels, int width, int height, const Vec4<float>& a, const Vec4<float>& b,
                     uint32_t colour) {
  if (!pixels || width <= 0 || height <= 0) return;
  double p[2][2] = {{a.x, a.y}, {b.x, b.y}};
  for (const double* q : p)
    if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return;
  // Far enough out that no segment a caller means to draw is changed, near enough that the
  // truncated endpoints and every product of the stepping fit in 64 bits.
  constexpr double kMargin = 16777216.0;
  const double lo = -kMargin, hi[2] = {width + kMargin, height + kMargin};
  if (!ClipToBox(p, lo, hi)) return;
  for (const double* q : p)
    if (!(q[0] >= lo - 1 && q[0] <= hi[0] + 1 && q[1] >= lo - 1 && q[1] <= hi[1] + 1)) return;
  const int64_t x0 = int64_t(p[0][0]), y0 = int64_t(p[0][1]), x1 = int64_t(p[1][0]), y1 = int64_t(p[1][1]);
  const int64_t dx = x1 >= x0 ? x1 - x0 : x0 - x1, dy = y1 >= y0 ? y1 - y0 : y0 - y1;
  if (dx > dy) {
    if (x0 < x1)
      StepLine<true>(pixels, width, height, x0, y0, x1, y1, colour);
    else
      StepLine<true>(pixels, width, height, x1, y1, x0, y0, colour);
  } else if (dy > 0) {
    if (y0 < y1)
      StepLine<false>(pixels, width, height, y0, x0, y1, x1, colour);
    else
      StepLine<false>(pixels, width, height, y1, x1, y0, x0, colour);
  }
}
