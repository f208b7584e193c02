#pragma once
// PolygonIsland: the planar polygon with holes (element type 4) over the shared point store. One loop table cuts one
// list of point references into loops: loop 0 the outline, loop k hole k - 1. The island projects
// its points into its own plane, into the element's per-thread buffer indexed by point id, for the planar
// polygon code (double only).

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/Points.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/PntTopo.h"
#include "geometry/surfaces/Triangle.h"
#include "math/Vec.h"

template <class T>
class PolygonIsland : public Surface<T> {
 public:
  using Element<T>::pnts;
  using Element<T>::gpol;
  using Element<T>::box;
  using Element<T>::bubble;
  using Element<T>::elemId;

  int32_t orient = -1;             // orientation word, -1 as built and as read
  DynamicArray<Interval1D> loops;  // (first, count) into cps per loop
  ObjectArray<PntP<T>> cps;        // all point references, loop after loop

  explicit PolygonIsland(const Points<T>& store, st_GCorePolygon* hostPol = nullptr) : Surface<T>(store) {
    gpol = hostPol;
  }
  ~PolygonIsland() override = default;

  // The reference of loop a.ih's point (a.edg + a.pnt) mod count.
  const PntP<T>& Ref(const PntTopo& a) const {
    const Interval1D& l = loops.items[a.ih];
    return cps.items[l.start + (a.edg + a.pnt) % l.count];
  }
  PntP<T>& Ref(const PntTopo& a) { return const_cast<PntP<T>&>(static_cast<const PolygonIsland*>(this)->Ref(a)); }

  // ---- element slots ----
  Element<T>* Clone(const Points<T>& store) const override;
  void Copy(const Element<T>& src) override;
  // The outline's reference positions; the inverted empty box (flagged valid) for an outline
  // of fewer than 3 points.
  void RefreshBox() override;
  void RemapPntLegacy(Remap<T>& remap) override;
  bool IterElemP(PntTopo& a) const override { return IterLoops(a.ih, a.edg); }
  bool IterElemPnt(PntTopo& a) const override { return IterLoops(a.ih, a.edg); }
  bool IterElemLpEdgPnt(PntTopo& a) const override { return IterLoops(a.ih, a.edg); }
  bool IterElemUV(PntTopo& a) const override { return IterLoops(a.ih, a.edg); }
  bool IterTpEdgPnt(PntTopo& a) const override { return face_detail::IterPnt(a); }
  bool IterEdgPnt(PntTopo& a) const override { return face_detail::IterPnt(a); }
  bool IterTpEdgPntRev(PntTopo& a) const override { return face_detail::IterPntRev(a); }
  bool IterEdgPntRev(PntTopo& a) const override { return face_detail::IterPntRev(a); }
  bool IterElemEdgPnt(PntTopo& a) const override {
    if (a.pnt == 0) {
      a.pnt = 1;
      return true;
    }
    a.pnt = 0;
    return IterLoops(a.ih, a.edg);
  }
  bool IterElemEdg(EdgTopo& e) const override { return IterLoops(e.ih, e.edg); }
  int CalcPntCount() const override { return cps.count; }
  void CalcIsoPnt(Vec3<T>& p, const PntTopo& a) const override { p = Ref(a).pos; }
  BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const override;
  BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const override;
  void CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int item, T tol) const override;
  GeomPick<T>* CalcSurfPick(int item) const override;
  int Orient() const override { return orient; }
  // orient is not compared.
  bool IsEqual(const Element<T>& other) const override;
  // elemId, L, L (first, count), N, N (point id, UV first, UV count); orient is not written.
  // Refused, the island unchanged: a short stream, a loop table that does not fit the bytes or
  // the references, an empty loop, an id outside the store, a UV interval outside its list.
  bool Import(MemBlockReader& r, double version) override;
  bool Export(MemBlockWriter& w) const override;
  void Draw(BaseViewport<T>& vp, e_Col col) const override;
  void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, const char* label, e_Col col) const override;
  void Log(const char* text, int n) const override {}
  int Type() const override { return kElemPolygonIsland; }
  f_ElemType Flag() const override { return 0x10; }
  f_SnapMask SurfSNapMask() const override { return 0x1000; }
  int Count() const override { return cps.count; }
  int Pnt(const PntTopo& a) const override { return Ref(a).pntId; }
  const PRef<T>& PC(const PntTopo& a) const override { return Ref(a); }
  PRef<T>& PM(const PntTopo& a) override { return Ref(a); }
  const Interval1D& Uv(const PntTopo& a) const override { return Ref(a).uv; }
  int EdgCount(int ih) const override { return loops.items[ih].count; }
  int EdgPntCount(const EdgTopo& e) const override { return 2; }
  int EdgPntTpCount(const EdgTopo& e) const override { return 2; }
  int IhCount() const override { return loops.count; }

  // ---- surface slots ----
  void RefreshNewPnt(Points<T>& store) override;
  // orient negated; the outline keeps its first point and runs backwards, holes reverse whole.
  void FlipNorm() override;
  // Loop ih's last point becomes its first.
  void ShiftEdg(int ih) override;
  // Unit normal from the outline alone: the corner at its first point between its second and its
  // last point, from the references' positions. False without a loop of at least 3 points.
  bool CalcSurfNorm(Vec3<T>& n) const override;
  // Islands give no ray in their surface and no ray hit.
  bool CalcSurfRayI(BRay<T>& r) const override { return false; }
  bool IterateRay(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, T tol) const override { return false; }

  // Appends every reference's point id in reference order.
  void ExportPnt(DynamicArray<int>& ids) const;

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

 private:
  // The next point (or edge) of the loop, then the next loop; false after the last, back at the start.
  bool IterLoops(int32_t& ih, int32_t& edg) const {
    if (ih < loops.count && ++edg < loops.items[ih].count) return true;
    edg = 0;
    if (++ih < loops.count) return true;
    ih = 0;
    return false;
  }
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
