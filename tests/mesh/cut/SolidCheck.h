#pragma once
// A polygon soup as position loops, for checking a boolean's result apart from the code: its
// volume by the divergence theorem and whether it closes (every edge, joined by position, used
// as often one way as the other). Shared by the boolean tests and benchmarks.

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "mesh/Polys.h"

struct SolidLoops {
  std::vector<std::vector<Vec3<double>>> faces;

  // The polygons of m, but those whose element id is in gone.
  void Add(const Polys& m, const std::vector<int>* gone) {
    for (int j = 0; j < m.pols.count; ++j) {
      const Pol& p = *m.pols.items[j];
      if (gone && p.elem != -1 && std::find(gone->begin(), gone->end(), p.elem) != gone->end()) continue;
      std::vector<Vec3<double>> f;
      for (int k = 0; k < p.points.count; ++k) f.push_back(m.pnts.Pos(p.points.items[k]));
      faces.push_back(f);
    }
  }

  // The loops as a new layer: points joined by position, element ids numbered from elem.
  void ToPolys(Polys& out, int& elem) const {
    for (const auto& f : faces) {
      DynamicArray<int> ids;
      for (const Vec3<double>& p : f) {
        int q = out.pnts.FindPntPos(p, 1e-9);
        ids.Add(q >= 0 ? q : out.pnts.AddNewPoint(p, 64), 8);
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
