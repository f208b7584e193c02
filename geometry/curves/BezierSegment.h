#pragma once
// The non-rational B-spline segment (type 1): plain control point references (weight 1), its own
// knot vector of degree 1 to 3, interior knots allowed and a periodic closed form whose last p
// control points repeat the first p. Tangents are derivatives, not unit vectors. Instantiated for
// double and float in BezierSegment.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LenArc.h"
#include "geometry/curves/PRef.h"

template <class T>
class BezierSegment : public BaseSegment<T> {
 public:
  using BaseSegment<T>::closed;
  using BaseSegment<T>::segId;
  using BaseSegment<T>::box;
  using BaseSegment<T>::bubble;

  ObjectArray<PntP<T>> cp;
  BKnot<T> knot;
  Container<LenArc<T>> lenArc;

  BezierSegment() = default;
  // Cartesian positions of the weighted points; the weights are dropped.
  BezierSegment(const ObjectArray<PntPw<T>>& w, const BKnot<T>& k, int index);
  BezierSegment(const Points<T>& pts, int i, const BKnot<T>& k, int index);
  ~BezierSegment() override = default;

  // Every control point on stored point i; m - p - 1 of them for either knot form, so that
  // evaluation over the whole range stays within the array.
  void AllocSingular(const Points<T>& pts, int i, const BKnot<T>& k);
  void CopyBSeg(const BezierSegment& src);

  // ---- allocation ----
  void AllocP(int n) override;
  void AllocIntrP(const BaseSegment<T>& s, const Interval1D& iv) override;
  void AllocLine(const PRef<T>& a, const PRef<T>& b) override;
  void AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) override;
  void AllocLine(const Vec3<T>& a, const Vec3<T>& b) override;
  void AllocLength(T tol) override;

  // ---- copies ----
  BaseSegment<T>* CloneEmpty() const override { return new BezierSegment(); }
  BaseSegment<T>* Clone() const override;
  BaseSegment<T>* CloneNewPnt() const override;
  BaseSegment<T>* CloneSingular(const Points<T>& pts, int i) const override;
  BaseSegment<T>* CloneMove(const Vec3<T>&, T) const override { return nullptr; }
  BaseSegment<T>* CloneProject(const CSys<T>&) const override { return nullptr; }
  BaseSegment<T>* CloneProject(const Vec3<T>&, const CSys<T>&) const override { return nullptr; }
  BaseSegment<T>* CloneWorldToCs(const CSys<T>& cs) const override;
  BaseSegment<T>* CloneCsToWorld(const CSys<T>& cs) const override;
  BaseSegment<T>* CloneInsertKnot(const DynamicArray<T>& ts) const override;
  BaseSegment<T>* CloneRemoveKnot(const DynamicArray<int>& ks) const override;
  void Copy(const BaseSegment<T>& src, bool newPnt) override;
  void Reset() override;

  // ---- refresh ----
  void RefreshClosed() override;
  void RefreshNewPnt(Points<T>& pts) override;
  void RefreshP(const Points<T>& pts) override;
  void RefreshP(const Points<T>& pts, int k) override;
  void RefreshBox(const Points<T>& pts) override;
  void RefreshBox() override;
  void RefreshBoxFit() override {}
  void RemapPLegacy(Remap<T>& r) override;
  void ClearPnt() override;
  void ChangeWeight(int, T) override {}
  bool SetKnot(const BKnot<T>& k) override;
  void NormalizeKnot() override { knot.ScaleParamRange(T(0), T(1), closed); }
  void ShiftClosed(int k) override;

  // ---- edits ----
  BaseSegment<T>* Reverse() override;
  void Flatten2D() override;
  void Move(const Vec3<T>& v) override;
  void Move2D(const Vec2<T>& v) override;
  void Scale2D(const Vec2<T>& s) override;
  void RotateAcw2D(T a) override;

  // ---- evaluation ----
  void CalcPnt(Vec3<T>& p, T t) const override;
  void CalcIsoPnt(Vec3<T>& p, const PntTopo& tp) const override;
  void CalcTan(Vec3<T>& d, T t) const override;
  void CalcTan(BRay<T>& r, T t) const override;
  void CalcDer(BRay<T>& r, T t) const override { CalcTan(r, t); }
  void CalcAcc(BRay<T>& r, T t) const override;
  void CalcCP(Vec3<T>& p, int k) const override { p = cp.items[k].pos; }
  void CalcPw4(Vec4<T>& p, int k) const override { p = cp.items[k].CalcPw4(); }
  void CalcKnot(BKnot<T>& k) const override {
    k.Reset();
    k = knot;
  }

  // ---- searches ----
  bool IteratePnt(SegCut<T>& c, const Vec3<T>& q, T maxDist, T tol) const override;
  bool IteratePnt(SegCut<T>& c, const Vec3<T>& q, T t0, T t1, T maxDist) const override;
  bool IterateRay(SegCut<T>& c, const BRay<T>& r, T maxDist, T tol) const override;
  bool IteratePntAxis(SegCut<T>& c, const Vec3<T>& q, e_PAxis ax, T maxDist, T tol) const override;
  bool IteratePntAxis(SegCut<T>& c, const Vec3<T>& q, e_PAxis ax, T t0, T t1, T maxDist) const override;

  // A Bezier segment is not offset.
  bool IsOffsetParamValid(T, T, e_Orient, const CSys<T>*) const override { return false; }
  bool IsOffsetSubSegValid(DynamicArray<bool>&, const DynamicArray<T>&, T, e_Orient, const CSys<T>*) const override {
    return false;
  }

  // ---- lengths ----
  T CalcLengthRaw() const override;
  T CalcLength() const override;
  T CalcLength(T t) const override;
  T CalcLengthT(T len) const override;

  // ---- tests ----
  void WangSumF32_Pw(unsigned int& h) const override;
  bool IsNaN() const override;
  bool IsLocked() const override;
  bool IsNormalizedKnot() const override;
  bool IsBSEG() const override { return true; }
  bool IsArc(T) const override { return false; }
  bool IsSingularPnt() const override;
  bool IsSingularPnt(int i) const override;
  bool IsSingularP(T tol) const override;
  bool IsEqual(const BaseSegment<T>& o) const override;
  bool IsLength() const override { return lenArc.count > 0; }

  // ---- stream: n, per control point int32 id, uv start, uv count, then the knot vector ----
  bool Import(MemBlockReader& r, double version) override;
  bool Export(MemBlockWriter& w) const override;
  void Log(const char*, int) const override {}

  // ---- accessors ----
  int SegType() const override { return kSegBezier; }
  int Count() const override { return cp.count; }
  int TpCount() const override { return closed ? cp.count - knot.degree : cp.count; }
  int LoopCount(bool last) const override {
    return closed ? cp.count - knot.degree : cp.count - 1 + (last ? 1 : 0);
  }
  int Pnt(int k) const override { return cp.items[k].pntId; }
  const PRef<T>* PC(int k) const override { return &cp.items[k]; }
  PRef<T>* PM(int k) override { return &cp.items[k]; }
  Vec3<T> StartCP() const override { return cp.items[0].pos; }
  Vec3<T> EndCP() const override { return cp.items[cp.count - 1].pos; }
  T Weight(int) const override { return T(1); }
  Interval1D UvC(int k) const override { return cp.items[k].uv; }
  const BKnot<T>* Knot() const override { return &knot; }
  BKnot<T>* KnotM() override { return &knot; }
  int Degree() const override { return knot.degree; }
  T StartT() const override;
  T MidT() const override { return (StartT() + EndT()) * T(0.5); }
  T EndT() const override;

  // Degree 1..3, at least one span and one control point per basis function.
  bool IsEvaluable() const {
    const int p = knot.degree;
    return p >= 1 && p <= 3 && knot.count >= 2 * p + 2 && cp.count >= knot.count - p - 1;
  }

 private:
  template <class F>
  BezierSegment* CloneMapped(F f) const;
};
