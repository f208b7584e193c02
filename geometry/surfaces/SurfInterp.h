#pragma once
// NURBS nets made from data: global interpolation of a point grid, the loft (skinning) through
// compatible section curves with optional end tangents, and the Gordon patch through two
// families of crossing curves. All solving is homogeneous, so rational sections stay exact.
// A failed construction leaves every output as it was. Instantiated for double in SurfInterp.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

// Chord-length parameters averaged over the columns (U) or the rows (V) of a point grid
// (V = Vec3<T> or Vec4<T>, the latter measured in four dimensions). A line whose points all
// coincide is skipped; when no line gives parameters, the list is left as it came.
template <class T, class V>
void CalcParamAverageUkEq95(DynamicArray<T>& uk, const DynamicGrid<V>& Q, bool closed);
template <class T, class V>
void CalcParamAverageVkEq95(DynamicArray<T>& vk, const DynamicGrid<V>& Q, bool closed);

// Every row of R interpolated along V at the parameters vk: Pw gets the U and V control counts
// of the two knot vectors. A given tangent list (one vector per row of R) fixes the difference
// of the first (last) two control points of each row. A closed V direction solves R's row
// length and copies the wrapped columns; a closed U direction copies the wrapped rows. False,
// Pw unchanged, for too few conditions, sizes that do not fit the knots, a singular system or a
// solution that is not finite.
template <class T>
bool InterpolatePwFromRu(DynamicGrid<Vec4<T>>& Pw, const DynamicArray<T>& vk, const BKnot<T>& knotU,
                         const BKnot<T>& knotV, const DynamicGrid<Vec4<T>>& R,
                         const VectorArray<Vec3<T>, T>& startTan, const VectorArray<Vec3<T>, T>& endTan);
// The mirror: every column of R interpolated along U at uk, tangents indexed by column.
template <class T>
bool InterpolatePwFromRv(DynamicGrid<Vec4<T>>& Pw, const DynamicArray<T>& uk, const BKnot<T>& knotU,
                         const BKnot<T>& knotV, const DynamicGrid<Vec4<T>>& R,
                         const VectorArray<Vec3<T>, T>& startTan, const VectorArray<Vec3<T>, T>& endTan);

// The net of degrees p, q through the grid Q at averaged parameters and averaged knots
// (periodic in a closed direction, where Q holds the distinct points only and the net carries
// the wrapped rows or columns). Every item is new (state -1, id -1). False, outputs unchanged,
// when the grid is too small for the degrees, all its points coincide along a direction, or
// the system is singular (two equal neighbouring rows or columns).
template <class T, class P>
bool GlobalSurfInterp(const DynamicGrid<Vec3<T>>& Q, int p, int q, bool closedU, bool closedV,
                      BKnot<T>& knotU, BKnot<T>& knotV, DynamicGrid<P>& net);

// The loft through sections of one knot vector and control-point count (rows along U, one
// column per section); V degree by the count of sections and tangent conditions. Closed only
// with more than 2 sections, and then without end tangents. An open loft shares the first and
// last sections' point ids in its first and last columns. False, outputs unchanged, for fewer
// than 2 sections, a section of another count, repeating parameters or a failed system.
template <class T, class S>
bool Loft_NSegU(DynamicGrid<PntPw<T>>& net, BKnot<T>& knotU, BKnot<T>& knotV, const Container<S>& sections,
                bool closed, const VectorArray<Vec3<T>, T>& startTan, const VectorArray<Vec3<T>, T>& endTan);

// The Gordon surface through U curves (along U at increasing v) and V curves (along V at
// increasing u) with crossings[i][k] where V curve i meets U curve k: the skin through the U
// curves plus the skin through the V curves minus the interpolant of the crossings, made
// compatible by knot insertion and degree elevation. With shareBoundary the boundary items take
// the boundary curves' point ids where the counts agree. False, outputs unchanged, for fewer
// than 2 curves in a family, a curve of another count than its family's first, a crossing grid
// of another size, a failed interpolation or surfaces that cannot be made compatible.
template <class T, class S>
bool Patch_NSegU_NSegV(DynamicGrid<PntPw<T>>& net, BKnot<T>& knotU, BKnot<T>& knotV,
                       const Container<S>& uCurves, const Container<S>& vCurves,
                       const DynamicGrid<Vec3<T>>& crossings, T tol, bool shareBoundary);
