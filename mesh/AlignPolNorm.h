#pragma once
// Turning a bare point index loop to face a normal: the loop's start is rotated to the first
// corner that gives a normal, and the loop is reversed (its start kept) when it faces away.

#include "foundation/containers/DynamicArray.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

// Position of point i of a point store (Pos) or of a plain position array (items).
template <class P>
const auto& PolPntPos(const P& pts, int i) {
  if constexpr (requires { pts.Pos(i); })
    return pts.Pos(i);
  else
    return pts.items[i];
}

// True when the loop was reversed: its first usable corner normal lies more than 90 degrees
// from n. shifts = the rotations made to reach that corner, -1 when no corner gives a normal
// (the loop is then back in its starting order).
template <class T, class P = VectorArray<Vec3<T>, T>>
bool _AlignPolNorm(int& shifts, const P& points, DynamicArray<int>& list, const Vec3<T>& n);

// The same search; reverses when the corner normal lies 45 degrees or more from n.
template <class T, class P>
void AlignPolNormFnc(const P& points, DynamicArray<int>& list, const Vec3<T>& n);
