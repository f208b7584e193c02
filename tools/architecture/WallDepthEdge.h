#pragma once
// The wall behind a rectangular opening: its depth, the front and back faces the opening passes
// through, and the direction of the wall's side face where a jamb meets a wall end, measured by
// six rays from the opening's plane into the wall. BuildCorners shears one jamb of an opening's
// flat surfaces onto that side face.

#include "foundation/containers/DynamicArray.h"
#include "math/CSys.h"
#include "math/Vec.h"

class CRay;
class CVolumes;
class Polys;
class WindowObjOpt;
class RectToolSize;

class WallDepthEdge {
 public:
  double depth = 0;
  int frontPol = -1;  // among all polygons of the volumes (its identifier)
  int backPol = -1;
  int frontObj = -1;
  int backObj = -1;
  int frontObjPol = -1;  // within its volume
  int backObjPol = -1;
  bool leftValid = false;
  bool rightValid = false;
  // Directions in the opening's system with its Z reversed: world v as (v.X, v.Y, -(v.Z)).
  Vec3<double> leftEdge;
  Vec3<double> rightEdge;

  WallDepthEdge() = default;
  // cs: origin at the opening's centre, X along its width, Y along its height, Z out of the
  // wall's front face; the width and height are size's X and Y.
  WallDepthEdge(CVolumes& volumes, CSys<double> const& cs, WindowObjOpt const& opt, RectToolSize const& size,
                double tol);

  // Side 0 moves the left jamb, 1 the right one; any other side, or a side without its edge,
  // changes nothing.
  void BuildCorners(Polys& polys, double width, int side) const;
};

// Cuts ray through volumes and walks its hits nearest first: a face turned along k (within
// 0.001 rad) that the ray starts on (within tol) adds its identifier to fronts; after one, the
// first face turned against k adds its identifier to backs and its distance to dists. The walk
// ends there, or at a face turned either way that the ray reaches without starting on a wall.
void WalkWallRay(CRay& ray, CVolumes& volumes, Vec3<double> const& k, double tol, DynamicArray<int>& fronts,
                 DynamicArray<int>& backs, DynamicArray<double>& dists);
// The smallest distance above 0; 0 when there is none.
double SmallestPositive(DynamicArray<double> const& dists);
