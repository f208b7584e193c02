#pragma once
// The abstract curve segment: one piece of a curve, a polygon edge or a NURBS boundary whose
// control points refer to points of a shared store (Points<T>). LineSegment (type 0),
// BezierSegment (type 1) and NurbsSegment (type 2) implement it; everything above the kernel
// holds segments through this base. Instantiated for double and float in BaseSegment.cpp.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridEdges.h"
#include "foundation/containers/Interval1D.h"
#include "geometry/Points.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"
#include "geometry/curves/SegCut.h"
#include "geometry/surfaces/PntTopo.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/PAxis.h"
#include "math/Range.h"
#include "math/Vec.h"

class MemBlockReader;
class MemBlockWriter;
template <class T>
class BaseViewport;
template <class T>
class Remap;
template <class T>
class GeomPick;
template <class T>
struct EdgSpot;
template <class V, class T>
class VectorArray;
template <class T>
class ObjectArray;

// Drawing colour and point size codes of the viewport.
using e_Col = int;
using e_BrushSize = int;

// Segment type codes as streams and callers read them.
enum : int32_t { kSegLine = 0, kSegBezier = 1, kSegNurbs = 2 };

// How a B-spline segment is divided: exact pieces, or a cubic approximation of each piece.
enum e_SegDivType : int32_t { e_SegDivExact = 0, e_SegDivApprox = 1 };
// Side of a perpendicular: 0 clockwise (right), 1 anticlockwise (left).
using e_Orient = int32_t;

template <class T>
class BaseSegment {
 public:
  bool closed = false;
  int32_t segId = -1;
  BBox<T> box;
  BBubble<T> bubble;

  BaseSegment() = default;
  BaseSegment(const BaseSegment&) = delete;
  BaseSegment& operator=(const BaseSegment&) = delete;
  virtual ~BaseSegment() = default;

  // ---- allocation ----
  virtual void AllocP(int) {}
  virtual void AllocIntrP(const BaseSegment&, const Interval1D&) {}
  virtual void AllocLine(const PRef<T>& a, const PRef<T>& b) = 0;
  virtual void AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) = 0;
  virtual void AllocLine(const Vec3<T>& a, const Vec3<T>& b) = 0;
  virtual void AllocLength(T tol) = 0;

  // ---- copies; the caller owns every clone ----
  virtual BaseSegment* CloneEmpty() const = 0;
  virtual BaseSegment* Clone() const = 0;
  virtual BaseSegment* CloneNewPnt() const = 0;
  virtual BaseSegment* CloneSingular(const Points<T>& pts, int id) const = 0;
  virtual BaseSegment* CloneMove(const Vec3<T>& v, T k) const = 0;
  // Orthogonally onto the plane of cs (through its origin, normal its K axis).
  virtual BaseSegment* CloneProject(const CSys<T>& cs) const = 0;
  // Along dir onto the plane of cs.
  virtual BaseSegment* CloneProject(const Vec3<T>& dir, const CSys<T>& cs) const = 0;
  virtual BaseSegment* CloneWorldToCs(const CSys<T>& cs) const = 0;
  virtual BaseSegment* CloneCsToWorld(const CSys<T>& cs) const = 0;
  virtual BaseSegment* CloneInsertKnot(const DynamicArray<T>&) const { return nullptr; }
  virtual BaseSegment* CloneRemoveKnot(const DynamicArray<int>&) const { return nullptr; }
  virtual void Copy(const BaseSegment& src, bool newPnt) = 0;
  virtual void Reset() = 0;

  // ---- refresh ----
  virtual void RefreshClosed() = 0;
  virtual void RefreshNewPnt(Points<T>& pts) = 0;
  virtual void RefreshP(const Points<T>& pts) = 0;
  virtual void RefreshP(const Points<T>& pts, int i) = 0;
  virtual void RefreshBox(const Points<T>& pts) = 0;
  virtual void RefreshBox() = 0;
  virtual void RefreshBoxFit() = 0;
  virtual void RemapPLegacy(Remap<T>& remap) = 0;
  virtual void ClearPnt() = 0;
  virtual void MergeP(int i, const PRef<T>& r) { PM(i)->ChangeP(r); }
  virtual void ChangeWeight(int i, T w) = 0;
  virtual bool SetKnot(const BKnot<T>&) { return false; }
  virtual void NormalizeKnot() {}
  virtual void ShiftClosed(int) {}
  virtual int DragFootPntWght(Vec3<T>, T, e_PAxis) { return -1; }

  // ---- edits: a valid box follows (bubble stale), an invalid one stays invalid ----
  virtual BaseSegment* Reverse() = 0;
  virtual void Flatten2D() = 0;
  virtual void Move(const Vec3<T>& v) = 0;
  virtual void Move2D(const Vec2<T>& v) = 0;
  virtual void Scale2D(const Vec2<T>& s) = 0;
  virtual void RotateAcw2D(T a) = 0;

  // ---- evaluation ----
  virtual void CalcPnt(Vec3<T>& p, T t) const = 0;
  virtual void CalcIsoPnt(Vec3<T>& p, const PntTopo& tp) const = 0;
  virtual void CalcTan(Vec3<T>& d, T t) const = 0;
  virtual void CalcTan(BRay<T>& r, T t) const = 0;
  virtual void CalcDer(BRay<T>&, T) const {}
  virtual void CalcAcc(BRay<T>&, T) const {}
  // The same along increasing parameters: span carries the knot span from one call to the next
  // (-1 at the start), so the search walks on from there; the same results to the last bit.
  virtual void CalcPntNext(Vec3<T>& p, T t, int& /*span*/) const { CalcPnt(p, t); }
  virtual void CalcTanNext(BRay<T>& r, T t, int& /*span*/) const { CalcTan(r, t); }
  virtual void CalcDerNext(BRay<T>& r, T t, int& /*span*/) const { CalcDer(r, t); }
  virtual void CalcAccNext(BRay<T>& r, T t, int& /*span*/) const { CalcAcc(r, t); }
  virtual void CalcCP(Vec3<T>& p, int i) const = 0;
  virtual void CalcPw4(Vec4<T>& p, int i) const = 0;
  virtual void CalcKnot(BKnot<T>& k) const = 0;

  // ---- searches: true and cut filled when the nearest point lies within reach ----
  virtual bool IteratePnt(SegCut<T>& cut, const Vec3<T>& p, T maxDist, T tol) const = 0;
  virtual bool IteratePnt(SegCut<T>& cut, const Vec3<T>& p, T t0, T t1, T maxDist) const = 0;
  virtual bool IterateRay(SegCut<T>& cut, const BRay<T>& ray, T maxDist, T tol) const = 0;
  virtual bool IteratePntAxis(SegCut<T>& cut, const Vec3<T>& p, e_PAxis axis, T maxDist, T tol) const = 0;
  virtual bool IteratePntAxis(SegCut<T>& cut, const Vec3<T>& p, e_PAxis axis, T t0, T t1, T maxDist) const = 0;

  // ---- lengths ----
  virtual T CalcLengthRaw() const = 0;
  virtual T CalcLength() const = 0;
  virtual T CalcLength(T t) const = 0;
  virtual T CalcLengthT(T len) const = 0;

  // ---- tests ----
  virtual void WangSumF32_Pw(unsigned int& h) const = 0;
  virtual bool IsNaN() const = 0;
  // Count() is read again after every call.
  virtual bool IsPnt() const {
    for (int j = 0; j < Count(); ++j)
      if (Pnt(j) == -1) return false;
    return true;
  }
  virtual bool IsNoPnt() const {
    for (int j = 0; j < Count(); ++j)
      if (Pnt(j) != -1) return false;
    return true;
  }
  virtual bool IsLocked() const = 0;
  virtual bool IsNormalizedKnot() const = 0;
  virtual bool IsLSEG() const { return false; }
  virtual bool IsBSEG() const { return false; }
  virtual bool IsNSEG() const { return false; }
  virtual bool IsArc(T tol) const = 0;
  virtual bool IsSingularPnt() const = 0;
  virtual bool IsSingularPnt(int id) const = 0;
  virtual bool IsSingularP(T tol) const = 0;
  virtual bool IsEqual(const BaseSegment& o) const = 0;
  virtual bool IsLength() const = 0;

  // ---- stream form (without type code) and diagnostics ----
  virtual bool Import(MemBlockReader& r, double version) = 0;
  virtual bool Export(MemBlockWriter& w) const = 0;
  // Diagnostic hook: this system writes no log, so the text goes nowhere.
  virtual void Log(const char* title, int n) const = 0;

  // ---- accessors ----
  virtual int SegType() const = 0;
  virtual int Count() const = 0;
  virtual int TpCount() const = 0;
  virtual int LoopCount(bool last) const = 0;
  virtual int Pnt(int i) const = 0;
  virtual const PRef<T>* PC(int i) const = 0;
  virtual PRef<T>* PM(int i) = 0;
  virtual Vec3<T> StartCP() const = 0;
  virtual Vec3<T> EndCP() const = 0;
  virtual T Weight(int i) const = 0;
  virtual Interval1D UvC(int i) const = 0;
  virtual const BKnot<T>* Knot() const = 0;
  virtual BKnot<T>* KnotM() = 0;
  virtual int Degree() const = 0;
  virtual T StartT() const = 0;
  virtual T MidT() const = 0;
  virtual T EndT() const = 0;

  // Segment id and closed flag; the box only when src's is valid (an invalid one leaves ours).
  void CopySeg(const BaseSegment& src) {
    segId = src.segId;
    closed = src.closed;
    if (src.box.valid) {
      bubble.axis = -1;
      box.min = src.box.min;
      box.max = src.box.max;
      box.valid = true;
    }
  }

  // The parameter intervals between consecutive iso parameters: (0, 1) for a line, the knot
  // vector's iso ranges otherwise (none without a usable knot vector).
  void CalcIsoRangesT(DynamicArray<Range<T>>& out, bool reverse) const {
    if (SegType() == kSegLine) {
      Range<T> r;
      r.min = T(0);
      r.max = T(1);
      out.Add(r, 1);
      return;
    }
    const BKnot<T>* k = Knot();
    if (k && k->degree >= 1 && k->count >= 2 * k->degree + 2) k->LegacyIsoRangesT(out, reverse);
  }

  // ---- chains: joins share one stored point (end of one item, start of the next) ----
  static bool Lock(BaseSegment& a, BaseSegment& b);
  void LockClosed();
  static int Lock(Container<BaseSegment>& chain, bool closedChain);
  static bool IsLock(const BaseSegment& a, const BaseSegment& b, T tol);
  static bool IsClosedLocked(const Container<BaseSegment>& chain, T tol);
  static void RefreshNewPnt(Points<T>& pts, Container<BaseSegment>& chain, bool closedChain);
  static int Merge(const Points<T>& pts, BaseSegment& seg, const DynamicArray<int>& ids, T tol);
  static int Merge(const Points<T>& pts, BaseSegment& seg, const BaseSegment& other, T tol);
  bool MergeP(const Points<T>& pts, const BaseSegment& other);
  int MergeSelfP(const Points<T>& pts, T tol);
  static bool Align(BaseSegment& a, BaseSegment& b);
  static bool Align(BaseSegment& a, BaseSegment& b, T tol);
  static bool ConnectPosTan(BaseSegment& a, BaseSegment& b);
  static T CalcConnectAngle(const BaseSegment& a, const BaseSegment& b);
  static bool AverageCP(BaseSegment& a, const BaseSegment& b, T wa, T wb);
  // keep, when given, is indexed by stored point id: true keeps that joint a corner.
  static int ReduceLines(Container<BaseSegment>& chain, const DynamicArray<bool>* keep, bool closedChain, T angTol);
  static bool CheckReduceLines(const Container<BaseSegment>& chain, const DynamicArray<bool>* keep,
                               bool closedChain, T angTol);
  void DirtyOldPnt();
  BaseSegment* CloneDirtyPnt(e_Order order) const;

  // ---- edits and transforms; end 0 is the end, 1 the start ----
  void Extend(T d, e_Order end);
  BaseSegment* CloneExtendLine(T d, e_Order end) const;
  static bool Extend(Container<BaseSegment>& out, const Container<BaseSegment>& in, T dStart, T dEnd);
  // The part of the chain between arc lengths a and b from its start.
  static bool Crop(Container<BaseSegment>& out, const Container<BaseSegment>& in, T a, T b, T tol);
  void MoveK(const Vec3<T>& v, T ka, T kb);
  BaseSegment* CloneMove(const Vec3<T>& v, T ka, T kb) const;
  BaseSegment* Teleport(const CSys<T>& to, const CSys<T>& from, T s);
  BaseSegment* Teleport2Pnt(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& up);
  BaseSegment* TransfCsToWorld(const CSys<T>& cs);
  BaseSegment* TransfWorldToCs(const CSys<T>& cs);
  void FlipNormSelf();
  // out = {moved count n, i0, i1}.
  void DragFootPnt(int32_t out[3], Vec3<T> target, T t, e_PAxis axis, bool dual);

  // ---- drawing into a viewport ----
  void Draw(BaseViewport<T>& vp, const char* label, e_Col col) const;
  void DrawCP(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const;
  void DrawDots(BaseViewport<T>& vp, int pixStep, e_BrushSize brush, e_Col col) const;
  void DrawDotsMid(BaseViewport<T>& vp, T minDist, T t0, T t1, const Vec3<T>& p0, const Vec3<T>& p1,
                   e_BrushSize brush, e_Col col) const;

  // ---- planar offsets (side 0 clockwise, 1 anticlockwise of travel; cs null: the world x-y plane) ----
  // This segment becomes the offset of src; classes that are not offset leave it as it is.
  virtual void AllocOffsetIsoSegCS(const DynamicArray<T>&, T, e_Orient, const BaseSegment&, const CSys<T>*) {}
  // v := the planar velocity of the offset point at t; returns its length.
  virtual T CalcOffsetPntVelocityAcwCS(Vec2<T>&, T, T, e_Orient, const CSys<T>*) const { return T(0); }
  virtual void CalculateValidOffsetSubIntervals(Container<DynamicArray<T>>&, const DynamicArray<T>&,
                                                const DynamicArray<bool>&, T, e_Orient, const CSys<T>*) const {}
  // The offset keeps the curve's direction: always so for a straight segment.
  virtual bool IsOffsetParamValid(T, T, e_Orient, const CSys<T>*) const { return true; }
  virtual bool IsOffsetSubSegValid(DynamicArray<bool>&, const DynamicArray<T>&, T, e_Orient, const CSys<T>*) const {
    return true;
  }

  // ---- builders (SegBuilders.cpp) ----
  void AllocInterp(const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>* params, int degree, bool closedReq);
  void AllocIsoBezier(const BRay<T>& r0, const Vec3<T>& p1, const Vec3<T>& p2, const BRay<T>& r1);
  void FixEndNormals(const BRay<T>& r0, const BRay<T>& r1);

  // ---- division (SegDivide.cpp); the pieces are appended to out ----
  virtual void Divide(Container<BaseSegment>& out, const Container<SegCut<T>>& cuts, e_SegDivType type) const;
  virtual void DivideLine(Container<BaseSegment>& out, const Container<SegCut<T>>& cuts) const;
  virtual void DivideCurve(Container<BaseSegment>& out, const Container<SegCut<T>>& cuts, e_SegDivType type) const;
  BaseSegment* CloneInsertKinks(const DynamicArray<T>& params) const;
  int CloneExplodeKinks(Container<BaseSegment>& out) const;
  void SubDivide(Container<BaseSegment>& out, int n, e_SegDivType type) const;
  void CalculateSegLengthSubDivT(DynamicArray<T>& params, int n) const;
  void CalculateSegLengthSubDivDCUT(Container<SegCut<T>>& cuts, int n) const;
  // The part between parameters a and b; none where the class cannot crop.
  virtual BaseSegment* Crop(T a, T b) const { return nullptr; }
  virtual BaseSegment* CloneExtrude(const DynamicArray<BRay<T>>& rays, T d) const { return nullptr; }
  virtual bool CalcNearTan(Container<SegCut<T>>& out, const Vec3<T>& p, const BRay<T>& ray, e_PAxis axis) const {
    return false;
  }
  virtual bool CalcNearPerp(Container<SegCut<T>>& out, const Vec3<T>& p, const BRay<T>& ray, e_PAxis axis) const {
    return false;
  }

  // ---- sampling and export (SegSample.cpp) ----
  void IterateIsoT(DynamicArray<T>& out, int div, bool noEnd) const;
  T FastIsoT(int i) const;
  // U is Vec3<T> or SegIsoDivFootPos<T>.
  template <class U>
  void IterateIsoDivPoints(DynamicArray<U>& out, int seg, int div, bool noEnd, int growth) const;
  template <class U>
  static void IterateIsoDivPoints(DynamicArray<U>& out, const Container<BaseSegment>& chain, int div, bool closedChain,
                                  bool joined);
  void CalcSpanDivPoints(VectorArray<Vec3<T>, T>& out, int div, bool noEnd) const;
  void CalcSpanDivPoints(VectorArray<Vec3<T>, T>& out, T t0, T t1, int div) const;
  static void CalcSpanDivPoints(VectorArray<Vec3<T>, T>& out, const Container<BaseSegment>& chain, int div,
                                bool closedChain, bool joined);
  void CalcEdgSpots(Container<EdgSpot<T>>& out, const Vec3<T>& up) const;
  void Calc5Pnt(Vec3<T>* out, const T* ts) const;
  static bool Calc3pnt(Vec3<T>& prev, Vec3<T>& start, Vec3<T>& pi, int i, const Container<BaseSegment>& chain);
  static int LoopCount(const Container<BaseSegment>& chain, bool withEnd);
  int ExportCP(VectorArray<Vec3<T>, T>& out, bool noEnd) const;
  static int ExportCP(VectorArray<Vec3<T>, T>& out, const Container<BaseSegment>& chain, bool noEnd);
  void ExportPw(ObjectArray<PntPw<T>>& out) const;
  void ExportPnt(DynamicArray<int>& out) const;
  static void ExportId(DynamicArray<int>& out, const Container<BaseSegment>& chain);

  // ---- measures, comparisons and picks (SegMeasure.cpp) ----
  static T CalcLength(const Container<BaseSegment>& chain, int n, T t);
  static T CalcTLength(const Container<BaseSegment>& chain, int& i, T& t, T len);
  T CalcLimitT(T t) const;
  void CalcCenter(Vec3<T>& c, const Points<T>& pts, T tol) const;
  T CalcCPMaxAngle() const;
  void CalcPerp(BRay<T>& r, T t, const Vec3<T>& n, e_Orient side) const;
  void CalcPerpTanCS(BRay<T>& r, Vec3<T>& tan, T t, e_Orient side, const CSys<T>* cs) const;
  void CalcPerpOffsetCS(BRay<T>& r, T t, T dist, e_Orient side, const CSys<T>* cs) const;
  void CalcPntCS(Vec3<T>& p, T t, const CSys<T>* cs) const;
  static bool IsEqualCp(const BaseSegment& a, const BaseSegment& b, T tol);
  static bool IsEqualCpRev(const BaseSegment& a, const BaseSegment& b, T tol);
  // 0 when the segment runs from a to b, 1 from b to a, -1 otherwise.
  int IsEqualEndCP(const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis, T tol) const;
  void CalcPickFlipEnd(GeomPick<T>& pick) const;
  void CalcPickAlignToEnd(GeomPick<T>& pick) const;

  // Length of the circular arc from a through m to c; the chord when it is (nearly) straight.
  static T Arc3PntLength(const Vec3<T>& a, const Vec3<T>& m, const Vec3<T>& c);

  // The per-thread parameter list of the segment searches.
  struct KnotTBuff {
    DynamicArray<T> s_knotT;
  };
  static KnotTBuff& KnotTBuffM();
};
