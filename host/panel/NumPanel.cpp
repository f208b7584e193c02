/*
 * Builds a live panel from a static one and ties its controls to the data of the root cells. The
 * roots are registered first with AddTagsRootPath; Ini_DynNumPan_from_StatNumPan then clones the
 * control tree, binds the clones to the roots and gives data that no control shows a hidden
 * control. Afterwards host events reach a control by its item id, and the scene found through the
 * panel's owner keeps the undo step around them. TagPathToCell looks values up in the same roots.
 */
#include "host/panel/NumPanel.h"

#include <cstdio>

#include "cells/EnumICell.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "document/BUndo.h"
#include "document/GObj.h"
#include "document/Scene.h"
#include "document/Util.h"
#include "document/Wrap.h"
#include "foundation/containers/ContFnc.h"
#include "host/panel/NumPanelControl.h"

s_PanGenHelper::s_PanGenHelper(NumPanel& p) { panel = &p; }

// ---------------------------------------------------------------- NumPanel

NumPanel::~NumPanel() {}

unsigned long long NumPanel::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long NumPanel::CellSKey() const { return SKEY; }
const char* NumPanel::CellName() const { return "NumPanel"; }
unsigned long long NumPanel::BaseCellSKeyStat() { return HCell::SKEY; }
NumPanel* NumPanel::Create() { return new LwNumPanel(); }

// A panel stores nothing: both succeed without touching the stream, and its content is built anew
// from the static panel.
bool NumPanel::Import(MemBlockReader&, double) { return true; }
bool NumPanel::Export(MemBlockWriter&) const { return true; }

void NumPanel::Refresh() {
  HCell::Refresh();
  RefreshControlsEnable();
}

namespace {

// The class key is checked before the cast, so null and cells of other classes give null.
NumPanelControl* AsControl(HCell* cell) {
  return cell && IsKindOfKey(cell->CellSKey(), NumPanelControl::SKEY) ? static_cast<NumPanelControl*>(cell) : nullptr;
}

// text := "a->b(key)", or "a(key)" without b, cut to max characters.
void SetLimitedText(DynamicString<char>& text, int max, const char* a, const char* b, unsigned long long key) {
  // Leaves room for the end mark within both max and the buffer; snprintf cuts the rest. Nested
  // calls grow a chain, such as "Box(1a)" and then "Box(1a)->size(2b)".
  char buf[NumPanel::HIDDEN_TEXT_MAX + 1];
  const int n = max + 1 < int(sizeof(buf)) ? max + 1 : int(sizeof(buf));
  if (b)
    std::snprintf(buf, size_t(n), "%s->%s(%llx)", a, b, key);
  else
    std::snprintf(buf, size_t(n), "%s(%llx)", a, key);
  text.SetString(buf);
}

// A tag counts as shown when a NumPanelControl is among its linked cells, so the visible controls
// must be bound before hidden tags are gathered.
bool HasControlLink(const Tag& tag) {
  const Synapser* links = tag.connections.object;
  if (!links) return false;
  for (int i = 0; i < links->connections.count; ++i) {
    const SSlave<Cell>* e = links->connections.items[i];
    const Cell* c = e ? e->Obj() : nullptr;
    if (c && IsKindOfKey(c->CellSKey(), NumPanelControl::SKEY)) return true;
  }
  return false;
}

// The document object owning the panel through its tag, or null.
// The cell whose tag holds the panel, when it is of the class key (or derives from it).
Cell* OwnerOfKind(const NumPanel& panel, unsigned long long key) {
  // Climbs from the panel to the tag that holds it and on to that tag's owner; a missing or
  // different link on the way gives null.
  const Cell* p = panel.parent.Obj();
  if (!p || !IsKindOfKey(p->CellSKey(), Tag::SKEY)) return nullptr;
  Cell* owner = static_cast<const Tag*>(p)->owner;
  return owner && IsKindOfKey(owner->CellSKey(), key) ? owner : nullptr;
}

GObj* OwnerGObj(const NumPanel& panel) { return static_cast<GObj*>(OwnerOfKind(panel, GObj::SKEY)); }

}  // namespace

// A cell is registered once: a second call for it changes nothing, not even the mode. The order of
// calls matters, as lookups try the roots in it.
void NumPanel::AddTagsRootPath(HCell& cell, e_RootPathMode mode) {
  for (int i = 0; i < roots.count; ++i)
    if (roots.items[i] && roots.items[i]->cell.Obj() == &cell) return;
  s_RootPathHCell* r = new s_RootPathHCell();
  r->cell = &cell;
  r->mode = mode;
  roots.AddOwned(r, 1);
}

// The first root in which the path resolves gives the answer. Misses share one static cell, so the
// result must not be written to without checking its class.
Cell& NumPanel::TagPathToCell(void (*fill)(TagPath&)) {
  // Callers test the class or value of the answer, so a miss must still be a cell.
  static Cell empty;
  TagPath path;
  if (fill) fill(path);
  for (int i = 0; i < roots.count; ++i) {
    HCell* root = roots.items[i] ? roots.items[i]->cell.Obj() : nullptr;
    if (!root) continue;
    SSlave<HCell> node;
    Index index;
    if (!root->EvalTagPath(node, index, path, -1)) continue;
    HCell* h = node.Obj();
    if (!h) continue;
    const int t = index.value;
    // An index that names no tag means the path ended at the node, so the node itself is the
    // answer.
    if (t < 0 || t >= h->tags.count || !h->tags.items[t] || !h->tags.items[t]->IsTag()) return *h;
    Cell* v = static_cast<Tag*>(h->tags.items[t])->value.object;
    // A tag without a value ends the search as a miss; later roots are not tried.
    return v ? *v : empty;
  }
  return empty;
}

// A miss yields a plain Cell, which matches none of the three classes and so gives the fallback,
// as does a value of another class. A true BoolCell gives 1.
int PathInt(NumPanel& panel, void (*fill)(TagPath&), int fallback) {
  const Cell& c = panel.TagPathToCell(fill);
  const unsigned long long key = c.CellSKey();
  if (IsKindOfKey(key, IntCell::SKEY)) return static_cast<const IntCell&>(c).value;
  if (IsKindOfKey(key, EnumICell::SKEY)) return static_cast<const EnumICell&>(c).Int();
  if (IsKindOfKey(key, BoolCell::SKEY)) return static_cast<const BoolCell&>(c).value ? 1 : 0;
  return fallback;
}

// Unlike in TagPathToCell, fill must not be null here.
TagPath PathOf(void (*fill)(TagPath&)) {
  TagPath p;
  fill(p);
  return p;
}

bool IsPathNonZero(NumPanel& panel, void (*fill)(TagPath&)) { return PathInt(panel, fill, 0) != 0; }

bool NumPanel::EvalPath(SSlave<HCell>& out, Index& outTag, const TagPath& path, HCell& root) {
  return root.EvalTagPath(out, outTag, path, -1);
}

// The roots go too, so they must be registered again before the next build from a static panel.
void NumPanel::Reset() {
  children.Reset();
  roots.Reset();
}

// Reaches only direct children that are controls; anything deeper is left to each control's own
// method.
void NumPanel::RefreshControlsEnable() {
  for (int i = 0; i < children.count; ++i)
    if (NumPanelControl* c = AsControl(children.items[i])) c->RefreshControlsEnable();
}

void NumPanel::Enable(bool on) {
  // Set before the refresh, so that controls asking for it see the new state.
  enabled = on;
  for (int i = 0; i < children.count; ++i)
    if (children.items[i]) children.items[i]->Dirty();
  RefreshControlsEnable();
}

// Copies the tree below stat under dyn, each parent before its children: a group with two controls
// is cloned and connected first, then the two are connected to the clone. A node that cannot be
// copied or connected is left out with all its children.
void NumPanel::IniPanelRecur(HCell& dyn, HCell& stat) {
  for (int i = 0; i < stat.children.count; ++i) {
    HCell* c = stat.children.items[i];
    if (!c) continue;
    Cell* made = c->Clone();
    // A class whose factory makes nothing has no copy in the dynamic panel.
    if (!made) continue;
    if (!IsKindOfKey(made->CellSKey(), HCell::SKEY)) {
      delete made;
      continue;
    }
    HCell* clone = static_cast<HCell*>(made);
    // An unchanged count shows that the clone was not taken; it still belongs to this method and
    // must be deleted here.
    const int before = dyn.children.count;
    dyn.ConnectAdd(clone);
    if (dyn.children.count == before) {
      delete clone;
      continue;
    }
    if (NumPanelControl* control = AsControl(clone)) control->SetPanel(*this);
    IniPanelRecur(*clone, *c);
  }
}

// Copying a panel onto itself must stop here, since the reset would empty the source. The order is
// fixed: clone, bind to every root, then look for hidden tags, which relies on the links made by
// binding.
void NumPanel::Ini_DynNumPan_from_StatNumPan(NumPanel& staticPanel) {
  if (&staticPanel == this) return;
  children.Reset();
  word = staticPanel.word;
  IniPanelRecur(*this, staticPanel);
  for (int r = 0; r < roots.count; ++r) {
    HCell* root = roots.items[r] ? roots.items[r]->cell.Obj() : nullptr;
    if (!root) continue;
    for (int i = 0; i < children.count; ++i)
      if (NumPanelControl* c = AsControl(children.items[i])) c->IniTags(*root);
  }
  IniHiddenTags();
}

// Works in two passes: all paths are gathered before the first hidden control is made, so new
// children and links cannot affect the search. Settings roots are left out.
void NumPanel::IniHiddenTags() {
  Container<TagPath> paths;
  DynamicArray<const Tag*> seen;
  for (int r = 0; r < roots.count; ++r) {
    const s_RootPathHCell* rp = roots.items[r];
    HCell* root = rp ? rp->cell.Obj() : nullptr;
    if (!root || rp->mode == ROOT_PATH_SETTINGS) continue;
    TagPath path;
    path.AddItem(root->CellSKey(), 0, 0, "");
    DynamicString<char> rootText;
    SetLimitedText(rootText, HIDDEN_ROOT_TEXT_MAX, root->CellName(), nullptr, root->CellSKey());
    for (int i = 0; i < root->tags.count; ++i) {
      Tag* t = root->TagAt(i);
      const Cell* v = t ? t->value.object : nullptr;
      // The panel may itself hang in a tag of the root. Being an HCell, it would otherwise be
      // walked as data.
      if (!t || (v && IsKindOfKey(v->CellSKey(), NumPanel::SKEY))) continue;
      // One path object serves all tags of the root: its last item is rewritten for each, and the
      // recursion copies the path where it keeps it.
      s_TagPathItem& last = *path.items[path.count - 1];
      last.index.value = i;
      last.valueKey = v ? v->CellSKey() : 0;
      last.name = t->name.Text();
      SetLimitedText(path.printable, HIDDEN_ROOT_TEXT_MAX, rootText.Text(), t->name.Text(), last.valueKey);
      IniHiddenTagsRecur(paths, seen, *t, path);
    }
  }
  s_PanGenHelper gen(*this);
  for (int k = 0; k < paths.count; ++k) {
    if (!paths.items[k]) continue;
    const int before = children.count;
    // The hook must append exactly one child, which is then taken from the end of the list; with
    // any other number the new children get neither panel nor tags here.
    AddHiddenDataControlDyn(gen, *paths.items[k]);
    // A binding that added nothing leaves no new control to bind.
    if (children.count != before + 1) continue;
    NumPanelControl* c = AsControl(children.items[children.count - 1]);
    if (!c) continue;
    c->SetPanel(*this);
    for (int r = 0; r < roots.count; ++r) {
      const s_RootPathHCell* rp = roots.items[r];
      HCell* root = rp ? rp->cell.Obj() : nullptr;
      if (root && rp->mode == ROOT_PATH_DATA) c->IniTags(*root);
    }
  }
  IniHiddenTagsPlatf();
}

// A tag holding an HCell is a branch: its own tags are walked and it is never listed itself. Any
// other tag, even one without a value, is a leaf, listed unless it was met before or a control
// already shows it.
void NumPanel::IniHiddenTagsRecur(Container<TagPath>& paths, DynamicArray<const Tag*>& seen, const Tag& tag,
                                  const TagPath& path) {
  const Cell* v = tag.value.object;
  if (v && IsKindOfKey(v->CellSKey(), HCell::SKEY)) {
    const HCell& node = *static_cast<const HCell*>(v);
    // A copy, so that adding a level leaves the caller's path as it was for its next tag.
    TagPath sub(path);
    sub.AddItem(node.CellSKey(), 0, 0, "");
    for (int i = 0; i < node.tags.count; ++i) {
      const Tag* t = node.TagAt(i);
      if (!t) continue;
      s_TagPathItem& last = *sub.items[sub.count - 1];
      last.index.value = i;
      last.valueKey = t->value.object ? t->value.object->CellSKey() : 0;
      last.name = t->name.Text();
      SetLimitedText(sub.printable, HIDDEN_TEXT_MAX, path.printable.Text(), t->name.Text(), last.valueKey);
      IniHiddenTagsRecur(paths, seen, *t, sub);
    }
    return;
  }
  // Compared by address: a tag reached through two roots gets one hidden control, with the first
  // path found.
  for (int i = 0; i < seen.count; ++i)
    if (seen.items[i] == &tag) return;
  if (HasControlLink(tag)) return;
  const HCell* owner = tag.owner && IsKindOfKey(tag.owner->CellSKey(), HCell::SKEY) ? static_cast<const HCell*>(tag.owner)
                                                                                      : nullptr;
  // Both lists grow by the owner's tag count, so one growth has room for all its tags; the step is
  // at least 1.
  const int step = owner && owner->tags.count > 0 ? owner->tags.count : 1;
  paths.AddOwned(new TagPath(path), step);
  seen.Add(&tag, step);
}

SSlave<NumPanelControl> NumPanel::FindControlByPanelItemId(int id) { return FindControlByPanelItemId(*this, id); }

// Depth first, a control before its children. A control owns a run of ids: first id 100 with a
// count of 3 matches 100 to 102. A NumPanelSwitch is passed over with everything below it. No
// match gives an empty link.
SSlave<NumPanelControl> NumPanel::FindControlByPanelItemId(HCell& parent, int id) {
  SSlave<NumPanelControl> found;
  for (int i = 0; i < parent.children.count; ++i) {
    HCell* child = parent.children.items[i];
    if (!child || child->CellSKey() == NumPanelSwitch::SKEY) continue;
    NumPanelControl* c = AsControl(child);
    // 64 bits: a first id near the top of the range must not wrap into a match.
    if (c && c->firstItemId <= id && (long long)id < (long long)c->firstItemId + c->WindowIdCount()) {
      found = c;
      return found;
    }
    if (child->children.count > 0) {
      found = FindControlByPanelItemId(*child, id);
      if (found.Obj()) return found;
    }
  }
  return SSlave<NumPanelControl>();
}

// Kind 0 opens the undo step and kind 3 closes it; kinds 1 and 2 go to the control that owns the
// item. False means an unknown kind or an item without a control. With no scene, 0 and 3 still
// answer true but record nothing.
bool NumPanel::ProcessPanelEvent(NumPanelEvent& ev) {
  SSlave<Scene> scene = SceneSL();
  switch (ev.kind) {
    case 1:
    case 2: {
      SSlave<NumPanelControl> c = FindControlByPanelItemId(ev.itemId);
      if (!c.Obj()) return false;
      c->ProcessPanelEvent(ev);
      return true;
    }
    // A step already open is kept, so a repeated start does not begin a second one.
    case 0:
      if (Scene* s = scene.Obj())
        if (!s->UndoC().active) s->UndoM().Begin(*s, Scene::UNDO_NAME, UNDO_TEXT);
      return true;
    // Ends only an open step, under the same name and text that began it.
    case 3:
      if (Scene* s = scene.Obj())
        if (s->UndoC().active) s->UndoM().End(*s, Scene::UNDO_NAME, UNDO_TEXT);
      return true;
    default:
      return false;
  }
}

// A document object leads to the scene through its Wrap, a Util holds it directly. An object
// without a Wrap or scene gives an empty link, and Util is not tried then.
SSlave<Scene> NumPanel::SceneSL() {
  SSlave<Scene> out;
  if (GObj* o = OwnerGObj(*this)) {
    Wrap* w = o->node.Obj();
    if (w && w->scene) out = w->scene;
  } else if (Cell* u = OwnerOfKind(*this, Util::SKEY)) {
    out = static_cast<Util*>(u)->scene;
  }
  return out;
}

bool NumPanel::IsPanelParentWrap() { return PanelParentWrapM() != nullptr; }

Wrap* NumPanel::PanelParentWrapM() {
  GObj* o = OwnerGObj(*this);
  return o ? o->node.Obj() : nullptr;
}

// ---------------------------------------------------------------- LwNumPanel

LwNumPanel::~LwNumPanel() {}

bool LwNumPanel::IsConnectable(unsigned long long) { return true; }

// IniHiddenTags calls this once for each gathered path.
void LwNumPanel::AddHiddenDataControlDyn(s_PanGenHelper& gen, const TagPath& path) { AddHiddenDataControl(gen, path); }

// ---------------------------------------------------------------- plain nodes of the family

NumPanelCase::~NumPanelCase() {}
// With HCell as their base these nodes are cloned and searched like other nodes, but AsControl
// gives null for them, so they get no panel, tags or events of their own.
KELBO_CELL_KEYS_DEF(NumPanelCase, HCell)
NumPanelSwitch::~NumPanelSwitch() {}
KELBO_CELL_KEYS_DEF(NumPanelSwitch, HCell)
ObjPanel::~ObjPanel() {}
KELBO_CELL_KEYS_DEF(ObjPanel, HCell)

bool ObjPanel::Import(MemBlockReader&, double) { return true; }
