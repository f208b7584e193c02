// New geometry from existing polygons and surfaces: offset copies along point directions,
// extruded solids with walls, caps and UVs, surfaces given a thickness, exploded copies with
// points of their own, and subdivided surfaces.

#include <cmath>

#include "foundation/containers/Pair.h"
#include "geometry/Remap.h"
#include "geometry/curves/NurbsSegment.h"
#include "mesh/Elements.h"
#include "mesh/Polys.h"
#include "mesh/ops/CalculateDistancesFromPntGrid.h"
#include "options/Options.h"

// ---------------------------------------------------------------- offset and extrusion

void Polys::OffsetPolysUV(DynamicArray<int>& out, DynamicArray<int> const* list, double d,
                          VectorArray<Vec3<double>, double> const& dirs) {
  // Taken before any point is added, so the copy of point j always sits at n + j.
  const int n = pnts.Count();
  const bool topo = topoPol.IsAlloc();
  // Room for the copies at n to 2n - 1, which the new polygons are registered under further down.
  if (topo) SizePntTable(topoPol.pntPols, 2 * n);
  for (int j = 0; j < n; ++j) {
    // A point without a direction is duplicated in place rather than read past the array.
    const Vec3<double> dir = j < dirs.count ? dirs.items[j] : Vec3<double>();
    pnts.AddNewPoint(pnts.Pos(j) + dir * d, n);
  }
  // Without a list, the polygons present now are the sources. The count is fixed here, so copies
  // appended in the loop are not offset in turn.
  const int count = list ? list->count : pols.count;
  DynamicArray<int> ids;
  for (int k = 0; k < count; ++k) {
    const int c = list ? list->items[k] : k;
    const Pol* src = c >= 0 && c < pols.count ? pols.items[c] : nullptr;
    if (!src) continue;
    ids = src->points;
    // Every point was copied, used or not, so one constant shift finds the copies: with 8 points,
    // corners 0 1 2 3 become 8 9 10 11.
    for (int i = 0; i < ids.count; ++i) ids.items[i] += n;
    if (!AddPol(ids, count)) continue;
    const int at = pols.count - 1;
    pols.items[at]->SetElemSketchMat(*pols.items[c]);
    if (uvMaps.count > 0) {
      // The maps run parallel to pols, so they are padded up to the new index before the UV
      // polygon of the source is appended.
      uvMaps.PadTo(at);
      uvMaps.AddUvPol(c, count);
    }
    if (topo) topoPol.AddPolPntPolI(at);
    out.Add(at, count);
  }
}

// Makes one cap per base with OffsetPolysUV, joins base and cap by a quad along each open base
// edge, and last turns faces so that base and cap look apart. Bases that share an edge therefore
// grow as one solid.
void Polys::ExtrudePolysUV(DynamicArray<int>* capsIn, DynamicArray<int>* sidesIn, double h,
                           DynamicArray<int> const* list, VectorArray<Vec3<double>, double> const* dirs,
                           bool removeBase, st_UV_OPTIONS* uv, int gridAcross) {
  DynamicArray<int> localCaps, localSides;
  // The lists are needed here even when the caller wants neither: walls are built from the caps,
  // and the final flips go through both.
  DynamicArray<int>& caps = capsIn ? *capsIn : localCaps;
  DynamicArray<int>& sides = sidesIn ? *sidesIn : localSides;
  // Only live polygons are bases, so that cap k belongs to base k.
  DynamicArray<int> bases;
  const int listed = list ? list->count : pols.count;
  for (int k = 0; k < listed; ++k) {
    const int b = list ? list->items[k] : k;
    if (b >= 0 && b < pols.count && pols.items[b]) bases.Add(b, listed);
  }
  if (bases.count == 0) return;
  // Open edges are told by the point-to-polygon table.
  if (!topoPol.IsAlloc()) {
    // This has to happen before OffsetPolysUV, which registers the caps only in a table that
    // already exists.
    topoPol.pntPols.Reset();
    topoPol.AllocPntPolI();
  }
  VectorArray<Vec3<double>, double> normals;
  if (!dirs) {
    // These normals are longer than one at corners: faces (1,0,0) and (0,1,0) meeting at a point
    // give (1,1,0), so h = 2 moves both faces by 2.
    CalculatePointsNormals(normals);
    dirs = &normals;
  }
  // The caller's list may already hold entries; the cap of base k is at capsFrom + k.
  const int capsFrom = caps.count;
  OffsetPolysUV(caps, &bases, h, *dirs);

  Container<DynamicGrid<int>> grids;
  DynamicArray<int> base, cap, quad;
  for (int k = 0; k < bases.count && capsFrom + k < caps.count; ++k) {
    const int b = bases.items[k];
    Pol& bp = *pols.items[b];
    base = bp.points;
    cap = pols.items[caps.items[capsFrom + k]]->points;
    const int count = base.count;
    if (count <= 2 || cap.count != count) continue;
    // The turning is read from the 2D form, which is made on demand; if there is still none, acw
    // stays false.
    if (!bp.pol2d.object) bp.Alloc2d();
    // The turning seen from the facing normal: a base listed from a reflex corner would
    // otherwise read mirrored and get every wall facing into the solid.
    const bool acw = bp.pol2d.object && bp.FacingAcw();
    DynamicGrid<int>* g = new DynamicGrid<int>();
    // The ring of corners is closed by repeating its first point, hence count + 1: a square base
    // takes 5 by 2 points for its 4 walls. gridAcross only swaps which index runs around the ring.
    if (!(gridAcross ? g->Alloc(2, count + 1) : g->Alloc(count + 1, 2))) {
      delete g;
      return;
    }
    for (int l = 0; l < count; ++l) {
      const int m = (l + 1) % count;
      // An edge shared with another polygon gets no wall, even if that neighbour is not a base.
      // Two squares side by side get 6 walls, not 8.
      if (IsPolEdgOpen(b, l, false)) {
        quad.count = 0;
        // For a single square with points 0 to 3 and copies 4 to 7, edge 0 gives 0 1 5 4 when acw
        // and 1 0 4 5 otherwise.
        if (acw) {
          for (int id : {base.items[l], base.items[m], cap.items[m], cap.items[l]}) quad.Add(id, 4);
        } else {
          for (int id : {base.items[m], base.items[l], cap.items[l], cap.items[m]}) quad.Add(id, 4);
        }
        if (AddPol(quad, pnts.Count())) {
          const int at = pols.count - 1;
          pols.items[at]->SetElemSketchMat(*pols.items[b]);
          if (uvMaps.count > 0) {
            uvMaps.PadTo(at);
            // Empty UV polygons keep the maps in step with pols; the RealWorld pass after the loop
            // maps the walls.
            for (int j = 0; j < uvMaps.count; ++j)
              if (uvMaps.items[j]) uvMaps.items[j]->AddEmptyUVPol(4, pnts.Count());
          }
          // Registered at once, because the open-edge tests of later edges and bases read this
          // table.
          topoPol.AddPolPntPolI(at);
          sides.Add(at, pnts.Count());
        }
      }
      // Filled for edges without a wall too, so that the grid holds the whole ring.
      int* first = gridAcross ? &(*g)[0][l] : &(*g)[l][0];
      int* second = gridAcross ? &(*g)[1][l] : &(*g)[l][1];
      *first = base.items[l];
      *second = cap.items[l];
    }
    if (gridAcross) {
      (*g)[0][count] = (*g)[0][0];
      (*g)[1][count] = (*g)[1][0];
    } else {
      (*g)[count][0] = (*g)[0][0];
      (*g)[count][1] = (*g)[0][1];
    }
    grids.AddOwned(g, bases.count);
  }

  if (uv && uv->RealWorld && uvMaps.count > 0) {
    // This writes to the caller's options, and the value remains after the call.
    uv->StretchMode = 1;
    DynamicGrid<Vec2<double>> lengths;
    for (int j = 0; j < uvMaps.count; ++j) {
      if (!uvMaps.items[j]) continue;
      for (int k = 0; k < grids.count; ++k) {
        CalculateDistancesFromPntGrid(lengths, pnts, *grids.items[k]);
        uvMaps.items[j]->MapQuadGrid(*grids.items[k], lengths, nullptr, *this, *uv);
      }
    }
  }

  if (removeBase) {
    // Nulled rather than erased, so the indices already handed out in caps and sides stay valid.
    SetPolNull(bases);
    FlipPolysUV(sides);
  } else if (h > 0) {
    // A cap repeats its base's corner order and so faces the same way. With h > 0 the cap lies
    // ahead and the base is turned; otherwise the cap lies behind and is turned instead.
    FlipPolysUV(bases);
    FlipPolysUV(sides);
  } else {
    DynamicArray<int> made;
    // Only caps made by this call are turned, not those the caller's list held before.
    for (int k = capsFrom; k < caps.count; ++k) made.Add(caps.items[k], caps.count);
    FlipPolysUV(made);
  }
}

// ---------------------------------------------------------------- surfaces

void Polys::ExtrudeNurbs(Polys& out, Remap<double>& remap, DynamicArray<int>& list, e_ThicknessMode mode,
                         double t) const {
  // Written as a negated comparison so that a NaN thickness is refused along with one near zero.
  if (!(std::fabs(t) >= 1e-10)) return;
  // An empty list means every live surface, and the caller gets the list back filled in.
  if (list.count == 0)
    for (int s = 0; s < surfs.count; ++s)
      if (surfs.items[s]) list.Add(s, surfs.count);
  const int n = pnts.Count();
  DynamicArray<bool> used;
  if (!used.ReAlloc(surfs.count)) return;
  for (int s = 0; s < used.count; ++s) used.items[s] = false;
  Container<Container<Pair<SIEP, BRay<double>>>> normals;
  if (!normals.ReAllocMem(n)) return;
  // One collector per point, filled by all listed surfaces before any ray is worked out, since a
  // point's direction depends on every surface that meets there.
  for (int p = 0; p < n; ++p) normals.AddOwned(new Container<Pair<SIEP, BRay<double>>>(), n);
  for (int k = 0; k < list.count; ++k) {
    const int s = list.items[k];
    if (s < 0 || s >= surfs.count || !surfs.items[s]) continue;
    used.items[s] = true;
    surfs.items[s]->CalcIsoPntNorm(normals, s);
  }
  DynamicArray<BRay<double>> rays;
  for (int p = 0; p < n; ++p) {
    // rays is indexed by point number, so points that no listed surface uses get an entry as well.
    rays.Add(BRay<double>(pnts.Pos(p), Vec3<double>()), n);
    topoSurf.CalcPntObjNorm(rays.items[p], *normals.items[p], p);
  }

  Container<BaseSegment<double>> edgeSegs;
  const int first = out.surfs.count;
  bool ok = true;
  for (int k = 0; k < list.count; ++k) {
    const int s = list.items[k];
    if (s < 0 || s >= surfs.count || !surfs.items[s]) continue;
    if (!surfs.items[s]->Extrude(out.surfs, remap, edgeSegs, topoSurf, used, rays, t, list.count)) ok = false;
  }
  // Mode 1 goes on after a failed surface, while mode 0 stops below without adding the originals.
  // Surfaces already put in out stay there.
  if (mode == 1) ok = true;
  if (mode != 0 && mode != 1) return;
  // Either the new surfaces are turned here (t < 0) or the copies of the originals below (t > 0),
  // never both. Counting from first leaves alone what out held before.
  if (t < 0 && ok)
    for (int s = first; s < out.surfs.count; ++s)
      if (out.surfs.items[s]) out.surfs.items[s]->FlipSurf();
  if (!ok) return;
  for (int k = 0; k < list.count; ++k) {
    const int s = list.items[k];
    if (s < 0 || s >= surfs.count || !surfs.items[s]) continue;
    Surf* c = surfs.items[s]->Clone(out.pnts);
    if (t > 0) c->FlipSurf();
    c->DirtyOldPnt();
    // The same remap went through Extrude, so original points are translated to out in one
    // consistent way for both.
    c->RemapPntLegacy(remap);
    out.surfs.AddOwned(c, list.count);
  }
}

// Copies polygons and surfaces into out, each with its own points. The two lists receive indices
// into this mesh, not into out, and the result counts only what this call appended to them.
int Polys::Explode(Polys& out, DynamicArray<int>& polsOut, DynamicArray<int>& surfsOut) {
  out.uvMaps.Unify(uvMaps, 0);
  if (!topoPol.IsAlloc()) {
    topoPol.pntPols.Reset();
    topoPol.AllocPntPolI();
  }
  if (surfs.count > 0 && topoSurf.pntSurfs.count != pnts.Count()) {
    topoSurf.Reset();
    topoSurf.AllocPntSurfI();
    topoSurf.AllocEdges();
  }
  const int before = polsOut.count + surfsOut.count;
  // One map for all polygons, its touched entries cleared after each: a fresh remap per polygon
  // without clearing the whole map every time.
  Remap<double> remap(out.pnts, pnts, 0);
  if (!remap.ok) return 0;  // nothing exploded; the refusal is noted
  DynamicArray<int> ids;
  for (int j = 0; j < pols.count; ++j) {
    const Pol* p = pols.items[j];
    if (!p || !topoPol.IsTopoPol(j)) continue;
    polsOut.Add(j, pols.count);
    ids = p->points;
    remap.RemapPntLegacy(ids);
    // Cleared through the source's own list, since ids now holds indices into out. Triangles 0 1 2
    // and 0 2 3 thus end up with 6 points, not 4.
    for (int k = 0; k < p->points.count; ++k) remap.map.items[p->points.items[k]] = -1;
    if (!out.AddPol(ids, pols.count)) continue;
    const int at = out.pols.count - 1;
    out.pols.items[at]->SetElemSketchMat(*p);
    if (out.uvMaps.count > 0) {
      out.uvMaps.PadTo(at);
      out.uvMaps.AddUVPol_pntext(j, pols.count, uvMaps);
    }
  }
  for (int k = 0; k < surfs.count; ++k) {
    const Surf* s = surfs.items[k];
    if (!s || !topoSurf.IsTopoSurf(k)) continue;
    surfsOut.Add(k, surfs.count);
    Surf* c = s->CloneNewPnt(out.pnts);
    // The clone's references are new: they get their points in out here, or it would have none.
    c->RefreshNewPnt(out.pnts);
    out.surfs.AddOwned(c, surfs.count);
  }
  // Runs over every point of out, including any that were there before the call.
  for (int i = 0; i < out.pnts.Count(); ++i) {
    out.pnts.pnts.items[i].elemPntI = -1;
    out.pnts.pnts.items[i].state = kPntStateNew;
  }
  return polsOut.count + surfsOut.count - before;
}

void Polys::SubDivideNurbs(Polys& out, DynamicArray<int>& changed, int div, double tol) {
  if (surfs.count == 0) return;
  if (topoSurf.pntSurfs.count != pnts.Count()) {
    topoSurf.Reset();
    topoSurf.AllocPntSurfI();
    topoSurf.AllocEdges();
  }
  // One slot per unique edge, shared, so that neighbours divide their common edge alike.
  Container<Container<NurbsSegment<double>>> slots;
  for (int u = 0; u < topoSurf.edges.count; ++u)
    slots.AddOwned(new Container<NurbsSegment<double>>(), topoSurf.edges.count);
  // Fixed up front, so surfaces appended while the loop runs would not be divided again if out
  // were this same mesh.
  const int n = surfs.count;
  for (int k = 0; k < n; ++k) {
    Surf* s = surfs.items[k];
    if (!s) continue;
    // Surfaces of unselected elements go through SubDivide too, with 1 in place of div, and share
    // the edge slots with their selected neighbours.
    const int d = elems.IsElemSel(s->elem) ? div : 1;
    if (s->SubDivide(out.surfs, out.pnts, slots, topoSurf, d, tol, n)) changed.Add(k, n);
  }
}

bool Polys::Blend(Polys&, GeomPick<double>&, GeomPick<double>&, Vec3<double>&, Vec3<double>&) { return false; }
