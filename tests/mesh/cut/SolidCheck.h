#pragma once
// A polygon soup as position loops, for checking a boolean's result apart from the code: its
// volume by the divergence theorem and whether it closes (every edge, joined by position, used
// as often one way as the other). Shared by the boolean tests and benchmarks.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "mesh/Polys.h"

struct SolidLoops {
  std::vector<std::vector<Vec3<double>>> faces;

  // The polygons of m, but those whose element id is in gone.
  void Add(const Polys& m, const std::vector<int>* gone) {
    std::vector<int> sorted;
    if (gone) {
      sorted = *gone;
      std::sort(sorted.begin(), sorted.end());
    }
    for (int j = 0; j < m.pols.count; ++j) {
      const Pol& p = *m.pols.items[j];
      if (gone && p.elem != -1 && std::binary_search(sorted.begin(), sorted.end(), p.elem)) continue;
      std::vector<Vec3<double>> f;
      f.reserve(size_t(p.points.count));
      for (int k = 0; k < p.points.count; ++k) f.push_back(m.pnts.Pos(p.points.items[k]));
      faces.push_back(std::move(f));
    }
  }

  // The loops as a new layer: points joined by position (the first point of the store within
  // 1e-9 on every axis, found through a hash of 1e-6 cells: only the cells that a point within
  // 2e-9 of it can lie in are asked), element ids numbered from elem.
  void ToPolys(Polys& out, int& elem) const {
    constexpr double kTol = 1e-9, kCell = 1e-6;
    // Cells only for coordinates whose cell number fits an integer.
    auto finite = [](const Vec3<double>& p) { return std::fabs(p.x) < 1e9 && std::fabs(p.y) < 1e9 && std::fabs(p.z) < 1e9; };
    // Round coordinates sit mid-cell, so that their search box meets one cell, not eight.
    auto cell = [&](double v) { return static_cast<long long>(std::floor(v / kCell + 0.5)); };
    size_t incoming = 0;
    for (const auto& f : faces) incoming += f.size();
    // Each cell's points chained from a bucket of a table at most half full; a point within the
    // tolerance lies in an asked cell, so a bucket's other cells' points fail the test alone.
    int bits = 4;
    while ((size_t(1) << bits) < 2 * (size_t(out.pnts.Count()) + incoming)) ++bits;
    const size_t buckets = size_t(1) << bits;
    std::vector<int> head(buckets, -1), next;
    next.reserve(size_t(out.pnts.Count()) + incoming);
    auto bucket = [&](long long x, long long y, long long z) {
      // Unsigned: far cells' numbers times the factors overflow.
      const uint64_t h = uint64_t(x) * 73856093u ^ uint64_t(y) * 19349663u ^ uint64_t(z) * 83492791u;
      return size_t(h * 0x9E3779B97F4A7C15ull >> (64 - bits));
    };
    auto insert = [&](int i, const Vec3<double>& p) {
      next.resize(size_t(i) + 1, -1);
      int& h = head[bucket(cell(p.x), cell(p.y), cell(p.z))];
      next[size_t(i)] = h;
      h = i;
    };
    bool allFinite = true;
    for (int i = 0; i < out.pnts.Count(); ++i) {
      allFinite = allFinite && finite(out.pnts.Pos(i));
      if (allFinite) insert(i, out.pnts.Pos(i));
    }
    auto find = [&](const Vec3<double>& p) {
      if (!allFinite || !finite(p)) return out.pnts.FindPntPos(p, kTol);
      int best = -1;
      for (long long x = cell(p.x - 2 * kTol); x <= cell(p.x + 2 * kTol); ++x)
        for (long long y = cell(p.y - 2 * kTol); y <= cell(p.y + 2 * kTol); ++y)
          for (long long z = cell(p.z - 2 * kTol); z <= cell(p.z + 2 * kTol); ++z)
            for (int i = head[bucket(x, y, z)]; i >= 0; i = next[size_t(i)])
              if ((best < 0 || i < best) && std::fabs(out.pnts.Pos(i).x - p.x) < kTol &&
                  std::fabs(out.pnts.Pos(i).y - p.y) < kTol && std::fabs(out.pnts.Pos(i).z - p.z) < kTol)
                best = i;
      return best;
    };
    const int step = int(std::min<size_t>(incoming, 1 << 20)) + 64;
    DynamicArray<int> ids;
    for (const auto& f : faces) {
      ids.count = 0;
      for (const Vec3<double>& p : f) {
        int q = find(p);
        if (q < 0) {
          q = out.pnts.AddNewPoint(p, step);
          allFinite = allFinite && finite(p);
          if (allFinite) insert(q, p);
        }
        ids.Add(q, 8);
      }
      if (out.AddPol(ids, int(faces.size()))) out.pols.items[out.pols.count - 1]->SetElemSketchMat(elem++, -1, -1, -1);
    }
  }

  // Faces run anticlockwise about their outward normal.
  double Volume() const {
    double v = 0;
    for (const auto& f : faces)
      for (size_t k = 1; k + 1 < f.size(); ++k) v += f[0].Dot(Vec3<double>::CrossRight(f[k], f[k + 1])) / 6;
    return v;
  }

  bool Closed() const {
    auto key = [](const Vec3<double>& p) {
      return std::make_tuple(std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6));
    };
    using K = decltype(key(Vec3<double>()));
    std::map<std::pair<K, K>, int> count;
    for (const auto& f : faces)
      for (size_t k = 0; k < f.size(); ++k) {
        K a = key(f[k]), b = key(f[(k + 1) % f.size()]);
        if (a == b) continue;
        ++count[{a, b}];
        --count[{b, a}];
      }
    for (const auto& e : count)
      if (e.second != 0) return false;
    return true;
  }
};
