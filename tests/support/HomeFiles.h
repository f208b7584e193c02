#pragma once
// The files a stand-in host's fresh HOME holds, for tests of what a command or tool saved.

#include <filesystem>
#include <string>

namespace homefiles {

inline int Count(const std::string& home) {
  int n = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(home))
    if (e.is_regular_file()) ++n;
  return n;
}

// Empties the folder and keeps it.
inline void Clear(const std::string& home) {
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
}

}  // namespace homefiles
