#pragma once
// Which segment ends of which curves meet at each point of a curve set's store, and what kind of
// point that makes: free end, joint of one curve, meeting of two curves, a curve closed on
// itself, or a branch. The set's joining splits curves at branch points and keeps it current.
// Only segment ends count; inner control points never meet.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"

template <class T>
class BaseSegment;

// A segment end: curve, segment on it, control point on the segment (0 or count - 1).
struct CSP {
  int32_t cur = -1;
  int32_t seg = -1;
  int32_t pnt = -1;
};

// Point classes.
enum : int {
  kTopoNone = 0,      // no segment end
  kTopoFree = 1,      // one segment end
  kTopoTwoCurs = 2,   // ends of two different curves
  kTopoJoint = 3,     // a joint of one curve
  kTopoSelf = 4,      // one curve closed on itself through one or two segments
  kTopoBranch = 5,    // more than two ends
};

template <class C, class S>
class CurTopo {
 public:
  Container<C>* curs;                       // the set's curves; not owned
  Container<DynamicArray<CSP>> incid;       // per point id
  DynamicArray<int> flag;                   // per point id

  CurTopo(Container<C>& c, int pointCount);
  virtual ~CurTopo() = default;
  CurTopo(const CurTopo&) = delete;
  CurTopo& operator=(const CurTopo&) = delete;

  void Alloc(int n);
  void AddCur(int c);
  void RemoveCur(int c, bool refresh);
  void RefreshCurPntsFlag(int c);
  void RefreshPntFlag(int id);
  int CalculateOppositeSegPnt(const CSP& p) const;
  bool CalculatePaths(DynamicArray<Interval1D>& paths, int c);

 private:
  // Points appended to the store after construction, and references without a point, are
  // outside the structure.
  bool IsIn(int id) const { return id >= 0 && id < incid.count; }
};

class Cur;
extern template class CurTopo<Cur, BaseSegment<double>>;
