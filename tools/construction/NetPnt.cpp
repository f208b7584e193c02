/*
 * Keeps the points of a drawn chain as cells whose Pos is stored in the owning tool's work plane
 * while the handle stands at the same spot in world space. Without an owner, or while its plane is
 * not allocated, the two kinds of coordinates are treated as equal. A refresh moves the radius
 * both ways: the tool's changed radius comes down into the point, and a point's changed radius
 * goes up to the tool. The list owns the points, sets itself as their parent and refreshes them in
 * chain order, so a later point already sees what an earlier one sent up.
 */
#include "tools/construction/NetPnt.h"

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/stream/Serialise.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/ValType.h"
#include "view/CsHnd.h"
#include "view/Ucs.h"

namespace {

using V3 = Vec3<double>;

Cell* ValOf(const HCell& c, int i) {
  Tag* t = c.TagAt(i);
  return t ? t->value.object : nullptr;
}

// Falls back when the tag, its value or a numeric kind is missing. The kind test also accepts
// cells derived from DblCell, which Radius depends on because it holds a DistCell.
double DblOf(const HCell& c, int i, double fallback) {
  Cell* v = ValOf(c, i);
  return v && IsKindOfKey(v->CellSKey(), DblCell::SKEY) ? static_cast<DblCell*>(v)->value : fallback;
}

// Without dirt the value changes silently, so a radius copied down from the tool is not taken for
// an edit and sent back up.
void SetDbl(HCell& c, int i, double v, bool dirt) {
  Tag* t = c.TagAt(i);
  Cell* cell = t ? t->value.object : nullptr;
  if (!cell || !IsKindOfKey(cell->CellSKey(), DblCell::SKEY)) return;
  if (dirt) t->Dirty();
  static_cast<DblCell*>(cell)->value = v;
}

// A plane counts only once it is allocated. The null result makes the conversions below pass
// coordinates through unchanged.
const Ucs* UcsOf(const NetTool* tool) {
  const Ucs* u = tool ? tool->WorkUcs() : nullptr;
  return u && u->allocated ? u : nullptr;
}

// The "Type" of the value type held by tag; -1 without one.
int ValKind(const Tag* tag) {
  const Cell* c = tag ? tag->value.object : nullptr;
  if (!c || c->CellSKey() != ValType::SKEY) return -1;
  const Tag* t = static_cast<const ValType*>(c)->TagAt(ValType::TAG_TYPE);
  return t ? t->Int() : -1;
}

}  // namespace

// ---------------------------------------------------------------- NetPnt

NetPnt::NetPnt() { AllocTags(); }

NetPnt::NetPnt(NetTool& tool, const V3& world) {
  AllocTags();
  owner = &tool;
  // Pos has to be written before RefreshHnd, which finds the handle's place by converting Pos back
  // to world.
  V3 p;
  CalcPosCs(p, world);
  if (Tag* t = TagAt(TAG_POS)) static_cast<Vec3DCell*>(t->value.object)->value = p;
  RefreshHnd();
  const double r = DblOf(tool, NetTool::TAG_RADIUS, 0);
  if (r != 0) SetDbl(*this, TAG_RADIUS, r, false);
}

NetPnt::~NetPnt() {}
KELBO_CELL_KEYS_DEF(NetPnt, Vec3DIoCell)

void NetPnt::AllocTags() {
  // Each tag is added only when the count has reached its index, so a partly filled list is
  // completed in enum order and a second call adds nothing.
  if (tags.count >= TAG_COUNT) return;
  if (tags.count == TAG_POS) AddTag("Pos", new Vec3DCell());
  if (tags.count == TAG_NORM) AddTag("Norm", new Vec3DCell());
  if (tags.count == TAG_WEIGHT) {
    DblCell* w = new DblCell();
    w->value = 1.0;
    AddTag("Weight", w);
  }
  if (tags.count == TAG_RADIUS) AddTag("Radius", new DistCell());
}

void NetPnt::DefaultTags() {
  SetDbl(*this, TAG_RADIUS, 0, true);
  SetDbl(*this, TAG_WEIGHT, 1.0, true);
  for (int i : {TAG_NORM, TAG_POS}) {
    Tag* t = TagAt(i);
    Cell* c = t ? t->value.object : nullptr;
    if (!c || c->CellSKey() != Vec3DCell::SKEY) continue;
    t->Dirty();
    static_cast<Vec3DCell*>(c)->value = V3();
  }
}

V3 NetPnt::Pos() const {
  Cell* c = ValOf(*this, TAG_POS);
  return c && c->CellSKey() == Vec3DCell::SKEY ? static_cast<Vec3DCell*>(c)->value : V3();
}
double NetPnt::Weight() const { return DblOf(*this, TAG_WEIGHT, 1.0); }
double NetPnt::Radius() const { return DblOf(*this, TAG_RADIUS, 0); }

void NetPnt::SetPosDirt(const V3& p) {
  Tag* t = TagAt(TAG_POS);
  Cell* c = t ? t->value.object : nullptr;
  if (!c || c->CellSKey() != Vec3DCell::SKEY) return;
  t->Dirty();
  static_cast<Vec3DCell*>(c)->value = p;
}
void NetPnt::SetWeightDirt(double w) { SetDbl(*this, TAG_WEIGHT, w, true); }
void NetPnt::SetRadiusDirt(double r) { SetDbl(*this, TAG_RADIUS, r, true); }

void NetPnt::CalcPosWorld(V3& out) const {
  const V3 p = Pos();
  if (const Ucs* u = UcsOf(owner.Obj()))
    u->cs.CalcPntCsToWorld(out, p);
  else
    out = p;
}

void NetPnt::CalcPosCs(V3& out, const V3& world) const {
  if (const Ucs* u = UcsOf(owner.Obj()))
    u->cs.CalcPntWorldToCs(out, world);
  else
    out = world;
}

bool NetPnt::IsValDirty(const ec_ValType& kind) const {
  const int i = kind.value == 0 ? TAG_WEIGHT : kind.value == 1 ? TAG_RADIUS : -1;
  Tag* t = i < 0 ? nullptr : TagAt(i);
  return t && t->IsDirty();
}

double NetPnt::GetVal(const ec_ValType& kind) const {
  if (kind.value == 0) return Weight();
  if (kind.value == 1) return Radius();
  return 0;
}

void NetPnt::RefreshHnd() {
  NetTool* tool = owner.Obj();
  if (!tool) return;
  V3 world;
  CalcPosWorld(world);
  Hnd* h = nullptr;
  if (tool->IsWorkPlaneMode())
    h = new CsHnd(world, 1, *tool, NetTool::GRIP_ONLY);
  else if (tool->Mode() == 0)
    h = new Hnd(world, 0);
  // The point owns the handle and the tool's list only refers to it, so replacing it deletes the
  // old one. When neither case above made a new handle, the present one stays.
  if (h) {
    hnd.ResetObj();
    hnd.object = h;
    tool->hnds.AddEmptyM(16) = h;
  }
  if (Hnd* own = hnd.object) {
    if (Tag* vt = tool->ToolValTypeTag()) {
      own->val.type = vt;
      vt->Dirty();
    }
  }
}

void NetPnt::Refresh() {
  NetTool* tool = owner.Obj();
  if (!tool) return;
  if (!hnd.object) RefreshHnd();
  Hnd* h = hnd.object;
  Tag* vt = tool->ToolValTypeTag();
  // The handle edits the tag that the tool's value type names, kind 0 the weight and kind 1 the
  // radius; another kind leaves the link as it was. This relies on the value type still being
  // dirty when the points refresh.
  if (h && vt && vt->IsDirty()) {
    const int kind = ValKind(vt);
    if (kind == 0) h->val.value = TagAt(TAG_WEIGHT);
    if (kind == 1) h->val.value = TagAt(TAG_RADIUS);
  }
  Tag* toolRadius = tool->TagAt(NetTool::TAG_RADIUS);
  // Done before the point's own radius is examined: when both are dirty, the tool's value wins and
  // is also what goes up below.
  if (toolRadius && toolRadius->IsDirty()) SetDbl(*this, TAG_RADIUS, DblOf(*tool, NetTool::TAG_RADIUS, 0), false);
  if (!dirty) return;
  Tag* pos = TagAt(TAG_POS);
  if (pos && pos->IsDirty()) {
    pos->Refresh();
    if (h) CalcPosWorld(h->pos);
  }
  Tag* radius = TagAt(TAG_RADIUS);
  if (radius && radius->IsDirty()) {
    radius->Refresh();
    Cell* c = tool->RadiusDirtSynap();
    if (c && IsKindOfKey(c->CellSKey(), DblCell::SKEY)) {
      // The tool's radius is shared: its next refresh hands it to every point.
      toolRadius->Dirty();
      static_cast<DblCell*>(c)->value = Radius();
    }
  }
  HCell::Refresh();
}

SSlave<Cell> NetPnt::Processing(const Cell& message) {
  if (!IsKindOfKey(message.CellSKey(), SKEY)) return SSlave<Cell>();
  const NetPnt& c = static_cast<const NetPnt&>(message);
  // The pos member carries world coordinates between points. A sender with a plane has its Pos
  // converted into this pos; otherwise a receiver with a plane turns the sender's pos into its own
  // Pos. With no plane on either side nothing changes.
  if (UcsOf(c.owner.Obj())) {
    c.CalcPosWorld(pos);
  } else if (UcsOf(owner.Obj())) {
    V3 p;
    CalcPosCs(p, c.pos);
    SetPosDirt(p);
  }
  return SSlave<Cell>();
}

// ---------------------------------------------------------------- ContNetPnt

ContNetPnt::ContNetPnt() {}
ContNetPnt::~ContNetPnt() {}
KELBO_CELL_KEYS_DEF(ContNetPnt, HCell)

void ContNetPnt::Copy(const Cell& other) {
  // Copying the list onto itself would empty it before it was read.
  if (&other == this) return;
  HCell::Copy(other);
  const ContNetPnt& o = static_cast<const ContNetPnt&>(other);
  pnts.Reset();
  for (int i = 0; i < o.pnts.count; ++i) {
    const NetPnt* p = o.pnts.items[i];
    // Absent slots are skipped, so the copy can hold fewer points than the source.
    if (!p) continue;
    NetPnt* c = new NetPnt();
    c->Copy(*p);
    pnts.AddOwned(c, 16);
    c->parent = this;
  }
  DirtyRecur();
}

void ContNetPnt::DirtyRecur() {
  HCell::DirtyRecur();
  for (int i = 0; i < pnts.count; ++i)
    if (pnts.items[i]) pnts.items[i]->DirtyRecur();
}

void ContNetPnt::Refresh() {
  HCell::Refresh();
  for (int i = 0; i < pnts.count; ++i)
    if (pnts.items[i]) pnts.items[i]->Refresh();
}

bool ContNetPnt::operator==(const Cell& other) const {
  if (!HCell::operator==(other)) return false;
  const ContNetPnt& o = static_cast<const ContNetPnt&>(other);
  if (pnts.count != o.pnts.count) return false;
  for (int i = 0; i < pnts.count; ++i) {
    const NetPnt* a = pnts.items[i];
    const NetPnt* b = o.pnts.items[i];
    // Two absent slots count as equal, an absent and a present one do not.
    if (!a || !b ? a != b : !a->operator==(*b)) return false;
  }
  return true;
}

bool ContNetPnt::Export(MemBlockWriter& writer) const { return ContExport(pnts, writer); }

bool ContNetPnt::Import(MemBlockReader& reader, double version) {
  pnts.Reset();
  const bool ok = ContImport<Container<NetPnt>, NetPnt>(pnts, reader, version);
  // An absent slot carries no point: the chain keeps only the present ones, in order.
  int kept = 0;
  // The index kept never passes i, so no unread slot is overwritten: slots P, none, Q become P, Q
  // with a count of 2. This also runs after a failed read, and ok is returned unchanged.
  for (int i = 0; i < pnts.count; ++i)
    if (NetPnt* p = pnts.items[i]) {
      p->parent = this;
      pnts.items[kept++] = p;
    }
  pnts.count = kept;
  Dirty();
  return ok;
}

// The list owns p from here on, and p must not be null.
int ContNetPnt::MoveDirt(NetPnt* p, int step) {
  pnts.AddOwned(p, step);
  p->parent = this;
  p->Dirty();
  Dirty();
  return pnts.count - 1;
}

void ContNetPnt::DeleteLastDirt() {
  if (pnts.count == 0) return;
  pnts.DeleteLast();
  Dirty();
}

void ContNetPnt::ResetDirt() {
  pnts.Reset();
  Dirty();
}
