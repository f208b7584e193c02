/*
 * Moves jitter settings between a panel, the shared options and a displacement of the host's
 * selection. The getter hands out pointers straight into the options, the setter clamps and saves
 * there, and the build reads the same fields, so no second copy of the settings has to be kept in
 * step. ReadStores fills the stores and derived data that Compute then works on, and Compute acts
 * only once the handle is placed. The pivots it passes on sit in one shared list, which DrawMore
 * paints and EndMore empties.
 */
#include "tools/modify/JitterTool.h"

#include <algorithm>

#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "cells/Tag.h"
#include "document/GObj.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/clone/ArrayTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/VectorFrame.h"
#include "view/Viewport.h"

namespace jitter_tool_detail {

const st_LWXPanelFuncs* jitter_xpanel = nullptr;

st_JitterData& JitterRec(void* inst) { return *static_cast<st_JitterData*>(inst); }

// Three doubles from the first.
Vec3<double> Triple(const double* v) { return Vec3<double>(v[0], v[1], v[2]); }
void PutTriple(double* to, const Vec3<double>& v) { to[0] = v.x, to[1] = v.y, to[2] = v.z; }

bool ObjectsMode(const OPTIONS& o) { return o.i1704 == 1; }
// Index 0 of the "Random Mode" list is "random"; any other value counts as uniform.
bool RandomMode(const OPTIONS& o) { return o.i1708 == 0; }

}  // namespace jitter_tool_detail

namespace jtd = jitter_tool_detail;

// One list for the whole process, made on the first call, so it outlives each st_JitterData.
VectorArray<Vec3<double>, double>& JitterPivots() {
  static VectorArray<Vec3<double>, double> pivot_pnts;
  return pivot_pnts;
}

// The two stores are made first because the object and the snap engine are constructed over them.
// Without options the snap engine still gets a valid argument from NoSnapOptions.
st_JitterData::st_JitterData() {
  OPTIONS* o = options.object;
  selection = Own(new LwElements());
  scene = Own(new LwElements());
  obj = Own(new GObj(*selection));
  snap = Own(new CSnap(*scene, o ? o->snapOptions : NoSnapOptions()));
  tool = Own(new ArrayTool());
  if (BoolCell* b = TagValueAs<BoolCell>(*tool, ArrayTool::TAG_SIZE_HND)) {
    // The value is written straight into the cell, past the tag, so the tag has to be marked dirty
    // by hand.
    tool->TagAt(ArrayTool::TAG_SIZE_HND)->Dirty();
    b->value = false;
  }
  tool->FocusOptTags();
  test = 1;
}

BTool* st_JitterData::ToolM() { return tool; }

void st_JitterData::ReadStores(st_MeshEditOp* op) {
  scene->AddLwMesh(0, 0, SnapLayers(), op);
  selection->AddLwMesh(1, 0, 0, op);
  // The snap topology and the object's volumes are derived from the meshes just read, so both
  // calls must follow the AddLwMesh calls.
  snap->AllocObjectTopo(false);
  obj->AllocVolumesUV(false, false);
}

void st_JitterData::Compute(st_MeshEditOp*) {
  OPTIONS* o = options.object;
  CSys<double> cs;
  // CalcToolCSys stands last: it runs only for a placed tool, and cs may be used only past this
  // line.
  if (!o || !tool->IsPhased() || !tool->CalcToolCSys(cs)) return;
  tool->Refresh();
  // Each triple is read as three doubles from the named field on, so these fields must stay
  // contiguous in OPTIONS, in x, y, z order.
  Vec3<double> moveMax = jtd::Triple(&o->d1712), moveMin = jtd::Triple(&o->d1736);
  Vec3<double> rotMax = jtd::Triple(&o->d1760), rotMin = jtd::Triple(&o->d1784);
  // Every maximum goes before its minimum, the scale pair included: d1808 is the maximum and d1816
  // the minimum. Swapping a pair would still compile.
  obj->Jitter(o->i1704, o->i1708, moveMax, moveMin, rotMax, rotMin, o->d1808, o->d1816, o->i1824, o->i1828,
              o->i1832, o->i1556, cs, JitterPivots());
}

void st_JitterData::DrawMore(Viewport& viewport) {
  tool->DrawHelpers(viewport, false);
  const OPTIONS* o = options.object;
  if (!o || !jtd::ObjectsMode(*o) || o->i1836 == 0) return;
  const VectorArray<Vec3<double>, double>& pivots = JitterPivots();
  for (int i = 0; i < pivots.count; ++i) viewport.DRAW_PNT(pivots.items[i], 2, 1);
}

// The static list is not freed with the tool data; left filled, it could make the next session
// draw old pivots before its first build.
void st_JitterData::EndMore() { JitterPivots().Reset(); }

int Activate_w_JitterTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_JitterData>(version, global, local, PanelJitter);
  // The frame has to fill the function table before its down entry can be replaced, and that is
  // done only when activation returned 0.
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) f->down = LwTool::Down;
  return r;
}

LWXPanelID PanelJitter(void* inst) {
  static constexpr st_XPControl controls[] = {
      {JITTER_GEOMETRY, "Geometry Mode", "iChoice"}, {JITTER_RANDOM, "Random Mode", "iChoice"},
      {JITTER_SEED, "Seed", "integer"},              {JITTER_CLEAR, "Clear All", "vButton"},
      {JITTER_MOVE_MIN, "Move Min", "distance3"},    {JITTER_MOVE_MAX, "Move Max", "distance3"},
      {JITTER_ROT_MIN, "Rotate Min", "angle3"},      {JITTER_ROT_MAX, "Rotate Max", "angle3"},
      {JITTER_SCALE_MIN, "Scale Min", "percent"},    {JITTER_SCALE_MAX, "Scale Max", "percent"},
      {JITTER_PIVOT, "Pivot", "iChoice"},            {JITTER_RESTRICT, "Scale Restrict", "iBoolean"},
      {JITTER_AXIS, "Axis", "iChoice"},              {JITTER_SHOW_PIVOT, "Show Object pivot", "iBoolean"},
      {0, nullptr, nullptr}};
  // The data rows are derived from the control rows, so a new control needs no second table here,
  // only its cases in GetJitter and SetJitter.
  static constexpr auto data = PanelRows(controls);
  // A string's place in its list is the number stored in the options. Reordering would change what
  // saved settings mean: ObjectsMode tests for 1 and RandomMode for 0.
  static const char* const geometry[] = {"Points", "Objects", nullptr};
  static const char* const random[] = {"random", "uniform", nullptr};
  static const char* const pivot[] = {"object bottom", "object center", "object top", nullptr};
  static const char* const axis[] = {"X", "Y", "Z", nullptr};
  PanelHints hints;
  hints.Button(JITTER_CLEAR, &BtnClearJitterFunc);
  hints.Items(JITTER_GEOMETRY, geometry).Items(JITTER_RANDOM, random);
  hints.Items(JITTER_PIVOT, pivot).Items(JITTER_AXIS, axis);
  hints.Hint(HS_XPH_CHOICESTYLE, JITTER_PIVOT, 1);
  hints.Divider(JITTER_SEED).Divider(JITTER_MOVE_MAX).Divider(JITTER_ROT_MAX).Divider(JITTER_AXIS);
  jtd::jitter_xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  LWXPanelID panel = LwTool::MakePanel(controls, data, hints.End(), GetJitter, SetJitter);
  // The button callback receives a panel but no instance, so the tool data is stored under the
  // button's id for BtnClearJitterFunc to fetch.
  if (panel && jtd::jitter_xpanel->setData) jtd::jitter_xpanel->setData(panel, JITTER_CLEAR, inst);
  return panel;
}

// Null means that the control has no value in the current mode. With "Points" and "uniform" (i1704
// = 0, i1708 = 1) only the two modes, "Move Max" and "Scale Restrict" give a pointer, plus "Axis"
// while the restriction is on.
void* GetJitter(void* inst, unsigned long id) {
  OPTIONS* o = options.object;
  if (!inst || !o) return nullptr;
  const bool objects = jtd::ObjectsMode(*o), random = jtd::RandomMode(*o);
  switch (id) {
    case JITTER_SEED: return random ? &o->i1556 : nullptr;
    case JITTER_GEOMETRY: return &o->i1704;
    case JITTER_RANDOM: return &o->i1708;
    case JITTER_MOVE_MIN: return random ? &o->d1736 : nullptr;
    case JITTER_MOVE_MAX: return &o->d1712;
    case JITTER_ROT_MIN: return objects && random ? &o->d1784 : nullptr;
    case JITTER_ROT_MAX: return objects ? &o->d1760 : nullptr;
    case JITTER_SCALE_MIN: return objects && random ? &o->d1816 : nullptr;
    case JITTER_SCALE_MAX: return objects ? &o->d1808 : nullptr;
    case JITTER_PIVOT: return objects ? &o->i1824 : nullptr;
    case JITTER_RESTRICT: return &o->i1828;
    case JITTER_AXIS: return o->i1828 != 0 ? &o->i1832 : nullptr;
    case JITTER_SHOW_PIVOT: return objects ? &o->i1836 : nullptr;
    default: return nullptr;
  }
}

int SetJitter(void* inst, unsigned long id, void* value) {
  OPTIONS* o = options.object;
  if (!inst || !o || !value) return HS_XPRC_NONE;
  // The value's type is the control's: read only as the case needs it.
  const auto i = [value] { return *static_cast<const int*>(value); };
  const double* v = static_cast<const double*>(value);
  const bool random = jtd::RandomMode(*o);
  switch (id) {
    // A negative seed is stored as 0.
    case JITTER_SEED: o->i1556 = std::max(i(), 0); break;
    case JITTER_GEOMETRY: o->i1704 = i(); break;
    case JITTER_RANDOM: o->i1708 = i(); break;
    case JITTER_PIVOT: o->i1824 = i(); break;
    case JITTER_RESTRICT: o->i1828 = i(); break;
    case JITTER_SHOW_PIVOT: o->i1836 = i(); break;
    case JITTER_AXIS:
      // Mirrors GetJitter, which shows no axis while the restriction is off; the value is then
      // dropped.
      if (o->i1828 != 0) o->i1832 = i();
      break;
    case JITTER_MOVE_MAX:
    case JITTER_ROT_MAX: {
      double* max = id == JITTER_MOVE_MAX ? &o->d1712 : &o->d1760;
      const double* min = id == JITTER_MOVE_MAX ? &o->d1736 : &o->d1784;
      // In random mode a maximum cannot go below its stored minimum, component by component: with
      // minimum (1, 1, 1) an entry of (0.5, 2, 3) is stored as (1, 2, 3). In uniform mode the
      // minimum is hidden and does not limit the entry.
      for (int k = 0; k < 3; ++k) max[k] = random ? std::max(v[k], min[k]) : v[k];
      break;
    }
    case JITTER_MOVE_MIN:
    case JITTER_ROT_MIN: {
      double* min = id == JITTER_MOVE_MIN ? &o->d1736 : &o->d1784;
      const double* max = id == JITTER_MOVE_MIN ? &o->d1712 : &o->d1760;
      for (int k = 0; k < 3; ++k) min[k] = random ? std::min(v[k], max[k]) : v[k];
      break;
    }
    case JITTER_SCALE_MAX: o->d1808 = std::max(*v, random ? o->d1816 : 0.0); break;
    // With a maximum of 1.5 in random mode, 2 is stored as 1.5 and -0.2 as 0. Uniform mode keeps
    // only the lower bound of 0.
    case JITTER_SCALE_MIN: o->d1816 = std::max(random ? std::min(*v, o->d1808) : *v, 0.0); break;
    default: return HS_XPRC_NONE;
  }
  // Reached by every known id; an unknown one has returned above without saving.
  SaveOptions(options, g_opt);
  return LwTool::PanelChanged(jtd::JitterRec(inst));
}

void BtnClearJitterFunc(LWXPanelID panel, int) {
  const st_LWXPanelFuncs* xp = jtd::jitter_xpanel;
  // If the table, its getData or the panel is missing, d stays null and nothing is cleared.
  st_JitterData* d = xp && xp->getData && panel ? static_cast<st_JitterData*>(xp->getData(panel, JITTER_CLEAR)) : nullptr;
  OPTIONS* o = options.object;
  if (!d || !o) return;
  const Vec3<double> zero(0, 0, 0);
  for (double* t : {&o->d1712, &o->d1736, &o->d1760, &o->d1784}) jtd::PutTriple(t, zero);
  o->d1808 = 1.0;
  o->d1816 = 1.0;
  // The fields changed behind the panel's back, so the host is asked to read the controls again.
  if (xp->viewRefresh) xp->viewRefresh(panel);
  d->test = 1;
}
