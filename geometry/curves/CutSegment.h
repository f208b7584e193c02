#pragma once
// The cuts collected on one curve segment: cut points from intersections with other segments
// (tied to their partners through shared Index links), cuts added at parameters or points, and
// the working state of the intersection (iso ranges and bounding circles per range). Curve
// cutting keeps one per segment and divides the segment at its cuts afterwards. Instantiated
// for double and float in CutSegment.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Index.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/SegCut.h"
#include "math/BBox.h"
#include "math/Range.h"

// A bounding circle (or sphere) of the chord of one segment piece, [t0, t1] with its end points.
template <class T>
class Bubble2Pnt : public BBubble<T> {
 public:
  T t0 = T(0), t1 = T(0);
  Vec3<T> p0, p1;
  ~Bubble2Pnt() override = default;

  // Keeps [t0, tm] and returns the new [tm, t1] (owned by the caller); pm is the point at tm.
  // minRad takes the smaller of the two new radii.
  Bubble2Pnt* Divide(const Vec3<T>& pm, T tm, T& minRad);

  // Bubble lists sort by where their pieces start.
  bool operator<(const Bubble2Pnt& o) const { return t0 < o.t0; }
  bool operator>(const Bubble2Pnt& o) const { return t0 > o.t0; }
};

template <class T>
class CutSegment {
 public:
  BaseSegment<T>* seg;  // not owned; outlives the cut list
  DynamicArray<Range<T>> ranges;
  Container<SegCut<T>> cuts;  // ascending t
  Container<Container<Bubble2Pnt<T>>> bubbles;
  DynamicArray<T> minRad;

  explicit CutSegment(const BaseSegment<T>& s);
  // Also sets the segment's bubble anew from its box when it was made for another axis.
  CutSegment(BaseSegment<T>& s, e_PAxis axis);
  CutSegment(const CutSegment&) = delete;
  CutSegment& operator=(const CutSegment&) = delete;
  virtual ~CutSegment() = default;

  // The iso ranges; the bounding circles wait for the first curve intersection (AllocBubbles):
  // a line meets a line without them.
  void Alloc();
  // One circle list and smallest radius per range, made once; false when there is no room.
  bool AllocBubbles();
  void AddCutRaw(const SegCut<T>& c, int growth);
  // Adds c (which carries a point) unless it is there already; returns the index of the cut
  // that stands for it. Cuts near an end are stored at that end exactly.
  int AddCutThresh(const SegCut<T>& c, T tol);
  int AddCutThresh(T t, T tol);
  // Deletes every cut that no longer shares its link with a partner.
  void RemoveNotSharedCuts();
  // Drops a start or end cut that the neighbouring segment of the curve holds already.
  void ReduceDupliciteStartEndCuts(const CutSegment* prev, const CutSegment* next);
  // After the segment itself was reversed.
  void Reverse();
  void CalcUk(DynamicArray<T>& uk) const;

  // ---- intersection (SegIntersect.cpp); links receives the Index records that tie new cuts ----
  // Two two-point segments as lines, any other pair as curves; sameCurve: both on one curve.
  int IntersectSeg(Container<Index>& links, CutSegment& other, bool sameCurve, e_PAxis axis, T tol);
  // 1 when a cut was made.
  int IntersectLineSeg(Container<Index>& links, CutSegment& other, bool sameCurve, e_PAxis axis, T tol);
  // The number of crossings recorded.
  int IntersectCurSeg(Container<Index>& links, CutSegment& other, bool sameCurve, e_PAxis axis, T tol);
  int IntersectCurSegRange(Container<Index>& links, CutSegment& other, bool sameCurve, int i, int k, e_PAxis axis,
                           T tol);
  // Where the planar ray meets the segment first; orient 0 or 1 also asks that the ray's origin
  // lies right (0) or left (1) of the segment's direction there, -1 either side. Double only.
  bool IntersectRay2D(Vec3<T>& hit, BRay<T>& ray, e_Orient orient, e_PAxis axis, T tol);

  // ---- bounding circles of range i (and range k of the other) ----
  void InitializeBubles(int i, e_PAxis axis);
  void DivideBubbles(int i);
  void ReduceBubbles(CutSegment& other, int i, int k, e_PAxis axis);
  void SortBubbles(int i, e_PAxis axis);

  // A cut tied to a partner that is still alive: the link block counts the record's own
  // master and one per tied cut.
  static bool IsShared(const SegCut<T>& c) { return c.link.block && c.link.block->count > 2; }

 private:
  void InsertCut(SegCut<T>* c, int at);
  void DeleteCut(int at);
};
