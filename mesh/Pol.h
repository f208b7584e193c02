#pragma once
// Pol: one polygon of a polygon mesh, a loop of point indices into a shared point store with the
// ids that tie it to its source, a planar form built on demand and its bounds. For now it holds
// its data; the polygon operations come with the mesh model.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SObject.h"
#include "math/BBox.h"
#include "math/Polygon2D.h"
#include "nurbs/Points.h"

class Pol {
 public:
  Points<double>* pnts = nullptr;  // not owned
  int32_t elem = -1;               // source element, -1 when none
  int32_t sketch = -1;             // sketch colour 0..12, -1 when none
  int32_t mat = -1;                // material index, -1 when none
  int32_t spare = -1;
  DynamicArray<int> points;        // loop order; the first index is not repeated at the end
  SObject<Polygon2D<Points<double>, double>> pol2d;  // empty until built
  BBox<double> box;                // bounds of the points
  BBubble<double> bubble;          // sphere of the box
};
