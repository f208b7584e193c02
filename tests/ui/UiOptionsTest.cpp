/*
 * Checks the default option values by their raw memory, then the shared instance that is made on
 * first request.
 */
#include "ui/UiOptions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace ui_options_test {

TEST(UiOptions, FortyOneFieldsInOrder) {
  // Bit patterns of the fields as they lie in memory: sizes as floats, then colours.
  const float sizes[8] = {5, 20, 3, 18, 8, 10, 180, 0.5f};
  const uint32_t colours[33] = {
      0xff031622, 0xffffffff, 0xff112233, 0xffff0000, 0xff112233, 0xff00ff00, 0xff112233, 0x3fffffff, 0xff001122,
      0xffffffff, 0xff223344, 0xffbbbbbb, 0xff334455, 0xffeeeeee, 0xff667788, 0xffffffff, 0xff333333, 0xff666666,
      0xff000000, 0xffaabbcc, 0xff111111, 0xffbbccdd, 0xff001122, 0xff777777, 0xff888888, 0xffffffff, 0x11223344,
      0x77ffffff, 0x77222222, 0x77333333, 0xffff0000, 0xffffffff, 0x77000000};
  UiOptions o;
  uint32_t raw[41];
  // Eight floats and 33 colours of four bytes each; adding or removing a field stops the build
  // here.
  static_assert(sizeof(raw) == sizeof(UiOptions));
  std::memcpy(raw, &o, sizeof raw);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(raw[i], std::bit_cast<uint32_t>(sizes[i])) << "field " << i + 1;
  for (int i = 0; i < 33; ++i) EXPECT_EQ(raw[8 + i], colours[i]) << "field " << i + 9;
  // Named fields land where the widgets look for them.
  EXPECT_EQ(o.rowHeight + o.margin, 25.0f);
  // This colour occurs once in the table, at colours[18], which ties the name to field 27;
  // likewise the next one is colours[29], field 38.
  EXPECT_EQ(o.clrEditBack, 0xff000000u);
  EXPECT_EQ(o.clrHoverText, 0x77333333u);
}

TEST(UiOptions, CreatedOnFirstUseOnce) {
  UiOptions* first = ui_options.ObjDefer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ui_options.ObjDefer(), first);
  EXPECT_EQ(first->scrollBarWidth, 8.0f);
}

}  // namespace ui_options_test
