/*
 * Checks the GlobalOpt node and the path of its preset folder: the folder comes from a file
 * request or from the plug-in's own folder, is stored in one tag, and a change of it rebuilds the
 * global library g_lib that follows that tag. Tests queue answers in host.fileAnswers or set
 * io->folder, call the option code, and then read the tags and host.messages. Tag 0 at 1 marks the
 * folder as the user's, and the plug-in refresh then leaves it alone.
 */
#include "options/GlobalOpt.h"

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "cells/Crc64.h"
#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/library/Lib.h"

namespace global_opt_test {

using opttest::HostTest;

namespace {

// The cast is unchecked, so the tag must hold a StringCell, as the preset folder's tag does.
const char* Text(Tag* t) { return static_cast<StringCell*>(t->value.object)->value.Text(); }

class GlobalOptions : public HostTest {
 protected:
  // The library goes first, while the host binding still stands; the base class then takes that
  // down. Since g_lib is global, a library left here would also reach the next test.
  void TearDown() override {
    g_lib.ResetObj();
    HostTest::TearDown();
  }
};

}  // namespace

TEST_F(GlobalOptions, TagsValuesAndLookup) {
  GlobalOpt g;
  ASSERT_EQ(g.tags.count, 18);
  const char* names[18] = {"PresetPathType", "PresetPath", "Units", "PickPortAxis", "ButtonsEnabled",
                           "ButtonSizePix", "ButtonGapPix", "ButtonCornOffsetX", "ButtonCornOffsetY",
                           "StatGObj", "StatPan", "StatMaterials", "StatSceneWraps", "MouseRay",
                           "WrapSnapBuff", "LogBuild", "LogUndo", "LogWrapHierarchy"};
  // The zeros for PresetPath, Units and PickPortAxis only fill the table, because the loop skips
  // those three, whose cells are not integers.
  const int ints[18] = {0, 0, 0, 0, 1, 40, 2, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0};
  for (int i = 0; i < 18; ++i) {
    EXPECT_STREQ(g.TagAt(i)->name.Text(), names[i]);
    if (i != GlobalOpt::TAG_PRESET_PATH && i != GlobalOpt::TAG_UNITS && i != GlobalOpt::TAG_PICK_PORT_AXIS) {
      EXPECT_EQ(g.TagAt(i)->Int(), ints[i]) << names[i];
    }
    EXPECT_EQ(GlobalOpt::StatTagFind(names[i]), i);
  }
  EXPECT_EQ(GlobalOpt::StatTagFind("presetpath"), -1);
  EXPECT_EQ(g.TagAt(0)->value.object->CellSKey(), 0x5eb6fba8c3aab33ull);
  EXPECT_STREQ(Text(g.TagAt(1)), "");

  auto* units = static_cast<UnitsData*>(g.TagAt(GlobalOpt::TAG_UNITS)->value.object);
  ASSERT_EQ(units->tags.count, 3);
  EXPECT_EQ(units->TagAt(0)->value.object->CellSKey(), Crc64("ec_DistUnits"));
  EXPECT_EQ(units->TagAt(1)->Int(), 2);
  EXPECT_EQ(units->TagAt(2)->Int(), 2);
  EXPECT_EQ(UnitsData::StatTagFind("KnotDigits"), 2);
  auto* axis = static_cast<PortAxisOpt*>(g.TagAt(GlobalOpt::TAG_PICK_PORT_AXIS)->value.object);
  ASSERT_EQ(axis->tags.count, 1);
  EXPECT_EQ(axis->TagAt(0)->Int(), 1);
  AutoParentOpt ap;
  ASSERT_EQ(ap.tags.count, 1);
  EXPECT_STREQ(ap.TagAt(0)->name.Text(), "Mode");
  EXPECT_EQ(ap.TagAt(0)->value.object->CellSKey(), 0xbddab4ec934467d9ull);
  EXPECT_EQ(AutoParentOpt::StatTagFind("Mode"), 0);

  // A cell holding fewer than all its tags gets the missing ones.
  for (int i = 0; i < 5; ++i) delete g.tags.items[--g.tags.count];
  // Tags 13 to 17 were just deleted, the count dropping before each delete, so AllocTags must
  // build those five and keep the first 13.
  g.AllocTags();
  ASSERT_EQ(g.tags.count, 18);
  EXPECT_STREQ(g.TagAt(17)->name.Text(), "LogWrapHierarchy");
  EXPECT_EQ(g.TagAt(13)->Int(), 1);
}

TEST_F(GlobalOptions, DefaultsKeepThePresetFolder) {
  GlobalOpt g;
  const std::string folder = host.home + "/p";
  static_cast<StringCell*>(g.TagAt(1)->value.object)->value.SetString(folder.c_str());
  *g.TagAt(0)->IntM() = 1;
  *g.TagAt(5)->IntM() = 7;
  auto* units = static_cast<HCell*>(g.TagAt(GlobalOpt::TAG_UNITS)->value.object);
  *units->TagAt(1)->IntM() = 5;
  // The refresh would look up the plug-in folder, but tag 0 at 1 keeps the stored one. It also
  // clears the dirty marks, so the mark found below comes from DefaultTags.
  g.Refresh();
  units->Refresh();
  g.DefaultTags();
  EXPECT_EQ(g.TagAt(0)->Int(), 0);
  EXPECT_EQ(g.TagAt(5)->Int(), 40);
  EXPECT_TRUE(g.TagAt(5)->IsDirty());
  EXPECT_EQ(units->TagAt(1)->Int(), 2);
  EXPECT_STREQ(Text(g.TagAt(1)), folder.c_str());
}

TEST_F(GlobalOptions, UserPresetFolder) {
  Opt opt;
  GlobalOpt& g = *opt.Global();
  Tag& path = *g.PresetPathTag();
  Lib::ReplaceGlobal(path);
  // The library makes its folders: they go under the test's HOME.
  const std::string chosen = host.home + "/lib/new";
  // An SSlave loses its object when that object is destroyed. This shows a rebuild more surely
  // than comparing pointers, since a new library may get the old one's address.
  SSlave<Cell> first;
  first = g_lib.object;

  // A new folder: the user's own, stored, the browser rebuilt, the message shown.
  host.fileAnswers.push_back(chosen);
  // False is the answer to a handled message as well as to an unknown one, so the effects are
  // checked instead.
  EXPECT_FALSE(opt.Processing(Opt_SetPresetPathUser()));
  ASSERT_FALSE(host.fileRequests.empty());
  EXPECT_EQ(host.fileRequests.back().title, "Shape Library Directory");
  EXPECT_EQ(g.TagAt(0)->Int(), 1);
  EXPECT_STREQ(Text(&path), chosen.c_str());
  EXPECT_EQ(first.Obj(), nullptr);
  ASSERT_NE(g_lib.object, nullptr);
  EXPECT_EQ(InfoCount("Shape Library Directory updated!\nRestart the tool to take effect!"), 1u);
  EXPECT_FALSE(host.messages.back().line2.has_value());

  // The same folder again: the browser stays, the message still shows.
  *g.TagAt(0)->IntM() = 0;
  // Tag 0 was put back to 0 to show that choosing the same folder still marks it as the user's.
  SSlave<Cell> second;
  second = g_lib.object;
  host.fileAnswers.push_back(chosen);
  g.SetUserPresetPath();
  EXPECT_EQ(g.TagAt(0)->Int(), 1);
  EXPECT_EQ(second.Obj(), g_lib.object);
  EXPECT_EQ(InfoCount("Shape Library Directory updated!\nRestart the tool to take effect!"), 2u);

  // A cancel changes and shows nothing.
  *g.TagAt(0)->IntM() = 0;
  const size_t shown = host.messages.size();
  host.fileAnswers.push_back(std::nullopt);
  g.SetUserPresetPath();
  EXPECT_EQ(g.TagAt(0)->Int(), 0);
  EXPECT_STREQ(Text(&path), chosen.c_str());
  EXPECT_EQ(host.messages.size(), shown);
}

TEST_F(GlobalOptions, PluginPresetFolder) {
  Opt opt;
  GlobalOpt& g = *opt.Global();
  Tag& path = *g.PresetPathTag();
  // The library makes its folders: every plug-in folder lies under the test's HOME.
  const std::string home = host.home;
  static_cast<StringCell*>(path.value.object)->value.SetString((home + "/old").c_str());
  // No plug-in folder in this binding: the folder empties.
  g.RefreshPluginPresetPath();
  EXPECT_STREQ(Text(&path), "");

  // Both spellings give one folder; a second refresh keeps the browser.
  for (const std::string& folder : {home + "/p", home + "/p/"}) {
    io->folder = folder;
    g.RefreshPluginPresetPath();
    EXPECT_EQ(Text(&path), home + "/p/Presets") << folder;
  }
  SSlave<Cell> kept;
  kept = g_lib.object;
  ASSERT_NE(kept.Obj(), nullptr);
  g.RefreshPluginPresetPath();
  EXPECT_EQ(kept.Obj(), g_lib.object);

  // The refresh of the global options runs it first; a user's folder is left alone.
  io->folder = home + "/q";
  g.Dirty();
  g.Refresh();
  EXPECT_EQ(Text(&path), home + "/q/Presets");
  // Storing the new folder during the refresh must not leave the node dirty.
  EXPECT_FALSE(g.IsDirty());
  *g.TagAt(0)->IntM() = 1;
  io->folder = home + "/r";
  g.RefreshPluginPresetPath();
  EXPECT_EQ(Text(&path), home + "/q/Presets");
}

TEST_F(GlobalOptions, SetDefaultKeepsTheChildCells) {
  Opt opt;
  SnapOpt* snap = opt.Snap();
  SSlave<Cell> held;
  held = static_cast<Cell*>(snap);
  // The link needs a cell to belong to, and this library serves only as that.
  Lib holder;
  ExTag link(holder, DynamicString<char>("Snap"));
  link.SetTag(*opt.TagAt(Opt::TAG_SNAP_DATA));
  *snap->TagAt(SnapOpt::TAG_SNAP_PIX)->IntM() = 44;
  *opt.TagAt(7)->IntM() = 3;

  EXPECT_FALSE(opt.Processing(Opt_SetDefault()));
  // Defaults are written into the existing snap node; replacing it would empty held and cut the
  // link.
  EXPECT_EQ(held.Obj(), snap);
  EXPECT_EQ(link.target.Obj(), opt.TagAt(Opt::TAG_SNAP_DATA));
  EXPECT_EQ(snap->TagAt(SnapOpt::TAG_SNAP_PIX)->Int(), 10);
  EXPECT_EQ(opt.TagAt(7)->Int(), 12);
  EXPECT_TRUE(opt.IsDirty());
  EXPECT_EQ(InfoCount("Default options loaded!"), 1u);
  EXPECT_FALSE(host.messages.back().line2.has_value());

  // Any other message does nothing.
  const size_t shown = host.messages.size();
  EXPECT_FALSE(opt.Processing(IntCell()));
  EXPECT_EQ(host.messages.size(), shown);
}

TEST_F(GlobalOptions, LibraryBrowserFollowsOnePresetFolderTag) {
  Opt a, b;
  Tag& first = *a.Global()->PresetPathTag();
  Tag& second = *b.Global()->PresetPathTag();
  Lib lib(first);
  auto* link = static_cast<ExTag*>(lib.tags.items[Lib::TAG_PRESET_PATH]);
  EXPECT_EQ(link->target.Obj(), &first);
  lib.SetPresetPath(second);
  EXPECT_EQ(link->target.Obj(), &second);
  // Only the tag it follows now marks it dirty.
  lib.Refresh();
  // Both tags start refreshed, so what the library reports comes from the Dirty call just before
  // it.
  first.Refresh();
  first.Dirty();
  EXPECT_FALSE(lib.IsDirty());
  second.Refresh();
  second.Dirty();
  EXPECT_TRUE(lib.IsDirty());
}

}  // namespace global_opt_test
