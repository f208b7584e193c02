/*
 * Turns a node or its mesh with the angle tool's frame and angle. Modify collects both frames and
 * the angle in a RotateEdit, then hands it to EditCopies when cloning is on and to EditInPlace
 * otherwise. The panel functions at the end describe one static panel that every utility of this
 * kind shares, bound to the same tool angle and options that Modify and Draw read.
 */
#include "tools/modify/RotateUtil.h"

#include <cfloat>

#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "mesh/Polys.h"
#include "options/Opt.h"
#include "tools/construction/AngleTool.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/modify/ModifyOpt.h"

RotateUtil::RotateUtil() {
  Build(0, true);
  AddModeButtons();
  AddCloneButtons();
}

RotateUtil::~RotateUtil() {}

KELBO_CELL_KEYS_DEF(RotateUtil, Util)

BTool* RotateUtil::NewTool() const { return new AngleTool(); }

void RotateUtil::Draw(Viewport& viewport, Scene& scene) {
  Util::Draw(viewport, scene);
  const Tag* show = ModifyOptTag(ModifyOpt::TAG_ROT_SHOW_ANG);
  if (auto* tool = TagValueAs<AngleTool>(*this, TAG_TOOL)) tool->DrawHelpers(viewport, false, show && show->Int() != 0);
}

namespace {

// Turns anticlockwise about the tool frame's Z axis through its origin: the node's frame by k
// angles, the mesh by one about the frame in node coordinates.
class RotateEdit : public UtilEdit {
 public:
  // Modify fills both before the edit is used: tool as CalcToolCSys gives it, for Node; local the
  // same frame seen from the node, for Mesh.
  CSys<double> tool, local;
  double angle = 0;
  void Mesh(Polys& mesh) const override { mesh.RotateAcwLast(local, angle, mesh.pols.count, mesh.pnts.pnts.count); }
  // Starts from cs at each call, so copy 3 of a 30 degree step is turned 90 degrees at once and no
  // rounding adds up from copy to copy.
  CSys<double> Node(const CSys<double>& cs, int k) const override {
    CSys<double> c = cs;
    tool.RotateCSysACW(c, angle * k);
    return c;
  }
};

}  // namespace

void RotateUtil::Modify(Wrap& node, int index, Scene& scene) {
  auto* tool = TagValueAs<AngleTool>(*this, TAG_TOOL);
  const CSys<double> cs = node.GetPlatfObjCSys();
  RotateEdit edit;
  if (!tool || !cs.IsActive() || !tool->CalcToolCSys(edit.tool)) return;
  const bool cloned = CloneInt(CsCloned::TAG_CLONED) != 0;
  const int count = CloneInt(CsCloned::TAG_COUNT);
  edit.angle = tool->Angle();
  // With the option at 1 the tool's angle is the whole sweep, shared among the copies: 360 degrees
  // and a count of 12 give steps of 30. Otherwise each step is the full angle.
  if (cloned && OptTagInt(g_opt.object, Opt::TAG_MODIFY_SEG_FULL, 0) == 1) edit.angle /= double(count);
  cs.CalcCSysWorldToCs(edit.local, edit.tool);
  if (cloned) {
    EditCopies(node, index, scene, cs, count, true, edit);
  } else {
    EditInPlace(node, index, scene, cs, false, true, true, edit);
  }
}

NumPanel& RotateUtil::StaticPanel() { return RotateUtil_GetNumPanel(); }

void DescribeRotateUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  DescribeModifyUtilHead(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Rotate", true);
  // Open on both sides, so negative angles and more than one full turn can be entered.
  panel.AddDblControl(gen, UtilToolPath("AngleTool", AngleTool::SKEY, AngleTool::TAG_ANGLE, "Angle", DblCell::SKEY),
                      UNIT_TYPE_ANGLE, DblParamCell(0.0, -DBL_MAX, DBL_MAX), "Angle", always);
  DescribeUtilCloneGroup(panel, gen, "AngleTool", AngleTool::SKEY);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, UtilModifyPath(ModifyOpt::TAG_ROT_SHOW_ANG, "RotShowAng", IntCell::SKEY), "Show Angle",
                       always);
}

LightWavePanel_RotateUtil::LightWavePanel_RotateUtil() {
  s_PanGenHelper gen(*this);
  DescribeRotateUtilPanel(*this, gen);
}

LightWavePanel_RotateUtil::~LightWavePanel_RotateUtil() {}

namespace {
LightWavePanel_RotateUtil s_panel_RotateUtil;
}  // namespace

NumPanel& RotateUtil_GetNumPanel() { return s_panel_RotateUtil; }
