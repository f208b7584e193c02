// Extrusions of a document object: flat polygons and surfaces swept into solids, and curves
// swept into walls.

#include "document/GObj.h"

#include <algorithm>
#include <cmath>

#include "cells/EnumCells.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "mesh/Elements.h"
#include "mesh/ops/CalculateDistancesFromPntGrid.h"
#include "options/Options.h"

namespace {

// Whether a face surface's outline runs anticlockwise in its own frame; other surfaces count as
// anticlockwise.
int SurfWinding(const Surf& s) {
  // The answer decides the order in which ExtrudeUV joins bottom and top edges into strips.
  // Outlines with fewer than three points have no direction and fall back to 1.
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

// The polygons with their UV maps, then the surfaces.
void WritePolysSurfs(Elements& store, Polys& polys) {
  store.WritePolys(polys.pols, polys.uvMaps, nullptr);
  store.WriteSurfaces(polys.surfs, polys.pnts);
}

}  // namespace

// Sweeps the bases along vector and relies on a fixed layout: points 0 to N-1 are the bases and N
// to 2N-1 their tops; polygons 0 to P-1 are bases, P to 2P-1 tops, and walls follow. Surfaces are
// laid out the same way with S. Nothing may be squeezed out in between, since later steps find a
// top by adding P, S or N.
void GObj::ExtrudeUV(Polys* source, const Vec3<double>& vector, int removeBase, double tolerance,
                     st_UV_OPTIONS* uvOptions) {
  const double length = vector.Length();
  if (tolerance > length) return;
  const Vec3<double> n = length > 0 ? vector / length : Vec3<double>(0, 0, 0);
  if (source) polys.AddPolysNurbsUV(*source, true, true, false);
  // Taken after the source is added and before any top exists, as these counts are the offsets for
  // everything below.
  const int P = polys.pols.count, S = polys.surfs.count, N = polys.pnts.Count();

  // The base faces away from the extrusion.
  for (int i = 0; i < P; ++i)
    if (polys.pols.items[i]) polys.AlignPolygonUV(i, -n);
  for (int i = 0; i < S; ++i)
    if (polys.surfs.items[i]) polys.surfs.items[i]->AlignSurf(-n);

  // The top of point i lands at N + i. The bound is the saved N because the list grows inside the
  // loop.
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
      polys.pols.AddOwned(nullptr, P);
      // A missing base still takes a slot among the tops and in each UV map, which keeps top i at
      // P + i.
      for (int m = 0; m < polys.uvMaps.count; ++m)
        if (polys.uvMaps.items[m]) polys.uvMaps.items[m]->pols.AddOwned(nullptr, P);
      continue;
    }
    list.count = 0;
    for (int k = 0; k < base->points.count; ++k) list.Add(base->points.items[k] + N, base->points.count);
    // A polygon needs two points; a shorter base keeps an empty top slot so the indices stay in step.
    if (!polys.AddPol(list, P)) polys.pols.AddOwned(nullptr, P);
    if (Pol* top = polys.pols.items[polys.pols.count - 1]) top->SetElemSketchMat(*base);
    polys.uvMaps.AddUvPol(i, P);
  }
  for (int i = 0; i < S; ++i) {
    Surf* base = polys.surfs.items[i];
    Surf* top = nullptr;
    if (base) {
      top = base->Clone(polys.pnts);
      // The clone still refers to the bottom points; adding N moves it to their lifted copies, and
      // its positions and box are then refreshed from those.
      top->PntAddLegacy(N);
      top->RefreshP();
      top->RefreshBoxRecur();
    }
    polys.surfs.AddOwned(top, S);
  }

  DynamicArray<int> quad;
  for (int i = 0; i < P; ++i) {
    Pol* base = polys.pols.items[i];
    Pol* top = polys.pols.items[P + i];
    // Walls pair corner k of the base with corner k of the top, which only works while both have
    // the same number of corners.
    if (!base || !top || base->points.count == 0 || top->points.count != base->points.count) continue;
    if (!base->pol2d.object) base->Alloc2d();
    const bool acw = base->pol2d.object && base->FacingAcw();
    const int count = base->points.count;
    for (int k = 0; k < count; ++k) {
      // An edge shared by two bases gets no wall, so adjoining polygons become one body without a
      // partition inside.
      if (!polys.IsPolEdgOpen(i, k, true)) continue;
      const int a = base->points.items[k], b = base->points.items[(k + 1) % count];
      const int a2 = top->points.items[k], b2 = top->points.items[(k + 1) % count];
      quad.count = 0;
      // The winding chooses the order so that walls face the same way relative to the body. For
      // edge 0-1 with N = 4 the quad is 0, 1, 5, 4 when anticlockwise and 1, 0, 4, 5 otherwise.
      if (acw) {
        for (int id : {a, b, b2, a2}) quad.Add(id, 4);
      } else {
        for (int id : {b, a, a2, b2}) quad.Add(id, 4);
      }
      // The maps are brought level with the polygons before the quad is added, so that the empty
      // UV polygon added afterwards gets the quad's index.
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
        // Swapping the two edges turns the strip over, as the order of the corners does for the
        // polygon walls.
        const bool made = winding == 1 ? strip->surf.object->Alloc2SegU(*topSeg, *bottomSeg)
                                       : strip->surf.object->Alloc2SegU(*bottomSeg, *topSeg);
        // The strip is not yet owned by polys, so it has to be deleted here.
        if (!made) {
          delete strip;
          continue;
        }
        strip->ReAllocEdgSeg();
        strip->RefreshP();
        strip->RefreshBoxRecur();
        polys.surfs.AddOwned(strip, S);
      }
    }
  }

  // The bases go only now because the walls were built from them. Their slots are set to null and
  // not closed up, so the tops stay at P + i and S + i.
  if (removeBase) {
    for (int i = 0; i < P; ++i) {
      polys.uvMaps.SetPolNull(i);
      SetNullInCont(polys.pols.items, polys.pols.count, i);
    }
    for (int i = 0; i < S; ++i) SetNullInCont(polys.surfs.items, polys.surfs.count, i);
  }

  // Merging can change the number of corners, so it waits until the walls have paired them. Each
  // step may leave the slot null, hence the repeated tests.
  if (!source) {
    for (int i = 0; i < 2 * P; ++i) {
      if (!polys.pols.items[i]) continue;
      polys.MergePolyPointsUV(i, 1e-10);
      if (polys.pols.items[i]) polys.FixPolygonCracksUV(i);
      bool degenerate = false;
      if (polys.pols.items[i]) polys.FixDegeneratePolyUV(i, degenerate);
    }
  }

  // The bases were turned against the sweep; the tops are turned along it, so both ends face
  // outwards.
  for (int i = P; i < 2 * P; ++i)
    if (polys.pols.items[i]) polys.AlignPolygonUV(i, n);
  for (int i = S; i < 2 * S; ++i)
    if (polys.surfs.items[i]) polys.surfs.items[i]->AlignSurf(n);

  if (uvOptions && uvOptions->Active) {
    // The earlier point table knew the bases only; it is rebuilt now that tops and walls exist.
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
        // This is written into the caller's options and stays set after the call.
        uvOptions->StretchMode = 1;
        if (!grid.Alloc(k + 1, 2)) return;
        // One row per corner, bottom point and top point, with the first row repeated to close the
        // ring. A triangle 0, 1, 2 with N = 3 gives 0-3, 1-4, 2-5, 0-3.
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

// Sweeps each curve, frozen to straight pieces, into quads. Closed curves also get a cap at either
// end; open ones stay bare walls.
void GObj::extrudeCurs_Polys(Curs& curves, double curveTolerance, const Vec3<double>& vector) {
  Curs frozen(curves);
  frozen.FreezeCurs(curveTolerance);
  const Points<double>& from = *frozen.points;
  DynamicArray<int> b, t, quad;
  for (int c = 0; c < frozen.curves.count; ++c) {
    const Cur* cur = frozen.curves.items[c];
    if (!cur) continue;
    const int n = cur->segs.count;
    if (n <= 0) continue;
    b.count = t.count = 0;
    for (int j = 0; j < n; ++j) {
      const Vec3<double> p = from.Pos(cur->segs.items[j]->Pnt(0));
      b.Add(polys.pnts.AddNewPoint(p, 2 * n + 2), n + 1);
      t.Add(polys.pnts.AddNewPoint(p + vector, 2 * n + 2), n + 1);
    }
    // Stays 0 for open chains and where no bottom cap was made, which selects the second corner
    // order below.
    int w = 0;
    if (cur->closed) {
      // The first index is repeated, not the point, so the last wall shares its corners with the
      // first. The caps are given n entries and leave the repeat out.
      b.Add(b.items[0], n + 1);
      t.Add(t.items[0], n + 1);
      const int bottom = polys.pols.count;
      polys.uvMaps.PadTo(bottom);
      if (polys.AddPol(b.items, n, 2)) polys.uvMaps.PadTo(polys.pols.count);
      const int top = polys.pols.count;
      if (polys.AddPol(t.items, n, 2)) polys.uvMaps.PadTo(polys.pols.count);
      if (top < polys.pols.count) polys.AlignPolygonUV(top, vector);
      if (bottom < top) {
        polys.AlignPolygonUV(bottom, -vector);
        Pol& base = *polys.pols.items[bottom];
        // The 2D frame is taken after the cap has been turned against vector. The ring is read
        // from b and not from the cap, whose own order may have changed, because the walls follow
        // b.
        base.Alloc2d();
        if (base.pol2d.object) {
          VectorArray<Vec3<double>, double> ring;
          for (int k = 0; k <= n; ++k) ring.Add(polys.pnts.Pos(b.items[k]), n + 1);
          w = base.pol2d.object->cs.CalcAcwWorld(ring);
        }
      }
    } else {
      // Segment starts leave out the end of an open chain, so the last control point is added:
      // three segments give four positions and three walls.
      const BaseSegment<double>& last = *cur->segs.items[n - 1];
      const Vec3<double> p = from.Pos(last.Pnt(last.Count() - 1));
      b.Add(polys.pnts.AddNewPoint(p, 2), n + 1);
      t.Add(polys.pnts.AddNewPoint(p + vector, 2), n + 1);
    }
    for (int k = 0; k < n; ++k) {
      quad.count = 0;
      if (w == 1) {
        for (int id : {b.items[k], b.items[k + 1], t.items[k + 1], t.items[k]}) quad.Add(id, 4);
      } else {
        for (int id : {b.items[k + 1], b.items[k], t.items[k], t.items[k + 1]}) quad.Add(id, 4);
      }
      if (polys.AddPol(quad, n)) polys.pols.items[polys.pols.count - 1]->sketch = cur->sketchColor;
    }
  }
}

// Makes one strip per segment from its control points and weights, so curved segments stay exact
// and need no tolerance.
void GObj::ExtrudeOpenCurs_Nurbs(Curs& curves, const Vec3<double>& vector) {
  VectorArray<Vec3<double>, double> chain;
  DynamicArray<int> tops;
  DynamicGrid<int> grid;
  DynamicGrid<double> weights;
  for (int c = 0; c < curves.curves.count; ++c) {
    const Cur* cur = curves.curves.items[c];
    if (!cur || cur->segs.count == 0) continue;
    chain.count = 0;
    BaseSegment<double>::ExportCP(chain, cur->segs, cur->closed);
    if (chain.count == 0) continue;
    const int B = polys.pnts.Count();
    for (int k = 0; k < chain.count; ++k) polys.pnts.AddNewPoint(chain.items[k], chain.count * 2);
    tops.count = 0;
    for (int k = 0; k < chain.count; ++k) tops.Add(polys.pnts.AddNewPoint(chain.items[k] + vector, chain.count), chain.count);
    // Position in the chain of the segment's first control point. Neighbours share a joint, so it
    // advances by one less than the segment's count. Two segments of four points start at 0 and 3;
    // in a closed chain of six positions the second uses 3, 4, 5, 0.
    int q = 0;
    for (int s = 0; s < cur->segs.count; ++s) {
      const BaseSegment<double>* seg = cur->segs.items[s];
      if (!seg) continue;
      const int cp = seg->Count();
      if (!grid.Alloc(cp, 2)) return;
      if (!weights.Alloc(cp, 2)) return;
      // A closed chain lists its shared start once: the last segment ends on position 0.
      for (int k = 0; k < cp; ++k) {
        const int at = (q + k) % chain.count;
        grid[k][0] = B + at;
        grid[k][1] = tops.items[at];
        // Bottom and top carry the same weight, so the lifted edge keeps the shape of the lower
        // one.
        weights[k][0] = weights[k][1] = seg->Weight(k);
      }
      q += cp - 1;
      NSurf* strip = new NSurf(polys.pnts);
      strip->SetElemSketchMat(-1, cur->sketchColor, -1);
      if (!strip->surf.object->AllocGrid(grid, &weights)) {
        delete strip;
        continue;
      }
      strip->ReAllocEdgSeg();
      strip->RefreshP();
      strip->RefreshBoxRecur();
      polys.surfs.AddOwned(strip, curves.curves.count);
    }
  }
}

// Finds how far the target's volumes reach along the K axis, moves the cutters to the low end and
// extrudes them to the high end, so that they pass through all volumes measured.
void GObj::extrudeCursPolysOnUCStoFitVolumes(Polys* cutterPolys, Curs* cutterCurves, double curveTolerance,
                                             const CSys<double>& ucs, GObj& target, double tolerance,
                                             st_UV_OPTIONS* uvOptions) {
  double low = 1.7976931348623157e308, high = -1.7976931348623157e308;
  const Vec3<double>& K = ucs.K;
  int volumes = 0;
  for (int i = 0; i < target.volumes.objects.count; ++i) {
    const CutEdg* v = target.volumes.objects.items[i];
    if (!v) continue;
    BBox<double> box;
    v->CalcBox(box);
    if (!box.valid) continue;
    const Vec3<double> c = (box.min + box.max) * 0.5;
    // A sphere around the box covers it whatever the direction of K. A box from 0 to 2 on each
    // axis has its centre at height 1 and radius 1.732, so with a unit K at the origin it counts
    // as -0.732 to 2.732.
    const double r = (c - box.min).Length();
    const double side = ucs.CheckPlaneSide(c);
    const double d = side * std::fabs((c - ucs.O).Dot(K) / K.Dot(K));
    low = std::min(low, d - r);
    high = std::max(high, d + r);
    ++volumes;
  }
  // Without a volume, low and high still hold their extreme starting values, which give no usable
  // length.
  if (volumes == 0) return;
  const Vec3<double> offset = K * low, lift = K * (high - low);
  if (cutterPolys) {
    // The caller's cutters are themselves moved, as are the curves below.
    cutterPolys->Move(offset);
    if (!uvOptions) cutterPolys->uvMaps.Reset();
    ExtrudeUV(cutterPolys, lift, 0, tolerance, uvOptions);
  }
  if (cutterCurves) {
    cutterCurves->TranfsAddCursPoints(offset);
    extrudeCurs_Polys(*cutterCurves, curveTolerance, lift);
  }
}

void GObj::Extrude(const ec_PolysType& type, const Vec3<double>& vector, double curveTolerance, int, double tolerance,
                   int removeBase, const char*, st_UV_OPTIONS& uvOptions) {
  if (tolerance > vector.Length()) return;
  // The regions first: where holes cannot be joined into them nothing is removed or written.
  GObj regions(*store);
  if (type.value == 1) {
    Curs loops;
    groups.ExportIloops(loops);
    CONVERT_Curs_Nurbs(regions.polys, loops, curveTolerance);
  } else if (!CONVERT_Groups_Polys(regions.polys, groups, curveTolerance, true, vector, tolerance, nullptr)) {
    return;
  }
  // The regions are already built, so the old elements can leave the store; the steps below read
  // this object's own groups and polygons.
  for (int i = 0; i < curs.curves.count; ++i)
    if (curs.curves.items[i]) store->Remove(curs.C(i).elemIndex);
  for (int i = 0; i < polys.pols.count; ++i)
    if (polys.pols.items[i]) store->Remove(polys.pols.items[i]->elem);
  for (int i = 0; i < polys.surfs.count; ++i)
    if (polys.surfs.items[i]) store->Remove(polys.surfs.items[i]->elem);

  Curs chains;
  for (int g = 0; g < groups.groups.count; ++g) {
    const CurGroup* group = groups.groups.items[g];
    if (group && group->open.curves.count > 0) chains.AddCurs(*chains.points, group->open);
  }
  {
    // Walls, regions and the object's own polygons are extruded in separate objects, so open edges
    // are judged within each set: an edge shared between a region and an own polygon gets a wall
    // from both.
    GObj walls(*store);
    if (type.value == 1) {
      walls.ExtrudeOpenCurs_Nurbs(chains, vector);
      store->WriteSurfaces(walls.polys.surfs, walls.polys.pnts);
    } else {
      walls.extrudeCurs_Polys(chains, curveTolerance, vector);
      store->WritePolys(walls.polys.pols, walls.polys.uvMaps, nullptr);
    }
  }
  {
    GObj solids(*store);
    solids.ExtrudeUV(&regions.polys, vector, removeBase, tolerance, &uvOptions);
    WritePolysSurfs(*store, solids.polys);
  }
  GObj own(*store);
  own.ExtrudeUV(&polys, vector, removeBase, tolerance, &uvOptions);
  WritePolysSurfs(*store, own.polys);
}
