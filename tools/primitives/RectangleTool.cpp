/*
 * Writes the rectangle drawn with RectTool into the layer, as a closed polyline or as a library
 * shape stretched into it. The constructor ties the tool, the library and the boolean choice to
 * the option tags. Each build gathers its curves in shapeCurs and hands them to
 * WritePrimCur_boolean together with rect_cuts. DrawMore later draws the boolean marks from those
 * same two, so they must keep their contents between builds.
 */
#include "tools/primitives/RectangleTool.h"

#include "cells/Tag.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/OldLibFile.h"
#include "view/LwViewport.h"
#include "view/Ucs.h"

VectorArray<Vec3<double>, double> rect_cuts;

namespace {

int RectInt(int i, int def) {
  const Tag* t = RectOptTag(i);
  return t ? t->Int() : def;
}

// The library shape of the current block stretched into the rectangle; false when the block
// lists no file or its preset cannot be loaded.
bool AddLibraryShape(st_RectangleData& d) {
  CShapeLibrary& lib = *d.lib;
  // The empty list is ruled out first, because there is no valid index to wrap into it.
  if (!lib.cur || lib.files.count == 0) return false;
  // A stored index may lie beyond the present file list, so it is brought into range and written
  // back before use.
  lib.cur->fileIndex = WrapIndex(lib.cur->fileIndex, lib.files.count);
  if (!lib.IsPresetValid(lib.cur->fileIndex)) return false;
  int index = -1;
  OldLibFile* file = lib.ShapeM(index);
  const Shape* shape = file ? file->ShapeC() : nullptr;
  // The library answers any file class; only a curve shape has curves to stretch.
  Curs* src = shape ? const_cast<Shape*>(shape)->CursM() : nullptr;
  CSys<double> frame;
  if (!src || !d.tool->CalcTransfCS(frame, false)) return false;
  d.shapeCurs->AddCurs(*d.shapeCurs->points, *src);
  // The mapping covers everything in shapeCurs. That is right only because BuildRectangle empties
  // the set first, leaving just this shape's points in it.
  d.shapeCurs->TransfPointsCsToWorld(frame);
  return true;
}

}  // namespace

st_RectangleData::st_RectangleData() {
  OPTIONS* o = options.object;
  Opt* opt = g_opt.object;
  cutCurs = new Curs();
  shapeCurs = new Curs();

  lib = new CShapeLibrary();
  const GlobalOpt* g = opt ? opt->Global() : nullptr;
  lib->IniElemRootPathNotify(out, g ? g->PresetPath() : "", SSlave<Cell>());
  if (o) {
    for (st_LIB_OPTIONS* block : {&o->lib556, &o->lib588, &o->lib620}) lib->libTable.Add(block, 4);
    lib->ChangeLibIndex_LOCK(RectInt(RectObjOpt::TAG_PRIM, 0), true);
  }

  tool = Own(new RectTool());
  // The tool goes before the curves and the library.
  Own(cutCurs);
  Own(shapeCurs);
  Own(lib);
  if (Tag* mode = RectOptTag(RectObjOpt::TAG_MODE)) tool->IniModeSize(*mode, false);
  if (Tag* size = Opt::OptTag(Opt::TAG_RECT_SIZE)) tool->SetSize(*size);
  Tag* pol = PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN);
  Tag* mode = PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN);
  Tag* ucsPol = PrimOptTag(PrimOpt::TAG_CUR_UCS_POL);
  // The three tags are passed by reference, so the boolean is bound only when all of them exist.
  if (pol && mode && ucsPol) boolean.Initialize(tool, layer, *pol, *mode, *ucsPol);
  tool->ReadyRectTool(RectOptTag(RectObjOpt::TAG_ORIENT_HV), lib);
  test = 1;
}

BTool* st_RectangleData::ToolM() { return tool; }

LwViewport& st_RectangleData::DownViewportM() {
  static LwViewport down_viewport;
  return down_viewport;
}

void st_RectangleData::Compute(st_MeshEditOp* op) { BuildRectangle(*this, op); }

void st_RectangleData::DrawMore(Viewport& viewport) {
  tool->DrawHelpers(viewport, false, RectInt(RectObjOpt::TAG_SHOW_DIM, 0) != 0);
  // The marks are limited to a rectangle in progress, since the cut points and curves of the last
  // build remain afterwards.
  if (tool->IsPhased()) DrawPrimCur_boolean_helpers(rect_cuts, *shapeCurs, viewport);
}

void BuildRectangle(st_RectangleData& d, st_MeshEditOp*) {
  // The boolean choice is brought up to date with the layer first, even when no rectangle can be
  // made below.
  d.boolean.Refresh_curpol_mode(*d.layer);
  d.boolean.RefreshButtons();
  VectorArray<Vec3<double>, double> corners;
  CSys<double> cs;
  // All of this is settled before BuildBegin, so a rectangle that cannot be calculated starts no
  // build.
  if (d.tool->CalcRectangle(corners) && d.tool->CalcToolCSys(cs) && lw_wrap.object) {
    d.out->BuildBegin(*lw_wrap.object);
    d.tool->Refresh();
    // Without this the curves of the previous build would be written again along with the new
    // ones.
    d.shapeCurs->Reset();
    // 0 draws the plain rectangle, 1 and 2 take a library shape, and any other value, such as 3,
    // leaves made false, so no curve is written.
    const int prim = RectInt(RectObjOpt::TAG_PRIM, 0);
    bool made = false;
    // A plain rectangle has no curved edge for the polygon road to follow.
    double freezeErr = 1.0;
    if (prim == 0) {
      const Tag* colour = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
      // A negative result means no curve was added.
      made = d.shapeCurs->AddPolyLine(corners, true, colour ? colour->Int() : -1, 1) >= 0;
    } else if (prim == 1 || prim == 2) {
      made = AddLibraryShape(d);
      freezeErr = Opt::FreezeErr();
    }
    // Without a work plane the ground frame takes its place in the call below.
    const Ucs* work = d.tool->WorkUcs();
    const CsArea* area = CsArea::Of(d.tool);
    if (made)
      WritePrimCur_boolean(*d.layer, *d.cutCurs, *d.shapeCurs, rect_cuts, cs, work ? work->cs : Ucs::GroundCSys(),
                           area && area->IsPolVal(), freezeErr, PrimCurCopy::All, BuildTolerance());
  }
  d.test = 0;
}

int Activate_w_RectangleTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_RectangleData>(version, global, local, PanelRectangle);
}
