/*
 * Applies the vector tool's offset to one scene node, to its frame or its mesh, and describes the
 * matching numeric panel. Modify turns the tool's vector into a MoveEdit and passes it to
 * EditCopies or EditInPlace, which choose by the edit mode which of its two transforms is used.
 * The instances share one static panel description through StaticPanel.
 */
#include "tools/modify/MoveUtil.h"

#include <cfloat>

#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "mesh/Polys.h"
#include "document/Wrap.h"
#include "options/Opt.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/VectorTool.h"
#include "tools/modify/ModifyOpt.h"

MoveUtil::MoveUtil() {
  // Build comes first because the buttons attach to the tool and clone tags it creates; without
  // those the two calls below return and add nothing.
  Build(1, true);
  AddModeButtons();
  AddCloneButtons();
}

MoveUtil::~MoveUtil() {}

KELBO_CELL_KEYS_DEF(MoveUtil, Util)

void MoveUtil::Draw(Viewport& viewport, Scene& scene) {
  Util::Draw(viewport, scene);
  const Tag* show = ModifyOptTag(ModifyOpt::TAG_MOVE_SHOW_DIST);
  if (auto* tool = TagValueAs<VectorTool>(*this, TAG_TOOL)) tool->DrawHelpers(viewport, show && show->Int() != 0);
}

namespace {

// The node's frame moved k offsets; the mesh one local offset.
class MoveEdit : public UtilEdit {
 public:
  // offset is in world coordinates, local is the same vector in the node's own. Node multiplies by
  // k, while Mesh moves one step further at each call.
  Vec3<double> offset, local;
  void Mesh(Polys& mesh) const override { mesh.Move(local); }
  CSys<double> Node(const CSys<double>& cs, int k) const override {
    CSys<double> c = cs;
    c.O += offset * double(k);
    return c;
  }
};

}  // namespace

void MoveUtil::Modify(Wrap& node, int index, Scene& scene) {
  auto* tool = TagValueAs<VectorTool>(*this, TAG_TOOL);
  const CSys<double> cs = node.GetPlatfObjCSys();
  if (!tool || !cs.IsActive()) return;
  const bool cloned = CloneInt(CsCloned::TAG_CLONED) != 0;
  const int count = CloneInt(CsCloned::TAG_COUNT);
  MoveEdit edit;
  edit.offset = Vec3<double>(0, 0, 0);
  // A NaN distance is not greater than 0 either.
  if (tool->IsPivot() && tool->dirHnd.object && tool->Dist() > 0) {
    edit.offset = tool->CalcOffsetVec();
    // In mode 1, Full, the vector spans the whole row: a length of 30 with count 3 gives steps of
    // 10 and copies at 10, 20 and 30. In Segment mode each step is the full vector, at 30, 60 and
    // 90.
    if (cloned && OptTagInt(g_opt.object, Opt::TAG_MODIFY_SEG_FULL, 0) == 1) edit.offset = edit.offset / double(count);
  }
  // Fills edit.local, and must follow the division so that mesh and node steps stay equal.
  cs.CalcVectorWorldToCs(edit.local, edit.offset);
  if (cloned) {
    EditCopies(node, index, scene, cs, count, true, edit);
  } else {
    EditInPlace(node, index, scene, cs, true, false, true, edit);
  }
}

NumPanel& MoveUtil::StaticPanel() { return MoveUtil_GetNumPanel(); }

void DescribeMoveUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  DescribeModifyUtilHead(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Move", true);
  panel.AddDblControl(gen, UtilToolPath("VectorTool", VectorTool::SKEY, VectorTool::TAG_DIST, "Dist", DistCell::SKEY),
                      UNIT_TYPE_DIST, DblParamCell(0.0, 0.0, DBL_MAX), "Distance", always);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, UtilModifyPath(ModifyOpt::TAG_MOVE_SHOW_DIST, "MoveShowDist", IntCell::SKEY),
                       "Show Distance", always);
  DescribeUtilCloneGroup(panel, gen, "VectorTool", VectorTool::SKEY);
}

LightWavePanel_MoveUtil::LightWavePanel_MoveUtil() {
  s_PanGenHelper gen(*this);
  DescribeMoveUtilPanel(*this, gen);
}

LightWavePanel_MoveUtil::~LightWavePanel_MoveUtil() {}

namespace {
LightWavePanel_MoveUtil s_panel_MoveUtil;
}  // namespace

NumPanel& MoveUtil_GetNumPanel() { return s_panel_MoveUtil; }
