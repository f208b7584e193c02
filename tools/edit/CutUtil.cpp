/*
 * Cuts objects with curves that a construction tool has drawn, such as a knife line, a chain, a
 * rectangle, a circle or an arc. A derived utility supplies world-space curves through
 * CalcCutCurs; CutUtil::Modify brings them into the object's coordinate system and then either
 * slices along them or runs a boolean with a prism. Refresh keeps the cut mode, the slice type and
 * the buttons in step with whether the curve is closed and flat. Options live in the shared cut
 * record, so buttons, panels, drawing and cutting all read the same tags.
 */
#include "tools/edit/CutUtil.h"

#include <algorithm>
#include <cfloat>
#include <climits>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/PrimObj.h"
#include "document/Scene.h"
#include "document/Wrap.h"
#include "geometry/curves/Curs.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/edit/CutUtilOpt.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/PointTool.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/VectorTool.h"
#include "view/Buttons.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"
#include "view/WrapPick.h"

// Gives null when the cut options do not exist, so callers test the result before using it.
Tag* CutOptTag(int i) {
  CutUtilOpt* c = CutOpt();
  return c ? c->TagAt(i) : nullptr;
}

// One ten-thousandth of the box diagonal: a box of 30 by 40 by 0 has a diagonal of 50 and gives
// 0.005. The floor of 1e-10 keeps the tolerance above zero for a box shrunk to a point.
double CutTolerance(const BBox<double>& box) { return std::max(1e-10, (box.max - box.min).Length() / 10000); }

namespace cut_util_detail {

// A missing record reads as 0, which is "Slice" for the cut mode and "2D" for the slice type.
int CutInt(int i) { return OptTagInt(CutOpt(), i, 0); }

// The value becomes v with the tag marked changed.
void ForceCutInt(int i, int v) {
  // IntDirt hands out the place to write and marks the tag in the same call, so it is used only
  // when a value is really to be stored.
  Tag* t = CutOptTag(i);
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

// The slot is empty when IniUtil returned early, and then there is nothing to show or hide.
void ShowBut(const SSlave<But>& b, bool show) {
  if (But* x = b.Obj()) x->visible = show;
}

}  // namespace cut_util_detail

using namespace cut_util_detail;

// ---------------------------------------------------------------- the base

CutUtil::~CutUtil() {
  // Each slot lets go of its button here, before the base class is destroyed.
  for (int i = BUT_COUNT - 1; i >= 0; --i) buts[i] = static_cast<But*>(nullptr);
}

// RootOfKind finds a CutUtil among a panel's roots by these keys, so a derived class has to name
// this one as its base key.
unsigned long long CutUtil::BaseCellSKey() const { return Util::SKEY; }
unsigned long long CutUtil::CellSKey() const { return SKEY; }
const char* CutUtil::CellName() const { return "CutUtil"; }
unsigned long long CutUtil::BaseCellSKeyStat() { return Util::SKEY; }

void CutUtil::IniUtil() {
  BTool* tool = ToolM();
  ButGroup* group = tool ? tool->buttons.first.Obj() : nullptr;
  Tag* mode = CutOptTag(CutUtilOpt::TAG_CUT_MODE);
  Tag* slc = CutOptTag(CutUtilOpt::TAG_SLC_TYPE);
  // Without a button group or either option tag no button is made and the slots stay empty, which
  // ShowBut allows for.
  if (!group || !mode || !slc) return;
  // The first two buttons share the slice type tag and the other three the cut mode tag, each with
  // the value it stands for. Refresh, Modify and the panel lists depend on these same numbers.
  buts[BUT_2D] = &group->AddBut(new ChoiceBut("2D", *slc, 0, Vec2<int>(2, 0)), 16);
  buts[BUT_3D] = &group->AddBut(new ChoiceBut("3D", *slc, 1, Vec2<int>(3, 0)), 16);
  buts[BUT_SLC] = &group->AddBut(new ChoiceBut("Slc", *mode, 0, Vec2<int>(1, 2)), 16);
  buts[BUT_SUB] = &group->AddBut(new ChoiceBut("Sub", *mode, 1, Vec2<int>(2, 2)), 16);
  buts[BUT_INT] = &group->AddBut(new ChoiceBut("Int", *mode, 2, Vec2<int>(3, 2)), 16);
}

void CutUtil::Refresh() {
  if (!IsDirty()) return;
  // "Sub" and "Int" need a prism with an inside, which only a closed and flat curve can give.
  const bool ok = IsClosedCut() && IsFlat();
  const int mode = CutInt(CutUtilOpt::TAG_CUT_MODE);
  // Only the change mark is set here. The value stays as it is until Modify puts it to 0 for an
  // open curve.
  if (!ok && mode != 0)
    if (Tag* t = CutOptTag(CutUtilOpt::TAG_CUT_MODE)) t->Dirty();
  ShowBut(buts[BUT_SUB], ok);
  ShowBut(buts[BUT_INT], ok);
  const auto* tool = TagValueAs<CsTool>(*this, TAG_TOOL);
  const Ucs* work = tool ? tool->WorkUcs() : nullptr;
  const bool pick = work && work->IsPickPol();
  const bool flat = IsFlat();
  // The user can choose between 2D and 3D only when the work plane sits on a picked polygon and
  // the curve is flat, and the two buttons matter only while slicing.
  if (pick && flat) {
    ShowBut(buts[BUT_2D], mode == 0);
    ShowBut(buts[BUT_3D], mode == 0);
  } else {
    ShowBut(buts[BUT_2D], false);
    ShowBut(buts[BUT_3D], false);
    const int slc = CutInt(CutUtilOpt::TAG_SLC_TYPE);
    // With no choice on offer the type follows the curve: a flat one is forced to 1, "3D", and any
    // other to 0, "2D". The value is written only when it differs, so the tag is not marked
    // changed on each refresh.
    if (flat && slc == 0) ForceCutInt(CutUtilOpt::TAG_SLC_TYPE, 1);
    if (!flat && slc == 1) ForceCutInt(CutUtilOpt::TAG_SLC_TYPE, 0);
  }
  // The base refresh runs last, once the tags and button states above are settled.
  Util::Refresh();
}

void CutUtil::Draw(Viewport& viewport, Scene& scene) {
  Util::Draw(viewport, scene);
  // The outline marks the polygon a 2D slice is tied to, so it is left out for the other modes,
  // for 3D slices and for curves that are not flat.
  if (!IsFlat() || CutInt(CutUtilOpt::TAG_CUT_MODE) != 0 || CutInt(CutUtilOpt::TAG_SLC_TYPE) != 0) return;
  const auto* tool = TagValueAs<CsTool>(*this, TAG_TOOL);
  const Ucs* work = tool ? tool->WorkUcs() : nullptr;
  if (!work || !work->IsPickPol()) return;
  // When the picked object has a coordinate system, the polygon is drawn through it; otherwise its
  // points are drawn as they are.
  if (const CSys<double>* cs = work->pick.object->cs.object) {
    viewport.DRAW_POLYGON(*work->PickPolC(), *cs, 2);
  } else {
    viewport.DRAW_POLYGON(*work->PickPolC(), 2);
  }
}

ec_UtilMode CutUtil::UtilMode() {
  ec_UtilMode m;
  m.value = 1;
  return m;
}

void CutUtil::ShowMeshError() const { ShowOneShotError(UTIL_MESH_ERROR_TITLE, CUT_MESH_ERROR_TEXT); }

// When there is no object or CalcCutCurs returns false, nothing is cut, but EndMeshStep still runs
// so that each BeginMeshStep is matched.
void CutUtil::Modify(Wrap& node, int, Scene&) {
  GObj* o = BeginMeshStep(node, true);
  Curs curves;
  if (o && CalcCutCurs(curves)) {
    BBox<double> box;
    // The box is taken before the cut, so the tolerance follows the size of the object as it was.
    o->volumes.CalcBox(box);
    const double tolerance = CutTolerance(box);
    curves.FreezeCurs(CutInt(CutUtilOpt::TAG_CUR_DIV));
    const CSys<double> cs = node.GetPlatfObjCSys();
    // The curves arrive in world coordinates while the mesh is in the node's own system. The work
    // plane below is converted with the same cs, so curves and plane stay aligned.
    curves.TransfPointsWorldToCs(cs);
    const auto* tool = TagValueAs<CsTool>(*this, TAG_TOOL);
    const Ucs* work = tool ? tool->WorkUcs() : nullptr;
    // These are the unit axes at the origin, used unchanged when there is no work plane.
    CSys<double> plane = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                                      Vec3<double>(0, 0, 0)};
    if (work) cs.CalcCSysWorldToCs(plane, work->cs);
    if (CutInt(CutUtilOpt::TAG_CUT_MODE) == 0 && CutInt(CutUtilOpt::TAG_SLC_TYPE) == 0) {
      // A 2D slice works from the curves and the tolerance alone and does not use the plane.
      o->SlicePolyLine(curves, 1, 1.0, tolerance);
    } else {
      // An open curve encloses nothing, so "Sub" or "Int" falls back to "Slice" before the mode is
      // read for the boolean. That is why m is fetched again after this line.
      if (!IsClosedCut() && CutInt(CutUtilOpt::TAG_CUT_MODE) != 0) ForceCutInt(CutUtilOpt::TAG_CUT_MODE, 0);
      // "Sub" keeps the part of the object inside the cutting prism, the real-time boolean's
      // intersection; "Int" takes the prism out of it, the boolean's subtraction.
      static constexpr e_RTBOOL kModes[3] = {e_RTBOOL_ADD, e_RTBOOL_INT, e_RTBOOL_SUB};
      const int m = CutInt(CutUtilOpt::TAG_CUT_MODE);
      // Keeps the index inside kModes, since the option could hold another number.
      if (m >= 0 && m <= 2) {
        // The temporary primitive is built on the object's own store and holds a copy of the
        // curves. Draw receives the object as its target along with the plane the prism stands on.
        _PrimObj prim(*o->store);
        prim.flat = true;
        prim.curs.AddCurs(*prim.curs.points, curves);
        prim.Draw(true, kModes[m], Opt::FreezeErr(), 0, o, plane, false, tolerance, nullptr);
      }
    }
  }
  EndMeshStep(node);
}

namespace cut_util_detail {

// The same route is written twice, once as tag steps and once as names with their keys, so a
// changed option name or key has to be changed in both.
void FillCutPath(TagPath& path, int tag, const char* name, unsigned long long key) {
  path.AddItem(Opt::SKEY, Opt::TAG_CUT, CutUtilOpt::SKEY, "Cut");
  path.AddItem(CutUtilOpt::SKEY, tag, key, name);
  path.finalName = name;
  path.SetStringPath("Opt", Opt::SKEY, "Cut", CutUtilOpt::SKEY, name, key);
}

TagPath CutPath(int tag, const char* name, unsigned long long key) {
  TagPath path;
  FillCutPath(path, tag, name, key);
  return path;
}

// The panel's first root that is a kind of key.
HCell* RootOfKind(NumPanel& panel, unsigned long long key) {
  for (int i = 0; i < panel.roots.count; ++i) {
    // A root entry can be null, and so can the cell it refers to; both are passed over.
    HCell* r = panel.roots.items[i] ? panel.roots.items[i]->cell.Obj() : nullptr;
    if (r && IsKindOfKey(r->CellSKey(), key)) return r;
  }
  return nullptr;
}

// PathInt takes the function that fills the path, not a finished path, so each option that a
// visibility condition reads has a small filler of its own.
void FillCutMode(TagPath& p) { FillCutPath(p, CutUtilOpt::TAG_CUT_MODE, "CutMode", ec_CutMode::SKEY); }
void FillKnifeBlades(TagPath& p) { FillCutPath(p, CutUtilOpt::TAG_KNIFE_BLADES, "KnifeBlades", IntCell::SKEY); }

// Follows the rule for the 2D and 3D buttons in CutUtil::Refresh as to mode and picked polygon,
// but does not test whether the curve is flat. The cast holds because RootOfKind has checked the
// key.
bool SliceOnPol(NumPanel& panel) {
  const auto* ucs = static_cast<Ucs*>(RootOfKind(panel, Ucs::SKEY));
  return PathInt(panel, &FillCutMode, 0) == 0 && ucs && ucs->IsPickPol();
}

// Straight cuts have nothing to divide, so the division control is shown only when the cut utility
// reports a curve that is not linear. It is also hidden when the panel has no such root.
bool NotLinear(NumPanel& panel) {
  auto* cut = static_cast<CutUtil*>(RootOfKind(panel, CutUtil::SKEY));
  return cut && !cut->IsLinear();
}

bool BladesOn(NumPanel& panel) { return PathInt(panel, &FillKnifeBlades, 0) > 0; }

}  // namespace cut_util_detail

void CutUtil::AddCutPanel(NumPanel& panel, s_PanGenHelper& gen) {
  panel.AddGroup(gen, TagPath(), true, "Cutting", true);
  // The order of the labels is the stored value: 0, 1 and 2 here must match the buttons made in
  // IniUtil and the order of kModes in Modify.
  panel.AddEnumControl(gen, CutPath(CutUtilOpt::TAG_CUT_MODE, "CutMode", ec_CutMode::SKEY), ENUM_CONTROL_INDEX,
                       PanStrItems(3, "Slice", "Sub", "Int"), "Cut Mode", ConditionWrapper());
  panel.AddEnumControl(gen, CutPath(CutUtilOpt::TAG_SLC_TYPE, "SlcType", ec_2D3D::SKEY), ENUM_CONTROL_INDEX,
                       PanStrItems(2, "2D", "3D"), "Slice Mode", When(&SliceOnPol));
  panel.AddIntControl(gen, CutPath(CutUtilOpt::TAG_CUR_DIV, "CurDiv", IntCell::SKEY), IntParamCell(0, 1, INT_MAX),
                      "Curve Division", When(&NotLinear));
}

// ---------------------------------------------------------------- the knife

KnifeUtil::KnifeUtil() { Build(4, false); }
KnifeUtil::~KnifeUtil() {}
KELBO_CELL_KEYS_DEF(KnifeUtil, CutUtil)

namespace cut_util_detail {

// The knife's ends and the unit step from one blade to the next; false before the second point.
bool KnifeFrame(const VectorTool& t, Vec3<double>& p, Vec3<double>& q, Vec3<double>& n) {
  // Either handle can still be missing while the user is placing the line, and then the outputs
  // are left untouched.
  if (!t.dirHnd.object || !t.pivotHnd.object) return false;
  p = t.pivotHnd.object->pos;
  q = t.dirHnd.object->pos;
  const Vec3<double> pq = p - q;
  const double len = pq.Length();
  // When both ends coincide, the direction is zero instead of a division by zero. The step n is
  // then zero too, as it is for a line parallel to the plane's normal, and the function still
  // returns true.
  const Vec3<double> d = len > 0 ? pq / len : Vec3<double>(0, 0, 0);
  const Ucs* work = t.WorkUcs();
  const Vec3<double> k = work ? work->cs.K : Vec3<double>(0, 0, 1);
  // The step lies across the line and within the work plane. With normal (0, 0, 1) and a line
  // along X it points along Y; its sign does not matter, because blades are placed on both sides.
  const Vec3<double> c = Vec3<double>::CrossRight(k, d);
  const double cl = c.Length();
  n = cl > 0 ? c / cl : Vec3<double>(0, 0, 0);
  return true;
}

// The stored count survives when the blades are switched off, so the switch has to be tested here
// and not only the number.
int BladeCount() {
  return CutInt(CutUtilOpt::TAG_KNIFE_BLADES) != 0 ? CutInt(CutUtilOpt::TAG_KNIFE_BLADE_COUNT) : 0;
}

double BladeDist() { return OptTagDbl(CutOpt(), CutUtilOpt::TAG_KNIFE_BLADE_DIST, 0); }

}  // namespace cut_util_detail

bool KnifeUtil::CalcCutCurs(Curs& curves) {
  const auto* t = TagValueAs<VectorTool>(*this, TAG_TOOL);
  Vec3<double> p, q, n;
  if (!t || !KnifeFrame(*t, p, q, n)) return false;
  curves.AddLine(p, q, -1, 1);
  const int count = BladeCount();
  // Three blades a side make 2 * 3 + 1 = 7 lines. The factor is a double, so a huge count cannot
  // overflow before the test. The centre line is already in curves at this point, but false makes
  // Modify ignore them.
  if (!FitsBuildBudget(2.0 * count + 1)) return false;
  const double s = BladeDist();
  for (int j = 1; j <= count; ++j) {
    // With a distance of 0.5 and three blades the offsets are 0.5, 1 and 1.5, each used once on
    // either side of the centre line.
    const Vec3<double> c = n * (j * s);
    curves.AddLine(p + c, q + c, -1, 1);
    curves.AddLine(p - c, q - c, -1, 1);
  }
  return true;
}

void KnifeUtil::Draw(Viewport& viewport, Scene& scene) {
  CutUtil::Draw(viewport, scene);
  auto* t = TagValueAs<VectorTool>(*this, TAG_TOOL);
  if (!t) return;
  t->DrawHelpers(viewport, false);
  Vec3<double> p, q, n;
  // The preview repeats the placement used by CalcCutCurs, so a change to the spacing has to be
  // made in both. The loop starts at 1 and draws only the side blades.
  if (CutInt(CutUtilOpt::TAG_KNIFE_BLADES) == 0 || !KnifeFrame(*t, p, q, n)) return;
  if (!FitsBuildBudget(2.0 * CutInt(CutUtilOpt::TAG_KNIFE_BLADE_COUNT))) return;
  for (int j = 1; j <= CutInt(CutUtilOpt::TAG_KNIFE_BLADE_COUNT); ++j) {
    const Vec3<double> c = n * (j * BladeDist());
    viewport.DRAW_LINE(p + c, q + c, 6);
    viewport.DRAW_LINE(p - c, q - c, 6);
  }
}

NumPanel& KnifeUtil::StaticPanel() { return KnifeUtil_GetNumPanel(); }

void DescribeKnifeUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  Ucs::AddSnapPanel(panel, gen, true, true);
  CutUtil::AddCutPanel(panel, gen);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, CutPath(CutUtilOpt::TAG_KNIFE_BLADES, "KnifeBlades", IntCell::SKEY), "Side Blades",
                       ConditionWrapper());
  panel.AddIntControl(gen, CutPath(CutUtilOpt::TAG_KNIFE_BLADE_COUNT, "KnifeBladeCount", IntCell::SKEY),
                      IntParamCell(0, 0, INT_MAX), "Count", When(&BladesOn));
  panel.AddDblControl(gen, CutPath(CutUtilOpt::TAG_KNIFE_BLADE_DIST, "KnifeBladeDist", DistCell::SKEY),
                      UNIT_TYPE_DIST, DblParamCell(0.0, 0.0, DBL_MAX), "Distance", When(&BladesOn));
}

LightWavePanel_KnifeUtil::LightWavePanel_KnifeUtil() {
  s_PanGenHelper gen(*this);
  DescribeKnifeUtilPanel(*this, gen);
}
LightWavePanel_KnifeUtil::~LightWavePanel_KnifeUtil() {}

// ---------------------------------------------------------------- the chain

namespace cut_util_detail {

// Gives -1 when the option tag is missing.
int SketchColor() {
  const Tag* t = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
  return t ? t->Int() : -1;
}

void FillLineMode(TagPath& p) { FillCutPath(p, CutUtilOpt::TAG_LINE_MODE, "LineMode", ec_LineType::SKEY); }
bool LineModeCur(NumPanel& panel) { return PathInt(panel, &FillLineMode, 0) == 1; }

}  // namespace cut_util_detail

// The tags are allocated first because the tool is fetched from them, and the panel is set up
// last, when tool and buttons exist.
LineCutUtil::LineCutUtil() {
  AllocTags();
  if (auto* t = TagValueAs<NetTool>(*this, TAG_TOOL)) {
    ec_NetMode plain;
    plain.value = 0;
    t->IniMode(plain);
    if (Tag* mode = CutOptTag(CutUtilOpt::TAG_LINE_MODE)) {
      static const char* const kLabels[3] = {"Line", "Cur", "Spl"};
      // i is the value each button writes: 0 for "Line", 1 for "Cur" and 2 for "Spl", the same
      // numbers CalcCutCurs switches on.
      for (int i = 0; i < 3; ++i) t->AddBToolButton(1, i + 1, 0, 3, i, kLabels[i], *mode);
    }
  }
  IniPanel();
}
LineCutUtil::~LineCutUtil() {}
KELBO_CELL_KEYS_DEF(LineCutUtil, CutUtil)

const char* LineCutUtil::ToolTagName() const { return "NetT"; }
BTool* LineCutUtil::NewTool() const { return new NetTool(); }
NumPanel& LineCutUtil::StaticPanel() { return LineCutUtil_GetNumPanel(); }

// The chain counts as closed when its tool reports a lock, and that decides both the curve built
// below and whether "Sub" and "Int" are offered.
bool LineCutUtil::IsClosedCut() {
  const auto* t = TagValueAs<NetTool>(*this, TAG_TOOL);
  return t && t->Locked() != 0;
}

bool LineCutUtil::IsLinear() { return CutInt(CutUtilOpt::TAG_LINE_MODE) == 0; }

// Flatness is judged from the snap mode and not from the points: modes 1 and 2 count as flat, and
// a missing option reads as 0, which does not.
bool LineCutUtil::IsFlat() {
  const int m = SnapOpt::OptInt(SnapOpt::TAG_MODE, 0);
  return m == 1 || m == 2;
}

void LineCutUtil::Refresh() {
  if (!IsDirty()) return;
  Tag* mode = CutOptTag(CutUtilOpt::TAG_LINE_MODE);
  // A changed line mode is passed to the net tool before the base refresh. The tag is refreshed
  // first, and its value is read after that.
  if (mode && mode->IsDirty()) {
    mode->Refresh();
    if (auto* t = TagValueAs<NetTool>(*this, TAG_TOOL)) t->SetLineValType(mode->Int());
  }
  CutUtil::Refresh();
}

bool LineCutUtil::CalcCutCurs(Curs& curves) {
  auto* t = TagValueAs<NetTool>(*this, TAG_TOOL);
  const bool closed = IsClosedCut();
  VectorArray<Vec3<double>, double> points;
  DynamicArray<double> weights;
  // When the tool has no chain to export, false tells Modify to cut nothing.
  if (!t || !t->ExportChain(points, &weights, nullptr, nullptr)) return false;
  // Mode 0 joins the points with straight lines, mode 1 is the one that passes the weights on, and
  // mode 2 interpolates the points without them.
  switch (CutInt(CutUtilOpt::TAG_LINE_MODE)) {
    case 0:
      curves.AddPolyLine(points, closed, SketchColor(), 1);
      break;
    case 1:
      curves.AddNCur2(points, &weights, 3, closed, SketchColor(), 1);
      break;
    case 2:
      curves.AddGICur2(points, 3, closed, SketchColor(), 1);
      break;
    default:
      break;
  }
  return true;
}

void LineCutUtil::Draw(Viewport& viewport, Scene& scene) {
  CutUtil::Draw(viewport, scene);
  auto* t = TagValueAs<NetTool>(*this, TAG_TOOL);
  if (!t) return;
  // Weights are shown only in mode 1, the mode in which CalcCutCurs uses them.
  const bool weights = CutInt(CutUtilOpt::TAG_LINE_MODE) == 1 && CutInt(CutUtilOpt::TAG_LINE_SHOW_WGHT) != 0;
  t->DrawHelpers(viewport, (scene.event.flags & 1) != 0, CutInt(CutUtilOpt::TAG_LINE_SHOW_DIST) != 0,
                 CutInt(CutUtilOpt::TAG_LINE_SHOW_ANG) != 0, weights, false, true);
}

void DescribeLineCutUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  Ucs::AddSnapPanel(panel, gen, true, true);
  CutUtil::AddCutPanel(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  NetTool::AddChainPanel(panel, gen);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, CutPath(CutUtilOpt::TAG_LINE_SHOW_DIST, "LineShowDist", BoolCell::SKEY), "Show Distance",
                       ConditionWrapper());
  panel.AddBoolControl(gen, CutPath(CutUtilOpt::TAG_LINE_SHOW_ANG, "LineShowAng", BoolCell::SKEY), "Show Angle",
                       ConditionWrapper());
  panel.AddBoolControl(gen, CutPath(CutUtilOpt::TAG_LINE_SHOW_WGHT, "LineShowWght", BoolCell::SKEY), "Show Weight",
                       When(&LineModeCur));
}

LightWavePanel_LineCutUtil::LightWavePanel_LineCutUtil() {
  s_PanGenHelper gen(*this);
  DescribeLineCutUtilPanel(*this, gen);
}
LightWavePanel_LineCutUtil::~LightWavePanel_LineCutUtil() {}

// ---------------------------------------------------------------- the rectangle

RectCutUtil::RectCutUtil() {
  // The size tag has to exist before it can be connected to the shared rectangle size, and the
  // tool is given the size only after that connection.
  AllocTags();
  ConnectOptChild(*this, TAG_SIZE, Opt::TAG_RECT_SIZE);
  if (auto* t = TagValueAs<RectTool>(*this, TAG_TOOL)) {
    if (Tag* mode = CutOptTag(CutUtilOpt::TAG_RECT_MODE)) t->IniModeSize(*mode, true);
    if (Tag* size = TagAt(TAG_SIZE)) t->SetSize(*size);
    if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) t->IniFix(*fix);
  }
  IniPanel();
}
RectCutUtil::~RectCutUtil() {}
KELBO_CELL_KEYS_DEF(RectCutUtil, CutUtil)

const char* RectCutUtil::ToolTagName() const { return "RectT"; }
BTool* RectCutUtil::NewTool() const { return new RectTool(); }
NumPanel& RectCutUtil::StaticPanel() { return RectCutUtil_GetNumPanel(); }

void RectCutUtil::AllocTags() {
  // Tags are found by index, so each must be added when the count equals its own constant. Testing
  // the count at every step lets a partly filled list be completed and makes a repeated call
  // harmless; more than three tags means the list is full.
  if (tags.count > 3) return;
  if (tags.count == 0) Choice::AllocTags();
  if (tags.count == TAG_TOOL) {
    Tag* t = AddTag(ToolTagName(), NewTool());
    ConnectTagParent(*t);
  }
  if (tags.count == TAG_SIZE) AddTag("Size", new PopupRectToolSize());
  if (tags.count == TAG_RECT_PAN) AddTag("Pan", NumPanel::Create());
}

void RectCutUtil::DefaultTags() {
  // Runs from the last tag back to the tool and skips a tag that holds no cell.
  for (int i : {int(TAG_RECT_PAN), int(TAG_SIZE), int(TAG_TOOL)})
    if (HCell* c = TagValueAs<HCell>(*this, i)) c->DefaultTags();
  SetSuggestDefault();
}

// The size tag stands between the tool and the panel here, so the panel is looked up at its own
// index.
HCell* RectCutUtil::PanelM() { return TagValueAs<NumPanel>(*this, TAG_RECT_PAN); }

bool RectCutUtil::CalcCutCurs(Curs& curves) {
  auto* t = TagValueAs<RectTool>(*this, TAG_TOOL);
  VectorArray<Vec3<double>, double> corners;
  // Returns false until the tool can work out its corners. The outline is then added as closed,
  // which is what gives the boolean a prism.
  if (!t || !t->CalcRectangle(corners)) return false;
  curves.AddPolyLine(corners, true, -1, 1);
  return true;
}

void RectCutUtil::Draw(Viewport& viewport, Scene& scene) {
  CutUtil::Draw(viewport, scene);
  if (auto* t = TagValueAs<RectTool>(*this, TAG_TOOL))
    t->DrawHelpers(viewport, true, CutInt(CutUtilOpt::TAG_RECT_SHOW_DIM) != 0);
}

namespace cut_util_detail {

// The path starts at the utility itself, because the size is one of its own tags; the display
// switches go through CutPath to the shared cut options instead.
TagPath RectPanelPath(std::initializer_list<PanelStep> steps) {
  TagPath p;
  FillPanelPath(p, "RectCutUtil", RectCutUtil::SKEY, steps);
  return p;
}

constexpr PanelStep kRectCutSize{RectCutUtil::TAG_SIZE, "Size", PopupRectToolSize::SKEY};

}  // namespace cut_util_detail

void DescribeRectCutUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const DblParamCell size(0.0, 0.0, DBL_MAX);
  Ucs::AddSnapPanel(panel, gen, true, true);
  CutUtil::AddCutPanel(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  panel.AddPopupCellControl(gen, RectPanelPath({kRectCutSize}), "", ConditionWrapper());
  panel.AddDblControl(gen, RectPanelPath({kRectCutSize, {RectToolSize::TAG_X, "X", DistCell::SKEY}}), UNIT_TYPE_DIST,
                      size, "Width", ConditionWrapper());
  panel.AddDblControl(gen, RectPanelPath({kRectCutSize, {RectToolSize::TAG_Y, "Y", DistCell::SKEY}}), UNIT_TYPE_DIST,
                      size, "Height", ConditionWrapper());
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, CutPath(CutUtilOpt::TAG_RECT_SHOW_DIM, "RectShowDim", BoolCell::SKEY), "Show Dimension",
                       ConditionWrapper());
}

LightWavePanel_RectCutUtil::LightWavePanel_RectCutUtil() {
  s_PanGenHelper gen(*this);
  DescribeRectCutUtilPanel(*this, gen);
}
LightWavePanel_RectCutUtil::~LightWavePanel_RectCutUtil() {}

// ---------------------------------------------------------------- the circle

CircCutUtil::CircCutUtil() {
  // As with the other utilities, tags come before the tool is fetched and the panel comes last.
  AllocTags();
  if (auto* t = TagValueAs<CircTool>(*this, TAG_TOOL)) {
    if (Tag* mode = CutOptTag(CutUtilOpt::TAG_CIRC_MODE)) t->IniMode(*mode, true);
    if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) t->IniFix(*fix);
  }
  IniPanel();
}
CircCutUtil::~CircCutUtil() {}
KELBO_CELL_KEYS_DEF(CircCutUtil, CutUtil)

const char* CircCutUtil::ToolTagName() const { return "CircT"; }
BTool* CircCutUtil::NewTool() const { return new CircTool(); }
NumPanel& CircCutUtil::StaticPanel() { return CircCutUtil_GetNumPanel(); }

bool CircCutUtil::CalcCutCurs(Curs& curves) {
  auto* t = TagValueAs<CircTool>(*this, TAG_TOOL);
  if (!t) return false;
  // The tool is brought up to date before its coordinate system, phase and radii are read, so the
  // curve matches its current handles.
  t->Refresh();
  CSys<double> cs;
  if (!t->CalcToolCSys(cs) || !t->IsPhased()) return false;
  const double a = t->RadiusA();
  if (t->Mode() == CircTool::MODE_ELLIPTIC) {
    const double b = t->RadiusB();
    // Written as a negated comparison so that a radius that is not a number is rejected along with
    // zero and negative ones.
    if (!(a > 0 && b > 0)) return false;
    curves.AddEllipse(a, b, -1, 1);
  } else {
    if (!(a > 0)) return false;
    curves.AddCircle(a, -1, 1);
  }
  // The circle or ellipse is made in the tool's local system and moved to world space here,
  // because Modify expects world coordinates from each utility.
  curves.TransfPointsCsToWorld(cs);
  return true;
}

void CircCutUtil::Draw(Viewport& viewport, Scene& scene) {
  CutUtil::Draw(viewport, scene);
  if (auto* t = TagValueAs<CircTool>(*this, TAG_TOOL))
    t->DrawHelpers(viewport, true, CutInt(CutUtilOpt::TAG_CIRC_SHOW_DIM) != 0);
}

void DescribeCircCutUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  Ucs::AddSnapPanel(panel, gen, true, true);
  CutUtil::AddCutPanel(panel, gen);
  CircTool::AddCircPanel(panel, gen, false);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, CutPath(CutUtilOpt::TAG_CIRC_SHOW_DIM, "CircShowDim", BoolCell::SKEY), "Show Dimension",
                       ConditionWrapper());
}

LightWavePanel_CircCutUtil::LightWavePanel_CircCutUtil() {
  s_PanGenHelper gen(*this);
  DescribeCircCutUtilPanel(*this, gen);
}
LightWavePanel_CircCutUtil::~LightWavePanel_CircCutUtil() {}

// ---------------------------------------------------------------- the arc

ArcCutUtil::ArcCutUtil() {
  AllocTags();
  if (auto* t = TagValueAs<ArcTool>(*this, TAG_TOOL)) {
    if (Tag* mode = CutOptTag(CutUtilOpt::TAG_ARC_MODE)) t->IniMode(*mode, true);
    if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) t->IniFix(*fix);
  }
  IniPanel();
}
ArcCutUtil::~ArcCutUtil() {}
KELBO_CELL_KEYS_DEF(ArcCutUtil, CutUtil)

const char* ArcCutUtil::ToolTagName() const { return "ArcT"; }
BTool* ArcCutUtil::NewTool() const { return new ArcTool(); }
NumPanel& ArcCutUtil::StaticPanel() { return ArcCutUtil_GetNumPanel(); }

bool ArcCutUtil::CalcCutCurs(Curs& curves) {
  auto* t = TagValueAs<ArcTool>(*this, TAG_TOOL);
  CSys<double> cs;
  // The arc is checked before its radius and angle are read, and cs is needed for the move to
  // world space below.
  if (!t || !t->IsValidArc() || !t->CalcToolCSys(cs)) return false;
  curves.AddArc(t->Radius(), t->Angle(), -1, 1);
  curves.TransfPointsCsToWorld(cs);
  return true;
}

void ArcCutUtil::Draw(Viewport& viewport, Scene& scene) {
  CutUtil::Draw(viewport, scene);
  if (auto* t = TagValueAs<ArcTool>(*this, TAG_TOOL))
    t->DrawHelpers(viewport, true, CutInt(CutUtilOpt::TAG_ARC_SHOW_DIM) != 0,
                   CutInt(CutUtilOpt::TAG_ARC_SHOW_ANG) != 0);
}

void DescribeArcCutUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  Ucs::AddSnapPanel(panel, gen, true, true);
  CutUtil::AddCutPanel(panel, gen);
  ArcTool::AddArcPanel(panel, gen, false);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, CutPath(CutUtilOpt::TAG_ARC_SHOW_DIM, "ArcShowDim", BoolCell::SKEY), "Show Dimension",
                       ConditionWrapper());
  panel.AddBoolControl(gen, CutPath(CutUtilOpt::TAG_ARC_SHOW_ANG, "ArcShowAng", BoolCell::SKEY), "Show Angle",
                       ConditionWrapper());
}

LightWavePanel_ArcCutUtil::LightWavePanel_ArcCutUtil() {
  s_PanGenHelper gen(*this);
  DescribeArcCutUtilPanel(*this, gen);
}
LightWavePanel_ArcCutUtil::~LightWavePanel_ArcCutUtil() {}

// ---------------------------------------------------------------- the point

PointCutUtil::PointCutUtil() {
  AllocTags();
  IniPanel();
}
PointCutUtil::~PointCutUtil() {}
KELBO_CELL_KEYS_DEF(PointCutUtil, CutUtil)

const char* PointCutUtil::ToolTagName() const { return "PointT"; }
BTool* PointCutUtil::NewTool() const { return new PointTool(); }

// The panel gets two roots, this utility for its data and the global options for the settings, and
// both are added before its controls are taken from the static panel. Without global options only
// the data root is added.
void PointCutUtil::IniPanel() {
  auto* pan = static_cast<NumPanel*>(PanelM());
  if (!pan) return;
  pan->AddTagsRootPath(*this, ROOT_PATH_DATA);
  if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  pan->Ini_DynNumPan_from_StatNumPan(StaticPanel());
}

void PointCutUtil::Draw(Viewport& viewport, Scene& scene) {
  CutUtil::Draw(viewport, scene);
  const auto* t = TagValueAs<PointTool>(*this, TAG_TOOL);
  // The point does not exist until the user has placed it, so there may be nothing to mark yet.
  if (t && t->point.object) viewport.DRAW_CROSS_SCR(t->point.object->pos, 6, 1);
}

NumPanel& PointCutUtil::StaticPanel() { return PointCutUtil_GetNumPanel(); }

void DescribePointCutUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  Ucs::AddSnapPanel(panel, gen, true, true);
  CutUtil::AddCutPanel(panel, gen);
}

LightWavePanel_PointCutUtil::LightWavePanel_PointCutUtil() {
  s_PanGenHelper gen(*this);
  DescribePointCutUtilPanel(*this, gen);
}
LightWavePanel_PointCutUtil::~LightWavePanel_PointCutUtil() {}

namespace {
// One static panel for each utility, built when the program loads. The Describe functions above
// therefore name options by tag, name and key through CutPath and do not read live option values.
// The getters below hand out references to these objects, which last as long as the program.
LightWavePanel_KnifeUtil s_panel_KnifeUtil;
LightWavePanel_LineCutUtil s_panel_LineCutUtil;
LightWavePanel_RectCutUtil s_panel_RectCutUtil;
LightWavePanel_CircCutUtil s_panel_CircCutUtil;
LightWavePanel_ArcCutUtil s_panel_ArcCutUtil;
LightWavePanel_PointCutUtil s_panel_PointCutUtil;
}  // namespace

NumPanel& KnifeUtil_GetNumPanel() { return s_panel_KnifeUtil; }
NumPanel& LineCutUtil_GetNumPanel() { return s_panel_LineCutUtil; }
NumPanel& RectCutUtil_GetNumPanel() { return s_panel_RectCutUtil; }
NumPanel& CircCutUtil_GetNumPanel() { return s_panel_CircCutUtil; }
NumPanel& ArcCutUtil_GetNumPanel() { return s_panel_ArcCutUtil; }
NumPanel& PointCutUtil_GetNumPanel() { return s_panel_PointCutUtil; }
