#pragma once
// The one builder of the roofs drawn over a rectangle, a regular polygon and a band along a
// polyline: the roof objects and the roof tools fill a mesh through it. Each builder empties the
// mesh first and answers whether it built a roof; a slope it cannot build with shows "Roof Error!"
// and leaves the mesh empty.
//
// Faces: the rectangle and polygon roofs stand on z = 0 and rise along +z; the line roof rises
// along the frame's third axis. Every roof is one closed shell whose polygons all run the same way
// round: seen from outside, clockwise for the rectangle and polygon roofs, anticlockwise for the
// line roof in the default frame (x, z, up y) (all in right-handed coordinates).

#include "math/Angles.h"
#include "math/CSys.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

class Polys;
class RoofOpt;
struct st_UV_OPTIONS;

// The values of a RoofOpt the builders read.
struct st_RoofShape {
  int type = 0;  // 0 gabled, 1 hipped, 2 side (one slope up to a high edge)
  double sideSlope = kPi / 4;
  double frontSlope = kPi / 4;
  double backSlope = kPi / 4;
  int custFrontBack = 0;
};
st_RoofShape RoofShapeOf(const RoofOpt& opt);

// The polygon roof holds its side count to this many.
inline constexpr int kRoofMaxSides = 1024;

// A rectangle of signed sizes w (along x) and h (along y) centred on the origin. The ridge runs
// along x, or along y when (mode + 3) mod 3 is 2 or orientHV is not 0. The long faces' UV frames
// take their third points on the base, or on the ridge with uvAtRidge. Points 0 to 3 are the base
// corners, then the ridge ends (one point once welded); polygons: the long face towards -across,
// the back end, the long face towards +across, the front end, the base.
bool AllocRectRoofMesh(Polys& mesh, const st_RoofShape& roof, int mode, int orientHV, double w, double h,
                       bool uvAtRidge, int colour, const char* uvMap, st_UV_OPTIONS& uv);

// A pyramid over n = sides corners (at most kRoofMaxSides) on a circle of radius rA, or in mode 3
// an ellipse of radii rA and *rB; tipEdge 0 puts the corners on it, any other value the edges'
// middles. Nothing for rA not above 0, under 3 sides, a mode above 3 or an ellipse without rB.
// Points: the corners, then the apex; polygons: triangle i (corner i, apex, corner i + 1), the base.
bool AllocNGonRoofMesh(Polys& mesh, double sideSlope, int mode, int tipEdge, double rA, const double* rB, int sides,
                       int colour, const char* uvMap, st_UV_OPTIONS& uv);

// A band of the given width along the polyline (closed when it has three points or more and its
// last repeats its first exactly), side 0 left, 1 right, 2 centred as CSys::Offset places it in
// the frame's first two axes; the roof rises along the frame's third. Rows: edge E1, edge E2,
// ridge (each without the repeat of a closed line); per segment the E1 and E2 slopes, an open
// line's start and end triangles, then the base (a ring bridged at its first points when closed).
// Nothing under two points.
bool AllocLineRoofMesh(Polys& mesh, const st_RoofShape& roof, const VectorArray<Vec3<double>, double>& line,
                       const CSys<double>& frame, int side, double width, int colour, const char* uvMap,
                       st_UV_OPTIONS& uv);
