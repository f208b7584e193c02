/*
 * Computes the CRC a byte at a time from a table built at compile time; null text counts as empty,
 * and empty input gives 0.
 */
#include "cells/Crc64.h"

#include <cstring>

namespace {

constexpr std::array<unsigned long long, 256> MakeCrc64Table() {
  std::array<unsigned long long, 256> t{};
  for (unsigned long long b = 0; b < 256; ++b) {
    unsigned long long r = b << 56;
    for (int k = 0; k < 8; ++k) r = (r & (1ull << 63)) ? (r << 1) ^ 0x42F0E1EBA9EA3693ull : r << 1;
    // For b = 1 seven shifts bring the bit to the top and the eighth leaves the polynomial itself.
    t[b] = r;
  }
  return t;
}

}  // namespace

constexpr std::array<unsigned long long, 256> Crc64Table = MakeCrc64Table();

unsigned long long Crc64(const void* data, unsigned long long size) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  unsigned long long r = ~0ull;
  for (unsigned long long i = 0; i < size; ++i) r = (r << 8) ^ Crc64Table[(p[i] ^ (r >> 56)) & 0xFF];
  return ~r;
}

unsigned long long Crc64(const char* text) { return Crc64(text ? text : "", text ? std::strlen(text) : 0); }
