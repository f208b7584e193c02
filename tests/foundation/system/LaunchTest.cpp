// A launched program outlives nothing of the library: the launch returns with no thread of its
// own left behind and no child of this process, started or not, running or a zombie.
#include <dirent.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/system/SysIO.h"

namespace launch_test {

namespace {

int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

bool NoChildLeft() {
  int status = 0;
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

}  // namespace

TEST(LaunchWithSystem, LeavesNoThreadAndNoChildBehind) {
  char tmpl[] = "/tmp/kelbo_launch_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, mark = dir + "/done";
  const struct {
    std::vector<std::string> argv;
    bool started;
    bool writesMark;
  } cases[] = {
      {{"true"}, true, false},
      // Still running long after the launch returned: a reaper waiting for it would show.
      {{"sh", "-c", "sleep 1; echo done > \"$0\"", mark}, true, true},
      {{"/nonexistent/kelbo-no-such-program"}, false, false},
      {{"kelbo-no-such-program-on-the-path"}, false, false},
      {{""}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv[0]);
    Container<DynamicString<char> > argv;
    for (const std::string& a : c.argv) argv.AddOwned(new DynamicString<char>(a.c_str()), 4);
    const int threads = ThreadCount();
    EXPECT_EQ(SysIO::LaunchWithSystem(argv), c.started);
    EXPECT_EQ(ThreadCount(), threads);
    EXPECT_TRUE(NoChildLeft());
    if (!c.writesMark) continue;
    for (int i = 0; i < 1000 && !std::filesystem::exists(mark); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(mark)) << "the program ran to its end";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace launch_test
