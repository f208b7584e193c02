/*
 * Holds the tables that give each clone option cell its tag names, value types and defaults, and
 * defines the cell classes on top of them. A row's position is its tag index, so the tables and
 * the tag lists in the header must change together. Most classes are defined from their table by
 * one macro; CloneSrcOpt is written out because its pivot is a vector and its reset needs code of
 * its own.
 */
#include "tools/clone/CloneOpt.h"

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "tools/clone/CollType.h"
#include "tools/framework/CsToolModes.h"

namespace {

Cell* NewSrcPivot() {
  Vec3DCell* c = new Vec3DCell();
  // The middle of the source box in x and y and its lowest z: a box of 4 by 6 by 2 is held at (2,
  // 3, 0) from its minimum corner. DefaultTags repeats this value, so the two must be changed
  // together.
  c->Ini(Vec3<double>(0.5, 0.5, 0.0));
  return c;
}

Cell* NewRandPos() {
  Vec3DCell* c = new Vec3DCell();
  c->Ini(Vec3<double>(0, 0, 0));
  return c;
}

// Rows the defaults leave alone are ROW_TEXT: "Instance" and "Pos" keep their values, "Pivot"
// is reset by CloneSrcOpt::DefaultTags itself.
const s_TagRow kCloneSrcRows[CloneSrcOpt::TAG_COUNT] = {
    {"Type", ROW_ENUM, &ec_SceneLib::Create, 0, false},
    {"Axis", ROW_INT, &IntCell::Create, 0, false},
    {"Pivot", ROW_TEXT, &NewSrcPivot, 0, false},
    {"Scale", ROW_DBL, &DblCell::Create, 1.0, false},
    {"Instance", ROW_TEXT, &IntCell::Create, 0, false},
    {"NurbsDiv", ROW_INT, &IntCell::Create, 16, false},
};

// Align starts at 1, the value for which copies are measured on the flattened rail.
const s_TagRow kCloneRailRows[CloneRailOpt::TAG_COUNT] = {
    {"Spacing", ROW_ENUM, &ec_CloneSpacing::Create, 0, false},
    {"Priority", ROW_ENUM, &ec_ClonePriority::Create, 0, false},
    {"Scaling", ROW_INT, &IntCell::Create, 1, false},
    {"Count", ROW_INT, &IntCell::Create, 3, false},
    {"Gap", ROW_DBL, &DistCell::Create, 0.0, false},
    {"Align", ROW_ENUM, &ec_CloneAlign::Create, 1, false},
};

// The amounts are upper limits, so 0 means no variation. A reset switches Enabled off but keeps
// Pos, so offsets set earlier are still there when it is switched on again.
const s_TagRow kCloneRandRows[CloneRandOpt::TAG_COUNT] = {
    {"Enabled", ROW_INT, &IntCell::Create, 0, false},
    {"Pos", ROW_TEXT, &NewRandPos, 0, false},
    {"Rot", ROW_DBL, &AngleCell::Create, 0.0, false},
    {"Scale", ROW_DBL, &DblCell::Create, 0.0, false},
};

// Type 0 makes CloneObj::IsColl false, so the other rows have no say until a type is chosen.
// Boolean here is a different tag from the clone object's own Boolean.
const s_TagRow kCloneCollRows[CloneCollOpt::TAG_COUNT] = {
    {"Type", ROW_ENUM, &ec_CollType::Create, 0, false},
    {"Ratio", ROW_DBL, &DblCell::Create, 1.0, false},
    {"Self", ROW_ENUM, &ec_CloneColl::Create, 0, false},
    {"Scene", ROW_ENUM, &ec_CloneColl::Create, 0, false},
    {"Boolean", ROW_INT, &IntCell::Create, 1, false},
};

const s_TagRow kPointCloneRows[PointCloneOpt::TAG_COUNT] = {
    {"RotHnd", ROW_INT, &IntCell::Create, 0, false},
    {"RandRot", ROW_DBL, &AngleCell::Create, 0.0, false},
    {"RandScale", ROW_DBL, &DblCell::Create, 0.0, false},
};

// The counts give a flat grid of 3 * 3 * 1 = 9 places. Zipper is on from the start but has nothing
// to shift while DriftX is 0.
const s_TagRow kArrayCloneRows[ArrayCloneOpt::TAG_COUNT] = {
    {"Spacing", ROW_ENUM, &ec_CloneSpacing::Create, 0, false},
    {"Priority", ROW_ENUM, &ec_ClonePriority::Create, 0, false},
    {"Scaling", ROW_INT, &IntCell::Create, 1, false},
    {"CountX", ROW_INT, &IntCell::Create, 3, false},
    {"CountY", ROW_INT, &IntCell::Create, 3, false},
    {"CountZ", ROW_INT, &IntCell::Create, 1, false},
    {"GapX", ROW_DBL, &DistCell::Create, 0.0, false},
    {"GapY", ROW_DBL, &DistCell::Create, 0.0, false},
    {"GapZ", ROW_DBL, &DistCell::Create, 0.0, false},
    {"DriftX", ROW_DBL, &DistCell::Create, 0.0, false},
    {"Zipper", ROW_INT, &IntCell::Create, 1, false},
    {"ShowDim", ROW_INT, &IntCell::Create, 0, false},
};

// A ScaleEnd of 1 leaves the last copy as large as the first.
const s_TagRow kLineCloneRows[LineCloneOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_LineType::Create, 0, false},
    {"ScaleEnd", ROW_DBL, &DblCell::Create, 1.0, false},
};

// RadiusEnd is a fraction of the radius, so its 0 stands for a spiral that ends at the centre.
const s_TagRow kRadialCloneRows[RadialCloneOpt::TAG_COUNT] = {
    {"Count", ROW_INT, &IntCell::Create, 3, false},
    {"DepthType", ROW_ENUM, &ec_2D3D::Create, 0, false},
    {"Depth", ROW_DBL, &DistCell::Create, 0.0, false},
    {"Spiral", ROW_INT, &IntCell::Create, 0, false},
    {"RadiusEnd", ROW_DBL, &DblCell::Create, 0.0, false},
    {"ScaleEnd", ROW_DBL, &DblCell::Create, 1.0, false},
    {"ShowRad", ROW_INT, &IntCell::Create, 0, false},
    {"ShowAng", ROW_INT, &IntCell::Create, 0, false},
};

// RandRot is an integer here, not an angle limit as in the point clone's row of the same name.
const s_TagRow kSurfaceCloneRows[SurfaceCloneOpt::TAG_COUNT] = {
    {"CountMode", ROW_ENUM, &ec_CloneSurCount::Create, 0, false},
    {"Count", ROW_INT, &IntCell::Create, 16, false},
    {"RandRot", ROW_INT, &IntCell::Create, 0, false},
    {"RandScale", ROW_DBL, &DblCell::Create, 0.0, false},
};

}  // namespace

CloneSrcOpt::CloneSrcOpt() { AllocTags(); }
CloneSrcOpt::~CloneSrcOpt() {}
KELBO_CELL_KEYS_DEF(CloneSrcOpt, HCell)
void CloneSrcOpt::AllocTags() { AllocTagRows(*this, kCloneSrcRows, TAG_COUNT); }

void CloneSrcOpt::DefaultTags() {
  for (int i = TAG_COUNT - 1; i >= 0; --i) {
    if (i != TAG_PIVOT) {
      DefaultTagRow(*this, kCloneSrcRows, i);
      continue;
    }
    Tag* t = TagAt(i);
    Cell* c = t ? t->value.object : nullptr;
    // The key is compared before the cast, so a tag that holds another kind of cell, or none, is
    // left as it is.
    if (!c || c->CellSKey() != Vec3DCell::SKEY) continue;
    static_cast<Vec3DCell*>(c)->Ini(Vec3<double>(0.5, 0.5, 0.0));
    // The vector was written straight into the cell, so the tag is marked by hand; code that tests
    // IsDirty would otherwise miss the reset.
    t->Dirty();
  }
}

KELBO_TAG_ROWS_OPT_DEF(CloneRailOpt, kCloneRailRows)
KELBO_TAG_ROWS_OPT_DEF(CloneRandOpt, kCloneRandRows)
KELBO_TAG_ROWS_OPT_DEF(CloneCollOpt, kCloneCollRows)
KELBO_TAG_ROWS_OPT_DEF(PointCloneOpt, kPointCloneRows)
KELBO_TAG_ROWS_OPT_DEF(LineCloneOpt, kLineCloneRows)
KELBO_TAG_ROWS_OPT_DEF(ArrayCloneOpt, kArrayCloneRows)
KELBO_TAG_ROWS_OPT_DEF(RadialCloneOpt, kRadialCloneRows)
KELBO_TAG_ROWS_OPT_DEF(SurfaceCloneOpt, kSurfaceCloneRows)
