#pragma once
// A polygon soup as position loops, for checking a boolean's result apart from the code: its
// volume by the divergence theorem and whether it closes (every edge, joined by position, used
// as often one way as the other). Shared by the boolean tests and benchmarks.

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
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
    struct KeyHash {
      size_t operator()(const std::tuple<long long, long long, long long>& k) const {
        return std::hash<long long>()(std::get<0>(k) * 73856093LL ^ std::get<1>(k) * 19349663LL ^ std::get<2>(k) * 83492791LL);
      }
    };
    std::unordered_map<std::tuple<long long, long long, long long>, std::vector<int>, KeyHash> grid;
    // Cells only for coordinates whose cell number fits an integer.
    auto finite = [](const Vec3<double>& p) { return std::fabs(p.x) < 1e9 && std::fabs(p.y) < 1e9 && std::fabs(p.z) < 1e9; };
    // Round coordinates sit mid-cell, so that their search box meets one cell, not eight.
    auto cell = [&](double v) { return static_cast<long long>(std::floor(v / kCell + 0.5)); };
    auto keyOf = [&](const Vec3<double>& p) { return std::make_tuple(cell(p.x), cell(p.y), cell(p.z)); };
    bool allFinite = true;
    for (int i = 0; i < out.pnts.Count(); ++i) {
      allFinite = allFinite && finite(out.pnts.Pos(i));
      if (allFinite) grid[keyOf(out.pnts.Pos(i))].push_back(i);
    }
    auto find = [&](const Vec3<double>& p) {
      if (!allFinite || !finite(p)) return out.pnts.FindPntPos(p, kTol);
      int best = -1;
      for (long long x = cell(p.x - 2 * kTol); x <= cell(p.x + 2 * kTol); ++x)
        for (long long y = cell(p.y - 2 * kTol); y <= cell(p.y + 2 * kTol); ++y)
          for (long long z = cell(p.z - 2 * kTol); z <= cell(p.z + 2 * kTol); ++z) {
            auto it = grid.find(std::make_tuple(x, y, z));
            if (it == grid.end()) continue;
            for (int i : it->second)
              if ((best < 0 || i < best) && std::fabs(out.pnts.Pos(i).x - p.x) < kTol &&
                  std::fabs(out.pnts.Pos(i).y - p.y) < kTol && std::fabs(out.pnts.Pos(i).z - p.z) < kTol)
                best = i;
          }
      return best;
    };
    for (const auto& f : faces) {
      DynamicArray<int> ids;
      for (const Vec3<double>& p : f) {
        int q = find(p);
        if (q < 0) {
          q = out.pnts.AddNewPoint(p, 64);
          if (allFinite && finite(p)) grid[keyOf(p)].push_back(q);
          allFinite = allFinite && finite(p);
        }
        ids.Add(q, 8);
      }
      if (out.AddPol(ids, 64)) out.pols.items[out.pols.count - 1]->SetElemSketchMat(elem++, -1, -1, -1);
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
