/*
 * Turns a rectangle, a chain of points or a circle drawn by the user into roof polygons in the
 * host layer. Each record's constructor creates its input tool and binds it to the option tags, so
 * that buttons, panel and build work on the same values. Compute hands over to the matching build,
 * which checks the input, starts the output, allocates the roof in a Roof over the output store
 * and passes it to WriteRoofTool for mapping and drawing. The options, the wrap object and the
 * scene are globals that may be absent, so they are tested before use.
 */
#include "tools/roofs/RoofTools.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "mesh/cut/RtBool.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimOpt.h"
#include "tools/roofs/Roof.h"
#include "tools/roofs/RoofOpt.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace roof_tools_detail {

// Goes through two levels: the option tag's value must be a cell, and tag i is then taken from
// that cell. The result is null when there is no such cell, so callers test it or read it through
// RoofIntOf.
Tag* RoofChildTag(int child, int i) {
  HCell* c = TagValueAs<HCell>(Opt::OptTag(child));
  return c ? c->TagAt(i) : nullptr;
}

// The default stands in only for a missing tag; a stored 0 is returned as 0.
int RoofIntOf(const Tag* t, int def) { return t ? t->Int() : def; }

int RoofSketchColor() { return RoofIntOf(Opt::OptTag(Opt::TAG_SKETCH_COLOR), -1); }

}  // namespace roof_tools_detail

using namespace roof_tools_detail;

RoofOpt* RoofToolOpt() { return TagValueAs<RoofOpt>(Opt::OptTag(Opt::TAG_ROOF)); }
Tag* RoofToolOptTag(int i) { return RoofChildTag(Opt::TAG_ROOF, i); }
Tag* RectRoofOptTag(int i) { return RoofChildTag(Opt::TAG_RECT_ROOF, i); }
Tag* LineRoofOptTag(int i) { return RoofChildTag(Opt::TAG_LINE_ROOF, i); }
Tag* NGonRoofOptTag(int i) { return RoofChildTag(Opt::TAG_NGON_ROOF, i); }

st_UV_OPTIONS& RoofToolUv() {
  static st_UV_OPTIONS none{};
  OPTIONS* o = options.object;
  return o ? o->uv1936 : none;
}

void AddRoofToolButtons(BTool& tool, bool types, int addRow, int addCol) {
  // The three buttons work on one tag with the values 0, 1 and 2, the same range that RoofPanelSet
  // wraps a typed entry into.
  if (Tag* type = RoofToolOptTag(RoofOpt::TAG_TYPE); type && types) {
    tool.AddBToolButton(1, 1, 0, 3, 0, "gab", *type);
    tool.AddBToolButton(1, 2, 0, 3, 1, "hip", *type);
    tool.AddBToolButton(1, 3, 0, 3, 2, "side", *type);
  }
  if (Tag* unify = RoofToolOptTag(RoofOpt::TAG_UNIFY)) tool.AddBToolButton(addRow, addCol, 0, 0, 0, "add", *unify);
}

void WriteRoofTool(Roof& roof, const CSys<double>* frame, CsTool& tool, GObj& layer, double tolerance) {
  // Rectangle and circle roofs are allocated in the tool's own frame and must be mapped before
  // Draw writes them. The line roof passes null because its allocation already received the work
  // plane.
  if (frame) roof.polys.TransfRightCStoPlatfCS(*frame);
  // A missing tag counts as off, so the roof is then drawn without the boolean.
  const bool unify = RoofIntOf(RoofToolOptTag(RoofOpt::TAG_UNIFY), 0) != 0;
  const Ucs* work = tool.WorkUcs();
  roof.Draw(true, unify ? e_RTBOOL_ADD : e_RTBOOL_OFF, 1.0, 1, &layer, work ? work->cs : Ucs::GroundCSys(), false,
            tolerance, nullptr);
}

void st_RoofToolData::ReadStores(st_MeshEditOp* op) { ReadPrimPolStores(*snapIn, *out, *snap, *layer, op, LW_FACE); }

// ---- the rectangle roof ----

st_RoofRectangleData::st_RoofRectangleData() {
  // Both pointers name the same object: input serves the shared base, while tool keeps the derived
  // type that the build and the drawing need.
  input = tool = Own(new RectTool());
  if (Tag* mode = RectOptTag(RectObjOpt::TAG_MODE)) tool->IniModeSize(*mode, false);
  if (Tag* size = Opt::OptTag(Opt::TAG_RECT_SIZE)) tool->SetSize(*size);
  // The type buttons fill columns 1 to 3 of row 1, so the toggle goes into column 4.
  AddRoofToolButtons(*tool, true, 1, 4);
  if (Tag* hv = RectRoofOptTag(RectRoofObjOpt::TAG_ORIENT_HV))
    if (Tag* mine = tool->TagAt(CsTool::TAG_ORIENT_HV)) mine->ConnectOptRecur(*hv);
  tool->FocusOptTags();
  test = 1;
}

void st_RoofRectangleData::Compute(st_MeshEditOp* op) { BuildRoofRectangle(*this, op); }

void st_RoofRectangleData::DrawMore(Viewport& viewport) {
  tool->DrawHelpers(viewport, false, options.object && options.object->i2000 != 0);
}

void BuildRoofRectangle(st_RoofRectangleData& d, st_MeshEditOp*) {
  RectTool& tool = *d.tool;
  const double t = BuildTolerance();
  CSys<double> f;
  RoofOpt* opt = RoofToolOpt();
  // CalcToolCSys comes last so that f is computed only for a usable rectangle; f is read nowhere
  // outside this branch. A side no longer than the tolerance builds nothing.
  if (opt && tool.X() > t && tool.Y() > t && tool.IsPhased() && tool.CalcToolCSys(f)) {
    Roof roof(*d.out);
    if (lw_wrap.object) d.out->BuildBegin(*lw_wrap.object);
    tool.Refresh();
    // X and Y are tested above as plain lengths, and the signs put back the direction of the drag:
    // an X of 4 with a SignX of -1 is passed as -4. Only a successful allocation is drawn.
    if (roof.AllocRectRoofUV(*opt, tool.Mode(), tool.OrientHV(), tool.X() * tool.SignX(), tool.Y() * tool.SignY(),
                             RoofSketchColor(), get_active_UVmap_name(), RoofToolUv()))
      WriteRoofTool(roof, &f, tool, *d.layer, t);
  }
  // Cleared on every path, also when the input was unusable and no roof was made.
  d.test = 0;
}

// The three activation functions differ only in the record type and the panel function they pass
// on.
int Activate_w_RoofRectangleTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_RoofRectangleData>(version, global, local, PanelRoofRectangle);
}

// ---- the line roof ----

st_RoofLineData::st_RoofLineData() {
  input = tool = Own(new NetTool());
  ec_NetMode mode;
  mode.value = 1;
  tool->IniMode(mode);
  // The tag is fetched once and serves both the tool's side setting and the three side buttons
  // below, which keeps them in step.
  Tag* side = LineRoofOptTag(LineRoofObjOpt::TAG_SIDE);
  if (side) tool->SetSide(*side);
  if (Tag* width = LineRoofOptTag(LineRoofObjOpt::TAG_WIDTH)) tool->SetWidth(*width);
  AddRoofToolButtons(*tool, true, 1, 4);
  if (side) {
    tool->AddBToolButton(2, 1, 0, 3, NetTool::SIDE_LEFT, "left", *side);
    tool->AddBToolButton(2, 2, 0, 3, NetTool::SIDE_RIGHT, "right", *side);
    tool->AddBToolButton(2, 3, 0, 3, NetTool::SIDE_CENT, "cent", *side);
  }
  tool->FocusOptTags();
  test = 1;
}

void st_RoofLineData::Compute(st_MeshEditOp* op) { BuildRoofLine(*this, op); }

void st_RoofLineData::DrawMore(Viewport& viewport) {
  // The scene may be missing, which only turns the first flag off; without options nothing is
  // drawn at all.
  const LwScene* s = lw_scene.object;
  const OPTIONS* o = options.object;
  if (!o) return;
  tool->DrawHelpers(viewport, s && (s->event.flags & 1) != 0, o->i1984 != 0, o->i1988 != 0, o->i1992 != 0,
                    o->i1996 != 0, true);
}

void BuildRoofLine(st_RoofLineData& d, st_MeshEditOp*) {
  NetTool& tool = *d.tool;
  VectorArray<Vec3<double>, double> chain;
  RoofOpt* opt = RoofToolOpt();
  // A roof along a line needs at least one segment, hence two points. The test also guarantees
  // that items[0] exists for the closing step.
  if (opt && tool.ExportChain(chain, nullptr, nullptr, nullptr) && chain.count >= 2) {
    Roof roof(*d.out);
    // A locked chain is closed by repeating its first point at the end: a, b, c becomes a, b, c,
    // a.
    if (tool.Locked() != 0) chain.Add(chain.items[0], chain.count + 1);
    if (lw_wrap.object) d.out->BuildBegin(*lw_wrap.object);
    const Ucs* work = tool.WorkUcs();
    if (roof.AllocLineRoofUV(*opt, chain, tool.Side(), tool.Width(), RoofSketchColor(),
                             work ? work->cs : Ucs::GroundCSys(), get_active_UVmap_name(), RoofToolUv()))
      WriteRoofTool(roof, nullptr, tool, *d.layer, BuildTolerance());
  }
  d.test = 0;
}

int Activate_w_RoofLineTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_RoofLineData>(version, global, local, PanelRoofLine);
}

// ---- the polygon roof ----

st_RoofCircleData::st_RoofCircleData() {
  input = tool = Own(new CircTool());
  if (Tag* mode = NGonRoofOptTag(NGonRoofObjOpt::TAG_MODE)) tool->IniMode(*mode, false);
  // The polygon roof offers no type choice, so its toggle can take the first place, row 0 and
  // column 0.
  AddRoofToolButtons(*tool, false, 0, 0);
  tool->FocusOptTags();
  test = 1;
}

void st_RoofCircleData::Compute(st_MeshEditOp* op) { BuildRoofCircle(*this, op); }

void st_RoofCircleData::DrawMore(Viewport& viewport) {
  tool->DrawHelpers(viewport, false, RoofIntOf(CylOptTag(CylObjOpt::TAG_SHOW_DIM), 0) != 0);
}

void BuildRoofCircle(st_RoofCircleData& d, st_MeshEditOp*) {
  CircTool& tool = *d.tool;
  CSys<double> f;
  RoofOpt* opt = RoofToolOpt();
  if (opt && tool.IsPhased() && tool.CalcToolCSys(f)) {
    Roof roof(*d.out);
    if (lw_wrap.object) d.out->BuildBegin(*lw_wrap.object);
    tool.Refresh();
    // The allocation takes the second radius by pointer, so the value needs a variable that lives
    // through the call.
    const double radiusB = tool.RadiusB();
    // Without their tags the tip edge setting falls back to 0 and the number of sides to 8.
    if (roof.AllocCircRoofUV(*opt, tool.Mode(), RoofIntOf(NGonRoofOptTag(NGonRoofObjOpt::TAG_TIP_EDGE), 0),
                             tool.RadiusA(), &radiusB, RoofIntOf(NGonRoofOptTag(NGonRoofObjOpt::TAG_SIDES), 8),
                             RoofSketchColor(), get_active_UVmap_name(), RoofToolUv()))
      WriteRoofTool(roof, &f, tool, *d.layer, BuildTolerance());
  }
  d.test = 0;
}

int Activate_w_RoofCircleTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_RoofCircleData>(version, global, local, PanelRoofCircle);
}
