/*
 * Lets a library view switch between a window and a door preset, and streams the small cell that
 * asks for a quarter turn. The view's own "OptI" drives it: a refresh after a change moves
 * "Pointer" to the chosen reference and marks it dirty before the base view refreshes.
 */
#include "tools/architecture/WinDoorOpt.h"

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"

namespace windoorview_rows {

// The library types of the two references.
constexpr int kWindowType = 3;
constexpr int kDoorType = 4;

constexpr s_TagRow kRows[] = {
    {"OptI", ROW_INT, &IntCell::Create, 0, false},
    {"WinOpt", ROW_NODE_TYPED, &RowCellOf<LibOpt>, kWindowType, false},
    {"DoorOpt", ROW_NODE_TYPED, &RowCellOf<LibOpt>, kDoorType, false},
};
constexpr s_TagRows kTags = TagRowsAfter<WinDoorView::TAG_OWN_OPTI, WinDoorView::TAG_COUNT_WINDOOR>(kRows);

}  // namespace windoorview_rows

WinDoorView::WinDoorView() {
  AllocTags();
  // Needs the tags made just above, as it points at the window reference.
  SetPointer(*TagAt(TAG_WIN_OPT));
}

WinDoorView::~WinDoorView() {}
KELBO_CELL_KEYS_DEF(WinDoorView, LibView)

void WinDoorView::AllocTags() {
  // The base's tags come first because the view's own rows are numbered after them, from 4 on.
  AllocViewTags();
  AllocTagRows(*this, windoorview_rows::kTags);
}

void WinDoorView::DefaultTags() {
  // "OptI" marked, so that the next refresh brings "Pointer" back to the window reference.
  DefaultTagRows(*this, windoorview_rows::kTags);
  static_cast<IntCell*>(TagAt(TAG_SUBTYPE2)->value.object)->value = -1;
  static_cast<IntCell*>(TagAt(TAG_SUBTYPE)->value.object)->value = -1;
  static_cast<IntCell*>(TagAt(TAG_OPTI)->value.object)->value = 0;
}

void WinDoorView::Refresh() {
  if (!dirty) return;
  Tag* which = TagAt(TAG_OWN_OPTI);
  // The tag is refreshed before it is read, so the choice below uses its current value.
  if (which && which->IsDirty()) {
    which->Refresh();
    const int v = which->Int();
    if (v == 0 || v == 1) {
      Tag& ref = *TagAt(v == 1 ? TAG_DOOR_OPT : TAG_WIN_OPT);
      SetPointer(ref);
      // The view's refresh places only a reference whose tag is dirty.
      ref.Dirty();
    }
  }
  // Last, so that it works on the reference just chosen.
  LibView::Refresh();
}

int WinDoorView::StatTagFind(const char* name) { return FindTagRow(windoorview_rows::kTags, name); }

// Dereferenced without a test: call it only once the tags are allocated.
LibOpt& WinDoorView::WinOptM() { return *static_cast<LibOpt*>(TagAt(TAG_WIN_OPT)->value.object); }
LibOpt& WinDoorView::DoorOptM() { return *static_cast<LibOpt*>(TagAt(TAG_DOOR_OPT)->value.object); }

WinDoorObj_Rot90::~WinDoorObj_Rot90() {}
KELBO_CELL_KEYS_DEF(WinDoorObj_Rot90, Cell)

bool WinDoorObj_Rot90::Import(MemBlockReader& reader, double) {
  return reader.ReadNextRaw(&value, sizeof(int32_t));
}
bool WinDoorObj_Rot90::Export(MemBlockWriter& writer) const {
  return writer.WriteNextRaw(&value, sizeof(int32_t));
}
