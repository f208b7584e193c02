#pragma once
// Convex decomposition of a planar outline with its two piece scores, and the two nearest-item
// searches of the quad grids. Instantiated for double in PolysConvert.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

// Cuts the outline (2D points by position, point indices in list) into convex pieces of at most
// maxN points: mode 0 longest then most regular, 1 most regular, 2 most right-angled. clockwise
// names the outline's turning as its planar form's flag gives it (true: anticlockwise pieces).
// Stops when no piece can be cut; the positions then left give no piece.
template <class T>
void _ConvertPolygon2(Container<DynamicArray<int>>& pieces, Container<DynamicArray<int>>& positions,
                      VectorArray<Vec2<T>, T> const& pts, DynamicArray<int> const& list, int maxN, int mode,
                      bool clockwise);

// Regularity of the piece (an interval of w, cyclic, naming positions of pts): n over the summed
// deviation of its corner angles from a regular n-gon's; the largest double for no deviation.
template <class T>
T NGonRatioUniform(VectorArray<Vec2<T>, T> const& pts, DynamicArray<int> const& w, Interval1D const& piece);

// Right-angledness of a triangle (its best corner) or a quad (its mean corner); 0 for other sizes.
template <class T>
T NGonRatioQUADTRI_90DEG(VectorArray<Vec2<T>, T> const& pts, DynamicArray<int> const& w, Interval1D const& piece);

// Index of the shortest edge of a point chain (the first on ties): -1 for a store of fewer than
// 2 points, 0 for fewer than 2 edges.
template <class P, class V, class T>
int FindShortestEdgFnc(P const& points, DynamicArray<int> const& list, bool closed);

// Index of the point nearest to p (the first on ties), -1 for no points.
template <class T>
int CalculateNearestPnt2D(VectorArray<Vec2<T>, T> const& pts, Vec2<T> const& p);
