/*
 * Builds, at compile time, the array of server records that the host walks to find the plug-in's
 * tools, commands and polygon types. One row list is the source; from it come parallel arrays of
 * names, tag lists and entry functions, in which the same index means the same server. A last step
 * joins them into records that point into those arrays, and ServerDesc exports the result with C
 * linkage. When the host activates a tool or command, the call goes through the build gate to the
 * row's own function, while polygon types are entered directly. Adding a row means raising
 * kServerCount and adjusting the checks that depend on positions.
 */
#include "plugin/ServerTable.h"

#include <array>
#include <utility>

#include "host/BuildGate.h"
#include "host/LwWebCmd.h"
#include "nurbs/host/InstanceType.h"
#include "options/OptionsCmd.h"

#include "nurbs/host/NurbCurveType2.h"
#include "nurbs/host/NurbSurfaceType.h"
#include "tools/architecture/ElementTool.h"
#include "tools/architecture/FloorTool.h"
#include "tools/architecture/FurnitureTool.h"
#include "tools/architecture/WallTool.h"
#include "tools/architecture/WinDoorTool.h"
#include "tools/architecture/WindowTool.h"
#include "tools/clone/CloneToServer.h"
#include "tools/clone/CopyServers.h"
#include "tools/framework/SnapPanel.h"
#include "tools/edit/BoolTool.h"
#include "tools/edit/Boolean2DTool.h"
#include "tools/edit/ConnectCommands.h"
#include "tools/edit/ConvertCommands.h"
#include "tools/edit/CursToSurfTool.h"
#include "tools/edit/CurveConvertTool.h"
#include "tools/edit/DivideTool.h"
#include "tools/edit/EdgeRefine.h"
#include "tools/edit/EdgeShells.h"
#include "tools/edit/EdgeSoftHard.h"
#include "tools/edit/Engraver.h"
#include "tools/edit/ExplodeTools.h"
#include "tools/edit/ExtendTool.h"
#include "tools/edit/ExtrudeServer.h"
#include "tools/edit/ExtrudeTool.h"
#include "tools/edit/FlatPatchServer.h"
#include "tools/edit/FreezeNurbsTool.h"
#include "tools/edit/JoinTools.h"
#include "tools/edit/KnifeTool.h"
#include "tools/edit/MaterialTool.h"
#include "tools/edit/OffsetTool.h"
#include "tools/edit/PatchServer.h"
#include "tools/edit/ProfileServer.h"
#include "tools/edit/QuadNurbsTool.h"
#include "tools/edit/TerrainPatch.h"
#include "tools/edit/ReduceTool.h"
#include "tools/edit/RoundServer.h"
#include "tools/edit/TrimTool.h"
#include "tools/library/AddToLib.h"
#include "tools/library/ArchLib.h"
#include "tools/library/DxfExport.h"
#include "tools/library/DxfImport.h"
#include "tools/library/FreezeInst.h"
#include "tools/library/InstManager.h"
#include "tools/library/NurbsSelFile.h"
#include "tools/measure/AnalyzeTool.h"
#include "tools/measure/AngleDimTool.h"
#include "tools/measure/AreaTool.h"
#include "tools/measure/DistanceTool.h"
#include "tools/measure/LineMagnetTool.h"
#include "tools/measure/DevCommands.h"
#include "tools/measure/MeasureCommands.h"
#include "tools/measure/MeshInfoTool.h"
#include "tools/measure/caphole/CapHoleTool.h"
#include "tools/measure/vault/ValutTool.h"
#include "tools/modify/DragTool.h"
#include "tools/modify/JitterTool.h"
#include "tools/modify/MirrorTool.h"
#include "tools/modify/MoveTool.h"
#include "tools/modify/RotTool.h"
#include "tools/modify/ScaleTool.h"
#include "tools/modify/SelectRandom.h"
#include "tools/modify/SurfaceRandom.h"
#include "tools/primitives/ArcLwTool.h"
#include "tools/primitives/ArcSectionTool.h"
#include "tools/primitives/BoxTool.h"
#include "tools/primitives/CircleLwTool.h"
#include "tools/primitives/CrossWalkServer.h"
#include "tools/primitives/CylinderTool.h"
#include "tools/primitives/LineTool.h"
#include "tools/primitives/PipeTool.h"
#include "tools/primitives/PointServer.h"
#include "tools/primitives/PolygonTool.h"
#include "tools/primitives/RectangleTool.h"
#include "tools/primitives/RoadLinesServer.h"
#include "tools/primitives/SphereTool.h"
#include "tools/roofs/AutoRoofTool.h"
#include "tools/roofs/ExtendRoofTool.h"
#include "tools/roofs/RoofTools.h"
#include "tools/roofs/ShinglesTool.h"
#include "tools/stairs/FenceServer.h"
#include "tools/stairs/RailingServer.h"
#include "tools/stairs/RectangleStairTool.h"
#include "tools/stairs/StairServers.h"
#include "tools/ucs/UcsTools.h"
#include "tools/uv/QuadUVTool.h"
#include "tools/uv/QuadUv.h"
#include "tools/uv/RectangleUVTool.h"
#include "tools/uv/UvRandomTool.h"

namespace {

// The kind decides three things further down: the host class name, how many tags the server gets,
// and whether its activation passes the build gate.
enum RowKind { TOOL, CMD, PTYPE };

// One server as written by hand; the full name, the tags and the entry function are derived from
// it. The fields are plain pointers and an enum so that rows can be read in constant expressions,
// which the functions below and the template argument in GatedActivate require.
struct s_ServerRow {
  const char* suffix;  // after "MENU_KELBO2018_"
  const char* user;    // null: the suffix
  RowKind kind;
  const char* group;   // "KELBO2018_..."; null for polygon types
  const char* enable;  // null: no enable condition
  HostActivateFunc activate;
};

// The enable string that many rows share. A row that gives it gets an HS_SRVTAG_ENABLE tag in
// MakeTags; a row with nullptr gets none.
constexpr const char* POL = "pol";

// Relies on the joining of adjacent string literals, so the argument must itself be a literal:
// G("Walls") becomes "KELBO2018_Walls". The short name is undefined again right after the table.
#define G(x) "KELBO2018_" x
// A row's index is its identity in the derived arrays, and three rows are checked by number below,
// so an insertion ahead of "InstanceType" moves those numbers. If kServerCount is larger than the
// list, the leftover rows have a null suffix, and reading it in MakeNames stops the compile.
constexpr s_ServerRow kServerRows[kServerCount] = {
    {"PointTool", "Point", TOOL, G("Primitives"), nullptr, Activate_w_PointTool},
    {"LineTool", "Line", TOOL, G("Primitives"), nullptr, Activate_w_LineTool},
    {"RectangleTool", "Rectangle", TOOL, G("Primitives"), nullptr, Activate_w_RectangleTool},
    {"ArcTool", "Arc", TOOL, G("Primitives"), nullptr, Activate_w_ArcTool},
    {"CircleTool", "Circle", TOOL, G("Primitives"), nullptr, Activate_w_CircleTool},
    {"PolygonTool", "Polygon", TOOL, G("Primitives"), nullptr, Activate_w_PolygonTool},
    {"BoxTool", "Box", TOOL, G("Primitives"), nullptr, Activate_w_BoxTool},
    {"ArcSectionTool", "Arc Section", TOOL, G("Primitives"), nullptr, Activate_w_ArcSectionTool},
    {"CylinderTool", "Cylinder", TOOL, G("Primitives"), nullptr, Activate_w_CylinderTool},
    {"SphereTool", "Sphere", TOOL, G("Primitives"), nullptr, Activate_w_SphereTool},
    {"PipeTool", "Pipe", TOOL, G("Primitives"), nullptr, Activate_w_PipeTool},
    {"RectangleUVTool", "Rectangle UV", TOOL, G("UVMap"), POL, Activate_w_RectangleUVTool},
    {"QuadUv", "Quad UV TR", TOOL, G("UVMap"), POL, QuadUvActivate},
    {"QuadUVTool", "Quad UV Legacy", TOOL, G("UVMap"), POL, Activate_w_QuadUVTool},
    {"WallTool", "Wall", TOOL, G("Walls"), nullptr, Activate_w_WallTool},
    {"FloorTool", "Floor", TOOL, G("Walls"), nullptr, Activate_w_FloorTool},
    {"WindowTool", "Window", TOOL, G("Windows"), nullptr, Activate_w_WindowTool},
    {"WinDoorTool", "WinDoor", TOOL, G("Windows"), nullptr, Activate_w_WinDoorTool},
    {"ElementTool", "Element", TOOL, G("Windows"), nullptr, Activate_w_ElementTool},
    {"AutoRoof", "Auto Roof", TOOL, G("Roofing"), nullptr, Activate_w_AutoRoof},
    {"RoofLineTool", "Line Roof", TOOL, G("Roofing"), nullptr, Activate_w_RoofLineTool},
    {"RoofRectangleTool", "Rect Roof", TOOL, G("Roofing"), nullptr, Activate_w_RoofRectangleTool},
    {"RoofCircleTool", "NGon Roof", TOOL, G("Roofing"), nullptr, Activate_w_RoofCircleTool},
    {"ExtendRoof", "Extend Roof", TOOL, G("Roofing"), nullptr, Activate_w_ExtendRoof},
    {"ShinglesTool", "Shingles", TOOL, G("Roofing"), nullptr, Activate_w_ShinglesTool},
    {"FenceTool", "Fence", TOOL, G("Railing"), nullptr, Activate_w_FenceTool},
    {"Railing", nullptr, TOOL, G("Railing"), nullptr, Activate_w_Railing},
    {"EdgToRailing", "Edge To Railing", TOOL, G("Railing"), nullptr, Activate_w_EdgToRailing},
    {"LineStairTool", "Line Stair", TOOL, G("Stair"), nullptr, Activate_w_LineStairTool},
    {"RectangleStairTool", "Rect Stair", TOOL, G("Stair"), nullptr, Activate_w_RectangleStairTool},
    {"SpiralStairTool", "Spiral Stair", TOOL, G("Stair"), nullptr, Activate_w_SpiralStairTool},
    {"ArcStairTool", "Arc Stair", TOOL, G("Stair"), nullptr, Activate_w_ArcStairTool},
    {"EdgToStair", "Edge To Stair", TOOL, G("Stair"), nullptr, Activate_w_EdgToStairTool},
    {"lib1d", "add to LIB1D", TOOL, G("ShapeLibrary"), POL, Activate_w_lib1d},
    {"lib2d", "add to LIB2D", TOOL, G("ShapeLibrary"), POL, Activate_w_lib2d},
    {"lib3d", "add to LIB3D", TOOL, G("ShapeLibrary"), POL, Activate_w_lib3d},
    {"ArchLib", "add to VaviZor", TOOL, G("ShapeLibrary"), POL, Activate_w_ArchLib},
    {"InstManager", "Instance Manager", TOOL, G("ShapeLibrary"), POL, Activate_InstManager},
    {"FreezeInst", "Freeze Instance", CMD, G("ShapeLibrary"), POL, Activate_FreezeInst},
    {"ExportInstData", "Instance Data", CMD, G("ShapeLibrary"), nullptr, Activate_w_ExportInstData},
    {"ExportInstLwo", "Instance Lwo", CMD, G("ShapeLibrary"), nullptr, Activate_w_ExportInstLwo},
    {"Flip", nullptr, CMD, G("EditCmd"), POL, Activate_w_Flip},
    {"Boolean2DTool", "Boolean 2D", TOOL, G("EditCmd"), POL, Activate_w_Boolean2DTool},
    {"ConectCurve", "Connect Curves", CMD, G("EditCmd"), POL, Activate_w_ConectCurve},
    {"Join", nullptr, TOOL, G("Connect"), POL, JoinActivate},
    {"EdgeJoin", "Join Edge", TOOL, G("Connect"), POL, EdgeJoinActivate},
    {"Explode", nullptr, TOOL, G("Connect"), POL, ExplodeActivate},
    {"EdgeExplode", "Explode Edge", TOOL, G("Connect"), POL, EdgeExplodeActivate},
    {"Join Cmd", nullptr, CMD, G("Connect"), POL, Activate_JoinCmd},
    {"Explode Cmd", nullptr, CMD, G("Connect"), POL, Activate_ExplodeCmd},
    {"Reduce", nullptr, TOOL, G("Detail"), POL, Activate_w_Reduce},
    {"EdgeReduce", "Edge Reduce", TOOL, G("Detail"), POL, EdgeReduceActivate},
    {"EdgeDivide", "Edge Divide", TOOL, G("Detail"), POL, EdgeDivideActivate},
    {"EdgeRefine", "Edge Refine", TOOL, G("Detail"), POL, EdgeRefineActivate},
    {"Patch", nullptr, TOOL, G("Patch"), nullptr, PatchActivate},
    {"Flat Patch", nullptr, TOOL, G("Patch"), nullptr, FlatPatchActivate},
    {"Terrain Patch", nullptr, TOOL, G("Patch"), nullptr, TerrainPatchActivate},
    {"Quads To Patch", nullptr, TOOL, G("Patch"), POL, QuadsToPatchActivate},
    {"Edge Tangents", "Soft Edge", TOOL, G("Patch"), POL, EdgeSoftHardActivate},
    {"OffsetTool", "Offset", TOOL, G("Edit"), POL, Activate_w_OffsetTool},
    {"Extrude", nullptr, TOOL, G("Edit"), POL, Activate_Extrude},
    {"RoundTool", "Round", TOOL, G("Edit"), POL, Activate_w_RoundTool},
    {"ProfileTool", "Profile", TOOL, G("Edit"), POL, Activate_w_ProfileTool},
    {"EngraverTool", "Engraver", TOOL, G("Detail"), POL, Activate_w_EngraverTool},
    {"BoolTool", "Bool", TOOL, G("Edit"), POL, Activate_w_BoolTool},
    {"ExtendTool", "Extend", TOOL, G("Edit"), POL, Activate_w_ExtendTool},
    {"ExtrudeTool", "Extrude Tool", TOOL, G("Edit"), POL, Activate_w_ExtrudeTool},
    {"KnifeTool", "Knife Tool", TOOL, G("Edit"), POL, Activate_w_KnifeTool},
    {"TrimTool", "Trim", TOOL, G("Edit"), POL, Activate_w_TrimTool},
    {"CurDivide", "Divide", TOOL, G("Edit"), POL, Activate_w_CurDivide},
    {"Material", "Material Picker", TOOL, G("Edit"), POL, Activate_w_Material},
    {"JitterTool", "Jitter Tool", TOOL, G("Random"), nullptr, Activate_w_JitterTool},
    {"UvRandom", "Uv Random", TOOL, G("Random"), nullptr, Activate_UvRandom},
    {"SelectRandom", "Select Random", CMD, G("Random"), nullptr, Activate_w_SelectRandom},
    {"SurfaceRandom", "Surface Random", CMD, G("Random"), POL, Activate_w_SurfaceRandom},
    {"CrossWalk", nullptr, TOOL, G("Infrastructure"), nullptr, Activate_w_CrossWalk},
    {"RoadLines", "Road Lines", TOOL, G("Infrastructure"), POL, Activate_w_RoadLines},
    {"FurnitureTool", "Furniture", TOOL, G("Elements"), nullptr, Activate_w_FurnitureTool},
    {"UCSface", "UCS face", TOOL, G("UCS"), nullptr, Activate_w_UCSface},
    {"LineMagnetTool", "Line Magnet", TOOL, G("FixAnalyze"), POL, Activate_w_LineMagnetTool},
    {"UCSMagnetTool", "UCS Magnet", TOOL, G("FixAnalyze"), POL, Activate_w_UCSMagnetTool},
    {"UCS3pnt", "UCS 3pnt", CMD, G("UCS"), nullptr, Activate_w_UCS3pnt},
    {"UCSoff", "UCS off", CMD, G("UCS"), nullptr, Activate_w_UCSoff},
    {"UCSauto", "UCS auto", CMD, G("UCS"), nullptr, Activate_w_UCSauto},
    {"MoveTool", "Move snap", TOOL, G("Modify"), nullptr, Activate_w_MoveTool},
    {"Drag", "Drag & Weight", TOOL, G("Modify"), nullptr, Activate_Drag},
    {"RotTool", "Rotate snap", TOOL, G("Modify"), nullptr, Activate_w_RotTool},
    {"ScaleTool", "Scale snap", TOOL, G("Modify"), nullptr, Activate_w_ScaleTool},
    {"MirrorTool", "Mirror snap", TOOL, G("Modify"), POL, Activate_w_MirrorTool},
    {"VectorClone", "Vector Clone", TOOL, G("Clone"), nullptr, Activate_VectorClone},
    {"RadialClone", "Radial Clone", TOOL, G("Clone"), nullptr, Activate_RadialClone},
    {"ArrayClone", "Array Clone", TOOL, G("Clone"), nullptr, Activate_ArrayClone},
    {"CloneToPoint", "Clone To Point", TOOL, G("Clone"), nullptr, Activate_CloneToPoint},
    {"CloneToLine", "Clone To Line", TOOL, G("Clone"), nullptr, Activate_CloneToLine},
    {"CloneToArray", "Clone To Array", TOOL, G("Clone"), nullptr, Activate_CloneToArray},
    {"CloneToRadial", "Clone To Radial", TOOL, G("Clone"), nullptr, Activate_CloneToRadial},
    {"CloneToSurface", "Clone To Surface", TOOL, G("Clone"), nullptr, Activate_CloneToSurface},
    {"CursToSurfTool", "Curvs To Surf", TOOL, G("Convert"), POL, Activate_w_CursToSurfTool},
    {"SurfaceToEdges", "Surf To Curvs", CMD, G("Convert"), POL, Activate_w_SurfaceToEdges},
    {"QuadNurbsTool", "Quad To Nurbs", TOOL, G("Convert"), POL, Activate_w_QuadNurbsTool},
    {"FreezeNurbsTool", "Freeze Nurbs", TOOL, G("Convert"), POL, Activate_w_FreezeNurbsTool},
    {"CurveConvert", "Convert Curvs", TOOL, G("Convert"), POL, Activate_w_CurveConvert},
    {"MakeTriple", "Make Triple", CMD, G("Convert"), POL, Activate_w_MakeTriple},
    {"MakeQuad", "Make Quad", CMD, G("Convert"), POL, Activate_w_MakeQuad},
    {"MakeConvex", "Make Convex", CMD, G("Convert"), POL, Activate_w_MakeConvex},
    {"FixPolygons", "Fix Polygons", CMD, G("FixAnalyze"), POL, Activate_w_FixPolygons},
    {"AnalyzeTool", "Analyze", TOOL, G("Analyze"), POL, Activate_w_AnalyzeTool},
    {"CapHoleTool", "Cap Hole Tool 2", TOOL, G("FixAnalyze"), POL, Activate_w_CapHoleTool},
    {"KELBOForum", "KELBO Forum", CMD, G("Forum"), nullptr, Activate_w_KELBOForum},
    {"KELBOOptions", "KELBO Options", CMD, G("Options"), nullptr, Activate_w_KelboOptions},
    {"KELBOSupport", "KELBO Support", CMD, G("Support"), nullptr, Activate_w_KELBOSupport},
    {"SNAP", "Snap Panel", CMD, G("Options"), nullptr, Activate_w_SNAP},
    {"DXFexport", "DXF export", CMD, G("Options"), POL, Activate_w_DXFexport},
    {"DXFimport", "DXF import", CMD, G("Options"), nullptr, Activate_w_DXFimport},
    {"DistanceTool", "Distance", TOOL, G("Dimensions"), nullptr, Activate_w_DistanceTool},
    {"AngleTool", "Angle", TOOL, G("Dimensions"), nullptr, Activate_w_AngleTool},
    {"AreaTool", "Area", TOOL, G("Dimensions"), nullptr, Activate_w_AreaTool},
    {"VolumeTool", "Volume", TOOL, G("Dimensions"), nullptr, Activate_w_VolumeTool},
    {"AreaVolume", nullptr, CMD, G("Dimensions"), POL, Activate_w_AreaVolume},
    {"Length", nullptr, CMD, G("Dimensions"), POL, Activate_w_Length},
    {"Info", "Mesh Info", TOOL, G("Analyze"), POL, Activate_w_Info},
    {"Log Scene", nullptr, CMD, G("Analyze"), POL, Activate_w_LogScene},
    {"Test", nullptr, CMD, G("Analyze"), "", Activate_w_Test},
    {"Valut", nullptr, TOOL, G("Analyze"), nullptr, Activate_w_Valut},
    {"InstanceType", nullptr, PTYPE, nullptr, nullptr, Activate_w_InstanceType},
    {"NurbCurveType2", nullptr, PTYPE, nullptr, nullptr, Activate_w_NurbCurveType2},
    {"NurbSurfaceType", nullptr, PTYPE, nullptr, nullptr, Activate_w_NurbSurfaceType},
    {"Load Nurbs To Lyr", "Load Nurbs To Layer", CMD, G("IO"), nullptr, Activate_LoadNurbsToLyr},
    {"Save Nurbs Sel", nullptr, CMD, G("IO"), POL, Activate_SaveNurbsSel},
};
#undef G

// Server names are built at compile time so the table is plain constant data.
constexpr int kPrefixLen = 15;  // "MENU_KELBO2018_"
// The room for one full name with its closing zero. After the 15 characters of the prefix and that
// zero, a suffix may have up to 32 characters; a longer one writes outside the array during
// constant evaluation, which is a compile error and not a cut-off name.
constexpr int kNameCap = 48;

// Joins prefix and suffix for each row into a fixed-size buffer, since the host needs one
// continuous string. For "Flip" the prefix fills positions 0 to 14, the suffix 15 to 18, and the
// closing zero lands at 19.
constexpr std::array<std::array<char, kNameCap>, kServerCount> MakeNames() {
  std::array<std::array<char, kNameCap>, kServerCount> names{};
  const char* prefix = "MENU_KELBO2018_";
  for (int i = 0; i < kServerCount; ++i) {
    int n = 0;
    // Copies by count and not up to the zero, so kPrefixLen must equal the length of the literal:
    // too small a value would cut the prefix, too large a one would put its zero in front of the
    // suffix.
    for (int k = 0; k < kPrefixLen; ++k) names[i][n++] = prefix[k];
    for (const char* s = kServerRows[i].suffix; *s; ++s) names[i][n++] = *s;
    names[i][n] = 0;
  }
  return names;
}
// Kept at namespace scope because the server records store pointers into it: static storage makes
// those addresses valid for the whole run and usable in constant expressions.
constexpr auto kNames = MakeNames();

// User name, command group, button name, enable condition, end record.
using TagList = std::array<st_ServerTagInfo, 5>;

// Writes each server's tags from the front, with n as the next open slot, so that no gap appears
// when the enable tag is absent. "PointTool" has no enable condition and uses slots 0 to 2 with
// the end record in 3; "Flip" has one in slot 3 and its end record in 4. That second case fills
// the list, so a further kind of tag needs a larger TagList.
constexpr std::array<TagList, kServerCount> MakeTags() {
  std::array<TagList, kServerCount> tags{};
  for (int i = 0; i < kServerCount; ++i) {
    const s_ServerRow& r = kServerRows[i];
    // "Railing" gives no user name, so both its user name and its button read "Railing";
    // "PointTool" gives "Point", which is shown in place of the suffix.
    const char* user = r.user ? r.user : r.suffix;
    int n = 0;
    tags[i][n++] = {user, HS_SRVTAG_USERNAME, 0};
    // Polygon types have a null group and get no button, so their list ends right after the user
    // name. The end record goes in before the continue, which skips the one at the bottom of the
    // loop.
    if (r.kind == PTYPE) {
      tags[i][n] = {nullptr, 0, 0};
      continue;
    }
    tags[i][n++] = {r.group, HS_SRVTAG_CMDGROUP, 0};
    tags[i][n++] = {user, HS_SRVTAG_BUTTONNAME, 0};
    // The test is for a null pointer, not for the text. The end record below takes whichever slot
    // comes next.
    if (r.enable) tags[i][n++] = {r.enable, HS_SRVTAG_ENABLE, 0};
    tags[i][n] = {"", 0, 0};
  }
  return tags;
}
// Static storage again, as the records keep the address of each list's first tag.
constexpr auto kTags = MakeTags();

// Whatever is neither TOOL nor CMD is taken as a polygon type, so a new RowKind needs its own
// branch here as well as in GatedActivate and MakeTags.
constexpr const char* ClassName(RowKind k) {
  return k == TOOL ? HS_CLASS_TOOL : k == CMD ? HS_CLASS_COMMAND : HS_CLASS_PTYPE;
}

// Every tool and command is entered through the build gate, so each of their writes passes it.
template <int I>
int GatedActivate(int version, HostGlobalFunc global, void* local, void* data) {
  // The host's activation signature has no place for a row number, so the number is a template
  // parameter and each row gets a function of its own. The copy is constexpr because row.activate
  // is used as a template argument, which must be a constant.
  constexpr s_ServerRow row = kServerRows[I];
  // The kind is tested at compile time, so the gate is instantiated just for the row's own kind.
  // Its result goes back to the host unchanged.
  if constexpr (row.kind == TOOL) return BuildGate::Tool<row.activate>(version, global, local, data);
  if constexpr (row.kind == CMD) return BuildGate::Command<row.activate>(version, global, local, data);
  // Reached for polygon types alone, as the two branches above have returned for the other kinds.
  // MakeEntries names an instance for each row, polygon types included, even though it then picks
  // their own function for the table.
  return row.activate(version, global, local, data);
}

// Expands the index pack into one entry per row, in row order. A loop could not do this, because
// GatedActivate needs its index as a constant and a loop variable is not one.
template <size_t... I>
constexpr std::array<HostActivateFunc, kServerCount> MakeEntries(std::index_sequence<I...>) {
  // Polygon types keep their own activation, so the host calls it without a step in between; the
  // others get the gated function of their index.
  return {(kServerRows[I].kind == PTYPE ? kServerRows[I].activate : &GatedActivate<int(I)>)...};
}
constexpr auto kEntries = MakeEntries(std::make_index_sequence<kServerCount>{});

// Joins the parallel arrays by index and adds one record after the servers. The records hold
// addresses, not copies, so kNames, kEntries and kTags must be defined above this point and
// outlive the table.
constexpr std::array<st_ServerRecord, kServerCount + 1> MakeServers() {
  std::array<st_ServerRecord, kServerCount + 1> s{};
  for (int i = 0; i < kServerCount; ++i)
    s[i] = {ClassName(kServerRows[i].kind), kNames[i].data(), kEntries[i], kTags[i].data()};
  // The host is given no count, so this all-null record at index 129 marks the end of the servers.
  s[kServerCount] = {nullptr, nullptr, nullptr, nullptr};
  return s;
}
constexpr auto kServers = MakeServers();

// The handlers keep their own rows for their tests; the table must agree with them.
constexpr bool IsSameName(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  // Equal just when both strings have ended together. For "ab" and "abc" the loop stops with zero
  // against 'c', so a name that merely begins like the other does not pass.
  return *a == *b;
}
// The indices count rows from 0. One row added earlier in the table would put "InstanceType" at
// 125, and these three numbers would have to move with it. The full names are compared, prefix
// included; activation functions and tags are not.
static_assert(IsSameName(kNames[124].data(), kInstanceTypeServer.name));
static_assert(IsSameName(kNames[125].data(), kNurbCurveType2Server.name));
static_assert(IsSameName(kNames[126].data(), kNurbSurfaceTypeServer.name));

}  // namespace

extern "C" {
// A plain C array cannot be initialised from a std::array, so the macros spell out its elements
// ten at a time: R10(120) covers 120 to 129, the last being the end record. constinit makes the
// compiler refuse any initialisation at run time, so the table is complete before code of the
// module runs. The external linkage comes from the declaration in the header.
constinit const st_ServerRecord ServerDesc[kServerCount + 1] = {
#define R(i) kServers[i]
#define R10(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7), R(i + 8), R(i + 9)
    R10(0),   R10(10),  R10(20),  R10(30),  R10(40),  R10(50),  R10(60),  R10(70),  R10(80),  R10(90),
    R10(100), R10(110), R10(120)};
// Thirteen groups of ten give 130 elements. A change of kServerCount stops the compile here as a
// reminder to extend or shorten the list above, which does not follow the count by itself.
static_assert(kServerCount + 1 == 130);
#undef R10
#undef R
}
