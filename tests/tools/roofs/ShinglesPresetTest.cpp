/*
 * Checks that a roof shingle preset survives its trips to a text file and to a tag cell and back.
 * The file tests write text to a scratch file or to the path the preset's identifier renders, load
 * it, and compare values with a filled or a fresh preset, so both lost and left-over values show.
 * Bad input has to fail without changing the target. The later tests change process-wide state,
 * the globalm pointer and the numeric locale, which has to be put back for whatever runs next.
 */
#include "tools/roofs/ShinglesPreset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "plugin/RegisterAllCells.h"

namespace shingles_preset_test {

namespace {

// A file that cannot be opened gives an empty string, so the caller's text comparison is what
// fails.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file in the scratch folder of this test, holding text.
struct ScratchFile {
  std::string path;
  explicit ScratchFile(const char* name) : path(std::string(testing::TempDir()) + name) {}
  // Runs also when an ASSERT leaves the test early, so no file stays behind for the next run.
  ~ScratchFile() { std::remove(path.c_str()); }
  bool Load(ShinglesPreset& p, const std::string& text) const {
    // The unnamed stream closes at the end of this statement, so the text is on disk before fopen.
    // Binary mode keeps each newline a single byte.
    std::ofstream(path, std::ios::binary) << text;
    FILE* f = std::fopen(path.c_str(), "rb");
    const bool ok = p.LoadStream(f);
    // LoadStream leaves the stream open; closing it is the caller's job.
    std::fclose(f);
    return ok;
  }
};

// Every number distinct, flags both set, one list entry picked.
void Fill(ShinglesPreset& p) {
  p.toolList.AddOwned(new PFile("Tiles", "Flat tile.s3d", e_LibType(7)), 2);
  p.selected.value.value = 0;
  p.flags = 3;
  // Gives -0.75, -0.5, -0.25, 0 and so on up to 2.5. Quarters are exact both in binary and in six
  // decimals, so a round trip can be compared with plain equality.
  for (int i = 0; i < ShinglesPreset::NUMBER_COUNT; ++i) p.Number(i) = 0.25 * (i + 1) - 1;
}

// Lists are compared by count and selection alone, and loaded is not compared; tests that care
// about entry names or loaded check them separately.
void ExpectSameValues(const ShinglesPreset& a, const ShinglesPreset& b, const char* why) {
  EXPECT_EQ(a.flags, b.flags) << why;
  for (int i = 0; i < ShinglesPreset::NUMBER_COUNT; ++i) EXPECT_EQ(a.Number(i), b.Number(i)) << why << " " << i;
  EXPECT_EQ(a.toolList.count, b.toolList.count) << why;
  EXPECT_EQ(a.Selected(), b.Selected()) << why;
}

TEST(ShinglesPreset, EmptyPresetWritesEighteenLinesAndReadsBackEqual) {
  ScratchFile file("empty.psr");
  ShinglesPreset p;
  EXPECT_EQ(int(p.identifier.type), 10);
  ASSERT_TRUE(p.SaveFile(file.path.c_str()));
  // The order is version, entry count, selection and flags, and then the 14 numbers.
  std::string expected = "version 2\n0\n-1\n0\n";
  for (int i = 0; i < 14; ++i) expected += "0.000000\n";
  EXPECT_EQ(ReadAll(file.path), expected);

  ShinglesPreset r;
  // Loading over a filled preset proves that the old entry, flags and numbers are replaced, not
  // merged.
  Fill(r);
  ASSERT_TRUE(file.Load(r, expected));
  ExpectSameValues(r, p, "empty");
  EXPECT_TRUE(r.loaded);
}

TEST(ShinglesPreset, FullPresetRoundTripsAndCopies) {
  ScratchFile file("full.psr");
  ShinglesPreset p;
  Fill(p);
  ASSERT_TRUE(p.SaveFile(file.path.c_str()));
  const std::string text = ReadAll(file.path);
  // Selection 0, flags 3 and the first two numbers of Fill, in file order.
  EXPECT_NE(text.find("\n0\n3\n-0.750000\n-0.500000\n"), std::string::npos) << text;
  ShinglesPreset r;
  ASSERT_TRUE(file.Load(r, text));
  ExpectSameValues(r, p, "read back");
  EXPECT_STREQ(r.toolList.items[0]->name.Text(), "Flat tile.s3d");

  ShinglesPreset c;
  c.Copy(&p);
  ExpectSameValues(c, p, "copy");
  EXPECT_TRUE(c.loaded);
  c.Reset();
  ExpectSameValues(c, ShinglesPreset(), "reset");
}

// Version 1 has no flags line, and any other version than 1 and 2, or any line that does not
// hold its value, fails the load and leaves the preset as it was.
TEST(ShinglesPreset, ReadingAsATable) {
  std::vector<std::string> lines = {"version 2", "0", "-1", "1"};
  // Numbers 0.5 to 13.5 take indexes 4 to 17, so lines[i + 4] belongs to Number(i).
  for (int i = 0; i < 14; ++i) lines.push_back(std::to_string(i) + ".5");
  auto join = [](const std::vector<std::string>& ls, size_t n) {
    std::string s;
    for (size_t i = 0; i < n && i < ls.size(); ++i) s += ls[i] + "\n";
    return s;
  };
  const std::string full = join(lines, lines.size());
  struct Case {
    std::string why, text;
    bool ok, changed;
  };
  // The substr calls cut full down to its 14 number lines. In version 1 an entry is a directory
  // line and a name line, each a length, a space and the text, and the numbers follow the last
  // entry directly. 4294967296 is 2^32, which would wrap to 0 if cut to 32 bits. The comma stands
  // in the last number, after 13 good ones, and nan takes the place of 2.5.
  std::vector<Case> cases = {
      {"version 2", full, true, true},
      {"version 1 of two entries",
       "version 1\n2\n1 A\n3 a b\n0 \n3 c.d\n" + full.substr(full.find("\n0.5\n") + 1), true, true},
      {"version 3", "version 3\n0\n-1\n", false, false},
      {"no version line", "", false, false},
      {"flags line a letter", join(lines, 3) + "x\n" + full.substr(full.find("\n0.5\n") + 1), false, false},
      {"flags line beyond int32", join(lines, 3) + "4294967296\n" + full.substr(full.find("\n0.5\n") + 1),
       false, false},
      {"a number with a comma", join(lines, 17) + "0,5\n", false, false},
      {"a number that is not finite",
       join(lines, 6) + "nan\n" + join(std::vector<std::string>(lines.begin() + 7, lines.end()), 99), false,
       false},
  };
  // Cut after each line from the flags to the thirteenth number.
  for (size_t n = 3; n <= 16; ++n) cases.push_back({"cut after line " + std::to_string(n + 1), join(lines, n + 1), false, false});
  ScratchFile file("table.psr");
  for (const Case& c : cases) {
    ShinglesPreset p, before;
    Fill(p);
    Fill(before);
    // Cleared so that a true value afterwards can only come from the load.
    p.loaded = false;
    EXPECT_EQ(file.Load(p, c.text), c.ok) << c.why;
    EXPECT_EQ(p.loaded, c.ok) << c.why;
    if (!c.changed) {
      // Holds even when good lines came before the bad one, so values may not be stored as they
      // are read.
      ExpectSameValues(p, before, c.why.c_str());
      continue;
    }
    for (int i = 0; i < 14; ++i) EXPECT_EQ(p.Number(i), i + 0.5) << c.why;
  }
  // Version 1 keeps the flags it had and reads both names.
  ShinglesPreset v1;
  Fill(v1);
  // Picks the version 1 text by position, so it has to stay second in cases.
  ASSERT_TRUE(file.Load(v1, cases[1].text));
  EXPECT_EQ(v1.flags, 3);
  // Fill had put in one entry; 2 and not 3 shows that the list is replaced.
  ASSERT_EQ(v1.toolList.count, 2);
  EXPECT_STREQ(v1.toolList.items[0]->name.Text(), "a b");
  // The line "0 " is an empty directory, not a missing one.
  EXPECT_TRUE(v1.toolList.items[1]->directory.IsEmpty());
  ShinglesPreset v2;
  ASSERT_TRUE(file.Load(v2, full));
  EXPECT_EQ(v2.flags, 1);
}

// A preset file that opens but does not read is named in an error box, and the preset keeps what
// it had; a missing file says nothing (its callers know it by the result).
TEST(ShinglesPreset, ADamagedFileIsNamed) {
  memhost::Host host;
  const LwGlobalFunc old = globalm;
  // Messages raised through globalm now land in host.messages, where the test can count them.
  globalm = &memhost::Host::Global;
  ShinglesPreset p;
  EXPECT_FALSE(p.LoadFile(host.home.c_str(), "Roof", "bad.psr"));
  EXPECT_TRUE(host.messages.empty());
  Path<char> path;
  // Relies on the failed load having left folder and name in p.identifier. The rendered path has
  // to be the one LoadFile opens, because the cases are written there.
  p.identifier.RenderAbsPath(path, host.home.c_str());
  std::filesystem::create_directories(std::filesystem::path(path.Text()).parent_path());
  std::string numbers;
  // Valid numbers, so in the cases that use them only the count or the word can be at fault. The
  // count of 10^9 is followed by just 16 lines.
  for (int i = 0; i < ShinglesPreset::NUMBER_COUNT; ++i) numbers += "1.5\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"truncated", "version 2\n0\n-1\n1\n1.5\n"},
      {"garbage", "\x7f\x01 shingles?\n"},
      {"a count of 10^9", "version 2\n1000000000\n-1\n1\n" + numbers},
      {"a count of -2", "version 2\n-2\n-1\n1\n" + numbers},
      {"a word for a number", "version 2\n0\n-1\n1\nwide\n" + numbers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path.Text(), std::ios::binary) << c.text;
    // Without this, messages of earlier cases would break the count of one below.
    host.messages.clear();
    ShinglesPreset q;
    Fill(q);
    EXPECT_FALSE(q.LoadFile(host.home.c_str(), "Roof", "bad.psr"));
    // ASSERT, because the next lines index the first message.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, "error");
    EXPECT_EQ(host.messages[0].line1, std::string(LIB_FILE_DAMAGED));
    EXPECT_EQ(host.messages[0].line2, std::string(path.Text()));
    ShinglesPreset filled;
    Fill(filled);
    ExpectSameValues(q, filled, c.what);
  }
  // host ends with this test, so the pointer must not go on leading to it.
  globalm = old;
  EXPECT_EQ(host.Failures(), "");
}

TEST(ShinglesPreset, NumbersIgnoreTheProcessLocale) {
  // Any installed locale whose decimal mark is a comma shows it; without one this checks C alone.
  const char* comma[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "C.UTF-8"};
  // Copied, because later setlocale calls may overwrite the returned string.
  std::string old = setlocale(LC_NUMERIC, nullptr);
  // setlocale returns null and changes nothing for a locale that is not installed, so the first
  // one accepted stays in force.
  for (const char* l : comma)
    if (setlocale(LC_NUMERIC, l)) break;
  ScratchFile file("locale.psr");
  ShinglesPreset p;
  p.OverlayX = 0.5;
  ASSERT_TRUE(p.SaveFile(file.path.c_str()));
  const std::string text = ReadAll(file.path);
  ShinglesPreset r;
  const bool ok = file.Load(r, text);
  // Restored before the results are checked. Under a comma locale, plain printf would write
  // 0,500000 and strtod would stop at the point and read 0.
  setlocale(LC_NUMERIC, old.c_str());
  EXPECT_NE(text.find("\n0.500000\n"), std::string::npos);
  EXPECT_TRUE(ok);
  EXPECT_EQ(r.OverlayX, 0.5);
}

TEST(ShinglesPresetCell, TagsDefaultsAndExchange) {
  StartupProgramTables();  // value classes are told by the class table
  std::unique_ptr<Cell> made(Cell::CreateByKey(ShinglesPresetCell::SKEY));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->CellName(), "ShinglesPresetCell");
  EXPECT_EQ(made->BaseCellSKey(), HCell::SKEY);
  ShinglesPresetCell cell;
  ASSERT_EQ(cell.tags.count, 16);
  const char* names[] = {"Scaling",     "OverlayYFix",  "OverlayX",    "DriftX",       "OverhangX",    "OverlayY",
                         "OverhangY",   "OverlayTop",   "OverhangTop", "OffsetTop",    "OverlaySlope", "OffsetSlope",
                         "OverlayBarge", "OverhangBarge", "OffsetBarge", "InnerOffset"};
  for (int i = 0; i < 16; ++i) {
    EXPECT_STREQ(cell.TagAt(i)->name.Text(), names[i]);
    EXPECT_EQ(ShinglesPresetCell::StatTagFind(names[i]), i);
    // Tags 0 and 1 are the booleans, which travel as the preset's flags; the other 14 are its
    // numbers. DriftX, at index 3, is the one number not held in a DistCell.
    const bool boolean = i < 2;
    EXPECT_EQ(TagValueAs<BoolCell>(cell, i) != nullptr, boolean) << names[i];
    EXPECT_EQ(TagValueAs<DistCell>(cell, i) != nullptr, !boolean && i != 3) << names[i];
  }
  // The start of several names, but a tag is found by its whole name only.
  EXPECT_EQ(ShinglesPresetCell::StatTagFind("Overlay"), -1);
  // The constructor has already made the tags; a second call must not add another 16.
  cell.AllocTags();
  EXPECT_EQ(cell.tags.count, 16);

  ShinglesPreset p, back;
  Fill(p);
  back.toolList.AddOwned(new PFile("K", "k.s3d", e_LibType(7)), 1);
  // Cleared first, so that the marks seen next come from Import. They are cleared again before
  // Export, which must only read.
  for (int i = 0; i < 16; ++i) cell.TagAt(i)->flags &= ~Tag::FLAG_DIRTY;
  cell.Import(p);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(cell.TagAt(i)->flags & Tag::FLAG_DIRTY) << i;
  for (int i = 0; i < 16; ++i) cell.TagAt(i)->flags &= ~Tag::FLAG_DIRTY;
  cell.Export(back);
  EXPECT_EQ(back.flags, 3);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(back.Number(i), p.Number(i));
  EXPECT_EQ(back.toolList.count, 1);  // the list is not the cell's
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(cell.TagAt(i)->flags & Tag::FLAG_DIRTY) << i;

  // Only the overlay fix: bit 1 alone.
  p.flags = 2;
  cell.Import(p);
  cell.Export(back);
  EXPECT_EQ(back.flags, 2);
  cell.DefaultTags();
  cell.Export(back);
  EXPECT_EQ(back.flags, 0);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(back.Number(i), 0);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(cell.TagAt(i)->flags & Tag::FLAG_DIRTY) << i;
}

}  // namespace

}  // namespace shingles_preset_test
