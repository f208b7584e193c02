#include "tools/clone/CollGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// The most cells one instance is listed in; a larger one goes to the list tested always.
constexpr int64_t kMaxCells = 64;

}  // namespace

void CollGrid::Reset() {
  cell = 0;
  indexed = 0;
  cells.clear();
  wide.clear();
  stamp.clear();
  query = 0;
}

CollGrid::Sphere CollGrid::Bound(const ShpInst& inst) {
  Sphere s;
  inst.cs.CalcPntCsToWorld(s.c, inst.size.x * 0.5, inst.size.y * 0.5, inst.size.z * 0.5);
  // A partner's frame maps a shape by projection, so a frame that is not orthonormal reshapes
  // what it is tested against: such an instance is tested against everything instead.
  const CSys<double>& f = inst.cs;
  const bool orthonormal = std::fabs(f.I.Dot(f.I) - 1) < 1e-9 && std::fabs(f.J.Dot(f.J) - 1) < 1e-9 &&
                           std::fabs(f.K.Dot(f.K) - 1) < 1e-9 && std::fabs(f.I.Dot(f.J)) < 1e-9 &&
                           std::fabs(f.J.Dot(f.K)) < 1e-9 && std::fabs(f.K.Dot(f.I)) < 1e-9;
  // The bubble and the box lie within ratio half diagonals of the centre; the cylinder is tested
  // as a capsule, whose round ends reach half its height plus its radius along the axis.
  const double ratio = std::fabs(inst.collScale), sz = std::fabs(inst.size.z);
  const double across = std::sqrt(inst.size.x * inst.size.x + inst.size.y * inst.size.y);
  s.r = std::fmax(ratio * inst.size.Length(), sz + ratio * across) * 0.5;
  // Rounding must not part two spheres that touch.
  s.r += 1e-9 * (s.r + std::fabs(s.c.x) + std::fabs(s.c.y) + std::fabs(s.c.z));
  s.ok = orthonormal && std::isfinite(s.r) && std::isfinite(s.c.x) && std::isfinite(s.c.y) &&
         std::isfinite(s.c.z);
  return s;
}

int64_t CollGrid::Key(int64_t x, int64_t y, int64_t z) {
  // Cells that share a key only add candidates.
  const uint64_t h = (uint64_t(x) * 73856093u) ^ (uint64_t(y) * 19349663u) ^ (uint64_t(z) * 83492791u);
  return int64_t(h);
}

bool CollGrid::Range(const Sphere& s, int64_t lo[3], int64_t hi[3]) const {
  if (!s.ok || !(cell > 0)) return false;
  int64_t n = 1;
  for (int k = 0; k < 3; ++k) {
    const double a = std::floor((s.c[k] - s.r) / cell), b = std::floor((s.c[k] + s.r) / cell);
    if (!(a > -1e15 && b < 1e15)) return false;
    lo[k] = int64_t(a);
    hi[k] = int64_t(b);
    n *= hi[k] - lo[k] + 1;
    if (n > kMaxCells) return false;
  }
  return true;
}

void CollGrid::Insert(int index, const ShpInst& inst) {
  const Sphere s = Bound(inst);
  if (s.ok && cell == 0 && s.r > 0) cell = 2 * s.r;
  int64_t lo[3], hi[3];
  if (!Range(s, lo, hi)) {
    wide.push_back(index);
    return;
  }
  for (int64_t x = lo[0]; x <= hi[0]; ++x)
    for (int64_t y = lo[1]; y <= hi[1]; ++y)
      for (int64_t z = lo[2]; z <= hi[2]; ++z) cells[Key(x, y, z)].push_back(index);
}

bool CollGrid::Collides(const ShpInst& inst, const Container<ShpInst>& kept) {
  if (kept.count < indexed) Reset();
  for (int i = indexed; i < kept.count; ++i)
    if (kept.items[i]) Insert(i, *kept.items[i]);
  indexed = kept.count;
  int64_t lo[3], hi[3];
  if (!Range(Bound(inst), lo, hi)) {
    for (int i = 0; i < kept.count; ++i)
      if (kept.items[i] && inst.CalcCollision(*kept.items[i])) return true;
    return false;
  }
  stamp.resize(size_t(kept.count), 0);
  ++query;
  std::vector<int> candidates(wide);
  for (int i : wide) stamp[size_t(i)] = query;
  for (int64_t x = lo[0]; x <= hi[0]; ++x)
    for (int64_t y = lo[1]; y <= hi[1]; ++y)
      for (int64_t z = lo[2]; z <= hi[2]; ++z) {
        auto it = cells.find(Key(x, y, z));
        if (it == cells.end()) continue;
        for (int i : it->second)
          if (stamp[size_t(i)] != query) {
            stamp[size_t(i)] = query;
            candidates.push_back(i);
          }
      }
  std::sort(candidates.begin(), candidates.end());
  for (int i : candidates)
    if (kept.items[i] && inst.CalcCollision(*kept.items[i])) return true;
  return false;
}
