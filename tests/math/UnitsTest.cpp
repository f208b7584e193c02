#include <gtest/gtest.h>

#include "math/Units.h"

namespace units_test {

namespace {

ec_DistUnits Unit(int code) {
  ec_DistUnits u;
  u.IntM() = code;
  return u;
}

}  // namespace

TEST(Units, PrintsWithTheChosenOrAutomaticUnit) {
  struct Case {
    int n;
    double value;
    int unit, digits;
    const char* want;
  };
  for (Case c : {Case{1, 1234.5, 0, -1, "1.2345[km]"}, Case{1, -0.25, 0, -1, "-250.00[mm]"},
                 Case{2, 2.5, 0, -1, "2.5000[m2]"}, Case{1, 1, 1, -1, "3.2808[ft]"},
                 Case{3, 0.5, 4, 3, "0.500[m3]"}, Case{1, 1000, 0, -1, "1.0000[km]"},
                 Case{1, 999.9, 0, -1, "999.90[m]"}, Case{1, 0, 0, -1, "0.0000[nm]"},
                 Case{2, 1000, 0, -1, "1000.0[m2]"}, Case{1, 0.01, 1, -1, "0.3937[in]"},
                 Case{1, 12345, 4, -1, "12345[m]"}, Case{1, 2000, 1, -1, "1.2427[mi]"},
                 // Digits outside -1..9 are held to it; an unset unit is automatic metric.
                 Case{1, 1.5, 4, 12, "1.500000000[m]"}, Case{1, 1.5, 4, -7, "1.5000[m]"},
                 Case{1, 1.5, -1, -1, "1.5000[m]"}, Case{1, 1.5, 40, 2, "1.50[m]"}}) {
    DynamicString<char> out;
    ec_DistUnits u = Unit(c.unit);
    if (c.n == 1) Units::PrintfDist(out, c.value, u, c.digits);
    if (c.n == 2) Units::PrintfArea(out, c.value, u, c.digits);
    if (c.n == 3) Units::PrintfVolume(out, c.value, u, c.digits);
    EXPECT_STREQ(out.Text(), c.want) << c.value << " unit " << c.unit;
    EXPECT_EQ(u.Int(), c.unit);  // the caller's cell keeps its code
  }
}

// The concrete codes 2..12 have a size in metres and a name; the automatic codes, the unset
// value and codes past the table have neither.
TEST(Units, SizesAndNames) {
  struct Case {
    int code;
    double size;
    const char* name;
  };
  for (Case c : {Case{-1, 0, ""}, Case{0, 0, ""}, Case{1, 0, ""}, Case{2, 1e6, "Mm"}, Case{3, 1e3, "km"},
                 Case{4, 1, "m"}, Case{5, 0.1, "dm"}, Case{6, 0.01, "cm"}, Case{7, 1e-3, "mm"},
                 Case{8, 1e-6, "um"}, Case{9, 1e-9, "nm"}, Case{10, 1609.344, "mi"}, Case{11, 0.3048, "ft"},
                 Case{12, 0.0254, "in"}, Case{13, 0, ""}, Case{1 << 30, 0, ""}}) {
    EXPECT_EQ(Units::UnitSize(Unit(c.code)), c.size) << c.code;
    EXPECT_STREQ(Units::UnitName(Unit(c.code)), c.name) << c.code;
  }
}

TEST(Units, PrintfHandsTheConcreteUnitBack) {
  ec_DistUnits u = Unit(0);
  DynamicString<char> out;
  Units::Printf<1>(out, 5e-6, u, -1);
  EXPECT_EQ(u.Int(), 8);  // the concrete unit reaches the cell handed to Printf
}

}  // namespace units_test
