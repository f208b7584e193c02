// Extrusions of a document object: flat polygons and surfaces swept into solids, and curves
// swept into walls.

#include "document/GObj.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/PolygonFnc2D.h"
#include "options/Options.h"
#include "tools/uv/CalculateDistancesFromPntGrid.h"

namespace {

template <class T>
void AppendOwned(Container<T>& c, T* item, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, step);
}

// Whether a face surface's outline runs anticlockwise in its own frame; other surfaces count as
// anticlockwise.
int SurfWinding(const Surf& s) {
  if (!s.IsFSurf()) return 1;
  CSys<double> cs;
  s.CalcCSys(cs);
  DynamicArray<int> ids;
  s.ExportPnt(ids, 0);
  if (!s.Points() || ids.count < 3) return 1;
  VectorArray<Vec2<double>, double> loop;
  cs.CalcPntsWorldToCs(loop, *s.Points(), ids);
  return CalcAcwOrient2dFnc(loop) ? 1 : 0;
}

}  // namespace

void GObj::ExtrudeUV(Polys* source, const Vec3<double>& vector, int removeBase, double tolerance,
                     st_UV_OPTIONS* uvOptions) {
  const double length = vector.Length();
  if (tolerance > length) return;
  const Vec3<double> n = length > 0 ? vector / length : Vec3<double>(0, 0, 0);
  if (source) polys.AddPolysNurbsUV(*source, true, true, false);
  const int P = polys.pols.count, S = polys.surfs.count, N = polys.pnts.Count();

  // The base faces away from the extrusion.
  for (int i = 0; i < P; ++i)
    if (polys.pols.items[i]) polys.AlignPolygonUV(i, -n);
  for (int i = 0; i < S; ++i)
    if (polys.surfs.items[i]) polys.surfs.items[i]->AlignSurf(-n);

  for (int i = 0; i < N; ++i) polys.pnts.AddNewPoint(polys.pnts.Pos(i) + vector, N);
  for (int i = 0; i < S; ++i)
    if (polys.surfs.items[i]) polys.surfs.items[i]->ReAllocEdgSeg();

  // Over the bases only: an edge is open when no other base shares it.
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();
  polys.topoSurf.AllocPntSurfI();

  polys.uvMaps.PadTo(P);
  DynamicArray<int> list;
  for (int i = 0; i < P; ++i) {
    Pol* base = polys.pols.items[i];
    if (!base) {
      AppendOwned<Pol>(polys.pols, nullptr, P);
      for (int m = 0; m < polys.uvMaps.count; ++m)
        if (polys.uvMaps.items[m]) AppendOwned<DynamicArray<int>>(polys.uvMaps.items[m]->pols, nullptr, P);
      continue;
    }
    list.count = 0;
    for (int k = 0; k < base->points.count; ++k) list.Add(base->points.items[k] + N, base->points.count);
    // A polygon needs two points; a shorter base keeps an empty top slot so the indices stay in step.
    if (!polys.AddPol(list, P)) AppendOwned<Pol>(polys.pols, nullptr, P);
    if (Pol* top = polys.pols.items[polys.pols.count - 1]) top->SetElemSketchMat(*base);
    polys.uvMaps.AddUvPol(i, P);
  }
  for (int i = 0; i < S; ++i) {
    Surf* base = polys.surfs.items[i];
    Surf* top = nullptr;
    if (base) {
      top = base->Clone(polys.pnts);
      top->PntAddLegacy(N);
      top->RefreshP();
      top->RefreshBoxRecur();
    }
    AppendOwned(polys.surfs, top, S);
  }

  DynamicArray<int> quad;
  for (int i = 0; i < P; ++i) {
    Pol* base = polys.pols.items[i];
    Pol* top = polys.pols.items[P + i];
    if (!base || !top || base->points.count == 0 || top->points.count != base->points.count) continue;
    if (!base->pol2d.object) base->Alloc2d();
    const bool acw = base->pol2d.object && base->FacingAcw();
    const int count = base->points.count;
    for (int k = 0; k < count; ++k) {
      if (!polys.IsPolEdgOpen(i, k, true)) continue;
      const int a = base->points.items[k], b = base->points.items[(k + 1) % count];
      const int a2 = top->points.items[k], b2 = top->points.items[(k + 1) % count];
      quad.count = 0;
      if (acw) {
        for (int id : {a, b, b2, a2}) quad.Add(id, 4);
      } else {
        for (int id : {b, a, a2, b2}) quad.Add(id, 4);
      }
      polys.uvMaps.PadTo(polys.pols.count);
      if (!polys.AddPol(quad, P)) continue;
      polys.pols.items[polys.pols.count - 1]->SetElemSketchMat(*base);
      for (int m = 0; m < polys.uvMaps.count; ++m)
        if (polys.uvMaps.items[m]) polys.uvMaps.items[m]->AddEmptyUVPol(4, P);
    }
  }

  for (int i = 0; i < S; ++i) {
    Surf* base = polys.surfs.items[i];
    Surf* top = polys.surfs.items[S + i];
    if (!base || !top) continue;
    top->ReAllocEdgSeg();
    const int winding = SurfWinding(*base);
    for (int l = 0; l < base->IhCount() && l < top->IhCount(); ++l) {
      for (int e = 0; e < base->EdgCount(l) && e < top->EdgCount(l); ++e) {
        if (!polys.IsSurfEdgOpen(i, l, e, true) || !base->IsEdgOuterNotSing(l, e)) continue;
        const BaseSegment<double>* bottomSeg = (*base)[l].items[e];
        const BaseSegment<double>* topSeg = (*top)[l].items[e];
        if (!bottomSeg || !topSeg) continue;
        NSurf* strip = new NSurf(polys.pnts);
        strip->CopyAttributes(*base);
        const bool made = winding == 1 ? strip->surf.object->Alloc2SegU(*topSeg, *bottomSeg)
                                       : strip->surf.object->Alloc2SegU(*bottomSeg, *topSeg);
        if (!made) {
          delete strip;
          continue;
        }
        strip->ReAllocEdgSeg();
        strip->RefreshP();
        strip->RefreshBoxRecur();
        AppendOwned<Surf>(polys.surfs, strip, S);
      }
    }
  }

  if (removeBase) {
    for (int i = 0; i < P; ++i) {
      polys.uvMaps.SetPolNull(i);
      SetNullInCont(polys.pols.items, polys.pols.count, i);
    }
    for (int i = 0; i < S; ++i) SetNullInCont(polys.surfs.items, polys.surfs.count, i);
  }

  if (!source) {
    for (int i = 0; i < 2 * P; ++i) {
      if (!polys.pols.items[i]) continue;
      polys.MergePolyPointsUV(i, 1e-10);
      if (polys.pols.items[i]) polys.FixPolygonCracksUV(i);
      bool degenerate = false;
      if (polys.pols.items[i]) polys.FixDegeneratePolyUV(i, degenerate);
    }
  }

  for (int i = P; i < 2 * P; ++i)
    if (polys.pols.items[i]) polys.AlignPolygonUV(i, n);
  for (int i = S; i < 2 * S; ++i)
    if (polys.surfs.items[i]) polys.surfs.items[i]->AlignSurf(n);

  if (uvOptions && uvOptions->Active) {
    polys.topoPol.pntPols.Reset();
    polys.topoPol.AllocPntPolI();
    DynamicGrid<int> grid;
    DynamicGrid<Vec2<double>> distances;
    for (int m = 0; m < polys.uvMaps.count; ++m) {
      if (!polys.uvMaps.items[m]) continue;
      for (int i = 0; i < P; ++i) {
        const Pol* base = polys.pols.items[i];
        if (!base || base->points.count == 0) continue;
        const int k = base->points.count;
        uvOptions->StretchMode = 1;
        grid.Alloc(k + 1, 2);
        for (int r = 0; r <= k; ++r) {
          grid[r][0] = base->points.items[r % k];
          grid[r][1] = N + base->points.items[r % k];
        }
        CalculateDistancesFromPntGrid(distances, polys.pnts, grid);
        polys.uvMaps.items[m]->MapQuadGrid(grid, distances, nullptr, polys, *uvOptions);
      }
    }
  }

  polys.ResetTopo();
}
