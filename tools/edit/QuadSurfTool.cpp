/*
 * Sorts each picked element by type, checks it against the mask and hands it to the tool's zone,
 * which the first usable pick creates. The mask is carried from pick to pick, so with the auto
 * mask on an accepted pick limits those after it. OnlyZone then gives callers the resulting grid
 * to read.
 */
#include "tools/edit/QuadSurfTool.h"

#include "geometry/surfaces/Element.h"
#include "nurbs/Nurbs.h"
#include "view/QuadZone.h"

QuadSurfTool::QuadSurfTool(Nurbs<double>& n) : EditTool(n) {
  AllocTags();
  Reset();
}

QuadSurfTool::~QuadSurfTool() {}
unsigned long long QuadSurfTool::BaseCellSKeyStat() { return EditTool::SKEY; }
unsigned long long QuadSurfTool::BaseCellSKey() const { return EditTool::SKEY; }
unsigned long long QuadSurfTool::CellSKey() const { return SKEY; }
const char* QuadSurfTool::CellName() const { return "QuadSurfTool"; }

int QuadSurfTool::AddPickToZones(const GeomPick<double>& pick, int step) {
  const Nurbs<double>* n = nurbs.Obj();
  const int item = pick.ItemI();
  const Element<double>* e = n && item >= 0 && item < n->elems.count ? n->elems.items[item] : nullptr;
  const int type = e ? e->Type() : -1;
  const f_SnapMask kind = type == kElemQuad ? MASK_QUADS
                          : (type == kElemBezierSurface || type == kElemNurbsSurface) ? MASK_SURFS
                                                                                      : 0;
  // Once narrowed, the other kind stays refused: the direction holds for the tool's life.
  if ((kind & mask) == 0) return -1;
  int r = -1;
  bool found = false;
  // The first zone present decides alone: if it refuses the pick the result is -1, and no second
  // zone is started beside it.
  for (int i = 0; i < zones.count && !found; ++i)
    if (zones.items[i]) {
      found = true;
      r = zones.items[i]->AddPick(pick) >= 0 ? i : -1;
    }
  if (!found) {
    auto* z = new QuadZone(*this, pick);
    // An empty grid means the pick gave nothing to start from, so the zone is dropped before the
    // tool takes ownership.
    if (z->grid.nU == 0) {
      delete z;
      return -1;
    }
    zones.AddOwned(z, step);
    r = zones.count - 1;
  }
  if (r >= 0 && autoMask && mask == MASK_ANY) mask = kind;
  return r;
}

const QuadZone* QuadSurfTool::OnlyZone() const {
  const Zone* only = nullptr;
  for (int i = 0; i < zones.count; ++i) {
    if (!zones.items[i]) continue;
    if (only) return nullptr;
    only = zones.items[i];
  }
  return static_cast<const QuadZone*>(only);
}
