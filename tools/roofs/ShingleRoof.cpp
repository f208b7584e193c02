#include "tools/roofs/ShingleRoof.h"

#include "mesh/Elements.h"
#include "mesh/Polys.h"
#include "tools/library/OldLibFile.h"
#include "tools/roofs/RoofPolygon.h"
#include "tools/roofs/RoofShapes.h"
#include "tools/roofs/ShinglePlan.h"
#include "tools/roofs/ShinglesPreset.h"

ShingleRoof::ShingleRoof(Elements& store) : _ParamObj(store), shinglePreset(new ShinglesPreset()) {
  preset = shinglePreset;
}

ShingleRoof::ShingleRoof(Elements& store, BShapeLibrary* presetLib, BShapeLibrary* shapeLib, BTool* ownerTool)
    : _ParamObj(store, presetLib, shapeLib, ownerTool), shinglePreset(new ShinglesPreset()) {
  preset = shinglePreset;
}

ShingleRoof::~ShingleRoof() {
  preset = nullptr;
  delete shinglePreset;
  shapes.Reset();
}

bool ShingleRoof::AddListFile(WFILE& file, e_LibType type) {
  if (!shinglePreset->_AddListFile_unsafe(file, type, true)) return false;
  ReAllocListShapes();
  return true;
}

bool ShingleRoof::ReplaceListFile(WFILE& file, e_LibType type) {
  const int s = shinglePreset->Selected();
  if (s < 0 || s >= shinglePreset->toolList.count) return false;
  if (!shinglePreset->_ReplaceListFile_unsafe(file, type, true)) return false;
  ReplaceListShape(s);
  return true;
}

bool ShingleRoof::RemoveListFile() {
  const int s = shinglePreset->Selected();
  if (s < 0 || s >= shinglePreset->toolList.count) return false;
  DynamicArray<int> gone;
  gone.Add(s, 1);
  shinglePreset->toolList.Delete(gone);
  shinglePreset->selected.value.value = s - 1;
  ReAllocListShapes();
  return true;
}

int FindEdg_Points(Container<DynamicArray<int>>& pointEdges, int a, int b) {
  if (a < 0 || b < 0 || a >= pointEdges.count || b >= pointEdges.count) return -1;
  const DynamicArray<int>* la = pointEdges.items[a];
  const DynamicArray<int>* lb = pointEdges.items[b];
  if (!la || !lb) return -1;
  for (int i = 0; i < la->count; ++i)
    for (int j = 0; j < lb->count; ++j)
      if (la->items[i] == lb->items[j]) return la->items[i];
  return -1;
}

void ShingleRoof::BuildShingles(Polys& out, const CSys<double>& frame, ShinglesPreset& preset, RoofShapes& shapes,
                                double tol, RoofStatistic* stat) {
  if (store->inElems.count > MAX_SHINGLE_ROOF_POLYGONS) return;
  if (stat) stat->Reset();
  int budget = MAX_SHINGLE_PIECES;
  for (int v = 0; v < volumes.objects.count; ++v) {
    Polys* mesh = volumes.objects.items[v];
    if (!mesh) continue;
    DynamicArray<int> roofPolys;
    mesh->ExportOrientedPoly(roofPolys, frame.K, 1.5697963267948967, 0.001);
    Container<RoofPolygon> roof;
    for (int r = 0; r < roofPolys.count; ++r) {
      auto* rp = new RoofPolygon(*mesh, roofPolys, roofPolys.items[r], frame, tol);
      roof.AddOwned(rp, roofPolys.count);
      rp->CreateRegLeftRighShingles(out, preset, shapes, tol, stat, &budget);
    }
    if (stat)
      for (int r = 0; r < roof.count; ++r) {
        stat->areas.Add(mesh->CalculatePolygonArea(roof.items[r]->polyIndex), roof.count);
        stat->slopeAngles.Add(roof.items[r]->slopeAngle, roof.count);
      }
  }
}
