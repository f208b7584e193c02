#pragma once
// The program's one random generator: a 64-bit linear congruential state shared by the shuffles
// and the jitter. Seeding is an assignment to m_lcr_value. No lock: host thread only.

#include <cstdint>

class Rand {
 public:
  static uint64_t m_lcr_value;  // 0 at load

  static constexpr uint64_t c_lcr_mul = 6364136223846793005ull;  // 0x5851f42d4c957f2d
  static constexpr uint64_t c_lcr_inc = 1442695040888963407ull;  // 0x14057b7ef767814f

  // Advances the state one step (modulo 2^64) and returns the new state.
  static uint64_t Step() { return m_lcr_value = m_lcr_value * c_lcr_mul + c_lcr_inc; }

  // Advances the state and returns its upper 32 bits scaled into [0, 1].
  template <class T>
  static T ValT();
};

template <>
double Rand::ValT<double>();
template <>
float Rand::ValT<float>();
