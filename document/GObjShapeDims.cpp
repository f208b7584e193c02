// Stretching a library shape by its dimension intervals: per axis a piecewise linear map that
// keeps the fixed intervals at a fixed scale and lets the free ones take up the new size.

#include <algorithm>
#include <cmath>

#include "document/GObj.h"

namespace {

bool IsFinite(const Vec3<double>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void AddPiece(DynamicArray<Range<double>>& pieces, DynamicArray<bool>& fixed, double a, double b, bool isFixed) {
  Range<double> r;
  r.min = a;
  r.max = b;
  pieces.Add(r, 8);
  fixed.Add(isFixed, 8);
}

// [lo, hi] cut into the parts of the fixed intervals inside it and free parts in the gaps.
void PartitionAxis(DynamicArray<Range<double>>& pieces, DynamicArray<bool>& fixed,
                   const DynamicArray<Range<double>>* intervals, double lo, double hi) {
  const int n = intervals ? intervals->count : 0;
  for (int k = 0; k < n; ++k) {
    const Range<double>& r = intervals->items[k];
    if (!(lo <= r.max && hi >= r.min)) continue;
    const double end = pieces.count ? pieces.items[pieces.count - 1].max : lo;
    // Intervals out of order or overlapping would fold the map back over itself: each piece
    // starts where the last one ended.
    const double h = std::max(std::max(lo, r.min), end);
    const double e = std::min(hi, r.max);
    if (e < h) continue;
    if (end < h) AddPiece(pieces, fixed, end, h, false);
    AddPiece(pieces, fixed, h, e, true);
  }
  const double end = pieces.count ? pieces.items[pieces.count - 1].max : lo;
  if (hi > end) AddPiece(pieces, fixed, end, hi, false);
}

}  // namespace

double GObj::TransfShape3D_DimIntervals_Evaluate(const DynamicArray<Range<double>>& from,
                                                 const DynamicArray<Range<double>>& to, double x) {
  const int n = std::min(from.count, to.count);
  for (int k = 0; k < n; ++k) {
    const Range<double>& f = from.items[k];
    if (!(f.min <= x && x <= f.max)) continue;
    const Range<double>& t = to.items[k];
    const double length = f.max - f.min;
    // No slope to take from a point interval: its one point goes to the target's start.
    if (length == 0) return t.min;
    return t.min + (x - f.min) * ((t.max - t.min) / length);
  }
  return 0;
}

void GObj::TransfShape3D_DimIntervals(const CSys<double>& frame, const Vec3<double>& fixedScale,
                                      const DynamicArray<Range<double>>* fixedIntervals, const BBox<double>& box) {
  if (!IsFinite(frame.I) || !IsFinite(frame.J) || !IsFinite(frame.K) || !IsFinite(frame.O) ||
      !IsFinite(fixedScale) || !IsFinite(box.min) || !IsFinite(box.max))
    return;
  const Vec3<double>* axes[3] = {&frame.I, &frame.J, &frame.K};
  const bool ownCurvePoints = curs.points != &polys.pnts;
  for (int i = 0; i < 3; ++i) {
    const double lo = std::min(box.min[i], box.max[i]);
    const double hi = std::max(box.min[i], box.max[i]);
    DynamicArray<Range<double>> from;
    DynamicArray<bool> fixed;
    PartitionAxis(from, fixed, fixedIntervals ? &fixedIntervals[i] : nullptr, lo, hi);

    double total = 0, fixedLength = 0, freeLength = 0;
    for (int k = 0; k < from.count; ++k) {
      const double length = from.items[k].max - from.items[k].min;
      total += length;
      (fixed.items[k] ? fixedLength : freeLength) += length;
    }
    const double o = axes[i]->Length();
    const double t = fixedScale[i];
    const double u = freeLength != 0 ? (total * o - fixedLength * t) / freeLength : 0;

    DynamicArray<Range<double>> to;
    double start = from.count ? from.items[0].min * o : 0;
    for (int k = 0; k < from.count; ++k) {
      Range<double> r;
      r.min = start;
      r.max = start + (from.items[k].max - from.items[k].min) * (fixed.items[k] ? t : u);
      to.Add(r, from.count);
      start = r.max;
    }
    // With nothing free to absorb the change, the shape is anchored at its origin instead.
    const double b = freeLength != 0 ? 0 : TransfShape3D_DimIntervals_Evaluate(from, to, 0);

    for (int p = 0; p < polys.pnts.pnts.count; ++p) {
      double& c = polys.pnts.pnts.items[p].pos[i];
      c = TransfShape3D_DimIntervals_Evaluate(from, to, c) - b;
    }
    if (ownCurvePoints)
      for (int p = 0; p < curs.points->pnts.count; ++p) {
        double& c = curs.points->pnts.items[p].pos[i];
        c = TransfShape3D_DimIntervals_Evaluate(from, to, c) - b;
      }
    curs.RefreshP();
  }

  CSys<double> place = frame;
  place.I.Normalize();
  place.J.Normalize();
  place.K.Normalize();
  polys.TransfRightCStoPlatfCS(place);
  curs.TransfPointsCsToWorld(place);
}
