/*
 * Keeps a spiral stair as a stored object rebuilt from an angle input, and describes its numeric
 * panel. IniObj joins the input and the display switches to the options, and Refresh leads through
 * the shared RefreshStair to AllocSpiralStair. That method checks the input and gives
 * BuildStoredStair a lambda that lays out the spiral. The sign of the angle is kept throughout, as
 * it selects one of two build variants. One static panel object, filled when it is constructed, is
 * the description IniObj uses for the stair's own "Pan" cell.
 */
#include "tools/stairs/SpiralStairObj.h"

#include <cfloat>

#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "tools/construction/AngleTool.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "view/Ucs.h"

SpiralStairObj::SpiralStairObj() { SpiralStairObj::AllocTags(); }
SpiralStairObj::~SpiralStairObj() {}

KELBO_CELL_KEYS_DEF(SpiralStairObj, StairObj)

void SpiralStairObj::AllocTags() {
  // A complete list is left alone. Below, each child waits until the count equals its tag number,
  // so a list that is only partly filled is continued at the right place and the enum order is
  // kept.
  if (tags.count > TAG_PAN) return;
  if (tags.count < TAG_ANG_T) StairObj::AllocTags();
  if (tags.count == TAG_ANG_T) AddTag("AngT", new AngleTool());
  if (tags.count == TAG_FORCE_HEIGHT) AddTag("ForceHeight", new BoolCell());
  if (tags.count == TAG_SHOW_DIM) AddTag("ShowDim", new IntCell());
  if (tags.count == TAG_SHOW_ANG) AddTag("ShowAng", new IntCell());
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

void SpiralStairObj::DefaultTags() {
  if (HCell* pan = PanelM()) pan->DefaultTags();
  // Both display switches go back to off; a missing tag is skipped before its value is asked for.
  for (int flag : {TAG_SHOW_ANG, TAG_SHOW_DIM})
    if (int* v = TagAt(flag) ? TagAt(flag)->IntDirt() : nullptr) *v = 0;
  if (AngleTool* tool = AngT()) tool->DefaultTags();
  StairObj::DefaultTags();
}

SpiralStairObj::s_StairLegacy SpiralStairObj::StairLegacy() const {
  return {kToolStairLegacy, 3, 2, TAG_ANG_T, AngleTool::SKEY};
}

AngleTool* SpiralStairObj::AngT() const { return TagValueAs<AngleTool>(*this, TAG_ANG_T); }
const BTool* SpiralStairObj::Tool() const { return AngT(); }
BTool* SpiralStairObj::ToolM() { return AngT(); }
HCell* SpiralStairObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void SpiralStairObj::IniObj() {
  // The base goes first and runs even when the angle input is missing; in that case the links, the
  // mode and the panel below are left out.
  StairObj::IniObj();
  AngleTool* tool = AngT();
  if (!tool) return;
  // Each pair names one of this object's tags and the "Stairs" option it is joined to.
  JoinStairsOptions(*tool,
                    {{TAG_SHOW_DIM, StairsOpt::TAG_SPIRAL_SHOW_DIM}, {TAG_SHOW_ANG, StairsOpt::TAG_SPIRAL_SHOW_ANG}});
  // The scale mode, set here and followed by no option.
  if (int* mode = tool->TagAt(AngleTool::TAG_MODE) ? tool->TagAt(AngleTool::TAG_MODE)->IntM() : nullptr)
    *mode = AngleTool::MODE_SCALE;
  if (NumPanel* description = SpiralStairObj_GetNumPanel()) IniStairPanel(TAG_PAN, *tool, true, *description);
}

void SpiralStairObj::Refresh() {
  // RefreshStair is called on this object, so the StairObj it passes back is a SpiralStairObj and
  // the cast holds.
  RefreshStair(TAG_FORCE_HEIGHT, [](StairObj& o) { return static_cast<SpiralStairObj&>(o).AllocSpiralStair(); });
}

bool SpiralStairObj::AllocSpiralStair() {
  AngleTool* tool = AngT();
  Tag* depth = tool ? tool->TagAt(CsTool::TAG_DEPTH) : nullptr;
  // Depth is looked up through the input, so the null input has to be caught before IsPhased is
  // called on it.
  if (!tool || !depth || !tool->IsPhased()) return false;
  const double angle = tool->Angle();
  // Only an angle of exactly 0 is refused, since it leaves no turn to build; a very small angle of
  // either sign goes on.
  if (angle == 0) return false;
  const BoolCell* force = TagValueAs<BoolCell>(*this, TAG_FORCE_HEIGHT);
  // The direction argument follows the sign of the angle: 90 gives 1 and -90 gives 0. Zero cannot
  // arrive here.
  BuildStoredStair(*tool, *depth, force && force->value, angle > 0 ? 1 : 0, [&](Stair& stair, double t) {
    // The second radius is derived from the first by the scale: a radius of 2 with a scale of 0.25
    // gives 2 and 0.5. The tolerance t comes from BuildStoredStair; the rectangle stair ignores
    // it.
    stair.AllocSpiral(tool->Radius(), tool->Scale() * tool->Radius(), angle, CsTool::TagNumber(depth), nullptr, t);
    return true;
  });
  return true;
}

void SpiralStairObj::Draw(Viewport& viewport, Scene& scene) {
  StairObj::Draw(viewport, scene);
  const Tag* dim = TagAt(TAG_SHOW_DIM);
  const Tag* ang = TagAt(TAG_SHOW_ANG);
  // A missing switch counts as off, so the guides are still drawn without dimension or angle.
  if (AngleTool* tool = AngT()) tool->DrawHelpers(viewport, dim && dim->Int() != 0, ang && ang->Int() != 0);
}

// ---- the static panel ----

namespace spiral_stair_obj_detail {

// These paths start at the AngleTool and not at the stair object, so they have a single step, in
// contrast to the rectangle stair's paths.
TagPath AnglePath(int tag, const char* name, unsigned long long key) {
  TagPath p;
  FillPanelPath(p, "AngleTool", AngleTool::SKEY, {{tag, name, key}});
  return p;
}

}  // namespace spiral_stair_obj_detail

void DescribeSpiralStairObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace spiral_stair_obj_detail;
  const ConditionWrapper always;
  Ucs::AddSnapPanel(panel, gen, false, true);
  StepsOpt::AddStepsPanel(panel, gen, false, true);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  // The angle may have either sign because the sign chooses the direction, while the radius below
  // starts at 0.
  panel.AddDblControl(gen, AnglePath(AngleTool::TAG_ANGLE, "Angle", DblCell::SKEY), UNIT_TYPE_ANGLE,
                      DblParamCell(0.0, -DBL_MAX, DBL_MAX), "Angle", always);
  panel.AddDblControl(gen, AnglePath(AngleTool::TAG_RADIUS, "Radius", DistCell::SKEY), UNIT_TYPE_DIST,
                      DblParamCell(0.0, 0.0, DBL_MAX), "Radius", always);
  // These shared controls start from the stair object, which is why its name and key are passed
  // along with the two switch tags.
  DescribeStairHeightAndShows(panel, gen, "SpiralStairObj", SpiralStairObj::SKEY, SpiralStairObj::TAG_SHOW_DIM,
                              SpiralStairObj::TAG_SHOW_ANG);
}

LightWavePanel_SpiralStairObj::LightWavePanel_SpiralStairObj() {
  // The helper works on the panel under construction, so the description is complete once the
  // constructor returns.
  s_PanGenHelper gen(*this);
  DescribeSpiralStairObjPanel(*this, gen);
}

LightWavePanel_SpiralStairObj::~LightWavePanel_SpiralStairObj() {}

namespace spiral_stair_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_SpiralStairObj s_panel_SpiralStairObj;
}  // namespace spiral_stair_obj_detail

// The panel is static and shared, so the pointer is never null and must not be deleted by the
// caller.
NumPanel* SpiralStairObj_GetNumPanel() { return &spiral_stair_obj_detail::s_panel_SpiralStairObj; }
