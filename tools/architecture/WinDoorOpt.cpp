#include "tools/architecture/WinDoorOpt.h"

#include <cstring>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"

namespace windoorview_detail {

constexpr int kWindowType = 3;
constexpr int kDoorType = 4;
const char* const kOwnTags[3] = {"OptI", "WinOpt", "DoorOpt"};

LibOpt* NewLibOpt(int type) {
  auto* o = new LibOpt();
  o->LTypeM().value = type;
  return o;
}

void DefaultLibOpt(LibOpt& o, int type) {
  o.LTypeM().value = type;
  o.DefaultTags();
}

}  // namespace windoorview_detail

WinDoorView::WinDoorView() {
  AllocTags();
  SetPointer(*TagAt(TAG_WIN_OPT));
}

WinDoorView::~WinDoorView() {}
KELBO_CELL_KEYS_DEF(WinDoorView, LibView)

void WinDoorView::AllocTags() {
  using namespace windoorview_detail;
  if (tags.count >= TAG_COUNT_WINDOOR) return;
  AllocViewTags();
  if (tags.count == TAG_OWN_OPTI) AddTag(kOwnTags[0], new IntCell());
  if (tags.count == TAG_WIN_OPT) AddTag(kOwnTags[1], NewLibOpt(kWindowType));
  if (tags.count == TAG_DOOR_OPT) AddTag(kOwnTags[2], NewLibOpt(kDoorType));
}

void WinDoorView::DefaultTags() {
  using namespace windoorview_detail;
  DefaultLibOpt(DoorOptM(), kDoorType);
  DefaultLibOpt(WinOptM(), kWindowType);
  // Marked so that the next refresh brings "Pointer" back to the window reference.
  if (int* which = TagAt(TAG_OWN_OPTI)->IntDirt()) *which = 0;
  static_cast<IntCell*>(TagAt(TAG_SUBTYPE2)->value.object)->value = -1;
  static_cast<IntCell*>(TagAt(TAG_SUBTYPE)->value.object)->value = -1;
  static_cast<IntCell*>(TagAt(TAG_OPTI)->value.object)->value = 0;
}

void WinDoorView::Refresh() {
  if (!dirty) return;
  Tag* which = TagAt(TAG_OWN_OPTI);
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
  LibView::Refresh();
}

int WinDoorView::StatTagFind(const char* name) {
  using namespace windoorview_detail;
  if (!name) return -1;
  for (int i = 0; i < 3; ++i)
    if (std::strcmp(kOwnTags[i], name) == 0) return TAG_OWN_OPTI + i;
  return -1;
}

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
