// A panel's data rows and hints derived from its control table.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tools/framework/PanelRows.h"

namespace panel_rows_test {
namespace {

// One row for each kind of control under test; the null row closes the table.
constexpr st_XPControl kControls[] = {
    {0x8000, "Mode", "iChoice"},     {0x8001, "Size", "distance"}, {0x8002, "Shown", "iBoolean"},
    {0x8003, "Preset", "iPopChoice"}, {0x8004, "Go", "vButton"},   {0, nullptr, nullptr},
};
constexpr auto kData = PanelRows(kControls);
// Checked while compiling, so the derivation must stay usable in constant expressions: "iChoice"
// becomes "integer", while "distance" passes through unchanged.
static_assert(std::string_view(kData.r[0].dataType) == "integer");
static_assert(std::string_view(kData.r[1].dataType) == "distance");

TEST(PanelRowsTest, RowsFollowTheControlsAndEndWithAZeroRow) {
  const st_XPData* rows = kData;
  const char* types[] = {"integer", "distance", "integer", "integer", "vButton"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rows[i].vid, kControls[i].cid);
    // Compares pointers, not text: a data row shares its control's label.
    EXPECT_EQ(rows[i].name, kControls[i].label);
    EXPECT_STREQ(rows[i].dataType, types[i]);
  }
  EXPECT_EQ(rows[5].vid, 0u);
  EXPECT_EQ(rows[5].name, nullptr);

  // Five controls need six rows. The array starts uninitialised, so the match at index 5 relies on
  // the call writing the closing zero row.
  st_XPData out[6];
  PanelDataRows(kControls, 5, out);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i].vid, rows[i].vid);
}

// Only the addresses of these callbacks matter; the tests never call them.
int Count(void*) { return 0; }
const char* Name(void*, int) { return ""; }
void Click(LWXPanelID, int) {}
void Change(LWXPanelID, unsigned long, unsigned long, int) {}

TEST(PanelRowsTest, HintsInOrderClosedByZeroAndBounded) {
  const char* const items[] = {"a", nullptr};
  const char* const title = "T";
  PanelHints h;
  // Dividers puts 5 and 6 into one hint with one closing zero, while DividerEach writes a separate
  // closed hint for 7 and for 8.
  h.Title(title).Items(1, items).Popup(2, Count, Name).Button(3, Click).Divider(4).Dividers({5, 6}).DividerEach({7, 8});
  const uintptr_t* w = h.ChangeNotify(Change).End();
  const std::vector<uintptr_t> want = {HS_XPH_TITLE, uintptr_t(title), HS_XPH_ITEMS, 1, uintptr_t(items), 0,
                                       HS_XPH_POPUP, 2, uintptr_t(&Count), uintptr_t(&Name), HS_XPH_BUTTON, 3,
                                       uintptr_t(&Click), HS_XPH_DIVIDER, 4, 0, HS_XPH_DIVIDER, 5, 6, 0,
                                       HS_XPH_DIVIDER, 7, 0, HS_XPH_DIVIDER, 8, 0,
                                       HS_XPH_CHGNOTIFY, uintptr_t(&Change), 0};
  EXPECT_EQ(std::vector<uintptr_t>(w, w + want.size()), want);
  EXPECT_FALSE(h.Full());

  PanelHints full;
  // One word more than the capacity, to overflow it.
  for (int i = 0; i <= PanelHints::kCapacity; ++i) full.Word(7);
  EXPECT_TRUE(full.Full());
  // Even after overflow the closing zero lands at index kCapacity, just past the last usable word.
  EXPECT_EQ(full.End()[PanelHints::kCapacity], 0u);
}

}  // namespace
}  // namespace panel_rows_test
