#include "mesh/ops/QuadPolygon.h"

template <class T>
void QuadPolygon<T>::CalcEdg(DynamicArray<int>& out, const DynamicArray<int>& from, int side, bool reverse) const {
  const int n = from.count;
  if (n == 0 || corners.count <= 0) return;
  int pos = corners[side % corners.count];
  const int end = corners[(side + 1) % corners.count];
  // A corner outside the outline would never be reached by the walk.
  if (pos < 0 || pos >= n || end < 0 || end >= n) return;
  out.Add(from.items[pos], n);
  while (pos != end) {
    pos = (pos + 1) % n;
    out.Add(from.items[pos], n);
  }
  if (reverse && (side == 2 || side == 3)) out.Reverse();
}

template <class T>
void QuadPolygon<T>::CalcEdgPnts(DynamicArray<int>& out, int side, bool reverse) const {
  CalcEdg(out, pnts, side, reverse);
}

template <class T>
void QuadPolygon<T>::CalcEdgPolPntI(DynamicArray<int>& out, int side, bool reverse) const {
  CalcEdg(out, polPnts, side, reverse);
}

template class QuadPolygon<double>;
