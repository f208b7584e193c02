#pragma once
// A rail for sweeping a planar profile: one frame per joint of a tool curve (and at its end when
// open), mitre stretches at corners, per-frame profile sizes and turns, and the sweep itself
// into quads of a polygon mesh with optional end caps and their planar UV frames.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "math/CSys.h"
#include "math/PAxis.h"
#include "math/VectorArray.h"

class Cur;
class Polys;
template <class T>
class PlanarUVCS;

class CRail {
 public:
  int32_t closed = 0;
  DynamicArray<CSys<double>> frames;
  DynamicArray<Vec3<double>> miters;  // zero where the rail runs straight
  DynamicArray<Vec2<double>> dims;
  DynamicArray<double> angles;        // anticlockwise, radians

  // A rail without segments gets no frames.
  void AllocCoordSys(const Cur& rail, e_PAxis axis, bool flatten);
  void SetDimAll(Vec2<double>& dim);
  // Frames sized without a matching handle get dims (1, 1) and angle 0.
  void SetDimAngleFromHnd(int mode, const VectorArray<Vec3<double>, double>& hPnts,
                          const VectorArray<Vec2<double>, double>& hDims, const DynamicArray<double>& hAngles,
                          const int* hIdx, int hCount);
  void ExtrudeShapePnts(Polys& polys, DynamicGrid<int>& grid, DynamicArray<PlanarUVCS<double>>& capUV,
                        VectorArray<Vec2<double>, double>& shape, bool shapeClosed, const Vec2<double>& shapeOrigin,
                        bool caps, bool sideFlag);
};
