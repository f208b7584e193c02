#include "tools/measure/MeasureOpt.h"

#include "cells/TagRows.h"
#include "cells/ValueCells.h"

namespace {
const s_TagRow kInfoRows[InfoOpt::TAG_COUNT] = {
    {"ShowGeom", ROW_INT, &IntCell::Create, 1, false},
    {"ShowMat", ROW_INT, &IntCell::Create, 1, false},
    {"ShowPolId", ROW_INT, &IntCell::Create, 0, false},
    {"ShowPntId", ROW_INT, &IntCell::Create, 0, false},
};
}  // namespace

InfoOpt::InfoOpt() { AllocTags(); }
InfoOpt::~InfoOpt() {}
KELBO_CELL_KEYS_DEF(InfoOpt, HCell)
void InfoOpt::AllocTags() { AllocTagRows(*this, kInfoRows, TAG_COUNT); }
void InfoOpt::DefaultTags() { DefaultTagRows(*this, kInfoRows, TAG_COUNT); }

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

KELBO_OPT_CELL_DEF(VaultOpt, HCell)
