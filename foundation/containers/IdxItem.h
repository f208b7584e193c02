#pragma once
// An observable index followed by an int32 index and a value (for example a control point
// index with its parameter, or an edge index with its order).

#include <cstdint>

#include "foundation/containers/Index.h"

template <class T>
class IdxItem {
 public:
  Index id;
  int32_t index = -1;
  T value{};
};
