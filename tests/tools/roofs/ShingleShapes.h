#pragma once
// Shapes and roofs for the shingle tests.

#include "mesh/Polys.h"

class Shape3D;

namespace shingle_shapes {

// A closed box of the given size, in unit coordinates as library shapes keep them.
void MakeBox(Shape3D& s, double w, double h, double t);

// A closed roof under +y over the base length (x) by width (z) whose slopes rise at angle from
// the long sides to a ridge inset from both ends: inset 0 gives a gable roof with vertical
// gables, inset width / 2 a hipped roof with faces equally steep. Two slopes, two ends, the base.
void MakeRidgeRoof(Polys& mesh, double length, double width, double angle, double inset);

}  // namespace shingle_shapes
