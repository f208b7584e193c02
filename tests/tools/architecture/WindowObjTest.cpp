// The window object's geometry in its own frame (the depth each part spans, the outer frame as a
// ring or as runs, the drill outline after a curves build) and its panel description with the
// enable conditions.
#include "tools/architecture/WindowObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/Wrap.h"
#include "geometry/surfaces/FSurf.h"
#include "math/Angles.h"
#include "mesh/ops/OpsFixtures.h"
#include "plugin/RegisterAllCells.h"
#include "support/DescribingPanel.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/WallDepthEdge.h"
#include "tools/architecture/WindowOpt.h"
#include "tools/construction/RectCorn.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/PrimCurPanel.h"

namespace window_obj_test {

// The enumeration cells answer their integers once the class table knows them.
class WindowObjGeometry : public ::testing::Test {
 protected:
  void SetUp() override { RegisterAllCells(); }
};
using WindowObjPanel = WindowObjGeometry;

// The result of IntM is written through unchecked, so tag has to name an integer or enumeration
// tag of c.
void SetInt(HCell& c, int tag, int v) { *c.TagAt(tag)->IntM() = v; }
void SetDbl(HCell& c, int tag, double v) { *PanelDblOf(c.TagAt(tag)) = v; }

// A window of 1 by 1.2 built in its own frame over a face store, in front of a wall of the
// given depth.
struct Built {
  // Declared ahead of window, which is built over it: members are constructed in this order and
  // destroyed in reverse, so the store outlives the window.
  meshfix::FaceStore store;
  WindowObj window{store};
  PopupWindowOpt preset;
  RectToolSize size;
  WallDepthEdge edge;

  // Depth goes into edge alone. Geometry type 1 makes AllocWindow fill polys.surfs, which most
  // checks here read; type 0 gives curves instead and 7 gives nothing, so a test that wants
  // another type sets it before Alloc.
  explicit Built(double depth) {
    size.SetValDirt(RectToolSize::TAG_X, 1);
    size.SetValDirt(RectToolSize::TAG_Y, 1.2);
    edge.depth = depth;
    SetInt(preset, WindowOpt::TAG_GEOM_TYPE, 1);
  }
  // Reads preset, size and edge as they stand at the call, so changes to them have to come first.
  // The offset moves the window along Z into the wall: 0.1 turns the span 0 to 0.08 into 0.1 to
  // 0.18.
  void Alloc(double offset = 0) { window.AllocWindow(preset, size, offset, edge, 1e-6); }
  // The least and greatest Z of the surfaces' points.
  std::pair<double, double> ZSpan(const Polys& m) const {
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (int i = 0; i < m.pnts.Count(); ++i) {
      lo = std::min(lo, m.pnts.Pos(i).z);
      hi = std::max(hi, m.pnts.Pos(i).z);
    }
    return {lo, hi};
  }
  // Faces lying in one Z plane, with the number of loops of each.
  std::vector<int> FlatFaceLoops() const {
    // Picks out the base and cap of a part pushed along Z, since the side faces between them have
    // corners at two depths. The loop count then tells a ring, whose caps carry a hole and count
    // 2, from a solid run, whose caps count 1.
    std::vector<int> out;
    for (int s = 0; s < window.polys.surfs.count; ++s) {
      const auto* f = dynamic_cast<const FSurf*>(window.polys.surfs.items[s]);
      if (!f) continue;
      bool flat = true;
      // NAN marks that no corner has been seen yet; the first one sets the plane for the rest.
      double z = NAN;
      for (int l = 0; l < f->loops.count && flat; ++l)
        for (int k = 0; k < f->loops.items[l]->segs.count && flat; ++k) {
          const BaseSegment<double>& seg = *f->loops.items[l]->segs.items[k];
          for (const Vec3<double>& p : {seg.StartCP(), seg.EndCP()}) {
            if (std::isnan(z)) z = p.z;
            flat = flat && std::fabs(p.z - z) < 1e-9;
          }
        }
      if (flat) out.push_back(f->loops.count);
    }
    return out;
  }
};

// Only the outer frame: all four sides, the given sides off, wall-based unless asked.
void OuterOnly(Built& b, std::vector<int> off = {}, int from = 1) {
  // Glass and inner frame are on by default and would add faces and depth of their own. The four
  // sides are on by default too, which is why off lists only those to remove. A from of 1 measures
  // the frame's depth from the wall, 0 from the window.
  SetInt(b.preset, WindowOpt::TAG_GLASS, 0);
  SetInt(b.preset, WindowOpt::TAG_IN_FRAME, 0);
  SetInt(b.preset, WindowOpt::TAG_OUT_FRAME, 1);
  SetInt(b.preset, WindowOpt::TAG_OUT_FRAME_DEPTH_FROM, from);
  for (int tag : off) SetInt(b.preset, tag, 0);
}

TEST_F(WindowObjGeometry, DepthEachPartSpans) {
  struct Case {
    const char* name;
    std::function<void(Built&)> setup;
    double lo, hi;
  };
  // Worked from a wall 0.3 deep and the default sizes. The wall-based frame sticks out 0.02 on
  // both sides: -0.02 to 0.3 + 0.02 = 0.32. The window-based sill adds 0.05 on each side of the
  // 0.08 inner frame, -0.05 to 0.08 + 0.05 = 0.13, and the wall's depth plays no part. The inner
  // frame alone spans 0 to 0.08, with the glass inside it.
  const std::vector<Case> cases = {
      {"wall-based outer frame", [](Built& b) { OuterOnly(b); }, -0.02, 0.32},
      {"window-based sill",
       [](Built& b) {
         SetInt(b.preset, WindowOpt::TAG_GLASS, 0);
         SetInt(b.preset, WindowOpt::TAG_SILL, 1);
         SetInt(b.preset, WindowOpt::TAG_SILL_DEPTH_FROM, 0);
       },
       -0.05, 0.13},
      {"glass and inner frame about the centre", [](Built&) {}, 0, 0.08},
      {"pushed in by the offset", [](Built& b) { b.Alloc(0.1); }, 0.1, 0.18},
  };
  for (const Case& c : cases) {
    Built b(0.3);
    c.setup(b);
    // The offset case has already built in its setup; building again here would use an offset of
    // 0.
    if (b.window.polys.surfs.count == 0) b.Alloc();
    const auto [lo, hi] = b.ZSpan(b.window.polys);
    EXPECT_NEAR(lo, c.lo, 1e-12) << c.name;
    EXPECT_NEAR(hi, c.hi, 1e-12) << c.name;
  }
}

// The body overshoots the wall by a tenth of its depth at each end: 0.3 gives 0.03, so it runs
// from -0.03 to 0.33. A flush body would have its end faces lying in the wall's own faces.
TEST_F(WindowObjGeometry, DrillBodyReachesATenthBeyondEachFace) {
  Built b(0.3);
  b.Alloc();
  RectTool tool;
  CSys<double> identity;
  identity.I = Vec3<double>(1, 0, 0);
  identity.J = Vec3<double>(0, 1, 0);
  identity.K = Vec3<double>(0, 0, 1);
  ASSERT_TRUE(b.window.AllocDrillPolys(b.edge, tool, 8, identity));
  ASSERT_NE(b.window.drill.object, nullptr);
  const auto [lo, hi] = b.ZSpan(*b.window.drill.object);
  EXPECT_NEAR(lo, -0.03, 1e-12);
  EXPECT_NEAR(hi, 0.33, 1e-12);
  EXPECT_GT(b.window.drill.object->pols.count, 5);

  // Switched to curves, the window has no outline left to cut its wall with.
  SetInt(b.preset, WindowOpt::TAG_GEOM_TYPE, 0);
  // The first build left an outline and a drill body behind. After the curves build both have to
  // be gone, so that AllocDrillPolys answers false and leaves drill empty instead of keeping the
  // old body.
  b.window.ResetGeom();
  b.Alloc();
  EXPECT_GT(b.window.curs.curves.count, 0);
  EXPECT_EQ(b.window.drillOutline.count, 0);
  EXPECT_FALSE(b.window.AllocDrillPolys(b.edge, tool, 8, identity));
  EXPECT_EQ(b.window.drill.object, nullptr);

  // With depth 0 the tenth added at each end is 0 as well, so there is no thickness to make a body
  // from.
  Built none(0);
  none.Alloc();
  EXPECT_FALSE(none.window.AllocDrillPolys(none.edge, tool, 8, identity)) << "no wall depth";
}

// FlatFaceLoops gives one entry per cap, so the list is twice as long as the number of solids: two
// entries for the ring and for the run around three sides, four once left and right are both off
// and top and bottom no longer touch.
TEST_F(WindowObjGeometry, OuterFrameIsARingOrOneSolidPerRun) {
  Built ring(0.3);
  OuterOnly(ring);
  ring.Alloc();
  EXPECT_EQ(ring.FlatFaceLoops(), (std::vector<int>{2, 2})) << "base and cap of one ring";

  Built open(0.3);
  OuterOnly(open, {WindowOpt::TAG_OUT_FRAME_LEFT});
  open.Alloc();
  EXPECT_EQ(open.FlatFaceLoops(), (std::vector<int>{1, 1})) << "one solid around three sides";

  Built two(0.3);
  OuterOnly(two, {WindowOpt::TAG_OUT_FRAME_LEFT, WindowOpt::TAG_OUT_FRAME_RIGHT});
  two.Alloc();
  EXPECT_EQ(two.FlatFaceLoops(), (std::vector<int>{1, 1, 1, 1})) << "top and bottom apart";
}

TEST_F(WindowObjGeometry, ThinGlassAndTypesThatBuildNothing) {
  Built flat(0.3);
  // With the inner frame off the panes are the whole geometry, and the default single column and
  // row make just one. Thickness 0 gives a single face in the plane Z = 0 in place of a solid, so
  // both bounds are exactly 0.
  SetInt(flat.preset, WindowOpt::TAG_IN_FRAME, 0);
  SetDbl(flat.preset, WindowOpt::TAG_GLASS_THICK, 0);
  flat.Alloc();
  EXPECT_EQ(flat.window.polys.surfs.count, 1) << "one flat face per pane";
  const auto [lo, hi] = flat.ZSpan(flat.window.polys);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);

  Built other(0.3);
  SetInt(other.preset, WindowOpt::TAG_GEOM_TYPE, 7);
  other.Alloc();
  EXPECT_EQ(other.window.polys.surfs.count, 0);
  EXPECT_EQ(other.window.curs.curves.count, 0);
  EXPECT_EQ(other.window.drillOutline.count, 0);
}

TEST_F(WindowObjGeometry, MaterialsAddedOnceAndRecoloured) {
  Built b(0.3);
  b.Alloc();
  // The second build has to take up the materials already in the store and update their colour;
  // adding them again would lengthen the list with each rebuild.
  const int mats = b.store.mats.count;
  TagValueAs<Vec3DCell>(b.preset, WindowOpt::TAG_GLASS_MAT)->value = Vec3<double>(0.5, 0.5, 0.5);
  b.window.ResetGeom();
  b.Alloc();
  EXPECT_EQ(b.store.mats.count, mats);
  int glass = -1;
  for (int k = 0; k < b.store.mats.count; ++k)
    if (std::string(b.store.mats.items[k]->NameP()) == "Window Glass") glass = k;
  ASSERT_GE(glass, 0);
  EXPECT_EQ(b.store.mats.items[glass]->colour, Vec3<double>(0.5, 0.5, 0.5));
}

TEST_F(WindowObjGeometry, DivisionsAreHeld) {
  // The count is clamped to 1 to 1024: 0 and INT_MIN rise to 1, 1000000000 drops to 1024, and 2
  // and 1024 pass unchanged.
  for (auto [n, held] : {std::pair{0, 1}, {2, 2}, {1024, 1024}, {1000000000, 1024}, {INT_MIN, 1}})
    EXPECT_EQ(HeldDivisions(n), held) << n;
}

// ---- the panel description ----

TEST_F(WindowObjPanel, DeclarationsInOrder) {
  WindowObj obj;
  panelfix::DescribingPanel p;
  s_PanGenHelper gen(p);
  DescribeWindowObjPanel(p, gen);
  std::vector<std::string> rows;
  bool own = false;
  // Once the group Wall is met, own stays true, so only what is declared ahead of that group is
  // left out of the comparison.
  for (const panelfix::DescribedCall& c : p.calls) {
    own = own || (c.kind == "group" && c.label == "Wall");
    if (own) rows.push_back(c.kind + ":" + c.label);
  }
  // The order also decides how rows are found: Size, Depth, Height and Depth From repeat, and Find
  // tells them apart by their turn. Among the dbl rows, Depth is the inner frame's at turn 0, the
  // outer frame's at 1 and the sill's at 2; Height is the window's, then the sill's.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "group:Wall",       "enum:Drill Mode",    "dbl:Drill Depth", "dbl:Window Offset",
                      "sep:",             "row:",               "bool:Left Corner", "bool:Right Corner",
                      "end:",             "group:Size",         "popupcell:",      "dbl:Width",
                      "dbl:Height",       "sep:",               "bool:Show Dimension", "group:Window",
                      "popupcell:",       "sep:",               "int:Sides per Seg", "bool:Glass-Frame Surfaces",
                      "sep:",             "int:H Count",        "int:V Count",     "combo:Top",
                      "dbl:Top Slope",    "sep:",               "bool:Glass",      "dbl:Thickness",
                      "sep:",             "bool:Inner Frame",   "dbl:Size",        "dbl:Depth",
                      "sep:",             "bool:Outer Frame",   "dbl:Size",        "dbl:Depth",
                      "enum:Depth From",  "sep:",               "bool:Sill",       "dbl:Height",
                      "dbl:Side Extend",  "dbl:Depth",          "enum:Depth From"}));
  // ASSERT can't be used in a lambda that returns a value, so a missing row is recorded as a
  // failure and row 0 is returned, which avoids indexing with a negative number.
  const auto call = [&](const char* label, const char* kind, int nth = 0) -> const panelfix::DescribedCall& {
    const int i = p.Find(label, kind, nth);
    EXPECT_GE(i, 0) << label;
    return p.calls[size_t(std::max(i, 0))];
  };
  EXPECT_EQ(call("Drill Mode", "enum").items, (std::vector<std::string>{"Off", "Auto", "User"}));
  EXPECT_EQ(call("Drill Mode", "enum").path,
            "WindowObj(f6bc73e67997e71d)->Data(8a6bab3b7ce0ea7d)->DrillMode(a74451f17e7e9a4d)");
  EXPECT_EQ(call("Depth From", "enum", 1).items, (std::vector<std::string>{"Window", "Wall"}));
  EXPECT_EQ(call("Top", "combo").items.size(), 7u);
  EXPECT_EQ(call("Top", "combo").path,
            "WindowObj(f6bc73e67997e71d)->Data(8a6bab3b7ce0ea7d)->Preset(334db3185f50d960)->"
            "WindowShape(c887abb127b6e9f5)->TopType(43b02ec74f8209fa)");
  EXPECT_EQ(call("Left Corner", "bool").path, "RectTool(2b792b227ece4418)->Corn(96135648d53f26f9)->LeftCorn(df95f7aa8d070204)");
  EXPECT_EQ(call("Window Offset", "dbl").min, -DBL_MAX);
  EXPECT_EQ(call("Drill Depth", "dbl").min, 0);
  EXPECT_EQ(call("Drill Depth", "dbl").unit, 1);
  EXPECT_EQ(call("Top Slope", "dbl").max, kHalfPi);
  EXPECT_EQ(call("Top Slope", "dbl").unit, 2);
  EXPECT_EQ(call("Sides per Seg", "int").min, 2);
  EXPECT_EQ(call("Sides per Seg", "int").max, INT_MAX);
  EXPECT_EQ(call("H Count", "int").max, 16);
}

TEST_F(WindowObjPanel, ConditionsFollowTheValuesTheyRead) {
  WindowObj obj;
  panelfix::DescribingPanel p;
  // The conditions reach their cells by path from these roots. The corner rows start at RectTool,
  // the drill and preset rows at WindowObj, so both objects have to be given.
  p.AddTagsRootPath(obj, ROOT_PATH_DATA);
  p.AddTagsRootPath(*obj.RecT(), ROOT_PATH_DATA);
  s_PanGenHelper gen(p);
  DescribeWindowObjPanel(p, gen);
  WindowObjOpt& data = *obj.Data();
  WindowOpt& preset = *TagValueAs<WindowOpt>(data, WindowObjOpt::TAG_PRESET);
  HCell& shape = *TagValueAs<HCell>(preset, WindowOpt::TAG_WINDOW_SHAPE);
  RectCorn& corn = *obj.RecT()->Corn();

  struct Case {
    const char* label;
    const char* kind;
    int nth;
    std::function<void()> set;
    bool enabled;
  };
  const auto preset_ = [&](int tag, int v) { return [&preset, tag, v] { SetInt(preset, tag, v); }; };
  // A case starts from the state the ones before it left, so they can't be reordered, and an empty
  // set checks one more row in that state. V Count depends on two values: at top type 2 an H Count
  // of 1 disables it and 2 enables it, while at top type 0 an H Count of 1 is enough. Under
  // geometry type 0 the inner frame's Size and the sill's Height and Side Extend stay enabled; the
  // glass, the outer frame and the depths do not.
  const std::vector<Case> cases = {
      {"Drill Depth", "dbl", 0, [&] { SetInt(data, WindowObjOpt::TAG_DRILL_MODE, 1); }, false},
      {"Drill Depth", "dbl", 0, [&] { SetInt(data, WindowObjOpt::TAG_DRILL_MODE, 2); }, true},
      {"Left Corner", "bool", 0, [&] { corn.ShowLeftCorn = true; }, false},
      {"Left Corner", "bool", 0, [&] { SetInt(corn, RectCorn::TAG_ENABLED, 1); }, true},
      {"Right Corner", "bool", 0, [&] { corn.ShowLeftCorn = false; }, false},
      {"Right Corner", "bool", 0, [&] { corn.ShowRightCorn = true; }, true},
      {"Left Corner", "bool", 0, [&] { SetInt(corn, RectCorn::TAG_ENABLED, 0); }, false},
      {"V Count", "int", 0, [&] { SetInt(shape, WindowShapeOpt::TAG_TOP_TYPE, 2); }, false},
      {"V Count", "int", 0, [&] { SetInt(shape, WindowShapeOpt::TAG_H_COUNT, 2); }, true},
      {"Top Slope", "dbl", 0, [] {}, true},
      {"Top Slope", "dbl", 0, [&] { SetInt(shape, WindowShapeOpt::TAG_TOP_TYPE, 0); }, false},
      {"V Count", "int", 0, [&] { SetInt(shape, WindowShapeOpt::TAG_H_COUNT, 1); }, true},
      {"Glass", "bool", 0, preset_(WindowOpt::TAG_GEOM_TYPE, 0), false},
      {"Thickness", "dbl", 0, [] {}, false},
      {"Depth", "dbl", 0, [] {}, false},
      {"Size", "dbl", 0, [] {}, true},
      {"Size", "dbl", 1, preset_(WindowOpt::TAG_OUT_FRAME, 1), false},
      {"Depth From", "enum", 0, [] {}, false},
      {"Height", "dbl", 1, preset_(WindowOpt::TAG_SILL, 1), true},
      {"Side Extend", "dbl", 0, [] {}, true},
      {"Depth", "dbl", 2, [] {}, false},
      {"Depth From", "enum", 1, [] {}, false},
      {"Glass", "bool", 0, preset_(WindowOpt::TAG_GEOM_TYPE, 1), true},
      {"Thickness", "dbl", 0, [] {}, true},
      {"Thickness", "dbl", 0, preset_(WindowOpt::TAG_GLASS, 0), false},
      {"Depth", "dbl", 0, [] {}, true},
      {"Size", "dbl", 1, [] {}, true},
      {"Depth From", "enum", 0, [] {}, true},
      {"Depth", "dbl", 2, [] {}, true},
      {"Depth", "dbl", 2, preset_(WindowOpt::TAG_SILL, 0), false},
      {"Height", "dbl", 1, [] {}, false},
      {"Size", "dbl", 0, preset_(WindowOpt::TAG_IN_FRAME, 0), false},
      {"Depth", "dbl", 0, [] {}, false},
      {"Size", "dbl", 1, preset_(WindowOpt::TAG_OUT_FRAME, 0), false},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    c.set();
    const int i = p.Find(c.label, c.kind, c.nth);
    ASSERT_GE(i, 0) << c.label;
    EXPECT_EQ(p.Enabled(size_t(i)), c.enabled) << "case " << k << ": " << c.label;
  }
  // The cases end with the glass, both frames and the sill switched off, yet the column count
  // stays open.
  EXPECT_TRUE(p.Enabled(size_t(p.Find("H Count", "int"))));

  // Without roots there are no cells to read, and the conditions then answer false.
  panelfix::DescribingPanel rootless;
  s_PanGenHelper gen2(rootless);
  DescribeWindowObjPanel(rootless, gen2);
  EXPECT_FALSE(rootless.Enabled(size_t(rootless.Find("Drill Depth", "dbl"))));
  EXPECT_FALSE(rootless.Enabled(size_t(rootless.Find("Left Corner", "bool"))));
}

TEST_F(WindowObjPanel, TagsAndNames) {
  WindowObj obj;
  EXPECT_EQ(obj.tags.count, WindowObj::TAG_COUNT);
  EXPECT_STREQ(obj.CellName(), "WindowObj");
  EXPECT_EQ(obj.BaseCellSKey(), GObj::SKEY);
  EXPECT_STREQ(obj.StartNote(), "Create Window");
  EXPECT_TRUE(obj.IsModify());
  EXPECT_TRUE(obj.IsLinkMe());
  EXPECT_EQ(obj.CSysOwner(), 0);
  SSlave<Wrap> none;
  EXPECT_TRUE(obj.IsSuggestValid(none)) << "no candidate";
  for (auto [name, i] : {std::pair{"RecT", 2}, {"Data", 3}, {"Pan", 4}, {"preset", -1}})
    EXPECT_EQ(WindowObj::StatTagFind(name), i) << name;
  meshfix::FaceStore store;
  // A window built over a store, as in Built, has no RecT, so code that goes on to its corners
  // needs a window made by the default constructor, as in the conditions test.
  EXPECT_EQ(WindowObj(store).RecT(), nullptr) << "the tool's window makes no tags of its own";
}

}  // namespace window_obj_test
