#pragma once
// Timing of a kernel beside a peer library, pass against pass in the same iteration: each
// side's fastest pass in CPU time of the calling thread, so that a pass the shared machine
// preempts is not charged for the wait.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <string>

namespace peerpass {

inline double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The fastest pass of each side, in seconds.
struct Best {
  double own = 1e300, peer = 1e300;

  template <class Own, class Peer>
  void Pass(Own&& own, Peer&& peer) {
    const double t0 = ThreadSeconds();
    own();
    const double t1 = ThreadSeconds();
    peer();
    const double t2 = ThreadSeconds();
    this->own = std::min(this->own, t1 - t0);
    this->peer = std::min(this->peer, t2 - t1);
  }

  // The rates of items per second of each side, "kelbo_per_s" and "<peer>_per_s", and the
  // ratio "x_<peer>" (above 1: the kernel is faster).
  void Counters(benchmark::State& state, double items, const std::string& peerName) const {
    state.counters["kelbo_per_s"] = benchmark::Counter(items / own);
    state.counters[peerName + "_per_s"] = benchmark::Counter(items / peer);
    state.counters["x_" + peerName] = benchmark::Counter(peer / own);
  }
};

}  // namespace peerpass
