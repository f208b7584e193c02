#pragma once
// The non-rational B-spline segment (type 1): plain control point references (weight 1), its own
// knot vector of degree 1 to 3, interior knots allowed and a periodic closed form whose last p
// control points repeat the first p. Tangents are derivatives, not unit vectors. Instantiated for
// double and float in BezierSegment.cpp.

#include "geometry/curves/KnotSegment.h"

template <class T>
class BezierSegment : public KnotSegment<T, PntP<T>, BezierSegment<T>> {
  using Base = KnotSegment<T, PntP<T>, BezierSegment<T>>;

 public:
  using Base::closed;
  using Base::segId;
  using Base::box;
  using Base::bubble;
  using Base::cp;
  using Base::knot;
  using Base::lenArc;
  using Base::IsEvaluable;
  // The shared members, visible to the unqualified calls of this class and beside its own
  // overloads of the same names.
  using Base::AllocP;
  using Base::AllocLength;
  using Base::ClearPnt;
  using Base::RefreshBox;
  using Base::RefreshClosed;
  using Base::CalcPnt;
  using Base::CalcLength;
  using Base::StartT;
  using Base::EndT;
  using Base::MidT;
  using Base::Count;
  using Base::TpCount;
  using Base::LoopCount;
  using Base::Clone;
  using Base::CloneNewPnt;
  using Base::Reverse;
  using Base::IsNormalizedKnot;
  using Base::IsSingularPnt;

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
  void AllocLine(const PRef<T>& a, const PRef<T>& b) override;
  void AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) override;
  void AllocLine(const Vec3<T>& a, const Vec3<T>& b) override;

  // ---- copies ----
  BaseSegment<T>* CloneMove(const Vec3<T>&, T) const override { return nullptr; }
  BaseSegment<T>* CloneProject(const CSys<T>&) const override { return nullptr; }
  BaseSegment<T>* CloneProject(const Vec3<T>&, const CSys<T>&) const override { return nullptr; }
  void Copy(const BaseSegment<T>& src, bool newPnt) override;
  void Reset() override;

  // ---- refresh ----
  void RefreshP(const Points<T>& pts) override;
  void RefreshP(const Points<T>& pts, int k) override;
  void RefreshBox() override;
  void RefreshBoxFit() override {}
  void ChangeWeight(int, T) override {}
  bool SetKnot(const BKnot<T>& k) override;
  void NormalizeKnot() override { knot.ScaleParamRange(T(0), T(1), closed); }

  // ---- edits ----
  void Flatten2D() override;
  void Move(const Vec3<T>& v) override;
  void Move2D(const Vec2<T>& v) override;
  void Scale2D(const Vec2<T>& s) override;
  void RotateAcw2D(T a) override;

  // ---- evaluation ----
  void CalcTan(Vec3<T>& d, T t) const override;
  void CalcTan(BRay<T>& r, T t) const override;
  void CalcDer(BRay<T>& r, T t) const override { CalcTan(r, t); }
  void CalcAcc(BRay<T>& r, T t) const override;
  void CalcTanNext(BRay<T>& r, T t, int& span) const override;
  void CalcDerNext(BRay<T>& r, T t, int& span) const override { CalcTanNext(r, t, span); }
  void CalcAccNext(BRay<T>& r, T t, int& span) const override;
  void CalcCP(Vec3<T>& p, int k) const override { p = cp.items[k].pos; }
  void CalcPw4(Vec4<T>& p, int k) const override { p = cp.items[k].CalcPw4(); }
  void CalcKnot(BKnot<T>& k) const override {
    k.Reset();
    k = knot;
  }

  // A Bezier segment is not offset.
  bool IsOffsetParamValid(T, T, e_Orient, const CSys<T>*) const override { return false; }
  bool IsOffsetSubSegValid(DynamicArray<bool>&, const DynamicArray<T>&, T, e_Orient, const CSys<T>*) const override {
    return false;
  }

  // ---- tests ----
  void WangSumF32_Pw(unsigned int& h) const override;
  bool IsNaN() const override;
  bool IsBSEG() const override { return true; }
  bool IsArc(T) const override { return false; }
  bool IsSingularP(T tol) const override;

  // ---- stream: n, per control point int32 id, uv start, uv count, then the knot vector ----
  bool Import(MemBlockReader& r, double version) override;
  bool Export(MemBlockWriter& w) const override;
  void Log(const char*, int) const override {}

  // ---- accessors ----
  int SegType() const override { return kSegBezier; }
  Vec3<T> StartCP() const override { return cp.items[0].pos; }
  Vec3<T> EndCP() const override { return cp.items[cp.count - 1].pos; }
  T Weight(int) const override { return T(1); }
};
