#pragma once
// The triangulation fixture (bench/mesh/triangulation_cases.txt, which Node's earcut reads too):
// each case's loops, outline first; no cases when the file is missing.

#include <map>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "math/Vec.h"
#include "tests/mesh/PolyFixtures.h"

namespace tricases {

using Loops = polyfix::Loops;

inline std::string Path() { return benchfiles::Find("mesh/triangulation_cases.txt"); }

inline const std::map<std::string, Loops>& All() {
  static const std::map<std::string, Loops> cases = polyfix::ReadLoopCases(Path());
  return cases;
}

}  // namespace tricases
