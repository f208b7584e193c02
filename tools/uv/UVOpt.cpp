#include "tools/uv/UVOpt.h"

#include "cells/EnumCells.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"

namespace {
const s_TagRow kUVRows[UVOpt::TAG_COUNT] = {
    {"Active", ROW_INT, &IntCell::Create, 0, false},
    {"RealWorld", ROW_INT, &IntCell::Create, 0, false},
    {"StretchMode", ROW_ENUM, &ec_UVStretchMode::Create, 0, false},
    {"SizeU", ROW_DBL, &DistCell::Create, 1.0, false},
    {"SizeV", ROW_DBL, &DistCell::Create, 1.0, false},
    {"Ratio", ROW_DBL, &DblCell::Create, 1.0, false},
};
}  // namespace

UVOpt::UVOpt() { AllocTags(); }
UVOpt::~UVOpt() {}
KELBO_CELL_KEYS_DEF(UVOpt, HCell)
void UVOpt::AllocTags() { AllocTagRows(*this, kUVRows, TAG_COUNT); }
void UVOpt::DefaultTags() { DefaultTagRows(*this, kUVRows, TAG_COUNT); }
int UVOpt::StatTagFind273(const char* name) { return FindTagRow(kUVRows, TAG_COUNT, name); }
KELBO_OPT_CELL_DEF(UVUtilOpt, HCell)
KELBO_OPT_CELL_DEF(RectUVOpt, HCell)
KELBO_OPT_CELL_DEF(QuadUVOpt, HCell)
KELBO_OPT_CELL_DEF(RandUVOpt, HCell)
