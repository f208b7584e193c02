#pragma once
// Knot algorithms on control grids (rows along U, items along V): single insertion in place,
// refinement and degree elevation into a new grid, removal in place, and the grid shifts that
// insertion uses. Weighted points blend homogeneously; every computed point is a new reference
// (state -1, id -1, UV (-1, 0)). Instantiated in SurfKnotFnc.cpp.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"
#include "math/Vec.h"

// A grid point: row u, item v.
struct GP {
  int32_t u = 0;
  int32_t v = 0;
  GP() = default;
  GP(int i, int j) : u(i), v(j) {}
};
// The same with the two indices exchanged: the knot vector belongs to V.
struct GPR {
  int32_t u = 0;
  int32_t v = 0;
  GPR() = default;
  GPR(int i, int j) : u(j), v(i) {}
};

// Rows start .. nU - n - 1 move n places towards the end; rows start .. start + n - 1 keep theirs.
template <class G>
void ShiftGridRightEndU(G& g, int start, int n) {
  for (int i = g.nU - 1; i >= start + n; --i)
    for (int j = 0; j < g.nV; ++j) g[i][j] = g[i - n][j];
}
template <class G>
void ShiftGridUpEndV(G& g, int start, int n) {
  for (int i = 0; i < g.nU; ++i)
    for (int j = g.nV - 1; j >= start + n; --j) g[i][j] = g[i][j - n];
}

// True when t can be inserted into k: inside the valid range, not at its end, and not at the
// start of a clamped vector (each of these would address rows outside the grid or add a
// knot of multiplicity p + 2).
template <class T>
bool IsSurKnotInsertable(const BKnot<T>& k, T t);

// Inserts t once into k and the grid (GP: along U, GPR: along V); grow is the capacity step.
// A value that IsSurKnotInsertable refuses changes nothing and answers false.
template <class T, class P, class V, class G>
bool InsertSurKnotFnc(DynamicGrid<P>& g, BKnot<T>& k, const T& t, int grow);

// Every value of X (ascending) inserted along U (V); values that cannot be inserted are passed
// over. False, with copies of the input, when nothing is left to insert.
template <class T, class P>
bool RefineSurKnotU_Legacy(DynamicGrid<P>& out, BKnot<T>& outK, const DynamicGrid<P>& in, const BKnot<T>& inK,
                           const DynamicArray<T>& X);
template <class T, class P>
bool RefineSurKnotV_Legacy(DynamicGrid<P>& out, BKnot<T>& outK, const DynamicGrid<P>& in, const BKnot<T>& inK,
                           const DynamicArray<T>& X);

// Removes knot index r once from direction dir (0 U, 1 V) of every line, without a tolerance.
// False, changing nothing, when the curve algorithm refuses the request.
template <class T, class P, class V>
bool RemoveSurKnotFnc(DynamicGrid<P>& g, BKnot<T>& k, int dir, int r);

// Raises the U (V) degree to ph; ph not above the present degree copies the input. False when
// the knots do not fit the net (out is then no surface).
template <class T, class P>
bool DegreeElevateSurfaceU(DynamicGrid<P>& out, BKnot<T>& outK, const DynamicGrid<P>& in, const BKnot<T>& inK,
                           int ph);
template <class T, class P>
bool DegreeElevateSurfaceV(DynamicGrid<P>& out, BKnot<T>& outK, const DynamicGrid<P>& in, const BKnot<T>& inK,
                           int ph);
