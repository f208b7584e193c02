/*
 * Builds a railing along the chain of points held by a NetTool, and describes the numeric panel
 * that goes with it. IniObj joins the tags to the stored options and gives the tool its mode
 * buttons and the panel its roots. On a dirty object, Refresh exports the chain, turns it into a
 * path by the mode, has the base class build the members along it, and then keeps the path's
 * segments for Draw. Tags are reached by index, so AllocTags has to append them in enum order.
 */
#include "tools/stairs/LineRailingObj.h"

#include <cstring>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairOpt.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

void AllocRailPath(RailChain& out, const VectorArray<Vec3<double>, double>& points,
                   const DynamicArray<double>* weights, int mode, bool closed) {
  switch (mode) {
    case 0: LineSegment<double>::PolyLine(out, points, closed); break;
    case 1: NurbsSegment<double>::Curve(out, points, weights, 3, closed); break;
    case 2: NurbsSegment<double>::Curve(out, points, nullptr, 3, closed); break;
    default: break;
  }
}

// The call is qualified because a constructor does not dispatch to further derived classes.
// RailingObj's constructor has already added its own tags, so this call appends after them.
LineRailingObj::LineRailingObj() { LineRailingObj::AllocTags(); }

LineRailingObj::~LineRailingObj() { path.Reset(); }

KELBO_CELL_KEYS_DEF(LineRailingObj, RailingObj)

void LineRailingObj::AllocTags() {
  // Each tag is added only when the count equals its index, so a second call or a partly filled
  // node continues where it stopped: with 4 tags present, "Data" and "Pan" are added and the count
  // ends at 6.
  if (tags.count >= TAG_COUNT_LINE) return;
  if (tags.count < TAG_NET_T) RailingObj::AllocTags();
  if (tags.count == TAG_NET_T) AddTag("NetT", new NetTool());
  if (tags.count == TAG_DATA) AddTag("Data", new LineRailingOpt());
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

void LineRailingObj::DefaultTags() {
  for (int i : {int(TAG_PAN), int(TAG_DATA), int(TAG_NET_T)})
    if (HCell* h = TagValueAs<HCell>(*this, i)) h->DefaultTags();
  RailingDefault();
  UVDefault();
  SetSuggestDefault();
}

int LineRailingObj::StatTagFind(const char* name) {
  static const char* const kNames[] = {"NetT", "Data", "Pan"};
  // A null name skips the loop and goes to the base's search. "Data" is kNames[1] and gives 1 + 3
  // = 4, so the names must stay in tag order.
  for (int i = TAG_NET_T; name && i <= TAG_PAN; ++i)
    if (std::strcmp(name, kNames[i - TAG_NET_T]) == 0) return i;
  return RailingObj::StatTagFind(name);
}

NetTool* LineRailingObj::NetT() const { return TagValueAs<NetTool>(*this, TAG_NET_T); }
LineRailingOpt* LineRailingObj::Data() const { return TagValueAs<LineRailingOpt>(*this, TAG_DATA); }
const BTool* LineRailingObj::Tool() const { return NetT(); }
BTool* LineRailingObj::ToolM() { return NetT(); }
HCell* LineRailingObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

bool LineRailingObj::CalcObjCSys(CSys<double>& out) {
  NetTool* t = NetT();
  return t && t->CalcToolCSys(out);
}

void LineRailingObj::ResetGeom() {
  path.Reset();
  RailingObj::ResetGeom();
}

void LineRailingObj::IniObj() {
  RailingObj::IniObj();
  int scratch = 0;
  const int data = Opt::StatTagFind910("LineRailing", scratch);
  // A negative index means that no such entry was found; "Data" is then not connected to the
  // options.
  if (data >= 0) ConnectOptChild(*this, TAG_DATA, data);
  NetTool* tool = NetT();
  if (!tool) return;
  if (Tag* mode = Data() ? Data()->TagAt(LineRailingOpt::TAG_MODE) : nullptr) {
    const char* labels[] = {"Line", "Cur", "Spl"};
    // The value i of each button is the mode number that AllocRailPath switches on, so the labels
    // must keep the order 0, 1, 2.
    for (int i = 0; i < 3; ++i) tool->AddBToolButton(2, i + 1, 0, 3, i, labels[i], *mode);
  }
  ec_NetMode chain;
  chain.value = 1;
  tool->IniMode(chain);
  NumPanel* pan = TagValueAs<NumPanel>(*this, TAG_PAN);
  if (!pan) return;
  pan->AddTagsRootPath(*this, ROOT_PATH_DATA);
  pan->AddTagsRootPath(*tool, ROOT_PATH_DATA);
  if (HCell* work = TagValueAs<HCell>(tool->TagAt(CsTool::TAG_WORK_UCS))) pan->AddTagsRootPath(*work, ROOT_PATH_DATA);
  if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  pan->Ini_DynNumPan_from_StatNumPan(*LineRailingObj_GetNumPanel());
}

void LineRailingObj::Refresh() {
  if (!IsDirty()) return;
  Tag* mode = Data() ? Data()->TagAt(LineRailingOpt::TAG_MODE) : nullptr;
  NetTool* tool = NetT();
  // The tool gets its value kind before the chain is exported below, so the export already follows
  // a changed mode.
  if (mode && mode->IsDirty()) {
    mode->Refresh();
    if (tool) tool->SetLineValType(mode->Int());
  }
  RailingObj::Refresh();
  if (!node.Obj()) return;
  // The old geometry goes before the checks that follow, so a chain with fewer than two points
  // leaves no railing instead of the previous one.
  ResetGeom();
  VectorArray<Vec3<double>, double> points;
  DynamicArray<double> weights;
  if (!tool || !tool->ExportChainCS(points, &weights, nullptr, nullptr) || points.count < 2) return;
  const PopupRailingObjOpt* railing = Railing();
  if (!railing) return;
  Container<RailChain> groups;
  auto* group = new RailChain();
  groups.AddOwned(group, 1);
  // Without a "Mode" tag the path falls back to mode 0, the polyline. A locked chain gives a
  // closed path.
  AllocRailPath(*group, points, &weights, mode ? mode->Int() : 0, tool->Locked() != 0);
  CSys<double> frame;
  frame.AllocPAxisLeft(2);
  AllocRailing(groups, *railing, frame, tool->CalcThresh());
  FreezeRailing(railing->Int(RailingOpt::TAG_SIDES_PER_SEG));
  if (groups.count != 1) return;
  // The segments change owner here: path takes them, then the group's slots are nulled and its
  // count cleared. Otherwise groups, destroyed at the end of the method, would delete segments
  // that path still holds.
  for (int k = 0; k < group->count; ++k) path.AddOwned(group->items[k], group->count);
  for (int k = 0; k < group->count; ++k) group->items[k] = nullptr;
  group->count = 0;
}

void LineRailingObj::Draw(Viewport& viewport, Scene& scene) {
  RailingObj::Draw(viewport, scene);
  CSys<double> cs;
  if (CalcObjCSys(cs)) viewport.DRAW_CUR(path, false, cs, 6);
  NetTool* tool = NetT();
  if (!tool) return;
  const LineRailingOpt* d = Data();
  // A switch counts as off when "Data" or the tag itself is missing.
  const auto on = [d](int i) { return d && d->TagAt(i) && d->TagAt(i)->Int() != 0; };
  const LwScene* s = lw_scene.object;
  tool->DrawHelpers(viewport, s && (s->event.flags & 1) != 0, on(LineRailingOpt::TAG_SHOW_DIST),
                    on(LineRailingOpt::TAG_SHOW_ANG), on(LineRailingOpt::TAG_SHOW_WGHT), false, true);
}

// ---- the static panel ----

namespace line_railing_obj_detail {

template <int I>
void FillData(TagPath& p) {
  static const char* const kNames[] = {"Mode", "ShowDist", "ShowAng", "ShowWght"};
  FillPanelPath(p, "LineRailingObj", LineRailingObj::SKEY,
                {{LineRailingObj::TAG_DATA, "Data", LineRailingOpt::SKEY},
                 {I, kNames[I], I == LineRailingOpt::TAG_MODE ? ec_LineType::SKEY : IntCell::SKEY}});
}

// The fallback of -1 makes the condition false when the path gives no mode. Mode 1 is the one for
// which AllocRailPath passes the weights on.
bool IsCurveMode(NumPanel& panel) { return PathInt(panel, &FillData<LineRailingOpt::TAG_MODE>, -1) == 1; }

}  // namespace line_railing_obj_detail

void DescribeLineRailingObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace line_railing_obj_detail;
  using O = LineRailingOpt;
  const ConditionWrapper always;
  Ucs::AddSnapPanel(panel, gen, true, true);
  RailingObj::AddRailingPanel(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  // The strings are in mode order, since the control works by index: "Curve" is 1, the value
  // IsCurveMode tests.
  panel.AddEnumControl(gen, PathOf(&FillData<O::TAG_MODE>), ENUM_CONTROL_INDEX,
                       PanStrItems(3, "Line", "Curve", "Spline"), "", always);
  NetTool::AddChainPanel(panel, gen);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, PathOf(&FillData<O::TAG_SHOW_DIST>), "Show Distance", always);
  panel.AddBoolControl(gen, PathOf(&FillData<O::TAG_SHOW_ANG>), "Show Angle", always);
  panel.AddBoolControl(gen, PathOf(&FillData<O::TAG_SHOW_WGHT>), "Show Weight",
                       ConditionWrapper(new FnCondition(&IsCurveMode)));
}

LightWavePanel_LineRailingObj::LightWavePanel_LineRailingObj() {
  s_PanGenHelper gen(*this);
  DescribeLineRailingObjPanel(*this, gen);
}

LightWavePanel_LineRailingObj::~LightWavePanel_LineRailingObj() {}

namespace line_railing_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_LineRailingObj s_panel_LineRailingObj;
}  // namespace line_railing_obj_detail

// The panel is a static object, so callers borrow the pointer and must not delete it.
NumPanel* LineRailingObj_GetNumPanel() { return &line_railing_obj_detail::s_panel_LineRailingObj; }
