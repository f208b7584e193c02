#pragma once
// Degree elevation without change of shape: the curve is split into Bezier pieces, each piece
// is raised, and the knots the split added are removed again. The computation runs on the
// homogeneous points, so rational curves keep their shape. Instantiated in
// DegreeElevateSeg.cpp for V = Vec4<T> and V = PntPw<T>, T = double and float.

#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/BKnot.h"

// Qw and Uh (expected empty) receive the curve Pw, U raised to degree ph (p < ph <= 3). Only
// Qw[0] keeps its point reference; every other point of Qw is a new control point. Returns
// false, writing nothing, when ph is not above p or above 3.
template <class T, class V>
bool DegreeElevateSeg(ObjectArray<V>& Qw, BKnot<T>& Uh, const ObjectArray<V>& Pw, const BKnot<T>& U, int ph);
