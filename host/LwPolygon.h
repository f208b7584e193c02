#pragma once
// A polygon island read from a host face. The host has no holes: a face keeps them in its one
// point list, joined to the outline by bridges that the list walks in and out again.
// AllocLwFace turns such a list back into an outline and holes.

#include <type_traits>

#include "foundation/containers/DynamicArray.h"
#include "geometry/surfaces/PolygonIsland.h"

template <class T>
class LwPolygon : public PolygonIsland<T> {
 public:
  explicit LwPolygon(const Points<T>& store, st_GCorePolygon* hostPol = nullptr) : PolygonIsland<T>(store, hostPol) {}
  ~LwPolygon() override = default;

  // The island of a face's point list (ids of this polygon's store): loops with the orientation
  // of the whole list form the outline (joined where they touch), the others are holes. The
  // outline starts at a corner whose normal agrees with the outline's, so the island faces as
  // the face did. False, the island untouched, when the list has no normal or leaves no loop of
  // three points. Scratch is per thread: faces may be read on several threads at once.
  bool AllocLwFace(const DynamicArray<int>& indices)
    requires std::is_same_v<T, double>;
};

extern template class LwPolygon<double>;
