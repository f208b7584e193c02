#pragma once
// The rational B-spline segment (type 2): weighted control point references holding their own
// homogeneous position (x*w, y*w, z*w, w), a knot vector of degree 1 to 3 (a periodic one for a
// closed segment, whose last p control points repeat the first p) and an arc-length table.
// Evaluates without the point store; registers into one later. Instantiated for double and
// float in NurbsSegment.cpp; the stream writes the weight in 8 or 4 bytes accordingly.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/IdxItem.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/KnotInsert.h"
#include "geometry/curves/KnotSegment.h"
#include "math/CSys.h"
#include "math/VectorArray.h"

template <class T>
class NurbsSegment : public KnotSegment<T, PntPw<T>, NurbsSegment<T>> {
  using Base = KnotSegment<T, PntPw<T>, NurbsSegment<T>>;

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

  // Empty: no control points, degree 0, no knots.
  NurbsSegment() = default;
  NurbsSegment(const Points<T>& pts, int id, const BKnot<T>& k, int index);
  NurbsSegment(const Points<T>& pts, int a, int b);
  NurbsSegment(const Vec3<T>& a, const Vec3<T>& b);
  NurbsSegment(const Vec3<T>& a, const Vec3<T>& b, int ida, int idb);
  // Control points on stored points; a weight <= 0 counts as 1. Closed only with at least
  // degree ids; the degree is cut to count - 1.
  NurbsSegment(const Points<T>& pts, const DynamicArray<int>& ids, const DynamicArray<T>& weights, int degree,
               bool closedReq);
  NurbsSegment(const ObjectArray<PntPw<T>>& pw, const BKnot<T>& k, int index);
  ~NurbsSegment() override = default;

  // ---- allocation ----
  void AllocLine(const PRef<T>& a, const PRef<T>& b) override;
  void AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) override;
  void AllocLine(const Vec3<T>& a, const Vec3<T>& b) override;
  void AllocSingular(const Points<T>& pts, int id, const BKnot<T>& k);

  // ---- copies ----
  void Copy(const BaseSegment<T>& src, bool newPnt) override;
  void CopyNSeg(const NurbsSegment& src);
  // Unregistered control points, segment id -1, this knot vector and closed flag, no box.
  BaseSegment<T>* CloneMove(const Vec3<T>& v, T s) const override;
  BaseSegment<T>* CloneProject(const CSys<T>& cs) const override;
  BaseSegment<T>* CloneProject(const Vec3<T>& dir, const CSys<T>& cs) const override;
  // As above, with the box of the new control polygon.
  // A NURBS copy of any segment; two control points give a degree-1 line of weight 1.
  static NurbsSegment* CloneNSeg(const BaseSegment<T>& src);
  void Reset() override;

  // ---- refresh ----
  void RefreshP(const Points<T>& pts) override;
  void RefreshP(const Points<T>& pts, int i) override;
  void RefreshBox() override;
  void RefreshBoxFit() override;
  void ChangeWeight(int i, T w) override { cp.items[i].ChangeWeight(w); }

  // ---- edits (the arc-length table is not refreshed) ----
  void Flatten2D() override;
  void Move(const Vec3<T>& v) override;
  void Move2D(const Vec2<T>& v) override;
  void Scale2D(const Vec2<T>& s) override;
  void RotateAcw2D(T a) override;

  // ---- evaluation (outside the domain the end spans extend) ----
  void CalcTan(Vec3<T>& d, T t) const override;
  void CalcTan(BRay<T>& r, T t) const override;
  void CalcDer(BRay<T>& r, T t) const override;
  void CalcAcc(BRay<T>& r, T t) const override;
  void CalcTanNext(BRay<T>& r, T t, int& span) const override;
  void CalcDerNext(BRay<T>& r, T t, int& span) const override;
  void CalcAccNext(BRay<T>& r, T t, int& span) const override;
  void CalcCP(Vec3<T>& p, int i) const override { cp.items[i].CalcCp(p); }
  void CalcPw4(Vec4<T>& p, int i) const override { p = cp.items[i].pw; }
  void CalcKnot(BKnot<T>& k) const override { k = knot; }
  void CalculatePw_CS(Vec4<T>& out, int i, const CSys<T>& cs) const;
  void CalcDerCS(Vec2<T>& out, T t, const CSys<T>* cs) const;

  // ---- tests ----
  void WangSumF32_Pw(unsigned int& h) const override;
  bool IsNaN() const override;
  bool IsNSEG() const override { return true; }
  bool IsArc(T tol) const override;
  bool IsSingularP(T tol) const override;

  // ---- stream ----
  bool Import(MemBlockReader& r, double version) override;
  bool Export(MemBlockWriter& w) const override;
  void Log(const char*, int) const override {}

  // ---- accessors ----
  int SegType() const override { return kSegNurbs; }
  Vec3<T> StartCP() const override { return cp.items[0].CalcCp(); }
  Vec3<T> EndCP() const override { return cp.items[cp.count - 1].CalcCp(); }
  T Weight(int i) const override { return cp.items[i].pw.w; }

  // ---- shape builders (double): working-plane forms end in CS; static ones append to out ----
  // The rational quadratic arc P0, P1, P2 with middle weight cos of the angle at P0.
  void AllocArc(const Vec3<T>& P0, const Vec3<T>& P1, const Vec3<T>& P2, int id0, int id1, int id2);
  static NurbsSegment* CreateArc(const Vec3<T>& P0, const Vec3<T>& P1, const Vec3<T>& P2);
  static NurbsSegment* CreateTanLine(const Vec3<T>& P, const Vec3<T>& dir, T len);
  static void CircleCS(Container<BaseSegment<T>>& out, T r);
  static void ArcCS(Container<BaseSegment<T>>& out, T r, T angle);
  static void ArcCS(Container<BaseSegment<T>>& out, const Vec3<T>& A, const Vec3<T>& B);
  static void EllipseCS(Container<BaseSegment<T>>& out, T rx, T ry);
  // weights may be null (all 1); otherwise one per point.
  void AllocSeg(const VectorArray<Vec3<T>, T>& points, const DynamicArray<T>* weights, int p, bool closedReq);
  static void Curve(Container<BaseSegment<T>>& out, const VectorArray<Vec3<T>, T>& points,
                    const DynamicArray<T>* weights, int p, bool closedReq);
  void AllocAprox(DynamicArray<T>& params, const VectorArray<Vec3<T>, T>& points, int p, int n);
  static void Pipe(Container<BaseSegment<T>>& out, const VectorArray<Vec3<T>, T>& points,
                   const DynamicArray<T>& radii, bool closedReq, T tol);

  // ---- planar offsets (side 1 anticlockwise of travel, else clockwise; cs null: world x-y) ----
  void AllocOffsetIsoSegCS(const DynamicArray<T>& params, T dist, e_Orient side, const BaseSegment<T>& base,
                           const CSys<T>* cs) override;
  T CalcOffsetPntVelocityAcwCS(Vec2<T>& out, T u, T dist, e_Orient side, const CSys<T>* cs) const override;
  bool IsOffsetParamValid(T u, T dist, e_Orient side, const CSys<T>* cs) const override;
  bool IsOffsetSubSegValid(DynamicArray<bool>& flags, const DynamicArray<T>& params, T dist, e_Orient side,
                           const CSys<T>* cs) const override;
  void CalculateValidOffsetSubIntervals(Container<DynamicArray<T>>& out, const DynamicArray<T>& params,
                                        const DynamicArray<bool>& flags, T dist, e_Orient side,
                                        const CSys<T>* cs) const override;

  // ---- sweep frames along a chain (double): one frame list per segment ----
  static void CreateRail(Container<DynamicArray<CSys<T>>>& out, const Container<BaseSegment<T>>& chain,
                         const Vec3<T>& up, const Vec3<T>& fallback, bool fixedUp, int divisions,
                         bool closedReq);

  // ---- editing (NurbsSegmentEdit.cpp) ----
  // Moves the curve point at t towards target along the line to one control point by changing
  // that point's weight; the control point's index, or -1 when nothing could change.
  int DragFootPntWght(Vec3<T> target, T t, e_PAxis axis) override;
  bool SetKnot(const BKnot<T>& k) override;
  void NormalizeKnot() override;
  // rays is indexed by stored point id; every control point must be registered.
  BaseSegment<T>* CloneExtrude(const DynamicArray<BRay<T>>& rays, T d) const override;
  T CalcReposCpRatio(const IdxItem<T>& item) const;
  T ReposCP(const Vec3<T>& target, const IdxItem<T>& item, int n);

  // ---- knot editing (NurbsKnotEdit.cpp) ----
  NurbsSegment* DegreeElevateClone(int ph) const;
  NurbsSegment* InsertKnotsCloneLegacy(const KnotInsert<T>& list, bool detached) const;
  bool InsertKnotsLegacy(const KnotInsert<T>& list);
  NurbsSegment* InsertKinksCloneLegacy(const DynamicArray<T>& params) const;
  BaseSegment<T>* Crop(T a, T b) const override;
  // Lines become degree-1 NURBS segments; then as UnifyKnots.
  static void Unify(Container<BaseSegment<T>>& segs);
  // Every item a NURBS segment: one degree, the range 0..1 and one knot vector for all.
  static void UnifyKnots(Container<BaseSegment<T>>& segs);

  // ---- perpendicular feet and tangent points (NurbsSegmentSearch.cpp) ----
  bool IteratePerpPnt(SegCut<T>& cut, const Vec3<T>& q, T a, T b) const;
  bool IteratePerpPntAxis(SegCut<T>& cut, const Vec3<T>& q, e_PAxis axis, T a, T b) const;
  bool IterateTanPnt(SegCut<T>& cut, const Vec3<T>& q, T a, T b) const;
  bool IterateTanPntAxis(SegCut<T>& cut, const Vec3<T>& q, e_PAxis axis, T a, T b) const;
  bool CalcNearPerp(Container<SegCut<T>>& out, const Vec3<T>& q, const BRay<T>& ray, e_PAxis axis) const override;
  bool CalcNearTan(Container<SegCut<T>>& out, const Vec3<T>& q, const BRay<T>& ray, e_PAxis axis) const override;


 private:
  // After n control points: a closed segment repeats its first p at the end; then the default
  // clamped or periodic knot vector of degree p.
  void AllocDefKnotWrap(int n, int p, bool cl);
  void AllocTwo(const Vec3<T>& a, int ida, const Vec3<T>& b, int idb, T t0, T t1);
};
