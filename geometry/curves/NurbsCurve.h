#pragma once
// The curve element: an ordered chain of line, Bezier and NURBS segments whose control points
// live in a shared point store; segment i + 1 starts at the point id where segment i ends.
// BaseCurve answers the element operations through the segment list; NurbsCurve owns the list.
// Point addresses use edg as the segment index and pnt as the control point on it (ih is 0).
// Instantiated for double and float in NurbsCurve.cpp.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Element.h"
#include "math/CSys.h"

template <class V, class T>
class VectorArray;

// A point address on the curve: segment and control point on it.
struct EP {
  int32_t seg = -1;
  int32_t pnt = -1;
};

// 1: the end of the curve; any other value: its start.
using e_End = int32_t;

template <class T>
class BaseCurve : public Element<T> {
 public:
  using Element<T>::pnts;
  using Element<T>::elemId;
  using Element<T>::CalcEdgPnt;
  using Element<T>::CalcEdgSeg;
  using Element<T>::EdgSeg;

  bool closed = false;  // stored, not derived on every query

  BaseCurve() = default;
  explicit BaseCurve(const Points<T>& store) : Element<T>(store) {}

  // ---- slots added to the element's ----
  virtual void RefreshBoxRecur() = 0;
  // Grows the box by the segment's, appends it (owned from now on); returns its index. -1 when
  // there was no room: the segment stays the caller's and the box as it was.
  virtual int MoveSegBB(BaseSegment<T>* seg, int step) = 0;
  virtual void Reverse() = 0;
  // A single segment keeps its start point; a chain is reversed.
  virtual void FlipNorm() = 0;
  // The other address of a shared point: the previous segment's last point, or with wrap the
  // start of a closed curve for its last point.
  virtual bool CalcPrevShaPnt(EP& out, int seg, int pnt, bool wrap) const = 0;
  // The last point is the first (same id), or one segment locked or itself closed.
  virtual bool CalcClosedLocked() const = 0;
  virtual void CalcPnt(Vec3<T>& p, int seg, T t) const = 0;
  // Plane of the control polygon; the first fitting corner wins.
  virtual bool CalcSurfNorm(Vec3<T>& n) const = 0;
  virtual bool CalcCSys(CSys<T>& cs) const = 0;
  virtual int SegCount() const = 0;
  virtual const Container<BaseSegment<T>>& Seg() const = 0;
  virtual Container<BaseSegment<T>>& SegM() = 0;

  // ---- element slots answered through the segments ----
  void RefreshClosed() override { closed = CalcClosedLocked(); }
  int CalcPntCount() const override;
  // Control points (kSnapCurCP) within tol of the event point in view units; only when none is
  // found, the curve itself (kSnapCur): the nearest point of each segment.
  void CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elemIndex,
                T tol) const override;
  GeomPick<T>* CalcSurfPick(int item) const override { return nullptr; }
  bool IsEdgClosed(const EdgTopo& e) const override { return S(e.edg).closed; }
  bool IsEdgSeg(const EdgTopo& e) const override { return true; }
  bool IsEdgKnot(const EdgTopo& e) const override { return !S(e.edg).IsLSEG(); }
  bool IsEqual(const Element<T>& other) const override;
  void Draw(BaseViewport<T>& vp, e_Col col) const override;
  void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, const char* label, e_Col col) const override;
  void DrawEdgCP(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize size, e_Col col) const override;
  // Crosses at the knots of the valid range.
  void DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const override;
  // The same knots' values beside the curve; a closed segment leaves out its last knot.
  void DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const override;
  int Count() const override { return SegCount(); }
  int Pnt(const PntTopo& t) const override { return S(t.edg).Pnt(t.pnt); }
  const PRef<T>& PC(const PntTopo& t) const override { return *S(t.edg).PC(t.pnt); }
  PRef<T>& PM(const PntTopo& t) override { return *SegM().items[t.edg]->PM(t.pnt); }
  const PRef<T>& TpPC(const PntTopo& t) const override {
    const BaseSegment<T>& s = S(t.edg);
    return *s.PC(t.pnt % s.TpCount());
  }
  PRef<T>& TpPM(const PntTopo& t) override {
    BaseSegment<T>& s = *SegM().items[t.edg];
    return *s.PM(t.pnt % s.TpCount());
  }
  const Interval1D& Uv(const PntTopo& t) const override { return S(t.edg).PC(t.pnt)->uv; }
  int EdgCount(int ih) const override { return SegCount(); }
  int EdgPntCount(const EdgTopo& e) const override { return S(e.edg).Count(); }
  int EdgPntTpCount(const EdgTopo& e) const override { return S(e.edg).TpCount(); }
  const BaseSegment<T>* EdgSeg(const PntTopo& t) const override { return &S(t.edg); }
  const BaseSegment<T>* EdgSeg(const EdgTopo& e) const override { return &S(e.edg); }

  // ---- ends; the curve has at least one segment ----
  int CalcEndPntI(e_End end) const;
  // Where a walk in that order ends: order 0 the end point, any other the start point.
  int CalcLastPntI(e_Order order) const { return CalcEndPntI(order == 0 ? 1 : 0); }
  // Unit direction at an end from stored positions, k control points in from the end.
  void CalcTanEnd(Vec3<T>& v, e_End end, int k) const;

 protected:
  const BaseSegment<T>& S(int j) const { return *Seg().items[j]; }
  // The stored position of a reference's point; its own position when it has none in the store.
  Vec3<T> StorePos(const PRef<T>& r) const;
};

template <class T>
class NurbsCurve : public BaseCurve<T> {
 public:
  using Element<T>::pnts;
  using Element<T>::box;
  using Element<T>::bubble;
  using Element<T>::elemId;
  using BaseCurve<T>::closed;
  using Element<T>::AddBox;
  using Element<T>::CalcEdgPnt;

  Container<BaseSegment<T>> segs;  // chain order; owned

  NurbsCurve() = default;
  explicit NurbsCurve(const Points<T>& store) : BaseCurve<T>(store) {}
  // One segment, taken over.
  NurbsCurve(const Points<T>& store, BaseSegment<T>* seg, bool closedCurve);
  NurbsCurve(const Points<T>& store, const DynamicArray<int>& ids, bool closedCurve);
  ~NurbsCurve() override = default;

  // ---- element slots ----
  Element<T>* Clone(const Points<T>& store) const override;
  // Appends clones of src's segments after our own.
  void Copy(const Element<T>& src) override;
  // Deletes the segments; closed stays.
  void Reset() override;
  void RefreshBox() override;
  void RefreshBubble(const e_PAxis& axis) override;
  void RemapPntLegacy(Remap<T>& remap) override;
  void NormalizeKnot(const EdgTopo& e) override { segs.items[e.edg]->NormalizeKnot(); }
  void CalcOverlapPT(PntTopo& out, const PntTopo& in) const override;
  bool IterElemP(PntTopo& t) const override;
  bool IterElemPnt(PntTopo& t) const override { return IterElemLpEdgPnt(t); }
  bool IterTpEdgPnt(PntTopo& t) const override;
  bool IterTpEdgPntRev(PntTopo& t) const override;
  bool IterEdgPnt(PntTopo& t) const override;
  bool IterEdgPntRev(PntTopo& t) const override;
  bool IterElemEdgPnt(PntTopo& t) const override { return IterElemP(t); }
  // Shared ends once; the end of the chain only when the curve is open.
  bool IterElemLpEdgPnt(PntTopo& t) const override;
  bool IterElemUV(PntTopo& t) const override { return false; }
  bool IterElemEdg(EdgTopo& e) const override;
  void CalcIsoPnt(Vec3<T>& p, const PntTopo& t) const override { segs.items[t.edg]->CalcIsoPnt(p, t); }
  BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const override { return segs.items[e.edg]->Clone(); }
  // Null when the pick names no segment of the curve.
  BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const override;
  void CalcEdgPnt(Vec3<T>& p, const EdgTopo& e, T t) const override { segs.items[e.edg]->CalcPnt(p, t); }
  void CalcEdgTan(BRay<T>& r, const EdgTopo& e, T t) const override { segs.items[e.edg]->CalcTan(r, t); }
  bool IsPtOverlap(const PntTopo& t) const override { return t.pnt >= segs.items[t.edg]->TpCount(); }
  // The curve stream: elemId, the segment count, then each segment with its type word.
  bool Import(MemBlockReader& r, double version) override;
  bool Export(MemBlockWriter& w) const override;
  void Log(const char* text, int n) const override;
  int Type() const override { return kElemCurve; }
  f_ElemType Flag() const override { return 1u << kElemCurve; }
  f_SnapMask SurfSNapMask() const override { return 0; }

  // ---- added slots ----
  void RefreshBoxRecur() override;
  int MoveSegBB(BaseSegment<T>* seg, int step) override;
  void Reverse() override;
  void FlipNorm() override;
  bool CalcPrevShaPnt(EP& out, int seg, int pnt, bool wrap) const override;
  bool CalcClosedLocked() const override;
  void CalcPnt(Vec3<T>& p, int seg, T t) const override { segs.items[seg]->CalcPnt(p, t); }
  bool CalcSurfNorm(Vec3<T>& n) const override;
  bool CalcCSys(CSys<T>& cs) const override;
  int SegCount() const override { return segs.count; }
  const Container<BaseSegment<T>>& Seg() const override { return segs; }
  Container<BaseSegment<T>>& SegM() override { return segs; }

  // ---- builders ----
  // Lines between consecutive ids (and back to the first when closed).
  void AllocPolyLine(const DynamicArray<int>& ids, bool closedCurve);
  // A NURBS segment through the points, its new points appended to store; false when no
  // segment of at least two control points results.
  bool AllocInterp(Points<T>& store, const VectorArray<Vec3<T>, T>& pts, int degree, bool closedCurve);
  // Returns the new segment's index.
  int AddLineSeg(int a, int b, int step);
  void CopyNCur(const NurbsCurve& src);

  // ---- edits; refusals change nothing ----
  bool CloseCurve();
  bool LockCurve();
  bool MergeCurPnts(T tol);
  bool MergeCurPnts(const NurbsCurve& other, T tol);
  bool IsCurveEqual(const NurbsCurve& other, T tol) const;
  // n copies compressed along the chord, end to end, every reference new; false, the curve
  // unchanged and the refusal noted, when their points pass the build budget.
  bool Multiply(int n);
  void MirrorX(T c);
  void MirrorY(T c);
  void Move(const Vec3<T>& d);
  void Flatten2D();
  void TransfCsToWorld(const CSys<T>& cs);
  // Moves a stored point in state 0 (then 3) or 2; principal views move the two in-plane
  // coordinates only.
  bool DragCP(Points<T>& store, int seg, int pnt, const Vec3<T>& pos, e_PAxis axis);
  bool DeleteSingularSeg();
  void RefreshBoxFit();
  void Box2DFit(BBox2D<T>& b, const CSys<T>& cs) const;
  void ReAllocLength();
  // Shared ends once; the end point only when open.
  void ExportPnt(DynamicArray<int>& ids) const;
  int CalculateMaxPntCount() const;
  void PntAddLegacy(int d);
  void SetSegId123(int first);
  int FindSegI(int id) const;
  bool IsValid() const;
  bool IsNaN() const;
  bool IsPolyLine() const;
  void CalcEndTan(BRay<T>& r) const;
  void ClearPnt();
  // Each segment's control data in chain order into a running checksum.
  void WangSumF32_Pw(unsigned& sum) const;

 private:
  void RefreshBoxIfValid() {
    if (box.valid) RefreshBox();
  }
  void AddSeg(BaseSegment<T>* s, int step) { segs.AddOwned(s, step); }
  void Mirror(int axis, T c);
  // A read segment fits this store: two distinct points at least, ids and UV intervals inside.
  bool IsSegInStore(const BaseSegment<T>& s) const;
};

extern template class BaseCurve<double>;
extern template class BaseCurve<float>;
extern template class NurbsCurve<double>;
extern template class NurbsCurve<float>;
