#include "math/Rand.h"

uint64_t Rand::m_lcr_value = 0;

template <>
double Rand::ValT<double>() {
  return double(Step() >> 32) / 4294967295.0;
}

// Rounding to float lets the largest states give exactly 1.
template <>
float Rand::ValT<float>() {
  return float(uint32_t(Step() >> 32)) * 0x1p-32f;
}
