/*
 * Builds the option cells of UV mapping from static row tables, where a row gives a tag's name,
 * the function that makes its cell and a starting number. UVOpt's allocation, defaults and name
 * search read one table, so they agree; UVUtilOpt, RectUVOpt, QuadUVOpt and RandUVOpt hand theirs
 * to a macro. Rows stand in the order of the TAG_ enums, because tags are reached by index. The
 * functions at the end take such an index and fetch the tag from the matching child of Opt.
 */
#include "tools/uv/UVOpt.h"

#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "math/Angles.h"
#include "mesh/Material.h"
#include "options/Opt.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/CsToolModes.h"

namespace {
const s_TagRow kUVRows[UVOpt::TAG_COUNT] = {
    {"Active", ROW_INT, &IntCell::Create, 0, false},
    {"RealWorld", ROW_INT, &IntCell::Create, 0, false},
    {"StretchMode", ROW_ENUM, &ec_UVStretchMode::Create, 0, false},
    {"SizeU", ROW_DBL, &DistCell::Create, 1.0, false},
    {"SizeV", ROW_DBL, &DistCell::Create, 1.0, false},
    {"Ratio", ROW_DBL, &DblCell::Create, 1.0, false},
};

// The position here is the entry number AllocLegacyTag receives. A second row would also need the
// count of 1 raised in both searches and a new case in AllocLegacyTag.
const s_LegacyTagDesc kUVLegacy[] = {{"Constr", IntCell::SKEY, UVOpt::CONSTR_VERSION}};

// Materials are made by their holders, never by key.
Cell* NewUvMaterial() { return new CMaterial(); }

// UVUtil's constructor links the first five rows by index with kLinkedUvUtilTags, so moving one of
// them would tie a choice to the wrong tag.
const s_TagRow kUVUtilRows[UVUtilOpt::TAG_COUNT] = {
    {"UvMapPointer", ROW_TEXT, &StringCell::Create, 0, false},
    {"Apply", ROW_BOOL, &BoolCell::Create, 0, false},
    {"Only", ROW_BOOL, &BoolCell::Create, 0, false},
    {"ApplyMat", ROW_TEXT, &NewUvMaterial, 0, false},
    {"OnlyMat", ROW_TEXT, &NewUvMaterial, 0, false},
    {"UvSize", ROW_NODE, &PopupUvSize::Create, 0, false},
    // The defaults leave the switch as the user left it.
    {"ShowDim", ROW_TEXT, &BoolCell::Create, 0, false},
};

const s_TagRow kRectUVRows[RectUVOpt::TAG_COUNT] = {
    {"UvMode", ROW_ENUM, &ec_UVRectMode::Create, 0, false},
    {"DistPerc", ROW_DBL, &DblCell::Create, 0.01, false},
    {"Align", ROW_BOOL, &BoolCell::Create, 0, false},
    {"Angle", ROW_DBL, &AngleCell::Create, kDeg1, false},
    {"Back", ROW_BOOL, &BoolCell::Create, 0, false},
    {"Linked", ROW_INT, &IntCell::Create, 0, false},
    {"Size", ROW_NODE, &PopupUvSize::Create, 0, false},
    {"RectMode", ROW_ENUM, &ec_TRectMode::Create, 1, true},
    {"OrientHV", ROW_ENUM, &ec_HV::Create, 0, true},
    {"Fix", ROW_INT, &IntCell::Create, 0, true},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
};
// These are half-widths, so with zeros the random change leaves the UVs as they are.
const s_TagRow kRandUVRows[RandUVOpt::TAG_COUNT] = {
    {"PosU", ROW_DBL, &DblCell::Create, 0, false},
    {"PosV", ROW_DBL, &DblCell::Create, 0, false},
    {"Rotate", ROW_DBL, &DblCell::Create, 0, false},
    {"Scale", ROW_DBL, &DblCell::Create, 0, false},
};

const s_TagRow kQuadUVRows[QuadUVOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TQuadMode::Create, 0, false},
    {"QuadTri", ROW_INT, &IntCell::Create, 0, false},
    {"OrientHV", ROW_ENUM, &ec_HV::Create, 0, false},
    {"FlipU", ROW_INT, &IntCell::Create, 0, false},
    {"FlipV", ROW_INT, &IntCell::Create, 0, false},
    {"StretchU", ROW_INT, &IntCell::Create, 0, false},
    {"StretchV", ROW_INT, &IntCell::Create, 0, false},
};
}  // namespace

UVOpt::UVOpt() { AllocTags(); }
UVOpt::~UVOpt() {}
KELBO_CELL_KEYS_DEF(UVOpt, HCell)
void UVOpt::AllocTags() { AllocTagRows(*this, kUVRows, TAG_COUNT); }
void UVOpt::DefaultTags() { DefaultTagRows(*this, kUVRows, TAG_COUNT); }
int UVOpt::StatTagFind273(const char* name) { return FindTagRow(kUVRows, TAG_COUNT, name); }

void UVOpt::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  // Entry 0, "Constr", is the one row of kUVLegacy; for another number the holder keeps what it
  // has.
  if (entry != 0) return;
  holder.ResetObj();
  holder.object = new LegacyTag(*this, CONSTR_VERSION, new IntCell(), DynamicString<char>("Constr"), 0, TagPath());
}

int UVOpt::LegacyTagFindByVerName(double version, const char* name, double maxDelta) {
  // Passes false and 0 where the search with a key passes true and the key.
  return LegacyTagFindFnc(kUVLegacy, 1, version, name, false, 0, maxDelta);
}

int UVOpt::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) {
  return LegacyTagFindFnc(kUVLegacy, 1, version, name, true, key, maxDelta);
}

PopupUvSize::~PopupUvSize() {}
KELBO_CELL_KEYS_DEF(PopupUvSize, RectToolSize)
bool PopupUvSize::IsPopupCell() const { return true; }
const PresetPopupCellManager* PopupUvSize::PopupManager() const { return &popup; }
PresetPopupCellManager* PopupUvSize::PopupManagerM() { return &popup; }

KELBO_ENUM_CELL_DEF(ec_UVRectMode)

KELBO_TAG_ROWS_OPT_DEF(UVUtilOpt, kUVUtilRows)
KELBO_TAG_ROWS_OPT_DEF(RectUVOpt, kRectUVRows)
KELBO_TAG_ROWS_OPT_DEF(QuadUVOpt, kQuadUVRows)
KELBO_ENUM_CELL_DEF(ec_TQuadMode)

int QuadUVOpt::StretchMode(int stretchU, int stretchV) {
  // A nonzero flag counts as set, whatever its value: (1, 0) gives 3, (0, 1) gives 4, (2, 1) gives
  // 5 and (0, 0) gives 0.
  if (stretchU) return stretchV ? 5 : 3;
  return stretchV ? 4 : 0;
}
KELBO_TAG_ROWS_OPT_DEF(RandUVOpt, kRandUVRows)

Tag* UVUtilOptTag(int i) { return Opt::ChildTag<UVUtilOpt>(Opt::TAG_UTIL_UV, i); }
// The index belongs to the child's own enum: 0 is "UvMode" here, but "Mode" for the quad options
// and "PosU" for the random ones.
Tag* RectUVOptTag(int i) { return Opt::ChildTag<RectUVOpt>(Opt::TAG_RECT_UV, i); }
Tag* QuadUVOptTag(int i) { return Opt::ChildTag<QuadUVOpt>(Opt::TAG_QUAD_UV, i); }
Tag* RandUVOptTag(int i) { return Opt::ChildTag<RandUVOpt>(Opt::TAG_RAND_UV, i); }
