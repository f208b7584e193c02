#pragma once
// The option cells of the roofs.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"

// The settings every roof shares: "Type" (ec_RoofType: 0 gabled, 1 hipped, 2 side), the slopes
// "SideSlope", "FrontSlope", "BackSlope" (radians; the ends take their own only with
// "CustFrontBack" set), the display switches of the rectangle, polygon and line roofs, and
// "Unify" (the roof tools build with a boolean).
KELBO_TAG_ROWS_OPT_CELL(RoofOpt, 0xa1f1e5ab22bc86d9ull, TAG_TYPE, TAG_SIDE_SLOPE, TAG_CUST_FRONT_BACK,
                        TAG_FRONT_SLOPE, TAG_BACK_SLOPE, TAG_RECT_SHOW_DIM, TAG_NGON_SHOW_DIM, TAG_LINE_SHOW_ID,
                        TAG_LINE_SHOW_DIST, TAG_LINE_SHOW_ANG, TAG_UNIFY)
// The automatic roof: the ground axis "ObjPortAxis" (a PortAxisOpt) and "MaxIter", the most
// elimination steps of the slope solver.
KELBO_TAG_ROWS_OPT_CELL(AutoRoofObjOpt, 0x90f3d3a0ff3a587bull, TAG_OBJ_PORT_AXIS, TAG_MAX_ITER)
// The extended roof: the ground axis "ObjPortAxis" (a PortAxisOpt), the overhang "Extend" and the
// "Thickness" (distances), and "Reduce", the merge of coplanar neighbours at the end.
KELBO_TAG_ROWS_OPT_CELL(ExtendRoofObjOpt, 0x6ce824d4a40b89daull, TAG_OBJ_PORT_AXIS, TAG_EXTEND, TAG_THICKNESS,
                        TAG_REDUCE)
// The band of the line roof: "Side" (ec_LRC, 2 centred) and "Width".
KELBO_TAG_ROWS_OPT_CELL(LineRoofObjOpt, 0x8c3567ab7b2cc916ull, TAG_SIDE, TAG_WIDTH)
// The polygon roof: the circle input's "Mode" (an option tag), "TipEdge" (ec_RoofTipEdge) and
// "Sides".
KELBO_TAG_ROWS_OPT_CELL(NGonRoofObjOpt, 0x2c1a278892183ba6ull, TAG_MODE, TAG_TIP_EDGE, TAG_SIDES)
// The rectangle roof: the rectangle input's "Mode" and "Size" (a PopupRectToolSize), and the
// ridge direction "OrientHV" (0 along the first side); "Mode" and "OrientHV" are option tags.
KELBO_TAG_ROWS_OPT_CELL(RectRoofObjOpt, 0x483311a0fc63a732ull, TAG_MODE, TAG_SIZE, TAG_ORIENT_HV)

// Without "CustFrontBack" each end slope that differs from the side slope takes it, its tag
// marked dirty.
void RoofEndSlopesFollowSide(RoofOpt& opt);
