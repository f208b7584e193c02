#pragma once
// The straight segment (type 0): two control point references, degree 1, parameter 0..1, no
// knot vector. Every evaluation, search and length has a closed form. PolyLine and RectCS build
// chains of lines. Instantiated for double and float in LineSegment.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/StaticArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "math/VectorArray.h"

template <class T>
class LineSegment : public BaseSegment<T> {
 public:
  using BaseSegment<T>::closed;
  using BaseSegment<T>::segId;
  using BaseSegment<T>::box;
  using BaseSegment<T>::bubble;

  StaticArray<PntP<T>, 2, 2> cp;  // start, end

  LineSegment() = default;
  LineSegment(const Points<T>& pts, int i, int j, int index);
  LineSegment(const Points<T>& pts, int i, int j);
  LineSegment(const Vec3<T>& a, const Vec3<T>& b, int index);
  LineSegment(const Vec3<T>& a, const Vec3<T>& b);
  ~LineSegment() override = default;

  void AllocLine(const Points<T>& pts, int i, int j);
  // Lines from point i - 1 to point i, numbered by the container's count; closed adds last->first.
  static void PolyLine(Container<BaseSegment<T>>& out, const VectorArray<Vec3<T>, T>& pts, bool closed);
  // An anticlockwise square of side size about the origin in z = 0, from the lower left corner.
  static void RectCS(Container<BaseSegment<T>>& out, T size);

  // ---- allocation ----
  void AllocLine(const PRef<T>& a, const PRef<T>& b) override;
  void AllocLine(const PRef<T>& a, const PRef<T>& b, T, T) override { AllocLine(a, b); }
  void AllocLine(const Vec3<T>& a, const Vec3<T>& b) override;
  void AllocLength(T) override {}

  // ---- copies ----
  BaseSegment<T>* CloneEmpty() const override { return new LineSegment(); }
  BaseSegment<T>* Clone() const override;
  BaseSegment<T>* CloneNewPnt() const override;
  BaseSegment<T>* CloneSingular(const Points<T>& pts, int i) const override;
  BaseSegment<T>* CloneMove(const Vec3<T>& v, T s) const override;
  BaseSegment<T>* CloneProject(const CSys<T>& cs) const override;
  BaseSegment<T>* CloneProject(const Vec3<T>& dir, const CSys<T>& cs) const override;
  BaseSegment<T>* CloneWorldToCs(const CSys<T>& cs) const override;
  BaseSegment<T>* CloneCsToWorld(const CSys<T>& cs) const override;
  // rays is indexed by point id; an end without a ray stays where it is.
  BaseSegment<T>* CloneExtrude(const DynamicArray<BRay<T>>& rays, T s) const override;
  void Copy(const BaseSegment<T>& src, bool newPnt) override;
  void Reset() override;
  // The part between t0 and t1 clamped to 0..1; none when t0 > t1.
  BaseSegment<T>* Crop(T t0, T t1) const override;

  // ---- refresh ----
  void RefreshClosed() override {}
  void RefreshNewPnt(Points<T>& pts) override;
  void RefreshP(const Points<T>& pts) override;
  void RefreshP(const Points<T>& pts, int k) override;
  void RefreshBox(const Points<T>& pts) override;
  void RefreshBox() override;
  void RefreshBoxFit() override { RefreshBox(); }
  void RemapPLegacy(Remap<T>& r) override;
  void ClearPnt() override;
  void ChangeWeight(int, T) override {}

  // ---- edits ----
  BaseSegment<T>* Reverse() override;
  void Flatten2D() override;
  void Move(const Vec3<T>& v) override;
  void Move2D(const Vec2<T>& v) override;
  void Scale2D(const Vec2<T>& s) override;
  void RotateAcw2D(T a) override;

  // ---- evaluation ----
  void CalcPnt(Vec3<T>& p, T t) const override { p.EvalOnEdge(cp[0].pos, cp[1].pos, t); }
  void CalcIsoPnt(Vec3<T>& p, const PntTopo& tp) const override;
  void CalcTan(Vec3<T>& d, T) const override { d = UnitVec(cp[1].pos - cp[0].pos); }
  void CalcTan(BRay<T>& r, T t) const override;
  void CalcCP(Vec3<T>& p, int k) const override { p = cp[k].pos; }
  void CalcPw4(Vec4<T>& p, int k) const override { p = Vec4<T>(cp[k].pos.x, cp[k].pos.y, cp[k].pos.z, T(1)); }
  void CalcKnot(BKnot<T>& k) const override { k.AllocDefKnot(1, e_KnotClamped, 2); }

  // ---- searches ----
  bool IteratePnt(SegCut<T>& c, const Vec3<T>& q, T maxDist, T) const override;
  bool IteratePnt(SegCut<T>& c, const Vec3<T>& q, T t0, T t1, T maxDist) const override;
  bool IterateRay(SegCut<T>& c, const BRay<T>& ray, T maxDist, T) const override;
  bool IteratePntAxis(SegCut<T>& c, const Vec3<T>& q, e_PAxis ax, T maxDist, T) const override;
  bool IteratePntAxis(SegCut<T>& c, const Vec3<T>& q, e_PAxis ax, T t0, T t1, T maxDist) const override;
  // A straight line has no tangent through a point.
  bool CalcNearTan(Container<SegCut<T>>&, const Vec3<T>&, const BRay<T>&, e_PAxis) const override { return false; }
  // The foot of the perpendicular from p (in the view plane of a principal axis, in space
  // otherwise) when it lies on the segment.
  bool CalcNearPerp(Container<SegCut<T>>& out, const Vec3<T>& p, const BRay<T>& ray, e_PAxis axis) const override;

  // ---- lengths ----
  T CalcLengthRaw() const override { return (cp[1].pos - cp[0].pos).Length(); }
  T CalcLength() const override { return (cp[1].pos - cp[0].pos).Length(); }
  T CalcLength(T t) const override { return t * (cp[1].pos - cp[0].pos).Length(); }
  T CalcLengthT(T len) const override { return len / (cp[1].pos - cp[0].pos).Length(); }

  // ---- tests ----
  void WangSumF32_Pw(unsigned int& h) const override;
  bool IsNaN() const override;
  bool IsLocked() const override { return false; }
  bool IsNormalizedKnot() const override { return true; }
  bool IsLSEG() const override { return true; }
  bool IsArc(T) const override { return false; }
  bool IsSingularPnt() const override { return cp[0].pntId == cp[1].pntId; }
  bool IsSingularPnt(int i) const override { return cp[0].pntId == i && cp[1].pntId == i; }
  bool IsSingularP(T tol) const override;
  bool IsEqual(const BaseSegment<T>& o) const override;
  bool IsLength() const override { return true; }

  // ---- stream: per end int32 point id, int32 uv start, int32 uv count ----
  bool Import(MemBlockReader& r, double version) override;
  bool Export(MemBlockWriter& w) const override;
  void Log(const char*, int) const override {}

  // ---- accessors ----
  int SegType() const override { return kSegLine; }
  int Count() const override { return 2; }
  int TpCount() const override { return 2; }
  int LoopCount(bool last) const override { return 1 + (last ? 1 : 0); }
  int Pnt(int k) const override { return cp[k].pntId; }
  const PRef<T>* PC(int k) const override { return &cp[k]; }
  PRef<T>* PM(int k) override { return &cp[k]; }
  Vec3<T> StartCP() const override { return cp[0].pos; }
  Vec3<T> EndCP() const override { return cp[1].pos; }
  T Weight(int) const override { return T(1); }
  Interval1D UvC(int k) const override { return cp[k].uv; }
  const BKnot<T>* Knot() const override { return nullptr; }
  BKnot<T>* KnotM() override { return nullptr; }
  int Degree() const override { return 1; }
  T StartT() const override { return T(0); }
  T MidT() const override { return T(0.5); }
  T EndT() const override { return T(1); }
};
