/*
 * Reads the sides of four-cornered outlines and derives node, edge and distance tables from a grid
 * of them. Side reads pass through CalcEdg, which walks the outline between two corners, and
 * DistPolyLine turns the resulting points into lengths. The grid functions rely on neighbours
 * sharing their sides, so a node or edge is taken from one record and reused for the next. Turning
 * and flipping change the corners inside the records together with the places of the records,
 * since either change alone would break that sharing. A missing record reads as point -1 and
 * length 0.
 */
#include "mesh/ops/QuadPolygon.h"

#include <utility>

// Walks forward from corner side to the next corner, wrapping past the end of the outline. With 6
// positions and corners 0, 2, 3, 5, side 0 gives positions 0, 1, 2 and side 3 gives 5, 0. Two
// corners at one position give a single entry. side must not be negative.
template <class T>
void QuadPolygon<T>::CalcEdg(DynamicArray<int>& out, const DynamicArray<int>& from, int side, bool reverse) const {
  const int n = from.count;
  if (n == 0 || corners.count <= 0) return;
  int pos = corners[side % corners.count];
  const int end = corners[(side + 1) % corners.count];
  // A corner outside the outline would never be reached by the walk.
  if (pos < 0 || pos >= n || end < 0 || end >= n) return;
  out.Add(from.items[pos], n);
  while (pos != end) {
    pos = (pos + 1) % n;
    out.Add(from.items[pos], n);
  }
  // Sides 2 and 3 run against the grid direction. Reversed, they go from corner 3 to 2 and from
  // corner 0 to 3, parallel to sides 0 and 1, so both records at a shared edge read it the same
  // way.
  if (reverse && (side == 2 || side == 3)) out.Reverse();
}

template <class T>
void QuadPolygon<T>::CalcEdgPnts(DynamicArray<int>& out, int side, bool reverse) const {
  CalcEdg(out, pnts, side, reverse);
}

// The corners are applied to polPnts as they are to pnts, so the two lists must be equally long
// for both walks to name the same vertices.
template <class T>
void QuadPolygon<T>::CalcEdgPolPntI(DynamicArray<int>& out, int side, bool reverse) const {
  CalcEdg(out, polPnts, side, reverse);
}

template <class T>
int QuadPolygon<T>::CornerPnt(int k) const {
  if (corners.count <= 0) return -1;
  const int pos = corners[k % corners.count];
  return pos >= 0 && pos < pnts.count ? pnts.items[pos] : -1;
}

// Points at x = 0, 3 and 5 give 0, 3, 5, so the last entry is the full length. No indices give no
// entries. The indices are not checked and must be valid.
template <class T>
void DistPolyLine(DynamicArray<T>& out, const Points<T>& points, const DynamicArray<int>& indices) {
  const int k = indices.count;
  T sum = 0;
  for (int i = 0; i < k; ++i) {
    if (i > 0) sum += (points.Pos(indices.items[i]) - points.Pos(indices.items[i - 1])).Length();
    out.Add(sum, k);
  }
}

// A side that cannot be read yields an empty array, not null, so the caller has an array to own in
// either case.
template <class T>
DynamicArray<T>* QuadPolygon<T>::CalcEdgDist(const Points<T>& points, int side, bool reverse) const {
  DynamicArray<int> pnt;
  CalcEdgPnts(pnt, side, reverse);
  auto* out = new DynamicArray<T>();
  DistPolyLine(*out, points, pnt);
  return out;
}

template <class T>
void QuadPolygon<T>::CalculateEdgButtonCSYS(CSys<T>& csys, const Points<T>& points, const Vec3<T>& normal,
                                            int side) const {
  DynamicArray<int> pnt;
  CalcEdgPnts(pnt, side, false);
  if (pnt.count == 0) return;
  DynamicArray<T> dist;
  DistPolyLine(dist, points, pnt);
  // The last running distance is the length of the side, so half of it marks the middle by length
  // and not by number of points.
  const T half = dist.items[dist.count - 1] * T(0.5);
  const int a = dist.FindBinTreeFloatHigh_legacy(half);
  if (a <= 0) return;
  // The middle lies in the segment from a - 1 to a. For distances 0, 3, 5 the half is 2.5, and
  // with a = 1 the origin sits 2.5 along the first segment.
  const Vec3<T>& from = points.Pos(pnt.items[a - 1]);
  const Vec3<T> dir = UnitVec(points.Pos(pnt.items[a]) - from);
  const Vec3<T> origin = from + dir * (half - dist.items[a - 1]);
  // Sides 2 and 3 are walked against the grid direction, so their direction is negated; the frames
  // on opposite sides then point the same way along the grid.
  switch (side) {
    case 0: csys.AllocI(origin, dir, normal); break;
    case 1: csys.AllocJ(origin, dir, normal); break;
    case 2: csys.AllocI(origin, dir * T(-1), normal); break;
    default: csys.AllocJ(origin, dir * T(-1), normal); break;
  }
}

template <class T>
void QuadPolygon<T>::Mirror(int a, int b, int c, int d) {
  const int n = pnts.count;
  for (int i = 0; i < n / 2; ++i) {
    std::swap(pnts.items[i], pnts.items[n - 1 - i]);
    if (i < polPnts.count && n - 1 - i < polPnts.count) std::swap(polPnts.items[i], polPnts.items[n - 1 - i]);
  }
  // A corner follows its point to the reversed position: with 6 positions, 1 becomes 4. Corners
  // outside the outline keep their value and so stay recognisable as unusable.
  for (int k = 0; k < 4; ++k)
    if (corners.items[k] >= 0 && corners.items[k] < n) corners.items[k] = n - 1 - corners.items[k];
  // The reversal alone would leave the corners running backwards. Corners 0, 1, 2, 3 of a
  // four-point outline become 3, 2, 1, 0, and exchanging 0 with 1 and 2 with 3 gives 2, 3, 0, 1,
  // which runs forward again.
  std::swap(corners.items[a], corners.items[b]);
  std::swap(corners.items[c], corners.items[d]);
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here.
template class QuadPolygon<double>;

namespace quad_polygon_detail {
// The record at [u][v], null when the grid has none there.
template <class T>
const QuadPolygon<T>* QuadAt(Container2D<QuadPolygon<T>>& quads, int u, int v) {
  return quads.grid && quads.grid[u] ? quads.grid[u][v] : nullptr;
}

template <class T>
int CornerOf(Container2D<QuadPolygon<T>>& quads, int u, int v, int k) {
  const QuadPolygon<T>* q = QuadAt(quads, u, v);
  return q ? q->CornerPnt(k) : -1;
}

// The edge's length: its arc length, or the straight distance between its end points.
template <class T>
T EdgeLength(const DynamicArray<T>& arc, const Points<T>& points, int from, int to, int alongEdges) {
  if (alongEdges) return arc.count > 0 ? arc.items[arc.count - 1] : T(0);
  const int n = points.Count();
  // CornerOf gives -1 for a missing record or corner, which must not reach Pos.
  if (from < 0 || to < 0 || from >= n || to >= n) return T(0);
  return (points.Pos(to) - points.Pos(from)).Length();
}
}  // namespace quad_polygon_detail

template <class T>
void CalculatePntGridFromQuadGrid(DynamicGrid<int>& nodes, Container2D<QuadPolygon<T>>& quads) {
  using quad_polygon_detail::CornerOf;
  const int nU = quads.nU;
  const int nV = quads.nV;
  if (nU <= 0 || nV <= 0) {
    if (!nodes.Alloc(0, 0)) return;
    return;
  }
  if (!nodes.Alloc(nU + 1, nV + 1)) return;
  // A node is read from the record that has it as corner 0. The last V line, the last U line and
  // the far node have no such record and use corners 3, 1 and 2 of the records before them. In a 2
  // x 1 grid, node (2, 1) is corner 2 of record [1][0].
  for (int u = 0; u < nU; ++u)
    for (int v = 0; v < nV; ++v) nodes[u][v] = CornerOf(quads, u, v, 0);
  for (int u = 0; u < nU; ++u) nodes[u][nV] = CornerOf(quads, u, nV - 1, 3);
  for (int v = 0; v < nV; ++v) nodes[nU][v] = CornerOf(quads, nU - 1, v, 1);
  nodes[nU][nV] = CornerOf(quads, nU - 1, nV - 1, 2);
}

template <class T>
void ExportPolIfromQuadGrid(DynamicArray<int>& out, Container2D<QuadPolygon<T>>& quads) {
  for (int u = 0; u < quads.nU; ++u)
    for (int v = 0; v < quads.nV; ++v) {
      const QuadPolygon<T>* q = quad_polygon_detail::QuadAt(quads, u, v);
      // A missing record still takes an entry, so in a list that began empty record [u][v] stands
      // at u * nV + v.
      out.Add(q ? q->polI : -1, quads.nU);
    }
}

template <class T>
void CalculateDistancesFromQuadGrid(DynamicGrid<Vec2<T>>& dist, Container<DynamicArray<T>>& edges,
                                    DynamicGrid<Vec4<int>>& edgeIdx, const Points<T>& points,
                                    Container2D<QuadPolygon<T>>& quads, int alongEdges, int, int) {
  using quad_polygon_detail::CornerOf;
  using quad_polygon_detail::EdgeLength;
  using quad_polygon_detail::QuadAt;
  const int nU = quads.nU;
  const int nV = quads.nV;
  if (nU <= 0 || nV <= 0) {
    if (!edgeIdx.Alloc(0, 0)) return;
    if (!dist.Alloc(0, 0)) return;
    return;
  }
  const int step = (nU + 1) * (nV + 1);
  auto measure = [&](int u, int v, int side) {
    const QuadPolygon<T>* q = QuadAt(quads, u, v);
    // A missing record adds an empty array, so the index stored for the side still names an
    // existing entry.
    return edges.AddOwned(q ? q->CalcEdgDist(points, side, true) : new DynamicArray<T>(), step);
  };
  if (!edgeIdx.Alloc(nU, nV)) return;
  for (int u = 0; u < nU; ++u)
    for (int v = 0; v < nV; ++v) {
      Vec4<int>& e = edgeIdx[u][v];
      // The loops rise in u and v, so the neighbours below and to the left are already measured
      // and their indices can be taken over. A 2 x 2 grid thus holds 12 edges instead of 16.
      e.x = v == 0 ? measure(u, v, 0) : edgeIdx[u][v - 1].z;
      e.z = measure(u, v, 2);
      e.w = u == 0 ? measure(0, v, 3) : edgeIdx[u - 1][v].y;
      e.y = measure(u, v, 1);
    }
  // The length of side idx of record [ru][rv], running from its corner from to its corner to.
  auto length = [&](int ru, int rv, int idx, int from, int to) {
    return EdgeLength(*edges.items[idx], points, CornerOf(quads, ru, rv, from), CornerOf(quads, ru, rv, to),
                      alongEdges);
  };
  if (!dist.Alloc(nU + 1, nV + 1)) return;
  for (int u = 0; u <= nU; ++u)
    for (int v = 0; v <= nV; ++v) {
      Vec2<T> d;
      if (u > 0) {  // the U edge from node (u - 1, v): side 2 of the record below, else side 0
        const Vec4<int>& e = edgeIdx[u - 1][v > 0 ? v - 1 : 0];
        // The node before is already filled because u rises in the outer loop. Edges of length 2
        // and 3 along a U line give its nodes the distances 0, 2 and 5.
        d.x = dist[u - 1][v].x + (v > 0 ? length(u - 1, v - 1, e.z, 3, 2) : length(u - 1, 0, e.x, 0, 1));
      }
      if (v > 0) {  // the V edge from node (u, v - 1): side 1 of the record left, else side 3
        const Vec4<int>& e = edgeIdx[u > 0 ? u - 1 : 0][v - 1];
        d.y = dist[u][v - 1].y + (u > 0 ? length(u - 1, v - 1, e.y, 1, 2) : length(0, v - 1, e.w, 0, 3));
      }
      dist[u][v] = d;
    }
}

template <class T>
void TurnQuadGrid(Container2D<QuadPolygon<T>>& quads) {
  if (!quads.grid || quads.nU <= 0 || quads.nV <= 0) return;
  for (int u = 0; u < quads.nU; ++u)
    for (int v = 0; v < quads.nV; ++v)
      if (QuadPolygon<T>* q = quads.grid[u][v]) {
        const int c0 = q->corners.items[0];
        // After the quarter turn, the node at the record's former corner 1 is its corner 0, so
        // each corner moves one place back and the old corner 0 becomes corner 3.
        for (int k = 0; k < 3; ++k) q->corners.items[k] = q->corners.items[k + 1];
        q->corners.items[3] = c0;
      }
  quads.grid = rotateContainer2D_90(quads.grid, quads.nU, quads.nV, true);
}

template <class T>
void FlipQuadGridU(Container2D<QuadPolygon<T>>& quads) {
  if (!quads.grid) return;
  for (int u = 0; u < quads.nU; ++u)
    for (int v = 0; v < quads.nV; ++v)
      if (QuadPolygon<T>* q = quads.grid[u][v]) q->Mirror(0, 1, 2, 3);
  // Whole rows are exchanged from the outside in. With three rows, 0 and 2 change places and the
  // middle one stays, already mirrored in itself.
  for (int u = 0; u < quads.nU / 2; ++u) std::swap(quads.grid[u], quads.grid[quads.nU - 1 - u]);
}

template <class T>
void FlipQuadGridV(Container2D<QuadPolygon<T>>& quads) {
  if (!quads.grid) return;
  for (int u = 0; u < quads.nU; ++u)
    for (int v = 0; v < quads.nV; ++v)
      if (QuadPolygon<T>* q = quads.grid[u][v]) q->Mirror(0, 3, 1, 2);
  ReverseSlaveArray2D(quads.grid, quads.nU, quads.nV);
}

template void TurnQuadGrid<double>(Container2D<QuadPolygon<double>>&);
template void FlipQuadGridU<double>(Container2D<QuadPolygon<double>>&);
template void FlipQuadGridV<double>(Container2D<QuadPolygon<double>>&);
template void DistPolyLine<double>(DynamicArray<double>&, const Points<double>&, const DynamicArray<int>&);
template void CalculatePntGridFromQuadGrid<double>(DynamicGrid<int>&, Container2D<QuadPolygon<double>>&);
template void ExportPolIfromQuadGrid<double>(DynamicArray<int>&, Container2D<QuadPolygon<double>>&);
template void CalculateDistancesFromQuadGrid<double>(DynamicGrid<Vec2<double>>&, Container<DynamicArray<double>>&,
                                                     DynamicGrid<Vec4<int>>&, const Points<double>&,
                                                     Container2D<QuadPolygon<double>>&, int, int, int);
