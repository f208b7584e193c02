/*
 * Places library windows and doors into a rectangle on a wall and keeps the body that cuts the
 * wall open. Refresh clears the geometry and runs AllocWindoor, which gathers the layers' shapes,
 * offsets and turns from "Data", collects the walls through the node and lets a WinDoor fill the
 * polygons and the drill body. WriteModifier later subtracts that body from a target, and Draw
 * shows it, both reading what the last rebuild left. IniObj ties the settings to the global
 * options and has to run before the panel is of use. The second half describes the panel as tag
 * paths, conditions and controls.
 */
#include "tools/architecture/WinDoorObj.h"

#include <cfloat>
#include <cstdint>

#include "cells/EnumCells.h"
#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "foundation/containers/DynamicArray.h"
#include "host/panel/PanStrItems.h"
#include "nurbs/edits/EditOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/WinDoor.h"
#include "tools/architecture/WinDoorOpt.h"
#include "tools/architecture/WindowObj.h"
#include "tools/construction/RectCorn.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/library/LibOpt.h"
#include "tools/library/Shape3D.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace windoor_obj_detail {

// A row's position is the entry number that AllocLegacyTag branches on, so rows cannot be
// reordered here without changing that method too. Row 0 follows the version of Choice, the other
// two the object's own.
const s_LegacyTagDesc kWinDoorObjLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, WinDoorObj::LEGACY_VERSION},
    {"ShapeInstances", ec_PolInst::SKEY, WinDoorObj::LEGACY_VERSION},
};
// Has to equal the number of rows in kWinDoorObjLegacy, since it is passed on as the table's
// length.
constexpr int kWinDoorObjLegacyCount = 3;

// The rows stand in the order of the tags that start at TAG_REC_T; a row moved here would put
// another cell type behind the tag that RecT, Data or PanelM reads.
constexpr s_TagRow kRows[] = {
    {"RecT", ROW_NODE, &RowCellOf<RectTool>, 0, false},
    {"Data", ROW_NODE, &RowCellOf<WinDoorObjOpt>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
constexpr s_TagRows kTags =
    TagRowsAfter<WinDoorObj::TAG_REC_T, WinDoorObj::TAG_COUNT>(kRows, kWinDoorObjLegacy, kWinDoorObjLegacyCount);

// The layer tags of "Data", by layer.
constexpr int kEnabled[3] = {WinDoorObjOpt::TAG_ENABLED0, WinDoorObjOpt::TAG_ENABLED1, WinDoorObjOpt::TAG_ENABLED2};
constexpr int kView[3] = {WinDoorObjOpt::TAG_VIEW0, WinDoorObjOpt::TAG_VIEW1, WinDoorObjOpt::TAG_VIEW2};
constexpr int kOffset[3] = {WinDoorObjOpt::TAG_OFFSET0, WinDoorObjOpt::TAG_OFFSET1, WinDoorObjOpt::TAG_OFFSET2};
constexpr int kRot[3] = {WinDoorObjOpt::TAG_ROT0, WinDoorObjOpt::TAG_ROT1, WinDoorObjOpt::TAG_ROT2};

// The options' "WinDoor", or null.
WinDoorObjOpt* OptWinDoor() {
  // Null when the options are not there or do not know the name, so callers must test it. IniObj
  // then leaves the settings unlinked and goes on.
  int scratch = 0;
  const int at = Opt::StatTagFind910("WinDoor", scratch);
  return g_opt.object && at >= 0 ? g_opt.object->ChildAs<WinDoorObjOpt>(at) : nullptr;
}

// Connects one tag of each cell and silently does nothing when either is missing. The two indices
// are separate because the same setting can sit at different tags, as the orientation does in the
// tool and in the options.
void Link(HCell& mine, int i, HCell& theirs, int j) {
  Tag* a = mine.TagAt(i);
  Tag* b = theirs.TagAt(j);
  if (a && b) a->ConnectOptRecur(*b);
}

// The layer's switch, a boolean cell.
bool LayerOn(const WinDoorObjOpt* data, int layer) {
  // Without settings, or without a boolean cell at the tag, the layer counts as off.
  const BoolCell* on = data ? TagValueAs<BoolCell>(*data, kEnabled[layer]) : nullptr;
  return on && on->value;
}

// The layer must be 0, 1 or 2: the index goes into the tag table unchecked.
WinDoorView* LayerView(const WinDoorObjOpt* data, int layer) {
  return data ? TagValueAs<WinDoorView>(*data, kView[layer]) : nullptr;
}

}  // namespace windoor_obj_detail

WinDoorObj::WinDoorObj() { WinDoorObj::AllocTags(); }

KELBO_CELL_KEYS_DEF(WinDoorObj, GObj)

KELBO_TAG_ROWS_OBJ_DEF(WinDoorObj, OpeningObj, windoor_obj_detail::kTags)

void WinDoorObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  using namespace windoor_obj_detail;
  // Entry 0 belongs to the base and is passed on under the same number, which ties "ParentName" to
  // the first row.
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  // Emptied before the branches, so an entry this class does not know leaves the holder empty and
  // not with an earlier tag.
  holder.ResetObj();
  Cell* value = nullptr;
  if (entry == 1) {
    value = new ObjPanel();
  } else if (entry == 2) {
    auto* inst = new ec_PolInst();
    // -1 is neither 0 (polygons) nor 1 (instances), so a switch that was never read stays
    // distinguishable from a real choice.
    inst->value = -1;
    value = inst;
  } else {
    return;
  }
  const s_LegacyTagDesc& d = kWinDoorObjLegacy[entry];
  holder.object = new LegacyTag(*this, d.changeVersion, value, DynamicString<char>(d.name), 0, TagPath());
}

KELBO_TAG_ROWS_LEGACY_DEF(WinDoorObj, windoor_obj_detail::kTags)

WinDoorObjOpt* WinDoorObj::Data() const { return TagValueAs<WinDoorObjOpt>(*this, TAG_DATA); }

// The settings are linked first, then the rectangle, then the panel that points at both. A missing
// tool ends the setup after the links; missing settings or options just skip their own links.
void WinDoorObj::IniObj() {
  using namespace windoor_obj_detail;
  GObj::IniObj();
  WinDoorObjOpt* data = Data();
  WinDoorObjOpt* opt = OptWinDoor();
  if (data && opt) {
    for (int t : {int(WinDoorObjOpt::TAG_DRILL_MODE), int(WinDoorObjOpt::TAG_DRILL_DEPTH)}) Link(*data, t, *opt, t);
    // Four links per layer, twelve in all. The same tag number serves both sides because the
    // object's settings and the options' block are the same cell type.
    for (int k = 0; k < 3; ++k)
      for (int t : {kEnabled[k], kView[k], kOffset[k], kRot[k]}) Link(*data, t, *opt, t);
  }
  int scratch = 0;
  ConnectUvByName(*this, Opt::StatTagFind910("WallUV", scratch));
  RectTool* tool = RecT();
  if (!tool) return;
  // The tool is given the size tag of this object's own settings, the one that the panel's width
  // and height paths lead to.
  if (Tag* size = data ? data->TagAt(WinDoorObjOpt::TAG_SIZE) : nullptr) tool->SetSize(*size);
  if (opt) Link(*tool, CsTool::TAG_ORIENT_HV, *opt, WinDoorObjOpt::TAG_ORIENT_HV);
  tool->IniDefBut();
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) tool->IniFix(*fix);
  SwitchCornersOn(*tool);
  IniOpeningPanel(*this, TAG_PAN, *tool, WinDoorObj_GetNumPanel());
}

// True means that the rectangle could be used, even when no layer had a shape to place; the
// outcome of CreateWinDoor shows in the polygons and the drill body alone.
bool WinDoorObj::AllocWindoor(Wrap& w) {
  using namespace windoor_obj_detail;
  RectTool* tool = RecT();
  WinDoorObjOpt* data = Data();
  if (!tool || !data) return false;
  // One threshold serves twice: as the size each side must exceed and as the tolerance of the
  // whole placement.
  const double t = tool->CalcThresh();
  // Written as a negated "both greater" test so that a NaN side is refused as well; a side exactly
  // equal to the threshold is refused too.
  if (!(tool->X() > t && tool->Y() > t) || !tool->IsPhased()) return false;
  RectCorn* corn = tool->Corn();
  if (!corn) return false;
  // The node takes its name from layer 0's library file, or an empty name when there is no file
  // text. With layer 0 off the name is left alone, whatever the other layers hold.
  if (LayerOn(data, 0)) {
    const WinDoorView* v = LayerView(data, 0);
    const LibOpt* ref = v ? v->LOptP() : nullptr;
    w.SetNodeName(DynamicString<char>(ref && ref->File().Text() ? ref->File().Text() : ""));
  }
  double offsets[3];
  int turns[3];
  DynamicArray<Shape3D*> slots;
  // Every layer gets a slot, empty or not, so that index k means the same layer in the shapes, the
  // offsets and the turns. A layer that is off, or whose shape is not loaded, goes in as null.
  for (int k = 0; k < 3; ++k) {
    offsets[k] = OptTagDbl(data, kOffset[k], 0);
    turns[k] = OptTagInt(data, kRot[k], 0);
    Shape3D* s = nullptr;
    if (LayerOn(data, k))
      if (WinDoorView* v = LayerView(data, k)) s = dynamic_cast<Shape3D*>(v->ShapeDeferMP());
    slots.Add(s && s->loaded ? s : nullptr, 3);
  }
  // The placement keeps plain pointers to this host, the slots and the two arrays, so they are
  // declared before it and must live as long as it does.
  GObj host(*store);
  w.CalcParent_nvol(host, true, 2, 1);
  WinDoor placement(*store, &host, *corn, slots, offsets, turns);
  placement.instanceMode = 0;
  placement.drillMode = OptTagInt(data, WinDoorObjOpt::TAG_DRILL_MODE, 0);
  placement.userDepth = OptTagDbl(data, WinDoorObjOpt::TAG_DRILL_DEPTH, 0);
  CSys<double> frame;
  tool->CalcTransfCSysXY(frame);
  // Both results are emptied before the placement runs, so when it reports that nothing was
  // computed, no polygons or body of an earlier rebuild remain.
  polys.Reset();
  drill.ResetObj();
  if (placement.CreateWinDoor(drill, frame, t)) polys.AddPolysNurbsUV(placement.polys, true, true, false);
  return true;
}

// Without a node it returns before anything is touched, so the object stays dirty and can be built
// at a later refresh. The base refresh runs before the rebuild here, whereas WindowObj::Refresh
// calls it last.
void WinDoorObj::Refresh() {
  if (!IsDirty()) return;
  Wrap* w = node.Obj();
  if (!w) return;
  GObj::Refresh();
  ResetGeom();
  AllocWindoor(*w);
}

// The key test is what makes the static cast valid. The message is itself an Index, so it can go
// to Rotate90 directly as the layer number.
SSlave<Cell> WinDoorObj::Processing(const Cell& message) {
  if (message.CellSKey() != WinDoorObj_Rot90::SKEY) return Choice::Processing(message);
  Rotate90(static_cast<const WinDoorObj_Rot90&>(message));
  return SSlave<Cell>();
}

// A stored 3 goes to 0. The remainder keeps its sign, so a stored -6 becomes -1 and the next turn
// gives 0; negative values therefore climb into the range 0 to 3 by themselves. A message still
// holding its initial -1 fails the range test.
void WinDoorObj::Rotate90(const Index& layer) {
  using namespace windoor_obj_detail;
  const int k = layer.value;
  WinDoorObjOpt* data = Data();
  Tag* rot = data && k >= 0 && k < 3 ? data->TagAt(kRot[k]) : nullptr;
  if (!rot) return;
  rot->Dirty();
  // Widened: a stored INT_MAX must not overflow on its way round.
  if (int* v = rot->IntDirt()) *v = int((int64_t(*v) + 1) % 4);
}

// A shape that has not been loaded answers false, so the panel's offset control stays off until
// the layer really has one.
bool WinDoorObj::IsOffsetLib(int layer) const {
  using namespace windoor_obj_detail;
  const WinDoorObjOpt* data = Data();
  if (layer < 0 || layer > 2 || !LayerOn(data, layer)) return false;
  const WinDoorView* v = LayerView(data, layer);
  const Shape3D* s = v ? dynamic_cast<const Shape3D*>(v->ShapeP()) : nullptr;
  return s && s->loaded && s->partKind == 0;
}

void WinDoorObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  const WinDoorObjOpt* data = Data();
  CSys<double> cs;
  // The body is stored in the rectangle's frame, so it is drawn through the object's frame; if
  // that cannot be found the body is skipped, but the guides below are still drawn.
  if (OptTagInt(data, WinDoorObjOpt::TAG_DRILL_MODE, 0) != 0 && drill.object && CalcObjCSys(cs))
    for (int k = 0; k < drill.object->pols.count; ++k)
      if (const Pol* p = drill.object->pols.items[k]) viewport.DRAW_POLYGON(*p, cs, e_Col(6));
  DrawGuides(viewport, data, WinDoorObjOpt::TAG_SHOW_DIM);
}

void WinDoorObj::WriteModifier(Wrap& target, double tolerance) {
  RectTool* tool = RecT();
  // Targets of any other kind leave p null, which skips the cut below while the base call at the
  // end still runs.
  GObj* p = target.kind == 3 || target.kind == 4 ? target.GObjM() : nullptr;
  CSys<double> into, from;
  const Polys* body = drill.object;
  // Points, polygons, surfaces or instances each suffice, as the body may be held in any of these
  // forms.
  const bool filled = body && (body->pnts.Count() > 0 || body->pols.count > 0 || body->surfs.count > 0 ||
                               body->insts.count > 0);
  // The order of the tests matters: p is checked before it is asked for its frame, and both frames
  // must be found, since the body is carried through world from one into the other.
  if (p && tool && p->CalcObjCSys(into) && tool->X() > tolerance && tool->Y() > tolerance && filled &&
      CalcObjCSys(from)) {
    // The body lies in the rectangle's frame, where Draw shows it.
    CutOpening(*p, *body, &from, into, tolerance);
  }
  GObj::WriteModifier(target, tolerance);
}

// ---- the static panel ----

namespace windoor_obj_detail {

// A path to the object itself and not to one of its tags. The quarter-turn button and the offset
// test use it to reach the whole object.
void FillSelf(TagPath& p) {
  p.AddItem(WinDoorObj::SKEY, -1, 0, "");
  p.SetStringPath("WinDoorObj", WinDoorObj::SKEY);
}
void FillData(TagPath& p, int tag, const char* name, unsigned long long key) {
  FillPanelPath(p, "WinDoorObj", WinDoorObj::SKEY, {{WinDoorObj::TAG_DATA, "Data", WinDoorObjOpt::SKEY}, {tag, name, key}});
}
void FillSize(TagPath& p, int tag, const char* name) {
  FillPanelPath(p, "WinDoorObj", WinDoorObj::SKEY,
                {{WinDoorObj::TAG_DATA, "Data", WinDoorObjOpt::SKEY},
                 {WinDoorObjOpt::TAG_SIZE, "Size", PopupRectToolSize::SKEY},
                 {tag, name, DistCell::SKEY}});
}
// Ends at the view's own "OptI", not at the base view's tag of the same name; the tag number tells
// them apart, the name does not.
void FillLibrary(TagPath& p, int view, const char* name) {
  FillPanelPath(p, "WinDoorObj", WinDoorObj::SKEY,
                {{WinDoorObj::TAG_DATA, "Data", WinDoorObjOpt::SKEY},
                 {view, name, WinDoorView::SKEY},
                 {WinDoorView::TAG_OWN_OPTI, "OptI", IntCell::SKEY}});
}

// One plain function per path, because paths and conditions are handed around as function
// pointers, which cannot carry a tag or a name with them.
void FillDrillMode(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_DRILL_MODE, "DrillMode", ec_DrillMode::SKEY); }
void FillDrillDepth(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_DRILL_DEPTH, "DrillDepth", DistCell::SKEY); }
void FillSizePopup(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_SIZE, "Size", PopupRectToolSize::SKEY); }
void FillShowDim(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_SHOW_DIM, "ShowDim", IntCell::SKEY); }
void FillWidth(TagPath& p) { FillSize(p, RectToolSize::TAG_X, "X"); }
void FillHeight(TagPath& p) { FillSize(p, RectToolSize::TAG_Y, "Y"); }
void FillEnabled1(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_ENABLED1, "Enabled1", BoolCell::SKEY); }
void FillEnabled2(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_ENABLED2, "Enabled2", BoolCell::SKEY); }
void FillView0(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_VIEW0, "View0", WinDoorView::SKEY); }
void FillView1(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_VIEW1, "View1", WinDoorView::SKEY); }
void FillView2(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_VIEW2, "View2", WinDoorView::SKEY); }
void FillLibrary0(TagPath& p) { FillLibrary(p, WinDoorObjOpt::TAG_VIEW0, "View0"); }
void FillLibrary1(TagPath& p) { FillLibrary(p, WinDoorObjOpt::TAG_VIEW1, "View1"); }
void FillLibrary2(TagPath& p) { FillLibrary(p, WinDoorObjOpt::TAG_VIEW2, "View2"); }
void FillOffset0(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_OFFSET0, "Offset0", DistCell::SKEY); }
void FillOffset1(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_OFFSET1, "Offset1", DistCell::SKEY); }
void FillOffset2(TagPath& p) { FillData(p, WinDoorObjOpt::TAG_OFFSET2, "Offset2", DistCell::SKEY); }

// The object's own offset test for the layer; false when the path reaches no such object.
bool OffsetOf(NumPanel& panel, int layer) {
  const Cell& c = panel.TagPathToCell(&FillSelf);
  return c.CellSKey() == WinDoorObj::SKEY && static_cast<const WinDoorObj&>(c).IsOffsetLib(layer);
}

// A path that leads nowhere reads as 0, so the layer's controls stay off.
bool Layer1On(NumPanel& panel) { return PathInt(panel, &FillEnabled1, 0) != 0; }
bool Layer2On(NumPanel& panel) { return PathInt(panel, &FillEnabled2, 0) != 0; }
// 2 is the user drill mode, the one in which the typed depth counts.
bool WinDoorCondA(NumPanel& panel) { return PathInt(panel, &FillDrillMode, 0) == 2; }
bool WinDoorCondD(NumPanel& panel) { return OffsetOf(panel, 0); }
bool WinDoorCondH(NumPanel& panel) { return Layer1On(panel) && OffsetOf(panel, 1); }
bool WinDoorCondM(NumPanel& panel) { return Layer2On(panel) && OffsetOf(panel, 2); }

// One layer's group: its switch (layers 1 and 2), its views, library choice, offset and
// quarter-turn button.
struct LayerRows {
  // Travels in the quarter-turn message, so it must match the layer that the paths below lead to.
  int layer;
  void (*enabled)(TagPath&);  // null for layer 0, which has no switch
  void (*view)(TagPath&);
  void (*library)(TagPath&);
  void (*offset)(TagPath&);
  bool (*on)(NumPanel&);      // the views, library and button; null: always
  bool (*offsetOn)(NumPanel&);
  const char* title;
};

// A null condition function stands for "always", which is how layer 0 goes through the same code
// as the layers with a switch.
void DescribeLayer(NumPanel& panel, s_PanGenHelper& gen, const LayerRows& r) {
  const ConditionWrapper always;
  const auto cond = [&](bool (*fn)(NumPanel&)) { return fn ? When(fn) : ConditionWrapper(); };
  if (r.enabled) {
    panel.AddGroup(gen, PathOf(r.enabled), false, r.title, false);
    panel.AddBoolControl(gen, PathOf(r.enabled), "Enabled", always);
  } else {
    panel.AddGroup(gen, TagPath(), false, r.title, true);
  }
  const TagPath view = PathOf(r.view);
  panel.AddGxControl(gen, view, view.finalName, cond(r.on));
  panel.AddLibViewControl(gen, view, view.finalName, cond(r.on));
  // The order of the items is the stored value: 0 window, 1 door, the two numbers
  // WinDoorView::Refresh acts on.
  panel.AddEnumControl(gen, PathOf(r.library), ENUM_CONTROL_INDEX, PanStrItems(2, "Window", "Door"), "Library",
                       cond(r.on));
  panel.AddDblControl(gen, PathOf(r.offset), UNIT_TYPE_DIST, DblParamCell(0.0, -DBL_MAX, DBL_MAX), "Offset",
                      When(r.offsetOn));
  // The button carries a ready message with the layer number, addressed to the object itself;
  // WinDoorObj::Processing recognises it by its key and turns the layer.
  SObject<Cell> turn;
  auto* message = new WinDoorObj_Rot90();
  message->value = r.layer;
  turn.object = message;
  panel.AddBtnControl(gen, PathOf(&FillSelf), turn, "Rotate Shape 90", cond(r.on));
}

}  // namespace windoor_obj_detail

void DescribeWinDoorObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace windoor_obj_detail;
  // Filled by position. The path functions share one type, so two swapped entries would still
  // compile and bind a control to the wrong setting.
  const OpeningPanelPaths paths{&FillDrillMode, &FillDrillDepth, &WinDoorCondA, &FillSizePopup,
                                &FillWidth,     &FillHeight,     &FillShowDim};
  DescribeOpeningDrill(panel, gen, paths);
  DescribeOpeningSize(panel, gen, paths);
  const LayerRows layers[3] = {
      {0, nullptr, &FillView0, &FillLibrary0, &FillOffset0, nullptr, &WinDoorCondD, "Layer 0"},
      {1, &FillEnabled1, &FillView1, &FillLibrary1, &FillOffset1, &Layer1On, &WinDoorCondH, "Layer 1"},
      {2, &FillEnabled2, &FillView2, &FillLibrary2, &FillOffset2, &Layer2On, &WinDoorCondM, "Layer 2"},
  };
  for (const LayerRows& r : layers) DescribeLayer(panel, gen, r);
  GObj::AddUvPanel(panel, gen);
}

LightWavePanel_WinDoorObj::LightWavePanel_WinDoorObj() {
  s_PanGenHelper gen(*this);
  DescribeWinDoorObjPanel(*this, gen);
}

LightWavePanel_WinDoorObj::~LightWavePanel_WinDoorObj() {}

namespace windoor_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_WinDoorObj s_panel_WinDoorObj;
}  // namespace windoor_obj_detail

// The object is a static of this source file, so it must not be asked for from a static
// initialiser elsewhere: C++ does not fix the order between source files.
NumPanel& WinDoorObj_GetNumPanel() { return windoor_obj_detail::s_panel_WinDoorObj; }
