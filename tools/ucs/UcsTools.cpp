/*
 * Switches the global work plane and the snap mode for the host: two commands set the mode, a
 * point scan builds a fixed plane, and two interactive tools move the plane or pull points onto
 * it. Commands pass through KeepCommand, which loads the options before they are used. The tools
 * share the options record and lw_ucs: ReadStores fills a tool's elements and snap topology,
 * callbacks change the shared values and set test and redraw, and Compute works from the result.
 * The end callbacks finish with the tool's data before they clear its stores.
 */
#include "tools/ucs/UcsTools.h"

#include <cmath>

#include "cells/Tag.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/command.h"
#include "hostsdk/globals.h"
#include "math/CalcSurfNormFnc.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PointCsTool.h"
#include "tools/framework/SnapPanel.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {

OPTIONS& Rec() { return *options.ObjDefer(); }

int Mode() { return SnapOpt::OptInt(SnapOpt::TAG_MODE, 0); }

// The mode without a dirty mark: the tool's own switches, not the user's.
void SetModeQuiet(int m) {
  // Any missing link in the chain from the options to the tag's integer makes this a no-op, so
  // callers need no check of their own.
  SnapOpt* s = g_opt.object ? g_opt.object->Snap() : nullptr;
  Tag* t = s ? s->TagAt(SnapOpt::TAG_MODE) : nullptr;
  if (int* v = t ? t->IntM() : nullptr) *v = m;
}

// Shown twice, an open panel is rebuilt with the new values and a closed one stays closed.
void RebuildSnapPanel() {
  showSNAPpanel(true);
  showSNAPpanel(true);
}

// The version is compared first, because local may be read as st_LWModCommand only if it matches.
// On a mismatch the kept pointers and the options stay as they were, and the callers return 1.
bool KeepCommand(int version, HostGlobalFunc global, void* local) {
  if (version != HS_COMMAND_VERSION) return false;
  localm = static_cast<st_LWModCommand*>(local);
  globalm = global;
  LoadOptions(options, g_opt);
  return true;
}

// The options are loaded by KeepCommand, changed, and then saved, in that order; a change made
// before the load could be overwritten by it.
int SetModeCommand(int version, HostGlobalFunc global, void* local, int mode, const char* message) {
  if (!KeepCommand(version, global, local)) return 1;
  SnapOpt::OptSet(SnapOpt::TAG_MODE, mode);
  RebuildSnapPanel();
  SaveOptions(options, g_opt);
  sys.ObjDefer()->MessageInfo(message, nullptr);
  return 0;
}

// Can be null when the host does not supply the panel functions; each caller tests for that.
const st_LWXPanelFuncs* XPanelFuncs() {
  return HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
}

// The engine's geometry again from its store (reading appends, so the old goes first), boxed for
// the nearness tests.
void RebuildTopo(CSnap& snap) {
  snap.ResetGeom();
  snap.AllocObjectTopo(false);
  snap.polys.RefreshBB();
}

void Touch(LwToolData& d) {
  d.test = 1;
  d.redraw = 1;
}

}  // namespace

// ---------------------------------------------------------------- commands

int Activate_w_UCSauto(int version, HostGlobalFunc global, void* local, void*) {
  return SetModeCommand(version, global, local, 1, UCS_AUTO_MESSAGE);
}

int Activate_w_UCSoff(int version, HostGlobalFunc global, void* local, void*) {
  return SetModeCommand(version, global, local, 0, UCS_OFF_MESSAGE);
}

// With five selected points the first three scanned are kept and the rest are skipped. A repeat is
// compared with the last kept point only: A, A, B, C gives A, B, C.
int readPoints_UCS3pnt(void* user, const st_EDPointInfo* info) {
  auto& kept = *static_cast<VectorArray<Vec3<double>, double>*>(user);
  if (!info || !(info->flags & 1) || kept.count >= 3) return 0;
  const Vec3<double> p(info->pos[0], info->pos[1], info->pos[2]);
  if (kept.count > 0 && kept.items[kept.count - 1] == p) return 0;
  kept.Add(p, 3);
  return 0;
}

// After editBegin succeeds there is no early return: both error branches fall through to op->done,
// which closes the edit operation. Without an operation the command ends with 0 and changes
// neither plane nor mode.
int Activate_w_UCS3pnt(int version, HostGlobalFunc global, void* local, void*) {
  if (!KeepCommand(version, global, local)) return 1;
  st_LWModCommand* cmd = localm;
  st_MeshEditOp* op = cmd && cmd->editBegin ? cmd->editBegin(0, 0, HS_OPSEL_USER) : nullptr;
  if (!op) return 0;
  VectorArray<Vec3<double>, double> kept;
  if (op->scanPoints) op->scanPoints(op->state, readPoints_UCS3pnt, &kept, 0);
  if (kept.count == 3) {
    // The system is built in a local, so a refused set of points cannot leave lw_ucs half written.
    CSys<double> c;
    // Points on one line span no plane: the user's plane and mode stay.
    if (c.AllocPol(kept.items[0], kept.items[1], kept.items[2])) {
      lw_ucs.ObjDefer()->cs = c;
      // Mode 2 is the fixed mode that FixUcsCmd toggles.
      SnapOpt::OptSet(SnapOpt::TAG_MODE, 2);
      SaveOptions(options, g_opt);
      sys.ObjDefer()->MessageInfo(UCS_3PNT_MESSAGE, nullptr);
    } else {
      sys.ObjDefer()->MessageError(UCS_3PNT_LINE_ERROR, nullptr);
    }
  } else {
    sys.ObjDefer()->MessageError(UCS_3PNT_COUNT_ERROR, nullptr);
  }
  RebuildSnapPanel();
  if (op->done) op->done(op->state, 0, 0);
  return 0;
}

// ---------------------------------------------------------------- face tool

st_UCSfaceData::st_UCSfaceData() : snap(elements, Rec().snapOptions), tool(Own(new PointCsTool())) {}

// The scene only points at this record's snap engine, so the pointer is cleared before the engine
// is destroyed. The comparison leaves another tool's engine in place if that has become the
// current one.
st_UCSfaceData::~st_UCSfaceData() {
  LwScene* s = lw_scene.object;
  if (s && s->snap.Obj() == &snap) s->snap = static_cast<CSnap*>(nullptr);
}

BTool* st_UCSfaceData::ToolM() { return tool; }

void st_UCSfaceData::ReadStores(st_MeshEditOp* op) {
  const SNAP_OPTIONS& o = Rec().snapOptions;
  // The elements must be read before RebuildTopo, since the snap engine was constructed on this
  // store and takes its geometry from it.
  elements.AddLwMesh(0, 0, o.snap && o.snapBg ? 4 : 0, op);
  RebuildTopo(snap);
}

void st_UCSfaceData::Compute(st_MeshEditOp*) { tool->Refresh(); }

void st_UCSfaceData::DrawMore(Viewport& viewport) {
  CSys<double> c;
  if (tool->IsPhased() && tool->CalcToolCSys(c)) viewport.DRAW_CSYS(c, 1, 50);
}

namespace {

st_UCSfaceData& Face(void* inst) { return *static_cast<st_UCSfaceData*>(inst); }

// The text appears only in mode 0; null means no message of its own.
const char* FaceHelp(void*, st_LWToolEvent*) { return Mode() == 0 ? UCS_DISABLED_HELP : nullptr; }

// The mode becomes 1 before the base handles the press, so a stored Off or Fix does not apply to
// this click. The tool is then moved to the scene's event and refreshed, so it does not wait for
// the next mouse move.
int FaceDown(void* inst, st_LWToolEvent* event) {
  SetModeQuiet(1);
  LwTool::Down(inst, event);
  LwScene* s = lw_scene.object;
  if (s && event) {
    Face(inst).tool->MouseMove(s->event, *s);
    Face(inst).tool->Refresh();
  }
  return 1;
}

// The base applies the adjustment first, so that the save below includes it; its result is passed
// on unchanged.
int FaceAdjust(void* inst, st_LWToolEvent* event, int i) {
  const int r = LwTool::Adjust(inst, event, i);
  SaveOptions(options, g_opt);
  return r;
}

// Turns the tool's last system into the stored work plane. The system is read before tool->Reset,
// and mode 2 then replaces the 1 set by FaceDown, so the plane stays fixed after the tool ends.
void FaceEnd(void* inst, int) {
  st_UCSfaceData& d = Face(inst);
  CSys<double> c;
  // Without a click the tool has no system: the stored plane and the mode stay the user's.
  if (d.tool->CalcToolCSys(c) && lw_scene.object) {
    Ucs* stored = lw_scene.object->PrevUcsDefer();
    stored->cs = c;
    stored->allocated = true;
    SetModeQuiet(2);
    SaveOptions(options, g_opt);
  }
  // The snap engine lets go of its objects before the elements it was built on are reset.
  d.snap.FreeSnapObj();
  d.elements.Reset(true);
  d.tool->Reset();
  RebuildSnapPanel();
  d.test = 1;
}

// FACE_SET_ORIGIN has two uses: it is the button's id and also the data slot in which PanelUCSface
// keeps the tool's instance for the button callbacks.
constexpr unsigned long FACE_ORIGIN = 0x8000, FACE_SET_ORIGIN = 0x8001, FACE_ROTATE = 0x8002, FACE_ANGLE = 0x8003;

// The returned address is read after the return, so the origin is copied to a static array, which
// the next call overwrites. The angle is given as the address of the option itself. An unknown id
// gives null.
void* FaceGet(void*, unsigned long vid) {
  static double origin[3];
  switch (vid) {
    case FACE_ORIGIN: {
      const Vec3<double> o = lw_ucs.ObjDefer()->cs.O;
      origin[0] = o.x, origin[1] = o.y, origin[2] = o.z;
      return origin;
    }
    case FACE_ANGLE: return &Rec().d320;
    default: return nullptr;
  }
}

// A new origin goes to the tool, while a new angle is only stored: it turns nothing until the
// Rotate button is pressed. Null arguments and unknown ids return before anything is saved.
int FaceSet(void* inst, unsigned long vid, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  st_UCSfaceData& d = Face(inst);
  const double* v = static_cast<const double*>(value);
  switch (vid) {
    case FACE_ORIGIN: d.tool->ToolCSysOriginModif(Vec3<double>(v[0], v[1], v[2])); break;
    case FACE_ANGLE: Rec().d320 = v[0]; break;
    default: return HS_XPRC_NONE;
  }
  // Not PanelSet: the tool is not refreshed here.
  SaveOptions(options, g_opt);
  return LwTool::PanelChanged(d);
}

st_UCSfaceData* FaceOfPanel(LWXPanelID panel) {
  const st_LWXPanelFuncs* xp = XPanelFuncs();
  return xp && xp->getData ? static_cast<st_UCSfaceData*>(xp->getData(panel, FACE_SET_ORIGIN)) : nullptr;
}

// The system is copied into c before the tool's origin is set to zero, and this earlier copy
// becomes the global work plane. Reading it after ToolCSysOriginModif would give the changed
// system instead.
void BtnUCSOriginFunc(LWXPanelID panel, int) {
  st_UCSfaceData* d = FaceOfPanel(panel);
  CSys<double> c;
  if (!d || !d->tool->IsPhased() || !d->tool->CalcToolCSys(c)) return;
  d->tool->Refresh();
  d->tool->ToolCSysOriginModif(Vec3<double>(0, 0, 0));
  lw_ucs.ObjDefer()->cs = c;
  if (const st_LWXPanelFuncs* xp = XPanelFuncs()) {
    double zero[3] = {0, 0, 0};
    xp->formSet(panel, FACE_ORIGIN, zero);
  }
  SaveOptions(options, g_opt);
  Touch(*d);
}

// The turn is applied to the current system, so presses add up: with an angle of 0.5, two presses
// turn it by 1.0.
void BtnUCSRotateFunc(LWXPanelID panel, int) {
  st_UCSfaceData* d = FaceOfPanel(panel);
  if (!d || !d->tool->IsPhased()) return;
  Ucs* work = d->tool->WorkUcs();
  if (!work) return;
  work->cs._RotateCSys(Rec().d320);
  // The rotation writes straight into the system and not through a tag, so the tag is marked by
  // hand to let what depends on it notice the change.
  if (Tag* t = d->tool->TagAt(CsTool::TAG_TOOL_RAY_CS)) t->Dirty();
  lw_ucs.ObjDefer()->cs = work->cs;
  SaveOptions(options, g_opt);
  Touch(*d);
}

}  // namespace

LWXPanelID PanelUCSface(void* inst) {
  const st_LWXPanelFuncs* xp = XPanelFuncs();
  if (!xp) return nullptr;
  // Both tables use the same ids and end with a row whose id is 0; a new control needs a row in
  // each.
  static const st_XPControl controls[] = {{FACE_ORIGIN, "Origin Position", "distance3"},
                                          {FACE_SET_ORIGIN, "Set Origin", "vButton"},
                                          {FACE_ANGLE, "Angle", "angle"},
                                          {FACE_ROTATE, "Rotate", "vButton"},
                                          {0, nullptr, nullptr}};
  // The buttons' data rows read as integers.
  static const st_XPData data[] = {{FACE_ORIGIN, "Origin Position", "distance3"},
                                   {FACE_SET_ORIGIN, "Set Origin", "integer"},
                                   {FACE_ANGLE, "Angle", "angle"},
                                   {FACE_ROTATE, "Rotate", "integer"},
                                   {0, nullptr, nullptr}};
  PanelHints hints;
  hints.Button(FACE_SET_ORIGIN, &BtnUCSOriginFunc).Button(FACE_ROTATE, &BtnUCSRotateFunc).Divider(FACE_SET_ORIGIN);
  LWXPanelID panel = LwTool::MakePanel(controls, data, hints.End(), FaceGet, FaceSet);
  // Must follow MakePanel, as the slot belongs to the created panel. FaceOfPanel reads this
  // pointer back, and without it both buttons do nothing.
  if (panel && xp->setData) xp->setData(panel, FACE_SET_ORIGIN, inst);
  return panel;
}

// ActivateLwTool fills the record with the common callbacks first; the face tool's own replace
// some of them afterwards. If it fails, the record is left alone and its code is returned.
int Activate_w_UCSface(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_UCSfaceData>(version, global, local, PanelUCSface);
  if (r != 0) return r;
  auto& record = *static_cast<st_LWMeshEditTool*>(local);
  if (st_LWToolFuncs* f = record.tools) {
    f->help = FaceHelp;
    f->down = FaceDown;
    f->adjust = FaceAdjust;
  }
  record.end = FaceEnd;
  st_UCSfaceData& d = Face(record.instance);
  d.tool->FocusOptTags();
  d.test = 1;
  return 0;
}

// ---------------------------------------------------------------- magnet tool

st_UCSMagnetData::st_UCSMagnetData() : snap(elements, Rec().snapOptions) {}

st_UCSMagnetData::~st_UCSMagnetData() {}

void st_UCSMagnetData::ReadStores(st_MeshEditOp* op) {
  elements.AddLwMesh(1, HS_FACE, 0, op);
  RebuildTopo(snap);
}

// d refers to the option itself, so the lower limit is written back: a start of 0.2 and a drag of
// -0.5 give -0.3, which becomes 0 here and is what the panel then reads.
void st_UCSMagnetData::Compute(st_MeshEditOp*) {
  if (!active) return;
  double& d = Rec().d304;
  if (d < 0) d = 0;
  snap.Magnet(moved, d, lw_ucs.ObjDefer()->cs);
}

void st_UCSMagnetData::DrawMore(Viewport& viewport) {
  if (!active) return;
  const CSys<double>& c = lw_ucs.ObjDefer()->cs;
  const double len = c.K.Length();
  // K is scaled to length 1 so that the lines stand exactly the threshold away from the plane: K =
  // (0, 0, 2) with a threshold of 0.5 lifts them by (0, 0, 0.5). A zero K gives no offset instead
  // of a division by zero.
  const Vec3<double> n = len > 0 ? c.K * (1 / len) : Vec3<double>(0, 0, 0);
  const Vec3<double> up = n * Rec().d304;
  viewport.DRAW_AXIS(c.O + c.I + up, c.O + up, 0);
  viewport.DRAW_AXIS(c.O + c.J + up, c.O + up, 0);
  viewport.DRAW_AXIS(c.O + c.I - up, c.O - up, 0);
  viewport.DRAW_AXIS(c.O + c.J - up, c.O - up, 0);
  for (int i = 0; i < moved.count; ++i) viewport.DRAW_PNT(moved.items[i], 1, 1);
}

namespace {

st_UCSMagnetData& Magnet(void* inst) { return *static_cast<st_UCSMagnetData*>(inst); }

const char* MagnetHelp(void*, st_LWToolEvent*) { return nullptr; }

// The plane of the polygon under the mouse, in Auto only; a polygon without a normal leaves it.
void TakePolygonPlane(st_UCSMagnetData& d, const BEvent& e) {
  if (Mode() != 1 || !d.snap.PickPolygon(e)) return;
  const SnapRes& res = d.snap.res;
  const bool has = res.best.value >= 0 && res.best.value < res.pnts.count;
  const GeomPick<double>* pk = has && res.pnts.items[res.best.value] ? res.pnts.items[res.best.value]->pick.object : nullptr;
  // The picked item is the polygon's index in snap.polys; -1 stands for no pick and is turned away
  // with the other indices out of range.
  const int item = pk ? pk->ItemI() : -1;
  if (item < 0 || item >= d.snap.polys.pols.count || !d.snap.polys.pols.items[item]) return;
  const Pol& pol = *d.snap.polys.pols.items[item];
  Vec3<double> n;
  if (!pol.pnts || pol.points.count < 3 || !CalcPolNormFnc(*pol.pnts, pol.points, n)) return;
  Vec3<double> r(1, 0, 0);
  const double angle = std::acos(Vec3<double>::AngleCos(r, n));
  // The X axis serves as reference direction unless the normal runs almost along it, within 0.001
  // of 0 or of pi. A normal of (-1, 0, 0) gives the angle pi, so Y is taken; a parallel reference
  // would not fix a second axis.
  if (angle < 0.001 || angle > 3.1405926535897932) r = Vec3<double>(0, 1, 0);
  CSys<double> c;
  // The polygon's first point becomes the origin. If no system can be built, the global plane
  // stays as it was.
  if (!c.AllocK(pol.pnts->Pos(pol.points.items[0]), n, r)) return;
  lw_ucs.ObjDefer()->cs = c;
  SaveOptions(options, g_opt);
}

int MagnetDown(void* inst, st_LWToolEvent* event) {
  st_UCSMagnetData& d = Magnet(inst);
  LwTool::Down(inst, event);
  d.active = 1;
  // The threshold at the press is kept as the base for MagnetMove.
  d.startDist = Rec().d304;
  if (LwScene* s = lw_scene.object; s && event) TakePolygonPlane(d, s->event);
  if (d.test != 4) d.redraw = 3;
  return 1;
}

void MagnetMove(void* inst, st_LWToolEvent* event) {
  st_UCSMagnetData& d = Magnet(inst);
  if (!d.active || !event) return;
  // The drag is added to the value at the press and not to the current one: from 0.2, drags of
  // 0.05 and then 0.08 give 0.25 and 0.28, not 0.33.
  Rec().d304 = d.startDist + event->dragDx;
  d.test = 1;
  d.redraw = 3;
}

// Codes 0 to 2 end the drag, and others are ignored. With active at 0, Compute and DrawMore return
// at once, while the threshold reached stays in the options.
void MagnetEvent(void* inst, int code) {
  if (code < 0 || code > 2) return;
  st_UCSMagnetData& d = Magnet(inst);
  d.active = 0;
  d.test = 1;
  d.redraw = 3;
}

void MagnetEnd(void* inst, int) {
  st_UCSMagnetData& d = Magnet(inst);
  // MagnetMove changes the threshold without saving it, so the value reached by dragging is saved
  // here.
  SaveOptions(options, g_opt);
  d.active = 0;
  d.snap.ResetGeom();
  d.elements.Reset(true);
  d.test = 1;
}

constexpr unsigned long MAGNET_THRESHOLD = 0x8000;

void* MagnetGet(void*, unsigned long vid) { return vid == MAGNET_THRESHOLD ? &Rec().d304 : nullptr; }

// The value goes straight into the options; a negative one is raised to 0 by Compute during the
// next drag.
int MagnetSet(void* inst, unsigned long vid, void* value) {
  if (vid != MAGNET_THRESHOLD || !inst || !value) return HS_XPRC_NONE;
  Rec().d304 = *static_cast<const double*>(value);
  return LwTool::PanelSet(inst);
}

}  // namespace

LWXPanelID PanelUCSMagnet(void*) {
  const st_LWXPanelFuncs* xp = XPanelFuncs();
  if (!xp) return nullptr;
  static constexpr st_XPControl controls[] = {{MAGNET_THRESHOLD, "Threshold", "distance"}, {0, nullptr, nullptr}};
  // The data rows are derived from the controls at compile time. The face panel writes its own
  // because its buttons need another type there.
  static constexpr auto data = PanelRows(controls);
  return LwTool::MakePanel(controls, data, nullptr, MagnetGet, MagnetSet);
}

// This record supplies no point tool, so the common callbacks for handles, adjusting and release
// are cleared. The drag runs through down, move and event alone.
int Activate_w_UCSMagnetTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_UCSMagnetData>(version, global, local, PanelUCSMagnet);
  if (r != 0) return r;
  auto& record = *static_cast<st_LWMeshEditTool*>(local);
  if (st_LWToolFuncs* f = record.tools) {
    f->help = MagnetHelp;
    f->count = nullptr;
    f->handle = nullptr;
    f->adjust = nullptr;
    f->up = nullptr;
    f->down = MagnetDown;
    f->move = MagnetMove;
    f->event = MagnetEvent;
  }
  record.end = MagnetEnd;
  Magnet(record.instance).test = 1;
  return 0;
}
