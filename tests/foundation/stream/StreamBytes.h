#pragma once
// Byte images of block streams for the stream tests: what a stream holds, and a stream filled from one.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/stream/MemBlock.h"

using Bytes = std::vector<uint8_t>;

// Everything the stream holds, read back through a fresh reader that then reads nothing more.
inline Bytes StreamBytes(MemBlock& s) {
  MemBlockReader r(s);
  Bytes b(r.CalcRemaining());
  EXPECT_TRUE(r.ReadNextRaw(b.data(), b.size()));
  uint8_t extra;
  EXPECT_FALSE(r.ReadNextRaw(&extra, 1));
  return b;
}

inline void Fill(MemBlock& s, const Bytes& b) {
  MemBlockWriter w(s);
  w.WriteNextRaw(b.data(), b.size());
}
