#pragma once
// Knot removal without a tolerance: every requested removal is carried out, whether or not the
// curve keeps its shape. The line is a control point array or one line of a control grid;
// flag 1 writes the new points and closes the gap, flag 2 removes the knots, so that a grid
// computes every line against the unchanged knot vector and changes the knots once.
// Instantiated for double and float, plain and weighted points, arrays and grid lines, in
// RemoveCurvKnotFnc.cpp.

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"
#include "math/Vec.h"

enum f_RemKnotFlag : int { f_RemKnotWriteP = 1, f_RemKnotKnots = 2 };

// Removes u = U[r], of stated multiplicity s, num times. Returns num, or 0 when num <= 0 or the
// request lies outside the knot vector or the degree range (then nothing changes).
template <class T, class L, class V>
int RemoveCurvKnotFnc(L& line, BKnot<T>& U, int r, int s, int num, int flags);
