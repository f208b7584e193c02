#pragma once
// Merge: control-point references of one object take the stored points of another wherever the
// two coincide (strictly within tol on every axis; a point never merges with itself). This is how
// surfaces and edge curves built apart come to share their points. Instantiated for double in
// Merge.cpp.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/PRef.h"

template <class T>
class Points;
template <class T>
class BaseSegment;
template <class T>
class NurbsSurface;

template <class T>
class Merge {
 public:
  // dst takes src's point; true when it changed.
  static bool PwToPw(Points<T> const& pts, PntPw<T> const& src, PntPw<T>& dst, T tol);
  // dst takes point id; true when it changed.
  static bool PntIToPw(Points<T> const& pts, int id, PntPw<T>& dst, T tol);
  // Control point k of seg takes point id; 1 when it changed, otherwise 0.
  static int PntIToSegPntI(Points<T> const& pts, int id, BaseSegment<T>& seg, int k, T tol);

  // The rest count the references that changed.
  // The first of a coincident cluster in row order hands its point to the later ones.
  static int GPwSelf(Points<T> const& pts, DynamicGrid<PntPw<T>>& grid, T tol);
  static int DAiToGPw(Points<T> const& pts, DynamicArray<int> const& ids, DynamicGrid<PntPw<T>>& grid, T tol);
  static int SegToGPw(Points<T> const& pts, BaseSegment<T> const& seg, DynamicGrid<PntPw<T>>& grid, T tol);
  static int GPwToGPw(Points<T> const& pts, DynamicGrid<PntPw<T>> const& src, DynamicGrid<PntPw<T>>& dst, T tol);
  static int NSurToSeg(Points<T> const& pts, NurbsSurface<T> const& surf, BaseSegment<T>& seg, T tol);

  // Two ids coincide: different, and their stored positions closer than tol on each axis.
  static bool IsCoincident(Points<T> const& pts, int a, int b, T tol);
};

extern template class Merge<double>;
