// Conversions between polygons and surface elements, the splitters that cut polygons into
// triangles or convex pieces with their UVs, holes for polygons and face surfaces, and the convex
// decomposition of a planar outline. A splitter replaces its polygon only when the pieces cover
// it: a triangulation or decomposition that stops early would otherwise lose part of the face.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/AlignPolNorm.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/curves/CutCurve.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/BoxPairs.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Polys.h"
#include "mesh/ops/ConvertPolygon.h"

namespace {

using Planar = Polygon2D<Points<double>, double>;
constexpr double kPiC = 3.141592653589793;
constexpr double kHalfPiC = 1.5707963267948966;

// Twice the area vector of a loop (the Newell sum), additive over any cut of the loop.
Vec3<double> NewellOf(const Points<double>& pnts, const int* ids, int n) {
  return CalcNewellSumFnc<double>(n, [&](int k) -> const Vec3<double>& { return pnts.Pos(ids[k]); });
}

}  // namespace

// ---------------------------------------------------------------- convex decomposition

template <class T>
T NGonRatioUniform(VectorArray<Vec2<T>, T> const& pts, DynamicArray<int> const& w, Interval1D const& piece) {
  // Scores how close the corners come to those of a regular n-gon: n divided by the summed
  // deviation in radians. A rectangle deviates by 0 and gets the largest value; a quad with angles
  // 80, 100, 80, 100 degrees deviates by 0.698 in all and scores about 5.7.
  const int n = piece.count;
  if (n <= 0 || w.count == 0) return std::numeric_limits<T>::max();
  const T regular = T(kPiC) - T(2 * kPiC) / T(n);
  // Wraps twice, first within the piece and then within the working outline, so that corner -1 is
  // the last corner of the piece and the angles at the cut edge are counted too.
  auto at = [&](int k) -> const Vec2<T>& { return pts.items[w.items[(piece.start + ((k % n) + n) % n) % w.count]]; };
  T sum = 0;
  for (int k = 0; k < n; ++k) sum += std::fabs(Angle3pnt2D(at(k - 1), at(k), at(k + 1)) - regular);
  return sum == 0 ? std::numeric_limits<T>::max() : T(n) / sum;
}

// Favours right angles. A quad is judged by its mean deviation from 90 degrees, a triangle by its
// best corner: a right triangle gets the largest value, an equilateral one 1 / 0.524, about 1.9.
// Other sizes score 0, which the caller's s > 0 test turns away.
template <class T>
T NGonRatioQUADTRI_90DEG(VectorArray<Vec2<T>, T> const& pts, DynamicArray<int> const& w, Interval1D const& piece) {
  const int n = piece.count;
  if ((n != 3 && n != 4) || w.count == 0) return 0;
  auto at = [&](int k) -> const Vec2<T>& { return pts.items[w.items[(piece.start + ((k % n) + n) % n) % w.count]]; };
  T v = n == 4 ? T(0) : std::numeric_limits<T>::max();
  for (int k = 0; k < n; ++k) {
    const T d = std::fabs(Angle3pnt2D(at(k - 1), at(k), at(k + 1)) - T(kHalfPiC));
    if (n == 4)
      v += d / 4;
    else if (d < v)
      v = d;
  }
  return v == 0 ? std::numeric_limits<T>::max() : T(1) / v;
}

// Cuts an outline greedily: each round tries the runs of neighbouring corners, takes the best
// convex one as a piece and closes the outline over it. W holds positions into pts and list;
// positions receives these, and pieces the matching entries of list. The two stay parallel.
template <class T>
void _ConvertPolygon2(Container<DynamicArray<int>>& pieces, Container<DynamicArray<int>>& positions,
                      VectorArray<Vec2<T>, T> const& pts, DynamicArray<int> const& list, int maxN, int mode,
                      bool clockwise) {
  if (mode < 0 || mode > 2) return;
  // A corner listed twice in a row is one corner: counted as two, a piece of maxN corners would
  // hold fewer, and a corner between equal points reads as no turn, so that no piece is found.
  DynamicArray<int> W;
  for (int k = 0; k < list.count && k < pts.count; ++k)
    if (W.count == 0 || pts.items[k] != pts.items[W.items[W.count - 1]]) W.Add(k, list.count);
  while (W.count > 1 && pts.items[W.items[W.count - 1]] == pts.items[W.items[0]]) --W.count;
  DynamicArray<int> piece;
  while (W.count > 0) {
    const int m = W.count;
    auto P = [&](int i) -> const Vec2<T>& { return pts.items[W.items[((i % m) + m) % m]]; };
    auto id = [&](int i) { return list.items[W.items[((i % m) + m) % m]]; };
    int bestI = -1, bestLen = 0;
    T bestScore = 0;
    for (int i = 0; i < m; ++i)
      for (int j = 3; j <= m; ++j) {
        // From a fixed start i the run grows by one corner at a time, so a failure at one length
        // ends the growth for this start.
        if (j > maxN) break;
        const Vec2<T>&A = P(i + j - 3), &B = P(i + j - 2), &C = P(i + j - 1), &S = P(i), &S1 = P(i + 1);
        // The inner corners before B passed at shorter lengths, so the turn at B and the closing
        // turn at S are what is tested here. Zero is accepted, which lets straight corners stay in
        // a piece.
        const T turnB = Cross2(B - A, C - B), turnS = Cross2(S - C, S1 - S);
        // With the flag set, turns must be non-negative; _ConvertPolygonUV passes isAcw for it.
        // Whoever calls this has to go by the sign of the turns rather than by the parameter's
        // name.
        const bool convex = clockwise ? (turnB >= 0 && turnS >= 0) : (turnB <= 0 && turnS <= 0);
        if (!convex) break;
        // Growing the run adds the triangle B, C, S to it, and no remaining corner may lie in that
        // triangle. The triangles before it were tested at shorter lengths. With j equal to m no
        // corners remain to test.
        if (j < m) {
          const bool acw = Cross2(C - B, S - B) >= 0;
          bool hit = false;
          for (int x = j; x < m && !hit; ++x) {
            // An outline joined to a hole lists the bridge points twice. The second listing of a
            // triangle corner lies on the triangle and would block the piece, so it is skipped by
            // its index.
            const int ix = id(i + x);
            if (ix == id(i) || ix == id(i + j - 2) || ix == id(i + j - 1)) continue;
            hit = IsPntInTriangleFnc(P(i + x), B, C, S, acw);
          }
          if (hit) break;
        }
        const Interval1D span(i, j);
        bool better;
        if (mode == 0) {
          const T u = NGonRatioUniform(pts, W, span);
          // Mode 0 wants the most corners and uses evenness to break ties; the other modes go by
          // score alone, so there a good triangle can beat a larger piece.
          better = bestI < 0 || j > bestLen || (j == bestLen && u > bestScore);
          if (better) bestScore = u;
        } else {
          const T s = mode == 1 ? NGonRatioUniform(pts, W, span) : NGonRatioQUADTRI_90DEG(pts, W, span);
          better = s > 0 && (bestI < 0 || s > bestScore);
          if (better) bestScore = s;
        }
        if (better) {
          bestI = i;
          bestLen = j;
        }
      }
    // No start gives a valid piece. The pieces found so far stay in the output, and the caller has
    // to check whether they cover the outline.
    if (bestI < 0) return;
    DynamicArray<int>& pos = positions.AddEmptyM(list.count);
    DynamicArray<int>& ids = pieces.AddEmptyM(list.count);
    for (int k = 0; k < bestLen; ++k) {
      pos.Add(W.items[(bestI + k) % m], bestLen);
      ids.Add(id(bestI + k), bestLen);
    }
    if (bestLen == m) {
      W.count = 0;
      break;
    }
    // The positions strictly inside the piece leave the working outline.
    DynamicArray<bool> drop;
    if (!drop.ReAlloc(m)) return;
    for (int k = 0; k < m; ++k) drop.items[k] = false;
    // The first and last corner stay, as the cut between them is now an edge of the rest. With 6
    // corners, a run of 4 from position 4 takes 4, 5, 0, 1 and drops 5 and 0, leaving 1, 2, 3, 4.
    for (int k = 1; k + 1 < bestLen; ++k) drop.items[(bestI + k) % m] = true;
    int kept = 0;
    for (int k = 0; k < m; ++k)
      if (!drop.items[k]) W.items[kept++] = W.items[k];
    W.count = kept;
  }
}

// Edge e joins list entries e and e + 1, and closed adds the one back to the start. Equal lengths
// keep the first edge. Fewer than two points in the container give -1, and fewer than two edges
// give 0.
template <class P, class V, class T>
int FindShortestEdgFnc(P const& points, DynamicArray<int> const& list, bool closed) {
  if (points.Count() < 2) return -1;
  const int n = list.count;
  const int edges = n < 2 ? 0 : (closed ? n : n - 1);
  if (edges < 2) return 0;
  int best = 0;
  T bestLen = 0;
  for (int e = 0; e < edges; ++e) {
    const V d = points.Pos(list.items[(e + 1) % n]) - points.Pos(list.items[e]);
    const T len = d.Length();
    if (e == 0 || len < bestLen) {
      best = e;
      bestLen = len;
    }
  }
  return best;
}

// Returns the first of equally near points, or -1 for an empty array, unlike
// CalculateNearestPnt3D, which gives 0 there.
template <class T>
int CalculateNearestPnt2D(VectorArray<Vec2<T>, T> const& pts, Vec2<T> const& p) {
  int best = -1;
  T bestD = 0;
  for (int k = 0; k < pts.count; ++k) {
    const T d = (pts.items[k] - p).LengthSq();
    if (best < 0 || d < bestD) {
      best = k;
      bestD = d;
    }
  }
  return best;
}

template void _ConvertPolygon2<double>(Container<DynamicArray<int>>&, Container<DynamicArray<int>>&,
                                       VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&, int, int,
                                       bool);
template double NGonRatioUniform<double>(VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&,
                                         Interval1D const&);
template double NGonRatioQUADTRI_90DEG<double>(VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&,
                                               Interval1D const&);
template int FindShortestEdgFnc<Points<double>, Vec3<double>, double>(Points<double> const&, DynamicArray<int> const&,
                                                                       bool);
template int CalculateNearestPnt2D<double>(VectorArray<Vec2<double>, double> const&, Vec2<double> const&);

// ---------------------------------------------------------------- splitters

bool Polys::ReplacePolByPieces(int pol, Vec3<double> const& n, Container<DynamicArray<int>> const& ids,
                               Container<DynamicArray<int>> const& positions, DynamicArray<int>* out) {
  // Refers to the polygon itself and not to its slot, so it holds while AddPol lets the array of
  // pointers grow.
  const Pol& src = *pols.items[pol];
  const Vec3<double> whole = NewellOf(pnts, src.points.items, src.points.count);
  Vec3<double> sum;
  for (int k = 0; k < ids.count; ++k) {
    const DynamicArray<int>& l = *ids.items[k];
    Vec3<double> v = NewellOf(pnts, l.items, l.count);
    // Each piece will be turned to face n, as the source does.
    sum += v.Dot(whole) < 0 ? -v : v;
  }
  // The test comes before any change, so a refusal leaves the mesh as it was. A 10 by 10 square
  // has a sum of length 200 and allows an error of 2e-7; a missing half would leave 100. The
  // negated form also refuses a sum that is not a number.
  if (ids.count == 0 || !((sum - whole).Length() <= 1e-9 * whole.Length())) return false;
  const bool topo = topoPol.IsAlloc();
  for (int k = 0; k < ids.count; ++k) {
    const DynamicArray<int>& l = *ids.items[k];
    // The index the new polygon will get, so it has to be read before AddPol.
    const int at = pols.count;
    if (!AddPol(l, ids.count)) continue;
    if (out) out->Add(at, ids.count);
    // The UVs are looked up by corner position in the source rather than by point, because a point
    // listed twice there may have two different UVs. This needs the source polygon still in place,
    // hence its removal after the loop.
    if (uvMaps.count > 0) uvMaps.AddUVPol_oldpolpnt(pol, positions.items[k]->items, l.count, ids.count);
    pols.items[at]->SetElemSketchMat(src);
    if (topo) topoPol.AddPolPntPolI(at);
    AlignPolygonUV(at, n);
  }
  if (topo) topoPol.RemovePol(pol);
  RemovePolSlot(pol);
  return true;
}

// Cuts a polygon into triangles. One with three corners or fewer returns false, as there is
// nothing to split.
bool Polys::TriplePolygonUV(int pol, double) {
  if (pol < 0 || pol >= pols.count || !pols.items[pol] || pols.items[pol]->points.count <= 3) return false;
  Pol& src = *pols.items[pol];
  Vec3<double> nrm;
  // The facing normal, not the first corner's: a list starting on a reflex corner would turn
  // every triangle inside out.
  if (CalcFacingNormFnc(nrm, pnts, src.points) < 0) return false;
  DynamicArray<Vec3<int>> byPoint, byCorner;
  if (!src.CalcTriple(&byPoint, &byCorner)) return false;
  Container<DynamicArray<int>> ids, positions;
  // Both lists describe the same triangles, one by point index for the new polygons and one by
  // corner position for their UVs, so they are walked together.
  for (int t = 0; t < byPoint.count && t < byCorner.count; ++t) {
    DynamicArray<int>& i = ids.AddEmptyM(byPoint.count);
    DynamicArray<int>& p = positions.AddEmptyM(byPoint.count);
    for (int c = 0; c < 3; ++c) {
      i.Add(byPoint.items[t][c], 3);
      p.Add(byCorner.items[t][c], 3);
    }
  }
  return ReplacePolByPieces(pol, nrm, ids, positions, nullptr);
}

// Cuts a polygon into convex pieces of at most maxN corners and appends their indices to out. A
// mode outside 0 to 2 or a maxN below 3 yields no piece, and the polygon then stays whole with
// false returned.
bool Polys::_ConvertPolygonUV(DynamicArray<int>& out, int pol, int maxN, double, int mode) {
  if (pol < 0 || pol >= pols.count || !pols.items[pol] || pols.items[pol]->points.count <= 3) return false;
  Pol& src = *pols.items[pol];
  Vec3<double> nrm;
  if (CalcFacingNormFnc(nrm, pnts, src.points) < 0) return false;
  if (!src.pol2d.object) src.Alloc2d();
  if (!src.pol2d.object) return false;
  Planar& f = *src.pol2d.object;
  // The orientation is stored once found, so later queries on the same outline need not work it
  // out again.
  if (!f.orientKnown) {
    f.isAcw = CalcAcwOrient2dFnc(static_cast<const VectorArray<Vec2<double>, double>&>(f));
    f.orientKnown = true;
  }
  Container<DynamicArray<int>> ids, positions;
  _ConvertPolygon2<double>(ids, positions, f, src.points, maxN, mode, f.isAcw);
  return ReplacePolByPieces(pol, nrm, ids, positions, &out);
}

// ---------------------------------------------------------------- holes

namespace {

enum : int { kSomeIn = 1, kSomeOut = 2 };

// Where the corners of loop lie against face, beyond the tolerance: kSomeIn when one lies inside
// it, kSomeOut when one lies outside it; the scan stops at the first corner that finds stopAt.
// By its corners, not its first one alone, a loop crossing a face's outline is that face's hole
// whichever corner it lists first, and the hole join refuses it; by its first corner it would be
// a hole, or a face of its own over the face, by the listing.
int CornersAgainst(const Planar& face, const Planar& loop, double tol, int stopAt) {
  const VectorArray<Vec2<double>, double>& outline = face;
  const BBox2D<double>& box = face.box;
  int found = 0;
  for (int v = 0; v < loop.count && !(found & stopAt); ++v) {
    const Vec2<double> q = loop.items[v];
    // A corner outside the widened box cannot be inside the face, which saves the full outline
    // test.
    if (q.x < box.min.x - tol || q.x > box.max.x + tol || q.y < box.min.y - tol || q.y > box.max.y + tol) {
      found |= kSomeOut;
      continue;
    }
    const e_BoundEdge at = IsPntInPolygonFnc(q, outline, tol);
    // A corner on the outline sets neither flag, so a loop whose corners all lie on it returns 0.
    // Callers therefore test for the flag they need and do not take a missing one as proof of the
    // other.
    found |= at == e_BoundEdgeInside ? kSomeIn : at == e_BoundEdgeOutside ? kSomeOut : 0;
  }
  return found;
}

}  // namespace

bool Polys::AddPolysHoles(DynamicArray<int>& list, Container<DynamicArray<int>>& loops, bool removeInside,
                          CSys<double> const& cs, double tol) {
  auto polAt = [&](int k) -> Pol* {
    const int i = list.items[k];
    return i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  };
  // Faces and loops are laid out in the same frame, as their boxes and points are compared
  // directly below.
  for (int k = 0; k < list.count; ++k)
    if (Pol* p = polAt(k)) p->Alloc2d(cs);
  // Loops in the frame; their order decides nesting, so they travel with their lists.
  Container<Planar> flat;
  // An empty loop slot gets an empty outline, so that flat and loops keep the same numbering.
  for (int l = 0; l < loops.count; ++l)
    flat.AddOwned(
        loops.items[l] ? new Planar(pnts, *loops.items[l], true, false, false, &cs, false) : new Planar(),
        loops.count);
  // Equal boxes are taken to mean that the loop is the face's own outline, which must not become a
  // hole in itself.
  auto identical = [](const BBox2D<double>& a, const BBox2D<double>& b) { return a.min == b.min && a.max == b.max; };
  auto first = [](const Planar& f) { return f.count > 0 ? f.items[0] : Vec2<double>(); };
  for (int k = 0; k < flat.count; ++k)
    for (int l = k + 1; l < flat.count; ++l) {
      Planar& a = *flat.items[k];
      Planar& b = *flat.items[l];
      if (a.count < 3 || b.count < 3 || !a.box.IsBoxOverlap(b.box, tol)) continue;
      if (!b.IsPntInsidePolygon2D(first(a), tol)) continue;
      // An enclosing loop comes before the loops it holds.
      std::swap(flat.items[k], flat.items[l]);
      // Both lists swap together, because the holes are later built from loops by the index found
      // in flat.
      std::swap(loops.items[k], loops.items[l]);
    }
  DynamicArray<bool> used;
  if (!used.ReAlloc(flat.count)) return false;
  for (int l = 0; l < flat.count; ++l) used.items[l] = false;
  // Per loop, the loops whose box holds its first point: no other loop can hold that point, so a
  // loop meets only these instead of every loop a face has taken.
  std::vector<std::pair<int, int>> near;
  // takenBy holds the position in list of the face that took a loop, or -1. The loops near loop l
  // are the entries of near from nearStart[l] up to, but not including, nearStart[l + 1].
  std::vector<int> nearStart(size_t(flat.count) + 1, 0), takenBy(size_t(flat.count), -1);
  {
    std::vector<BBox<double>> at(size_t(flat.count)), boxes(size_t(flat.count));
    for (int l = 0; l < flat.count; ++l) {
      const Vec2<double> q = first(*flat.items[l]);
      const BBox2D<double>& b = flat.items[l]->box;
      at[size_t(l)].Set2Pnt(Vec3<double>(q.x, q.y, 0), Vec3<double>(q.x, q.y, 0));
      boxes[size_t(l)].Set2Pnt(Vec3<double>(b.min.x, b.min.y, 0), Vec3<double>(b.max.x, b.max.y, 0));
    }
    CalcBoxOverlapPairs(
        flat.count, [&](int i) -> const BBox<double>& { return at[size_t(i)]; }, flat.count,
        [&](int k) -> const BBox<double>& { return boxes[size_t(k)]; }, false, 2 * tol, near);
    // Counts the pairs per loop and then adds the counts up: 2, 0 and 1 pairs give starts 0, 2, 2,
    // 3. Reading the ranges this way needs near to be grouped by its first member in rising order.
    for (const auto& pr : near) ++nearStart[size_t(pr.first) + 1];
    for (int l = 0; l < flat.count; ++l) nearStart[size_t(l) + 1] += nearStart[size_t(l)];
  }
  bool whole = true;
  for (int k = 0; k < list.count; ++k) {
    Pol* p = polAt(k);
    if (!p || !p->pol2d.object) continue;
    const Planar& pf = *p->pol2d.object;
    if (removeInside) {
      int around = 0;
      for (int l = 0; l < flat.count; ++l) {
        const Planar& f = *flat.items[l];
        if (f.count < 3 || !f.box.IsBoxOverlap(pf.box, tol) || identical(f.box, pf.box)) continue;
        // A face crossing the loop is no face inside it: it stays, for the hole join to refuse.
        const int corners = CornersAgainst(f, pf, tol, kSomeOut);
        if (!(corners & kSomeOut) && (f.IsPntInsidePolygon2D(first(pf), tol) || (corners & kSomeIn))) ++around;
      }
      // Even-odd rule: a face inside one loop lies in a hole and goes, while a face inside two is
      // an island within that hole and stays.
      if (around % 2 == 1) {
        RemovePolSlot(list.items[k]);
        continue;
      }
    }
    Container<Planar> holes;
    for (int l = 0; l < flat.count; ++l) {
      const Planar& f = *flat.items[l];
      // A loop taken by an earlier face is skipped, so it becomes a hole of one face at most.
      if (used.items[l] || f.count < 3 || !f.box.IsBoxOverlap(pf.box, tol) || identical(f.box, pf.box)) continue;
      if (!pf.IsPntInsidePolygon2D(first(f), tol) && !(CornersAgainst(pf, f, tol, kSomeIn) & kSomeIn)) continue;
      // Within a loop this face has taken already: not a hole of the face.
      bool inHole = false;
      // Enclosing loops were put in front, so a loop around this one has had its turn for this
      // face by now. A loop skipped here stays unused and is open to a later face in the list,
      // such as an island in the hole.
      for (int i = nearStart[size_t(l)]; i < nearStart[size_t(l) + 1] && !inHole; ++i) {
        const int h = near[size_t(i)].second;
        inHole = takenBy[size_t(h)] == k && flat.items[h]->IsPntInsidePolygon2D(first(f), tol);
      }
      if (inHole) continue;
      takenBy[size_t(l)] = k;
      used.items[l] = true;
      // A new outline is built for the hole join, while the one in flat stays for the nesting
      // tests of later loops.
      holes.AddOwned(new Planar(pnts, *loops.items[l], false, true, false, &pf.cs, pf.isAcw), 4);
    }
    // One failed join is remembered in the result but does not stop the remaining faces.
    if (holes.count > 0 && p->AddPolHoles(holes, tol) < 0) whole = false;
  }
  return whole;
}

void Polys::AddFSurfsHoles(DynamicArray<int>& list, Container<NurbsCurve<double>>& curves, bool removeInside,
                           e_PAxis axis, double tol) {
  auto inside = [&](const NurbsCurve<double>& outer, const NurbsCurve<double>& c) {
    CutCurve<double> cut(outer);
    return cut.IsCurveInsideBB(c, axis, tol);
  };
  // Puts an enclosing curve before the curves it holds, as the nested test further down looks at
  // curves taken earlier.
  for (int i = 0; i < curves.count; ++i)
    for (int j = i + 1; j < curves.count; ++j)
      if (curves.items[i] && curves.items[j] && inside(*curves.items[j], *curves.items[i]))
        std::swap(curves.items[i], curves.items[j]);
  // Gives null for a bad index, an empty slot or another kind of surface, so each caller skips
  // those alike.
  auto fsurf = [&](int k) -> FSurf* {
    const int s = list.items[k];
    Surf* f = s >= 0 && s < surfs.count ? surfs.items[s] : nullptr;
    return f && f->IsFSurf() ? static_cast<FSurf*>(f) : nullptr;
  };
  bool removed = false;
  // Every surface is judged against all curves before any curve is taken as a hole.
  for (int k = 0; k < list.count && removeInside; ++k) {
    FSurf* f = fsurf(k);
    if (!f || f->loops.count == 0 || !f->loops.items[0]) continue;
    int around = 0;
    for (int c = 0; c < curves.count; ++c)
      if (curves.items[c] && inside(*curves.items[c], *f->loops.items[0])) ++around;
    // The same even-odd rule as for polygons: an odd number of curves around the surface puts it
    // in a hole.
    if (around % 2 == 1) {
      // The slot is emptied but kept, so the other indices in list still point at their surfaces;
      // the gaps are closed at the very end.
      SetNullInCont(surfs.items, surfs.count, list.items[k]);
      removed = true;
    }
  }
  for (int k = 0; k < list.count; ++k) {
    FSurf* f = fsurf(k);
    if (!f || f->loops.count == 0 || !f->loops.items[0]) continue;
    const NurbsCurve<double>& outer = *f->loops.items[0];
    DynamicArray<NurbsCurve<double>*> taken;
    for (int c = 0; c < curves.count; ++c) {
      NurbsCurve<double>* cur = curves.items[c];
      // A curve with the same box as the outer loop is taken for that loop itself.
      if (!cur || !cur->box.IsBoxOverlap(outer.box, tol) || cur->box.IsBoxEqual(outer.box)) continue;
      if (!inside(outer, *cur)) continue;
      bool inHole = false;
      for (int h = 0; h < taken.count && !inHole; ++h) inHole = inside(*taken.items[h], *cur);
      if (inHole) continue;
      taken.Add(cur, 4);
      // The curve passes from the container to the surface: its slot is cleared before the surface
      // owns it, so it does not have two owners. The pointer in taken merely borrows it.
      curves.items[c] = nullptr;
      f->loops.AddOwned(cur, 4);
    }
  }
  if (removeInside && removed) ShrinkSurfNull();
}

// ---------------------------------------------------------------- polygons and surfaces

void Polys::PolysToFSurf(DynamicArray<int>* out) {
  AllocMissing2D();
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[s]->ReAllocEdgSeg();
  // The tables are rebuilt first and then extended surface by surface in the loop below. The
  // polygons themselves are left in place.
  topoSurf.Reset();
  topoSurf.AllocPntSurfI();
  topoSurf.AllocEdges();
  const int n = pols.count;
  for (int i = 0; i < n; ++i) {
    const Pol* p = pols.items[i];
    if (!p || p->points.count <= 2) continue;
    // A face whose loop passes a point twice may fall into pieces there: a surface each.
    Container<Container<DynamicArray<int>>> pieces;
    p->SeparateIslands(pieces, true, false);
    const Vec3<double> nrm = PolNormal(i);
    // At least one surface is made per polygon; the test on pieces.count below keeps an empty
    // result from being read.
    for (int k = 0; k < std::max(1, pieces.count); ++k) {
      const int at = surfs.count;
      if (out) out->Add(at, n);
      FSurf* f = new FSurf(pnts);
      f->SetElemSketchMat(p->elem, p->sketch, p->mat);
      if (k < pieces.count) f->AllocPolygon(*pieces.items[k], topoSurf);
      if (nrm.LengthSq() > 0) f->AlignSurf(nrm);
      surfs.AddOwned(static_cast<Surf*>(f), n);
      // Registration goes by index, so the surface has to be in surfs before this.
      topoSurf.AddSurfPntSurfI(at);
      topoSurf.AddSurfEdges(at);
    }
  }
}

void Polys::NSurfToFSurf(double tol) {
  // Converted surfaces are appended, so the loop stops at the old count and does not visit its own
  // results.
  const int before = surfs.count;
  for (int s = 0; s < before; ++s) {
    Surf* g = surfs.items[s];
    if (!g || g->IsFSurf() || !g->IsNSurf() || !g->IsFlat(tol)) continue;
    NSurf* ns = static_cast<NSurf*>(g);
    const NurbsSurface<double>* ng = ns->surf.object;
    if (!ng || ng->closedU || ng->closedV) continue;
    FSurf* f = new FSurf(pnts);
    f->SetElemSketchMat(g->elem, g->sketch, g->mat);
    NurbsCurve<double>* cur = f->AddEmptyCurM(1);
    g->ReAllocEdgSeg();
    // The new outline is made from the first loop's segments, cloned because the old surface gives
    // up its slot below. Segments shrunk to a point are left out, as they add nothing to the
    // outline.
    if (g->IhCount() > 0)
      for (int e = 0; e < g->EdgCount(0); ++e) {
        const BaseSegment<double>* seg = (*g)[0].items[e];
        if (seg && !seg->IsSingularPnt()) cur->MoveSegBB(seg->Clone(), 4);
      }
    cur->RefreshClosed();
    Vec3<double> nrm;
    if (g->CalcNorm(nrm)) f->AlignSurf(nrm);
    SetNullInCont(surfs.items, surfs.count, s);
    surfs.AddOwned(static_cast<Surf*>(f), before);
  }
  // Closing the gaps shifts the surface indices, so the tables that refer to them have to be
  // reset. If nothing was removed, they are left alone.
  if (!ShrinkSurfNull()) return;
  for (int s = 0; s < surfs.count; ++s) surfs.items[s]->ReAllocEdgSeg();
  topoSurf.Reset();
  topoSurf.AllocPntSurfI();
  topoSurf.AllocEdges();
}

int Polys::FSurfToPolys() {
  const int n = surfs.count;
  for (int s = 0; s < n; ++s) {
    Surf* g = surfs.items[s];
    // A polygon has straight edges, so surfaces that are not linear stay as they are.
    if (!g || !g->IsFSurf() || !g->IsLinear()) continue;
    Container<DynamicArray<int>> loops;
    static_cast<FSurf*>(g)->ExportPnt(loops);
    if (loops.count == 0 || !loops.items[0] || loops.items[0]->count < 3) continue;
    Pol* p = new Pol(pnts, loops, 1e-10);
    // Too few corners are left for a polygon. It is discarded before anything owns it, and the
    // surface stays.
    if (p->points.count < 3) {
      delete p;
      continue;
    }
    p->SetElemSketchMat(g->elem, g->sketch, g->mat, -1);
    Vec3<double> nrm;
    if (g->CalcNorm(nrm)) p->AlignPol(nrm);
    pols.AddOwned(p, n);
    // The surface gives up its slot after the polygon has taken its attributes and normal from it.
    SetNullInCont(surfs.items, surfs.count, s);
  }
  return ShrinkNull();
}

void Polys::SurfToPolys(int div) {
  // One point list per edge in topoSurf, passed to each Freeze call, so that the surfaces work
  // with common lists along shared edges. The edge table has to be filled beforehand.
  Container<DynamicArray<int>> edgePnts;
  for (int e = 0; e < topoSurf.edges.count; ++e) edgePnts.AddEmpty(topoSurf.edges.count);
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[s]->Freeze(pols, pnts, edgePnts, topoSurf, div);
}
