#include "foundation/system/BuildLimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace {

// Process-wide: the workers of a parallel loop allocate for the build that started them.
std::atomic<e_BuildRefusal> build_refusal{e_BuildRefusal::None};
std::atomic<size_t> max_buffer_bytes{BUILD_MAX_BUFFER_BYTES};
std::atomic<long> buffer_requests_to_pass{-1};
std::atomic<bool> array_growth_counted{false};
std::atomic<unsigned long> refusal_count{0};

}  // namespace

void NoteBuildRefusal(e_BuildRefusal why) {
  refusal_count.fetch_add(1);
  e_BuildRefusal none = e_BuildRefusal::None;
  build_refusal.compare_exchange_strong(none, why);
}

e_BuildRefusal TakeBuildRefusal() { return build_refusal.exchange(e_BuildRefusal::None); }

e_BuildRefusal PeekBuildRefusal() { return build_refusal.load(); }

unsigned long BuildRefusalCount() { return refusal_count.load(); }

double BuildMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  double bytes = pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : HUGE_VAL;
  // The address space and the data the process holds now: the first and sixth fields.
  double held[2] = {0, 0};
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    unsigned long long v[6] = {};
    if (std::fscanf(f, "%llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6 &&
        pageSize > 0) {
      held[0] = double(v[0]) * double(pageSize);
      held[1] = double(v[5]) * double(pageSize);
    }
    std::fclose(f);
  }
  const int limits[2] = {RLIMIT_AS, RLIMIT_DATA};
  for (int k = 0; k < 2; ++k) {
    rlimit r;
    if (getrlimit(limits[k], &r) == 0 && r.rlim_cur != RLIM_INFINITY)
      bytes = std::min(bytes, std::max(0.0, double(r.rlim_cur) - held[k]));
  }
  return bytes;
}

bool FitsBuildBudget(double n) {
  // A build this small fits anywhere: the system is not asked.
  constexpr double kSmall = double(64 << 20) / BUILD_ITEM_BYTES;
  if (n <= kSmall || (n <= BUILD_MAX_ITEMS && n * BUILD_ITEM_BYTES <= BuildMemory())) return true;
  NoteBuildRefusal(e_BuildRefusal::Budget);
  return false;
}

bool FitsBuildCoord(double v) {
  if (std::fabs(v) <= BUILD_MAX_COORD) return true;  // NaN fails too
  NoteBuildRefusal(e_BuildRefusal::NonFinite);
  return false;
}

size_t MaxBufferBytes() { return max_buffer_bytes.load(std::memory_order_relaxed); }

size_t SetMaxBufferBytes(size_t bytes) { return max_buffer_bytes.exchange(bytes); }

long RefuseBufferAfter(long skip) { return buffer_requests_to_pass.exchange(skip < 0 ? -1 : skip); }

bool TakeBufferRequest() {
  // Read first: the plain run, with no refusal set, pays no locked exchange.
  if (buffer_requests_to_pass.load(std::memory_order_relaxed) < 0) return true;
  return buffer_requests_to_pass.fetch_sub(1) != 0;
}

bool CountArrayGrowth(bool on) { return array_growth_counted.exchange(on); }

bool TakeArrayRequest() {
  return !array_growth_counted.load(std::memory_order_relaxed) || TakeBufferRequest();
}
