// The fence server's host panel through the stand-in: its controls and hints, the values shown
// only while their part is on, what a set does after it and the two buttons.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Panels.h"
#include "options/Options.h"
#include "support/HomeFiles.h"
#include "support/SnapFixtures.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/stairs/FenceServer.h"
#include "view/Ucs.h"

namespace fence_panel_test {

class FencePanel : public OptionsFixture {
 protected:
  std::unique_ptr<memhost::Host> host;
  LwGlobalFunc oldGlobal = nullptr;
  std::unique_ptr<st_FenceData> record;
  LWXPanelID id = nullptr;
  memhost::XPanel* panel = nullptr;

  void SetUp() override {
    OptionsFixture::SetUp();
    host = std::make_unique<memhost::Host>();
    oldGlobal = globalm;
    // Has to be in place before the panel is made, because PanelFence gets its host services
    // through it.
    globalm = &memhost::Host::Global;
    record = std::make_unique<st_FenceData>();
    record->Renew(record->tool, new NetTool());
    NetTool& t = *record->tool;
    // The work plane and the phase are set before any points are added to the chain.
    t.WorkUcs()->Alloc(Ucs::GroundCSys());
    t.SetPhase(1);
    for (double x : {0.0, 2.0, 4.0}) t.AddPnt(Vec3<double>(x, 0, x));
    id = PanelFence(record.get());
    panel = host->FindXPanel(id);
    ASSERT_NE(panel, nullptr);
    // Ties the panel to the record, so that gets, sets and buttons act on the chain and counters
    // that the tests look at.
    panel->inst = record.get();
  }
  void TearDown() override {
    record.reset();
    globalm = oldGlobal;
    EXPECT_EQ(host->Failures(), "");
    host.reset();
    OptionsFixture::TearDown();
  }
  // Used as a pair: clear the saved files, act, then count. A count above 0 means that the action
  // itself wrote the options.
  void ClearSaved() const { homefiles::Clear(host->home); }
  size_t SavedFiles() const { return size_t(homefiles::Count(host->home)); }
};

TEST_F(FencePanel, ControlsAndHints) {
  // The position counts, since both the control list and the data list are compared row by row.
  // Labels such as Depth, Shape and Library occur twice, so only the id tells the fence row from
  // the column row.
  const std::vector<std::pair<unsigned long, std::string>> rows = {
      {0x8647, "Shape Instances"}, {0x8002, "Fence"},        {0x8003, "Depth"},       {0x8510, "dThumbnail"},
      {0x8512, "Shape"},           {0x8520, "Library"},      {0x8530, "preview rows"}, {0x8004, "Column"},
      {0x8005, "Depth"},           {0x8511, "dThumbnail"},   {0x8513, "Shape"},       {0x8521, "Library"},
      {0x8531, "preview rows"},    {0x8800, "Locked"},       {0x8801, "Auto Lock"},   {0x8802, "Close"},
      {0x8803, "Delete last"},     {0x8804, "Point Index"},  {0x8805, "Position"},    {0x8806, "Distance"},
      {0x8807, "Angle"},           {0x8000, "Last segment only"}, {0x8001, "Project to terrain"},
      {0x8020, "Show Distance"},   {0x8021, "Show Angle"}};
  // Both sizes are asserted before the loop, which indexes the two lists by the length of rows.
  ASSERT_EQ(panel->controls.size(), rows.size());
  ASSERT_EQ(panel->data.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(panel->controls[i].id, rows[i].first) << i;
    EXPECT_EQ(panel->controls[i].label, rows[i].second) << i;
    EXPECT_EQ(panel->data[i].id, rows[i].first) << i;
    EXPECT_EQ(panel->data[i].name, rows[i].second) << i;
  }
  EXPECT_EQ(panel->items[0x8647], (std::vector<std::string>{"polygons", "instances"}));
  EXPECT_EQ(panel->buttons.size(), 2u);
  EXPECT_TRUE(panel->buttons.count(0x8802) && panel->buttons.count(0x8803));
  EXPECT_EQ(panel->popups.size(), 4u);
  EXPECT_TRUE(panel->draws.count(0x8510) && panel->draws.count(0x8511));
  EXPECT_TRUE(panel->zooms.count(0x8510) && panel->zooms.count(0x8511));
  EXPECT_EQ(panel->dividers, (std::set<unsigned long>{0x8530, 0x8531, 0x8647, 0x8001, 0x8803, 0x8805, 0x8807}));
  EXPECT_EQ(glv.lib[0], record->fenceLib);
  EXPECT_EQ(glv.other[0], nullptr);
}

TEST_F(FencePanel, PartValuesOnlyWhileOn) {
  // i2340 switches the fence part and i2344 the column part. With the first at 0 the fence's
  // depth, shape, library and preview give no value, while the column's depth still does.
  options.object->i2340 = 0;
  options.object->i2344 = 1;
  for (unsigned long off : {0x8003ul, 0x8512ul, 0x8520ul, 0x8530ul})
    EXPECT_FALSE(panel->Get(off).has_value()) << std::hex << off;
  EXPECT_TRUE(panel->Get(0x8005).has_value());
  options.object->i2340 = 1;
  EXPECT_TRUE(panel->Get(0x8003).has_value());
  // Three more reasons for no value: a position without a handle to read it from, a button, and an
  // id that no control has.
  EXPECT_FALSE(panel->Get(0x8805).has_value()) << "no active handle";
  EXPECT_FALSE(panel->Get(0x8802).has_value());
  EXPECT_FALSE(panel->Get(0x9999).has_value());
}

// A set that is accepted returns 2, asks once for a new test and once for a redraw, and saves the
// options. The panel itself is refreshed only for the Fence and Column switches, since those
// decide which other rows have values.
TEST_F(FencePanel, SetsFollowUp) {
  struct Case {
    unsigned long id;
    bool dbl;
    double v;
    bool refreshes;
  };
  const Case cases[] = {{0x8002, false, 0, true},   {0x8004, false, 1, true},   {0x8000, false, 1, false},
                        {0x8647, false, 1, false},  {0x8003, true, 0.7, false}, {0x8801, false, 1, false},
                        {0x8021, false, 1, false}};
  for (const Case& c : cases) {
    // Cleared for each case, so that a count of 1 means exactly one request from this set.
    record->test = record->redraw = 0;
    const int before = panel->refreshCount;
    ClearSaved();
    EXPECT_EQ(c.dbl ? panel->SetFloat(c.id, c.v) : panel->SetInt(c.id, int(c.v)), 2) << std::hex << c.id;
    EXPECT_EQ(panel->refreshCount > before, c.refreshes) << std::hex << c.id;
    EXPECT_EQ(record->test, 1);
    EXPECT_EQ(record->redraw, 1);
    EXPECT_GT(SavedFiles(), 0u) << "the options are written";
  }
  // Left by the 0x8003 case: the depth typed for the fence is kept in this option.
  EXPECT_EQ(options.object->d2352, 0.7);

  // A locked chain unlocks whatever value is typed.
  NetTool& t = *record->tool;
  *PanelIntOf(t.TagAt(NetTool::TAG_LOCKED)) = 1;
  EXPECT_EQ(panel->GetInt(0x8800), 1);
  EXPECT_EQ(panel->SetInt(0x8800, 1), 2);
  EXPECT_EQ(t.Locked(), 0);

  record->test = record->redraw = 0;
  // An unknown id and a button both refuse a set with 0, and neither asks for a new test.
  EXPECT_EQ(panel->SetInt(0x9999, 1), 0);
  EXPECT_EQ(panel->SetInt(0x8802, 1), 0);
  EXPECT_EQ(record->test, 0);
}

TEST_F(FencePanel, ButtonsChangeTheChainOnly) {
  NetTool& t = *record->tool;
  ClearSaved();
  const int points = t.PntCount();
  // Removes the last of the three points made in SetUp. The callback gets the panel and the
  // control id, as the host would pass them.
  panel->buttons[0x8803](id, 0x8803);
  EXPECT_EQ(t.PntCount(), points - 1);
  EXPECT_EQ(record->test, 1);
  record->test = 0;
  panel->buttons[0x8802](id, 0x8802);
  EXPECT_EQ(record->test, 1);
  // Never cleared in this test, so 0 covers both buttons: unlike a set, they ask for a test but
  // not for a redraw, and they leave the saved options alone.
  EXPECT_EQ(record->redraw, 0);
  EXPECT_EQ(SavedFiles(), 0u);
}

}  // namespace fence_panel_test
