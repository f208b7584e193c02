/*
 * Sizes the map to one entry per source point; modes 0 and 1 also reserve target room for copying
 * them all.
 */
#include "mesh/Remap.h"

template <class T>
Remap<T>::Remap(Points<T>& t, const Points<T>& s, e_RemapMode mode) : target(t), source(s) {
  const int n = s.Count();
  map.ReAlloc(n);
  if (mode == 0 || mode == 1) target.pnts.ReAllocMem(target.pnts.count + n);
  if (mode == 0)
    for (int i = 0; i < n; ++i) map.items[i] = -1;
}

template class Remap<double>;
template class Remap<float>;
