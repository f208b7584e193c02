/*
 * Supplies the behaviour tools share: drawing, passing the mouse to the buttons, and measuring the
 * handles. Handles are held by reference and may have gone, so the loops over them test each
 * entry. The gizmo cage is a pair of arrays, line starts and line ends, matched by index;
 * AddGizmoCage appends to both and Reset empties both. The box of the handles feeds CalcThresh,
 * which turns the tool's size into a length tolerance.
 */
#include "tools/framework/BTool.h"

#include <climits>
#include <limits>

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsTool.h"
#include "view/Ucs.h"

namespace {
const s_TagRow kBToolRows[] = {
    {"Fix", ROW_INT, &IntCell::Create, 0, false},
};
}  // namespace

namespace {
SSlave<BTool> RefOf(BTool* tool) {
  SSlave<BTool> r;
  r = tool;
  return r;
}
}  // namespace

// During construction this reaches BTool's own AllocTags, so a derived tool has to allocate its
// further rows in its own constructor.
BTool::BTool() : buttons(RefOf(this)) { AllocTags(); }
BTool::~BTool() {}

void BTool::Refresh() { HCell::Refresh(); }

void BTool::Reset() {
  cageStart.Reset();
  cageEnd.Reset();
  DropDeadSlaves(hnds);
}

void BTool::Draw(Viewport& vp, bool withHnds, bool) {
  for (int i = 0; i < toolButs.buttons.count; ++i)
    if (UcsBut* b = toolButs.buttons.items[i]) b->Draw(vp);
  buttons.Draw(vp);
  // Buttons are drawn in any state, the cage and the handles only when IsPhased holds.
  if (!IsPhased()) return;
  for (int i = 0; i < cageStart.count && i < cageEnd.count; ++i) vp.DRAW_LINE(cageStart.items[i], cageEnd.items[i], 0);
  if (!withHnds) return;
  for (int i = 0; i < hnds.count; ++i)
    if (Hnd* h = hnds.items[i] ? hnds.items[i]->Obj() : nullptr) h->Draw(vp);
  Hnd* a = hnd.Obj();
  // Drawn after the handles, so the mark of a possible pivot lies over them.
  if (a && a->enabled && a->CanBePivot()) vp.DRAW_PNT(a->pos, 3, 5);
}

int BTool::MouseHover(BEvent& e) { return buttons.MouseHover(e); }
int BTool::MouseDown(BEvent& e, Scene&) { return buttons.MouseDown(e); }
int BTool::MouseUp(BEvent& e, Scene&) { return buttons.MouseUp(e); }
int BTool::MouseMove(BEvent& e, Scene&) { return buttons.MouseMove(e); }

const Cell* BTool::ParentChoiceC() const {
  const Cell* p = parent.Obj();
  // The key is checked first because the cast itself verifies nothing; a parent of another kind
  // gives null.
  if (!p || !IsKindOfKey(p->CellSKey(), BTag::SKEY)) return nullptr;
  return static_cast<const BTag*>(p)->owner;
}

Cell* BTool::ParentChoiceM() { return const_cast<Cell*>(ParentChoiceC()); }

// A selected tool button or a missing active handle reduces the count to 1, even with eight
// handles in the list.
int BTool::HndCount() const { return toolButs.selected < 0 && hnd.Obj() ? hnds.count : 1; }

int BTool::Handle(BEvent& e, Vec3<double>& pos, int) {
  const Hnd* h = hnd.Obj();
  if (!h) return 0;
  pos = e.EventRay().origin;
  // Shifted by one because 0 means no handle: rank 0 answers 1. The largest rank is held back, as
  // adding one would overflow.
  return h->rank < INT_MAX ? h->rank + 1 : INT_MAX;
}

void BTool::IniPAxisBut() {
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  Tag* block = g ? g->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS) : nullptr;
  Cell* v = block ? block->value.object : nullptr;
  // Every link of this chain may be absent, in which case no axis button is made.
  Tag* axis = v && IsKindOfKey(v->CellSKey(), HCell::SKEY) ? static_cast<HCell*>(v)->TagAt(0) : nullptr;
  if (!axis) return;
  buttons.AddGrpM(1, 4, 6, Vec2<int>(0, -30)).AddBut(new PAxisBut(*axis, Vec2<int>(0, 0)), 1);
}

SSlave<UcsBut> BTool::AddBToolButton(int row, int col, e_ButSize size, e_ButType kind, int value, const char* label,
                                     Tag& tag) {
  // Only a construction tool has the work plane a button lies in; others place theirs by frame.
  SSlave<CsTool> self;
  if (IsKindOfKey(CellSKey(), CsTool::SKEY)) self = static_cast<CsTool*>(this);
  UcsBut* b = new UcsBut(row, col, size, kind, value, label, tag, self);
  b->shown = true;
  // The button belongs to toolButs; the caller only gets a reference to it.
  toolButs.buttons.AddOwned(b, 16);
  SSlave<UcsBut> r;
  r = b;
  return r;
}

void BTool::AddGizmoCage(const Polys& polys) {
  int edges = 0;
  // A closed polygon has as many edges as points, so a cube of six quads adds 24 lines, with
  // shared edges counted twice.
  for (int p = 0; p < polys.pols.count; ++p)
    if (const Pol* pol = polys.pols.items[p]) edges += pol->points.count;
  if (edges == 0) return;
  int at = cageStart.count;
  if (!cageStart.ReAlloc(at + edges)) return;
  if (!cageEnd.ReAlloc(at + edges)) return;
  // The counts change only after both arrays have grown, so a failed allocation leaves the
  // existing cage paired.
  cageStart.count = cageEnd.count = at + edges;
  const Points<double>& pts = polys.pnts;
  for (int p = 0; p < polys.pols.count; ++p) {
    const Pol* pol = polys.pols.items[p];
    if (!pol) continue;
    int n = pol->points.count;
    for (int k = 0; k < n; ++k, ++at) {
      cageStart.items[at] = pts.Pos(pol->points.items[k]);
      // The remainder closes the outline: with four points, the last line runs from point 3 back
      // to point 0.
      cageEnd.items[at] = pts.Pos(pol->points.items[(k + 1) % n]);
    }
  }
}

bool BTool::CalcToolCSysPlatf(CSys<double>& cs) {
  bool ok = CalcToolCSys(cs);
  // Only K is reversed, which changes the handedness of the frame, and this happens even when
  // CalcToolCSys reports failure.
  cs.K = -cs.K;
  return ok;
}

BBox<double> BTool::CalcBox() const {
  BBox<double> box;
  box.SetAccumStart();
  for (int i = 0; i < hnds.count; ++i)
    if (const Hnd* h = hnds.items[i] ? hnds.items[i]->Obj() : nullptr) box.AddPnt(h->pos);
  return box;
}

double BTool::CalcThresh() const {
  // Without handles the box stays empty and its diagonal infinite; callers take the answer as
  // a length tolerance, so they get the floor.
  const double floor = 1e-10;
  BBox<double> box = CalcBox();
  if (box.max.x < box.min.x) return floor;
  // A diagonal of 50 gives a tolerance of 0.005.
  double t = (box.max - box.min).Length() / 10000.0;
  return t > floor ? t : floor;
}

BBox2D<double> BTool::CalcBoxVpt(const Viewport& vp) const {
  const double big = std::numeric_limits<double>::max();
  BBox2D<double> box;
  box.min = Vec2<double>(big, big);
  box.max = Vec2<double>(-big, -big);
  box.valid = true;
  const CSys<double>& plane = vp.CSysC();
  // One direction serves all handles, so even in view type 6 they are projected in parallel and
  // not from the camera point.
  Vec3<double> dir = vp.PAxis() == 6 ? vp.CamRay().dir : plane.K;
  for (int i = 0; i < hnds.count; ++i) {
    const Hnd* h = hnds.items[i] ? hnds.items[i]->Obj() : nullptr;
    // Origin handles are left out so that they do not stretch the box. If nothing remains, min
    // stays above max although valid is set.
    if (!h || h->IsOriginHnd()) continue;
    Vec3<double> hit;
    plane.IntersectEventCSys(hit, BRay<double>(h->pos, dir));
    Vec2<double> q;
    plane.CalcPntWorldToCs(q, hit);
    box.AddPnt(q);
  }
  return box;
}

unsigned long long BTool::BaseCellSKeyStat() { return HCell::SKEY; }
unsigned long long BTool::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long BTool::CellSKey() const { return SKEY; }
const char* BTool::CellName() const { return "BTool"; }
void BTool::AllocTags() { AllocTagRows(*this, kBToolRows, 1); }
void BTool::DefaultTags() { FixDefault(); }
void BTool::FixDefault() { DefaultTagRow(*this, kBToolRows, TAG_FIX); }
