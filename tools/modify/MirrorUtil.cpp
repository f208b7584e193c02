/*
 * Mirrors scene nodes or their meshes across a plane set by a two-handle vector tool. Modify
 * collects the tool's frame and both points, in world and in node coordinates, into one edit
 * object and hands it to the copying or the in-place path. All of the edit's fields must be set
 * before that call, since its overrides only read them.
 */
#include "tools/modify/MirrorUtil.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "mesh/Polys.h"
#include "tools/framework/VectorTool.h"
#include "tools/modify/ModifyOpt.h"
#include "view/Hnd.h"

MirrorUtil::MirrorUtil() {
  Build(4, false);
  AddModeButtons();
}

MirrorUtil::~MirrorUtil() {}

KELBO_CELL_KEYS_DEF(MirrorUtil, Util)

void MirrorUtil::Draw(Viewport& viewport, Scene& scene) {
  Util::Draw(viewport, scene);
  if (auto* tool = TagValueAs<VectorTool>(*this, TAG_TOOL)) tool->DrawHelpers(viewport, false);
}

namespace {

// Reflects through the plane through the pivot that holds the direction and the tool's Z axis:
// the node's frame in the world, the mesh with the frame and handles in node coordinates.
class MirrorEdit : public UtilEdit {
 public:
  CSys<double> tool, local;
  Vec3<double> p1, p2, localP1, localP2;
  void Mesh(Polys& mesh) const override { mesh.Mirror(local, localP1, localP2); }
  CSys<double> Node(const CSys<double>& cs, int) const override {
    // MirrorCSys changes its argument in place, so it is given a copy.
    CSys<double> c = cs;
    tool.MirrorCSys(c, p1, p2);
    return c;
  }
};

}  // namespace

void MirrorUtil::Modify(Wrap& node, int index, Scene& scene) {
  auto* tool = TagValueAs<VectorTool>(*this, TAG_TOOL);
  if (!tool || !tool->dirHnd.object || !tool->pivotHnd.object) return;
  const CSys<double> cs = node.GetPlatfObjCSys();
  MirrorEdit edit;
  if (!cs.IsActive() || !tool->CalcToolCSys(edit.tool)) return;
  edit.p1 = tool->pivotHnd.object->pos;
  edit.p2 = tool->dirHnd.object->pos;
  cs.CalcCSysWorldToCs(edit.local, edit.tool);
  // A mesh is stored relative to its node: for an unrotated, unscaled node at (10, 0, 0), a world
  // pivot at (12, 0, 0) becomes (2, 0, 0).
  cs.CalcPntWorldToCs(edit.localP1, edit.p1);
  cs.CalcPntWorldToCs(edit.localP2, edit.p2);
  const Tag* keep = ModifyOptTag(ModifyOpt::TAG_MIRROR_CLONE);
  // Copies need a tag that holds a value other than 0; a missing tag takes the in-place path.
  if (keep && keep->Int() != 0) {
    EditCopies(node, index, scene, cs, 1, false, edit);
  } else {
    EditInPlace(node, index, scene, cs, false, false, true, edit);
  }
}

NumPanel& MirrorUtil::StaticPanel() { return MirrorUtil_GetNumPanel(); }

void DescribeMirrorUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  DescribeModifyUtilHead(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Mirror", true);
  panel.AddBoolControl(gen, UtilModifyPath(ModifyOpt::TAG_MIRROR_CLONE, "MirrorClone", IntCell::SKEY), "Cloned",
                       ConditionWrapper());
}

LightWavePanel_MirrorUtil::LightWavePanel_MirrorUtil() {
  s_PanGenHelper gen(*this);
  DescribeMirrorUtilPanel(*this, gen);
}

LightWavePanel_MirrorUtil::~LightWavePanel_MirrorUtil() {}

namespace {
// Constructed at load time, so its constructor must not rely on namespace-scope objects of other
// source files, whose order is not fixed.
LightWavePanel_MirrorUtil s_panel_MirrorUtil;
}  // namespace

NumPanel& MirrorUtil_GetNumPanel() { return s_panel_MirrorUtil; }
