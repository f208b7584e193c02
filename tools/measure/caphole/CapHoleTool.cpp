/*
 * Connects hole capping to the host's modelling tool interface and its settings panel. Activation
 * creates the hole record and installs the callbacks; from then on test asks for a build and dirty
 * for a redraw, and events, clicks and panel changes set them. A build scans the mesh, looks for a
 * hole, merges it into loops and caps them. The draw callback shows what the build left in the
 * hole record, the elements and the edges. Panel choices live partly in the shared options and
 * partly in the tool's own hole record.
 */
#include "tools/measure/caphole/CapHoleTool.h"

#include <cstdlib>
#include <cstring>

#include "foundation/containers/RawArray.h"
#include "foundation/system/BuildLimits.h"
#include "foundation/text/DynamicString.h"
#include "host/BuildGate.h"
#include "host/HostState.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/globals.h"
#include "mesh/repair/LegacyElements.h"
#include "mesh/repair/RepairPasses.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/PanelRows.h"
#include "tools/measure/caphole/CapHole.h"
#include "tools/measure/caphole/FindHole.h"
#include "tools/measure/caphole/LegacyForeground.h"
#include "tools/measure/caphole/MergeHole.h"

// Filled on activation or when the panel is built, whichever comes first; the button handler looks
// the table up itself if this is still null.
const st_LWXPanelFuncs* xpanf = nullptr;

namespace {

// One id ties together a control, its data row and the cases in Get and Set, so a new setting has
// to appear in all of them. The read-only counts have no case in Set.
enum : unsigned long {
  CHT_MERGE = 0x8000,
  CHT_REL_DIST = 0x8001,
  CHT_ABS_DIST = 0x8002,
  CHT_CAP = 0x8003,
  CHT_MAX_ANGLE = 0x8005,
  CHT_PREF_ANGLE = 0x8006,
  CHT_SURFACE = 0x8008,
  CHT_HOLE_PNTS = 0x8009,
  CHT_LOOPS = 0x8010,
  CHT_LOOP_PNTS = 0x8011,
  CHT_AUTO_SURF = 0x8017,
  CHT_POL_TYPE = 0x8018,
  CHT_NON_PLANAR = 0x8019,
  CHT_TIME = 0x8020,
  CHT_DEFAULT = 0x8021,
  CHT_SHOW_OPEN = 0x8022,
  CHT_OPEN_COUNT = 0x8023,
};

st_CAPHOLETOOLDATA& Cht(void* inst) { return *static_cast<st_CAPHOLETOOLDATA*>(inst); }
// These options are shared between tool instances, unlike the distances and the surface name in
// st_MH.
OPTIONS& ChtRec() { return *options.ObjDefer(); }

void ChtError(const char* text) { sys.ObjDefer()->MessageError(text, nullptr); }

void ChtCopySurface(char* dst, const char* src) {
  // Needs 256 bytes at dst. strncpy writes no terminator for a name of 255 or more characters,
  // hence the explicit one; a null name becomes an empty one.
  std::strncpy(dst, src ? src : "", 255);
  dst[255] = 0;
}

void ChtReleaseHole(st_MH* mh) {
  // Clearing pointer and count together keeps the draw from reading freed points and makes a
  // second call harmless.
  std::free(mh->loop);
  mh->loop = nullptr;
  mh->count = 0;
}

void ChtMove(st_LWWireDrawAccess* a, const Vec3<double>& p, int style) {
  const float f[3] = {float(p.x), float(p.y), float(p.z)};
  a->moveTo(a->data, f, style);
}

void ChtLineCircle(st_LWWireDrawAccess* a, const Vec3<double>& p, double radius) {
  const float f[3] = {float(p.x), float(p.y), float(p.z)};
  // The circle call takes no centre, so the line has to bring the pen to p first.
  a->lineTo(a->data, f, 0);
  a->circle(a->data, radius, 101);
}

int SurfCountCHT(void*) { return get_surfcount(nullptr); }
const char* SurfNameCHT(void*, int i) { return get_surfname(nullptr, i); }

// An item's position is the stored option value, so reordering a list changes the meaning of saved
// settings. The null ends each list.
const char* const kShowOpenItems[] = {"NO HOLE", "ALWAYS", nullptr};
const char* const kPreferredItems[] = {"MIN", "MAX", nullptr};
const char* const kPolTypeItems[] = {"TRIPLE", "PLANAR", nullptr};

}  // namespace

st_CAPHOLETOOLDATA::~st_CAPHOLETOOLDATA() {
  // mh is null when activation could not allocate it. freeMH releases what the record holds, the
  // free after it the record itself.
  if (!mh) return;
  ChtReleaseHole(mh);
  freeMH(mh);
  std::free(mh);
}

// Resets only what is kept per tool; the shared options stay as they are.
void setDefChtd(st_CAPHOLETOOLDATA* tool) {
  tool->mh->absDistance = 0;
  tool->mh->relDistance = 0;
  ChtCopySurface(tool->mh->surface, "Default");
}

int Activate_w_CapHoleTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_CAPHOLETOOLDATA>(version, global, local, PanelCHT);
  // A nonzero result goes back to the host before the instance is touched.
  if (r != 0) return r;
  xpanf = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // This is only a warning: activation goes on whatever layers are selected.
  if (!isPrimaryLyrOnlySelcted_LEGACY())
    if (auto* m = HostGlobal<st_LWMessageFuncs>(HS_GLOBAL_MESSAGE)) m->error("Select only one foreground layer!", nullptr);
  auto& record = *static_cast<st_LWMeshEditTool*>(local);
  st_CAPHOLETOOLDATA& d = Cht(record.instance);
  d.mh = AllocBuffer<st_MH>(1);
  if (!d.mh) {  // the tool does not start, and the host never ends it: its record goes here
    TakeBuildRefusal();
    ChtError(BuildGate::MSG_MEMORY);
    CapHoleDone(record.instance);
    record.instance = nullptr;
    return 1;
  }
  setDefChtd(&d);
  if (st_LWToolFuncs* f = record.tools) {
    f->done = CapHoleDone;
    f->draw = CapHoleWrite;
    f->dirty = CapHoleDirty;
    f->event = CapHoleEvent;
    f->down = CapHoleDown;
    f->count = nullptr;
    f->handle = nullptr;
    f->adjust = nullptr;
  }
  record.build = CapHoleBuild;
  record.test = CapHoleTest;
  record.end = CapHoleEnd;
  d.noData = 1;
  // With test and dirty set from the start, a build and a redraw are requested without a click.
  d.test = 1;
  d.active = 1;
  d.dirty = 3;
  return 0;
}

void CapHoleDone(void* inst) { delete &Cht(inst); }

// Any nonzero state is reported as 3, so the 1 set by an event and the 3 set by a panel change act
// alike.
int CapHoleDirty(void* inst) { return Cht(inst).dirty ? 3 : 0; }

int CapHoleTest(void* inst) { return Cht(inst).test; }

void CapHoleEvent(void* inst, int code) {
  st_CAPHOLETOOLDATA& d = Cht(inst);
  // Any code asks for a redraw. Code 0 switches the tool off, 1 restores distances and surface,
  // and 2 switches it on; these three also request a build, which returns early while the tool is
  // off.
  d.dirty = 1;
  if (code < 0 || code > 2) return;
  if (code == 2) d.active = 1;
  if (code == 1) setDefChtd(&d);
  if (code == 0) d.active = 0;
  d.test = 1;
}

int CapHoleDown(void* inst, st_LWToolEvent* event) {
  st_CAPHOLETOOLDATA& d = Cht(inst);
  // A click also switches the tool back on after event code 0 has turned it off.
  d.active = 1;
  d.test = event && (event->flags & HS_TOOLF_ALT) ? 4 : 1;
  return 1;
}

void CapHoleEnd(void* inst, int) {
  st_CAPHOLETOOLDATA& d = Cht(inst);
  // Stops the draw from using the hole record, elements and edges, which are released below; the
  // next build clears the flag.
  d.noData = 1;
  if (d.mh->count != 0) ChtReleaseHole(d.mh);
  freeMH(d.mh);
  freeEdges();
  freeElements();
  d.test = 1;
}

const char* CapHoleBuild(void* inst, st_MeshEditOp* op) {
  st_CAPHOLETOOLDATA& d = Cht(inst);
  // Whatever the build meets, it asks for nothing more: a message must not come back each round.
  d.test = 0;
  if (!d.active || !op || !op->state) return nullptr;
  // The capping writes its polygons through editm, so it is set before any of the work starts.
  editm = op;
  // The scan is made anew for each build, since an earlier one may have added polygons.
  freeEdges();
  freeElements();
  d.noData = 0;
  // Where memory is refused the build stops; the gate takes back what it wrote and tells the user.
  const unsigned long refusals = BuildRefusalCount();
  if (!allocElements(0, 0, 0, 1, 0)) return nullptr;
  // Both findings are only reported; the search for a hole goes on.
  if (checkMergePnt()) ChtError("Merge points is possible!");
  if (!checkPolygonsOKforFindHole()) ChtError("Some polygon(s) are corrupted or less then 3 points! Use FixAnalyze command!");
  ChtReleaseHole(d.mh);
  d.mh->loop = findHole(&d.mh->count);
  if (BuildRefusalCount() != refusals) return nullptr;
  if (d.mh->count != 0) {
    // The loops of the previous hole are released before mergehole fills the record again. A
    // negative result from it skips the capping.
    freeMH(d.mh);
    if (mergehole(d.mh) >= 0) capHole(&d);
  } else {
    // A nonzero edge count here means open edges remain that findHole did not return as a hole.
    ChtError(edges.edgCount != 0 ? "No more regular holes. Open edges in object(s)!" : "No more holes!");
  }
  return nullptr;
}

void CapHoleWrite(void* inst, st_LWWireDrawAccess* access) {
  st_CAPHOLETOOLDATA& d = Cht(inst);
  // Cleared even when nothing gets drawn, or the redraw request would stay pending.
  d.dirty = 0;
  if (!d.active || d.noData || !access) return;
  st_MH* mh = d.mh;
  const Vec3<double>* P = elements.pntPos;
  if (mh->count != 0 && P) {
    // Starting at the last point closes the outline: with 4 points the lines run 3-0, 0-1, 1-2 and
    // 2-3.
    ChtMove(access, P[mh->loop[mh->count - 1]], 1);
    for (int k = 0; k < mh->count; ++k) ChtLineCircle(access, P[mh->loop[k]], 0.2);
  }
  for (int j = 0; j < mh->loopCount; ++j) {
    const int n = mh->loopSize[j];
    // For an empty loop, n - 1 would index before the array.
    if (n == 0) continue;
    ChtMove(access, mh->pos[mh->loops[j][n - 1]], 0);
    for (int k = 0; k < n; ++k) ChtLineCircle(access, mh->pos[mh->loops[j][k]], 0.2);
  }
  for (int j = 0; j < mh->loopCount; ++j) {
    const int n = mh->loopSize[j];
    for (int k = 0; k < n; ++k) {
      // Each edge gets a marker from its midpoint along its normal. A third of the longest edge as
      // length lets the markers scale with the hole, and the modulo pairs the last point with the
      // first.
      const Vec3<double> m = (mh->pos[mh->loops[j][k]] + mh->pos[mh->loops[j][(k + 1) % n]]) * 0.5;
      ChtMove(access, m, 0);
      ChtLineCircle(access, m + mh->edgeNormals[j][k] * (mh->longestEdge / 3), 0.1);
    }
  }
  const int show = ChtRec().i504;
  // With option 1 the open edges are drawn whether or not a hole was found; with 0 only when no
  // hole was found but open edges remain.
  if ((show == 1 || (show == 0 && edges.edgCount != 0 && mh->count == 0)) && P) {
    for (int e = 0; e < edges.edgCount; ++e) {
      ChtMove(access, P[edges.edgPnts[e][0]], 0);
      const float f[3] = {float(P[edges.edgPnts[e][1]].x), float(P[edges.edgPnts[e][1]].y),
                          float(P[edges.edgPnts[e][1]].z)};
      access->lineTo(access->data, f, 0);
    }
  }
}

void* st_CAPHOLETOOLDATA::Get(void* inst, unsigned long vid) {
  st_CAPHOLETOOLDATA& d = Cht(inst);
  OPTIONS& o = ChtRec();
  // One buffer serves all the counts, so a returned text lasts only until the next count is read.
  static char text[32];
  auto count = [&](int v) -> void* {
    if (!d.active)
      std::strcpy(text, " ");
    else
      WSPrintf(text, sizeof(text), "%d", v);
    return text;
  };
  switch (vid) {
    // The panel gets the address of the stored value itself, so the field's type must fit the
    // control: int for choices, double for angles and time.
    case CHT_MERGE: return &o.i500;
    case CHT_SHOW_OPEN: return &o.i504;
    case CHT_CAP: return &o.i508;
    case CHT_PREF_ANGLE: return &o.i512;
    case CHT_MAX_ANGLE: return &o.d520;
    case CHT_POL_TYPE: return &o.i528;
    case CHT_NON_PLANAR: return &o.d536;
    case CHT_TIME: return &o.d544;
    case CHT_AUTO_SURF: return &o.i552;
    case CHT_REL_DIST: return &d.mh->relDistance;
    case CHT_ABS_DIST: return &d.mh->absDistance;
    case CHT_SURFACE: return get_surfindex(d.mh->surface);
    case CHT_HOLE_PNTS: return count(d.mh->count);
    case CHT_LOOPS: {
      int loops = 0;
      // A loop of size 0 still occupies a slot, so loopCount alone would report too many.
      for (int j = 0; j < d.mh->loopCount; ++j) loops += d.mh->loopSize[j] != 0;
      return count(loops);
    }
    case CHT_LOOP_PNTS: {
      int points = 0;
      for (int j = 0; j < d.mh->loopCount; ++j) points += d.mh->loopSize[j];
      return count(points);
    }
    case CHT_OPEN_COUNT: return count(edges.edgCount);
    default: return nullptr;
  }
}

int st_CAPHOLETOOLDATA::Set(void* inst, unsigned long vid, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  st_CAPHOLETOOLDATA& d = Cht(inst);
  OPTIONS& o = ChtRec();
  // The value's type is the control's: read only as the case needs it.
  const auto iv = [value] { return *static_cast<int*>(value); };
  bool save = true;
  switch (vid) {
    case CHT_MERGE: o.i500 = iv(); break;
    case CHT_CAP: o.i508 = iv(); break;
    case CHT_PREF_ANGLE: o.i512 = iv(); break;
    case CHT_POL_TYPE: o.i528 = iv(); break;
    case CHT_SHOW_OPEN: o.i504 = iv(); break;
    case CHT_MAX_ANGLE: o.d520 = *static_cast<double*>(value); break;
    case CHT_NON_PLANAR: o.d536 = *static_cast<double*>(value); break;
    case CHT_TIME: o.d544 = *static_cast<double*>(value); break;
    case CHT_AUTO_SURF:
      o.i552 = iv();
      // The new value takes effect in the options record but does not trigger a save. The
      // distances and surface below skip it too, as they belong to the hole record.
      save = false;
      break;
    case CHT_REL_DIST:
      d.mh->relDistance = *static_cast<double*>(value);
      // Both distances are kept in step through the longest edge: a relative 0.05 with a longest
      // edge of 2 gives an absolute 0.1.
      d.mh->absDistance = d.mh->relDistance * d.mh->longestEdge;
      save = false;
      break;
    case CHT_ABS_DIST:
      d.mh->absDistance = *static_cast<double*>(value);
      // Before any hole there is no edge to measure against.
      if (d.mh->longestEdge > 0) d.mh->relDistance = d.mh->absDistance / d.mh->longestEdge;
      save = false;
      break;
    case CHT_SURFACE:
      ChtCopySurface(d.mh->surface, get_surfname(nullptr, iv()));
      save = false;
      break;
    default: return HS_XPRC_NONE;
  }
  if (save) SaveOptions(options, g_opt);
  // An accepted change requests a new build and a redraw; an unknown id has already returned and
  // causes neither.
  d.test = 1;
  d.dirty = 3;
  return HS_XPRC_DRAW;
}

void BtnCHTdefault(LWXPanelID panel, int) {
  const st_LWXPanelFuncs* xp = xpanf ? xpanf : HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  if (!xp || !xp->getData) return;
  // PanelCHT stored the instance under this id; without it there is no tool to reset.
  auto* d = static_cast<st_CAPHOLETOOLDATA*>(xp->getData(panel, CHT_DEFAULT));
  if (!d) return;
  OPTIONS& o = ChtRec();
  o.i500 = 1;
  o.i504 = 0;
  o.i508 = 1;
  o.i512 = 0;
  // Angles are held in radians: this is 145 degrees, and d536 below is 5 degrees.
  o.d520 = 2.5307274153917776;
  o.i528 = 1;
  o.d536 = 0.08726646259971647;
  o.d544 = 5.0;
  o.i552 = 1;
  d->mh->absDistance = 0;
  d->mh->relDistance = 0;
  ChtCopySurface(d->mh->surface, "Default");
  SaveOptions(options, g_opt);
  // The values changed without the controls being used, so the panel has to be told to show them
  // again.
  if (xp->viewRefresh) xp->viewRefresh(panel);
  d->test = 1;
  d->dirty = 3;
}

LWXPanelID PanelCHT(void* inst) {
  // ActivateLwTool receives this function before activation has set xpanf, so the table may have
  // to be fetched here.
  if (!xpanf) xpanf = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  const st_LWXPanelFuncs* xp = xpanf;
  if (!xp || !xp->create) return nullptr;
  // The zero row ends the table. Its ids must match those of the data table below, or a control
  // has no value behind it.
  static const st_XPControl controls[] = {
      {CHT_DEFAULT, "Default Settings", "vButton"},   {CHT_SHOW_OPEN, "Show Open Edges", "iChoice"},
      {CHT_OPEN_COUNT, "Open edges count", "sInfo"},  {CHT_MERGE, "Merge Hole", "iBoolean"},
      {CHT_REL_DIST, "Relative Distance", "percent"}, {CHT_ABS_DIST, "Absolute Distance", "distance"},
      {CHT_CAP, "Cap Hole", "iBoolean"},              {CHT_PREF_ANGLE, "Preferred Angle", "iChoice"},
      {CHT_MAX_ANGLE, "Maximum Angle", "angle"},      {CHT_POL_TYPE, "Polygons type", "iChoice"},
      {CHT_NON_PLANAR, "Max non-planarity", "angle"}, {CHT_AUTO_SURF, "Auto Surface", "iBoolean"},
      {CHT_SURFACE, "Surface", "iPopChoice"},         {CHT_TIME, "Cap time limit[s]", "float"},
      {CHT_HOLE_PNTS, "Hole Points", "sInfo"},        {CHT_LOOPS, "After merge Holes", "sInfo"},
      {CHT_LOOP_PNTS, "After merge Points", "sInfo"}, {0, nullptr, nullptr}};
  // The data rows carry no labels and read the counts as strings.
  static const st_XPData data[] = {
      {CHT_DEFAULT, "", "integer"},    {CHT_SHOW_OPEN, "", "integer"}, {CHT_OPEN_COUNT, "", "string"},
      {CHT_MERGE, "", "integer"},      {CHT_REL_DIST, "", "percent"},  {CHT_ABS_DIST, "", "distance"},
      {CHT_CAP, "", "integer"},        {CHT_PREF_ANGLE, "", "integer"}, {CHT_MAX_ANGLE, "", "angle"},
      {CHT_POL_TYPE, "", "integer"},   {CHT_NON_PLANAR, "", "angle"},  {CHT_AUTO_SURF, "", "integer"},
      {CHT_SURFACE, "", "integer"},    {CHT_TIME, "", "float"},        {CHT_HOLE_PNTS, "", "string"},
      {CHT_LOOPS, "", "string"},       {CHT_LOOP_PNTS, "", "string"},  {0, nullptr, nullptr}};
  PanelHints hints;
  hints.Button(CHT_DEFAULT, &BtnCHTdefault)
      .Items(CHT_SHOW_OPEN, kShowOpenItems)
      .Items(CHT_PREF_ANGLE, kPreferredItems)
      .Items(CHT_POL_TYPE, kPolTypeItems)
      .Hint(HS_XPH_MIN, CHT_REL_DIST, 0)
      .Hint(HS_XPH_MIN, CHT_ABS_DIST, 0)
      .Hint(HS_XPH_MIN, CHT_TIME, 0)
      .Divider(CHT_ABS_DIST)
      .Hint(HS_XPH_MIN, CHT_MAX_ANGLE, 0)
      .Hint(HS_XPH_MAX, CHT_MAX_ANGLE, 180)
      .Hint(HS_XPH_MIN, CHT_NON_PLANAR, 0)
      .Hint(HS_XPH_MAX, CHT_NON_PLANAR, 45)
      .Popup(CHT_SURFACE, &SurfCountCHT, &SurfNameCHT)
      .Divider(CHT_OPEN_COUNT)
      .Divider(CHT_NON_PLANAR)
      .Divider(CHT_TIME);
  LWXPanelID panel =
      LwTool::MakePanel(controls, data, hints.End(), st_CAPHOLETOOLDATA::Get, st_CAPHOLETOOLDATA::Set);
  if (!panel) return nullptr;
  // Gives BtnCHTdefault its way back to the instance, as the button callback receives only the
  // panel and an id.
  xp->setData(panel, CHT_DEFAULT, inst);
  return panel;
}
