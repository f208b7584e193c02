#pragma once
// An index interval: a run of `count` items from index `start` of a larger array.
// {-1, 0} names no run; that is what a fresh interval holds.

#include <cstdint>

class MemBlockWriter;
class MemBlockReader;

struct Interval1D {
  int32_t start = -1;
  int32_t count = 0;

  Interval1D() = default;
  Interval1D(int32_t s, int32_t n) : start(s), count(n) {}

  bool operator==(const Interval1D& o) const { return start == o.start && count == o.count; }
  bool operator!=(const Interval1D& o) const { return !(*this == o); }

  // Stream form: start, then count, 4 bytes each, little-endian; 8 bytes in all.
  bool Export(MemBlockWriter& w) const;
  // Reads count only when start was read whole; the version is not consulted.
  bool Import(MemBlockReader& r, double version);
};
