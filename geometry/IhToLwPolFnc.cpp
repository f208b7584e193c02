/*
 * Instantiates the hole bridging templates once for the island types named here, matching the
 * extern declarations in the header, so a signature changed there must change here too or linking
 * fails.
 */
#include "geometry/IhToLwPolFnc.h"

#include "geometry/JoinIslandsFnc.h"
#include "geometry/Points.h"
#include "math/IntervalArr.h"

// Read through the IhIslandView specialisation; the Pol2DIHWrap islands below use the primary
// template, which calls their own members.
template bool IhToLwPolFnc<double, PolygonIsland<double>>(DynamicArray<int>&, DynamicArray<HConnect<double>>&,
                                                          PolygonIsland<double>&, double);
template bool IhToLwPolFnc<double, Pol2DIHWrap<double, Points<double>>>(
    DynamicArray<int>&, DynamicArray<HConnect<double>>&, Pol2DIHWrap<double, Points<double>>&, double);
template bool IhToLwPolFnc<float, Pol2DIHWrap<float, VectorArray<Vec3<float>, float>>>(
    DynamicArray<int>&, DynamicArray<HConnect<float>>&, Pol2DIHWrap<float, VectorArray<Vec3<float>, float>>&, float);
template void JoinIslandsFnc<IntervalArr<int>>(DynamicArray<int>&, const IntervalArr<int>&);
