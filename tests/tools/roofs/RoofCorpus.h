#pragma once
// Footprints for the roof solver's tests and benchmarks, made from fixed parameters and seeds with
// a generator of their own, so the corpus is the same on every machine. Every footprint runs
// anticlockwise in 2D work coordinates.

#include <cstdint>
#include <string>
#include <vector>

#include "math/Vec.h"

struct RoofFootprint {
  std::string name;
  std::vector<Vec2<double>> pts;
};

// SplitMix64: one 64-bit state, a fixed sequence for a seed.
class RoofRand {
 public:
  explicit RoofRand(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  double Unit();  // [0, 1)
  int Below(int n);

 private:
  uint64_t state_;
};

std::vector<RoofFootprint> RoofNamedFootprints();
std::vector<RoofFootprint> RoofParametricFootprints();

RoofFootprint RoofRegularPolygon(int n, double r);
RoofFootprint RoofComb(int teeth);
// A simply connected set of unit cells grown from one cell, traced anticlockwise with collinear
// corners dropped; jitter moves every corner by up to that much, angle turns the whole.
RoofFootprint RoofGridFootprint(uint64_t seed, int cells, double jitter = 0, double angle = 0);
// Unit-cell columns of seeded heights 1 to 8 side by side: a grid footprint of any size, about
// two corners per column.
RoofFootprint RoofSkyline(uint64_t seed, int columns);
// A bar [0, 1.7 teeth - 0.7] × [0, 1] with teeth 1 wide, 0.7 apart, of seeded heights 0.5 to 4.5
// above it: 4 teeth corners.
RoofFootprint RoofRandomComb(uint64_t seed, int teeth);
// The same on a bar 3 deep, with teeth of seeded heights 5 to 23 above it, or all 13 for seed 0.
RoofFootprint RoofTallComb(uint64_t seed, int teeth);
// Right angles only, as building footprints: rectangles of unit cells grown onto one another,
// without holes or cells meeting at a corner only, until the outline has at least `corners`
// corners; scaled so that its larger side is `size`.
RoofFootprint RoofOrthoFootprint(uint64_t seed, int corners, double size);
// The outline with 0 to 3 corners set along each edge at seeded places: runs of collinear edges.
RoofFootprint RoofCollinearRuns(RoofFootprint const& fp, uint64_t seed);
// Corners at radii in [1, 2), angles jittered by ±0.2 of a sector.
RoofFootprint RoofStar(uint64_t seed, int corners);

// The four random families, count of each: grid, jittered grid, rotated grid, star.
std::vector<RoofFootprint> RoofRandomFootprints(int count);

// An outline as a user draws it: a letter, a union of rectangles or a small star, metres in size,
// with 0 to 4 short jogs (a perpendicular step or an oblique corner cut of 1e-3 to 1e-1 of its
// edge) and 0 to 6 nearly straight corners (turns of 1e-6 to 1e-3 rad, either sign), turned and
// moved by up to ±400 m.
RoofFootprint RoofJogFootprint(uint64_t seed);
std::vector<RoofFootprint> RoofJogFootprints(int count);

// A band of the line roofs: the line drawn down one edge or the middle (closed: back to its first
// point, which is not repeated here) and its width. expected holds, at 45 degrees, the gabled
// roof's volume with the band left of the line, right of it and centred on it.
struct RoofBand {
  std::string name;
  std::vector<Vec2<double>> line;
  bool closed = false;
  double width = 0;
  std::vector<double> expected;
};
// An L, a U and a locked square (a courtyard), each 2 wide.
std::vector<RoofBand> RoofBands();
// The outline of an open band centred on its line: square at the ends, mitred at the corners,
// anticlockwise; the footprints of the same roofs for the automatic roof.
RoofFootprint RoofBandOutline(RoofBand const& band);

double RoofLoopArea(std::vector<Vec2<double>> const& pts);
bool RoofIsInside(std::vector<Vec2<double>> const& pts, Vec2<double> const& q);
