/*
 * Builds a stair along the chain of a NetTool and describes its numeric panel. IniObj links the
 * object's side, width and display tags to the "Stairs" options, sets the tool to its chain mode
 * without losing a chain that is already there, and then binds tool and panel to those tags.
 * Refresh goes through the base's RefreshStair, which is given AllocLineStair as the callback that
 * exports the chain and lays out the stair. Messages edit only the chain. Tags are found by index
 * or name, so the enum, AllocTags and the name table must keep the same order.
 */
#include "tools/stairs/LineStairObj.h"

#include <cfloat>
#include <cstring>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Choice.h"
#include "document/LwScene.h"
#include "host/panel/PanStrItems.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "ui/UiCells.h"
#include "view/Ucs.h"

LineStairObj_Close::~LineStairObj_Close() {}
KELBO_CELL_KEYS_DEF(LineStairObj_Close, Cell)
LineStairObj_DeleteLast::~LineStairObj_DeleteLast() {}
KELBO_CELL_KEYS_DEF(LineStairObj_DeleteLast, Cell)

namespace line_stair_obj_detail {

constexpr double kChainWidth = 0.3;
constexpr int kChainSide = NetTool::SIDE_CENT;

void SetDist(Tag* t, double v) {
  // The tag is marked dirty only when it really holds a DistCell; anything else is left untouched.
  if (DistCell* c = TagValueAs<DistCell>(t)) {
    t->Dirty();
    c->value = v;
  }
}

void SetInt(Tag* t, int v) {
  // A null tag, or one that gives no int to write to, is skipped.
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

}  // namespace line_stair_obj_detail

LineStairObj::LineStairObj() {
  LineStairObj::AllocTags();
  // This needs the tags from the line above, because it points the steps options at the NetT cell
  // that exists now. Code that puts another cell into "NetT" has to renew the link.
  if (StepsOpt* s = Steps()) s->tool = static_cast<const Cell*>(NetT());
}

LineStairObj::~LineStairObj() {}

KELBO_CELL_KEYS_DEF(LineStairObj, StairObj)

void LineStairObj::AllocTags() {
  // Tags are appended only at their own index, so a node that already holds some is completed and
  // not doubled: with 6 tags present, adding starts at "ChainWidth" and ends with "Pan" at index
  // 9.
  if (tags.count > TAG_PAN) return;
  if (tags.count < TAG_NET_T) StairObj::AllocTags();
  if (tags.count == TAG_NET_T) AddTag("NetT", new NetTool());
  if (tags.count == TAG_FORCE_HEIGHT) AddTag("ForceHeight", new BoolCell());
  if (tags.count == TAG_CHAIN_SIDE) {
    auto* side = new ec_LRC();
    // Side and width start from the same constants that DefaultTags writes, so a new object and a
    // reset one agree.
    side->value = line_stair_obj_detail::kChainSide;
    AddTag("ChainSide", side);
  }
  if (tags.count == TAG_CHAIN_WIDTH) {
    auto* width = new DistCell();
    width->value = line_stair_obj_detail::kChainWidth;
    AddTag("ChainWidth", width);
  }
  if (tags.count == TAG_SHOW_DIST) AddTag("ShowDist", new IntCell());
  if (tags.count == TAG_SHOW_ANG) AddTag("ShowAng", new IntCell());
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

void LineStairObj::DefaultTags() {
  using namespace line_stair_obj_detail;
  // "ForceHeight" is not reset along with the tags here; its index goes to RefreshStair instead.
  if (HCell* pan = TagValueAs<HCell>(*this, TAG_PAN)) pan->DefaultTags();
  SetInt(TagAt(TAG_SHOW_ANG), 0);
  SetInt(TagAt(TAG_SHOW_DIST), 0);
  SetDist(TagAt(TAG_CHAIN_WIDTH), kChainWidth);
  SetInt(TagAt(TAG_CHAIN_SIDE), kChainSide);
  if (NetTool* tool = NetT()) tool->DefaultTags();
  StairObj::DefaultTags();
}

LineStairObj::s_StairLegacy LineStairObj::StairLegacy() const {
  return {kToolStairLegacy, 3, 2, TAG_NET_T, NetTool::SKEY};
}

int LineStairObj::StatTagFind1153(const char* name, int& level) {
  static const char* const kNames[] = {"NetT", "ForceHeight", "ChainSide", "ChainWidth", "ShowDist", "ShowAng", "Pan"};
  for (int i = TAG_PAN; name && i >= TAG_NET_T; --i) {
    // The level drops by one with each tag below "Pan": "ChainSide" is tag 5 and gives 1153 - (9 -
    // 5) = 1149.
    level = 1153 - (TAG_PAN - i);
    if (std::strcmp(name, kNames[i - TAG_NET_T]) == 0) return i;
  }
  const int i = StairObj::StatTagFind1144(name, level);
  // The level that the base search wrote is overwritten, so any name not in the table above
  // reports 1147, even when the base found it.
  level = 1147;
  return i;
}

NetTool* LineStairObj::NetT() const { return TagValueAs<NetTool>(*this, TAG_NET_T); }
const BTool* LineStairObj::Tool() const { return NetT(); }
BTool* LineStairObj::ToolM() { return NetT(); }
HCell* LineStairObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

SSlave<Cell> LineStairObj::Processing(const Cell& message) {
  const unsigned long long key = message.CellSKey();
  // Without a tool both messages do nothing. The answer is an empty slave in every case, and no
  // stair is built here.
  if (NetTool* t = NetT()) {
    if (key == LineStairObj_DeleteLast::SKEY) t->DeleteLast();
    if (key == LineStairObj_Close::SKEY) t->Close();
  }
  return SSlave<Cell>();
}

void LineStairObj::IniObj() {
  StairObj::IniObj();
  const struct {
    int mine, theirs;
  } links[] = {{TAG_CHAIN_SIDE, StairsOpt::TAG_CHAIN_SIDE},
               {TAG_CHAIN_WIDTH, StairsOpt::TAG_CHAIN_WIDTH},
               {TAG_SHOW_DIST, StairsOpt::TAG_CHAIN_SHOW_DIST},
               {TAG_SHOW_ANG, StairsOpt::TAG_CHAIN_SHOW_ANG}};
  StairsOpt* stairs = StairOptCell<StairsOpt>("Stairs");
  // A pair is joined only if both tags exist; without the "Stairs" options the object's tags stay
  // unconnected.
  for (const auto& l : links)
    if (Tag* mine = TagAt(l.mine))
      if (Tag* theirs = stairs ? stairs->TagAt(l.theirs) : nullptr) mine->ConnectOptRecur(*theirs);
  NetTool* tool = NetT();
  if (!tool) return;
  ec_NetMode chain;
  chain.value = 1;
  // The mode's reset would empty a chain read with the object: it is kept aside meanwhile.
  Tag* points = tool->TagAt(NetTool::TAG_POINTS);
  Cell* stored = points ? points->value.object : nullptr;
  const int phase = tool->Phase();
  // Emptying the slot by hand takes the chain out of the tag without deleting it, so IniMode
  // cannot reach it. The phase was read first because it has to return together with the chain.
  if (stored) points->value.object = nullptr;
  tool->IniMode(chain);
  if (stored) {
    // Whatever IniMode left in the slot is cleared before the stored chain goes back, so the slot
    // does not lose track of an object. The order matters: clearing afterwards would drop the
    // chain itself.
    points->value.ResetObj();
    points->value.object = stored;
    tool->SetPhase(phase);
  }
  if (Tag* type = tool->TagAt(CsTool::TAG_DEPTH_TYPE))
    if (Tag* theirs = stairs ? stairs->TagAt(StairsOpt::TAG_HEIGHT_TYPE) : nullptr) type->ConnectOptRecur(*theirs);
  Tag* side = TagAt(TAG_CHAIN_SIDE);
  if (side) tool->SetSide(*side);
  if (Tag* width = TagAt(TAG_CHAIN_WIDTH)) tool->SetWidth(*width);
  StepsOpt* steps = Steps();
  // Snapping to steps is set up only when both the switch and the step depth exist, since the tool
  // needs the two together.
  if (Tag* snapOn = stairs ? stairs->TagAt(StairsOpt::TAG_SNAP) : nullptr)
    if (Tag* depth = steps ? steps->TagAt(StepsOpt::TAG_STEP_DEPTH) : nullptr)
      tool->SetStepSnap(*snapOn, *depth, Vec2<int>(1, 0));
  if (Tag* platf = steps ? steps->TagAt(StepsOpt::TAG_PLATF) : nullptr) tool->SetPlatform(*platf);
  if (side) {
    const char* labels[] = {"left", "right", "cent"};
    // The button value i is the side's number, so the labels must follow the order of the side
    // values.
    for (int i = 0; i < 3; ++i) tool->AddBToolButton(1, i + 1, 0, 3, i, labels[i], *side);
  }
  if (NumPanel* description = LineStairObj_GetNumPanel()) IniStairPanel(TAG_PAN, *tool, true, *description);
}

void LineStairObj::Refresh() {
  // The cast holds because RefreshStair is called on this object and the callback expects that
  // same object back.
  RefreshStair(TAG_FORCE_HEIGHT, [](StairObj& o) { return static_cast<LineStairObj&>(o).AllocLineStair(); });
}

bool LineStairObj::AllocLineStair() {
  NetTool* tool = NetT();
  Tag* depth = tool ? tool->TagAt(CsTool::TAG_DEPTH) : nullptr;
  if (!tool || !depth) return false;
  VectorArray<Vec3<double>, double> chain;
  // The point count is tested before a locked chain is closed below, so the repeated first point
  // cannot make a single point pass as a chain.
  if (!tool->IsPhased() || !tool->ExportChainCS(chain, nullptr, nullptr, nullptr) || chain.count < 2) return false;
  // A locked chain is closed by repeating its first point: 4 corners become 5 points and 4 runs.
  // The point is copied first because Add may move the array that chain[0] refers to.
  if (tool->Locked() != 0) chain.Add(Vec3<double>(chain[0]), 1);
  const BoolCell* force = TagValueAs<BoolCell>(*this, TAG_FORCE_HEIGHT);
  // The lambda captures locals by reference, so it is valid only while this call runs. A missing
  // "ForceHeight" counts as false.
  return BuildStoredStair(*tool, *depth, force && force->value, 1, [&](Stair& stair, double t) {
    return stair.AllocChain(chain, tool->Side(), tool->Width(), CsTool::TagNumber(depth), nullptr, t);
  });
}

void LineStairObj::Draw(Viewport& viewport, Scene& scene) {
  StairObj::Draw(viewport, scene);
  NetTool* tool = NetT();
  if (!tool) return;
  const LwScene* s = lw_scene.object;
  const Tag* dist = TagAt(TAG_SHOW_DIST);
  const Tag* ang = TagAt(TAG_SHOW_ANG);
  tool->DrawHelpers(viewport, s && (s->event.flags & 1) != 0, dist && dist->Int() != 0, ang && ang->Int() != 0, false,
                    false, true);
}

// ---- the static panel ----

namespace line_stair_obj_detail {

// Paths made here start at the tool, those of SelfPath at the stair object; a control finds its
// tag only if the matching root is used.
TagPath NetPath(int tag, const char* name, unsigned long long key) {
  TagPath p;
  FillPanelPath(p, "NetTool", NetTool::SKEY, {{tag, name, key}});
  return p;
}

TagPath SelfPath(int tag, const char* name) {
  TagPath p;
  FillPanelPath(p, "LineStairObj", LineStairObj::SKEY, {{tag, name, IntCell::SKEY}});
  return p;
}

}  // namespace line_stair_obj_detail

void DescribeLineStairObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace line_stair_obj_detail;
  const ConditionWrapper always;
  Ucs::AddSnapPanel(panel, gen, true, true);
  StepsOpt::AddStepsPanel(panel, gen, true, false);
  panel.AddGroup(gen, TagPath(), false, "Stairs", true);
  panel.AddEnumControl(gen, NetPath(NetTool::TAG_SIDE, "Side", ec_LRC::SKEY), ENUM_CONTROL_INDEX,
                       PanStrItems(3, "Left", "Right", "Center"), "", always);
  // The width may not go below 0, while the height further down accepts negative values too.
  // "Height" is shown under the PanelDepth3D condition.
  panel.AddDblControl(gen, NetPath(NetTool::TAG_WIDTH, "Width", DistCell::SKEY), UNIT_TYPE_DIST,
                      DblParamCell(0.0, 0.0, DBL_MAX), "Width", always);
  panel.AddEnumControl(gen, PathOf(&CsTool::FillDepthType), ENUM_CONTROL_INDEX, PanStrItems(2, "2D", "3D"), "",
                       always);
  panel.AddDblControl(gen, PathOf(&CsTool::FillDepth), UNIT_TYPE_DIST, DblParamCell(0.0, -DBL_MAX, DBL_MAX), "Height",
                      ConditionWrapper(new FnCondition(&CsTool::PanelDepth3D)));
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  NetTool::AddChainPanel(panel, gen);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, SelfPath(LineStairObj::TAG_SHOW_DIST, "ShowDist"), "Show Distance", always);
  panel.AddBoolControl(gen, SelfPath(LineStairObj::TAG_SHOW_ANG, "ShowAng"), "Show Angle", always);
}

LightWavePanel_LineStairObj::LightWavePanel_LineStairObj() {
  s_PanGenHelper gen(*this);
  DescribeLineStairObjPanel(*this, gen);
}

LightWavePanel_LineStairObj::~LightWavePanel_LineStairObj() {}

namespace line_stair_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_LineStairObj s_panel_LineStairObj;
}  // namespace line_stair_obj_detail

// The static panel is only lent out; IniObj passes it on as the description for the object's own
// "Pan".
NumPanel* LineStairObj_GetNumPanel() { return &line_stair_obj_detail::s_panel_LineStairObj; }
