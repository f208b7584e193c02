/*
 * Checks how command-line words become argument cells and how those cells are written back as
 * text. The first two tests build Arguments from an argv array or a single line, compare the class
 * names in order, and export the cells again; the second also needs real files on disk, since
 * paths count just when they exist. The last test fills the program's tables first and then looks
 * at the argument classes through their keys.
 */
#include "cells/Arg.h"
#include "plugin/RegisterAllCells.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace arg_test {

namespace fs = std::filesystem;

namespace {

// Class names of the cells and their export texts, in order.
std::vector<std::string> Names(const Arguments& a) {
  std::vector<std::string> v;
  for (int i = 0; i < a.count; ++i) v.push_back(a.items[i]->CellName());
  return v;
}

// Export appends to the text already there, which is why a start text can be given: "x" leads to
// "x-drop" with no blank between.
std::string Line(const Arguments& a, const char* start = "") {
  DynamicString<char> t(start);
  a.Export(t);
  return t.Text();
}

// Widens byte by byte without decoding, so the lines must be plain ASCII. Unlike argv, the line
// has no program name in front.
Arguments FromText(const char* text) {
  return Arguments(0, std::wstring(text, text + strlen(text)).c_str());
}

}  // namespace

TEST(Arguments, WordsReadAndWrittenBack) {
  const char* argv[] = {"prog", "-drop", "-window_pos", "10", "20"};
  Arguments a(5, argv);
  ASSERT_EQ(Names(a), (std::vector<std::string>{"DropArg", "WindowPosArg"}));
  // The cast is sound because the ASSERT above has stopped the test unless item 1 is a
  // WindowPosArg.
  auto* w = static_cast<WindowPosArg*>(a.items[1]);
  EXPECT_EQ(w->x, 10);
  EXPECT_EQ(w->y, 20);
  EXPECT_EQ(Line(a), "-drop -window_pos 10 20");
  EXPECT_EQ(Line(a, "x"), "x-drop -window_pos 10 20");

  struct Case {
    const char* line;
    std::vector<std::string> names;
    const char* back;
  };
  // The odd cases: a missing second number drops the argument, a word that is no number reads as
  // 0, and "-Drop" in another case is passed over along with "junk".
  for (const Case& c : {
           Case{"-drop -debug", {"DropArg", "DebugArg"}, "-drop -debug"},
           Case{"-debug -drop", {"DebugArg", "DropArg"}, "-debug -drop"},
           Case{"-window_pos 10", {}, ""},
           Case{"-window_pos x -3", {"WindowPosArg"}, "-window_pos 0 -3"},
           Case{"-kelbo_ver a_20b", {"KelboVerArg"}, "-kelbo_ver a__b"},
           Case{"-kelbo_ver a_g", {"KelboVerArg"}, "-kelbo_ver a__g"},
           Case{"-platf Light_20Wave 2018 x_3b", {"PlatfArg"}, "-platf Light_20Wave 2018 x_3b"},
           Case{"-admin_service s_3b 4294967295 -cell_list", {"AdminServiceArg", "CellListArg"},
                "-admin_service s_3b 4294967295 -cell_list"},
           Case{"-Drop junk -debug", {"DebugArg"}, "-debug"},
       }) {
    Arguments a2 = FromText(c.line);
    EXPECT_EQ(Names(a2), c.names) << c.line;
    EXPECT_EQ(Line(a2), c.back) << c.line;
  }
  // The stored version is "a_b"; the doubled underscore in "a__b" appears on export.
  Arguments ver = FromText("-kelbo_ver a_20b");
  EXPECT_STREQ(static_cast<KelboVerArg*>(ver.items[0])->version.Text(), "a_b");
}

TEST(Arguments, PathsByExtension) {
  // mkdtemp writes the final name into this array, so it must be writable and not a pointer to a
  // literal.
  char tmpl[] = "/tmp/kelbo_args_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  fs::create_directories(dir + "/a");
  fs::create_directories(dir + "/a.kelbo");
  for (const char* f : {"/a/b.KELBO", "/a/b.kelbo_cfg", "/a.kelbo/b", "/with blank.kelbo"})
    std::ofstream(dir + f) << "x";

  std::string scene = dir + "/a/b.KELBO", cfg = dir + "/a/b.kelbo_cfg", blank = dir + "/with blank.kelbo";
  std::string noExt = dir + "/a.kelbo/b", missing = dir + "/c.kelbo", folder = dir + "/a.kelbo";
  const char* argv[] = {"prog", scene.c_str(), cfg.c_str(), noExt.c_str(), missing.c_str(), folder.c_str(),
                        blank.c_str()};
  // Of the six paths three remain: the one with its dot in the folder name, the missing file and
  // the folder itself give no cell. The extension in capitals is accepted.
  Arguments a(7, argv);
  ASSERT_EQ(Names(a), (std::vector<std::string>{"ScenePathArg", "ConfigPathArg", "ScenePathArg"}));
  EXPECT_STREQ(static_cast<PathArg*>(a.items[2])->path.Text(), blank.c_str());

  // Written back and read again, the path with a blank survives whole.
  std::string line = Line(a);
  EXPECT_EQ(line, scene + " " + cfg + " \"" + blank + "\"");
  Arguments again = FromText(line.c_str());
  ASSERT_EQ(again.count, 3);
  EXPECT_STREQ(static_cast<PathArg*>(again.items[2])->path.Text(), blank.c_str());
  fs::remove_all(dir);
}

TEST(Arguments, CellsAreNeverMadeByKey) {
  StartupProgramTables();
  // Finding the description first shows that the null from CreateByKey does not come from an
  // unknown key.
  for (unsigned long long k : {Arg::SKEY, DropArg::SKEY, WindowPosArg::SKEY, ScenePathArg::SKEY}) {
    EXPECT_NE(Cell::FindCellDesc(k), nullptr);
    EXPECT_EQ(Cell::CreateByKey(k), nullptr);
  }
  EXPECT_TRUE(IsKindOfKey(ConfigPathArg::SKEY, PathArg::SKEY));
  EXPECT_TRUE(IsKindOfKey(ScenePathArg::SKEY, Arg::SKEY));
}

}  // namespace arg_test
