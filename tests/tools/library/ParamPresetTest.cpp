/*
 * Exercises the tool list of ShinglesPreset in its text form, in memory and in preset files. The
 * text cases pass a string through a scratch stream into LoadToolList, then check the result, the
 * item count and the selection; saving is checked against the exact text. The edit cases follow
 * the selection, an index into the list, as entries are added, refused and replaced. The last case
 * builds a small library in a temporary folder, reloads a saved preset from it and turns its
 * entries into shapes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/system/SysIO.h"
#include "foundation/text/BFile.h"
#include "host/LwElements.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/ShinglesPreset.h"

namespace param_preset_test {

// An allocation sized by a count read from a file fails at once under AddressSanitizer instead of
// passing unnoticed on a machine with memory to spare. The cap leaves room for the largest step a
// tool takes on purpose: the "Test" command's point store grows by 10,000,000 points (640 MB).
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=1024"; }

namespace {

// A scratch file holding text, rewound for reading.
struct TextFile {
  BFile b;
  explicit TextFile(const std::string& text = "") : b(tmpfile()) {
    fwrite(text.data(), 1, text.size(), b.file);
    rewind(b.file);
  }
  // Reading leaves the position at the end, so a load from the same stream needs another rewind
  // first.
  std::string All() {
    fflush(b.file);
    rewind(b.file);
    std::string s;
    // An int holds EOF apart from a byte of value 255, which a char could confuse.
    for (int c; (c = fgetc(b.file)) != EOF;) s += char(c);
    return s;
  }
};

// Any number can be given as the type, which lets a test store types that a load must turn into 7.
void AddItem(ShinglesPreset& p, const char* folder, const char* name, int type) {
  p.toolList.AddOwned(new PFile(folder, name, e_LibType(type)), 4);
}

WFILE Entry(const char* path) {
  WFILE f{};
  snprintf(f.path, sizeof(f.path), "%s", path);
  return f;
}

TEST(ParamPreset, ToolListWritesVersion2AndReadsEveryItemAsShingles) {
  ShinglesPreset empty;
  TextFile e;
  EXPECT_GE(empty.SaveToolList(e.b), 0);
  EXPECT_EQ(e.All(), "0\n-1\n");

  ShinglesPreset p;
  // The leading blank must survive the round trip, while type 3 is written as it is and read back
  // as 7.
  AddItem(p, " lead", "A.s3d", 3);
  AddItem(p, "Tiles", "", 9);
  p.selected.value.value = 1;
  TextFile t;
  p.SaveToolList(t.b);
  // Each string follows its length and one blank: " lead" has 5 characters, so two blanks stand
  // after the 5, and an empty name leaves "0 ". The last line is the selection.
  EXPECT_EQ(t.All(), "2\n5  lead\n5 A.s3d\n3\n0.000000\n5 Tiles\n0 \n9\n0.000000\n1\n");
  rewind(t.b.file);
  ShinglesPreset r;
  ASSERT_TRUE(r.LoadToolList(t.b, 2));
  ASSERT_EQ(r.toolList.count, 2);
  EXPECT_STREQ(r.toolList.items[0]->directory.Text(), " lead");
  EXPECT_EQ(int(r.toolList.items[0]->type), 7);
  EXPECT_EQ(int(r.toolList.items[1]->type), 7);
  EXPECT_TRUE(r.toolList.items[1]->name.IsEmpty());
  EXPECT_EQ(r.Selected(), 1);
}

TEST(ParamPreset, ToolListReadingAsATable) {
  // These lengths sit on both sides of the limits: a folder of 259 characters loads and one of 260
  // fails, a file name of 255 loads and one of 256 fails.
  const std::string f259(259, 'f'), f260(260, 'f'), n255(255, 'n'), n256(256, 'n');
  struct Case {
    const char* why;
    std::string text;
    int version;
    bool ok;
    int items, selected;  // selected before reading: 1
  };
  // Where the text breaks decides what survives. A bad count or string keeps the selection and the
  // items completed before it, while a bad type, reserved or selection line empties the list and
  // sets the selection to -1. A selection outside the list is no failure; it reads as -1.
  const Case cases[] = {
      {"version 1 keeps the selection", "1\n1 F\n1 N\n", 1, true, 1, 1},
      {"version 3 reads nothing", "1\n1 F\n1 N\n", 3, true, 0, 1},
      {"folder of 259", "1\n259 " + f259 + "\n1 N\n7\n0\n0\n", 2, true, 1, 0},
      {"folder of 260", "1\n260 " + f260 + "\n1 N\n7\n0\n0\n", 2, false, 0, 1},
      {"file of 255", "1\n1 F\n255 " + n255 + "\n7\n0\n0\n", 2, true, 1, 0},
      {"file of 256", "1\n1 F\n256 " + n256 + "\n7\n0\n0\n", 2, false, 0, 1},
      {"selected beyond the list", "2\n1 F\n1 N\n7\n0\n1 G\n1 M\n7\n0\n5\n", 2, true, 2, -1},
      {"selected below -1", "1\n1 F\n1 N\n7\n0\n-2\n", 2, true, 1, -1},
      {"count not a number", "x\n", 2, false, 0, 1},
      {"negative count", "-1\n", 2, false, 0, 1},
      {"empty file", "", 2, false, 0, 1},
      {"string cut: items so far stay", "2\n1 F\n1 N\n7\n0\n1 G\n", 2, false, 1, 1},
      {"string longer than the file", "1\n90 F\n", 2, false, 0, 1},
      {"type line missing: reset", "1\n1 F\n1 N\n", 2, false, 0, -1},
      {"reserved line not a number: reset", "1\n1 F\n1 N\n7\nzz\n", 2, false, 0, -1},
      {"selected line missing: reset", "1\n1 F\n1 N\n7\n0\n", 2, false, 0, -1},
      {"a number split by a blank: reset", "1\n1 F\n1 N\n7\n0. 0\n0\n", 2, false, 0, -1},
      {"a name longer than its length", "1\n1 FG\n1 N\n7\n0\n0\n", 2, false, 0, 1},
      {"count beyond a short file", "2000000000\n1 F\n1 N\n7\n0\n1 G\n1 M\n7\n0\n1\n", 2, false, 2, 1},
  };
  for (const auto& c : cases) {
    ShinglesPreset p;
    // The list is still empty, yet Selected() returns this 1 as stored, so an untouched selection
    // can be told from a reset one.
    p.selected.value.value = 1;
    TextFile t(c.text);
    EXPECT_EQ(p.LoadToolList(t.b, c.version), c.ok) << c.why;
    EXPECT_EQ(p.toolList.count, c.items) << c.why;
    EXPECT_EQ(p.Selected(), c.selected) << c.why;
  }
}

TEST(ParamPreset, ListEdits) {
  ShinglesPreset p;
  WFILE two = Entry("/N.s3d"), lfn = Entry("/L/F/N.s3d"), other = Entry("/L/G/M.s3d");
  // The path splits into an empty part and N.s3d, too few to give a folder; a longer path gives
  // its last two parts as folder and name.
  EXPECT_FALSE(p._AddListFile_unsafe(two, e_LibType(7), true));
  EXPECT_FALSE(p._ReplaceListFile_unsafe(lfn, e_LibType(7), true));  // nothing selected
  ASSERT_TRUE(p._AddListFile_unsafe(lfn, e_LibType(7), true));
  EXPECT_STREQ(p.toolList.items[0]->directory.Text(), "F");
  EXPECT_STREQ(p.toolList.items[0]->name.Text(), "N.s3d");
  EXPECT_EQ(p.Selected(), 0);
  ASSERT_TRUE(p._AddListFile_unsafe(other, e_LibType(7), true));
  EXPECT_EQ(p.Selected(), 1);
  // A refused duplicate leaves the list and the selection.
  EXPECT_FALSE(p._AddListFile_unsafe(lfn, e_LibType(7), true));
  EXPECT_EQ(p.toolList.count, 2);
  EXPECT_EQ(p.Selected(), 1);
  // Item 1 is selected, and putting F/N.s3d there would repeat item 0.
  EXPECT_FALSE(p._ReplaceListFile_unsafe(lfn, e_LibType(7), true));
  // With false a duplicate is accepted, so F/N.s3d now stands at 0 and 2, and the new one is
  // selected.
  EXPECT_TRUE(p._AddListFile_unsafe(lfn, e_LibType(7), false));
  EXPECT_EQ(p.Selected(), 2);
  // The first match wins, and the type is part of the comparison.
  EXPECT_EQ(p.FindListFile(PFile("F", "N.s3d", e_LibType(7))), 0);
  EXPECT_EQ(p.FindListFile(PFile("F", "N.s3d", e_LibType(8))), -1);
  WFILE z = Entry("/L/Z/Y.s3d");
  // The replacement goes to the selected index, 2, and takes its type from the argument.
  ASSERT_TRUE(p._ReplaceListFile_unsafe(z, e_LibType(6), true));
  EXPECT_STREQ(p.toolList.items[2]->directory.Text(), "Z");
  EXPECT_EQ(int(p.toolList.items[2]->type), 6);

  ShinglesPreset copy;
  copy.CopyToolList(p);
  EXPECT_TRUE(copy.loaded);
  EXPECT_EQ(copy.toolList.count, 3);
  EXPECT_EQ(copy.Selected(), 2);
  copy.Reset();
  EXPECT_EQ(copy.toolList.count, 0);
  EXPECT_EQ(copy.Selected(), -1);
  EXPECT_FALSE(copy.loaded);
  Container<DynamicString<char>> parts;
  // The text before the first slash and between the doubled ones counts as a part, the end after
  // the last slash does not: "", "a", "", "b".
  ParamPreset::DecomposePath(parts, "/a//b/");
  ASSERT_EQ(parts.count, 4);
  EXPECT_TRUE(parts.items[2]->IsEmpty());
}

TEST(ParamPreset, PresetFilesAndListShapes) {
  char tmpl[] = "/tmp/kelbo_psr_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  // LoadFile and AllocShapeFromList get only the root and add these folder names themselves,
  // ShingleRoof for presets and ShapeLibShingle for the list's shapes.
  mkdir((root + "/ShingleRoof").c_str(), 0700);
  mkdir((root + "/ShingleRoof/R").c_str(), 0700);
  mkdir((root + "/ShapeLibShingle").c_str(), 0700);
  mkdir((root + "/ShapeLibShingle/S").c_str(), 0700);
  // The unnamed stream closes at the end of the statement, so the file is complete before it is
  // read. Its one triangle is the single polygon counted below.
  std::ofstream(root + "/ShapeLibShingle/S/t.s3d")
      << "shape library 3D version 4\n0\n0\n1 1 1\n0 1\n0\n1\n3\n0 0 0\n1 0 0\n0 1 0\n-1\n3\n0\n1\n2\n0\n0\n-1\n-1\n"
         "0\n0\n0\n0\n0\n";

  ShinglesPreset p;
  AddItem(p, "S", "t.s3d", 7);
  AddItem(p, "S", "gone.s3d", 7);
  p.selected.value.value = 0;
  ASSERT_TRUE(p.SaveFile((root + "/ShingleRoof/R/a.psr").c_str()));
  ShinglesPreset r;
  ASSERT_TRUE(r.LoadFile(root.c_str(), "R", "a.psr"));
  EXPECT_EQ(r.state, 1);
  EXPECT_FALSE(r.IsDirty());
  EXPECT_EQ(r.toolList.count, 2);
  // A bad value line fails the load and changes nothing.
  std::ofstream(root + "/ShingleRoof/R/b.psr") << "version 2\n1\n1 S\n5 t.s3d\nbad\n0\n0\n";
  EXPECT_FALSE(r.LoadFile(root.c_str(), "R", "b.psr"));
  EXPECT_EQ(r.toolList.count, 2);
  EXPECT_EQ(r.Selected(), 0);

  LwElements el;
  std::unique_ptr<Shape> s(r.AllocShapeFromList(0, root.c_str(), &el));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->loaded);
  EXPECT_EQ(s->PolysMP()->pols.count, 1);
  // An entry whose file is missing still gives an object, so a caller has to check loaded as well
  // as null. Null is the answer to an index outside the list, here 2 and -1.
  std::unique_ptr<Shape> missing(r.AllocShapeFromList(1, root.c_str(), &el));
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->loaded);
  EXPECT_EQ(r.AllocShapeFromList(2, root.c_str(), &el), nullptr);
  EXPECT_EQ(r.AllocShapeFromList(-1, root.c_str(), &el), nullptr);
  std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace

}  // namespace param_preset_test
