/*
 * Keeps a list of shingle shape files in step with the shapes loaded for it, and lays shingles
 * over roof meshes. A build takes the volumes one at a time: sloped polygons are covered first,
 * then their outline edges are gathered and handled in three passes, for meeting points, run ends
 * and runs. All pieces go to one output mesh and draw on one budget. The edges refer to each other
 * by number through per-point lists, so those lists must be complete before the passes start.
 */
#include "tools/roofs/ShingleRoof.h"

#include "foundation/system/SysIO.h"
#include "mesh/Elements.h"
#include "mesh/Polys.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/OldLibFile.h"
#include "tools/roofs/RoofEdge.h"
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
  // preset and shinglePreset are the same object. The base pointer is cleared before the delete,
  // so the base destructor, which runs later, finds null and not a freed object.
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
  // Removing entry 0 leaves -1, which the range checks in ReplaceListFile and RemoveListFile
  // refuse until an entry is selected again.
  shinglePreset->selected.value.value = s - 1;
  ReAllocListShapes();
  return true;
}

void ShingleRoof::ImportPresetChecked() {
  ImportPreset();
  OldLibFile* current = presetLibrary ? presetLibrary->GetPresetMP() : nullptr;
  if (!current || !current->loaded) return;
  for (int i = 0; i < shapes.count; ++i) {
    const Shape* s = shapes.items[i];
    Path<char> path;
    // Only a shape that has a name but no readable path or no file on disk counts here. The first
    // one found ends the search, so the user gets one error box however many are missing.
    if (s && !s->loaded && !s->identifier.name.IsEmpty() &&
        (!s->RenderLoadPath(path) || !SysIO::IsFile(path.Text()))) {
      current->ReportDamagedFile();
      return;
    }
  }
}

bool ShingleRoof::ListShapesRead() const {
  for (int i = 0; i < shapes.count; ++i) {
    const Shape* s = shapes.items[i];
    if (s && !s->loaded && !s->identifier.name.IsEmpty()) return false;
  }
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
  // Set outside the volume loop, so all volumes share one allowance and do not each start with a
  // fresh one.
  int budget = MAX_SHINGLE_PIECES;
  for (int v = 0; v < volumes.objects.count; ++v) {
    Polys* mesh = volumes.objects.items[v];
    if (!mesh) continue;
    DynamicArray<int> roofPolys;
    // The limit angle is pi/2 less 0.001, just short of a right angle.
    mesh->ExportOrientedPoly(roofPolys, frame.K, 1.5697963267948967, 0.001);
    DynamicArray<bool> roofMark;
    DynamicArray<int> roofNumber;
    // Both arrays are indexed by mesh polygon. With roofPolys {4, 7}, roofNumber[7] becomes 1, the
    // index into roof, and polygons that are not sloped keep false and -1.
    for (int k = 0; k < mesh->pols.count; ++k) roofMark.Add(false, mesh->pols.count), roofNumber.Add(-1, mesh->pols.count);
    Container<RoofPolygon> roof;
    for (int r = 0; r < roofPolys.count; ++r) {
      roofMark.items[roofPolys.items[r]] = true;
      roofNumber.items[roofPolys.items[r]] = r;
      auto* rp = new RoofPolygon(*mesh, roofPolys, roofPolys.items[r], frame, tol);
      roof.AddOwned(rp, roofPolys.count);
      rp->CreateRegLeftRighShingles(out, preset, shapes, tol, stat, &budget);
    }
    if (stat)
      for (int r = 0; r < roof.count; ++r) {
        stat->areas.Add(mesh->CalculatePolygonArea(roof.items[r]->polyIndex), roof.count);
        stat->slopeAngles.Add(roof.items[r]->slopeAngle, roof.count);
      }
    Container<DynamicArray<int>> pointEdges;
    for (int k = 0; k < mesh->pnts.Count(); ++k) pointEdges.AddOwned(new DynamicArray<int>(), mesh->pnts.Count());
    Container<RoofEdge> edges;
    for (int r = 0; r < roof.count; ++r) {
      const RoofPolygon& rp = *roof.items[r];
      for (int j = 0; j < rp.SideCount(); ++j) {
        const int a = rp.OutlinePoint(j), b = rp.OutlinePoint(j + 1);
        // Two polygons meet a shared edge from either side. Once it is listed at both points it is
        // found here and not made a second time.
        if (FindEdg_Points(pointEdges, a, b) >= 0) continue;
        auto* e = new RoofEdge(mesh, roofMark, roof, roofNumber, a, b, frame);
        const int at = edges.AddOwned(e, 16);
        // Each edge is kept in edges, but only these types are listed at their points, so only
        // they take part in the two point passes below.
        if (e->type >= RoofEdge::TYPE_RIDGE && e->type <= RoofEdge::TYPE_RIGHT_VERGE) {
          pointEdges.items[a]->Add(at, 4);
          pointEdges.items[b]->Add(at, 4);
        }
      }
    }
    // One call for each point where at least two listed edges meet, made through the first of
    // them. The lists go along so that it can reach the others.
    for (int p = 0; p < pointEdges.count; ++p)
      if (pointEdges.items[p]->count >= 2)
        edges.items[pointEdges.items[p]->items[0]]->CreateConnectShingle(out, preset, shapes, pointEdges, edges, p,
                                                                          stat, &budget);
    for (int p = 0; p < pointEdges.count; ++p) {
      const DynamicArray<int>& listed = *pointEdges.items[p];
      for (int i = 0; i < listed.count; ++i)
        edges.items[listed.items[i]]->CreateRidgeStartEndShingle(out, preset, shapes, pointEdges, p, stat, &budget);
    }
    for (int i = 0; i < edges.count; ++i) edges.items[i]->CreateRidgeShingle(out, preset, shapes, stat, &budget);
  }
}
