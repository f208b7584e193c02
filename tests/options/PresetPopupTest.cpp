#include "options/PresetPopup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cells/CellTestNodes.h"
#include "foundation/system/SysIO.h"
#include "options/DistSize1D.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "support/DialogServices.h"

namespace preset_popup_test {

using namespace celltest;
namespace fs = std::filesystem;

namespace {

std::string g_launched;
bool RecordLaunch(Container<DynamicString<char> > const& argv) {
  g_launched = argv.count > 1 ? argv.items[1]->Text() : "";
  return true;
}

class Presets : public ::testing::Test {
 protected:
  std::string root;
  DialogServices dialog;
  bool (*oldLaunch)(Container<DynamicString<char> > const&) = nullptr;
  void SetUp() override {
    StartupWithTestCells();
    char tmpl[] = "/tmp/kelbo_presets_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    g_opt.ResetObj();
    g_opt.object = new Opt();
    SetRoot(root + "/");
    oldLaunch = SysIO::s_launch;
    SysIO::s_launch = &RecordLaunch;
  }
  void TearDown() override {
    SysIO::s_launch = oldLaunch;
    g_opt.ResetObj();
    fs::remove_all(root);
  }
  void SetRoot(const std::string& r) {
    auto* s = static_cast<StringCell*>(g_opt.object->Global()->TagAt(GlobalOpt::TAG_PRESET_PATH)->value.object);
    s->value.SetString(r.c_str());
  }
  static double& Dist(DistSize1D& d) { return static_cast<DistCell*>(d.TagAt(0)->value.object)->value; }
};

std::vector<std::string> Entries(const PresetPopupCellManager& m) {
  std::vector<std::string> out;
  for (int i = 0; i < m.PopupCount(); ++i) out.push_back(m.PopupName(i));
  return out;
}

}  // namespace

// An empty entry reads as empty text, a slot without an entry too; only an index outside the
// list has no text.
TEST_F(Presets, EmptyEntriesReadAsEmptyText) {
  PopupDistSize1D size;
  PresetPopupCellManager& m = *size.PopupManagerM();
  m.entries.AddOwned(nullptr, 4);
  m.entries.AddOwned(new Path<char>(), 4);
  m.entries.AddOwned(new Path<char>("a.kelbo"), 4);
  ASSERT_EQ(m.PopupCount(), 3);
  for (int i : {0, 1}) {
    ASSERT_NE(m.PopupName(i), nullptr) << i;
    EXPECT_STREQ(m.PopupName(i), "") << i;
  }
  EXPECT_STREQ(m.PopupName(2), "a.kelbo");
  EXPECT_EQ(m.PopupName(3), nullptr);
  EXPECT_EQ(m.PopupName(-1), nullptr);
}

TEST_F(Presets, SaveListAndLoad) {
  PopupDistSize1D size;
  PresetPopupCellManager& m = *size.PopupManagerM();
  m.services = &dialog;
  Path<char> dir;
  ASSERT_TRUE(m.CalcLibDirPath(dir));
  EXPECT_EQ(std::string(dir.Text()), root + "/Size1D");  // one slash between
  fs::create_directories(dir.Text());
  m.PopupRefreshName();
  EXPECT_EQ(Entries(m), (std::vector<std::string>{"<Save Preset>", "<Open Folder>"}));
  EXPECT_EQ(m.PopupName(2), nullptr);

  // Entry 0 saves: the proposal is the length in the options' units.
  Dist(size) = 1234.5;
  dialog.answer = "A";
  m.ChangePopupI(0);
  EXPECT_EQ(dialog.proposed, "1.23[km]");
  EXPECT_EQ(Entries(m), (std::vector<std::string>{"A.kelbo", "<Save Preset>", "<Open Folder>"}));
  EXPECT_TRUE(fs::exists(root + "/Size1D/A.kelbo"));

  Dist(size) = 7;
  size.Refresh();
  m.ChangePopupI(0);  // loads A
  EXPECT_EQ(Dist(size), 1234.5);
  EXPECT_TRUE(size.IsDirty());

  m.ChangePopupI(2);
  EXPECT_EQ(g_launched, root + "/Size1D");

  // Cancelled dialogs and refused names save nothing.
  dialog.answer = nullptr;
  EXPECT_FALSE(m.SavePreset());
  for (const char* bad : {"../x", "a/b", "..", "", "c:d", "a\\b", "tab\there"}) {
    EXPECT_FALSE(m.SavePresetAs(bad)) << bad;
  }
  EXPECT_EQ(m.PopupCount(), 3);
  EXPECT_FALSE(fs::exists(root + "/x.kelbo"));
}

TEST_F(Presets, MissingRootOrForeignPreset) {
  PopupDistSize1D size;
  PresetPopupCellManager& m = *size.PopupManagerM();
  SetRoot("");
  m.PopupRefreshName();
  EXPECT_EQ(m.PopupCount(), 0);
  EXPECT_FALSE(m.SavePresetAs("A"));
  m.ChangePopupI(0);  // no entries: nothing happens

  // A root without a final slash gets one; a file written for another class imports only what
  // matches by name and key.
  SetRoot(root);
  PresetPopupCellManager other(nullptr, "Size1D");
  HCell node;  // one tag, of another name
  static_cast<DistCell*>(node.AddTag("Other", new DistCell())->value.object)->value = 9;
  other.owner = &node;
  ASSERT_TRUE(other.SavePresetAs("N"));
  Dist(size) = 3;
  m.PopupRefreshName();
  ASSERT_EQ(Entries(m)[0], "N.kelbo");
  EXPECT_TRUE(m.LoadPreset(0));
  EXPECT_EQ(Dist(size), 3);
  EXPECT_FALSE(m.LoadPreset(1));  // "<Save Preset>" is no file
}

// A loaded preset marks its owner and every tag changed, so that the tool rebuilds from it, also
// where no value of the file matched a tag of the owner.
TEST_F(Presets, ALoadedPresetMarksItsOwnerChanged) {
  const struct {
    const char* what;
    const char* tagName;  // of the cell the preset was saved from
    double saved, loaded;
  } cases[] = {
      {"a preset of the same kind", "Dist", 1234.5, 1234.5},
      {"a preset of another kind", "Other", 9, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root + "/Size1D");
    HCell node;
    static_cast<DistCell*>(node.AddTag(c.tagName, new DistCell())->value.object)->value = c.saved;
    PresetPopupCellManager saver(&node, "Size1D");
    ASSERT_TRUE(saver.SavePresetAs("P"));
    PopupDistSize1D size;
    PresetPopupCellManager& m = *size.PopupManagerM();
    Dist(size) = 3;
    size.DirtyRecur();
    size.Refresh();
    ASSERT_FALSE(size.IsDirty());
    m.PopupRefreshName();
    ASSERT_TRUE(m.LoadPreset(0));
    EXPECT_EQ(Dist(size), c.loaded);
    EXPECT_TRUE(size.IsDirty());
    EXPECT_TRUE(size.TagAt(0)->IsDirty());
  }
}

TEST_F(Presets, DistSizeTagAndLoopedValues) {
  DistSize1D d;
  EXPECT_EQ(d.tags.count, 1);
  EXPECT_EQ(d.FindTag("Dist"), 0);
  d.AllocTags();
  EXPECT_EQ(d.tags.count, 1);
  EXPECT_FALSE(d.IsPopupCell());
  PopupDistSize1D p;
  EXPECT_TRUE(p.IsPopupCell());
  Dist(d) = 5;
  d.Refresh();
  d.DefaultTags();
  EXPECT_EQ(Dist(d), 0);
  EXPECT_TRUE(d.TagAt(0)->IsDirty());
}

}  // namespace preset_popup_test
