#include "foundation/containers/WrapIndex.h"

#include <gtest/gtest.h>

namespace wrap_index_test {

// The C remainder keeps the sign of v; a choice below -n would stay negative with (v + n) % n.
TEST(WrapIndex, FoldsEverySignIntoRange) {
  struct Case {
    int v, n, want;
  };
  for (Case c : {Case{-1, 2, 1}, Case{2, 2, 0}, Case{-3, 2, 1}, Case{-1, 5, 4}, Case{5, 5, 0}, Case{-6, 5, 4},
                 Case{-3, 3, 0}, Case{7, 3, 1}, Case{0, 1, 0}})
    EXPECT_EQ(WrapIndex(c.v, c.n), c.want) << c.v << " mod " << c.n;
}

}  // namespace wrap_index_test
