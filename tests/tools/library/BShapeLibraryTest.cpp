/*
 * Checks a shape library against real folders and files on a temporary preset root, from listing
 * and lazy loading through selection, saving and deleting to the loading thread. The fixture keeps
 * the option records; Open hands their addresses to the library, gives it the root and selects a
 * record, which scans that type's folder. After that the tests compare three things that have to
 * agree: the record's indices, the parallel file and preset lists, and what lies on disk. Dialog
 * answers are queued before the call that asks, and the messages the host collected are counted
 * afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cells/Cell.h"
#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "memhost/Host.h"
#include "memhost/Panels.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "cells/ValueCells.h"
#include "tools/framework/Constr.h"
#include "tools/library/BShapeLibrary.h"
#include "view/Hnd.h"
#include "tools/library/Shape1D2D.h"
#include "tools/library/Shape3D.h"
#include "tools/library/Shape3DGolden.h"
#include "tools/library/LibraryRoot.h"

namespace b_shape_library_test {

namespace {

// A valid shape file whose third line is the part kind.

std::string ShapeText(int partKind) {
  // Searching from just past the first line break finds the second one, so a is the start of the
  // third line and b the break that ends it. The tail from b keeps that break, and only the number
  // between the two is exchanged.
  std::string s = kGolden;
  const size_t a = s.find('\n', s.find('\n') + 1) + 1;
  const size_t b = s.find('\n', a);
  return s.substr(0, a) + std::to_string(partKind) + s.substr(b);
}

// Binary mode writes the line breaks as given. The stream closes when the function returns, so the
// text is on disk before a library scans the folder.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A library on a temporary preset root with the stand-in host's message boxes.
class ShapeLibraryTest : public LibraryRootTest {
 protected:
  // Declared before lib, so it is destroyed after the library that was given its address.
  LwElements el;
  BShapeLibrary lib;
  std::vector<st_LIB_OPTIONS> records;

  // The library table stores addresses of these records. Reserving eight slots keeps the addresses
  // valid while a test adds up to eight records; a reallocation would leave the table pointing at
  // freed memory.
  void SetUp() override {
    LibraryRootTest::SetUp();
    records.reserve(8);
  }
  // No separator is added between root and folder, so the folder text has to bring its own.
  std::string TypeDir(int type) const { return root + libDesc[type].folder; }
  // Creates missing parents too, so one call builds a nested tree. The assertion ends only this
  // helper on failure, not the calling test.
  void MakeDir(const std::string& p) { ASSERT_EQ(std::system(("mkdir -p '" + p + "'").c_str()), 0); }
  // Adds a record of the type and shows it.
  void Open(std::vector<int> types, int show = 0) {
    // The second value is the library type. Every record exists before the first address is handed
    // out below.
    for (int t : types) records.push_back(st_LIB_OPTIONS{1, t, 0, -1, 0, 0, 2, 256});
    // The notification resets the library's current record, so selecting one has to come after it.
    // It leaves the table alone: a later call needs only a new ChangeLibIndex_LOCK.
    lib.IniElemRootPathNotify(&el, root.c_str(), SSlave<Cell>());
    for (auto& r : records) lib.libTable.Add(&r, 16);
    lib.ChangeLibIndex_LOCK(show, true);
  }
  std::vector<std::string> DirNames() const {
    std::vector<std::string> v;
    for (int i = 0; i < lib.dirs.count; ++i) v.push_back(lib.dirs.items[i]->name);
    return v;
  }
  // Messages pile up over a test, so the result is a running total: a second report of the same
  // text is expected as 2, not 1.
  size_t Errors(const std::string& text) const {
    size_t n = 0;
    for (const auto& m : host.messages)
      if (m.kind == "error" && m.line1 == text) ++n;
    return n;
  }
};

// Three files at two depths below one type folder: the folder list has to name the parent first,
// and the file list for the first folder has to include what lies under B.
TEST_F(ShapeLibraryTest, FoldersListEachFolderBeforeThoseBelowAndFilesReachIntoSubfolders) {
  MakeDir(TypeDir(2) + "/A/B");
  WriteAll(TypeDir(2) + "/A/a.s3d", ShapeText(1));
  WriteAll(TypeDir(2) + "/A/B/b.s3d", ShapeText(1));
  WriteAll(TypeDir(2) + "/A/B/c.s1d", "x");
  Open({2});
  EXPECT_EQ(DirNames(), (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(lib.files.count, 3);  // every mask, whatever the type
  EXPECT_EQ(lib.presets.count, 3);
  EXPECT_STREQ(lib.files.items[0]->name, "c.s1d");  // the masks' order: ".s1d" first
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lib.presets.items[i], nullptr);  // names only

  // A ".s1d" file loads as a 3D shape and fails but keeps its slot.
  EXPECT_TRUE(lib.IsPresetValid(0));
  ASSERT_NE(lib.presets.items[0], nullptr);
  // IsPresetValid returned true although loading failed. It tells that the slot exists and has
  // been tried; whether the shape is usable is read from state.
  EXPECT_NE(lib.presets.items[0]->state, 1);
  EXPECT_TRUE(lib.IsPresetValid(1));
  EXPECT_EQ(lib.presets.items[1]->state, 1);
  EXPECT_NE(dynamic_cast<Shape3D*>(lib.presets.items[1]), nullptr);
  // With three files the valid slots are 0 to 2, so 3 is the first index past the end.
  EXPECT_FALSE(lib.IsPresetValid(3));
  EXPECT_FALSE(lib.IsPresetValid(-1));
}

// Starts with an empty table, where selecting a record must leave none current, then moves through
// two records with indices on both sides of the range.
TEST_F(ShapeLibraryTest, LibraryIndexWrapsAndAnEmptyTableKeepsNoRecord) {
  lib.ChangeLibIndex_LOCK(0, true);
  EXPECT_EQ(lib.cur, nullptr);
  EXPECT_FALSE(lib.IsPresetValid(0));
  // The argument is written as well as read: 7 must come back as -1 when there is nothing to show.
  int index = 7;
  EXPECT_EQ(lib.ShapeM(index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(lib.GetPresetMP(), nullptr);

  MakeDir(TypeDir(3) + "/W");
  MakeDir(TypeDir(4) + "/D");
  Open({3, 4});
  EXPECT_EQ(lib.cur, &records[0]);
  lib.ChangeLibIndex_LOCK(1, true);
  EXPECT_EQ(DirNames(), std::vector<std::string>{"D"});
  // A negative index lands on the first record. A floored modulo would differ: -3 over two records
  // would give 1.
  lib.ChangeLibIndex_LOCK(-3, true);
  EXPECT_EQ(lib.cur, &records[0]);
  // One past the end wraps to the start: 2 over two records is 0.
  lib.ChangeLibIndex_LOCK(2, true);
  EXPECT_EQ(lib.cur, &records[0]);
  EXPECT_EQ(DirNames(), std::vector<std::string>{"W"});
  lib.ChangeDirIndex_LOCK(1);  // equal to the folder count
  EXPECT_EQ(records[0].dirIndex, 0);
  // Announcing the root again drops the current record even though the table still holds both.
  lib.IniElemRootPathNotify(&el, root.c_str(), SSlave<Cell>());
  EXPECT_EQ(lib.cur, nullptr);
}

// The "ExLibType" link chooses the record: only an integer cell moves it; the preset refresh
// changes nothing.
TEST_F(ShapeLibraryTest, RefreshFromTagsFollowsTheLinkedLibraryType) {
  MakeDir(TypeDir(3) + "/W");
  MakeDir(TypeDir(4) + "/D");
  Open({3, 4});
  lib.RefreshFromTags();  // nothing linked
  EXPECT_EQ(lib.cur, &records[0]);

  HCell owner;
  Tag* text = owner.AddTag("Text", new StringCell());
  Tag* type = owner.AddTag("Type", new IntCell());
  // A reference to the tag's own target, so each assignment to link below relinks the library
  // without another lookup.
  auto& link = static_cast<ExTag*>(lib.tags.items[BShapeLibrary::TAG_EX_LIB_TYPE])->target;
  link = text;
  lib.RefreshFromTags();
  EXPECT_EQ(lib.cur, &records[0]) << "a text is no library type";
  link = type;
  // The value is a position in the table, not a type number: 1 picks records[1], whose library
  // type is 4.
  static_cast<IntCell*>(type->value.object)->value = 1;
  lib.RefreshFromTags();
  EXPECT_EQ(lib.cur, &records[1]);
  EXPECT_EQ(DirNames(), std::vector<std::string>{"D"}) << "the folders of the chosen type, rescanned";

  const int presets = lib.PresetCount();
  lib.RefreshPresets_LOCK();
  EXPECT_EQ(lib.cur, &records[1]);
  EXPECT_EQ(lib.PresetCount(), presets);
}

// A search by type, folder and name returns the position of the matching record and selects
// record, folder and file together. All three parts must match, otherwise the result is -1.
TEST_F(ShapeLibraryTest, FindsFilesByTypeFolderAndNameOrByPath) {
  MakeDir(TypeDir(3) + "/W1");
  MakeDir(TypeDir(3) + "/W2");
  MakeDir(TypeDir(4) + "/D");
  WriteAll(TypeDir(3) + "/W2/x.s3d", ShapeText(0));
  WriteAll(TypeDir(3) + "/W2/y.s3d", ShapeText(0));
  WriteAll(TypeDir(4) + "/D/y.s3d", ShapeText(0));
  Open({3, 2, 4});
  using S = DynamicString<char>;
  // The table order is 3, 2, 4, so type 4 is found at position 2.
  EXPECT_EQ(lib.ChangeFileIndex_LOCK(e_LibType(4), S("D"), S("y.s3d")), 2);
  EXPECT_EQ(lib.cur, &records[2]);
  EXPECT_EQ(lib.ChangeFileIndex_LOCK(e_LibType(3), S("W2"), S("y.s3d")), 0);
  // Compared by name through the stored index, because the order in which the file system lists x
  // and y is not fixed.
  EXPECT_STREQ(lib.files.items[records[0].fileIndex]->name, "y.s3d");
  EXPECT_EQ(lib.ChangeFileIndex_LOCK(e_LibType(3), S("W2"), S("none.s3d")), -1);
  // No record has type 5, so the search fails although such a folder and file exist under type 3.
  EXPECT_EQ(lib.ChangeFileIndex_LOCK(e_LibType(5), S("W2"), S("y.s3d")), -1);

  // By path: found in a later folder, else the indices and the lists come back.
  lib.ChangeLibIndex_LOCK(0, true);
  // The file system may list either folder first, so W2 is looked up by name. 1 - w2 is then the
  // other one, W1, which holds no files.
  const int w2 = std::string(lib.dirs.items[0]->name) == "W2" ? 0 : 1;
  records[0].dirIndex = 1 - w2;
  // Writing dirIndex directly leaves the lists as they were; this call reads them again for the
  // new folder.
  lib.RefreshLibDirFile_LOCK();
  EXPECT_EQ(lib.files.count, 0);
  EXPECT_FALSE(lib.ChangeFileIndex_LOCK(S((TypeDir(3) + "/W2/z.s3d").c_str())));
  EXPECT_EQ(records[0].dirIndex, 1 - w2);
  EXPECT_EQ(lib.files.count, 0);
  EXPECT_TRUE(lib.ChangeFileIndex_LOCK(S((TypeDir(3) + "/W2/x.s3d").c_str())));
  EXPECT_EQ(records[0].dirIndex, w2);
  EXPECT_STREQ(lib.files.items[records[0].fileIndex]->name, "x.s3d");
}

// Walks one folder from five files down to none. The return value does not tell whether something
// was deleted: a refusal with a message also returns true, so the lists and the disk are checked
// too.
TEST_F(ShapeLibraryTest, DeletesFilesAndOnlyEmptyFolders) {
  MakeDir(TypeDir(2) + "/A");
  for (int i = 0; i < 5; ++i) WriteAll(TypeDir(2) + "/A/f" + std::to_string(i) + ".s3d", ShapeText(0));
  Open({2});
  ASSERT_EQ(lib.files.count, 5);
  EXPECT_TRUE(lib.DelLibDir_LOCK());
  EXPECT_EQ(Errors("Current library in not empty!"), 1u);
  EXPECT_EQ(lib.dirs.count, 1);

  // Deleting slot 3 moves the selection to the entry before it, 2, and removes the same slot from
  // both lists.
  records[0].fileIndex = 3;
  const std::string gone = lib.files.items[3]->path;
  EXPECT_TRUE(lib.delPreset_LOCK());
  EXPECT_EQ(records[0].fileIndex, 2);
  EXPECT_EQ(lib.files.count, 4);
  EXPECT_EQ(lib.presets.count, 4);
  EXPECT_FALSE(SysIO::IsFile(gone.c_str()));
  // Outside the four remaining files nothing is deleted, and the stored index is put back to 0.
  records[0].fileIndex = 9;
  EXPECT_FALSE(lib.delPreset_LOCK());
  EXPECT_EQ(records[0].fileIndex, 0);
  // Each deletion shortens the list, so this ends after four rounds. Slot 0 is the selection each
  // time, which also tries the step back at the lower end.
  while (lib.files.count > 0) {
    records[0].fileIndex = 0;
    EXPECT_TRUE(lib.delPreset_LOCK());
  }
  // With the list empty the index rests at 0 and does not become -1.
  EXPECT_EQ(records[0].fileIndex, 0);
  EXPECT_EQ(lib.presets.count, 0);
  EXPECT_TRUE(lib.DelLibDir_LOCK());
  EXPECT_EQ(lib.dirs.count, 0);
  EXPECT_FALSE(SysIO::IsDir((TypeDir(2) + "/A").c_str()));
  EXPECT_FALSE(lib.DelLibDir_LOCK());
}

// The third line of a shape file is its subtype. Of 4, 2, 4 and an unreadable file, a filter of 4
// drops only the 2.
TEST_F(ShapeLibraryTest, SubtypeFilterKeepsMatchingAndInvalidFiles) {
  MakeDir(TypeDir(8) + "/E");
  WriteAll(TypeDir(8) + "/E/a.s3d", ShapeText(4));
  WriteAll(TypeDir(8) + "/E/b.s3d", ShapeText(2));
  WriteAll(TypeDir(8) + "/E/c.s3d", ShapeText(4));
  WriteAll(TypeDir(8) + "/E/bad.s3d", "garbage");
  // Set before Open, because the filter acts while the folder is scanned.
  lib.subTypeFilter.Add(4, 16);
  Open({8});
  std::vector<std::string> names;
  for (int i = 0; i < lib.files.count; ++i) names.push_back(lib.files.items[i]->name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.s3d", "bad.s3d", "c.s3d"}));
  EXPECT_EQ(lib.presets.count, 3);
  // Reads the file by folder and name, so it also answers for b.s3d, which the filter kept out of
  // the list. An unreadable file gives -1.
  EXPECT_EQ(lib.LoadShapeSubtype("E", "b.s3d"), 2);
  EXPECT_EQ(lib.LoadShapeSubtype("E", "bad.s3d"), -1);
  EXPECT_TRUE(lib.CalcShapeValid("E", "a.s3d"));
  EXPECT_FALSE(lib.CalcShapeValid("E", "b.s3d"));
}

// Index 5 over two files wraps to 5 % 2 = 1. The caller's variable receives the wrapped index,
// whatever it held before.
TEST_F(ShapeLibraryTest, ShapeMWrapsTheFileIndex) {
  MakeDir(TypeDir(2) + "/A");
  WriteAll(TypeDir(2) + "/A/a.s3d", ShapeText(0));
  WriteAll(TypeDir(2) + "/A/b.s3d", ShapeText(0));
  Open({2});
  records[0].fileIndex = 5;
  int index = -1;
  OldLibFile* f = lib.ShapeM(index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(f, lib.presets.items[1]);
  EXPECT_EQ(lib.GetPresetMP(), f);
}

// A corner drag follows the direction given by the current shape's width and depth, and the plain
// diagonal when there is no shape. The constraint is built before the library has a record, so it
// has to look the shape up at each call.
TEST_F(ShapeLibraryTest, ACornerFollowsTheCurrentShapesProportions) {
  const CSys<double> frame{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>()};
  // Points straight down through (1, 0.3) on the frame's plane, away from the expected directions,
  // so a ray that merely followed the mouse would fail.
  const BRay<double> mouse(Vec3<double>(1, 0.3, 5), Vec3<double>(0, 0, -1));
  Hnd corner{Vec3<double>()};
  HCell owner;
  Tag& swap = *owner.AddTag("Swap", new IntCell());
  CornUcsConstr plain(corner, &swap, &lib);
  const BRay<double>* r = plain.CalcRay(mouse, true, &frame);
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r->dir.x, std::sqrt(0.5), 1e-12) << "no folder open: the diagonal";

  MakeDir(TypeDir(2) + "/A");
  WriteAll(TypeDir(2) + "/A/a.s3d", ShapeText(0));
  WriteAll(TypeDir(2) + "/A/b.s3d", ShapeText(0));
  Open({2});
  records[0].fileIndex = 5;
  // Has to come first: slots stay null until loaded, and the next line dereferences slot 1.
  ASSERT_TRUE(lib.IsPresetValid(1));
  // Sizes 2 by 1 give the direction (2, 1) / sqrt(5), about (0.894, 0.447). With the swap on, the
  // parts change places.
  const_cast<Shape*>(lib.presets.items[1]->ShapeC())->dimension = Vec3<double>(2, 1, 1);
  r = plain.CalcRay(mouse, true, &frame);
  EXPECT_EQ(records[0].fileIndex, 1) << "the index is wrapped and stored back";
  EXPECT_NEAR(r->dir.x, 2 / std::sqrt(5.0), 1e-12);
  EXPECT_NEAR(r->dir.y, 1 / std::sqrt(5.0), 1e-12);
  static_cast<IntCell*>(swap.value.object)->value = 1;
  r = plain.CalcRay(mouse, true, &frame);
  EXPECT_NEAR(r->dir.x, 1 / std::sqrt(5.0), 1e-12) << "the sizes swapped";
}

// Scripts the next string dialog: the answer, or a cancel with nullopt.
void Answer(memhost::Host& host, std::optional<std::string> text) {
  // The text is captured by value because the script runs later, when the dialog is posted.
  // Returning 0 cancels; returning 1 accepts the text written just before.
  host.postScripts.push_back([text](memhost::XPanel& p) {
    if (!text) return 0;
    p.SetString(0x8000, *text);
    return 1;
  });
}

TEST_F(ShapeLibraryTest, SavingChecksTheNameAndAsksBeforeOverwriting) {
  MakeDir(TypeDir(2) + "/A");
  WriteAll(TypeDir(2) + "/A/old.s3d", ShapeText(0));
  WriteAll(TypeDir(2) + "/A/zz.s3d", ShapeText(0));
  Open({2});
  ASSERT_EQ(lib.files.count, 2);
  // Ownership depends on the result: after a successful save the library holds the shape, after a
  // refusal it still belongs to the caller and is deleted here. The name passed in is only a
  // proposal; the scripted answer decides the file name.
  auto save = [&](std::optional<std::string> answer) {
    Answer(host, answer);
    auto* s = new Shape3D(el, e_LibType(2));
    const bool ok = lib.movePreset_LOCK("proposed.s3d", s);
    if (!ok) delete s;
    return ok;
  };
  EXPECT_FALSE(save(std::nullopt));
  EXPECT_EQ(Errors("File name missing!"), 1u);
  // One character is refused and two are enough; the extension is added to the answer, so "xy"
  // becomes xy.s3d.
  EXPECT_FALSE(save("x"));
  EXPECT_EQ(Errors("File name too short!"), 1u);
  EXPECT_TRUE(save("xy"));
  EXPECT_TRUE(SysIO::IsFile((TypeDir(2) + "/A/xy.s3d").c_str()));
  EXPECT_EQ(lib.files.count, 3);
  EXPECT_EQ(lib.presets.count, 3);
  // Two files were listed, so the new one is appended as entry 2 and becomes current.
  EXPECT_EQ(records[0].fileIndex, 2);

  // Overwrite: Cancel keeps disk and lists, OK moves the entry to the end and makes it current.
  const int oldAt = std::string(lib.files.items[0]->name) == "old.s3d" ? 0 : 1;
  // Queued before the save, since the question is asked in the middle of it.
  host.okCancelAnswers.push_back(0);
  EXPECT_FALSE(save("old"));
  EXPECT_EQ(lib.files.count, 3);
  EXPECT_STREQ(lib.files.items[oldAt]->name, "old.s3d");
  // Read from disk again, which shows that the old file is still there and readable.
  EXPECT_EQ(lib.LoadShapeSubtype("A", "old.s3d"), 0);
  host.okCancelAnswers.push_back(1);
  EXPECT_TRUE(save("old"));
  EXPECT_EQ(lib.files.count, 3);
  EXPECT_EQ(lib.presets.count, 3);
  EXPECT_STREQ(lib.files.items[2]->name, "old.s3d");
  EXPECT_EQ(records[0].fileIndex, 2);
  // The slot now holds the newly saved shape, so it is usable without being loaded from disk.
  EXPECT_EQ(lib.presets.items[2]->identifier.type, e_LibType(2));

  // A save that cannot be written is reported and listed nowhere; an overwritten entry stays.
  MakeDir(TypeDir(2) + "/A/dir.s3d");
  // A folder already has the target name, so opening the file for writing fails.
  EXPECT_FALSE(save("dir"));
  EXPECT_EQ(lib.files.count, 3);
  EXPECT_EQ(lib.presets.count, 3);
  EXPECT_EQ(host.messages.back().kind, "error");
  EXPECT_EQ(host.messages.back().line2, TypeDir(2) + "/A/dir.s3d");
}

// An empty root asks for the preset folder and says whether one was set; either way the library
// lists no folder, and without a root it makes none: a name alone would lie at the root of the
// file system.
TEST_F(ShapeLibraryTest, AnEmptyRootAsksForThePresetFolder) {
  // This test changes options shared by the whole process, so the path and its type are remembered
  // here and put back at the end.
  LoadOptions(options, g_opt);
  GlobalOpt& g = *g_opt.ObjDefer()->Global();
  const std::string oldPath = g.PresetPath();
  const int oldType = g.TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->Int();
  // Open is not used because it would give the library the temporary root; this test needs an
  // empty one.
  records.push_back(st_LIB_OPTIONS{1, 2, 0, -1, 0, 0, 2, 256});
  lib.IniElemRootPathNotify(&el, "", SSlave<Cell>());
  lib.libTable.Add(&records[0], 16);
  const struct {
    std::optional<std::string> answer;
    const char* said;
  } cases[] = {{std::nullopt, PRESET_PATH_NOT_SET}, {root, PRESET_PATH_UPDATED}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    // Cleared for each case, so the counts below belong to this case alone.
    host.messages.clear();
    host.fileAnswers.push_back(c.answer);
    lib.ChangeLibIndex_LOCK(0, true);
    EXPECT_EQ(Errors(SHAPE_LIBRARY_INIT_FAILED), 1u);
    // Exactly one of the two outcomes is reported; the next line checks which.
    EXPECT_EQ(Errors(PRESET_PATH_UPDATED) + Errors(PRESET_PATH_NOT_SET), 1u);
    EXPECT_EQ(Errors(c.said), 1u);
    EXPECT_EQ(lib.dirs.count, 0);
    // Until the tool starts again the library keeps its empty root.
    Answer(host, "proc");
    EXPECT_FALSE(lib.AddLibDir_LOCK());
    EXPECT_EQ(host.postScripts.size(), 1u) << "no name was asked";
    // The queued name was not used up. Left in place, it would answer a dialog of the next case.
    host.postScripts.clear();
    EXPECT_EQ(Errors(SET_PRESET_PATH), 1u);
    EXPECT_EQ(lib.dirs.count, 0);
  }
  // The static helper refuses an empty root as well, without relying on the check in
  // AddLibDir_LOCK.
  EXPECT_FALSE(BShapeLibrary::AddDir(lib.dirs, "", "proc"));
  EXPECT_EQ(lib.dirs.count, 0);
  // The options as they were, for the cases that follow in this process.
  static_cast<StringCell*>(g.PresetPathTag()->value.object)->value.SetString(oldPath.c_str());
  *g.TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntDirt() = oldType;
}

TEST_F(ShapeLibraryTest, LongNamesAreShortenedWithinThePathLimit) {
  Open({2});
  // The slash makes this 201 characters. With another slash, 61 name characters and ".s3d" the
  // path would be 267, over the limit of 260; 260 - 201 - 1 - 4 leaves 54 for the name.
  const std::string folder = TypeDir(2) + "/" + std::string(200 - TypeDir(2).size(), 'd');
  Container<WFILE> list;
  int replaced = 0;
  ASSERT_TRUE(BShapeLibrary::AddFile(list, replaced, folder.c_str(), std::string(61, 'n').c_str(), ".s3d"));
  EXPECT_EQ(Errors("Name was too long!"), 1u);
  // -1 says that no existing entry was replaced.
  EXPECT_EQ(replaced, -1);
  EXPECT_EQ(std::strlen(list.items[0]->path), 260u);
  EXPECT_EQ(std::string(list.items[0]->path).substr(0, folder.size() + 1), folder + "/");
  // A folder path leaving fewer than two characters refuses the name.
  const std::string deep(258, 'p');
  // 258 characters plus slash and extension come to 263 already, so nothing is left for a name. It
  // is reported like a shortened one but adds no entry.
  EXPECT_FALSE(BShapeLibrary::AddFile(list, replaced, deep.c_str(), "name", ".s3d"));
  EXPECT_EQ(Errors("Name was too long!"), 2u);
  EXPECT_EQ(list.count, 1);
}

// The type folder exists but has no folder in it, so there is no place to save to until one is
// added.
TEST_F(ShapeLibraryTest, AddsAFolderByScriptedNameAndRefusesSavingWithoutOne) {
  MakeDir(TypeDir(2));
  Open({2});
  auto* s = new Shape3D(el, e_LibType(2));
  EXPECT_FALSE(lib.movePreset_LOCK("a", s));
  // The refused save did not take the shape, so the test still has to free it.
  delete s;
  EXPECT_EQ(Errors("Library is empty!"), 1u);
  Answer(host, "New");
  EXPECT_TRUE(lib.AddLibDir_LOCK());
  EXPECT_EQ(DirNames(), std::vector<std::string>{"New"});
  EXPECT_EQ(records[0].dirIndex, 0);
  EXPECT_TRUE(SysIO::IsDir((TypeDir(2) + "/New").c_str()));
  // Cancelling the name dialog must leave the folder list as it is.
  Answer(host, std::nullopt);
  EXPECT_FALSE(lib.AddLibDir_LOCK());
  EXPECT_EQ(lib.dirs.count, 1);
}

// Counts the loaded slots it is told of; the loading thread tells it from its own thread.
struct LoadCounter : HCell {
  // Guards seen, which is filled on the loading thread.
  std::mutex m;
  std::vector<int> seen;
  // Compares the key before the cast, since other messages may arrive here and the cast itself
  // checks nothing. The value carried is the slot index.
  SSlave<Cell> Processing(const Cell& msg) override {
    if (msg.CellSKey() == BShapeLibrary_ShapeLoaded::SKEY) {
      std::lock_guard<std::mutex> g(m);
      seen.push_back(static_cast<const BShapeLibrary_ShapeLoaded&>(msg).value.value);
    }
    return SSlave<Cell>();
  }
};

// Twenty files, one of them loaded beforehand on the test's own thread: the loading thread must
// report the other nineteen exactly once each.
TEST_F(ShapeLibraryTest, TheLoadingThreadReportsEverySlotOnceAndStopsWithTheLibrary) {
  MakeDir(TypeDir(2) + "/A");
  for (int i = 0; i < 20; ++i) WriteAll(TypeDir(2) + "/A/f" + std::to_string(i) + ".s3d", ShapeText(0));
  Open({2});
  LoadCounter counter;
  SSlave<Cell> target;
  target = static_cast<Cell*>(&counter);
  // The root is announced again only to set the message target. That drops the current record, so
  // it is selected once more; the table still holds it from Open.
  lib.IniElemRootPathNotify(&el, root.c_str(), target);
  lib.ChangeLibIndex_LOCK(0, true);
  lib.IsPresetValid(3);  // a loaded slot is not reported again
  lib.loader = std::make_unique<BShapeLibrary::LoadingPresetsThread>(lib);
  ASSERT_TRUE(lib.loader->Start());
  // Once the thread has ended nothing writes to the counter any more, so seen is read below
  // without its lock.
  EXPECT_EQ(lib.loader->WaitForEnd(), 0);
  std::vector<int> seen = counter.seen;
  std::sort(seen.begin(), seen.end());
  std::vector<int> want;
  for (int i = 0; i < 20; ++i)
    if (i != 3) want.push_back(i);
  EXPECT_EQ(seen, want);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(lib.presets.items[i]->state, 1);

  // A library destroyed mid-run stops its thread first.
  auto other = std::make_unique<BShapeLibrary>();
  other->IniElemRootPathNotify(&el, root.c_str(), target);
  other->libTable.Add(&records[0], 16);
  other->ChangeLibIndex_LOCK(0, true);
  // Taken before the thread starts, so the thread cannot finish before the library is destroyed.
  other->mutex._Lock();  // keeps the thread waiting for the store
  other->loader = std::make_unique<BShapeLibrary::LoadingPresetsThread>(*other);
  ASSERT_TRUE(other->loader->Start());
  // Must be released before the reset: the destructor waits for the thread, which would otherwise
  // stay blocked on this mutex.
  other->mutex.Unlock();
  other.reset();
  // The counter is a local and is destroyed before the fixture's library, which reports to it, so
  // loading is stopped while it still exists.
  lib.StopLoading();
}

// With type -1 the fourth value picks a built-in shape: 1 the square outline, 2 the box, 3 the
// pyramid, 0 none.
TEST_F(ShapeLibraryTest, RecordsWithoutTypeShowTheirBuiltInPrimitive) {
  records.push_back(st_LIB_OPTIONS{1, -1, 0, 1, 0, 0, 2, 256});
  records.push_back(st_LIB_OPTIONS{1, -1, 0, 2, 0, 0, 2, 256});
  records.push_back(st_LIB_OPTIONS{1, -1, 0, 3, 0, 0, 2, 256});
  records.push_back(st_LIB_OPTIONS{1, -1, 0, 0, 0, 0, 2, 256});
  // No types are passed; Open still adds the four records pushed above and shows the first.
  Open({});
  // The square outline: one preset, no file behind it.
  ASSERT_EQ(lib.presets.count, 1);
  EXPECT_EQ(lib.files.count + lib.dirs.count, 0);
  // Validity is bound to a listed file, so the built-in shape is reachable only through its slot.
  EXPECT_FALSE(lib.IsPresetValid(0));
  EXPECT_EQ(lib.GetPresetMP(), nullptr);
  auto* square = dynamic_cast<Shape2D*>(lib.presets.items[0]);
  ASSERT_NE(square, nullptr);
  ASSERT_EQ(square->curs.curves.count, 1);
  EXPECT_EQ(square->curs.C(0).segs.count, 4);
  EXPECT_EQ(square->curs.points->Pos(2).x, 0.9);

  // One row for each solid: its record, its number of polygons, how many of them have four points,
  // and its last point. A box has six quads; a pyramid has five faces, only the base being a quad.
  struct Want {
    int record, pols, quads;
    Vec3<double> top;
  };
  for (const Want& w : {Want{1, 6, 6, Vec3<double>(1, 1, 1)}, Want{2, 5, 1, Vec3<double>(0.5, 0.5, 1)}}) {
    lib.ChangeLibIndex_LOCK(w.record, true);
    ASSERT_EQ(lib.presets.count, 1);
    auto* s = dynamic_cast<Shape3D*>(lib.presets.items[0]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(int(s->identifier.type), 2);
    ASSERT_EQ(s->polys.pols.count, w.pols);
    int quads = 0;
    // The comparison adds 1 for a polygon with four points and 0 otherwise.
    for (int k = 0; k < w.pols; ++k) quads += s->polys.pols.items[k]->points.count == 4;
    EXPECT_EQ(quads, w.quads);
    BBox<double> b;
    b.Set(s->polys.pnts);
    EXPECT_EQ(b.min, Vec3<double>(0, 0, 0));
    EXPECT_EQ(b.max, Vec3<double>(1, 1, 1));
    // The last point: the box's far corner or the pyramid's apex.
    EXPECT_EQ(s->polys.pnts.Pos(s->polys.pnts.Count() - 1), w.top);
    EXPECT_TRUE(s->isShapeVolume());
  }
  lib.ChangeLibIndex_LOCK(3, true);  // kind 0: nothing
  EXPECT_EQ(lib.presets.count, 0);
}

// Pins keys and tag positions to literal values, so a change to either shows up here. A fresh
// loaded message carries -1, which is no slot.
TEST(ShapeLibraryKeys, KeysAndTags) {
  BShapeLibrary lib;
  EXPECT_EQ(lib.CellSKey(), 0x84f3ca666584cde4ull);
  EXPECT_EQ(lib.BaseCellSKey(), HCell::SKEY);
  EXPECT_STREQ(lib.tags.items[4]->name.Text(), "ExLibType");
  EXPECT_STREQ(lib.TagAt(0)->name.Text(), "DirIndex");
  BShapeLibrary_ShapeLoaded m;
  EXPECT_EQ(m.value.value, -1);
  EXPECT_EQ(m.BaseCellSKey(), IdxCell::SKEY);
}

// Types 2 to 9 share one class and differ only in the type they carry, 10 makes another kind of
// file, and values outside that range give null. The caller owns the result.
TEST(LibFileFactory, KindsChooseTheClass) {
  LwElements el;
  for (int t = 2; t <= 9; ++t) {
    std::unique_ptr<OldLibFile> f(OldLibFile::FactoryLibFile(el, e_LibType(t)));
    auto* s = dynamic_cast<Shape3D*>(f.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(int(s->identifier.type), t);
  }
  std::unique_ptr<OldLibFile> p(OldLibFile::FactoryLibFile(el, e_LibType(10)));
  EXPECT_STREQ(p->Ext(), ".psr");
  EXPECT_EQ(OldLibFile::FactoryLibFile(el, e_LibType(11)), nullptr);
  EXPECT_EQ(OldLibFile::FactoryLibFile(el, e_LibType(-1)), nullptr);
}

}  // namespace

}  // namespace b_shape_library_test
