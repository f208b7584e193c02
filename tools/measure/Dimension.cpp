/*
 * Turns measured geometry into tagged polygons in the host's mesh and fills the stores the
 * measuring tools work on. WriteDimensionAt first makes points and passes their ids to
 * WriteDimension, which makes the polygon and then tags it. Colour and unit are taken from the
 * shared options at the moment of writing, so a panel change affects the next polygon and not
 * those already written. The angle and area records each build a store and a snap engine over it,
 * and both read through ReadDimensionStores.
 */
#include "tools/measure/Dimension.h"

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/WrapIndex.h"
#include "foundation/text/DynamicString.h"
#include "host/LwElements.h"
#include "math/RandomSeam.h"
#include "mesh/SketchColor.h"
#include "options/GlobalOpt.h"
#include "options/Options.h"
#include "tools/construction/AngleTool.h"
#include "tools/framework/CSnap.h"

const char* const kDimensionUnitItems[] = {"SI", "English", nullptr};

int* DimensionUnitM() {
  Tag* t = GlobalOpt::UnitsTag(UnitsData::TAG_SYSTEM);
  return t ? t->IntM() : nullptr;
}

void SetDimensionUnit(int v) {
  Tag* t = GlobalOpt::UnitsTag(UnitsData::TAG_SYSTEM);
  // The wrap keeps the index inside the 13 systems: -1 becomes 12 and 13 becomes 0. Without the
  // options tree the choice is dropped.
  if (int* u = t ? t->IntDirt() : nullptr) *u = WrapIndex(v, ec_DistUnits::COUNT);
}

const char* DimensionColour(bool random) {
  if (random) return sketchCOLOR[RandomDraw() % kSketchColorCount];
  const OPTIONS* o = options.object;
  // Missing options give -1, which fails the range test below and so means no colour.
  const int c = o ? o->i464 : -1;
  // A damaged options file may hold any number: only a row of the table names a colour.
  return c >= 0 && c < kSketchColorCount ? sketchCOLOR[c] : nullptr;
}

void DimensionUnit(char (&buf)[8]) {
  const Tag* system = GlobalOpt::UnitsTag(UnitsData::TAG_SYSTEM);
  // Without the options tree the text is "0". Indexes up to 12 need three bytes with the
  // terminator, well within the eight.
  WSPrintf(buf, sizeof buf, "%d", system ? system->Int() : 0);
}

st_GCorePolygon* WriteDimension(st_MeshEditOp* op, e_DimKind kind, st_GCoreVertex* const* ids, int count,
                                bool randomColour) {
  if (!op || !op->state || !op->addTypedPolygon || !ids || count <= 0) return nullptr;
  st_GCorePolygon* pol = op->addTypedPolygon(op->state, LW_WDIM, nullptr, DIMENSION_SURFACE, count, ids);
  // A host without setPolygonTag still gets its polygon, only untagged.
  if (!pol || !op->setPolygonTag) return pol;
  // A distance or an angle gets no kind tag here.
  if (kind == DIM_AREA) op->setPolygonTag(op->state, pol, LW_WARE, "true");
  if (kind == DIM_VOLUME) op->setPolygonTag(op->state, pol, LW_WVOL, "true");
  // A null colour leaves the COLR tag off altogether.
  if (const char* colour = DimensionColour(randomColour)) op->setPolygonTag(op->state, pol, LW_COLR, colour);
  if (kind != DIM_ANGLE) {
    char unit[8];
    DimensionUnit(unit);
    op->setPolygonTag(op->state, pol, LW_UNIT, unit);
  }
  return pol;
}

st_GCorePolygon* WriteDimensionAt(st_MeshEditOp* op, e_DimKind kind, const Vec3<double>* positions, int count) {
  if (!op || !op->state || !op->addPoint || !positions || count <= 0) return nullptr;
  DynamicArray<st_GCoreVertex*> ids;
  for (int i = 0; i < count; ++i) {
    const double p[3] = {positions[i].x, positions[i].y, positions[i].z};
    st_GCoreVertex* id = op->addPoint(op->state, p);
    // One refused point ends the job before any polygon is made, so no dimension appears with
    // fewer corners than were measured.
    if (!id) return nullptr;
    ids.Add(id, count);
  }
  return WriteDimension(op, kind, ids.items, ids.count);
}

void ReadDimensionStores(LwElements& store, CSnap& snap, st_MeshEditOp* op, bool selectedOnly) {
  if (selectedOnly)
    store.AddLwMesh(1, 0, 0, op);
  else
    store.AddLwMesh(0, 0, LwToolData::SnapLayers(), op);
  // The engine's read appends: the geometry of the last read goes first.
  snap.ResetGeom();
  // The topology is built last, from the fresh store and after the old geometry is gone.
  snap.AllocObjectTopo(false);
}

void SetDimensionInputMode(HCell& tool, int tag, int mode) {
  Tag* t = tool.TagAt(tag);
  if (int* v = t ? t->IntM() : nullptr) *v = mode;
}

// The store comes first because the engine is built on a reference to it. The mode is set before
// FocusOptTags, which works on the tool as it then stands.
st_AngleData::st_AngleData() {
  lwElements = Own(new LwElements());
  snap = Own(new CSnap(*lwElements, options.ObjDefer()->snapOptions));
  angleTool = Own(new AngleTool());
  SetDimensionInputMode(*angleTool, AngleTool::TAG_MODE, 0);
  angleTool->FocusOptTags();
  test = 1;
}

BTool* st_AngleData::ToolM() { return angleTool; }

void st_AngleData::ReadStores(st_MeshEditOp* op) { ReadDimensionStores(*lwElements, *snap, op); }

st_AreaData::st_AreaData() {
  lwElements = Own(new LwElements());
  snap = Own(new CSnap(*lwElements, options.ObjDefer()->snapOptions));
  test = 1;
}

GObj* st_AreaData::LayerObj() { return snap; }

void st_AreaData::ReadStores(st_MeshEditOp* op) { ReadDimensionStores(*lwElements, *snap, op, true); }
