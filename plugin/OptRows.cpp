// The options tree's rows in tag order: the name, value class and first value of each of its 90
// children. The order is the stored options file's: append, never reorder.

#include "plugin/OptRows.h"

#include "cells/EnumCells.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "document/DocOpt.h"
#include "mesh/SegFull.h"
#include "nurbs/edits/EditOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/clone/CloneOpt.h"
#include "tools/construction/ToolSize.h"
#include "tools/edit/CutUtilOpt.h"
#include "tools/edit/ProfileTool.h"
#include "tools/framework/PrimOpt.h"
#include "tools/library/LibOpt.h"
#include "tools/library/LibView.h"
#include "tools/measure/MeasureOpt.h"
#include "tools/modify/ModifyOpt.h"
#include "tools/roofs/RoofOpt.h"
#include "tools/stairs/StairOpt.h"
#include "tools/uv/UVOpt.h"

namespace {

// A row carries no tag of its own, so its position in the array is what ties it to a tag: "Global"
// stands at 0, "FreezeErr" at 6. The compiler rejects a row too many but fills a shortage with
// empty rows, so a new tag and its row have to be added together. ROW_NODE rows give 0 as the
// first value, while ROW_NODE_FIRST rows can carry a number for their node, such as 8 for
// "ElementLOpt" and 10 for "ShinglesLibOpt". One class may serve several rows, as UVOpt does for
// four, so the Create function does not tell which row it is.
const s_TagRow kOptRows[Opt::TAG_COUNT] = {
    {"Global", ROW_NODE, &GlobalOpt::Create, 0, false},
    {"SnapData", ROW_NODE, &SnapOpt::Create, 0, false},
    {"BoolAutoParent", ROW_NODE_FIRST, &AutoParentOpt::Create, 0, false},
    {"PickAutoParent", ROW_NODE_FIRST, &AutoParentOpt::Create, 2, false},
    {"WindowAutoParent", ROW_NODE_FIRST, &AutoParentOpt::Create, 2, false},
    {"PolygonsNurbs", ROW_ENUM, &ec_PolysType::Create, 0, true},
    {"FreezeErr", ROW_DBL, &DistCell::Create, 0.05, true},
    {"SketchColor", ROW_INT, &IntCell::Create, 12, false},
    {"AutoLock", ROW_INT, &IntCell::Create, 1, false},
    {"Fix", ROW_INT, &IntCell::Create, 0, true},
    {"RectSize", ROW_NODE, &PopupRectToolSize::Create, 0, true},
    {"ArcSize", ROW_NODE, &ArcToolSize::Create, 0, true},
    {"CircSize", ROW_NODE, &CircToolSize::Create, 0, true},
    {"Doctor", ROW_NODE, &DocObjData::Create, 0, true},
    {"Prim", ROW_NODE, &PrimOpt::Create, 0, true},
    {"BoolOpt", ROW_NODE, &BoolObjOpt::Create, 0, true},
    {"PrimUV", ROW_NODE, &UVOpt::Create, 0, true},
    {"Line", ROW_NODE, &LineObjOpt::Create, 0, true},
    {"Rect", ROW_NODE, &RectObjOpt::Create, 0, true},
    {"Arc", ROW_NODE, &ArcObjOpt::Create, 0, true},
    {"Circ", ROW_NODE, &CircObjOpt::Create, 0, true},
    {"Pol", ROW_NODE, &PolObjOpt::Create, 0, true},
    {"Box", ROW_NODE, &BoxObjOpt::Create, 0, true},
    {"Cyl", ROW_NODE, &CylObjOpt::Create, 0, true},
    {"Sph", ROW_NODE, &SphObjOpt::Create, 0, true},
    {"Arcsec", ROW_NODE, &ArcsecObjOpt::Create, 0, true},
    {"Pipe", ROW_NODE, &PipeObjOpt::Create, 0, true},
    {"PipeRadius", ROW_DBL, &DblCell::Create, 0.2, true},
    {"UtilUV", ROW_NODE, &UVUtilOpt::Create, 0, false},
    {"RectUV", ROW_NODE, &RectUVOpt::Create, 0, false},
    {"QuadUV", ROW_NODE, &QuadUVOpt::Create, 0, true},
    {"RandUV", ROW_NODE, &RandUVOpt::Create, 0, true},
    {"UtilMode", ROW_ENUM, &ec_UtilMode::Create, 0, false},
    {"Modify", ROW_NODE, &ModifyOpt::Create, 0, false},
    {"Cut", ROW_NODE, &CutUtilOpt::Create, 0, true},
    {"ModifySegFull", ROW_ENUM, &ec_SegFull::Create, 0, false},
    {"ArrayCloneCountX", ROW_INT, &IntCell::Create, 2, false},
    {"ArrayCloneCountY", ROW_INT, &IntCell::Create, 2, false},
    {"ArrayCloneCountZ", ROW_INT, &IntCell::Create, 0, false},
    {"ArrayCloneShowDist", ROW_INT, &IntCell::Create, 0, false},
    {"CloneBoolean", ROW_INT, &IntCell::Create, 0, true},
    {"CloneSrc", ROW_NODE, &CloneSrcOpt::Create, 0, true},
    {"CloneLibOpt", ROW_NODE, &LibOpt::Create, 0, true},
    {"CloneRail", ROW_NODE, &CloneRailOpt::Create, 0, true},
    {"CloneRand", ROW_NODE, &CloneRandOpt::Create, 0, true},
    {"CloneColl", ROW_NODE, &CloneCollOpt::Create, 0, true},
    {"VectorCloneCount", ROW_INT, &IntCell::Create, 2, true},
    {"PointClone", ROW_NODE, &PointCloneOpt::Create, 0, true},
    {"LineClone", ROW_NODE, &LineCloneOpt::Create, 0, true},
    {"ArrayClone", ROW_NODE, &ArrayCloneOpt::Create, 0, true},
    {"RadialClone", ROW_NODE, &RadialCloneOpt::Create, 0, true},
    {"SurfaceClone", ROW_NODE, &SurfaceCloneOpt::Create, 0, true},
    {"Join", ROW_NODE, &JoinOpt::Create, 0, false},
    {"Explode", ROW_NODE, &ExplodeOpt::Create, 0, false},
    {"Refine", ROW_NODE, &RefineOpt::Create, 0, true},
    {"Patch", ROW_NODE, &PatchOpt::Create, 0, true},
    {"FlatPatch", ROW_NODE, &FlatPatchOpt::Create, 0, true},
    {"TerPatch", ROW_NODE, &TerPatchOpt::Create, 0, true},
    {"SoftEdg", ROW_NODE, &SoftOpt::Create, 0, true},
    {"Offset", ROW_NODE, &OffsetOpt::Create, 0, true},
    {"Round", ROW_NODE, &RoundObjOpt::Create, 0, true},
    {"Profile", ROW_NODE, &ProfileObjOpt::Create, 0, true},
    {"Extrude", ROW_NODE, &ExtrudeOpt::Create, 0, true},
    {"ProfileAlign", ROW_INT, &IntCell::Create, 0, true},
    {"Info", ROW_NODE, &InfoOpt::Create, 0, false},
    {"Vault", ROW_NODE, &VaultOpt::Create, 0, false},
    {"Wall", ROW_NODE, &WallObjOpt::Create, 0, true},
    {"WallUV", ROW_NODE, &UVOpt::Create, 0, true},
    {"Floor", ROW_NODE, &FloorObjOpt::Create, 0, true},
    {"FloorUV", ROW_NODE, &UVOpt::Create, 0, true},
    {"Window", ROW_NODE, &WindowObjOpt::Create, 0, true},
    {"WinDoor", ROW_NODE, &WinDoorObjOpt::Create, 0, true},
    {"ElemPolInst", ROW_ENUM, &ec_PolInst::Create, 0, true},
    {"ElementLOpt", ROW_NODE_FIRST, &LibOpt::Create, 8, true},
    {"Roof", ROW_NODE, &RoofOpt::Create, 0, true},
    {"RoofUV", ROW_NODE, &UVOpt::Create, 0, true},
    {"AutoRoof", ROW_NODE, &AutoRoofObjOpt::Create, 0, true},
    {"ExtendRoof", ROW_NODE, &ExtendRoofObjOpt::Create, 0, true},
    {"LineRoof", ROW_NODE, &LineRoofObjOpt::Create, 0, true},
    {"NGonRoof", ROW_NODE, &NGonRoofObjOpt::Create, 0, true},
    {"RectRoof", ROW_NODE, &RectRoofObjOpt::Create, 0, true},
    {"ShinglesLibOpt", ROW_NODE_FIRST, &LibOpt::Create, 10, true},
    {"Railing", ROW_NODE, &PopupRailingObjOpt::Create, 0, true},
    {"LineRailing", ROW_NODE, &LineRailingOpt::Create, 0, true},
    {"StairRailing", ROW_NODE, &StairRailingOpt::Create, 0, true},
    {"Fence", ROW_NODE, &FenceObjOpt::Create, 0, true},
    {"Stairs", ROW_NODE, &StairsOpt::Create, 0, true},
    {"Steps", ROW_NODE, &StepsOpt::Create, 0, true},
    {"FurnitureMode", ROW_ENUM, &ec_TRectMode::Create, 1, true},
    {"AddLib", ROW_NODE, &AddLibView::Create, 0, true},
};

}  // namespace

// Hands out the array itself, not a copy. It has static storage, so the pointer stays valid for
// the whole run and the receiver may keep it. No length goes with the pointer: whoever walks the
// rows has to stop at Opt::TAG_COUNT. StartupProgramTables passes the result to Opt::SetRows.
const s_TagRow* OptRows() { return kOptRows; }
