#include "tools/edit/CutUtil.h"

#include <algorithm>
#include <cfloat>
#include <climits>

#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/PrimObj.h"
#include "document/Wrap.h"
#include "geometry/curves/Curs.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "tools/edit/CutUtilOpt.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/PointTool.h"
#include "tools/framework/VectorTool.h"
#include "view/Buttons.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"
#include "view/WrapPick.h"

Tag* CutOptTag(int i) {
  CutUtilOpt* c = CutOpt();
  return c ? c->TagAt(i) : nullptr;
}

namespace cut_util_detail {

int CutInt(int i) { return OptTagInt(CutOpt(), i, 0); }

// The value becomes v with the tag marked changed.
void ForceCutInt(int i, int v) {
  Tag* t = CutOptTag(i);
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

void ShowBut(const SSlave<But>& b, bool show) {
  if (But* x = b.Obj()) x->visible = show;
}

}  // namespace cut_util_detail

using namespace cut_util_detail;

// ---------------------------------------------------------------- the base

CutUtil::~CutUtil() {
  for (int i = BUT_COUNT - 1; i >= 0; --i) buts[i] = static_cast<But*>(nullptr);
}

unsigned long long CutUtil::BaseCellSKey() const { return Util::SKEY; }
unsigned long long CutUtil::CellSKey() const { return SKEY; }
const char* CutUtil::CellName() const { return "CutUtil"; }
unsigned long long CutUtil::BaseCellSKeyStat() { return Util::SKEY; }

void CutUtil::IniUtil() {
  BTool* tool = ToolM();
  ButGroup* group = tool ? tool->buttons.first.Obj() : nullptr;
  Tag* mode = CutOptTag(CutUtilOpt::TAG_CUT_MODE);
  Tag* slc = CutOptTag(CutUtilOpt::TAG_SLC_TYPE);
  if (!group || !mode || !slc) return;
  buts[BUT_2D] = &group->AddBut(new ChoiceBut("2D", *slc, 0, Vec2<int>(2, 0)), 16);
  buts[BUT_3D] = &group->AddBut(new ChoiceBut("3D", *slc, 1, Vec2<int>(3, 0)), 16);
  buts[BUT_SLC] = &group->AddBut(new ChoiceBut("Slc", *mode, 0, Vec2<int>(1, 2)), 16);
  buts[BUT_SUB] = &group->AddBut(new ChoiceBut("Sub", *mode, 1, Vec2<int>(2, 2)), 16);
  buts[BUT_INT] = &group->AddBut(new ChoiceBut("Int", *mode, 2, Vec2<int>(3, 2)), 16);
}

void CutUtil::Refresh() {
  if (!IsDirty()) return;
  const bool ok = IsClosedCut() && IsFlat();
  const int mode = CutInt(CutUtilOpt::TAG_CUT_MODE);
  if (!ok && mode != 0)
    if (Tag* t = CutOptTag(CutUtilOpt::TAG_CUT_MODE)) t->Dirty();
  ShowBut(buts[BUT_SUB], ok);
  ShowBut(buts[BUT_INT], ok);
  const auto* tool = TagValueAs<CsTool>(*this, TAG_TOOL);
  const Ucs* work = tool ? tool->WorkUcs() : nullptr;
  const bool pick = work && work->IsPickPol();
  const bool flat = IsFlat();
  if (pick && flat) {
    ShowBut(buts[BUT_2D], mode == 0);
    ShowBut(buts[BUT_3D], mode == 0);
  } else {
    ShowBut(buts[BUT_2D], false);
    ShowBut(buts[BUT_3D], false);
    const int slc = CutInt(CutUtilOpt::TAG_SLC_TYPE);
    if (flat && slc == 0) ForceCutInt(CutUtilOpt::TAG_SLC_TYPE, 1);
    if (!flat && slc == 1) ForceCutInt(CutUtilOpt::TAG_SLC_TYPE, 0);
  }
  Util::Refresh();
}

void CutUtil::Draw(Viewport& viewport, Scene& scene) {
  Util::Draw(viewport, scene);
  if (!IsFlat() || CutInt(CutUtilOpt::TAG_CUT_MODE) != 0 || CutInt(CutUtilOpt::TAG_SLC_TYPE) != 0) return;
  const auto* tool = TagValueAs<CsTool>(*this, TAG_TOOL);
  const Ucs* work = tool ? tool->WorkUcs() : nullptr;
  if (!work || !work->IsPickPol()) return;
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

void CutUtil::Modify(Wrap& node, int, Scene&) {
  GObj* o = BeginMeshStep(node, true);
  Curs curves;
  if (o && CalcCutCurs(curves)) {
    BBox<double> box;
    o->volumes.CalcBox(box);
    const double tolerance = std::max(1e-10, (box.max - box.min).Length() / 10000);
    curves.FreezeCurs(CutInt(CutUtilOpt::TAG_CUR_DIV));
    const CSys<double> cs = node.GetPlatfObjCSys();
    curves.TransfPointsWorldToCs(cs);
    const auto* tool = TagValueAs<CsTool>(*this, TAG_TOOL);
    const Ucs* work = tool ? tool->WorkUcs() : nullptr;
    CSys<double> plane = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                                      Vec3<double>(0, 0, 0)};
    if (work) cs.CalcCSysWorldToCs(plane, work->cs);
    if (CutInt(CutUtilOpt::TAG_CUT_MODE) == 0 && CutInt(CutUtilOpt::TAG_SLC_TYPE) == 0) {
      o->SlicePolyLine(curves, 1, 1.0, tolerance);
    } else {
      if (!IsClosedCut() && CutInt(CutUtilOpt::TAG_CUT_MODE) != 0) ForceCutInt(CutUtilOpt::TAG_CUT_MODE, 0);
      static constexpr e_RTBOOL kModes[3] = {1, 3, 2};
      const int m = CutInt(CutUtilOpt::TAG_CUT_MODE);
      if (m >= 0 && m <= 2) {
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
    HCell* r = panel.roots.items[i] ? panel.roots.items[i]->cell.Obj() : nullptr;
    if (r && IsKindOfKey(r->CellSKey(), key)) return r;
  }
  return nullptr;
}

void FillCutMode(TagPath& p) { FillCutPath(p, CutUtilOpt::TAG_CUT_MODE, "CutMode", ec_CutMode::SKEY); }
void FillKnifeBlades(TagPath& p) { FillCutPath(p, CutUtilOpt::TAG_KNIFE_BLADES, "KnifeBlades", IntCell::SKEY); }

bool SliceOnPol(NumPanel& panel) {
  const auto* ucs = static_cast<Ucs*>(RootOfKind(panel, Ucs::SKEY));
  return PathInt(panel, &FillCutMode, 0) == 0 && ucs && ucs->IsPickPol();
}

bool NotLinear(NumPanel& panel) {
  auto* cut = static_cast<CutUtil*>(RootOfKind(panel, CutUtil::SKEY));
  return cut && !cut->IsLinear();
}

bool BladesOn(NumPanel& panel) { return PathInt(panel, &FillKnifeBlades, 0) > 0; }

}  // namespace cut_util_detail

void CutUtil::AddCutPanel(NumPanel& panel, s_PanGenHelper& gen) {
  panel.AddGroup(gen, TagPath(), true, "Cutting", true);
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
  if (!t.dirHnd.object || !t.pivotHnd.object) return false;
  p = t.pivotHnd.object->pos;
  q = t.dirHnd.object->pos;
  const Vec3<double> pq = p - q;
  const double len = pq.Length();
  const Vec3<double> d = len > 0 ? pq / len : Vec3<double>(0, 0, 0);
  const Ucs* work = t.WorkUcs();
  const Vec3<double> k = work ? work->cs.K : Vec3<double>(0, 0, 1);
  const Vec3<double> c = Vec3<double>::CrossRight(k, d);
  const double cl = c.Length();
  n = cl > 0 ? c / cl : Vec3<double>(0, 0, 0);
  return true;
}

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
  const double s = BladeDist();
  for (int j = 1; j <= count; ++j) {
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
  if (CutInt(CutUtilOpt::TAG_KNIFE_BLADES) == 0 || !KnifeFrame(*t, p, q, n)) return;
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

// ---------------------------------------------------------------- the point

PointCutUtil::PointCutUtil() {
  AllocTags();
  IniPanel();
}
PointCutUtil::~PointCutUtil() {}
KELBO_CELL_KEYS_DEF(PointCutUtil, CutUtil)

const char* PointCutUtil::ToolTagName() const { return "PointT"; }
BTool* PointCutUtil::NewTool() const { return new PointTool(); }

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
LightWavePanel_KnifeUtil s_panel_KnifeUtil;
LightWavePanel_PointCutUtil s_panel_PointCutUtil;
}  // namespace

NumPanel& KnifeUtil_GetNumPanel() { return s_panel_KnifeUtil; }
NumPanel& PointCutUtil_GetNumPanel() { return s_panel_PointCutUtil; }
