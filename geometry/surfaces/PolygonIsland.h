#pragma once
// PolygonIsland: a planar polygon with holes over the shared point store. One loop table cuts one
// list of point references into loops: loop 0 the outline, loop k hole k - 1. The island projects
// its points into its own plane, into the element's per-thread buffer indexed by point id, for the planar
// polygon code (double only).

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/PntTopo.h"
#include "math/Interval1D.h"
#include "math/Vec.h"
#include "nurbs/Points.h"

template <class T>
class PolygonIsland {
 public:
  const Points<T>* pnts = nullptr;  // the store the point ids refer to; not owned
  int32_t orient = -1;              // orientation word, -1 as built
  DynamicArray<Interval1D> loops;   // (first, count) into cps per loop
  ObjectArray<PntP<T>> cps;         // all point references, loop after loop

  PolygonIsland() = default;
  explicit PolygonIsland(const Points<T>& store) : pnts(&store) {}
  virtual ~PolygonIsland() = default;

  int Count() const { return cps.count; }
  int IhCount() const { return loops.count; }
  int EdgCount(int ih) const { return loops.items[ih].count; }
  // The reference of loop a.ih's point (a.edg + a.pnt) mod count.
  const PntP<T>& PC(const PntTopo& a) const {
    const Interval1D& l = loops.items[a.ih];
    return cps.items[l.start + (a.edg + a.pnt) % l.count];
  }
  int Pnt(const PntTopo& a) const { return PC(a).pntId; }

  // Unit normal from the outline alone: the corner at its first point between its second and its
  // last point, from the references' positions. False without a loop of at least 3 points.
  virtual bool CalcSurfNorm(Vec3<T>& n) const;

  // ---- plane positions (double only) ----
  // Projects every point of the island into the frame with origin at the outline's first point,
  // I towards its second and K along the normal; the buffer's length becomes the store's count.
  // Unchanged buffer when the outline has fewer than 3 points or there is no normal.
  void AllocPolPnt2dBuff() const;
  // The same for a list of point ids (origin at ids[0], I towards ids[1]) and a given normal;
  // nothing for fewer than 3 ids.
  void AllocPolPnt2dBuff(const DynamicArray<int>& ids, const Vec3<double>& nrm) const;
  // Buffered plane position of loop ih's point k; indices are not checked.
  const Vec2<double>& IhPos2d(int ih, int k) const;
  const Vec2<double>& IslandPos2d(int k) const;
  // Hole h counts from 0.
  const Vec2<double>& HolePos2d(int h, int k) const;
};

template <>
void PolygonIsland<double>::AllocPolPnt2dBuff() const;
template <>
void PolygonIsland<double>::AllocPolPnt2dBuff(const DynamicArray<int>& ids, const Vec3<double>& nrm) const;

template <>
inline const Vec2<double>& PolygonIsland<double>::IhPos2d(int ih, int k) const {
  return Element<double>::Pnt2dBuffM().items[cps.items[loops.items[ih].start + k].pntId];
}
template <>
inline const Vec2<double>& PolygonIsland<double>::IslandPos2d(int k) const {
  return IhPos2d(0, k);
}
template <>
inline const Vec2<double>& PolygonIsland<double>::HolePos2d(int h, int k) const {
  return IhPos2d(h + 1, k);
}

extern template class PolygonIsland<double>;
extern template class PolygonIsland<float>;
