#pragma once
// The slopes a roof is built with, and the one message of a roof that cannot be built.

#include "math/Angles.h"

// Within this of flat or upright a slope makes no roof: faces meet too flatly to place, or rise
// some 1e16 spans.
inline constexpr double kRoofSlopeMargin = 0.5 * kDeg1;
inline constexpr double kRoofMaxSlope = kHalfPi - kRoofSlopeMargin;
inline constexpr const char* kRoofErrorText = "Roof Error!";
// Why an automatic roof is refused, under the roof error.
inline constexpr const char* kRoofSlopeText = "Slope out of range!";
inline constexpr const char* kRoofCyclesText = "Too few cycles!";
inline constexpr const char* kRoofOutlineText = "Outline crosses itself!";
inline constexpr const char* kRoofOpenText = "Roof does not close!";
// Steps the solver takes beyond three per corner before it counts a solve as running in a circle.
inline constexpr int kRoofStepSlack = 16;
// Of the source's size: the finest tolerance the automatic roof tries.
inline constexpr double kRoofFinestTol = 1e-9;

// A slope at or above the steepest one (or no number); the bound is loose by a rounding so that
// 89.5 degrees however computed is refused.
inline bool RoofSlopeTooSteep(double slope) { return !(slope < kRoofMaxSlope - 1e-12); }

// "Roof Error!" through the system services, with the reason as its second line when given.
void ShowRoofError(const char* why = nullptr);
