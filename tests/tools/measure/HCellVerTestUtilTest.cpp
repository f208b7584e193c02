// The stored-form self-test: the samples it writes, the samples it reads below its root, its
// verdict, its tags and its panel description.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "cells/Chunk.h"
#include "cells/HddGate.h"
#include "document/GObj.h"
#include "document/KelboObj.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "memhost/Host.h"
#include "options/GlobalOpt.h"
#include "support/DescribingPanel.h"
#include "support/SnapFixtures.h"
#include "tools/measure/HCellVerTestUtil.h"

namespace h_cell_ver_test_util_test {

namespace fs = std::filesystem;

// A class the test registers: not a document object, so never written; counts its imports.
class CountingSample : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x5e1f7e57c0a7ed01ull;
  // Static because the self-test makes its own instances from the class table, where a test cannot
  // reach them. Set to 0 before each use.
  static int imports;
  static Cell* Create() { return new CountingSample(); }
  // Names Cell as the base, so the class is no kind of GObj and the writing pass leaves it out,
  // while samples carrying its key can still be read.
  static unsigned long long Base() { return Cell::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  // Succeeds without touching the reader, so a chunk with no data loads and the counter depends
  // only on how often the sample is read.
  bool Import(MemBlockReader&, double) override {
    ++imports;
    return true;
  }
};
int CountingSample::imports = 0;

// Runs the self-test inside the host's home folder with the host's services in place. SetUp
// changes three things that outlive a test, the working directory, globalm and the options, and
// TearDown puts each back.
class HCellVerTestUtilTest : public OptionsFixture {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  fs::path startDir;
  const fs::path root = HCELL_SAMPLES_ROOT;
  const fs::path versionDir = root / HCELL_SAMPLES_VERSION_FOLDER;

  void SetUp() override {
    OptionsFixture::SetUp();
    // Registration happens before every test, so it has to succeed again for a key already in the
    // table when the tests share one process.
    ASSERT_TRUE(Cell::RegisterCell(CountingSample::SKEY, &CountingSample::Create, &CountingSample::Base));
    CountingSample::imports = 0;
    old = globalm;
    globalm = &memhost::Host::Global;
    startDir = fs::current_path();
    // Relative paths resolve below the host's home from here on.
    fs::current_path(host.home);
  }
  void TearDown() override {
    fs::current_path(startDir);
    // Reset while globalm still leads to this test's host; the old function comes back only
    // afterwards.
    sys.ResetObj();
    globalm = old;
    OptionsFixture::TearDown();
    EXPECT_EQ(host.Failures(), "");
  }
  static std::unique_ptr<HCellVerTestUtil> Make() {
    // Made through the class table, as any caller with only the key would do it. The cast is
    // unchecked and relies on the key; a null result stays null.
    return std::unique_ptr<HCellVerTestUtil>(static_cast<HCellVerTestUtil*>(Cell::CreateByKey(HCellVerTestUtil::SKEY)));
  }
  // One run through the start message; the verdict's two lines and kind.
  std::string Run() {
    std::unique_ptr<HCellVerTestUtil> u = Make();
    HCellVerTestUtil_ExecuteTest start;
    // Counting from here makes a run that shows no box, or two, return a text that matches neither
    // verdict.
    const size_t shown = host.messages.size();
    EXPECT_TRUE(u->Processing(start).Obj() == nullptr);
    if (host.messages.size() != shown + 1) return "no single box";
    const auto& m = host.messages.back();
    // A line that was not given becomes "-", which keeps it apart from one given as empty text.
    return m.kind + "|" + m.line1.value_or("-") + "|" + m.line2.value_or("-");
  }
  // A one-chunk file; data from cell's export, or the given bytes when cell is null.
  static void Sample(const fs::path& file, unsigned long long key, const char* version, const Cell* cell) {
    fs::create_directories(file.parent_path());
    Container<Chunk> chunks;
    auto* c = new Chunk(key, DynamicString<char>(version), 0, 0);
    if (cell) {
      // The writer lives only in this block, so it is finished with the chunk's data before the
      // file is saved.
      MemBlockWriter w(c->data);
      ASSERT_TRUE(cell->Export(w));
    }
    chunks.AddOwned(c, 1);
    HddGate gate{DynamicString<char>(file.string().c_str())};
    ASSERT_TRUE(gate.SaveChunks(chunks));
  }
};

// The closing bar stands for a second line that is present but empty; a missing one would read
// "-".
const std::string kPassed = "info|All cell successfully loaded!|";
const std::string kFailed = "error|Error(s) found!|See log for details.";

TEST_F(HCellVerTestUtilTest, FirstRunWritesOneSamplePerDocumentObjectClassAndPasses) {
  // The expected names come from the live class table: every used slot that has a factory and is a
  // kind of GObj. The loop walks raw slots, so empty ones are skipped.
  std::set<std::string> expected;
  for (int i = 0; i < Cell::s_cell_table.slots.count; ++i) {
    auto* entry = Cell::s_cell_table.slots.items[i];
    if (!entry || !entry->second.Create || !IsKindOfKey(entry->first.key, GObj::SKEY)) continue;
    std::unique_ptr<Cell> c(entry->second.Create());
    if (c) expected.insert(std::string(c->CellName()) + ".kelbo");
  }
  // Three names pinned by hand, so a loop that gathered nothing, or took in GObj itself, cannot
  // pass unnoticed.
  EXPECT_TRUE(expected.count("KelboObj.kelbo"));
  EXPECT_TRUE(expected.count("BoolObj.kelbo"));
  EXPECT_FALSE(expected.count("GObj.kelbo"));

  EXPECT_EQ(Run(), kPassed);
  std::set<std::string> written;
  for (const auto& e : fs::directory_iterator(versionDir)) {
    written.insert(e.path().filename().string());
    Container<Chunk> chunks;
    HddGate gate{DynamicString<char>(e.path().string().c_str())};
    ASSERT_TRUE(gate.LoadChunks(chunks)) << e.path();
    // Each file has to hold exactly one chunk, without children, and the class its key creates
    // must be the one the file is named after.
    ASSERT_EQ(chunks.count, 1) << e.path();
    const Chunk& c = *chunks.items[0];
    EXPECT_STREQ(c.version.Text(), "2018.310000");
    EXPECT_EQ(c.reserved, 0u);
    EXPECT_EQ(c.childCount, 0u);
    const s_CellDesc* desc = Cell::FindCellDesc(c.key);
    ASSERT_NE(desc, nullptr);
    std::unique_ptr<Cell> made(Cell::CreateByKey(c.key));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made->CellName()) + ".kelbo", e.path().filename().string());
  }
  EXPECT_EQ(written, expected);
  // Only the version folder is below the root.
  int below = 0;
  // Counts folders only; a loose file in the root would not change the number.
  for (const auto& e : fs::directory_iterator(root)) below += e.is_directory() ? 1 : 0;
  EXPECT_EQ(below, 1);
}

TEST_F(HCellVerTestUtilTest, TheSamplesAreTheDocumentObjectClassesOfTheProject) {
  EXPECT_EQ(Run(), kPassed);
  std::set<std::string> written;
  for (const auto& e : fs::directory_iterator(versionDir)) written.insert(e.path().filename().string());
  // Written out by hand, unlike the list taken from the table in the test before, so a class that
  // appears in or drops out of the table fails here. A new document object class needs its line.
  const std::set<std::string> expected = {
      "ArcStairObj.kelbo",    "ArcsecObj.kelbo",       "AutoRoofObj.kelbo",     "BoolObj.kelbo",
      "BoxObj.kelbo",         "CylObj.kelbo",          "ElementObj.kelbo",      "ExtendRoofObj.kelbo",
      "FenceObj.kelbo",       "FloorObj.kelbo",        "LineRailingObj.kelbo",  "LineRoofObj.kelbo",
      "LineStairObj.kelbo",   "KelboObj.kelbo",        "NGonRoofObj.kelbo",     "PipeObj.kelbo",
      "RailingObj.kelbo",     "RectRoofObj.kelbo",     "RectStairObj.kelbo",    "ShinglesObj.kelbo",
      "SphObj.kelbo",         "SpiralStairObj.kelbo",  "StairObj.kelbo",        "StairRailingObj.kelbo",
      "WallObj.kelbo",        "WinDoorObj.kelbo",      "WindowObj.kelbo",
  };
  EXPECT_EQ(written, expected);
}

TEST_F(HCellVerTestUtilTest, ReadsEverySampleBelowTheRootAndJudgesThemAll) {
  KelboObj obj;
  // Each case adds one file beside the counting sample. A bad file in a folder fails the run, one
  // directly in the root is not read, and the extension is matched by case, so .KELBO is passed
  // over.
  const struct {
    const char* what;
    const char* file;  // below the root
    const char* content;  // "newer": a KelboObj sample of a later version; else raw bytes
    std::string verdict;
    int imports;  // of the counting sample two folders deep
  } cases[] = {
      {"a newer sample in a folder", "old/KelboObj.kelbo", "newer", kFailed, 2},
      {"a newer sample in the root itself", "KelboObj.kelbo", "newer", kPassed, 2},
      {"an empty sample", "old/empty.kelbo", "", kFailed, 2},
      {"a damaged sample", "old/junk.kelbo", "not a chunk file at all", kFailed, 2},
      {"another extension case", "old/x.KELBO", "not a chunk file at all", kPassed, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case with an empty root; a bad sample from the case before would otherwise
    // decide this verdict.
    fs::remove_all(root);
    Sample(root / "a" / "b" / "count.kelbo", CountingSample::SKEY, "2018.310000", nullptr);
    if (std::string(c.content) == "newer") {
      Sample(root / c.file, KelboObj::SKEY, "2019.000000", &obj);
    } else {
      fs::create_directories((root / c.file).parent_path());
      // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
      // before the run.
      std::ofstream(root / c.file, std::ios::binary) << c.content;
    }
    CountingSample::imports = 0;
    EXPECT_EQ(Run(), c.verdict);
    // "a" and "a/b" are both listed, and each reads what lies below it.
    EXPECT_EQ(CountingSample::imports, c.imports);
  }
}

TEST_F(HCellVerTestUtilTest, MadeFromTheTableWithItsTagsAndMessages) {
  std::unique_ptr<HCellVerTestUtil> u = Make();
  ASSERT_NE(u, nullptr);
  EXPECT_STREQ(u->CellName(), "HCellVerTestUtil");
  EXPECT_EQ(u->BaseCellSKey(), Util::SKEY);
  EXPECT_FALSE(u->IsTool());
  ASSERT_EQ(u->tags.count, 2);
  EXPECT_STREQ(u->TagAt(0)->name.Text(), "SetSuggest");
  EXPECT_STREQ(u->TagAt(1)->name.Text(), "Pan");
  EXPECT_NE(u->PanelM(), nullptr);
  // A second call must not append the two tags again.
  u->AllocTags();
  EXPECT_EQ(u->tags.count, 2);
  u->DefaultTags();

  // Neither the log message nor a cell that is no message at all, here the utility itself, may
  // start a run: no box is shown and no sample folder appears.
  HCellVerTestUtil_OpenLogFile log;
  EXPECT_TRUE(u->Processing(log).Obj() == nullptr);
  EXPECT_TRUE(u->Processing(*u).Obj() == nullptr);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(fs::exists(root));
  // The messages are registered classes too and can be made from their keys alone.
  for (auto key : {HCellVerTestUtil_ExecuteTest::SKEY, HCellVerTestUtil_OpenLogFile::SKEY}) {
    std::unique_ptr<Cell> m(Cell::CreateByKey(key));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->BaseCellSKey(), Cell::SKEY);
  }
}

TEST_F(HCellVerTestUtilTest, ThePanelDescriptionFollowsTheTable) {
  panelfix::DescribingPanel panel;
  s_PanGenHelper gen(panel);
  // The recording panel keeps one entry per described control, in order, so the table below checks
  // the sequence as well as the labels.
  DescribeHCellVerTestUtilPanel(panel, gen);
  const struct {
    const char* kind;
    const char* label;
    const char* flag;  // the options path's last step, or the utility's path for a button
  } table[] = {
      {"btn", "HCellVerTestUtil Start!", "HCellVerTestUtil(f3731c44d43fbc12)"},
      {"group", "Stat Left", ""},
      {"bool", "GObj", "StatGObj"},
      {"bool", "Panel", "StatPan"},
      {"bool", "Materials", "StatMaterials"},
      {"group", "Stat Right", ""},
      {"bool", "SceneWraps", "StatSceneWraps"},
      {"group", "Helpers", ""},
      {"bool", "MouseRay", "MouseRay"},
      {"bool", "Wrap SnapBuff", "WrapSnapBuff"},
      {"group", "Stat Log", ""},
      {"btn", "Open Log File", "HCellVerTestUtil(f3731c44d43fbc12)"},
      {"bool", "Build", "LogBuild"},
      {"bool", "Undo", "LogUndo"},
      {"bool", "Wrap-Hierarchy", "LogWrapHierarchy"},
  };
  // Asserted, not expected, because the loop indexes calls by the table's size.
  ASSERT_EQ(panel.calls.size(), std::size(table));
  for (size_t i = 0; i < std::size(table); ++i) {
    const auto& c = panel.calls[i];
    EXPECT_EQ(c.kind, table[i].kind) << i;
    EXPECT_EQ(c.label, table[i].label) << i;
    EXPECT_EQ(c.cond, nullptr) << i;
    const std::string flag = table[i].flag;
    if (c.kind == "btn") EXPECT_EQ(c.path, flag);
    if (c.kind == "group") {
      EXPECT_EQ(c.path, "");
      EXPECT_TRUE(c.flag1 && c.flag2);
    }
    if (c.kind == "bool") {
      // rfind with position 0 tests for a prefix, so whatever follows the tag's key in the path is
      // left open.
      EXPECT_EQ(c.path.rfind("Opt(b6b7589b51233f08)->Global(43b8e31dca93b818)->" + flag + "(df95f7aa8d070204)", 0), 0u)
          << c.path;
      // Each switch must also be known to GlobalOpt by the same name; a negative index means it
      // was not found.
      EXPECT_GE(GlobalOpt::StatTagFind(flag.c_str()), 0) << flag;
    }
  }
}

}  // namespace h_cell_ver_test_util_test
