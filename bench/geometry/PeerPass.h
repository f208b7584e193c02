#pragma once
// Timing of a kernel beside a peer library, pass against pass in the same iteration: each
// side's fastest pass in CPU time of the calling thread, so that a pass the shared machine
// preempts is not charged for the wait.

#include <time.h>

#include <algorithm>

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
};

}  // namespace peerpass
