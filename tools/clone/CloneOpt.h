#pragma once
// The option cells of the clone tools.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"

// Where copies come from: "Type" (ec_SceneLib), "Axis" (the view axis of the source frame, read
// modulo 8), "Pivot" (fractions of the source box), "Scale", "Instance" (library 3D shapes placed
// as instances; the defaults keep it) and "NurbsDiv" (divisions of the pick area's surfaces).
KELBO_TAG_ROWS_OPT_CELL(CloneSrcOpt, 0x9445acce31183191ull, TAG_TYPE, TAG_AXIS, TAG_PIVOT, TAG_SCALE,
                        TAG_INSTANCE, TAG_NURBS_DIV)
// Copies along a rail: "Spacing" (ec_CloneSpacing), "Priority" (ec_ClonePriority), "Scaling",
// "Count" (TAG_COPY_COUNT), "Gap" and "Align" (ec_CloneAlign).
KELBO_TAG_ROWS_OPT_CELL(CloneRailOpt, 0x9cb6638677dccd3ull, TAG_SPACING, TAG_PRIORITY, TAG_SCALING,
                        TAG_COPY_COUNT, TAG_GAP, TAG_ALIGN)
// Randomness of each copy: "Enabled", "Pos" (largest offsets along the copy's axes; the defaults
// keep it), "Rot" (largest turn about its K) and "Scale" (largest change of its scale).
KELBO_TAG_ROWS_OPT_CELL(CloneRandOpt, 0xacccbfd892ab7a22ull, TAG_ENABLED, TAG_POS, TAG_ROT, TAG_SCALE)
// Collisions of placed instances: "Type" (ec_CollType), "Ratio", "Self" and "Scene" (ec_CloneColl)
// and "Boolean".
KELBO_TAG_ROWS_OPT_CELL(CloneCollOpt, 0x13f854cbbfc70689ull, TAG_TYPE, TAG_RATIO, TAG_SELF, TAG_SCENE,
                        TAG_BOOLEAN)
// The point clone: "RotHnd" (the placing tool turns the copy), "RandRot" (largest random turn)
// and "RandScale" (largest random change of the scale, a fraction).
KELBO_TAG_ROWS_OPT_CELL(PointCloneOpt, 0xea21618e1445bfabull, TAG_ROT_HND, TAG_RAND_ROT, TAG_RAND_SCALE)
// The line clone: "Mode" (ec_LineType: the rail through the chain is straight, a weighted curve
// or an interpolating spline) and "ScaleEnd" (the last copy's scale relative to the first).
KELBO_TAG_ROWS_OPT_CELL(LineCloneOpt, 0x866bc0f1706e5697ull, TAG_MODE, TAG_SCALE_END)
// The grid: "Spacing" (ec_CloneSpacing), "Priority" (ec_ClonePriority), "Scaling", the counts
// and gaps per axis, "DriftX" (a fraction of the X step), "Zipper" (only odd rows drift) and
// "ShowDim" (kept for the panel).
KELBO_TAG_ROWS_OPT_CELL(ArrayCloneOpt, 0xdc8e0ed270ef0fe2ull, TAG_SPACING, TAG_PRIORITY, TAG_SCALING,
                        TAG_COUNT_X, TAG_COUNT_Y, TAG_COUNT_Z, TAG_GAP_X, TAG_GAP_Y, TAG_GAP_Z, TAG_DRIFT_X,
                        TAG_ZIPPER, TAG_SHOW_DIM)
// The radial clone: "Count", "DepthType" (ec_2D3D) and "Depth" (the rise over the whole angle),
// "Spiral" with "RadiusEnd" (the end radius as a fraction of the radius), "ScaleEnd", and
// "ShowRad" and "ShowAng" (kept, never read).
KELBO_TAG_ROWS_OPT_CELL(RadialCloneOpt, 0x1c015595d368da2full, TAG_COPY_COUNT, TAG_DEPTH_TYPE, TAG_DEPTH,
                        TAG_SPIRAL, TAG_RADIUS_END, TAG_SCALE_END, TAG_SHOW_RAD, TAG_SHOW_ANG)
// The surface clone: "CountMode" (ec_CloneSurCount: copies in all, or per unit of area),
// "Count", "RandRot" (a random turn about the surface normal) and "RandScale" (the spread of a
// random uniform scale).
KELBO_TAG_ROWS_OPT_CELL(SurfaceCloneOpt, 0x929712394df3bfecull, TAG_COUNT_MODE, TAG_COPY_COUNT, TAG_RAND_ROT,
                        TAG_RAND_SCALE)
