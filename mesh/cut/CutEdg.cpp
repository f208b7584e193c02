// The cutting kernel: cut points and their placements, paired cut edges, and the cuts of one
// polygon by a segment or by the plane of a partner's polygon.

#include "mesh/cut/CutEdg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/sorting/SortArray.h"

namespace {

// Angle here is in radians: above this value two directions point to opposite sides, and the
// searches below take 0.001 off it to drop nearly perpendicular ones as well.
constexpr double kHalfPiCut = 1.5707963267948966;

template <class T, int A, int B>
void EmptyRow(DynamicArray2D<T, A, B>& rows, int i) {
  // Only the count is cleared, so the row's storage stays for reuse; an index without a row is
  // ignored.
  if (i >= 0 && i < rows.nRows) rows.counts[i] = 0;
}

template <class T, int A, int B>
void EmptyRows(DynamicArray2D<T, A, B>& rows) {
  for (int i = 0; i < rows.nRows; ++i) rows.counts[i] = 0;
}

// Removes value from row i by moving the row's last entry into its slot.
template <int A, int B>
void RemoveFromRow(DynamicArray2D<int, A, B>& rows, int i, int value) {
  if (i < 0 || i >= rows.nRows) return;
  int* r = rows.rows[i];
  for (int k = 0; k < rows.counts[i]; ++k)
    if (r[k] == value) {
      // The order of the row is not kept, and only the first match goes: removing 3 from 7, 3, 9,
      // 4 leaves 7, 4, 9.
      r[k] = r[--rows.counts[i]];
      return;
    }
}

// Sets the position and cutT alone; the other fields keep the struct's defaults until the caller
// fills them in.
PNTEDGPARAMPARAM Record(const Vec3<double>& p, double cutT) {
  PNTEDGPARAMPARAM r;
  r.p = p;
  r.cutT = cutT;
  return r;
}

}  // namespace

// Loads the polygons and nothing else: unlike the other constructor it prepares neither the cut
// tables nor the topologies.
CutEdg::CutEdg(Elements& store) : Polys(store) {}

CutEdg::CutEdg(Polys const& src, bool unlink, CSys<double>* cs, bool planar) : Polys(src, unlink, cs) {
  ReAllocEdgesMem();
  if (planar) AllocMissing2D();
  AllocTopo();
}

// add_pntpoledgt and addEdge ask topoPol which polygons share an edge or a point; without it, a
// point on an edge is placed on the given polygon alone.
void CutEdg::AllocTopo() {
  topoPol.AllocPntPolI();
  topoSurf.AllocPntSurfI();
}

// Clears all cut points and cut edges. edgPnts starts as a copy of the mesh's points, so nMesh is
// the border between two kinds of index: with 8 mesh points, 0 to 7 are corners and the first new
// cut point is 8. CornerPos, addEdge and modifyExistingEdgPnt rely on that border.
void CutEdg::ReAllocEdgesMem() {
  nMesh = pnts.Count();
  edgPnts.Reset();
  if (!edgPnts.ReAllocMem(nMesh)) return;
  for (int i = 0; i < nMesh; ++i) edgPnts.Add(pnts.Pos(i), nMesh);
  EmptyRows(pntPolEdg);
  EmptyRows(pntEdgs);
  edgPnt0.Reset();
  edgPnt1.Reset();
  if (!edgPnt0.ReAllocMem(pols.count)) return;
  if (!edgPnt1.ReAllocMem(pols.count)) return;
  int n = pols.count;
  if (!polEdgPnts.ReAllocMem(n)) return;
  if (!polInPnts.ReAllocMem(n)) return;
  EmptyRows(polEdgPnts);
  EmptyRows(polInPnts);
  // The row count is only raised here; a table that already has more rows keeps them.
  if (polEdgPnts.nRows < n) polEdgPnts.nRows = n;
  if (polInPnts.nRows < n) polInPnts.nRows = n;
  polCut.Reset();
  if (!polCut.ReAllocMem(n)) return;
  for (int i = 0; i < n; ++i) polCut.Add(false, n);
}

// Gives the first placement of the point on this polygon, or null. The pointer leads into the
// point's row, so use it before that row is changed.
const st_POLEDGPARAM* CutEdg::Placement(int point, int pol) const {
  for (int k = 0; k < pntPolEdg.Count(point); ++k)
    if (pntPolEdg[point][k].pol == pol) return &pntPolEdg[point][k];
  return nullptr;
}

// Cut points, from nMesh up, are no corners and give -1. A polygon that lists a point twice gives
// the first position.
int CutEdg::CornerPos(int point, int pol) const {
  if (point < 0 || point >= nMesh || pol < 0 || pol >= pols.count || !pols.items[pol]) return -1;
  const Pol& p = *pols.items[pol];
  for (int k = 0; k < p.points.count; ++k)
    if (p.points.items[k] == point) return k;
  return -1;
}

// Registers a point on a polygon. A negative edge means the point lies inside, so it belongs to
// that polygon alone; otherwise it goes on every polygon that topoPol reports for the edge, which
// keeps both sides of a shared edge split at the same point.
void CutEdg::add_pntpoledgt(int pol, int point, int edge, double t) {
  if (pol < 0 || pol >= pols.count || !pols.items[pol]) return;
  if (edge < 0) {
    polInPnts.Add(pol, point, 16, 1);
    pntPolEdg.Add(point, st_POLEDGPARAM{pol, -1, -1}, 4, 16);
    polCut.items[pol] = true;
    return;
  }
  const Pol& p = *pols.items[pol];
  int n = p.points.count;
  // The indices wrap: in a polygon with corners 5, 9, 4, edge 2 runs from 4 to 5.
  int a = p.points.items[edge % n], b = p.points.items[(edge + 1) % n];
  DynamicArray<SIEP>& recs = edgeIncid;
  recs.Reset();
  if (topoPol.IsAlloc()) topoPol.TwoPntIncidPolys(a, b, recs, false);
  // Without topology the polygon itself still takes the point.
  if (recs.count == 0) recs.Add(SIEP{pol, 0, edge, 0}, 1);
  for (int j = 0; j < recs.count; ++j) {
    const SIEP& r = recs.items[j];
    if (r.elem < 0 || r.elem >= pols.count) continue;
    polCut.items[r.elem] = true;
    // This test has to come before the placement is added below. A polygon that holds the edge
    // twice then gets two placements, but lists the point once.
    if (!Placement(point, r.elem)) polEdgPnts.Add(r.elem, point, 16, 1);
    // t is measured along the edge as the given polygon runs it, so a polygon that runs it the
    // other way stores the complement: 0.25 becomes 0.75.
    pntPolEdg.Add(point, st_POLEDGPARAM{r.elem, r.edg, r.pnt == 0 ? t : 1 - t}, 4, 16);
  }
}

// Takes the point out of the lists of each polygon it is placed on, then drops the placements. The
// row is emptied last because the loop reads it. The polCut flags stay set.
void CutEdg::remove_pntpoledgt(int point) {
  for (int k = 0; k < pntPolEdg.Count(point); ++k) {
    const st_POLEDGPARAM& pl = pntPolEdg[point][k];
    // An edg of -1 marks an inside point and so tells which list holds it. A second placement on
    // the same polygon finds nothing more to remove, which does no harm.
    RemoveFromRow(pl.edg == -1 ? polInPnts : polEdgPnts, pl.pol, point);
  }
  EmptyRow(pntPolEdg, point);
}

// Works in two ways: with newPoint the cut point is merged into that point, otherwise it keeps its
// index, position and edges and just gets the new placement. Mesh points are refused. A merged
// point's slot in edgPnts remains, so other indices do not shift.
void CutEdg::modifyExistingEdgPnt(int point, int newPoint, st_POLEDGPARAM* placement) {
  if (point < nMesh || point >= edgPnts.count) return;
  if (newPoint != -1) {
    remove_pntpoledgt(point);
    for (int k = 0; k < pntEdgs.Count(point); ++k) {
      // Copied by value, so the entry stays usable if the Add below moves the rows.
      EDGPNTI inc = pntEdgs[point][k];
      (inc.end == 0 ? edgPnt0 : edgPnt1).items[inc.edg] = newPoint;
      pntEdgs.Add(newPoint, inc, 4, 16);
    }
    EmptyRow(pntEdgs, point);
    return;
  }
  if (!placement) return;
  st_POLEDGPARAM pl = *placement;  // the placement may live in the row being emptied
  remove_pntpoledgt(point);
  add_pntpoledgt(pl.pol, point, pl.edg, pl.t);
}

// Stores one cut edge and returns its index. A new end gets its point index written back into the
// caller's record, so the next piece that starts from the same record shares the point instead of
// creating a second one.
int CutEdg::addEdge(int pol, PNTEDGPARAMPARAM& s, PNTEDGPARAMPARAM& e) {
  if (pol >= 0 && pol < polCut.count) polCut.items[pol] = true;
  for (PNTEDGPARAMPARAM* r : {&s, &e}) {
    if (r->pnt == -1) {
      edgPnts.Add(r->p, std::max(64, edgPnts.count));
      r->pnt = edgPnts.count - 1;
      add_pntpoledgt(pol, r->pnt, r->edg, r->edgT);
    } else if (r->pnt < nMesh && topoPol.IsAlloc()) {
      // A mesh corner needs no placement, but the new edge touches all polygons around it, so they
      // are all marked as cut.
      DynamicArray<int>& around = pntIncid;
      around.Reset();
      topoPol.PntIncidPolys(r->pnt, around);
      for (int j = 0; j < around.count; ++j)
        if (around.items[j] >= 0 && around.items[j] < polCut.count) polCut.items[around.items[j]] = true;
    }
  }
  int k = edgPnt0.count;
  // The second value tells which array holds the point: 0 for edgPnt0, 1 for edgPnt1.
  // findEquivalentEdgePnt depends on this.
  pntEdgs.Add(s.pnt, EDGPNTI{k, 0}, 4, 16);
  pntEdgs.Add(e.pnt, EDGPNTI{k, 1}, 4, 16);
  edgPnt0.Add(s.pnt, std::max(16, edgPnt0.count));
  edgPnt1.Add(e.pnt, std::max(16, edgPnt1.count));
  return k;
}

// Direction does not matter: an edge from q to p counts too. A point still at -1 is not stored yet
// and so can have no edge.
bool CutEdg::edgeAlreadyExist(int p, int q) const {
  if (p == -1 || q == -1) return false;
  for (int k = 0; k < pntEdgs.Count(p); ++k) {
    const EDGPNTI& inc = pntEdgs[p][k];
    int other = inc.end == 0 ? edgPnt1.items[inc.edg] : edgPnt0.items[inc.edg];
    if (other == q) return true;
  }
  return false;
}

// Finds the point of this mesh that matches point p of the other one. Paired cuts add their edges
// to both meshes together and with the same end order, so if p is end 1 of edge 5 there, the
// answer is edgPnt1[5] here. Gives -1 when p has no edge that also exists here.
int CutEdg::findEquivalentEdgePnt(CutEdg const& other, int p) const {
  if (p == -1) return -1;
  for (int k = 0; k < other.pntEdgs.Count(p); ++k) {
    const EDGPNTI& inc = other.pntEdgs[p][k];
    if (inc.edg < edgPnt0.count) return inc.end == 1 ? edgPnt1.items[inc.edg] : edgPnt0.items[inc.edg];
  }
  return -1;
}

// Takes the first stored inside point within tol, not the nearest one.
int CutEdg::findPntInsidePol_threshold(int pol, Vec3<double> const& pos, double tol) const {
  for (int k = 0; k < polInPnts.Count(pol); ++k) {
    int p = polInPnts[pol][k];
    if (Coincide(edgPnts.items[p], pos, tol)) return p;
  }
  return -1;
}

// The counterpart for points on the polygon's edges; it searches the stored cut points, not the
// corners.
int CutEdg::findConnectionPntOnPolygonEdges(int pol, Vec3<double> const& pos, double tol) const {
  for (int k = 0; k < polEdgPnts.Count(pol); ++k) {
    int p = polEdgPnts[pol][k];
    if (Coincide(edgPnts.items[p], pos, tol)) return p;
  }
  return -1;
}

// Where crossings coincide, their order along the line is arbitrary. This swaps such a pair when
// neither the piece from the first crossing nor the piece to the last one lies inside the polygon
// as they stand. The cuts must already be sorted.
void CutEdg::fixEdgeCuts(Pol* pol, DynamicArray<PNTEDGPARAMPARAM>& cuts, double tol) {
  int n = cuts.count;
  if (n < 2 || !pol) return;
  // Copies, so that swaps at either end do not change what the later pairs are tested against.
  PNTEDGPARAMPARAM first = cuts.items[0], last = cuts.items[n - 1];
  int j = 0;
  while (true) {
    int a = j + 1;
    if (a >= n) break;
    PNTEDGPARAMPARAM& rj = cuts.items[j];
    PNTEDGPARAMPARAM& ra = cuts.items[a];
    // Close edge indices, such as 1 and 3, are left alone; 1 and 6 differ by 5 and may be swapped.
    if (Coincide(rj.p, ra.p, tol) && std::abs(rj.edg - ra.edg) > 2) {
      if (!pol->IsCutEdgInsidePolygon(rj, first, tol) && !pol->IsCutEdgInsidePolygon(ra, last, tol)) {
        PNTEDGPARAMPARAM tmp = rj;
        rj = ra;
        ra = tmp;
        // A swapped pair is done with, so the walk goes on behind it.
        a = j + 2;
      }
    }
    if (a >= n - 1) break;
    j = a;
  }
}

// Tries to tie the end R on polA to a point an earlier cut left there, so that neighbouring cuts
// meet in one point. It gathers the partner's points near C, looks up their counterparts in this
// mesh and takes the first that lies on polA or can be moved to it. C is then set to the partner's
// matching point. If nothing fits, both records stay as they were.
void CutEdg::solveCutEdgBasePol_FindExisting(int polA, CutEdg& partner, int polB, PNTEDGPARAMPARAM& R,
                                             PNTEDGPARAMPARAM& C) {
  if (polA < 0 || polA >= pols.count || polB < 0 || polB >= partner.pols.count) return;
  Pol& pa = *pols.items[polA];
  Pol& pb = *partner.pols.items[polB];
  int nb = pb.points.count;
  if (nb == 0) return;
  Vec3<double> nA = CutPolNormal(polA);
  Vec3<double> tB;
  if (C.edg >= 0 && C.edg < nb) pb.CalcEdgTan(tB, C.edg);
  DynamicArray<PntPosT<double>>& cand = solveCand;
  DynamicArray<int>& edges = solveEdges;
  cand.Reset();
  edges.Reset();
  // Between corners, both ends of C's edge are candidates, along with the cut points on the edges
  // GetEdgMultiEdg returns. On a corner, that corner is the candidate at distance 0, with the cut
  // points on its two edges: corner 0 of 4 gives edges 3 and 0.
  if (C.pos == -1) {
    if (C.edg >= 0 && C.edg < nb) {
      for (int end = 0; end < 2; ++end) {
        int p = pb.points.items[(C.edg + end) % nb];
        cand.Add(PntPosT<double>{p, tB, (C.p - partner.edgPnts.items[p]).Length()}, 8);
      }
      DynamicArray<int>& multi = solveMulti;
      multi.Reset();
      pb.GetEdgMultiEdg(multi, C.edg);
      for (int k = 0; k < multi.count; ++k) edges.Add(multi.items[k], 4);
    }
  } else {
    cand.Add(PntPosT<double>{C.pnt, nA, 0}, 8);
    edges.Add((C.pos + nb - 1) % nb, 4);
    edges.Add(C.pos, 4);
  }
  for (int k = 0; k < partner.polEdgPnts.Count(polB); ++k) {
    int p = partner.polEdgPnts[polB][k];
    const st_POLEDGPARAM* pl = partner.Placement(p, polB);
    if (!pl) continue;
    for (int e = 0; e < edges.count; ++e)
      if (pl->edg == edges.items[e]) {
        Vec3<double> tan;
        pb.CalcEdgTan(tan, pl->edg);
        cand.Add(PntPosT<double>{p, tan, (C.p - partner.edgPnts.items[p]).Length()}, 8);
        break;
      }
  }
  if (cand.count == 0) return;
  // If C's edge runs against polA's normal, all directions are turned round, so the angle tests
  // below compare like with like.
  if (tB.Angle(nA) > kHalfPiCut)
    for (int k = 0; k < cand.count; ++k) cand.items[k].dir = -cand.items[k].dir;
  // The first candidate that resolves wins, so this order decides the result.
  SortArray<PntPosT<double>>(cand.items, 0, cand.count - 1);
  // The neighbours only once a candidate gets that far; a neighbour's normal only once the point
  // has a placement on it (from the cut's cache, equal to PolNormal while the cut runs).
  DynamicArray<int>& adj = solveAdj;
  bool adjKnown = false;
  bool resolved = false;
  for (int c = 0; c < cand.count && !resolved; ++c) {
    const PntPosT<double>& cd = cand.items[c];
    // Drops candidates whose direction is nearly parallel to polA's plane or points away from its
    // normal; one at distance 0 passes regardless.
    if (nA.Angle(cd.dir) > kHalfPiCut - 0.001 && cd.dist != 0) continue;
    int u = findEquivalentEdgePnt(partner, cd.pnt);
    // No cut edge pairs this candidate with a point of this mesh yet.
    if (u == -1) continue;
    int j = CornerPos(u, polA);
    if (j >= 0) {
      R = PNTEDGPARAMPARAM{u, j, pnts.Pos(u), -1, -1, R.cutT};
      resolved = true;
      break;
    }
    if (const st_POLEDGPARAM* pl = Placement(u, polA)) {
      R = PNTEDGPARAMPARAM{u, -1, edgPnts.items[u], pl->edg, pl->t, R.cutT};
      resolved = true;
      break;
    }
    if (!adjKnown) {
      // The neighbours stay while the cut runs: the last polygon's are kept.
      if (!cutting || solveAdjPol != polA) {
        adj.Reset();
        topoPol.PolIncidPolys(polA, adj);
        solveAdjPol = cutting ? polA : -1;
      }
      adjKnown = true;
    }
    // The neighbours that hold a placement of u, in adj's order: u has a few placements where a
    // large polygon has many neighbours.
    DynamicArray<int>& near = solveNear;
    near.Reset();
    for (int i = 0; i < pntPolEdg.Count(u); ++i) {
      int q = pntPolEdg[u][i].pol;
      // The search needs adj in ascending order.
      if (std::binary_search(adj.items, adj.items + adj.count, q)) near.Add(q, 4);
    }
    std::sort(near.items, near.items + near.count);
    // A point can have two placements on one polygon; each neighbour is to be looked at once.
    near.count = int(std::unique(near.items, near.items + near.count) - near.items);
    for (int w = 0; w < near.count; ++w) {
      // Not null, since near was drawn from u's own placements.
      const st_POLEDGPARAM* pl = Placement(u, near.items[w]);
      if (!(CutPolNormal(near.items[w]).Angle(cd.dir) < kHalfPiCut - 0.001)) continue;
      const Pol& pw = *pols.items[near.items[w]];
      int nw = pw.points.count;
      if (pl->edg != -1) {
        for (int end = 0; end < 2; ++end) {
          int m = pw.points.items[(pl->edg + end) % nw];
          int at = CornerPos(m, polA);
          if (at < 0) continue;
          // u lies on an edge of the neighbour that ends in a corner of polA, so it is merged into
          // that corner and its cut edges now end there.
          modifyExistingEdgPnt(u, m, nullptr);
          R = PNTEDGPARAMPARAM{m, at, pnts.Pos(m), -1, -1, R.cutT};
          resolved = true;
          break;
        }
      } else {
        // u lies inside the neighbour. If the edge of polA nearest to it is shared by both
        // polygons, u is placed on that edge; its position is not changed.
        Vec3<double> at = edgPnts.items[u];
        int e = pa.calculateNearestEdgIndex(at);
        int na = pa.points.count;
        if (e >= 0) {
          int m0 = pa.points.items[e], m1 = pa.points.items[(e + 1) % na];
          bool neighbours = false;
          for (int k = 0; k < nw && !neighbours; ++k)
            neighbours = (pw.points.items[k] == m0 && pw.points.items[(k + 1) % nw] == m1) ||
                         (pw.points.items[k] == m1 && pw.points.items[(k + 1) % nw] == m0);
          if (neighbours) {
            st_POLEDGPARAM np{polA, e, pa.CalculateEdg_t(e, at)};
            modifyExistingEdgPnt(u, -1, &np);
            R = PNTEDGPARAMPARAM{u, -1, at, e, np.t, R.cutT};
            resolved = true;
          }
        }
      }
      // One neighbour that passes the angle test is enough. Besides, the calls above may have
      // replaced u's placements, so pl must not be used any more.
      break;
    }
  }
  if (R.pnt == -1) return;
  // The same lookup the other way round. C changes only if the matching point is a corner of polB
  // or has a placement on it.
  int v = partner.findEquivalentEdgePnt(*this, R.pnt);
  if (v == -1) return;
  int g = partner.CornerPos(v, polB);
  if (g >= 0) {
    C = PNTEDGPARAMPARAM{v, g, partner.edgPnts.items[v], -1, -1, C.cutT};
  } else if (const st_POLEDGPARAM* pl = partner.Placement(v, polB)) {
    C = PNTEDGPARAMPARAM{v, -1, partner.edgPnts.items[v], pl->edg, pl->t, C.cutT};
  }
}

// Cuts the polygon along the segment from P to Q and records the pieces that lie inside: from P to
// the first crossing, between crossings, and from the last crossing to Q. With a partner, P and Q
// are records of its polygon and each piece is added to both meshes; without one, the segment is a
// free edge of this mesh.
void CutEdg::cutPolygonWithEdge(int pol, CutEdg* partner, int partnerPol, PNTEDGPARAMPARAM& P, PNTEDGPARAMPARAM& Q,
                                double tol) {
  if (pol < 0 || pol >= pols.count || !pols.items[pol]) return;
  Pol& p = *pols.items[pol];
  if (!p.pol2d.object) p.Alloc2d();
  bool isFree = partnerPol == -1 || !partner;
  DynamicArray<PNTEDGPARAMPARAM>& cuts = edgeCuts;
  p.intersectPolygonEdge(cuts, P.p, Q.p, tol);
  if (cuts.count >= 2) {
    SortArray<PNTEDGPARAMPARAM>(cuts.items, 0, cuts.count - 1);
    fixEdgeCuts(&p, cuts, tol);
  }
  // The ends are tested against the polygon once each: a later test of the same end reuses the
  // answer while the end's position is bit for bit the one tested.
  struct Tested {
    Vec3<double> at;
    bool inside = false, known = false;
  } testP, testQ;
  auto inside = [&](Tested& t, const Vec3<double>& q) {
    if (!t.known || std::memcmp(&t.at, &q, sizeof q) != 0) t = Tested{q, p.IsPntInsidePolygon(q, tol), true};
    return t.inside;
  };
  PNTEDGPARAMPARAM S, E;
  if (isFree) {
    S = Record(P.p, -1);
    // Reusing an inside point within tol lets free edges that follow each other share their ends.
    S.pnt = findPntInsidePol_threshold(pol, P.p, tol);
    E = Record(Q.p, -1);
    E.pnt = findPntInsidePol_threshold(pol, Q.p, tol);
  } else {
    // P lies on the polygon's border here, so the crossing's record is used, as it knows the edge.
    if (cuts.count > 0 && (cuts.items[0].p - P.p).Length() <= tol) {
      S = cuts.items[0];
      solveCutEdgBasePol_FindExisting(pol, *partner, partnerPol, S, P);
    } else {
      S = Record(P.p, 0);
      if (inside(testP, P.p)) solveCutEdgBasePol_FindExisting(pol, *partner, partnerPol, S, P);
    }
    if (cuts.count > 0 && (cuts.items[cuts.count - 1].p - Q.p).Length() <= tol) {
      E = cuts.items[cuts.count - 1];
      solveCutEdgBasePol_FindExisting(pol, *partner, partnerPol, E, Q);
    } else {
      E = Record(Q.p, 1);
      if (inside(testQ, Q.p)) solveCutEdgBasePol_FindExisting(pol, *partner, partnerPol, E, Q);
    }
  }
  auto record = [&](PNTEDGPARAMPARAM& a, PNTEDGPARAMPARAM& b, PNTEDGPARAMPARAM* ma, PNTEDGPARAMPARAM* mb) {
    // A piece without length would give an edge from a point to itself.
    if (Coincide(a.p, b.p, tol) || (a.pnt != -1 && a.pnt == b.pnt)) return false;
    if (edgeAlreadyExist(a.pnt, b.pnt)) return false;
    if (!isFree && partner->edgeAlreadyExist(ma->pnt, mb->pnt)) return false;
    addEdge(pol, a, b);
    // Both meshes must get the edge, in the same end order, or the edge indices would no longer
    // match for findEquivalentEdgePnt.
    if (!isFree) partner->addEdge(partnerPol, *ma, *mb);
    return true;
  };
  if (cuts.count == 0) {
    // Without a crossing, both ends have to be inside for the segment to count.
    if (!isFree && inside(testP, P.p) && inside(testQ, Q.p)) record(S, E, &P, &Q);
    if (isFree && inside(testP, P.p) && inside(testQ, Q.p)) record(S, E, nullptr, nullptr);
    return;
  }
  // Holds the partner's record for each crossing, at the same index as in cuts.
  DynamicArray<PNTEDGPARAMPARAM>& M = edgeCutMates;
  M.Reset();
  if (isFree) {
    for (int j = 0; j < cuts.count; ++j)
      if (cuts.items[j].pnt == -1) cuts.items[j].pnt = findConnectionPntOnPolygonEdges(pol, cuts.items[j].p, tol);
  } else {
    Pol& pp = *partner->pols.items[partnerPol];
    int np = pp.points.count;
    for (int j = 0; j < cuts.count; ++j) {
      PNTEDGPARAMPARAM& c = cuts.items[j];
      if ((c.p - S.p).Length() <= tol) {
        c.pnt = S.pnt;
        M.Add(P, 8);
      } else if ((c.p - E.p).Length() <= tol) {
        c.pnt = E.pnt;
        M.Add(Q, 8);
      } else {
        PNTEDGPARAMPARAM R = Record(c.p, -1);
        // P and Q are neighbouring corners of the partner's polygon, so the segment is one of its
        // edges and the crossing lies on that edge. With 4 corners, P at 3 and Q at 0 give edge 3,
        // and so do P at 0 and Q at 3.
        if (P.pos != -1 && Q.pos != -1 && np > 0 &&
            ((P.pos + 1) % np == Q.pos || (Q.pos + 1) % np == P.pos)) {
          int l = (P.pos + 1) % np == Q.pos ? P.pos : Q.pos;
          R.edg = l;
          R.edgT = pp.CalculateEdg_t(l, c.p);
        }
        // The roles are swapped: the partner's record R is solved against this mesh, and c may
        // take an existing point too.
        partner->solveCutEdgBasePol_FindExisting(partnerPol, *this, pol, R, c);
        M.Add(R, 8);
      }
    }
  }
  auto m = [&](int j) { return isFree ? nullptr : &M.items[j]; };
  int last = cuts.count - 1;
  // A reference, as below: a point index that addEdge writes here is seen by the next piece.
  PNTEDGPARAMPARAM& c0 = cuts.items[0];
  // A first crossing within tol of P leaves no piece to record before it.
  if ((c0.p - P.p).Length() > tol && c0.cutT > 0 && p.IsCutEdgInsidePolygon(S, c0, tol))
    record(S, c0, isFree ? nullptr : &P, m(0));
  for (int j = 1; j <= last; ++j) {
    PNTEDGPARAMPARAM& a = cuts.items[j - 1];
    PNTEDGPARAMPARAM& b = cuts.items[j];
    bool done = p.IsCutEdgInsidePolygon(a, b, tol) && record(a, b, m(j - 1), m(j));
    // A crossing through a bridge's corner region keeps one point.
    if (!done && p.IsJumperEdg(a.edg, b.edg)) b.pnt = a.pnt;
  }
  PNTEDGPARAMPARAM& cl = cuts.items[last];
  if ((cl.p - Q.p).Length() > tol && cl.cutT < 1 && p.IsCutEdgInsidePolygon(cl, E, tol))
    record(cl, E, m(last), isFree ? nullptr : &Q);
}

// Intersects polB with the plane of polA, then hands each piece between neighbouring crossings
// that lies inside polB to cutPolygonWithEdge, which trims it to polA. What is recorded is thus
// inside both polygons.
void CutEdg::cutBwithAPolygon3D(int polB, int polA, CutEdg& b, CutEdg& a, double tol) {
  Pol& pb = *b.pols.items[polB];
  Pol& pa = *a.pols.items[polA];
  if (!pa.pol2d.object) pa.Alloc2d();
  if (!pb.pol2d.object) pb.Alloc2d();
  if (!pa.pol2d.object || !pb.pol2d.object) return;
  DynamicArray<PNTEDGPARAMPARAM>& cuts = b.planeCuts;
  pb.intersectPolygonPlanePrecise(cuts, pa.pol2d.object->cs, tol);
  if (cuts.count < 2) return;
  SortArray<PNTEDGPARAMPARAM>(cuts.items, 0, cuts.count - 1);
  fixEdgeCuts(&pb, cuts, tol);
  // Neighbouring pieces share an end: its position in pa's frame and its inside test are reused
  // while its position is bit for bit the one seen.
  struct Seen {
    Vec3<double> at;
    Vec2<double> flat;
  } prev, next;
  bool prevKnown = false;
  auto same = [](const Vec3<double>& a, const Vec3<double>& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  struct Tested {
    Vec3<double> at;
    bool inside = false, known = false;
  } last;
  auto inside = [&](const Seen& s) {
    if (!last.known || !same(last.at, s.at))
      last = Tested{s.at, pa.pol2d.object->IsPntInsidePolygon2D(s.flat, tol), true};
    return last.inside;
  };
  for (int j = 0; j + 1 < cuts.count; ++j) {
    PNTEDGPARAMPARAM& r0 = cuts.items[j];
    PNTEDGPARAMPARAM& r1 = cuts.items[j + 1];
    // Two crossings that share a point index but lie further apart than tol cannot be one point;
    // both indices are dropped so that they are resolved separately.
    if (r0.pnt != -1 && r0.pnt == r1.pnt && !Coincide(r0.p, r1.p, tol)) {
      r0.pnt = r0.pos = r1.pnt = r1.pos = -1;
    }
    // Checked again in each round, because cutPolygonWithEdge may have moved the shared end to a
    // stored point.
    if (!prevKnown || !same(prev.at, r0.p)) prev = Seen{r0.p, pa.Pnt2D(r0.p)};
    next = same(r1.p, prev.at) ? prev : Seen{r1.p, pa.Pnt2D(r1.p)};
    // A piece that reaches no edge of pa and has neither end inside it cuts nothing there: pb's
    // own test (the dearer one on a large face) is not needed.
    bool skip = pa.IsEdgeCutFree2D(prev.flat, next.flat, tol) && !inside(prev) && !inside(next);
    prev = next;
    prevKnown = true;
    if (skip) continue;
    if (!b.IsCutEdgInsidePolygon(polB, r0, r1, tol)) continue;
    a.cutPolygonWithEdge(polA, &b, polB, r0, r1, tol);
  }
}

// Passes over polygons in the plane of polA, judged by corner 0 and its two neighbours; one of
// these three further off than the tolerance is enough for a cut.
void CutEdg::cutPolysWithPolygon(DynamicArray<int>& list, CutEdg& a, int polA, double tol) {
  Pol& pa = *a.pols.items[polA];
  if (!pa.pol2d.object) pa.Alloc2d();
  if (!pa.pol2d.object) return;
  for (int k = 0; k < list.count; ++k) {
    int p = list.items[k];
    if (p < 0 || p >= pols.count || !pols.items[p]) continue;
    const Pol& pb = *pols.items[p];
    int n = pb.points.count;
    if (n < 3) continue;
    bool off = !pa.IsPntOnPolygonCS(pb.Pos(0), tol) || !pa.IsPntOnPolygonCS(pb.Pos(1), tol) ||
               !pa.IsPntOnPolygonCS(pb.Pos(n - 1), tol);
    if (off) cutBwithAPolygon3D(p, polA, *this, a, tol);
  }
}

// Keeps each normal from its first use until the cut ends, so the polygons must not change shape
// meanwhile. Outside a cut it is computed afresh.
Vec3<double> CutEdg::CutPolNormal(int pol) {
  if (!cutting) return PolNormal(pol);
  if (!cutNormalKnown.items[pol]) {
    cutNormals.items[pol] = PolNormal(pol);
    cutNormalKnown.items[pol] = 1;
  }
  return cutNormals.items[pol];
}

// Cuts this mesh and b with each other, polygon by polygon. treeB has to be built over b's
// polygons, since the indices it returns are used in b. Cut points and edges add to those already
// stored.
void CutEdg::CUT_A_B(CutEdg& b, BBtree<Pol>& treeB, double tol) {
  for (CutEdg* m : {this, &b}) {
    m->cutting = true;
    // Forgets the neighbours kept from an earlier cut, as the mesh may have changed since.
    m->solveAdjPol = -1;
    if (!m->cutNormals.ReAlloc(m->pols.count)) return;
    if (!m->cutNormalKnown.ReAlloc(m->pols.count)) return;
    for (int j = 0; j < m->pols.count; ++j) m->cutNormalKnown.items[j] = 0;
  }
  DynamicArray<int> list;
  for (int j = 0; j < pols.count; ++j) {
    if (!pols.items[j]) continue;
    list.Reset();
    treeB.CalculateOverlapedBBox(list, pols.items[j]->box, tol);
    if (list.count > 0) b.cutPolysWithPolygon(list, *this, j, tol);
  }
  // From here on normals and neighbours are computed again rather than taken from the caches.
  cutting = b.cutting = false;
}
