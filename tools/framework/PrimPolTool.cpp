/*
 * Serves polygon primitive tools in two ways: it builds and writes their bodies, and it answers
 * their numeric panels. For a build, the stores are read first. A body made in local coordinates
 * is then mapped through the tool's frame and handed to a writer with the boolean mode, the work
 * plane and the layer to cut against. Panel reads and changes go to the same option tags and UV
 * record that the writers use, so a change takes effect at the next build. Each option lookup has
 * a fallback for missing options.
 */
#include "tools/framework/PrimPolTool.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/DocOpt.h"
#include "document/GObj.h"
#include "document/PrimObj.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "mesh/SketchColor.h"
#include "mesh/cut/RtBool.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/ToolSubCells.h"
#include "view/Ucs.h"

namespace {

BoolObjOpt* PrimPolBoolOpt() { return TagValueAs<BoolObjOpt>(Opt::OptTag(Opt::TAG_BOOL_OPT)); }

// Null when the options hold no BoolObjOpt, so a missing cell and a missing tag look the same to
// callers.
Tag* PrimPolBoolTag(int i) {
  BoolObjOpt* b = PrimPolBoolOpt();
  return b ? b->TagAt(i) : nullptr;
}

}  // namespace

BTool* st_PrimPolData::ToolM() { return input; }

void st_PrimPolData::ReadStores(st_MeshEditOp* op) { ReadPrimPolStores(*snapIn, *out, *snap, *layer, op); }

void ReadPrimPolStores(LwElements& snapIn, LwElements& out, CSnap& snap, GObj& layer, st_MeshEditOp* op,
                       unsigned outType) {
  snapIn.AddLwMesh(0, 0, LwToolData::SnapLayers(), op);
  out.AddLwMesh(1, int(outType), 0, op);
  snap.ResetGeom();
  snap.AllocObjectTopo(false);
  layer.ResetGeom();
  layer.AllocVolumesUV(true, false);
}

int PrimPolGeometry() { return PanelIntVal(Opt::OptTag(Opt::TAG_POLYGONS_NURBS)); }

int PrimPolSketchColor() {
  const Tag* t = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
  return t ? t->Int() : -1;
}

// The fallback is one static record, so callers get a valid reference even without options.
// Whatever is written into it is seen by the next call that finds no options.
st_UV_OPTIONS& PrimPolUv() {
  static st_UV_OPTIONS none{};
  OPTIONS* o = options.object;
  return o ? o->uv656 : none;
}

double PrimPolDepth(const CsTool& tool) {
  // A stored depth counts only with depth type 1: a "Depth" of 5 under type 0 still gives 0, which
  // WritePrimPol treats as flat.
  return tool.DepthType() == 1 ? RectTool::TagNumber(tool.TagAt(CsTool::TAG_DEPTH)) : 0;
}

void WritePrimPol(GObj& obj, CsTool& tool, GObj& layer, double freezeErr) {
  CSys<double> w;
  // When no tool frame can be calculated the axis is left alone, but the transform below still
  // runs with w.
  if (tool.CalcToolCSys(w)) w.K = -w.K;
  obj.polys.TransfAuto(w);
  const BoolObjOpt* b = PrimPolBoolOpt();
  const bool flat = PrimPolDepth(tool) == 0;
  const Ucs* work = tool.WorkUcs();
  // Without boolean options the mode and the reduction are both 0; without a work plane the ground
  // frame stands in.
  obj.WriteLegacy(RtBoolOf(b ? b->BoolMode() : 0), flat, freezeErr, b ? b->Reduce() : 0, &layer,
                  work ? work->cs : Ucs::GroundCSys(), false, BuildTolerance(), &PrimPolUv());
}

void InitPrimPolBoolean(AutoBool_pol& boolean, CsTool& tool, bool withDepth) {
  Tag* mode = PrimPolBoolTag(BoolObjOpt::TAG_BOOL_MODE);
  // Without the mode tag the buttons are not initialized at all. Otherwise depth stays an empty
  // reference unless the caller asked for it.
  if (!mode) return;
  SSlave<Tag> depth;
  if (withDepth) depth = tool.TagAt(CsTool::TAG_DEPTH);
  boolean._Initialize(&tool, *mode, depth);
}

void DrawPrimPol(_PrimObj& prim, const CSys<double>& c, bool flip, CsTool& tool, GObj& layer, double freezeErr,
                 int reduce, st_UV_OPTIONS* uv) {
  // The frame is applied before the flip, so flip reverses the polygons already mapped. Unlike
  // WritePrimPol, this takes reduce and uv from the caller instead of reading the options.
  prim.polys.TransfRightCStoPlatfCS(c);
  if (flip) prim.polys.Flip();
  const BoolObjOpt* b = PrimPolBoolOpt();
  const Ucs* work = tool.WorkUcs();
  prim.Draw(true, RtBoolOf(b ? b->BoolMode() : 0), freezeErr, reduce, &layer, work ? work->cs : Ucs::GroundCSys(),
            false, BuildTolerance(), uv);
}

int PrimPolReduce() {
  const BoolObjOpt* b = PrimPolBoolOpt();
  return b ? b->Reduce() : 0;
}

void* PrimPolPanelGet(unsigned long id, bool& handled) {
  // Set up front and cleared only by the default case of UvBlockPanelGet. A null result with
  // handled true therefore means a known control that has no value at present.
  handled = true;
  const bool polygons = PrimPolGeometry() == 0;
  st_UV_OPTIONS& uv = PrimPolUv();
  switch (id) {
    case PRIM_POL_ID_SKETCH_COLOR:
      return PanelIntOf(Opt::OptTag(Opt::TAG_SKETCH_COLOR));
    case PRIM_POL_ID_SURFACE:
      return get_surfindex(get_active_surface_name());
    case PRIM_POL_ID_GEOMETRY:
      return PanelIntOf(Opt::OptTag(Opt::TAG_POLYGONS_NURBS));
    case PRIM_POL_ID_BOOL_MODE:
      return polygons ? PanelIntOf(PrimPolBoolTag(BoolObjOpt::TAG_BOOL_MODE)) : nullptr;
    // Depends on the boolean mode: with mode 0 there is nothing to reduce, so the control has no
    // value.
    case PRIM_POL_ID_REDUCE:
      return PanelIntVal(PrimPolBoolTag(BoolObjOpt::TAG_BOOL_MODE)) != 0
                 ? PanelIntOf(PrimPolBoolTag(BoolObjOpt::TAG_REDUCE))
                 : nullptr;
    default:
      return UvBlockPanelGet(uv, id, polygons, handled);
  }
}

void* UvBlockPanelGet(st_UV_OPTIONS& uv, unsigned long id, bool shown, bool& handled) {
  handled = true;
  switch (id) {
    case PRIM_POL_ID_UV_ACTIVE:
      // Each level needs the ones before it: with Active on and RealWorld off, the first two
      // controls have values and both sizes are null.
      return shown ? &uv.Active : nullptr;
    case PRIM_POL_ID_UV_REAL_WORLD:
      return shown && uv.Active ? &uv.RealWorld : nullptr;
    case PRIM_POL_ID_UV_SIZE_U:
      return shown && uv.Active && uv.RealWorld ? &uv.SizeU : nullptr;
    case PRIM_POL_ID_UV_SIZE_V:
      return shown && uv.Active && uv.RealWorld ? &uv.SizeV : nullptr;
    default:
      handled = false;
      return nullptr;
  }
}

bool PrimPolPanelSet(unsigned long id, void* value) {
  // A null value changes no setting, yet the id still counts as handled and the answer is true.
  st_UV_OPTIONS& uv = PrimPolUv();
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  switch (id) {
    case PRIM_POL_ID_SKETCH_COLOR:
      if (value) PanelStoreInt(Opt::OptTag(Opt::TAG_SKETCH_COLOR), WrapIndex(intOf(), kSketchColorCount));
      // Of the shared controls, only the sketch color saves the options right here; the other
      // cases just change them in memory.
      SaveOptions(options, g_opt);
      return true;
    case PRIM_POL_ID_SURFACE:
      if (value) set_active_surface(intOf());
      return true;
    case PRIM_POL_ID_GEOMETRY:
      if (value) PanelStoreInt(Opt::OptTag(Opt::TAG_POLYGONS_NURBS), WrapIndex(intOf(), 2));
      return true;
    case PRIM_POL_ID_BOOL_MODE:
      if (value) PanelStoreInt(PrimPolBoolTag(BoolObjOpt::TAG_BOOL_MODE), WrapIndex(intOf(), 4));
      return true;
    case PRIM_POL_ID_REDUCE:
      if (value) PanelStoreInt(PrimPolBoolTag(BoolObjOpt::TAG_REDUCE), intOf());
      return true;
    default:
      return UvBlockPanelSet(uv, id, value);
  }
}

bool UvBlockPanelSet(st_UV_OPTIONS& uv, unsigned long id, void* value) {
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  switch (id) {
    case PRIM_POL_ID_UV_ACTIVE:
      if (value) uv.Active = intOf();
      return true;
    case PRIM_POL_ID_UV_REAL_WORLD:
      // Applies the same conditions as UvBlockPanelGet, so a change to a control that has no value
      // is dropped while true is still returned.
      if (value && uv.Active) uv.RealWorld = intOf();
      return true;
    case PRIM_POL_ID_UV_SIZE_U:
    case PRIM_POL_ID_UV_SIZE_V:
      if (value && uv.Active && uv.RealWorld) {
        // A reference into the caller's memory, not a copy: an entered -2.5 becomes 0 there as
        // well as in the stored size.
        double& v = *static_cast<double*>(value);
        if (v < 0) v = 0;
        (id == PRIM_POL_ID_UV_SIZE_U ? uv.SizeU : uv.SizeV) = v;
      }
      return true;
    default:
      return false;
  }
}

int PrimPolSurfCount(void*) { return get_surfcount(nullptr); }
const char* PrimPolSurfName(void*, int i) { return get_surfname(nullptr, i); }
