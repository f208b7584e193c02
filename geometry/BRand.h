#pragma once
// Random sampling of points for spraying clones: a triangle by area, a point in a triangle, a
// point in a disc. Draws through the random seam (math/RandomSeam.h). BRand<double> exists.

#include "foundation/containers/DynamicArray.h"
#include "math/Vec.h"

template <class T>
class Points;

template <class T>
class BRand {
 public:
  // Index drawn with a probability proportional to its share of the ascending cumulative areas;
  // -1 for an empty array, and for a single area that the largest draw does not exceed.
  static int RandTriIndex(const DynamicArray<T>& cumul);
  // Uniform point in the triangle of the stored points ids.x, ids.y, ids.z.
  static void RandTrianglePnt(Vec3<T>& out, const Points<T>& store, const Vec3<int>& ids);
  // Uniform point in the disc of that radius about the origin of the XY plane.
  static void RandCirclePnt(Vec3<T>& out, T radius);
};
