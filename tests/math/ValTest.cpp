/*
 * Checks the comparison of values that wrap round by a period, and a stream round trip.
 */
#include <gtest/gtest.h>

#include "foundation/stream/MemBlock.h"
#include "math/Val.h"

namespace val_test {

TEST(Val, EqualThreshLoopAddsOnePeriodToTheSmaller) {
  const double p = 6.283185307179586;
  struct Case {
    double a, b;
    bool want;
  };
  // 0.005 + p is about 6.2882, within 0.01 of 6.28. The last pair lies two periods apart, and just
  // one is added.
  for (Case c : {Case{0.005, 6.28, true}, Case{6.28, 0.005, true}, Case{0.5, 0.52, false}, Case{3.0, 3.0 + p + 0.5, false},
                 Case{1, 1.009, true}, Case{0.001, 0.001 + 2 * p, false}}) {
    Val<double> a, b;
    a.SetVal(c.a);
    b.SetVal(c.b);
    EXPECT_EQ(a.IsEqualThreshLoop(b, p, 0.01), c.want) << c.a << " " << c.b;
  }
  Val<double> v;
  v.SetVal(2.5);
  MemBlock m(3);
  MemBlockWriter w(m);
  ASSERT_TRUE(v.Export(w));
  MemBlockReader r(m);
  Val<double> back;
  ASSERT_TRUE(back.Import(r, 0));
  EXPECT_EQ(back.value, 2.5);
  EXPECT_FALSE(back.Import(r, 0));
}

}  // namespace val_test
