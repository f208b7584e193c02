#pragma once
// FlatSurface: the planar surface bounded by curves (element type 5): an outer loop and any number
// of holes, each a curve over the same point store whose segments are the surface's edges. Edge
// and point questions go to the segment of a loop; normal, plane and flipping are the outer
// loop's. The stream holds per loop its type word (1) and the curve stream. Instantiated for
// double and float in FlatSurface.cpp; AllocIslandCp2dBuff and CalcCenter exist for double only.

#include <cstdint>
#include <type_traits>

#include "foundation/containers/Container.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/Surface.h"

// The principal plane most nearly parallel to a plane of normal k: the axis of its largest
// component, ties going to the later axis.
template <class T>
e_PAxis FlatSurfPAxis(const Vec3<T>& k) {
  const T ax = k.x < 0 ? -k.x : k.x, ay = k.y < 0 ? -k.y : k.y, az = k.z < 0 ? -k.z : k.z;
  return ax > ay ? (ax > az ? 0 : 2) : (ay > az ? 1 : 2);
}

template <class T>
class FlatSurface : public Surface<T> {
 public:
  using Element<T>::pnts;
  using Element<T>::gpol;
  using Element<T>::box;
  using Element<T>::bubble;
  using Element<T>::elemId;

  int32_t orient = -1;              // -1 as built and as read; the host handler sets 1 or 0
  Container<BaseCurve<T>> loops;    // owned: loop 0 the outline, then the holes

  explicit FlatSurface(const Points<T>& store, st_GCorePolygon* hostPol = nullptr) : Surface<T>(store) {
    gpol = hostPol;
  }
  ~FlatSurface() override = default;

  // The segment at (ih, edg).
  const BaseSegment<T>& S(int ih, int edg) const { return *loops.items[ih]->Seg().items[edg]; }
  BaseSegment<T>& SM(int ih, int edg) { return *loops.items[ih]->SegM().items[edg]; }

  // ---- element slots ----
  Element<T>* Clone(const Points<T>& store) const override;
  void Copy(const Element<T>& src) override;
  // The union of the loops' boxes as they stand; the inverted empty box without loops.
  void RefreshBox() override;
  void RemapPntLegacy(Remap<T>& remap) override;
  void NormalizeKnot(const EdgTopo& e) override { SM(e.ih, e.edg).NormalizeKnot(); }
  void CalcOverlapPT(PntTopo& out, const PntTopo& a) const override {
    out = a;
    out.pnt = a.pnt % S(a.ih, a.edg).TpCount();
  }
  bool IterElemP(PntTopo& a) const override { return IterRefs(a, false); }
  bool IterElemEdgPnt(PntTopo& a) const override { return IterRefs(a, false); }
  bool IterElemPnt(PntTopo& a) const override { return IterRefs(a, true); }
  bool IterElemUV(PntTopo& a) const override { return IterRefs(a, true); }
  // Each segment gives its loop points; the last one of a loop its end point too.
  bool IterElemLpEdgPnt(PntTopo& a) const override { return IterRefs(a, true); }
  bool IterTpEdgPnt(PntTopo& a) const override { return IterOn(a, S(a.ih, a.edg).TpCount()); }
  bool IterTpEdgPntRev(PntTopo& a) const override { return IterBack(a, S(a.ih, a.edg).TpCount()); }
  bool IterEdgPnt(PntTopo& a) const override { return IterOn(a, S(a.ih, a.edg).Count()); }
  bool IterEdgPntRev(PntTopo& a) const override { return IterBack(a, S(a.ih, a.edg).Count()); }
  bool IterElemEdg(EdgTopo& e) const override { return NextEdg(e.ih, e.edg); }
  int CalcPntCount() const override;
  void CalcIsoPnt(Vec3<T>& p, const PntTopo& a) const override { loops.items[a.ih]->CalcIsoPnt(p, a); }
  BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const override { return S(e.ih, e.edg).Clone(); }
  BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const override { return S(pick.Ih(), pick.EdgI()).Clone(); }
  void CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int item, T tol) const override;
  GeomPick<T>* CalcSurfPick(int item) const override;
  bool IsPtOverlap(const PntTopo& a) const override { return a.pnt >= S(a.ih, a.edg).TpCount(); }
  int Orient() const override { return orient; }
  bool IsEdgClosed(const EdgTopo& e) const override { return S(e.ih, e.edg).closed; }
  bool IsEdgSeg(const EdgTopo& e) const override { return true; }
  bool IsEdgKnot(const EdgTopo& e) const override { return !S(e.ih, e.edg).IsLSEG(); }
  // orient is not compared.
  bool IsEqual(const Element<T>& other) const override;
  // elemId, L, then per loop its type word (1) and the curve stream. Refused, the surface
  // unchanged: a short stream, more loops than bytes, another type word, a curve without segments.
  bool Import(MemBlockReader& r, double version) override;
  bool Export(MemBlockWriter& w) const override;
  void Draw(BaseViewport<T>& vp, e_Col col) const override;
  void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, const char* label, e_Col col) const override;
  void DrawEdgCP(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize size, e_Col col) const override;
  // Ticks of size pixels across the edge at its knots, in the surface's plane.
  void DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const override;
  // The knot values at the ticks' tips; a closed segment leaves out its last knot.
  void DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const override;
  void Log(const char* text, int n) const override;
  int Type() const override { return kElemFlatSurface; }
  f_ElemType Flag() const override { return 0x20; }
  f_SnapMask SurfSNapMask() const override { return 0x80; }
  int Count() const override { return loops.count; }
  int Pnt(const PntTopo& a) const override { return S(a.ih, a.edg).Pnt(a.pnt); }
  const PRef<T>& PC(const PntTopo& a) const override { return *S(a.ih, a.edg).PC(a.pnt); }
  PRef<T>& PM(const PntTopo& a) override { return *SM(a.ih, a.edg).PM(a.pnt); }
  const PRef<T>& TpPC(const PntTopo& a) const override {
    const BaseSegment<T>& s = S(a.ih, a.edg);
    return *s.PC(a.pnt % s.TpCount());
  }
  PRef<T>& TpPM(const PntTopo& a) override {
    BaseSegment<T>& s = SM(a.ih, a.edg);
    return *s.PM(a.pnt % s.TpCount());
  }
  const Interval1D& Uv(const PntTopo& a) const override { return S(a.ih, a.edg).PC(a.pnt)->uv; }
  int EdgCount(int ih) const override { return loops.items[ih]->SegCount(); }
  int EdgPntCount(const EdgTopo& e) const override { return S(e.ih, e.edg).Count(); }
  int EdgPntTpCount(const EdgTopo& e) const override { return S(e.ih, e.edg).TpCount(); }
  const BaseSegment<T>* EdgSeg(const PntTopo& a) const override { return &S(a.ih, a.edg); }
  const BaseSegment<T>* EdgSeg(const EdgTopo& e) const override { return &S(e.ih, e.edg); }
  int IhCount() const override { return loops.count; }

  // ---- surface slots ----
  void RefreshNewPnt(Points<T>& store) override;
  // The outline only.
  void FlipNorm() override;
  // The outline's last segment becomes its first, whatever ih says.
  void ShiftEdg(int ih) override;
  // The box centre projected onto the surface's plane (double only; c unchanged without a frame).
  void CalcCenter(Vec3<T>& c) const override;
  bool CalcSurfNorm(Vec3<T>& n) const override;
  // Along the outline's first segment from its control point 0 towards 1.
  bool CalcSurfRayI(BRay<T>& r) const override;

  // orient, and clones of src's loops over this surface's store after ours.
  void CopyFSur(const FlatSurface& src);
  // The outline's control points in walk order, projected into the surface's plane, into the
  // per-thread buffer from index 0 (double only).
  void AllocIslandCp2dBuff() const
    requires std::is_same_v<T, double>;

 private:
  // The loop walks: on along the references of a segment (with its end point on the last segment
  // of a loop when lp), then the next segment, then the next loop.
  bool IterRefs(PntTopo& a, bool lp) const;
  bool NextEdg(int32_t& ih, int32_t& edg) const {
    if (ih < loops.count && ++edg < EdgCount(ih)) return true;
    edg = 0;
    if (++ih < loops.count) return true;
    ih = 0;
    return false;
  }
  static bool IterOn(PntTopo& a, int n) {
    if (++a.pnt < n) return true;
    a.pnt = 0;
    return false;
  }
  static bool IterBack(PntTopo& a, int n) {
    if (a.pnt > 0) {
      --a.pnt;
      return true;
    }
    a.pnt = n - 1;
    return false;
  }
  void DrawKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col, bool values) const;
};

template <>
void FlatSurface<double>::CalcCenter(Vec3<double>& c) const;
template <>
void FlatSurface<float>::CalcCenter(Vec3<float>& c) const;

extern template class FlatSurface<double>;
extern template class FlatSurface<float>;
