/*
 * Moves values between panel controls and the cells they edit. IniExTag links a control to its
 * tag, the read and write methods then work on the cell behind that link, and ReleaseTags undoes
 * it. Reads are not passive: limited numbers, stored indices and unlisted texts are repaired in
 * the data as they are read. The combo box may also link a second tag, found in IniTags, that
 * supplies its items, and the integer pair can talk to its owner through a message instead of
 * using the tag's cell.
 */
#include "host/panel/PanValueControls.h"

#include <cfloat>
#include <cstring>

#include "cells/EnumICell.h"
#include "cells/ListCells.h"
#include "cells/ParamCells.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "foundation/containers/ContFnc.h"
#include "host/panel/PanStrItems.h"
#include "options/PresetPopup.h"

// ---------------------------------------------------------------- PanTagControl

PanTagControl::~PanTagControl() {}

void PanTagControl::IniExTag(HCell&, BTag& tag) { connector.Set(tag); }
void PanTagControl::ReleaseTags() { connector.Release(); }

// The cast accepts any PanTagControl, so controls of different classes can share a tag. Dirty()
// and the base call follow even when the cast fails.
void PanTagControl::CopyTagsLinks(NumPanelControl& other) {
  if (PanTagControl* o = dynamic_cast<PanTagControl*>(&other); o && o != this) connector.tag = o->connector.tag;
  Dirty();
  NumPanelControl::CopyTagsLinks(other);
}

// ---------------------------------------------------------------- limits

namespace {

// The bounds are the first and last entries of the parameter's list, so the list has to be in
// ascending order: 0, 5, 10 gives 0 and 10. A single entry makes both bounds equal.
template <class T, class P>
void LimitsOf(const P& limits, T& min, T& max, T& step, T lowest, T highest) {
  // A parameter without bounds leaves the whole range.
  min = limits.list.count > 0 ? limits.list.items[0] : lowest;
  max = limits.list.count > 0 ? limits.list.items[limits.list.count - 1] : highest;
  // A step that is zero or negative falls back to 1.
  step = limits.value > 0 ? limits.value : T(1);
}

// The value of item i when the data cell can take it: a value of the data's class or derived.
const Cell* CopyableValue(const Container<Cell>& values, int i, const Cell& data) {
  if (i < 0 || i >= values.count || !values.items[i]) return nullptr;
  const Cell* v = values.items[i];
  // The class test matters because Copy methods such as those in these controls cast their
  // argument without checking it.
  return IsKindOfKey(v->CellSKey(), data.CellSKey()) ? v : nullptr;
}

// The stored value held to [min, max]; a value outside is repaired in the cell.
template <class C, class T>
T ClampedRead(ControlBTagConnector& link, T min, T max) {
  // With limits 0 to 10, a stored 14 is rewritten as 10 and 10 is returned, so merely showing a
  // value can change the data. Without a cell of class C, min is returned and nothing is written.
  if (!link.IsInherited<C>()) return min;
  T v = static_cast<C*>(link.DataCell())->value;
  if (v < min) {
    link.GetDirt<C>().value = min;
    v = min;
  }
  if (v > max) {
    link.GetDirt<C>().value = max;
    v = max;
  }
  return v;
}

// Adds the pointers only, so the texts must outlive the control.
void AppendNames(DynamicArray<const char*>& to, const DynamicArray<const char*>& from) {
  for (int i = 0; i < from.count; ++i) to.Add(from.items[i], from.count);
}

}  // namespace

// ---------------------------------------------------------------- PanIntControl

PanIntControl::PanIntControl(int, const TagPath&, const IntParamCell& limits, const char*, const ConditionWrapper&) {
  LimitsOf<int32_t>(limits, min, max, step, INT32_MIN, INT32_MAX);
}

PanIntControl::~PanIntControl() {}
KELBO_PAN_CONTROL_KEYS_DEF(PanIntControl)

void PanIntControl::Copy(const Cell& other) {
  const PanIntControl& o = static_cast<const PanIntControl&>(other);
  min = o.min;
  max = o.max;
  step = o.step;
}

int PanIntControl::ValueFromData() { return ClampedRead<IntCell, int32_t>(connector, min, max); }

// A value outside the limits is stored as given; the next ValueFromData pulls it back into range.
void PanIntControl::ValueToDataDirt(int v) {
  if (!connector.IsInherited<IntCell>()) return;
  connector.GetDirt<IntCell>().value = v;
  Dirty();
}

// ---------------------------------------------------------------- PanDblControl

PanDblControl::PanDblControl(int, const TagPath&, e_UnitType u, const DblParamCell& limits, const char*,
                             const ConditionWrapper&)
    : unit(u) {
  // The lowest double is -DBL_MAX; DBL_MIN would be the smallest positive normal number.
  LimitsOf<double>(limits, min, max, step, -DBL_MAX, DBL_MAX);
}

PanDblControl::~PanDblControl() {}
KELBO_PAN_CONTROL_KEYS_DEF(PanDblControl)

void PanDblControl::Copy(const Cell& other) {
  const PanDblControl& o = static_cast<const PanDblControl&>(other);
  min = o.min;
  max = o.max;
  step = o.step;
  unit = o.unit;
}

double PanDblControl::ValueFromData() { return ClampedRead<DblCell, double>(connector, min, max); }

void PanDblControl::ValueToDataDirt(double v) {
  // Dirty() follows even when there was no DblCell to write, whereas PanIntControl returns early
  // in that case.
  if (connector.IsInherited<DblCell>()) connector.GetDirt<DblCell>().value = v;
  Dirty();
}

// ---------------------------------------------------------------- text, check box, library view

PanStringControl::PanStringControl(int, const TagPath&, const char*, const ConditionWrapper&) {}
PanStringControl::~PanStringControl() {}
KELBO_PAN_CONTROL_KEYS_DEF(PanStringControl)

PanBoolControl::PanBoolControl(int, const TagPath&, const char*, const ConditionWrapper&) {}
PanBoolControl::~PanBoolControl() {}
KELBO_PAN_CONTROL_KEYS_DEF(PanBoolControl)

PanLibViewControl::PanLibViewControl(int, const TagPath&, const char*, const ConditionWrapper&) {}
PanLibViewControl::~PanLibViewControl() {}
KELBO_PAN_CONTROL_KEYS_DEF(PanLibViewControl)

// ---------------------------------------------------------------- PanEnumControl

PanEnumControl::PanEnumControl(int, const TagPath&, e_EnumControlType t, const PanStrItems& items, const char*,
                               const ConditionWrapper&)
    : type(t) {
  AppendNames(names, items.names);
  // A key of 0 means the list has names only, so values stays empty.
  if (items.ValueShortKey() == 0) return;
  // Value i is cloned for name i; ReadIdxValue relies on this match when it returns a position in
  // values as the item index.
  for (int i = 0; i < items.names.count; ++i) values.AddOwned(items.CloneValue(i), items.names.count);
}

PanEnumControl::~PanEnumControl() {}
KELBO_PAN_CONTROL_KEYS_DEF(PanEnumControl)

void PanEnumControl::Copy(const Cell& other) {
  const PanEnumControl& o = static_cast<const PanEnumControl&>(other);
  if (&o == this) return;
  type = o.type;
  AppendNames(names, o.names);
  values.items = CopyContToCont(values.items, values.count, values.capacity, o.values.items, o.values.count);
}

// In index mode the cell itself holds the item number, which is returned without a range check.
// Otherwise the cell holds a value, and the first item whose value matches it is the one shown.
int PanEnumControl::ReadIdxValue() const {
  const Cell* data = connector.DataCell();
  if (!data) return -1;
  if (type == ENUM_CONTROL_INDEX) {
    if (connector.IsInherited<EnumICell>()) return static_cast<const EnumICell*>(data)->Int();
    // Any other cell is not an integer: reading its bytes as one would be garbage.
    if (connector.IsInherited<IntCell>()) return static_cast<const IntCell*>(data)->value;
    return -1;
  }
  // Angles are compared with a tolerance in radians, since rounding would defeat an exact test.
  // With an item at 1.5700, a stored 1.5708 differs by 0.0008, which is below 0.001745, so the
  // item matches.
  if (connector.IsType<AngleCell>()) {
    const double cur = static_cast<const AngleCell*>(data)->value;
    for (int i = 0; i < values.count; ++i) {
      const Cell* v = values.items[i];
      if (!v || !IsKindOfKey(v->CellSKey(), DblCell::SKEY)) continue;
      const double a = static_cast<const DblCell*>(v)->value;
      // The first item in range wins, not the nearest, so items closer together than the tolerance
      // can hide one another.
      if (cur - ANGLE_MATCH <= a && a <= cur + ANGLE_MATCH) return i;
    }
    return -1;
  }
  // Other classes must be equal by the cell's own comparison.
  for (int i = 0; i < values.count; ++i)
    if (values.items[i] && *data == *values.items[i]) return i;
  return -1;
}

// The counterpart of ReadIdxValue: stores the number itself in index mode, otherwise copies the
// chosen item's value into the data cell. In value mode -1 leaves the data alone, as there is no
// item to copy, but Dirty() is still called.
void PanEnumControl::WriteIdxValueDirt(int i) {
  Cell* data = connector.DataCell();
  if (!data) return;
  if (type == ENUM_CONTROL_INDEX) {
    if (connector.IsInherited<EnumICell>())
      connector.GetDirt<EnumICell>().IntM() = i;
    else if (connector.IsInherited<IntCell>())
      connector.GetDirt<IntCell>().value = i;
  } else if (i != -1) {
    // An index out of range or a value of an unrelated class writes nothing.
    if (const Cell* v = CopyableValue(values, i, *data)) connector.GetDirt<Cell>().Copy(*v);
  }
  Dirty();
}

// ---------------------------------------------------------------- PanComboControl

PanComboControl::PanComboControl(int, const TagPath&, const char*, const ConditionWrapper&) : mode(MODE_POPUP_CELL) {}

PanComboControl::PanComboControl(int, const TagPath&, const PanStrItems& items, const char*, const ConditionWrapper&)
    : mode(MODE_NAMES) {
  AppendNames(names, items.names);
}

PanComboControl::PanComboControl(int, const TagPath&, const TagPath& items, const char*, const ConditionWrapper&)
    : mode(MODE_ITEMS_CELL) {
  // Kept for IniTags, which can evaluate the path only once a root is given.
  itemsPath.Copy(items);
}

// The call resolves to this class's ReleaseTags, so the items tag is unregistered as well as the
// connector released.
PanComboControl::~PanComboControl() { ReleaseTags(); }
KELBO_PAN_CONTROL_KEYS_DEF(PanComboControl)

void PanComboControl::Copy(const Cell& other) {
  const PanComboControl& o = static_cast<const PanComboControl&>(other);
  if (&o == this) return;
  mode = o.mode;
  AppendNames(names, o.names);
  if (o.itemsPath.count > 0) itemsPath.Copy(o.itemsPath);
}

void PanComboControl::IniTags(HCell& root) {
  // Only a combo built with an items path has a second tag to find.
  if (itemsPath.count == 0) return;
  SSlave<HCell> node;
  Index index;
  // A failed lookup returns before itemsTag is touched, so an earlier link stays.
  if (!root.EvalTagPath(node, index, itemsPath, -1) || !node.Obj()) return;
  Tag* t = node->TagAt(index.value);
  if (!t) return;
  itemsTag = t;
  RegisterControlInTag(*t, *this);
}

// Replaces the base version, so it must release the connector itself before dropping the items
// tag.
void PanComboControl::ReleaseTags() {
  connector.Release();
  if (Tag* t = itemsTag.Obj()) UnregisterControlFromTag(*t, *this);
  itemsTag = static_cast<const Tag*>(nullptr);
}

void PanComboControl::CopyTagsLinks(NumPanelControl& other) {
  // The items tag is shared only between combos; the base call then shares the connector's tag.
  if (PanComboControl* o = dynamic_cast<PanComboControl*>(&other); o && o != this) itemsTag = o->itemsTag;
  PanTagControl::CopyTagsLinks(other);
}

// A combo needs a data cell behind its connector, as there is nothing to choose for otherwise.
bool PanComboControl::IsEnabled() { return NumPanelControl::IsEnabled() && connector.IsData(); }

const ClassContCell* PanComboControl::ItemsCell() const {
  Tag* t = itemsTag.Obj();
  const Cell* v = t ? t->value.object : nullptr;
  // The tag's value may be of any class, so its key is checked on each call before the cast.
  return v && IsKindOfKey(v->CellSKey(), ClassContCell::SKEY) ? static_cast<const ClassContCell*>(v) : nullptr;
}

int PanComboControl::ItemCount() const {
  if (mode == MODE_ITEMS_CELL) {
    const ClassContCell* items = ItemsCell();
    return items ? items->Count() : 0;
  }
  if (mode == MODE_NAMES) return names.count;
  // Counts the names as they stand, without the refresh that CalcPopupNames asks for when the
  // manager has none.
  const Cell* data = connector.DataCell();
  const PopupCellManager* m = data && data->IsPopupCell() ? data->PopupManager() : nullptr;
  return m ? m->PopupCount() : 0;
}

void PanComboControl::CalcPopupNames(Container<DynamicString<char> >& out) {
  // A null name becomes an empty text instead of being skipped, so positions in out still match
  // item indices.
  auto add = [&out](const char* name) { out.AddOwned(new DynamicString<char>(name ? name : ""), 1); };
  if (mode == MODE_ITEMS_CELL) {
    if (const ClassContCell* items = ItemsCell())
      for (int i = 0; i < items->Count(); ++i) add(items->Name(i));
  } else if (mode == MODE_NAMES) {
    for (int i = 0; i < names.count; ++i) add(names.items[i]);
  } else {
    Cell* data = connector.DataCell();
    PopupCellManager* m = data && data->IsPopupCell() ? data->PopupManagerM() : nullptr;
    if (!m) return;
    // The manager may not have built its names yet; an empty list is refreshed once before it is
    // read.
    if (m->PopupCount() == 0) m->PopupRefreshName();
    for (int i = 0; i < m->PopupCount(); ++i) add(m->PopupName(i));
  }
}

// Finds the item from the stored data: a number is taken as the index, a text is looked up among
// the names. A popup cell gives -1 here, and an empty connector gives 0.
int PanComboControl::CalcPopupI() {
  if (connector.IsEmpty()) return 0;
  const int n = ItemCount();
  Cell* data = connector.DataCell();
  if (!data || data->IsPopupCell()) return -1;
  if (connector.IsInherited<IntCell>() || connector.IsInherited<EnumICell>()) {
    const bool isInt = connector.IsInherited<IntCell>();
    int v = isInt ? static_cast<IntCell*>(data)->value : static_cast<EnumICell*>(data)->Int();
    auto store = [&](int x) {
      if (isInt)
        connector.GetDirt<IntCell>().value = x;
      else
        connector.GetDirt<EnumICell>().IntM() = x;
    };
    // -1 is a legal stored value meaning no item, so only lower numbers are raised to it.
    if (v < -1) {
      store(-1);
      v = -1;
    }
    if (v < n) return v;
    // With 4 items a stored 7 becomes 3. With no items n - 1 is -1, so a stored 2 turns into no
    // choice.
    store(n - 1);
    return n - 1;
  }
  if (connector.IsInherited<StringCell>()) {
    StringCell& s = *static_cast<StringCell*>(data);
    if (s.value.IsEmpty()) return -1;
    const char* text = s.value.Text();
    if (names.count > 0) {
      // The comparison is exact, including case, and the first of two equal names wins.
      for (int i = 0; i < names.count; ++i)
        if (names.items[i] && std::strcmp(names.items[i], text) == 0) return i;
    } else if (const ClassContCell* items = ItemsCell()) {
      for (int i = 0; i < items->Count(); ++i)
        if (std::strcmp(items->Name(i), text) == 0) return i;
    }
    // A text that matched no item is cleared in the data, so the cell agrees with the empty choice
    // returned.
    connector.GetDirt<StringCell>().Reset();
    return -1;
  }
  return -1;
}

// Writes the choice in the form the data cell uses: through the popup manager, as a number, or as
// the item's text. Numbers are stored unchecked and brought into range by the next CalcPopupI.
void PanComboControl::ChangePopupI(int i) {
  Cell* data = connector.DataCell();
  if (!data) return;
  if (data->IsPopupCell()) {
    PopupCellManager* m = data->PopupManagerM();
    // Called for its effect alone; the change itself goes through the manager, not through the
    // returned cell.
    connector.GetDirt<Cell>();
    if (m) m->ChangePopupI(i);
  } else if (connector.IsInherited<IntCell>()) {
    connector.GetDirt<IntCell>().value = i;
  } else if (connector.IsInherited<EnumICell>()) {
    connector.GetDirt<EnumICell>().IntM() = i;
  } else if (connector.IsInherited<StringCell>()) {
    // Fixed names take precedence over an items cell, as they do in CalcPopupI.
    if (names.count > 0) {
      StringCell& s = connector.GetDirt<StringCell>();
      // An index outside the list, such as -1, clears the text.
      if (i < 0 || i >= names.count)
        s.Reset();
      else
        s.value.SetString(names.items[i]);
      return;
    }
    const ClassContCell* items = ItemsCell();
    // When the items tag is gone the stored text is kept; only a live tag lets an index without an
    // item clear it.
    if (!itemsTag.Obj()) return;
    StringCell& s = connector.GetDirt<StringCell>();
    if (!items || i < 0 || i >= items->Count())
      s.Reset();
    else
      s.value.SetString(items->Name(i));
  }
}

// ---------------------------------------------------------------- PanIntVec2Control

PanIntVec2Control::PanIntVec2Control(int, const TagPath&, unsigned long long key, const char*, const ConditionWrapper&)
    : messageKey(key) {}

PanIntVec2Control::~PanIntVec2Control() { ReleaseTags(); }
KELBO_PAN_CONTROL_KEYS_DEF(PanIntVec2Control)

void PanIntVec2Control::Copy(const Cell& other) {
  const PanIntVec2Control& o = static_cast<const PanIntVec2Control&>(other);
  min = o.min;
  max = o.max;
  step = o.step;
  messageKey = o.messageKey;
}

void PanIntVec2Control::IniExTag(HCell& o, BTag& t) {
  if (owner.Obj() != &o) owner = &o;
  // Only a real Tag is held, while the owner is linked above in either case, so messages can still
  // reach it.
  if (t.IsTag() && tag.Obj() != &t) tag = static_cast<Tag*>(&t);
  RegisterControlInTag(t, *this);
}

void PanIntVec2Control::ReleaseTags() {
  if (Tag* t = tag.Obj()) UnregisterControlFromTag(*t, *this);
  tag = static_cast<const Tag*>(nullptr);
  owner = static_cast<const HCell*>(nullptr);
}

void PanIntVec2Control::CopyTagsLinks(NumPanelControl& other) {
  if (PanIntVec2Control* o = dynamic_cast<PanIntVec2Control*>(&other); o && o != this) {
    owner = o->owner;
    tag = o->tag;
  }
  Dirty();
  NumPanelControl::CopyTagsLinks(other);
}

// Either link is enough, because the pair comes from the tag or from the owner depending on
// messageKey.
bool PanIntVec2Control::IsValid() const { return tag.Obj() || owner.Obj(); }

bool PanIntVec2Control::IsEnabled() { return NumPanelControl::IsEnabled() && IsValid(); }

namespace {

// A new message of the class; null unless its chain reaches Vec2ICell, whose pair it then holds.
Vec2ICell* MakePairMessage(unsigned long long key) {
  // Testing the key first avoids creating an object of an unrelated class.
  if (!IsKindOfKey(key, Vec2ICell::SKEY)) return nullptr;
  Cell* c = Cell::CreateByKey(key);
  // The object is checked again by its own key before the cast, and deleted if it does not fit.
  // The caller must delete what is returned.
  if (c && !IsKindOfKey(c->CellSKey(), Vec2ICell::SKEY)) {
    delete c;
    return nullptr;
  }
  return static_cast<Vec2ICell*>(c);
}

}  // namespace

Vec2<int> PanIntVec2Control::ValueFromData() const {
  // The plain Cell key selects the tag's own cell; any other key goes through a message to the
  // owner.
  if (messageKey == Cell::SKEY) {
    Tag* t = tag.Obj();
    const Cell* v = t ? t->value.object : nullptr;
    // Needs exactly Vec2ICell: a derived class gives (0, 0), and ValueToDataDirt does not write to
    // one either.
    if (v && v->CellSKey() == Vec2ICell::SKEY) return static_cast<const Vec2ICell*>(v)->value;
    return Vec2<int>(0, 0);
  }
  HCell* o = owner.Obj();
  if (!o) return Vec2<int>(0, 0);
  Vec2ICell* m = MakePairMessage(messageKey);
  if (!m) return Vec2<int>(0, 0);
  // To read, the message processes the owner and is left holding the pair. Writing goes the other
  // way round: the owner processes the filled message.
  m->Processing(*o);
  Vec2<int> out = m->value;
  // The pair was copied out first, since the message is deleted here.
  delete m;
  return out;
}

void PanIntVec2Control::ValueToDataDirt(const Vec2<int>& v) {
  // Runs before the checks, so the control is marked even when no pair gets written.
  Dirty();
  if (messageKey == Cell::SKEY) {
    Tag* t = tag.Obj();
    Cell* c = t ? t->value.object : nullptr;
    if (!c || c->CellSKey() != Vec2ICell::SKEY) return;
    t->Dirty();
    static_cast<Vec2ICell*>(c)->value = v;
    return;
  }
  HCell* o = owner.Obj();
  if (!o) return;
  Vec2ICell* m = MakePairMessage(messageKey);
  if (!m) return;
  m->value = v;
  // The message lives only for this call and is deleted right after, so the owner must not keep a
  // pointer to it.
  o->Processing(*m);
  delete m;
}

int PanIntVec2Control::Index() {
  Cell* up = parent.Obj();
  if (!up || !IsKindOfKey(up->CellSKey(), HCell::SKEY)) return -1;
  const HCell& level = *static_cast<HCell*>(up);
  // Starts at 1 because the first child has no control before it.
  for (int i = 1; i < level.children.count; ++i) {
    if (level.children.items[i] != this) continue;
    HCell* before = level.children.items[i - 1];
    // Only the direct neighbour counts; a null slot or another class there ends the search with
    // -1.
    if (!before || !IsKindOfKey(before->CellSKey(), PanIntControl::SKEY)) return -1;
    // This read clamps, so asking for the index can also repair the neighbour's stored value.
    return static_cast<PanIntControl*>(before)->ValueFromData();
  }
  return -1;
}
