#pragma once
// Groups of coincident source points of the merge edit: a run of members per group and the group
// of every source point. The first member of a group is the point through which the whole group
// is copied when the result's point store is built.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"

template <class T>
class Points;
struct EtpI;

template <class T>
class MergePnts {
 public:
  DynamicArray<Interval1D> groups;  // run of each group in members
  DynamicArray<int> members;        // source point indices
  DynamicArray<int> pntGroups;      // one entry per source point: its group, or -1

  // The point through which p's group is copied; p itself when it is in no group.
  int FirstMember(int p) const {
    int g = p >= 0 && p < pntGroups.count ? pntGroups.items[p] : -1;
    return g < 0 ? p : members.items[groups.items[g].start];
  }
  bool IsGrouped(int p) const { return p >= 0 && p < pntGroups.count && pntGroups.items[p] >= 0; }

  // Groups the points of the picked edges (state 1) of the listed elements: each element's own
  // candidates against its own and those of later listed elements whose boxes overlap within tol.
  template <class E>
  void Alloc(const Points<T>& points, const Container<E>& elements, const DynamicArray<int>& list,
             const Container<DynamicArray<EtpI>>& states, T tol);
  // Puts b into a's group (made with a first when a has none) when the two lie strictly nearer
  // than tol on every axis; refused when a == b, b is grouped, or a's group is not the last one.
  bool Merge2Pnt(const Points<T>& points, int a, int b, T tol);
};

extern template class MergePnts<double>;
extern template class MergePnts<float>;
