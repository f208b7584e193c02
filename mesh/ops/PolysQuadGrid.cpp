// Quad grids of Polys: four-point polygons linked across shared edges into rectangular grids of
// polygons and points, and four-sided records of single polygons for the quad UV tool.

#include <algorithm>
#include <vector>

#include "foundation/containers/ArrayFnc.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Polys.h"
#include "mesh/ops/ConvertPolygon.h"
#include "mesh/ops/QuadPolygon.h"

namespace {

// Working record of one polygon while grids are found.
struct QuadLink {
  // Moves from 0 to 1 while linking and from 1 to 2 once the quad is written into a grid.
  int state = -1;  // -1 not a quad, 0 not reached, 1 linked, 2 in a grid
  // Point indexes in the reverse of the polygon's order, later rotated to line up with the quad it
  // was reached from.
  int corners[4] = {-1, -1, -1, -1};
  // The quad across side k, which joins corners k and k + 1; -1 if none is linked. Sides 0 and 2
  // are opposite, as are 1 and 3.
  int nb[4] = {-1, -1, -1, -1};
};

}  // namespace

// Results are appended to the three outputs. topoPol must describe the current polygons, since
// neighbours are found only through it.
void Polys::CalculateQuadGrids(DynamicArray<int>& quads, Container<DynamicGrid<int>>& polygonGrids,
                               Container<DynamicGrid<int>>& pointGrids) {
  const int n = pols.count;
  if (n == 0) return;
  std::vector<QuadLink> q(size_t(n), QuadLink{});
  for (int j = 0; j < n; ++j) {
    const Pol* p = pols.items[j];
    if (!p || p->points.count != 4) continue;
    q[j].state = 0;
    // Polygon points {10, 11, 12, 13} are stored as {13, 12, 11, 10}.
    for (int k = 0; k < 4; ++k) q[j].corners[k] = p->points.items[3 - k];
    quads.Add(j, n);
  }

  // Linking: a depth-first fill that turns each neighbour so the shared edge faces its quad.
  DynamicArray<int> stack;
  DynamicArray<SIEP> recs;
  for (int j = 0; j < n; ++j) {
    if (q[j].state != 0) continue;
    // Marked when pushed, not when popped, so a quad enters the stack only once.
    q[j].state = 1;
    stack.Add(j, n);
    while (stack.count > 0) {
      const int a = stack.items[--stack.count];
      for (int k = 0; k < 4; ++k) {
        if (q[a].nb[k] >= 0) continue;
        const int b = q[a].corners[k], c = q[a].corners[(k + 1) % 4];
        recs.count = 0;
        topoPol.TwoPntIncidPolys(b, c, recs, true);
        int t = -1;
        for (int r = 0; r < recs.count && t < 0; ++r) {
          if (recs.items[r].elem < 0) break;
          // Takes the first polygon on the edge other than a itself; where three or more meet, the
          // rest are not considered for this side.
          if (recs.items[r].elem != a) t = recs.items[r].elem;
        }
        if (t < 0 || t >= n || q[t].state < 0) continue;
        // In a grid the neighbour beyond side k touches it with its opposite side: side 1 meets
        // side 3.
        const int o = (k + 2) % 4;
        // Only a quad not reached before may be turned. Once linked, its sides are referred to by
        // nb entries, and rotating the corners would make those wrong.
        if (q[t].state == 0) {
          const int at = ArrayFindTwoItemsNeighbourLoop(q[t].corners, 4, c, b);
          if (at >= 0) {
            // Brings c to corner o and b to the one after it. If c is found at 3 and o is 0, the
            // shift is -3 and c moves to corner 0.
            ShiftArrayFnc(q[t].corners, 4, o - at);
            q[t].state = 1;
            stack.Add(t, n);
          }
        }
        // Only a shared edge that runs the other way in t links: same orientation on both sides.
        if (q[a].corners[k] == q[t].corners[(k + 3) % 4] && q[a].corners[(k + 1) % 4] == q[t].corners[o]) {
          q[a].nb[k] = t;
          q[t].nb[o] = a;
        }
      }
    }
  }

  // Grids. A quad already taken into the grid being built is never counted again, so a twisted
  // band whose side walk comes round through other columns cannot list a quad twice.
  std::vector<int> taken(size_t(n), -1);
  int gridId = 0;
  // Comparing taken with the grid number means marks left by earlier grids need no clearing.
  auto free = [&](int g, int grid) { return g >= 0 && q[g].state == 1 && taken[g] != grid; };
  for (int k = 0; k < n; ++k) {
    if (q[k].state != 1) continue;
    const int grid = gridId++;
    int s = k;
    // Walks through side 0 as far as it goes, then through side 3 below, to find the quad where
    // rows and columns start. The step limit and the test against the starting quad stop the walk
    // on a closed ring.
    for (int steps = 0; steps < n; ++steps) {
      const int g = q[s].nb[0];
      if (g < 0 || g == k || q[g].state != 1) break;
      s = g;
    }
    const int end0 = s;
    for (int steps = 0; steps < n; ++steps) {
      const int g = q[s].nb[3];
      if (g < 0 || g == end0 || q[g].state != 1) break;
      s = g;
    }
    // Rows: down the first column.
    int rows = 1;
    taken[s] = grid;
    // Rows grow through side 1, the opposite of the side 3 walk, and the columns below through
    // side 2, the opposite of side 0.
    for (int g = q[s].nb[1]; rows < n && g != s && free(g, grid); g = q[g].nb[1]) {
      taken[g] = grid;
      ++rows;
    }
    // Columns: each must reach the row count over quads not yet in this grid.
    int cols = 1;
    for (int g = q[s].nb[2]; cols < n && g != s && free(g, grid); g = q[g].nb[2]) {
      int h = 0;
      for (int e = q[g].nb[1]; h + 1 < rows && e != g && free(e, grid); e = q[e].nb[1]) ++h;
      // With three rows, h must reach 2. A shorter column ends the grid; a longer one is used only
      // down to the row count.
      if (h + 1 < rows) break;
      // Marked only after the full height is confirmed, so a rejected column leaves no marks.
      for (int r = 0, e = g; r < rows; ++r, e = q[e].nb[1]) taken[e] = grid;
      ++cols;
    }
    DynamicGrid<int>& pg = polygonGrids.AddEmptyM(n);
    if (!pg.Alloc(rows, cols)) return;
    for (int l = 0, col = s; l < cols; ++l, col = q[col].nb[2])
      for (int r = 0, e = col; r < rows; ++r, e = q[e].nb[1]) {
        pg[r][l] = e;
        q[e].state = 2;
      }
    DynamicGrid<int>& pt = pointGrids.AddEmptyM(n);
    // Points need one more row and column than polygons: 2 by 3 quads have 3 by 4 points.
    if (!pt.Alloc(rows + 1, cols + 1)) return;
    // Each quad supplies its corner 0. The last row adds corner 1, the last column corner 3 and
    // the last quad corner 2, which completes the far borders.
    for (int r = 0; r < rows; ++r)
      for (int l = 0; l < cols; ++l) pt[r][l] = q[pg[r][l]].corners[0];
    for (int l = 0; l < cols; ++l) pt[rows][l] = q[pg[rows - 1][l]].corners[1];
    for (int r = 0; r < rows; ++r) pt[r][cols] = q[pg[r][cols - 1]].corners[3];
    pt[rows][cols] = q[pg[rows - 1][cols - 1]].corners[2];
  }
}

// Reduces a polygon to four corners on its first loop. The frame comes in as the projection plane
// and goes out realigned to the first two corners. If edge is given, its two points are made
// corners when there are more than four points; side then says across which side of the previous
// quad this polygon lies.
bool Polys::CalcQPol(QuadPolygon<double>& out, CSys<double>& frame, int polygon, int mode, Vec2<int> const* edge,
                     int const* side) {
  Pol* p = polygon >= 0 && polygon < pols.count ? pols.items[polygon] : nullptr;
  if (!p) return false;
  if (!p->pol2d.object) p->Alloc2d();
  if (!p->pol2d.object) return false;
  Container<DynamicArray<int>> loops;
  p->SeparateIh(loops, false, true);
  if (loops.count == 0 || loops.items[0]->count <= 2) return false;
  DynamicArray<int>& positions = *loops.items[0];
  // Turning read from the facing normal: a list started at a reflex corner reads the same way.
  if (!p->FacingAcw()) positions.Reverse();
  const int n = positions.count;
  DynamicArray<int> outline;
  if (!outline.ReAlloc(n)) return false;
  // Translates positions in the polygon's list to mesh points; both are kept, as out receives the
  // two lists in parallel.
  for (int k = 0; k < n; ++k) outline.items[k] = p->points.items[positions.items[k]];
  Polygon2D<Points<double>, double> flat(pnts, outline, true, true, false, &frame, false);
  // Positions on the outline are used as indexes into flat from here on, so the counts have to
  // agree.
  if (flat.count != n) return false;

  auto onOutline = [&](int pnt) {
    for (int k = 0; k < n; ++k)
      if (outline.items[k] == pnt) return k;
    return -1;
  };
  int c[4] = {0, 1, 2, 3};
  if (n == 3) {
    // A triangle gets its fourth corner by doubling the one opposite its shortest edge: if edge 0
    // is shortest, corner 2 appears twice.
    static const int kByEdge[3][4] = {{0, 1, 2, 2}, {0, 1, 2, 0}, {0, 1, 1, 2}};
    const int e = std::clamp(FindShortestEdgFnc<Points<double>, Vec3<double>, double>(pnts, outline, true), 0, 2);
    std::copy(kByEdge[e], kByEdge[e] + 4, c);
  } else if (n > 4) {
    int got = 0;
    if (mode == 1) {
      DynamicArray<double> angles;
      flat.CalculateInnerAngles(angles);
      if (angles.count != n) return false;
      std::vector<bool> used(size_t(n), false);
      if (edge) {
        for (int v : {edge->x, edge->y}) {
          const int at = onOutline(v);
          if (at < 0) return false;
          c[got++] = at;
          used[at] = true;
        }
      }
      // Fills the remaining places with the sharpest corners; on a tie the lower position wins.
      // Angles 90, 180, 90, 90, 90 select positions 0, 2, 3 and 4.
      while (got < 4) {
        int best = -1;
        for (int k = 0; k < n; ++k)
          if (!used[k] && (best < 0 || angles.items[k] < angles.items[best])) best = k;
        if (best < 0) return false;
        used[best] = true;
        c[got++] = best;
      }
    } else {
      const BBox2D<double>& b = flat.box;
      Vec2<double> box[4] = {b.min, Vec2<double>(b.max.x, b.min.y), b.max, Vec2<double>(b.min.x, b.max.y)};
      int boxCount = 4;
      if (edge) {
        for (int v : {edge->x, edge->y}) {
          const int at = onOutline(v);
          if (at < 0) return false;
          VectorArray<Vec2<double>, double> left;
          for (int i = 0; i < boxCount; ++i) left.Add(box[i], 4);
          // A fixed point uses up the box corner nearest to it, which is overwritten by the last
          // one in the list. The free corners are then sought only near the box corners that
          // remain.
          const int near = CalculateNearestPnt2D<double>(left, flat.items[at]);
          box[near] = box[--boxCount];
          c[got++] = at;
        }
      }
      for (int i = 0; i < boxCount; ++i)
        c[got++] = CalculateNearestPnt2D<double>(static_cast<VectorArray<Vec2<double>, double> const&>(flat), box[i]);
    }
    // The corners were found by angle or by distance; sorting puts them back in order along the
    // outline.
    std::sort(c, c + 4);
  }

  if (edge && side) {
    const int pa = onOutline(edge->x), pb = onOutline(edge->y);
    const int at = ArrayFindTwoItemsNeighbourLoop(c, 4, pa, pb);
    // The shared edge belongs on the side facing the previous quad: coming through side 1 it goes
    // to side 3, so a match at 0 is shifted by 3.
    if (at >= 0) ShiftArrayFnc(c, 4, (*side + 2) % 4 - at);
  } else {
    int best = 0;
    for (int k = 1; k < 4; ++k)
      if ((flat.items[c[k]] - flat.box.min).LengthSq() < (flat.items[c[best]] - flat.box.min).LengthSq()) best = k;
    // Without a neighbour to line up with, the corner closest to the minimum of the box comes
    // first.
    ShiftArrayFnc(c, 4, -best);
  }

  out.polI = polygon;
  for (int k = 0; k < n; ++k) {
    out.pnts.Add(outline.items[k], n);
    out.polPnts.Add(positions.items[k], n);
  }
  out.corners.count = 4;
  // Corners are positions in out.pnts, not mesh point indexes.
  for (int k = 0; k < 4; ++k) out.corners.items[k] = c[k];
  // Copied first because the call below rewrites the frame it comes from.
  const Vec3<double> k = frame.K;
  frame.Alloc2PntIK(pnts.Pos(outline.items[c[0]]), pnts.Pos(outline.items[c[1]]), k);
  return true;
}

// Steps from a finished quad across one side to the polygon behind it. It fails unless exactly one
// candidate is left after from itself and the polygons in done are excluded.
bool Polys::CalculateAdjacentQPol(QuadPolygon<double>& out, QuadPolygon<double> const& from,
                                  Container2D<QuadPolygon<double>> const& done, int side, int mode) {
  if (from.corners.count < 4 || side < 0 || side > 3) return false;
  DynamicArray<int> along;
  from.CalcEdgPnts(along, side, false);
  if (along.count < 2) return false;
  DynamicArray<SIEP> recs;
  // A side may hold many points; its first mesh edge stands for the whole side in the lookup.
  topoPol.TwoPntIncidPolys(along.items[0], along.items[1], recs, false);
  auto isDone = [&](int pol) {
    for (int i = 0; i < done.nU; ++i)
      for (int j = 0; j < done.nV; ++j)
        if (done.grid[i][j] && done.grid[i][j]->polI == pol) return true;
    return false;
  };
  // The last record replaces a rejected one, and r stays put so that the moved record is tested
  // too.
  for (int r = 0; r < recs.count;) {
    if (recs.items[r].elem == from.polI || isDone(recs.items[r].elem))
      recs.items[r] = recs.items[--recs.count];
    else
      ++r;
  }
  if (recs.count != 1) return false;
  const int polygon = recs.items[0].elem;
  const Pol* p = polygon >= 0 && polygon < pols.count ? pols.items[polygon] : nullptr;
  if (!p) return false;
  const int b = from.pnts.items[from.corners.items[side]];
  const int a = from.pnts.items[from.corners.items[(side + 1) % 4]];
  Vec3<double> nrm;
  CalcPolNormFnc(pnts, p->points, nrm);
  CSys<double> frame;
  const Vec3<double>& pb = pnts.Pos(b);
  const Vec3<double>& pa = pnts.Pos(a);
  // Sides 0 and 2 lie along I, sides 1 and 3 along J. Going round the quad, 2 and 3 run backwards,
  // so their ends are swapped and the axes keep pointing the same way from quad to quad.
  switch (side) {
    case 0: frame.Alloc2PntIK(pb, pa, nrm); break;
    case 1: frame.Alloc2PntJK(pb, pa, nrm); break;
    case 2: frame.Alloc2PntIK(pa, pb, nrm); break;
    default: frame.Alloc2PntJK(pa, pb, nrm); break;
  }
  const Vec2<int> e(b, a);
  return CalcQPol(out, frame, polygon, mode, &e, &side);
}
