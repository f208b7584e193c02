#pragma once
// The rounded strip of one mesh edge (fillet, chamfer or blend between the two trimmed
// surfaces): the two rails where the trimmed surfaces now end, frames sampled along them and
// the strip pieces between them. The offset mesh owns one per rounded edge.

#include "foundation/containers/Container.h"
#include "geometry/Points.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/EdgSpot.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/NurbsSurface.h"

class SEdg;
class SPnt;
class Polys;
class Surf;
class ec_RoundMode;

class RoundEdg {
 public:
  SEdg* edge = nullptr;  // not owned
  Container<BaseSegment<double>> railA, railB;  // B stored reversed: both run the same way
  Container<Container<EdgSpot<double>>> spotsA, spotsB;  // one list per rail segment
  Container<NurbsSurface<double>> surfaces;
  Container<NurbsCurve<double>> quads;
  double tolerance = 0;

  // Builds the rails and the strip over the output point store; count unused.
  RoundEdg(SEdg& edge, Points<double>& points, ec_RoundMode const& mode, double tolerance, int count);
  RoundEdg(const RoundEdg&) = delete;
  RoundEdg& operator=(const RoundEdg&) = delete;
  ~RoundEdg() = default;

  // Side 2 takes the edge's start and polygon A, side 0 its end and polygon B.
  void AllocRail(Container<BaseSegment<double>>& rail, Container<Container<EdgSpot<double>>>& spots, int side);
  // Where the two sides were cut into different numbers of chunks at either end, pads the
  // shorter rail with the other's segments collapsed to its end point, so the pieces pair up.
  void AllocMissingRail(Points<double>& points);
  // The strip piece between rail segments j as a loft of cubic arcs; its index, or -1.
  int PatchEdg(Points<double>& points, int j);

  // Moves the strip into the output mesh.
  void Draw(Polys& polys);
  // Surfaces become NURBS surfaces and closed curves flat ones, with src's element and sketch
  // colour and no material; both lists are emptied.
  static void MoveToOutput(Polys& polys, Container<NurbsSurface<double>>& surfs, Container<NurbsCurve<double>>& curves,
                           Surf const* src);

  // The strip's end at one of the edge's points, for the corner blends.
  bool IsNSeg(SPnt const& pnt) const;
  BaseSegment<double> const* Seg(SPnt const& pnt) const;
  bool CalcAlignTan(BRay<double>& ray, SPnt const& pnt) const;
  static void Join(Points<double>& points, RoundEdg const& e1, RoundEdg const& e2, SPnt const& pnt);
};
