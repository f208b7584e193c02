#pragma once
// Curve groups: the curves of a set sorted into connected groups in a principal plane, each with
// its outline (walked round the outside) and its inner loops (the faces the curves divide the
// plane into). Groups are made by connection only; nesting of loops is left to the callers.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/curves/Curs.h"
#include "geometry/pick/GeomPick.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/PAxis.h"

// One end of one curve of a group's work set: end 0 the curve's start, 1 its end.
struct st_CURPNT {
  int32_t cur = -1;
  int32_t end = 0;
  bool operator==(const st_CURPNT& o) const { return cur == o.cur && end == o.end; }
};

// Flags of st_CGCUR.
enum : int32_t {
  kCgOutlineOnce = 0x1,
  kCgOutlineTwice = 0x2,
  kCgInner = 0x4,
  kCgInnerFromStart = 0x8,
  kCgInnerFromEnd = 0x10,
  kCgJunction = 0x20,
};

// The end record of one work curve; the incidence lists run anticlockwise once sorted.
struct st_CGCUR {
  BRay<double> startRay;  // from the first control point towards the second, unit
  BRay<double> endRay;    // from the last control point towards the one before, unit
  Vec3<double> startDir2;  // towards the point at the second (second-to-last) iso parameter; zero for lines
  Vec3<double> endDir2;
  DynamicArray<st_CURPNT> startInc;
  DynamicArray<st_CURPNT> endInc;
  int32_t flags = 0;

  st_CGCUR* Clone() const { return new st_CGCUR(*this); }
  DynamicArray<st_CURPNT>& Inc(int end) { return end == 1 ? endInc : startInc; }
};

// The loops a grouping walks: every loop, or the outlines alone for callers that drop the inner
// loops (the inner walk is most of the grouping's time on large sets).
enum class CgLoops { kAll, kOutlineOnly };

struct st_StartSeg {
  st_CURPNT seg;
  DynamicArray<st_CURPNT> junctions;
  int32_t cursor = 0;
};

class CurGroup {
 public:
  Curs open;
  Curs outline;
  Curs inlines;  // the inner loops; named so because `inline` is a keyword
  int32_t allocated = 0;
  e_PAxis axis = -1;
  BBox<double> box;
  Curs work;
  Container<st_CGCUR> ends;
  st_StartSeg start;

  CurGroup() = default;
  // Copies the results (open, outline, inner loops), not the analysis.
  CurGroup(CurGroup& other);
  CurGroup& operator=(const CurGroup&) = delete;
  ~CurGroup();
  CurGroup* Clone() const { return new CurGroup(const_cast<CurGroup&>(*this)); }

  int Alloc(DynamicArray<int>& remaining, Container<Cur>& curves, e_PAxis axis, double tol,
            CgLoops loops = CgLoops::kAll);
  void Reset();

  void cgcurSEGInitialize(double tol);
  void setSEGinidence(int i, int j, double tol);
  void setSEGinidenceItself(int i, double tol);
  void sortSEGnormsACW();
  void findStartSegPnt();
  void findOutlineLoop(double);
  void findInlineLoops(double);

 private:
  Vec3<double> EndPos(int cur, int end) const;
  DynamicArray<st_CURPNT>& Inc(const st_CURPNT& p) { return ends.items[p.cur]->Inc(p.end); }
};

class CGroups {
 public:
  Curs* curs;
  DynamicArray<int> segCurve;
  Container<CurGroup> groups;
  CgLoops loops = CgLoops::kAll;  // with kOutlineOnly every group's inner loops stay empty

  CGroups(Curs& curs, e_PAxis axis, double tol, CgLoops loops = CgLoops::kAll);
  CGroups(const CGroups&) = delete;
  CGroups& operator=(const CGroups&) = delete;

  void Alloc(e_PAxis axis, double tol);
  // Groups of the runs of segments with a non-zero distance (dists by unique segment id).
  void AllocOffset(DynamicArray<double>& dists, e_PAxis axis, double tol);
  // Always true; offsetCurves (mode 1) lists the set's offset curves, whose unoffset segments
  // are copied into out.
  bool MassOffset(Curs& out, DynamicArray<int>* offsetCurves, OffsetMode mode, bool bridge, DynamicArray<double>& dists,
                  double approxTol, double tol);
  void ExportOloops(Curs& out);
  void ExportIloops(Curs& out);
  bool CalculateHoleLoop(Container<GeomPick<double>>& picks, GeomPick<double>* pick);

 private:
  void AllocGroups(Container<Cur>& curves, e_PAxis axis, double tol);
};

// loops[0] is an outline, the others its holes: p inside the outline and outside every hole.
template <class T, class U>
bool IsPntInsideCurLoopsFnc(const Vec3<T>& p, const Container<U>& loops, e_PAxis axis, T tol);
