// The stand-in host must never agree with the program by sharing its code: nothing under
// platform/ includes a program folder, the declarations include only each other, and the
// program reaches the host through the declarations alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace include_rules_test {

namespace fs = std::filesystem;

TEST(IncludeRules, PlatformIncludesNoProgramCode) {
  // The folder is looked up beside the test source folder, so the macro must not end in a slash,
  // or parent_path would return the test folder itself.
  fs::path root = fs::path(KELBO_TEST_SOURCE_DIR).parent_path() / "platform";
  // Stops here if the folder is missing, since the directory iterator would throw.
  ASSERT_TRUE(fs::is_directory(root)) << root;
  const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  // Matches only at the start of the include path: "options/Options.h" is a hit, "memhost/Host.h"
  // is not.
  const std::regex program(
      R"(^(foundation|cells|math|geometry|nurbs|mesh|ui|host|document|options|view|tools)/)");
  int files = 0;
  for (auto& entry : fs::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp" && ext != ".cxx") continue;
    ++files;
    // Only files directly inside a folder named hostsdk count as declarations.
    bool declaration = entry.path().parent_path().filename() == "hostsdk";
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      std::string target = m[1];
      EXPECT_FALSE(std::regex_search(target, program)) << entry.path() << ": " << line;
      if (declaration) {
        EXPECT_TRUE(target.rfind("hostsdk/", 0) == 0 || target == "stdint.h" || target == "stddef.h")
            << entry.path() << ": " << line;
      }
    }
  }
  // Without this, a walk that found no sources would pass.
  EXPECT_GT(files, 10);
}

TEST(IncludeRules, ProgramIncludesOnlyTheHostDeclarations) {
  fs::path top = fs::path(KELBO_TEST_SOURCE_DIR).parent_path();
  const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  for (const char* dir : {"foundation", "cells", "math", "geometry", "nurbs", "mesh", "ui", "host", "document",
                          "options", "view", "tools"}) {
    // A folder that does not exist is skipped, not reported.
    if (!fs::is_directory(top / dir)) continue;
    for (auto& entry : fs::recursive_directory_iterator(top / dir)) {
      std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, include)) {
          // With start position 0, rfind yields 0 only when the path begins with "memhost/", so
          // other includes, "hostsdk/" among them, pass.
          EXPECT_NE(std::string(m[1]).rfind("memhost/", 0), 0u) << entry.path() << ": " << line;
        }
      }
    }
  }
}

}  // namespace include_rules_test
