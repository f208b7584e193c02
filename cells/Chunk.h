#pragma once
// One cell of a chunk file: its class key, the version text of its data, the number of child
// chunks that follow it in pre-order, and its data.

#include "foundation/stream/MemBlock.h"
#include "foundation/text/DynamicString.h"

class Chunk {
 public:
  unsigned long long key;
  DynamicString<char> version;
  unsigned long long reserved;
  unsigned int childCount;
  MemBlock data{1024};

  // The version is printed "%.4f": 2018.31 gives "2018.3100".
  Chunk(unsigned long long key, double version, unsigned long long reserved, unsigned int childCount);
  Chunk(unsigned long long key, const DynamicString<char>& version, unsigned long long reserved,
        unsigned int childCount);
  virtual ~Chunk();
};

// Marker words of a chunk record: the current form, and an older one with a version block.
constexpr int32_t CHUNK_MARKER = -2;
constexpr int32_t CHUNK_MARKER_OLD = -1;
// The data version of records of the oldest forms.
constexpr double CHUNK_OLD_VERSION = 5.2036;
