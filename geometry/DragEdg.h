#pragma once
// Dragging a straight edge by one of its points: both ends follow the dragged point, or the end
// nearer to it turns about the other keeping the edge's length. In a principal view (axis 0..5)
// the move stays in the view plane. Instantiated for double and float in DragEdg.cpp.

#include "math/PAxis.h"
#include "math/Vec.h"

// Both ends move by the offset that takes the edge point at t to target.
template <class T>
void DragEdgDualPnt(Vec3<T>& a, Vec3<T>& b, T t, const Vec3<T>& target, e_PAxis axis);

// The end nearer to t (b when t > 0.5) turns towards target about the other end, the length
// kept; returns the index of the moved end (1 for b, 0 for a).
template <class T>
int DragEdgSinglePnt(Vec3<T>& a, Vec3<T>& b, T t, const Vec3<T>& target, e_PAxis axis);
