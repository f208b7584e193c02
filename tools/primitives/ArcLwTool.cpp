/*
 * Turns an interactive arc input into one curve in the host layer, and serves the numeric panel
 * that edits the same input. A build reads radius, angle, depth and spiral values from the tool's
 * tags, makes the curve in the tool's own frame in shapeCurs, moves it to world space and hands it
 * to the boolean writer together with cutCurs and arc_cuts. The panel getter returns pointers into
 * the tags that the build reads, and the setter changes them through the tool or directly. The
 * record's constructor has to bind the tool to the options before any of this runs.
 */
#include "tools/primitives/ArcLwTool.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwElements.h"
#include "host/LwSysIO.h"
#include "mesh/SketchColor.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/primitives/RectangleTool.h"
#include "view/LwViewport.h"
#include "view/Ucs.h"

// Shared at file level: BuildArc passes it to the boolean writer and DrawMore reads it. A build
// that makes no curve does not touch it, so the points of an earlier build stay.
VectorArray<Vec3<double>, double> arc_cuts;

namespace {

// A missing option reads as 0, which the drawing code below takes as "off".
int ArcOptInt(int i) {
  const Tag* t = ArcOptTag(i);
  return t ? t->Int() : 0;
}

int PrimOptInt(int i) {
  const Tag* t = PrimOptTag(i);
  return t ? t->Int() : 0;
}

double ArcNumber(const Tag* t) { return RectTool::TagNumber(t); }

}  // namespace

// The input is made first because the mode, depth and boolean bindings all attach to it. A binding
// whose option tag is missing is skipped, and the boolean is initialised only when its three tags
// all exist.
st_ArcData::st_ArcData() {
  tool = Own(new ArcTool());
  if (Tag* mode = ArcOptTag(ArcObjOpt::TAG_MODE)) tool->IniMode(*mode, false);
  if (Tag* dt = ArcOptTag(ArcObjOpt::TAG_DEPTH_TYPE))
    if (Tag* mine = tool->TagAt(CsTool::TAG_DEPTH_TYPE)) mine->ConnectOptRecur(*dt);
  if (Tag* dp = ArcOptTag(ArcObjOpt::TAG_DEPTH))
    if (Tag* mine = tool->TagAt(CsTool::TAG_DEPTH)) mine->ConnectOptRecur(*dp);
  cutCurs = Own(new Curs());
  shapeCurs = Own(new Curs());
  Tag* pol = PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN);
  Tag* mode = PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN);
  Tag* ucsPol = PrimOptTag(PrimOpt::TAG_CUR_UCS_POL);
  if (pol && mode && ucsPol) boolean.Initialize(tool, layer, *pol, *mode, *ucsPol);
  tool->IniDefBut();
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) tool->IniFix(*fix);
  tool->FocusOptTags();
  test = 1;
}

BTool* st_ArcData::ToolM() { return tool; }

// One viewport for all arc records, made at the first call. As a function static it outlives the
// record, so the reference stays valid after a tool ends.
LwViewport& st_ArcData::DownViewportM() {
  static LwViewport arc_down_viewport;
  return arc_down_viewport;
}

void st_ArcData::Compute(st_MeshEditOp* op) { BuildArc(*this, op); }

void st_ArcData::DrawMore(Viewport& viewport) {
  tool->DrawHelpers(viewport, false, ArcOptInt(ArcObjOpt::TAG_SHOW_DIM) != 0, ArcOptInt(ArcObjOpt::TAG_SHOW_ANG) != 0);
  // The marks combine arc_cuts with shapeCurs, so they show the state the last build left, not a
  // fresh computation.
  if (tool->IsPhased()) DrawPrimCur_boolean_helpers(arc_cuts, *shapeCurs, viewport);
}

// Clearing the flag after the message keeps a second end from repeating it; only another build can
// set it again.
void st_ArcData::EndMore() {
  if (unwritten) sys.ObjDefer()->MessageError(ARC_NOT_WRITTEN, nullptr);
  unwritten = false;
}

void BuildArc(st_ArcData& d, st_MeshEditOp*) {
  d.boolean.Refresh_curpol_mode(*d.layer);
  d.boolean.RefreshButtons();
  CSys<double> cs;
  ArcTool& tool = *d.tool;
  // Assumes failure as soon as the input has begun. The flag is cleared further down once a curve
  // exists, so every way past that point without a curve leaves it set for EndMore.
  d.unwritten = tool.Phase() > 0;
  if (tool.IsValidArc() && tool.CalcToolCSys(cs) && lw_wrap.object) {
    d.out->BuildBegin(*lw_wrap.object);
    d.shapeCurs->Reset();
    tool.Refresh();
    // The frame is computed a second time because Refresh may have changed the input since the
    // test above; radius and angle are likewise read after it.
    tool.CalcToolCSys(cs);
    const ArcToolSize* size = tool.SizeRec();
    const double r = tool.Radius(), a = tool.Angle();
    const bool spiral = size && ArcNumber(size->TagAt(ArcToolSize::TAG_SPIRAL)) != 0;
    // A ratio to the start radius, not a length: with r = 2 and rEnd = 0.5 the spiral below ends
    // at radius 1.
    const double rEnd = size ? ArcNumber(size->TagAt(ArcToolSize::TAG_RADIUS_END)) : 0;
    const bool depthOn = tool.DepthType() == 1;
    const double depth = ArcNumber(tool.TagAt(CsTool::TAG_DEPTH));
    const Tag* colourTag = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
    const int colour = colourTag ? colourTag->Int() : -1;
    int i = -1;
    // Three shapes: a spiral, flat in 2D since its depth is then passed as 0; a helix, which is a
    // spring with the same radius at both ends; and a plain arc. A 3D input with depth 0 and no
    // spiral falls through to the plain arc.
    if (spiral)
      i = d.shapeCurs->AddSpring(r, rEnd * r, a, depthOn ? depth : 0, colour, 1);
    else if (depthOn && depth != 0)
      i = d.shapeCurs->AddSpring(r, r, a, depth, colour, 1);
    else
      i = d.shapeCurs->AddArc(r, a, colour, 1);
    // A negative index means no curve was added, so nothing is written and unwritten stays as it
    // was set above.
    if (i >= 0) {
      d.unwritten = false;
      // Must come before the sector lines: they use the centre handle's position as it stands, so
      // the curve's points have to be in world space already.
      d.shapeCurs->TransfPointsCsToWorld(cs);
      // For the sector test below, B = 1 closes only with P = 0, B = 2 closes with any P, and B =
      // 3 closes only with P = 1. Other values of B leave the arc open.
      const int B = PrimOptInt(PrimOpt::TAG_CUR_BOOLEAN), P = PrimOptInt(PrimOpt::TAG_CUR_POL_BOOLEAN);
      Cur& c = d.shapeCurs->C(i);
      // A full circle is closed already: a spike to the centre would only damage it.
      const bool sector = ((B == 1 && P == 0) || B == 2 || (P == 1 && B == 3)) && !c.closed;
      if (sector && c.segs.count > 0 && tool.centreHnd.object) {
        // Copied before points are added. An arc running from S to E gets a line from E to the
        // centre and a second one from the centre back to S, which closes the sector.
        const Vec3<double> start = d.shapeCurs->points->Pos(c.segs.items[0]->Pnt(0));
        d.shapeCurs->AddLineSeg(i, tool.centreHnd.object->pos, 2);
        d.shapeCurs->AddLineSeg(i, start, 1);
        c.LockCurve();
      }
      // Without a work frame the ground frame is passed instead, so the writer gets a valid frame
      // either way.
      const Ucs* work = tool.WorkUcs();
      const CsArea* area = CsArea::Of(&tool);
      WritePrimCur_boolean(*d.layer, *d.cutCurs, *d.shapeCurs, arc_cuts, cs, work ? work->cs : Ucs::GroundCSys(),
                           area && area->IsPolVal(), Opt::FreezeErr(), PrimCurCopy::First, BuildTolerance());
    }
  }
  // Reached on every path, also when the input was invalid or no curve was made.
  d.test = 0;
}

int Activate_w_ArcTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_ArcData>(version, global, local, PanelArc);
}

// ---------------------------------------------------------------- the numeric panel

namespace {

// The PRIM_ID values belong to controls that PrimCurPanelGet and PrimCurPanelSet answer, so GetArc
// and SetArc have no case for them. An id added here must not collide with those.
enum : unsigned long {
  ARC_SKETCH_COLOR = PRIM_ID_SKETCH_COLOR,
  ARC_BOOL_GEOMETRY = PRIM_ID_BOOL_GEOMETRY,
  ARC_BOOL_MODE = PRIM_ID_BOOL_MODE,
  ARC_POLYGON = PRIM_ID_POLYGON,
  ARC_MODE = 0x8014,
  ARC_FREEZE_ERR = PRIM_ID_FREEZE_ERR,
  ARC_CENTER = 0x8015,
  ARC_RADIUS = 0x8016,
  ARC_ANGLE = 0x8017,
  ARC_DEPTH_TYPE = 0x8018,
  ARC_DEPTH = 0x801A,
  ARC_SPIRAL = 0x801B,
  ARC_RADIUS_END = 0x801C,
  ARC_SHOW_DIM = 0x8021,
  ARC_SHOW_ANG = 0x8022,
};

// Counts the rows without the closing zero row; the array is one longer to hold it. Adding a
// control means raising this number too.
constexpr int kArcControls = 15;
constexpr st_XPControl kArcControlRows[kArcControls + 1] = {
    {ARC_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {ARC_BOOL_GEOMETRY, "Boolean Geometry", "iChoice"},
    {ARC_BOOL_MODE, "Boolean Mode", "iChoice"},
    {ARC_POLYGON, "Polygon", "iBoolean"},
    {ARC_MODE, "Mode", "iChoice"},
    {ARC_FREEZE_ERR, "max freeze error", "distance"},
    {ARC_CENTER, "Center", "distance3"},
    {ARC_RADIUS, "Radius", "distance"},
    {ARC_ANGLE, "Angle", "angle"},
    {ARC_DEPTH_TYPE, "", "iChoice"},
    {ARC_DEPTH, "Depth", "distance"},
    {ARC_SPIRAL, "Spiral", "iBoolean"},
    {ARC_RADIUS_END, "Radius End", "percent"},
    {ARC_SHOW_DIM, "Show Dimension", "iBoolean"},
    {ARC_SHOW_ANG, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kArcDataRows = PanelRows(kArcControlRows);

const char* const kArcGeometryItems[] = {"curves", "polygons", nullptr};
const char* const kArcBoolItems[] = {"off", "add", "sub", "int", "cut", nullptr};
const char* const kArcModeItems[] = {"3point", "tangent", "angle", nullptr};
// The position in the list is the stored value: "3D" is entry 1, the value that DepthType() is
// compared with before a depth is used.
const char* const kArcDepthItems[] = {"2D", "3D", nullptr};

st_ArcData& ArcData(void* inst) { return *static_cast<st_ArcData*>(inst); }

// A tag that yields no double is left alone. The tag is marked dirty before its value is
// overwritten.
void ArcStoreDbl(Tag* t, double v) {
  if (double* p = PanelDblOf(t)) {
    t->Dirty();
    *p = v;
  }
}

// Null when the input has no size record.
Tag* ArcSizeTag(ArcTool& tool, int i) {
  ArcToolSize* s = tool.SizeRec();
  return s ? s->TagAt(i) : nullptr;
}

}  // namespace

// Returns a pointer to the live value, not a copy, or null when the control has no value at
// present.
void* GetArc(void* inst, unsigned long id) {
  st_ArcData& d = ArcData(inst);
  ArcTool& tool = *d.tool;
  bool shared = false;
  // The test is on shared, not on the pointer, so a shared control whose value is null still ends
  // here instead of falling into the switch.
  if (void* v = PrimCurPanelGet(id, d.boolean, *d.layer, true, shared); shared) return v;
  switch (id) {
    case ARC_MODE:
      return PanelIntOf(tool.TagAt(ArcTool::TAG_MODE));
    case ARC_CENTER: {
      return tool.HndPanelPos(tool.centreHnd.object);
    }
    case ARC_RADIUS:
      return PanelDblOf(ArcSizeTag(tool, ArcToolSize::TAG_RADIUS));
    case ARC_ANGLE:
      return PanelDblOf(ArcSizeTag(tool, ArcToolSize::TAG_ANGLE));
    case ARC_DEPTH_TYPE:
      return PanelIntOf(tool.TagAt(CsTool::TAG_DEPTH_TYPE));
    case ARC_DEPTH:
      return tool.DepthType() == 1 ? PanelDblOf(tool.TagAt(CsTool::TAG_DEPTH)) : nullptr;
    case ARC_SPIRAL:
      return PanelIntOf(ArcSizeTag(tool, ArcToolSize::TAG_SPIRAL));
    case ARC_RADIUS_END: {
      const Tag* sp = ArcSizeTag(tool, ArcToolSize::TAG_SPIRAL);
      // The end radius is offered only while the spiral is on, matching BuildArc, which uses it
      // for a spiral alone.
      return sp && sp->Int() != 0 ? PanelDblOf(ArcSizeTag(tool, ArcToolSize::TAG_RADIUS_END)) : nullptr;
    }
    case ARC_SHOW_DIM:
      return PanelIntOf(ArcOptTag(ArcObjOpt::TAG_SHOW_DIM));
    case ARC_SHOW_ANG:
      return PanelIntOf(ArcOptTag(ArcObjOpt::TAG_SHOW_ANG));
    default:
      return nullptr;
  }
}

// Shared controls are tried first, then bad numbers are refused, then the value is stored. An
// unknown id or a refused number returns without PanelSet; a null value changes nothing in the
// switch but still reaches it.
int SetArc(void* inst, unsigned long id, void* value) {
  st_ArcData& d = ArcData(inst);
  ArcTool& tool = *d.tool;
  if (PrimCurPanelSet(id, value, d.boolean)) return LwTool::PanelSet(inst);
  // Both readers dereference value unchecked, so they may be called only after a null test, as
  // every case below does.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ARC_RADIUS:
    case ARC_ANGLE:
    case ARC_DEPTH:
    case ARC_RADIUS_END:
      if (LwTool::RefuseNotANumber(value)) return HS_XPRC_NONE;
      break;
    default:
      break;
  }
  switch (id) {
    case ARC_MODE:
      if (value) tool.ChangeMode(intOf());
      break;
    case ARC_CENTER:
      // The panel gives the centre in the user frame, so it is converted first. The whole tool
      // frame then moves to the new origin, not just the centre handle; a failed conversion moves
      // nothing.
      if (const double* w = value ? tool.ConvHndPosUCStoLW(static_cast<const double*>(value)) : nullptr) {
        tool.DirtyRecur();
        tool.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
      }
      break;
    case ARC_RADIUS:
      // The radius goes through the tool, while the angle below is stored straight into its tag.
      if (value) tool.ChangeRadius(dblOf());
      break;
    case ARC_ANGLE:
      if (value) ArcStoreDbl(ArcSizeTag(tool, ArcToolSize::TAG_ANGLE), dblOf());
      break;
    case ARC_DEPTH_TYPE:
      // Wrapped to the two entries of kArcDepthItems, so the stored type is 0 or 1.
      if (value) PanelStoreInt(tool.TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(intOf(), 2));
      break;
    case ARC_DEPTH:
      if (value) ArcStoreDbl(tool.TagAt(CsTool::TAG_DEPTH), dblOf());
      break;
    case ARC_SPIRAL:
      if (value) PanelStoreInt(ArcSizeTag(tool, ArcToolSize::TAG_SPIRAL), intOf());
      break;
    case ARC_RADIUS_END:
      if (value) ArcStoreDbl(ArcSizeTag(tool, ArcToolSize::TAG_RADIUS_END), dblOf());
      break;
    case ARC_SHOW_DIM:
      if (value) PanelStoreInt(ArcOptTag(ArcObjOpt::TAG_SHOW_DIM), intOf());
      break;
    case ARC_SHOW_ANG:
      if (value) PanelStoreInt(ArcOptTag(ArcObjOpt::TAG_SHOW_ANG), intOf());
      break;
    default:
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

// The record is not needed here, since GetArc and SetArc receive it with each call. The hints
// attach an item list to each choice row; a choice row added to the table needs its list here as
// well.
LWXPanelID PanelArc(void* inst) {
  (void)inst;
  PanelHints hints;
  hints.Items(ARC_SKETCH_COLOR, kPanelSketchItems)
      .Items(ARC_BOOL_GEOMETRY, kArcGeometryItems)
      .Items(ARC_BOOL_MODE, kArcBoolItems)
      .Items(ARC_MODE, kArcModeItems)
      .Items(ARC_DEPTH_TYPE, kArcDepthItems)
      .Divider(ARC_POLYGON)
      .Divider(ARC_FREEZE_ERR)
      .Divider(ARC_RADIUS_END);
  return LwTool::MakePanel(kArcControlRows, kArcDataRows, hints.End(), GetArc, SetArc);
}
