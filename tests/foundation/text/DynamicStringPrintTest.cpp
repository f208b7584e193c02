/*
 * Checks the exact text the print methods give for knot arrays, points and grid columns, then
 * equality of string containers. The two helpers build points with an id, and the expected texts
 * show numbers with two decimals. Array printing replaces the text that was there, while grid
 * columns are appended to it.
 */
#include "foundation/text/DynamicStringPrint.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/containers/ArrayEqual.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/PRef.h"

namespace dynamic_string_print_test {

namespace {

template <class T>
PntP<T> P(int id, T x, T y, T z) {
  PntP<T> p;
  p.pntId = id;
  p.pos = Vec3<T>(x, y, z);
  return p;
}

template <class T>
PntPw<T> Pw(int id, T x, T y, T z, T w) {
  PntPw<T> p;
  p.pntId = id;
  // The coordinates are stored multiplied by the weight and print that way: (1,2,3) with weight 2
  // shows as 2,4,6,2.
  p.pw = Vec4<T>(x * w, y * w, z * w, w);
  return p;
}

}  // namespace

TEST(DynamicStringPrint, KnotsAndWeightedPoints) {
  DynamicString<char> s("keep");
  DynamicArray<double> none;
  s.PrintfDAD(none);
  EXPECT_STREQ(s.Text(), "keep");

  DynamicArray<float> k;
  for (float v : {0.0f, 0.5f, 1.0f, -1234567.125f}) k.Add(v, 4);
  s.PrintfDAD(k);
  // -1234567.125 is exact in a float, so two decimals is a tie, which goes to the even digit: .12,
  // not .13.
  EXPECT_STREQ(s.Text(), "[4] 0.00 0.50 1.00 -1234567.12");

  ObjectArray<PntPw<double>> a;
  a.Alloc(2);
  a[0] = Pw<double>(3, 1, 2, 3, 2);
  a[1] = Pw<double>(-1, 1e15, -0.004, 0, 1);
  s.PrintfPw(a);
  EXPECT_STREQ(s.Text(), "[2][3:<2.00,4.00,6.00,2.00>][-1:<1000000000000000.00,-0.00,0.00,1.00>]");
}

TEST(DynamicStringPrint, GridColumns) {
  DynamicGrid<PntP<float>> g;
  EXPECT_TRUE(g.Alloc(2, 2));
  g[0][1] = P<float>(7, 1.5f, 99.999f, -3);
  g[1][1] = P<float>(8, 0, 0, 12345.678f);
  DynamicString<char> s("x");
  // The grid has columns 0 and 1; an index just outside either end adds nothing.
  for (int bad : {-1, 2}) s.PrintfGAP(g, bad);
  EXPECT_STREQ(s.Text(), "x");
  s.PrintfGAP(g, 1);
  EXPECT_STREQ(s.Text(), "x[7:<1.50,100.00,-3.00>][8:<0.00,0.00,12345.68>]");

  DynamicGrid<PntPw<double>> w;
  DynamicString<char> t;
  t.PrintfGAPw(w, 0);
  EXPECT_EQ(t.Count(), 0);
  EXPECT_TRUE(w.Alloc(1, 1));
  w[0][0] = Pw<double>(2, 1, 1, 1, 0.5);
  t.PrintfGAPw(w, 0);
  EXPECT_STREQ(t.Text(), "[2:<0.50,0.50,0.50,0.50>]");
}

TEST(DynamicStringPrint, ContainersOfStringsCompareByText) {
  Container<DynamicString<char>> a, b;
  // The two sides get separate string objects, so equality has to come from the text, not from
  // shared pointers.
  for (const char* s : {"a", ""}) {
    a.AddOwned(new DynamicString<char>(s), 1);
    b.AddOwned(new DynamicString<char>(s), 1);
  }
  EXPECT_TRUE(IsEqualOpArray(a, b));
  EXPECT_TRUE(IsEqualArray(a, b));
  b.items[1]->Reset();  // no text at all differs from an empty text
  EXPECT_FALSE(IsEqualArray(a, b));
}

}  // namespace dynamic_string_print_test
