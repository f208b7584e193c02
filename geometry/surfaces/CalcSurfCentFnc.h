#pragma once
// The centre of a triangle's corners.

#include "foundation/containers/StaticArray.h"
#include "geometry/curves/PRef.h"
#include "math/Vec.h"

// The mean of the positions the references hold themselves, not of their stored points; c is
// left as it was for an empty array.
template <class T>
void CalcSurfCentFnc(Vec3<T>& c, const StaticArray<PntP<T>, 3, 3>& cps);
