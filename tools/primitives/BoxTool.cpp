/*
 * Runs the interactive box tool: the constructor ties the rectangle input, the shape library and
 * the boolean buttons to the options, and a host edit goes through Compute to BuildBox. Kinds 0
 * and 1 are made by BoxObj's static builders, the others from the library's current preset; both
 * roads fill a local object that WritePrimPol then takes. The record's test is 1 from construction
 * and 0 after a build.
 */
#include "tools/primitives/BoxTool.h"

#include "cells/Tag.h"
#include "document/BoxPrim.h"
#include "document/GObj.h"
#include "document/LwGObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/OldLibFile.h"
#include "tools/library/Shape3D.h"
#include "tools/primitives/BoxObj.h"

namespace {

int BoxInt(int i, int def) {
  const Tag* t = BoxOptTag(i);
  return t ? t->Int() : def;
}

// The current preset of a library block with presets, its index wrapped into them; null when
// there are none or it cannot be loaded.
const Shape* BoxPreset(CShapeLibrary& lib) {
  // The wrapped index is written back into the library block, so this changes state even where it
  // is called only as a check, as in DrawMore. The count is tested first because with 0 presets
  // there is nothing to wrap into.
  if (!lib.cur || lib.PresetCount() == 0) return nullptr;
  lib.cur->fileIndex = WrapIndex(lib.cur->fileIndex, lib.PresetCount());
  if (!lib.IsPresetValid(lib.cur->fileIndex)) return nullptr;
  int index = -1;
  OldLibFile* file = lib.ShapeM(index);
  return file ? file->ShapeC() : nullptr;
}

// A library shape in unit coordinates fitted into the rectangle and the depth (a 2D shape made a
// face and extruded by a non-zero depth); false when there is none.
bool BuildBoxShape(st_BoxData& d, GObj& obj, int kind, double t) {
  Shape* shape = const_cast<Shape*>(BoxPreset(*d.lib));
  if (!shape || !lw_wrap.object) return false;
  d.out->BuildBegin(*lw_wrap.object);
  CSys<double> f;
  d.tool->CalcTransfCSysXY(f);
  if (kind == 2) {
    Curs* src = shape->CursM();
    if (!src) return true;
    obj.curs.AddCurs(*obj.curs.points, *src);
    obj.groups.Alloc(2, t);
    const Vec3<double> up(0, 0, 1);
    if (PrimPolGeometry() == 1) {
      GObj::CONVERT_Groups_Nurbs(obj.polys, obj.groups, true, up, t);
    } else if (!GObj::CONVERT_Groups_Polys(obj.polys, obj.groups, Opt::FreezeErr(), true, up, t, nullptr)) {
      // A shape whose holes cross its outline would cover them: no box.
      obj.ResetGeom();
      return true;
    }
    // The faces are made in the shape's own plane with z as their normal, so the move into the
    // rectangle's frame has to wait until after the conversion. The extrusion comes last, as it
    // runs along f.K, an axis of that frame.
    obj.polys.TransfRightCStoPlatfCS(f);
    if (PrimPolDepth(*d.tool) != 0) {
      obj.polys.ResetTopo();
      obj.polys.topoPol.AllocPntPolI();
      obj.ExtrudeUV(nullptr, f.K, 0, t, nullptr);
    }
    return true;
  }
  if (const Polys* polys = shape->PolysMP()) obj.polys.AddPolysNurbsUV(*polys, true, false, false);
  obj.polys.TransfRightCStoPlatfCS(f);
  return true;
}

}  // namespace

st_BoxData::st_BoxData() {
  OPTIONS* o = options.object;
  Opt* opt = g_opt.object;
  lib = new CShapeLibrary();
  const GlobalOpt* g = opt ? opt->Global() : nullptr;
  lib->IniElemRootPathNotify(out, g ? g->PresetPath() : "", SSlave<Cell>());
  if (o) {
    // The position in this list is the kind: ChangeLibIndex_LOCK below picks a block by the value
    // of the Prim option.
    for (st_LIB_OPTIONS* block : {&o->lib704, &o->lib736, &o->lib768, &o->lib800}) lib->libTable.Add(block, 4);
    lib->ChangeLibIndex_LOCK(WrapIndex(BoxInt(BoxObjOpt::TAG_PRIM, 0), ec_BoxPrim::COUNT), true);
  }

  input = tool = Own(new RectTool());
  if (Tag* mode = BoxOptTag(BoxObjOpt::TAG_MODE)) tool->IniModeSize(*mode, false);
  if (Tag* size = Opt::OptTag(Opt::TAG_RECT_SIZE)) tool->SetSize(*size);
  ConnectToolDepth(*tool);
  InitPrimPolBoolean(boolean, *tool);
  tool->ReadyRectTool(BoxOptTag(BoxObjOpt::TAG_ORIENT_HV), lib);
  test = 1;
}

// The library is not handed to Own as the input is, so it is deleted here.
st_BoxData::~st_BoxData() { delete lib; }

void st_BoxData::Compute(st_MeshEditOp* op) { BuildBox(*this, op); }

void st_BoxData::DrawMore(Viewport& viewport) {
  tool->DrawHelpers(viewport, false, BoxInt(BoxObjOpt::TAG_SHOW_DIM, 0) != 0);
  if (BoxPreset(*lib)) out->WriteMatColours();
}

void BuildBox(st_BoxData& d, st_MeshEditOp*) {
  d.boolean.RefreshButtons(d.layer, PrimPolGeometry() == 0);
  RectTool& tool = *d.tool;
  const double t = BuildTolerance();
  CSys<double> cs;
  // cs is filled only to learn whether the input has a frame. A side equal to the tolerance builds
  // nothing either.
  if (tool.IsPhased() && tool.X() > t && tool.Y() > t && tool.CalcToolCSys(cs)) {
    LwGObj obj(*d.out);
    const int kind = WrapIndex(BoxInt(BoxObjOpt::TAG_PRIM, 0), ec_BoxPrim::COUNT);
    if (kind <= 1) {
      // Kinds 0 and 1 begin the build here; BuildBoxShape begins it itself, once it has found a
      // shape.
      if (lw_wrap.object) d.out->BuildBegin(*lw_wrap.object);
      ec_PolysType type;
      type.value = PrimPolGeometry();
      ec_BoxPrim prim;
      prim.value = kind;
      BoxObj::AllocBox(obj, type, prim, tool.X(), tool.Y(), PrimPolDepth(tool), PrimPolSketchColor(),
                       get_active_UVmap_name(), PrimPolUv());
    } else {
      BuildBoxShape(d, obj, kind, t);
    }
    WritePrimPol(obj, tool, *d.layer, Opt::FreezeErr());
  }
  d.test = 0;
}

int Activate_w_BoxTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_BoxData>(version, global, local, PanelBox);
}
