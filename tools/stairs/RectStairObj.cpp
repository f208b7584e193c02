/*
 * Keeps a straight stair as a stored object that can be rebuilt from a rectangle input, and
 * describes the numeric panel that edits it. AllocTags creates the child cells in a fixed order,
 * IniObj ties them to the options, and Refresh passes AllocRectStair to the shared RefreshStair.
 * AllocRectStair checks the rectangle and then hands BuildStoredStair a lambda that shapes the
 * flight. Children are addressed by position, so the tag enum, AllocTags and the name table in
 * StatTagFind1151 must stay in the same order. A single static panel serves as the description for
 * the objects' own "Pan" cells.
 */
#include "tools/stairs/RectStairObj.h"

#include <cfloat>
#include <cstring>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Choice.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "view/Ucs.h"

namespace rect_stair_obj_detail {

const s_LegacyTagDesc kRectStairLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, StepsOpt::LEGACY_VERSION},
    {"OrientHV", ec_HV::SKEY, StepsOpt::LEGACY_VERSION},
    {"Height", DistCell::SKEY, StepsOpt::LEGACY_VERSION},
};

}  // namespace rect_stair_obj_detail

// Virtual calls do not reach derived classes during construction; naming the class makes plain
// that this class's own version runs.
RectStairObj::RectStairObj() { RectStairObj::AllocTags(); }
RectStairObj::~RectStairObj() {}

KELBO_CELL_KEYS_DEF(RectStairObj, StairObj)

void RectStairObj::AllocTags() {
  // Nothing is added once "Pan" is present, so repeated calls do no harm.
  if (tags.count > TAG_PAN) return;
  if (tags.count < TAG_REC_T) StairObj::AllocTags();
  // Each child is added only when the count equals its tag number, which puts it at its enum
  // position and lets a partly filled list be completed. With 5 tags present, for example, "RecT"
  // and "Size" are skipped and work resumes at "ForceHeight".
  if (tags.count == TAG_REC_T) AddTag("RecT", new RectTool());
  if (tags.count == TAG_SIZE) AddTag("Size", new PopupRectToolSize());
  if (tags.count == TAG_FORCE_HEIGHT) AddTag("ForceHeight", new BoolCell());
  if (tags.count == TAG_SHOW_DIM) AddTag("ShowDim", new IntCell());
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

// "ForceHeight" gets no default here; Refresh is what sets it. Children that are missing or of
// another kind are skipped.
void RectStairObj::DefaultTags() {
  if (HCell* pan = TagValueAs<HCell>(*this, TAG_PAN)) pan->DefaultTags();
  if (Tag* dim = TagAt(TAG_SHOW_DIM))
    if (int* v = dim->IntDirt()) *v = 0;
  for (int i : {TAG_SIZE, TAG_REC_T})
    if (HCell* h = TagValueAs<HCell>(*this, i)) h->DefaultTags();
  StairObj::DefaultTags();
}

RectStairObj::s_StairLegacy RectStairObj::StairLegacy() const {
  // The 4 is the number of rows in kRectStairLegacy and has to change with that table.
  return {rect_stair_obj_detail::kRectStairLegacy, 4, 3, TAG_REC_T, RectTool::SKEY};
}

int RectStairObj::StatTagFind1151(const char* name, int& level) {
  static const char* const kNames[] = {"RecT", "Size", "ForceHeight", "ShowDim", "Pan"};
  // The search runs from the last tag to the first, and a null name skips it altogether. For
  // "Size" it compares i = 7, 6, 5 and then 4, where level is 1151 - (7 - 4) = 1148 and 4 is
  // returned. kNames starts at "RecT", hence the offset of TAG_REC_T in its index.
  for (int i = TAG_PAN; name && i >= TAG_REC_T; --i) {
    level = 1151 - (TAG_PAN - i);
    if (std::strcmp(name, kNames[i - TAG_REC_T]) == 0) return i;
  }
  const int i = StairObj::StatTagFind1144(name, level);
  // Whatever level the base lookup reported is overwritten, also when the name was not found.
  level = 1147;
  return i;
}

RectTool* RectStairObj::RecT() const { return TagValueAs<RectTool>(*this, TAG_REC_T); }
const BTool* RectStairObj::Tool() const { return RecT(); }
BTool* RectStairObj::ToolM() { return RecT(); }
HCell* RectStairObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void RectStairObj::IniObj() {
  StairObj::IniObj();
  if (Tag* size = TagAt(TAG_SIZE))
    if (Tag* opt = Opt::OptTag(Opt::TAG_RECT_SIZE)) size->ConnectOptRecur(*opt);
  StairsOpt* stairs = StairOptCell<StairsOpt>("Stairs");
  // Answers null when the options have no "Stairs", so each link below is dropped by its own check
  // and the rest of the setup goes on.
  const auto stairsTag = [stairs](int i) { return stairs ? stairs->TagAt(i) : nullptr; };
  if (Tag* dim = TagAt(TAG_SHOW_DIM))
    if (Tag* theirs = stairsTag(StairsOpt::TAG_RECT_SHOW_DIM)) dim->ConnectOptRecur(*theirs);
  RectTool* tool = RecT();
  // Without the rectangle input neither the remaining links nor the panel are set up.
  if (!tool) return;
  if (Tag* mode = stairsTag(StairsOpt::TAG_RECT_MODE)) tool->IniModeSize(*mode, true);
  if (Tag* size = TagAt(TAG_SIZE)) tool->SetSize(*size);
  // Pairs of the input's tag and the "Stairs" tag it follows. The depth is not among them, so this
  // list leaves the stored stair's height its own, whereas the live tool in RectangleStairTool.cpp
  // links it as well.
  const struct {
    int mine, theirs;
  } links[] = {{CsTool::TAG_DEPTH_TYPE, StairsOpt::TAG_HEIGHT_TYPE}, {CsTool::TAG_ORIENT_HV, StairsOpt::TAG_ORIENT_HV}};
  for (const auto& l : links)
    if (Tag* mine = tool->TagAt(l.mine))
      if (Tag* theirs = stairsTag(l.theirs)) mine->ConnectOptRecur(*theirs);
  StepsOpt* steps = Steps();
  // Step snapping needs both the switch and the step depth; if either is missing the input is left
  // without it.
  if (Tag* snapOn = stairsTag(StairsOpt::TAG_SNAP))
    if (Tag* depth = steps ? steps->TagAt(StepsOpt::TAG_STEP_DEPTH) : nullptr)
      tool->SetStepSnap(*snapOn, *depth, Vec2<int>(1, 0));
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) tool->IniFix(*fix);
  if (NumPanel* description = RectStairObj_GetNumPanel()) IniStairPanel(TAG_PAN, *tool, false, *description);
}

void RectStairObj::Refresh() {
  // The cast is sound because RefreshStair is called on this object, which is a RectStairObj. The
  // lambda captures nothing and works on the object it is given.
  RefreshStair(TAG_FORCE_HEIGHT, [](StairObj& o) { return static_cast<RectStairObj&>(o).AllocRectStair(); });
}

bool RectStairObj::AllocRectStair() {
  // Set before the checks, so it stays true even when the rectangle is rejected.
  initialised = true;
  RectTool* tool = RecT();
  Tag* depth = tool ? tool->TagAt(CsTool::TAG_DEPTH) : nullptr;
  if (!tool || !depth || !tool->SizeRec()) return false;
  const double t = tool->CalcThresh();
  // Both sides must exceed the threshold: with a threshold of 0.01, a rectangle of 2 by 0.005 is
  // refused. Written as a negated "greater than", the test also turns away sizes that are not
  // numbers.
  if (!(tool->X() > t && tool->Y() > t) || !tool->IsPhased()) return false;
  const BoolCell* force = TagValueAs<BoolCell>(*this, TAG_FORCE_HEIGHT);
  return BuildStoredStair(*tool, *depth, force && force->value, 1, [&](Stair& stair, double) {
    // X() and Y() are known to be positive here, so direction comes in through the signs: a width
    // of 3 with sign -1 is passed as -3. No frame is passed, unlike in the live tool, which gives
    // its own.
    stair.AllocRectangle(tool->Mode(), tool->OrientHV(), tool->X() * tool->SignX(), tool->Y() * tool->SignY(),
                         CsTool::TagNumber(depth), nullptr);
    return true;
  });
}

void RectStairObj::Draw(Viewport& viewport, Scene& scene) {
  StairObj::Draw(viewport, scene);
  const Tag* dim = TagAt(TAG_SHOW_DIM);
  if (RectTool* tool = RecT()) tool->DrawHelpers(viewport, true, dim && dim->Int() != 0);
}

// ---- the static panel ----

namespace rect_stair_obj_detail {

constexpr PanelStep kSize{RectStairObj::TAG_SIZE, "Size", PopupRectToolSize::SKEY};
constexpr PanelStep kRecT{RectStairObj::TAG_REC_T, "RecT", RectTool::SKEY};

// Builds a path that starts at the stair object itself and descends through the given steps, so
// each step must name a child of the one before.
TagPath SelfPath(std::initializer_list<PanelStep> steps) {
  TagPath p;
  FillPanelPath(p, "RectStairObj", RectStairObj::SKEY, steps);
  return p;
}

// A plain function so that its address can be passed on; the type control and the condition on the
// height control both use it and so refer to the same tag.
void FillRectDepthType(TagPath& p) {
  FillPanelPath(p, "RectStairObj", RectStairObj::SKEY,
                {kRecT, {CsTool::TAG_DEPTH_TYPE, "DepthType", ec_2D3D::SKEY}});
}

// Index 1 is "3D" in the control's item list, so the two must keep the same order.
bool RectDepth3D(NumPanel& p) { return PathInt(p, &FillRectDepthType, 0) == 1; }

}  // namespace rect_stair_obj_detail

void DescribeRectStairObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace rect_stair_obj_detail;
  const ConditionWrapper always;
  // Width and length cannot go below 0, since the rectangle's direction is held in separate signs.
  const DblParamCell size(0.0, 0.0, DBL_MAX);
  Ucs::AddSnapPanel(panel, gen, true, true);
  StepsOpt::AddStepsPanel(panel, gen, false, false);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  panel.AddPopupCellControl(gen, SelfPath({kSize}), "", always);
  panel.AddDblControl(gen, SelfPath({kSize, {RectToolSize::TAG_X, "X", DistCell::SKEY}}), UNIT_TYPE_DIST, size,
                      "Width", always);
  panel.AddDblControl(gen, SelfPath({kSize, {RectToolSize::TAG_Y, "Y", DistCell::SKEY}}), UNIT_TYPE_DIST, size,
                      "Height", always);
  panel.AddEnumControl(gen, PathOf(&FillRectDepthType), ENUM_CONTROL_INDEX, PanStrItems(2, "2D", "3D"), "", always);
  // This "Height" is the input's depth, the rise of the stair, while the one above is the
  // rectangle's Y size. It may be negative and applies only while the type is "3D".
  panel.AddDblControl(gen, SelfPath({kRecT, {CsTool::TAG_DEPTH, "Depth", DistCell::SKEY}}), UNIT_TYPE_DIST,
                      DblParamCell(0.0, -DBL_MAX, DBL_MAX), "Height", ConditionWrapper(new FnCondition(&RectDepth3D)));
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, SelfPath({{RectStairObj::TAG_SHOW_DIM, "ShowDim", IntCell::SKEY}}), "Show Dimension",
                       always);
}

LightWavePanel_RectStairObj::LightWavePanel_RectStairObj() {
  s_PanGenHelper gen(*this);
  DescribeRectStairObjPanel(*this, gen);
}

LightWavePanel_RectStairObj::~LightWavePanel_RectStairObj() {}

namespace rect_stair_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_RectStairObj s_panel_RectStairObj;
}  // namespace rect_stair_obj_detail

// The address of a static object, never null; callers must not delete it.
NumPanel* RectStairObj_GetNumPanel() { return &rect_stair_obj_detail::s_panel_RectStairObj; }
