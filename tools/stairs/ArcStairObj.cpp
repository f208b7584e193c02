/*
 * Builds a stair along an arc taken from the object's own arc tool. AllocTags creates the tags,
 * IniObj joins them to the shared stair options and sets up the panel, Refresh reaches
 * AllocArcStair through the base class's RefreshStair, and Draw shows the tool with its helpers.
 * The functions after that describe one static panel, which IniObj uses as the pattern for the
 * object's own "Pan" cell.
 */
#include "tools/stairs/ArcStairObj.h"

#include <cfloat>
#include <cmath>

#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "host/panel/PanStrItems.h"
#include "math/Angles.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "view/Ucs.h"

ArcStairObj::ArcStairObj() { ArcStairObj::AllocTags(); }
ArcStairObj::~ArcStairObj() {}

KELBO_CELL_KEYS_DEF(ArcStairObj, StairObj)

void ArcStairObj::AllocTags() {
  // Tags are appended in enum order, and a step runs only when the count equals its own index. The
  // list can therefore be completed from a partly filled state: with 5 tags present, ShowDim,
  // ShowAng and Pan are added and the earlier steps are skipped. A new tag needs its step at its
  // enum position.
  if (tags.count > TAG_PAN) return;
  if (tags.count < TAG_ARC_T) StairObj::AllocTags();
  if (tags.count == TAG_ARC_T) AddTag("ArcT", new ArcTool());
  if (tags.count == TAG_FORCE_HEIGHT) AddTag("ForceHeight", new BoolCell());
  if (tags.count == TAG_SHOW_DIM) AddTag("ShowDim", new IntCell());
  if (tags.count == TAG_SHOW_ANG) AddTag("ShowAng", new IntCell());
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

void ArcStairObj::DefaultTags() {
  if (HCell* pan = PanelM()) pan->DefaultTags();
  for (int flag : {TAG_SHOW_ANG, TAG_SHOW_DIM})
    if (int* v = TagAt(flag) ? TagAt(flag)->IntDirt() : nullptr) *v = 0;
  if (ArcTool* tool = ArcT()) tool->DefaultTags();
  StairObj::DefaultTags();
}

ArcStairObj::s_StairLegacy ArcStairObj::StairLegacy() const {
  return {kToolStairLegacy, 3, 2, TAG_ARC_T, ArcTool::SKEY};
}

ArcTool* ArcStairObj::ArcT() const { return TagValueAs<ArcTool>(*this, TAG_ARC_T); }
const BTool* ArcStairObj::Tool() const { return ArcT(); }
BTool* ArcStairObj::ToolM() { return ArcT(); }
HCell* ArcStairObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void ArcStairObj::IniObj() {
  StairObj::IniObj();
  ArcTool* tool = ArcT();
  if (!tool) return;
  // The pairs run from this object's tag to the tag of the stairs options it is joined with.
  JoinStairsOptions(*tool, {{TAG_SHOW_DIM, StairsOpt::TAG_ARC_SHOW_DIM}, {TAG_SHOW_ANG, StairsOpt::TAG_ARC_SHOW_ANG}});
  StairsOpt* stairs = StairOptCell<StairsOpt>("Stairs");
  if (Tag* mode = stairs ? stairs->TagAt(StairsOpt::TAG_ARC_MODE) : nullptr) tool->IniMode(*mode, true);
  if (NumPanel* description = ArcStairObj_GetNumPanel()) IniStairPanel(TAG_PAN, *tool, true, *description);
}

void ArcStairObj::Refresh() {
  RefreshStair(TAG_FORCE_HEIGHT, [](StairObj& o) {
    // The downcast holds as long as RefreshStair passes back the object it was called on.
    static_cast<ArcStairObj&>(o).AllocArcStair();
    return true;
  });
}

int ArcStairObj::AllocArcStair() {
  ArcTool* tool = ArcT();
  Tag* depth = tool ? tool->TagAt(CsTool::TAG_DEPTH) : nullptr;
  if (!tool || !depth || !tool->IsValidArc()) return 0;
  const double angle = tool->Angle(), sweep = std::fabs(angle);
  // Written as a negated range so that a NaN angle is refused too. Both limits are exclusive: a
  // quarter turn of about 1.571 passes, while a full turn of about 6.283 exceeds 6.282 and builds
  // nothing.
  if (!(sweep > MIN_SWEEP && sweep < MAX_SWEEP)) return 0;
  const BoolCell* force = TagValueAs<BoolCell>(*this, TAG_FORCE_HEIGHT);
  // The sign of the angle is passed on separately as 1 or 0, so -1.2 gives 0 although its sweep of
  // 1.2 passed the test. The callback captures locals by reference and must not be kept beyond
  // this call.
  BuildStoredStair(*tool, *depth, force && force->value, angle > 0 ? 1 : 0, [&](Stair& stair, double t) {
    stair.AllocArc(tool->Radius(), angle, CsTool::TagNumber(depth), nullptr, t);
    return true;
  });
  return 0;
}

void ArcStairObj::Draw(Viewport& viewport, Scene& scene) {
  StairObj::Draw(viewport, scene);
  const Tag* dim = TagAt(TAG_SHOW_DIM);
  const Tag* ang = TagAt(TAG_SHOW_ANG);
  // A missing switch tag counts as off.
  if (ArcTool* tool = ArcT()) tool->DrawHelpers(viewport, true, dim && dim->Int() != 0, ang && ang->Int() != 0);
}

// ---- the static panel ----

namespace arc_stair_obj_detail {

TagPath ArcPath(std::initializer_list<PanelStep> steps) {
  TagPath p;
  FillPanelPath(p, "ArcTool", ArcTool::SKEY, steps);
  return p;
}

TagPath SizePath(int tag, const char* name, unsigned long long key) {
  return ArcPath({{ArcTool::TAG_SIZE, "Size", ArcToolSize::SKEY}, {tag, name, key}});
}

}  // namespace arc_stair_obj_detail

void DescribeArcStairObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace arc_stair_obj_detail;
  const ConditionWrapper always;
  Ucs::AddSnapPanel(panel, gen, false, true);
  StepsOpt::AddStepsPanel(panel, gen, false, true);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  panel.AddEnumControl(gen, ArcPath({{ArcTool::TAG_MODE, "Mode", ec_TArcMode::SKEY}}), ENUM_CONTROL_INDEX,
                       PanStrItems(3, "3 point", "Tangent", "Angle"), "", always);
  panel.AddDblControl(gen, SizePath(ArcToolSize::TAG_RADIUS, "Radius", DistCell::SKEY), UNIT_TYPE_DIST,
                      DblParamCell(0.0, 0.0, DBL_MAX), "Radius", always);
  panel.AddDblControl(gen, SizePath(ArcToolSize::TAG_ANGLE, "Angle", DblCell::SKEY), UNIT_TYPE_ANGLE,
                      DblParamCell(0.0, -kTwoPi, kTwoPi), "Angle", always);
  DescribeStairHeightAndShows(panel, gen, "ArcStairObj", ArcStairObj::SKEY, ArcStairObj::TAG_SHOW_DIM,
                              ArcStairObj::TAG_SHOW_ANG);
}

LightWavePanel_ArcStairObj::LightWavePanel_ArcStairObj() {
  s_PanGenHelper gen(*this);
  DescribeArcStairObjPanel(*this, gen);
}

LightWavePanel_ArcStairObj::~LightWavePanel_ArcStairObj() {}

namespace arc_stair_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_ArcStairObj s_panel_ArcStairObj;
}  // namespace arc_stair_obj_detail

// Callers share one instance. It is built during static initialisation, so a static initialiser in
// another source file must not rely on it being ready.
NumPanel* ArcStairObj_GetNumPanel() { return &arc_stair_obj_detail::s_panel_ArcStairObj; }
