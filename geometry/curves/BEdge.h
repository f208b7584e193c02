#pragma once
// A boundary edge of a surface patch: its boundary segment and, at each parameter of it, the ray
// across the edge. The patch builders derive their edges from it; CalculateD gives the cross
// vectors along a segment, scaled by the gap to the opposite side.

#include "foundation/containers/SObject.h"
#include "geometry/curves/BaseSegment.h"
#include "math/VectorArray.h"

class BEdge {
 public:
  virtual ~BEdge() = default;

  // ray.origin: the edge point at parameter t of its segment; ray.dir: the vector across it.
  virtual void CalcEdgeRay(BRay<double>& ray, double t) const = 0;
  virtual const BaseSegment<double>* EdgeSeg() const = 0;

  // One cross vector per control point of seg; their length follows the distance to opp and is
  // d times the cross direction's length at seg's middle parameter. seg needs a parameter range
  // of non-zero length.
  // Whether a patch over this edge makes the boundary segment's points anew; otherwise it takes
  // them over through RemapSeg.
  virtual bool IsNewPnt() const { return false; }
  // A copy of the boundary segment moves its point references into the remap's destination.
  virtual void RemapSeg(BaseSegment<double>& copy, Remap<double>& remap) const { copy.RemapPLegacy(remap); }

  // Receives the patch's edge segment along this edge when a patch is made.
  SObject<BaseSegment<double>> patchSeg;

  void CalculateD(VectorArray<Vec3<double>, double>& out, const BaseSegment<double>& seg,
                  const BaseSegment<double>& opp, double d) const;
};
