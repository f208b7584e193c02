/*
 * Checks the reference to a library file, made of a type, a folder name and a file name with
 * cached positions and links, and the cells built around it. The names are the lasting part: a
 * reset drops the cached part and keeps them, and streaming carries them. The later tests move
 * outward from the reference to the list cell that streams many of them, the type cells and the
 * view that holds one. Tests that create cells by name or pass messages between them first need
 * the program's class tables.
 */
#include <gtest/gtest.h>

#include <memory>

#include "cells/Cell.h"
#include "cells/Crc64.h"
#include "cells/Tag.h"
#include "foundation/stream/MemBlock.h"
#include "plugin/RegisterAllCells.h"
#include "tests/cells/CellEq.h"
#include "tools/clone/CollType.h"
#include "tools/library/Lib.h"
#include "tools/library/LibOpt.h"
#include "tools/library/LibView.h"

namespace lib_opt_test {

namespace {

TEST(LibOpt, FolderAndFileReferences) {
  struct Case {
    int type;
    const char *dir, *file;
    bool isDir, isFile;
  };
  // A folder reference needs a type and a folder name; a file reference needs a file name on top
  // of both. So a file name without its folder counts as neither.
  const Case cases[] = {{-1, "F", "N.s3d", false, false}, {3, "F", "", true, false}, {3, "", "N.s3d", false, false},
                        {3, "F", "N.s3d", true, true},    {10, "Roofs", "a.psr", true, true}};
  for (const auto& c : cases) {
    LibOpt o(e_LibType(c.type), DynamicString<char>(c.dir), DynamicString<char>(c.file));
    EXPECT_EQ(o.IsDir(), c.isDir) << c.type << " " << c.dir << " " << c.file;
    EXPECT_EQ(o.IsFile(), c.isFile) << c.type << " " << c.dir << " " << c.file;
  }
  LibOpt fresh;
  EXPECT_EQ(int(fresh.LType()), -1);
  EXPECT_FALSE(fresh.IsDir());
  // A count without its terminator last is no text.
  DynamicString<char> broken("ab");
  broken.str.items[broken.str.count - 1] = 'c';
  EXPECT_FALSE(LibOpt::IsNameText(broken));
}

TEST(LibOpt, CopySharesTheCacheUntilReset) {
  // Declared first, the item is destroyed after the references that link to it; being a local, it
  // is not theirs to free.
  LibFile item;
  LibOpt a(e_LibType(2), DynamicString<char>("F"), DynamicString<char>("N.s3d"));
  a.dirI = 3;
  a.fileI = 4;
  a.fileLink = &item;
  LibOpt b(a);
  EXPECT_EQ(b.fileI, 4);
  EXPECT_EQ(b.fileLink.Obj(), &item);
  EXPECT_STREQ(b.File().Text(), "N.s3d");
  // The clone is taken before the reset, so its link has to survive the clearing of the original.
  std::unique_ptr<LibOpt> c(a.Clone());
  a.Reset();
  EXPECT_EQ(a.dirI, -1);
  EXPECT_EQ(a.fileLink.Obj(), nullptr);
  EXPECT_STREQ(a.Dir().Text(), "F");  // the tags stay
  EXPECT_EQ(c->fileLink.Obj(), &item);
  EXPECT_EQ(b.dirI, 3);
}

TEST(LibOpt, ContainerStreamsNamesAndCopies) {
  StartupProgramTables();  // messages are told by the class table
  LibOptContCell cell;
  Container<LibOpt> list;
  list.AddOwned(new LibOpt(e_LibType(5), DynamicString<char>("Fences"), DynamicString<char>("P.s3d")), 2);
  list.AddOwned(new LibOpt(e_LibType(2), DynamicString<char>("F"), DynamicString<char>()), 2);
  // A null entry is allowed: it is counted, its name reads as empty, just like that of index 9
  // past the end, and it comes back from the stream as null.
  list.AddOwned(static_cast<LibOpt*>(nullptr), 2);
  cell.Ini(list);
  EXPECT_EQ(cell.Count(), 3);
  EXPECT_STREQ(cell.Name(0), "P.s3d");
  EXPECT_STREQ(cell.Name(1), "");
  EXPECT_STREQ(cell.Name(2), "");
  EXPECT_STREQ(cell.Name(9), "");

  MemBlock s(1024);
  MemBlockWriter w(s);
  ASSERT_TRUE(cell.Export(w));
  LibOptContCell back;
  MemBlockReader r(s);
  ASSERT_TRUE(back.Import(r, 2018.31));
  EXPECT_TRUE(celltest::Eq(back, cell));
  EXPECT_EQ(int(back.value.items[0]->LType()), 5);
  EXPECT_STREQ(back.value.items[0]->Dir().Text(), "Fences");
  EXPECT_EQ(back.value.items[2], nullptr);
  // Changing one file name inside an entry must be enough to make the cells unequal, which shows
  // that the comparison looks into the entries.
  back.value.items[0]->FileM().SetString("Q.s3d");
  EXPECT_FALSE(celltest::Eq(back, cell));
  // A message of the class replaces the list by clones.
  back.Processing(cell);
  EXPECT_TRUE(celltest::Eq(back, cell));
  // The entries must be different objects, or two owning lists would hold the same one.
  EXPECT_NE(back.value.items[0], cell.value.items[0]);
}

TEST(LibOpt, EnumCellsAndRegistry) {
  StartupProgramTables();
  ec_LibType t;
  EXPECT_EQ(t.value, -1);
  EXPECT_EQ(t.Count(), 11);
  MemBlock s(16);
  MemBlockWriter w(s);
  const unsigned char three[3] = {1, 2, 3};
  // The block holds just three bytes, and the import has to report failure on them instead of
  // taking a partial value.
  w.WriteNextRaw(three, 3);
  MemBlockReader r(s);
  EXPECT_FALSE(t.Import(r, 2018.31));
  EXPECT_EQ(ec_CollType().Count(), 4);
  for (const char* name : {"ec_LibType", "LibOpt", "LibOptContCell", "ec_CollType", "LibTypeView"}) {
    // A class is found by the CRC64 of its name, so a renamed class must keep this key and
    // CellName in step.
    std::unique_ptr<Cell> c(Cell::CreateByKey(Crc64(name)));
    ASSERT_NE(c, nullptr) << name;
    EXPECT_STREQ(c->CellName(), name);
  }
}

TEST(LibOpt, TypeViewTagsAndIni) {
  LibTypeView v;
  ASSERT_EQ(v.tags.count, 5);
  EXPECT_EQ(v.FindTag("LOpt"), 4);
  EXPECT_EQ(v.FindTag("Pointer"), 3);
  // The subtype is set to 4 first, so that the -1 expected after the call proves a reset and not
  // an untouched default.
  static_cast<IntCell*>(v.TagAt(LibView::TAG_SUBTYPE)->value.object)->value = 4;
  // The extra parentheses keep the comma between the template arguments from splitting the
  // argument of EXPECT_TRUE.
  EXPECT_TRUE((TAG_CALL_INI<LibTypeView, ec_LibType::E>(&v, e_LibType(7))));
  EXPECT_EQ(int(v.LOptM().LType()), 7);
  EXPECT_EQ(v.TagAt(LibView::TAG_SUBTYPE)->Int(), -1);
  EXPECT_EQ(v.TagAt(LibView::TAG_SUBTYPE2)->Int(), -1);
  // The reference's tag links the view: a change of it dirties the view.
  v.Refresh();
  // With the flag cleared by hand after the refresh, the tag's own Dirty is what can set it again.
  v.dirty = false;
  v.TagAt(LibTypeView::TAG_LOPT)->Dirty();
  EXPECT_TRUE(v.IsDirty());
}

}  // namespace

}  // namespace lib_opt_test
