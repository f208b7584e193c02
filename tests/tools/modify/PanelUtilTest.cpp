// The panel-driven utilities: made from the class table with their tags, tools and buttons, their
// panel descriptions, the clone buttons, and their edits of stub scene nodes in Node mode, the
// error box of Mesh mode and the utilities that edit nothing.
#include "tools/modify/PanelUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "mesh/SegFull.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "memhost/Host.h"
#include "options/Opt.h"
#include "support/DescribingPanel.h"
#include "tests/document/DocFixtures.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/tools/framework/GroundClicks.h"
#include "tools/construction/AngleTool.h"
#include "tools/edit/JoinExplodeUtil.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/VectorTool.h"
#include "tools/modify/MirrorUtil.h"
#include "tools/modify/ModifyOpt.h"
#include "tools/modify/MoveUtil.h"
#include "tools/modify/RotateUtil.h"
#include "tools/modify/ScaleUtil.h"
#include "view/Buttons.h"
#include "view/Hnd.h"

namespace panel_util_test {

namespace {

using V3 = Vec3<double>;
using panelfix::DescribingPanel;

// The axes come first and the origin last in CSys, an order the literal frames further down also
// follow.
CSys<double> Frame(const V3& o) { return CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), o}; }

// A scene node that keeps its frame, counts the frames it is given and answers real clone nodes
// (owned here) or empty references.
class Node : public doctest::PlainWrap {
 public:
  CSys<double> cs = Frame(V3(0, 0, 0));
  // Lets a test tell that no frame was written at all, not even one equal to the current frame.
  int sets = 0;
  bool realClones = true;
  // Owns the clones, while the SSlave handed out only refers to one. Holding pointers keeps each
  // clone's address fixed as the vector grows, and the clones die with this node, so their frames
  // have to be read while it lives.
  std::vector<std::unique_ptr<Node>> made;
  Node(Scene& s, GObj* o, int k) : PlainWrap(s, o) { kind = k; }
  CSys<double> GetPlatfObjCSys() const override { return cs; }
  void SetPlatfObjCSys(const CSys<double>& c, bool) override {
    cs = c;
    ++sets;
  }
  SSlave<Wrap> ClonePlatfNode(int) override {
    SSlave<Wrap> r;
    if (!realClones) return r;
    made.push_back(std::make_unique<Node>(*scene, nullptr, 0));
    r = made.back().get();
    return r;
  }
};

class PanelUtilTest : public GroundClicks {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  void SetUp() override {
    GroundClicks::SetUp();
    old = globalm;
    globalm = &memhost::Host::Global;
  }
  void TearDown() override {
    // sys is emptied while globalm still points at the test host, then the old function returns;
    // the host's failures are read last so that they include the whole teardown.
    sys.ResetObj();
    globalm = old;
    GroundClicks::TearDown();
    EXPECT_EQ(host.Failures(), "");
  }
  template <class U>
  static std::unique_ptr<U> Make() {
    // The utility comes out of the class table by its key and the caller owns it. The cast is
    // unchecked, so the key and U must belong together. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value.
    Cell* c = Cell::CreateByKey(U::SKEY);
    EXPECT_NE(c, nullptr);
    return std::unique_ptr<U>(static_cast<U*>(c));
  }
  // Writes into the options shared by the utilities, so a test has to set those it depends on
  // before it calls Modify.
  static void SetOpt(int tag, int v) { *Opt::OptTag(tag)->IntM() = v; }
  static void SetModify(int tag, int v) { *ModifyOptTag(tag)->IntM() = v; }
  static void SetClone(PanelUtil& u, int cloned, int count) {
    *u.CloneTag(CsCloned::TAG_CLONED)->IntM() = cloned;
    *u.CloneTag(CsCloned::TAG_COUNT)->IntM() = count;
  }
  // The vector tool's pivot and direction placed by two presses on the ground.
  void Place(VectorTool& t, const V3& pivot, const V3& dir) {
    // The first press places the pivot and has to answer 7. The second places the direction handle
    // and goes through press, move and release before Refresh, after which the handle has to
    // exist. A failed ASSERT here leaves only this helper, not the calling test.
    At(pivot);
    ASSERT_EQ(t.MouseDown(e, *scene), 7);
    t.MouseUp(e, *scene);
    At(dir);
    t.MouseDown(e, *scene);
    t.MouseMove(e, *scene);
    t.MouseUp(e, *scene);
    t.Refresh();
    ASSERT_TRUE(t.dirHnd.object);
  }
  // The clone nodes' origins of list 0.
  static std::vector<V3> CloneOrigins(const PanelUtil& u) {
    std::vector<V3> out;
    if (u.clones.count == 0) return out;
    const auto& list = *u.clones.items[0];
    for (int k = 0; k < list.count; ++k) {
      Wrap* w = list.items[k]->Obj();
      out.push_back(w ? static_cast<Node*>(w)->cs.O : V3(NAN, NAN, NAN));
    }
    return out;
  }
  size_t ErrorBoxes() const {
    size_t n = 0;
    for (const auto& m : host.messages)
      if (m.kind == "error") ++n;
    return n;
  }
};

void ExpectNear(const V3& a, const V3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

// ---------------------------------------------------------------- the class table

TEST_F(PanelUtilTest, EachUtilityIsMadeByItsKeyWithItsToolAndNote) {
  // Cloning is enabled for Move and Rotate only, the two whose panels carry a Clone group. mode is
  // the value each utility's tool starts with, and a null note means that StartNote returns null.
  const struct {
    unsigned long long key;
    const char* name;
    const char* toolTag;
    unsigned long long toolKey;
    const char* note;
    int mode;
    int enabled;
    NumPanel& (*panel)();
  } table[] = {
      {MoveUtil::SKEY, "MoveUtil", "VecT", VectorTool::SKEY, "Move Snap", 1, 1, &MoveUtil_GetNumPanel},
      {RotateUtil::SKEY, "RotateUtil", "AngT", AngleTool::SKEY, "Rotate Snap", 0, 1, &RotateUtil_GetNumPanel},
      {ScaleUtil::SKEY, "ScaleUtil", "VecT", VectorTool::SKEY, "Scale Snap", 3, 0, &ScaleUtil_GetNumPanel},
      {MirrorUtil::SKEY, "MirrorUtil", "VecT", VectorTool::SKEY, "Mirror Snap", 4, 0, &MirrorUtil_GetNumPanel},
      {JoinUtil::SKEY, "JoinUtil", "VecT", VectorTool::SKEY, nullptr, 1, 0, &JoinUtil_GetNumPanel},
      {ExplodeUtil::SKEY, "ExplodeUtil", "VecT", VectorTool::SKEY, nullptr, 1, 0, &ExplodeUtil_GetNumPanel},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<Cell> c(Cell::CreateByKey(row.key));
    ASSERT_NE(c, nullptr);
    auto* u = static_cast<PanelUtil*>(c.get());
    EXPECT_STREQ(u->CellName(), row.name);
    EXPECT_EQ(u->BaseCellSKey(), Util::SKEY);
    ASSERT_EQ(u->tags.count, 3);
    const char* names[] = {"SetSuggest", row.toolTag, "Pan"};
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(u->TagAt(i)->name.Text(), names[i]);
    ASSERT_NE(u->ToolM(), nullptr);
    EXPECT_EQ(u->ToolM()->CellSKey(), row.toolKey);
    EXPECT_TRUE(u->IsTool());
    // The Rotate row reads an AngleTool with VectorTool's tag index, so both tools must keep their
    // mode in the same place.
    EXPECT_EQ(u->ToolM()->TagAt(VectorTool::TAG_MODE)->Int(), row.mode);
    EXPECT_EQ(u->CloneInt(CsCloned::TAG_ENABLED), row.enabled);
    if (row.note) {
      EXPECT_STREQ(u->StartNote(), row.note);
    } else {
      EXPECT_EQ(u->StartNote(), nullptr);
    }
    auto* pan = static_cast<NumPanel*>(u->PanelM());
    ASSERT_NE(pan, nullptr);
    ASSERT_EQ(pan->roots.count, 4);
    EXPECT_EQ(pan->roots.items[0]->cell.Obj(), u);
    EXPECT_EQ(pan->roots.items[1]->cell.Obj(), u->ToolM());
    EXPECT_EQ(pan->roots.items[2]->cell.Obj(), static_cast<CsTool*>(u->ToolM())->WorkUcs());
    EXPECT_EQ(pan->roots.items[3]->cell.Obj(), g_opt.object);
    EXPECT_EQ(pan->roots.items[3]->mode, ROOT_PATH_SETTINGS);
    u->AllocTags();
    EXPECT_EQ(u->tags.count, 3) << "nothing added twice";
    EXPECT_EQ(row.panel().children.count, 0) << "the host panel realises nothing";
  }
}

// ---------------------------------------------------------------- the descriptions

// The calls after the work-plane block, as "kind label path"; the path without its root's key.
std::vector<std::string> DescribedAfterSnap(void (*describe)(NumPanel&, s_PanGenHelper&)) {
  // The work-plane block is described once on its own to learn its length, and as many calls are
  // then dropped from the full description. The row lists therefore need no change when that block
  // grows, as long as each utility describes it first with the same arguments.
  DescribingPanel snapOnly;
  s_PanGenHelper g0(snapOnly);
  Ucs::AddSnapPanel(snapOnly, g0, true, true);
  DescribingPanel panel;
  s_PanGenHelper gen(panel);
  describe(panel, gen);
  std::vector<std::string> out;
  for (size_t i = snapOnly.calls.size(); i < panel.calls.size(); ++i) {
    const auto& c = panel.calls[i];
    EXPECT_FALSE(c.cond) << c.label << ": no condition";
    out.push_back(c.kind + " " + c.label + " " + c.path);
  }
  for (size_t i = 0; i < snapOnly.calls.size() && i < panel.calls.size(); ++i)
    EXPECT_EQ(panel.calls[i].label, snapOnly.calls[i].label) << "the work-plane block first";
  return out;
}

// "name(key)" as paths print it.
std::string Step(const char* name, unsigned long long key) {
  // The key is written in lower-case hex without padding, so name Dist and key 0x2a give Dist(2a).
  // At most 16 digits, two brackets and the final null need 19 of the 40 bytes.
  char buf[40];
  std::snprintf(buf, sizeof buf, "(%llx)", key);
  return name + std::string(buf);
}

const std::string kOpt = Step("Opt", Opt::SKEY);
// Built from kOpt, which has to stay above it, since these globals of one file are initialised in
// the order they are written. Four of the six utilities begin with these two rows.
const std::string kHead[] = {"group Modify ", "enum Edit Mode " + kOpt + "->" + Step("UtilMode", ec_UtilMode::SKEY)};

TEST(PanelUtilDescription, RowsOfEachUtilityInOrder) {
  const std::string mod = kOpt + "->" + Step("Modify", ModifyOpt::SKEY) + "->";
  const std::string vec = Step("VectorTool", VectorTool::SKEY) + "->";
  const std::string ang = Step("AngleTool", AngleTool::SKEY) + "->";
  const std::string clone = Step("Clone", CsCloned::SKEY) + "->";
  const std::string in = Step("", IntCell::SKEY);
  // The clone flag and count belong to the tool, so their paths start with the tool passed in,
  // while the clone mode sits in the options and has the same path for Move and Rotate.
  auto cloneRows = [&](const std::string& tool) {
    return std::vector<std::string>{"group Clone ", "bool Clone <ShiftKey> " + tool + clone + "Cloned" + in,
                                    "int Clone Count " + tool + clone + "Count" + in,
                                    "enum Clone Mode " + kOpt + "->" + Step("ModifySegFull", ec_SegFull::SKEY)};
  };
  std::vector<std::string> move = {kHead[0], kHead[1], "group Move ", "dbl Distance " + vec + Step("Dist", DistCell::SKEY),
                                   "sep  ", "bool Show Distance " + mod + "MoveShowDist" + in};
  for (const auto& r : cloneRows(vec)) move.push_back(r);
  std::vector<std::string> rotate = {kHead[0], kHead[1], "group Rotate ", "dbl Angle " + ang + Step("Angle", DblCell::SKEY)};
  for (const auto& r : cloneRows(ang)) rotate.push_back(r);
  rotate.push_back("sep  ");
  rotate.push_back("bool Show Angle " + mod + "RotShowAng" + in);
  const std::vector<std::string> scale = {kHead[0], kHead[1], "group Scale ",
                                          "enum Scale Mode " + mod + Step("ScaleType", ec_ScaleType::SKEY),
                                          "dbl Factor " + vec + Step("Scale", DblCell::SKEY), "dbl Scale Distance " + vec + Step("ScaleDist", DistCell::SKEY),
                                          "dbl Full Distance " + vec + Step("Dist", DistCell::SKEY), "sep  ",
                                          "bool Show Distance " + mod + "ScaleShowDist" + in};
  const std::vector<std::string> mirror = {kHead[0], kHead[1], "group Mirror ",
                                           "bool Cloned " + mod + "MirrorClone" + in};
  const struct {
    void (*describe)(NumPanel&, s_PanGenHelper&);
    std::vector<std::string> rows;
  } table[] = {
      {&DescribeMoveUtilPanel, move},
      {&DescribeRotateUtilPanel, rotate},
      {&DescribeScaleUtilPanel, scale},
      {&DescribeMirrorUtilPanel, mirror},
      {&DescribeJoinUtilPanel, {"group Join "}},
      {&DescribeExplodeUtilPanel, {"group Explode "}},
  };
  for (const auto& row : table) {
    const std::vector<std::string> got = DescribedAfterSnap(row.describe);
    ASSERT_EQ(got.size(), row.rows.size()) << row.rows.back();
    // rfind from position 0 gives zero only if the call starts with the wanted row, so text that
    // follows it in the path is allowed.
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].rfind(row.rows[i], 0), 0u) << got[i] << "\n  wanted " << row.rows[i];
  }
}

TEST(PanelUtilDescription, RangesUnitsAndItems) {
  const struct {
    void (*describe)(NumPanel&, s_PanGenHelper&);
    const char* label;
    double min, max, init;
    int unit;
  } table[] = {
      {&DescribeMoveUtilPanel, "Distance", 0, DBL_MAX, 0, 1},
      {&DescribeMoveUtilPanel, "Clone Count", 1, INT_MAX, 1, -1},
      {&DescribeRotateUtilPanel, "Angle", -DBL_MAX, DBL_MAX, 0, 2},
      {&DescribeRotateUtilPanel, "Clone Count", 1, INT_MAX, 1, -1},
      {&DescribeScaleUtilPanel, "Factor", 0, DBL_MAX, 0, 3},
      {&DescribeScaleUtilPanel, "Scale Distance", 0, DBL_MAX, 0, 1},
      {&DescribeScaleUtilPanel, "Full Distance", 0, DBL_MAX, 0, 1},
  };
  for (const auto& row : table) {
    DescribingPanel panel;
    s_PanGenHelper gen(panel);
    row.describe(panel, gen);
    const int i = panel.Find(row.label);
    // A negative index means that the label is missing, and the check must stop there because the
    // cast to size_t would turn it into a huge one.
    ASSERT_GE(i, 0) << row.label;
    const auto& c = panel.calls[size_t(i)];
    EXPECT_EQ(c.min, row.min) << row.label;
    EXPECT_EQ(c.max, row.max) << row.label;
    EXPECT_EQ(c.init, row.init) << row.label << ": the value clamps into the range";
    EXPECT_EQ(c.unit, row.unit) << row.label;
  }
  DescribingPanel panel;
  s_PanGenHelper gen(panel);
  DescribeScaleUtilPanel(panel, gen);
  // An item's position is its stored value: 2D is 1, as the button test below confirms, and Mesh
  // is 1 in the edit mode.
  EXPECT_EQ(panel.calls[size_t(panel.Find("Scale Mode"))].items, (std::vector<std::string>{"1D", "2D", "3D"}));
  EXPECT_EQ(panel.calls[size_t(panel.Find("Edit Mode"))].items, (std::vector<std::string>{"Node", "Mesh"}));
  EXPECT_EQ(panel.calls[size_t(panel.Find("Edit Mode"))].enumType, 0);
}

// ---------------------------------------------------------------- the buttons

But* ButNamed(PanelUtil& u, const char* name) {
  ButGroup* g = u.ToolM()->buttons.first.Obj();
  for (int i = 0; g && i < g->count; ++i)
    if (std::string(g->items[i]->name.Text()) == name) return g->items[i];
  return nullptr;
}

// Presses b where it is drawn in a 100-unit group box.
bool Press(But& b) {
  TestEvent e;
  BBox2D<double> box;
  box.min = Vec2<double>(0, 0);
  box.max = Vec2<double>(100, 100);
  BBox2D<double> own;
  // A button that yields no box cannot be hit, so the press counts as failed. Otherwise the middle
  // of its own box is used, which lies inside it wherever the layout puts it.
  if (!b.CalcBox(own, box, e.PixSize())) return false;
  e.pressVpt = (own.min + own.max) * 0.5;
  return b.MouseDown(e, box);
}

TEST_F(PanelUtilTest, ButtonsSitInTheirCells) {
  std::unique_ptr<MoveUtil> move = Make<MoveUtil>();
  std::unique_ptr<ScaleUtil> scale = Make<ScaleUtil>();
  std::unique_ptr<MirrorUtil> mirror = Make<MirrorUtil>();
  std::unique_ptr<JoinUtil> join = Make<JoinUtil>();
  // Clone and + share cell (2, 2), which works because only one of them is shown at a time, as the
  // next test checks.
  const struct {
    PanelUtil* u;
    const char* name;
    int col, row;
  } table[] = {
      {move.get(), "Node", 1, 1}, {move.get(), "Mesh", 2, 1}, {move.get(), "Clone", 2, 2},
      {move.get(), "-", 1, 2},    {move.get(), "+", 2, 2},    {scale.get(), "1D", 1, 2},
      {scale.get(), "2D", 2, 2},  {scale.get(), "3D", 3, 2},  {mirror.get(), "Mesh", 2, 1},
  };
  for (const auto& row : table) {
    But* b = ButNamed(*row.u, row.name);
    ASSERT_NE(b, nullptr) << row.name;
    EXPECT_EQ(b->cell.min.x, row.col) << row.name;
    EXPECT_EQ(b->cell.min.y, row.row) << row.name;
  }
  EXPECT_EQ(mirror->ToolM()->buttons.first.Obj()->count, 2);
  EXPECT_EQ(join->ToolM()->buttons.first.Obj()->count, 0);

  ASSERT_TRUE(Press(*ButNamed(*mirror, "Mesh")));
  EXPECT_EQ(move->EditMode(), 1) << "one option for every utility";
  ASSERT_TRUE(Press(*ButNamed(*scale, "2D")));
  EXPECT_EQ(ModifyOptTag(ModifyOpt::TAG_SCALE_TYPE)->Int(), 1);
}

TEST_F(PanelUtilTest, MinusAtOneTurnsCloningOffAndTheRefreshShowsTheToggle) {
  std::unique_ptr<RotateUtil> u = Make<RotateUtil>();
  SetClone(*u, 1, 1);
  But* clone = ButNamed(*u, "Clone");
  But* minus = ButNamed(*u, "-");
  But* plus = ButNamed(*u, "+");
  ASSERT_TRUE(clone && minus && plus);
  // Visibility is settled by Refresh, so a change of the clone values is followed by Dirty and
  // Refresh before the buttons are looked at.
  u->Dirty();
  u->Refresh();
  EXPECT_FALSE(clone->visible);
  EXPECT_TRUE(minus->visible && plus->visible);

  // At a count of 1 the minus button does not go down to 0: it clears Cloned and leaves the count
  // at 1, ready for the next time cloning is turned on.
  ASSERT_TRUE(Press(*minus));
  EXPECT_EQ(u->CloneInt(CsCloned::TAG_CLONED), 0);
  EXPECT_EQ(u->CloneInt(CsCloned::TAG_COUNT), 1);
  u->Dirty();
  u->Refresh();
  EXPECT_TRUE(clone->visible);
  EXPECT_FALSE(minus->visible || plus->visible);

  SetClone(*u, 1, INT_MAX);
  u->Dirty();
  u->Refresh();
  // One more than INT_MAX would overflow a signed int, so plus has to hold the count at the limit.
  Press(*plus);
  EXPECT_EQ(u->CloneInt(CsCloned::TAG_COUNT), INT_MAX);
}

// ---------------------------------------------------------------- Node mode

TEST_F(PanelUtilTest, MoveInNodeMode) {
  // The node starts at 0 and the vector has length 9. Full mode divides it, 9 / 3 = 3, and places
  // clones at 3, 6 and 9; segment mode repeats it, at 9, 18 and 27. Without a direction the two
  // clones are still made but stay at the node's place. While cloning is on, the node itself does
  // not move, not even with a count of 0; with cloning off it goes to 9.
  const struct {
    const char* what;
    bool handles;
    int cloned, count, full;
    std::vector<double> clonesX;
    double nodeX;
  } table[] = {
      {"full", true, 1, 3, 1, {3, 6, 9}, 0},
      {"segment", true, 1, 3, 0, {9, 18, 27}, 0},
      {"no direction", false, 1, 2, 0, {0, 0}, 0},
      {"count 0", true, 1, 0, 1, {}, 0},
      {"cloning off", true, 0, 3, 0, {}, 9},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<MoveUtil> u = Make<MoveUtil>();
    auto* tool = static_cast<VectorTool*>(u->ToolM());
    if (row.handles) Place(*tool, V3(0, 0, 0), V3(9, 0, 0));
    SetOpt(Opt::TAG_UTIL_MODE, 0);
    SetOpt(Opt::TAG_MODIFY_SEG_FULL, row.full);
    Node node(*scene, nullptr, 3);
    if (!row.cloned) {
      // A clone list left by an earlier cloning edit goes.
      SetClone(*u, 1, 2);
      u->Modify(node, 0, *scene);
      // Makes sure there is a list to remove, or the empty result expected after the second Modify
      // would prove nothing.
      ASSERT_EQ(CloneOrigins(*u).size(), 2u);
    }
    SetClone(*u, row.cloned, row.count);
    u->Modify(node, 0, *scene);
    const std::vector<V3> got = CloneOrigins(*u);
    ASSERT_EQ(got.size(), row.clonesX.size());
    for (size_t k = 0; k < got.size(); ++k) ExpectNear(got[k], V3(row.clonesX[k], 0, 0), "clone");
    ExpectNear(node.cs.O, V3(row.nodeX, 0, 0), "node");
  }
}

TEST_F(PanelUtilTest, RotateClonesTurnStepByStep) {
  const double quarter = std::numbers::pi / 2;
  // With four clones, full mode splits the quarter turn into steps of 90 / 4 = 22.5 degrees, and
  // segment mode turns each clone by a further 90. A negative angle runs the same steps clockwise.
  const struct {
    int full;
    double angle;
    std::vector<double> turns;  // degrees, anticlockwise about the tool's Z
  } table[] = {
      {1, quarter, {22.5, 45, 67.5, 90}},
      {0, quarter, {90, 180, 270, 360}},
      {1, -quarter, {-22.5, -45, -67.5, -90}},
  };
  for (const auto& row : table) {
    std::unique_ptr<RotateUtil> u = Make<RotateUtil>();
    auto* tool = static_cast<AngleTool*>(u->ToolM());
    At(V3(0, 0, 0));
    ASSERT_EQ(tool->MouseDown(e, *scene), 7);
    tool->MouseUp(e, *scene);
    static_cast<DblCell*>(tool->TagAt(AngleTool::TAG_ANGLE)->value.object)->value = row.angle;
    CSys<double> tcs;
    ASSERT_TRUE(tool->CalcToolCSys(tcs));
    SetOpt(Opt::TAG_UTIL_MODE, 0);
    SetOpt(Opt::TAG_MODIFY_SEG_FULL, row.full);
    SetClone(*u, 1, 4);
    Node node(*scene, nullptr, 4);
    node.cs = Frame(tcs.I * 2.0);
    u->Modify(node, 0, *scene);
    ExpectNear(node.cs.O, tcs.I * 2.0, "the node stays");
    const std::vector<V3> got = CloneOrigins(*u);
    ASSERT_EQ(got.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
      const double a = row.turns[k] * std::numbers::pi / 180;
      ExpectNear(got[k], (tcs.I * std::cos(a) + tcs.J * std::sin(a)) * 2.0, std::to_string(row.turns[k]));
    }
  }
}

TEST_F(PanelUtilTest, ScaleMovesOnlyTheOrigin) {
  // type 0 is 1D and scales along the tool's first axis only: with factor 2, (2, 3, 4) becomes (4,
  // 3, 4). type 1 is 2D and scales the first two, so factor 0 gives (0, 0, 4).
  const struct {
    const char* what;
    int type;
    double factor;
    V3 origin;  // in the tool frame, from the pivot
    V3 want;
  } table[] = {
      {"factor 1", 0, 1, V3(2, 3, 4), V3(2, 3, 4)},
      {"factor 1, 3D", 2, 1, V3(2, 3, 4), V3(2, 3, 4)},
      {"1D", 0, 2, V3(2, 3, 4), V3(4, 3, 4)},
      {"2D, factor 0", 1, 0, V3(2, 3, 4), V3(0, 0, 4)},
      {"3D, factor -2", 2, -2, V3(2, 3, 4), V3(-4, -6, 8)},
      {"on the pivot", 2, 5, V3(0, 0, 0), V3(0, 0, 0)},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<ScaleUtil> u = Make<ScaleUtil>();
    auto* tool = static_cast<VectorTool*>(u->ToolM());
    // The pivot lies away from the world origin, so scaling about the wrong centre would show.
    Place(*tool, V3(1, 0, 1), V3(5, 0, 1));
    static_cast<DblCell*>(tool->TagAt(VectorTool::TAG_SCALE)->value.object)->value = row.factor;
    CSys<double> t;
    ASSERT_TRUE(tool->CalcToolCSys(t));
    SetOpt(Opt::TAG_UTIL_MODE, 0);
    SetModify(ModifyOpt::TAG_SCALE_TYPE, row.type);
    Node node(*scene, nullptr, 3);
    CSys<double> start = Frame(t.O + t.I * row.origin.x + t.J * row.origin.y + t.K * row.origin.z);
    // Axes that differ from the tool's make an unwanted change to them visible; they are compared
    // exactly, since the edit must pass them through unchanged.
    start.I = V3(0, 0, 1), start.K = V3(1, 0, 0);
    node.cs = start;
    u->Modify(node, 0, *scene);
    ExpectNear(node.cs.O, t.O + t.I * row.want.x + t.J * row.want.y + t.K * row.want.z, "origin");
    EXPECT_EQ(node.cs.I, start.I) << "the axes stay";
    EXPECT_EQ(node.cs.K, start.K);
  }
}

TEST_F(PanelUtilTest, PreconditionsLeaveTheNodeAlone) {
  std::unique_ptr<ScaleUtil> scale = Make<ScaleUtil>();
  std::unique_ptr<MirrorUtil> mirror = Make<MirrorUtil>();
  std::unique_ptr<MoveUtil> move = Make<MoveUtil>();
  // Mesh mode with a node that has no mesh would otherwise bring up the error box, so the zero
  // boxes below show that the missing direction is noticed first.
  SetOpt(Opt::TAG_UTIL_MODE, 1);
  Node node(*scene, nullptr, 3);
  node.cs.O = V3(1, 2, 3);
  scale->Modify(node, 0, *scene);
  mirror->Modify(node, 0, *scene);
  EXPECT_EQ(node.sets, 0) << "no direction handle";
  EXPECT_EQ(ErrorBoxes(), 0u) << "not even the box";

  Node none(*scene, nullptr, 3);
  // The zero first axis is what makes this a node without a frame. Move has its handles and three
  // clones requested, so it is the frame that has to stop the edit, and it must do so before the
  // Mesh mode error.
  none.cs = CSys<double>{V3(0, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(1, 1, 1)};
  Place(*static_cast<VectorTool*>(move->ToolM()), V3(0, 0, 0), V3(9, 0, 0));
  SetClone(*move, 1, 3);
  move->Modify(none, 0, *scene);
  EXPECT_EQ(none.sets, 0) << "a node without a frame";
  EXPECT_EQ(move->clones.count, 0);
  EXPECT_EQ(ErrorBoxes(), 0u);
}

TEST_F(PanelUtilTest, MirrorKeepsOrReplacesTheSource) {
  for (int keep : {1, 0}) {
    std::unique_ptr<MirrorUtil> u = Make<MirrorUtil>();
    auto* tool = static_cast<VectorTool*>(u->ToolM());
    // The handles give a plane at x = 2, so a node at x = 5 goes to 2 * 2 - 5 = -1 and its y and z
    // stay.
    Place(*tool, V3(2, 0, 0), V3(2, 0, 5));
    SetOpt(Opt::TAG_UTIL_MODE, 0);
    SetModify(ModifyOpt::TAG_MIRROR_CLONE, keep);
    Node node(*scene, nullptr, 3);
    node.cs.O = V3(5, 1, 1);
    u->Modify(node, 0, *scene);
    // The plane through x = 2 holding the direction (along Z) and the plane's normal (Y).
    const V3 mirrored(-1, 1, 1);
    if (keep) {
      ExpectNear(node.cs.O, V3(5, 1, 1), "the node keeps its frame");
      const std::vector<V3> got = CloneOrigins(*u);
      ASSERT_EQ(got.size(), 1u);
      ExpectNear(got[0], mirrored, "one clone node");
    } else {
      ExpectNear(node.cs.O, mirrored, "the node mirrored");
      EXPECT_TRUE(CloneOrigins(*u).empty());
    }
  }
  // Pivot on the direction handle: no plane, nothing moves.
  std::unique_ptr<MirrorUtil> u = Make<MirrorUtil>();
  auto* tool = static_cast<VectorTool*>(u->ToolM());
  Place(*tool, V3(2, 0, 0), V3(2, 0, 5));
  tool->ChangeDirHnd(tool->pivotHnd.object->pos);
  SetModify(ModifyOpt::TAG_MIRROR_CLONE, 0);
  Node node(*scene, nullptr, 3);
  node.cs.O = V3(5, 1, 1);
  u->Modify(node, 0, *scene);
  ExpectNear(node.cs.O, V3(5, 1, 1), "unchanged");
}

// ---------------------------------------------------------------- Mesh mode and the rest

TEST_F(PanelUtilTest, MeshModeOnANodeThatIsNoMeshShowsTheBoxOncePerChoice) {
  std::unique_ptr<MoveUtil> u = Make<MoveUtil>();
  Place(*static_cast<VectorTool*>(u->ToolM()), V3(0, 0, 0), V3(9, 0, 0));
  SetClone(*u, 0, 1);
  // The null object is what makes this node no mesh. Its frame can still be moved, so Node mode
  // runs and Mesh mode reports.
  Node node(*scene, nullptr, 3);
  SetOpt(Opt::TAG_UTIL_MODE, 0);
  u->Modify(node, 0, *scene);
  EXPECT_EQ(ErrorBoxes(), 0u) << "Node mode";
  ExpectNear(node.cs.O, V3(9, 0, 0), "the node step ran");

  SetOpt(Opt::TAG_UTIL_MODE, 1);
  u->Modify(node, 0, *scene);
  u->Modify(node, 0, *scene);
  ASSERT_EQ(ErrorBoxes(), 1u);
  EXPECT_EQ(host.messages.back().line1, std::string(UTIL_MESH_ERROR_TITLE));
  EXPECT_EQ(host.messages.back().line2, std::string(UTIL_MESH_ERROR_TEXT));
  ExpectNear(node.cs.O, V3(9, 0, 0), "Mesh mode keeps the frame");
  // A new choice allows the box again, so the total reaches 2; without it this call would stay
  // silent like the repeated one before it.
  scene->BeginChoice(0, SSlave<Choice>());
  u->Modify(node, 0, *scene);
  EXPECT_EQ(ErrorBoxes(), 2u);
}

// Two unit quads side by side on the ground (elements 0 and 1) and, where asked, a surface over
// the first quad's corners (element 2).
void TwoQuads(meshfix::RecordingStore& s, bool surface) {
  // x runs outside and z inside, so a point's id is 2x + z: ids 0 and 1 lie at x = 0, 2 and 3 at x
  // = 1, 4 and 5 at x = 2.
  for (double x : {0.0, 1.0, 2.0})
    for (double z : {0.0, 1.0}) s.inPnts.Add(V3(x, 0, z), 8);
  for (int q = 0; q < 2; ++q) {
    // Goes round the quad: 0, 2, 3, 1 for the first and 2, 4, 5, 3 for the second, which therefore
    // share points 2 and 3.
    DynamicArray<int>& e = s.inElems.AddEmptyM(4);
    for (int id : {2 * q, 2 * q + 2, 2 * q + 3, 2 * q + 1}) e.Add(id, 4);
  }
  if (!surface) return;
  DynamicArray<int>& f = s.inElems.AddEmptyM(4);
  for (int id : {0, 2, 3, 1}) f.Add(id, 4);
  s.surfElems.insert(2);
}

std::vector<int> ElemsOf(const std::vector<meshfix::RecordingStore::WrittenPol>& call) {
  std::vector<int> out;
  for (const auto& w : call) out.push_back(w.elem);
  return out;
}

TEST_F(PanelUtilTest, MeshModeRewritesThePolygonsInNodeCoordinates) {
  SetOpt(Opt::TAG_UTIL_MODE, 1);
  // Move, cloning off: the sources go, the moved polygons keep their elements.
  {
    // The store is declared first and so destroyed last, after the object and the node built on
    // it.
    meshfix::RecordingStore store;
    TwoQuads(store, false);
    GObj obj(store);
    Node node(*scene, &obj, 4);
    node.cs = Frame(V3(0, 0, 0));
    std::unique_ptr<MoveUtil> u = Make<MoveUtil>();
    Place(*static_cast<VectorTool*>(u->ToolM()), V3(0, 0, 0), V3(9, 0, 0));
    SetClone(*u, 0, 1);
    u->Modify(node, 0, *scene);
    EXPECT_EQ(store.removed, (std::vector<int>{0, 1}));
    ASSERT_EQ(store.polWrites.size(), 1u);
    EXPECT_EQ(ElemsOf(store.polWrites[0]), (std::vector<int>{0, 1}));
    ExpectNear(store.polWrites[0][1].corners[0], V3(10, 0, 0), "moved");
    EXPECT_EQ(store.surfWrites.size(), 1u) << "surfaces after polygons";
    EXPECT_EQ(node.cs, Frame(V3(0, 0, 0))) << "the node keeps its frame";
    EXPECT_EQ(ErrorBoxes(), 0u);
  }
  // Move with cloning, "Count" 2, in a node turned a quarter about Y: detached copies at one and
  // two offsets in node coordinates, the sources kept.
  {
    meshfix::RecordingStore store;
    TwoQuads(store, false);
    GObj obj(store);
    Node node(*scene, &obj, 4);
    // The node's x axis is world -z and its z axis is world x, so the world offset (9, 0, 0) reads
    // (0, 0, 9) in the node. The node's origin at x = 5 must not enter, as an offset is a
    // direction and not a place.
    node.cs = CSys<double>{V3(0, 0, -1), V3(0, 1, 0), V3(1, 0, 0), V3(5, 0, 0)};
    std::unique_ptr<MoveUtil> u = Make<MoveUtil>();
    Place(*static_cast<VectorTool*>(u->ToolM()), V3(0, 0, 0), V3(9, 0, 0));
    SetOpt(Opt::TAG_MODIFY_SEG_FULL, 0);
    SetClone(*u, 1, 2);
    u->Modify(node, 0, *scene);
    EXPECT_TRUE(store.removed.empty());
    ASSERT_EQ(store.polWrites.size(), 2u);
    for (int k = 0; k < 2; ++k) {
      // -1 marks a polygon written as a new element, unlike the edit above, which kept 0 and 1.
      EXPECT_EQ(ElemsOf(store.polWrites[size_t(k)]), (std::vector<int>{-1, -1}));
      ExpectNear(store.polWrites[size_t(k)][0].corners[0], V3(0, 0, 9.0 * (k + 1)), "copy " + std::to_string(k));
    }
    EXPECT_TRUE(CloneOrigins(*u).empty()) << "no clone nodes in Mesh mode";
  }
  // Rotate, cloning off, on a kind-2 node with a surface: polygons replaced, the source surface
  // stays beside the turned one.
  {
    meshfix::RecordingStore store;
    TwoQuads(store, true);
    GObj obj(store);
    Node node(*scene, &obj, 2);
    std::unique_ptr<RotateUtil> u = Make<RotateUtil>();
    auto* tool = static_cast<AngleTool*>(u->ToolM());
    At(V3(0, 0, 0));
    ASSERT_EQ(tool->MouseDown(e, *scene), 7);
    tool->MouseUp(e, *scene);
    static_cast<DblCell*>(tool->TagAt(AngleTool::TAG_ANGLE)->value.object)->value = std::numbers::pi;
    SetClone(*u, 0, 1);
    u->Modify(node, 0, *scene);
    EXPECT_EQ(store.removed, (std::vector<int>{0, 1})) << "polygons only";
    ASSERT_EQ(store.polWrites.size(), 1u);
    ASSERT_EQ(store.surfWrites.size(), 1u);
    EXPECT_EQ(store.surfWrites[0], (std::vector<int>{-1}));
    // Corner 1 of the second quad is point 4 at (2, 0, 0), which a half turn takes to (-2, 0, 0).
    ExpectNear(store.polWrites[0][1].corners[1], V3(-2, 0, 0), "a half turn about the origin");
  }
  // Mirror, replacing: mirrored polygons with their points in reverse order.
  {
    meshfix::RecordingStore store;
    TwoQuads(store, false);
    GObj obj(store);
    Node node(*scene, &obj, 4);
    std::unique_ptr<MirrorUtil> u = Make<MirrorUtil>();
    Place(*static_cast<VectorTool*>(u->ToolM()), V3(3, 0, 0), V3(3, 0, 5));
    SetModify(ModifyOpt::TAG_MIRROR_CLONE, 0);
    u->Modify(node, 0, *scene);
    EXPECT_EQ(store.removed, (std::vector<int>{0, 1}));
    ASSERT_EQ(store.polWrites.size(), 1u);
    const auto& q = store.polWrites[0][0].corners;
    ASSERT_EQ(q.size(), 4u);
    // Source loop (0,0,0) (1,0,0) (1,0,1) (0,0,1), reflected through x = 3 and reversed.
    const V3 want[4] = {V3(6, 0, 0), V3(6, 0, 1), V3(5, 0, 1), V3(5, 0, 0)};
    std::vector<V3> got(q.begin(), q.end());
    // The loop may begin at any corner, so the one at x = 6, z = 0 is found first and the rest
    // compared from there, wrapping round the end. The direction is still checked, because a
    // reflection flips a polygon's facing unless its points are reversed.
    int start = -1;
    for (int k = 0; k < 4; ++k)
      if (std::fabs(got[size_t(k)].x - 6) < 1e-9 && std::fabs(got[size_t(k)].z) < 1e-9) start = k;
    ASSERT_GE(start, 0);
    for (int k = 0; k < 4; ++k) ExpectNear(got[size_t((start + k) % 4)], want[k], "corner " + std::to_string(k));
  }
}

TEST_F(PanelUtilTest, JoinAndExplodeChangeNothingAndEmptyClonesAreSkipped) {
  std::unique_ptr<JoinUtil> join = Make<JoinUtil>();
  std::unique_ptr<ExplodeUtil> explode = Make<ExplodeUtil>();
  Node node(*scene, nullptr, 3);
  node.cs.O = V3(1, 2, 3);
  for (int mode : {0, 1}) {
    SetOpt(Opt::TAG_UTIL_MODE, mode);
    join->Modify(node, 0, *scene);
    explode->Modify(node, 0, *scene);
  }
  EXPECT_EQ(node.sets, 0);
  EXPECT_EQ(ErrorBoxes(), 0u);
  EXPECT_EQ(join->clones.count + explode->clones.count, 0);

  std::unique_ptr<MoveUtil> move = Make<MoveUtil>();
  Place(*static_cast<VectorTool*>(move->ToolM()), V3(0, 0, 0), V3(9, 0, 0));
  SetOpt(Opt::TAG_UTIL_MODE, 0);
  SetClone(*move, 1, 2);
  // From here on the node answers empty references, which Modify has to store and then pass over
  // when it places the clones.
  node.realClones = false;
  move->Modify(node, 3, *scene);
  // Index 3 needs a list at position 3, so the array grows to four entries; the last one holds two
  // references, one for each requested clone.
  ASSERT_EQ(move->clones.count, 4) << "the list made for the index";
  EXPECT_EQ(move->clones.items[3]->count, 2);
  EXPECT_EQ(move->clones.items[3]->items[0]->Obj(), nullptr);
}

}  // namespace

}  // namespace panel_util_test
