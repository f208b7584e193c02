#include "foundation/text/DynamicStringPrint.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/containers/ArrayEqual.h"
#include "foundation/containers/Container.h"

namespace dynamic_string_print_test {

TEST(DynamicStringPrint, ContainersOfStringsCompareByText) {
  Container<DynamicString<char>> a, b;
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
