#pragma once
// Shapes and roofs for the shingle tests.

#include "mesh/Polys.h"

class Shape3D;

namespace shingle_shapes {

// A closed box of the given size, in unit coordinates as library shapes keep them.
void MakeBox(Shape3D& s, double w, double h, double t);

// The closed gable roof 4 long (along x) and 2 wide at 45 degrees under +y: two slopes facing up,
// two vertical gables and the base.
void MakeGable(Polys& mesh);

}  // namespace shingle_shapes
