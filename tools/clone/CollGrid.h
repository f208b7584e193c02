#pragma once
// CollGrid: the kept shape instances of a clone object in a uniform grid of cells, so that a new
// instance is tested only against those whose collision shapes can reach it. Each instance is
// bounded by a sphere that holds its collision shape whatever its kind; it is listed in every
// cell the sphere's box touches. The answer equals testing every kept instance: any collision
// drops the new one, and the candidates are tested in list order.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/containers/Container.h"
#include "mesh/ShpInst.h"

class CollGrid {
 public:
  // Whether inst collides with any of kept's instances; first lists kept's entries not yet in
  // the grid. A list shorter than the grid has seen starts the grid again.
  bool Collides(const ShpInst& inst, const Container<ShpInst>& kept);
  void Reset();

 private:
  struct Sphere {
    Vec3<double> c;
    double r = 0;
    bool ok = false;  // finite with an orthonormal frame; otherwise tested against everything
  };
  static Sphere Bound(const ShpInst& inst);
  static int64_t Key(int64_t x, int64_t y, int64_t z);
  // The cell range of a sphere; false when it covers too many cells to list.
  bool Range(const Sphere& s, int64_t lo[3], int64_t hi[3]) const;
  void Insert(int index, const ShpInst& inst);

  double cell = 0;  // 0 until the first bounded instance sets it
  int indexed = 0;
  std::unordered_map<int64_t, std::vector<int>> cells;
  std::vector<int> wide;   // instances tested always: unbounded, or spanning too many cells
  std::vector<int> stamp;  // per kept instance the query that last took it
  int query = 0;
};
