// The railing on a stair: its tags, the rebuild along the parent node's curves, the stair's rails
// left to it, the parent suggestion, and the railing panel description with its conditions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "options/GlobalOpt.h"
#include "support/DescribingPanel.h"
#include "support/SnapFixtures.h"
#include "tools/stairs/LineStairObj.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairRailingObj.h"
#include "tools/stairs/StepsOpt.h"

namespace stair_railing_obj_test {

using V3 = Vec3<double>;

// A node with a parent and a world box of its own.
class TreeNode : public doctest::PlainWrap {
 public:
  // IsParent and ParentSL both read this field, so a test sets the parent with one assignment and
  // removes it with an empty SSlave.
  SSlave<Wrap> parent;
  // Returned whatever coordinate system is asked for, so a test fixes the world size by hand.
  BBox<double> box;
  using PlainWrap::PlainWrap;
  bool IsParent() const override { return parent.Obj() != nullptr; }
  SSlave<Wrap> ParentSL() const override { return parent; }
  BBox<double> BoxWorld(const CSys<double>*) const override { return box; }
};

// Appends a curve made of one straight segment. The curve is built on the object's own points and
// handed over through AddOwned, so callers free nothing.
void AddCurve(GObj& o, V3 a, V3 b) {
  auto* c = new Cur(*o.curs.points);
  c->MoveSegBB(new LineSegment<double>(a, b), 1);
  o.curs.curves.AddOwned(c, 4);
}

// Holds a railing with default tags and a node wrapped around it. The railing finds its source
// through node->parent, so a test assigns that link and then calls Refresh.
class StairRailing : public OptionsFixture {
 protected:
  LwScene scene;
  std::unique_ptr<StairRailingObj> railing{new StairRailingObj()};
  std::unique_ptr<TreeNode> node;
  void SetUp() override {
    OptionsFixture::SetUp();
    railing->DefaultTags();
    railing->IniObj();
    node.reset(new TreeNode(scene, railing.get()));
  }
  // Reverse order of SetUp: the node holds a raw pointer to the railing and has to go before it.
  void TearDown() override {
    node.reset();
    railing.reset();
    OptionsFixture::TearDown();
  }
  // Marking the railing dirty first makes the rebuild independent of whether a change to the
  // node's parent or its source reached the railing.
  void Refresh() {
    railing->Dirty();
    railing->Refresh();
  }
  // Counts curves and surfaces but not polygons, so the frozen rail is checked separately through
  // polys.pols.
  int Members() const { return railing->curs.curves.count + railing->polys.surfs.count; }
};

TEST_F(StairRailing, TagsAndAnswers) {
  std::vector<std::string> names;
  for (int i = 0; i < railing->tags.count; ++i) names.push_back(railing->tags.items[i]->name.Text());
  EXPECT_EQ(names, (std::vector<std::string>{"SetSuggest", "UV", "Railing", "Data", "Pan"}));
  // The tags exist already, so a second allocation must leave the count at five.
  railing->AllocTags();
  EXPECT_EQ(railing->tags.count, 5);
  EXPECT_NE(TagValueAs<StairRailingOpt>(*railing, StairRailingObj::TAG_DATA), nullptr);
  EXPECT_EQ(railing->PanelM(), TagValueAs<NumPanel>(*railing, StairRailingObj::TAG_PAN));
  EXPECT_STREQ(railing->StartNote(), "Create Railing");
  EXPECT_TRUE(railing->IsBuild() && railing->IsLinkMe() && !railing->IsModify());
  EXPECT_EQ(railing->CSysOwner(), 1);
  EXPECT_EQ(railing->BaseCellSKey(), RailingObj::SKEY);
  EXPECT_EQ(Cell::FindCellDesc(StairRailingObj::SKEY)->BaseCellSKeyStat(), RailingObj::SKEY);
}

TEST_F(StairRailing, FollowsTheParentsCurves) {
  // Without a parent: the geometry goes and nothing is built.
  AddCurve(*railing, V3(0, 0, 0), V3(1, 0, 0));
  Refresh();
  EXPECT_EQ(Members(), 0);

  struct Case {
    const char* name;
    bool stair;
  };
  // Both sources carry the same two curves and must give the same railing; only the stair also has
  // a rail setting to check.
  for (const Case c : {Case{"line stair", true}, Case{"plain curve object", false}}) {
    SCOPED_TRACE(c.name);
    // A railing object is a curve object that is no stair.
    std::unique_ptr<GObj> source(c.stair ? static_cast<GObj*>(Cell::CreateByKey(LineStairObj::SKEY))
                                         : new RailingObj());
    ASSERT_NE(source, nullptr);
    // Two parallel curves 3 apart in y, so the extent in y shows whether both were followed.
    AddCurve(*source, V3(0, 0, 0), V3(2, 0, 0));
    AddCurve(*source, V3(0, 3, 0), V3(2, 3, 0));
    TreeNode parent(scene, source.get());
    // The box is given by hand, with a diagonal of 1 that is unrelated to the 2-long curves.
    parent.box.SetAccumStart();
    parent.box.AddPnt(V3(0, 0, 0));
    parent.box.AddPnt(V3(1, 0, 0));
    node->parent = &parent;
    // Null for the plain curve object, which skips the rail checks below.
    Tag* rail = c.stair ? static_cast<LineStairObj*>(source.get())->Steps()->TagAt(StepsOpt::TAG_RAIL) : nullptr;
    // Clears the tag's dirty mark, so that a mark found after the rebuild must come from the
    // railing.
    if (rail) rail->Refresh();

    Refresh();
    // Along each curve the default round top rail only, frozen.
    EXPECT_EQ(railing->curs.curves.count, 0);
    EXPECT_GT(railing->polys.pols.count, 0);
    double minY = 1e9, maxY = -1e9;
    for (int i = 0; i < railing->polys.pnts.Count(); ++i) {
      minY = std::min(minY, railing->polys.pnts.Pos(i).y);
      maxY = std::max(maxY, railing->polys.pnts.Pos(i).y);
    }
    // The curves lie at y 0 and 3 and the rail reaches 0.02 to either side of its curve, giving
    // -0.02 and 3.02.
    EXPECT_NEAR(minY, -0.02, 1e-6);
    EXPECT_NEAR(maxY, 3.02, 1e-6);
    EXPECT_EQ(source->curs.curves.count, 2);  // the parent's curves stay
    // The first rebuild switches the stair's rail to RAIL_CHILDREN and dirties it. Once that is
    // refreshed, a second rebuild finds the value already set and must leave the tag clean, or
    // stair and railing would keep waking each other.
    if (rail) {
      EXPECT_EQ(rail->Int(), StairRailingObj::RAIL_CHILDREN);
      EXPECT_TRUE(rail->IsDirty());
      rail->Refresh();
      Refresh();
      EXPECT_FALSE(rail->IsDirty());
    }
    // The parent node and the source end with this round while the node lives on, so the link is
    // dropped first.
    node->parent = SSlave<Wrap>();
  }
}

// The huge division count is written straight into the tag, past any limit of the panel, so the
// rebuild itself has to bound it and still produce polygons.
TEST_F(StairRailing, FreezeDivisionsAreBounded) {
  RailingObj source;
  AddCurve(source, V3(0, 0, 0), V3(1, 0, 0));
  TreeNode parent(scene, &source);
  node->parent = &parent;
  *railing->Railing()->TagAt(RailingOpt::TAG_SIDES_PER_SEG)->IntM() = 1000000000;
  Refresh();
  EXPECT_GT(railing->polys.pols.count, 0);
  // Both the source and its node are locals that end before TearDown, so the link must not outlast
  // them.
  node->parent = SSlave<Wrap>();
}

// The tolerance is a ten-thousandth of the box diagonal with a floor of 1e-10. A diagonal of 1
// gives 1e-4; 1e-7 would give 1e-11 and is raised to the floor, as is 0.
TEST(StairRailingTolerance, FollowsTheParentsSize) {
  for (auto [diagonal, tol] : std::vector<std::pair<double, double>>{{1, 1e-4}, {1e-7, 1e-10}, {0, 1e-10}}) {
    BBox<double> b;
    b.SetAccumStart();
    b.AddPnt(V3(0, 0, 0));
    b.AddPnt(V3(diagonal, 0, 0));
    EXPECT_DOUBLE_EQ(StairRailingObj::ParentTolerance(b), tol);
  }
}

// Mode 0 accepts whatever is offered, even no candidate; mode 1 wants a node that really holds an
// object, so both the null and the empty one fail.
TEST_F(StairRailing, SuggestionByPickMode) {
  Tag* mode = TagValueAs<AutoParentOpt>(g_opt.object->TagAt(g_opt.object->FindTag("PickAutoParent")))
                  ->TagAt(AutoParentOpt::TAG_MODE);
  doctest::PlainWrap empty(scene, nullptr);
  RailingObj obj;
  doctest::PlainWrap full(scene, &obj);
  struct Case {
    int mode;
    Wrap* candidate;
    bool valid;
  };
  for (const Case c : {Case{0, nullptr, true}, Case{0, &empty, true}, Case{1, nullptr, false},
                       Case{1, &empty, false}, Case{1, &full, true}}) {
    *mode->IntM() = c.mode;
    // Left unassigned, the reference stands for having no candidate.
    SSlave<Wrap> ref;
    if (c.candidate) ref = c.candidate;
    EXPECT_EQ(railing->IsSuggestValid(ref), c.valid) << c.mode;
    EXPECT_EQ(railing->CalcSuggestSelMethod().Int(), c.mode);
  }
}

TEST_F(StairRailing, RailingPanelDescription) {
  panelfix::DescribingPanel p;
  p.AddTagsRootPath(*railing, ROOT_PATH_DATA);
  s_PanGenHelper gen(p);
  RailingObj::AddRailingPanel(p, gen);
  // An assertion rather than an expectation, because the checks below index the calls up to 46.
  ASSERT_EQ(p.calls.size(), 47u);
  EXPECT_EQ(p.calls[0].kind, "group");
  EXPECT_EQ(p.calls[1].path, "RailingObj(69eefa62d48f86d6)->Railing(c086d3a9425170c7)");
  EXPECT_EQ(p.calls[2].label, "Sides per Seg");
  EXPECT_EQ(p.calls[2].min, 2);
  EXPECT_EQ(p.calls[7].items, (std::vector<std::string>{"None", "Curve", "Rect", "Circ"}));
  EXPECT_EQ(p.calls[32].items.size(), 6u);
  // The text after the last parenthesis is copied from the recorded path itself, so the names and
  // the first two keys are checked but the last key is not.
  EXPECT_EQ(p.calls[46].path,
            "RailingObj(69eefa62d48f86d6)->Railing(c086d3a9425170c7)->FillStartEndDrift(" +
                std::string(p.calls[46].path.substr(p.calls[46].path.rfind('(') + 1)));
  // The two start-end drifts: the sub-posts' may go negative, the filling's not.
  EXPECT_LT(p.calls[35].min, 0);
  EXPECT_EQ(p.calls[46].min, 0);

  // Lists the controls that are enabled now, as one-based rows (call index plus one). Entries that
  // only lay out the panel are left out. The conditions are evaluated on each call, so one
  // recorded description serves all the option changes below.
  auto enabled = [&p] {
    std::vector<int> rows;
    for (size_t i = 0; i < p.calls.size(); ++i)
      if (p.calls[i].kind != "group" && p.calls[i].kind != "sep" && p.calls[i].kind != "row" && p.calls[i].kind != "end" && p.Enabled(i))
        rows.push_back(int(i) + 1);
    return rows;
  };
  PopupRailingObjOpt& o = *railing->Railing();
  struct Case {
    const char* name;
    int tag;
    int value;
    std::vector<int> rows;
  };
  const std::vector<int> defaults = {2, 3, 4, 5, 6, 8, 9, 10, 12, 19, 27, 41};
  // Each case changes at most one tag. Square sub-posts add rows 30, 32 to 37 and 39; the curve
  // rail drops row 9; the divide choice alone changes nothing against the defaults.
  const std::vector<Case> cases = {
      {"defaults", -1, 0, defaults},
      {"square sub-posts", RailingOpt::TAG_SUB_POST, 2,
       {2, 3, 4, 5, 6, 8, 9, 10, 12, 19, 27, 30, 32, 33, 34, 35, 36, 37, 39, 41}},
      {"curve rail", RailingOpt::TAG_RAIL_PROFILE, 1, {2, 3, 4, 5, 6, 8, 10, 12, 19, 27, 41}},
      {"sub-posts by distance", RailingOpt::TAG_SUB_POST_DIVIDE, 0, defaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets what the previous case changed; a tag of -1 then leaves the defaults as they are.
    o.DefaultTags();
    if (c.tag >= 0) *o.TagAt(c.tag)->IntM() = c.value;
    EXPECT_EQ(enabled(), c.rows);
  }
  // With an offset the arms may be set.
  o.DefaultTags();
  TagValueAs<DblCell>(o.TagAt(RailingOpt::TAG_OFFSET))->value = 0.1;
  // Enabled takes the zero-based index, so these are rows 21 and 29, which appear in none of the
  // lists above.
  EXPECT_TRUE(p.Enabled(20));
  EXPECT_TRUE(p.Enabled(28));
}

}  // namespace stair_railing_obj_test
