/*
 * Scales a node's origin or its mesh about the vector tool's pivot. Modify copies the pivot,
 * factor, type and tool frame into a ScaleEdit and passes it to EditInPlace; the frame is kept
 * twice, once for node origins and once in node coordinates for the mesh. The type comes from an
 * option that the buttons, the panel and Modify share.
 */
#include "tools/modify/ScaleUtil.h"

#include <cfloat>
#include <cmath>

#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "host/panel/PanStrItems.h"
#include "mesh/Polys.h"
#include "tools/framework/VectorTool.h"
#include "tools/modify/ModifyOpt.h"
#include "view/Buttons.h"
#include "view/Hnd.h"

ScaleUtil::ScaleUtil() {
  Build(3, false);
  AddModeButtons();
  BTool* tool = ToolM();
  ButGroup* group = tool ? tool->buttons.first.Obj() : nullptr;
  Tag* type = ModifyOptTag(ModifyOpt::TAG_SCALE_TYPE);
  // Without a button group or the option the utility still works, only without the three type
  // buttons.
  if (!group || !type) return;
  const char* names[3] = {"1D", "2D", "3D"};
  // The index i is the type value that the switch in ScaleEdit::Node and the mesh scaling receive.
  for (int i = 0; i < 3; ++i) group->AddBut(new ChoiceBut(names[i], *type, i, Vec2<int>(i + 1, 2)), 16);
}

ScaleUtil::~ScaleUtil() {}

KELBO_CELL_KEYS_DEF(ScaleUtil, Util)

void ScaleUtil::Draw(Viewport& viewport, Scene& scene) {
  Util::Draw(viewport, scene);
  const Tag* show = ModifyOptTag(ModifyOpt::TAG_SCALE_SHOW_DIST);
  if (auto* tool = TagValueAs<VectorTool>(*this, TAG_TOOL)) tool->DrawHelpers(viewport, show && show->Int() != 0);
}

namespace {

// Scales by type about the pivot with the tool frame's axes: the node's origin only (its axes
// stay), the mesh about the tool frame in node coordinates.
class ScaleEdit : public UtilEdit {
 public:
  CSys<double> tool, local;
  Vec3<double> pivot;
  double factor = 1;
  int type = 0;
  void Mesh(Polys& mesh) const override {
    mesh.ScaleLast(local, factor, type, mesh.pols.count, mesh.pnts.pnts.count);
  }
  // Works on a copy of which only the origin changes; the copy index is unused because this
  // utility makes no clones.
  CSys<double> Node(const CSys<double>& cs, int) const override {
    CSys<double> c = cs;
    const Vec3<double>& X = tool.I;
    const Vec3<double>& Y = tool.J;
    const Vec3<double>& Z = tool.K;
    const Vec3<double> v = cs.O - pivot;
    switch (type) {
      // Only the part along X is scaled. With the pivot at zero, X = (1,0,0), an origin of (3,4,0)
      // and factor 2, the foot is (3,0,0) and the result (6,4,0).
      case 0: {
        // Dividing by the squared length lets X have any length but zero; a zero axis leaves the
        // origin where it is.
        const double xx = X.Dot(X);
        if (xx == 0) break;
        const Vec3<double> foot = pivot + X * (v.Dot(X) / xx);
        c.O = pivot + (foot - pivot) * factor + (cs.O - foot);
        break;
      }
      // The Z part is kept: factor 2 takes offsets (1,2,3) along the axes to (2,4,3). Here and in
      // the next case the axes must be of unit length and perpendicular, as nothing divides by
      // their length.
      case 1: c.O = pivot + X * (factor * v.Dot(X)) + Y * (factor * v.Dot(Y)) + Z * v.Dot(Z); break;
      // Z takes the factor without its sign: factor -1 takes (1,2,3) to (-1,-2,3), a half turn
      // about Z and not a mirroring through the pivot.
      case 2: c.O = pivot + X * (factor * v.Dot(X)) + Y * (factor * v.Dot(Y)) + Z * (std::fabs(factor) * v.Dot(Z)); break;
      default: break;
    }
    return c;
  }
};

}  // namespace

void ScaleUtil::Modify(Wrap& node, int index, Scene& scene) {
  auto* tool = TagValueAs<VectorTool>(*this, TAG_TOOL);
  if (!tool || !tool->dirHnd.object || !tool->pivotHnd.object) return;
  const CSys<double> cs = node.GetPlatfObjCSys();
  ScaleEdit edit;
  if (!cs.IsActive() || !tool->CalcToolCSys(edit.tool)) return;
  edit.pivot = tool->pivotHnd.object->pos;
  edit.factor = tool->Scale();
  const Tag* type = ModifyOptTag(ModifyOpt::TAG_SCALE_TYPE);
  // A missing option counts as "1D".
  edit.type = type ? type->Int() : 0;
  // Needed by ScaleEdit::Mesh, which works in node coordinates, so it is set before the edit is
  // handed on.
  cs.CalcCSysWorldToCs(edit.local, edit.tool);
  EditInPlace(node, index, scene, cs, true, false, false, edit);
}

NumPanel& ScaleUtil::StaticPanel() { return ScaleUtil_GetNumPanel(); }

void DescribeScaleUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  DescribeModifyUtilHead(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Scale", true);
  panel.AddEnumControl(gen, UtilModifyPath(ModifyOpt::TAG_SCALE_TYPE, "ScaleType", ec_ScaleType::SKEY),
                       ENUM_CONTROL_INDEX, PanStrItems(3, "1D", "2D", "3D"), "Scale Mode", always);
  // One range from 0 upwards serves the factor and both distances.
  const DblParamCell positive(0.0, 0.0, DBL_MAX);
  const unsigned long long vec = VectorTool::SKEY;
  panel.AddDblControl(gen, UtilToolPath("VectorTool", vec, VectorTool::TAG_SCALE, "Scale", DblCell::SKEY),
                      UNIT_TYPE_FRACTION, positive, "Factor", always);
  panel.AddDblControl(gen, UtilToolPath("VectorTool", vec, VectorTool::TAG_SCALE_DIST, "ScaleDist", DistCell::SKEY),
                      UNIT_TYPE_DIST, positive, "Scale Distance", always);
  panel.AddDblControl(gen, UtilToolPath("VectorTool", vec, VectorTool::TAG_DIST, "Dist", DistCell::SKEY),
                      UNIT_TYPE_DIST, positive, "Full Distance", always);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, UtilModifyPath(ModifyOpt::TAG_SCALE_SHOW_DIST, "ScaleShowDist", IntCell::SKEY),
                       "Show Distance", always);
}

LightWavePanel_ScaleUtil::LightWavePanel_ScaleUtil() {
  s_PanGenHelper gen(*this);
  DescribeScaleUtilPanel(*this, gen);
}

LightWavePanel_ScaleUtil::~LightWavePanel_ScaleUtil() {}

namespace {
LightWavePanel_ScaleUtil s_panel_ScaleUtil;
}  // namespace

NumPanel& ScaleUtil_GetNumPanel() { return s_panel_ScaleUtil; }
