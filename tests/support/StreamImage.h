#pragma once
// Stream images for reader tests: bytes written field by field from a format's description, read
// through an element's Import (whole or cut short), and an element's Export as bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/stream/MemBlock.h"

namespace streamtest {

using Bytes = std::vector<unsigned char>;

// Little-endian as the machine is.
struct Image {
  Bytes b;
  template <class V>
  Image& Put(V v) {
    unsigned char raw[sizeof(V)];
    std::memcpy(raw, &v, sizeof(V));
    b.insert(b.end(), raw, raw + sizeof(V));
    return *this;
  }
  Image& I(int32_t v) { return Put(v); }
};

// The first n bytes of b read by e.Import with the given version.
template <class E>
bool ImportBytes(E& e, const Bytes& b, size_t n, double version = 1.0) {
  MemBlock m(64);
  {
    MemBlockWriter w(m);
    if (n) w.WriteNextRaw(b.data(), n);
  }
  MemBlockReader r(m);
  return e.Import(r, version);
}

template <class E>
Bytes ExportBytes(const E& e) {
  MemBlock m(64);
  {
    MemBlockWriter w(m);
    EXPECT_TRUE(e.Export(w));
  }
  MemBlockReader r(m);
  Bytes out(r.CalcRemaining());
  if (!out.empty()) r.ReadNextRaw(out.data(), out.size());
  return out;
}

}  // namespace streamtest
