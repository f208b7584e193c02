#pragma once
// Closed regions bounded by planar curves: the curves form a graph whose nodes are shared end
// points; faces are traced by always taking the next curve clockwise, dead-end excursions are cut
// out, anticlockwise loops become regions and clockwise ones holes, and each region with its
// holes becomes one flat surface. The object handed in holds one-segment curves whose coincident
// ends share points and whose incidence list is built. Instantiated for double and float in Loops.cpp.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"
#include "geometry/Points.h"
#include "math/BBox.h"
#include "math/CSys.h"
#include "math/Vec.h"

template <class T>
class Element;
template <class T>
class NurbsCurve;
template <class T>
class BaseCurve;
template <class T>
class FlatSurface;
template <class T>
class Remap;

// One curve walked in one direction (order 0 along it, 1 against it).
template <class T>
struct Branch {
  int32_t order = 0;
  bool closed = false;
  int32_t curI = -1;
  int32_t start = -1;  // -1 for a closed curve
  int32_t end = -1;

  void Alloc(const BaseCurve<T>& curve, int index);
  // Walked the other way.
  void Flip();
};

// One curve end at a node, with the directions of its first two control-polygon legs.
template <class T, class E, class C>
struct BranchP {
  int32_t curI = -1;
  int32_t end = 0;  // 0 the curve starts at the node, 1 it ends there
  T angle = 0;
  T angle2 = 0;
  bool used = false;

  // Ordered by the first angle; first angles within 1e-10 of the left record's by the second.
  bool operator>(const BranchP& y) const;

  static Interval1D AllocFormPnt(DynamicArray<BranchP>& list, const Container<E>& elems, const Points<T>& pnts,
                                 const CSys<T>& plane, int p);
};

template <class T, class E, class C>
struct Loop {
  using BP = BranchP<T, E, C>;

  Interval1D branches{-1, 0};
  Interval1D pos{-1, 0};
  int32_t orient = -1;  // 1 anticlockwise, 0 clockwise, -1 not known
  T zMin = 0;
  T zMax = 0;
  BBox2D<T> box;

  bool AllocOpenBranches(DynamicArray<Branch<T>>& out, const DynamicArray<Branch<T>>& curBranches,
                         const DynamicArray<Interval1D>& runs, DynamicArray<BP>& nodes, int s);
  static Interval1D CalcLoopBranches(DynamicArray<Branch<T>>& out, const DynamicArray<Branch<T>>& curBranches,
                                     const DynamicArray<Interval1D>& runs, DynamicArray<BP>& nodes, int s);
  static Interval1D CalcLoopScratches(DynamicArray<Branch<T>>& out, Interval1D loop);
  void AllocClosedBranch(DynamicArray<Branch<T>>& out, const Branch<T>& branch, int order);
  void AllocPosBB(DynamicArray<Vec2<T>>& positions, const DynamicArray<Branch<T>>& out, const Container<E>& elems,
                  const CSys<T>& plane);
  // The other loop lies inside this one (a loop without positions lies inside every loop).
  bool IsLoopInsideBB(const DynamicArray<Vec2<T>>& positions, const Loop& other, bool onEdgeInside, T tol) const;
};

template <class T, class E = Element<T>, class C = NurbsCurve<T>>
class Loops {
 public:
  using BP = BranchP<T, E, C>;
  using L = Loop<T, E, C>;

  const Container<E>& elems;
  const Points<T>& pnts;
  DynamicArray<Branch<T>> curBranches;  // per element
  DynamicArray<Interval1D> nodeRuns;    // per point, its run in nodes
  DynamicArray<BP> nodes;
  DynamicArray<L> loops;
  DynamicArray<Branch<T>> loopBranches;
  DynamicArray<Vec2<T>> positions;
  DynamicArray<Interval1D> surfRuns;  // per surface, its run in surfLoops
  DynamicArray<L> surfLoops;          // outer loop first, then its holes
  DynamicArray<int> outer;
  DynamicArray<int> holes;

  Loops(const Container<E>& elems, const Points<T>& pnts, const CSys<T>& plane, bool holes, T tol);
  Loops(const Loops&) = delete;
  Loops& operator=(const Loops&) = delete;

  void AllocLoops(const CSys<T>& plane);
  void AllocSurf(double tol, bool withHoles);
  // A new flat surface (owned by the caller) for surface i, on the remap's target store.
  FlatSurface<T>* CalcFlatSur(Remap<T>& remap, int i) const;
  // A new curve (owned by the caller) for one loop, on the remap's target store.
  NurbsCurve<T>* CalcCur(Remap<T>& remap, const L& loop, const DynamicArray<Branch<T>>& branches) const;

 private:
  const BaseCurve<T>* Curve(int i) const;
};

extern template struct BranchP<double, Element<double>, NurbsCurve<double>>;
extern template struct BranchP<float, Element<float>, NurbsCurve<float>>;
extern template class Loops<double>;
extern template class Loops<float>;
