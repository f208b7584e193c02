/*
 * Defines the option groups of the primitive tools as tables, with one row for each tag. A row
 * gives the tag's name, its kind of value, the function that creates the cell and a number to go
 * with it. The macros below join each table to its options class, and the accessor functions fetch
 * a tag from the matching child of the options tree by its index. Tools, objects and panels
 * elsewhere reach these settings through those indices, so the order of the rows matters as much
 * as their content.
 */
#include "tools/framework/PrimOpt.h"

#include "cells/ValueCells.h"
#include "document/BoxPrim.h"
#include "document/CylPrim.h"
#include "document/PipePrim.h"
#include "document/TCirMode.h"
#include "options/Opt.h"
#include "tools/construction/ToolSize.h"

namespace {

// The array bound catches a row too many but not one too few: a missing last row would be filled
// with zeros and have no name or creator. PrimCurPanelGet shows the freeze error only when both
// "CurPolBoolean" and "CurBoolean" are not 0, and ConnectToolDepth links a tool's depth to the
// last two rows.
const s_TagRow kPrimRows[PrimOpt::TAG_COUNT] = {
    {"CurPolBoolean", ROW_INT, &IntCell::Create, 0, false},
    {"CurBoolean", ROW_INT, &IntCell::Create, 0, false},
    {"CurUcsPol", ROW_INT, &IntCell::Create, 0, false},
    {"DepthType", ROW_ENUM, &ec_2D3D::Create, 0, false},
    {"Depth", ROW_DBL, &DistCell::Create, 0.0, false},
};

// "Prim" is a plain integer here, while the box and cylinder tables use enumeration cells under
// the same name.
const s_TagRow kRectRows[RectObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TRectMode::Create, 1, false},
    {"OrientHV", ROW_ENUM, &ec_HV::Create, 0, false},
    {"Prim", ROW_INT, &IntCell::Create, 0, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
};

// The names and their order match the rectangle's rows, so an index means the same in both, but
// the "Prim" values are of different classes. "Mode" is the one row in these tables whose last
// field is true.
const s_TagRow kBoxRows[BoxObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TRectMode::Create, 1, true},
    {"OrientHV", ROW_ENUM, &ec_HV::Create, 0, false},
    {"Prim", ROW_ENUM, &ec_BoxPrim::Create, 0, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
};

// The depth pair repeats the cell types of the shared "Prim" group but is separate from it:
// ConnectToolDepth follows the shared pair and not this one.
const s_TagRow kArcRows[ArcObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TArcMode::Create, 0, false},
    {"DepthType", ROW_ENUM, &ec_2D3D::Create, 0, false},
    {"Depth", ROW_DBL, &DistCell::Create, 0.0, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
    {"ShowAng", ROW_INT, &IntCell::Create, 0, false},
};

// Rows stand two to a line and count from left to right, so "Degree" is index 2 and "ShowId" is
// index 6. "Mode" is an integer cell here, unlike the enumeration used for it in the other tables
// that have one.
const s_TagRow kLineRows[LineObjOpt::TAG_COUNT] = {
    {"Mode", ROW_INT, &IntCell::Create, 0, false},     {"LegacySpline", ROW_INT, &IntCell::Create, 0, false},
    {"Degree", ROW_INT, &IntCell::Create, 3, false},   {"ShowDist", ROW_INT, &IntCell::Create, 0, false},
    {"ShowAng", ROW_INT, &IntCell::Create, 0, false},  {"ShowWi", ROW_INT, &IntCell::Create, 0, false},
    {"ShowId", ROW_INT, &IntCell::Create, 0, false},
};

// Counted across the lines, "ShowDist" is index 2, whereas it is index 3 in the line table.
const s_TagRow kPolRows[PolObjOpt::TAG_COUNT] = {
    {"Join", ROW_INT, &IntCell::Create, 1, false},     {"Align", ROW_INT, &IntCell::Create, 1, false},
    {"ShowDist", ROW_INT, &IntCell::Create, 0, false}, {"ShowAng", ROW_INT, &IntCell::Create, 0, false},
    {"ShowId", ROW_INT, &IntCell::Create, 0, false},
};

// The circle, cylinder and sphere tables create "Mode" with the same enumeration class, so its
// values have one meaning in all three.
const s_TagRow kCircRows[CircObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TCirMode::Create, 0, false},
    {"ShowRad", ROW_INT, &IntCell::Create, 0, false},
};

// "Prim" stands at index 1 here and at 2 in the box table, so an index from one class must not be
// used with another.
const s_TagRow kCylRows[CylObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TCirMode::Create, 0, false},
    {"Prim", ROW_ENUM, &ec_CylPrim::Create, 0, false},
    {"Sides", ROW_INT, &IntCell::Create, 4, false},
    {"Offset", ROW_DBL, &DistCell::Create, 0.1, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
};

const s_TagRow kSphRows[SphObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TCirMode::Create, 0, false},
    {"Sides", ROW_INT, &IntCell::Create, 4, false},
    {"ShowRad", ROW_INT, &IntCell::Create, 0, false},
};

// "Mode" shares the arc's enumeration class but carries 2 where the arc has 0. Counted across the
// lines, "InvRad" is index 3.
const s_TagRow kArcsecRows[ArcsecObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_TArcMode::Create, 2, false},  {"Sides", ROW_INT, &IntCell::Create, 4, false},
    {"Invert", ROW_INT, &IntCell::Create, 0, false},     {"InvRad", ROW_DBL, &DistCell::Create, 1.0, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},    {"ShowAng", ROW_INT, &IntCell::Create, 0, false},
};

// "Offset" is created as a DblCell, while "Width" here and the cylinder's "Offset" are DistCells.
// A match by name and exact class, as in ConnectByName, would therefore not link the two offsets.
const s_TagRow kPipeRows[PipeObjOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_PipePrim::Create, 0, false},
    {"RailDiv", ROW_INT, &IntCell::Create, 4, false},
    {"ShapeType", ROW_ENUM, &ec_PipeShape::Create, 0, false},
    {"Sides", ROW_INT, &IntCell::Create, 4, false},
    {"Width", ROW_DBL, &DistCell::Create, 0.1, false},
    {"OfsMode", ROW_ENUM, &ec_PipeOffset::Create, 0, false},
    {"Offset", ROW_DBL, &DblCell::Create, 0.5, false},
    {"ShowId", ROW_INT, &IntCell::Create, 0, false},
    {"ShowDist", ROW_INT, &IntCell::Create, 0, false},
    {"ShowAng", ROW_INT, &IntCell::Create, 0, false},
    {"ShowWght", ROW_INT, &IntCell::Create, 0, false},
    {"ShowRad", ROW_INT, &IntCell::Create, 0, false},
};

}  // namespace

// Class and table have to be paired with care: the rectangle and box tables both have four rows,
// so a mix-up of those two would not show in the row count.
KELBO_TAG_ROWS_OPT_DEF(PrimOpt, kPrimRows)
KELBO_TAG_ROWS_OPT_DEF(LineObjOpt, kLineRows)
KELBO_TAG_ROWS_OPT_DEF(RectObjOpt, kRectRows)

Tag* PrimOptTag(int i) { return Opt::ChildTag<PrimOpt>(Opt::TAG_PRIM, i); }
// The template class and the child constant must name the same group, and i comes from that
// class's own enumeration. "ShowDim", for example, is index 3 for the rectangle and 4 for the
// cylinder. The callers shown test the result for null before using it.
Tag* RectOptTag(int i) { return Opt::ChildTag<RectObjOpt>(Opt::TAG_RECT, i); }
Tag* LineOptTag(int i) { return Opt::ChildTag<LineObjOpt>(Opt::TAG_LINE, i); }
Tag* PolOptTag(int i) { return Opt::ChildTag<PolObjOpt>(Opt::TAG_POL, i); }
Tag* CircOptTag(int i) { return Opt::ChildTag<CircObjOpt>(Opt::TAG_CIRC, i); }
Tag* CylOptTag(int i) { return Opt::ChildTag<CylObjOpt>(Opt::TAG_CYL, i); }
Tag* BoxOptTag(int i) { return Opt::ChildTag<BoxObjOpt>(Opt::TAG_BOX, i); }
Tag* ArcOptTag(int i) { return Opt::ChildTag<ArcObjOpt>(Opt::TAG_ARC, i); }
KELBO_TAG_ROWS_OPT_DEF(ArcObjOpt, kArcRows)
KELBO_TAG_ROWS_OPT_DEF(CircObjOpt, kCircRows)
KELBO_TAG_ROWS_OPT_DEF(PolObjOpt, kPolRows)
KELBO_TAG_ROWS_OPT_DEF(BoxObjOpt, kBoxRows)
KELBO_TAG_ROWS_OPT_DEF(CylObjOpt, kCylRows)
KELBO_TAG_ROWS_OPT_DEF(SphObjOpt, kSphRows)
KELBO_TAG_ROWS_OPT_DEF(ArcsecObjOpt, kArcsecRows)
Tag* SphOptTag(int i) { return Opt::ChildTag<SphObjOpt>(Opt::TAG_SPH, i); }
// The arc section has its own child beside the arc's, and "ShowAng" is index 5 in this one and 4
// in the other.
Tag* ArcsecOptTag(int i) { return Opt::ChildTag<ArcsecObjOpt>(Opt::TAG_ARCSEC, i); }
KELBO_TAG_ROWS_OPT_DEF(PipeObjOpt, kPipeRows)
Tag* PipeOptTag(int i) { return Opt::ChildTag<PipeObjOpt>(Opt::TAG_PIPE, i); }
KELBO_ENUM_CELL_DEF(ec_RefToolMode)
