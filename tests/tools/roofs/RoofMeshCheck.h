#pragma once
// Facts of a built roof mesh that its tests judge: a closed shell wound one way, and each face's
// tilt and area (the volume is PrimPolysChecks.h's).

#include <string>

#include "math/Vec.h"

class Polys;

namespace rooftest {

// Empty when every edge between two different points is used exactly once each way (so the
// shell is closed and every polygon runs the same way round); otherwise the first fault.
std::string ClosedShellFault(Polys const& mesh);
// Newell's normal of polygon k, right-handed; its length is twice the polygon's area.
Vec3<double> AreaNormal(Polys const& mesh, int k);
// The angle of polygon k's normal from up, 0 to pi.
double Tilt(Polys const& mesh, int k, Vec3<double> const& up);
// How many of the polygons from the first on do not face up (+y).
int PolygonsFacingDown(Polys const& mesh, int first);
bool AllFinite(Polys const& mesh);

}  // namespace rooftest
