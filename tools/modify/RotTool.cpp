/*
 * Rotates the selected elements in the tool's frame for two kinds of record, a plain rotation and
 * a radial clone. The constructor builds the stores, snap and angle tool, and Compute checks the
 * tool's angle and frame before it calls Rotate on out. Both panels run through GetRot and SetRot,
 * where FieldOf turns a control id into a field by the table of the record's kind. RotPanel picks
 * the panel by that same kind.
 */
#include "tools/modify/RotTool.h"

#include <cmath>
#include <cstdint>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "mesh/SegFull.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/AngleTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/VectorFrame.h"
#include "tools/modify/ModifyOpt.h"
#include "view/LwViewport.h"

st_RotData::st_RotData(e_Kind k) : kind(k) {
  OPTIONS* o = options.object;
  // out and in are made before obj and snap, which are built over them.
  out = Own(new LwElements());
  in = Own(new LwElements());
  obj = Own(new GObj(*out));
  snap = Own(new CSnap(*in, o ? o->snapOptions : NoSnapOptions()));
  tool = Own(new AngleTool());
  if (int* mode = tool->TagAt(AngleTool::TAG_MODE)->IntDirt()) *mode = 0;
  // A radial record stops here: this constructor does not enable its clone child, focus the option
  // tags or set test.
  if (kind != ROTATE) return;
  if (Tag* enabled = tool->CloneChildTag(CsCloned::TAG_ENABLED))
    if (int* v = enabled->IntDirt()) *v = 1;
  tool->FocusOptTags();
  test = 1;
}

BTool* st_RotData::ToolM() { return tool; }

LwViewport& st_RotData::DownViewportM() {
  // Each row keeps its own camera estimate.
  static LwViewport rotate_viewport, radial_viewport;
  // Both viewports belong to the function and not to the record, so a later record of the same
  // kind gets the same one back.
  return kind == ROTATE ? rotate_viewport : radial_viewport;
}

int st_RotData::CloneCount() const { return tool->CloneCount(); }

void st_RotData::Compute(st_MeshEditOp*) {
  AngleTool& t = *tool;
  const bool radial = kind == RADIAL_CLONE;
  // The radial row's press does not refresh the tool.
  if (radial) t.Refresh();
  CSys<double> cs;
  // A NaN or infinite angle would turn every point into NaN or write copies at no place.
  if (!t.IsPhased() || t.Angle() == 0 || !std::isfinite(t.Angle()) || !t.CalcToolCSys(cs)) return;
  t.Refresh();
  // Only the radial kind with depth type 1, "3D" in kDimNames, passes a height; "2D" and the plain
  // rotation pass 0.
  const double height = radial && t.DepthType() == 1 ? OptTagDbl(&t, CsTool::TAG_DEPTH, 0) : 0.0;
  out->Rotate(cs, t.Angle(), height, CloneCount(), ModifySegFull());
}

void st_RotData::DrawMore(Viewport& viewport) {
  const Tag* show = ModifyOptTag(ModifyOpt::TAG_ROT_SHOW_ANG);
  tool->DrawHelpers(viewport, false, show && show->Int() != 0);
}

namespace rot_tool_panel {

// What a panel row reaches. The two rows' panels keep their own ids; a field a kind does not
// show is reached by no id of its panel.
enum e_Field { F_ANGLE, F_CLONED, F_DEPTH_TYPE, F_DEPTH, F_CLONE_COUNT, F_CLONE_MODE, F_SHOW_ANGLE, F_NONE };

constexpr st_XPControl kRotControls[] = {
    {0x8001, "Angle", "angle"},
    {0x8002, "Cloned <ShiftKey>", "iBoolean"},
    {0x8003, "Clone Count", "integer"},
    {0x8004, "Clone Mode", "iChoice"},
    {0x8005, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};
// Built from the control table at compile time, so a row added there needs no second entry here.
// It does need one in kRotFields, at the same position.
constexpr auto kRotData = PanelRows(kRotControls);
const e_Field kRotFields[] = {F_ANGLE, F_CLONED, F_CLONE_COUNT, F_CLONE_MODE, F_SHOW_ANGLE};

constexpr st_XPControl kRadialControls[] = {
    {0x8001, "Angle", "angle"},           {0x8002, "", "iChoice"},
    {0x8003, "Depth", "distance"},        {0x8005, "Clone Count", "integer"},
    {0x8006, "Clone Mode", "iChoice"},    {0x8007, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};
constexpr auto kRadialData = PanelRows(kRadialControls);
// One entry for each row of kRadialControls before its closing zero row, in the same order;
// FieldOf uses the row number as the index here without a check.
const e_Field kRadialFields[] = {F_ANGLE, F_DEPTH_TYPE, F_DEPTH, F_CLONE_COUNT, F_CLONE_MODE, F_SHOW_ANGLE};

const char* const kDimNames[] = {"2D", "3D", nullptr};
const char* const kSegFullNames[] = {"Segment", "Full", nullptr};

// The same id can mean different fields: 0x8005 is row 4 of the rotation table, F_SHOW_ANGLE, but
// row 3 of the radial one, F_CLONE_COUNT. An id without a row, such as 0x8004 in the radial panel,
// gives F_NONE, which GetRot answers with null and SetRot refuses.
e_Field FieldOf(const st_RotData& d, unsigned long id) {
  const bool rot = d.kind == st_RotData::ROTATE;
  const st_XPControl* rows = rot ? kRotControls : kRadialControls;
  for (int i = 0; rows[i].cid != 0; ++i)
    if (rows[i].cid == id) return (rot ? kRotFields : kRadialFields)[i];
  return F_NONE;
}

double* DblOf(Tag* t) {
  DblCell* c = TagValueAs<DblCell>(t);
  return c ? &c->value : nullptr;
}

int* IntOf(Tag* t) { return t ? t->IntM() : nullptr; }

void SetInt(Tag* t, int v) {
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

void SetDbl(Tag* t, double v) {
  if (double* p = DblOf(t)) {
    // Writing through the bare pointer marks nothing, so the tag is marked by hand; SetInt goes
    // through IntDirt instead.
    t->Dirty();
    *p = v;
  }
}

// Answers pointers to the values inside the cells, not to copies. Null stands for a row that does
// not apply at the moment: the depth unless its type is 1, the count and mode unless cloning.
void* GetRot(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  const st_RotData& d = *static_cast<st_RotData*>(inst);
  AngleTool& t = *d.tool;
  switch (FieldOf(d, id)) {
    case F_ANGLE: return DblOf(t.TagAt(AngleTool::TAG_ANGLE));
    case F_CLONED: return IntOf(t.CloneChildTag(CsCloned::TAG_CLONED));
    case F_DEPTH_TYPE: return IntOf(t.TagAt(CsTool::TAG_DEPTH_TYPE));
    case F_DEPTH: return t.DepthType() == 1 ? DblOf(t.TagAt(CsTool::TAG_DEPTH)) : nullptr;
    case F_CLONE_COUNT: return t.IsCloning() ? IntOf(t.CloneChildTag(CsCloned::TAG_COUNT)) : nullptr;
    case F_CLONE_MODE: return t.IsCloning() ? IntOf(Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL)) : nullptr;
    case F_SHOW_ANGLE: return IntOf(ModifyOptTag(ModifyOpt::TAG_ROT_SHOW_ANG));
    default: return nullptr;
  }
}

int SetRot(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  const st_RotData& d = *static_cast<st_RotData*>(inst);
  AngleTool& t = *d.tool;
  const double* v = static_cast<const double*>(value);
  // The value's type is the control's: read only as the case needs it.
  const auto i = [value] { return *static_cast<const int*>(value); };
  switch (FieldOf(d, id)) {
    case F_ANGLE:
      // ChangeAngle's call yields no status that is used here, so a missing angle cell is caught
      // first and refused.
      if (!DblOf(t.TagAt(AngleTool::TAG_ANGLE))) return HS_XPRC_NONE;
      t.ChangeAngle(v[0]);
      break;
    case F_CLONED: SetInt(t.CloneChildTag(CsCloned::TAG_CLONED), i()); break;
    // The 2 is the number of names in kDimNames, so a further choice would need both changed.
    case F_DEPTH_TYPE: SetInt(t.TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(i(), 2)); break;
    case F_DEPTH: SetDbl(t.TagAt(CsTool::TAG_DEPTH), v[0]); break;
    case F_CLONE_COUNT: SetInt(t.CloneChildTag(CsCloned::TAG_COUNT), i()); break;
    case F_CLONE_MODE: SetInt(Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL), WrapIndex(i(), ec_SegFull::COUNT)); break;
    case F_SHOW_ANGLE: SetInt(ModifyOptTag(ModifyOpt::TAG_ROT_SHOW_ANG), i()); break;
    default: return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

}  // namespace rot_tool_panel

LWXPanelID PanelRot(void*) {
  using namespace rot_tool_panel;
  PanelHints hints;
  // These ids hold for the rotation table only: Clone Mode is 0x8004 here but 0x8006 in the radial
  // panel.
  hints.Items(0x8004, kSegFullNames).Divider(0x8001).Divider(0x8004);
  return LwTool::MakePanel(kRotControls, kRotData, hints.End(), GetRot, SetRot);
}

LWXPanelID PanelRadialClone(void*) {
  using namespace rot_tool_panel;
  PanelHints hints;
  hints.Items(0x8002, kDimNames).Items(0x8006, kSegFullNames).Divider(0x8003).Divider(0x8006);
  return LwTool::MakePanel(kRadialControls, kRadialData, hints.End(), GetRot, SetRot);
}

LWXPanelID RotPanel(void* inst) {
  // A null inst gets the rotation panel.
  if (inst && static_cast<st_RotData*>(inst)->kind == st_RotData::RADIAL_CLONE) return PanelRadialClone(inst);
  return PanelRot(inst);
}

int Activate_w_RotTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwFrame<st_RotData>(version, global, local, RotPanel);
}
