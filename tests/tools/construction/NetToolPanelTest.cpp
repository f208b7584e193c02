// The chain's panel section described to a recording panel: the declarations in order, and the
// enable conditions that follow the tool found through the panel's roots.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "NetHarness.h"
#include "support/DescribingPanel.h"

namespace net_tool_panel_test {

using namespace nettest;

namespace {

// Describes the chain's panel section to a recording panel and gives that panel the harness's tool
// as its data root, so the enable conditions can be asked without any window. SetUp needs the tool
// that NetHarness::SetUp makes, hence the base call first.
class NetToolPanel : public NetHarness {
 protected:
  panelfix::DescribingPanel panel;

  void SetUp() override {
    NetHarness::SetUp();
    s_PanGenHelper gen(panel);
    NetTool::AddChainPanel(panel, gen);
    panel.AddTagsRootPath(*tool, ROOT_PATH_DATA);
  }
  void TearDown() override {
    // The roots refer to the tool, so they are dropped before the base TearDown destroys it.
    panel.roots.Reset();
    NetHarness::TearDown();
  }
};

TEST_F(NetToolPanel, EightDeclarationsInOrder) {
  // Each path is compared only as a prefix, so a row may stop at the opening bracket, as "->Dist("
  // does, and leave the tag's key unchecked.
  const std::string net = "NetTool(ee7a389c9cc9edae)";
  struct Row {
    const char* kind;
    const char* label;
    std::string path;
    double min, max;
    int unit;
  };
  const Row rows[] = {
      {"bool", "Locked", net + "->Locked(df95f7aa8d070204)", 0, 0, -1},
      {"bool", "Auto Lock", "Opt(b6b7589b51233f08)->AutoLock(df95f7aa8d070204)", 0, 0, -1},
      {"btn", "Close", net, 0, 0, -1},
      {"btn", "Delete last", net, 0, 0, -1},
      {"sep", "", "", 0, 0, -1},
      {"dbl", "Distance", net + "->Dist(", 0, DBL_MAX, 1},
      {"dbl", "Angle", net + "->Angle(", -3.141592653589793, 3.141592653589793, 2},
      {"hidden", "", net + "->Points(", 0, 0, -1},
  };
  ASSERT_EQ(panel.calls.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const panelfix::DescribedCall& c = panel.calls[i];
    SCOPED_TRACE(rows[i].label);
    EXPECT_EQ(c.kind, rows[i].kind);
    EXPECT_EQ(c.label, rows[i].label);
    EXPECT_EQ(c.path.rfind(rows[i].path, 0), 0u) << c.path;
    EXPECT_EQ(c.min, rows[i].min);
    EXPECT_EQ(c.max, rows[i].max);
    EXPECT_EQ(c.unit, rows[i].unit);
  }
  // A command button carries the low 16 bits of its command's key as its initial value; calls 2
  // and 3 are the rows "Close" and "Delete last".
  EXPECT_EQ(panel.calls[2].init, double(NetTool_Close::SKEY & 0xffff));
  EXPECT_EQ(panel.calls[3].init, double(NetTool_DeleteLast::SKEY & 0xffff));
}

TEST_F(NetToolPanel, ConditionsFollowTheTool) {
  const int locked = panel.Find("Locked"), dist = panel.Find("Distance"), angle = panel.Find("Angle");
  // Compares the panel with the tool's own answers at each stage. Since both sides could be wrong
  // together, the literal checks between the stages pin the expected state as well.
  auto expectNow = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(panel.Enabled(size_t(locked)), tool->IsLockable() || tool->Locked() != 0);
    EXPECT_EQ(panel.Enabled(size_t(dist)), tool->IsLastDist());
    EXPECT_EQ(panel.Enabled(size_t(angle)), tool->IsLastAngle());
  };
  expectNow("fresh");
  // With auto lock on, the release near the start would lock the chain at once and the stage of
  // ends that meet but are still open would never be seen.
  SetAutoLock(0);
  Chain({V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
  expectNow("open chain");
  EXPECT_FALSE(panel.Enabled(size_t(locked)));
  Press(V3(1, 0, 1));
  Drag(V3(0.05, 0, 0.05));
  Release();
  expectNow("ends meet");
  EXPECT_TRUE(panel.Enabled(size_t(locked)));
  tool->Close();
  Refresh();
  expectNow("locked");
  EXPECT_TRUE(panel.Enabled(size_t(locked)));
  EXPECT_TRUE(panel.Enabled(size_t(panel.Find("Auto Lock"))));
}

}  // namespace

}  // namespace net_tool_panel_test
