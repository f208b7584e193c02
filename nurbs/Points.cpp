// The point store's appends.

#include "nurbs/Points.h"

template <class T>
int Points<T>::AddPoint(const Pnt<T>& p, int step) {
  // Growing the array may move its storage, so the slot is reached through pnts.items only after
  // this call has returned.
  int i = AddEmptyItemToArray(pnts.items, pnts.count, pnts.capacity, step);
  pnts.items[i] = p;
  return i;
}

template <class T>
int Points<T>::AddNewPoint(const Vec3<T>& pos, int step) {
  Pnt<T> p;
  p.pos = pos;
  return AddPoint(p, step);
}

template class Points<double>;
template class Points<float>;
