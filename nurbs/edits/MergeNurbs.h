#pragma once
// The merge edit: control points of picked edges that lie within a tolerance become one point,
// edges that run over the same points are grouped (a curve edge duplicating another edge is cut
// out of its curve) and surfaces on the same control points are reduced to one. The result holds
// the touched elements, stitched. It answers with its base's cell identity. Instantiated for
// double and float in MergeNurbs.cpp.

#include <cstdint>

#include "geometry/MergePnts.h"
#include "nurbs/edits/EditNurbs.h"

// 1 merge points, 2 merge edges, 4 merge surfaces.
using f_MergeFlag = uint32_t;
enum : uint32_t { kMergePnt = 1, kMergeEdg = 2, kMergeSur = 4 };

// Two edges compared: 0 the same points once merged points count as one, 1 exactly the same
// point ids, 2 no match.
using e_MergeEdgRes = int32_t;

template <class T>
class MergeNurbs : public EtpNurbs<T> {
 public:
  f_MergeFlag flags = 0;
  MergePnts<T> points;
  DynamicArray<int> edgGroups;  // per edge of the edge list: its group, or -1
  DynamicArray<int> edgMembers;
  DynamicArray<Interval1D> edgRuns;
  DynamicArray<int> surGroups;  // per source element: its group, or -1
  DynamicArray<int> surMembers;
  DynamicArray<Interval1D> surRuns;

  MergeNurbs(const Nurbs<T>& source, f_ElemType kinds, f_MergeFlag flags, T tol);
  MergeNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges, f_MergeFlag flags, T tol);
  ~MergeNurbs() override;

  using EtpNurbs<T>::Alloc;
  void Alloc(T tol);
  // Point groups, edge groups and surface groups of more than one member, in colour 1.
  void Draw(BaseViewport<T>& vp) const override;

  void MergeEdges(T tol);
  void MergeEdgeBtoA(int a, f_ElemType kindA, int b, f_ElemType kindB, e_MergeEdgRes res);
  e_MergeEdgRes Is2EdgMerged(const DynamicArray<int>& a, const DynamicArray<int>& b, bool closed) const;
  bool IsEtpMergedDel(const EtpI& e) const;
  void MergeSur(T tol);
  int MergeSur_CalcBuffSurA(DynamicArray<int>& marks, int a) const;
  bool MergeSur_IsEqualPointsSurB(int a, int countA, int b, const DynamicArray<int>& marks) const;
  void MergeSur_Merge2Sur(int a, int b);
  void MergeMergedP();
};

extern template class MergeNurbs<double>;
extern template class MergeNurbs<float>;
