/*
 * Routes the host's tool callbacks to the tool, stores and snap engine held by an instance record.
 * Activation loads the options, makes the record and fills the host's tables, and each callback
 * then gets that record back as its instance pointer. Mouse and panel callbacks pass their input
 * on and raise the record's test and redraw codes, which the test and dirty callbacks report to
 * the host. A build rereads the mesh only when the input store is stale, then hands over to the
 * record's Compute. Ending clears the working geometry and saves the options but keeps the record,
 * which lives until the done callback deletes it.
 */
#include "tools/framework/LwTool.h"

#include <cmath>

#include "document/GObj.h"
#include "document/LwScene.h"
#include "foundation/system/BuildLimits.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/CsTool.h"
#include "view/LwViewport.h"
#include "view/Ucs.h"

namespace {

// The cast is exact because Fill stores the instance as an LwToolData pointer; a pointer to a
// derived record put there through void* need not have the same address.
LwToolData& Data(void* inst) { return *static_cast<LwToolData*>(inst); }

}  // namespace

LwToolData::~LwToolData() {
  for (int i = 0; i < ownedCount_; ++i) owned_[i].free(owned_[i].object);
}

void LwToolData::TakeOwned(void* p, void (*free)(void*)) {
  // A record takes a fixed handful, whatever the user does: more is a fault of its code.
  if (ownedCount_ == kMaxOwned) __builtin_trap();
  owned_[ownedCount_++] = {p, free};
}

// The new object inherits the old one's position, so the deletion order stays: with A, B, C held,
// replacing B by D gives A, D, C. A null p leaves an entry whose delete does nothing. When old is
// null or was never taken, p goes to the end and uses up one more of the 8 entries.
void LwToolData::ReplaceOwned(void* old, void* p, void (*free)(void*)) {
  for (int i = 0; old && i < ownedCount_; ++i)
    if (owned_[i].object == old) {
      owned_[i].free(old);
      owned_[i] = {p, free};
      return;
    }
  if (p) TakeOwned(p, free);
}

int LwToolData::SnapLayers() {
  const OPTIONS* o = options.object;
  return o && o->snapOptions.snap && o->snapOptions.snapBg ? 4 : 0;
}

void LwToolData::ReadStores(st_MeshEditOp* op) {
  if (LwElements* out = OutStore()) out->AddLwMesh(0, 0, 0, op);
  LwElements* in = InStore();
  // A record may answer the same store for both roles; a second read would then append the mesh's
  // elements to it twice.
  if (in && in != OutStore()) in->AddLwMesh(0, 0, SnapLayers(), op);
}

void LwToolData::ReadSelection(st_MeshEditOp* op) {
  if (LwElements* in = InStore()) in->AddLwMesh(0, 0, SnapLayers(), op);
  if (LwElements* out = OutStore()) out->AddLwMesh(1, 0, 0, op);
  if (CSnap* snap = SnapM()) snap->AllocObjectTopo(false);
  if (GObj* layer = LayerObj()) layer->AllocObjectTopo(true);
}

// Needs the options loaded first, since the snap engine is bound to their snap settings here;
// without an options record it gets the all-off set. The stores come before the layer object and
// the engine because those are constructed over them.
LayerToolData::LayerToolData() {
  OPTIONS* o = options.object;
  out = Own(new LwElements());
  snapIn = Own(new LwElements());
  layer = Own(new GObj(*out));
  snap = Own(new CSnap(*snapIn, o ? o->snapOptions : NoSnapOptions()));
}

SnapStoreData::SnapStoreData() {
  OPTIONS* o = options.object;
  elements = Own(new LwElements());
  snap = Own(new CSnap(*elements, o ? o->snapOptions : NoSnapOptions()));
}

SNAP_OPTIONS& NoSnapOptions() {
  // Static, so the reference handed to an engine stays valid; engines made without options share
  // this one object.
  static SNAP_OPTIONS none{};
  return none;
}

LwViewport& LwToolData::DownViewportM() { return LwTool::DownViewport(); }

const Ucs* LwToolData::EndUcs() {
  BTool* t = ToolM();
  // The class key is checked first because the static_cast below is valid only for a CsTool or a
  // class derived from it.
  if (!t || !IsKindOfKey(t->CellSKey(), CsTool::SKEY)) return nullptr;
  return static_cast<CsTool*>(t)->WorkUcs();
}

LwViewport& LwTool::DownViewport() {
  static LwViewport down_viewport;
  return down_viewport;
}

LwViewport& LwTool::UpViewport() {
  static LwViewport up_viewport;
  return up_viewport;
}

void LwTool::Done(void* inst) { delete &Data(inst); }

void LwTool::Draw(void* inst, st_LWWireDrawAccess* access) {
  LwToolData& d = Data(inst);
  LwViewport vp;
  vp.RefreshDraw(access, d.DrawnSnap());
  if (BTool* t = d.ToolM()) t->Draw(vp, true, d.DrawsValues());
  d.DrawMore(vp);
  // Clearing the flag last makes the dirty callback answer 0 until another callback raises it.
  d.redraw = 0;
}

const char* LwTool::Help(void*, st_LWToolEvent*) { return nullptr; }

// Any non-zero flag is answered as 3, so the 1 left by PanelChanged and the 3 left by a drag look
// alike to the host.
int LwTool::Dirty(void* inst) { return Data(inst).redraw ? 3 : 0; }

int LwTool::Count(void* inst, st_LWToolEvent*) {
  BTool* t = Data(inst).ToolM();
  return t ? t->HndCount() : 0;
}

int LwTool::Handle(void* inst, st_LWToolEvent*, int i, double pos[3]) {
  BTool* t = Data(inst).ToolM();
  LwScene* s = lw_scene.object;
  if (!t || !s || !pos) return 0;
  // The tool works on a copy, written back afterwards, so a handle position it changes reaches the
  // host. Without a tool or scene, pos is left untouched.
  Vec3<double> p(pos[0], pos[1], pos[2]);
  const int r = t->Handle(s->event, p, i);
  pos[0] = p.x, pos[1] = p.y, pos[2] = p.z;
  return r;
}

int LwTool::Adjust(void* inst, st_LWToolEvent* event, int i) {
  LwToolData& d = Data(inst);
  LwScene* s = lw_scene.object;
  const bool alt = event && (event->flags & HS_TOOLF_ALT);
  // When the record skips alternate drags, the scene's event does not follow the drag either, yet
  // the codes below are still raised. AdjustUnlessAlt is the variant that leaves them alone.
  if (s && event && !(alt && d.AltSkipsTool())) {
    s->event.Adjust(event);
    if (BTool* t = d.ToolM()) {
      t->MouseMove(s->event, *s);
      t->Refresh();
    }
  }
  d.test = 1;
  d.redraw = 3;
  return i;
}

int LwTool::Down(void* inst, st_LWToolEvent* event) {
  LwToolData& d = Data(inst);
  LwScene* s = lw_scene.object;
  const bool alt = event && (event->flags & HS_TOOLF_ALT);
  if (s && event) {
    LwViewport& vp = d.DownViewportM();
    vp.RefreshDown(event);
    // The scene's event takes the press even when the alternate flag keeps it from the tool.
    s->event.Down(event, &vp);
    if (BTool* t = d.ToolM(); t && !(alt && d.AltSkipsTool())) t->MouseDown(s->event, *s);
  }
  // An alternate press answers 4, keeping the current result and starting a new one; a plain press
  // answers 1, a rebuild.
  d.test = alt ? 4 : 1;
  return 1;
}

int LwTool::DownRefresh(void* inst, st_LWToolEvent* event) {
  const int r = Down(inst, event);
  if (BTool* t = Data(inst).ToolM()) t->Refresh();
  return r;
}

void LwTool::Up(void* inst, st_LWToolEvent*) {
  LwScene* s = lw_scene.object;
  BTool* t = Data(inst).ToolM();
  if (s && t) t->MouseUp(s->event, *s);
}

int LwTool::AdjustUnlessAlt(void* inst, st_LWToolEvent* event, int i) {
  if (event && (event->flags & HS_TOOLF_ALT)) return i;
  return Adjust(inst, event, i);
}

void LwTool::UpRebuild(void* inst, st_LWToolEvent* event) {
  Up(inst, event);
  LwToolData& d = Data(inst);
  d.test = 1;
  d.redraw = 3;
}

void LwTool::Event(void* inst, int code) {
  // Codes 0, 1 and 2 all reset the tool and ask for a rebuild; any other code changes nothing.
  if (code < 0 || code > 2) return;
  LwToolData& d = Data(inst);
  if (BTool* t = d.ToolM()) t->Reset();
  d.test = 1;
  d.redraw = 3;
}

int LwTool::Test(void* inst) { return Data(inst).test; }

const char* LwTool::Build(void* inst, st_MeshEditOp* op) {
  LwToolData& d = Data(inst);
  if (!op || !op->state) return nullptr;
  // Staleness is judged on one store: the input store, or the output store when the record has no
  // other. If it is not stale, the read is skipped and Compute works on what the stores already
  // hold.
  LwElements* in = d.InStore() ? d.InStore() : d.OutStore();
  if (in && in->CheckDirty()) {
    // A read appends to what the objects hold: the geometry of the stale read would stay beside
    // the new, its element indices pointing at other elements or none.
    GObj* layer = d.LayerObj();
    if (layer) layer->ResetGeom();
    CSnap* snap = d.SnapM();
    // One object may serve as both layer and snap engine; the comparison keeps it from being reset
    // twice.
    if (snap && snap != layer) snap->ResetGeom();
    // Only a change in the count matters: 3 before and 3 after means this read was complete, 3
    // before and 4 after means it was refused memory.
    const unsigned long refusals = BuildRefusalCount();
    d.ReadStores(op);
    // A read that memory was refused for is partial: it is dropped, so that the next build reads
    // the layer again, and this one stops (the gate tells the user).
    if (BuildRefusalCount() != refusals) {
      if (layer) layer->ResetGeom();
      if (snap && snap != layer) snap->ResetGeom();
      in->ResetIn();
      d.test = d.BuildTest();
      return nullptr;
    }
  }
  d.Compute(op);
  d.test = d.BuildTest();
  return nullptr;
}

void LwTool::End(void* inst, int) {
  LwToolData& d = Data(inst);
  if (GObj* layer = d.LayerObj()) layer->ResetGeom();
  if (CSnap* snap = d.SnapM()) snap->FreeSnapObj();
  if (LwElements* in = d.InStore()) in->Reset(true);
  if (LwElements* out = d.OutStore()) out->Reset(true);
  if (BTool* t = d.ToolM()) t->Reset();
  // Runs after the tool's reset and before the work plane is fetched, so a record can still
  // influence what is stored in the scene.
  d.EndMore();
  if (const Ucs* u = d.EndUcs(); u && lw_scene.object) lw_scene.object->StoreUcs(*u);
  SaveOptions(options, g_opt);
  d.test = 1;
}

// Meant to follow activation, because Fill would set count, handle, adjust, down and event again.
// Does nothing without a record or callback table.
void LwTool::ClearMouseSlots(void* local, int (*down)(void*, st_LWToolEvent*), void (*event)(void*, int)) {
  st_LWToolFuncs* f = local ? static_cast<st_LWMeshEditTool*>(local)->tools : nullptr;
  if (!f) return;
  f->count = nullptr;
  f->handle = nullptr;
  f->adjust = nullptr;
  f->down = down;
  f->move = nullptr;
  f->up = nullptr;
  f->event = event;
}

void LwTool::Fill(st_LWMeshEditTool& record, LwToolData* inst, LWXPanelID (*panel)(void*), e_StartSlot start) {
  record.instance = inst;
  record.test = Test;
  record.build = Build;
  record.end = End;
  if (st_LWToolFuncs* f = record.tools) {
    f->done = Done;
    f->draw = Draw;
    f->help = Help;
    f->dirty = Dirty;
    f->count = Count;
    f->handle = Handle;
    // The up and move slots are not written here, so a server that needs a release callback sets
    // its own after activation.
    if (start == START_EMPTIED) f->start = nullptr;
    f->adjust = Adjust;
    f->down = Down;
    f->event = Event;
    f->panel = panel;
  }
}

int LwTool::Activate(int version, HostGlobalFunc global, void* local, LwToolData* (*make)(),
                     LWXPanelID (*panel)(void*), e_StartSlot start) {
  // Refusing before anything is touched leaves the globals, options and tables as they were.
  if (version != HS_TOOL_VERSION || !local) return 1;
  globalm = global;
  // Must precede make(), as record constructors read the options to bind their snap engines.
  LoadOptions(options, g_opt);
  LwToolData* d = make();
  Fill(*static_cast<st_LWMeshEditTool*>(local), d, panel, start);
  LwScene* s = lw_scene.object;
  // Replaces the scene's current snap engine with this record's; a record without one leaves the
  // scene's as it is.
  if (CSnap* snap = d->SnapM(); s && snap) s->snap = snap;
  return 0;
}

LWXPanelID LwTool::MakePanel(const st_XPControl* controls, const st_XPData* data, const uintptr_t* hints,
                             XPGetFunc get, XPSetFunc set) {
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  LWXPanelID panel = xp && xp->create ? xp->create(HS_XPANEL_VIEW, controls) : nullptr;
  if (!panel) return nullptr;
  // The data rows and the get and set callbacks are attached before the hints, and a host table
  // lacking either function just skips that step.
  if (xp->describe) xp->describe(panel, data, get, set);
  if (hints && xp->hint) xp->hint(panel, 0, hints);
  return panel;
}

int LwTool::PanelSet(void* inst) {
  LwToolData& d = Data(inst);
  SaveOptions(options, g_opt);
  if (BTool* t = d.ToolM()) t->Refresh();
  return PanelChanged(d);
}

bool LwTool::RefuseNotANumber(const void* value) {
  // A null value is not refused: the answer is false and no message is shown.
  if (!value || !std::isnan(*static_cast<const double*>(value))) return false;
  sys.ObjDefer()->MessageError(MSG_NOT_A_NUMBER, nullptr);
  return true;
}

int LwTool::PanelChanged(LwToolData& d) {
  d.test = 1;
  d.redraw = 1;
  return HS_XPRC_DRAW;
}
