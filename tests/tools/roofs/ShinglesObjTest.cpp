// The shingles object over a temporary preset root: its tags and older data, the preset it
// exports and imports, when its settings count as a stored preset, the panel's messages, the
// connector list, the build under a parent node and its panel description.
#include "tools/roofs/ShinglesObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cells/ByteImage.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "document/LwScene.h"
#include "foundation/system/SysIO.h"
#include "math/Angles.h"
#include "memhost/Panels.h"
#include "options/GlobalOpt.h"
#include "support/DescribingPanel.h"
#include "tools/library/LibOpt.h"
#include "tools/library/LibTree.h"
#include "tools/library/LibView.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild.h"
#include "tools/roofs/RoofShapes.h"
#include "tools/roofs/ShingleShapes.h"
#include "tools/roofs/ShinglesPreset.h"

namespace shingles_obj_test {

namespace {

using S = ShinglesObj;
// The library types used throughout, cast to e_LibType where a call needs one: shape files are
// saved and listed under 7, preset files sit below TypeDir(10).
constexpr int kShapes = 7, kPresets = 10;
// The gable roof's covering by the builder: 90 slope shingles and 14 ridge pieces, six faces each.
constexpr int kCovering = (90 + 14) * 6;

// A node that keeps the names it is given.
class NamingNode : public doctest::TreeWrap {
 public:
  // Names in the order they arrive, so back() is the latest one given to the node.
  std::vector<std::string> names;
  using TreeWrap::TreeWrap;
  // A null text is stored as "", because building a std::string from a null pointer is undefined.
  void SetNodeName(const DynamicString<char>& n) override { names.emplace_back(n.Text() ? n.Text() : ""); }
};

bool Flag(const S& o, int tag) { return TagValueAs<BoolCell>(o, tag)->value; }
// Turns the null text of an unset file into "", so callers can compare with plain strings and an
// empty choice reads the same either way.
std::string FileOf(const S& o, int tag) {
  const char* t = o.View(tag)->LOptM().File().Text();
  return t ? t : "";
}
// Reads one of the part kinds a view offers; which is LibView::TAG_SUBTYPE or TAG_SUBTYPE2, and -1
// there means no restriction.
int SubOf(const S& o, int tag, int which) { return o.View(tag)->TagAt(which)->Int(); }
// The selected index of the connector list. It is kept apart from the list itself, so it can lie
// outside it, which the ConnectorList test relies on.
int Act(const S& o) { return o.TagAt(S::TAG_CONNECTOR_LIST_ACT)->Int(); }
int Listed(const S& o) { return o.ConnectorList()->value.count; }
// The overlay sits one level down, as a tag of the preset cell held by Param. The stored presets
// differ in this number, so it tells which one was imported.
double OverlayX(const S& o) {
  return TagValueAs<DistCell>(*o.Param(), ShinglesPresetCell::TAG_OVERLAY_X)->value;
}

// Fixture that writes shape and preset files below a temporary root, builds the library tree over
// them and then makes the object under test. Tests change tags through Choose, Switch and SetAxis
// and call Refresh to let the object react, or pass a message through Send, which acts at once.
// Dialog answers must be queued before the call that opens the dialog.
class ShinglesObjTest : public LibTreeTest {
 protected:
  LwElements el;
  std::unique_ptr<LwScene> scene;
  std::unique_ptr<S> obj;

  // The order matters: the cell table and the type folders come first, then the shapes, then the
  // presets that refer to those shapes, then the tree, and the object last.
  void SetUp() override {
    LibTreeTest::SetUp();
    StartupGCellTable();
    shape_build::MakeTypeFolders(root);
    struct ShapeFile {
      const char* name;
      int kind;
      double w, h;
    } shapes[] = {{"a_shingle.s3d", 0, 0.5, 0.4}, {"b_left.s3d", 1, 0.5, 0.4},  {"c_right.s3d", 2, 0.5, 0.4},
                  {"d_ridge.s3d", 3, 0.2, 0.3},   {"e_barge.s3d", 8, 0.5, 0.4}, {"f_barge.s3d", 9, 0.5, 0.4},
                  {"g_conn.s3d", 10, 0.3, 0.3},   {"h_conn.s3d", 10, 0.4, 0.3}, {"k_odd.s3d", 11, 0.5, 0.4}};
    // Saves one box per row, with the part kind set before saving so that it goes into the file.
    // The two kind 10 files give the tests two distinct connectors, and k_odd has kind 11, one
    // above the connector kind, to check that an import skips it.
    for (const ShapeFile& f : shapes) {
      Shape3D s(el, e_LibType(kShapes));
      shingle_shapes::MakeBox(s, f.w, f.h, 0.02);
      s.partKind = f.kind;
      ASSERT_TRUE(s.SaveFile(shape_build::ShapePath(root, kShapes, f.name).c_str()));
    }
    // Preset A holds what the gable covering needs: regular, left, right and ridge pieces. Preset
    // B has one shape and overlay 0.2 instead of 0.05, so after an import the overlay and the
    // ridge switch show which preset was read.
    SavePreset("A", "gable.psr", {"a_shingle.s3d", "b_left.s3d", "c_right.s3d", "d_ridge.s3d"}, 0.05);
    SavePreset("B", "other.psr", {"a_shingle.s3d"}, 0.2);
    MakeTree();
    obj = Made();
    scene = std::make_unique<LwScene>();
  }
  // The object and the scene are released here and not left to the member destructors, since those
  // run after TearDown, when the cell table is already shut down.
  void TearDown() override {
    obj.reset();
    scene.reset();
    ShutdownGCellTable();
    LibTreeTest::TearDown();
  }

  // A preset of the listed shapes with the numbers of the builder's gable test.
  void SavePreset(const char* folder, const char* name, std::vector<const char*> files, double overlayX) {
    // The folder is made first, as the preset is saved into it at the end. The shape entries are
    // full paths below the test root, built by the same ShapePath call that SetUp used to save the
    // files.
    MakeDir(TypeDir(kPresets) + "/" + folder);
    ShinglesPreset p;
    for (const char* f : files) {
      WFILE w{};
      std::snprintf(w.path, sizeof(w.path), "%s", shape_build::ShapePath(root, kShapes, f).c_str());
      ASSERT_TRUE(p._AddListFile_unsafe(w, e_LibType(kShapes), true));
    }
    // OverlayX varies by preset while OverlayY is fixed at 0.1, the row overlap that gives five
    // rows of 0.4 on a slope of sqrt(2).
    p.OverlayX = overlayX;
    p.OverlayY = 0.1;
    ASSERT_TRUE(p.SaveFile((TypeDir(kPresets) + "/" + folder + "/" + name).c_str()));
  }
  // Made by the registry after the tree, as a stored document makes it.
  std::unique_ptr<S> Made() {
    // CreateByKey returns the base type and the caller takes ownership. The cast relies on SKEY
    // being the key of this very class, which the registry test checks through CellSKey.
    std::unique_ptr<S> o(static_cast<S*>(Cell::CreateByKey(S::SKEY)));
    EXPECT_NE(o, nullptr);
    return o;
  }
  // The view at tag chooses folder dir and file file, as the browser does.
  static void Choose(S& o, int tag, const char* dir, const char* file) {
    // A null dir or file leaves that half of the choice as it was, which is how a test changes the
    // folder without naming a file. The changed tags are marked dirty as well, since the text is
    // written straight into the cell and Refresh must still notice it.
    LibOpt& ref = o.View(tag)->LOptM();
    if (dir) {
      ref.DirM().SetString(dir);
      ref.TagAt(LibOpt::TAG_DIR)->Dirty();
    }
    if (file) {
      ref.FileM().SetString(file);
      ref.TagAt(LibOpt::TAG_FILE)->Dirty();
    }
  }
  // Writes the value directly into the cell, so the tag has to be marked dirty by hand.
  static void Switch(S& o, int tag, bool on) {
    o.TagAt(tag)->Dirty();
    TagValueAs<BoolCell>(o, tag)->value = on;
  }
  // The axis is a cell of its own and its number is held in its first tag. The numbers follow the
  // order of the panel's combo: 1 is Top and 2 is Front.
  static void SetAxis(S& o, int a) {
    HCell* axis = TagValueAs<HCell>(o, S::TAG_OBJ_PORT_AXIS);
    *axis->TagAt(0)->IntDirt() = a;
  }
  // Takes ownership of the message and frees it once Processing returns, so callers pass a fresh
  // new expression.
  static void Send(S& o, Cell* message) {
    std::unique_ptr<Cell> m(message);
    o.Processing(*m);
  }
  // Scripts the next string dialog: the answer, or a cancel with nullopt.
  void Answer(std::optional<std::string> text) {
    // The script runs later, inside the call that opens the dialog, so the text is captured by
    // value: a reference to the parameter would dangle by then. Returning 0 cancels the dialog and
    // 1 accepts it.
    host.postScripts.push_back([text](memhost::XPanel& p) {
      if (!text) return 0;
      p.SetString(0x8000, *text);
      return 1;
    });
  }
  // Writes one object to memory and reads it into another at the current data version, so no
  // legacy rule comes into play. The reader is made after the export has filled the block.
  static void Stream(const S& from, S& to) {
    MemBlock m(7);
    MemBlockWriter w(m);
    ASSERT_TRUE(from.Export(w));
    MemBlockReader r(m);
    ASSERT_TRUE(to.Import(r, CELL_DATA_VERSION));
  }
};

}  // namespace

TEST_F(ShinglesObjTest, RegistryMakesItWithItsTagsViewsAndAnswers) {
  S& o = *obj;
  // The keys are written out as literals and not taken from the class constants. Stored documents
  // name their cells by key, so a changed key would leave them unable to find this class.
  EXPECT_EQ(o.CellSKey(), 0xd80d4c2c85d0f1faull);
  EXPECT_EQ(o.BaseCellSKey(), 0xe5c5a9c57e4526baull);
  EXPECT_STREQ(o.CellName(), "ShinglesObj");
  EXPECT_TRUE(o.unsavedPreset);
  const char* names[] = {"SetSuggest",
                         "UV",
                         "ObjPortAxis",
                         "PresetLib",
                         "Shingle",
                         "ShingleLib",
                         "Left",
                         "LeftLib",
                         "Right",
                         "RightLib",
                         "Slope",
                         "SlopeLib",
                         "SlopeEnd",
                         "SlopeEndLib",
                         "Top",
                         "TopLib",
                         "TopStart",
                         "TopStartLib",
                         "TopEnd",
                         "TopEndLib",
                         "ConnectorShapeLib",
                         "ConnectorList",
                         "ConnectorListAct",
                         "Param",
                         "Pan"};
  // Stops here on a wrong count, since the loop below indexes both the tags and the names up to
  // TAG_COUNT.
  ASSERT_EQ(o.tags.count, S::TAG_COUNT);
  for (int i = 0; i < S::TAG_COUNT; ++i) {
    // Position and name must agree in both directions: tag 3 is named "PresetLib" and looking up
    // "PresetLib" gives 3. A tag inserted in the middle shifts the rest and fails here.
    EXPECT_STREQ(o.TagAt(i)->name.Text(), names[i]) << i;
    EXPECT_EQ(S::StatTagFind(names[i]), i) << names[i];
  }
  // An unknown name and a null name both give -1, so callers may pass either.
  EXPECT_EQ(S::StatTagFind("Data"), -1);
  EXPECT_EQ(S::StatTagFind(nullptr), -1);
  // 1 is the entry "Top" of the ground viewport combo.
  EXPECT_EQ(TagValueAs<HCell>(o, S::TAG_OBJ_PORT_AXIS)->TagAt(0)->Int(), 1);
  EXPECT_EQ(o.TagAt(S::TAG_PARAM)->value.object->CellSKey(), ShinglesPresetCell::SKEY);
  EXPECT_EQ(o.TagAt(S::TAG_CONNECTOR_LIST)->value.object->CellSKey(), LibOptContCell::SKEY);
  for (int i = 0; i < S::PART_COUNT; ++i) EXPECT_FALSE(Flag(o, S::PartFlagTag(i))) << i;
  EXPECT_EQ(Listed(o), 0);
  EXPECT_EQ(Act(o), 0);

  // Each view's library and the part kinds it offers: at creation, and after the defaults.
  struct ViewCase {
    // The side views offer two kinds each, the border piece and the barge piece of that side: 1
    // and 8 on the left, 2 and 9 on the right. The value -1 stands for no restriction.
    int tag, type, sub, sub2;
  } views[] = {{S::TAG_PRESET_LIB, kPresets, -1, -1}, {S::TAG_SHINGLE_LIB, kShapes, 0, -1},
               {S::TAG_LEFT_LIB, kShapes, 1, 8},      {S::TAG_RIGHT_LIB, kShapes, 2, 9},
               {S::TAG_SLOPE_LIB, kShapes, 6, -1},    {S::TAG_SLOPE_END_LIB, kShapes, 7, -1},
               {S::TAG_TOP_LIB, kShapes, 3, -1},      {S::TAG_TOP_START_LIB, kShapes, 4, -1},
               {S::TAG_TOP_END_LIB, kShapes, 5, -1},  {S::TAG_CONNECTOR_SHAPE_LIB, kShapes, 10, -1}};
  for (const ViewCase& v : views) {
    EXPECT_EQ(int(o.View(v.tag)->LOptM().LType()), v.type) << names[v.tag];
    EXPECT_EQ(SubOf(o, v.tag, LibView::TAG_SUBTYPE), v.sub) << names[v.tag];
    EXPECT_EQ(SubOf(o, v.tag, LibView::TAG_SUBTYPE2), v.sub2) << names[v.tag];
  }
  // The defaults keep the list and its selection and let every view offer every shape.
  Switch(o, S::TAG_TOP, true);
  // The state is moved away from its defaults first, so the checks after DefaultTags can tell a
  // reset value from an untouched one.
  Choose(o, S::TAG_TOP_LIB, "F", "d_ridge.s3d");
  o.ConnectorList()->value.AddOwned(
      new LibOpt(e_LibType(kShapes), DynamicString<char>("F"), DynamicString<char>("g_conn.s3d")), 1);
  *o.TagAt(S::TAG_CONNECTOR_LIST_ACT)->IntM() = 1;
  // Axis 4 differs from the default 1, so the reset shows.
  SetAxis(o, 4);
  o.DefaultTags();
  for (const ViewCase& v : views) {
    EXPECT_EQ(int(o.View(v.tag)->LOptM().LType()), v.type) << names[v.tag];
    EXPECT_EQ(SubOf(o, v.tag, LibView::TAG_SUBTYPE), -1) << names[v.tag];
    EXPECT_EQ(SubOf(o, v.tag, LibView::TAG_SUBTYPE2), -1) << names[v.tag];
  }
  EXPECT_FALSE(Flag(o, S::TAG_TOP));
  EXPECT_EQ(FileOf(o, S::TAG_TOP_LIB), "");
  // The list survives the defaults, and so does the selection 1, although a list of one entry ends
  // at index 0: DefaultTags does not clamp it.
  EXPECT_EQ(Listed(o), 1);
  EXPECT_EQ(Act(o), 1);
  EXPECT_EQ(TagValueAs<HCell>(o, S::TAG_OBJ_PORT_AXIS)->TagAt(0)->Int(), 1);
  // A second allocation must not append another set of tags.
  o.AllocTags();
  EXPECT_EQ(o.tags.count, S::TAG_COUNT);

  EXPECT_STREQ(o.StartNote(), "Create Shingles");
  EXPECT_FALSE(o.IsTool());
  EXPECT_TRUE(o.IsSuggestNecessary());
  EXPECT_TRUE(o.IsBuild());
  EXPECT_FALSE(o.IsModify());
  EXPECT_TRUE(o.IsLinkMe());
  // The panel is not held separately: PanelM hands out the very object stored in the Pan tag.
  EXPECT_EQ(o.PanelM(), o.TagAt(S::TAG_PAN)->value.object);
}

// Data of 5.5103 kept every part in integers and a panel in the object: read and dropped.
TEST_F(ShinglesObjTest, OlderDataIsReadAndDropped) {
  // Hand-built bytes of an old object: a leading 2 followed by two records, each with a name, a
  // class key, the data and a version. The switch holds 1, so a reader that mapped it onto the new
  // Top flag would turn that flag on and fail below.
  celltest::ByteImage old;
  old.I32(2)
      .Record("TopSwitch", IntCell::SKEY, celltest::ByteImage().I32(1), "5.510300")
      .Record("Pan", ObjPanel::SKEY, celltest::ByteImage().I32(0), "5.510300");
  std::unique_ptr<S> o = Made();
  MemBlock m(7);
  celltest::Fill(m, old.b);
  MemBlockReader r(m);
  // The version passed here must match the one in the records, because the legacy rules are looked
  // up by version.
  ASSERT_TRUE(o->Import(r, 5.5103));
  EXPECT_EQ(o->tags.count, S::TAG_COUNT);
  EXPECT_FALSE(Flag(*o, S::TAG_TOP)) << "the old switch goes nowhere";
  // The Pan tag exists in both layouts, so this checks that the old panel cell has not replaced
  // the current one.
  EXPECT_NE(o->TagAt(S::TAG_PAN)->value.object->CellSKey(), ObjPanel::SKEY);

  struct Rule {
    const char* name;
    unsigned long long key;
    int entry;
  } rules[] = {{"LeftRightSwitch", IntCell::SKEY, 1},
               {"TopSwitch", IntCell::SKEY, 3},
               {"TopEndShapeLib", IntCell::SKEY, 19},
               {"Pan", ObjPanel::SKEY, 20}};
  // A rule answers when version, name and class key all fit. "TopSwitch" gives entry 3 at 5.5103
  // with the IntCell key, but -1 at 2018.1 or with the DblCell key.
  for (const Rule& rule : rules) {
    EXPECT_EQ(o->LegacyTagFindByVerName(5.5103, rule.name, LEGACY_ANY_DELTA), rule.entry) << rule.name;
    EXPECT_EQ(o->LegacyTagFindByVerName(2018.1, rule.name, LEGACY_ANY_DELTA), -1) << rule.name;
    EXPECT_EQ(o->LegacyTagFindByVerNameKey(5.5103, rule.name, rule.key, LEGACY_ANY_DELTA), rule.entry)
        << rule.name;
    EXPECT_EQ(o->LegacyTagFindByVerNameKey(5.5103, rule.name, DblCell::SKEY, LEGACY_ANY_DELTA), -1)
        << rule.name;
    SObject<LegacyTag> holder;
    // The entry found by name must also allocate a holder of the same class, or the old bytes
    // would be read into the wrong kind of cell.
    o->AllocLegacyTag(rule.entry, holder);
    ASSERT_NE(holder.object, nullptr) << rule.name;
    EXPECT_EQ(holder.object->value.object->CellSKey(), rule.key) << rule.name;
  }
  EXPECT_EQ(o->LegacyTagFindByVerName(5.5, "ParentName", LEGACY_ANY_DELTA), 0);
  // "Shingle" is a current tag name and not one of the old layout, so the legacy lookup must not
  // claim it.
  EXPECT_EQ(o->LegacyTagFindByVerName(5.5103, "Shingle", LEGACY_ANY_DELTA), -1);
  SObject<LegacyTag> none;
  // 21 lies just past entry 20, the panel's rule: the holder stays null rather than receiving some
  // default cell.
  o->AllocLegacyTag(21, none);
  EXPECT_EQ(none.object, nullptr);
}

TEST_F(ShinglesObjTest, PresetExportAndImport) {
  S& o = *obj;
  // Two parts that are not neighbours are switched on, so the export has to skip the parts between
  // them that are off.
  Switch(o, S::TAG_SHINGLE, true);
  Choose(o, S::TAG_SHINGLE_LIB, "F", "a_shingle.s3d");
  Switch(o, S::TAG_TOP, true);
  Choose(o, S::TAG_TOP_LIB, "F", "d_ridge.s3d");
  // Connector entries are shingle shapes whatever type they name.
  for (const char* f : {"g_conn.s3d", "h_conn.s3d"})
    o.ConnectorList()->value.AddOwned(
        new LibOpt(e_LibType(3), DynamicString<char>("F"), DynamicString<char>(f)), 1);
  ShinglesPreset p;
  o.ExportShinglePreset(p);
  std::vector<std::string> got;
  for (int i = 0; i < p.toolList.count; ++i) {
    const PFile& e = *p.toolList.items[i];
    // Folds folder, file and type into one string per entry, such as "F/d_ridge.s3d:7", so one
    // comparison covers content and order.
    got.push_back(std::string(e.directory.Text()) + "/" + e.name.Text() + ":" + std::to_string(int(e.type)));
  }
  // The parts come first in tag order and the connectors follow in list order. The connectors were
  // added with type 3 but come out as 7.
  EXPECT_EQ(got, (std::vector<std::string>{"F/a_shingle.s3d:7", "F/d_ridge.s3d:7", "F/g_conn.s3d:7",
                                           "F/h_conn.s3d:7"}));

  // A part on without a file exports an empty name, which an import skips.
  Switch(o, S::TAG_LEFT, true);
  // The same preset is reused on purpose: an export that appended would give 4 + 5 = 9 entries,
  // whereas the count of 5 shows that it replaces the list.
  o.ExportShinglePreset(p);
  ASSERT_EQ(p.toolList.count, 5);
  // Left stands between Shingle and Top in tag order, so its empty entry is at index 1.
  EXPECT_STREQ(p.toolList.items[1]->name.Text() ? p.toolList.items[1]->name.Text() : "", "");
  std::unique_ptr<S> back = Made();
  back->ImportShinglePreset(&p);
  EXPECT_TRUE(Flag(*back, S::TAG_SHINGLE));
  EXPECT_TRUE(Flag(*back, S::TAG_TOP));
  // Off, although it was on in the exporting object: without a file there is no shape whose kind
  // could switch the part on.
  EXPECT_FALSE(Flag(*back, S::TAG_LEFT));
  EXPECT_EQ(Listed(*back), 2);

  // Kinds 8 and 9 switch the sides on; a missing shape and a kind above the connector are
  // skipped; every connector adds an entry and the connector view ends on the last.
  ShinglesPreset mixed;
  for (const char* f :
       {"e_barge.s3d", "f_barge.s3d", "zz_missing.s3d", "k_odd.s3d", "g_conn.s3d", "h_conn.s3d"})
    mixed.toolList.AddOwned(new PFile("F", f, e_LibType(kShapes)), 8);
  // A number neither stored preset has, so it can only come from this import.
  mixed.OverlayX = 0.3;
  // The axis, the preset choice and the selected connector get values here that show afterwards
  // what an import leaves alone and what it resets.
  SetAxis(o, 3);
  Choose(o, S::TAG_PRESET_LIB, "A", "gable.psr");
  *o.TagAt(S::TAG_CONNECTOR_LIST_ACT)->IntM() = 1;
  o.ImportShinglePreset(&mixed);
  for (int i = 0; i < S::PART_COUNT; ++i) {
    const int tag = S::PartFlagTag(i);
    // Shingle and Top were on before the import and the preset has no entry for them, so they must
    // now be off: an import replaces the parts and does not merge them.
    EXPECT_EQ(Flag(o, tag), tag == S::TAG_LEFT || tag == S::TAG_RIGHT) << tag;
  }
  EXPECT_EQ(FileOf(o, S::TAG_LEFT_LIB), "e_barge.s3d");
  EXPECT_EQ(FileOf(o, S::TAG_RIGHT_LIB), "f_barge.s3d");
  // The list already held two connectors. Two afterwards, not four, shows that the import clears
  // it first.
  EXPECT_EQ(Listed(o), 2);
  // The selection was 1 before and returns to the first entry, as the list it pointed into has
  // been replaced.
  EXPECT_EQ(Act(o), 0);
  EXPECT_EQ(FileOf(o, S::TAG_CONNECTOR_SHAPE_LIB), "h_conn.s3d");
  EXPECT_DOUBLE_EQ(OverlayX(o), 0.3);
  // The ground axis and the preset choice are not part of a preset, so importing one must leave
  // both as set above.
  EXPECT_EQ(TagValueAs<HCell>(o, S::TAG_OBJ_PORT_AXIS)->TagAt(0)->Int(), 3);
  EXPECT_EQ(FileOf(o, S::TAG_PRESET_LIB), "gable.psr");
  EXPECT_STREQ(o.View(S::TAG_PRESET_LIB)->LOptM().Dir().Text(), "A");

  // Those sides lay the verges, not the border shingles; the connectors come from the list.
  RoofShapes shapes(o);
  // Kinds 8 and 9 came in through the same Left and Right views that border pieces use. The kind
  // of the loaded shape, not the view, decides the slot.
  EXPECT_EQ(shapes.left, nullptr);
  EXPECT_EQ(shapes.right, nullptr);
  ASSERT_NE(shapes.bargeLeft, nullptr);
  ASSERT_NE(shapes.bargeRight, nullptr);
  EXPECT_EQ(shapes.bargeLeft->partKind, 8);
  EXPECT_EQ(shapes.bargeRight->partKind, 9);
  EXPECT_EQ(shapes.shingle, nullptr) << "a part switched off gives no shape";
  EXPECT_EQ(shapes.connectors.count, 2);
  o.ImportShinglePreset(nullptr);
  EXPECT_EQ(Listed(o), 2) << "no preset changes nothing";
}

// When the settings count as those of a stored preset, step by step.
TEST_F(ShinglesObjTest, UnsavedFlagFollowsThePresetSelection) {
  S& o = *obj;
  const std::string mine = TypeDir(kPresets) + "/A/mine.psr";
  EXPECT_TRUE(o.unsavedPreset) << "construction";
  o.Refresh();

  // From here a step changes the choice or one setting and calls Refresh, where the object decides
  // whether to import and whether the settings still match. Each step starts from the state the
  // previous one left, so their order cannot be changed freely.
  Choose(o, S::TAG_PRESET_LIB, "A", "gable.psr");
  o.Refresh();
  EXPECT_FALSE(o.unsavedPreset) << "a picked preset is imported";
  EXPECT_TRUE(Flag(o, S::TAG_SHINGLE));
  EXPECT_TRUE(Flag(o, S::TAG_TOP));
  EXPECT_EQ(FileOf(o, S::TAG_TOP_LIB), "d_ridge.s3d");
  EXPECT_DOUBLE_EQ(OverlayX(o), 0.05);

  Switch(o, S::TAG_SLOPE, true);
  o.Refresh();
  EXPECT_TRUE(o.unsavedPreset) << "a part switched on";
  // The name is cleared and the index goes to -1 along with the flag, so the view no longer shows
  // gable.psr as the source of settings that have moved away from it.
  EXPECT_EQ(FileOf(o, S::TAG_PRESET_LIB), "");
  EXPECT_EQ(o.View(S::TAG_PRESET_LIB)->LOptM().fileI, -1);

  Answer(std::nullopt);
  o.SavePreset();
  EXPECT_TRUE(o.unsavedPreset) << "a cancelled save";
  // The current folder is still A, which holds gable.psr, so this name collides and brings up the
  // overwrite question. The typed name and the refusal, 0, are both queued before the message is
  // sent.
  Answer(std::string("gable"));
  host.okCancelAnswers.push_back(0);
  Send(o, new ShinglesObj_SavePreset());
  EXPECT_TRUE(o.unsavedPreset) << "an overwrite refused";
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().kind, "okCancel");
  EXPECT_EQ(host.messages.back().line1.value_or(""), "File already exists!");
  EXPECT_EQ(host.messages.back().line2.value_or(""), "Do you want to overwrite?");

  // The typed name has no extension; the save adds ".psr" and selects the new file. That is why
  // the checks look for mine.psr.
  Answer(std::string("mine"));
  Send(o, new ShinglesObj_SavePreset());
  EXPECT_FALSE(o.unsavedPreset) << "a successful save";
  EXPECT_TRUE(SysIO::IsFile(mine.c_str()));
  EXPECT_EQ(FileOf(o, S::TAG_PRESET_LIB), "mine.psr");
  ShinglesPreset saved;
  ASSERT_TRUE(saved.LoadFile(root.c_str(), "A", "mine.psr"));
  EXPECT_EQ(saved.toolList.count, 5) << "the imported four parts and the slope without a file";
  // Saving has changed the selected file by itself, so this checks that the next Refresh does not
  // take that for a change of settings.
  o.Refresh();
  EXPECT_FALSE(o.unsavedPreset) << "the saved preset is the one selected";

  Send(o, new ShinglesObj_NewPreset());
  EXPECT_TRUE(o.unsavedPreset) << "a new preset";
  for (int i = 0; i < S::PART_COUNT; ++i) EXPECT_FALSE(Flag(o, S::PartFlagTag(i)));
  // Switching the parts off leaves their file choices alone, so a part switched on again finds its
  // earlier shape.
  EXPECT_EQ(FileOf(o, S::TAG_TOP_LIB), "d_ridge.s3d") << "the views keep their choice";
  EXPECT_DOUBLE_EQ(OverlayX(o), 0);
  o.Refresh();

  // A folder change without a file. The settings are unsaved after the new preset, and importing
  // here would overwrite them: B's only preset would turn Shingle on and set the overlay to 0.2.
  Choose(o, S::TAG_PRESET_LIB, "B", nullptr);
  o.Refresh();
  EXPECT_TRUE(o.unsavedPreset) << "another folder with unsaved settings imports nothing";
  EXPECT_FALSE(Flag(o, S::TAG_SHINGLE));
  EXPECT_DOUBLE_EQ(OverlayX(o), 0);

  // Picking a file does import, even over unsaved settings. That brings the object back to the
  // saved state needed for the opposite case below.
  Choose(o, S::TAG_PRESET_LIB, "A", "gable.psr");
  o.Refresh();
  ASSERT_FALSE(o.unsavedPreset);
  Choose(o, S::TAG_PRESET_LIB, "B", nullptr);
  o.Refresh();
  EXPECT_FALSE(o.unsavedPreset) << "another folder with saved settings imports its preset";
  // No file was named, so the import also selects the one preset the folder holds.
  EXPECT_EQ(FileOf(o, S::TAG_PRESET_LIB), "other.psr");
  EXPECT_DOUBLE_EQ(OverlayX(o), 0.2);
  // On in gable.psr and absent from other.psr, so it shows that the parts were replaced and not
  // just the numbers.
  EXPECT_FALSE(Flag(o, S::TAG_TOP));

  Choose(o, S::TAG_CONNECTOR_SHAPE_LIB, "F", "g_conn.s3d");
  Send(o, new ShinglesObj_AddConnector());
  o.Refresh();
  SetAxis(o, 2);
  o.Refresh();
  // Both changes leave the flag false and the preset selected, unlike the Slope switch above.
  EXPECT_FALSE(o.unsavedPreset) << "the connectors and the ground axis do not count";
  EXPECT_EQ(FileOf(o, S::TAG_PRESET_LIB), "other.psr");
}

TEST_F(ShinglesObjTest, MessagesByClassKey) {
  S& o = *obj;
  const std::string slate = TypeDir(kPresets) + "/Slate";
  Answer(std::nullopt);
  Send(o, new ShinglesObj_NewLib());
  EXPECT_FALSE(SysIO::IsDir(slate.c_str())) << "a cancelled name makes no folder";
  Answer(std::string("Slate"));
  Send(o, new ShinglesObj_NewLib());
  EXPECT_TRUE(SysIO::IsDir(slate.c_str()));
  // The message changes the folders on disk, so the preset view's tag has to be marked for the
  // next Refresh.
  EXPECT_TRUE(o.TagAt(S::TAG_PRESET_LIB)->IsDirty());
  // No folder is chosen in between: the one just made has become the current one and is what this
  // deletes.
  Send(o, new ShinglesObj_DeleteLib());
  EXPECT_FALSE(SysIO::IsDir(slate.c_str())) << "the empty current folder goes";

  const std::string gable = TypeDir(kPresets) + "/A/gable.psr";
  Choose(o, S::TAG_PRESET_LIB, "A", "gable.psr");
  // Refresh comes first, so the deletion acts on a preset that has been picked and imported.
  o.Refresh();
  Send(o, new ShinglesObj_DeletePreset());
  EXPECT_FALSE(SysIO::IsFile(gable.c_str()));

  // Any other message is the choice's.
  EXPECT_EQ(o.TagAt(Choice::TAG_SET_SUGGEST)->Int(), 0);
  // The class handles its own messages and passes the rest on to Choice. The tag going from 0 to 1
  // shows that the message arrived there.
  Send(o, new Choice_SetSuggest());
  EXPECT_EQ(o.TagAt(Choice::TAG_SET_SUGGEST)->Int(), 1);
}

TEST_F(ShinglesObjTest, ConnectorList) {
  S& o = *obj;
  // No connector file has been chosen yet, so there is nothing to add.
  Send(o, new ShinglesObj_AddConnector());
  EXPECT_EQ(Listed(o), 0) << "no file chosen";
  Choose(o, S::TAG_CONNECTOR_SHAPE_LIB, "F", "g_conn.s3d");
  Send(o, new ShinglesObj_AddConnector());
  // The same shape may be listed twice. The selection follows the newest entry, so it is 1 after
  // the second.
  Send(o, new ShinglesObj_AddConnector());
  ASSERT_EQ(Listed(o), 2);
  EXPECT_EQ(Act(o), 1);
  const LibOpt& a = *o.ConnectorList()->value.items[0];
  const LibOpt& b = *o.ConnectorList()->value.items[1];
  EXPECT_TRUE(a.File().IsEqual(b.File()) && a.Dir().IsEqual(b.Dir()) && a.LType() == b.LType());

  // A selection outside the list, as a stream or a message may hold it, deletes nothing.
  *o.TagAt(S::TAG_CONNECTOR_LIST_ACT)->IntM() = 5;
  // The stream carries the selection 5 with a list of two entries, and the import must still
  // accept it.
  std::unique_ptr<S> read = Made();
  Stream(o, *read);
  ASSERT_EQ(Listed(*read), 2);
  // Valid selections here are 0 and 1, so 2 is the first one past the end. The selection is set
  // again before each message and the list must keep both entries.
  for (int act : {5, 2, -1}) {
    *read->TagAt(S::TAG_CONNECTOR_LIST_ACT)->IntM() = act;
    Send(*read, new ShinglesObj_DeleteConnector());
    EXPECT_EQ(Listed(*read), 2) << act;
  }
  // Deleting the last entry leaves the selection one past the list.
  *o.TagAt(S::TAG_CONNECTOR_LIST_ACT)->IntM() = 1;
  Send(o, new ShinglesObj_DeleteConnector());
  EXPECT_EQ(Listed(o), 1);
  // The selection is not moved back: 1 now equals the count, which the loop above showed to delete
  // nothing, so another entry has to be selected first.
  EXPECT_EQ(Act(o), 1);
}

TEST_F(ShinglesObjTest, BuildsOverTheParentsRoofAsANode) {
  GObj roof(el);
  // The same gable as in the builder's test, 4 by 2 at 45 degrees, so the count of faces is known:
  // (90 + 14) * 6 = 624.
  shingle_shapes::MakeRidgeRoof(roof.polys, 4, 2, kPi / 4, 0);
  doctest::TreeWrap parent(*scene, &roof);
  NamingNode node(*scene, obj.get());
  // The object takes the geometry to cover from its parent node, so it must be placed under the
  // roof before the first Refresh.
  node.Under(parent);
  S& o = *obj;
  Choose(o, S::TAG_PRESET_LIB, "A", "gable.psr");
  o.Refresh();
  EXPECT_EQ(o.polys.pols.count, kCovering);
  ASSERT_FALSE(node.names.empty());
  // The node takes the name of the chosen preset file.
  EXPECT_EQ(node.names.back(), "gable.psr");

  // Ground axes that name no principal view build as Top.
  for (int axis : {6, 7, -9, 1}) {
    // The combo has six entries, 0 to 5, so 6 is the first value past it, and -9 tests the
    // negative side. The closing 1 is Top itself, for comparison.
    SetAxis(o, axis);
    o.Refresh();
    EXPECT_EQ(o.polys.pols.count, kCovering) << axis;
  }
  SetAxis(o, 2);
  o.Refresh();
  EXPECT_NE(o.polys.pols.count, kCovering) << "Front looks at the roof from the side";

  // Read back from the stream, the object builds the same.
  SetAxis(o, 1);
  // Back to Top before streaming, as the copy reads the axis too and has to give the full
  // covering.
  o.Refresh();
  std::unique_ptr<S> read = Made();
  Stream(o, *read);
  NamingNode second(*scene, read.get());
  second.Under(parent);
  // Marks the whole object dirty, so Refresh builds again and does not keep what it has. The
  // orphan cases below need the same.
  read->DirtyRecur();
  read->Refresh();
  EXPECT_EQ(read->polys.pols.count, kCovering);

  // Without parent geometry the mesh stays empty.
  GObj bare(el);
  doctest::TreeWrap empty(*scene, &bare);
  // The object read above still has its 624 faces and now gets a node with no parent, so the build
  // must clear the old mesh and not just skip its work.
  NamingNode orphan(*scene, read.get());
  read->DirtyRecur();
  read->Refresh();
  EXPECT_EQ(read->polys.pols.count, 0) << "no parent";
  orphan.Under(empty);
  read->DirtyRecur();
  read->Refresh();
  EXPECT_EQ(read->polys.pols.count, 0) << "a parent without polygons";
}

TEST_F(ShinglesObjTest, PanelDescription) {
  S& o = *obj;
  panelfix::DescribingPanel p;
  // The panel prints paths from a root object, so the root has to be registered before the
  // description runs.
  p.AddTagsRootPath(o, ROOT_PATH_DATA);
  s_PanGenHelper gen(p);
  DescribeShinglesObjPanel(p, gen);
  // Stops on a wrong count, since the loop below indexes the calls and the 64 rows together.
  ASSERT_EQ(p.calls.size(), 64u);

  // Kind, label and the path below the object ("" for none, "." for the object itself).
  struct Row {
    const char* kind;
    const char* label;
    const char* path;
  };
  const Row rows[64] = {
      {"combo", "Ground Viewport", "ObjPortAxis/PortAxis"},
      {"group", "Preset", ""},
      {"libview", "Preset", "PresetLib"},
      {"btn", "New Preset", "."},
      {"btn", "Save Preset", "."},
      {"btn", "Delete Preset", "."},
      {"btn", "New Dir", "."},
      {"btn", "Delete Dir", "."},
      {"group", "Shingle", ""},
      {"gx", "ShingleLib", "ShingleLib"},
      {"bool", "Enabled", "Shingle"},
      {"libview", "ShingleLib", "ShingleLib"},
      {"group", "Left-Right", ""},
      {"gx", "LeftLib", "LeftLib"},
      {"bool", "Enabled", "Left"},
      {"libview", "LeftLib", "LeftLib"},
      {"gx", "RightLib", "RightLib"},
      {"bool", "Enabled", "Right"},
      {"libview", "RightLib", "RightLib"},
      {"group", "Slope shingles", ""},
      {"gx", "SlopeLib", "SlopeLib"},
      {"bool", "Enabled", "Slope"},
      {"libview", "SlopeLib", "SlopeLib"},
      {"gx", "SlopeEndLib", "SlopeEndLib"},
      {"bool", "Enabled", "SlopeEnd"},
      {"libview", "SlopeEndLib", "SlopeEndLib"},
      {"group", "Ridge shingles", ""},
      {"gx", "TopLib", "TopLib"},
      {"bool", "Enabled", "Top"},
      {"libview", "TopLib", "TopLib"},
      {"gx", "TopStartLib", "TopStartLib"},
      {"bool", "Enabled", "TopStart"},
      {"libview", "TopStartLib", "TopStartLib"},
      {"gx", "TopEndLib", "TopEndLib"},
      {"bool", "Enabled", "TopEnd"},
      {"libview", "TopEndLib", "TopEndLib"},
      {"group", "Connector", ""},
      {"gx", "ConnectorShapeLib", "ConnectorShapeLib"},
      {"combo", "", "ConnectorListAct"},
      {"btn", "Add", "."},
      {"btn", "Delete", "."},
      {"libview", "ConnectorShapeLib", "ConnectorShapeLib"},
      {"group", "Settings", ""},
      {"bool", "Allow Shingle Scaling", "Param/Scaling"},
      {"bool", "Fix Vert Overlay", "Param/OverlayYFix"},
      {"dbl", "Horiz Overlay", "Param/OverlayX"},
      {"dbl", "Horiz Drift", "Param/DriftX"},
      {"dbl", "Horiz Overhang", "Param/OverhangX"},
      {"sep", "", ""},
      {"dbl", "Vert Overlay", "Param/OverlayY"},
      {"dbl", "Vert Overhang", "Param/OverhangY"},
      {"sep", "", ""},
      {"dbl", "Top Overlay", "Param/OverlayTop"},
      {"dbl", "Top Overhang", "Param/OverhangTop"},
      {"dbl", "Top Offset", "Param/OffsetTop"},
      {"sep", "", ""},
      {"dbl", "Slope Overlay", "Param/OverlaySlope"},
      {"dbl", "Slope Offset", "Param/OffsetSlope"},
      {"sep", "", ""},
      {"dbl", "Barge Overlay", "Param/OverlayBarge"},
      {"dbl", "Barge Overhang", "Param/OverhangBarge"},
      {"dbl", "Barge Offset", "Param/OffsetBarge"},
      {"sep", "", ""},
      {"dbl", "Inner Offset", "Param/InnerOffset"},
  };
  // The printable form of a path: each step's name with its value class's key.
  auto printable = [&](const std::string& path) -> std::string {
    if (path.empty()) return "";
    // The root is printed with its class key in hex, the same number the registry test checks.
    std::string out = "ShinglesObj(d80d4c2c85d0f1fa)";
    if (path == ".") return out;
    HCell* node = &o;
    size_t from = 0;
    // Walks the path step by step. For "Param/OverlayX" the first slash is at 5, giving "Param"
    // and from = 6; no further slash is found, so min cuts at the size 14, giving "OverlayX" and
    // from = 15, which ends the loop.
    while (from <= path.size()) {
      const size_t to = std::min(path.find('/', from), path.size());
      const std::string name = path.substr(from, to - from);
      Tag* t = nullptr;
      for (int i = 0; node && i < node->tags.count && !t; ++i)
        if (name == node->TagAt(i)->name.Text()) t = node->TagAt(i);
      // A mistyped row gives a readable text that cannot match the recorded path, instead of a
      // crash.
      if (!t) return "no tag " + name;
      char key[32];
      std::snprintf(key, sizeof key, "(%llx)", t->value.object->CellSKey());
      out += "->" + name + key;
      // A leaf value such as a number is no HCell and gives null here. The loop over the tags
      // tests for that, so a path going on below a leaf ends in "no tag".
      node = dynamic_cast<HCell*>(t->value.object);
      from = to + 1;
    }
    return out;
  };
  for (int i = 0; i < 64; ++i) {
    const panelfix::DescribedCall& c = p.calls[i];
    // Counts from 1, as the row numbers in the enabled checks below do.
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(c.kind, rows[i].kind);
    EXPECT_EQ(c.label, rows[i].label);
    EXPECT_EQ(c.path, printable(rows[i].path));
    if (c.kind == "group") EXPECT_TRUE(!c.flag1 && c.flag2);
    if (c.kind == "dbl") {
      // The drift is the one number with limits, 0 to 1, and it has its own unit; the other number
      // fields are open on both sides.
      const bool drift = std::string(c.label) == "Horiz Drift";
      EXPECT_EQ(c.unit, drift ? 3 : 1);
      EXPECT_EQ(c.init, 0);
      EXPECT_EQ(c.min, drift ? 0 : -DBL_MAX);
      EXPECT_EQ(c.max, drift ? 1 : DBL_MAX);
    }
  }
  // The order gives the axis its meaning, as the stored number is the position in this list.
  EXPECT_EQ(p.calls[0].items, (std::vector<std::string>{"Right", "Top", "Front", "Left", "Bottom", "Back"}));
  // Index 38 is row 39, the connector combo. Its entries come from the object's list, so it shows
  // what the list currently holds.
  EXPECT_EQ(p.calls[38].itemsPath, printable("ConnectorList"));
  // The messages in button order, by the low bits of their keys.
  std::vector<int> keys;
  for (const panelfix::DescribedCall& c : p.calls)
    if (c.kind == "btn") keys.push_back(int(c.init));
  EXPECT_EQ(keys, (std::vector<int>{0xb5ab, 0x6f2d, 0x3d21, 0x6ded, 0x9f51, 0xa02c, 0x6aeb}));

  // Enabled rows by state: every part off and no connector; one connector; deleted again.
  auto disabled = [&] {
    // Collects the disabled rows counted from 1, so they can be compared with the table above.
    std::set<int> out;
    for (size_t i = 0; i < p.calls.size(); ++i)
      if (!p.Enabled(i)) out.insert(int(i) + 1);
    return out;
  };
  // Two rows for each of the eight parts, the preview and the library view. The switch between
  // them is left out, as it must stay usable while the part is off: for Shingle that is 10 and 12,
  // with the switch at 11.
  const std::set<int> partRows = {10, 12, 14, 16, 17, 19, 21, 23, 24, 26, 28, 30, 31, 33, 34, 36};
  std::set<int> offAndEmpty = partRows;
  // The connector's preview, its Delete button and its library view depend on the list having an
  // entry. Add, row 40, stays enabled.
  offAndEmpty.insert({38, 41, 42});
  EXPECT_EQ(disabled(), offAndEmpty);
  Choose(o, S::TAG_CONNECTOR_SHAPE_LIB, "F", "g_conn.s3d");
  Send(o, new ShinglesObj_AddConnector());
  EXPECT_EQ(disabled(), partRows);
  // The one entry is selected after adding, so the deletion empties the list and the three
  // connector rows are disabled again.
  Send(o, new ShinglesObj_DeleteConnector());
  EXPECT_EQ(disabled(), offAndEmpty);
  // Each switch enables its own preview and view.
  Switch(o, S::TAG_SLOPE_END, true);
  std::set<int> slopeEndOn = offAndEmpty;
  // Rows 24 and 26 belong to SlopeEnd. The other parts' rows stay disabled, which would fail if a
  // view were tied to the wrong switch.
  slopeEndOn.erase(24);
  slopeEndOn.erase(26);
  EXPECT_EQ(disabled(), slopeEndOn);
  // Compares addresses: both calls must return the same panel object, not a new one each time.
  EXPECT_EQ(&ShinglesObj_GetNumPanel(), &ShinglesObj_GetNumPanel());
}

}  // namespace shingles_obj_test
