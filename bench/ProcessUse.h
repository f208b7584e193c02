#pragma once
// What the benchmark's process uses: CPU time (every thread, so a peer's or the host's share is
// counted where it runs in the process) and the rise of its peak resident memory.

#include <malloc.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace processuse {

inline double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

inline long long StatusKb(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const size_t n = std::string(field).size();
  while (std::getline(f, line))
    if (line.compare(0, n, field) == 0) return std::atoll(line.c_str() + n + 1);
  return -1;
}

// The resident size now, with the high-water mark brought down to it.
inline long long ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKb("VmRSS");
}

// Megabytes by which the high-water mark rose above base.
inline double PeakMb(long long baseKb) { return double(StatusKb("VmHWM") - baseKb) / 1024.0; }

}  // namespace processuse
