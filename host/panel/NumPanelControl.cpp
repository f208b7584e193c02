/*
 * Implements what numeric panel controls share, above all the rule for whether a control is
 * enabled, and the two-way link between a control and the tag it edits. A control owns a private
 * clone of its condition and refers weakly to its panel, whose roots the condition is read
 * through. The connector stores a weak tag reference and enters its owner in the tag's connected
 * cells; Release undoes both. Its queries look through an ex-tag to the target tag, so callers
 * test the value's type first and then write through GetDirt.
 */
#include "host/panel/NumPanelControl.h"

#include "cells/EnumICell.h"
#include "cells/ExTag.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/panel/PanLayoutControls.h"

// ---------------------------------------------------------------- NumPanelControl

NumPanelControl::NumPanelControl(const TagPath& p, const ConditionWrapper& cond) {
  path.Copy(p);
  SetConditionClone(cond.condition.object);
}

NumPanelControl::~NumPanelControl() {}

unsigned long long NumPanelControl::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long NumPanelControl::CellSKey() const { return SKEY; }
const char* NumPanelControl::CellName() const { return "NumPanelControl"; }
Cell* NumPanelControl::Create() { return nullptr; }
unsigned long long NumPanelControl::BaseCellSKeyStat() { return HCell::SKEY; }

void NumPanelControl::SetConditionClone(const ConditionBase* source) {
  // Cloned before the old condition is deleted, so source may be the condition this control
  // already holds.
  ConditionBase* c = source ? source->Clone() : nullptr;
  condition.ResetObj();
  condition.object = c;
}

void NumPanelControl::Copy(const Cell& other) {
  const NumPanelControl& o = static_cast<const NumPanelControl&>(other);
  if (&o == this) return;
  path.Copy(o.path);
  // Without a condition in other, the present one stays; CopyTagsLinks clears it in that case.
  if (o.condition.object) SetConditionClone(o.condition.object);
  HCell::Copy(other);
}

void NumPanelControl::IniExTag(HCell&, BTag&) {}
void NumPanelControl::ReleaseTags() {}
void NumPanelControl::CopyTagsLinks(NumPanelControl& other) {
  if (&other != this) SetConditionClone(other.condition.object);
}
void NumPanelControl::RefreshControlsEnable() {}
int NumPanelControl::WindowIdCount() const { return 1; }

void NumPanelControl::SetPanel(NumPanel& p) {
  if (panel.Obj() != &p) panel = &p;
}

// Two tests in turn: a disabled panel shuts off controls by group, then the control's own
// condition decides. With children [group A not kept, x, group B kept, y] and the panel disabled,
// x finds A and is off, while y finds B and goes on to its condition.
bool NumPanelControl::IsEnabled() {
  NumPanel* p = panel.Obj();
  if (p && !p->enabled) {
    if (IsKindOfKey(CellSKey(), PanGroupControl::SKEY)) {
      if (!static_cast<PanGroupControl*>(this)->keepEnabled) return false;
    } else {
      // A row's controls stand at the row's place in the row's parent.
      const HCell* at = this;
      Cell* up = parent.Obj();
      if (up && IsKindOfKey(up->CellSKey(), PanHGroupControl::SKEY)) {
        at = static_cast<HCell*>(up);
        up = at->parent.Obj();
      }
      if (up && IsKindOfKey(up->CellSKey(), HCell::SKEY)) {
        const HCell& level = *static_cast<HCell*>(up);
        int i = level.children.count - 1;
        while (i >= 0 && level.children.items[i] != at) --i;
        // Walks back to the nearest group before the control, which alone counts. If no group
        // precedes it, or the control is not among the children, the loop ends without a verdict
        // and the condition decides.
        for (; i >= 0; --i) {
          const HCell* c = level.children.items[i];
          if (!c || !IsKindOfKey(c->CellSKey(), PanGroupControl::SKEY)) continue;
          if (!static_cast<const PanGroupControl*>(c)->keepEnabled) return false;
          break;
        }
      }
    }
  }
  if (!condition.object) return true;
  // A condition is read through the panel's roots: without a panel it cannot hold.
  return p && condition.object->Condition(*p);
}

// ---------------------------------------------------------------- LwControl

LwControl::~LwControl() {}
unsigned long long LwControl::BaseCellSKey() const { return NumPanelControl::SKEY; }
unsigned long long LwControl::CellSKey() const { return SKEY; }
const char* LwControl::CellName() const { return "LwControl"; }
unsigned long long LwControl::BaseCellSKeyStat() { return NumPanelControl::SKEY; }
// Cuts off the base copy: path, condition and tags stay as they are unless a concrete control
// overrides this.
void LwControl::Copy(const Cell&) {}
void LwControl::Refresh() {}
void LwControl::IniTags(HCell&) {}
void LwControl::ProcessPanelEvent(NumPanelEvent&) {}

// ---------------------------------------------------------------- tag links

void RegisterControlInTag(BTag& tag, HCell& control) { AddTagLink(tag, control); }

void UnregisterControlFromTag(BTag& tag, HCell& control) {
  Synapser* links = tag.connections.object;
  if (links && links->connections.count > 0) links->DeleteFast(*control.ThisSL());
}

ControlBTagConnector::~ControlBTagConnector() { Release(); }

// Replaces the reference without touching the entry in a tag held earlier, so Release comes first
// when changing tags.
void ControlBTagConnector::Set(BTag& t) {
  if (tag.Obj() != &t) tag = &t;
  RegisterControlInTag(t, *owner);
}

// Harmless to repeat: once the reference is empty, nothing is unregistered.
void ControlBTagConnector::Release() {
  if (BTag* t = tag.Obj()) UnregisterControlFromTag(*t, *owner);
  tag = static_cast<const BTag*>(nullptr);
}

Tag* ControlBTagConnector::DataTag() const {
  BTag* t = tag.Obj();
  if (!t) return nullptr;
  if (t->IsExTag()) return static_cast<ExTag*>(t)->target.Obj();
  return t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

Cell* ControlBTagConnector::DataCell() const {
  Tag* d = DataTag();
  return d ? d->value.object : nullptr;
}

bool ControlBTagConnector::IsData() const { return DataCell() != nullptr; }

// Not the opposite of IsData: a plain tag without a value counts as neither. An ex-tag is empty
// when its target is gone or holds no value.
bool ControlBTagConnector::IsEmpty() const {
  BTag* t = tag.Obj();
  if (!t) return true;
  if (!t->IsExTag()) return false;
  return DataCell() == nullptr;
}

template <class T>
bool ControlBTagConnector::IsInherited() const {
  const Cell* v = DataCell();
  return v && IsKindOfKey(v->CellSKey(), T::SKEY);
}

template <class T>
bool ControlBTagConnector::IsType() const {
  const Cell* v = DataCell();
  return v && v->CellSKey() == T::SKEY;
}

// Checks neither the tag nor the type of its value; the cast relies on the caller's test.
template <class T>
T& ControlBTagConnector::GetDirt() {
  Tag* d = DataTag();
  d->Dirty();
  return *static_cast<T*>(d->value.object);
}

// The template bodies live in this source file, so a type used elsewhere needs its instantiation
// listed here.
template bool ControlBTagConnector::IsInherited<IntCell>() const;
template bool ControlBTagConnector::IsInherited<DblCell>() const;
template bool ControlBTagConnector::IsInherited<StringCell>() const;
template bool ControlBTagConnector::IsInherited<EnumICell>() const;
template bool ControlBTagConnector::IsType<AngleCell>() const;
template IntCell& ControlBTagConnector::GetDirt<IntCell>();
template DblCell& ControlBTagConnector::GetDirt<DblCell>();
template StringCell& ControlBTagConnector::GetDirt<StringCell>();
template EnumICell& ControlBTagConnector::GetDirt<EnumICell>();
template Cell& ControlBTagConnector::GetDirt<Cell>();
