// Stream form of the index interval.

#include "foundation/containers/Interval1D.h"

#include "foundation/stream/MemBlock.h"

bool Interval1D::Export(MemBlockWriter& w) const {
  if (!w.WriteNextRaw(&start, 4)) return false;
  return w.WriteNextRaw(&count, 4);
}

bool Interval1D::Import(MemBlockReader& r, double) {
  if (!r.ReadNextRaw(&start, 4)) return false;
  // When this read fails, start already holds its new value, so a false answer can leave the
  // interval half replaced.
  return r.ReadNextRaw(&count, 4);
}
