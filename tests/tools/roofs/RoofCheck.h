#pragma once
// Roofs the footprints of the roof tests and judges the result on its own terms: a closed shell
// with the footprint, faces at the slope over their eaves, projected area, and heights against the
// straight skeleton of CGAL (the reference lives in RoofSkeletonRef.cpp).

#include <memory>
#include <string>
#include <vector>

#include "math/CSys.h"
#include "math/Vec.h"

class Polys;

namespace rooftest {

using V2 = Vec2<double>;

// The top view: 2D (x, z), height y.
CSys<double> TopFrame();

// The footprint as surface 0 of mesh (point i at pts[i], in the given order, or reversed), then
// the solve. steps gets the number of elimination steps taken, why the reason of a refusal.
bool Solve(Polys& mesh, std::vector<V2> const& pts, double slope, int maxIter, double tol, bool reversed = false,
           int* steps = nullptr, const char** why = nullptr);

// Empty when the roof faces (surfaces 1 and on) with the footprint turned down make a closed
// shell, every face lies at the slope over its eave, faces point up and the projected areas sum
// to the footprint's; otherwise what is wrong. Points within merge of an earlier point count as
// that point for the shell.
std::string CheckShell(Polys& mesh, std::vector<V2> const& pts, double slope, double tol, double merge = 0);

// How far a solved roof is from exact, in the footprint's units: the largest height difference of
// a face corner from its face's plane at the slope (the eave distance × tan slope), and the
// projected areas' sum against the footprint's area, relative.
struct RoofDeviation {
  double plane = 0;
  double area = 0;
};
RoofDeviation MeasureRoof(Polys const& mesh, std::vector<V2> const& pts, double slope);

// The larger side of the footprint's bounding box.
double FootprintSize(std::vector<V2> const& pts);

// A roof face seen from above: its outline in (x, z) and its plane.
struct RoofFace {
  std::vector<V2> outline;
  Vec3<double> c, n;  // a point and the area normal
};
std::vector<RoofFace> RoofFaces(Polys const& mesh);

// Height of the roof at q, from the face whose outline holds q; false outside every face.
bool RoofHeight(std::vector<RoofFace> const& faces, V2 const& q, double& h);

// The corners of the roof faces above the eaves: (x, z) and height.
std::vector<Vec3<double>> RoofNodes(Polys const& mesh);

// Site plans stand at map coordinates: (x, z) of a few places thousands of kilometres out, east
// and north (-z).
std::vector<V2> MapPlaces();
// The outline drawn at place `at` (each corner p + at, rounded there), and the same outline at the
// origin (that taken back by `at`, which is exact): the two differ by the place alone.
std::vector<V2> MovedTo(std::vector<V2> const& pts, V2 const& at);
std::vector<V2> AtOriginOf(std::vector<V2> const& pts, V2 const& at);
// How far the rounding of coordinates at `at` may move a point there.
double MapRounding(V2 const& at);
// Takes every point of mesh back by `at` (x, z).
void MoveBack(Polys& mesh, V2 const& at);

// A roof as the loops of its faces' corners: the flat surfaces from `first` on, or the polygons.
using RoofLoops = std::vector<std::vector<Vec3<double>>>;
RoofLoops SurfaceLoops(Polys const& mesh, int first);
RoofLoops PolygonLoops(Polys const& mesh);
// Empty when the loops of b are those of a, corner for corner in the same turn, each corner within
// eps of its own; otherwise what differs.
std::string SameLoops(RoofLoops const& a, RoofLoops const& b, double eps);

// Eave offset of the straight skeleton at a point: the distance to the contour edge of the
// skeleton face that holds it.
class SkeletonRef {
 public:
  explicit SkeletonRef(std::vector<V2> const& pts);
  ~SkeletonRef();
  bool IsValid() const;
  bool Offset(V2 const& q, double& w) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rooftest
