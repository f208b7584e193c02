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

// The closed hipped roof over the base 4 by 2 at 45 degrees under +y, its ridge from (1, 1, 1) to
// (3, 1, 1): two trapezoids and two triangles facing up, and the base.
void MakeHipped(Polys& mesh);

}  // namespace shingle_shapes
