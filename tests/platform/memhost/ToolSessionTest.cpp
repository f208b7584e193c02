// The tool driver: activation, the draw -> test -> build pump and what each test code does to
// the pending edit, a tool's own done inside build, panels bound to the instance.
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "platform/memhost/Fixture.h"

namespace tool_session_test {

using memhost::ToolSession;

namespace {
const char* kTool = "MENU_TEST_PointTool";
const double kA[3] = {1, 0, 2}, kB[3] = {3, 0, -1}, kC[3] = {-2, 0, 0.5};

std::vector<std::array<double, 3>> Positions(memhost::Host& h) {
  std::vector<std::array<double, 3>> r;
  for (auto* p : h.LivePoints()) r.push_back({p->pos[0], p->pos[1], p->pos[2]});
  return r;
}
}  // namespace

class ToolSessionTest : public HostFixture {};

TEST_F(ToolSessionTest, WrongVersionCreatesNothing) {
  ToolSession t(host, module, kTool, 3);
  EXPECT_EQ(t.activateResult, 1);
  EXPECT_FALSE(t.Active());
  t.Down(kA);
  EXPECT_TRUE(host.LivePoints().empty());
}

TEST_F(ToolSessionTest, DownBuildsDragRebuildsAndEndKeeps) {
  {
    ToolSession t(host, module, kTool);
    ASSERT_EQ(t.activateResult, 0);
    EXPECT_EQ(t.Down(kA), 1);
    EXPECT_EQ(Positions(host), (std::vector<std::array<double, 3>>{{1, 0, 2}}));
    ASSERT_FALSE(t.lastDraw.empty());
    EXPECT_EQ(t.lastDraw[0].fn, "moveTo");
    EXPECT_EQ(t.lastDraw[0].pos[2], 2.0f);
    t.Drag(kB);
    // Code 1 took back the point of the press before building again: one point, moved.
    EXPECT_EQ(Positions(host), (std::vector<std::array<double, 3>>{{3, 0, -1}}));
    EXPECT_TRUE(host.IsEditOpen());
    t.End(1);
    EXPECT_FALSE(host.IsEditOpen());
  }
  EXPECT_EQ(Positions(host), (std::vector<std::array<double, 3>>{{3, 0, -1}}));
  EXPECT_EQ(host.Evaluate("UNDO"), 0);
  EXPECT_TRUE(host.LivePoints().empty());
}

TEST_F(ToolSessionTest, EndWithoutKeepTakesThePendingEditBack) {
  ToolSession t(host, module, kTool);
  t.Down(kA);
  t.End(0);
  EXPECT_TRUE(host.LivePoints().empty());
}

TEST_F(ToolSessionTest, TestCodesAfterBuildDecideThePendingEdit) {
  struct Case {
    int code;
    size_t pointsAfterTwoPresses;
    bool openAfter;
  };
  // 0: the edit stays pending, and the next press's rebuild takes it back.
  // 2: kept as built, so each press adds a point. 3: taken back at once.
  // 4: kept, a new edit opened and built into: the tool's point doubles at each pump.
  for (auto c : {Case{0, 1, true}, Case{2, 2, false}, Case{3, 0, false}}) {
    memhost::Host h;
    g_testKnobs.testAfterBuild = c.code;
    {
      ToolSession t(h, module, kTool);
      t.Down(kA);
      t.Down(kB);
      EXPECT_EQ(h.LivePoints().size(), c.pointsAfterTwoPresses) << "code " << c.code;
      EXPECT_EQ(h.IsEditOpen(), c.openAfter) << "code " << c.code;
      t.End(0);
    }
    EXPECT_EQ(h.Failures(), "");
  }
}

TEST_F(ToolSessionTest, CodeFourKeepsWhatWasBuiltAndBuildsAgainIntoANewEdit) {
  g_testKnobs.testAfterBuild = HS_TOOLTEST_CLONE;
  ToolSession t(host, module, kTool);
  t.Down(kA);
  // Every build answers 4: each keeps the last result and builds once more; the pump caps it.
  EXPECT_EQ(host.LivePoints().size(), size_t(ToolSession::kMaxRounds));
  EXPECT_TRUE(host.HasNote("build loop"));
  EXPECT_EQ(host.Failures(), "") << "a loop is noted, not failed";
  t.End(0);
  EXPECT_EQ(host.LivePoints().size(), size_t(ToolSession::kMaxRounds) - 1) << "the last, pending one went";
}

TEST_F(ToolSessionTest, DoneInsideBuildDoesNotCommit) {
  g_testKnobs.doneInBuild = true;
  ToolSession t(host, module, kTool);
  t.Down(kA);
  EXPECT_TRUE(host.IsEditOpen());
  t.Drag(kB);
  t.Drag(kC);
  // The handle drags did not pile results: only the last build's point exists.
  EXPECT_EQ(Positions(host), (std::vector<std::array<double, 3>>{{-2, 0, 0.5}}));
  t.End(1);
  EXPECT_EQ(host.LivePoints().size(), 1u);
  EXPECT_FALSE(host.IsEditOpen());
}

TEST_F(ToolSessionTest, PanelSetReachesTheInstanceAndRebuilds) {
  ToolSession t(host, module, kTool);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, HS_XPANEL_VIEW);
  EXPECT_EQ(p->mins.at(0x8000), 0);
  t.Down(kA);
  EXPECT_EQ(p->SetFloat(0x8000, 0.5), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetFloat(0x8000), 0.5);
  EXPECT_EQ(Positions(host), (std::vector<std::array<double, 3>>{{1, 0.5, 2}}));
  // An id the panel lacks: the tool answers 0 and nothing is recorded as misuse.
  EXPECT_EQ(p->SetInt(0x8123, 1), HS_XPRC_NONE);
  EXPECT_FALSE(p->GetInt(0x8123).has_value());
}

TEST_F(ToolSessionTest, AlternateButtonAsksToKeepAndBuildAgain) {
  ToolSession t(host, module, kTool);
  t.Down(kA);
  t.Down(kB, HS_TOOLF_ALT);
  // The press answered 4: the point of kA was kept, and kB built into a new edit.
  EXPECT_EQ(Positions(host), (std::vector<std::array<double, 3>>{{1, 0, 2}, {3, 0, -1}}));
  EXPECT_EQ(t.lastEvent.flags, HS_TOOLF_ALT);
}

TEST_F(ToolSessionTest, EmptySlotsAreNeverCalled) {
  ToolSession t(host, module, kTool);
  ASSERT_EQ(t.funcs.up, nullptr);
  ASSERT_EQ(t.funcs.move, nullptr);
  ASSERT_EQ(t.funcs.start, nullptr);
  t.Down(kA);
  t.Up(kB);
  t.Move(kC);
  EXPECT_EQ(Positions(host), (std::vector<std::array<double, 3>>{{1, 0, 2}}));
  auto handles = t.Handles();
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_EQ(handles[0].second, (std::array<double, 3>{1, 0, 2}));
}

TEST_F(ToolSessionTest, ManualPumpAndABuildWithoutEdit) {
  ToolSession t(host, module, kTool, HS_TOOL_VERSION, false);
  EXPECT_EQ(t.record.test(t.record.instance), 0) << "nothing pumped at activation";
  t.Down(kA);
  EXPECT_TRUE(host.LivePoints().empty());
  EXPECT_EQ(t.record.test(t.record.instance), HS_TOOLTEST_UPDATE);
  t.buildWithoutState = true;
  t.Pump();
  EXPECT_EQ(t.builds, 1);
  EXPECT_TRUE(host.LivePoints().empty()) << "the tool wrote nothing without an edit";
  EXPECT_FALSE(host.IsEditOpen());
  t.buildWithoutState = false;
  t.Drag(kB);
  t.Pump();
  EXPECT_EQ(Positions(host), (std::vector<std::array<double, 3>>{{3, 0, -1}}));
}

// A host asks for a tool's panel once and frees it when the tool ends; it frees old finished
// edits too. A long session holds what its tools use now, and a state of a freed edit still
// reads as a finished edit.
TEST_F(ToolSessionTest, ALongSessionHoldsOnlyThePanelsAndEditsInUse) {
  st_EDStateRef first = nullptr;
  for (int run = 0; run < 2000; ++run) {
    ToolSession t(host, module, kTool);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(t.Panel(), p) << "one panel per activation";
    t.Down(kA);
    t.Drag(kB);
    if (!first) first = t.op.state;
    p->SetFloat(0x8000, 0.5);
    t.End(0);
  }
  EXPECT_LE(host.xpanels.size(), memhost::Host::kKeptDestroyedPanels);
  for (auto& p : host.xpanels) EXPECT_TRUE(p->destroyed);
  EXPECT_LE(host.edits.size(), 2 * memhost::Host::kKeptFinishedEdits + 1);
  EXPECT_LE(host.lookups.size(), 8192u) << "the oldest lookups are forgotten";
  EXPECT_TRUE(host.LivePoints().empty());
  EXPECT_EQ(host.Failures(), "");
  ASSERT_NE(first, nullptr);
  double at[3] = {0, 0, 0};
  memhost::Edit* e = host.BeginEdit(HS_OPSEL_USER, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->op.addPoint(first, at), nullptr);
  EXPECT_TRUE(host.HasNote("call through a finished edit: addPoint"));
  e->op.done(e->op.state, 0, 0);
  expectClean = false;
}

}  // namespace tool_session_test
