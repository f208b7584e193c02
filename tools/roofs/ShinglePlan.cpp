/*
 * Works out where shingle pieces start, across a width with optional border pieces and along a
 * length. Both planners clear their output first, reject steps that are too small or not finite,
 * and estimate the piece count in double before any conversion to int. On failure they return
 * false with an empty position list. Depending on the flags, the fit is reached by scaling the
 * pieces or by changing their overlap.
 */
#include "tools/roofs/ShinglePlan.h"

#include <cmath>

namespace shingle_plan_detail {

// The step is both divisor and loop advance, so it must be clearly positive.
bool StepOk(double step, double tol) { return std::isfinite(step) && step > tol; }

// Whether a count computed in double can be laid.
bool CountOk(double n) { return std::isfinite(n) && n <= MAX_SHINGLE_PIECES; }

// Positions from x while below limit, each step apart; at least one when atLeastOne.
bool AddWhileBelow(DynamicArray<double>& out, double x, double limit, double step, bool atLeastOne) {
  // A negative count passes, and the loop then adds nothing. From 0 to 10 in steps of 3 the
  // estimate is 4, giving 0, 3, 6, 9.
  const double n = std::ceil((limit - x) / step);
  if (!CountOk(n)) return false;
  if (atLeastOne && x >= limit) {
    out.Add(x, 1);
    return true;
  }
  // Counted rather than compared, so rounding cannot add a position past the estimate.
  for (int i = 0; i < int(n) + 1 && x < limit; ++i, x += step) out.Add(x, 16);
  return true;
}

}  // namespace shingle_plan_detail

using namespace shingle_plan_detail;

bool PlanColumns(ColumnPlan& out, const ColumnPlanInput& in, double tol) {
  out.x.Reset();
  out.sx = 1;
  out.ox = in.overlayX;
  const double W = in.width, step = in.wS - in.overlayX;
  if (!std::isfinite(W) || !std::isfinite(in.wL) || !std::isfinite(in.wR) || !std::isfinite(in.driftX) ||
      !StepOk(step, tol))
    return false;
  // Any drift rules out the border layouts and leads to kind D.
  const bool drift = in.driftX != 0;
  bool ok = true;
  if (in.leftBorder && in.rightBorder && in.hasLeft && in.hasRight && !drift) {
    out.kind = 'A';
    // With W 10, borders 2, wS 3 and overlay 0.5, n is ceil(6.5 / 2.5) = 3. Unscaled, the overlay
    // becomes 3 / 4 = 0.75 and the columns start at 0, 1.25, 3.5, 5.75 and 8, so the right border
    // ends at 10.
    double n = std::ceil((W - in.wL - in.wR + in.overlayX) / step);
    if (!CountOk(n)) return false;
    // Keeps n + 1, the number of joints, at 1 or more for the division below.
    if (n < 0) n = 0;
    if (in.scaling) out.sx = (W + (n + 1) * out.ox) / (in.wS * n + in.wL + in.wR);
    else out.ox = (in.wS * n + in.wL + in.wR - W) / (n + 1);
    if (!std::isfinite(out.sx) || !std::isfinite(out.ox)) return false;
    out.x.Add(0, 16);
    double x = in.wL * out.sx - out.ox;
    for (int i = 0; i < int(n); ++i, x += in.wS * out.sx - out.ox) out.x.Add(x, 16);
    out.x.Add(x, 16);
  } else if (in.leftBorder && in.hasLeft && !drift) {
    out.kind = 'B';
    out.x.Add(0, 16);
    ok = AddWhileBelow(out.x, in.wL - out.ox, W, step, false);
  } else if (in.rightBorder && in.hasRight && !drift) {
    out.kind = 'C';
    if (W > 0) {
      ok = AddWhileBelow(out.x, 0, W, step, true);
      if (ok) {
        out.x.Add(out.x.items[out.x.count - 1] + step, 16);
        // The row is laid from 0 and then moved so that the right border ends exactly at W; the
        // first column may thus start below 0.
        const double shift = W - (out.x.items[out.x.count - 1] + in.wR);
        for (int i = 0; i < out.x.count; ++i) out.x.items[i] += shift;
      }
    }
  } else {
    out.kind = 'D';
    if (in.wS > 0) {
      // One extra column starts a full step left of 0.
      if (drift) out.x.Add(out.ox - in.wS, 16);
      if (W > 0) ok = AddWhileBelow(out.x, 0, W, step, true);
    }
  }
  // Drops a border or drift column added before the count failed.
  if (!ok) out.x.Reset();
  return ok;
}

bool PlanLine(LinePlan& out, double length, double h, double overlap, bool scaling, bool keepOverlap, double tol) {
  out.at.Reset();
  out.scale = 1;
  out.overlap = overlap;
  if (!std::isfinite(length) || !StepOk(h - overlap, tol)) return false;
  const double n = std::ceil((length - overlap) / (h - overlap));
  if (!CountOk(n)) return false;
  // A length within the overlap needs no piece, which is success with an empty list.
  if (n <= 0) return true;
  // For length 10, h 3 and overlap 0.5, n is 4: scaling gives 11.5 / 12, otherwise the overlap
  // grows to 2 / 3. Both end at 10. With keepOverlap alone the last piece runs on to 10.5.
  if (scaling) out.scale = (length + (n - 1) * overlap) / (h * n);
  else if (!keepOverlap && n > 1) out.overlap = (length - h * n) / (1 - n);  // one piece: nothing to share
  double q = 0;
  for (int i = 0; i < int(n); ++i, q += h * out.scale - out.overlap) out.at.Add(q, 16);
  return true;
}
