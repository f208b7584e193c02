/*
 * Rebuilds the selected instances live from the state of a numeric panel. ActivateLwTool runs a
 * st_InstManagerData record, in which ReadStores takes the instances in and BuildInstManager
 * writes them out changed. Panel input reaches the record either through SetInstManager, which is
 * given it, or through the buttons, which find it in the shown slot. A click sets test and a build
 * clears it. The chosen library type lives in the options as i976, so it outlasts the record.
 */
#include "tools/library/InstManager.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "hostsdk/meshedit.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/Shape3D.h"

namespace inst_manager_detail {

// The record whose panel was made last, for the buttons; its done empties the slot.
st_InstManagerData* shown = nullptr;

// The position in this table is the library index held in i976 and has to match kLibTypeItems:
// index 2 is lib1044 and shows as Fence. Member pointers let the table stand before an OPTIONS
// object exists.
st_LIB_OPTIONS OPTIONS::* const kManagerLibs[kInstLibTypes] = {
    &OPTIONS::lib980, &OPTIONS::lib1012, &OPTIONS::lib1044, &OPTIONS::lib1076,
    &OPTIONS::lib1108, &OPTIONS::lib1140, &OPTIONS::lib1172,
};

const char* const kLibTypeItems[] = {"Window", "Door", "Fence", "Column", "Shingle", "Element", "Furniture", nullptr};

// The table index of the record the library shows; 0 without one.
int ShownRecord(const CShapeLibrary& lib) {
  for (int j = 0; j < lib.libTable.count; ++j)
    if (lib.libTable.items[j] == lib.cur) return j;
  return 0;
}

st_InstManagerData& ManagerOf(void* inst) { return *static_cast<st_InstManagerData*>(inst); }

}  // namespace inst_manager_detail

// Negative values become 0 and larger ones wrap: 7 gives 0, 9 gives 2.
int FoldLibIndex(int v) { return std::max(v, 0) % kInstLibTypes; }

st_LIB_OPTIONS* ArchLibRecord(int i) {
  OPTIONS* o = options.object;
  return o && i >= 0 && i < kInstLibTypes ? &(o->*inst_manager_detail::kManagerLibs[i]) : nullptr;
}

st_InstManagerData::st_InstManagerData() {
  using namespace inst_manager_detail;
  OPTIONS* o = options.object;
  elements = new LwElements();
  snap = Own(new CSnap(*elements, o ? o->snapOptions : NoSnapOptions()));
  Own(elements);  // the engine goes before the store it reads
  library = Own(new CShapeLibrary());
  const GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  library->IniElemRootPathNotify(elements, g ? g->PresetPath() : "", SSlave<Cell>());
  if (o) {
    for (st_LIB_OPTIONS OPTIONS::*rec : kManagerLibs) library->libTable.Add(&(o->*rec), kInstLibTypes);
    // An index read from the file past the records shows the record the library folds it to.
    o->i976 = FoldLibIndex(o->i976);
    library->ChangeLibIndex_LOCK(o->i976, true);
  }
  test = 1;
}

st_InstManagerData::~st_InstManagerData() {
  // A record that ends after a newer panel was made must leave the newer one's slot alone.
  if (inst_manager_detail::shown == this) inst_manager_detail::shown = nullptr;
}

GObj* st_InstManagerData::LayerObj() { return snap; }

void st_InstManagerData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(1, int(LW_SHP3), HS_LAYER_PRIMARY, op);
  snap->ResetGeom();
  snap->AllocObjectTopo(true);
  if (snap->polys.insts.count == 0 || !options.object) return;
  const ShpInst& first = *snap->polys.insts.items[0];
  // A shape in no record leaves the library on the record it shows, and so does the index.
  const int found = library->ChangeFileIndex_LOCK(first.libType, first.folder, first.part);
  options.object->i976 = found >= 0 ? found : inst_manager_detail::ShownRecord(*library);
}

void st_InstManagerData::Compute(st_MeshEditOp* op) { BuildInstManager(*this, op); }

// Turns about K and moves O so the instance covers the same area. From O = (0,0), I = X, J = Y and
// size 4 by 2, one turn gives O = (4,0), I = Y, J = -X and size 2 by 4, again covering 0 to 4 by 0
// to 2. The flips come after the turns, so they mirror along the turned axes, and each moves O to
// the far end of the axis it reverses.
void TurnInstance(ShpInst& c, int rotate, int flipH, int flipV) {
  for (int r = 0; r < rotate; ++r) {
    c.cs.O = c.cs.O + c.cs.I * c.size.x;
    const Vec3<double> oldI = c.cs.I;
    c.cs.I = c.cs.J;
    c.cs.J = oldI * -1.0;
    std::swap(c.size.x, c.size.y);
  }
  if (flipH == 1) {
    c.cs.O = c.cs.O + c.cs.I * c.size.x;
    c.cs.I = c.cs.I * -1.0;
  }
  if (flipV == 1) {
    c.cs.O = c.cs.O + c.cs.J * c.size.y;
    c.cs.J = c.cs.J * -1.0;
  }
}

ShpInst SwapInstance(const ShpInst& c, const Shape3D& s) {
  // A mismatch still hands back the turned and mirrored instance, which BuildInstManager then
  // writes with its old shape.
  if (c.points.count != s.pivots.count) return c;
  const e_LibType type = s.identifier.type;
  ShpInst r(c.cs, c.size, &c.points, &c.corners, type, s.identifier.subfolder.Text(), s.identifier.name.Text());
  // Which sizes follow the shape depends on the type; the remaining types keep the instance's size
  // whole. For type 6, an instance of 4, 2, 3 with a shape of 1, 5, 2 ends as 1, 2, 2.
  if (((type == 3 || type == 4) && s.partKind == 0) || type == 5) {
    r.size.z = s.dimension.z;
  } else if (type == 6) {
    r.size.x = s.dimension.x;
    r.size.z = s.dimension.z;
  }
  r.AllocBox();
  return r;
}

void BuildInstManager(st_InstManagerData& d, st_MeshEditOp*) {
  CShapeLibrary& lib = *d.library;
  // Cleared ahead of the early returns, so a build without a usable shape does not stay pending.
  d.test = 0;
  auto* shape = dynamic_cast<Shape3D*>(lib.GetPresetMP());
  if (!shape || !shape->loaded || !shape->IsPresetValid() || !lw_wrap.object) return;
  Container<ShpInst>& read = d.snap->polys.insts;
  if (read.count == 0) return;
  d.elements->BuildBegin(*lw_wrap.object);
  for (int i = 0; i < read.count; ++i)
    if (read.items[i]) d.elements->Remove(read.items[i]->polIndex);
  for (int i = 0; i < read.count; ++i) {
    if (!read.items[i]) continue;
    // Works on a copy, so the counters apply to the instance as read: going from rotate 1 to 2
    // gives two turns, not three.
    ShpInst c(*read.items[i]);
    TurnInstance(c, d.rotate, d.flipH, d.flipV);
    ShpInst result = SwapInstance(c, *shape);
    d.elements->WriteShpInst(result);
  }
}

int Activate_InstManager(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_InstManagerData>(version, global, local, PanelInstManager);
}

// ---- the numeric panel ----

namespace inst_manager_detail {

// The three buttons, the library type choice, then the browser block; an all-zero row ends them.
template <class Row>
const Row* ManagerRows() {
  constexpr bool controls = std::is_same_v<Row, st_XPControl>;
  // Static, one table per Row type, because the returned pointer has to stay valid after the call.
  static const auto rows = [] {
    std::array<Row, 5 + LIB_BLOCK_ROWS> r{};
    const char* button = controls ? "vButton" : "integer";
    r[0] = Row{INST_ROTATE_ID, "Rotate 90", button};
    r[1] = Row{INST_FLIP_H_ID, "Flip Horizontal", button};
    r[2] = Row{INST_FLIP_V_ID, "Flip Vertical", button};
    r[3] = Row{INST_LIB_TYPE_ID, "Lib Type", controls ? "iChoice" : "integer"};
    const Row* block;
    if constexpr (controls)
      block = LibBrowserControls(0);
    else
      block = LibBrowserData(0);
    std::copy(block, block + LIB_BLOCK_ROWS, r.begin() + 4);
    r[4 + LIB_BLOCK_ROWS] = Row{0, nullptr, nullptr};
    return r;
  }();
  return rows.data();
}

}  // namespace inst_manager_detail

void BtnInstManagerClickFunc(LWXPanelID, int id) {
  // A click brings only the panel and the id, so the record comes from the slot; once that is
  // empty the click does nothing.
  st_InstManagerData* d = inst_manager_detail::shown;
  if (!d) return;
  if (id == int(INST_ROTATE_ID))
    d->rotate = (d->rotate + 1) % 4;
  else if (id == int(INST_FLIP_H_ID))
    d->flipH = (d->flipH + 1) % 2;
  else if (id == int(INST_FLIP_V_ID))
    d->flipV = (d->flipV + 1) % 2;
  else
    return;
  d->test = 1;
  d->redraw = 1;
}

LWXPanelID PanelInstManager(void* inst) {
  using namespace inst_manager_detail;
  st_InstManagerData& d = ManagerOf(inst);
  PanelHints hints;
  hints.Button(INST_ROTATE_ID, &BtnInstManagerClickFunc)
      .Button(INST_FLIP_H_ID, &BtnInstManagerClickFunc)
      .Button(INST_FLIP_V_ID, &BtnInstManagerClickFunc)
      .Items(INST_LIB_TYPE_ID, kLibTypeItems);
  LibBrowserHints(hints, 0);
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  glv.xpanel = xp;
  // Slot 0 is the one the LibBrowser calls here name with their 0, so the browser rows work on
  // this library.
  glv.lib[0] = d.library;
  shown = &d;
  d.panel = LwTool::MakePanel(ManagerRows<st_XPControl>(), ManagerRows<st_XPData>(), hints.End(), GetInstManager, SetInstManager);
  return d.panel;
}

void* GetInstManager(void* inst, unsigned long id) {
  (void)inst;
  if (id == INST_LIB_TYPE_ID) return options.object ? &options.object->i976 : nullptr;
  return LibBrowserGet(0, id);
}

int SetInstManager(void* inst, unsigned long id, void* value) {
  using namespace inst_manager_detail;
  st_InstManagerData& d = ManagerOf(inst);
  if (id != INST_LIB_TYPE_ID) return LibBrowserSet(0, id, value, &d);
  const int* v = static_cast<const int*>(value);
  if (v && options.object) {
    options.object->i976 = FoldLibIndex(*v);
    d.library->ChangeLibIndex_LOCK(options.object->i976, true);
    // The browser rows depend on the record just switched to, so the panel is refreshed.
    const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
    if (d.panel && xp && xp->viewRefresh) xp->viewRefresh(d.panel);
  }
  return LwTool::PanelSet(&d);
}
