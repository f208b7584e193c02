#pragma once
// The size cells of the circle and arc input tools (the rectangle's are in RectToolSize.h) and the
// rectangle input mode. Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/CsToolModes.h"

// Rectangle input: 0 "Cent" from the centre, 1 "Corn" from a corner, 2 "Rot" rotated from a base edge.
KELBO_ENUM_CELL(ec_TRectMode, 0x64f16b900d28cd3cull, 3)
// The arc input's numbers: "Radius", the signed sweep "Angle" (radians, anticlockwise about the
// tool Z axis, any number of turns), "Spiral" and the spiral's end radius "RadiusEnd" as a factor.
KELBO_TAG_ROWS_OPT_CELL(ArcToolSize, 0xe03705ad3574711cull, TAG_RADIUS, TAG_ANGLE, TAG_SPIRAL, TAG_RADIUS_END)
// Arc input: 0 "3pnt" three points, 1 "tan" tangent, 2 "angle" centre and angle.
KELBO_ENUM_CELL(ec_TArcMode, 0xa06e509ce2742276ull, 3)
// The radii of the circle input: "RadiusA" (the radius; along I in the elliptic mode) and
// "RadiusB" (along J, elliptic only), both distances of 0.
KELBO_TAG_ROWS_OPT_CELL(CircToolSize, 0x349eed6e7eb7f77ull, TAG_RADIUS_A, TAG_RADIUS_B)
