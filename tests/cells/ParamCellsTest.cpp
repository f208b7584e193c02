/*
 * Checks number cells that carry a rule for which values they accept: fixed, bounded, stepped or
 * picked from a list. The mode selects the rule, and one list serves as the pair of bounds or as
 * the set of allowed values. Setting a value runs it through that rule, while writing the field
 * directly bypasses it. Streams carry the whole rule, but comparison and copying through the base
 * class concern the value alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "ByteImage.h"
#include "CellTestNodes.h"
#include "cells/ParamCells.h"

namespace param_cells_test {

using namespace celltest;

namespace {

class ParamCells : public ::testing::Test {
 protected:
  void SetUp() override { StartupWithTestCells(); }
};

FltParamCell Listed(std::initializer_list<float> values) {
  FltParamCell p;
  p.mode = PARAM_LIST;
  // Emptied first, so that no earlier entries remain among the allowed values.
  p.list.Reset();
  for (float v : values) p.list.Add(v, 4);
  return p;
}

FltParamCell Stepped(float step, float lo, float hi) {
  FltParamCell p;
  // IniRatio comes first because the next lines overwrite entries 0 and 1, which must already
  // exist.
  p.IniRatio(0);
  p.list.items[0] = lo;
  p.list.items[1] = hi;
  p.mode = PARAM_STEP;
  p.step = step;
  return p;
}

}  // namespace

TEST_F(ParamCells, FactoryAndDoubleForm) {
  std::unique_ptr<Cell> c(Cell::CreateByKey(DblParamCell::SKEY));
  ASSERT_NE(c, nullptr);
  auto& p = static_cast<DblParamCell&>(*c);
  EXPECT_EQ(p.value, 100);
  EXPECT_EQ(p.initial, 100);
  EXPECT_EQ(p.mode, PARAM_RATIO);
  EXPECT_EQ(p.step, 0);
  ASSERT_EQ(p.list.count, 2);
  // The largest double as upper bound means that the default has no practical limit above.
  EXPECT_EQ(p.list.items[1], std::numeric_limits<double>::max());
  EXPECT_TRUE(IsKindOfKey(DblParamCell::SKEY, DblCell::SKEY));

  MemBlock m(7);
  MemBlockWriter w(m);
  ASSERT_TRUE(p.Export(w));
  ByteImage want;
  // Value, mode, step, list count, the two bounds and the initial value: 8 + 4 + 8 + 4 + 16 + 8 =
  // 48 bytes.
  want.F64(100).I32(1).F64(0).I32(2).F64(0).F64(std::numeric_limits<double>::max()).F64(100);
  EXPECT_EQ(Bytes(m), want.b);
  EXPECT_EQ(want.b.size(), 48u);

  // The value 1 lies below the lower bound 2, so value and initial both become 2, as the import
  // further down confirms.
  DblParamCell q(1, 2, 3);
  q.list.Add(4, 1);  // 32 + 8 * 3 bytes
  MemBlock m2(7);
  MemBlockWriter w2(m2);
  ASSERT_TRUE(q.Export(w2));
  EXPECT_EQ(Bytes(m2).size(), 56u);
  MemBlockReader rd(m2);
  DblParamCell back;
  ASSERT_TRUE(back.Import(rd, CELL_DATA_VERSION));
  EXPECT_EQ(back.list.count, 3);
  EXPECT_EQ(back.value, 2);
  EXPECT_EQ(back.initial, 2);
}

TEST_F(ParamCells, IniClampsValueAndInitial) {
  DblParamCell p;
  p.IniRatio(150, 0, 100);
  EXPECT_EQ(p.value, 100);
  EXPECT_EQ(p.initial, 100);
  p.IniRatio(-5, 0, 100);
  EXPECT_EQ(p.value, 0);
  FltParamCell f(4.f);
  EXPECT_EQ(f.mode, PARAM_FIXED);
  // A fixed cell ignores the call and keeps 4.
  f.SetParam(7);
  EXPECT_EQ(f.value, 4);
}

TEST_F(ParamCells, SetParamByMode) {
  struct Row {
    int mode;  // 3 list [1, 2, 3, 5]; 2 step 1 over [lo, hi]
    float lo, hi, in, want;
  };
  // A list takes the nearest entry, and the lower one on a tie: 4 lies midway between 3 and 5 and
  // gives 3. Steps round to the nearest on both sides of zero, so -3.7 gives -4, and 12 is held at
  // the bound 10. The last row needs 3e38 steps, far more than an integer can count, and must
  // still come back unchanged.
  for (Row r : {Row{3, 0, 0, 2.6f, 3}, Row{3, 0, 0, 4, 3}, Row{3, 0, 0, 9, 5}, Row{3, 0, 0, -9, 1},
                Row{2, 0, 10, 3.7f, 4}, Row{2, -10, 10, -3.2f, -3}, Row{2, -10, 10, -3.7f, -4},
                Row{2, 0, 10, 12, 10}, Row{2, 0, 3.4e38f, 3e38f, 3e38f}}) {
    FltParamCell p = r.mode == 3 ? Listed({1, 2, 3, 5}) : Stepped(1, r.lo, r.hi);
    p.SetParam(r.in);
    EXPECT_EQ(p.value, r.want) << "mode " << r.mode << " in " << r.in;
  }
  // No usable step: the value is taken as in ratio mode.
  for (float s : {0.f, -1.f, std::numeric_limits<float>::infinity()}) {
    FltParamCell p = Stepped(s, 0, 10);
    p.SetParam(3.3f);
    EXPECT_EQ(p.value, 3.3f) << s;
  }
  // An empty list bounds nothing.
  FltParamCell e;
  e.list.Reset();
  e.SetParam(-7);
  EXPECT_EQ(e.value, -7);
}

TEST_F(ParamCells, EqualityAndCopyConcernTheValue) {
  DblParamCell a(5, 0, 10), b(5, 0, 100);
  // The upper bounds 10 and 100 differ, but only the value 5 is compared.
  EXPECT_TRUE(Eq(a, b));
  a.value = 7;
  // The cast selects the copy through the base class, which takes the 7 and leaves b its own bound
  // of 100. The copy constructor below takes mode and list as well.
  b.Copy(static_cast<const Cell&>(a));
  EXPECT_EQ(b.value, 7);
  EXPECT_EQ(b.list.items[1], 100);
  FltParamCell f = Listed({1, 2});
  FltParamCell g(f);
  EXPECT_EQ(g.mode, PARAM_LIST);
  EXPECT_EQ(g.list.count, 2);
}

}  // namespace param_cells_test
