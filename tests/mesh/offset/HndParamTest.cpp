// The handle parameter shares its pick: the pick lives until the last holder goes.

#include <gtest/gtest.h>

#include <memory>

#include "mesh/offset/HndParam.h"

namespace hnd_param_test {

TEST(HndParam, CopiesShareOnePickUntilTheLastGoes) {
  auto* pick = new PolPick<double>(3, 0, 1, -1, 0.5);
  auto first = std::make_unique<HndParam>(pick, 2.5);
  HndParam copy(*first);
  HndParam other(first->pick, -1);
  EXPECT_EQ(copy.Pick(), pick);
  EXPECT_EQ(other.Pick(), pick);
  EXPECT_EQ(copy.val, 2.5);
  first.reset();
  EXPECT_EQ(copy.Pick()->ItemI(), 3);  // still alive under ASan
  std::unique_ptr<HndParam> clone(copy.Clone());
  EXPECT_EQ(clone->Pick(), pick);
  HndParam empty;
  HndParam fromEmpty(empty.pick, 1);
  EXPECT_EQ(fromEmpty.Pick(), nullptr);
}

}  // namespace hnd_param_test
