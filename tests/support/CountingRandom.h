#pragma once
// A seeded source for the random seam whose draws are counted, and the same sequence again for
// the test's own expectations: a 64-bit linear congruential state, 31 bits out per draw.

#include <cstdint>

#include "math/RandomSeam.h"

class CountingRandom {
 public:
  static inline uint64_t state = 1;
  static inline int draws = 0;

  static void Seed(unsigned v) {
    state = v;
    draws = 0;
  }
  static int Draw() {
    ++draws;
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return int(state >> 33);
  }
  static s_RandomSeam Seam() { return s_RandomSeam{&Seed, &Draw}; }

  // The draws a seed gives, as u = draw / 2147483647, without touching the seam's state.
  class Replay {
   public:
    explicit Replay(unsigned seed) : s(seed) {}
    double Next() {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      return double(int(s >> 33)) / 2147483647.0;
    }

   private:
    uint64_t s;
  };
};

// The counting source in use for a test's lifetime, seeded.
class SeededSeam {
 public:
  explicit SeededSeam(unsigned seed) : scoped(CountingRandom::Seam()) { RandomSeed(seed); }

 private:
  ScopedRandomSeam scoped;
};
