/*
 * Collects cuts across a grid surface, one list per parameter direction, and splits the surface
 * along them. Edges 0 and 2 carry U cuts, 1 and 3 V cuts; edges 2 and 3 run against the parameter,
 * so values are mirrored on the way in and out while the lists keep plain surface parameters.
 * Divide reads both lists and leaves them unchanged.
 */
#include "geometry/surfaces/CutSurface.h"

#include "geometry/Points.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

// Ends of the valid range of a knot vector: knot[p] and knot[n-1-p].
template <class T>
void KnotRange(T& lo, T& hi, BKnot<T> const& k) {
  // Knots 0 0 0 1 2 2 2 of degree 2 give items[2] = 0 and items[4] = 2. An empty vector gives 0 to
  // 0, a range in which no cut is accepted.
  lo = k.count > 0 ? k.items[k.degree] : T(0);
  hi = k.count > 0 ? k.items[k.count - 1 - k.degree] : T(0);
}

// A clone on points kept only when it is of the grid's kind; another kind would be misread.
template <class S, class T>
S* CloneAs(GridSurface<T> const& s, Points<T> const& points) {
  Element<T>* c = s.Clone(points);
  S* r = dynamic_cast<S*>(c);
  if (!r) delete c;
  return r;
}

}  // namespace

// Takes ownership of cut: it is deleted on each refusal and otherwise handed to the list, so the
// caller must not delete it.
template <class T>
bool CutSurface<T>::MoveEdgSegUCutUnique(UniCut<T>* cut, int edg, T tol) {
  if (!cut) return false;
  if (edg < 0 || edg > 3) {
    delete cut;
    return false;
  }
  const bool alongU = (edg & 1) == 0;
  T lo, hi;
  KnotRange(lo, hi, alongU ? surf->knotU : surf->knotV);
  const T t = cut->t;
  // Also refuses NaN, which fails both comparisons.
  if (!(t >= lo + T(1e-10) && t <= hi - T(1e-10))) {
    delete cut;
    return false;
  }
  const T umin = surf->UMin(), umax = surf->UMax(), vmin = surf->VMin(), vmax = surf->VMax();
  T u = umin, v = vmin;
  // Turns the edge parameter into a surface point: with U from 0 to 10, t = 3 on edge 2 means u =
  // 7.
  switch (edg) {
    case 0: u = t, v = vmin; break;
    case 1: u = umax, v = t; break;
    case 2: u = umax + umin - t, v = vmax; break;
    default: u = umin, v = vmax + vmin - t; break;
  }
  Vec3<T> p, q;
  surf->CalcPnt(p, u, v);
  Container<UniCut<T>>& list = alongU ? cutU : cutV;
  // Duplicates are judged by distance in space along this edge, not by parameter difference.
  // Stored cuts are already in surface direction, so they are evaluated unmirrored.
  for (int i = 0; i < list.count; ++i) {
    if (alongU)
      surf->CalcPnt(q, list.items[i]->t, v);
    else
      surf->CalcPnt(q, u, list.items[i]->t);
    if (tol > (p - q).Length()) {
      delete cut;
      return false;
    }
  }
  // Mirrored only now, since the switch above needs the edge's own value.
  if (edg >= 2) cut->t = hi - (t - lo);
  list.AddOwned(cut, 4);
  return true;
}

template <class T>
UniCut<T>* CutSurface<T>::ExportEdgUCut(int edg, int col) const {
  if (edg < 0 || edg > 3) return nullptr;
  Container<UniCut<T>> const& list = (edg & 1) == 0 ? cutU : cutV;
  if (col < 0 || col >= list.count || !list.items[col]) return nullptr;
  UniCut<T> const& c = *list.items[col];
  T x = c.t;
  // The same mirroring undoes itself: a stored 7 in a range of 0 to 10 comes back as 3. The new
  // cut belongs to the caller.
  if (edg >= 2) {
    T lo, hi;
    KnotRange(lo, hi, edg == 2 ? surf->knotU : surf->knotV);
    x = hi - (c.t - lo);
  }
  return new UniCut<T>(x, c.sources);
}

template <class T>
template <class S>
void CutSurface<T>::Divide(Points<T> const& points, DynamicGrid<SObject<S>>& grid) const {
  DynamicArray<T> us, vs;
  for (int i = 0; i < cutU.count; ++i) us.Add(cutU.items[i]->t, cutU.count);
  for (int i = 0; i < cutV.count; ++i) vs.Add(cutV.items[i]->t, cutV.count);
  if (us.count > 0 || vs.count > 0) {
    SObject<GridSurface<T>> kinked;
    kinked.object = surf->CloneInsertKinks(us, vs);
    DynamicGrid<SObject<GridSurface<T>>> parts;
    // Each cut becomes a kink, and the surface is then taken apart at its kinks. If that yields no
    // parts, the whole surface is cloned below as a single cell.
    if (kinked.object && kinked.object->CloneExplodeKinks(parts) > 0) {
      if (!grid.Alloc(parts.nU, parts.nV)) return;
      for (int i = 0; i < parts.nU; ++i)
        for (int j = 0; j < parts.nV; ++j)
          grid[i][j].object = parts[i][j].object ? CloneAs<S>(*parts[i][j].object, points) : nullptr;
      return;
    }
  }
  if (!grid.Alloc(1, 1)) return;
  // A cell is null where the clone is not of kind S, so callers must test it.
  grid[0][0].object = CloneAs<S>(*surf, points);
}

template class CutSurface<double>;
template void CutSurface<double>::Divide(Points<double> const&, DynamicGrid<SObject<GridSurface<double>>>&) const;
template void CutSurface<double>::Divide(Points<double> const&, DynamicGrid<SObject<NurbsSurface<double>>>&) const;
