#pragma once
// The option cells of the primitive tools.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"

// The automatic boolean of the curve tools and the depth of the solid primitives: "CurPolBoolean"
// (0 the selected curves, 1 the selected polygons), "CurBoolean" (the mode, 0 off), "CurUcsPol"
// (the work area's polygon switch), "DepthType" (ec_2D3D) and "Depth".
KELBO_TAG_ROWS_OPT_CELL(PrimOpt, 0x435952fdb3646fb2ull, TAG_CUR_POL_BOOLEAN, TAG_CUR_BOOLEAN, TAG_CUR_UCS_POL,
                        TAG_DEPTH_TYPE, TAG_DEPTH)
// The line tool: "Mode" (0 "Line", 1 "Curve", 2 "Spline"), "LegacySpline" (the spline's end
// points), "Degree" (of the curve; 2 or 3 in use) and the four drawing switches.
KELBO_TAG_ROWS_OPT_CELL(LineObjOpt, 0x9f96118ef04a579ull, TAG_MODE, TAG_LEGACY_SPLINE, TAG_DEGREE, TAG_SHOW_DIST,
                        TAG_SHOW_ANG, TAG_SHOW_WI, TAG_SHOW_ID)
// The rectangle tool: "Mode" (ec_TRectMode), "OrientHV" (ec_HV), "Prim" (0 the rectangle, 1 a 1D
// and 2 a 2D library shape; also the library block) and "ShowDim".
KELBO_TAG_ROWS_OPT_CELL(RectObjOpt, 0x72a13d273d19eae2ull, TAG_MODE, TAG_ORIENT_HV, TAG_PRIM, TAG_SHOW_DIM)
// The circle tool: "Mode" (ec_TCirMode, copied into the input at activation) and "ShowRad"
// (kept with the options only).
KELBO_TAG_ROWS_OPT_CELL(CircObjOpt, 0x7bce0da062753580ull, TAG_MODE, TAG_SHOW_RAD)
// The cylinder: "Mode" (ec_TCirMode), "Prim" (ec_CylPrim), "Sides" per quarter circle, the tube's
// "Offset" and "ShowDim", also the circle tool's switch for its distance labels.
KELBO_TAG_ROWS_OPT_CELL(CylObjOpt, 0xd62deb5bc77c303aull, TAG_MODE, TAG_PRIM, TAG_SIDES, TAG_OFFSET, TAG_SHOW_DIM)
// The box tool: "Mode" (ec_TRectMode, an option tag), "OrientHV" (ec_HV), "Prim" (ec_BoxPrim;
// also the library block) and "ShowDim".
KELBO_TAG_ROWS_OPT_CELL(BoxObjOpt, 0xa338cffb59cca072ull, TAG_MODE, TAG_ORIENT_HV, TAG_PRIM, TAG_SHOW_DIM)
class Tag;
// Tag i of the options' "Prim" / "Rect"; null without the options or the tag.
Tag* PrimOptTag(int i);
Tag* RectOptTag(int i);
Tag* LineOptTag(int i);
Tag* PolOptTag(int i);
Tag* CircOptTag(int i);
Tag* CylOptTag(int i);
Tag* BoxOptTag(int i);

// The arc tool: "Mode" (ec_TArcMode), "DepthType" (ec_2D3D), "Depth", "ShowDim" and "ShowAng".
KELBO_TAG_ROWS_OPT_CELL(ArcObjOpt, 0xfa59efb17119e4a0ull, TAG_MODE, TAG_DEPTH_TYPE, TAG_DEPTH, TAG_SHOW_DIM,
                        TAG_SHOW_ANG)
// Tag i of the options' "Arc"; null without the options or the tag.
Tag* ArcOptTag(int i);
// The polygon tool: "Join" (weld with the touching faces), "Align" (face the view) and the three
// drawing switches.
KELBO_TAG_ROWS_OPT_CELL(PolObjOpt, 0x8830b7515282ac5aull, TAG_JOIN, TAG_ALIGN, TAG_SHOW_DIST, TAG_SHOW_ANG,
                        TAG_SHOW_ID)
// The sphere: "Mode" (ec_TCirMode), "Sides" per quarter circle and "ShowRad".
KELBO_TAG_ROWS_OPT_CELL(SphObjOpt, 0x8a6759c239640da2ull, TAG_MODE, TAG_SIDES, TAG_SHOW_RAD)
// The arc section: "Mode" (ec_TArcMode), "Sides" per quarter turn, "Invert" (a band instead of a
// sector), its width "InvRad", and the two drawing switches.
KELBO_TAG_ROWS_OPT_CELL(ArcsecObjOpt, 0x7fd2a213f4cd14dbull, TAG_MODE, TAG_SIDES, TAG_INVERT, TAG_INV_RAD,
                        TAG_SHOW_DIM, TAG_SHOW_ANG)
// Tag i of the options' "Sph" / "Arcsec"; null without the options or the tag.
Tag* SphOptTag(int i);
Tag* ArcsecOptTag(int i);
// The pipe: "Mode" (ec_PipePrim), "RailDiv" (divisions per curved rail piece), "ShapeType"
// (ec_PipeShape), "Sides" per quarter circle, "Width" (side or diameter), "OfsMode"
// (ec_PipeOffset), "Offset" and the five drawing switches.
KELBO_TAG_ROWS_OPT_CELL(PipeObjOpt, 0xeae7c006f5427cdull, TAG_MODE, TAG_RAIL_DIV, TAG_SHAPE_TYPE, TAG_SIDES,
                        TAG_WIDTH, TAG_OFS_MODE, TAG_OFFSET, TAG_SHOW_ID, TAG_SHOW_DIST, TAG_SHOW_ANG,
                        TAG_SHOW_WGHT, TAG_SHOW_RAD)
// Tag i of the options' "Pipe"; null without the options or the tag.
Tag* PipeOptTag(int i);

// The refine tool's mode: 0 "edge", 1 "add", 2 "rem".
KELBO_ENUM_CELL(ec_RefToolMode, 0x87be345196201e18ull, 3)
