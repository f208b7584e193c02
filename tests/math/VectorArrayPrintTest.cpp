/*
 * Checks the text form of a point array: the count in brackets, then each point with two decimals.
 * One test pins exact strings, including a negative zero; the other compares 1000 points with text
 * built by snprintf.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/text/DynamicString.h"
#include "math/VectorArray.h"

namespace vector_array_print_test {

TEST(VectorArrayPrint, CountThenEachPointToTwoDecimals) {
  DynamicString<char> s("keep");
  VectorArray<Vec2<double>, double> a;
  // An empty array leaves the earlier text alone, while the print of three points below replaces
  // it.
  s.PrintfDAV2(a);
  EXPECT_STREQ(s.Text(), "keep");

  for (Vec2<double> p : {Vec2<double>(0, 0.5), Vec2<double>(-1234567.125, 99.999), Vec2<double>(1e15, -0.004)})
    a.Add(p, 4);
  s.PrintfDAV2(a);
  EXPECT_STREQ(s.Text(), "[3] <0.00,0.50> <-1234567.12,100.00> <1000000000000000.00,-0.00>");
}

// Every piece must find room for its digits however many points precede it.
TEST(VectorArrayPrint, LongArraysAreNotCut) {
  VectorArray<Vec2<double>, double> a;
  std::string want = "[1000]";
  char buf[128];
  for (int i = 0; i < 1000; ++i) {
    double x = (i % 2 ? -1.0 : 1.0) * i * 1013.25, y = 9.995 * i;
    a.Add(Vec2<double>(x, y), 16);
    std::snprintf(buf, sizeof buf, " <%.2f,%.2f>", x, y);
    want += buf;
  }
  DynamicString<char> s;
  s.PrintfDAV2(a);
  EXPECT_EQ(std::string(s.Text()), want);
}

}  // namespace vector_array_print_test
