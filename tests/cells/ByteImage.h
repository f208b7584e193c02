#pragma once
// Hand-written byte images of the tree stream, and block streams made from them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cells/Cell.h"
#include "foundation/stream/MemBlock.h"

namespace celltest {

struct ByteImage {
  std::vector<uint8_t> b;
  ByteImage& I32(int32_t v) { return Raw(&v, 4); }
  ByteImage& U64(uint64_t v) { return Raw(&v, 8); }
  ByteImage& F64(double v) { return Raw(&v, 8); }
  ByteImage& U8(uint8_t v) { return Raw(&v, 1); }
  // The string form: count, then each byte sign-extended to a 16-bit unit.
  ByteImage& Str(const std::string& s) {
    I32(int32_t(s.size()));
    for (char c : s) {
      uint16_t u = uint16_t(int16_t(static_cast<signed char>(c)));
      Raw(&u, 2);
    }
    return *this;
  }
  ByteImage& Raw(const void* p, size_t n) {
    const uint8_t* q = static_cast<const uint8_t*>(p);
    b.insert(b.end(), q, q + n);
    return *this;
  }
  // A tag record: name, key, size, version text, payload, trailing 0.
  ByteImage& Record(const std::string& name, uint64_t key, const ByteImage& payload,
                    const std::string& version = "2018.310000") {
    Str(name).U64(key).U64(4 + 2 * version.size() + payload.b.size() + 1).Str(version);
    Raw(payload.b.data(), payload.b.size());
    return U8(0);
  }
};

// Odd block size: records cross block boundaries.
inline void Fill(MemBlock& m, const std::vector<uint8_t>& bytes) {
  MemBlockWriter w(m);
  if (!bytes.empty()) w.WriteNextRaw(bytes.data(), bytes.size());
}

inline std::vector<uint8_t> Bytes(MemBlock& m) {
  std::vector<uint8_t> out(m.CalcSize());
  MemBlockReader r(m);
  if (!out.empty()) r.ReadNextRaw(out.data(), out.size());
  return out;
}

// A cell's payload as its Export writes it.
inline std::vector<uint8_t> PayloadOf(const Cell& c) {
  MemBlock m(3);
  MemBlockWriter w(m);
  EXPECT_TRUE(c.Export(w));
  return Bytes(m);
}

}  // namespace celltest
