/*
 * Rewrites point ids in control nets and segments so that coincident control points refer to one
 * stored point. The grid functions walk all pairs and leave the decision to PntIToPw, the segment
 * one to PntIToSegPntI, and both ask IsCoincident. Stored points are neither moved nor removed;
 * only references change.
 */
#include "geometry/surfaces/Merge.h"

#include <cmath>

#include "geometry/Points.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/NurbsSurface.h"

template <class T>
bool Merge<T>::IsCoincident(Points<T> const& pts, int a, int b, T tol) {
  if (a == b || a < 0 || b < 0 || a >= pts.Count() || b >= pts.Count()) return false;
  Vec3<T> const& p = pts.Pos(a);
  Vec3<T> const& q = pts.Pos(b);
  // The comparison is strict, so a tol of 0 merges nothing, and a NaN coordinate never matches.
  return tol > std::abs(p.x - q.x) && tol > std::abs(p.y - q.y) && tol > std::abs(p.z - q.z);
}

template <class T>
bool Merge<T>::PntIToPw(Points<T> const& pts, int id, PntPw<T>& dst, T tol) {
  if (!IsCoincident(pts, id, dst.pntId, tol)) return false;
  // The target keeps its own weight, and the position is stored multiplied by it: point (2, 3, 4)
  // with weight 0.5 gives (1, 1.5, 2, 0.5).
  const T w = dst.Weight();
  Vec3<T> const& p = pts.Pos(id);
  dst.pw = Vec4<T>(p.x * w, p.y * w, p.z * w, w);
  dst.pntId = id;
  dst.uv = Interval1D();
  dst.state = -1;
  return true;
}

template <class T>
bool Merge<T>::PwToPw(Points<T> const& pts, PntPw<T> const& src, PntPw<T>& dst, T tol) {
  return PntIToPw(pts, src.pntId, dst, tol);
}

template <class T>
int Merge<T>::PntIToSegPntI(Points<T> const& pts, int id, BaseSegment<T>& seg, int k, T tol) {
  if (k < 0 || k >= seg.Count() || !IsCoincident(pts, id, seg.Pnt(k), tol)) return 0;
  seg.PM(k)->pntId = id;
  // The id alone is not enough; the segment must reload the position that goes with it.
  seg.RefreshP(pts, k);
  return 1;
}

namespace {

template <class T, class F>
void ForGrid(DynamicGrid<T>& g, F&& f) {
  for (int i = 0; i < g.nU; ++i)
    for (int j = 0; j < g.nV; ++j) f(g[i][j]);
}

}  // namespace

template <class T>
int Merge<T>::GPwSelf(Points<T> const& pts, DynamicGrid<PntPw<T>>& grid, T tol) {
  int n = 0;
  // Changes take effect during the walk. Coincident ids 5, 9, 12 all become 5 in the first pass,
  // and later passes see equal ids and count nothing, so n is 2.
  ForGrid(grid, [&](PntPw<T>& a) { ForGrid(grid, [&](PntPw<T>& b) { n += PwToPw(pts, a, b, tol); }); });
  return n;
}

template <class T>
int Merge<T>::DAiToGPw(Points<T> const& pts, DynamicArray<int> const& ids, DynamicGrid<PntPw<T>>& grid, T tol) {
  int n = 0;
  // If several ids in the list match one reference the last one wins, and each change is counted.
  for (int k = 0; k < ids.count; ++k) ForGrid(grid, [&](PntPw<T>& b) { n += PntIToPw(pts, ids.items[k], b, tol); });
  return n;
}

template <class T>
int Merge<T>::SegToGPw(Points<T> const& pts, BaseSegment<T> const& seg, DynamicGrid<PntPw<T>>& grid, T tol) {
  int n = 0;
  for (int k = 0; k < seg.Count(); ++k) ForGrid(grid, [&](PntPw<T>& b) { n += PntIToPw(pts, seg.Pnt(k), b, tol); });
  return n;
}

template <class T>
int Merge<T>::GPwToGPw(Points<T> const& pts, DynamicGrid<PntPw<T>> const& src, DynamicGrid<PntPw<T>>& dst, T tol) {
  int n = 0;
  for (int i = 0; i < src.nU; ++i)
    for (int j = 0; j < src.nV; ++j) ForGrid(dst, [&](PntPw<T>& b) { n += PwToPw(pts, src[i][j], b, tol); });
  return n;
}

template <class T>
int Merge<T>::NSurToSeg(Points<T> const& pts, NurbsSurface<T> const& surf, BaseSegment<T>& seg, T tol) {
  int n = 0;
  for (int i = 0; i < surf.grid.nU; ++i)
    for (int j = 0; j < surf.grid.nV; ++j)
      for (int k = 0; k < seg.Count(); ++k) n += PntIToSegPntI(pts, surf.grid[i][j].pntId, seg, k, tol);
  return n;
}

template class Merge<double>;
