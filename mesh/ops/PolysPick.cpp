// Picks on a polygon mesh: where a pick lies, its edge as a segment, the picks on the neighbours
// of a picked edge, and copies of the picked polygons and surfaces with the picked points in
// their edges.

#include <algorithm>
#include <vector>

#include "foundation/containers/SmallArray.h"
#include "geometry/Remap.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "mesh/Polys.h"
#include "mesh/ops/PolCut.h"

namespace {

using PickRec = ItemObj<int, ItemObj<int, PolPick<double>>>;
using SurfRec = ItemObj<int, ItemObj<int, ESurPick<double>>>;

// A picked point waiting for its item: the point in the output mesh and its pick.
struct PickItem {
  int pnt = -1;
  GeomPick<double>* pick = nullptr;  // owned
};

// Resolves a pick to its segment with one range check each for surface, loop and edge, so callers
// need only a null test. The segment still belongs to the surface: clone it before changing it.
const BaseSegment<double>* SurfEdgSeg(const Container<Surf>& surfs, const GeomPick<double>& pick) {
  int s = pick.ItemI();
  if (s < 0 || s >= surfs.count || !surfs.items[s]) return nullptr;
  const Surf& surf = *surfs.items[s];
  int ih = pick.Ih(), e = pick.EdgI();
  if (ih < 0 || ih >= surf.IhCount() || e < 0 || e >= surf.EdgCount(ih)) return nullptr;
  return surf[ih].items[e];
}

}  // namespace

bool Polys::CalculatePickPos(Vec3<double>& pos, GeomPick<double> const& pick) const {
  if (pick.IsPolPick()) {
    int p = pick.ItemI(), e = pick.EdgI();
    if (p < 0 || p >= pols.count || !pols.items[p]) return false;
    const Pol& pol = *pols.items[p];
    int n = pol.points.count;
    if (e < 0 || e >= n) return false;
    // A polygon pick without an edge parameter is evaluated at 0, the end at corner e.
    double t = pick.IsEdgT() ? pick.EdgT() : 0;
    // The modulo closes the polygon: in a quad, edge 3 runs from position 3 back to position 0.
    pos.EvalOnEdge(pol.Pos(e), pol.Pos((e + 1) % n), t);
    return true;
  }
  if (pick.IsESurfPick()) {
    int s = pick.ItemI();
    if (s < 0 || s >= surfs.count || !surfs.items[s]) return false;
    surfs.items[s]->CalcPnt(pos, pick);
    return true;
  }
  return false;
}

// Yields a point only for a pick on an edge end. On a polygon, edgPnt 0 is the corner the edge
// starts from and 1 the next one round; other values give -1, as does an item or edge that is out
// of range.
int Polys::PickPnt(GeomPick<double> const& pick) const {
  if (pick.IsPolPick()) {
    int p = pick.ItemI(), e = pick.EdgI();
    if (p < 0 || p >= pols.count || !pols.items[p]) return -1;
    const Pol& pol = *pols.items[p];
    int n = pol.points.count;
    if (e < 0 || e >= n) return -1;
    const auto& pp = static_cast<const PolPick<double>&>(pick);
    if (pp.edgPnt == 0) return pol.points.items[e];
    if (pp.edgPnt == 1) return pol.points.items[(e + 1) % n];
    return -1;
  }
  if (pick.IsESurfPick()) {
    int s = pick.ItemI();
    if (s < 0 || s >= surfs.count || !surfs.items[s]) return -1;
    return surfs.items[s]->PickPnt(pick);
  }
  return -1;
}

// The caller owns the returned segment. It is turned so that it starts at the picked end; a pick
// that names no end keeps the edge's own direction.
BaseSegment<double>* Polys::ClonePickEdgSeg(GeomPick<double> const& pick) const {
  if (pick.IsPolPick()) {
    const auto& pp = static_cast<const PolPick<double>&>(pick);
    if (pp.item == -1 || pp.ih == -1 || pp.edg == -1) return nullptr;
    if (pp.item >= pols.count || !pols.items[pp.item]) return nullptr;
    const Pol& pol = *pols.items[pp.item];
    int n = pol.points.count;
    if (pp.edg >= n) return nullptr;
    int a = pol.points.items[pp.edg], b = pol.points.items[(pp.edg + 1) % n];
    // With points {7, 8, 9, 4}, edge 3 gives a = 4 and b = 7. An edgPnt of 1 swaps them, so the
    // segment runs from 7 to 4.
    if (pp.edgPnt != 0 && pp.edgPnt != -1) std::swap(a, b);
    return new LineSegment<double>(pnts, a, b);
  }
  if (pick.IsESurfPick()) {
    if (!pick.IsEdgI()) return nullptr;
    const BaseSegment<double>* seg = SurfEdgSeg(surfs, pick);
    if (!seg) return nullptr;
    // The reversal below must not touch the surface's own edge, so it works on a clone.
    BaseSegment<double>* c = seg->Clone();
    if (pick.IsEdgPntI() && pick.EdgPntI() != 0) c->Reverse();
    return c;
  }
  return nullptr;
}

// Moves a pick to the other end of its edge. Polygon edges use 0 and 1, surface segments 0 and
// Count() - 1, so 0 becomes 4 on a five-point segment. A pick on an inner point, or on no point,
// stays as it is.
void Polys::FlipEndSegPntI(GeomPick<double>& pick) const {
  if (pick.IsPolPick()) {
    auto& pp = static_cast<PolPick<double>&>(pick);
    if (pp.edgPnt == 0)
      pp.edgPnt = 1;
    else if (pp.edgPnt == 1)
      pp.edgPnt = 0;
    return;
  }
  if (!pick.IsESurfPick()) return;
  const BaseSegment<double>* seg = SurfEdgSeg(surfs, pick);
  if (!seg) return;
  int last = seg->Count() - 1;
  if (pick.EdgPntI() == 0)
    pick.SetEdgPntI(last);
  else if (pick.EdgPntI() == last)
    pick.SetEdgPntI(0);
}

void Polys::AlignToEndSegPntI(GeomPick<double>& pick) const {
  if (!pick.IsESurfPick()) return;
  const BaseSegment<double>* seg = SurfEdgSeg(surfs, pick);
  // Tested before the segment, so a pick without a parameter gets point 0 even when its segment
  // cannot be found.
  if (!pick.IsEdgT()) {
    pick.SetEdgPntI(0);
    return;
  }
  if (!seg) return;
  // A parameter exactly at the middle goes to the last point, because only smaller values go to
  // point 0.
  pick.SetEdgPntI(pick.EdgT() < seg->MidT() ? 0 : seg->Count() - 1);
}

// Appends to out without clearing it, and out owns the new picks. A parameter on the picked edge
// is converted to the same place on each neighbour's edge; a pick without one yields picks with
// the parameter unset.
void Polys::CalculateEdgIncidPicks(Container<GeomPick<double>>& out, GeomPick<double> const& pick,
                                   bool surfOnly) const {
  if (pick.IsPolPick()) {
    if (surfOnly || !pick.IsPolEdgI()) return;
    int p = pick.ItemI(), e = pick.EdgI();
    if (p >= pols.count || !pols.items[p]) return;
    const Pol& pol = *pols.items[p];
    int n = pol.points.count;
    if (e >= n) return;
    int a = pol.points.items[e], b = pol.points.items[(e + 1) % n];
    double t = pick.EdgT();
    bool hasT = pick.IsEdgT();
    DynamicArray<SIEP> recs;
    topoPol.TwoPntIncidPolys(a, b, recs, true);
    for (int j = 0; j < recs.count; ++j) {
      const SIEP& r = recs.items[j];
      // A nonzero r.pnt is taken as an edge running the other way, so the parameter is mirrored:
      // 0.25 here becomes 0.75 there.
      double u = !hasT ? GeomPick<double>::UNSET : (r.pnt == 0 ? t : 1 - t);
      out.AddOwned(new PolPick<double>(r.elem, 0, r.edg, -1, u), 2);
    }
    return;
  }
  if (!pick.IsESurfPick() || !pick.IsEdgI()) return;
  const BaseSegment<double>* s = SurfEdgSeg(surfs, pick);
  if (!s) return;
  bool hasT = pick.IsEdgT();
  double span = s->EndT() - s->StartT();
  // Segments may have different parameter ranges, so the pick is first reduced to a fraction of
  // its own range. A range of zero length gives 0 instead of a division by zero.
  double u = hasT && span != 0 ? (pick.EdgT() - s->StartT()) / span : 0;
  DynamicArray<SIEO> uses;
  topoSurf.EdgPntIncidNurbs(uses, *s);
  for (int j = 0; j < uses.count; ++j) {
    const SIEO& r = uses.items[j];
    double t = GeomPick<double>::UNSET;
    if (hasT) {
      // A temporary pick that lets SurfEdgSeg do the range checks on the topology record; its
      // parameter of 0 is not read.
      ESurPick<double> at(r.surf, r.ih, r.edg, -1, 0);
      const BaseSegment<double>* seg = SurfEdgSeg(surfs, at);
      if (!seg) continue;
      // Order 1 means the edge is used in the opposite direction. For a range of 2 to 6 and a pick
      // at 3, u is 0.25 and v is 0.75; on a neighbour with range 0 to 10 that gives 7.5.
      double v = r.order == 1 ? 1 - u : u;
      t = seg->StartT() + v * (seg->EndT() - seg->StartT());
    }
    out.AddOwned(new ESurPick<double>(r.surf, r.ih, r.edg, -1, t), 2);
  }
}

// Tests whole surfaces, not just the picked edges: it looks up the points on the outer edges of
// a's surface and asks whether b's surface uses one of them. The item of b is only compared, so it
// needs no range check.
bool Polys::IsSurfPicksConnected(GeomPick<double> const& a, GeomPick<double> const& b) const {
  int s = a.ItemI(), other = b.ItemI();
  if (s < 0 || s >= surfs.count || !surfs.items[s]) return false;
  const Surf& surf = *surfs.items[s];
  for (int ih = 0; ih < surf.IhCount(); ++ih)
    for (int e = 0; e < surf.EdgCount(ih); ++e) {
      if (!surf.IsEdgOuterNotSing(ih, e)) continue;
      const BaseSegment<double>* seg = surf[ih].items[e];
      if (!seg) continue;
      for (int k = 1; k < seg->Count(); ++k) {
        int p = seg->Pnt(k);
        // Points outside the table are skipped, so topoSurf must have its point lists allocated
        // beforehand; with an empty table the answer is false.
        if (p < 0 || p >= topoSurf.pntSurfs.count) continue;
        const DynamicArray<SIEP>& l = *topoSurf.pntSurfs.items[p];
        for (int j = 0; j < l.count; ++j)
          if (l.items[j].elem == other) return true;
      }
    }
  return false;
}

// A polygon may pass through one point several times, and the cut may run inside from one of those
// positions but not from another. Each position of a.pnt is therefore tried until one succeeds; a
// point that is not in the polygon gives false.
bool Polys::IsCutEdgInsidePolygon(int pol, PNTEDGPARAMPARAM const& a, PNTEDGPARAMPARAM const& b, double tol) {
  if (pol < 0 || pol >= pols.count || !pols.items[pol]) return false;
  Pol& p = *pols.items[pol];
  if (a.pnt == -1 && a.pos == -1) return p.IsCutEdgInsidePolygon(a, b, tol);
  // A point sits at a few positions of one polygon: no allocation per call below 16.
  SmallArray<int, 16> at;
  // The topology table, when allocated, already knows the positions; otherwise the polygon's own
  // points are scanned.
  if (topoPol.IsAlloc()) {
    const int pnt = a.pnt;
    const DynamicArray<PPI>* l = pnt >= 0 && pnt < topoPol.pntPols.count ? topoPol.pntPols.items[pnt] : nullptr;
    for (int i = 0; l && i < l->count; ++i)
      if (l->items[i].pol == pol) at.Add(l->items[i].pos);
  } else {
    for (int k = 0; k < p.points.count; ++k)
      if (p.points.items[k] == a.pnt) at.Add(k);
  }
  // Sorting makes both lookups try the positions in the same ascending order.
  std::sort(at.items, at.items + at.count);
  for (int j = 0; j < at.count; ++j) {
    // Only the position is replaced; everything else the caller set in a stays in the copy.
    PNTEDGPARAMPARAM c = a;
    c.pos = at.items[j];
    if (p.IsCutEdgInsidePolygon(c, b, tol)) return true;
  }
  return false;
}

// Works in stages: picks become points in out, opposite NURBS edges get matching points, each
// touched item is copied once with its points added, and shared edges are then made equal. pols_
// and surfs_ receive the source indexes of the copied items, so the caller can tell which ones
// have a replacement.
void Polys::IncludePicks(Polys& out, DynamicArray<int>& pols_, DynamicArray<int>& surfs_,
                         Container<GeomPick<double>> const& picks, double tol) {
  int step = picks.count > 0 ? picks.count : 1;
  std::vector<PickItem> items;
  // Returns the point of out within tol of p, or adds one. Picks on two neighbours at the same
  // place thus get one point, which keeps their copies joined. The flag added tells the two cases
  // apart.
  auto pointAt = [&](const Vec3<double>& p, bool& added) {
    int k = out.pnts.FindPntPos(p, tol);
    added = k < 0;
    return added ? out.pnts.AddNewPoint(p, step) : k;
  };
  for (int j = 0; j < picks.count; ++j) {
    const GeomPick<double>* pk = picks.items[j];
    // A pick without a parameter places no new point inside an edge, so it is left out.
    if (!pk || !pk->IsEdgT()) continue;
    Vec3<double> pos;
    if (!CalculatePickPos(pos, *pk)) continue;
    bool added;
    // The list owns its picks and later hands them on, so the caller's pick is cloned.
    items.push_back(PickItem{pointAt(pos, added), pk->Clone()});
  }
  // A point inserted into one edge of a NURBS surface enters its opposite edge too.
  for (size_t j = 0; j < items.size(); ++j) {
    // This loop appends to items while it runs, and the new entries are visited as well. The
    // reference survives a reallocation of the vector because it refers to the pick itself, not to
    // the vector entry.
    const GeomPick<double>& pk = *items[j].pick;
    if (!pk.IsSurfEdgI()) continue;
    int s = pk.ItemI();
    if (s < 0 || s >= surfs.count || !surfs.items[s] || !surfs.items[s]->IsNSurf()) continue;
    ESurPick<double> opp;
    if (!surfs.items[s]->CalculateOppositeEdgPick(opp, static_cast<const ESurPick<double>&>(pk))) continue;
    Vec3<double> pos;
    if (!surfs.items[s]->CalcPnt(pos, opp)) continue;
    bool added;
    int p = pointAt(pos, added);
    // This ends the chain from edge to edge: when the opposite of an appended pick is where the
    // chain began, its point is already in out and nothing more is added.
    if (!added) continue;
    Container<GeomPick<double>> incid;
    // Collects the uses of the opposite edge, so surfaces that share it receive the point too and
    // can pass it on across their own opposite edges.
    CalculateEdgIncidPicks(incid, opp, false);
    for (int k = 0; k < incid.count; ++k) {
      items.push_back(PickItem{p, incid.items[k]});
      // The pick now belongs to items, so the slot is cleared to keep incid from deleting it.
      incid.items[k] = nullptr;
    }
    incid.count = 0;
  }
  Remap<double> remap(out.pnts, pnts, 0);
  // Removes entry j and passes ownership of its pick to the caller. Erasing shifts only the
  // entries above j, which is why the loops that call it run backwards.
  auto take = [&](size_t j) {
    GeomPick<double>* pk = items[j].pick;
    items.erase(items.begin() + long(j));
    return pk;
  };
  // Each round takes the last entry together with the others of the same item, or drops it, so the
  // list shrinks until it is empty.
  while (!items.empty()) {
    const GeomPick<double>& last = *items.back().pick;
    int item = last.ItemI();
    if (last.IsPolPick() && item >= 0 && item < pols.count && pols.items[item]) {
      Container<PickRec> recs;
      for (size_t j = items.size(); j-- > 0;) {
        if (!items[j].pick->IsPolPick() || items[j].pick->ItemI() != item) continue;
        int pnt = items[j].pnt;
        auto* pk = static_cast<PolPick<double>*>(take(j));
        recs.AddOwned(new PickRec(pk->edg, new ItemObj<int, PolPick<double>>(pnt, pk)), step);
      }
      // Order by edge, then by parameter along it: (2, 0.7), (0, 0.5), (2, 0.2) becomes (0, 0.5),
      // (2, 0.2), (2, 0.7). Several points on one edge thus reach the polygon in running order.
      std::sort(recs.items, recs.items + recs.count, [](const PickRec* x, const PickRec* y) {
        if (x->key != y->key) return x->key < y->key;
        return x->obj.object->obj.object->edgT < y->obj.object->obj.object->edgT;
      });
      const Pol& src = *pols.items[item];
      DynamicArray<int> list;
      if (!list.ReAllocMem(src.points.count)) return;
      // The corners are converted to the numbering of out first, because the picked points are
      // already indexes into out.pnts.
      for (int k = 0; k < src.points.count; ++k)
        list.Add(remap.RemapOldPntFast(src.points.items[k], nullptr), src.points.count);
      Pol* copy = new Pol(out.pnts, list);
      copy->SetElemSketchMat(src);
      copy->IncludePicks(recs);
      out.pols.AddOwned(copy, step);
      pols_.Add(item, step);
    } else if (last.IsESurfPick() && item >= 0 && item < surfs.count && surfs.items[item]) {
      const Surf& src = *surfs.items[item];
      Container<Container<SurfRec>> loops;
      // A loop without picks gets an empty list too, so that list ih stays matched to loop ih of
      // the surface.
      for (int ih = 0; ih < src.IhCount(); ++ih) loops.AddOwned(new Container<SurfRec>(), 2);
      for (size_t j = items.size(); j-- > 0;) {
        if (!items[j].pick->IsESurfPick() || items[j].pick->ItemI() != item) continue;
        int ih = items[j].pick->Ih();
        if (ih < 0 || ih >= loops.count) {
          // The pick names a loop this surface does not have; take passes on ownership, so it is
          // deleted here.
          delete take(j);
          continue;
        }
        int pnt = items[j].pnt;
        auto* pk = static_cast<ESurPick<double>*>(take(j));
        (*loops.items[ih]).AddOwned(new SurfRec(pk->edg, new ItemObj<int, ESurPick<double>>(pnt, pk)), step);
      }
      for (int ih = 0; ih < loops.count; ++ih) {
        Container<SurfRec>& l = *loops.items[ih];
        std::sort(l.items, l.items + l.count, [](const SurfRec* x, const SurfRec* y) {
          if (x->key != y->key) return x->key < y->key;
          return x->obj.object->obj.object->edgT < y->obj.object->obj.object->edgT;
        });
      }
      Surf* copy = src.Clone(out.pnts);
      copy->DirtyOldPnt();
      // Must come before the picks are included: their points are numbered in out, and the copy's
      // own points have to use the same numbering.
      copy->RemapPntLegacy(remap);
      if (copy->IsFSurf()) {
        static_cast<FSurf*>(copy)->IncludePicks(out.pnts, loops);
        out.surfs.AddOwned(copy, step);
      } else if (copy->IsNSurf() && loops.count > 0) {
        Container<NurbsSurface<double>> pieces;
        // One NURBS surface can yield several pieces, so out.surfs need not match surfs_ entry for
        // entry. The copy serves only as the source of attributes and is deleted afterwards.
        static_cast<NSurf*>(copy)->IncludePicks(out.pnts, pieces, *loops.items[0], tol);
        for (int k = 0; k < pieces.count; ++k) {
          NSurf* piece = new NSurf(out.pnts);
          piece->surf.object = pieces.items[k];
          pieces.items[k] = nullptr;
          piece->CopyAttributes(*copy);
          out.surfs.AddOwned(piece, step);
        }
        pieces.count = 0;
        delete copy;
      } else {
        out.surfs.AddOwned(copy, step);
      }
      surfs_.Add(item, step);
    } else {
      // A pick whose item cannot be found is dropped; without this the loop would not end.
      delete take(items.size() - 1);
    }
  }
  for (int s = 0; s < out.surfs.count; ++s)
    if (out.surfs.items[s]) out.surfs.items[s]->ReAllocEdgSeg();
  out.topoSurf.AllocPntSurfI();
  // Shared edges are made identical, so neighbours keep one curve between them.
  std::vector<char> done(size_t(out.surfs.count), 0);
  for (int s = 0; s < out.surfs.count; ++s) {
    // Surfaces up to s are settled and no longer changed. If 0 and 2 share an edge, 2 takes the
    // curve of 0 in round 0, and round 2 leaves 0 alone.
    done[size_t(s)] = 1;
    Surf* surf = out.surfs.items[s];
    if (!surf) continue;
    for (int ih = 0; ih < surf->IhCount(); ++ih)
      for (int e = 0; e < surf->EdgCount(ih); ++e) {
        if (!surf->IsEdgOuterNotSing(ih, e)) continue;
        const BaseSegment<double>* seg = (*surf)[ih].items[e];
        if (!seg || seg->Count() < 2) continue;
        DynamicArray<SIEO> uses;
        out.topoSurf.TwoPntIncidNurbs(seg->Pnt(0), seg->Pnt(seg->Count() - 1), uses);
        for (int j = 0; j < uses.count; ++j) {
          const SIEO& u = uses.items[j];
          if (u.surf < 0 || u.surf >= out.surfs.count || done[size_t(u.surf)] || !out.surfs.items[u.surf]) continue;
          Surf& other = *out.surfs.items[u.surf];
          if (u.ih < 0 || u.ih >= other.IhCount() || u.edg < 0 || u.edg >= other.EdgCount(u.ih)) continue;
          const BaseSegment<double>* os = other[u.ih].items[u.edg];
          // The lookup matches end points only, so edges with a different number of points are not
          // treated as the same curve.
          if (!os || os->Count() != seg->Count()) continue;
          // The other surface runs along this edge in the opposite direction, so it is given a
          // reversed copy.
          if (u.order == 1) {
            BaseSegment<double>* rev = seg->Clone();
            rev->Reverse();
            other.MergeEdg(*rev, u);
            delete rev;
          } else {
            other.MergeEdg(*seg, u);
          }
        }
      }
  }
}
