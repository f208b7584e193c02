/*
 * Turns a press, or the activation event, into one lengthening of a curve. DownExtend and
 * EventExtend set click and ask for a build; Compute then picks the curve at the scene's event,
 * extends it and writes the outcome to the same store the snap engine reads. With "Reduce" on, the
 * source curve is removed and the lengthened copy takes its place. EndMore clears click again.
 */
#include "tools/edit/ExtendTool.h"

#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "options/Options.h"
#include "tools/edit/EditPick.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/VectorFrame.h"

// The store is made before the snap engine, which takes a reference to it. Without the options
// record the engine gets NoSnapOptions.
st_ExtendData::st_ExtendData() {
  OPTIONS* o = options.object;
  elements = Own(new LwElements());
  snap = Own(new CSnap(*elements, o ? o->snapOptions : NoSnapOptions()));
}

void resetExtend(st_ExtendData* d) {
  if (d) d->click = 0;
}

GObj* st_ExtendData::LayerObj() { return snap; }

// The snap engine works over elements, so its topology is allocated only once the mesh has been
// loaded.
void st_ExtendData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(1, 0, 0, op);
  snap->AllocObjectTopo(false);
}

void st_ExtendData::EndMore() { resetExtend(this); }

void st_ExtendData::Compute(st_MeshEditOp*) {
  LwScene* s = lw_scene.object;
  const OPTIONS* o = options.object;
  // PickCurve stands last, so picking runs only when the build is armed and every record it needs
  // exists.
  if (!click || !s || !o || !lw_wrap.object || !snap->PickCurve(s->event)) return;
  const CurPick<double>* pick = BestCurPick(*snap);
  const CSys<double>* plane = EventPlane();
  if (!pick || !plane) return;
  elements->BuildBegin(*lw_wrap.object);
  const bool reduce = o->i1244 != 0;
  Curs added;
  // The new curves are collected in added, apart from the snap's own. When Extend fails, nothing
  // is removed or written.
  if (!snap->curs.Extend(added, reduce, *pick, *plane, EventTolerance())) return;
  // The pick's index is checked before it is used to find the curve; elemIndex then names the
  // element to remove from the store.
  if (reduce && pick->item >= 0 && pick->item < snap->curs.curves.count) {
    elements->Remove(snap->curs.C(pick->item).elemIndex);
    // The lengthened copy still names the removed curve's points: it is written on points of
    // its own, its moved end included.
    Points<double>& p = *added.points;
    for (int i = 0; i < p.pnts.count; ++i) {
      p.pnts.items[i].state = kPntStateNew;
      p.pnts.items[i].platfPnt = nullptr;
      p.pnts.items[i].elemPntI = -1;
    }
  }
  elements->WriteCurs(added.curves, *added.points, nullptr);
}

namespace extend_tool_panel {

enum : unsigned long { ID_REDUCE = 0x8000 };

constexpr st_XPControl kControls[] = {{ID_REDUCE, "Reduce", "iBoolean"}, {0, nullptr, nullptr}};
constexpr auto kData = PanelRows(kControls);

// Hands out the address of the option itself, so the panel reads the value that Compute uses.
void* GetExtend(void* inst, unsigned long id) {
  OPTIONS* o = options.object;
  return inst && o && id == ID_REDUCE ? &o->i1244 : nullptr;
}

int SetExtend(void* inst, unsigned long id, void* value) {
  OPTIONS* o = options.object;
  if (!inst || !value || !o || id != ID_REDUCE) return HS_XPRC_NONE;
  o->i1244 = *static_cast<int*>(value);
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelExtend(void*) { return LwTool::MakePanel(kControls, kData, nullptr, GetExtend, SetExtend); }

st_ExtendData& Data(void* inst) { return *static_cast<st_ExtendData*>(inst); }

// The alternate button is not told apart.
int DownExtend(void* inst, st_LWToolEvent* event) {
  // The base handler runs first, so the fields set below hold these values whatever it wrote.
  LwTool::Down(inst, event);
  st_ExtendData& d = Data(inst);
  d.test = 1;
  d.click = 1;
  d.redraw = 3;
  return 1;
}

void UpExtend(void*, st_LWToolEvent*) {}

// The activation event arms the build; a drop or reset disarms it.
void EventExtend(void* inst, int code) {
  // Codes 0 to 2 all ask for a rebuild and a redraw, but only 2 arms it: code 1 gives test 1 with
  // click 0, and Compute then returns without extending.
  if (code < 0 || code > 2) return;
  st_ExtendData& d = Data(inst);
  d.test = 1;
  d.click = code == 2 ? 1 : 0;
  d.redraw = 3;
}

// Every build, extended or not, is accepted.
const char* BuildExtend(void* inst, st_MeshEditOp* op) {
  LwTool::Build(inst, op);
  // Set after the base build, so 2 is the value that remains.
  Data(inst).test = 2;
  return nullptr;
}

}  // namespace extend_tool_panel

int Activate_w_ExtendTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_ExtendData>(version, global, local, extend_tool_panel::PanelExtend);
  // A failed activation returns before local is treated as a tool record. After success the build
  // callback is always replaced, the others only when the record has a tool table.
  if (r != 0) return r;
  st_LWMeshEditTool& rec = *static_cast<st_LWMeshEditTool*>(local);
  rec.build = extend_tool_panel::BuildExtend;
  if (st_LWToolFuncs* f = rec.tools) {
    f->count = nullptr;
    f->handle = nullptr;
    f->adjust = nullptr;
    f->down = extend_tool_panel::DownExtend;
    f->up = extend_tool_panel::UpExtend;
    f->event = extend_tool_panel::EventExtend;
  }
  return 0;
}
