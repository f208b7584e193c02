/*
 * Keeps the on-screen buttons of a tool in step with the tags they edit. The area and clone cells
 * sit as values inside a tag, climb from there to the owning tool, and in Refresh create their
 * buttons on first need, then show or hide them. The boolean mode buttons are instead given their
 * tool in _Initialize, which must run before RefreshButtons can show anything. Buttons are hidden
 * rather than removed, and helpers accept empty button references, so a button that was not
 * created is skipped.
 */
#include "tools/framework/ToolSubCells.h"

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "view/Hnd.h"
#include "view/Ucs.h"

namespace {

const s_TagRow kAreaRows[] = {
    {"Enabled", ROW_INT, &IntCell::Create, 0, false},
};

const s_TagRow kClonedRows[] = {
    {"Enabled", ROW_INT, &IntCell::Create, 0, false},
    {"Cloned", ROW_INT, &IntCell::Create, 0, false},
    {"Count", ROW_INT, &IntCell::Create, 1, false},
};

// The upper corner of the area box, where the "pol" and "obj" buttons of every tool stand.
Hnd& AreaAnchor() {
  // One handle shared by the area buttons of all tools, so the latest refresh sets its position.
  // Buttons keep its address, which a static keeps valid.
  static Hnd anchor;
  return anchor;
}

// The cell owning the tag whose value c is; null when c hangs in no tag.
Cell* TagOwner(const HCell& c) {
  Cell* p = c.parent.Obj();
  // The parent is cast only after its key proves it is a tag.
  if (!p || !IsKindOfKey(p->CellSKey(), BTag::SKEY)) return nullptr;
  return static_cast<BTag*>(p)->owner;
}

void SetShown(const SSlave<UcsBut>& b, bool on) {
  if (UcsBut* u = b.Obj()) u->shown = on;
}

// The double of the tag's value; false without a tag or a double in it.
bool TagDbl(const SSlave<Tag>& t, double& out) {
  const Tag* tag = t.Obj();
  const Cell* c = tag ? tag->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), DblCell::SKEY)) return false;
  out = static_cast<const DblCell*>(c)->value;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- CsArea

CsArea::CsArea() { AllocTags(); }
CsArea::~CsArea() {}
KELBO_CELL_KEYS_DEF(CsArea, HCell)

void CsArea::AllocTags() {
  AllocTagRows(*this, kAreaRows, 1);
  // Links are reached by position, so each is appended only once the count has arrived at its
  // index; a repeated call does not append it again.
  if (tags.count == TAG_POL) AddExTag(*this, "Pol");
  if (tags.count == TAG_OBJ) AddExTag(*this, "Obj");
}

void CsArea::DefaultTags() { DefaultTagRows(*this, kAreaRows, 1); }

CsTool* CsArea::OwnerTool() const {
  Cell* o = TagOwner(*this);
  return o && IsKindOfKey(o->CellSKey(), CsTool::SKEY) ? static_cast<CsTool*>(o) : nullptr;
}

Tag* CsArea::Linked(int i) const {
  // Only the upper bound is checked, so i must not be negative. A link whose target is gone or has
  // no value counts as absent, which lets callers read the tag's integer directly.
  if (i >= tags.count || !tags.items[i] || !tags.items[i]->IsExTag()) return nullptr;
  Tag* t = static_cast<ExTag*>(tags.items[i])->target.Obj();
  return t && t->value.object ? t : nullptr;
}

bool CsArea::IsPick() const {
  const CsTool* tool = OwnerTool();
  const Ucs* u = tool ? tool->WorkUcs() : nullptr;
  // True only with a tool and an allocated work plane; Refresh relies on this and uses both
  // without testing them again.
  return u && u->allocated && u->IsPickPol();
}

bool CsArea::IsLinkedVal(int i) const {
  const Tag* en = TagAt(TAG_ENABLED);
  const Tag* t = Linked(i);
  return en && en->Int() != 0 && IsPick() && t && t->Int() != 0;
}

bool CsArea::IsPolVal() const { return IsLinkedVal(TAG_POL); }

CsArea* CsArea::Of(const CsTool* tool) {
  Tag* t = tool ? tool->TagAt(CsTool::TAG_AREA) : nullptr;
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), SKEY) ? static_cast<CsArea*>(c) : nullptr;
}
bool CsArea::IsObjVal() const { return IsLinkedVal(TAG_OBJ); }

void CsArea::SetPol(Tag& tag) {
  // Redirects the existing link; without one in that slot the call does nothing.
  if (tags.count > TAG_POL && tags.items[TAG_POL]->IsExTag()) static_cast<ExTag*>(tags.items[TAG_POL])->Relink(tag);
}

void CsArea::SetObj(Tag& tag) {
  if (tags.count > TAG_OBJ && tags.items[TAG_OBJ]->IsExTag()) static_cast<ExTag*>(tags.items[TAG_OBJ])->Relink(tag);
}

void CsArea::Refresh() {
  if (!dirty) return;
  Tag* en = TagAt(TAG_ENABLED);
  // The switch is brought up to date before it is read, or the buttons would follow its old value.
  if (en && en->IsDirty()) en->Refresh();
  if (en && en->Int() != 0 && IsPick()) {
    CsTool* tool = OwnerTool();
    const Ucs* u = tool->WorkUcs();
    BBox2D<double> box = u->CalcAreaBoxCS();
    const BBox2D<double>& cs = tool->planeBox;
    if (cs.valid && box.valid) {
      // The anchor takes the upper corner of both boxes together: maxima of (4, 2) and (3, 5)
      // place it at (4, 5), at height 0 in the plane.
      box.AddPnt(cs.min);
      box.AddPnt(cs.max);
    } else if (cs.valid) {
      box = cs;
    }
    Hnd& anchor = AreaAnchor();
    u->cs.CalcPntCsToWorld(anchor.pos, box.max.x, box.max.y, 0);
    struct {
      SSlave<UcsBut>& but;
      int tag, col;
      const char* label;
    } rows[2] = {{polBut, TAG_POL, 1, "pol"}, {objBut, TAG_OBJ, 3, "obj"}};
    for (auto& r : rows) {
      Tag* t = Linked(r.tag);
      if (!t) continue;
      // Created at the first refresh that finds the link, and reused afterwards.
      if (!r.but.Obj()) r.but = tool->AddBToolButton(1, r.col, 1, 0, 0, r.label, *t);
      r.but->shown = true;
      r.but->hnd = &anchor;
    }
    // "obj" wins when both were on; a tag already off is left unmarked.
    if (polBut.Obj() && objBut.Obj()) {
      // Existing buttons do not prove that the links still hold, so both are looked up again and
      // may be null.
      Tag* pol = Linked(TAG_POL);
      Tag* obj = Linked(TAG_OBJ);
      if (objBut->IsOn() && pol && pol->Int() != 0)
        if (int* v = pol->IntDirt()) *v = 0;
      if (polBut->IsOn() && obj && obj->Int() != 0)
        if (int* v = obj->IntDirt()) *v = 0;
    }
  } else {
    SetShown(polBut, false);
    SetShown(objBut, false);
  }
  HCell::Refresh();
}

// ---------------------------------------------------------------- CsCloned

CsCloned::CsCloned() { AllocTags(); }
CsCloned::~CsCloned() {}
KELBO_CELL_KEYS_DEF(CsCloned, HCell)

void CsCloned::AllocTags() { AllocTagRows(*this, kClonedRows, 3); }
void CsCloned::DefaultTags() { DefaultTagRows(*this, kClonedRows, 3); }
int CsCloned::StatTagFind945(const char* name, int&) { return FindTagRow(kClonedRows, 3, name); }

BTool* CsCloned::OwnerTool() const {
  Cell* o = TagOwner(*this);
  return o && IsKindOfKey(o->CellSKey(), BTool::SKEY) ? static_cast<BTool*>(o) : nullptr;
}

void CsCloned::Refresh() {
  if (!dirty) return;
  Tag* en = TagAt(TAG_ENABLED);
  if (en && en->IsDirty()) en->Refresh();
  if (en && en->Int() != 0) {
    Tag* count = TagAt(TAG_COUNT);
    if (count && count->IsDirty()) {
      count->Refresh();
      // The number of copies is held at 1 or more: 0 or -3 becomes 1. This happens before the
      // buttons working on it are set up.
      if (int* v = count->IntM(); v && *v < 1) *v = 1;
    }
    Tag* cloned = TagAt(TAG_CLONED);
    if (cloned && cloned->IsDirty()) {
      cloned->Refresh();
      BTool* tool = OwnerTool();
      if (tool && count) {
        if (!minusBut.Obj()) minusBut = tool->AddBToolButton(1, 0, 0, 2, 1, " - ", *count);
        if (!plusBut.Obj()) plusBut = tool->AddBToolButton(1, 1, 0, 1, 0, " + ", *count);
      }
      // Visibility is updated only on a change of the cloned tag, while the cell is enabled.
      bool on = cloned->Int() != 0;
      SetShown(minusBut, on);
      SetShown(plusBut, on);
    }
  }
  HCell::Refresh();
}

// ---------------------------------------------------------------- AutoBool_pol

void AutoBool_pol::_Initialize(BTool* tool, Tag& modeTag, SSlave<Tag>& valueTag) {
  mode = &modeTag;
  value = valueTag;
  // The tags are stored even without a tool; the buttons then stay empty.
  if (!tool) return;
  static const struct {
    // Rows follow the order of the BUT_ indices. ADD and SLC share column 2 and value 1, so
    // RefreshButtons must show at most one of them.
    int col, value;
    const char* label;
  } rows[BUT_COUNT] = {{1, 0, "OFF"}, {2, 1, "ADD"}, {2, 1, "SLC"}, {3, 2, "SUB"}, {4, 3, "INT"}};
  for (int i = 0; i < BUT_COUNT; ++i)
    buts[i] = tool->AddBToolButton(1, rows[i].col, 0, 3, rows[i].value, rows[i].label, modeTag);
}

void AutoBool_pol::ShowAll(bool on) {
  for (SSlave<UcsBut>& b : buts) SetShown(b, on);
}

void AutoBool_pol::RefreshButtons(GObj* obj, bool enable) {
  // Empty means nothing to combine with: no object, or one without curves and without a volume
  // that has polygons or edges.
  bool empty = !obj || obj->curs.curves.count == 0;
  if (empty && obj)
    for (int i = 0; i < obj->volumes.objects.count; ++i)
      if (const CutEdg* v = obj->volumes.objects.items[i]; v && (v->pols.count > 0 || v->EdgCount() > 0)) empty = false;
  if (empty) {
    if (Tag* m = mode.Obj())
      if (int* v = m->IntDirt()) *v = 0;
    ShowAll(false);
    return;
  }
  if (!enable) {
    ShowAll(false);
    return;
  }
  double d = 0;
  // The value picks the label for mode 1: 2.5 shows ADD and 0 shows SLC. Without a double in the
  // tag neither appears.
  bool has = TagDbl(value, d);
  SetShown(buts[BUT_OFF], true);
  SetShown(buts[BUT_ADD], has && d != 0);
  SetShown(buts[BUT_SLC], has && d == 0);
  SetShown(buts[BUT_SUB], true);
  SetShown(buts[BUT_INT], true);
}
