// The host panels of the line, arc, spiral and edge stair servers, driven through the stand-in's
// recorded panels with records holding real input tools: which controls answer in 2D and 3D,
// the folded choices and corrected values, the shared follow-up of a set, the line's buttons and
// the edge panel's pick-zone height.
#include "tools/stairs/StairServers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Panels.h"
#include "mesh/MeshFixtures.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/SnapFixtures.h"
#include "tools/construction/AngleTool.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/SegTool.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "view/Hnd.h"
#include "view/ZoneKinds.h"

namespace stair_server_panels_test {

using V3 = Vec3<double>;
// Streamed into failure messages as a number: 0 is the line and 3 the edge stair.
enum Kind { LINE, ARC, SPIRAL, EDGE };

class StairServerPanels : public OptionsFixture {
 protected:
  std::unique_ptr<memhost::Host> host;
  // The global function in force before the test, put back by TearDown because globalm is shared
  // by the whole process.
  LwGlobalFunc oldGlobal = nullptr;
  std::unique_ptr<st_LineStairData> line;
  std::unique_ptr<st_ArcStairData> arc;
  std::unique_ptr<st_SpiralStairData> spiral;
  std::unique_ptr<st_EdgToStairData> edge;

  void SetUp() override {
    OptionsFixture::SetUp();
    host = std::make_unique<memhost::Host>();
    oldGlobal = globalm;
    globalm = &memhost::Host::Global;
    // The records' own tools replaced by bare ones bound only as the panels need.
    line = std::make_unique<st_LineStairData>();
    line->Renew(line->tool, new NetTool());
    // Side and width are bound to tags of the shared stair options, so an edit on the panel lands
    // there and not in the tool alone.
    line->tool->SetSide(*Stairs().TagAt(StairsOpt::TAG_CHAIN_SIDE));
    line->tool->SetWidth(*Stairs().TagAt(StairsOpt::TAG_CHAIN_WIDTH));
    arc = std::make_unique<st_ArcStairData>();
    arc->Renew(arc->tool, new ArcTool());
    arc->tool->IniMode(*Stairs().TagAt(StairsOpt::TAG_ARC_MODE), false);
    spiral = std::make_unique<st_SpiralStairData>();
    spiral->Renew(spiral->tool, new AngleTool());
    edge = std::make_unique<st_EdgToStairData>();
    edge->Renew(edge->tool, new SegTool());
  }
  void TearDown() override {
    // The steps options outlive the records, and their tool reference points into one of them, so
    // it is cleared before the records go.
    Steps().tool = static_cast<const Cell*>(nullptr);
    line.reset();
    arc.reset();
    spiral.reset();
    edge.reset();
    globalm = oldGlobal;
    // Read while the host still exists; it is destroyed on the next line.
    EXPECT_EQ(host->Failures(), "");
    host.reset();
    OptionsFixture::TearDown();
  }

  // The same option cell serves all four panels, so a value set here is seen by whichever panel is
  // open.
  static StepsOpt& Steps() { return *StairOptCell<StepsOpt>("Steps"); }
  static StairsOpt& Stairs() { return *StairOptCell<StairsOpt>("Stairs"); }
  // Returns a reference into the cell, so tests both read and write the switch in place. The tag
  // at this index must hold a BoolCell.
  static bool& StairsBool(int i) { return static_cast<BoolCell*>(Stairs().TagAt(i)->value.object)->value; }

  LwToolData& Record(Kind k) {
    switch (k) {
      case LINE: return *line;
      case ARC: return *arc;
      case SPIRAL: return *spiral;
      default: return *edge;
    }
  }
  // Null for the edge stair, which Open takes as the sign to borrow the line's tool.
  CsTool* Tool(Kind k) {
    switch (k) {
      case LINE: return line->tool;
      case ARC: return arc->tool;
      case SPIRAL: return spiral->tool;
      default: return nullptr;
    }
  }
  // The kind's panel as the host recorded it, bound to its record; the steps options follow
  // the kind's construction tool in depth type (0 2D, 1 3D).
  memhost::XPanel& Open(Kind k, int depthType = 1) {
    // The panel function returns an id, by which the host's recorded panel is then looked up.
    LWXPanelID id = k == LINE ? PanelLineStair(line.get())
                    : k == ARC ? PanelArcStair(arc.get())
                    : k == SPIRAL ? PanelSpiralStair(spiral.get())
                                  : PanelEdgToStair(edge.get());
    memhost::XPanel* p = host->FindXPanel(id);
    EXPECT_NE(p, nullptr);
    // Ties the recorded panel to this kind's record, whose tool and counters the tests inspect.
    p->inst = &Record(k);
    // The edge stair's steps follow no tool of its own: its 2D case borrows the line's tool.
    CsTool* t = Tool(k) ? Tool(k) : line->tool;
    // The steps options hold a single tool, so the panel opened last decides whether they work in
    // 2D or 3D. A test that returns to an earlier panel has to open it again if that matters.
    Steps().tool = static_cast<const Cell*>(t);
    *PanelIntOf(t->TagAt(CsTool::TAG_DEPTH_TYPE)) = depthType;
    return *p;
  }
  // Counts the regular files below the host's home folder. Errors go to ec and turn the iterator
  // into the end iterator, so a missing folder counts as 0 instead of throwing.
  size_t SavedFiles() const {
    size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(host->home, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      n += it->is_regular_file() ? 1 : 0;
    return n;
  }
};

const Kind kAll[] = {LINE, ARC, SPIRAL, EDGE};

// The ids in nullIn2d must give no value in 2D and one in 3D; those in valueIn2d must answer in 2D
// already. The same number can stand in different lists for different panels, such as 0x8033.
TEST_F(StairServerPanels, ControlsDependOnTwoDimensionsTypeAndRail) {
  struct Case {
    Kind kind;
    std::vector<unsigned long> nullIn2d, valueIn2d;
  };
  const Case cases[] = {
      {LINE,
       {0x8001, 0x8002, 0x8010, 0x8011, 0x8012, 0x8013, 0x8015, 0x8016, 0x8017, 0x8018, 0x8019, 0x8020,
        0x8033},
       {0x8400, 0x8402, 0x8004, 0x8008, 0x8009, 0x8030, 0x8031, 0x8032, 0x8800, 0x8801, 0x8042, 0x8043, 0x8041}},
      {ARC,
       {0x8404, 0x8405, 0x8001, 0x8002, 0x8010, 0x8013, 0x8015, 0x8018, 0x8039},
       {0x8400, 0x8402, 0x8008, 0x8009, 0x8032, 0x8036, 0x8037, 0x8038, 0x8040, 0x8041}},
      {SPIRAL,
       {0x8404, 0x8405, 0x8001, 0x8002, 0x8010, 0x8013, 0x8015, 0x8018, 0x8037},
       {0x8400, 0x8402, 0x8008, 0x8009, 0x8033, 0x8034, 0x8035, 0x8036, 0x8039, 0x8040}},
      {EDGE,
       {0x8404, 0x8405, 0x8001, 0x8002, 0x8010, 0x8013, 0x8015, 0x8018},
       {0x8400, 0x8402, 0x8403, 0x8008, 0x8032, 0x8033}},
  };
  // Open steps with a surface rail and two curve beams: everything applies in 3D.
  *PanelIntOf(Steps().TagAt(StepsOpt::TAG_TYPE)) = 2;
  *PanelIntOf(Steps().TagAt(StepsOpt::TAG_RAIL)) = 2;
  *PanelIntOf(Steps().TagAt(StepsOpt::TAG_BEAM)) = 1;
  *PanelIntOf(Steps().TagAt(StepsOpt::TAG_BEAM_COUNT)) = 2;
  for (const Case& c : cases) {
    memhost::XPanel& p = Open(c.kind, 0);
    for (unsigned long id : c.nullIn2d) EXPECT_FALSE(p.Get(id).has_value()) << c.kind << " " << std::hex << id;
    for (unsigned long id : c.valueIn2d) EXPECT_TRUE(p.Get(id).has_value()) << c.kind << " " << std::hex << id;
    // Called for its effect on the depth type: p reads it through the tool of the same record, so
    // the panel opened above now answers for 3D.
    Open(c.kind, 1);
    for (unsigned long id : c.nullIn2d) EXPECT_TRUE(p.Get(id).has_value()) << c.kind << " " << std::hex << id;
  }
  // "Low" only for surface and preset rails; "High" and "Offset" for all three.
  memhost::XPanel& p = Open(ARC);
  for (int rail : {1, 2, 3}) {
    *PanelIntOf(Steps().TagAt(StepsOpt::TAG_RAIL)) = rail;
    EXPECT_EQ(p.Get(0x8016).has_value(), rail != 1) << rail;
    EXPECT_TRUE(p.Get(0x8015).has_value() && p.Get(0x8017).has_value()) << rail;
  }
  // The popup serves for picking a preset and reports -1 whatever rail is set, here preset rail 3.
  EXPECT_EQ(p.GetInt(0x8014), -1) << "the preset popup shows no current entry";
  *PanelIntOf(Steps().TagAt(StepsOpt::TAG_TYPE)) = 0;
  // The depth is still 3D and the rail and beams are still set, so the step type alone turns these
  // controls off.
  for (unsigned long id : {0x8011ul, 0x8012ul, 0x8018ul, 0x8019ul, 0x8020ul})
    EXPECT_FALSE(p.Get(id).has_value()) << std::hex << id;
}

// Sends out-of-range values to each panel and reads back what was stored. Each accepted set must
// return 2 and raise the test and redraw counters exactly once.
TEST_F(StairServerPanels, SetsFoldCorrectAndFollowUpOnEveryPanel) {
  struct Case {
    unsigned long id;
    bool dbl;
    double v, stored;
  };
  // Choices wrap round while numbers are clamped. For the three step types, 3 becomes 0 and -4
  // becomes 2 (-4 + 6). For 0x8405, 1 rises to 2 and 5000 falls to 1024. A negative 0x8008 or
  // 0x8011 becomes 0, but 0x8012 may stay negative.
  const Case cases[] = {
      {0x8001, false, 3, 0},     {0x8001, false, -4, 2},    {0x8013, false, -1, 4},  {0x8405, false, 1, 2},
      {0x8405, false, 5000, 1024}, {0x8008, true, -0.5, 0}, {0x8012, true, -0.5, -0.5}, {0x8011, true, -1, 0},
      {0x8404, false, 3, 1},
  };
  for (Kind k : kAll) {
    memhost::XPanel& p = Open(k);
    *PanelIntOf(Steps().TagAt(StepsOpt::TAG_TYPE)) = 2;
    *PanelIntOf(Opt::OptTag(Opt::TAG_POLYGONS_NURBS)) = 0;
    for (const Case& c : cases) {
      if (k == LINE && (c.id == 0x8404 || c.id == 0x8405)) continue;  // not on the line panel
      // Starting from type 0 makes the -4 case a real change, as the type has to move to 2.
      if (c.id == 0x8001) *PanelIntOf(Steps().TagAt(StepsOpt::TAG_TYPE)) = 0;
      // Zeroed before each set, so the counts below belong to that set alone.
      Record(k).test = Record(k).redraw = 0;
      EXPECT_EQ(c.dbl ? p.SetFloat(c.id, c.v) : p.SetInt(c.id, int(c.v)), 2) << k << " " << std::hex << c.id;
      EXPECT_EQ(Record(k).test, 1);
      EXPECT_EQ(Record(k).redraw, 1);
      // This choice lives in the general options shared by the panels, so it is put back to 0 once
      // checked.
      if (c.id == 0x8404) {
        EXPECT_EQ(p.GetInt(c.id), int(c.stored)) << k;
        *PanelIntOf(Opt::OptTag(Opt::TAG_POLYGONS_NURBS)) = 0;
      } else if (c.dbl) {
        EXPECT_EQ(p.GetFloat(c.id), c.stored) << k << " " << std::hex << c.id << " " << c.v;
      } else {
        EXPECT_EQ(p.GetInt(c.id), int(c.stored)) << k << " " << std::hex << c.id << " " << c.v;
      }
      // Back to type 2, because 0x8011 and 0x8012 give no value while the type is 0.
      if (c.id == 0x8001) *PanelIntOf(Steps().TagAt(StepsOpt::TAG_TYPE)) = 2;
    }
    *PanelIntOf(Steps().TagAt(StepsOpt::TAG_RAIL)) = 0;
  }
}

// An id that a panel does not handle gives no value, returns 0 from a set, and causes neither a
// test, a redraw nor a save.
TEST_F(StairServerPanels, UnhandledIdsAnswerNothingAndSaveNothing) {
  for (Kind k : kAll) {
    memhost::XPanel& p = Open(k);
    const size_t before = SavedFiles();
    Record(k).test = Record(k).redraw = 0;
    EXPECT_FALSE(p.Get(0x8003).has_value()) << k;
    EXPECT_EQ(p.SetInt(0x8003, 1), 0) << k;
    EXPECT_EQ(SavedFiles(), before) << k;
    EXPECT_EQ(Record(k).test, 0);
    EXPECT_EQ(Record(k).redraw, 0);
  }
  memhost::XPanel& e = Open(EDGE);
  // The other three panels do answer 0x8009, so a handler shared between panels must still refuse
  // it here.
  EXPECT_EQ(e.SetInt(0x8009, 1), 0) << "the edge panel has no step snap";
  EXPECT_EQ(SavedFiles(), 0u);
  // The counterpart to the checks above: a handled set does write files, so the earlier zero means
  // something.
  EXPECT_EQ(e.SetInt(0x8013, 1), 2);
  EXPECT_EQ(SavedFiles(), 2u) << "both options files";
}

// Typing a step height switches the automatic height off in both rounds. With a construction tool
// bound to the steps, its active handle is released and the forced height stays on; with none
// bound, the forced height is cleared and the handle is left alone.
TEST_F(StairServerPanels, StepHeightClearsAutomaticHeightAndReleasesTheTool) {
  for (bool construction : {true, false}) {
    memhost::XPanel& p = Open(ARC);
    CsTool& tool = *arc->tool;
    Hnd active(Vec3<double>(0, 0, 0));
    tool.hnd = static_cast<const Hnd*>(&active);
    // Has to come after Open, which binds the arc's tool to the steps again.
    if (!construction) Steps().tool = static_cast<const Cell*>(nullptr);
    // Both switches start on, so that a cleared one can be told from one left alone.
    StairsBool(StairsOpt::TAG_AUTO_HEIGHT) = true;
    StairsBool(StairsOpt::TAG_FORCE_HEIGHT) = true;
    EXPECT_EQ(p.SetFloat(0x8010, 0.2), 2);
    EXPECT_EQ(Steps().Dbl(StepsOpt::TAG_STEP_HEIGHT), 0.2);
    EXPECT_FALSE(StairsBool(StairsOpt::TAG_AUTO_HEIGHT)) << construction;
    EXPECT_EQ(StairsBool(StairsOpt::TAG_FORCE_HEIGHT), construction);
    EXPECT_EQ(tool.hnd.Obj() == nullptr, construction);
    // The handle is a local of this round, so the tool must let go of it before the round ends.
    tool.hnd = static_cast<const Hnd*>(nullptr);
  }
}

TEST_F(StairServerPanels, LinePanelOwnControlsAndButtons) {
  memhost::XPanel& p = Open(LINE);
  // A negative entry is stored as its absolute value, so -2 reads back as 2.
  EXPECT_EQ(p.SetFloat(0x8031, -2), 2);
  EXPECT_EQ(p.GetFloat(0x8031), 2.0);
  EXPECT_EQ(p.SetInt(0x8030, 4), 2);
  EXPECT_EQ(p.GetInt(0x8030), 1);
  // A locked chain unlocks whatever value is typed.
  *PanelIntOf(line->tool->TagAt(NetTool::TAG_LOCKED)) = 1;
  EXPECT_EQ(p.SetInt(0x8800, 1), 2);
  EXPECT_EQ(line->tool->Locked(), 0);
  EXPECT_FALSE(p.Get(0x8805).has_value()) << "no active handle";
  // On a work plane turned a quarter about Z the host's (1, 2, 3) lies at (2, -1, 3).
  ASSERT_NE(line->tool->WorkUcs(), nullptr);
  // The shown position is the dot product of the host's point with each axis of the plane: (1, 2,
  // 3) with (0, 1, 0) gives 2, with (-1, 0, 0) gives -1 and with (0, 0, 1) gives 3.
  line->tool->WorkUcs()->cs = CSys<double>{V3(0, 1, 0), V3(-1, 0, 0), V3(0, 0, 1), V3(0, 0, 0)};
  Hnd h(V3(1, 2, 3));
  line->tool->hnd = static_cast<const Hnd*>(&h);
  const auto pos = p.Get3(0x8805);
  ASSERT_TRUE(pos.has_value());
  EXPECT_NEAR((*pos)[0], 2, 1e-12);
  EXPECT_NEAR((*pos)[1], -1, 1e-12);
  EXPECT_NEAR((*pos)[2], 3, 1e-12);
  line->tool->hnd = static_cast<const Hnd*>(nullptr);
  // Buttons hold no value: reading gives nothing and setting returns 0. They act only through
  // Button below.
  EXPECT_FALSE(p.Get(0x8802).has_value());
  EXPECT_EQ(p.SetInt(0x8802, 1), 0);
  EXPECT_EQ(p.SetInt(0x8803, 1), 0);
  // The set still returns 2, so this return value tells that the id was handled, not that
  // something changed.
  EXPECT_EQ(p.SetInt(0x8804, 7), 2) << "an index out of range changes nothing";
  EXPECT_EQ(p.SetFloat(0x8033, 1.25), 2);
  EXPECT_EQ(p.GetFloat(0x8033), 1.25);
  // This is the depth type with two entries, so -1 wraps round to 1, which is 3D.
  EXPECT_EQ(p.SetInt(0x8032, -1), 2);
  EXPECT_EQ(p.GetInt(0x8032), 1);

  // The sets above have already saved option files, so the folder is emptied to let the count at
  // the end speak for the buttons alone.
  std::filesystem::remove_all(host->home);
  std::filesystem::create_directory(host->home);
  ASSERT_TRUE(p.buttons.count(0x8802) && p.buttons.count(0x8803));
  // The button carries the record as its user data, which is how a press reaches the right stair.
  EXPECT_EQ(p.userData[0x8803], line.get());
  line->test = line->redraw = 0;
  p.Button(0x8802);
  EXPECT_EQ(line->test, 1);
  // A press asks for a new test but leaves the redraw counter alone, unlike a set on a control.
  EXPECT_EQ(line->redraw, 0);
  line->test = 0;
  p.Button(0x8803);
  EXPECT_EQ(line->test, 1);
  EXPECT_EQ(SavedFiles(), 0u) << "the buttons save nothing";
}

// The panels reuse numbers: 0x8033 is the depth on the line panel and the angle on the spiral
// panel. Reading both tools afterwards shows that neither set reached the other's value.
TEST_F(StairServerPanels, OneIdMeansWhatItsPanelSays) {
  memhost::XPanel& l = Open(LINE);
  EXPECT_EQ(l.SetFloat(0x8033, 2.5), 2);
  memhost::XPanel& s = Open(SPIRAL);
  EXPECT_EQ(s.SetFloat(0x8033, 1.0), 2);
  EXPECT_EQ(*PanelDblOf(line->tool->TagAt(CsTool::TAG_DEPTH)), 2.5);
  EXPECT_EQ(*PanelDblOf(spiral->tool->TagAt(AngleTool::TAG_ANGLE)), 1.0);
  EXPECT_EQ(s.SetFloat(0x8035, 0.4), 2);
  EXPECT_EQ(spiral->tool->Scale(), 0.4);

  memhost::XPanel& a = Open(ARC);
  // On the arc panel 0x8032 is the mode rather than the line's depth type, and 4 folds to 1.
  EXPECT_EQ(a.SetInt(0x8032, 4), 2);
  EXPECT_EQ(arc->tool->Mode(), 1);
  EXPECT_EQ(a.SetFloat(0x8036, 3), 2);
  EXPECT_EQ(arc->tool->Radius(), 3);
  EXPECT_EQ(a.GetFloat(0x8036), 3.0);
}

TEST_F(StairServerPanels, EdgePanelHeightOfTheLastZoneAndSwitches) {
  memhost::XPanel& p = Open(EDGE);
  EXPECT_FALSE(p.Get(0x8031).has_value()) << "no edge picked";
  // Without a zone there is nowhere to keep the height: the set is handled and returns 2, yet
  // reading still gives nothing.
  EXPECT_EQ(p.SetFloat(0x8031, 3), 2);
  EXPECT_FALSE(p.Get(0x8031).has_value());
  StairsBool(StairsOpt::TAG_AUTO_HEIGHT) = false;
  EXPECT_EQ(p.SetInt(0x8032, 1), 2);
  EXPECT_TRUE(StairsBool(StairsOpt::TAG_AUTO_HEIGHT));
  EXPECT_EQ(p.GetInt(0x8032), 1);
  EXPECT_EQ(p.SetInt(0x8033, 0), 2);
  EXPECT_FALSE(StairsBool(StairsOpt::TAG_SHOW_HEIGHT));
  EXPECT_EQ(p.GetInt(0x8033), 0);
  // Remembered to show that the view axis control next to the geometry choice leaves that choice
  // alone.
  const int geometry = *PanelIntOf(Opt::OptTag(Opt::TAG_POLYGONS_NURBS));
  EXPECT_EQ(p.SetInt(0x8403, 4), 2);
  EXPECT_EQ(p.GetInt(0x8403), 4);
  // With six choices, -1 wraps round to the last one, 5.
  EXPECT_EQ(p.SetInt(0x8403, -1), 2);
  EXPECT_EQ(p.GetInt(0x8403), 5) << "a view axis out of range is folded";
  EXPECT_EQ(*PanelIntOf(Opt::OptTag(Opt::TAG_POLYGONS_NURBS)), geometry);

  // Two picked edges: the height is the last zone's.
  meshfix::FaceStore store;
  SNAP_OPTIONS opt;
  // Starts the engine with all snap options zero rather than with leftover stack contents.
  std::memset(&opt, 0, sizeof opt);
  CSnap snap(store, opt);
  AddPolyline(snap, {V3(0, 0, 0), V3(1, 0, 0)});
  AddPolyline(snap, {V3(0, 1, 0), V3(1, 1, 0)});
  edge->Renew(edge->tool, new SegTool(snap));
  // Taken only after Renew, since that call replaces the tool the record held before.
  SegTool& tool = *edge->tool;
  // One zone for each of the two polylines, in picking order, so index 1 is the edge picked last.
  for (int curve : {0, 1})
    tool.zones.AddOwned(new SegValZone(tool, CurPick<double>(curve, 0, 0, GeomPick<double>::UNSET),
                                       *tool.TagAt(SegTool::TAG_DIST_VAL_TYPE)),
                        2);
  EXPECT_EQ(p.SetFloat(0x8031, 2.5), 2);
  EXPECT_EQ(p.GetFloat(0x8031), 2.5);
  EXPECT_EQ(*PanelDblOf(tool.zones.items[1]->TagAt(0)), 2.5);
  // The first zone keeps its 0, which shows that the typed height goes to the last zone only.
  EXPECT_EQ(*PanelDblOf(tool.zones.items[0]->TagAt(0)), 0);
  // The tool reads the local engine: it goes first.
  edge->Renew(edge->tool, static_cast<SegTool*>(nullptr));
}

}  // namespace stair_server_panels_test
