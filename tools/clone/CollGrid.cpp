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
  // The bubble, the box and the cylinder all lie within max(ratio, 1) half diagonals of the
  // centre; a frame whose axes are not orthonormal stretches by at most its Frobenius norm.
  const CSys<double>& f = inst.cs;
  const double ii = f.I.Dot(f.I), jj = f.J.Dot(f.J), kk = f.K.Dot(f.K);
  const bool orthonormal = std::fabs(ii - 1) < 1e-9 && std::fabs(jj - 1) < 1e-9 && std::fabs(kk - 1) < 1e-9 &&
                           std::fabs(f.I.Dot(f.J)) < 1e-9 && std::fabs(f.J.Dot(f.K)) < 1e-9 &&
                           std::fabs(f.K.Dot(f.I)) < 1e-9;
  const double stretch = orthonormal ? 1.0 : std::sqrt(ii + jj + kk);
  const double ratio = std::fmax(std::fabs(inst.collScale), 1.0);
  s.r = ratio * inst.size.Length() * 0.5 * stretch;
  // Rounding must not part two spheres that touch.
  s.r += 1e-9 * (s.r + std::fabs(s.c.x) + std::fabs(s.c.y) + std::fabs(s.c.z));
  s.ok = std::isfinite(s.r) && std::isfinite(s.c.x) && std::isfinite(s.c.y) && std::isfinite(s.c.z);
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
