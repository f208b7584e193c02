/*
 * Checks that a parametric object keeps three things in step: the entries and pick of its shingle
 * preset, the shapes loaded for those entries, and the current file of the shape library. The
 * fixture writes real shape and preset files, registers one record with each library and parks the
 * shape library on T/x.s3d, which no preset names, so that a move of it shows. A test makes a
 * preset file current, lets the object import it, and then compares shapes by file name or pointer
 * and the library by folder and file.
 */
#include "document/ParamObj.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/LwElements.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/LibraryRoot.h"
#include "tools/library/Shape3D.h"
#include "tools/library/Shape3DGolden.h"
#include "tools/roofs/ShinglesPreset.h"

namespace param_obj_test {

namespace {

using S = DynamicString<char>;

// The concrete kind a test needs: it owns a shingle preset and leaves the list-file operations
// to the tests, which change the preset directly.
class TestParamObj : public _ParamObj {
 public:
  TestParamObj(Elements& el, BShapeLibrary* presets, BShapeLibrary* shapesLib)
      : _ParamObj(el, presets, shapesLib, nullptr) {
    preset = new ShinglesPreset();
  }
  explicit TestParamObj(Elements& el) : _ParamObj(el) { preset = new ShinglesPreset(); }
  ~TestParamObj() override { delete preset; }
  bool AddListFile(WFILE&, e_LibType) override { return false; }
  bool ReplaceListFile(WFILE&, e_LibType) override { return false; }
  bool RemoveListFile() override { return false; }
};

// Five shingle shapes a..e in folder S and x in folder T; presets in folder P: "five" (five
// entries a..e, entry 1 picked), "nopick" (the same, none picked), "empty" (no entries) and
// "bad" (unreadable).
class ParamObjTest : public LibraryRootTest {
 protected:
  LwElements el;
  BShapeLibrary presetLib, shapeLib;
  // The libraries get these records by address, and Current reads the folder and file indices back
  // from here after a move. The 10 and the 7 match the libDesc entries and the e_LibType casts
  // used below.
  st_LIB_OPTIONS presetRec{1, 10, 0, -1, 0, 0, 2, 256}, shapeRec{1, 7, 0, -1, 0, 0, 2, 256};
  const std::vector<std::string> names{"a.s3d", "b.s3d", "c.s3d", "d.s3d", "e.s3d"};
  // Declared after the store and the libraries, whose addresses it takes, so it is destroyed
  // before them.
  TestParamObj obj{el, &presetLib, &shapeLib};

  void SetUp() override {
    LibraryRootTest::SetUp();
    const std::string shapes = root + libDesc[7].folder, presets = root + libDesc[10].folder;
    ASSERT_EQ(std::system(("mkdir -p '" + shapes + "/S' '" + shapes + "/T' '" + presets + "/P'").c_str()), 0);
    // The files have the same content, so a shape can be told from another just by the name it was
    // loaded under.
    for (const std::string& n : names) std::ofstream(shapes + "/S/" + n) << kGolden;
    std::ofstream(shapes + "/T/x.s3d") << kGolden;
    WritePreset(presets + "/P/five.psr", 5, 1);
    WritePreset(presets + "/P/nopick.psr", 5, -1);
    WritePreset(presets + "/P/empty.psr", 0, -1);
    std::ofstream(presets + "/P/bad.psr") << "garbage\n";
    for (auto [lib, rec] : {std::pair{&presetLib, &presetRec}, std::pair{&shapeLib, &shapeRec}}) {
      lib->IniElemRootPathNotify(&el, root.c_str(), SSlave<Cell>());
      lib->libTable.Add(rec, 16);
      lib->ChangeLibIndex_LOCK(0, true);
    }
    ASSERT_EQ(shapeLib.ChangeFileIndex_LOCK(e_LibType(7), S("T"), S("x.s3d")), 0);
  }
  // The entries take their names from the front of the five, so the count must not exceed 5. A
  // pick of -1 stands for no choice.
  void WritePreset(const std::string& path, int entries, int pick) {
    ShinglesPreset p;
    for (int i = 0; i < entries; ++i) p.toolList.AddOwned(new PFile("S", names[i].c_str(), e_LibType(7)), 8);
    p.selected.value.value = pick;
    ASSERT_TRUE(p.SaveFile(path.c_str()));
  }
  // Makes the preset file current and imports it.
  void Import(const char* file) {
    ASSERT_EQ(presetLib.ChangeFileIndex_LOCK(e_LibType(10), S("P"), S(file)), 0);
    obj.ImportPreset();
  }
  // The shape library's current folder and file.
  std::string Current() const {
    return std::string(shapeLib.dirs.items[shapeRec.dirIndex]->name) + "/" + shapeLib.files.items[shapeRec.fileIndex]->name;
  }
  static std::string FileOf(const Shape* s) { return s ? s->identifier.name.Text() : "(none)"; }
};

TEST_F(ParamObjTest, ImportLoadsOneShapePerEntryAndTheShapeLibraryFollowsThePick) {
  Import("five.psr");
  ASSERT_EQ(obj.shapes.count, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(FileOf(obj.shapes.items[i]), names[i]);
    EXPECT_TRUE(obj.shapes.items[i]->loaded) << names[i];
  }
  EXPECT_EQ(obj.GetSelListShapeP(), obj.shapes.items[1]);
  EXPECT_EQ(Current(), "S/b.s3d");
  CSys<double> cs;
  EXPECT_FALSE(obj.CalcObjCSys(cs));
}

TEST_F(ParamObjTest, SetListIndexPicksByRemainderAndMovesTheLibraryOnlyForAShapeIndex) {
  Import("five.psr");
  struct Case { int index, pick; const char* library; };
  // With five entries, 7 picks 7 % 5 = 2, but 7 is no shape index, so the library stays on d. The
  // remainder keeps its sign: -7 gives -2, which selects no shape and leaves the library on a.
  for (Case c : {Case{3, 3, "S/d.s3d"}, Case{7, 2, "S/d.s3d"}, Case{0, 0, "S/a.s3d"}, Case{-1, -1, "S/a.s3d"},
                 Case{-7, -2, "S/a.s3d"}, Case{4, 4, "S/e.s3d"}}) {
    obj.SetListIndex(c.index);
    EXPECT_EQ(obj.preset->Selected(), c.pick) << c.index;
    EXPECT_EQ(Current(), c.library) << c.index;
    EXPECT_EQ(obj.GetSelListShapeP(), c.pick >= 0 ? obj.shapes.items[c.pick] : nullptr) << c.index;
  }
}

TEST_F(ParamObjTest, WithoutPickImportRebuildsTheShapesButLeavesTheLibrary) {
  Import("nopick.psr");
  EXPECT_EQ(obj.shapes.count, 5);
  EXPECT_EQ(obj.GetSelListShapeP(), nullptr);
  EXPECT_EQ(Current(), "T/x.s3d");
}

TEST_F(ParamObjTest, APresetWithoutEntriesLeavesNoShapesAndThePick) {
  Import("five.psr");
  Import("empty.psr");
  EXPECT_EQ(obj.shapes.count, 0);
  // With no entries there is nothing to divide by, so the pick stays at the -1 from the file.
  obj.SetListIndex(3);
  EXPECT_EQ(obj.preset->Selected(), -1);
  EXPECT_EQ(obj.GetSelListShapeP(), nullptr);
  EXPECT_EQ(Current(), "S/b.s3d");
}

TEST_F(ParamObjTest, NoLoadedPresetChangesNothing) {
  Import("five.psr");
  // The same address after the failed import shows that the shape was kept, not loaded again.
  const Shape* first = obj.shapes.items[0];
  Import("bad.psr");
  ASSERT_EQ(obj.shapes.count, 5);
  EXPECT_EQ(obj.shapes.items[0], first);
  EXPECT_EQ(obj.preset->Selected(), 1);

  TestParamObj bare(el);  // the short form's links stay null
  bare.ImportPreset();
  bare.SetListIndex(2);
  EXPECT_EQ(bare.shapes.count, 0);
}

TEST_F(ParamObjTest, ReplaceAndAddTouchOnlyShapesOfExistingEntries) {
  Import("five.psr");
  std::vector<const Shape*> before(obj.shapes.items, obj.shapes.items + 5);
  // -1 and 5 lie just outside the entries 0 to 4.
  for (int entry : {-1, 5}) {
    obj.ReplaceListShape(entry);
    obj.AddListShape(entry);
  }
  ASSERT_EQ(obj.shapes.count, 5);
  EXPECT_EQ(std::vector<const Shape*>(obj.shapes.items, obj.shapes.items + 5), before);

  // Renaming the entry alone loads nothing; the replace call reads the new name and rebuilds shape
  // 2, while its neighbours keep their addresses.
  obj.preset->toolList.items[2]->name.SetString("e.s3d");
  obj.ReplaceListShape(2);
  EXPECT_EQ(FileOf(obj.shapes.items[2]), "e.s3d");
  EXPECT_TRUE(obj.shapes.items[2]->loaded);
  EXPECT_EQ(obj.shapes.items[1], before[1]);
  EXPECT_EQ(obj.shapes.items[3], before[3]);
}

}  // namespace

}  // namespace param_obj_test
