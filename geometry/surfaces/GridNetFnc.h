#pragma once
// What the two grid surface kinds share over their nets (plain references P = PntP<T> with
// V = Vec3<T>, or weighted ones P = PntPw<T> with V = Vec4<T>): the knot clones and the
// rotation of a closed direction.

#include "foundation/containers/ArrayFnc.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/GridSurface.h"

// A clone of s on its store with each value of us inserted once into U (in list order), then
// each value of vs into V; a null list inserts nothing.
template <class T, class S, class P, class V>
GridSurface<T>* CloneInsertKnotNet(const S& s, const DynamicArray<T>* us, const DynamicArray<T>* vs) {
  S* c = static_cast<S*>(s.Clone(*s.pnts));
  if (us)
    for (int k = 0; k < us->count; ++k) InsertSurKnotFnc<T, P, V, GP>(c->grid, c->knotU, us->items[k], us->count);
  if (vs)
    for (int k = 0; k < vs->count; ++k) InsertSurKnotFnc<T, P, V, GPR>(c->grid, c->knotV, vs->items[k], vs->count);
  return c;
}

// A clone of s with the knots at idx removed from the direction of e (U for an even edge), the
// last index first so that the earlier ones stay valid.
template <class T, class S, class P, class V>
GridSurface<T>* CloneRemoveKnotNet(const S& s, const EdgTopo& e, const DynamicArray<int>& idx) {
  S* c = static_cast<S*>(s.Clone(*s.pnts));
  const int dir = e.edg & 1;
  for (int k = idx.count - 1; k >= 0; --k)
    RemoveSurKnotFnc<T, P, V>(c->grid, dir ? c->knotV : c->knotU, dir, idx.items[k]);
  return c;
}

// Rotates the distinct lines of a closed direction n places back (old line n first) and copies
// the wrapped lines again; the knot vector moves with them.
template <class Line, class T, class P>
void ShiftClosedNet(DynamicGrid<P>& g, BKnot<T>& k, int n, int lines, int len) {
  const int p = k.degree, d = len - p;
  if (d <= 0) return;
  k.ShiftClosed(n);
  for (int l = 0; l < lines; ++l) {
    Line line(g, l);
    ShiftArrayFnc(line, d, -n);
    for (int w = 0; w < p; ++w) line[d + w] = line[w];
  }
}

// The U (V) form: every column's (row's) line along U (V).
template <class T, class P>
void ShiftClosedNetU(DynamicGrid<P>& g, BKnot<T>& k, int n) {
  ShiftClosedNet<GridMArrayU<P>>(g, k, n, g.nV, g.nU);
}
template <class T, class P>
void ShiftClosedNetV(DynamicGrid<P>& g, BKnot<T>& k, int n) {
  ShiftClosedNet<GridMArrayV<P>>(g, k, n, g.nU, g.nV);
}
