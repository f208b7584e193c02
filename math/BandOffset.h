#pragma once
// Band offset of polylines: CSys<T>::Offset (declared with CSys) builds the two edge lines of a
// band along a path; NormalizeVector3PntFwd gives the mitre direction and factor of one corner.

#include "math/CSys.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

// out = unit(unit(b - a) + unit(c - b)), the direction through the corner b; returns the mitre
// factor 1 / cos(half the turning angle). A zero leg counts with the angle -1.
template <class T>
T NormalizeVector3PntFwd(Vec3<T>& out, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c);
