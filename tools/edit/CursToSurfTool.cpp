/*
 * Turns the curves read from the primary layer into polygons or NURBS surfaces, and supplies the
 * panel that steers this. ReadStores fills the element store and then the snap engine built over
 * it; Compute cuts and divides a copy of the engine's curves, groups the pieces into areas and
 * writes the result back through the same store. The panel callbacks and the build meet in the
 * global options and option tags, so a changed control reaches the next build without passing
 * through the tool's data. A press arms the build flag and the end callback clears it.
 */
#include "tools/edit/CursToSurfTool.h"

#include "cells/Tag.h"
#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/Curs.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/EditPick.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/VectorFrame.h"

// The engine is constructed over *elements, so the store has to exist first; this holds because
// elements is declared before snap in the class.
st_CursToSurfData::st_CursToSurfData()
    : elements(new LwElements()),
      snap(Own(new CSnap(*elements, options.object ? options.object->snapOptions : NoSnapOptions()))) {
  Own(elements);  // deleted after the engine over it
  test = 1;
}

// The store is filled before the engine is asked for topology, since the engine works from the
// elements the store holds.
void st_CursToSurfData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(1, 0, 0, op);
  snap->AllocObjectTopo(true);
}

void st_CursToSurfData::Compute(st_MeshEditOp*) {
  const OPTIONS* o = options.object;
  const Curs& read = snap->curs;
  // Every condition for building nothing is tested before BuildBegin, so none of these returns
  // leaves a started build behind.
  if (build != 1 || read.curves.count == 0 || !o || !lw_wrap.object) return;
  elements->BuildBegin(*lw_wrap.object);
  const int axis = read.CheckAxis();
  // With "Remove Curves" the curves go once their areas are built, not before: a build refused
  // keeps them.
  auto removeCurves = [&] {
    // Each read curve carries the index of the element it came from, and the store removes by that
    // index. The curve list can hold null entries, which are skipped.
    if (o->i1388 != 0)
      for (int i = 0; i < read.curves.count; ++i)
        if (read.curves.items[i]) elements->Remove(read.C(i).elemIndex);
  };
  // The cuts go into a copy: the read curves serve the next build as they were read.
  Curs work;
  work.AddCurs(*work.points, read);
  Container<Index> cuts;
  // Cutting and dividing are separate steps on the same copy: the cuts are put into work first,
  // then DivideCutCurs fills pieces, and only the pieces are grouped.
  work.CutCurs(cuts, EventTolerance(), axis);
  Curs pieces;
  work.DivideCutCurs(pieces, false, kCutCurNewAtCut, EventTolerance());
  CGroups groups(pieces, axis, EventTolerance());
  Vec3<double> facing(0, 0, 0);
  // The sign follows the flip option: axis 1 gives (0, 1, 0) with it on and (0, -1, 0) with it
  // off. An axis outside 0 to 2 leaves the zero vector, so the index is never out of range.
  if (axis >= 0 && axis < 3) facing[axis] = o->i1392 != 0 ? 1 : -1;
  const bool holes = o->i1384 != 0;
  const Tag* colourTag = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
  const int colour = colourTag ? colourTag->Int() : -1;
  GObj result(*elements);
  Polys& polys = result.polys;
  // Value 1 is the "nurbs" entry of kGeometryTypes. This branch has no refusal to test, so the
  // curves can go straight after the conversion.
  if (PanelIntVal(Opt::OptTag(Opt::TAG_POLYGONS_NURBS)) == 1) {
    GObj::CONVERT_Groups_Nurbs(polys, groups, holes, facing, EventTolerance());
    polys.SetSketchColor(colour);
    removeCurves();
    elements->WriteSurfaces(polys.surfs, polys.pnts);
    return;
  }
  // An area whose holes cannot be joined into it would cover them: nothing is built.
  if (!GObj::CONVERT_Groups_Polys(polys, groups, Opt::FreezeErr(), holes, facing, EventTolerance(), nullptr)) return;
  removeCurves();
  polys.topoPol.AllocPntPolI();
  polys.SetSketchColor(colour);
  if (o->i1380 != 0) {
    DynamicArray<int> parts;
    // The count is taken before the loop, so polygons that a conversion appends are not converted
    // again. ShrinkNull waits until the loop is over, because closing gaps earlier would move the
    // polygons that i still has to reach.
    const int n = polys.pols.count;
    for (int i = 0; i < n; ++i) polys._ConvertPolygonUV(parts, i, 2147483647, EventTolerance(), 0);
    polys.ShrinkNull();
  }
  elements->WritePolys(polys.pols, polys.uvMaps, nullptr);
}

void st_CursToSurfData::DrawMore(Viewport&) { setSketchSurfacesColor(); }

namespace curs_to_surf_tool {

// The first two ids are served from option tags and the four from 0x8000 on from integer fields of
// the options record; the getter and the setter both split on this.
enum : unsigned long {
  ID_GEOMETRY = 0x8404,
  ID_FREEZE_ERR = 0x8409,
  ID_CONVEX = 0x8000,
  ID_HOLES = 0x8001,
  ID_REMOVE = 0x8002,
  ID_FLIP = 0x8003,
};

constexpr st_XPControl kControls[] = {
    {ID_GEOMETRY, "Geometry Type", "iChoice"},
    {ID_FREEZE_ERR, "max freeze error", "distance"},
    {ID_CONVEX, "Convex Polygons", "iBoolean"},
    {ID_HOLES, "Make Holes", "iBoolean"},
    {ID_REMOVE, "Remove Curves", "iBoolean"},
    {ID_FLIP, "Flip Polygons", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

// The position in this list is the stored value, so the order must agree with the test for 1 in
// Compute.
const char* const kGeometryTypes[] = {"polygons", "nurbs", nullptr};

// The flat options' switch of a check box id; null for another id or without the record.
int32_t* CursToSurfFlag(unsigned long id) {
  OPTIONS* o = options.object;
  if (!o) return nullptr;
  switch (id) {
    case ID_CONVEX: return &o->i1380;
    case ID_HOLES: return &o->i1384;
    case ID_REMOVE: return &o->i1388;
    case ID_FLIP: return &o->i1392;
    default: return nullptr;
  }
}

// For the four switches the panel receives the address of the live field, not a copy. A null
// result covers a missing instance, an unknown id and a missing options record.
void* GetCursToSurf(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  switch (id) {
    case ID_GEOMETRY: return PanelIntOf(Opt::OptTag(Opt::TAG_POLYGONS_NURBS));
    case ID_FREEZE_ERR: return PanelDblOf(Opt::OptTag(Opt::TAG_FREEZE_ERR));
    default: return CursToSurfFlag(id);
  }
}

int SetCursToSurf(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  switch (id) {
    case ID_GEOMETRY:
      // The 2 is the number of entries in kGeometryTypes and has to change with that list.
      PanelStoreInt(Opt::OptTag(Opt::TAG_POLYGONS_NURBS), WrapIndex(*static_cast<int*>(value), 2));
      break;
    case ID_FREEZE_ERR: PanelStoreFreezeErr(*static_cast<double*>(value), PanelEventPixSize()); break;
    default:
      if (int32_t* flag = CursToSurfFlag(id)) {
        *flag = *static_cast<int*>(value);
        break;
      }
      // An id that matches no control leaves here, so PanelSet runs only after a value was
      // accepted.
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelCursToSurf(void*) {
  PanelHints hints;
  hints.Items(ID_GEOMETRY, kGeometryTypes).Divider(ID_FREEZE_ERR);
  return LwTool::MakePanel(kControls, kData, hints.End(), GetCursToSurf, SetCursToSurf);
}

st_CursToSurfData& Data(void* inst) { return *static_cast<st_CursToSurfData*>(inst); }

// The press is kept as the scene's event: its view gives the tolerance and the pixel size.
int DownCursToSurf(void* inst, st_LWToolEvent* event) {
  LwTool::Down(inst, event);
  st_CursToSurfData& d = Data(inst);
  // Arms the build again after EndCursToSurf cleared it. The field starts at 1, so the build at
  // activation needs no press.
  d.build = 1;
  d.test = 1;
  return 1;
}

// The options stay unsaved: the panel saved every change already.
void EndCursToSurf(void* inst, int) {
  st_CursToSurfData& d = Data(inst);
  // The engine's geometry is dropped before the store it was read from is reset.
  d.snap->ResetGeom();
  d.elements->Reset(true);
  d.test = 1;
  d.build = 0;
}

}  // namespace curs_to_surf_tool

int Activate_w_CursToSurfTool(int version, HostGlobalFunc global, void* local, void*) {
  using namespace curs_to_surf_tool;
  const int r = ActivateLwTool<st_CursToSurfData>(version, global, local, PanelCursToSurf, START_KEPT);
  // A nonzero result is handed back before local is read as a tool record.
  if (r != 0) return r;
  auto* record = static_cast<st_LWMeshEditTool*>(local);
  record->end = EndCursToSurf;
  if (st_LWToolFuncs* f = record->tools) {
    f->down = DownCursToSurf;
    // Of the slots handled here only the press keeps a function. The others are set to null after
    // ActivateLwTool has run, so nothing it put there stays.
    f->count = nullptr;
    f->handle = nullptr;
    f->adjust = nullptr;
    f->move = nullptr;
    f->up = nullptr;
    f->event = nullptr;
  }
  return 0;
}
