// Turning a cut into geometry: touched polygons split into faces along their cut edges, the
// split mesh separated into pieces, pieces classified against the partner mesh, and the pair
// joined through its paired cut edges.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/sorting/SortArray.h"
#include "geometry/AlignPolNorm.h"
#include "geometry/PolygonFnc2D.h"
#include "mesh/cut/CutEdg.h"

namespace {

constexpr double kPiS = 3.141592653589793;
constexpr double kTwoPiS = 6.283185307179586;

// The direction of the edge of polygon pol that joins a and b, from its corner to the next;
// zero when the polygon has no such edge or it has no length.
Vec3<double> EdgeDir(const Polys& m, int pol, int edge) {
  const Pol& p = *m.pols.items[pol];
  int n = p.points.count;
  return UnitVec(p.Pos((edge + 1) % n) - p.Pos(edge));
}

// The first two polygons of m having an edge between a and b, with those edges; false when none.
// Where the mesh is open, the edge's one polygon is given twice: its wall stands for both sides.
bool FacesOnEdge(const Polys& m, int a, int b, int (&pol)[2], int (&edge)[2]) {
  DynamicArray<SIEP> recs;
  m.topoPol.TwoPntIncidPolys(a, b, recs, false);
  if (recs.count == 0) return false;
  for (int k = 0; k < 2; ++k) {
    const SIEP& r = recs.items[k < recs.count ? k : 0];
    pol[k] = r.elem;
    edge[k] = r.edg;
  }
  return true;
}

// FacesOnEdge over the point table AllocPntPolI would build from m's polygons over nPnt points,
// read from the lists themselves: the table lists a point's uses polygon by polygon, each
// polygon's in loop order, and an edge's records follow a's uses, then b's.
bool FacesOnEdgeInLists(const Polys& m, int nPnt, int a, int b, int (&pol)[2], int (&edge)[2]) {
  if (a < 0 || a >= nPnt || b < 0 || b >= nPnt) return false;
  int found = 0;
  for (int i = 0; i < m.pols.count && found < 2; ++i) {
    const Pol* p = m.pols.items[i];
    if (!p) continue;
    const int n = p->points.count;
    const int* l = p->points.items;
    for (int k = 0; k < n && found < 2; ++k) {
      if (l[k] != a) continue;
      for (int j = 0; j < n && found < 2; ++j) {
        if (l[j] != b) continue;
        int e;
        if (j == (k + 1) % n)
          e = k;
        else if (k == (j + 1) % n)
          e = j;
        else
          continue;
        pol[found] = i;
        edge[found] = e;
        ++found;
      }
    }
  }
  if (found == 0) return false;
  if (found == 1) {
    pol[1] = pol[0];
    edge[1] = edge[0];
  }
  return true;
}

// booleanAB with the piece's faces along an edge and its polygons' normals given.
template <class PieceFaces, class PieceNormal>
int ClassifyPiece(const PieceFaces& pieceFaces, const PieceNormal& pieceNormal, const Polys& piece,
                  const Polys& otherSplit, const DynamicArray<int>& edges, const CutEdg& own, const CutEdg& other) {
  for (int i = 0; i < edges.count; ++i) {
    int c = edges.items[i];
    if (c < 0 || c >= own.edgPnt0.count || c >= other.edgPnt0.count) continue;
    int V = own.edgPnt0.items[c], W = own.edgPnt1.items[c];
    int X = other.edgPnt0.items[c], Y = other.edgPnt1.items[c];
    int f[2], e[2], g[2], e3[2];
    if (!FacesOnEdge(otherSplit, X, Y, f, e) || !pieceFaces(V, W, g, e3)) continue;
    Vec3<double> d1 = EdgeDir(otherSplit, f[0], e[0]), d2 = EdgeDir(otherSplit, f[1], e[1]),
                 d3 = EdgeDir(piece, g[0], e3[0]);
    Vec3<double> N1 = otherSplit.PolNormal(f[0]), N2 = otherSplit.PolNormal(f[1]), N3 = pieceNormal(g[0]);
    // Across each face's edge, into the face: N x d for a face whose edge runs about N by the
    // right-hand rule, as every face here does once judged by its facing normal.
    Vec3<double> u1 = UnitVec(Vec3<double>::CrossRight(N1, d1));
    Vec3<double> u2 = UnitVec(Vec3<double>::CrossRight(N2, d2));
    Vec3<double> u3 = UnitVec(Vec3<double>::CrossRight(N3, d3));
    Vec3<double> axisY = UnitVec(Vec3<double>::CrossRight(d1, u1));
    auto in2d = [&](const Vec3<double>& v) { return Vec2<double>(v.Dot(u1), v.Dot(axisY)); };
    Vec2<double> U1 = in2d(u1), U2 = in2d(u2), U3 = in2d(u3), M1 = in2d(N1), M2 = in2d(N2), M3 = in2d(N3);
    auto coplanar = [&](const Vec2<double>& u, const Vec2<double>& nrm, int& code) {
      double a = U3.Angle(u);
      if (a < 0 || a >= 0.001) return false;
      double b = M3.Angle(nrm);
      code = b >= 0 && b < kPiS / 2 ? 3 : 5;
      return true;
    };
    int code;
    if (coplanar(U1, M1, code) || coplanar(U2, M2, code)) return code;
    double sense = Cross2(U1, M1);
    auto sweep = [&](const Vec2<double>& w) {
      double a = U1.Angle(w);
      if (a < 0) a = 0;
      double cr = Cross2(U1, w);
      if ((sense > 0 && cr < 0) || (sense < 0 && cr > 0)) a = kTwoPiS - a;
      return a >= kTwoPiS ? 0 : a;
    };
    return sweep(U3) > sweep(U2) ? 2 : 4;
  }
  return 4;
}

// Per edge of the loop, whether another edge joins the same two points (Pol::IsJumperEdg of each
// edge): edges chained by their lower point (head per point, all -1 outside the call), so each
// edge meets only the few that share it.
void JumperEdges(std::vector<char>& out, std::vector<int>& head, std::vector<int>& next, const Pol& pol) {
  const int n = pol.points.count;
  const int* l = pol.points.items;
  out.assign(static_cast<size_t>(n), 0);
  next.resize(static_cast<size_t>(n));
  auto lo = [&](int k) { return std::min(l[k], l[(k + 1) % n]); };
  auto hi = [&](int k) { return std::max(l[k], l[(k + 1) % n]); };
  for (int k = 0; k < n; ++k) {
    next[size_t(k)] = head[size_t(lo(k))];
    head[size_t(lo(k))] = k;
  }
  for (int k = 0; k < n; ++k)
    for (int m = head[size_t(lo(k))]; m >= 0; m = next[size_t(m)])
      if (m != k && hi(m) == hi(k)) {
        out[size_t(k)] = 1;
        break;
      }
  for (int k = 0; k < n; ++k) head[size_t(lo(k))] = -1;
}

}  // namespace

void CutEdg::splitPolysUV(DynamicArray<int>& split, Polys& out, bool fix, double tol) {
  int nPnt = edgPnts.count;
  if (!out.pnts.pnts.ReAllocMem(out.pnts.Count() + nPnt)) return;
  AddArrayToArray(out.pnts.pnts.items, out.pnts.pnts.count, out.pnts.pnts.capacity, pnts.pnts.items, nMesh);
  for (int i = nMesh; i < nPnt; ++i) out.pnts.AddNewPoint(edgPnts.items[i], nPnt);
  out.uvMaps.Unify(uvMaps, 0);
  std::vector<Vec2<double>> at(static_cast<size_t>(nPnt));
  std::vector<int> owner(size_t(nPnt), -1);
  // Per point, chained lists in insertion order (the walk's ties go to the first): its outgoing
  // edges and its positions on the boundary. A list per point cost an allocation per point.
  const size_t np = static_cast<size_t>(nPnt);
  std::vector<int> outHead(np), outTail(np), outNext;
  std::vector<int> posHead(np), posTail(np), posCount(np), posNext;
  Container<VectorArray<Vec2<double>, double>> uv;
  // The per-polygon lists below keep their capacity from polygon to polygon.
  std::vector<std::vector<PntT<double>>> rows;
  std::vector<int> bnd, bndEdge, from, to;
  std::vector<char> visited, bridge;
  std::vector<int> bridgeHead(np, -1), bridgeNext;
  DynamicArray<int> faces, loop;
  for (int j = 0; j < uvMaps.count; ++j) {
    auto* a = new VectorArray<Vec2<double>, double>();
    if (!a->ReAlloc(nPnt)) return;
    uv.AddOwned(a, uvMaps.count);
  }
  for (int j = 0; j < pols.count; ++j) {
    if (j >= polCut.count || !polCut.items[j] || !pols.items[j] || pols.items[j]->points.count <= 2) continue;
    Pol& pol = *pols.items[j];
    if (!pol.pol2d.object) pol.Alloc2d();
    if (!pol.pol2d.object) continue;
    const Polygon2D<Points<double>, double>& f = *pol.pol2d.object;
    split.Add(j, std::max(16, split.count));
    int n = pol.points.count;
    auto touch = [&](int q) {
      owner[size_t(q)] = j;
      outHead[size_t(q)] = -1;
      posHead[size_t(q)] = -1;
      posCount[size_t(q)] = 0;
    };
    for (int k = 0; k < n; ++k) {
      int w = pol.points.items[k];
      touch(w);
      at[size_t(w)] = f.items[k];
      uvMaps.EvalPnt(uv, w, j, k);
    }
    if (rows.size() < size_t(n)) rows.resize(size_t(n));
    for (int k = 0; k < n; ++k) rows[size_t(k)].clear();
    for (int k = 0; k < polEdgPnts.Count(j); ++k) {
      int q = polEdgPnts[j][k];
      touch(q);
      at[size_t(q)] = pol.Pnt2D(edgPnts.items[q]);
      // A point on a bridge lies on both of its edges.
      for (int i = 0; i < pntPolEdg.Count(q); ++i) {
        const st_POLEDGPARAM& pl = pntPolEdg[q][i];
        if (pl.pol != j || pl.edg < 0 || pl.edg >= n) continue;
        rows[size_t(pl.edg)].push_back(PntT<double>{q, pl.t});
        uvMaps.EvalOnPolEdg(uv, q, j, pl.edg, pl.t);
      }
    }
    for (int k = 0; k < polInPnts.Count(j); ++k) {
      int q = polInPnts[j][k];
      touch(q);
      at[size_t(q)] = pol.Pnt2D(edgPnts.items[q]);
      uvMaps.EvalInsidePol(uv, q, j, f, at[size_t(q)]);
    }
    bnd.clear();
    bndEdge.clear();
    for (int k = 0; k < n; ++k) {
      bnd.push_back(pol.points.items[k]);
      bndEdge.push_back(k);
      std::vector<PntT<double>>& r = rows[size_t(k)];
      if (r.size() > 1) SortArray<PntT<double>>(r.data(), 0, int(r.size()) - 1);
      for (const PntT<double>& e : r) {
        bnd.push_back(e.i);
        bndEdge.push_back(k);
      }
    }
    JumperEdges(bridge, bridgeHead, bridgeNext, pol);
    int m = int(bnd.size());
    posNext.assign(size_t(m), -1);
    for (int i = 0; i < m; ++i) {
      size_t w = size_t(bnd[size_t(i)]);
      if (posHead[w] < 0)
        posHead[w] = i;
      else
        posNext[size_t(posTail[w])] = i;
      posTail[w] = i;
      ++posCount[w];
    }
    from.clear();
    to.clear();
    visited.clear();
    outNext.clear();
    auto addOut = [&](int a, int b) {
      int e = int(from.size());
      if (outHead[size_t(a)] < 0)
        outHead[size_t(a)] = e;
      else
        outNext[size_t(outTail[size_t(a)])] = e;
      outTail[size_t(a)] = e;
      outNext.push_back(-1);
      from.push_back(a);
      to.push_back(b);
      visited.push_back(0);
    };
    auto addDir = [&](int a, int b) {
      for (int e = outHead[size_t(a)]; e >= 0; e = outNext[size_t(e)])
        if (to[size_t(e)] == b) return;
      addOut(a, b);
    };
    auto otherEnd = [&](const EDGPNTI& inc) {
      return inc.end == 0 ? edgPnt1.items[inc.edg] : edgPnt0.items[inc.edg];
    };
    for (int i = 0; i < m; ++i) {
      int w = bnd[size_t(i)], nx = bnd[size_t((i + 1) % m)], pv = bnd[size_t((i + m - 1) % m)];
      // Bridges are not boundary: the walk finds the outline and each hole as loops of their own,
      // and the holes are bridged again into the faces that hold them.
      if (!bridge[size_t(bndEdge[size_t(i)])]) addOut(w, nx);
      for (int k = 0; k < pntEdgs.Count(w); ++k) {
        int I = otherEnd(pntEdgs[w][k]);
        if (I < 0 || owner[size_t(I)] != j) continue;
        bool skip = false;
        if (posCount[size_t(w)] > 1) {
          for (int o = posHead[size_t(w)]; o >= 0; o = posNext[size_t(o)])
            skip = skip || bnd[size_t((o + 1) % m)] == I || bnd[size_t((o + m - 1) % m)] == I;
        } else {
          skip = I == nx || I == pv;
        }
        if (!skip) addDir(w, I);
      }
    }
    for (int k = 0; k < polInPnts.Count(j); ++k) {
      int u = polInPnts[j][k];
      for (int i = 0; i < pntEdgs.Count(u); ++i) {
        int I = otherEnd(pntEdgs[u][i]);
        if (I >= 0 && owner[size_t(I)] == j) addDir(u, I);
      }
    }
    bool acw = f.orientKnown ? f.isAcw : CalcAcwOrient2dFnc(static_cast<const VectorArray<Vec2<double>, double>&>(f));
    int firstNew = out.pols.count;
    Container<DynamicArray<int>> holes;
    faces.Reset();
    for (size_t s = 0; s < from.size(); ++s) {
      if (visited[s]) continue;
      visited[s] = 1;
      loop.Reset();
      loop.Add(from[s], 8);
      double sum = 0;
      size_t cur = s;
      for (size_t guard = 0; guard <= from.size(); ++guard) {
        int a = from[cur], v = to[cur];
        Vec2<double> av = at[size_t(a)] - at[size_t(v)];
        int best = -1;
        double bestTurn = -1e300;
        for (int e = outHead[size_t(v)]; e >= 0; e = outNext[size_t(e)]) {
          if (size_t(e) != s && visited[size_t(e)]) continue;
          Vec2<double> cv = at[size_t(to[size_t(e)])] - at[size_t(v)];
          double b = av.Angle(cv);
          if (b < 0) b = 0;
          double cr = Cross2(av, cv);
          if (acw ? cr < 0 : cr > 0) b = kTwoPiS - b;
          double turn = b - kPiS;
          if (turn > bestTurn) {
            bestTurn = turn;
            best = e;
          }
        }
        if (best < 0 || size_t(best) == s) break;
        loop.Add(v, 8);
        sum += bestTurn;
        visited[size_t(best)] = 1;
        cur = size_t(best);
      }
      if (sum > 0 && loop.count >= 3) {
        out.AddPol(loop, std::max(16, out.pols.count));
        out.pols.items[out.pols.count - 1]->SetElemSketchMat(pol);
        faces.Add(out.pols.count - 1, 4);
      } else if (sum <= 0 && loop.count >= 2) {
        holes.AddOwned(new DynamicArray<int>(loop), 4);
      }
    }
    if (holes.count > 0 && faces.count > 0) out.AddPolysHoles(faces, holes, false, f.cs, tol);
    // Lists are appended in slot order: the maps are padded once to the first new face.
    const Container<Pol>* bound = out.uvMaps.meshPols;
    out.uvMaps.PadTo(firstNew);
    out.uvMaps.meshPols = nullptr;
    for (int k = firstNew; k < out.pols.count; ++k)
      out.uvMaps.AddUVPol_pntUVext(uv, out.pols.items[k]->points, 16, j, uvMaps);
    out.uvMaps.meshPols = bound;
    if (fix) {
      Vec3<double> nrm = PolNormal(j);
      for (int k = firstNew; k < out.pols.count; ++k) {
        out.FixPolygonCracksUV_angle(k, tol);
        out.AlignPolygonUV(k, nrm);
      }
    }
  }
}

void CutEdg::explodeSplitPolys(Container<Polys>& pieces, DynamicArray2D<int, 1, 1>& boundary,
                               Container<DynamicArray<int>>& edges, Polys& split, bool ownPoints) {
  if (!split.topoPol.IsAlloc()) split.topoPol.AllocPntPolI();
  int nf = split.pols.count;
  std::vector<char> visited(size_t(nf), 0);
  std::vector<int> marker(size_t(edgPnt0.count), -1);
  auto otherEnd = [&](const EDGPNTI& inc) {
    return inc.end == 0 ? edgPnt1.items[inc.edg] : edgPnt0.items[inc.edg];
  };
  auto cutEdges = [&](int p) { return p >= 0 && p < edgPnts.count ? pntEdgs.Count(p) : 0; };
  DynamicArray<SIEP> recs;
  for (int f0 = 0; f0 < nf; ++f0) {
    if (visited[size_t(f0)] || !split.pols.items[f0]) continue;
    int piece = pieces.count;
    Polys* out = new Polys(split.elems);
    if (ownPoints) out->pnts.pnts.AddArray(split.pnts.pnts);
    out->uvMaps.Unify(split.uvMaps, 0);
    auto* list = new DynamicArray<int>();
    std::vector<int> stack{f0};
    visited[size_t(f0)] = 1;
    while (!stack.empty()) {
      int f = stack.back();
      stack.pop_back();
      const Pol& face = *split.pols.items[f];
      int n = face.points.count;
      for (int k = 0; k < n; ++k) {
        int p0 = face.points.items[k], p1 = face.points.items[(k + 1) % n];
        if (cutEdges(p0) == 0) boundary.Add(piece, p0, std::max(8, boundary.Count(piece)), 1);
        int c = -1;
        if (cutEdges(p0) > 0 && cutEdges(p1) > 0)
          for (int i = 0; i < pntEdgs.Count(p0) && c < 0; ++i)
            if (otherEnd(pntEdgs[p0][i]) == p1) c = pntEdgs[p0][i].edg;
        if (c >= 0) {
          for (int q : {p0, p1}) {
            split.pnts.pnts.items[q].state = 2;
            split.pnts.pnts.items[q].platfPnt = nullptr;
          }
          if (marker[size_t(c)] != piece) list->Add(c, 8);
          marker[size_t(c)] = piece;
          continue;
        }
        recs.Reset();
        split.topoPol.TwoPntIncidPolys(p0, p1, recs, false);
        for (int i = 0; i < recs.count; ++i) {
          int g = recs.items[i].elem;
          if (g < 0 || g >= nf || visited[size_t(g)]) continue;
          visited[size_t(g)] = 1;
          stack.push_back(g);
        }
      }
      if (out->AddPol(face, 16) && !ownPoints) out->pols.items[out->pols.count - 1]->pnts = &split.pnts;
      out->uvMaps.AddUVPol_pntext(f, 16, split.uvMaps);
    }
    if (out->pols.count > 0) {
      pieces.AddOwned(out, 4);
      edges.AddOwned(list, 4);
    } else {
      delete out;
      delete list;
    }
  }
  if (pieces.count > 0 && !boundary.ReAllocMem(pieces.count)) return;
  if (boundary.nRows < pieces.count) boundary.nRows = pieces.count;
}

bool CutEdg::isExplodedPolys_SinglePiece(Container<Polys>& pieces, DynamicArray<int>& firstEdges) {
  if (pieces.count <= 1) return true;
  for (int j = 0; j + 1 < pieces.count && j < firstEdges.count; ++j) {
    int c = firstEdges.items[j];
    if (c < 0 || c >= edgPnt0.count) continue;
    int a = edgPnt0.items[c], b = edgPnt1.items[c];
    for (int k = j + 1; k < pieces.count; ++k) {
      Polys& p = *pieces.items[k];
      if (!p.topoPol.IsAlloc()) p.topoPol.AllocPntPolI();
      DynamicArray<int> pa, pb;
      p.topoPol.PntIncidPolys(a, pa);
      p.topoPol.PntIncidPolys(b, pb);
      if (pa.count > 0 && pb.count > 0) return false;
    }
  }
  return true;
}

int CutEdg::booleanAB(Polys& piece, Polys& otherSplit, DynamicArray<int>& edges, CutEdg& own, CutEdg& other) {
  if (!otherSplit.topoPol.IsAlloc()) otherSplit.topoPol.AllocPntPolI();
  if (!piece.topoPol.IsAlloc()) piece.topoPol.AllocPntPolI();
  auto faces = [&](int a, int b, int (&pol)[2], int (&edge)[2]) { return FacesOnEdge(piece, a, b, pol, edge); };
  auto normal = [&](int pol) { return piece.PolNormal(pol); };
  return ClassifyPiece(faces, normal, piece, otherSplit, edges, own, other);
}

int CutEdg::booleanAB(Polys& piece, Points<double> const& at, Polys& otherSplit, DynamicArray<int>& edges,
                      CutEdg& own, CutEdg& other) {
  if (!otherSplit.topoPol.IsAlloc()) otherSplit.topoPol.AllocPntPolI();
  auto faces = [&](int a, int b, int (&pol)[2], int (&edge)[2]) {
    return FacesOnEdgeInLists(piece, at.Count(), a, b, pol, edge);
  };
  // Polys::PolNormal over at.
  auto normal = [&](int pol) {
    Vec3<double> n;
    return CalcFacingNormFnc(n, at, piece.pols.items[pol]->points) < 0 ? Vec3<double>() : n;
  };
  return ClassifyPiece(faces, normal, piece, otherSplit, edges, own, other);
}

void CutEdg::ExportConnectedPolys_cumulative(DynamicArray<int>& list, int const* points, int n) {
  if (n <= 0 || !points) return;
  if (!topoPol.IsAlloc()) topoPol.AllocPntPolI();
  int first = list.count;
  // A point once gathered has every polygon around it flagged, so a second visit would add
  // nothing: each point is gathered once per call.
  if (++gatherStamp <= 0) {
    for (int i = 0; i < gatherMark.count; ++i) gatherMark.items[i] = 0;
    gatherStamp = 1;
  }
  if (gatherMark.count < pnts.Count()) {
    int old = gatherMark.count;
    if (!gatherMark.ReAlloc(pnts.Count())) return;
    for (int i = old; i < gatherMark.count; ++i) gatherMark.items[i] = 0;
  }
  auto gather = [&](int p) {
    if (p >= 0 && p < gatherMark.count) {
      if (gatherMark.items[p] == gatherStamp) return;
      gatherMark.items[p] = gatherStamp;
    }
    // The table's entries in order: a polygon met again is flagged by then, as PntIncidPolys
    // would have dropped it.
    if (p < 0 || p >= topoPol.pntPols.count || !topoPol.pntPols.items[p]) return;
    const DynamicArray<PPI>& around = *topoPol.pntPols.items[p];
    for (int k = 0; k < around.count; ++k) {
      int q = around.items[k].pol;
      if (q < 0 || q >= polCut.count || polCut.items[q]) continue;
      polCut.items[q] = true;
      list.Add(q, std::max(16, list.count));
    }
  };
  for (int i = 0; i < n; ++i)
    if (points[i] >= 0 && points[i] < pnts.Count()) gather(points[i]);
  for (int i = first; i < list.count; ++i) {
    const Pol& p = *pols.items[list.items[i]];
    for (int k = 0; k < p.points.count; ++k) gather(p.points.items[k]);
  }
}

void CutEdg::UnifyPointsAobj_withBobj(CutEdg& other, Polys& mesh) {
  int n = mesh.pnts.Count();
  std::vector<int> map(size_t(n), -1);
  int edges = edgPnt0.count < other.edgPnt0.count ? edgPnt0.count : other.edgPnt0.count;
  for (int k = 0; k < edges; ++k) {
    int a0 = other.edgPnt0.items[k], a1 = other.edgPnt1.items[k];
    if (a0 >= 0 && a0 < n) map[size_t(a0)] = edgPnt0.items[k];
    if (a1 >= 0 && a1 < n) map[size_t(a1)] = edgPnt1.items[k];
  }
  for (int i = 0; i < n; ++i)
    if (map[size_t(i)] < 0) map[size_t(i)] = pnts.AddPoint(mesh.pnts.pnts.items[i], n);
  for (int j = 0; j < mesh.pols.count; ++j) {
    Pol* p = mesh.pols.items[j];
    if (!p) continue;
    for (int k = 0; k < p->points.count; ++k) {
      int q = p->points.items[k];
      if (q >= 0 && q < n) p->points.items[k] = map[size_t(q)];
    }
    p->pnts = &pnts;
    p->pol2d.ResetObj();
  }
}

void CutEdg::copySharedPntID(CutEdg& a, int* dst, CutEdg& b, int const* src) {
  int n = a.edgPnt0.count;
  if (n <= 0 || n != b.edgPnt0.count || !dst || !src) return;
  for (int k = 0; k < n; ++k) {
    dst[a.edgPnt0.items[k]] = src[b.edgPnt0.items[k]];
    dst[a.edgPnt1.items[k]] = src[b.edgPnt1.items[k]];
  }
}
