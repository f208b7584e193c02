/*
 * Backs two option cells with tags built from static row tables, and gives checked access to their
 * values. The constructors allocate the tags, and everything later reaches them by index, so table
 * order and the enums in the header must agree. The information results are plain members beside
 * the tags and are cleared separately.
 */
#include "tools/measure/MeasureOpt.h"

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"

namespace {

// Rows stand in the order of the TAG_SHOW_ values; moving one would make a switch read another's
// tag.
const s_TagRow kInfoRows[InfoOpt::TAG_COUNT] = {
    {"ShowGeom", ROW_INT, &IntCell::Create, 1, false},
    {"ShowMat", ROW_INT, &IntCell::Create, 1, false},
    {"ShowPolId", ROW_INT, &IntCell::Create, 0, false},
    {"ShowPntId", ROW_INT, &IntCell::Create, 0, false},
};

const s_TagRow kVaultOptRows[VaultOpt::TAG_COUNT] = {
    {"Path", ROW_TEXT, &StringCell::Create, 0, false},
    {"SceneIn", ROW_INT, &IntCell::Create, 0, false},
    {"SceneOut", ROW_INT, &IntCell::Create, 0, false},
    {"TestObj", ROW_INT, &IntCell::Create, 0, false},
};

}  // namespace

InfoOpt::InfoOpt() { AllocTags(); }
InfoOpt::~InfoOpt() {}
KELBO_CELL_KEYS_DEF(InfoOpt, HCell)
void InfoOpt::AllocTags() { AllocTagRows(*this, kInfoRows, TAG_COUNT); }
void InfoOpt::DefaultTags() { DefaultTagRows(*this, kInfoRows, TAG_COUNT); }

// Only results go; the display switches are tags and keep their values.
void InfoOpt::ClearResults() {
  polCount = fsurCount = nsurCount = pntCount = 0;
  materials.Reset();
  zonePolCount.Reset();
  zoneFSurCount.Reset();
  zoneNSurCount.Reset();
  zonePntCount.Reset();
  zoneMaterials.Reset();
  polLabels.Reset();
  pntLabels.Reset();
}

VaultOpt::VaultOpt() { AllocTags(); }
VaultOpt::~VaultOpt() {}
KELBO_CELL_KEYS_DEF(VaultOpt, HCell)

void VaultOpt::AllocTags() { AllocTagRows(*this, kVaultOptRows, TAG_COUNT); }

void VaultOpt::DefaultTags() {
  for (int i = TAG_COUNT - 1; i >= 0; --i) {
    Tag* t = TagAt(i);
    Cell* v = t ? t->value.object : nullptr;
    if (v && IsKindOfKey(v->CellSKey(), HCell::SKEY)) static_cast<HCell*>(v)->DefaultTags();
  }
}

void VaultOpt::ResetWrite() {
  for (int i = TAG_SCENE_IN; i <= TAG_TEST_OBJ; ++i)
    if (int* v = Switch(i)) *v = 0;
}

int* VaultOpt::Switch(int i) {
  // The path tag lies outside the range because its cell holds text, not an int.
  Tag* t = i >= TAG_SCENE_IN && i <= TAG_TEST_OBJ ? TagAt(i) : nullptr;
  return t ? t->IntDirt() : nullptr;
}

const char* VaultOpt::Root() const {
  const Tag* t = TagAt(TAG_PATH);
  const Cell* v = t ? t->value.object : nullptr;
  // The kind is checked before the cast, and a missing tag or a cell of another kind reads as an
  // empty path. The returned text belongs to the cell.
  return v && IsKindOfKey(v->CellSKey(), StringCell::SKEY) ? static_cast<const StringCell*>(v)->value.Text() : "";
}
