/*
 * Defines the option cells of the primitive tools and the lookups that fetch their tags. The
 * tables describe the tags of three cells, and the macros tie each table to its class. The lookups
 * go from the global options through the child cell to the tag, and give null when the options or
 * the child are missing.
 */
#include "tools/primitives/PrimOpt.h"

#include "cells/ValueCells.h"
#include "options/Opt.h"
#include "tools/construction/ToolSize.h"

namespace {

// Rows are found by position, so their order must follow the tag indices of the class. A row too
// many fails to compile, but a missing one only leaves a zero-filled row at the end.
const s_TagRow kPrimRows[PrimOpt::TAG_COUNT] = {
    {"CurPolBoolean", ROW_INT, &IntCell::Create, 0, false},
    {"CurBoolean", ROW_INT, &IntCell::Create, 0, false},
    {"CurUcsPol", ROW_INT, &IntCell::Create, 0, false},
    {"DepthType", ROW_ENUM, &ec_2D3D::Create, 0, false},
    {"Depth", ROW_DBL, &DistCell::Create, 0.0, false},
};

// "Mode" starts at 1 here, unlike the arc's, which starts at 0.
const s_TagRow kRectRows[RectObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TRectMode::Create, 1, false},
    {"OrientHV", ROW_ENUM, &ec_HV::Create, 0, false},
    {"Prim", ROW_INT, &IntCell::Create, 0, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
};

const s_TagRow kArcRows[ArcObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TArcMode::Create, 0, false},
    {"DepthType", ROW_ENUM, &ec_2D3D::Create, 0, false},
    {"Depth", ROW_DBL, &DistCell::Create, 0.0, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
    {"ShowAng", ROW_INT, &IntCell::Create, 0, false},
};

}  // namespace

KELBO_TAG_ROWS_OPT_DEF(PrimOpt, kPrimRows)
KELBO_OPT_CELL_DEF(LineObjOpt, HCell)
KELBO_TAG_ROWS_OPT_DEF(RectObjOpt, kRectRows)

Tag* PrimOptTag(int i) {
  PrimOpt* p = g_opt.object ? g_opt.object->ChildAs<PrimOpt>(Opt::TAG_PRIM) : nullptr;
  return p ? p->TagAt(i) : nullptr;
}

Tag* RectOptTag(int i) {
  RectObjOpt* r = g_opt.object ? g_opt.object->ChildAs<RectObjOpt>(Opt::TAG_RECT) : nullptr;
  return r ? r->TagAt(i) : nullptr;
}
KELBO_TAG_ROWS_OPT_DEF(ArcObjOpt, kArcRows)

Tag* ArcOptTag(int i) {
  ArcObjOpt* a = g_opt.object ? g_opt.object->ChildAs<ArcObjOpt>(Opt::TAG_ARC) : nullptr;
  return a ? a->TagAt(i) : nullptr;
}
KELBO_OPT_CELL_DEF(CircObjOpt, HCell)
KELBO_OPT_CELL_DEF(PolObjOpt, HCell)
KELBO_OPT_CELL_DEF(BoxObjOpt, HCell)
KELBO_OPT_CELL_DEF(CylObjOpt, HCell)
KELBO_OPT_CELL_DEF(SphObjOpt, HCell)
KELBO_OPT_CELL_DEF(ArcsecObjOpt, HCell)
KELBO_OPT_CELL_DEF(PipeObjOpt, HCell)
KELBO_ENUM_CELL_DEF(ec_RefToolMode)
