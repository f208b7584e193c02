#pragma once
// Plans of shingle positions: the columns and rows of slope shingles over a roof polygon's box
// and the pieces of a run along a roof edge. A plan whose step is not finite and above tol, or
// whose count is not finite or above MAX_PIECES, lays nothing.

#include "foundation/containers/DynamicArray.h"

// The most pieces one build lays.
constexpr int MAX_SHINGLE_PIECES = 1000000;

struct ColumnPlanInput {
  double width = 0;                           // W: the box's extent along x
  double wS = 0, wL = 0, wR = 0;              // widths of the regular, left and right pieces
  double overlayX = 0, driftX = 0;
  bool scaling = false;
  bool leftBorder = false, rightBorder = false;  // the polygon has them
  bool hasLeft = false, hasRight = false;        // the left and right pieces exist
};

struct ColumnPlan {
  DynamicArray<double> x;  // column positions, left to right
  double sx = 1;           // stretch along x
  double ox = 0;           // overlap between columns, recomputed for a fitted row
  char kind = 'D';         // 'A' fitted, 'B' from the left, 'C' from the right, 'D' regular
};

// False, with no columns, for a plan that cannot be laid.
bool PlanColumns(ColumnPlan& out, const ColumnPlanInput& in, double tol);

struct LinePlan {
  DynamicArray<double> at;  // positions along the line, from its start
  double scale = 1;         // stretch of each piece along the line
  double overlap = 0;       // overlap between pieces, recomputed when pieces are not stretched
};

// Rows of pieces of height h over length: count = ceil((length - overlap) / (h - overlap)).
// Stretched to fit with scaling; otherwise the overlap is recomputed so the pieces span length
// exactly, unless keepOverlap. A count of 0 or less gives no positions and true.
bool PlanLine(LinePlan& out, double length, double h, double overlap, bool scaling, bool keepOverlap, double tol);
