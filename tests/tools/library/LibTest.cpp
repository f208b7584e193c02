#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/system/SysIO.h"
#include "tools/library/LibTree.h"
#include "tools/library/OldLibFile.h"
#include "tools/library/Shape3D.h"

namespace lib_test {

namespace {

class LibTest : public LibTreeTest {
 protected:
  // Folders F1 and F2 of type 2; F1 holds a.s3d (subtype 3) and b.s3d (subtype 4).
  void Fill() {
    MakeDir(TypeDir(2) + "/F1");
    MakeDir(TypeDir(2) + "/F2");
    WriteShape(TypeDir(2) + "/F1/a.s3d", 3);
    WriteShape(TypeDir(2) + "/F1/b.s3d", 4);
    std::ofstream(TypeDir(2) + "/F1/note.txt") << "x";
  }
  static LibOpt Ref(const char* dir, const char* file, int type = 2) {
    return LibOpt(e_LibType(type), DynamicString<char>(dir), DynamicString<char>(file));
  }
};

std::vector<std::string> Names(const Container<LibFile>& files) {
  std::vector<std::string> v;
  for (int i = 0; i < files.count; ++i) v.push_back(files.items[i]->name.Text());
  return v;
}

TEST(LibItem, SyncKeepsFoundItemsInsertsNewAndDeletesGone) {
  LibDir owner;
  owner.type.value = 5;
  for (const char* n : {"A", "B", "D"}) {
    LibFile* f = new LibFile();
    f->name.SetString(n);
    owner.files.AddOwned(f, 4);
  }
  LibFile* b = owner.files.items[1];
  Container<WFILE> found;
  for (const char* n : {"B", "C"}) {
    WFILE* w = new WFILE();
    snprintf(w->path, sizeof w->path, "/x/%s", n);
    snprintf(w->name, sizeof w->name, "%s", n);
    found.AddOwned(w, 4);
  }
  owner.SyncItems(owner.files, found);
  EXPECT_EQ(Names(owner.files), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(owner.files.items[0], b);
  EXPECT_EQ(owner.files.items[1]->type.value, 5);
  // Nothing found empties the list.
  owner.SyncItems(owner.files, Container<WFILE>());
  EXPECT_EQ(owner.files.count, 0);
}

TEST_F(LibTest, AllocBuildsTypeItemsAndFoldersOnDisk) {
  Lib& lib = MakeTree();
  ASSERT_EQ(lib.items.count, LIB_TYPE_COUNT);
  for (int t = 0; t < LIB_TYPE_COUNT; ++t) {
    EXPECT_STREQ(lib.items.items[t]->name.Text(), libDesc[t].folder);
    EXPECT_EQ(lib.items.items[t]->type.value, t);
    EXPECT_TRUE(SysIO::IsDir(TypeDir(t).c_str())) << t;
  }
  EXPECT_TRUE(lib.IsPath());
  // A changed path text makes the tree stale; its refresh rebuilds it over the new text.
  const std::string other = root + "/other";
  SetPresetText(other);
  EXPECT_FALSE(lib.IsPath());
  lib.Refresh();
  EXPECT_TRUE(lib.IsPath());
  EXPECT_STREQ(lib.path.Text(), other.c_str());
  EXPECT_TRUE(SysIO::IsDir((other + "/ShapeLib3D").c_str()));
}

TEST_F(LibTest, RefreshPlacesTheReferenceAndKeepsLoadedShapes) {
  Fill();
  Lib& lib = MakeTree();
  LibOpt opt = Ref("F1", "b.s3d");
  lib.RefreshLibView(opt, -1, -1, true, true);
  LibDir* type = lib.items.items[2];
  ASSERT_EQ(type->folders.count, 2);
  ASSERT_EQ(opt.dirLink.Obj(), type->folders.items[0]);
  EXPECT_EQ(Names(type->folders.items[0]->files), (std::vector<std::string>{"a.s3d", "b.s3d"}));
  EXPECT_EQ(opt.fileI, 1);
  EXPECT_EQ(opt.typeDirLink.Obj(), type);
  // Without a subtype filter nothing was loaded yet.
  EXPECT_EQ(opt.fileLink->ShapeP(), nullptr);
  ASSERT_TRUE(lib.FindShapeDefer(opt, -1, -1));
  LibFile* item = opt.fileLink.Obj();
  Shape* shape = item->ShapeP();
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->state, 1);

  // The disk unchanged (a file's content changed in place): the same items and shape, not reread.
  WriteShape(TypeDir(2) + "/F1/b.s3d", 7);
  lib.RefreshLibView(opt, -1, -1, true, true);
  EXPECT_EQ(opt.fileLink.Obj(), item);
  EXPECT_EQ(item->ShapeP(), shape);
  EXPECT_EQ(static_cast<Shape3D*>(shape)->partKind, 4);

  // A new file before the chosen one keeps the chosen item and its shape.
  WriteShape(TypeDir(2) + "/F1/0.s3d", 3);
  lib.RefreshLibView(opt, -1, -1, true, true);
  EXPECT_EQ(opt.fileI, 2);
  EXPECT_EQ(opt.fileLink.Obj(), item);
  EXPECT_EQ(item->ShapeP(), shape);
}

TEST_F(LibTest, VanishedFolderOrFileFallsBackToTheFirst) {
  Fill();
  Lib& lib = MakeTree();
  LibOpt opt = Ref("F2", "");
  lib.RefreshLibView(opt, -1, -1, true, true);
  EXPECT_EQ(opt.dirI, 1);
  rename((TypeDir(2) + "/F2").c_str(), (TypeDir(2) + "/G2").c_str());
  lib.RefreshLibView(opt, -1, -1, true, true);
  EXPECT_STREQ(opt.Dir().Text(), "F1");
  EXPECT_EQ(opt.dirI, 0);
  // Its file gone, the reference takes the folder's first file.
  EXPECT_STREQ(opt.File().Text(), "a.s3d");
  EXPECT_STREQ(lib.items.items[2]->folders.items[1]->name.Text(), "G2");
  // Without fixing the file, or with no folder at all, the names are emptied.
  lib.RefreshLibView(opt, -1, -1, true, false);
  EXPECT_STREQ(opt.File().Text(), "");
  LibOpt none = Ref("X", "y.s3d", 3);
  lib.RefreshLibView(none, -1, -1, true, true);
  EXPECT_STREQ(none.Dir().Text(), "");
  EXPECT_STREQ(none.File().Text(), "");
}

TEST_F(LibTest, SubtypeFilterLoadsTheFolderAndMovesToAQualifyingFile) {
  Fill();
  Lib& lib = MakeTree();
  LibOpt opt = Ref("F1", "a.s3d");
  lib.RefreshLibView(opt, 4, -1, true, true);
  EXPECT_STREQ(opt.File().Text(), "b.s3d");
  EXPECT_EQ(opt.fileI, 1);
  LibDir* dir = opt.dirLink.Obj();
  EXPECT_NE(dir->files.items[0]->ShapeP(), nullptr);  // every shape of the folder loaded
  // Either subtype qualifies a file; the reference's own file is kept when it does.
  lib.RefreshLibView(opt, 9, 3, true, true);
  EXPECT_STREQ(opt.File().Text(), "a.s3d");
  // No file of the subtype: none.
  lib.RefreshLibView(opt, 8, -1, true, true);
  EXPECT_STREQ(opt.File().Text(), "");
  EXPECT_EQ(opt.fileLink.Obj(), nullptr);
  EXPECT_EQ(opt.fileI, -1);
}

TEST_F(LibTest, FindShapeDeferScansOnceForAReferenceNeverSynchronised) {
  Fill();
  Lib& lib = MakeTree();
  LibOpt opt = Ref("F1", "a.s3d");
  EXPECT_FALSE(lib.FindFileItem(opt, -1, -1));
  ASSERT_TRUE(lib.FindShapeDefer(opt, -1, -1));
  EXPECT_EQ(static_cast<Shape3D*>(opt.fileLink->ShapeP())->partKind, 3);
  EXPECT_TRUE(lib.FindFileItem(opt, -1, -1));
  LibOpt missing = Ref("F2", "a.s3d");
  EXPECT_FALSE(lib.FindShapeDefer(missing, -1, -1));
}

TEST_F(LibTest, NoPathOrNoTypeReadsAndChangesNothing) {
  Fill();
  SetPresetText("");
  Lib& lib = MakeTree();
  EXPECT_EQ(lib.items.count, 0);
  EXPECT_FALSE(lib.IsPath());
  LibOpt opt = Ref("F1", "a.s3d");
  opt.dirI = 4;
  lib.RefreshLibView(opt, -1, -1, true, true);
  EXPECT_EQ(opt.dirI, 4);
  EXPECT_STREQ(opt.File().Text(), "a.s3d");
  EXPECT_FALSE(lib.FindShapeDefer(opt, -1, -1));

  // A type outside the table, as a damaged options file may hold: no links, nothing read.
  SetPresetText(root);
  Lib& tree = MakeTree();
  for (int t : {57, -1}) {
    LibOpt bad = Ref("F1", "a.s3d", t);
    bad.dirI = 4;
    tree.RefreshLibView(bad, -1, -1, true, true);
    EXPECT_EQ(bad.dirI, -1);
    EXPECT_EQ(bad.typeDirLink.Obj(), nullptr);
    EXPECT_FALSE(tree.FindShapeDefer(bad, -1, -1));
  }
}

}  // namespace

}  // namespace lib_test
