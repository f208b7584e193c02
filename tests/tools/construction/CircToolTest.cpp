// The circle input driven by presses and drags in the stand-in host's top view: the four modes,
// the handles a press takes, typed radii and modes, Fix, the three-point centre without a
// circle, the helpers seen edge-on; and its cells: tags, round trip and old streams.
#include "tools/construction/CircTool.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ToolHarness.h"
#include "cells/ByteImage.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "options/Opt.h"
#include "support/DescribingPanel.h"
#include "support/RecordingViewport.h"
#include "tools/construction/ToolSize.h"
#include "view/Buttons.h"
#include "view/CsHnd.h"
#include "view/Hnd.h"

namespace circ_tool_test {

using constrtest::ExpectNear;
using constrtest::V3;

// Each test gets a newly built tool, and Driven hands it to the harness so that the base class's
// press, drag and refresh helpers act on this CircTool. A new test should go through those helpers
// and read the result back from the handles and radii.
class CircToolTest : public constrtest::ToolHarness {
 protected:
  void SetUp() override {
    ToolHarness::SetUp();
    // The tool is built once the harness is up and destroyed in TearDown before the harness goes
    // down, so its lifetime lies inside the harness's. Keep that nesting if either method grows.
    tool = std::make_unique<CircTool>();
  }
  void TearDown() override {
    tool.reset();
    ToolHarness::TearDown();
  }
  CsTool& Driven() override { return *tool; }

  // Writes the mode cell directly and so skips ChangeMode, which wraps its argument and is tested
  // on its own below.
  void SetMode(int m) { *tool->TagAt(CircTool::TAG_MODE)->IntDirt() = m; }
  // The holder must be filled: HndAt gives null after a Reset, and the result is dereferenced
  // here. That is why callers assert on the handle wherever it may be absent.
  V3 Pos(int holder) const { return tool->HndAt(holder)->pos; }
  // The axis is normalised here, so callers compare directions whatever length CalcToolCSys gives
  // I.
  V3 I() {
    CSys<double> cs;
    EXPECT_TRUE(tool->CalcToolCSys(cs));
    return UnitVec(cs.I);
  }
  // Press and release at p.
  void Click(const V3& p) {
    Press(p);
    Release();
  }

  std::unique_ptr<CircTool> tool;
};

TEST_F(CircToolTest, PressesAndDragsOfEveryMode) {
  // A press at from dragged to to and released; from == to: a press and release only.
  struct Step {
    V3 from, to;
  };
  // One gesture sequence with the circle it must leave. rB is compared in every case, so the modes
  // with a single radius expect 0 there.
  struct Case {
    const char* what;
    int mode;
    std::vector<Step> steps;
    V3 centre;
    double rA, rB;
    V3 i;  // the unit I; zero: not checked
  };
  const V3 o(0, 0, 0);
  const Case cases[] = {
      {"radius", CircTool::MODE_RADIUS, {{o, V3(2, 0, 0)}}, o, 2, 0, V3(1, 0, 0)},
      {"a press without a move, then the A point is taken",
       CircTool::MODE_RADIUS,
       {{V3(1, 0, 1), V3(1, 0, 1)}, {V3(1, 0, 1), V3(1, 0, 4)}},
       V3(1, 0, 1),
       3,
       0,
       V3(0, 0, 1)},
      {"diameter", CircTool::MODE_DIAMETER, {{o, V3(4, 0, 0)}}, V3(2, 0, 0), 2, 0, V3(-1, 0, 0)},
      {"three points",
       CircTool::MODE_3PNT,
       {{V3(1, 0, 0), V3(1, 0, 0)}, {V3(0, 0, 1), V3(0, 0, 1)}, {V3(-1, 0, 0), V3(-1, 0, 0)}},
       o,
       1,
       0,
       V3()},
      {"two of three points",
       CircTool::MODE_3PNT,
       {{V3(1, 0, 0), V3(1, 0, 0)}, {V3(0, 0, 1), V3(0, 0, 1)}},
       V3(0.5, 0, 0.5),
       std::sqrt(0.5),
       0,
       V3()},
      {"elliptic: B follows A before the second click", CircTool::MODE_ELLIPTIC, {{o, V3(3, 0, 0)}}, o, 3, 3,
       V3(1, 0, 0)},
      {"elliptic: B stays after it",
       CircTool::MODE_ELLIPTIC,
       {{o, V3(3, 0, 0)}, {V3(3, 0, 0), V3(4, 0, 0)}},
       o,
       4,
       3,
       V3(1, 0, 0)},
  };
  for (const Case& c : cases) {
    // Reset drops the handles of the case before but not the mode, so the mode has to be set for
    // every case.
    tool->Reset();
    SetMode(c.mode);
    for (const Step& s : c.steps) {
      // Exact comparison is enough because both ends are literals from the table, not computed
      // points.
      if (s.from == s.to)
        Click(s.from);
      else
        Stroke(s.from, s.to);
    }
    // Pos would dereference a null handle, so a missing centre ends the test here instead of
    // crashing.
    ASSERT_NE(tool->HndAt(CircTool::HND_CENTER), nullptr) << c.what;
    ExpectNear(Pos(CircTool::HND_CENTER), c.centre, c.what);
    EXPECT_NEAR(tool->RadiusA(), c.rA, 1e-9) << c.what;
    EXPECT_NEAR(tool->RadiusB(), c.rB, 1e-9) << c.what;
    if (c.i.Length() > 0) ExpectNear(I(), c.i, c.what);
  }
}

TEST_F(CircToolTest, HandlesOfEachModeWithTheirIdsAndKinds) {
  struct Want {
    int holder, id, kind;
  };
  // Indexed by mode number: radius, diameter, three points, elliptic. The rows describe the state
  // after a single press, which is why the three-point row has a first point but no second.
  const std::vector<std::vector<Want>> byMode = {
      {{CircTool::HND_CENTER, 0, 0x400020}, {CircTool::HND_A, 2147483647, 0}},
      {{CircTool::HND_CENTER, 0, 0x400020}, {CircTool::HND_FIRST, 2, 0}, {CircTool::HND_SECOND, 2147483647, 0}},
      {{CircTool::HND_CENTER, 0, 0x400020}, {CircTool::HND_FIRST, 2147483647, 0}},
      {{CircTool::HND_CENTER, 0, 0x400020}, {CircTool::HND_A, 2147483647, 0}, {CircTool::HND_B, 2, 8}},
  };
  // The press is not released, so the handles are examined in the middle of the gesture. The Reset
  // of the next pass clears them.
  for (int m = 0; m < 4; ++m) {
    tool->Reset();
    SetMode(m);
    Press(V3(0, 0, 0));
    // The tool's own handles in its list, in order (the construction tool adds its origin).
    std::vector<const Hnd*> own;
    // Walks the list in its own order and keeps the entries that match one of the holders. The
    // null test matters: without it an empty list slot would equal an empty holder and be counted
    // as a handle.
    for (int k = 0; k < tool->hnds.count; ++k)
      for (int holder = 0; holder < CircTool::HND_COUNT; ++holder)
        if (tool->hnds.items[k]->Obj() && tool->hnds.items[k]->Obj() == tool->HndAt(holder)) own.push_back(tool->HndAt(holder));
    // Must hold before the next loop, which indexes own by the row's length.
    ASSERT_EQ(own.size(), byMode[m].size()) << m;
    for (size_t k = 0; k < byMode[m].size(); ++k) {
      const Hnd* h = tool->HndAt(byMode[m][k].holder);
      ASSERT_NE(h, nullptr) << m;
      EXPECT_EQ(own[k], h) << "list order, mode " << m;
      EXPECT_EQ(h->rank, byMode[m][k].id) << m;
      // Guards the static_cast on the next line, which is valid only for a CsHnd.
      ASSERT_TRUE(h->IsCsHnd());
      EXPECT_EQ(static_cast<const CsHnd*>(h)->type, byMode[m][k].kind) << m;
    }
    EXPECT_TRUE(tool->IsPivot());
    EXPECT_EQ(tool->PivotHnd(), tool->HndAt(CircTool::HND_CENTER));
  }
  // Reset has to empty all three places together: the pivot, the holders and the list. A stale
  // entry in any of them would outlive its handle.
  tool->Reset();
  EXPECT_FALSE(tool->IsPivot());
  for (int holder = 0; holder < CircTool::HND_COUNT; ++holder) EXPECT_EQ(tool->HndAt(holder), nullptr);
  EXPECT_EQ(tool->hnds.count, 0) << "the list compacted";
}

// With the second point lying on the first, a third press there could mean either of them or a new
// point. The tool must pick up the second, so that the user can pull the two apart.
TEST_F(CircToolTest, ThreePointsTheSecondOnTheFirstIsTakenAgain) {
  SetMode(CircTool::MODE_3PNT);
  Click(V3(1, 0, 0));
  Click(V3(1, 0, 0));
  ASSERT_NE(tool->HndAt(CircTool::HND_SECOND), nullptr);
  Press(V3(1, 0, 0));
  EXPECT_EQ(tool->hnd.Obj(), tool->HndAt(CircTool::HND_SECOND));
  EXPECT_EQ(tool->HndAt(CircTool::HND_THIRD), nullptr);
  // The first point stays at (1,0,0) while the second moves to (-1,0,0), so the midpoint is the
  // origin.
  Drag(V3(-1, 0, 0));
  Release();
  ExpectNear(Pos(CircTool::HND_CENTER), V3(0, 0, 0), "the diameter of the two");
}

TEST_F(CircToolTest, ThreeCollinearPointsLeaveTheCentreFinite) {
  SetMode(CircTool::MODE_3PNT);
  Click(V3(1, 0, 0));
  Click(V3(2, 0, 0));
  // With two points the centre is their midpoint, here (1.5,0,0). It is read before the third
  // click because that is the value which has to survive.
  const V3 before = Pos(CircTool::HND_CENTER);
  Click(V3(3, 0, 0));
  ExpectNear(Pos(CircTool::HND_CENTER), before, "no circle: the centre stays");
  EXPECT_TRUE(std::isfinite(tool->RadiusA()));
  CSys<double> cs;
  ASSERT_TRUE(tool->CalcToolCSys(cs));
  // The axes are checked as well as the origin, since a degenerate circle could also spoil a
  // normalised direction with a NaN.
  for (const V3& v : {cs.O, cs.I, cs.J, cs.K})
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST_F(CircToolTest, TypedModeAndRadius) {
  Stroke(V3(0, 0, 0), V3(2, 0, 0));
  // Entering elliptic mode from a plain circle starts with equal radii, so rA = 2 gives rB = 2 and
  // places B two units from the centre.
  tool->ChangeMode(3);
  EXPECT_EQ(tool->Mode(), 3);
  EXPECT_EQ(tool->RadiusB(), 2) << "rB takes rA";
  ExpectNear(Pos(CircTool::HND_B) - Pos(CircTool::HND_CENTER), V3(0, 0, 2), "B along J (+Z)");
  // Radius A remains a radius in diameter mode: it stays 2 and does not become 4.
  tool->ChangeMode(1);
  EXPECT_EQ(tool->RadiusA(), 2) << "no conversion";
  // Out-of-range modes wrap around the four modes: 4 gives 0, 7 gives 3, and -1 gives 3. A plain %
  // 4 would leave -1 negative.
  for (auto [m, want] : {std::pair{-1, 3}, std::pair{7, 3}, std::pair{4, 0}}) {
    tool->ChangeMode(m);
    EXPECT_EQ(tool->Mode(), want) << m;
  }

  // Three points moved radially; a point on the centre goes along I.
  tool->Reset();
  SetMode(CircTool::MODE_3PNT);
  Click(V3(1, 0, 0));
  Click(V3(0, 0, 1));
  Click(V3(-1, 0, 0));
  // The points lie on a circle of radius 1 about the origin, so each offset from the centre is
  // tripled: (0,0,1) becomes (0,0,3).
  tool->ChangeRadiusA(3);
  Refresh();
  ExpectNear(Pos(CircTool::HND_FIRST), V3(3, 0, 0), "first");
  ExpectNear(Pos(CircTool::HND_SECOND), V3(0, 0, 3), "second");
  ExpectNear(Pos(CircTool::HND_THIRD), V3(-3, 0, 0), "third");
  // The mode is still three points after Reset. A single click leaves its point on the centre,
  // where there is no radial direction to move along.
  tool->Reset();
  Click(V3(5, 0, 5));
  // Read before the radius changes, because the expected position is built from this axis.
  const V3 i = I();
  tool->ChangeRadiusA(3);
  Refresh();
  ExpectNear(Pos(CircTool::HND_FIRST), V3(5, 0, 5) + i * 3.0, "on the centre: c + 3 I");
}

TEST_F(CircToolTest, IniModeFollowsTheOptionWithFourButtonsInGroupTwo) {
  Tag* opt = Opt::OptTag(Opt::TAG_CYL);
  ASSERT_NE(opt, nullptr);
  // The option's value is itself a cell with tags, and its tag 0 holds the mode that IniMode is
  // given.
  Tag* mode = static_cast<HCell*>(opt->value.object)->TagAt(0);
  *mode->IntM() = 2;
  tool->IniMode(*mode, true);
  EXPECT_EQ(tool->Mode(), 2) << "the option's mode";
  // Ensures that groups.items[2] exists before it is dereferenced.
  ASSERT_GE(tool->buttons.groups.count, 3);
  const ButGroup& g = *tool->buttons.groups.items[2];
  ASSERT_EQ(g.count, 4);
  const char* names[4] = {"Rad", "Diam", "3pnt", "Elps"};
  // The button index, the choice it sets and its column are the same number as the mode, so
  // reordering the modes means reordering the buttons too.
  for (int m = 0; m < 4; ++m) {
    const auto* b = static_cast<const ChoiceBut*>(g.items[m]);
    EXPECT_EQ(std::string(b->name.Text()), names[m]);
    EXPECT_EQ(b->choice, m);
    EXPECT_EQ(b->cell.min.x, m);
    EXPECT_EQ(b->cell.min.y, 1);
  }
}

TEST_F(CircToolTest, FixKeepsTheCircleOrIsCleared) {
  Tag* fix = tool->TagAt(CircTool::TAG_FIX);
  *fix->IntDirt() = 1;
  // The radius is typed before any press, so there is already a circle to keep. Without Fix a drag
  // in this mode would pull out a new radius.
  tool->ChangeRadiusA(2);
  Press(V3(5, 0, 0));
  EXPECT_EQ(fix->Int(), 1);
  EXPECT_EQ(tool->hnd.Obj(), tool->HndAt(CircTool::HND_CENTER)) << "the centre is dragged";
  EXPECT_NEAR((Pos(CircTool::HND_A) - Pos(CircTool::HND_CENTER)).Length(), 2, 1e-9);
  // The centre goes from (5,0,0) to (6,0,1), and A must travel with it to stay 2 away.
  Drag(V3(6, 0, 1));
  Release();
  ExpectNear(Pos(CircTool::HND_CENTER), V3(6, 0, 1), "follows by its centre");
  EXPECT_NEAR((Pos(CircTool::HND_A) - Pos(CircTool::HND_CENTER)).Length(), 2, 1e-9);
  EXPECT_EQ(tool->RadiusA(), 2);

  tool->Reset();
  // With Fix on and a zero radius there is nothing to place, so the press itself has to switch Fix
  // off again.
  tool->ChangeRadiusA(0);
  Press(V3(0, 0, 0));
  EXPECT_EQ(fix->Int(), 0) << "no radius to keep";
}

TEST_F(CircToolTest, EdgeOnViewDrawsThePreviewAndTheDepthOnly) {
  Stroke(V3(0, 0, 0), V3(2, 0, 0));
  // The top view sees the circle face on, so its radius label is drawn even though the preview is
  // not requested.
  RecordingViewport topVp(1, 0.01);
  tool->DrawHelpers(topVp, false, true);
  EXPECT_EQ(topVp.CountLines(6), 0) << "no preview asked";
  EXPECT_EQ(topVp.TextsIn(1).size(), 1u) << "the radius";

  *tool->TagAt(CircTool::TAG_DEPTH_TYPE)->IntDirt() = 1;
  tool->ChangeRadiusC(1);
  // The changed depth has to be worked into the tool by a refresh before the helpers are drawn
  // from it.
  tool->Dirty();
  tool->Refresh();
  // The circle lies in the plane y = 0, which the front view sees as a line. A radius label would
  // make a second text here.
  RecordingViewport front(2, 0.01);
  tool->DrawHelpers(front, true, true);
  EXPECT_GT(front.CountLines(6), 0) << "the preview curve";
  EXPECT_EQ(front.TextsIn(1).size(), 1u) << "only the depth";
}

TEST_F(CircToolTest, PanelSectionRowsAndConditions) {
  for (bool depth : {false, true}) {
    panelfix::DescribingPanel panel;
    // Sets the root from which the recorded tag paths are spelled, so the path checked below
    // starts at the tool.
    panel.AddTagsRootPath(*tool, ROOT_PATH_DATA);
    s_PanGenHelper gen(panel);
    tool->AddCircPanel(panel, gen, depth);
    std::vector<std::string> kinds;
    for (const auto& c : panel.calls) kinds.push_back(c.kind + ":" + c.label);
    std::vector<std::string> want = {"group:Tool", "enum:", "dbl:Radius A", "dbl:Radius B"};
    if (depth) want.insert(want.end(), {"enum:", "dbl:Depth"});
    // The calls are indexed by position from here on, so the exact row order must hold first: 3 is
    // Radius B and, with depth, 5 is Depth.
    ASSERT_EQ(kinds, want) << depth;
    EXPECT_EQ(panel.calls[1].items, (std::vector<std::string>{"Radius", "Diameter", "3 points", "Elliptic"}));
    EXPECT_EQ(panel.calls[2].path, "CircTool(162b9400784276bc)->Size(349eed6e7eb7f77)->RadiusA(c192119123276a27)");
    EXPECT_EQ(panel.calls[2].min, 0);
    EXPECT_EQ(panel.calls[2].max, DBL_MAX);
    // The mode changes after the panel has been built, so the row's condition must be evaluated on
    // each query and not stored at build time.
    for (int m : {0, 3}) {
      SetMode(m);
      EXPECT_EQ(panel.Enabled(3), m == 3) << "Radius B, mode " << m;
    }
    // Rows 4 and 5 exist only in the pass with depth.
    if (!depth) continue;
    for (int type : {0, 1}) {
      *tool->TagAt(CircTool::TAG_DEPTH_TYPE)->IntM() = type;
      EXPECT_EQ(panel.Enabled(5), type == 1) << "Depth, type " << type;
    }
  }
}

// ---------------------------------------------------------------- cells

TEST_F(CircToolTest, TagsDefaultsAndLookups) {
  // Mode and Size, at 15 and 16, follow the tags numbered 0 to 14. The radii are found through the
  // Size record, not in this list.
  EXPECT_EQ(tool->tags.count, 17);
  EXPECT_EQ(tool->TagAt(15)->name.Text(), std::string("Mode"));
  EXPECT_EQ(tool->TagAt(16)->name.Text(), std::string("Size"));
  EXPECT_EQ(CircTool::StatTagFind("Mode"), 15);
  EXPECT_EQ(CircTool::StatTagFind("Size"), 16);
  EXPECT_EQ(CircTool::StatTagFind("Fix"), 0);
  EXPECT_EQ(CircTool::StatTagFind("Nope"), -1);
  EXPECT_EQ(CircToolSize::StatTagFind("RadiusB"), 1);
  // A repeated call must find its tags present and add none.
  tool->AllocTags();
  EXPECT_EQ(tool->tags.count, 17) << "nothing beyond";

  // Everything is moved off its default first, so the zeros below can come only from DefaultTags.
  tool->ChangeRadiusA(2);
  tool->ChangeRadiusB(1);
  *tool->TagAt(CircTool::TAG_MODE)->IntM() = 2;
  *tool->TagAt(CircTool::TAG_FIX)->IntM() = 1;
  tool->DefaultTags();
  EXPECT_EQ(tool->RadiusA(), 0);
  EXPECT_EQ(tool->RadiusB(), 0);
  EXPECT_EQ(tool->Mode(), 0);
  EXPECT_EQ(tool->TagAt(CircTool::TAG_FIX)->Int(), 0);
}

TEST_F(CircToolTest, SizeFollowsTheOptionsRecord) {
  Tag* opt = Opt::OptTag(Opt::TAG_CIRC_SIZE);
  ASSERT_NE(opt, nullptr);
  auto* rec = static_cast<CircToolSize*>(opt->value.object);
  // Written before the second tool is constructed, since the constructor is what picks the radius
  // up.
  static_cast<DblCell*>(rec->TagAt(CircToolSize::TAG_RADIUS_A)->value.object)->value = 1.5;
  CircTool second;
  EXPECT_EQ(second.RadiusA(), 1.5) << "the options' radius at construction";
  // Ties the tool's tags to the options, so that the typed radius 4 reaches the record once the
  // option is refreshed.
  second.FocusOptTags();
  second.ChangeRadiusA(4);
  opt->Refresh();
  EXPECT_EQ(static_cast<DblCell*>(rec->TagAt(CircToolSize::TAG_RADIUS_A)->value.object)->value, 4);
}

TEST_F(CircToolTest, RoundTripKeepsTheTags) {
  // None of these values is a default, so a tag lost in the stream would show. 2.5 and 0.5 are
  // exact in binary, which allows EXPECT_EQ.
  SetMode(2);
  tool->ChangeRadiusA(2.5);
  tool->ChangeRadiusB(0.5);
  MemBlock m(11);
  MemBlockWriter w(m);
  ASSERT_TRUE(tool->Export(w));
  CircTool back;
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, 2018.1));
  EXPECT_EQ(back.Mode(), 2);
  EXPECT_EQ(back.RadiusA(), 2.5);
  EXPECT_EQ(back.RadiusB(), 0.5);
}

TEST_F(CircToolTest, LegacyLookupsByVersion) {
  struct Case {
    const char* name;
    double version;
    int want;
  };
  // A name has an index only for versions that stored it at the top level: RadiusA is found at
  // 5.2036 and gone at 5.3, SizeZ is found at 5.5103 and gone at 2018.1.
  const Case cases[] = {
      {"RadiusA", 5.2036, 1}, {"RadiusB", 5.0, 2},    {"RadiusC", 5.2, 3}, {"SizeZ", 5.5103, 4},
      {"SizeZ", 2018.1, -1},  {"RadiusA", 5.3, -1},   {"But2d", 5.2, 0},   {"Nope", 5.0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(tool->LegacyTagFindByVerName(c.version, c.name, 1e9), c.want) << c.name;
  // This lookup needs the stored type as well: the same name with an integer cell's key is
  // rejected.
  EXPECT_EQ(tool->LegacyTagFindByVerNameKey(5.0, "RadiusA", DistCell::SKEY, 1e9), 1);
  EXPECT_EQ(tool->LegacyTagFindByVerNameKey(5.0, "RadiusA", IntCell::SKEY, 1e9), -1);
}

TEST_F(CircToolTest, OldStreamsLandInTheirNewTags) {
  using celltest::ByteImage;
  const auto dist = [](double v) { return ByteImage().F64(v); };
  {
    CircTool t;
    ByteImage data;
    // The leading integer is the number of records. Both radii were direct tags of the tool then
    // and must now arrive inside Size.
    data.I32(2)
        .Record("RadiusA", DistCell::SKEY, dist(2.5), "5.203600")
        .Record("RadiusB", DistCell::SKEY, dist(1.5), "5.203600");
    EXPECT_TRUE(ImportAt(t, data, 5.2036));
    EXPECT_EQ(t.RadiusA(), 2.5);
    EXPECT_EQ(t.RadiusB(), 1.5);
  }
  // The same bytes are read under two versions. At 5.5103 SizeZ lands in Depth as 4.5; at 2018.1
  // the name is unknown, so the record is passed over, Depth stays 0 and the import still
  // succeeds.
  for (auto [version, want] : {std::pair{5.5103, 4.5}, std::pair{2018.1, 0.0}}) {
    CircTool t;
    ByteImage data;
    data.I32(1).Record("SizeZ", DistCell::SKEY, dist(4.5), "5.510300");
    EXPECT_TRUE(ImportAt(t, data, version)) << version;
    EXPECT_EQ(static_cast<DblCell*>(t.TagAt(CsTool::TAG_DEPTH)->value.object)->value, want) << version;
  }
}

}  // namespace circ_tool_test
