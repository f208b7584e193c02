/*
 * Builds a chain of points from clicks, drags or a picked curve segment, and keeps its handles,
 * closing state and measured values in step. Clicks append a point and make its handle the active
 * one; a mouse move then writes the active handle's position back into its point. These edits
 * mainly mark tags dirty, and Refresh does the dependent work in a fixed order: the points, the
 * shared radius, the lock, then distance, angle, origin and extra handles. Side, width and
 * platform are links to tags owned elsewhere, so they can be unbound. The points own their handles
 * while the tool's list only refers to them, so removing points is followed by clearing dead
 * entries from that list.
 */
#include "tools/construction/NetTool.h"

#include <cmath>
#include <cstring>

#include "cells/ExTag.h"
#include "cells/LegacyTag.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "document/Scene.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/pick/GeomPick.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/construction/NetPnt.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/Constr.h"
#include "tools/framework/ValType.h"
#include "ui/UiCells.h"
#include "view/CsHnd.h"
#include "view/Ucs.h"
#include "view/UcsBut.h"
#include "view/Viewport.h"

KELBO_ENUM_CELL_DEF(ec_NetMode)

NetTool_Close::~NetTool_Close() {}
KELBO_CELL_KEYS_DEF(NetTool_Close, Cell)
NetTool_DeleteLast::~NetTool_DeleteLast() {}
KELBO_CELL_KEYS_DEF(NetTool_DeleteLast, Cell)

namespace {

using V3 = Vec3<double>;

Cell* MakeNetMode() {
  ec_NetMode* m = new ec_NetMode();
  m->value = 0;
  return m;
}

// Rows 0 to 14 are the construction tool's and made by it; the links are made by AllocTags.
const s_TagRow kNetRows[NetTool::TAG_COUNT_NET] = {
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"", ROW_TEXT, &NoRowCell, 0, false},
    {"Mode", ROW_ENUM, &MakeNetMode, 0, false},
    {"Side", ROW_TEXT, &NoRowCell, 0, false},
    {"Width", ROW_TEXT, &NoRowCell, 0, false},
    {"Locked", ROW_INT, &IntCell::Create, 0, false},
    {"Start", ROW_INT, &IntCell::Create, 1, false},
    {"End", ROW_INT, &IntCell::Create, 1, false},
    {"Tangent", ROW_INT, &IntCell::Create, 0, false},
    {"Dist", ROW_DBL, &DistCell::Create, 0, false},
    {"Angle", ROW_DBL, &DblCell::Create, 0, false},
    {"Points", ROW_NODE, &ContNetPnt::Create, 0, false},
    {"ToolValType", ROW_NODE, &ValType::Create, 0, false},
    {"Radius", ROW_DBL, &DblCell::Create, 0, false},
    {"Platform", ROW_TEXT, &NoRowCell, 0, false},
};

// Entry 0 belongs to the base tool. The order of the others must match the switch in
// AllocLegacyTag, which picks the value cell by the same index.
const s_LegacyTagDesc kNetLegacy[] = {
    {"But2d", IntCell::SKEY, CsTool::BUT2D_VERSION},
    {"Side", ec_LRC::SKEY, NetTool::OLD_SIDE_VERSION},
    {"Width", DistCell::SKEY, NetTool::OLD_SIDE_VERSION},
    {"PointI", IntCell::SKEY, NetTool::OLD_SIDE_VERSION},
    {"Point", NetPnt::SKEY, NetTool::OLD_SIDE_VERSION},
    {"SingleAll", ec_SingleAll::SKEY, NetTool::OLD_SIDE_VERSION},
};
constexpr int kNetLegacyCount = 6;

double DblTag(const HCell& c, int i) { return RectTool::TagNumber(c.TagAt(i)); }

// Locking automatically is the default: 1 is returned when there are no options or they have no
// such tag.
int AutoLockOpt() {
  if (!g_opt.object) return 1;
  const Tag* t = g_opt.object->TagAt(g_opt.object->FindTag("AutoLock"));
  return t ? t->Int() : 1;
}

// Takes ownership of c. Without a handle to hold it, c is deleted here, so callers may pass a new
// constraint without checking.
void SetConstr(Hnd* h, Constr* c) {
  if (!h) {
    delete c;
    return;
  }
  h->constr.ResetObj();
  h->constr.object = c;
}

void Show(SSlave<UcsBut>& b, bool on) {
  if (UcsBut* u = b.Obj()) u->shown = on;
}

}  // namespace

NetTool::NetTool() { AllocTags(); }
NetTool::~NetTool() {
  // The points own their handles, which refer to this tool: they go while it is whole.
  if (ContNetPnt* c = Points()) c->pnts.Reset();
  tanHnds.Reset();
  widthHnd.ResetObj();
}
KELBO_CELL_KEYS_DEF(NetTool, CsTool)

// ---------------------------------------------------------------- tags

void NetTool::AllocTags() {
  // The rows are made in stretches because Side, Width and Platform are links and have to be added
  // at exactly their own index. Each step tests the count, so an interrupted or repeated call
  // continues where the list ends.
  if (tags.count >= TAG_COUNT_NET) return;
  if (tags.count < TAG_COUNT) CsTool::AllocTags();
  AllocTagRows(*this, kNetRows, TAG_SIDE);
  if (tags.count == TAG_SIDE) AddExTag(*this, "Side");
  if (tags.count == TAG_WIDTH) AddExTag(*this, "Width");
  AllocTagRows(*this, kNetRows, TAG_PLATFORM);
  if (tags.count == TAG_PLATFORM) AddExTag(*this, "Platform");
}

void NetTool::DefaultTags() {
  DefaultTagRow(*this, kNetRows, TAG_RADIUS);
  DefaultTagRow(*this, kNetRows, TAG_TOOL_VAL_TYPE);
  // The points go through ResetDirt and not through their row, which empties the existing list
  // cell and keeps it in place.
  if (ContNetPnt* c = Points()) {
    c->ResetDirt();
    TagAt(TAG_POINTS)->Dirty();
  }
  // The links are skipped here, and Platform lies outside the range, so defaults do not touch tags
  // that belong to others.
  for (int i = TAG_ANGLE; i >= TAG_MODE; --i)
    if (i != TAG_SIDE && i != TAG_WIDTH) DefaultTagRow(*this, kNetRows, i);
  CsTool::DefaultTags();
}

int NetTool::StatTagFind(const char* name) {
  if (!name) return -1;
  // The tool's own names are tried before the base tool's. Stopping at Mode keeps the empty names
  // of the lower rows out of the comparison.
  for (int i = TAG_PLATFORM; i >= TAG_MODE; --i)
    if (std::strcmp(name, kNetRows[i].name) == 0) return i;
  int scratch = 0;
  return CsTool::StatTagFind969(name, scratch);
}

void NetTool::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    CsTool::AllocLegacyTag(entry, holder);
    return;
  }
  // An entry outside 1 to 5 leaves the holder as it was.
  if (entry < 1 || entry >= kNetLegacyCount) return;
  holder.ResetObj();
  Cell* value = nullptr;
  switch (entry) {
    case 1: value = new ec_LRC(); break;
    case 2: value = new DistCell(); break;
    case 3: value = new IntCell(); break;
    case 4: value = new NetPnt(); break;
    default: value = new ec_SingleAll(); break;
  }
  // The side and width now live in the composing tool's options: the old values are dropped.
  holder.object = new LegacyTag(*this, OLD_SIDE_VERSION, value, DynamicString<char>(kNetLegacy[entry].name), 0, TagPath());
}

KELBO_CS_TOOL_LEGACY_FIND_DEF(NetTool, kNetLegacy, kNetLegacyCount)

// ---------------------------------------------------------------- reading

int NetTool::Mode() const {
  Tag* t = TagAt(TAG_MODE);
  return t ? t->Int() : 0;
}

int NetTool::Locked() const {
  Tag* t = TagAt(TAG_LOCKED);
  return t ? t->Int() : 0;
}

ContNetPnt* NetTool::Points() const {
  Tag* t = TagAt(TAG_POINTS);
  Cell* c = t ? t->value.object : nullptr;
  return c && c->CellSKey() == ContNetPnt::SKEY ? static_cast<ContNetPnt*>(c) : nullptr;
}

int NetTool::PntCount() const {
  ContNetPnt* c = Points();
  return c ? c->pnts.count : 0;
}

// Any index outside the list gives null, so callers can pass the -1 of FindPntI or an n - 2 on a
// short chain without a test of their own.
NetPnt* NetTool::Pnt(int i) const {
  ContNetPnt* c = Points();
  return c && i >= 0 && i < c->pnts.count ? c->pnts.items[i] : nullptr;
}

Hnd* NetTool::PntHnd(int i) const {
  NetPnt* p = Pnt(i);
  return p ? p->hnd.object : nullptr;
}

Tag* NetTool::ToolValTypeTag() const { return TagAt(TAG_TOOL_VAL_TYPE); }

void NetTool::SetLineValType(int mode) {
  Tag* t = ToolValTypeTag();
  Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), ValType::SKEY)) return;
  ValType* v = static_cast<ValType*>(c);
  if (mode == 1)
    v->SetWeightDirt(1);
  else
    v->ResetDirt();
}

bool NetTool::IsWorkPlaneMode() const {
  const int snapMode = SnapOpt::OptInt(SnapOpt::TAG_MODE, 0);
  // Either the net mode or the snap option can force the work plane. NetPnt::RefreshHnd uses this
  // answer to choose the kind of handle, so a change affects only handles made afterwards.
  return Mode() == 1 || snapMode == 1 || snapMode == 2;
}

int NetTool::Side() const {
  Tag* t = CsTool::ExTagTarget(*this, TAG_SIDE);
  // The link is followed to its target, and -1 tells an unbound side from a stored 0.
  return t && t->value.object ? int(RectTool::TagNumber(t)) : -1;
}

double NetTool::Width() const { return RectTool::TagNumber(CsTool::ExTagTarget(*this, TAG_WIDTH)); }

bool NetTool::IsSideWidthBound() const {
  Tag* s = CsTool::ExTagTarget(*this, TAG_SIDE);
  Tag* w = CsTool::ExTagTarget(*this, TAG_WIDTH);
  return s && s->value.object && w && w->value.object;
}

// ---------------------------------------------------------------- set-up

void NetTool::IniMode(const ec_NetMode& mode) {
  if (Tag* t = TagAt(TAG_MODE))
    if (int* v = t->IntDirt()) *v = mode.value;
  // The button is made only while none is alive, so the mode can be set repeatedly without adding
  // more of them.
  if (!butLock.Obj()) butLock = AddBToolButton(0, -1, 0, 0, 0, "LCK", *TagAt(TAG_LOCKED));
  // The reset drops the present chain, whose handles were made for the previous mode.
  Reset();
}

void NetTool::IniStartEnd() {
  if (!butStart.Obj()) butStart = AddBToolButton(1, 1, 0, 0, 0, "start", *TagAt(TAG_START));
  if (!butEnd.Obj()) butEnd = AddBToolButton(1, 2, 0, 0, 0, "end", *TagAt(TAG_END));
}

void NetTool::IniTangent() {
  if (!butTan.Obj()) butTan = AddBToolButton(2, 2, 0, 0, 0, "TAN", *TagAt(TAG_TANGENT));
}

void NetTool::IniLeftCentRight(Tag& side) {
  // The three buttons share the caller's tag and differ in the side constant each one carries.
  AddBToolButton(1, 1, 0, 3, SIDE_LEFT, "left", side);
  AddBToolButton(1, 2, 0, 3, SIDE_CENT, "cent", side);
  AddBToolButton(1, 3, 0, 3, SIDE_RIGHT, "right", side);
}

void NetTool::SetSide(Tag& tag) {
  if (ExTag* x = ExTagAt(*this, TAG_SIDE)) x->Relink(tag);
}
void NetTool::SetWidth(Tag& tag) {
  if (ExTag* x = ExTagAt(*this, TAG_WIDTH)) x->Relink(tag);
}
void NetTool::SetPlatform(Tag& tag) {
  if (ExTag* x = ExTagAt(*this, TAG_PLATFORM)) x->Relink(tag);
}

// ---------------------------------------------------------------- links

namespace {
// Marks the tag's links dirty and returns the value cell for the caller to write, so the marking
// comes before the new value. The result is null without the tag.
Cell* SynapOf(HCell& node, int i) {
  Tag* t = node.TagAt(i);
  if (!t) return nullptr;
  if (!t->connections.object) t->connections.ObjDefer();
  DirtyTagLinks(*t);
  return t->value.object;
}
}  // namespace

Cell* NetTool::DistDirtSynap() { return SynapOf(*this, TAG_DIST); }
Cell* NetTool::AngleDirtSynap() { return SynapOf(*this, TAG_ANGLE); }
Cell* NetTool::RadiusDirtSynap() { return SynapOf(*this, TAG_RADIUS); }
Cell* NetTool::StartDirtSynap() { return SynapOf(*this, TAG_START); }
Cell* NetTool::EndDirtSynap() { return SynapOf(*this, TAG_END); }
ContNetPnt* NetTool::PointsDirtSynap() {
  SynapOf(*this, TAG_POINTS);
  return Points();
}

// ---------------------------------------------------------------- chain operations

void NetTool::SetLockedDirt(int v) {
  if (Tag* t = TagAt(TAG_LOCKED))
    if (int* p = t->IntDirt()) *p = v;
}

void NetTool::AddPnt(const V3& world) {
  ContNetPnt* c = Points();
  if (!c) return;
  // The point is in the list before the handles are wired, so n counts it: the new one is at n - 1
  // and its neighbour at n - 2.
  c->MoveDirt(new NetPnt(*this, world), 16);
  const int n = c->pnts.count;
  if (n == 2) {
    Hnd* h0 = PntHnd(0);
    Hnd* h1 = PntHnd(1);
    if (h0 && h1) {
      // With two points each end pivots about the other.
      SetConstr(h1, new PivConstr(*h0));
      SetConstr(h0, new PivConstr(*h1));
    }
  } else if (n >= 3) {
    Hnd* a = PntHnd(n - 3);
    Hnd* b = PntHnd(n - 2);
    Hnd* last = PntHnd(n - 1);
    // The new end pivots about its neighbour, and that neighbour, now an inner point, exchanges
    // its pivot for a constraint between both sides. Adding a fourth point makes 3 pivot about 2
    // and puts 2 between 1 and 3.
    if (b && last) SetConstr(last, new PivConstr(*b));
    if (a && b && last) SetConstr(b, new ChainUcsConstr(*a, *last));
  }
}

// Gives -1 also when the active handle is not a point's, such as a width or tangent handle.
int NetTool::FindPntI() const {
  const Hnd* h = hnd.Obj();
  if (!h) return -1;
  for (int i = 0; i < PntCount(); ++i)
    if (PntHnd(i) == h) return i;
  return -1;
}

void NetTool::ChangePos(const V3& world) {
  // Acts only when the active handle belongs to a point. The handle takes the world position as it
  // is, while the point stores it converted to the work plane.
  NetPnt* p = Pnt(FindPntI());
  if (!p) return;
  Hnd* h = p->hnd.object;
  h->pos = world;
  h->downPos = world;
  p->Dirty();
  V3 cs;
  p->CalcPosCs(cs, world);
  p->SetPosDirt(cs);
}

void NetTool::ChangeIndex(int i) {
  if (i < 0 || i >= PntCount()) return;
  if (Hnd* h = PntHnd(i)) hnd = h;
}

void NetTool::ChangeValue(double v) {
  if (Hnd* h = hnd.Obj()) h->val.SetValLimitDirt(v);
}

void NetTool::Close() {
  // Unlike LockUnLock this does not ask for coinciding ends: three or more points are enough, and
  // the lock then joins the last point to the first.
  if (IsPhased() && PntCount() >= 3 && Locked() == 0) SetLockedDirt(1);
}

bool NetTool::LockUnLock() {
  // Returns the new state. Unlocking always works, locking only when the ends coincide.
  if (Locked() == 1) {
    SetLockedDirt(0);
    return false;
  }
  if (!IsLockable()) return false;
  SetLockedDirt(1);
  return true;
}

bool NetTool::IsLockable() const {
  const int n = PntCount();
  if (!IsPhased() || n <= 2) return false;
  // The comparison is per axis and strict, so the ends must lie within a small box, not a sphere.
  // It reads the stored plane positions, not the handles.
  const V3 a = Pnt(0)->Pos(), b = Pnt(n - 1)->Pos();
  return std::fabs(a.x - b.x) < LOCK_TOL && std::fabs(a.y - b.y) < LOCK_TOL && std::fabs(a.z - b.z) < LOCK_TOL;
}

void NetTool::DeleteLast() {
  // On a closed chain the first call only opens it; the next one removes a point.
  if (Locked() == 1) {
    SetLockedDirt(0);
    return;
  }
  if (PntCount() == 0) {
    Dirty();
    return;
  }
  PointsDirtSynap()->DeleteLastDirt();
  // The handle was deleted together with its point, so its entry in the list is dead and has to go
  // before the previous point becomes active.
  DropDeadSlaves(hnds);
  const int n = PntCount();
  if (n > 0) {
    if (Hnd* h = PntHnd(n - 1)) hnd = h;
  } else {
    Dirty();
  }
}

void NetTool::Reset() {
  if (ContNetPnt* c = Points()) {
    c->ResetDirt();
    TagAt(TAG_POINTS)->Dirty();
  }
  // The points, tangent handles and width handle go first, because DropDeadSlaves can remove only
  // entries whose handles no longer exist.
  tanHnds.Reset();
  widthHnd.ResetObj();
  DropDeadSlaves(hnds);
  CsTool::Reset();
}

bool NetTool::IsPivot() const { return PntCount() > 0 && PntHnd(0) != nullptr; }
Hnd* NetTool::PivotHnd() { return PntHnd(0); }

SSlave<Cell> NetTool::Processing(const Cell& message) {
  const unsigned long long key = message.CellSKey();
  if (key == NetTool_DeleteLast::SKEY) DeleteLast();
  if (key == NetTool_Close::SKEY) Close();
  return SSlave<Cell>();
}

void NetTool::WorkUcsOriginModif(const Vec2<double>& d) {
  for (int i = 0; i < PntCount(); ++i) {
    NetPnt* p = Pnt(i);
    p->Dirty();
    p->pos.x -= d.x;
    p->pos.y -= d.y;
  }
  CsTool::WorkUcsOriginModif(d);
}

// ---------------------------------------------------------------- the mouse

void NetTool::FirstMouseClick(BEvent& e, Scene& scene) {
  CsTool::FirstMouseClick(e, scene);
  // Phase and lock are set before the point is added, so a new chain starts open whatever the
  // previous one left behind.
  if (int* v = TagAt(TAG_PHASE)->IntM()) *v = 1;
  if (int* v = TagAt(TAG_LOCKED)->IntM()) *v = 0;
  AddPnt(e.CalcSnapOut());
  // The new handle becomes the active one, so the following mouse moves drag this point.
  if (Hnd* h = PntHnd(PntCount() - 1)) hnd = h;
}

void NetTool::NextMouseClick(BEvent& e, Scene& scene) {
  CsTool::NextMouseClick(e, scene);
  // With a handle active after the base tool's click, no point is added.
  if (hnd.Obj()) return;
  const int snapMode = SnapOpt::OptInt(SnapOpt::TAG_MODE, 0);
  // The work plane is passed to the snap only in snap modes 1 and 2; otherwise the snap gets none.
  SnapScene(e, scene, snapMode == 1 || snapMode == 2 ? WorkUcs() : nullptr);
  V3 p = e.CalcSnapOut();
  const int n = PntCount();
  const int view = e.PAxis();
  if (Mode() == 0 && view >= 0 && view < 6 && n > 0)
    if (const Hnd* last = PntHnd(n - 1)) {
      // The chain stays at the depth of its last point.
      const int axis = view % 3;
      (&p.x)[axis] = (&last->pos.x)[axis];
    }
  AddPnt(p);
  // Tested after the point was added, so it applies to the second point of the chain only.
  if (IsWorkPlaneMode() && PntCount() == 2) ToolCSysOriginModif(e.CalcSnapOut());
  if (Hnd* h = PntHnd(PntCount() - 1)) hnd = h;
}

int NetTool::MouseMove(BEvent& e, Scene& scene) {
  if (CsTool::MouseMove(e, scene) != 0) return 9;
  Hnd* a = hnd.Obj();
  if (!a) return 9;
  const int n = PntCount();
  if (RectTool::TagNumber(CsTool::ExTagTarget(*this, TAG_STEP)) != 0 && IsSnapStepPossible() && IsLastDist() && PntHnd(n - 2)) {
    // The last point keeps its direction from the one before and only its distance is snapped.
    // From (0,0,0) to (3,4,0) the unit vector is (0.6,0.8,0), so a snapped distance of 10 gives
    // (6,8,0).
    const V3 from = PntHnd(n - 2)->pos;
    ChangePos(from + UnitVec(PntHnd(n - 1)->pos - from) * CalcLastSegSnapDist());
  }
  if (n >= 3) {
    Hnd* first = PntHnd(0);
    Hnd* last = PntHnd(n - 1);
    const Viewport* vp = e.view.Obj();
    const double grip = vp ? vp->GripSize() : 15 * BEvent::kNoViewPixSize;
    // When the ends are within the grip size on each axis, the dragged one jumps exactly onto the
    // other. That makes them pass the much stricter test of IsLockable, so the next refresh can
    // close the chain.
    if (first && last && std::fabs(first->pos.x - last->pos.x) <= grip &&
        std::fabs(first->pos.y - last->pos.y) <= grip && std::fabs(first->pos.z - last->pos.z) <= grip) {
      if (a == first)
        ChangePos(last->pos);
      else if (a == last)
        ChangePos(first->pos);
    }
  }
  if (n >= 2 && a == widthHnd.object) DragWidthHnd();
  const int t = WhichTanHnd(a);
  if (t >= 0 && n >= 2 && PntHnd(0) && PntHnd(n - 1)) {
    const V3 end = t < 2 ? PntHnd(0)->pos : PntHnd(n - 1)->pos;
    // Tangent handles come in pairs, 0 with 1 at the start and 2 with 3 at the end, and t ^ 1
    // gives the partner. It is mirrored through the end point: with the end at (5,0,0), a handle
    // at (7,1,0) puts it at (3,-1,0).
    Hnd* partner = tanHnds.items[t ^ 1];
    partner->pos = end * 2.0 - a->pos;
    partner->downPos = partner->pos;
  }
  // Reads the handle again, so a position snapped above is what gets stored. For a width or
  // tangent handle it does nothing, as no point is found.
  ChangePos(a->pos);
  return 9;
}

// ---------------------------------------------------------------- refresh

void NetTool::Refresh() {
  if (dirty && IsPhased()) {
    Tag* vt = TagAt(TAG_TOOL_VAL_TYPE);
    Tag* pts = TagAt(TAG_POINTS);
    if (vt->IsDirty() || pts->IsDirty()) {
      ContNetPnt* c = Points();
      // The points need their owner before they refresh, since NetPnt::Refresh returns at once
      // without one. The value type comes after them because they test whether it is still dirty
      // to relink their handles.
      for (int i = 0; i < PntCount(); ++i) c->pnts.items[i]->owner = this;
      pts->Refresh();
      vt->Refresh();
    }
    // A radius taken from one point reaches every other one in the same pass.
    Tag* radius = TagAt(TAG_RADIUS);
    // A point refreshed before the one that changed still holds the old radius. With radii 5, 5, 5
    // and the middle one set to 8, the last takes 8 in its own refresh and the first takes it
    // here. The write leaves the tags unmarked, so it is not sent back to the tool.
    if (radius->IsDirty())
      for (int i = 0; i < PntCount(); ++i) {
        NetPnt* p = Pnt(i);
        if (Tag* r = p->TagAt(NetPnt::TAG_RADIUS))
          if (r->value.object && IsKindOfKey(r->value.object->CellSKey(), DblCell::SKEY))
            static_cast<DblCell*>(r->value.object)->value = DblTag(*this, TAG_RADIUS);
      }
    RefreshDistAngle();
    // Comes before the measurements and the extra handles because it can remove the last point,
    // and they must work on the chain that remains.
    RefreshLockStartEnd();
    if (IsLastDist())
      if (Cell* d = DistDirtSynap()) static_cast<DblCell*>(d)->value = DistanceLast();
    if (IsLastAngle())
      if (Cell* d = AngleDirtSynap()) static_cast<DblCell*>(d)->value = AngleLast();
    RefreshOrigin(IsWorkPlaneMode());
    RefreshWidthHnd();
    RefreshTangentHnds();
  }
  // Runs in every case, even when the tool is clean or has no phase.
  CsTool::Refresh();
}

void NetTool::WireEnds() {
  const int n = PntCount();
  if (n < 2) return;
  Hnd* first = PntHnd(0);
  Hnd* second = PntHnd(1);
  Hnd* prev = PntHnd(n - 2);
  Hnd* last = PntHnd(n - 1);
  if (!first || !second || !prev || !last) return;
  // An open chain has its ends pivot about their only neighbours. In a closed one the ends are
  // neighbours too, so each is constrained between two points like an inner one.
  if (Locked() == 0) {
    SetConstr(last, new PivConstr(*prev));
    SetConstr(first, new PivConstr(*second));
  } else {
    SetConstr(last, new ChainUcsConstr(*prev, *first));
    SetConstr(first, new ChainUcsConstr(*last, *second));
  }
}

void NetTool::RefreshLockStartEnd() {
  // Taken once, before a point may be removed, because the test would give a different answer
  // afterwards.
  const bool lockable = IsLockable();
  const int autoLock = AutoLockOpt();
  if (autoLock != 0 && Locked() == 0 && lockable) SetLockedDirt(1);
  Tag* locked = TagAt(TAG_LOCKED);
  if (locked->IsDirty()) locked->Refresh();
  // The closing point repeats the first and is dropped, since the lock now stands for it: A, B, C,
  // A becomes a locked A, B, C. A chain locked by Close with its ends apart keeps all its points.
  if (Locked() == 1 && lockable) {
    PointsDirtSynap()->DeleteLastDirt();
    DropDeadSlaves(hnds);
  }
  // Has to follow the removal: the handle that is now last was constrained towards the one just
  // deleted.
  WireEnds();
  if (UcsBut* b = butLock.Obj()) {
    // The lock button shows only with automatic locking off, and then when the chain can be closed
    // or is already locked.
    const bool on = !(autoLock != 0 || (!lockable && Locked() == 0));
    b->shown = on;
    if (on) b->hnd = PntHnd(0);
  }
  const bool ends = PntCount() >= 2 && !lockable;
  Show(butStart, ends);
  Show(butEnd, ends);
}

// ---------------------------------------------------------------- panel accessors

const int* NetTool::ChainI_MP() const {
  // The result points to static storage shared by all tools, so the next call overwrites it. Null
  // means that no point is active.
  static int v;
  v = FindPntI();
  return v == -1 ? nullptr : &v;
}

const double* NetTool::DistanceMP() const {
  // Static storage again: the caller has to use the number before the next call.
  static double v;
  if (!IsLastDist()) return nullptr;
  v = DistanceLast();
  return &v;
}

const double* NetTool::AngleMP() const {
  static double v;
  if (!IsLastAngle()) return nullptr;
  v = AngleLast();
  return &v;
}

// ---------------------------------------------------------------- picking a segment

bool NetTool::FirstMousePick(Scene& scene, Tag& kind) {
  BEvent& e = scene.EventM();
  if (IsPhased() || e.kind != 0) return false;
  CSnap* snap = CurrentSnap(scene);
  if (!snap || !snap->PickCurve(e) || !snap->SnapResult().IsCurSnap()) return false;
  const SnapRes& res = snap->SnapResult();
  const int b = res.best.value;
  // The snap's indices are checked against their containers at each level, so a pick without a
  // usable segment ends with false before the tool's phase, plane or points are changed.
  const SnapPnt* best = b >= 0 && b < res.pnts.count ? res.pnts.items[b] : nullptr;
  const GeomPick<double>* pick = best ? best->pick.object : nullptr;
  const int item = pick ? pick->ItemI() : -1;
  const int seg = pick ? pick->EdgI() : -1;
  const auto& curves = snap->curs.curves;
  if (item < 0 || item >= curves.count || !curves.items[item]) return false;
  const Container<BaseSegment<double>>& segs = curves.items[item]->segs;
  if (seg < 0 || seg >= segs.count || !segs.items[seg]) return false;
  SObject<BaseSegment<double>> clone;
  // The segment is copied and the copy is owned here, so it is released on return and the picked
  // curve keeps its own.
  clone.object = segs.items[seg]->Clone();
  if (!clone.object) return false;
  const BaseSegment<double>& g = *clone.object;
  Ucs* u = WorkUcs();
  if (!u) return false;
  SetPhase(1);
  // The caller's tag becomes 0 for a segment whose Count is 2 and 1 for any other.
  if (int* v = kind.IntDirt()) *v = g.Count() == 2 ? 0 : 1;
  u->allocated = false;
  // The plane and its origin are set before any point is added, because AddPnt stores positions
  // relative to the plane in force at that moment.
  u->Alloc(e, scene, SnapOpt::OptInt(SnapOpt::TAG_CORNER, 0));
  TagAt(TAG_TOOL_RAY_CS)->Dirty();
  ToolRay()->dir = V3(1, 0, 0);
  ToolCSysOriginModif(g.StartCP());
  for (int i = 0; i < g.TpCount(); ++i) {
    V3 p;
    g.CalcCP(p, i);
    AddPnt(p);
    const double w = g.Weight(i);
    // A new point already has weight 1, so only a differing weight needs to be written and marked.
    if (w != 1.0) {
      NetPnt* last = Pnt(PntCount() - 1);
      last->Dirty();
      last->SetWeightDirt(w);
    }
  }
  // Only a segment whose Count is not 2 replaces the stored knots.
  if (g.Count() != 2) {
    pickedKnot.ResetObj();
    pickedKnot.object = new BKnot<double>();
    g.CalcKnot(*pickedKnot.object);
  }
  // If the picked curve repeats its first point at the end, the next refresh removes the duplicate
  // as it does for a chain closed by hand.
  if (g.closed) SetLockedDirt(1);
  return true;
}
