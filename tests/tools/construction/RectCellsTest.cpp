// The rectangle input's cells: tags, lookups, streams of this and older versions, the corner and
// edge buttons, the size record, its presets and the size link.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RectHarness.h"
#include "cells/ByteImage.h"
#include "cells/ExTag.h"
#include "cells/Synapser.h"
#include "options/PresetPopup.h"
#include "support/DialogServices.h"
#include "tools/construction/RectCorn.h"
#include "tools/construction/ToolSize.h"
#include "view/Buttons.h"
#include "view/UcsBut.h"

namespace rect_cells_test {

using namespace recttest;
using celltest::ByteImage;

namespace {

// Reaches into the cells behind the rectangle tool's tags. Dbl casts without a check, so it may be
// used only on tags whose value is a DblCell or, like DistCell, derives from one.
class RectCells : public RectHarness {
 protected:
  static double Dbl(const HCell& c, int i) { return static_cast<DblCell*>(c.TagAt(i)->value.object)->value; }
  static RectCorn& Corn(RectTool& t) { return *t.Corn(); }
};

// The stream form of a length is one bare double, which also serves for the plain number cells of
// the old size records.
ByteImage DistPayload(double v) { return ByteImage().F64(v); }

// A size record's payload as written by an old version: the four tags by name.
ByteImage OldSizePayload(const std::string& version) {
  // A tag count comes first, then one record for each tag. The values 7 and -1 differ from the
  // defaults of 1, so an old size that wrongly reached the tool would be noticed.
  ByteImage p;
  p.I32(4);
  const char* names[4] = {"X", "Y", "SignX", "SignY"};
  for (int i = 0; i < 4; ++i)
    p.Record(names[i], i < 2 ? DistCell::SKEY : DblCell::SKEY, DistPayload(i < 2 ? 7 : -1), version);
  return p;
}

}  // namespace

// Checks the tool's identity, its tag order and its reset values. Positions matter: Mode, Corn and
// Size take indices 15 to 17 behind fifteen others, and the name lookup must return the same
// numbers.
TEST_F(RectCells, ToolTagsLookupsAndDefaults) {
  RectTool t;
  EXPECT_EQ(t.CellSKey(), 0x2b792b227ece4418ull);
  EXPECT_EQ(t.BaseCellSKey(), 0xb7ac79c6e1e21463ull);
  std::unique_ptr<Cell> made(Cell::CreateByKey(RectTool::SKEY));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(IsKindOfKey(RectTool::SKEY, CsTool::SKEY));
  const std::vector<std::string> names = TagNames(t);
  ASSERT_EQ(names.size(), 18u);
  EXPECT_EQ(names[0], "Fix");
  EXPECT_EQ(names[14], "StepOffset");
  EXPECT_EQ(std::vector<std::string>(names.begin() + 15, names.end()), (std::vector<std::string>{"Mode", "Corn", "Size"}));
  EXPECT_TRUE(t.tags.items[RectTool::TAG_SIZE]->IsExTag());
  EXPECT_EQ(t.TagAt(RectTool::TAG_MODE)->value.object->CellSKey(), ec_TRectMode::SKEY);
  EXPECT_EQ(t.Mode(), RectTool::MODE_CORN);
  // A second allocation must add nothing, otherwise the tags would be doubled and the fixed
  // indices would no longer cover the list.
  t.AllocTags();
  EXPECT_EQ(t.tags.count, 18);

  int level = 0;
  // The lookup is exact: "mode" in lower case and the empty name both give -1, as does a null
  // pointer below.
  for (auto [name, want] : {std::pair{"Mode", 15}, std::pair{"Corn", 16}, std::pair{"Size", 17}, std::pair{"Depth", 7},
                            std::pair{"DepthType", 6}, std::pair{"Fix", 0}, std::pair{"mode", -1}, std::pair{"", -1}}) {
    EXPECT_EQ(RectTool::StatTagFind(name), want) << name;
    EXPECT_EQ(RectTool::StatTagFind1095(name, level), want) << name;
  }
  EXPECT_EQ(RectTool::StatTagFind(nullptr), -1);

  *t.TagAt(RectTool::TAG_MODE)->IntM() = 2;
  *t.TagAt(RectTool::TAG_FIX)->IntM() = 1;
  *t.TagAt(RectTool::TAG_ORIENT_HV)->IntM() = 1;
  *Corn(t).TagAt(RectCorn::TAG_LEFT_CORN)->IntM() = 1;
  // Refreshing first clears the dirty marks left by the edits, so the mark found after DefaultTags
  // comes from the reset itself.
  t.Refresh();
  t.DefaultTags();
  EXPECT_EQ(t.Mode(), 1);
  EXPECT_TRUE(t.TagAt(RectTool::TAG_MODE)->IsDirty());
  EXPECT_EQ(t.TagAt(RectTool::TAG_FIX)->Int(), 0);
  EXPECT_EQ(t.TagAt(RectTool::TAG_ORIENT_HV)->Int(), -1);
  EXPECT_EQ(Corn(t).TagAt(RectCorn::TAG_LEFT_CORN)->Int(), 0);
}

// Writes a changed tool to memory and reads it into a fresh one. The values chosen differ from the
// defaults, so tags that were skipped on reading would show up.
TEST_F(RectCells, ToolStreamKeepsItsTagOrder) {
  RectTool a;
  *a.TagAt(RectTool::TAG_MODE)->IntM() = 2;
  *a.TagAt(RectTool::TAG_ORIENT_HV)->IntM() = 0;
  *Corn(a).TagAt(RectCorn::TAG_RIGHT_CORN)->IntM() = 1;
  MemBlock m(7);
  {
    // The writer goes out of scope before a reader is opened on the same block.
    MemBlockWriter w(m);
    ASSERT_TRUE(a.Export(w));
  }
  RectTool b;
  MemBlockReader r(m);
  ASSERT_TRUE(b.Import(r, CELL_DATA_VERSION));
  EXPECT_EQ(TagNames(b), TagNames(a));
  EXPECT_EQ(b.Mode(), 2);
  EXPECT_EQ(b.TagAt(RectTool::TAG_ORIENT_HV)->Int(), 0);
  EXPECT_EQ(Corn(b).TagAt(RectCorn::TAG_RIGHT_CORN)->Int(), 1);
}

TEST_F(RectCells, OlderStreamsDropTheSizeAndMoveSizeZ) {
  // 5.5: "Size" was a plain size record, read and dropped; the tool keeps reading after it.
  {
    RectTool t;
    ByteImage data;
    // A Mode record follows the dropped size. Reading 0 there instead of the default 1 proves that
    // the size payload was consumed to its exact end.
    data.I32(2)
        .Record("Size", RectToolSize::SKEY, OldSizePayload("5.500000"), "5.500000")
        .Record("Mode", ec_TRectMode::SKEY, ByteImage().I32(0), "5.500000");
    EXPECT_TRUE(ImportAt(t, data, 5.5));
    EXPECT_EQ(t.Mode(), 0);
    EXPECT_EQ(t.X(), 1) << "the tool's size lives in the linked record";
  }
  // 5.51: the preset size record under the same name.
  {
    RectTool t;
    ByteImage data;
    data.I32(1).Record("Size", PopupRectToolSize::SKEY, OldSizePayload("5.510000"), "5.510000");
    EXPECT_TRUE(ImportAt(t, data, 5.51));
  }
  struct Case {
    double version;
    double wantDepth;
  };
  // The bytes are the same in both cases and only the version given to the import differs. At
  // 5.5103 the value of SizeZ moves into Depth; at 2018.1 the old name is no longer mapped, so
  // Depth stays 0 while the import still succeeds.
  for (Case c : {Case{5.5103, 4.5}, Case{2018.1, 0}}) {
    RectTool t;
    ByteImage data;
    data.I32(1).Record("SizeZ", DistCell::SKEY, DistPayload(4.5), "5.510300");
    EXPECT_TRUE(ImportAt(t, data, c.version)) << c.version;
    EXPECT_EQ(Dbl(t, RectTool::TAG_DEPTH), c.wantDepth) << c.version;
  }
  // The lookup picks the nearest entry at or above the data's version.
  EXPECT_EQ(RectTool().LegacyTagFindByVerNameKey(5.5, "Size", RectToolSize::SKEY, 1e9), 2);
  // Two entries carry the name "Size". Data of 5.5 takes entry 2, the nearer one, data of 5.51 is
  // already past that and takes entry 1, and 5.6 lies above both and finds none.
  EXPECT_EQ(RectTool().LegacyTagFindByVerName(5.5, "Size", 1e9), 2);
  EXPECT_EQ(RectTool().LegacyTagFindByVerName(5.51, "Size", 1e9), 1);
  EXPECT_EQ(RectTool().LegacyTagFindByVerName(5.2, "But2d", 1e9), 0);
  EXPECT_EQ(RectTool().LegacyTagFindByVerName(5.6, "Size", 1e9), -1);
}

// The corner record's names must stand in the order of its tag constants, since the code reaches
// tags by index. The old names "Left" and "Right" are unknown to the normal lookup and work only
// through the import of old data.
TEST_F(RectCells, CornTagsDefaultsAndOldNames) {
  RectCorn c;
  EXPECT_EQ(c.CellSKey(), 0x96135648d53f26f9ull);
  EXPECT_EQ(TagNames(c), (std::vector<std::string>{"Enabled", "LeftCorn", "RightCorn", "Edg", "LeftEdg", "RightEdg",
                                                   "DownEdg", "UpEdg"}));
  for (int i = 0; i < RectCorn::TAG_COUNT; ++i) EXPECT_EQ(RectCorn::StatTagFind(c.tags.items[i]->name.Text()), i);
  EXPECT_EQ(RectCorn::StatTagFind("Left"), -1);
  c.AllocTags();
  EXPECT_EQ(c.tags.count, RectCorn::TAG_COUNT);
  for (int i = 0; i < 3; ++i) *c.TagAt(i)->IntM() = 1;
  c.Refresh();
  c.DefaultTags();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c.TagAt(i)->Int(), 0) << i;
    EXPECT_TRUE(c.TagAt(i)->IsDirty()) << i;
  }
  // Up to 5.5103 the old names fill LeftCorn and RightCorn. At 5.6 the same records are passed
  // over, leaving both at 0 without failing the import.
  for (auto [version, want] : {std::pair{5.5103, 1}, std::pair{5.6, 0}}) {
    RectCorn old;
    ByteImage data;
    data.I32(2)
        .Record("Left", IntCell::SKEY, ByteImage().I32(1), "5.510300")
        .Record("Right", IntCell::SKEY, ByteImage().I32(1), "5.510300");
    EXPECT_TRUE(ImportAt(old, data, version));
    EXPECT_EQ(old.TagAt(RectCorn::TAG_LEFT_CORN)->Int(), want) << version;
    EXPECT_EQ(old.TagAt(RectCorn::TAG_RIGHT_CORN)->Int(), want) << version;
  }
}

// Takes the corner record through its button states: none while disabled, two corner buttons once
// enabled, and four edge buttons more once Edg is linked. Being created and being shown are
// separate, so both are checked.
TEST_F(RectCells, CornButtonsByTheTable) {
  RectCorn& corn = Corn(*tool);
  EXPECT_EQ(corn.OwnerTool(), tool.get());
  Stroke(V3(0, 0, 0), V3(2, 0, -1));
  // The tool may have buttons of its own, so the record's buttons are counted from this number on.
  const int before = tool->toolButs.buttons.count;
  // The record is marked dirty each time so that the refresh works out its buttons again.
  auto refresh = [&] {
    corn.Dirty();
    Refresh();
  };
  refresh();
  EXPECT_EQ(tool->toolButs.buttons.count, before) << "Enabled 0: no buttons";

  *corn.TagAt(RectCorn::TAG_ENABLED)->IntM() = 1;
  refresh();
  ASSERT_EQ(tool->toolButs.buttons.count, before + 2) << "Edg unlinked: the corner buttons only";
  EXPECT_FALSE(corn.leftCornBut->shown);
  EXPECT_FALSE(corn.rightCornBut->shown);
  EXPECT_EQ(std::string(corn.leftCornBut->label.Text()), "corn");
  EXPECT_EQ(corn.leftCornBut->col, -2);
  EXPECT_EQ(corn.rightCornBut->col, 2);
  EXPECT_EQ(corn.leftCornBut->hnd.Obj(), tool->EdgeHnd[3].object);
  // The flag affects only whether the left button is shown; both corner buttons exist already and
  // the right one stays hidden.
  corn.ShowLeftCorn = true;
  refresh();
  EXPECT_TRUE(corn.leftCornBut->shown);
  EXPECT_FALSE(corn.rightCornBut->shown);

  HCell opts;
  Tag* edg = opts.AddTag("Edg", new IntCell());
  Tag* sides[4];
  for (int i = 0; i < 4; ++i) sides[i] = opts.AddTag("Side", new IntCell());
  corn.SetEdg(*edg);
  corn.SetLeftEdg(*sides[0]);
  corn.SetRightEdg(*sides[1]);
  corn.SetDownEdg(*sides[2]);
  corn.SetUpEdg(*sides[3]);
  refresh();
  ASSERT_EQ(tool->toolButs.buttons.count, before + 6) << "Edg linked: the four edge buttons too";
  // The order left, right, down, up matches the order in which the side tags were linked, so one
  // index compares a button with its own tag.
  SSlave<UcsBut>* edges[4] = {&corn.leftEdgBut, &corn.rightEdgBut, &corn.downEdgBut, &corn.upEdgBut};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(edges[i]->Obj(), nullptr) << i;
    EXPECT_FALSE((*edges[i])->shown) << "Edg 0: off " << i;
    EXPECT_EQ((*edges[i])->tag.Obj(), sides[i]) << i;
  }
  EXPECT_EQ(corn.upEdgBut->row, 2);
  EXPECT_EQ(corn.downEdgBut->row, -2);
  *edg->IntM() = 1;
  refresh();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE((*edges[i])->shown) << "Edg 1: on " << i;

  // Mirrored: "left" is edge 1, now on the visual left.
  Drag(V3(-1, 0, -1));
  ASSERT_EQ(tool->SignX(), -1);
  refresh();
  // With SignX at -1 the left buttons move from edge 3 to edge 1 and the right edge button goes to
  // edge 3, so "left" stays on the left as seen by the user.
  EXPECT_EQ(corn.leftCornBut->hnd.Obj(), tool->EdgeHnd[1].object);
  EXPECT_EQ(corn.leftEdgBut->hnd.Obj(), tool->EdgeHnd[1].object);
  EXPECT_EQ(corn.rightEdgBut->hnd.Obj(), tool->EdgeHnd[3].object);

  // Re-linking leaves one registration, in the new tag only.
  Tag* other = opts.AddTag("Edg2", new IntCell());
  corn.SetEdg(*other);
  SSlave<Cell> link;
  // Registrations are found by the linking tag itself, so it is taken straight from the tag list
  // and wrapped in the kind of reference that Find expects.
  link = static_cast<Cell*>(corn.tags.items[RectCorn::TAG_EDG]);
  EXPECT_FALSE(edg->connections.object && edg->connections.object->Find(link));
  ASSERT_NE(other->connections.object, nullptr);
  EXPECT_EQ(other->connections.object->connections.count, 1);
  EXPECT_TRUE(other->connections.object->Find(link));
}

// A size record starts with all four values at 1, and a reset returns them there and marks them
// dirty. Its proposed name scales the unit and keeps two decimals: 1234.5 becomes 1.23[km] and 2
// becomes 2.00[m].
TEST_F(RectCells, SizeRecordFreshNameAndLookups) {
  RectToolSize s;
  EXPECT_EQ(s.CellSKey(), 0xe51a343c738fc65full);
  EXPECT_EQ(TagNames(s), (std::vector<std::string>{"X", "Y", "SignX", "SignY"}));
  EXPECT_EQ(s.TagAt(0)->value.object->CellSKey(), DistCell::SKEY);
  EXPECT_EQ(s.TagAt(2)->value.object->CellSKey(), DblCell::SKEY);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.Val(i), 1.0) << i;
  int level = 0;
  EXPECT_EQ(RectToolSize::StatTagFind("SignY"), 3);
  EXPECT_EQ(RectToolSize::StatTagFind198("Y", level), 1);
  EXPECT_EQ(RectToolSize::StatTagFind("Z"), -1);
  s.SetValDirt(RectToolSize::TAG_X, 1234.5);
  s.SetValDirt(RectToolSize::TAG_Y, 2);
  DynamicString<char> name;
  s.PopupIniName(name);
  EXPECT_STREQ(name.Text(), "1.23[km] x 2.00[m]");
  s.Refresh();
  s.DefaultTags();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.Val(i), 1.0) << i;
    EXPECT_TRUE(s.TagAt(i)->IsDirty()) << i;
  }
  PopupRectToolSize p;
  EXPECT_TRUE(p.IsPopupCell());
  EXPECT_FALSE(s.IsPopupCell());
  // The manager is a member of the record, so the pointer is valid only as long as the record
  // lives.
  EXPECT_EQ(p.PopupManagerM(), &p.popup);
  EXPECT_EQ(p.BaseCellSKey(), RectToolSize::SKEY);
}


// Saves the current size as a preset, changes the size and loads the preset back. The load must
// restore the exact values and also reach the tool linked to the record, so that its handles move
// on the next refresh.
TEST_F(RectCells, PresetsSaveUnderTheProposedNameAndMoveTheTool) {
  // The record the servers link: the options tree's, whose tags are option tags.
  Tag* optSize = g_opt.object->TagAt(g_opt.object->FindTag("RectSize"));
  ASSERT_NE(optSize, nullptr);
  tool->SetSize(*optSize);
  // The harness's tag is moved along with the tool's link, so its helpers and the tool work on the
  // same record. The cast below relies on the options holding the preset form of the size.
  sizeTag = optSize;
  PopupRectToolSize& s = static_cast<PopupRectToolSize&>(Size());
  PresetPopupCellManager& m = *s.PopupManagerM();
  DialogServices dialog;
  dialog.takeProposal = true;
  m.services = &dialog;
  // The folder is made before the list is read; with no presets in it the list holds just its two
  // fixed entries.
  std::filesystem::create_directories(root + "/presets/RectSize");
  m.PopupRefreshName();
  ASSERT_EQ(m.PopupCount(), 2);
  EXPECT_STREQ(m.PopupName(0), "<Save Preset>");
  EXPECT_STREQ(m.PopupName(1), "<Open Folder>");

  Stroke(V3(0, 0, 0), V3(2, 0, -1));
  // Neither value can be written in two decimals. The preset's name is therefore rounded, while
  // the exact comparisons after loading prove that the file keeps the full numbers.
  const double x = 2.0 / 3, y = 1.0 / 7;
  s.SetValDirt(RectToolSize::TAG_X, x);
  s.SetValDirt(RectToolSize::TAG_Y, y);
  s.SetValDirt(RectToolSize::TAG_SIGN_X, -1);
  Refresh();
  m.ChangePopupI(0);
  DynamicString<char> want;
  s.PopupIniName(want);
  EXPECT_EQ(dialog.proposed, want.Text());
  ASSERT_TRUE(std::filesystem::exists(root + "/presets/RectSize/" + dialog.proposed + ".kelbo")) << dialog.proposed;
  ASSERT_EQ(m.PopupCount(), 3);

  // Different values are typed in so that the load has something to bring back, and the corner is
  // remembered to prove that it moves.
  Type(RectToolSize::TAG_X, 5);
  Type(RectToolSize::TAG_SIGN_X, 1);
  const V3 c1 = tool->CornerHnd[1].object->pos;
  // The saved preset now comes first in the list, so the same index that saved before loads it
  // here.
  m.ChangePopupI(0);
  EXPECT_EQ(s.Val(RectToolSize::TAG_X), x);
  EXPECT_EQ(s.Val(RectToolSize::TAG_Y), y);
  EXPECT_EQ(s.Val(RectToolSize::TAG_SIGN_X), -1);
  EXPECT_EQ(s.Val(RectToolSize::TAG_SIGN_Y), 1);
  EXPECT_TRUE(tool->IsDirty()) << "the linked tool learns of the load";
  Refresh();
  EXPECT_NE(tool->CornerHnd[1].object->pos, c1) << "its handles move";
  // Corners 0 and 1 span the X side, so their distance must equal the loaded X of 2/3.
  EXPECT_NEAR((tool->CornerHnd[1].object->pos - tool->CornerHnd[0].object->pos).Length(), x, 1e-12);
}

// Linking a second size must remove the tool's registration from the first tag and enter it in the
// new one. Marking the size dirty then has to reach every live dependant and clear out dead
// registrations on the way.
TEST_F(RectCells, SizeLinkRelinksAndDirtiesItsDependants) {
  HCell other;
  Tag* second = other.AddTag("RectSize", new RectToolSize());
  tool->SetSize(*second);
  SSlave<Cell> link;
  link = static_cast<Cell*>(tool->tags.items[RectTool::TAG_SIZE]);
  EXPECT_FALSE(sizeTag->connections.object && sizeTag->connections.object->Find(link));
  EXPECT_TRUE(second->connections.object->Find(link));
  EXPECT_EQ(tool->SizeRec(), second->value.object);

  // A dead registration in the middle: the last entry takes its slot and is dirtied too.
  HCell watcher;
  {
    // This cell dies at the end of the block but its registration stays, between the tool's and
    // the watcher's.
    HCell gone;
    AddTagLink(*second, gone);
    AddTagLink(*second, watcher);
  }
  // Both are refreshed first, so a dirty mark seen later can only come from SizeDirtSynap.
  watcher.Refresh();
  tool->Refresh();
  ASSERT_EQ(second->connections.object->connections.count, 3);
  RectToolSize& rec = tool->SizeDirtSynap();
  EXPECT_EQ(&rec, second->value.object);
  EXPECT_TRUE(watcher.IsDirty());
  EXPECT_TRUE(tool->IsDirty());
  // Three registrations shrink to two. Had the loop stepped past the slot it had just refilled,
  // the watcher would have stayed unmarked.
  EXPECT_EQ(second->connections.object->connections.count, 2);
}

// Linking the mode option builds one group of three choice buttons, side by side from column 1,
// each holding its own index as its choice. The orientation pair depends on OrientHV and is
// checked separately.
TEST_F(RectCells, ModeAndOrientationButtons) {
  HCell opts;
  Tag* mode = opts.AddTag("Mode", new ec_TRectMode());
  *mode->IntM() = 0;
  tool->IniModeSize(*mode, true);
  tool->Refresh();
  EXPECT_EQ(tool->Mode(), 0) << "the mode follows the option";
  ASSERT_EQ(tool->buttons.groups.count, 1);
  const ButGroup& g = *tool->buttons.groups.items[0];
  ASSERT_EQ(g.count, 3);
  const char* names[3] = {"Cent", "Corn", "Rot"};
  for (int i = 0; i < 3; ++i) {
    const auto* b = static_cast<const ChoiceBut*>(g.items[i]);
    EXPECT_STREQ(b->Name(), names[i]);
    EXPECT_EQ(b->choice, i);
    EXPECT_EQ(b->tag.Obj(), tool->TagAt(RectTool::TAG_MODE));
    EXPECT_EQ(b->cell.min, Vec2<int>(i + 1, 1));
  }

  Stroke(V3(0, 0, 0), V3(2, 0, -1));
  EXPECT_EQ(tool->butHor.Obj(), nullptr) << "no orientation buttons while OrientHV is unset";
  // OrientHV starts at -1, which means unset. Any refresh leaves the pair out until it has a
  // value, and with 0 both buttons are created and shown.
  SetInt(RectTool::TAG_ORIENT_HV, 0);
  Refresh();
  ASSERT_NE(tool->butHor.Obj(), nullptr);
  ASSERT_NE(tool->butVer.Obj(), nullptr);
  EXPECT_STREQ(tool->butHor->label.Text(), "%-");
  EXPECT_STREQ(tool->butVer->label.Text(), "%|");
  EXPECT_EQ(tool->butHor->row, 2);
  EXPECT_EQ(tool->butHor->col, 2);
  EXPECT_EQ(tool->butVer->col, 3);
  EXPECT_EQ(tool->butVer->value, 1);
  EXPECT_TRUE(tool->butHor->shown && tool->butVer->shown);
}

// The stroke makes a rectangle of 2 by 1. Moving the frame's origin to (5, 0, 5) carries the
// centre there and keeps the size, so corner 0 lands at 5 - 1 = 4 in X and 5 - 0.5 = 4.5 in Z.
TEST_F(RectCells, OutsideFrameChangeMovesTheCentre) {
  Stroke(V3(0, 0, 0), V3(2, 0, -1));
  tool->ToolCSysOriginModif(V3(5, 0, 5));
  Refresh();
  ExpectNear(tool->CenterHnd.object->pos, V3(5, 0, 5), "centre at the frame origin");
  ExpectNear(tool->CenterHnd.object->downPos, V3(5, 0, 5), "and its press position");
  ExpectNear(tool->CornerHnd[0].object->pos, V3(4, 0, 4.5), "corners around it");
}

}  // namespace rect_cells_test
