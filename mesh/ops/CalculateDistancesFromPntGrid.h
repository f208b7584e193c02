#pragma once
// Running lengths over a grid of point indices, the input of the quad-grid UV mapping: .x is the
// length walked down a column to the node, .y the length walked along its row. Nothing is
// normalised and no index is checked. Instantiated for double.

#include "foundation/containers/DynamicGrid.h"
#include "geometry/Points.h"
#include "math/Vec.h"

template <class T>
void CalculateDistancesFromPntGrid(DynamicGrid<Vec2<double>>& distances, Points<T> const& points,
                                   DynamicGrid<int> const& grid);

extern template void CalculateDistancesFromPntGrid<double>(DynamicGrid<Vec2<double>>&, Points<double> const&,
                                                           DynamicGrid<int> const&);
