#pragma once
// QuadPolygon: one cell of a quad grid, a polygon seen as four-sided. Its outline lists the
// mesh point of each position and that vertex's position in the polygon's own point list; four
// outline positions are its corners. Side k runs from corner k to corner k + 1 (mod 4).
// Instantiated for double in QuadPolygon.cpp.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/Container2D.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/StaticArray.h"
#include "geometry/Points.h"
#include "math/CSys.h"
#include "math/Vec.h"

template <class T>
class QuadPolygon {
 public:
  int32_t polI = -1;                 // polygon index in the mesh, -1 while not filled
  StaticArray<int, 4, 4> corners;    // outline positions of corners 0..3
  DynamicArray<int> pnts;            // per outline position: the mesh point
  DynamicArray<int> polPnts;         // per outline position: the vertex position in the polygon

  QuadPolygon() = default;
  QuadPolygon(const QuadPolygon&) = default;
  QuadPolygon& operator=(const QuadPolygon&) = default;
  virtual ~QuadPolygon() = default;
  QuadPolygon* Clone() const { return new QuadPolygon(*this); }

  // Appends one side's mesh points, corner to corner; with reverse, sides 2 and 3 come backwards
  // (the whole of out is reversed, so callers pass it empty).
  void CalcEdgPnts(DynamicArray<int>& out, int side, bool reverse) const;
  // The same walk over the vertex positions in the polygon's own point list.
  void CalcEdgPolPntI(DynamicArray<int>& out, int side, bool reverse) const;
  // The running distances along one side's points (read as CalcEdgPnts reads them); a new array
  // owned by the caller.
  DynamicArray<T>* CalcEdgDist(const Points<T>& points, int side, bool reverse) const;
  // Puts csys at the middle of the side by arc length, its X (sides 0, 2) or Y (sides 1, 3) axis
  // along the side (backwards for 2 and 3) with normal as the Z reference; a side of one point
  // leaves csys as it was.
  void CalculateEdgButtonCSYS(CSys<T>& csys, const Points<T>& points, const Vec3<T>& normal, int side) const;
  // The mesh point at corner k; -1 when the corner lies outside the outline.
  int CornerPnt(int k) const;
  // A mirror of the cell: the outline reversed, corners a and b exchanged and c and d exchanged,
  // each corner naming the same outline point as before its move. Every side still runs forward
  // along the outline from corner k to corner k + 1.
  void Mirror(int a, int b, int c, int d);

 private:
  void CalcEdg(DynamicArray<int>& out, const DynamicArray<int>& from, int side, bool reverse) const;
};

extern template class QuadPolygon<double>;

// A quad grid is a Container2D of nU x nV records laid out so that record [u][v] has its corners
// 0, 1, 2, 3 at the nodes (u, v), (u + 1, v), (u + 1, v + 1), (u, v + 1), and neighbours share
// their sides read in grid direction.

// Appends 0 and then the running sum of the distances between consecutive indexed points.
template <class T>
void DistPolyLine(DynamicArray<T>& out, const Points<T>& points, const DynamicArray<int>& indices);

// The (nU + 1) x (nV + 1) mesh points of the grid's nodes; an empty grid gives an empty one.
template <class T>
void CalculatePntGridFromQuadGrid(DynamicGrid<int>& nodes, Container2D<QuadPolygon<T>>& quads);

// A quarter turn of the grid: nU x nV becomes nV x nU, record [v][nU - 1 - u] the former [u][v]
// with its corners moved one place back, so the layout rule holds for the turned grid.
template <class T>
void TurnQuadGrid(Container2D<QuadPolygon<T>>& quads);
// Mirrors of the grid along U (the U indices reversed) or V, every record mirrored with it.
template <class T>
void FlipQuadGridU(Container2D<QuadPolygon<T>>& quads);
template <class T>
void FlipQuadGridV(Container2D<QuadPolygon<T>>& quads);

// Appends the polygon of every record, u outer and v inner.
template <class T>
void ExportPolIfromQuadGrid(DynamicArray<int>& out, Container2D<QuadPolygon<T>>& quads);

// Fills the arc lengths of every distinct grid edge (each shared edge measured once), the edge
// index of each record's four sides and the U and V distance of every node, each grid line summed
// on its own. An edge's length is its arc length when alongEdges is non-zero, else the straight
// distance between its corners. The last two arguments are not read.
template <class T>
void CalculateDistancesFromQuadGrid(DynamicGrid<Vec2<T>>& dist, Container<DynamicArray<T>>& edges,
                                    DynamicGrid<Vec4<int>>& edgeIdx, const Points<T>& points,
                                    Container2D<QuadPolygon<T>>& quads, int alongEdges, int, int);
