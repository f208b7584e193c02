// The add-to-library utility: its view's type and part-kind names, the view shared with the
// options tree, its commands without a source object, the type enumeration's stream and the
// panel description.
#include "tools/library/AddToLibUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cells/GCell.h"
#include "cells/ListCells.h"
#include "foundation/stream/MemBlock.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "memhost/Panels.h"
#include "support/DescribingPanel.h"
#include "tools/library/AddLibTool.h"
#include "tools/library/LibTree.h"
#include "tools/library/ShapeBuild.h"
#include "../construction/ToolHarness.h"
#include "document/GObj.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/Shape3D.h"
#include "tools/library/LibView.h"

namespace add_to_lib_util_test {

class AddToLibUtilTest : public LibTreeTest {
 protected:
  // The base fixture comes first, then the cell table, then the options; TearDown undoes them in
  // the reverse order. Cells made by key and the options view need both to be up.
  void SetUp() override {
    LibTreeTest::SetUp();
    StartupGCellTable();
    StartupOptions();
  }
  void TearDown() override {
    ShutdownOptions();
    ShutdownGCellTable();
    LibTreeTest::TearDown();
  }
  // The next string dialog answers text.
  void Answer(const std::string& text) {
    host.postScripts.push_back([text](memhost::XPanel& p) {
      p.SetString(0x8000, text);
      return 1;
    });
  }
  // Makes the utility by its key, so the tests also cover its entry in the cell table. The cast is
  // right only for this key, and the caller owns the result.
  static std::unique_ptr<AddToLibUtil> Make() {
    return std::unique_ptr<AddToLibUtil>(static_cast<AddToLibUtil*>(Cell::CreateByKey(AddToLibUtil::SKEY)));
  }
  static void Choose(AddLibView& v, int type) {
    *v.TagAt(AddLibView::TAG_LIB_I)->IntDirt() = type;
    v.Refresh();
  }
  static std::vector<std::string> Names(const AddLibView& v) {
    const auto& list = static_cast<StringContCell*>(v.TagAt(AddLibView::TAG_SHAPE_TYPE_LIST)->value.object)->value;
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i) out.push_back(list.items[i]->Text());
    return out;
  }
};

TEST_F(AddToLibUtilTest, TheTypeChoosesItsReferenceAndPartKindNames) {
  MakeTree();
  for (int t = 3; t <= 5; ++t) MakeDir(TypeDir(t) + "/A"), MakeDir(TypeDir(t) + "/B");
  AddLibView v;
  ASSERT_EQ(v.tags.count, int(AddLibView::TAG_COUNT_ADDLIB));
  const std::vector<std::string> wall = {"Front Wall", "Front-Back Wall"};
  struct Step {
    int type;
    int libType;
    std::vector<std::string> names;
  };
  // The library type is the view's type plus 3, so type 4 gives 7. Neighbouring steps differ, so
  // each one is a real change of type.
  const Step steps[] = {
      {1, 4, wall},
      {2, 5, {}},
      {4, 7, {"Shingle", "Left", "Right", "Top", "Top Start", "Top End", "Slope", "Slope End", "Barge Left",
              "Barge Right", "Connector"}},
      {3, 6, {}},
      {5, 8, {}},
      {0, 3, wall},
  };
  // Part kind 1 is put in before each choice, so that the 0 read afterwards shows that choosing a
  // type resets it.
  for (const Step& s : steps) {
    *v.TagAt(AddLibView::TAG_SHAPE_TYPE_I)->IntDirt() = 1;
    v.Refresh();
    Choose(v, s.type);
    EXPECT_EQ(v.TagAt(AddLibView::TAG_SHAPE_TYPE_I)->Int(), 0) << s.type;
    EXPECT_EQ(Names(v), s.names) << s.type;
    ASSERT_NE(v.LOptP(), nullptr);
    EXPECT_EQ(int(v.LOptP()->LType()), s.libType);
  }
  // Each type keeps its own folder.
  Choose(v, 1);
  // Type 1 is moved to folder B while type 2 stays at its first folder A; going back to type 1
  // must find B again.
  v.ChangeDirI(1);
  v.Refresh();
  EXPECT_STREQ(v.LOptP()->Dir().Text(), "B");
  Choose(v, 2);
  EXPECT_STREQ(v.LOptP()->Dir().Text(), "A");
  Choose(v, 1);
  EXPECT_STREQ(v.LOptP()->Dir().Text(), "B");
  // Defaults keep every reference's type.
  v.DefaultTags();
  // The six references sit in consecutive tags from TAG_WIN_OPT, with library types 3 to 8 in
  // order.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(static_cast<LibOpt*>(v.TagAt(AddLibView::TAG_WIN_OPT + i)->value.object)->LType(), 3 + i);
  EXPECT_EQ(v.TagAt(AddLibView::TAG_LIB_I)->Int(), 0);
}

TEST_F(AddToLibUtilTest, TheUtilityIsMadeFromTheTableAndSharesTheOptionsView) {
  std::unique_ptr<AddToLibUtil> u = Make();
  ASSERT_NE(u, nullptr);
  const char* names[] = {"SetSuggest", "AddLibT", "Lib", "Pan"};
  ASSERT_EQ(u->tags.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(u->TagAt(i)->name.Text(), names[i]);
  EXPECT_STREQ(u->StartNote(), "Choose viewport!");
  EXPECT_TRUE(u->IsTool());
  EXPECT_EQ(u->ToolM(), u->ToolP());
  // A choice made in the utility is the options tree's.
  int scratch = 0;
  Tag* opt = Opt::OptTag(Opt::StatTagFind910("AddLib", scratch));
  ASSERT_NE(opt, nullptr);
  auto* shared = static_cast<AddLibView*>(opt->value.object);
  // After this call the utility's view works on the options tree. Just the shared view is
  // refreshed after the write, yet it reads 3 and library type 6 (3 + 3), so both views use the
  // same value.
  u->FocusOptTags();
  *u->ViewP()->TagAt(AddLibView::TAG_LIB_I)->IntDirt() = 3;
  shared->Refresh();
  EXPECT_EQ(shared->TagAt(AddLibView::TAG_LIB_I)->Int(), 3);
  EXPECT_EQ(int(shared->LOptP()->LType()), 6);
}

TEST_F(AddToLibUtilTest, SaveWithoutASourceWritesNothingAndOtherCellsDoNothing) {
  MakeDir(TypeDir(3) + "/A");
  MakeTree();
  std::unique_ptr<AddToLibUtil> u = Make();
  u->ViewP()->Refresh();
  Answer("never");
  EXPECT_EQ(u->SaveShape(), 0);
  // The save is tried directly and through Processing, which picks its action by the class of the
  // cell it is given. One answer still queued after both means that neither opened the dialog.
  u->Processing(AddToLibUtil_SaveShape());
  EXPECT_EQ(host.postScripts.size(), 1u) << "no name was asked";
  host.postScripts.clear();
  // A cell of another class: no folder made, no dialog.
  Answer("Made");
  // The answer queued above must survive the plain integer cell, because the next command, AddDir,
  // uses it as the folder name.
  u->Processing(IntCell());
  EXPECT_EQ(host.postScripts.size(), 1u);
  u->Processing(AddToLibUtil_AddDir());
  EXPECT_TRUE(SysIO::IsDir((TypeDir(3) + "/Made").c_str()));
  u->ViewP()->Refresh();
  // DelDir is given no name, so it acts on the view's current folder. The check holds only if,
  // after the refresh, that is the new folder Made and not A.
  u->Processing(AddToLibUtil_DelDir());
  EXPECT_FALSE(SysIO::IsDir((TypeDir(3) + "/Made").c_str()));
}

TEST_F(AddToLibUtilTest, AShortTypeStreamFailsToImport) {
  std::unique_ptr<Cell> c(Cell::CreateByKey(ec_AddLibType::SKEY));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(static_cast<EnumICell*>(c.get())->Int(), -1);
  EXPECT_EQ(static_cast<EnumICell*>(c.get())->Count(), 6);
  MemBlock s(64);
  MemBlockWriter w(s);
  // Three bytes cannot fill a four-byte integer. Import must report failure rather than take the 1
  // it can see.
  const unsigned char bytes[3] = {1, 0, 0};
  w.WriteNextRaw(bytes, sizeof bytes);
  MemBlockReader r(s);
  EXPECT_FALSE(c->Import(r, 0));
}

TEST_F(AddToLibUtilTest, ThePanelDescribesTwelveRowsFromTheUtility) {
  panelfix::DescribingPanel panel;
  s_PanGenHelper gen(panel);
  DescribeAddToLibUtilPanel(panel, gen);
  // The rows below are found by position from this one, because the snapping rows ahead of them
  // are not listed here.
  const int first = panel.Find("Lib Type", "group");
  ASSERT_GT(first, 0) << "the snapping section comes first";
  const std::string lib = "AddToLibUtil(41737ae689841b6d)->Lib(6ecb2a1fbfbee7da)";
  const std::string util = "AddToLibUtil(41737ae689841b6d)";
  struct Row {
    const char* kind;
    const char* label;
    std::string path;
  };
  const Row rows[] = {
      {"group", "Lib Type", ""},
      {"enum", "", lib + "->LibI(43f13ea57c2cbe)"},
      {"combo", "Shape Type", lib + "->ShapeTypeI(" + [] {
         // The key is printed from IntCell::SKEY in hex, the form the other paths use, so this row
         // follows the class's key.
         char k[32];
         snprintf(k, sizeof k, "%llx", IntCell::SKEY);
         return std::string(k);
       }() + ")"},
      {"group", "Add to Lib", ""},
      {"sep", "", ""},
      {"gx", "", lib},
      {"libview", "", lib},
      {"btn", "Save Shape", util},
      {"btn", "Delete Shape", util},
      {"btn", "New Dir", util},
      {"btn", "Delete Dir", util},
  };
  // The last row here must be the panel's last call. Stopping on a wrong count also keeps the
  // indexing below inside the list.
  ASSERT_EQ(panel.calls.size(), size_t(first) + std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& c = panel.calls[first + i];
    EXPECT_EQ(c.kind, rows[i].kind) << i;
    EXPECT_EQ(c.label, rows[i].label) << i;
    EXPECT_EQ(c.path, rows[i].path) << i;
    EXPECT_FALSE(c.cond) << i;
  }
  EXPECT_EQ(panel.calls[first + 1].items,
            (std::vector<std::string>{"Window", "Door", "Fence", "Column", "Shingle", "Element"}));
  EXPECT_EQ(panel.calls[first + 2].itemsPath, lib + "->ShapeTypeList(f9bd38de375c5bbd)");
  EXPECT_FALSE(panel.calls[first + 3].flag1);
  // A button carries the low 16 bits of its command's class key. Offsets 7 and 10 are the first
  // and last buttons.
  EXPECT_EQ(panel.calls[first + 7].init, double(AddToLibUtil_SaveShape::SKEY & 0xffff));
  EXPECT_EQ(panel.calls[first + 10].init, double(AddToLibUtil_DelDir::SKEY & 0xffff));
}

// The utility's tool driven in the front view over a window library of one folder "A".
class AddToLibUtilSave : public constrtest::ToolHarness {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  std::string root;
  HCell holder;
  // Declared before lib, so on plain destruction it would outlive lib while its tool still points
  // there; TearDown therefore resets it first.
  std::unique_ptr<AddToLibUtil> util;
  LwElements libStore;
  BShapeLibrary lib;
  st_LIB_OPTIONS record{};

  void SetUp() override {
    ToolHarness::SetUp();
    old = globalm;
    globalm = &memhost::Host::Global;
    delete sys.object;
    sys.object = new LwSysIO();
    // mkdtemp writes the final name into its argument, so the template is a writable array and not
    // a literal.
    char tmpl[] = "/tmp/kelbo_util_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    std::filesystem::create_directories(root + libDesc[3].folder + "/A");
    Tag* preset = holder.AddTag("PresetPath", new StringCell());
    // The path is set before Lib is built on this tag, and the utility is made after both, so its
    // view can find folder A.
    static_cast<StringCell*>(preset->value.object)->value.SetString(root.c_str());
    g_lib.ResetObj();
    g_lib.object = new Lib(*preset);
    top = memhost::View::Axis(2, 0.01);
    util.reset(static_cast<AddToLibUtil*>(Cell::CreateByKey(AddToLibUtil::SKEY)));
    record.libType = 3;
    lib.IniElemRootPathNotify(&libStore, root.c_str(), SSlave<Cell>());
    lib.libTable.Add(&record, 1);
    util->ToolP()->shapeLib = &lib;
    util->ToolP()->ChangeMode(0);
    util->ViewP()->Refresh();
  }
  void TearDown() override {
    util.reset();
    g_lib.ResetObj();
    std::system(("rm -rf '" + root + "'").c_str());
    sys.ResetObj();
    globalm = old;
    ToolHarness::TearDown();
    // Checked last, so failures the host notes during the teardown count too.
    EXPECT_EQ(host.Failures(), "");
  }
  // Sends the harness's Press and Release to the utility's own tool.
  CsTool& Driven() override { return *util->ToolP(); }
  void Answer(const std::string& text) {
    host.postScripts.push_back([text](memhost::XPanel& p) {
      p.SetString(0x8000, text);
      return 1;
    });
  }
};

TEST_F(AddToLibUtilSave, APhasedToolSavesTheSourceIntoTheViewsFolder) {
  LwElements el;
  auto* source = new GObj(el);
  shape_build::AddBox(source->polys, Vec3<double>(0, 0, -0.1), Vec3<double>(2, 1.5, 0.1));
  // Without a source nothing is made, phased or not.
  Press(constrtest::V3(0, 0, 0));
  Release();
  ASSERT_TRUE(util->ToolP()->IsPhased());
  EXPECT_EQ(util->SaveShape(), 0);
  util->source.object = source;
  Answer("made");
  util->Processing(AddToLibUtil_SaveShape());
  EXPECT_TRUE(host.postScripts.empty());
  // The typed name made gets the extension .s3d, and the folder is A, the one folder SetUp made
  // for type 3.
  const std::string path = root + libDesc[3].folder + "/A/made.s3d";
  ASSERT_TRUE(SysIO::IsFile(path.c_str()));
  // Loading from disk into a new shape checks the file itself; the six polygons are the six sides
  // of the box added above.
  Shape3D back(el, e_LibType(3));
  ASSERT_TRUE(back.LoadFile(root.c_str(), "A", "made.s3d"));
  EXPECT_EQ(back.polys.pols.count, 6);
  EXPECT_EQ(back.partKind, 0);
}

}  // namespace add_to_lib_util_test
