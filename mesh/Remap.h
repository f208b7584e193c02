#pragma once
// Translation of point ids from a source point store into a target store: one map entry per
// source point, -1 while the point is used but not yet copied, its target index once copied.
// Segments and elements re-point their references through it; one table used for several
// items keeps shared points shared. Instantiated for double and float in Remap.cpp.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "nurbs/Points.h"

template <class T>
class MergePnts;

// 0: reserve room and start every entry at -1; 1: reserve room, entries left for the caller;
// any other value: the map only.
using e_RemapMode = int32_t;

template <class T>
class Remap {
 public:
  Points<T>& target;
  const Points<T>& source;
  const MergePnts<T>* merge = nullptr;  // groups of coincident source points, merge edit only
  DynamicArray<int> map;

  Remap(Points<T>& target, const Points<T>& source, e_RemapMode mode);
  virtual ~Remap() = default;
  Remap(const Remap&) = delete;
  Remap& operator=(const Remap&) = delete;
};
