#pragma once
// The rounded strip of one mesh edge (fillet, chamfer or blend between the two trimmed
// surfaces). Declared here so that the offset mesh can own one per edge; the strip is built by
// the round tool's strip builder.

#include "foundation/containers/Container.h"
#include "geometry/Points.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/NurbsSurface.h"

class SEdg;
class Polys;
class ec_RoundMode;

class RoundEdg {
 public:
  SEdg* edge = nullptr;  // not owned
  Container<BaseSegment<double>> railA, railB;
  Container<NurbsSurface<double>> surfaces;
  Container<NurbsCurve<double>> quads;

  // Builds the rails and the strip over the output point store; tolerance and count unused.
  RoundEdg(SEdg& edge, Points<double>& points, ec_RoundMode const& mode, double tolerance, int count);
  RoundEdg(const RoundEdg&) = delete;
  RoundEdg& operator=(const RoundEdg&) = delete;
  ~RoundEdg() = default;

  // Moves the strip into the output mesh.
  void Draw(Polys& polys);
};
