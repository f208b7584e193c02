#pragma once
// Triangle faces. For now: the clockwise point-in-triangle test that the planar code calls.

#include "math/Vec.h"

// True when p lies inside or on the clockwise triangle a, b, c, or within 1e-10 of an edge.
// A counter-clockwise triangle contains only points within 1e-10 of its edges.
template <class T>
bool IsPntInTriangleFncCw(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c);
