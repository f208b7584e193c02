#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "foundation/system/SysIO.h"
#include "host/LwElements.h"
#include "memhost/Panels.h"
#include "tools/library/LibTree.h"
#include "tools/library/LibView.h"
#include "tools/library/Shape3D.h"

namespace lib_view_test {

namespace {

uint64_t Size(const std::string& path) {
  uint64_t n = 0;
  SysIO::FileSize(path.c_str(), n);
  return n;
}

class LibViewTest : public LibTreeTest {
 protected:
  // A view of type 2 made after the tree, pointed at folder dir and file file, refreshed.
  std::unique_ptr<LibTypeView> View(const char* dir, const char* file, int type = 2) {
    auto v = std::make_unique<LibTypeView>();
    TAG_CALL_INI<LibTypeView, ec_LibType::E>(v.get(), e_LibType(type));
    v->LOptM().DirM().SetString(dir);
    v->LOptM().FileM().SetString(file);
    v->TagAt(LibTypeView::TAG_LOPT)->Dirty();
    v->Refresh();
    return v;
  }
  // Scripts the next string dialog: the answer, or a cancel with nullopt.
  void Answer(std::optional<std::string> text) {
    host.postScripts.push_back([text](memhost::XPanel& p) {
      if (!text) return 0;
      p.SetString(0x8000, *text);
      return 1;
    });
  }
};

TEST(LibTypeViewIni, AnswersWhetherTheTypeOrASubtypeChanged) {
  LibTypeView v;
  struct Step {
    int type;
    int subTypeBefore;
    bool changed;
  };
  const Step steps[] = {{8, -1, true}, {8, -1, false}, {9, -1, true}, {9, 4, true}, {9, -1, false}};
  for (const Step& s : steps) {
    static_cast<IntCell*>(v.TagAt(LibView::TAG_SUBTYPE)->value.object)->value = s.subTypeBefore;
    v.Refresh();
    EXPECT_EQ((TAG_CALL_INI<LibTypeView, ec_LibType::E>(&v, e_LibType(s.type))), s.changed) << s.type;
    EXPECT_EQ(int(v.LOptM().LType()), s.type);
    EXPECT_EQ(v.TagAt(LibView::TAG_SUBTYPE)->Int(), -1);
    EXPECT_EQ(v.TagAt(LibView::TAG_SUBTYPE2)->Int(), -1);
    // Only a change marks the reference.
    EXPECT_EQ(v.IsDirty(), s.changed);
  }
}

TEST_F(LibViewTest, RefreshPlacesTheReferenceAndLoadsOnDemand) {
  MakeDir(TypeDir(2) + "/A");
  WriteShape(TypeDir(2) + "/A/s.s3d", 4);
  MakeTree();
  auto v = View("", "");
  EXPECT_STREQ(v->LOptM().Dir().Text(), "A");
  EXPECT_STREQ(v->LOptM().File().Text(), "s.s3d");
  EXPECT_EQ(v->ShapeP(), nullptr);
  Shape* s = v->ShapeDeferMP();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(v->ShapeP(), s);
  EXPECT_EQ(v->ShapeDeferMP(), s);

  // A view built while no tree exists never gets a file link, so never loads.
  g_lib.ResetObj();
  auto orphan = View("A", "s.s3d");
  EXPECT_EQ(orphan->ShapeDeferMP(), nullptr);
  EXPECT_EQ(orphan->PresetDeferMP(), nullptr);
  EXPECT_EQ(orphan->LOptM().fileI, -1);
}

TEST_F(LibViewTest, ChangingPositionsRenamesTheReference) {
  for (const char* d : {"A", "B"}) MakeDir(TypeDir(2) + "/" + d);
  WriteShape(TypeDir(2) + "/B/x.s3d", 1);
  WriteShape(TypeDir(2) + "/B/y.s3d", 1);
  MakeTree();
  auto v = View("B", "");
  v->ChangeFileI(1);
  EXPECT_STREQ(v->LOptM().File().Text(), "y.s3d");
  EXPECT_TRUE(v->IsDirty());
  v->Refresh();
  EXPECT_EQ(v->LOptM().fileI, 1);
  // Positions outside the lists change nothing.
  for (int i : {-1, 2, 1000}) {
    v->ChangeFileI(i);
    v->ChangeDirI(i);
  }
  EXPECT_STREQ(v->LOptM().File().Text(), "y.s3d");
  EXPECT_STREQ(v->LOptM().Dir().Text(), "B");
  v->ChangeDirI(0);
  v->Refresh();
  EXPECT_STREQ(v->LOptM().Dir().Text(), "A");
  EXPECT_STREQ(v->LOptM().File().Text(), "");
}

TEST_F(LibViewTest, SaveFileAsksForANameAndBeforeOverwriting) {
  MakeDir(TypeDir(2) + "/A");
  const std::string src = TypeDir(2) + "/A/src.s3d";
  WriteShape(src, 2);
  MakeTree();
  auto v = View("A", "src.s3d");
  LwElements el;
  Shape3D shape(el, e_LibType(2));
  ASSERT_TRUE(shape.LoadFile(root.c_str(), "A", "src.s3d"));

  // Another class's extension gives way to the shape's.
  Answer(std::string("new.s1d"));
  EXPECT_TRUE(v->SaveFile(shape));
  EXPECT_STREQ(v->LOptM().File().Text(), "new.s3d");
  EXPECT_TRUE(SysIO::IsFile((TypeDir(2) + "/A/new.s3d").c_str()));
  EXPECT_FALSE(SysIO::IsFile((TypeDir(2) + "/A/new.s1d").c_str()));

  // An existing name: Cancel keeps file and reference, OK overwrites and takes the name.
  const std::string kept = TypeDir(2) + "/A/kept.s3d";
  std::ofstream(kept) << "old";
  Answer(std::string("kept"));
  host.okCancelAnswers.push_back(0);
  EXPECT_FALSE(v->SaveFile(shape));
  EXPECT_EQ(Size(kept), 3u);
  EXPECT_STREQ(v->LOptM().File().Text(), "new.s3d");
  Answer(std::string("kept.s3d"));
  host.okCancelAnswers.push_back(1);
  EXPECT_TRUE(v->SaveFile(shape));
  EXPECT_GT(Size(kept), 3u);
  EXPECT_STREQ(v->LOptM().File().Text(), "kept.s3d");

  // A cancelled dialog saves nothing.
  Answer(std::nullopt);
  EXPECT_FALSE(v->SaveFile(shape));
}

TEST_F(LibViewTest, FoldersAreMadeAndDeletedOnDisk) {
  for (const char* d : {"A", "B", "C"}) MakeDir(TypeDir(2) + "/" + d);
  WriteShape(TypeDir(2) + "/B/x.s3d", 1);
  MakeTree();
  struct Case {
    const char* dir;
    const char* after;  // "Dir" after the deletion
    bool gone;
  };
  // The third folder makes the second current; a folder with files stays; the first empties "Dir".
  const Case cases[] = {{"C", "B", true}, {"B", "B", false}, {"A", "", true}};
  for (const Case& c : cases) {
    auto v = View(c.dir, "");
    v->DelDir();
    EXPECT_STREQ(v->LOptM().Dir().Text(), c.after) << c.dir;
    EXPECT_EQ(SysIO::IsDir((TypeDir(2) + "/" + c.dir).c_str()), !c.gone) << c.dir;
  }

  auto v = View("B", "x.s3d");
  v->NewDir("N");
  EXPECT_STREQ(v->LOptM().Dir().Text(), "N");  // before any refresh
  EXPECT_TRUE(SysIO::IsDir((TypeDir(2) + "/N").c_str()));
  v->NewDir("");
  EXPECT_STREQ(v->LOptM().Dir().Text(), "N");
  v->Refresh();
  EXPECT_EQ(v->LOptM().dirI, 1);

  // Deleting the file dirties the reference; the refresh finds no file left.
  auto w = View("B", "x.s3d");
  w->DelFile();
  EXPECT_FALSE(SysIO::IsFile((TypeDir(2) + "/B/x.s3d").c_str()));
  EXPECT_TRUE(w->IsDirty());
  w->Refresh();
  EXPECT_STREQ(w->LOptM().File().Text(), "");
}

TEST_F(LibViewTest, ATypeOutsideTheTableWritesNothing) {
  MakeDir(TypeDir(2) + "/A");
  MakeTree();
  auto v = View("A", "f.s3d", 57);
  EXPECT_EQ(v->LOptM().dirI, -1);
  v->NewDir("Made");
  EXPECT_STREQ(v->LOptM().Dir().Text(), "A");
  LwElements el;
  Shape3D shape(el, e_LibType(2));
  EXPECT_FALSE(v->SaveFile(shape));  // no dialog is even shown
  v->DelDir();
  EXPECT_TRUE(SysIO::IsDir((TypeDir(2) + "/A").c_str()));
  Container<WDIR> dirs;
  SysIO::ScanDirectories(dirs, root.c_str(), "*", true);
  for (int i = 0; i < dirs.count; ++i) EXPECT_STRNE(dirs.items[i]->name, "Made");
}

}  // namespace

}  // namespace lib_view_test
