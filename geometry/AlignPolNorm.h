#pragma once
// Turning a bare point index loop to face a normal. A loop faces the way of its Newell normal
// (the host's rule); a reflex corner's normal points against it, so the loop is judged at the
// first corner whose normal agrees with the Newell normal: the loop's start is rotated there and
// the loop is reversed (its start kept) when it faces away.

#include "foundation/containers/DynamicArray.h"
#include "math/CalcSurfNormFnc.h"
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

// The facing normal of a loop: the unit corner normal at the first corner k (between points
// k + 1 and k - 1) that gives a normal agreeing with the Newell normal, or at the first corner
// giving a normal when the Newell normal is about zero. Returns k; 0 with the unit Newell normal
// when no corner turns enough to give one (a circle of many thousand corners); -1 when neither
// gives a normal. Over a point store or a position array, double and float.
template <class T, class P>
int CalcFacingNormFnc(Vec3<T>& nrm, const P& points, const DynamicArray<int>& list);

// True when the loop was reversed: its facing normal lies more than 90 degrees from n.
// shifts = the rotations made to bring the facing corner first, -1 when no normal is found (the
// loop is then back in its starting order).
template <class T, class P = VectorArray<Vec3<T>, T>>
bool _AlignPolNorm(int& shifts, const P& points, DynamicArray<int>& list, const Vec3<T>& n);

// The same search; reverses when the facing normal lies 45 degrees or more from n.
template <class T, class P>
void AlignPolNormFnc(const P& points, DynamicArray<int>& list, const Vec3<T>& n);
