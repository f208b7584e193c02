#pragma once
// A run repeated with each of its buffer requests refused in turn, as a system out of memory
// would refuse them: the first request in the first run, the second in the second, and so on,
// until a run ends before the request to be refused (it then ran whole). After each refused
// run, refused(k) checks what it left; the answer is the number of refused runs. The build's
// refusal note is cleared before each run.

#include <functional>

#include "foundation/system/BuildLimits.h"

// Within its scope no request is refused or counted: a run's own set-up and tidying.
struct UnrefusedBuffers {
  long held = RefuseBufferAfter(-1);
  UnrefusedBuffers() = default;
  UnrefusedBuffers(const UnrefusedBuffers&) = delete;
  UnrefusedBuffers& operator=(const UnrefusedBuffers&) = delete;
  ~UnrefusedBuffers() { RefuseBufferAfter(held); }
};

// Within its scope the arrays' growth is refused in turn too, beside the C allocations.
struct CountedArrayGrowth {
  bool held = CountArrayGrowth(true);
  CountedArrayGrowth() = default;
  CountedArrayGrowth(const CountedArrayGrowth&) = delete;
  CountedArrayGrowth& operator=(const CountedArrayGrowth&) = delete;
  ~CountedArrayGrowth() { CountArrayGrowth(held); }
};

inline long EachBufferRefused(const std::function<void()>& run, const std::function<void(long)>& refused,
                              long most = 200000) {
  for (long k = 0; k < most; ++k) {
    TakeBuildRefusal();
    RefuseBufferAfter(k);
    run();
    if (RefuseBufferAfter(-1) >= 0) return k;
    refused(k);
  }
  return most;
}
