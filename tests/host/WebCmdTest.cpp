/*
 * Runs the support and forum commands and checks the exact addresses they open, then checks how
 * the system opener passes an address on. Opening a page and launching a program both go through
 * replaceable function pointers, which the test points at recorders and restores afterwards. The
 * commands are created by key, so StartupProgramTables has to run before them.
 */
#include "host/WebCmd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Scene.h"
#include "foundation/system/SysIO.h"
#include "foundation/system/Web.h"
#include "plugin/RegisterAllCells.h"

namespace web_cmd_test {

namespace {

std::vector<std::string> g_urls;
void RecordUrl(const char* url) { g_urls.push_back(url); }

std::vector<std::string> g_argv;
// Reports success without starting a process. The texts are copied because argv belongs to the
// caller, and the earlier record is cleared so g_argv holds the last launch alone.
bool RecordLaunch(Container<DynamicString<char> > const& argv) {
  g_argv.clear();
  for (int i = 0; i < argv.count; ++i) g_argv.push_back(argv.items[i]->Text());
  return true;
}

}  // namespace

TEST(WebCmd, OpensTheExactPages) {
  StartupProgramTables();
  auto old = Web::s_open;
  Web::s_open = &RecordUrl;
  g_urls.clear();
  // The commands never read the scene; any storage stands for one.
  alignas(Scene) unsigned char storage[sizeof(Scene)] = {};
  Scene& scene = *reinterpret_cast<Scene*>(storage);
  // CreateByKey hands over a new object, which the unique_ptr deletes.
  std::unique_ptr<Cell> support(Cell::CreateByKey(WebSupportCmd::SKEY));
  std::unique_ptr<Cell> forum(Cell::CreateByKey(WebForumCmd::SKEY));
  ASSERT_NE(support, nullptr);
  ASSERT_NE(forum, nullptr);
  for (Cell* c : {support.get(), forum.get()}) {
    Cmd* cmd = static_cast<Cmd*>(c);
    EXPECT_TRUE(cmd->IsEnabled());
    EXPECT_FALSE(cmd->IsActive());
    EXPECT_EQ(cmd->BaseCellSKey(), 0x00799e0757cf8157ull);
    cmd->Execute(scene);
  }
  EXPECT_STREQ(support->CellName(), "WebSupportCmd");
  EXPECT_STREQ(forum->CellName(), "WebForumCmd");
  EXPECT_TRUE(IsKindOfKey(WebForumCmd::SKEY, Cmd::SKEY));
  // Cmd is known as a base class, but asking for an instance of it gives null.
  EXPECT_EQ(Cell::CreateByKey(Cmd::SKEY), nullptr);
  EXPECT_EQ(g_urls, (std::vector<std::string>{std::string(WEB_SERVICE_ADDRESS) + "/support.php?event=plugin_support",
                                              std::string(WEB_SERVICE_ADDRESS) + "/forum.php?event=plugin_forum"}));
  // Besides tidying up, this puts the system opener back, which the check below needs to reach the
  // launcher.
  Web::s_open = old;

  // The system opener hands the whole address to xdg-open as one argument.
  auto oldLaunch = SysIO::s_launch;
  SysIO::s_launch = &RecordLaunch;
  Web::OpenWebPage("https://x.test/a b?c=';`d`");
  // The blank, quote, semicolon and backquotes arrive unchanged within one argument, with no
  // quoting added.
  EXPECT_EQ(g_argv, (std::vector<std::string>{"xdg-open", "https://x.test/a b?c=';`d`"}));
  SysIO::s_launch = oldLaunch;
}

}  // namespace web_cmd_test
