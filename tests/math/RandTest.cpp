#include <gtest/gtest.h>

#include <cstdint>

#include "math/Rand.h"

namespace rand_test {

TEST(Rand, ValTDrawsTheUpperBitsOfTheNextState) {
  Rand::m_lcr_value = 0;
  EXPECT_EQ(Rand::ValT<double>(), 335903614 / 4294967295.0);
  EXPECT_EQ(Rand::m_lcr_value, 0x14057b7ef767814full);

  Rand::m_lcr_value = 0;
  EXPECT_EQ(Rand::ValT<float>(), float(335903614) * 0x1p-32f);
  EXPECT_EQ(Rand::m_lcr_value, 0x14057b7ef767814full);
}

// A state whose step lands on upper bits all ones gives the top of the range: exactly 1.
TEST(Rand, LargestDrawIsExactlyOne) {
  const uint64_t target = 0xFFFFFFFF00000000ull;
  // Invert one step: the multiplier is odd, so it has an inverse modulo 2^64.
  uint64_t inv = Rand::c_lcr_mul;
  for (int k = 0; k < 6; ++k) inv *= 2 - Rand::c_lcr_mul * inv;
  const uint64_t before = (target - Rand::c_lcr_inc) * inv;
  Rand::m_lcr_value = before;
  EXPECT_EQ(Rand::ValT<double>(), 1.0);
  EXPECT_EQ(Rand::m_lcr_value, target);
  Rand::m_lcr_value = before;
  EXPECT_EQ(Rand::ValT<float>(), 1.0f);
}

}  // namespace rand_test
