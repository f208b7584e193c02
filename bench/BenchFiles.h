#pragma once
// Files the benchmarks read (fixtures, the node peers): found beside the sources, or from the
// executable up through a build folder of the tree.

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace benchfiles {

inline std::string Dir(const std::string& path) {
  const size_t s = path.find_last_of('/');
  return s == std::string::npos ? "." : path.substr(0, s);
}

// `rel` is relative to bench/; "" when the file is nowhere to be found.
inline std::string Find(const std::string& rel) {
  std::vector<std::string> tries = {Dir(__FILE__) + "/" + rel};
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n > 0) {
    exe[n] = 0;
    std::string d = Dir(exe);
    for (int up = 0; up < 4; ++up, d = Dir(d)) tries.push_back(d + "/bench/" + rel);
  }
  for (const std::string& t : tries)
    if (std::ifstream(t).good()) return t;
  return "";
}

}  // namespace benchfiles
