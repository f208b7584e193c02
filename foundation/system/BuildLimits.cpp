#include "foundation/system/BuildLimits.h"

#include <atomic>
#include <cmath>

namespace {

// Process-wide: the workers of a parallel loop allocate for the build that started them.
std::atomic<e_BuildRefusal> build_refusal{e_BuildRefusal::None};
std::atomic<size_t> max_buffer_bytes{BUILD_MAX_BUFFER_BYTES};

}  // namespace

void NoteBuildRefusal(e_BuildRefusal why) {
  e_BuildRefusal none = e_BuildRefusal::None;
  build_refusal.compare_exchange_strong(none, why);
}

e_BuildRefusal TakeBuildRefusal() { return build_refusal.exchange(e_BuildRefusal::None); }

e_BuildRefusal PeekBuildRefusal() { return build_refusal.load(); }

bool FitsBuildBudget(double n) {
  if (n <= BUILD_MAX_ITEMS) return true;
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
