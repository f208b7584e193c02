#pragma once
// Printing of lengths, areas and volumes given in metres: in a chosen unit or in the unit that
// suits the magnitude (metric or imperial), with fewer decimals as the number grows.

#include <cstdint>

#include "cells/EnumCells.h"
#include "foundation/text/DynamicString.h"

// Codes of ec_DistUnits.
enum e_DistUnits : int {
  DIST_UNITS_AUTO_METRIC = 0,
  DIST_UNITS_AUTO_IMPERIAL = 1,
  DIST_UNITS_MM6 = 2,  // megametre
  DIST_UNITS_KM = 3,
  DIST_UNITS_M = 4,
  DIST_UNITS_DM = 5,
  DIST_UNITS_CM = 6,
  DIST_UNITS_MM = 7,
  DIST_UNITS_UM = 8,
  DIST_UNITS_NM = 9,
  DIST_UNITS_MI = 10,
  DIST_UNITS_FT = 11,
  DIST_UNITS_IN = 12,
};

// The unit kind of a real value, carried by real-valued panel controls.
enum e_UnitType : int32_t {
  UNIT_TYPE_DIST = 1,
  UNIT_TYPE_ANGLE = 2,     // stored in radians
  UNIT_TYPE_FRACTION = 3,  // shown as a percentage
};

class Units {
 public:
  static void PrintfDist(DynamicString<char>& out, double value, ec_DistUnits unit, int digits);
  static void PrintfArea(DynamicString<char>& out, double value, ec_DistUnits unit, int digits);
  static void PrintfVolume(DynamicString<char>& out, double value, ec_DistUnits unit, int digits);
  // N = 1, 2, 3: the power of the unit. unit receives the concrete unit chosen. Digits -1 choose
  // the decimals by size; other digits are held to 0..9. A code outside 0..12 prints as
  // automatic metric.
  template <int N>
  static void Printf(DynamicString<char>& out, double value, ec_DistUnits& unit, int digits);
  // Size in metres of codes 2..12, else 0.
  static double UnitSize(const ec_DistUnits& unit);
  // Name of codes 2..12, else "".
  static const char* UnitName(const ec_DistUnits& unit);
};
