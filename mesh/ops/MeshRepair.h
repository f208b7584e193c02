#pragma once
// Repairs of point index loops shared by the mesh repairs, the polygon unification and the cut
// kernel: repeats and cracks (the outline runs out to a tip and back along the same points), and
// the tally the polygon fixing command reports.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"

// Counters of Polys::FixPolysUV, in the order of the fixing command's report.
struct st_FIXPOLYS {
  int32_t pnt0 = 0;        // polygons left with 0 points
  int32_t pnt1 = 0;        // with 1 point
  int32_t pnt2 = 0;        // with 2 points
  int32_t redundant = 0;   // near-equal consecutive points merged
  int32_t scratch = 0;     // cracks removed
  int32_t degenerate = 0;  // start rotated to a usable corner
  int32_t invalid = 0;     // no start gives a usable corner
};

// The fixing command's labels of the seven counters, in counter order.
inline constexpr char const* kFixPolysLabels[7] = {
    "Remove 0 point polygon:",   "Remove 1 point polygon:",  "Remove 2 point polygon:", "Delete redundant points:",
    "Fix scratch polygon:",      "Fix degenerate polygon:",  "Delete degenerate polygon:"};

// Removes repeats (equal cyclic neighbours) and cracks by index; a list left with 2 entries or
// fewer is emptied. removed (may be null) receives each removed position as it was at that
// removal. Returns repeats plus cracks; lists under 3 entries give 0.
template <class T>
int FixPolygonCrack(DynamicArray<int>* removed, DynamicArray<T>& list);

// Removes points where the outline turns back on itself geometrically (the point before lies
// within tol of the line through the point and the next, at an acute angle); positions recorded
// as for FixPolygonCrack.
template <class T, class P>
void FixPolygonCrack_angle(DynamicArray<int>& removed, P const& points, DynamicArray<T>& list, double tol);
