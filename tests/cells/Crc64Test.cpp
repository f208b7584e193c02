/*
 * Tests the CRC-64 that turns class names into class keys, and the hash table that files classes
 * under those keys. A slow bitwise CRC written here acts as the reference for the library's
 * function, next to fixed check values. The list of class names then feeds two table tests: one
 * looks for clashing or zero keys, the other adds the names one by one and notes when the table
 * grows. No fixture is needed, because the tests use functions, constants and a table of their
 * own, never the shared class table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "CellTestNodes.h"
#include "cells/Crc64.h"
#include "cells/ExTag.h"
#include "cells/TagPath.h"
#include "mesh/Material.h"

namespace crc64_test {

using namespace celltest;

namespace {

// Bitwise CRC-64/WE from the definition: shares nothing with the table-driven code.
unsigned long long Crc64Bitwise(const unsigned char* p, size_t n) {
  // Starting from all ones makes leading zero bytes count; from a zero register they would leave
  // no trace in the result.
  unsigned long long r = ~0ull;
  for (size_t i = 0; i < n; ++i) {
    // Feeds the byte in at the top eight bits. It must be widened before the shift, since an
    // unsigned char promotes to int, which is too narrow to shift by 56. For "123456789" the first
    // byte is 0x31, so the top byte of the register becomes 0xFF ^ 0x31 = 0xCE.
    r ^= (unsigned long long)p[i] << 56;
    // Eight rounds, one for each bit, highest first. When the top bit is set it is shifted out and
    // the polynomial is XORed in; the polynomial's own x^64 term isn't in the constant because it
    // cancels that lost bit. With a top byte of 0xCE the first round takes this branch.
    for (int k = 0; k < 8; ++k) r = (r & (1ull << 63)) ? (r << 1) ^ 0x42F0E1EBA9EA3693ull : r << 1;
  }
  // The final complement undoes the starting value when n is 0, so empty input gives 0.
  return ~r;
}

// The cell names of every registered class of the program.
const char* const kClassNames[] = {
    "AddLibTool", "AddLibView", "AddToLibUtil", "AddToLibUtil_AddDir", "AddToLibUtil_DelDir",
    "AddToLibUtil_DelShape", "AddToLibUtil_SaveShape", "AdjustTool", "AngleCell", "AngleTool", "ArcCutUtil",
    "ArcObjOpt", "ArcsecObj", "ArcsecObjOpt", "ArcStairObj", "ArcTool", "ArcToolSize", "Arg", "ArrayCloneObj",
    "ArrayCloneOpt", "ArrayTool", "AutoParentOpt", "AutoRoofObj", "AutoRoofObjOpt", "AutoUcsCmd", "BMaterial",
    "BoolCell", "BoolObj", "BoolObjOpt", "BoxObj", "BoxObjOpt", "BShapeLibrary", "BShapeLibrary_ShapeLoaded",
    "BTag", "BTool", "Cell", "CellListArg", "ChainHPick", "ChainUcsConstr", "Choice", "Choice_SetSuggest",
    "CircCutUtil", "CircObjOpt", "CircTool", "CircToolSize", "ClassContCell", "CleanupCmd", "ClipboardGate",
    "ClipboardGateKey", "CloneCollOpt", "CloneObj", "CloneRailOpt", "CloneRandOpt", "CloneSrcOpt", "Cmd",
    "CollapseCmd", "ConfigPathArg", "Constr", "ContNetPnt", "ContVec2DCell", "ContVec2FCell", "ContVec3DCell",
    "ContVec4DCell", "ConvertCmd", "CornUcsConstr", "CsArea", "CsCloned", "CsTool", "CSysDCell", "CutUtil",
    "CutUtilOpt", "CylObj", "CylObjOpt", "DAV3DCell", "DblCell", "DblParamCell", "DebugArg", "DistCell",
    "DistSize1D", "DocObj", "DocObjData", "DragDropGate", "DragDropGateKey", "DragTool", "DropArg", "ec_2D3D",
    "ec_AddLibType", "ec_Attach", "ec_BoolMode", "ec_BoxPrim", "ec_Cage9", "ec_CloneAlign", "ec_CloneColl",
    "ec_CloneLibType", "ec_ClonePriority", "ec_CloneSpacing", "ec_CloneSurCount", "ec_CollType", "ec_Corn4",
    "ec_CutMode", "ec_CylPrim", "ec_DistUnits", "ec_DragCtrl", "ec_DragRefine", "ec_DrillMode", "ec_DUC",
    "ec_Edg4", "ec_ExplCurTo", "ec_FloorMode", "ec_HV", "ec_LayHV", "ec_LibType", "ec_LineCurSpl",
    "ec_LineType", "ec_LRC", "ec_MergeThresh", "ec_NetMode", "ec_OffIdNormTan", "ec_OffIdPos",
    "ec_OffPntDerAcc", "ec_ParamMapItemType", "ec_PipeOffset", "ec_PipePrim", "ec_PipeShape", "ec_PolInst",
    "ec_PolysType", "ec_PresetPath", "ec_ProfHndPlace", "ec_RadAngMode", "ec_RailFillingH", "ec_RailFillingV",
    "ec_RailPostPlace", "ec_RailProfile", "ec_RailSubPostDiv", "ec_RailSubPostPlace", "ec_RandUvMode",
    "ec_RefToolMode", "ec_RoofTipEdge", "ec_RoofType", "ec_RoundMode", "ec_ScaleType", "ec_SceneLib",
    "ec_SegFull", "ec_SelMode", "ec_SetSuggest", "ec_SingleAll", "ec_Slope", "ec_SnapAngle", "ec_StairBeam",
    "ec_StairPlatf", "ec_StairRail", "ec_StepsType", "ec_Suggest", "ec_SurfGroup", "ec_TAngleMode",
    "ec_TArcMode", "ec_TCirMode", "ec_TerProjMode", "ec_Top", "ec_TQuadMode", "ec_TRectMode", "ec_TVecMode",
    "ec_UcsMode", "ec_UiBoxVisibility", "ec_UiComboState", "ec_UiSymbol", "ec_UiTextType", "ec_UtilMode",
    "ec_UVRectMode", "ec_UVStretchMode", "ec_ValAdjust", "ec_ValRange", "ec_ValType", "ec_WinAlign",
    "ec_WinDoorType", "ec_WindowTopType", "ec_WinDrill", "ec_WinGeom", "EdgeSelect", "EdgesZone", "EdgeTool",
    "EdgToStairUtil", "EdgZone", "EDITNURBD", "EDITNURBF", "EditTool", "ElementObj", "EnumICell", "ETPNURBD",
    "ETPNURBF", "EtpsCell", "EXPLNURBD", "EXPLNURBF", "ExplodeOpt", "ExplodeUtil", "ExTag", "ExtendRoofObj",
    "ExtendRoofObjOpt", "ExtrSurfTool", "ExtrudeOpt", "fc_UiButtMode", "fc_UiEditStyle", "FenceObj",
    "FenceObjOpt", "FixUcsCmd", "FlagsCell", "FLATPATCHD", "FLATPATCHF", "FlatPatchOpt", "FloatCell",
    "FloorObj", "FloorObjOpt", "FltBox2", "FltParamCell", "GateKey", "GCell", "GlobalOpt", "GObj", "GridCmd",
    "HCell", "HCell_AddChild_Act", "HCell_Replace_Act", "HCellVerTestUtil", "HCellVerTestUtil_ExecuteTest",
    "HCellVerTestUtil_OpenLogFile", "HddGate", "HddGateKey", "HPick", "IdxCell", "InfoOpt", "IntCell",
    "INURBD", "INURBF", "IntParamCell", "JOINNURBD", "JOINNURBF", "JoinOpt", "JoinUtil", "KelboObj",
    "KelboOptUtil", "KelboVerArg", "KnifeUtil", "LegacyTag", "Lib", "LibDir", "LibFile", "LibItem", "LibOpt",
    "LibOptContCell", "LibTypeView", "LibView", "LineCloneObj", "LineCloneOpt", "LineCutUtil", "LineObjOpt",
    "LineRailingObj", "LineRailingOpt", "LineRoofObj", "LineRoofObjOpt", "LineStairObj", "LineStairObj_Close",
    "LineStairObj_DeleteLast", "LwScene", "MaterialsCell", "MirrorUtil", "ModifyOpt", "MoveUtil", "NetPnt",
    "NetTool", "NetTool_Close", "NetTool_DeleteLast", "NGonRoofObj", "NGonRoofObjOpt", "NumPanel",
    "NumPanelCase", "NumPanelControl", "NumPanelSwitch", "NURBSD", "NURBSF", "ObjPanel", "OffsetOpt", "Opt",
    "Opt_SetDefault", "Opt_SetPresetPathUser", "PanBoolControl", "PanBtnControl", "PanComboControl",
    "PanDblControl", "PanEnumControl", "PanGroupControl", "PanGxControl", "PanGxControl_RefreshMesh",
    "PanHGroupControl", "PanHiddenDataControl", "PanIntControl", "PanIntVec2Control", "PanLibViewControl",
    "PanSeparatorControl", "PanStaticTextControl", "PanStringControl", "PatchOpt", "PatchTool", "PatchZone",
    "PathArg", "PathCell", "PFileContCell", "PickSurfTool", "PipeObj", "PipeObj_Close", "PipeObj_DeleteLast",
    "PipeObjOpt", "PivConstr", "PlatfArg", "PointCloneObj", "PointCloneOpt", "PointCsTool", "PointCutUtil",
    "PointTool", "PolObjOpt", "PolysCell", "PopupDistSize1D", "PopupRailingObjOpt", "PopupRectToolSize",
    "PopupUvSize", "PopupWindowOpt", "PopupWindowSizeOpt", "PortAxisOpt", "PosHPick", "PrimOpt",
    "ProfileHPick", "ProfileObjOpt", "ProfileTool", "ProfileZone", "QuadSurfTool", "QuadTool", "QuadUVOpt",
    "QuadUVUtil", "RadialCloneObj", "RadialCloneOpt", "RailingObj", "RailingOpt", "RandUVOpt", "RandUVUtil",
    "RayConstr", "RayDCell", "RectCorn", "RectCutUtil", "RectObjOpt", "RectRoofObj", "RectRoofObjOpt",
    "RectStairObj", "RectTool", "RectToolSize", "RectUVOpt", "RectUVUtil", "REFDATAD", "REFDATAF",
    "REFINENURBD", "REFINENURBF", "RefineOpt", "RefineTool", "RefineZone", "ResetOptCmd", "RoofOpt",
    "RotateUtil", "RoundObjOpt", "RoundTool", "RoundZone", "ScaleUtil", "Scene", "ScenePathArg", "ScnCmd",
    "SegTool", "SegValZone", "SegZone", "ShinglesObj", "ShinglesObj_AddConnector",
    "ShinglesObj_DeleteConnector", "ShinglesObj_DeleteLib", "ShinglesObj_DeletePreset", "ShinglesObj_NewLib",
    "ShinglesObj_NewPreset", "ShinglesObj_SavePreset", "ShinglesPresetCell", "SnapOpt", "SoftOpt", "SoftTool",
    "SoftZone", "SphObj", "SphObjOpt", "SpiralStairObj", "Stair", "StairObj", "StairRailingObj",
    "StairRailingOpt", "StairsOpt", "StepsOpt", "StringCell", "StringContCell", "SurfaceCloneObj",
    "SurfaceCloneOpt", "SurfZone", "Tag", "TagPathCell", "TerPatchOpt", "U64Cell", "Ucs", "UiBox",
    "UiBox_Delete_Msg", "UiBox_DeleteAllChildren_Msg", "UiBox_Generate_CellsList_Msg",
    "UiBox_Process_TimeDelta_Act", "UiBox_Set_ChildLayout_Horizontal_Msg",
    "UiBox_Set_ChildLayout_Vertical_Msg", "UiBox_SplitTo2_Msg", "UiBox_SplitTo3_Msg", "UiBox_Title",
    "UiBox_Visibility", "UiButton", "UiCombo", "UiEdit", "UiEnum", "UiEnum_Button_State_Act",
    "UiEnum_Button_Visibility_Act", "UiGrid", "UiImage", "UiMasterCell", "UiPanel", "UiRoot", "UiScroll",
    "UiScrollView", "UiScrollView_Button_Vis_Act", "UiScrollView_ScrollDown_Msg", "UiScrollView_ScrollUp_Msg",
    "UiSKey", "UiSlaveCell", "UiSplitter", "UiText", "UiViewport", "UnitsData", "Util", "UVMapsCell", "UVOpt",
    "UVUtil", "UVUtil_NewUvMap", "UVUtil_RescanMaterials", "UVUtilOpt", "ValType", "VaultObj", "VaultOpt",
    "Vec2DCell", "Vec2FCell", "Vec2ICell", "Vec3DCell", "Vec3DIoCell", "Vec4DCell", "VectorTool",
    "VirtualGate", "VirtualGate_Get_GateMode_Msg", "WallObj", "WallObjOpt", "WebForumCmd", "WebSupportCmd",
    "WinDoorObj", "WinDoorObj_Rot90", "WinDoorObjOpt", "WinDoorView", "WindowObj", "WindowObjOpt",
    "WindowOpt", "WindowPosArg", "WindowShapeOpt", "WndGx", "WndGx_CreateNew_Msg", "Zone",
};

}  // namespace

TEST(Crc64, CheckValueAndBitwiseAgreement) {
  // The published check value of CRC-64/WE, which ties the function to the standard and not merely
  // to the local reference.
  EXPECT_EQ(Crc64("123456789"), 0x62EC59E3F1A4F00Aull);
  EXPECT_EQ(Crc64(""), 0ull);  // all ones complemented
  std::vector<unsigned char> bytes(1000);
  // 131 is odd, so any 256 neighbouring entries hold each byte value once: 7, 138, 13 and so on.
  // That includes values of 0x80 and above, where a signed char would go wrong, and a zero at
  // index 211, where code that stopped at a terminator would end early.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (unsigned char)(i * 131 + 7);
  // Length 1 tests a single step, and 2 adds the carry from one byte to the next. Lengths 255 and
  // 1000 both run past the zero byte, and 1000 repeats the pattern several times.
  for (size_t n : {size_t(1), size_t(2), size_t(255), size_t(1000)})
    EXPECT_EQ(Crc64(bytes.data(), n), Crc64Bitwise(bytes.data(), n)) << n;
}

// Class keys are written into chunk files, so they must never drift: a changed CRC would leave
// saved records with keys that no class answers to. The first loop pins the function to literal
// values. The second compares it with the SKEY constants, so a mistyped constant or a renamed
// class shows up by name.
TEST(Crc64, KeysOfTheNamedClasses) {
  struct Row {
    const char* name;
    unsigned long long key;
  };
  for (Row r : {Row{"Cell", 0x2531b29ce02fc7ull}, Row{"HCell", 0x3c9b5c209794d713ull}, Row{"BTag", 0xf9d9df0193d2db06ull},
                Row{"Tag", 0xddf17e4cd14042e7ull}, Row{"LegacyTag", 0x23bd5397a22ba813ull},
                Row{"GCell", 0x441ec00aae3b4de5ull}, Row{"IntCell", 0xdf95f7aa8d070204ull},
                Row{"EnumICell", 0x4dbae6439c1e6cabull}, Row{"StringCell", 0x4040a6c228bddfb5ull},
                Row{"EDITNURBD", 0xf265fbe10cfc1ee2ull}, Row{"NURBSD", 0xd6da80de5521ebb2ull}})
    EXPECT_EQ(Crc64(r.name), r.key) << r.name;
  // The constants the classes carry obey the same rule.
  for (Row r : {Row{"Cell", Cell::SKEY}, Row{"HCell", HCell::SKEY}, Row{"BTag", BTag::SKEY}, Row{"Tag", Tag::SKEY},
                Row{"LegacyTag", LegacyTag::SKEY}, Row{"EnumICell", EnumICell::SKEY},
                Row{"TagPathCell", TagPathCell::SKEY}, Row{"IntCell", IntCell::SKEY}, Row{"BoolCell", BoolCell::SKEY},
                Row{"FloatCell", FloatCell::SKEY}, Row{"DblCell", DblCell::SKEY}, Row{"DistCell", DistCell::SKEY},
                Row{"AngleCell", AngleCell::SKEY}, Row{"U64Cell", U64Cell::SKEY}, Row{"IdxCell", IdxCell::SKEY},
                Row{"StringCell", StringCell::SKEY}, Row{"PathCell", PathCell::SKEY}, Row{"ExTag", ExTag::SKEY},
                Row{"BMaterial", BMaterial::SKEY}})
    EXPECT_EQ(Crc64(r.name), r.key) << r.name;
}

// Two names with one key would compete for a single table row, and files couldn't tell the classes
// apart. A new class name belongs in the list above, and the count of 475 here and in the next
// test has to follow it.
TEST(CellTable, AllClassNamesHaveDistinctKeys) {
  std::vector<unsigned long long> keys;
  for (const char* n : kClassNames) keys.push_back(Crc64(n));
  ASSERT_EQ(keys.size(), 475u);
  // Sorting puts equal keys side by side, which adjacent_find needs because it compares neighbours
  // only.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
  // Zero is taken: the base cell reports it as its parent key, and creating by key 0 gives no
  // cell.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 0ull), 0);
}

// 64 slots at start, doubled whenever one more entry would pass 75 percent.
TEST(CellTable, GrowsAtThe49th97th193rdAnd385thEntry) {
  // A local table starts with no entries, so the growth points don't depend on what the program
  // has registered.
  CellTable table;
  // The starting size sets all the later growth points: 64 doubles to 128, 256, 512 and then 1024.
  table.ResizeAndRehash(64);
  std::vector<int> grewAt;
  int slots = table.slots.count;
  int n = 0;
  for (const char* name : kClassNames) {
    // Counted before the insertion, so n is the 1-based number of the entry whose arrival makes
    // the table grow.
    ++n;
    // The factory and parent function can be null because nothing here calls them; placement and
    // lookup need just the key. The pair is allocated on the heap and handed to the table by Move,
    // so the test doesn't delete it.
    auto* e = new Pair<HashKeySimple<unsigned long long, unsigned long long>, s_CellDesc>{
        HashKeySimple<unsigned long long, unsigned long long>(Crc64(name)), s_CellDesc{nullptr, nullptr}};
    ASSERT_TRUE(table.Move(e, 1));
    if (table.slots.count != slots) {
      // Seeing a size other than twice the last one would mean that a single insertion grew the
      // table by the wrong step.
      EXPECT_EQ(table.slots.count, slots * 2);
      grewAt.push_back(n);
      // Remembers the new size so that each growth is recorded once.
      slots = table.slots.count;
    }
  }
  // Three quarters of 64 is 48, so 48 entries fit and the 49th forces the first doubling. The same
  // rule gives 96, 192 and 384 as the limits for 128, 256 and 512 slots, hence 97, 193 and 385.
  EXPECT_EQ(grewAt, (std::vector<int>{49, 97, 193, 385}));
  EXPECT_EQ(table.count, 475);
  // 1024 slots take up to 768 entries, so the remaining names cause no fifth doubling.
  EXPECT_EQ(table.slots.count, 1024);
  // Looks up the names after the last growth. The first 48 entries have been through all four
  // rehashes by then, so one lost or misplaced on the way would be found missing here.
  for (const char* name : kClassNames) EXPECT_NE(table.FindP(Crc64(name)), nullptr) << name;
}

}  // namespace crc64_test
