// The scene command cells and the work-plane mode commands, made through the class table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/LwScene.h"
#include "options/SnapOpt.h"
#include "support/SnapFixtures.h"
#include "tools/framework/ScnCmd.h"
#include "tools/ucs/UcsCmd.h"

namespace scn_cmd_test {

namespace {

class ScnCmdTest : public OptionsFixture {
 protected:
  // On success the caller owns the new cell. The kind is checked before the static_cast, so a key
  // that creates nothing, or creates something other than a command, gives null, which the tests
  // assert on before use.
  static std::unique_ptr<Cmd> Make(unsigned long long key) {
    Cell* c = Cell::CreateByKey(key);
    return std::unique_ptr<Cmd>(c && IsKindOfKey(c->CellSKey(), Cmd::SKEY) ? static_cast<Cmd*>(c) : nullptr);
  }
  static void SetMode(int m) { *SnapTag(SnapOpt::TAG_MODE)->IntM() = m; }
  // The fallback of -1 lies outside the modes used here, so a missing value cannot pass for a
  // mode.
  static int Mode() { return SnapOpt::OptInt(SnapOpt::TAG_MODE, -1); }
};

TEST_F(ScnCmdTest, SceneCommandsNameTheirModificationAndExecuteNothing) {
  EXPECT_EQ(Cell::CreateByKey(ScnCmd::SKEY), nullptr) << "abstract";
  EXPECT_EQ(Cell::CreateByKey(Cmd::SKEY), nullptr) << "abstract";
  LwScene scene;
  const struct {
    unsigned long long key;
    const char* cellName;
    const char* modification;
  } table[] = {{CleanupCmd::SKEY, "CleanupCmd", "Cleanup"},
               {CollapseCmd::SKEY, "CollapseCmd", "Collapse"},
               {ConvertCmd::SKEY, "ConvertCmd", "Convert"}};
  for (const auto& row : table) {
    std::unique_ptr<Cmd> c = Make(row.key);
    ASSERT_NE(c, nullptr) << row.cellName;
    EXPECT_EQ(std::string(c->CellName()), row.cellName);
    EXPECT_EQ(c->BaseCellSKey(), ScnCmd::SKEY);
    EXPECT_TRUE(c->IsEnabled());
    EXPECT_FALSE(c->IsActive());
    // Execute runs before the name is asked for, which shows that the call is harmless on an empty
    // scene and leaves the modification name unchanged.
    c->Execute(scene);
    EXPECT_EQ(std::string(static_cast<ScnCmd*>(c.get())->ModifyScene(scene)), row.modification);
  }
}

TEST_F(ScnCmdTest, GridCommandTogglesTheGridInAutoAndFix) {
  std::unique_ptr<Cmd> grid = Make(GridCmd::SKEY);
  ASSERT_NE(grid, nullptr);
  // Only the modes 1 and 2 enable the command; 0 and 3 lie on either side of that range.
  for (int m : {0, 1, 2, 3}) {
    SetMode(m);
    EXPECT_EQ(grid->IsEnabled(), m == 1 || m == 2) << m;
  }
  LwScene scene;
  const bool before = grid->IsActive();
  // Refresh comes first so that the dirty state checked afterwards is the work of Execute.
  SnapTag(SnapOpt::TAG_GRID)->Refresh();
  grid->Execute(scene);
  EXPECT_NE(grid->IsActive(), before);
  EXPECT_TRUE(SnapTag(SnapOpt::TAG_GRID)->IsDirty());
  grid->Execute(scene);
  EXPECT_EQ(grid->IsActive(), before);
}

TEST_F(ScnCmdTest, ModeCommandsToggleTheirModeAgainstOff) {
  std::unique_ptr<Cmd> autoCmd = Make(AutoUcsCmd::SKEY), fixCmd = Make(FixUcsCmd::SKEY);
  ASSERT_NE(autoCmd, nullptr);
  ASSERT_NE(fixCmd, nullptr);
  LwScene scene;
  // (command, mode before, mode after)
  const struct {
    // Borrowed from the two owners above, which outlive the table.
    Cmd* cmd;
    int before, after;
  } table[] = {{autoCmd.get(), 0, 1}, {autoCmd.get(), 1, 0}, {autoCmd.get(), 2, 1},
               {fixCmd.get(), 0, 2},  {fixCmd.get(), 1, 2},  {fixCmd.get(), 2, 0}};
  // A command switches to off only from its own mode and otherwise takes over: autoCmd turns 2
  // into 1 and 1 into 0, while fixCmd turns 1 into 2 and 2 into 0. Every row sets its own starting
  // mode, so the rows do not depend on their order.
  for (const auto& row : table) {
    SetMode(row.before);
    EXPECT_TRUE(row.cmd->IsEnabled());
    // Must be read before Execute, since it compares with the starting mode: 1 belongs to autoCmd
    // and 2 to fixCmd.
    EXPECT_EQ(row.cmd->IsActive(), row.before == (row.cmd == autoCmd.get() ? 1 : 2));
    SnapTag(SnapOpt::TAG_MODE)->Refresh();
    row.cmd->Execute(scene);
    EXPECT_EQ(Mode(), row.after) << row.cmd->CellName() << " from " << row.before;
    EXPECT_TRUE(SnapTag(SnapOpt::TAG_MODE)->IsDirty());
  }
}

}  // namespace

}  // namespace scn_cmd_test
