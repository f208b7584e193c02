#pragma once
// A host face keeps its holes in one point list: the outline and each hole are joined by a bridge
// that the list walks in and out again, so bridge ends and touching corners repeat a point.
// LwPolToLoopsFnc cuts such a list back into its loops.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"

// A point of a polygon's point list and how often the list holds it; ordered by the point index
// alone, as a signed number.
struct PntIncid {
  int32_t pnt = 0;
  int32_t count = 0;

  bool operator<(const PntIncid& o) const { return pnt < o.pnt; }
  bool operator>(const PntIncid& o) const { return pnt > o.pnt; }
};

// Splits vertices polygon.start .. polygon.start + polygon.count - 1 of points into loops: their
// points one loop after the other in loopPoints, one (start, count) per loop in loops. A list
// without a repeated point is one loop as it stands; otherwise loops of fewer than three points
// (the bridges) are dropped. work is scratch; all three are emptied first.
void LwPolToLoopsFnc(DynamicArray<int>& loopPoints, DynamicArray<Interval1D>& loops, DynamicArray<PntIncid>& work,
                     const DynamicArray<int>& points, const Interval1D& polygon);
