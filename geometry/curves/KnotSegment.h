#pragma once
// What the Bezier and NURBS segments share: an array of control point references P (plain or
// homogeneous), a knot vector of their own and an arc-length table, with the parts of the segment
// contract that read them alike. D is the derived segment, for the copies that must keep its type.
// Instantiated in KnotSegment.cpp for both segments in double and float.

#include "foundation/containers/Container.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LenArc.h"
#include "geometry/curves/PRef.h"

template <class T, class P, class D>
class KnotSegment : public BaseSegment<T> {
 public:
  using BaseSegment<T>::closed;
  using BaseSegment<T>::segId;
  using BaseSegment<T>::box;
  using BaseSegment<T>::bubble;

  ObjectArray<P> cp;
  BKnot<T> knot;
  Container<LenArc<T>> lenArc;

  // ---- allocation ----
  void AllocP(int n) override;
  void AllocIntrP(const BaseSegment<T>& src, const Interval1D& range) override;
  void AllocLength(T tol) override;

  // ---- copies ----
  BaseSegment<T>* CloneEmpty() const override { return new D(); }
  BaseSegment<T>* Clone() const override;
  BaseSegment<T>* CloneNewPnt() const override;
  BaseSegment<T>* CloneSingular(const Points<T>& pts, int id) const override;
  // Copies with the knots inserted at ts, or the knots at the indices ks removed (whether or not
  // the shape allows it), one after the other.
  BaseSegment<T>* CloneInsertKnot(const DynamicArray<T>& ts) const override;
  BaseSegment<T>* CloneRemoveKnot(const DynamicArray<int>& ks) const override;
  // With the box of the new control polygon.
  BaseSegment<T>* CloneWorldToCs(const CSys<T>& cs) const override;
  BaseSegment<T>* CloneCsToWorld(const CSys<T>& cs) const override;

  // ---- refresh ----
  void RefreshClosed() override;
  void RefreshNewPnt(Points<T>& pts) override;
  void RefreshBox(const Points<T>& pts) override;
  void RemapPLegacy(Remap<T>& remap) override;
  void ClearPnt() override;
  // Moves the start of a closed segment n control points on; its repeated points follow.
  void ShiftClosed(int n) override;

  BaseSegment<T>* Reverse() override;

  // ---- evaluation ----
  void CalcPnt(Vec3<T>& p, T t) const override;
  void CalcPntNext(Vec3<T>& p, T t, int& span) const override;
  void CalcIsoPnt(Vec3<T>& p, const PntTopo& tp) const override;

  // ---- searches ----
  bool IteratePnt(SegCut<T>& cut, const Vec3<T>& p, T maxDist, T tol) const override;
  bool IteratePnt(SegCut<T>& cut, const Vec3<T>& p, T t0, T t1, T maxDist) const override;
  bool IterateRay(SegCut<T>& cut, const BRay<T>& ray, T maxDist, T tol) const override;
  bool IteratePntAxis(SegCut<T>& cut, const Vec3<T>& p, e_PAxis axis, T maxDist, T tol) const override;
  bool IteratePntAxis(SegCut<T>& cut, const Vec3<T>& p, e_PAxis axis, T t0, T t1, T maxDist) const override;

  // ---- lengths ----
  T CalcLengthRaw() const override;
  T CalcLength() const override;
  T CalcLength(T t) const override;
  T CalcLengthT(T len) const override;

  // ---- tests ----
  bool IsLocked() const override;
  bool IsNormalizedKnot() const override;
  bool IsSingularPnt() const override;
  bool IsSingularPnt(int id) const override;
  bool IsEqual(const BaseSegment<T>& o) const override;
  bool IsLength() const override { return lenArc.count > 0; }

  // ---- accessors ----
  int Count() const override { return cp.count; }
  int TpCount() const override { return closed ? cp.count - knot.degree : cp.count; }
  int LoopCount(bool last) const override {
    return closed ? cp.count - knot.degree : cp.count - 1 + (last ? 1 : 0);
  }
  int Pnt(int i) const override { return cp.items[i].pntId; }
  const PRef<T>* PC(int i) const override { return &cp.items[i]; }
  PRef<T>* PM(int i) override { return &cp.items[i]; }
  Interval1D UvC(int i) const override { return cp.items[i].uv; }
  const BKnot<T>* Knot() const override { return &knot; }
  BKnot<T>* KnotM() override { return &knot; }
  int Degree() const override { return knot.degree; }
  T StartT() const override;
  // The halves are added, never the ends: the middle of any finite domain is finite, and for
  // ordinary ends it is the same value (start + end) / 2 rounds to.
  T MidT() const override { return StartT() * T(0.5) + EndT() * T(0.5); }
  T EndT() const override;

  // Degree 1..3, a knot vector of at least one span and one control point per basis function:
  // what evaluation needs to stay inside its tables.
  bool IsEvaluable() const {
    const int p = knot.degree;
    return p >= 1 && p <= 3 && knot.count >= 2 * p + 2 && cp.count >= knot.count - p - 1;
  }

 protected:
  // A copy whose control points are f of these, unregistered and keeping their weights, with
  // this knot vector and closed flag, segment id -1 and, when asked, the box of the new points.
  template <class F>
  D* CloneMapped(F f, bool withBox) const {
    auto* s = new D();
    s->knot = knot;
    s->closed = closed;
    s->AllocP(cp.count);
    for (int j = 0; j < cp.count; ++j) {
      s->cp.items[j].AllocCp(f(cp.items[j].CalcCp()), -1);
      s->cp.items[j].ChangeWeight(cp.items[j].Weight());
    }
    if (withBox) s->RefreshBox();
    return s;
  }
  void CopyCpKnot(const KnotSegment& src);
  // The point in r.origin and its derivative of order N - 1 in r.dir; both zero when the segment
  // cannot be evaluated.
  template <int N>
  void CalcDerRay(BRay<T>& r, T t) const;
  // CalcDerRay along increasing parameters (CalcDerNext).
  template <int N>
  void CalcDerRay(BRay<T>& r, T t, int& span) const;
  const D& Self() const { return static_cast<const D&>(*this); }
};
