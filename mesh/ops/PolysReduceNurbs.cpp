// Surface reduction: flat surfaces joined with their flat, selected, coplanar neighbours into one
// face surface bounded by the outline of the group, and the boundary lines straightened through
// points where no more than the two boundaries of a line meet.

#include <algorithm>
#include <cmath>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/FSurf.h"
#include "mesh/Elements.h"
#include "mesh/Polys.h"

namespace {

// The seed's tests, asked of every member: a NURBS surface flat within tol, a normal and a frame.
bool IsMergeable(const Surf* s, double tol, Vec3<double>& n, CSys<double>& cs) {
  // Neighbours are tested through here too, so the caller passes separate variables for their
  // normal and frame and keeps the seed's own values. A null slot fails, and the flatness test
  // concerns NURBS surfaces alone.
  if (!s) return false;
  if (s->IsNSurf() && !s->IsFlat(tol)) return false;
  return s->CalcNorm(n) && s->CalcCSys(cs);
}

double NormalAngle(const Vec3<double>& a, const Vec3<double>& b) {
  double c = UnitVec(a).Dot(UnitVec(b));
  // Rounding can lift the dot product of two unit vectors just above 1, where acos gives NaN. NaN
  // is not below the angle limit, so two parallel neighbours would stay unmerged without this
  // clamp.
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  return std::acos(c);
}

bool IsUseSet(const SIEO* u) { return u && u->surf >= 0 && u->ih >= 0 && u->edg >= 0 && u->order >= 0; }

// Every loop of f straightened where the fixed flags allow, f turned back to face n.
void ReduceSurfLines(Surf& f, const DynamicArray<bool>& fixed, double angle, const Vec3<double>& n) {
  for (int ih = 0; ih < f.IhCount(); ++ih) BaseSegment<double>::ReduceLines(f[ih], &fixed, true, angle);
  f.RefreshBoxRecur();
  f.AlignSurf(n);
}

}  // namespace

// The stages depend on their order: groups grow from the listed seeds, their boundary edges are
// chained into loops, groups without a loop are dissolved, and then the points free for
// straightening are found from the final groupOf. Results are appended to out and replaced; the
// surfaces of this mesh are not edited.
void Polys::ReduceNurbs(Polys& out, DynamicArray<int>& replaced, DynamicArray<int> const& list,
                        DynamicArray<bool>, bool mergeSurfs, bool reduceLines, double angle, double tol) {
  if (list.count == 0) return;
  const int outFirst = out.surfs.count;
  // Points keep their indices in out, so the flags in fixed, numbered by this mesh, also fit the
  // new surfaces.
  out.pnts.pnts = pnts.pnts;
  out.pnts.topos = pnts.topos;
  out.pnts.uvs = pnts.uvs;
  if (topoSurf.pntSurfs.count != pnts.Count() || topoSurf.pntEdges.count != pnts.Count()) {
    topoSurf.Reset();
    topoSurf.AllocPntSurfI();
    topoSurf.AllocEdges();
  }
  const int nSurf = surfs.count, nEdge = topoSurf.edges.count;
  // Holds -1 for a surface in no group, otherwise its index in groups.
  DynamicArray<int> groupOf;
  if (!groupOf.ReAlloc(nSurf)) return;
  for (int s = 0; s < nSurf; ++s) groupOf.items[s] = -1;
  // One slot per topology edge, filled for the boundary of the group being traced and cleared
  // again chain by chain, so the next group starts with an empty table.
  Container<SIEO> uses;
  if (!uses.ReAllocMem(nEdge)) return;
  for (int u = 0; u < nEdge; ++u) uses.AddOwned(new SIEO(), nEdge);
  auto unset = [&](int u) { *uses.items[u] = SIEO(); };

  Container<DynamicArray<int>> groups;
  DynamicArray<int> failed;  // groups whose outline gave no loop
  DynamicArray<SIEO> across;
  DynamicArray<int> boundary;
  DynamicArray<IdxItem<e_Order>> chain;
  for (int li = 0; li < list.count; ++li) {
    const int s = list.items[li];
    if (s < 0 || s >= nSurf || groupOf.items[s] != -1) continue;
    Vec3<double> ns;
    CSys<double> cs;
    if (!IsMergeable(surfs.items[s], tol, ns, cs)) continue;
    const int g = groups.count;
    DynamicArray<int>& members = groups.AddEmptyM(4);
    members.Add(s, 4);
    groupOf.items[s] = g;
    boundary.count = 0;
    // The loop body appends to members, so count is read anew each round and the walk ends once no
    // further neighbour joins.
    for (int mi = 0; mi < members.count; ++mi) {
      const int m = members.items[mi];
      const Surf& sm = *surfs.items[m];
      for (int ih = 0; ih < sm.IhCount(); ++ih)
        for (int e = 0; e < sm.EdgCount(ih); ++e) {
          if (!sm.IsEdgOuterNotSing(ih, e)) continue;
          across.count = 0;
          topoSurf.SurfEdgIncidNurbs(across, m, ih, e, false);
          bool isBoundary = true;
          // Exactly one surface across is required: a free edge has none, and where several meet
          // there is no single partner. Without mergeSurfs the group stays the seed alone.
          if (mergeSurfs && across.count == 1) {
            const int t = across.items[0].surf;
            Vec3<double> nt;
            CSys<double> ct;
            if (t >= 0 && t < nSurf && groupOf.items[t] == g) {
              isBoundary = false;
            } else if (t >= 0 && t < nSurf && groupOf.items[t] == -1 && surfs.items[t] &&
                       elems.IsElemSel(surfs.items[t]->elem) && IsMergeable(surfs.items[t], tol, nt, ct) &&
                       NormalAngle(nt, ns) < angle) {
              // The angle was measured against the seed, not against m, so small turns cannot add
              // up. With a limit of 0.10, a neighbour turned by 0.06 joins, but the next one,
              // turned by 0.12, stays out and its edge becomes boundary.
              groupOf.items[t] = g;
              members.Add(t, 4);
              isBoundary = false;
            }
          }
          if (!isBoundary) continue;
          const IdxItem<e_Order> f = topoSurf.FindEdg(*sm[ih].items[e]);
          if (f.index < 0 || f.index >= nEdge) continue;
          boundary.Add(f.index, 8);
          *uses.items[f.index] = SIEO{m, ih, e, int(f.value)};
        }
    }
    std::sort(boundary.items, boundary.items + boundary.count);

    FSurf* made = nullptr;
    for (int bi = 0; bi < boundary.count; ++bi) {
      const int u = boundary.items[bi];
      if (!IsUseSet(uses.items[u])) continue;
      chain.count = 0;
      chain.Add(MakeIdxOrder(u, 0), boundary.count);
      bool closed = false;
      while (true) {
        const IdxItem<e_Order> next = topoSurf.CalcNextGrEdg(chain.items[chain.count - 1], uses, groupOf);
        if (next.index < 0) break;
        if (next.index == u) {
          // Meeting the start edge again closes the loop when it comes back in order 0, the order
          // the chain began with.
          closed = int(next.value) == 0;
          break;
        }
        // A chain longer than the boundary cannot close any more.
        if (chain.count >= boundary.count) break;
        chain.Add(next, boundary.count);
      }
      if (closed) {
        if (!made) made = new FSurf(out.pnts);
        NurbsCurve<double>* c = made->AddEmptyCurM(4);
        for (int k = 0; k < chain.count; ++k) {
          SObject<BaseSegment<double>> seg;
          topoSurf.ExportEdgNSeg(seg, chain.items[k]);
          if (!seg.object) continue;
          c->MoveSegBB(seg.object, chain.count);
          // The curve holds the segment now, so the local holder has to let go of it.
          seg.object = nullptr;
        }
        c->closed = true;
        c->RefreshBoxRecur();
      }
      // Edges of an open chain are cleared as well, so they start no second attempt.
      for (int k = 0; k < chain.count; ++k) unset(chain.items[k].index);
    }
    if (made && made->loops.count > 0) {
      made->CopyAttributes(*surfs.items[s]);
      DynamicArray<BBox2D<double>> boxes;
      if (!boxes.ReAlloc(made->loops.count)) return;
      for (int k = 0; k < made->loops.count; ++k) {
        boxes.items[k] = BBox2D<double>();
        made->loops.items[k]->Box2DFit(boxes.items[k], cs);
      }
      const int outer = BBox2D<double>::FindIsland(boxes);
      // The boxes were measured in the seed's frame so that they can be compared in one plane. The
      // loop chosen from them goes to slot 0.
      std::swap(made->loops.items[0], made->loops.items[outer]);
      made->AlignSurf(ns);
      made->RefreshBoxRecur();
      out.surfs.AddOwned(static_cast<Surf*>(made), list.count);
      // Members are listed only beside the surface that replaces them: a caller deletes what is
      // listed, and a group without an outline would otherwise vanish.
      for (int k = 0; k < members.count; ++k) replaced.Add(members.items[k], list.count);
    } else {
      delete made;
      failed.Add(g, 4);
    }
  }
  // Members of a group without an outline stay as they are: ordinary surfaces from here on.
  for (int k = 0; k < failed.count; ++k) {
    // Dissolving waits until the seeds are done, so these surfaces stayed claimed and no later
    // group could take them. Emptying members keeps them out of the next pass, and -1 opens the
    // last one to them.
    DynamicArray<int>& members = *groups.items[failed.items[k]];
    for (int j = 0; j < members.count; ++j) groupOf.items[members.items[j]] = -1;
    members.count = 0;
  }

  // Fixed points: a boundary point stays a joint unless exactly two group boundaries meet there.
  DynamicArray<bool> fixed;
  if (!fixed.ReAlloc(pnts.Count())) return;
  for (int p = 0; p < fixed.count; ++p) fixed.items[p] = true;
  DynamicArray<SIEO> edgeUses;
  for (int g = 0; g < groups.count; ++g) {
    const DynamicArray<int>& members = *groups.items[g];
    for (int mi = 0; mi < members.count; ++mi) {
      const Surf& sm = *surfs.items[members.items[mi]];
      for (int ih = 0; ih < sm.IhCount(); ++ih)
        for (int e = 0; e < sm.EdgCount(ih); ++e) {
          if (!sm.IsEdgOuterNotSing(ih, e)) continue;
          const int p = sm[ih].items[e]->Pnt(0);
          if (p < 0 || p >= fixed.count || !fixed.items[p]) continue;
          const DynamicArray<int>* at = p < topoSurf.pntEdges.count ? topoSurf.pntEdges.items[p] : nullptr;
          int count = 0;
          for (int k = 0; at && k < at->count; ++k) {
            const int u = at->items[k];
            if (u < 0 || u >= nEdge) continue;
            edgeUses.count = 0;
            topoSurf.EdgPntIncidNurbs(edgeUses, *topoSurf.edges.items[u]);
            // An edge between two surfaces of one group vanished in the merge and is not counted.
            // When four squares in a 2 by 2 grid join, the middle of an outer side has three
            // edges, one of them inner: count is 2 and the point is freed. One more outside edge
            // there gives 3 and keeps the joint.
            if (edgeUses.count == 2) {
              const int ga = groupOf.items[edgeUses.items[0].surf], gb = groupOf.items[edgeUses.items[1].surf];
              if (ga != -1 && ga == gb) continue;
            }
            ++count;
          }
          if (count == 2) fixed.items[p] = false;
        }
    }
  }

  Vec3<double> n;
  if (reduceLines)
    for (int k = outFirst; k < out.surfs.count; ++k) {
      Surf* f = out.surfs.items[k];
      if (!f || !f->IsFSurf() || !f->CalcNorm(n)) continue;
      ReduceSurfLines(*f, fixed, angle, n);
    }

  for (int k = 0; k < nSurf; ++k) {
    const Surf* s = surfs.items[k];
    if (!s || !s->IsFSurf() || groupOf.items[k] != -1) continue;
    bool reducible = false;
    // The check takes the same arguments as the reduction, so a surface with nothing to straighten
    // is not replaced by an equal copy.
    for (int ih = 0; ih < s->IhCount() && !reducible; ++ih)
      reducible = BaseSegment<double>::CheckReduceLines((*s)[ih], &fixed, true, angle);
    if (!reducible || !s->CalcNorm(n)) continue;
    replaced.Add(k, nSurf);
    Surf* c = s->Clone(out.pnts);
    ReduceSurfLines(*c, fixed, angle, n);
    out.surfs.AddOwned(c, nSurf);
  }
}
