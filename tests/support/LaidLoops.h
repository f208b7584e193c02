#pragma once
// The cases of outlines with holes that touch, cross and nest (tests/mesh/fixtures/touching.txt),
// laid out as the polygon tests and the commands' tests take them: listed from any start corner,
// either way round, in a plane, as loops over a point store or as one keyhole face.

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/Points.h"
#include "mesh/Pol.h"
#include "mesh/PolyFixtures.h"

namespace laidloops {

inline const std::map<std::string, polyfix::Loops>& Touching() {
  static const auto cases = polyfix::ReadLoopCases(std::string(KELBO_TEST_SOURCE_DIR) + "/mesh/fixtures/touching.txt");
  return cases;
}

// 100 m across at (300 km E, 6,250 km N), and the same turned out of the x-y plane.
inline const polyfix::Plane kMapPlane{"map place", {300000, 6250000, 0}, {100, 0, 0}, {0, 100, 0}};
inline const polyfix::Plane kTiltedMapPlane{
    "tilted at the map place", {300000, 6250000, 0}, {200. / 3, 200. / 3, 100. / 3}, {-200. / 3, 100. / 3, 200. / 3}};

// The area the outline less its holes covers.
inline double OutlineLessHoles(const polyfix::Loops& c) {
  double a = std::fabs(polyfix::Shoelace(c[0]));
  for (size_t h = 1; h < c.size(); ++h) a -= std::fabs(polyfix::Shoelace(c[h]));
  return a;
}

// The cases as faces, with the area a face of each covers at unit size; a negative area: a loop
// that has no cover (it crosses itself, or a hole crosses the outline).
struct FaceCase {
  const char* name;
  double area;
};
inline const std::vector<FaceCase>& FaceCases() {
  static const std::vector<FaceCase> cases = {
      {"corner_on_corner", 0.90625},     {"corner_on_corner_square", 0.75},  {"two_holes_share_a_corner", 0.82},
      {"two_holes_share_a_corner_b", 0.82}, {"two_holes_share_an_edge", 0.84}, {"hole_splits_face", 0.5},
      {"hole_touches_two_edges", 0.7},   {"two_squares_one_loop", 2},        {"hole_lobe_one_loop", 0.90625},
      {"keyhole_square", 0.75},          {"square_with_spike", 4},           {"square_with_inward_spike", 4},
      {"nested_holes", 0.64},            {"hole_crossing_inside_box", -1},   {"bow_tie", -1},
      {"holes_along_the_outline_around_a_hole", 50}, {"triangle_along_a_hole_touching_the_top", 105}};
  return cases;
}

// The planes the commands' tables lay each case in.
inline std::vector<const polyfix::Plane*> FacePlanes() {
  return {&polyfix::kXYPlane, &polyfix::kTiltedPlane, &kMapPlane, &kTiltedMapPlane};
}

// One listing of a face case, named as the tables trace it.
// A listing's name in a failure's trace.
inline std::string ListingName(const std::string& name, const polyfix::Plane& pl, int start, bool reversed) {
  return name + ", " + pl.name + (reversed ? ", reversed" : "") + ", start " + std::to_string(start);
}

struct FaceListing {
  const FaceCase* fc;
  const polyfix::Plane* plane;
  int start;  // of the outline
  bool reversed;
  std::string name;
};
// Every listing of every face case: each start corner of its outline, both ways round, in each of
// the planes.
inline std::vector<FaceListing> EveryFaceListing() {
  std::vector<FaceListing> out;
  for (const FaceCase& fc : FaceCases())
    for (const polyfix::Plane* pl : FacePlanes())
      for (bool reversed : {false, true})
        for (int start = 0; start < int(Touching().at(fc.name)[0].size()); ++start)
          out.push_back({&fc, pl, start, reversed, ListingName(fc.name, *pl, start, reversed)});
  return out;
}

// One listing of a case's loops: every loop from its corner start (mod its count), all reversed
// when asked, each corner a point of its own, laid in a plane; n faces the way the outline runs.
struct Laid {
  Points<double> s;
  Container<DynamicArray<int>> loops;
  Vec3<double> n;
  double scale = 1;  // area in the plane over area in the case
  Laid(const polyfix::Loops& c, int start, bool reversed, const polyfix::Plane& pl) {
    scale = Vec3<double>::CrossRight(pl.u, pl.v).Length();
    n = (reversed == (polyfix::Shoelace(c[0]) > 0)) ? -pl.Facing() : pl.Facing();
    for (const auto& l : c) {
      DynamicArray<int>& ids = loops.AddEmptyM(4);
      const int m = int(l.size());
      for (int k = 0; k < m; ++k) {
        const int j = ((start + (reversed ? -k : k)) % m + m) % m;
        ids.Add(s.AddNewPoint(pl.At(l[size_t(j)]), 4096), m);
      }
    }
  }
};

// Calls f with every listing of case name laid in plane pl: from each start corner, both ways
// round, the listing named in the failure's trace.
template <class F>
void ForEachLaid(const std::string& name, const polyfix::Plane& pl, F f) {
  const polyfix::Loops& c = Touching().at(name);
  for (bool reversed : {false, true})
    for (int start = 0; start < int(c[0].size()); ++start) {
      SCOPED_TRACE(ListingName(name, pl, start, reversed));
      Laid in(c, start, reversed, pl);
      f(in);
    }
}

// A listing as one face of the host, which has no holes: the holes bridged into the outline as
// the polygon bridges them, or, where it refuses them, each joined out and back from the
// outline's first corner to its own; a point stands once, and the loop passes it as often as it
// comes back to it.
struct Keyhole {
  std::vector<Vec3<double>> points;
  std::vector<int> loop;
  Vec3<double> n;
  double scale = 1;
};
inline Keyhole MakeKeyhole(const polyfix::Loops& c, int start, bool reversed, const polyfix::Plane& pl) {
  Laid in(c, start, reversed, pl);
  Keyhole k;
  k.n = in.n;
  k.scale = in.scale;
  for (int i = 0; i < in.s.Count(); ++i) k.points.push_back(in.s.Pos(i));
  Pol p;
  p.pnts = &in.s;
  DynamicArray<int> outline = *in.loops.items[0];
  if (p.AllocPol(in.loops, 1e-10) == 0) {
    k.loop.assign(p.points.items, p.points.items + p.points.count);
    return k;
  }
  k.loop.assign(outline.items, outline.items + outline.count);
  for (int h = 1; h < in.loops.count; ++h) {
    const DynamicArray<int>& hole = *in.loops.items[h];
    k.loop.push_back(outline.items[0]);
    for (int j = 0; j < hole.count; ++j) k.loop.push_back(hole.items[j]);
    k.loop.push_back(hole.items[0]);
  }
  return k;
}

}  // namespace laidloops
