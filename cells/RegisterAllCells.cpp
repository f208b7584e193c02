// The class table's contents: one row per cell class of the program, its key (CRC-64/WE of its
// cell name), its factory (null for abstract classes, an ancestor's for classes without one of
// their own) and its parent-key function. Each subsystem adds the rows of its classes.

#include "cells/Cell.h"
#include "cells/DistSize1D.h"
#include "cells/DragDropGate.h"
#include "cells/EnumCells.h"
#include "cells/EnumICell.h"
#include "cells/ExTag.h"
#include "cells/GCell.h"
#include "cells/HCell.h"
#include "cells/LegacyTag.h"
#include "cells/ListCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TreeActs.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "foundation/args/Arg.h"
#include "foundation/gates/ClipboardGate.h"
#include "foundation/gates/HddGate.h"
#include "foundation/system/WebCmd.h"
#include "document/DocOpt.h"
#include "mesh/Material.h"
#include "mesh/SegFull.h"
#include "nurbs/Nurbs.h"
#include "nurbs/edits/EditNurbs.h"
#include "nurbs/edits/ExplCurTo.h"
#include "nurbs/edits/ExplodeNurbs.h"
#include "nurbs/edits/FlatPatchNurbs.h"
#include "nurbs/edits/IntersectNurbs.h"
#include "nurbs/edits/JoinNurbs.h"
#include "nurbs/edits/RefineNurbs.h"
#include "options/GlobalOpt.h"
#include "options/KelboOptUtil.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/framework/Cmd.h"
#include "tools/framework/ScnCmd.h"
#include "tools/framework/Constr.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/PointCsTool.h"
#include "tools/construction/RectCorn.h"
#include "tools/construction/NetPnt.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/VectorTool.h"
#include "tools/framework/ValType.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/clone/CloneOpt.h"
#include "tools/clone/CollType.h"
#include "tools/construction/TCirMode.h"
#include "tools/construction/ToolSize.h"
#include "tools/edit/EditOpt.h"
#include "tools/edit/RoundTool.h"
#include "tools/edit/RefDataCell.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/Lib.h"
#include "tools/library/LibOpt.h"
#include "tools/library/LibView.h"
#include "tools/measure/MeasureOpt.h"
#include "tools/measure/vault/VaultObj.h"
#include "tools/modify/ModifyOpt.h"
#include "tools/primitives/BoxPrim.h"
#include "tools/primitives/CylPrim.h"
#include "tools/primitives/PipePrim.h"
#include "tools/primitives/PrimOpt.h"
#include "tools/roofs/RoofOpt.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairOpt.h"
#include "tools/uv/UVOpt.h"
#include "ui/UiCells.h"
#include "ui/UiBox.h"
#include "ui/UiButton.h"
#include "ui/UiCombo.h"
#include "ui/UiEnum.h"
#include "ui/UiGrid.h"
#include "ui/UiMasterCell.h"
#include "ui/UiScroll.h"
#include "ui/UiScrollView.h"
#include "ui/UiEdit.h"
#include "ui/UiImage.h"
#include "ui/UiPanel.h"
#include "ui/UiSKey.h"
#include "ui/UiViewport.h"
#include "ui/UiRoot.h"
#include "ui/UiSplitter.h"
#include "ui/UiText.h"
#include "ui/WndGx.h"
#include "view/Ucs.h"
#include "view/UcsCmd.h"
#include "view/Zone.h"
#include "view/ZoneKinds.h"
#include "view/HPick.h"
#include "view/ProfileZone.h"
#include "view/RoundZone.h"
#include "document/Choice.h"
#include "document/BoolObj.h"
#include "document/DocObj.h"
#include "document/GObj.h"
#include "document/KelboObj.h"
#include "document/Util.h"
#include "document/LwScene.h"
#include "tools/framework/BTool.h"
#include "tools/framework/EdgeTool.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/PickSurfTool.h"
#include "tools/framework/SegTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PointTool.h"
#include "tools/framework/ToolSubCells.h"
#include "host/panel/NumPanel.h"
#include "host/panel/PanGxControl.h"
#include "host/panel/PanLayoutControls.h"
#include "host/panel/ParamMapGenerator.h"

namespace {

// One line of the class table, kept as a plain aggregate so that a row can be written as three
// braced values. The order of the fields is therefore part of the format: key, factory, parent-key
// function. The two function types differ in what they return, so exchanging them in a row does
// not compile. A row holds no object, just a number and two addresses, which is how a class that
// cannot be made on its own can still be listed.
struct s_CellRow {
  // The class's own SKEY, the number that CellSKey() gives for a live object, as in Tag::CellSKey.
  // Such numbers stand in for C++ type information: Tag::IntM takes a value for an IntCell when
  // its key equals IntCell::SKEY, and casts after that test. The key names the class asked for,
  // not necessarily the class that the factory delivers: the row of Zone has Zone's key but
  // HCell's factory, so a cast must go by the key of the object and not by that of the row.
  unsigned long long key;
  // Makes a cell from nothing but the choice of row. Two forms of nothing have to be expected: the
  // pointer itself is null for ScnCmd and BTool, and a pointer that is set may still return null,
  // as BTag::Create and Tag::Create do. So test the pointer before the call and the result after
  // it. The type must match exactly: a function returning a pointer to a derived class does not
  // convert to this one, though its result would. A captureless lambda around the call does
  // convert, as in the row of NumPanel.
  Cell* (*create)();
  // Gives the key of the direct parent without needing an object, so it also works for classes
  // whose factory is null or makes nothing. Followed from row to row it yields the line of
  // descent: Tag gives BTag::SKEY, and BTag gives Cell::SKEY. It has to name the class's own
  // parent even where the factory is an ancestor's, or a walk up the chain would miss a step. In
  // BTag and Tag the virtual BaseCellSKey() returns the same key, and the two must be changed
  // together.
  unsigned long long (*baseKey)();
};

// Builds a row from three static members of the class; for Tag it gives {Tag::SKEY, &Tag::Create,
// &Tag::BaseCellSKeyStat}. Static members are inherited, so a class that does not declare one of
// them still compiles here and silently supplies its parent's. For Create that means a plainer
// object; for SKEY it would enter the parent's key a second time and leave the new class without a
// row. The argument may be a template such as Nurbs<double>, but not one with two arguments, since
// the preprocessor would split it at the comma.
#define KELBO_CELL_ROW(Class) {Class::SKEY, &Class::Create, &Class::BaseCellSKeyStat}
// The same row with its comma inside, to be handed by name to KELBO_ENUM_LIST and
// KELBO_UI_CELL_LIST, which apply it to the classes they list. That is why those two entries in
// the table have no comma after them: one more would leave an empty place in the initialiser,
// which is a syntax error. A class added to either list gets its row here with no edit to the
// table. The name is passed without parentheses, so the preprocessor leaves it alone until the
// list uses it.
#define KELBO_CELL_ROW_LIST(Class) KELBO_CELL_ROW(Class),

// The loop in RegisterAllCells takes the length from the array, so a new class needs just its
// header above and one row here. Use the macro when the class's own or inherited Create is right,
// and write the braces out when another factory is wanted: none for ScnCmd, GCell's for Opt,
// HCell's for the zones. Such a row still gives the class's own key and parent key, so its descent
// stays true although the object made is plainer. A class template needs a row for each
// instantiation, as Nurbs<double> and Nurbs<float> have.
const s_CellRow kCellRows[] = {
    // Cell tree
    KELBO_CELL_ROW(Cell),
    KELBO_CELL_ROW(HCell),
    KELBO_CELL_ROW(BTag),
    KELBO_CELL_ROW(Tag),
    KELBO_CELL_ROW(ExTag),
    KELBO_CELL_ROW(LegacyTag),
    KELBO_CELL_ROW(EnumICell),
    KELBO_CELL_ROW(TagPathCell),
    KELBO_CELL_ROW(IntCell),
    KELBO_CELL_ROW(BoolCell),
    KELBO_CELL_ROW(FloatCell),
    KELBO_CELL_ROW(DblCell),
    KELBO_CELL_ROW(DistCell),
    KELBO_CELL_ROW(AngleCell),
    KELBO_CELL_ROW(U64Cell),
    KELBO_CELL_ROW(SerialCell),
    KELBO_CELL_ROW(IdxCell),
    KELBO_CELL_ROW(StringCell),
    KELBO_CELL_ROW(PathCell),
    KELBO_CELL_ROW(GateKey),
    KELBO_CELL_ROW(VirtualGate),
    KELBO_CELL_ROW(VirtualGate_Get_GateMode_Msg),
    KELBO_CELL_ROW(GCell),
    KELBO_CELL_ROW(DragDropGateKey),
    KELBO_CELL_ROW(DragDropGate),
    KELBO_CELL_ROW(HCell_AddChild_Act),
    KELBO_CELL_ROW(HCell_Replace_Act),
    // Value cells of geometry, enumerations, parameters and lists
    KELBO_CELL_ROW(Vec2DCell),
    KELBO_CELL_ROW(Vec2FCell),
    KELBO_CELL_ROW(Vec2ICell),
    KELBO_CELL_ROW(Vec3DCell),
    KELBO_CELL_ROW(Vec4DCell),
    KELBO_CELL_ROW(RayDCell),
    KELBO_CELL_ROW(CSysDCell),
    KELBO_CELL_ROW(FltBox2),
    KELBO_CELL_ROW(Vec3DIoCell),
    KELBO_ENUM_LIST(KELBO_CELL_ROW_LIST)
    KELBO_CELL_ROW(ec_Cage9),
    KELBO_CELL_ROW(ec_UiSymbol),
    KELBO_UI_CELL_LIST(KELBO_CELL_ROW_LIST)
    KELBO_CELL_ROW(FlagsCell),
    KELBO_CELL_ROW(fc_UiButtMode),
    KELBO_CELL_ROW(fc_UiEditStyle),
    KELBO_CELL_ROW(DblParamCell),
    KELBO_CELL_ROW(FltParamCell),
    KELBO_CELL_ROW(IntParamCell),
    KELBO_CELL_ROW(DAV3DCell),
    KELBO_CELL_ROW(EtpsCell),
    KELBO_CELL_ROW(ClassContCell),
    KELBO_CELL_ROW(StringContCell),
    KELBO_CELL_ROW(MaterialsCell),
    KELBO_CELL_ROW(ContVec2DCell),
    KELBO_CELL_ROW(ContVec2FCell),
    KELBO_CELL_ROW(ContVec3DCell),
    KELBO_CELL_ROW(ContVec4DCell),
    KELBO_CELL_ROW(PFileContCell),
    KELBO_CELL_ROW(BMaterial),
    KELBO_CELL_ROW(ec_SegFull),
    KELBO_CELL_ROW(DistSize1D),
    KELBO_CELL_ROW(PopupDistSize1D),
    // NURBS objects and the edit bases
    KELBO_CELL_ROW(Nurbs<double>),
    KELBO_CELL_ROW(Nurbs<float>),
    KELBO_CELL_ROW(EditNurbs<double>),
    KELBO_CELL_ROW(EditNurbs<float>),
    KELBO_CELL_ROW(EtpNurbs<double>),
    KELBO_CELL_ROW(EtpNurbs<float>),
    KELBO_CELL_ROW(ExplodeNurbs<double>),
    KELBO_CELL_ROW(ExplodeNurbs<float>),
    KELBO_CELL_ROW(IntersectNurbs<double>),
    KELBO_CELL_ROW(IntersectNurbs<float>),
    KELBO_CELL_ROW(JoinNurbs<double>),
    KELBO_CELL_ROW(JoinNurbs<float>),
    KELBO_CELL_ROW(RefineNurbs<double>),
    KELBO_CELL_ROW(RefineNurbs<float>),
    KELBO_CELL_ROW(FlatPatchNurbs<double>),
    KELBO_CELL_ROW(FlatPatchNurbs<float>),
    KELBO_CELL_ROW(ec_ExplCurTo),
    // Foundation
    KELBO_CELL_ROW(HddGateKey),
    KELBO_CELL_ROW(HddGate),
    KELBO_CELL_ROW(ClipboardGateKey),
    KELBO_CELL_ROW(ClipboardGate),
    KELBO_CELL_ROW(WebSupportCmd),
    KELBO_CELL_ROW(WebForumCmd),
    KELBO_CELL_ROW(Arg),
    KELBO_CELL_ROW(CellListArg),
    KELBO_CELL_ROW(DebugArg),
    KELBO_CELL_ROW(DropArg),
    KELBO_CELL_ROW(KelboVerArg),
    KELBO_CELL_ROW(PlatfArg),
    KELBO_CELL_ROW(AdminServiceArg),
    KELBO_CELL_ROW(WindowPosArg),
    KELBO_CELL_ROW(PathArg),
    KELBO_CELL_ROW(ConfigPathArg),
    KELBO_CELL_ROW(ScenePathArg),
    // Drawn interface
    KELBO_CELL_ROW(WndGx),
    KELBO_CELL_ROW(UiBox),
    KELBO_CELL_ROW(UiRoot),
    KELBO_CELL_ROW(UiMasterCell),
    KELBO_CELL_ROW(UiSlaveCell),
    KELBO_CELL_ROW(UiPanel),
    KELBO_CELL_ROW(UiSKey),
    KELBO_CELL_ROW(UiViewport),
    KELBO_CELL_ROW(UiImage),
    KELBO_CELL_ROW(UiSplitter),
    KELBO_CELL_ROW(UiButton),
    KELBO_CELL_ROW(UiText),
    KELBO_CELL_ROW(UiEdit),
    KELBO_CELL_ROW(UiEnum),
    KELBO_CELL_ROW(UiEnum_Button_State_Act),
    KELBO_CELL_ROW(UiEnum_Button_Visibility_Act),
    KELBO_CELL_ROW(UiCombo),
    KELBO_CELL_ROW(UiGrid),
    KELBO_CELL_ROW(UiScroll),
    KELBO_CELL_ROW(UiScrollView),
    KELBO_CELL_ROW(UiScrollView_ScrollUp_Msg),
    KELBO_CELL_ROW(UiScrollView_ScrollDown_Msg),
    KELBO_CELL_ROW(UiScrollView_Button_Vis_Act),
    // Options; a stored options tree is read into a plain gate cell.
    {Opt::SKEY, &GCell::Create, &Opt::BaseCellSKeyStat},
    KELBO_CELL_ROW(ec_PresetPath),
    KELBO_CELL_ROW(UnitsData),
    KELBO_CELL_ROW(PortAxisOpt),
    KELBO_CELL_ROW(GlobalOpt),
    KELBO_CELL_ROW(AutoParentOpt),
    KELBO_CELL_ROW(SnapOpt),
    KELBO_CELL_ROW(ec_SnapAngle),
    KELBO_CELL_ROW(ec_UcsMode),
    KELBO_CELL_ROW(ec_Corn4),
    // Handle values
    KELBO_CELL_ROW(ValType),
    KELBO_CELL_ROW(ec_ValAdjust),
    KELBO_CELL_ROW(ec_ValRange),
    // Snap constraints
    KELBO_CELL_ROW(Constr),
    KELBO_CELL_ROW(RayConstr),
    KELBO_CELL_ROW(PivConstr),
    KELBO_CELL_ROW(CornUcsConstr),
    KELBO_CELL_ROW(ChainUcsConstr),
    KELBO_CELL_ROW(Opt_SetDefault),
    KELBO_CELL_ROW(Opt_SetPresetPathUser),
    // Option cells of the tools and objects that the options tree holds
    KELBO_CELL_ROW(ec_Suggest),
    KELBO_CELL_ROW(DocObjData),
    KELBO_CELL_ROW(ec_BoolMode),
    KELBO_CELL_ROW(BoolObjOpt),
    KELBO_CELL_ROW(ec_TRectMode),
    KELBO_CELL_ROW(ec_2D3D),
    KELBO_CELL_ROW(ec_HV),
    KELBO_CELL_ROW(RectToolSize),
    KELBO_CELL_ROW(PopupRectToolSize),
    KELBO_CELL_ROW(ArcToolSize),
    KELBO_CELL_ROW(CircToolSize),
    KELBO_CELL_ROW(ec_TCirMode),
    KELBO_CELL_ROW(PrimOpt),
    KELBO_CELL_ROW(LineObjOpt),
    KELBO_CELL_ROW(RectObjOpt),
    KELBO_CELL_ROW(ArcObjOpt),
    KELBO_CELL_ROW(CircObjOpt),
    KELBO_CELL_ROW(PolObjOpt),
    KELBO_CELL_ROW(BoxObjOpt),
    KELBO_CELL_ROW(CylObjOpt),
    KELBO_CELL_ROW(SphObjOpt),
    KELBO_CELL_ROW(ArcsecObjOpt),
    KELBO_CELL_ROW(PipeObjOpt),
    KELBO_CELL_ROW(ec_RefToolMode),
    KELBO_CELL_ROW(WallObjOpt),
    KELBO_CELL_ROW(FloorObjOpt),
    KELBO_CELL_ROW(WindowObjOpt),
    KELBO_CELL_ROW(WinDoorObjOpt),
    KELBO_CELL_ROW(RoofOpt),
    KELBO_CELL_ROW(AutoRoofObjOpt),
    KELBO_CELL_ROW(ExtendRoofObjOpt),
    KELBO_CELL_ROW(LineRoofObjOpt),
    KELBO_CELL_ROW(NGonRoofObjOpt),
    KELBO_CELL_ROW(RectRoofObjOpt),
    KELBO_CELL_ROW(RailingOpt),
    KELBO_CELL_ROW(PopupRailingObjOpt),
    KELBO_CELL_ROW(LineRailingOpt),
    KELBO_CELL_ROW(StairRailingOpt),
    KELBO_CELL_ROW(FenceObjOpt),
    KELBO_CELL_ROW(StairsOpt),
    KELBO_CELL_ROW(StepsOpt),
    KELBO_CELL_ROW(Stair),
    KELBO_CELL_ROW(CloneSrcOpt),
    KELBO_CELL_ROW(CloneRailOpt),
    KELBO_CELL_ROW(CloneRandOpt),
    KELBO_CELL_ROW(CloneCollOpt),
    KELBO_CELL_ROW(PointCloneOpt),
    KELBO_CELL_ROW(LineCloneOpt),
    KELBO_CELL_ROW(ArrayCloneOpt),
    KELBO_CELL_ROW(RadialCloneOpt),
    KELBO_CELL_ROW(SurfaceCloneOpt),
    KELBO_CELL_ROW(ModifyOpt),
    KELBO_CELL_ROW(ec_PolInst),
    KELBO_CELL_ROW(ec_MergeThresh),
    KELBO_CELL_ROW(CutUtilOpt),
    KELBO_CELL_ROW(JoinOpt),
    KELBO_CELL_ROW(ExplodeOpt),
    KELBO_CELL_ROW(RefineOpt),
    KELBO_CELL_ROW(PatchOpt),
    KELBO_CELL_ROW(FlatPatchOpt),
    KELBO_CELL_ROW(TerPatchOpt),
    KELBO_CELL_ROW(SoftOpt),
    KELBO_CELL_ROW(RefDataCell<double>),
    KELBO_CELL_ROW(RefDataCell<float>),
    KELBO_CELL_ROW(OffsetOpt),
    KELBO_CELL_ROW(RoundObjOpt),
    KELBO_CELL_ROW(ProfileObjOpt),
    KELBO_CELL_ROW(ExtrudeOpt),
    KELBO_CELL_ROW(UVOpt),
    KELBO_CELL_ROW(UVUtilOpt),
    KELBO_CELL_ROW(RectUVOpt),
    KELBO_CELL_ROW(QuadUVOpt),
    KELBO_CELL_ROW(RandUVOpt),
    KELBO_CELL_ROW(InfoOpt),
    KELBO_CELL_ROW(VaultOpt),
    KELBO_CELL_ROW(ec_LibType),
    KELBO_CELL_ROW(LibOpt),
    KELBO_CELL_ROW(LibOptContCell),
    KELBO_CELL_ROW(ec_CollType),
    KELBO_CELL_ROW(LibView),
    KELBO_CELL_ROW(LibTypeView),
    KELBO_CELL_ROW(AddLibView),
    KELBO_CELL_ROW(Lib),
    KELBO_CELL_ROW(BShapeLibrary),
    KELBO_CELL_ROW(BShapeLibrary_ShapeLoaded),
    KELBO_CELL_ROW(ec_BoxPrim),
    KELBO_CELL_ROW(ec_CylPrim),
    KELBO_CELL_ROW(ec_PipePrim),
    KELBO_CELL_ROW(ec_PipeShape),
    // Tool framework
    KELBO_CELL_ROW(Cmd),
    {ScnCmd::SKEY, nullptr, &ScnCmd::BaseCellSKeyStat},
    KELBO_CELL_ROW(CleanupCmd),
    KELBO_CELL_ROW(CollapseCmd),
    KELBO_CELL_ROW(ConvertCmd),
    KELBO_CELL_ROW(GridCmd),
    KELBO_CELL_ROW(CsArea),
    KELBO_CELL_ROW(CsCloned),
    KELBO_CELL_ROW(PointTool),
    // Measuring and test tools
    KELBO_CELL_ROW(VaultObj),
    // Viewports and coordinate systems
    KELBO_CELL_ROW(Ucs),
    KELBO_CELL_ROW(AutoUcsCmd),
    KELBO_CELL_ROW(FixUcsCmd),
    // Pick zones: made by their tools only, so the key yields a plain node
    {Zone::SKEY, &HCell::Create, &Zone::BaseCellSKeyStat},
    {EdgesZone::SKEY, &HCell::Create, &EdgesZone::BaseCellSKeyStat},
    {SegZone::SKEY, &HCell::Create, &SegZone::BaseCellSKeyStat},
    {SegValZone::SKEY, &HCell::Create, &SegValZone::BaseCellSKeyStat},
    {EdgZone::SKEY, &HCell::Create, &EdgZone::BaseCellSKeyStat},
    {SurfZone::SKEY, &HCell::Create, &SurfZone::BaseCellSKeyStat},
    {SoftZone::SKEY, &HCell::Create, &SoftZone::BaseCellSKeyStat},
    // Profile, round and handle-pick cells, likewise made only by their zones and tools
    {ProfileZone::SKEY, &HCell::Create, &ProfileZone::BaseCellSKeyStat},
    {RoundZone::SKEY, &HCell::Create, &RoundZone::BaseCellSKeyStat},
    {HPick::SKEY, &HCell::Create, &HPick::BaseCellSKeyStat},
    {PosHPick::SKEY, &HCell::Create, &PosHPick::BaseCellSKeyStat},
    {ProfileHPick::SKEY, &HCell::Create, &ProfileHPick::BaseCellSKeyStat},
    {ChainHPick::SKEY, &HCell::Create, &ChainHPick::BaseCellSKeyStat},
    // Document objects, the scene and the tool bases
    {Choice::SKEY, &HCell::Create, &Choice::BaseCellSKeyStat},
    KELBO_CELL_ROW(Choice_SetSuggest),
    KELBO_CELL_ROW(GObj),
    KELBO_CELL_ROW(BoolObj),
    KELBO_CELL_ROW(KelboObj),
    KELBO_CELL_ROW(DocObj),
    KELBO_CELL_ROW(PolysCell),
    KELBO_CELL_ROW(UVMapsCell),
    KELBO_CELL_ROW(Util),
    KELBO_CELL_ROW(KelboOptUtil),
    KELBO_CELL_ROW(ResetOptCmd),
    KELBO_CELL_ROW(Scene),
    KELBO_CELL_ROW(LwScene),
    {BTool::SKEY, nullptr, &BTool::BaseCellSKeyStat},
    KELBO_CELL_ROW(CsTool),
    KELBO_CELL_ROW(PointCsTool),
    KELBO_CELL_ROW(RectTool),
    KELBO_CELL_ROW(NetTool),
    KELBO_CELL_ROW(NetPnt),
    KELBO_CELL_ROW(ContNetPnt),
    KELBO_CELL_ROW(ec_NetMode),
    KELBO_CELL_ROW(NetTool_Close),
    KELBO_CELL_ROW(NetTool_DeleteLast),
    KELBO_CELL_ROW(RectCorn),
    KELBO_CELL_ROW(AdjustTool),
    KELBO_CELL_ROW(VectorTool),
    KELBO_CELL_ROW(EditTool),
    {EdgeTool::SKEY, &HCell::Create, &EdgeTool::BaseCellSKeyStat},
    KELBO_CELL_ROW(EdgeSelect),
    KELBO_CELL_ROW(SegTool),
    KELBO_CELL_ROW(PickSurfTool),
    KELBO_CELL_ROW(Snap),
    KELBO_CELL_ROW(CSnap),
    // Numeric panels: a panel key makes the host's panel; control factories make nothing
    {NumPanel::SKEY, []() -> Cell* { return NumPanel::Create(); }, &NumPanel::BaseCellSKeyStat},
    KELBO_CELL_ROW(NumPanelCase),
    KELBO_CELL_ROW(NumPanelControl),
    KELBO_CELL_ROW(NumPanelSwitch),
    KELBO_CELL_ROW(ObjPanel),
    KELBO_CELL_ROW(ec_ParamMapItemType),
    KELBO_CELL_ROW(PanBoolControl),
    KELBO_CELL_ROW(PanBtnControl),
    KELBO_CELL_ROW(PanComboControl),
    KELBO_CELL_ROW(PanDblControl),
    KELBO_CELL_ROW(PanEnumControl),
    KELBO_CELL_ROW(PanGroupControl),
    KELBO_CELL_ROW(PanGxControl),
    KELBO_CELL_ROW(PanGxControl_RefreshMesh),
    KELBO_CELL_ROW(PanHGroupControl),
    KELBO_CELL_ROW(PanHiddenDataControl),
    KELBO_CELL_ROW(PanIntControl),
    KELBO_CELL_ROW(PanIntVec2Control),
    KELBO_CELL_ROW(PanLibViewControl),
    KELBO_CELL_ROW(PanSeparatorControl),
    KELBO_CELL_ROW(PanStaticTextControl),
    KELBO_CELL_ROW(PanStringControl),
};

#undef KELBO_CELL_ROW_LIST
#undef KELBO_CELL_ROW

}  // namespace

// Hands the whole table over from the first row to the last and returns nothing, so a caller gets
// no word on how a single row fared. It keeps no record of having run: a second call passes every
// row again. Call it before anything relies on these rows, since they reach the class table
// through this call and not through including a class's header or linking its code.
void RegisterAllCells() {
  // Just the number and the two addresses of a row are passed on: this loop calls neither the
  // factory nor the parent-key function, so it builds no cell itself. A null factory is handed
  // over as it stands instead of being skipped, because the row still carries the key and the
  // parent of an abstract class, and a line of descent through that class needs both.
  for (const s_CellRow& row : kCellRows) Cell::RegisterCell(row.key, row.create, row.baseKey);
}
