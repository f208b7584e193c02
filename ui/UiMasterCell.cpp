/*
 * Builds a browsable list of the registered cell classes out of ordinary boxes and buttons.
 * GenerateCellList collects the class keys, has GenerateBundle make one bundle per usable class,
 * then sorts the bundles by title and wires the expand and collapse buttons. A bundle holds an
 * inert master cell, a header with drag buttons and, for classes with tags, a list of tag rows.
 * The title of a bundle serves as its sort key and is cleared at the end, so the sort has to come
 * before that.
 */
#include "ui/UiMasterCell.h"

#include "cells/EnumICell.h"
#include "cells/Tag.h"
#include "cells/TreeActs.h"
#include "cells/ValueCells.h"
#include "ui/UiButton.h"
#include "ui/UiEdit.h"
#include "ui/UiEnum.h"
#include "ui/UiOptions.h"
#include "ui/UiScrollView.h"
#include "ui/UiText.h"

namespace {

constexpr unsigned long long UI_SKEY_KEY = 0xbde251d06b19b464ull;  // "UiSKey"
constexpr int LIST_ROWS = 20;                                       // tag rows shown without scrolling
constexpr uint32_t SYMBOL_DROP_DOWN = 4;

UiText* NewLabel(const char* text) { return new UiText(text, e_UiBoxSize(0), 0, 2, false); }

UiButton* NewButton(const char* title, int32_t kind) { return new UiButton(title, e_UiBoxSize(kind), 0, 2, 2); }

}  // namespace

// ---------------------------------------------------------------- master cell

UiMasterCell::UiMasterCell() : UiBox(-1, e_UiBoxSize(2)) {}
UiMasterCell::~UiMasterCell() {}

KELBO_CELL_KEYS_DEF(UiMasterCell, UiBox)

void UiMasterCell::Refresh() { HCell::Refresh(); }

void UiMasterCell::RefreshMinSize() {
  minSize = Vec2<float>(0, 0);
  FltParamCell& l = LayoutCell();
  // Zeroing the layout entry along with the minimum lets the master cell sit in a bundle without
  // taking room.
  if (l.list.count > 0) l.list.items[0] = 0;
}

// Together these overrides make the cell passive: it places and draws nothing, refuses events and
// drops, and answers messages with an empty link.
void UiMasterCell::RefreshLayout() {}
void UiMasterCell::Draw() {}
bool UiMasterCell::ProcessWndEvent(const WndEvent&) { return false; }
bool UiMasterCell::IsDropPossible(const WndEvent&) { return false; }
SSlave<Cell> UiMasterCell::Processing(const Cell&) { return SSlave<Cell>(); }
bool UiMasterCell::IsConnectable(unsigned long long key) { return IsKindOfKey(key, HCell::SKEY); }

unsigned long long UiMasterCell::ControlKeyOf(unsigned long long key) {
  // Value classes are matched by exact key, enumerations by kinship, since each enumeration is a
  // class of its own. 0 means that no control fits.
  switch (key) {
    case FloatCell::SKEY:
    case DblCell::SKEY:
    case DistCell::SKEY:
    case IntCell::SKEY:
    case StringCell::SKEY:
    case IdxCell::SKEY: return UiEdit::SKEY;
    case BoolCell::SKEY: return UiButton::SKEY;
    case U64Cell::SKEY: return UI_SKEY_KEY;
    default: return IsKindOfKey(key, EnumICell::SKEY) ? UiEnum::SKEY : 0;
  }
}

SSlave<Cell> UiMasterCell::GenerateBundle(UiBox& parent, unsigned long long classKey, const e_UiBoxSize& size) {
  // An empty answer means that nothing was added to parent, so the caller's list can hold fewer
  // bundles than there are keys.
  if (IsKindOfKey(classKey, GCell::SKEY)) return SSlave<Cell>();
  // A temporary sample, used to read the class name and its tags; it is deleted before returning.
  Cell* instance = Cell::CreateByKey(classKey);
  if (!instance) return SSlave<Cell>();
  const char* name = instance->CellName();

  auto* a = new UiBox(1, size);
  parent.ConnectAdd(a);
  a->TitleCell().value = DynamicString<char>(name);
  auto* master = new UiMasterCell();
  // The master cell goes in first and the header second, so a tag list becomes child 2, where
  // GenerateCellList looks for it.
  a->ConnectAdd(master);
  SSlave<Cell> answer;
  answer = static_cast<const Cell*>(master);

  // Settled from the bundled class itself, before any row exists: a class with tags is a node,
  // never one of the value classes a control edits, so its rows show no control.
  const unsigned long long control = ControlKeyOf(classKey);

  auto* header = new UiBox(0, e_UiBoxSize(2));
  a->ConnectAdd(header);
  auto* label = new UiBox(0, e_UiBoxSize(0));
  header->ConnectAdd(label);
  label->ConnectAdd(NewLabel(name));

  UiButton* process = NewButton((DynamicString<char>("Process ") + DynamicString<char>(name)).Text(), 0);
  header->ConnectAdd(process);
  auto* key = new U64Cell();
  // The dragged message carries just the class key, not an instance.
  key->value = classKey;
  process->dragMsg.object = key;
  UiButton* replace = NewButton("Replace with bundle", 0);
  header->ConnectAdd(replace);
  replace->dragMsg.object = new HCell_Replace_Act();
  // The whole bundle box is the source of this drag and the next, not the button or the master
  // cell.
  replace->dragSource = static_cast<const Cell*>(a);
  UiButton* addChild = NewButton("Add bundle to children", 0);
  header->ConnectAdd(addChild);
  addChild->dragMsg.object = new HCell_AddChild_Act();
  addChild->dragSource = static_cast<const Cell*>(a);

  // Only HCell kinds have tags, so the cast waits for the kind check; other classes end up with a
  // header alone.
  auto* node = IsKindOfKey(classKey, HCell::SKEY) ? static_cast<HCell*>(instance) : nullptr;
  if (node && node->tags.count > 0) {
    // The drop-down carries no press message: pressing it sends nothing.
    UiButton* dropDown = NewButton("", 2);
    label->ConnectAdd(dropDown);
    dropDown->SymbolCell().value = SYMBOL_DROP_DOWN;
    auto* list = new UiBox(1, e_UiBoxSize(0));
    Cell* receiver = list;
    // Up to 20 tags are listed directly. From 21 on they go into a scroll view of fixed height,
    // 480 for a row height of 20 and a margin of 4.
    if (node->tags.count <= LIST_ROWS) {
      a->ConnectAdd(list);
    } else {
      const UiOptions& o = *ui_options.ObjDefer();
      UiScrollView* view =
          UiScrollView::CreateWithControls(e_UiBoxSize::Fixed((o.rowHeight + o.margin) * LIST_ROWS), *a, *list);
      // The message then has to reach the box around the view rather than the list inside it.
      receiver = view->ParentBox();
    }
    dropDown->pressReceiver = static_cast<const Cell*>(receiver);
    for (int i = 0; i < node->tags.count; ++i) {
      auto* row = new UiBox(0, e_UiBoxSize(2));
      list->ConnectAdd(row);
      BTag* tag = node->tags.items[i];
      row->ConnectAdd(NewLabel(tag ? tag->name.Text() : ""));
      Cell* made = control ? Cell::CreateByKey(control) : nullptr;
      // A made control is either handed to the row or deleted below, so it cannot leak. The type
      // check guards the cast.
      if (made && IsUiBox(made)) {
        row->ConnectAdd(static_cast<UiBox*>(made));
        if (made->CellSKey() == UiButton::SKEY)
          static_cast<UiButton*>(made)->ModeCell().value = UiButton::MODE_BOOL_TITLE | UiButton::MODE_TOGGLE;
      } else {
        delete made;
        row->ConnectAdd(NewLabel("-undefined control-"));
      }
    }
  }
  // Has to wait until here, because the loop above reads the tags of the instance.
  delete instance;
  return answer;
}

// ---------------------------------------------------------------- cell list

void UiBox::GenerateCellList() {
  // Made first but connected later by CreateWithControls, which places it below the two button
  // rows.
  auto* list = new UiBox(1, e_UiBoxSize(0));
  UiButton* create = NewButton("Drag to create new Window", 2);
  ConnectAdd(create);
  create->dragMsg.object = new WndGx_CreateNew_Msg();
  auto* row = new UiBox(0, e_UiBoxSize(2));
  ConnectAdd(row);
  UiButton* expand = NewButton("Expand all", 0);
  row->ConnectAdd(expand);
  auto* shown = new UiBox_Visibility();
  shown->visibility.value = 1;
  expand->pressMsg.object = shown;
  UiButton* collapse = NewButton("Collapse all", 0);
  row->ConnectAdd(collapse);
  auto* hidden = new UiBox_Visibility();
  hidden->visibility.value = 0;
  collapse->pressMsg.object = hidden;

  // The keys are copied out before any bundle is built, so the loop that creates cells does not
  // walk the table itself. Empty slots are skipped.
  DynamicArray<unsigned long long> keys;
  const auto& slots = Cell::s_cell_table.slots;
  for (int i = 0; i < slots.count; ++i)
    if (slots.items[i]) keys.Add(slots.items[i]->first.key, 64);

  UiScrollView::CreateWithControls(e_UiBoxSize::GreedyMin(ui_options.ObjDefer()->rowHeight * 3), *this, *list);
  for (int i = 0; i < keys.count; ++i) UiMasterCell::GenerateBundle(*list, keys.items[i], e_UiBoxSize(0));

  auto titleOf = [list](int i) -> const DynamicString<char>& {
    return static_cast<UiBox*>(list->children.items[i])->TitleCell().value;
  };
  // A selection sort that swaps pointers in the child array: C, A, B becomes A, C, B and then A,
  // B, C. The array pointer stays valid because no child is added or removed meanwhile.
  HCell** items = list->children.items;
  for (int i = 0; i < list->children.count; ++i) {
    int least = i;
    for (int j = i + 1; j < list->children.count; ++j)
      if (titleOf(j).ICmp(titleOf(least)) < 0) least = j;
    if (least != i) {
      HCell* t = items[i];
      items[i] = items[least];
      items[least] = t;
    }
  }
  // One button hands its message to one receiver: the last bundle with a tag list keeps it.
  for (int i = 0; i < list->children.count; ++i) {
    HCell* bundle = list->children.items[i];
    // Three children mark a bundle with a tag list. As this follows the sort, the last one is the
    // last by title.
    if (bundle->children.count != 3) continue;
    expand->pressReceiver = static_cast<const Cell*>(bundle->children.items[2]);
    collapse->pressReceiver = static_cast<const Cell*>(bundle->children.items[2]);
  }
  // The titles have done their work as sort keys and are emptied.
  for (int i = 0; i < list->children.count; ++i) static_cast<UiBox*>(list->children.items[i])->TitleCell().value =
      DynamicString<char>();
}

// ---------------------------------------------------------------- slave cell

UiSlaveCell::UiSlaveCell() { UiSlaveCell::AllocTags(); }
UiSlaveCell::~UiSlaveCell() {}

KELBO_CELL_KEYS_DEF(UiSlaveCell, UiBox)

void UiSlaveCell::AllocTags() {
  UiBox::AllocTags();
  // Added only when the tags end exactly where the base's do, so a repeated call does not add a
  // second one. The tag starts with a plain Cell as its value.
  if (tags.count == TAG_COUNT) AddTag("Slave", new Cell());
}

void UiSlaveCell::DefaultTags() { DefaultTagRange(TAG_SLAVE, TAG_BOX); }
