/*
 * Checks that the random functions draw from the C library by default, that a scoped replacement
 * serves them until its block ends, and that an incomplete pair of functions selects the default
 * again.
 */
#include "math/RandomSeam.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "support/CountingRandom.h"

namespace random_seam_test {

int MinDraw() { return INT_MIN; }
void NoSeed(unsigned) {}

TEST(RandomSeam, DefaultIsTheCLibraryAndAReplacementIsRestored) {
  std::srand(5);
  const int a = std::rand(), b = std::rand();
  RandomSeed(5);
  EXPECT_EQ(RandomDraw(), a);
  EXPECT_DOUBLE_EQ(RandomUnit(), b / 2147483647.0);
  {
    SeededSeam seam(9);
    CountingRandom::Replay replay(9);
    EXPECT_DOUBLE_EQ(RandomUnit(), replay.Next());
    EXPECT_DOUBLE_EQ(RandomUnit(), replay.Next());
    EXPECT_EQ(CountingRandom::draws, 2);
  }
  std::srand(5);
  EXPECT_EQ(RandomDraw(), a);
  EXPECT_EQ(CountingRandom::draws, 2);
}

TEST(RandomSeam, NegativeDrawsGiveTheirMagnitudeAndAHalfPairRestoresTheDefault) {
  {
    ScopedRandomSeam scoped(s_RandomSeam{&NoSeed, &MinDraw});
    // The magnitude of INT_MIN is one more than an int holds, so it has to be taken in a wider
    // type, and the unit value here exceeds 1.
    EXPECT_DOUBLE_EQ(RandomUnit(), 2147483648.0 / 2147483647.0);
  }
  SetRandomSeam(s_RandomSeam{&NoSeed, nullptr});
  std::srand(3);
  const int a = std::rand();
  RandomSeed(3);
  EXPECT_EQ(RandomDraw(), a);
}

}  // namespace random_seam_test
