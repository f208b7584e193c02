#pragma once
// CutSurface: the cut plan of one grid surface. Cuts arrive as parameters along the surface's
// four edges; one is kept per distinct iso-line (tested in model space), and the surface is then
// divided into a grid of pieces at the kept U and V parameters. The surface is never changed.
// Instantiated for double in CutSurface.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/SObject.h"
#include "geometry/UniCut.h"

template <class T>
class Points;
template <class T>
class GridSurface;

template <class T>
class CutSurface {
 public:
  GridSurface<T> const* surf;  // not owned; outlives the plan
  Container<UniCut<T>> cutU;   // U parameters (cuts offered on edges 0 and 2)
  Container<UniCut<T>> cutV;   // V parameters (cuts offered on edges 1 and 3)

  explicit CutSurface(GridSurface<T> const& s) : surf(&s) {}
  CutSurface(CutSurface const&) = delete;
  CutSurface& operator=(CutSurface const&) = delete;
  virtual ~CutSurface() = default;

  // Takes ownership of cut (its t a parameter along edge edg): stores it and returns true, or
  // deletes it when it lies within 1e-10 of the range's ends or within tol of a kept cut.
  bool MoveEdgSegUCutUnique(UniCut<T>* cut, int edg, T tol);
  // A new cut (the caller owns it) re-expressing kept cut col of edge edg's list along that edge;
  // null for an edge outside 0..3 or an index outside the list.
  UniCut<T>* ExportEdgUCut(int edg, int col) const;
  // grid gets the pieces between the kept cuts as clones on points, rows along U; one clone of
  // the whole surface when there is nothing to cut or the split fails.
  template <class S>
  void Divide(Points<T> const& points, DynamicGrid<SObject<S>>& grid) const;
};

extern template class CutSurface<double>;
