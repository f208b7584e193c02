/*
 * Keeps a rectangular patch of surface elements as a grid of cells that hold element indices, not
 * pointers. The first pick makes a one-cell grid whose reference edge depends on the current view.
 * A later pick is looked up against the cells already held, and the grid is replaced only once a
 * larger one has been built. The exports and the drawing walk the grid and check each index
 * against the object's present elements, so a cell whose element is gone is passed over.
 */
#include "view/QuadZone.h"

#include <algorithm>
#include <cfloat>
#include <memory>

#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Element.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/Surface.h"
#include "nurbs/Nurbs.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/EditTool.h"
#include "view/Viewport.h"

// A refused pick leaves the grid without cells, and the next AddPick then starts again as a first
// pick.
QuadZone::QuadZone(EditTool& t, const GeomPick<double>& pick) : Zone(t) { AddPick(pick); }
QuadZone::~QuadZone() {}

bool QuadZone::IsHeld(int elem) const {
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j)
      if (grid[i][j].refEdg.elem == elem) return true;
  return false;
}

// The item index is used unchecked, so the caller tests range and null first, as AddPick does. The
// type test has to come before the cast to Surface.
EdgTopo QuadZone::CalcPickSurfDownEdgETP(const GeomPick<double>& pick) const {
  const Element<double>& el = *NurbsC().elems.items[pick.ItemI()];
  EdgTopo e{pick.ItemI(), 0, 0, el.Orient()};
  // Outside a gesture (select all) there is no event to look from: edge 0, as in an axis view.
  const BEvent* ev = tool.event.Obj();
  if (!ev || !ev->view || (ev->PAxis() != 6 && ev->PAxis() != 7) || el.Type() < kElemTriangle) return e;
  const Surface<double>& surf = static_cast<const Surface<double>&>(el);
  EdgTopo k = e;
  double best = DBL_MAX;
  for (int n = 0; n < 4; ++n, surf.IterEdgAcw(k)) {
    if (el.IsEdgNone(k)) continue;
    std::unique_ptr<BaseSegment<double>> seg(el.CalcEdgSeg(k));
    if (!seg) continue;
    Vec2<double> a, b;
    ev->CalcPerspPntVpt(a, seg->StartCP());
    ev->CalcPerspPntVpt(b, seg->EndCP());
    // An edge counts by the larger y of its two ends, and the smallest count wins. Ends at 10 and
    // 40 give 40, ends at 5 and 10 give 10, so the second edge is taken; on a tie the earlier edge
    // stays.
    const double key = std::max(a.y, b.y);
    if (key < best) best = key, e = k;
  }
  return e;
}

int QuadZone::AddPick(const GeomPick<double>& pick) {
  if (!IsNurbs()) return -1;
  const Container<Element<double>>& elems = NurbsC().elems;
  const int item = pick.ItemI();
  if (item < 0 || item >= elems.count || !elems.items[item]) return -1;
  const int type = elems.items[item]->Type();
  if (type != kElemQuad && type != kElemBezierSurface && type != kElemNurbsSurface) return -1;
  if (grid.nU == 0 || grid.nV == 0) {
    if (!grid.Alloc(1, 1)) return -1;
    grid[0][0].Alloc(CalcPickSurfDownEdgETP(pick), Vec2<int>(0, 0), elems);
    return 0;
  }
  DynamicArray<QCell> found;
  DynamicArray<int> cellOf;
  const int picked = QCell::FindPick(found, cellOf, elems, grid, pick);
  if (picked < 0) return -1;
  // The larger grid is built apart from the held one, so a failed expansion leaves the zone as it
  // was.
  DynamicGrid<QCell> grown;
  if (!QCell::ExpandGrid(grown, found, grid, picked)) return -1;
  grid = grown;
  return 0;
}

int QuadZone::RemPick(const GeomPick<double>& pick) {
  if (!IsHeld(pick.ItemI())) return -1;
  grid.ResetMem();
  return 0;
}

int QuadZone::CalcPickUsed(const GeomPick<double>& pick) const { return IsHeld(pick.ItemI()) ? 0 : 2; }

bool QuadZone::ExportPicks(Container<GeomPick<double>>& out) const {
  if (!IsNurbs()) return true;
  const Container<Element<double>>& elems = NurbsC().elems;
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      const int e = grid[i][j].refEdg.elem;
      if (e < 0 || e >= elems.count || !elems.items[e]) continue;
      if (GeomPick<double>* p = elems.items[e]->CalcSurfPick(e)) out.AddOwned(p, grid.nU * grid.nV);
    }
  return true;
}

bool QuadZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  if (!IsNurbs()) return true;
  const Nurbs<double>& n = NurbsC();
  // The first pass only counts, so that room for the second pass's points is reserved in one step;
  // both passes must skip the same cells.
  int total = 0;
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      const int e = grid[i][j].refEdg.elem;
      if (e >= 0 && e < n.elems.count && n.elems.items[e]) total += n.elems.items[e]->CalcPntCount();
    }
  if (!out.ReAllocMem(out.count + total)) return false;
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      const int e = grid[i][j].refEdg.elem;
      if (e < 0 || e >= n.elems.count || !n.elems.items[e]) continue;
      const Element<double>& el = *n.elems.items[e];
      PntTopo t;
      do {
        // A point whose index is not in the object's store is computed from its place in the
        // element instead.
        const int id = el.Pnt(t);
        out.Add(id >= 0 && id < n.pnts.Count() ? n.pnts.Pos(id) : el.PC(t).CalcCp(), total);
      } while (el.IterElemPnt(t));
    }
  return true;
}

void QuadZone::Draw(Viewport& vp, f_DrawZoneFlag, int) const {
  if (!IsNurbs()) return;
  const Container<Element<double>>& elems = NurbsC().elems;
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      const int e = grid[i][j].refEdg.elem;
      if (e >= 0 && e < elems.count && elems.items[e]) elems.items[e]->Draw(vp, 1);
    }
}
