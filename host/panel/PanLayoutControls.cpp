/*
 * Implements the controls that shape a panel's layout, plus two that bind to data without showing
 * a value. A row hands tag setup, release, enabling and the panel on to those children that are
 * controls, in their order. The button finds its target in IniTags, while the hidden control takes
 * its tag in IniExTag; both drop the link in ReleaseTags, which their destructors also call.
 * CopyTagsLinks passes such a link from one control to another of the same kind.
 */
#include "host/panel/PanLayoutControls.h"

#include "cells/ListCells.h"
#include "cells/Tag.h"

// ---------------------------------------------------------------- PanGroupControl

PanGroupControl::PanGroupControl(int, const TagPath&, bool keep, const char*, bool second)
    : keepEnabled(keep), secondFlag(second) {}
PanGroupControl::~PanGroupControl() {}
KELBO_PAN_CONTROL_KEYS_DEF(PanGroupControl)

void PanGroupControl::Copy(const Cell& other) {
  const PanGroupControl& o = static_cast<const PanGroupControl&>(other);
  keepEnabled = o.keepEnabled;
  secondFlag = o.secondFlag;
}

// ---------------------------------------------------------------- PanHGroupControl

PanHGroupControl::~PanHGroupControl() {}
KELBO_PAN_CONTROL_KEYS_DEF(PanHGroupControl)

namespace {

// Calls op on every child of the row that is a control, in order.
template <class Op>
void ForEachControl(HCell& row, Op op) {
  for (int i = 0; i < row.children.count; ++i) {
    HCell* c = row.children.items[i];
    // The key test comes before the cast because a row may also hold cells that are not controls;
    // those and null slots are skipped.
    if (c && IsKindOfKey(c->CellSKey(), NumPanelControl::SKEY)) op(*static_cast<NumPanelControl*>(c));
  }
}

}  // namespace

void PanHGroupControl::IniTags(HCell& root) {
  ForEachControl(*this, [&root](NumPanelControl& c) { c.IniTags(root); });
}

void PanHGroupControl::IniExTag(HCell& owner, BTag& tag) {
  ForEachControl(*this, [&](NumPanelControl& c) { c.IniExTag(owner, tag); });
}

void PanHGroupControl::ReleaseTags() {
  ForEachControl(*this, [](NumPanelControl& c) { c.ReleaseTags(); });
}

void PanHGroupControl::Refresh() {
  // Goes to every non-null child, not just the controls, since Refresh is called here through
  // HCell.
  for (int i = 0; i < children.count; ++i)
    if (children.items[i]) children.items[i]->Refresh();
}

void PanHGroupControl::RefreshControlsEnable() {
  ForEachControl(*this, [](NumPanelControl& c) { c.RefreshControlsEnable(); });
}

void PanHGroupControl::SetPanel(NumPanel& p) {
  ForEachControl(*this, [&p](NumPanelControl& c) { c.SetPanel(p); });
  NumPanelControl::SetPanel(p);
}

// ---------------------------------------------------------------- static text, separator

PanStaticTextControl::PanStaticTextControl(int, const char*, const ConditionWrapper&) {}
PanStaticTextControl::~PanStaticTextControl() {}
KELBO_PAN_CONTROL_KEYS_DEF(PanStaticTextControl)

PanSeparatorControl::~PanSeparatorControl() {}
KELBO_PAN_CONTROL_KEYS_DEF(PanSeparatorControl)

// ---------------------------------------------------------------- PanBtnControl

PanBtnControl::PanBtnControl(int, const TagPath&, SObject<Cell>& m, const char*, const ConditionWrapper&) {
  // The pointer is moved, not cloned: clearing the caller's holder leaves the message with a
  // single holder.
  message.object = m.object;
  m.object = nullptr;
}

PanBtnControl::~PanBtnControl() { ReleaseTags(); }
KELBO_PAN_CONTROL_KEYS_DEF(PanBtnControl)

void PanBtnControl::Copy(const Cell& other) {
  const PanBtnControl& o = static_cast<const PanBtnControl&>(other);
  // A source without a message leaves this button's own message in place.
  if (&o == this || !o.message.object) return;
  // Cloned before the old message is reset, so each button ends up with its own message object.
  Cell* made = o.message.object->Clone();
  message.ResetObj();
  message.object = made;
}

void PanBtnControl::IniTags(HCell& root) {
  SSlave<HCell> node;
  Index index;
  // A path that does not resolve in this root leaves an earlier target as it was.
  if (!root.EvalTagPath(node, index, path, -1)) return;
  HCell* h = node.Obj();
  // A button binds only to a cell of its root's own class, so it ignores the other roots.
  if (h && h->CellSKey() == root.CellSKey() && target.Obj() != h) target = h;
}

void PanBtnControl::ReleaseTags() { target = static_cast<const HCell*>(nullptr); }

void PanBtnControl::CopyTagsLinks(NumPanelControl& other) {
  if (PanBtnControl* o = dynamic_cast<PanBtnControl*>(&other); o && o != this) target = o->target;
  Dirty();
  NumPanelControl::CopyTagsLinks(other);
}

// Without a target the base test is not even asked.
bool PanBtnControl::IsEnabled() { return target.Obj() && NumPanelControl::IsEnabled(); }

// ---------------------------------------------------------------- PanHiddenDataControl

PanHiddenDataControl::PanHiddenDataControl(int, const TagPath& path) {
  // An empty path has no last item, so valueKey becomes 0.
  const s_TagPathItem* last = path.count > 0 ? path.items[path.count - 1] : nullptr;
  valueKey = last ? last->valueKey : 0;
}

PanHiddenDataControl::~PanHiddenDataControl() { ReleaseTags(); }
KELBO_PAN_CONTROL_KEYS_DEF(PanHiddenDataControl)

void PanHiddenDataControl::Copy(const Cell& other) {
  valueKey = static_cast<const PanHiddenDataControl&>(other).valueKey;
}

void PanHiddenDataControl::IniExTag(HCell&, BTag& t) {
  RegisterControlInTag(t, *this);
  if (!t.IsTag()) return;
  const Cell* v = static_cast<Tag&>(t).value.object;
  // A tag with no value is treated like one holding a plain Cell: registered above, but not held.
  const unsigned long long key = v ? v->CellSKey() : Cell::SKEY;
  if (key == Cell::SKEY || key == PFileContCell::SKEY) return;
  if (tag.Obj() != &t) tag = static_cast<Tag*>(&t);
}

void PanHiddenDataControl::ReleaseTags() {
  // Unregistering needs the tag, so it comes before the reference is cleared; a tag already gone
  // is skipped.
  if (Tag* t = tag.Obj()) UnregisterControlFromTag(*t, *this);
  tag = static_cast<const Tag*>(nullptr);
}

void PanHiddenDataControl::CopyTagsLinks(NumPanelControl& other) {
  // Only another hidden control can give its tag, and the reference is shared without calling
  // RegisterControlInTag.
  if (PanHiddenDataControl* o = dynamic_cast<PanHiddenDataControl*>(&other); o && o != this) tag = o->tag;
  Dirty();
  NumPanelControl::CopyTagsLinks(other);
}

// ---------------------------------------------------------------- PanGxControl_RefreshMesh

PanGxControl_RefreshMesh::~PanGxControl_RefreshMesh() {}
KELBO_CELL_KEYS_DEF(PanGxControl_RefreshMesh, Cell)
