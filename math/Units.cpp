/*
 * Formats a quantity based on metres as a number followed by its unit in brackets, with one
 * template serving lengths, areas and volumes through the power N. The unit is settled first, then
 * the value is scaled by the unit size to that power, and the decimals follow from the scaled
 * value. Both tables are indexed directly by unit code, so their order must match e_DistUnits.
 */
#include "math/Units.h"

#include <cmath>

namespace {

const double kUnitSize[13] = {0, 0, 1000000, 1000, 1, 0.1, 0.01, 0.001, 1e-6, 1e-9, 1609.344, 0.3048, 0.0254};
const char* const kUnitName[13] = {"", "", "Mm", "km", "m", "dm", "cm", "mm", "um", "nm", "mi", "ft", "in"};

double PowN(double s, int n) { return n == 1 ? s : n == 2 ? s * s : std::pow(s, 3.0); }

}  // namespace

double Units::UnitSize(const ec_DistUnits& unit) {
  return unit.value >= 2 && unit.value <= 12 ? kUnitSize[unit.value] : 0;
}

const char* Units::UnitName(const ec_DistUnits& unit) {
  return unit.value >= 2 && unit.value <= 12 ? kUnitName[unit.value] : "";
}

template <int N>
void Units::Printf(DynamicString<char>& out, double value, ec_DistUnits& unit, int digits) {
  // The sign is split off so that the unit and decimal thresholds below test the magnitude.
  const char* sign = "";
  if (value < 0) {
    sign = "-";
    value = -value;
  }
  // An unset or foreign code has no size: dividing by it would print no number at all.
  if (unit.value < 0 || unit.value > 12) unit.value = DIST_UNITS_AUTO_METRIC;
  if (unit.value == DIST_UNITS_AUTO_METRIC) {
    // Largest first, and the first unit that fits wins; nanometres remain for anything smaller, 0
    // included. A length of 1500 becomes 1.5000[km], but an area of 1500 is below 1000 squared and
    // stays 1500.0[m2].
    const int order[] = {DIST_UNITS_MM6, DIST_UNITS_KM, DIST_UNITS_M, DIST_UNITS_MM, DIST_UNITS_UM};
    unit.value = DIST_UNITS_NM;
    for (int u : order)
      if (value >= PowN(kUnitSize[u], N)) {
        unit.value = u;
        break;
      }
  } else if (unit.value == DIST_UNITS_AUTO_IMPERIAL) {
    unit.value = value >= PowN(kUnitSize[DIST_UNITS_MI], N)   ? DIST_UNITS_MI
                 : value >= PowN(kUnitSize[DIST_UNITS_FT], N) ? DIST_UNITS_FT
                                                              : DIST_UNITS_IN;
  }
  double x = value / PowN(kUnitSize[unit.value], N);
  // A stored count outside -1..9 is held to it: the format has room for one decimal digit.
  if (digits < -1) digits = -1;
  if (digits > 9) digits = 9;
  int decimals = digits;
  // Keeps five significant digits between 1 and 10000: 1.2345, 12.345, 123.45, 1234.5.
  if (digits == -1)
    decimals = x >= 10000 ? 0 : x >= 1000 ? 1 : x >= 100 ? 2 : x >= 10 ? 3 : 4;
  if (N == 1)
    out.Printf(128, "%s%.*f[%s]", sign, decimals, x, kUnitName[unit.value]);
  else
    out.Printf(128, "%s%.*f[%s%i]", sign, decimals, x, kUnitName[unit.value], N);
}

template void Units::Printf<1>(DynamicString<char>&, double, ec_DistUnits&, int);
template void Units::Printf<2>(DynamicString<char>&, double, ec_DistUnits&, int);
template void Units::Printf<3>(DynamicString<char>&, double, ec_DistUnits&, int);

// unit is a copy here, so the concrete unit that Printf picks does not reach the caller.
void Units::PrintfDist(DynamicString<char>& out, double value, ec_DistUnits unit, int digits) {
  Printf<1>(out, value, unit, digits);
}
void Units::PrintfArea(DynamicString<char>& out, double value, ec_DistUnits unit, int digits) {
  Printf<2>(out, value, unit, digits);
}
void Units::PrintfVolume(DynamicString<char>& out, double value, ec_DistUnits unit, int digits) {
  Printf<3>(out, value, unit, digits);
}
