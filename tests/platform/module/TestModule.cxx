// A tiny plug-in module for the stand-in host's own tests and the runner: a command that adds a
// quad with tags and a texture map, a command that shows message boxes, a tool that adds a point
// where the mouse goes down and moves it on drag, and a polygon type. Built into the tests and as a shared library for the runner.
#include <cstdlib>
#include <cstring>

#include "hostsdk/command.h"
#include "hostsdk/globals.h"
#include "hostsdk/module.h"
#include "hostsdk/ptype.h"
#include "hostsdk/tool.h"
#include "hostsdk/xpanel.h"
#include "TestModule.h"

// The descriptor at the end gives the host a startup, a shutdown and a table of servers, and each
// activation function checks the offered version before it touches the record passed as local. The
// tool's mouse, event and panel callbacks only change PointToolData and raise its test code; the
// host then polls that code and calls build, which alone writes geometry. Tests set g_testKnobs to
// change what happens after a build or at the end of a command.
TestModuleKnobs g_testKnobs;

namespace {

// Saved at activation for callbacks that are not handed the lookup function. PtPanel calls it
// unchecked, so an activation that sets it must have run first.
HostGlobalFunc g_global = nullptr;

// --- the command: a quad in the primary layer

int ActivateAddQuad(int version, HostGlobalFunc global, void* local, void*) {
  if (version != HS_COMMAND_VERSION) return 1;
  g_global = global;
  auto* cmd = static_cast<st_LWModCommand*>(local);
  st_MeshEditOp* op = cmd->editBegin(0, 0, HS_OPSEL_USER);
  // Without an edit the command still returns 0, as on success; only the message box tells the two
  // apart.
  if (!op) {
    auto* msg = static_cast<st_LWMessageFuncs*>(global(HS_GLOBAL_MESSAGE, 0));
    if (msg) msg->error("No edit", nullptr);
    return 0;
  }
  const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  st_GCoreVertex* pts[4];
  for (int i = 0; i < 4; ++i) pts[i] = op->addPoint(op->state, corners[i]);
  st_GCorePolygon* pol = op->addFace(op->state, "Quad", 4, pts);
  op->setPolygonTag(op->state, pol, HS_ID('C', 'O', 'L', 'R'), "DkBlu");
  op->setPolygonTag(op->state, pol, HS_ID('U', 'N', 'I', 'T'), "");
  for (int i = 0; i < 4; ++i) {
    // The map takes X and Z, so corner (1, 0, 1) gets uv (1, 1).
    float uv[2] = {float(corners[i][0]), float(corners[i][2])};
    op->setPointValue(op->state, pts[i], HS_TXUV, "uv", 2, uv);
  }
  // The first corner has (0, 0) on the point itself and (0.5, 0.5) inside this polygon only, so
  // the scene holds both kinds of value for one point.
  float seam[2] = {0.5f, 0.5f};
  op->setPointValueInPolygon(op->state, pts[0], pol, HS_TXUV, "uv", 2, seam);
  if (!g_testKnobs.leaveEditOpen) op->done(op->state, 0, 0);
  return 0;
}

// --- a command that shows one box of each kind: two lines, one line, a question

int ActivateBoxes(int version, HostGlobalFunc global, void*, void*) {
  if (version != HS_COMMAND_VERSION) return 1;
  auto* msg = static_cast<st_LWMessageFuncs*>(global(HS_GLOBAL_MESSAGE, 0));
  if (!msg) return 0;
  msg->info("Two \"lines\"", "second\nrow");
  msg->error("One line", nullptr);
  msg->okCancel("Title", "Go on?", nullptr);
  return 0;
}

// --- the tool: a point where the mouse goes down, moved while dragging

struct PointToolData {
  // The last snapped mouse position, without the offset; only PtBuild adds that.
  double pos[3];
  // 0 until a press, then 1. PtCount returns it as the number of handles, so it must stay 0 or 1.
  int has;
  // The pending answer of PtTest, which stays until PtBuild, PtEnd or a new request overwrites it.
  int test;
  int dirty;
  double offset;  // added to the point's height; the panel edits it
  int builds;
  int steps;  // an int control of the panel, kept and shown
};

void PtDone(void* inst) { std::free(inst); }

void PtDraw(void* inst, st_LWWireDrawAccess* d) {
  auto* t = static_cast<PointToolData*>(inst);
  if (t->has) {
    float p[3] = {float(t->pos[0]), float(t->pos[1]), float(t->pos[2])};
    d->moveTo(d->data, p, HS_WIRE_SOLID);
    d->circle(d->data, 0.1, 101);
  }
  // Cleared even when there was nothing to draw, so that PtDirty stops asking for a redraw.
  t->dirty = 0;
}

const char* PtHelp(void*, st_LWToolEvent*) { return nullptr; }
int PtDirty(void* inst) { return static_cast<PointToolData*>(inst)->dirty; }
int PtCount(void* inst, st_LWToolEvent*) { return static_cast<PointToolData*>(inst)->has; }

// The index is ignored because there is at most one handle.
int PtHandle(void* inst, st_LWToolEvent*, int, double pos[3]) {
  auto* t = static_cast<PointToolData*>(inst);
  std::memcpy(pos, t->pos, sizeof t->pos);
  return 1;
}

int PtDown(void* inst, st_LWToolEvent* e) {
  auto* t = static_cast<PointToolData*>(inst);
  std::memcpy(t->pos, e->posSnap, sizeof t->pos);
  t->has = 1;
  // An ordinary press replaces the pending point; with the alternate flag the earlier one is kept.
  // A press at (1, 0, 2), then an alternate press at (3, 0, -1), leaves both points.
  t->test = (e->flags & HS_TOOLF_ALT) ? HS_TOOLTEST_CLONE : HS_TOOLTEST_UPDATE;
  t->dirty = HS_TOOLDIRTY_WIREFRAME | HS_TOOLDIRTY_HANDLES;
  return 1;
}

int PtAdjust(void* inst, st_LWToolEvent* e, int i) {
  auto* t = static_cast<PointToolData*>(inst);
  std::memcpy(t->pos, e->posSnap, sizeof t->pos);
  // Always a plain update, even after an alternate press, so a drag moves the point instead of
  // leaving a copy at each step.
  t->test = HS_TOOLTEST_UPDATE;
  t->dirty = 3;
  return i;
}

void PtEvent(void* inst, int code) {
  auto* t = static_cast<PointToolData*>(inst);
  // Relies on the order of the event codes: those below activation drop the point, activation
  // keeps it, and higher ones are ignored. The update is requested either way, so a dropped point
  // also leaves the pending edit.
  if (code <= HS_TOOLEV_ACTIVATE) {
    if (code != HS_TOOLEV_ACTIVATE) t->has = 0;
    t->test = HS_TOOLTEST_UPDATE;
    t->dirty = 3;
  }
}

// Returns a pointer into the instance whose type depends on the id: double for 0x8000, int for
// 0x8001. Other ids give null.
void* PtGet(void* inst, unsigned long vid) {
  auto* t = static_cast<PointToolData*>(inst);
  return vid == 0x8000 ? static_cast<void*>(&t->offset) : vid == 0x8001 ? static_cast<void*>(&t->steps) : nullptr;
}

int PtSet(void* inst, unsigned long vid, void* value) {
  auto* t = static_cast<PointToolData*>(inst);
  if ((vid != 0x8000 && vid != 0x8001) || !value) return HS_XPRC_NONE;
  if (vid == 0x8001) {
    // Build does not use the steps, so no rebuild is requested here.
    t->steps = *static_cast<int*>(value);
    return HS_XPRC_DRAW;
  }
  t->offset = *static_cast<double*>(value);
  // The offset changes the geometry: after a press at (1, 0, 2), setting 0.5 rebuilds the point at
  // (1, 0.5, 2).
  t->test = HS_TOOLTEST_UPDATE;
  return HS_XPRC_DRAW;
}

LWXPanelID PtPanel(void*) {
  auto* xp = static_cast<st_LWXPanelFuncs*>(g_global(HS_GLOBAL_XPANEL, 0));
  if (!xp) return nullptr;
  // A button without a callback, which a script may not press.
  static const st_XPControl controls[] = {
      {0x8000, "Offset", "distance"}, {0x8001, "Steps", "integer"}, {0x8002, "Reset", "vButton"}, {0, nullptr, nullptr}};
  // The button is left out here because it has no value to get or set.
  static const st_XPData data[] = {{0x8000, "Offset", "distance"}, {0x8001, "Steps", "integer"}, {0, nullptr, nullptr}};
  LWXPanelID p = xp->create(HS_XPANEL_VIEW, controls);
  xp->describe(p, data, PtGet, PtSet);
  static const uintptr_t hints[] = {HS_XPH_MIN, 0x8000, 0, 0};
  xp->hint(p, 0, hints);
  return p;
}

int PtTest(void* inst) { return static_cast<PointToolData*>(inst)->test; }

const char* PtBuild(void* inst, st_MeshEditOp* op) {
  auto* t = static_cast<PointToolData*>(inst);
  ++t->builds;
  // Must come before the early return: a request left standing would make the host build again on
  // each poll. With the default 0 one request gives one build; a clone code here keeps the pump
  // going until its round limit.
  t->test = g_testKnobs.testAfterBuild;
  if (!op->state || !t->has) return nullptr;
  // The offset goes into a copy, so repeated builds do not add it up.
  double p[3] = {t->pos[0], t->pos[1] + t->offset, t->pos[2]};
  st_GCoreVertex* v = op->addPoint(op->state, p);
  op->selectPoint(op->state, v, 1);
  if (g_testKnobs.doneInBuild) op->done(op->state, 0, 1);
  return nullptr;
}

// Resets the point and the request but keeps offset and steps; the instance itself is freed in
// PtDone.
void PtEnd(void* inst, int) {
  auto* t = static_cast<PointToolData*>(inst);
  t->has = 0;
  t->test = 0;
}

int ActivatePointTool(int version, HostGlobalFunc global, void* local, void*) {
  if (version != HS_TOOL_VERSION) return 1;
  g_global = global;
  auto* rec = static_cast<st_LWMeshEditTool*>(local);
  // Zeroed memory is the valid start state: no point, no request, no offset. PtDone frees it, so
  // the allocation must stay with calloc.
  auto* t = static_cast<PointToolData*>(std::calloc(1, sizeof(PointToolData)));
  rec->instance = t;
  rec->tools->done = PtDone;
  rec->tools->draw = PtDraw;
  rec->tools->help = PtHelp;
  rec->tools->dirty = PtDirty;
  rec->tools->count = PtCount;
  rec->tools->handle = PtHandle;
  rec->tools->adjust = PtAdjust;
  rec->tools->down = PtDown;
  rec->tools->event = PtEvent;
  rec->tools->panel = PtPanel;
  rec->test = PtTest;
  rec->build = PtBuild;
  rec->end = PtEnd;
  return 0;
}

// --- the polygon type 'TST1': draws its outline, hands over one triangle

void TyDisplay(void*, st_GCorePolygon* pol, st_LWPtypeWireDrawAccess* d, st_LWPolygonTypeAccess* a) {
  int n = a->polyVertCount(a, pol);
  for (int i = 0; i < n; ++i) {
    float p[3];
    a->pointPos(a, a->polyVertex(a, pol, i), p);
    if (i == 0)
      d->moveTo(d->data, p, 0);
    else
      d->lineTo(d->data, p, 0, 0);
  }
}

int TyGenMesh(void*, st_GCorePolygon*, st_LWGPolMeshInfo* m, st_LWPolygonTypeAccess*) {
  // Static because the mesh record only receives pointers, which are read after this returns. The
  // triangle is the same whatever the polygon's own points are.
  static const int32_t polys[3] = {0, 1, 2};
  static const float pts[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
  static const float nrm[9] = {0, 1, 0, 0, 1, 0, 0, 1, 0};
  m->vertsPerPoly = 3, m->numPnts = 3, m->numPols = 1, m->numInfluence = 0;
  m->polys = polys, m->points = pts, m->normals = nrm;
  m->influenceIdx = nullptr, m->influenceWgt = nullptr;
  return 0;
}

int TyTstMesh(void*, st_GCorePolygon*, st_LWPolygonTypeAccess*) { return 1; }
void* TyAlloc(st_LWPolygonTypeAccess*) { return std::calloc(1, 16); }
void TyFree(void* inst) { std::free(inst); }
int TyUpdate(void*, int, int second, st_LWPolygonTypeAccess*) { return second; }

void* TyCreate(void*, void*, const char**) {
  // Callbacks not set below stay null through calloc, and TyDestroy releases the record with free.
  auto* h = static_cast<st_LWPolygonHandler*>(std::calloc(1, sizeof(st_LWPolygonHandler)));
  h->type = HS_ID('T', 'S', 'T', '1');
  h->flags = 4;
  h->display = TyDisplay;
  h->genMesh = TyGenMesh;
  h->tstMesh = TyTstMesh;
  h->alloc = TyAlloc;
  h->free = TyFree;
  h->update = TyUpdate;
  return h;
}
void TyDestroy(void* rec) { std::free(rec); }
const char* TyCopy(void* to, void* from) {
  // A flat copy is enough, since the record owns no further memory.
  if (to && from) std::memcpy(to, from, sizeof(st_LWPolygonHandler));
  return nullptr;
}
const char* TyLoad(void*, const st_LWLoadState*) { return nullptr; }
const char* TySave(void*, const st_LWSaveState*) { return nullptr; }
const char* TyDescribe(void*) { return "Test type"; }

int ActivateTestType(int version, HostGlobalFunc global, void* local, void*) {
  if (version != HS_PTYPE_VERSION) return 1;
  g_global = global;
  if (auto* f = static_cast<st_LWInstanceFuncs*>(local)) {
    f->create = TyCreate;
    f->destroy = TyDestroy;
    f->copy = TyCopy;
    f->load = TyLoad;
    f->save = TySave;
    f->describe = TyDescribe;
  }
  return 0;
}

// --- the table

const st_ServerTagInfo kQuadTags[] = {{"Add Quad", HS_SRVTAG_USERNAME, 0},
                                      {"TEST_Group", HS_SRVTAG_CMDGROUP, 0},
                                      {"Add Quad", HS_SRVTAG_BUTTONNAME, 0},
                                      {"pol", HS_SRVTAG_ENABLE, 0},
                                      {"", 0, 0}};
const st_ServerTagInfo kPointTags[] = {{"Point Tool", HS_SRVTAG_USERNAME, 0},
                                       {"TEST_Group", HS_SRVTAG_CMDGROUP, 0},
                                       {"Point Tool", HS_SRVTAG_BUTTONNAME, 0},
                                       {"", 0, 0}};
const st_ServerTagInfo kBoxTags[] = {{"Boxes", HS_SRVTAG_USERNAME, 0}, {"", 0, 0}};
// This list ends with a null name, the others with an empty one, so a reader of tags has to stop
// at both.
const st_ServerTagInfo kTypeTags[] = {{"Test Type", HS_SRVTAG_USERNAME, 0}, {nullptr, 0, 0}};

// The all-null record ends the table. Tests look servers up by these names, so a renamed entry
// must be renamed there too.
const st_ServerRecord kServers[] = {
    {HS_CLASS_COMMAND, "MENU_TEST_Add Quad", ActivateAddQuad, kQuadTags},
    {HS_CLASS_TOOL, "MENU_TEST_PointTool", ActivatePointTool, kPointTags},
    {HS_CLASS_PTYPE, "MENU_TEST_TestType", ActivateTestType, kTypeTags},
    {HS_CLASS_COMMAND, "MENU_TEST_Boxes", ActivateBoxes, kBoxTags},
    {nullptr, nullptr, nullptr, nullptr}};

void* Startup() {
  ++g_testKnobs.startups;
  return reinterpret_cast<void*>(uintptr_t(4));
}
void Shutdown(void*) { ++g_testKnobs.shutdowns; }

}  // namespace

// C linkage and default visibility keep the symbol findable under this exact name when the module
// is loaded as a shared library.
extern "C" __attribute__((visibility("default"))) const st_ModuleDescriptor _mod_descrip = {
    HS_MOD_SYNC, HS_MOD_VERSION, HS_MOD_MACHINE, 0, Startup, Shutdown, kServers, nullptr};
