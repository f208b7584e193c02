/*
 * Grows a set of quad cells outwards from an existing grid by stepping across shared edges, then
 * lays the cells out as a wider rectangle. Each cell keeps its element's down edge and the edges
 * across its four sides, so orientation and grid coordinates pass from one cell to the next.
 * FindPick runs first; the array it fills and the index it returns are what ExpandGrid takes.
 */
#include "geometry/pick/QuadPick.h"

#include <algorithm>

#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Surface.h"

namespace {

// Only surfaces know their neighbours and their anticlockwise order.
template <class T>
const Surface<T>* AsSurface(const Element<T>* e) {
  return e && e->Type() >= kElemTriangle ? static_cast<const Surface<T>*>(e) : nullptr;
}

}  // namespace

template <class T, class E>
void QuadPick<T, E>::Alloc(const EdgTopo& e, Vec2<int> at, const Container<E>& elements) {
  refEdg = e;
  uv = at;
  // Cleared before the early return, so an index out of range or an element that is no surface
  // gives a cell without neighbours.
  for (EdgTopo& s : incid) s = EdgTopo{-1, 0, 0, -1};
  const Surface<T>* surf =
      e.elem >= 0 && e.elem < elements.count ? AsSurface<T>(elements.items[e.elem]) : nullptr;
  if (!surf) return;
  EdgTopo side = e;
  for (int k = 0; k < 4; ++k) {
    surf->CalcIncidEdg(incid[k], elements, side);
    surf->IterEdgAcw(side);
  }
}

template <class T, class E>
int QuadPick<T, E>::FindPick(DynamicArray<QuadPick>& found, DynamicArray<int>& cellOf, const Container<E>& elements,
                             const DynamicGrid<QuadPick>& grid, const GeomPick<T>& pick) {
  const int n = elements.count;
  cellOf.Reset();
  if (!cellOf.ReAlloc(n)) return -1;
  for (int i = 0; i < n; ++i) cellOf.items[i] = -1;
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      found.Add(grid[i][j], n);
      const int el = grid[i][j].refEdg.elem;
      if (el >= 0 && el < n) cellOf.items[el] = found.count - 1;
    }
  // The neighbour's own edge across each side, stepped round to its down side; the grid step.
  static const int kSteps[4] = {2, 1, 0, 3};
  static const int kDu[4] = {0, 1, 0, -1};
  static const int kDv[4] = {-1, 0, 1, 0};
  const int target = pick.ItemI();
  int answer = -1;
  // found doubles as the queue: cells appended in the body raise found.count and are visited in
  // turn. cellOf lets an element in once, so the loop ends after at most n additions.
  for (int i = 0; i < found.count; ++i) {
    for (int side = 0; side < 4; ++side) {
      // Read before appending: the array may move.
      const EdgTopo across = found.items[i].incid[side];
      const Vec2<int> at(found.items[i].uv.x + kDu[side], found.items[i].uv.y + kDv[side]);
      if (across.elem < 0 || across.elem >= n || cellOf.items[across.elem] != -1) continue;
      const Surface<T>* nb = AsSurface<T>(elements.items[across.elem]);
      // 0x2100 is kSnapQuad with kSnapGSurf: a surface of another kind stops the fill on that
      // side.
      if (!nb || !(nb->SurfSNapMask() & 0x2100)) continue;
      EdgTopo down = across;
      // Across side 1 the shared edge is the neighbour's side 3, so one step anticlockwise reaches
      // its down side, while u grows by 1.
      for (int k = 0; k < kSteps[side]; ++k) nb->IterEdgAcw(down);
      QuadPick cell;
      cell.Alloc(down, at, elements);
      found.Add(cell, n);
      cellOf.items[across.elem] = found.count - 1;
      if (across.elem == target) answer = found.count - 1;
    }
  }
  return answer;
}

template <class T, class E>
bool QuadPick<T, E>::ExpandGrid(DynamicGrid<QuadPick>& out, const DynamicArray<QuadPick>& found,
                                const DynamicGrid<QuadPick>& grid, int picked) {
  if (grid.nU <= 0 || grid.nV <= 0 || picked < 0 || picked >= found.count) return false;
  const Vec2<int> first = grid[0][0].uv, last = grid[grid.nU - 1][grid.nV - 1].uv, p = found.items[picked].uv;
  // The corner cells of grid must hold its smallest and largest uv. With corners (0,0) and (1,0)
  // and the pick at (3,-1), out becomes 4 x 2 and the cell at (1,0) lands in out[1][1], flat index
  // 3.
  const int u0 = std::min(first.x, p.x), u1 = std::max(last.x, p.x);
  const int v0 = std::min(first.y, p.y), v1 = std::max(last.y, p.y);
  out.ResetMem();
  if (!out.Alloc(u1 - u0 + 1, v1 - v0 + 1)) return false;
  // Two elements may land on one place where the surface is not a plain grid (a pole); counting
  // places, not copies, keeps such a hole from passing as filled.
  DynamicArray<char> filled;
  if (!filled.ReAlloc(out.nU * out.nV)) return false;
  for (int i = 0; i < filled.count; ++i) filled.items[i] = 0;
  int count = 0;
  for (int k = 0; k < found.count; ++k) {
    const Vec2<int>& at = found.items[k].uv;
    if (at.x < u0 || at.x > u1 || at.y < v0 || at.y > v1) continue;
    const int r = at.x - u0, c = at.y - v0;
    // Of two cells at one place the later one in found stays.
    out[r][c] = found.items[k];
    if (!filled.items[r * out.nV + c]) {
      filled.items[r * out.nV + c] = 1;
      ++count;
    }
  }
  return count == out.nU * out.nV;
}

template class QuadPick<double, Element<double>>;
