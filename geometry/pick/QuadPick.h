#pragma once
// One cell of a quad grid pick: the picked element with its reference ("down") edge, its grid
// coordinates and, side by side anticlockwise from the reference edge, the edge of the neighbour
// across each side (element -1 for none). The quad zone grows its grid of cells by a breadth-first
// fill over these neighbours. The operations are instantiated for double elements in QuadPick.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/PntTopo.h"
#include "math/Vec.h"

template <class T>
class GeomPick;

template <class T, class E>
class QuadPick {
 public:
  EdgTopo refEdg;
  Vec2<int> uv;
  EdgTopo incid[4];

  virtual ~QuadPick() = default;

  // The cell of e's element at uv: the neighbours across e and the three sides after it.
  void Alloc(const EdgTopo& e, Vec2<int> uv, const Container<E>& elements);

  // Every cell of grid, then the cells of the quads and grid surfaces connected to them side by
  // side; the index in found of the picked element's cell, -1 when the fill never reaches it.
  static int FindPick(DynamicArray<QuadPick>& found, DynamicArray<int>& cellOf, const Container<E>& elements,
                      const DynamicGrid<QuadPick>& grid, const GeomPick<T>& pick);
  // The rectangle of grid widened to the picked cell, filled from found; true when every cell
  // of it is filled.
  static bool ExpandGrid(DynamicGrid<QuadPick>& out, const DynamicArray<QuadPick>& found,
                         const DynamicGrid<QuadPick>& grid, int picked);
};

template <class T>
class Element;
extern template class QuadPick<double, Element<double>>;
