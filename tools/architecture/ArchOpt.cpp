/*
 * Defines the tag tables of the window, window-door, floor and wall options and ties each to its
 * class with KELBO_TAG_ROWS_OPT_DEF. The functions around them read those options, mostly starting
 * at the global root g_opt, which may be null. A missing root, tag or value leads to a fallback
 * and not to a failure: a fixed wall surface name, mode 0, or a root path left out of the panel.
 */
#include "tools/architecture/ArchOpt.h"

#include <cstring>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "cells/TagValue.h"
#include "document/Wrap.h"
#include "host/panel/NumPanel.h"
#include "options/DistSize1D.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/architecture/WinDoorOpt.h"
#include "tools/architecture/WindowOpt.h"
#include "tools/construction/RectToolSize.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/CsToolModes.h"
#include "ui/UiCells.h"

namespace {

// A row's position is its tag index, so the order must match the TAG_ constants of the class. Too
// many rows for TAG_COUNT do not compile, but missing ones are silently filled with zeros and null
// pointers.
const s_TagRow kWindowObjRows[WindowObjOpt::TAG_COUNT] = {
    {"Name", ROW_TEXT, &StringCell::Create, 0, false},
    {"DrillMode", ROW_ENUM, &ec_DrillMode::Create, 1, false},
    {"DrillDepth", ROW_DBL, &DistCell::Create, 0, false},
    {"Offset", ROW_DBL, &DblCell::Create, 0, false},
    {"Size", ROW_NODE, &PopupRectToolSize::Create, 0, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
    {"Preset", ROW_NODE, &PopupWindowOpt::Create, 0, false},
};

// After six common rows come three groups of four, Enabled, View, Offset and Rot, numbered 0 to 2.
// Only Enabled0 carries a 1. A row added to one group shifts the index of all that follow.
const s_TagRow kWinDoorObjRows[WinDoorObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TRectMode::Create, 1, false},
    {"OrientHV", ROW_ENUM, &ec_HV::Create, 0, false},
    {"DrillMode", ROW_ENUM, &ec_DrillMode::Create, 1, false},
    {"DrillDepth", ROW_DBL, &DistCell::Create, 0, false},
    {"Size", ROW_NODE, &PopupRectToolSize::Create, 0, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
    {"Enabled0", ROW_BOOL, &BoolCell::Create, 1, false},
    {"View0", ROW_NODE, &WinDoorView::Create, 0, false},
    {"Offset0", ROW_DBL, &DistCell::Create, 0, false},
    {"Rot0", ROW_INT, &IntCell::Create, 0, false},
    {"Enabled1", ROW_BOOL, &BoolCell::Create, 0, false},
    {"View1", ROW_NODE, &WinDoorView::Create, 0, false},
    {"Offset1", ROW_DBL, &DistCell::Create, 0, false},
    {"Rot1", ROW_INT, &IntCell::Create, 0, false},
    {"Enabled2", ROW_BOOL, &BoolCell::Create, 0, false},
    {"View2", ROW_NODE, &WinDoorView::Create, 0, false},
    {"Offset2", ROW_DBL, &DistCell::Create, 0, false},
    {"Rot2", ROW_INT, &IntCell::Create, 0, false},
};

const s_TagRow kFloorRows[FloorObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_FloorMode::Create, 1, false},
    {"Reduce", ROW_INT, &IntCell::Create, 1, false},
    {"Offset", ROW_DBL, &DistCell::Create, 0, false},
    {"Count", ROW_INT, &IntCell::Create, 1, false},
    {"Mode2D3D", ROW_INT, &IntCell::Create, 1, false},
    {"Thickness", ROW_DBL, &DistCell::Create, 0.2, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 1, false},
};

// RightSurf stands before LeftSurf, and the class constants must keep that order or the two wall
// names change places. HeightType and Height are the only rows in these tables with the last flag
// set.
const s_TagRow kWallRows[WallObjOpt::TAG_COUNT] = {
    {"CustSurf", ROW_INT, &IntCell::Create, 0, false},
    {"RightSurf", ROW_TEXT, &StringCell::Create, 0, false},
    {"LeftSurf", ROW_TEXT, &StringCell::Create, 0, false},
    {"Side", ROW_ENUM, &ec_LRC::Create, 2, false},
    {"Width", ROW_NODE_FIRST, &PopupDistSize1D::Create, 0.2, false},
    {"HeightType", ROW_ENUM, &ec_2D3D::Create, 1, true},
    {"Height", ROW_DBL, &DistCell::Create, 2.5, true},
    {"ShowId", ROW_INT, &IntCell::Create, 0, false},
    {"ShowDist", ROW_INT, &IntCell::Create, 0, false},
    {"ShowAng", ROW_INT, &IntCell::Create, 0, false},
};

// The name a text tag holds when it is not empty and ends within its count, else fallback.
void WallSurfName(const Tag* t, const char* fallback, DynamicString<char>& out) {
  // A null tag and a tag without a value both end up as null here and take the fallback.
  const Cell* c = t ? t->value.object : nullptr;
  // The key check has to come before the cast, because the tag's value may be a cell of another
  // type.
  if (c && IsKindOfKey(c->CellSKey(), StringCell::SKEY)) {
    const DynamicString<char>& s = static_cast<const StringCell*>(c)->value;
    // Text() is handed on as a C string, so a terminator must lie within Count() characters. A
    // count of 4 holding O, a, k and a zero passes; a count of 3 without the zero takes the
    // fallback.
    if (!s.IsEmpty() && std::memchr(s.Text(), 0, size_t(s.Count())) != nullptr) {
      out.SetString(s.Text());
      return;
    }
  }
  // Reached by each case that found no usable text, so out is set on every path.
  out.SetString(fallback);
}

}  // namespace

KELBO_ENUM_CELL_DEF(ec_DrillMode)
KELBO_ENUM_CELL_DEF(ec_FloorMode)

KELBO_TAG_ROWS_OPT_DEF(WallObjOpt, kWallRows)

void WallObjOpt::CalcLeftSurf(DynamicString<char>& out) const {
  // The fixed name applies only when the tag holds no usable text. The CustSurf tag is not
  // consulted here.
  WallSurfName(TagAt(TAG_LEFT_SURF), "Left Wall", out);
}
void WallObjOpt::CalcRightSurf(DynamicString<char>& out) const {
  WallSurfName(TagAt(TAG_RIGHT_SURF), "Right Wall", out);
}

Tag* WallOptTag(int i) { return Opt::ChildTag<WallObjOpt>(Opt::TAG_WALL, i); }
// Null when there is no options root, so the result needs a check before use.
WallObjOpt* WallOpt() { return g_opt.object ? g_opt.object->ChildAs<WallObjOpt>(Opt::TAG_WALL) : nullptr; }

KELBO_TAG_ROWS_OPT_DEF(FloorObjOpt, kFloorRows)
Tag* FloorOptTag(int i) { return Opt::ChildTag<FloorObjOpt>(Opt::TAG_FLOOR, i); }

// Goes from the child's name to its tag index, from there to the AutoParentOpt stored in that tag,
// and then to its mode. A break anywhere on the way gives 0, the same answer as a stored mode of
// 0.
int AutoParentMode(const char* child) {
  const Opt* opt = g_opt.object;
  if (!opt) return 0;
  // The lookup requires this output argument; its value is not used.
  int scratch = 0;
  const int i = Opt::StatTagFind910(child, scratch);
  const AutoParentOpt* a = i >= 0 ? TagValueAs<AutoParentOpt>(opt->TagAt(i)) : nullptr;
  const Tag* mode = a ? a->TagAt(AutoParentOpt::TAG_MODE) : nullptr;
  return mode ? mode->Int() : 0;
}
// Mode 0 accepts any node, even null. Every other mode needs a node whose kind is not KIND_NONE.
bool IsAutoParentValid(const char* child, const Wrap* node) {
  return AutoParentMode(child) == 0 || (node && node->kind != Wrap::KIND_NONE);
}

// Gives the panel its root paths: obj and, if present, the PickAutoParent options as data, then
// the global options as settings. Without a panel it does nothing.
void IniAutoParentPanel(HCell& obj, NumPanel* pan, NumPanel& description) {
  if (!pan) return;
  pan->AddTagsRootPath(obj, ROOT_PATH_DATA);
  int scratch = 0;
  const int autoParent = Opt::StatTagFind910("PickAutoParent", scratch);
  // The root is tested before TagAt is called on it, and a name that was not found gives a
  // negative index, which must not reach TagAt.
  const Tag* choice = g_opt.object && autoParent >= 0 ? g_opt.object->TagAt(autoParent) : nullptr;
  if (HCell* a = TagValueAs<HCell>(choice)) pan->AddTagsRootPath(*a, ROOT_PATH_DATA);
  if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  // Comes last, when all the root paths have been added to the panel.
  pan->Ini_DynNumPan_from_StatNumPan(description);
}

KELBO_TAG_ROWS_OPT_DEF(WindowObjOpt, kWindowObjRows)
KELBO_TAG_ROWS_OPT_DEF(WinDoorObjOpt, kWinDoorObjRows)
