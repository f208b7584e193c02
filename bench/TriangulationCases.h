#pragma once
// The triangulation fixture (bench/mesh/triangulation_cases.txt, which Node's earcut reads too):
// each case's loops, outline first; no cases when the file is missing.

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "math/Vec.h"

namespace tricases {

using Loops = std::vector<std::vector<Vec2<double>>>;

inline std::string Path() { return benchfiles::Find("mesh/triangulation_cases.txt"); }

inline const std::map<std::string, Loops>& All() {
  static const std::map<std::string, Loops> cases = [] {
    std::map<std::string, Loops> out;
    std::ifstream in(Path());
    std::string word;
    while (in >> word) {
      if (word == "#") {
        std::getline(in, word);
        continue;
      }
      if (word != "case") continue;
      std::string name;
      int loops = 0;
      in >> name >> loops;
      Loops& c = out[name];
      for (int j = 0; j < loops; ++j) {
        int n = 0;
        in >> n;
        c.emplace_back();
        for (int k = 0; k < n; ++k) {
          Vec2<double> p;
          in >> p.x >> p.y;
          c.back().push_back(p);
        }
      }
    }
    return out;
  }();
  return cases;
}

}  // namespace tricases
