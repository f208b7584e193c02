/*
 * Turns a list of labels into buttons that edit an enumeration cell held under another cell's tag.
 * Refresh builds the buttons when the box tag is dirty and otherwise only dirties them so that
 * they query again. Each button carries its index three times: in the press message, which arrives
 * in Processing and is written through the link, and in two query cells. A query handed this
 * selector calls back into UiButtonGetState or UiButtonGetVisibility and keeps the answer as its
 * own bool. The link is looked up afresh on each use, so a selector without one shows no checked
 * button and ignores clicks.
 */
#include "ui/UiEnum.h"

#include <cstdarg>
#include <memory>

#include "cells/ExTag.h"
#include "foundation/stream/MemBlock.h"
#include "ui/UiButton.h"
#include "ui/UiOptions.h"

UiEnum::UiEnum() : UiBox(0, e_UiBoxSize(0)) { UiEnum::AllocTags(); }

UiEnum::UiEnum(const e_UiBoxSize& size, Tag* enumTag, int n, ...) : UiBox(0, size) {
  UiEnum::AllocTags();
  if (enumTag) SetExEnum(*enumTag);
  va_list args;
  // The terminator must be a null of pointer type: a bare 0 is passed as an int, which va_arg may
  // not read as a pointer.
  va_start(args, n);
  while (const char* label = va_arg(args, const char*)) AddLabel(label);
  va_end(args);
}

UiEnum::~UiEnum() {}

KELBO_CELL_KEYS_DEF(UiEnum, UiBox)

void UiEnum::AllocTags() {
  // Safe to repeat: the link tag is added only while the count stands exactly at the base's total,
  // which also makes its position equal TAG_EX_ENUM.
  if (tags.count < TAG_COUNT) UiBox::AllocTags();
  if (tags.count != TAG_COUNT) return;
  AddExTag(*this, "ExEnum");
}

void UiEnum::DefaultTags() { UiBox::DefaultTags(); }

// The position is the value, so the third label added belongs to the button that writes 2. Nothing
// is dirtied here; a new label gets its button at the next refresh that finds the box tag dirty.
void UiEnum::AddLabel(const char* label) { labels.AddOwned(new DynamicString<char>(label), 16); }

void UiEnum::SetExEnum(Tag& tag) { RelinkExTag(TAG_EX_ENUM, tag); }

EnumICell* UiEnum::LinkedEnum(Tag** tag) const {
  Tag* t = ExTagTarget(TAG_EX_ENUM);
  // The kind check is what makes the cast below valid. The out parameter is written only on
  // success, so callers must test the returned cell first.
  if (!t || !IsKindOfKey(t->value.object->CellSKey(), EnumICell::SKEY)) return nullptr;
  if (tag) *tag = t;
  return static_cast<EnumICell*>(t->value.object);
}

void UiEnum::RefreshMinSize() {
  // One square of row height per label: 4 labels at a row height of 20 ask for 80 by 20.
  const float h = ui_options.ObjDefer()->rowHeight;
  minSize = Vec2<float>(float(labels.count) * h, h);
}

void UiEnum::ProcessUiButtonSetBool(int32_t index) {
  Tag* t = nullptr;
  EnumICell* e = LinkedEnum(&t);
  if (!e) return;
  // Dirtying the linked tag, not this box, lets whatever watches that tag follow the change, this
  // selector's buttons included.
  t->Dirty();
  e->IntM() = index;
}

bool UiEnum::UiButtonGetState(int32_t index) const {
  const EnumICell* e = LinkedEnum();
  return e && e->Int() == index;
}

bool UiEnum::UiButtonGetVisibility(int32_t index) const {
  if (!filter.object) return true;
  // The messages go to a clone, so the filter itself stays as configured for the next index. A
  // missing filter, clone or source, or a clone that is no BoolCell, leaves the button visible.
  std::unique_ptr<Cell> clone(filter.object->Clone());
  if (!clone) return true;
  Cell* source = filterSource.Obj();
  if (!source) return true;
  IntCell value;
  value.value = index;
  // The order matters: the clone learns which value is meant before it meets the cell that
  // answers.
  clone->Processing(value);
  clone->Processing(*source);
  if (!IsKindOfKey(clone->CellSKey(), BoolCell::SKEY)) return true;
  return static_cast<BoolCell&>(*clone).value;
}

SSlave<Cell> UiEnum::Processing(const Cell& message) {
  // Compares the exact key, so a cell of a class derived from IdxCell goes to the base instead.
  if (message.CellSKey() == IdxCell::SKEY) {
    ProcessUiButtonSetBool(static_cast<const IdxCell&>(message).value.value);
    return SSlave<Cell>();
  }
  return UiBox::Processing(message);
}

void UiEnum::Refresh() {
  if (!dirty) return;
  if (TagAt(TAG_BOX)->IsDirty()) {
    while (children.count > 0) DisconnectChild(children.items[0]);
    for (int j = 0; j < labels.count; ++j) {
      const DynamicString<char>* label = labels.items[j];
      auto* b = new UiButton(label ? label->Text() : "", e_UiBoxSize(0), 0, 2, 2);
      // Rebuilt buttons must not dirty this box again, or every frame would rebuild them: the
      // button's minimum is given up front (its refresh would raise it and dirty the boxes
      // above), and it is connected past the box's own ConnectChild, which dirties them too.
      b->RefreshMinSize();
      FltParamCell& l = b->LayoutCell();
      const float least = ChildLayoutType() == 0 ? b->minSize.x : b->minSize.y;
      // Raises the first layout entry to the minimum along the layout axis: an entry of 20 with a
      // minimum of 60 becomes 60, while 80 stays.
      if (l.list.count > 0 && l.list.items[0] < least) l.list.items[0] = least;
      HCell::ConnectChild(b, 1);
      b->parent = static_cast<const Cell*>(this);
      auto* press = new IdxCell();
      press->value.value = j;
      b->pressMsg.object = press;
      b->pressReceiver = static_cast<const Cell*>(this);
      auto* state = new UiEnum_Button_State_Act();
      state->index = j;
      b->stateQuery.object = state;
      b->stateSource = static_cast<const Cell*>(this);
      auto* visible = new UiEnum_Button_Visibility_Act();
      visible->index = j;
      b->visibilityQuery.object = visible;
      b->visibilitySource = static_cast<const Cell*>(this);
    }
  } else {
    // The value may have changed elsewhere (the linked tag dirties this selector): the buttons
    // ask again and redraw their colours.
    for (int j = 0; j < children.count; ++j)
      if (UiBox* b = ChildBox(j)) b->TagAt(TAG_BOX)->Dirty();
  }
  // Runs last so that the base refresh meets the new or newly dirtied buttons.
  UiBox::Refresh();
}

// ---------------------------------------------------------------- the queries

namespace {
// The answer of a query handed cell: ask(selector) from a selector, the value of a BoolCell,
// else unchanged.
template <class Ask>
void Answer(bool& answer, const Cell& cell, Ask ask) {
  // The selector is matched by exact key, so a class derived from UiEnum leaves the answer as it
  // was.
  if (cell.CellSKey() == UiEnum::SKEY) answer = ask(static_cast<const UiEnum&>(cell));
  else if (IsKindOfKey(cell.CellSKey(), BoolCell::SKEY)) answer = static_cast<const BoolCell&>(cell).value;
}
}  // namespace

// Both queries share this body and differ only in the selector method they call. The stored form
// is the 4-byte index followed by one byte for the answer. Import reads both into locals first, so
// a short stream returns false with the cell unchanged.
#define KELBO_UI_ENUM_ACT_DEF(Class, Query)                                                      \
  Class::~Class() {}                                                                             \
  KELBO_CELL_KEYS_DEF(Class, BoolCell)                                                           \
  void Class::Copy(const Cell& other) {                                                          \
    BoolCell::Copy(other);                                                                       \
    index = static_cast<const Class&>(other).index;                                             \
  }                                                                                              \
  SSlave<Cell> Class::Processing(const Cell& cell) {                                             \
    const int32_t i = index;                                                                     \
    Answer(value, cell, [i](const UiEnum& e) { return e.Query(i); });                            \
    return SSlave<Cell>();                                                                       \
  }                                                                                              \
  bool Class::Export(MemBlockWriter& w) const {                                                  \
    const uint8_t b = value ? 1 : 0;                                                             \
    return w.WriteNextRaw(&index, 4) && w.WriteNextRaw(&b, 1);                                   \
  }                                                                                              \
  bool Class::Import(MemBlockReader& r, double) {                                                \
    int32_t i = 0;                                                                               \
    uint8_t b = 0;                                                                               \
    if (!r.ReadNextRaw(&i, 4) || !r.ReadNextRaw(&b, 1)) return false;                            \
    index = i;                                                                                   \
    value = b != 0;                                                                              \
    return true;                                                                                 \
  }

KELBO_UI_ENUM_ACT_DEF(UiEnum_Button_State_Act, UiButtonGetState)
KELBO_UI_ENUM_ACT_DEF(UiEnum_Button_Visibility_Act, UiButtonGetVisibility)
