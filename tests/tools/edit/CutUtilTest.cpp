// The cut utilities made by class key: their tags, tools and buttons, the knife's curves, the
// showing and forcing of the modes by the shape of the cut, the panel rows and their conditions,
// and the cut of stub scene nodes.
#include "tools/edit/CutUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "geometry/curves/Curs.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "memhost/Host.h"
#include "options/Opt.h"
#include "support/DescribingPanel.h"
#include "support/RecordingViewport.h"
#include "tests/document/DocFixtures.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/tools/framework/GroundClicks.h"
#include "options/SnapOpt.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/NetPnt.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/construction/ToolSize.h"
#include "tools/edit/CutUtilOpt.h"
#include "tools/framework/PointTool.h"
#include "tools/framework/ValType.h"
#include "tools/framework/VectorTool.h"
#include "view/UcsBut.h"
#include "view/Buttons.h"
#include "view/Hnd.h"
#include "view/Ucs.h"

namespace cut_util_test {

using V3 = Vec3<double>;
using panelfix::DescribingPanel;

// Tests the cut utilities from their creation to the polygons they write. Mouse strokes feed a
// utility's tool, the tool's shape becomes cutting curves through CalcCutCurs, and Modify cuts a
// node whose recording store logs what was removed and written. The cut options are one shared
// record that utilities, buttons and panels all read, so a test sets the options it depends on.
// Refresh looks at the modes only after Dirty, hence the pairs of calls. Results of a cut are
// judged by the volume and closedness of the polygons that remain together with those written.
CSys<double> Frame(const V3& o) { return CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), o}; }

// A scene node that keeps its frame in a plain member, so Modify can read and set it without a
// host object behind it. The kind decides whether a cut is accepted: these tests use 3 for a node
// that is refused and 4 for an editable mesh.
class Node : public doctest::PlainWrap {
 public:
  CSys<double> cs = Frame(V3(0, 0, 0));
  Node(Scene& s, GObj* o, int k) : PlainWrap(s, o) { kind = k; }
  CSys<double> GetPlatfObjCSys() const override { return cs; }
  void SetPlatfObjCSys(const CSys<double>& c, bool) override { cs = c; }
};

class CutUtilTest : public GroundClicks {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  void SetUp() override {
    GroundClicks::SetUp();
    // The current function is kept before it is replaced, for TearDown to restore.
    old = globalm;
    globalm = &memhost::Host::Global;
  }
  void TearDown() override {
    sys.ResetObj();
    globalm = old;
    GroundClicks::TearDown();
    EXPECT_EQ(host.Failures(), "");
  }
  template <class U>
  static std::unique_ptr<U> Make() {
    // The caller owns the new cell. EXPECT_NE does not stop the helper, so a failed creation is
    // noted and returns an empty pointer.
    Cell* c = Cell::CreateByKey(U::SKEY);
    EXPECT_NE(c, nullptr);
    return std::unique_ptr<U>(static_cast<U*>(c));
  }
  static void SetCut(int tag, int v) { *CutOptTag(tag)->IntM() = v; }
  static int CutInt(int tag) { return CutOptTag(tag)->Int(); }
  // The three blade options are set together, so a test does not inherit a count or distance from
  // earlier code.
  static void SetBlades(int on, int count, double dist) {
    SetCut(CutUtilOpt::TAG_KNIFE_BLADES, on);
    SetCut(CutUtilOpt::TAG_KNIFE_BLADE_COUNT, count);
    static_cast<DblCell*>(CutOptTag(CutUtilOpt::TAG_KNIFE_BLADE_DIST)->value.object)->value = dist;
  }
  // The knife from p to q on a work plane of normal k.
  void Knife(KnifeUtil& u, const V3& p, const V3& q, const V3& k) {
    // Two real clicks make the tool create its handles; their positions are then overwritten, so p
    // and q are exact and need not lie where a click would put them. The work plane comes last and
    // only its K axis changes, which is the normal the side blades are offset against.
    auto* t = static_cast<VectorTool*>(u.ToolM());
    At(V3(0, 0, 0));
    ASSERT_EQ(t->MouseDown(e, *scene), 7);
    t->MouseUp(e, *scene);
    At(V3(1, 0, 0));
    t->MouseDown(e, *scene);
    t->MouseMove(e, *scene);
    t->MouseUp(e, *scene);
    // The second handle exists only after the second click, and it is dereferenced just below.
    ASSERT_TRUE(t->dirHnd.object);
    t->pivotHnd.object->pos = p;
    t->dirHnd.object->pos = q;
    CSys<double> plane = Frame(V3(0, 0, 0));
    plane.K = k;
    t->WorkUcs()->cs = plane;
  }
  // A press at p, a drag to q and the release, the tool refreshed after each as the host does.
  void Click(BTool& t, const V3& p) { Stroke(t, p, p); }
  void Stroke(BTool& t, const V3& p, const V3& q) {
    // With p equal to q this is a plain click, which is how Click uses it. The move is sent in
    // that case too, so the tool sees the same sequence of events.
    At(p);
    t.MouseDown(e, *scene);
    t.Refresh();
    At(q);
    t.MouseMove(e, *scene);
    t.Refresh();
    t.MouseUp(e, *scene);
  }
  size_t ErrorBoxes() const {
    size_t n = 0;
    for (const auto& m : host.messages)
      if (m.kind == "error") ++n;
    return n;
  }
};

// ---------------------------------------------------------------- the class table and buttons

// The names of the tool's viewport buttons, then " | " and the labels of its work-plane buttons.
std::string ToolButtons(const BTool& t) {
  // Empty group and button slots are skipped. Each name is followed by a space, so a tool without
  // any buttons gives "| " and the rectangle tool gives "Cent Corn Rot | FIX ".
  std::string labels;
  for (int g = 0; g < t.buttons.groups.count; ++g)
    if (const ButGroup* group = t.buttons.groups.items[g])
      for (int i = 0; i < group->count; ++i)
        if (const But* b = group->items[i]) labels += std::string(b->name.Text()) + " ";
  labels += "| ";
  for (int i = 0; i < t.toolButs.buttons.count; ++i)
    if (const UcsBut* b = t.toolButs.buttons.items[i]) labels += std::string(b->label.Text()) + " ";
  return labels;
}

// One row per utility: creation by key, tag order, tool class, buttons, note and panel roots.
TEST_F(CutUtilTest, EachMemberIsMadeByItsKeyWithItsToolNoteAndRoots) {
  const struct {
    unsigned long long key;
    const char* name;
    std::vector<std::string> tags;
    unsigned long long toolKey;
    const char* note;
    int roots;
    const char* buttons;  // the tool's work-plane buttons
  } table[] = {
      {KnifeUtil::SKEY, "KnifeUtil", {"SetSuggest", "VecT", "Pan"}, VectorTool::SKEY, "Knife", 4, "| "},
      {LineCutUtil::SKEY, "LineCutUtil", {"SetSuggest", "NetT", "Pan"}, NetTool::SKEY, "Line Cut", 4,
       "| LCK Line Cur Spl "},
      {RectCutUtil::SKEY, "RectCutUtil", {"SetSuggest", "RectT", "Size", "Pan"}, RectTool::SKEY, "Rect Cut", 4,
       "Cent Corn Rot | FIX "},
      {CircCutUtil::SKEY, "CircCutUtil", {"SetSuggest", "CircT", "Pan"}, CircTool::SKEY, "Circle Cut", 4,
       "Rad Diam 3pnt Elps | FIX "},
      {ArcCutUtil::SKEY, "ArcCutUtil", {"SetSuggest", "ArcT", "Pan"}, ArcTool::SKEY, "Arc Cut", 4,
       "3pnt tan angle | FIX "},
      {PointCutUtil::SKEY, "PointCutUtil", {"SetSuggest", "PointT", "Pan"}, PointTool::SKEY, nullptr, 2, "| "},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<Cell> c(Cell::CreateByKey(row.key));
    ASSERT_NE(c, nullptr);
    auto* u = static_cast<CutUtil*>(c.get());
    EXPECT_STREQ(u->CellName(), row.name);
    EXPECT_EQ(u->BaseCellSKey(), CutUtil::SKEY);
    // Fatal, since the loop below indexes the row's tags by the utility's count.
    ASSERT_EQ(u->tags.count, int(row.tags.size()));
    for (int i = 0; i < u->tags.count; ++i) EXPECT_EQ(u->TagAt(i)->name.Text(), row.tags[size_t(i)]);
    ASSERT_NE(u->ToolM(), nullptr);
    EXPECT_EQ(u->ToolM()->CellSKey(), row.toolKey);
    EXPECT_EQ(ToolButtons(*u->ToolM()), row.buttons);
    if (row.note) {
      EXPECT_STREQ(u->StartNote(), row.note);
    } else {
      EXPECT_EQ(u->StartNote(), nullptr);
    }
    EXPECT_EQ(u->UtilMode().value, 1);
    // The panel sits in the last tag of each utility. Its first root is the utility itself and its
    // last the global options; the point utility has just two roots, so for it these are all.
    auto* pan = static_cast<NumPanel*>(u->PanelM());
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(u->TagAt(u->tags.count - 1)->value.object, pan);
    ASSERT_EQ(pan->roots.count, row.roots);
    EXPECT_EQ(pan->roots.items[0]->cell.Obj(), u);
    EXPECT_EQ(pan->roots.items[row.roots - 1]->cell.Obj(), g_opt.object);
    // The tags are there already from the creation, so this call has to leave their count alone.
    u->AllocTags();
    EXPECT_EQ(u->tags.count, int(row.tags.size())) << "nothing added twice";
  }
  EXPECT_EQ(Cell::CreateByKey(CutUtil::SKEY), nullptr) << "the base is not creatable";
  std::unique_ptr<KnifeUtil> knife = Make<KnifeUtil>();
  EXPECT_EQ(knife->ToolM()->TagAt(VectorTool::TAG_MODE)->Int(), 4);
}

TEST_F(CutUtilTest, TheInputsStartFromTheCutOptionsAndTheSharedRectangleSize) {
  // The options are set before the utilities are made, because the tools take their starting modes
  // at creation. The values picked are not the created defaults of 1, 0 and 1, so a tool that
  // ignored the options would be noticed.
  SetCut(CutUtilOpt::TAG_RECT_MODE, 2);
  SetCut(CutUtilOpt::TAG_CIRC_MODE, 3);
  SetCut(CutUtilOpt::TAG_ARC_MODE, 2);
  auto* shared = static_cast<RectToolSize*>(Opt::OptTag(Opt::TAG_RECT_SIZE)->value.object);
  shared->SetValDirt(RectToolSize::TAG_X, 3);
  shared->SetValDirt(RectToolSize::TAG_Y, 2);
  std::unique_ptr<RectCutUtil> rect = Make<RectCutUtil>();
  std::unique_ptr<CircCutUtil> circ = Make<CircCutUtil>();
  std::unique_ptr<ArcCutUtil> arc = Make<ArcCutUtil>();
  auto* rt = static_cast<RectTool*>(rect->ToolM());
  EXPECT_EQ(rt->Mode(), 2);
  EXPECT_EQ(static_cast<CircTool*>(circ->ToolM())->Mode(), 3);
  EXPECT_EQ(static_cast<ArcTool*>(arc->ToolM())->Mode(), 2);
  // The tool's size is the utility's "Size", which took the options' width and height.
  EXPECT_EQ(rt->SizeRec(), rect->TagAt(RectCutUtil::TAG_SIZE)->value.object);
  EXPECT_EQ(rt->X(), 3);
  EXPECT_EQ(rt->Y(), 2);
}

TEST_F(CutUtilTest, IniUtilAddsTheFiveModeButtonsOnce) {
  std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
  // Before the buttons exist the option steps still run.
  SetCut(CutUtilOpt::TAG_SLC_TYPE, 0);
  // No button has been made at this point, so Refresh has to cope with empty button slots and
  // still turn the slice type from 0 to 1.
  u->Dirty();
  u->Refresh();
  EXPECT_EQ(CutInt(CutUtilOpt::TAG_SLC_TYPE), 1);

  u->IniUtil();
  // The second call must not add the buttons again or replace them with others.
  u->IniUtil();
  const struct {
    const char* name;
    int tag, choice, col, row;
  } table[] = {
      {"Slc", CutUtilOpt::TAG_CUT_MODE, 0, 1, 2}, {"Sub", CutUtilOpt::TAG_CUT_MODE, 1, 2, 2},
      {"Int", CutUtilOpt::TAG_CUT_MODE, 2, 3, 2}, {"2D", CutUtilOpt::TAG_SLC_TYPE, 0, 2, 0},
      {"3D", CutUtilOpt::TAG_SLC_TYPE, 1, 3, 0},
  };
  // The table follows the order of the BUT_ indices. The three cut modes share row 2 and the two
  // slice types row 0.
  for (int i = 0; i < CutUtil::BUT_COUNT; ++i) {
    auto* b = static_cast<ChoiceBut*>(u->buts[i].Obj());
    ASSERT_NE(b, nullptr) << table[i].name;
    EXPECT_STREQ(b->name.Text(), table[i].name);
    // The button points at the shared option tag itself, so a press and a panel edit change the
    // same value.
    EXPECT_EQ(b->tag.Obj(), CutOptTag(table[i].tag)) << table[i].name;
    EXPECT_EQ(b->choice, table[i].choice) << table[i].name;
    EXPECT_EQ(b->cell.min, Vec2<int>(table[i].col, table[i].row)) << table[i].name;
  }
}

// ---------------------------------------------------------------- the knife's curves

TEST_F(CutUtilTest, KnifeGivesItsLineThenTheBladePairsNearestFirst) {
  // With a distance of 0.5 and a count of 2 the blades lie at 0.5 and -0.5, then at 1 and -1,
  // after the knife's own line at 0. That makes 1 + 2 * 2 = 5 curves.
  const struct {
    const char* what;
    int on, count;
    V3 normal;
    std::vector<double> xs;
  } table[] = {
      {"two pairs", 1, 2, V3(0, 0, 1), {0, 0.5, -0.5, 1, -1}},
      {"blades off", 0, 2, V3(0, 0, 1), {0}},
      {"no blade counted", 1, 0, V3(0, 0, 1), {0}},
      {"along the normal", 1, 2, V3(0, 1, 0), {0}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
    Knife(*u, V3(0, 0, 0), V3(0, 10, 0), row.normal);
    SetBlades(row.on, row.count, 0.5);
    Curs curves;
    ASSERT_TRUE(u->CalcCutCurs(curves));
    // The knife runs along y. With the normal along y as well there is no sideways direction, the
    // offsets vanish and all five lines coincide. The row's xs are not used in this case.
    if (row.normal.y != 0) {
      // Every blade lies on the knife line; coinciding lines are still added.
      EXPECT_EQ(curves.curves.count, 5);
      for (int i = 0; i < curves.points->pnts.count; ++i) EXPECT_EQ(curves.points->Pos(i).x, 0);
      continue;
    }
    ASSERT_EQ(curves.curves.count, int(row.xs.size()));
    for (size_t i = 0; i < row.xs.size(); ++i) {
      // Each line adds two points, so curve i owns points 2i and 2i + 1; curve 3 has points 6 and
      // 7, both at x = 1.
      const V3 a = curves.points->Pos(int(2 * i)), b = curves.points->Pos(int(2 * i + 1));
      EXPECT_DOUBLE_EQ(a.x, row.xs[i]) << i;
      EXPECT_EQ(a.y, 0);
      EXPECT_EQ(b.y, 10);
      EXPECT_DOUBLE_EQ(b.x, row.xs[i]) << i;
    }
  }
  std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
  Curs curves;
  // One utility has had no click and the other has no cutting shape at all; both return false and
  // leave the curve list empty.
  EXPECT_FALSE(u->CalcCutCurs(curves)) << "no second point";
  std::unique_ptr<PointCutUtil> point = Make<PointCutUtil>();
  EXPECT_FALSE(point->CalcCutCurs(curves));
  EXPECT_EQ(curves.curves.count, 0);
}

// The number of cutting curves, -1 for none at all.
int CurveCount(CutUtil& u) {
  // Keeps a refusal, -1, apart from a success that added no curve, which would be 0.
  Curs curves;
  return u.CalcCutCurs(curves) ? curves.curves.count : -1;
}

// Each shape is first asked without input, then with a valid shape, then with one of its sizes at
// 0, where it has to refuse instead of giving a collapsed curve.
TEST_F(CutUtilTest, TheShapeInputsGiveOneCurveAndNoneWhenDegenerate) {
  std::unique_ptr<RectCutUtil> rect = Make<RectCutUtil>();
  auto& rt = *static_cast<RectTool*>(rect->ToolM());
  EXPECT_EQ(CurveCount(*rect), -1) << "before the first click";
  Stroke(rt, V3(0, 0, 0), V3(2, 0, 1));
  Curs outline;
  ASSERT_TRUE(rect->CalcCutCurs(outline));
  ASSERT_EQ(outline.curves.count, 1);
  // A rectangle is one closed curve over 4 points; the first corner is not stored a second time at
  // the end.
  EXPECT_TRUE(outline.C(0).closed);
  EXPECT_EQ(outline.points->pnts.count, 4);
  rt.ChangeMode(RectTool::MODE_CORN);
  // Changed through the utility's size tag, which is the tool's own size object, so the tool sees
  // a height of 0 after its refresh.
  static_cast<RectToolSize*>(rect->TagAt(RectCutUtil::TAG_SIZE)->value.object)->SetValDirt(RectToolSize::TAG_Y, 0);
  rt.Refresh();
  EXPECT_EQ(CurveCount(*rect), -1) << "a side of 0";

  std::unique_ptr<CircCutUtil> circ = Make<CircCutUtil>();
  auto& ct = *static_cast<CircTool*>(circ->ToolM());
  EXPECT_EQ(CurveCount(*circ), -1) << "before the first click";
  Stroke(ct, V3(0, 0, 0), V3(1, 0, 0));
  EXPECT_EQ(CurveCount(*circ), 1);
  ct.ChangeRadiusA(0);
  EXPECT_EQ(CurveCount(*circ), -1) << "a radius of 0";
  // The first radius is made valid again, so the refusal further down can only come from the
  // second one.
  ct.ChangeRadiusA(1);
  ct.ChangeMode(CircTool::MODE_ELLIPTIC);
  ct.ChangeRadiusB(0.5);
  EXPECT_EQ(CurveCount(*circ), 1) << "an ellipse";
  ct.ChangeRadiusB(0);
  EXPECT_EQ(CurveCount(*circ), -1) << "an ellipse without its second radius";

  std::unique_ptr<ArcCutUtil> arc = Make<ArcCutUtil>();
  auto& at = *static_cast<ArcTool*>(arc->ToolM());
  at.ChangeMode(ArcTool::MODE_ANGLE);
  // The first stroke sets the centre at the origin and the start at x = 1; the second ends on the
  // opposite side at x = -1, which gives a half circle.
  Stroke(at, V3(0, 0, 0), V3(1, 0, 0));
  Stroke(at, V3(0, 0, 1), V3(-1, 0, 0));
  // Confirms that the strokes made a real arc before anything is concluded from its curve.
  ASSERT_TRUE(at.IsValidArc());
  Curs curves;
  ASSERT_TRUE(arc->CalcCutCurs(curves));
  ASSERT_EQ(curves.curves.count, 1);
  EXPECT_FALSE(curves.C(0).closed);
  // The arc starts at the start handle, in world coordinates.
  EXPECT_NEAR((curves.points->Pos(0) - V3(1, 0, 0)).Length(), 0, 1e-9);
  // Not above the single-precision 1e-5.
  at.ChangeRadius(9.999999747378752e-6);
  EXPECT_EQ(CurveCount(*arc), -1) << "a radius of 1e-5";
}

TEST_F(CutUtilTest, TheChainGivesTheCurveOfItsLineMode) {
  std::unique_ptr<LineCutUtil> u = Make<LineCutUtil>();
  u->IniUtil();
  auto& t = *static_cast<NetTool*>(u->ToolM());
  Click(t, V3(0, 0, 0));
  EXPECT_EQ(CurveCount(*u), -1) << "one point";
  Click(t, V3(1, 0, 1));
  Click(t, V3(2, 0, 0));
  Click(t, V3(3, 0, 1));
  ASSERT_EQ(t.PntCount(), 4);
  // One weight differs from 1, so a curve that dropped the chain's weights, or gave them to the
  // wrong point, is found out below.
  t.Pnt(1)->SetWeightDirt(0.5);
  const V3 chain[4] = {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 0), V3(3, 0, 1)};
  auto* values = TagValueAs<ValType>(t.ToolValTypeTag());
  ASSERT_NE(values, nullptr);
  // Mode 0 gives straight spans, mode 1 a weighted cubic with the chain as control points, and
  // mode 2 a cubic through the chain points. Only mode 1 has weights to edit, so only there do the
  // handle values become numbers; the other two expect -1.
  const struct {
    int mode;
    int degree;
    bool linear;
    int valueType;  // of the chain's handle values after the refresh
  } table[] = {{1, 3, false, ValType::TYPE_NUMBER}, {2, 3, false, -1}, {0, 1, true, -1}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.mode);
    *CutOptTag(CutUtilOpt::TAG_LINE_MODE)->IntDirt() = row.mode;
    // Refresh does nothing with the line mode unless the utility has been marked as changed.
    u->Dirty();
    u->Refresh();
    EXPECT_EQ(values->TagAt(ValType::TAG_TYPE)->Int(), row.valueType);
    EXPECT_EQ(u->IsLinear(), row.linear);
    Curs curves;
    ASSERT_TRUE(u->CalcCutCurs(curves));
    ASSERT_EQ(curves.curves.count, 1);
    const Cur& c = curves.C(0);
    EXPECT_FALSE(c.closed);
    const BaseSegment<double>& first = *c.segs.items[0];
    EXPECT_EQ(first.Degree(), row.degree);
    if (row.mode == 1) {
      ASSERT_EQ(c.SegCount(), 1);
      // Four chain points give one cubic segment with four control points, so index k is the same
      // in both.
      ASSERT_EQ(first.Count(), 4);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(first.Weight(k), k == 1 ? 0.5 : 1) << "the chain's weights";
    }
    if (row.mode == 2) {
      // Through the inner chain points, which are no control points of the curve.
      for (int j : {1, 2}) {
        // The start value is far above the limit, so a curve that stays away from the point fails.
        // The segment is sampled at 2001 evenly spaced parameters, and the limit of 1e-2 leaves
        // room for the gap between neighbouring samples.
        double nearest = 1;
        for (int k = 0; k <= 2000; ++k) {
          V3 p;
          first.CalcPnt(p, first.StartT() + (first.EndT() - first.StartT()) * k / 2000);
          nearest = std::min(nearest, (p - chain[j]).Length());
        }
        EXPECT_LT(nearest, 1e-2) << j;
      }
    }
  }
  // Locked, the chain is a closed cut.
  EXPECT_FALSE(u->IsClosedCut());
  *t.TagAt(NetTool::TAG_LOCKED)->IntDirt() = 1;
  // Locking is what makes a chain closed; the points themselves are unchanged. The line mode is
  // still 0 from the last row, so this is the closed polyline.
  EXPECT_TRUE(u->IsClosedCut());
  Curs closed;
  ASSERT_TRUE(u->CalcCutCurs(closed));
  EXPECT_TRUE(closed.C(0).closed);
}

TEST_F(CutUtilTest, EachMemberDrawsBeforeAndAfterItsInputAndTheKnifeItsBlades) {
  for (unsigned long long key : {LineCutUtil::SKEY, RectCutUtil::SKEY, CircCutUtil::SKEY, ArcCutUtil::SKEY,
                                 PointCutUtil::SKEY}) {
    SCOPED_TRACE(key);
    std::unique_ptr<Cell> c(Cell::CreateByKey(key));
    auto* u = static_cast<CutUtil*>(c.get());
    // The first drawing happens with no input, when the tool may have no handles yet. Nothing is
    // compared here: the test is that both drawings return.
    RecordingViewport before;
    u->Draw(before, *scene);
    Stroke(*u->ToolM(), V3(0, 0, 0), V3(1, 0, 1));
    Click(*u->ToolM(), V3(1, 0, 0));
    RecordingViewport after;
    u->Draw(after, *scene);
  }
  // The blades are picked out by their colour, 6, which leaves the knife's own line out. They come
  // in the order of the curves, nearest pair first, and with the option off there are none even
  // though the count is 2.
  for (int on : {0, 1}) {
    std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
    Knife(*u, V3(0, 0, 0), V3(0, 10, 0), V3(0, 0, 1));
    SetBlades(on, 2, 0.5);
    RecordingViewport vp;
    u->Draw(vp, *scene);
    std::vector<double> blades;
    for (const auto& l : vp.lines)
      if (l.col == 6) blades.push_back(l.a.x);
    const std::vector<double> want = on ? std::vector<double>{0.5, -0.5, 1, -1} : std::vector<double>();
    EXPECT_EQ(blades, want) << on;
  }
}

// ---------------------------------------------------------------- the modes

TEST_F(CutUtilTest, RefreshHidesWhatAnOpenCutCannotDoAndKeepsTheCutMode) {
  std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
  u->IniUtil();
  SetCut(CutUtilOpt::TAG_CUT_MODE, 1);
  SetCut(CutUtilOpt::TAG_SLC_TYPE, 0);
  // The mark is cleared by hand, so finding it set afterwards shows that Refresh touched the tag
  // although its value stayed 1.
  CutOptTag(CutUtilOpt::TAG_CUT_MODE)->flags &= ~Tag::FLAG_DIRTY;
  u->Dirty();
  u->Refresh();
  EXPECT_EQ(CutInt(CutUtilOpt::TAG_CUT_MODE), 1) << "kept until the cut";
  EXPECT_TRUE(CutOptTag(CutUtilOpt::TAG_CUT_MODE)->IsDirty());
  EXPECT_EQ(CutInt(CutUtilOpt::TAG_SLC_TYPE), 1) << "flat without a picked polygon: 3D";
  // A knife is an open cut and no polygon is picked, so subtract, intersect and the choice between
  // 2D and 3D have nothing to offer; only the slice button stays.
  for (int i : {CutUtil::BUT_SUB, CutUtil::BUT_INT, CutUtil::BUT_2D, CutUtil::BUT_3D})
    EXPECT_FALSE(u->buts[i]->visible) << i;
  EXPECT_TRUE(u->buts[CutUtil::BUT_SLC]->visible);

  // Not marked changed: nothing is looked at.
  SetCut(CutUtilOpt::TAG_SLC_TYPE, 0);
  u->Refresh();
  EXPECT_EQ(CutInt(CutUtilOpt::TAG_SLC_TYPE), 0);
}

TEST_F(CutUtilTest, RefreshShowsTheModesByTheShapeOfTheCut) {
  // The slice type before is the opposite of the one expected in every row, so a Refresh that did
  // nothing would fail. Subtract and intersect show only for a closed shape with the snapping mode
  // on: an arc is open, and a locked chain qualifies with mode 1 but not with mode 0.
  const struct {
    unsigned long long key;
    int ucsMode;  // of the snapping options: 0 off
    bool locked;  // the chain
    int slcBefore, slcAfter;
    bool subInt;
  } table[] = {
      {RectCutUtil::SKEY, 1, false, 0, 1, true},   {CircCutUtil::SKEY, 1, false, 0, 1, true},
      {ArcCutUtil::SKEY, 1, false, 0, 1, false},   {LineCutUtil::SKEY, 0, false, 1, 0, false},
      {LineCutUtil::SKEY, 0, true, 1, 0, false},   {LineCutUtil::SKEY, 1, true, 0, 1, true},
      {LineCutUtil::SKEY, 2, false, 0, 1, false},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(std::to_string(row.key) + " ucs " + std::to_string(row.ucsMode) + (row.locked ? " locked" : ""));
    std::unique_ptr<Cell> c(Cell::CreateByKey(row.key));
    auto* u = static_cast<CutUtil*>(c.get());
    u->IniUtil();
    SetMode(row.ucsMode);
    // The chain has no points here; the lock alone decides that the shape counts as closed.
    if (row.locked) *u->ToolM()->TagAt(NetTool::TAG_LOCKED)->IntDirt() = 1;
    SetCut(CutUtilOpt::TAG_CUT_MODE, 0);
    SetCut(CutUtilOpt::TAG_SLC_TYPE, row.slcBefore);
    u->Dirty();
    u->Refresh();
    EXPECT_EQ(CutInt(CutUtilOpt::TAG_SLC_TYPE), row.slcAfter);
    EXPECT_EQ(u->buts[CutUtil::BUT_SUB]->visible, row.subInt);
    EXPECT_EQ(u->buts[CutUtil::BUT_INT]->visible, row.subInt);
    EXPECT_FALSE(u->buts[CutUtil::BUT_2D]->visible) << "no picked polygon";
    EXPECT_FALSE(u->buts[CutUtil::BUT_3D]->visible);
    EXPECT_TRUE(u->buts[CutUtil::BUT_SLC]->visible);
  }
  // The snapping mode is put back to 1, since the last row left it at 2.
  SetMode(1);
}

// ---------------------------------------------------------------- the descriptions

std::string Step(const char* name, unsigned long long key) {
  // One step of a panel path: the name, then the class key in hex in brackets. Sixteen digits, two
  // brackets and the end mark take 19 of the 40 bytes.
  char buf[40];
  std::snprintf(buf, sizeof buf, "(%llx)", key);
  return name + std::string(buf);
}

// The rows a section describes on its own, as kind, label and path.
std::vector<std::string> Rows(void (*describe)(NumPanel&, s_PanGenHelper&)) {
  // The section is described into a panel that only notes the calls. Empty parts keep their
  // spaces, so a bare separator becomes "sep" with two spaces after it.
  DescribingPanel panel;
  s_PanGenHelper gen(panel);
  describe(panel, gen);
  std::vector<std::string> rows;
  for (const auto& c : panel.calls) rows.push_back(c.kind + " " + c.label + " " + c.path);
  return rows;
}

// These wrappers fix the extra arguments, so the sections fit the plain function pointer that Rows
// takes.
void SnapSection(NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }
void CircSection(NumPanel& panel, s_PanGenHelper& gen) { CircTool::AddCircPanel(panel, gen, false); }
void ArcSection(NumPanel& panel, s_PanGenHelper& gen) { ArcTool::AddArcPanel(panel, gen, false); }

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(CutUtilTest, PanelRowsInOrderWithTheirConditions) {
  const std::string cut = Step("Opt", Opt::SKEY) + "->" + Step("Cut", CutUtilOpt::SKEY) + "->";
  // There is no arrow at the end as there is in cut, because the popup row names the size cell
  // itself; the width and height rows add their own step.
  const std::string size = Step("RectCutUtil", RectCutUtil::SKEY) + "->" + Step("Size", PopupRectToolSize::SKEY);
  // The rows that all six panels start with; the point utility has nothing more.
  const std::vector<std::string> head = Concat(
      {Rows(&SnapSection),
       {"group Cutting ", "enum Cut Mode " + cut + "CutMode", "enum Slice Mode " + cut + "SlcType",
        "int Curve Division " + cut + "CurDiv"}});
  const struct {
    const char* name;
    void (*describe)(NumPanel&, s_PanGenHelper&);
    std::vector<std::string> rows;
  } table[] = {
      {"knife", &DescribeKnifeUtilPanel,
       Concat({head, {"sep  ", "bool Side Blades " + cut + "KnifeBlades", "int Count " + cut + "KnifeBladeCount",
                      "dbl Distance " + cut + "KnifeBladeDist"}})},
      {"line", &DescribeLineCutUtilPanel,
       Concat({head, {"group Tool "}, Rows(&NetTool::AddChainPanel),
               {"sep  ", "bool Show Distance " + cut + "LineShowDist", "bool Show Angle " + cut + "LineShowAng",
                "bool Show Weight " + cut + "LineShowWght"}})},
      {"rectangle", &DescribeRectCutUtilPanel,
       Concat({head,
               {"group Tool ", "popupcell  " + size, "dbl Width " + size + "->" + Step("X", DistCell::SKEY),
                "dbl Height " + size + "->" + Step("Y", DistCell::SKEY), "sep  ",
                "bool Show Dimension " + cut + "RectShowDim"}})},
      {"circle", &DescribeCircCutUtilPanel,
       Concat({head, Rows(&CircSection), {"sep  ", "bool Show Dimension " + cut + "CircShowDim"}})},
      {"arc", &DescribeArcCutUtilPanel,
       Concat({head, Rows(&ArcSection),
               {"sep  ", "bool Show Dimension " + cut + "ArcShowDim", "bool Show Angle " + cut + "ArcShowAng"}})},
      {"point", &DescribePointCutUtilPanel, head},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    const std::vector<std::string> got = Rows(row.describe);
    ASSERT_EQ(got.size(), row.rows.size());
    // Only the beginning has to agree, since rfind with position 0 tests for a prefix. A path may
    // go on after the expected part.
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].rfind(row.rows[i], 0), 0u) << got[i] << "\n  wanted " << row.rows[i];
  }
  DescribingPanel panel;
  s_PanGenHelper gen(panel);
  DescribeKnifeUtilPanel(panel, gen);
  EXPECT_EQ(panel.calls[size_t(panel.Find("Cut Mode"))].items, (std::vector<std::string>{"Slice", "Sub", "Int"}));
  EXPECT_EQ(panel.calls[size_t(panel.Find("Slice Mode"))].items, (std::vector<std::string>{"2D", "3D"}));
  const auto& div = panel.calls[size_t(panel.Find("Curve Division"))];
  // The division starts at 1 and has no upper limit of its own.
  EXPECT_EQ(div.min, 1);
  EXPECT_EQ(div.max, INT_MAX);
  const auto& dist = panel.calls[size_t(panel.Find("Distance"))];
  EXPECT_EQ(dist.unit, 1);
  EXPECT_EQ(dist.max, DBL_MAX);

  // The conditions against the roots of a knife: linear, no picked polygon, blades by the option.
  std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
  // Conditions are looked up through the panel's roots, so utility, work plane and options have to
  // be added before Enabled is asked.
  panel.AddTagsRootPath(*u, ROOT_PATH_DATA);
  panel.AddTagsRootPath(*static_cast<CsTool*>(u->ToolM())->WorkUcs(), ROOT_PATH_DATA);
  panel.AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  // With the cut mode on slice, the missing picked polygon is what disables the slice type.
  SetCut(CutUtilOpt::TAG_CUT_MODE, 0);
  EXPECT_FALSE(panel.Enabled(size_t(panel.Find("Slice Mode")))) << "no picked polygon";
  EXPECT_FALSE(panel.Enabled(size_t(panel.Find("Curve Division")))) << "straight lines";
  for (int on : {0, 1}) {
    SetCut(CutUtilOpt::TAG_KNIFE_BLADES, on);
    EXPECT_EQ(panel.Enabled(size_t(panel.Find("Count"))), on == 1);
    EXPECT_EQ(panel.Enabled(size_t(panel.Find("Distance"))), on == 1);
  }

  // The chain's curve type decides the division and the weights; a circle always divides.
  std::unique_ptr<LineCutUtil> line = Make<LineCutUtil>();
  DescribingPanel chain;
  s_PanGenHelper chainGen(chain);
  DescribeLineCutUtilPanel(chain, chainGen);
  chain.AddTagsRootPath(*line, ROOT_PATH_DATA);
  chain.AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  // Mode 0 has straight lines, which need no division. Weights belong to mode 1 alone, so in mode
  // 2 the division is enabled and the weights are not.
  for (int mode : {0, 1, 2}) {
    SetCut(CutUtilOpt::TAG_LINE_MODE, mode);
    EXPECT_EQ(chain.Enabled(size_t(chain.Find("Curve Division"))), mode != 0) << mode;
    EXPECT_EQ(chain.Enabled(size_t(chain.Find("Show Weight"))), mode == 1) << mode;
  }
  std::unique_ptr<CircCutUtil> circ = Make<CircCutUtil>();
  DescribingPanel round;
  s_PanGenHelper roundGen(round);
  DescribeCircCutUtilPanel(round, roundGen);
  round.AddTagsRootPath(*circ, ROOT_PATH_DATA);
  EXPECT_TRUE(round.Enabled(size_t(round.Find("Curve Division"))));
}

// ---------------------------------------------------------------- the cut

TEST_F(CutUtilTest, ANodeThatIsNoMeshShowsTheBoxOncePerChoice) {
  std::unique_ptr<PointCutUtil> u = Make<PointCutUtil>();
  Node node(*scene, nullptr, 3);
  u->Modify(node, 0, *scene);
  // A cut over several layers or objects calls Modify repeatedly, and the message must not come up
  // for each call; the second one stays silent.
  u->Modify(node, 1, *scene);
  ASSERT_EQ(ErrorBoxes(), 1u);
  EXPECT_EQ(host.messages.back().line1, std::string("Mesh is not editable!"));
  EXPECT_EQ(host.messages.back().line2, std::string("Cut tools works only with Editable Mesh or Kelbo Objects!"));
  // A new choice lets the message show again, which brings the total to 2.
  scene->BeginChoice(0, SSlave<Choice>());
  u->Modify(node, 0, *scene);
  EXPECT_EQ(ErrorBoxes(), 2u);
}

// A closed unit box, its faces looking out.
void UnitBox(meshfix::RecordingStore& s) {
  // The bits of i are the coordinates: bit 0 is x, bit 1 is y and bit 2 is z, so point 5 is (1, 0,
  // 1).
  for (int i = 0; i < 8; ++i) s.inPnts.Add(V3(i & 1, (i >> 1) & 1, (i >> 2) & 1), 8);
  // The winding matters beyond the cut itself, because VolumeAfter takes its sign from it.
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    DynamicArray<int>& e = s.inElems.AddEmptyM(4);
    for (int id : f) e.Add(id, 4);
  }
  // The reverse table, from point to faces, is built last because it needs both the points and the
  // faces. Each corner ends up with three faces.
  for (int p = 0; p < s.inPnts.count; ++p) s.pntElems.AddEmpty(16);
  for (int e = 0; e < s.inElems.count; ++e)
    for (int k = 0; k < s.inElems.items[e]->count; ++k) s.pntElems.items[s.inElems.items[e]->items[k]]->Add(e, 4);
}

// A kind-4 node whose object's store holds the unit box.
struct BoxNode {
  meshfix::RecordingStore store;
  GObj obj;
  Node node;
  static meshfix::RecordingStore& Filled(meshfix::RecordingStore& s) {
    UnitBox(s);
    return s;
  }
  explicit BoxNode(Scene& scene) : obj(Filled(store)), node(scene, &obj, 4) {}
};

// Counts polygons over all write calls. The size of polWrites is the number of calls, which the
// slice test compares separately.
size_t PolsWritten(const meshfix::RecordingStore& s) {
  size_t n = 0;
  for (const auto& call : s.polWrites) n += call.size();
  return n;
}

TEST_F(CutUtilTest, TheKnifeSlicesABoxAndAnOpenCutFallsBackToASlice) {
  // The third row asks for subtract with 2D, yet an open cut without a picked polygon ends as a 3D
  // slice, so it writes twice like the second row.
  const struct {
    const char* what;
    int mode, slc;
    double y;
    size_t writes;  // the slice writes the cut volume as one set, the primitive's writer one per piece
  } table[] = {{"2D slice on the top face", 0, 0, 1, 1},
               {"3D slice", 0, 1, 0.5, 2},
               {"subtract asked of an open cut", 1, 0, 0.5, 2}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    BoxNode box(*scene);
    meshfix::RecordingStore& store = box.store;
    Node& node = box.node;
    std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
    // The line runs from z = -1 to 2, beyond the box on both sides, so the cut goes right through
    // at x = 0.5.
    Knife(*u, V3(0.5, row.y, -1), V3(0.5, row.y, 2), V3(0, 1, 0));
    // Side blades are switched off, as they would add further cuts and change the number of
    // writes.
    SetBlades(0, 0, 0);
    SetCut(CutUtilOpt::TAG_CUT_MODE, row.mode);
    SetCut(CutUtilOpt::TAG_SLC_TYPE, row.slc);
    u->Modify(node, 0, *scene);
    // For the third row this is the fallback from 1 to 0; the other rows asked for 0 and keep it.
    EXPECT_EQ(CutInt(CutUtilOpt::TAG_CUT_MODE), 0);
    EXPECT_GT(PolsWritten(store), 0u) << "the box is cut";
    EXPECT_EQ(store.polWrites.size(), row.writes);
    EXPECT_EQ(ErrorBoxes(), 0u);
  }
  // The point utility opens and closes an edit and changes nothing.
  BoxNode box(*scene);
  meshfix::RecordingStore& store = box.store;
  Node& node = box.node;
  std::unique_ptr<PointCutUtil> u = Make<PointCutUtil>();
  u->Modify(node, 0, *scene);
  EXPECT_EQ(PolsWritten(store), 0u);
  EXPECT_TRUE(store.removed.empty());
  EXPECT_EQ(ErrorBoxes(), 0u);
}

// The corners of the store's input polygons that are left, then of those written.
std::vector<std::vector<V3>> PolygonsAfter(const meshfix::RecordingStore& s) {
  std::vector<std::vector<V3>> pols;
  for (int e = 0; e < s.inElems.count; ++e) {
    // An input polygon that the cut removed is skipped; what replaced it comes in from the writes
    // below.
    if (std::find(s.removed.begin(), s.removed.end(), e) != s.removed.end()) continue;
    std::vector<V3> c;
    for (int k = 0; k < s.inElems.items[e]->count; ++k) c.push_back(s.inPnts.items[s.inElems.items[e]->items[k]]);
    pols.push_back(c);
  }
  for (const auto& call : s.polWrites)
    for (const auto& p : call) pols.push_back(p.corners);
  return pols;
}

double VolumeAfter(const meshfix::RecordingStore& s) {
  // Each polygon is split into a fan of triangles from its first corner, and each triangle adds
  // the signed volume of its tetrahedron with the origin. For the unit box the three faces through
  // the origin add 0 and the other three add 1/3 each, together 1. The sum is a volume only if the
  // surface is closed and its faces look out, so ClosedAfter goes with it.
  double v = 0;
  for (const auto& c : PolygonsAfter(s))
    for (size_t k = 1; k + 1 < c.size(); ++k) v += c[0].Dot(V3::CrossRight(c[k], c[k + 1])) / 6;
  return v;
}

// Every edge is met as often in one direction as in the other.
bool ClosedAfter(const meshfix::RecordingStore& s) {
  using Key = std::vector<long long>;
  std::map<std::pair<Key, Key>, int> edges;
  // Corners are rounded to steps of 1e-6, so points that differ by rounding noise share a key;
  // 0.25 becomes 250000.
  auto key = [](const V3& p) { return Key{std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6)}; };
  for (const auto& c : PolygonsAfter(s))
    for (size_t k = 0; k < c.size(); ++k) ++edges[{key(c[k]), key(c[(k + 1) % c.size()])}];
  for (const auto& [edge, n] : edges) {
    // Comparing counts, not mere presence, allows an edge that several pieces share, as long as
    // both directions are used equally often. A store without polygons passes as well, so the
    // volume has to be checked too.
    const auto back = edges.find({edge.second, edge.first});
    if (back == edges.end() || back->second != n) return false;
  }
  return true;
}

// The unit box after the real-time boolean of that mode with a column through x, z in 0.25 .. 0.75.
double BooleanVolume(Scene& scene, e_RTBOOL mode) {
  // Gives the cut tests a second opinion: the column is built by hand and passed to the boolean
  // directly, without utility, tool or curves.
  BoxNode box(scene);
  meshfix::RecordingStore& store = box.store;
  Node& node = box.node;
  SSlave<GObj> o = node.buff.BeginEditByUtil(CutUtil::CUT_EDIT_FLAGS);
  // A volume of -1 cannot match an expected one, so a refused edit fails the comparison.
  if (!o.Obj()) return -1;
  meshfix::RecordingStore columnStore;
  GObj column(columnStore);
  const double lo = 0.25, hi = 0.75;
  for (int i = 0; i < 8; ++i)
    column.polys.pnts.AddNewPoint(V3(i & 1 ? hi : lo, (i >> 1) & 1 ? 2 : -1, (i >> 2) & 1 ? hi : lo), 8);
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) column.polys.AddPol(f, 4, 8);
  Polys out(store);
  DynamicArray<int> removed;
  o.Obj()->volumes.BooleanRT_UV(out, &removed, column.polys, nullptr, mode, 1e-4);
  // The boolean only reports which polygons go and which are new. Both have to be entered in the
  // store, or VolumeAfter would still count the old faces or miss the new ones.
  for (int i = 0; i < removed.count; ++i) store.removed.push_back(removed.items[i]);
  store.WritePolys(out.pols, out.uvMaps, nullptr);
  node.buff.EndEditByUtil();
  return VolumeAfter(store);
}

TEST_F(CutUtilTest, AClosedRectangleKeepsOrTakesOutItsPrismAsTheBooleanModeGiven) {
  // The cut mode and the boolean are crossed: "Sub" keeps the inside and "Int" takes it out. The
  // rectangle covers 0.5 by 0.5 of a box of height 1, so 0.25 stays in the first case and 0.75 in
  // the second.
  const struct {
    const char* what;
    int mode;
    e_RTBOOL boolean;
    double volume;
  } table[] = {{"Sub: what lies inside the rectangle stays", 1, e_RTBOOL_INT, 0.25},
               {"Int: what lies inside the rectangle goes", 2, e_RTBOOL_SUB, 0.75}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    BoxNode box(*scene);
    meshfix::RecordingStore& store = box.store;
    Node& node = box.node;
    std::unique_ptr<RectCutUtil> u = Make<RectCutUtil>();
    Stroke(*u->ToolM(), V3(0.25, 0, 0.25), V3(0.75, 0, 0.75));
    SetCut(CutUtilOpt::TAG_CUT_MODE, row.mode);
    SetCut(CutUtilOpt::TAG_SLC_TYPE, 0);
    u->Modify(node, 0, *scene);
    EXPECT_EQ(CutInt(CutUtilOpt::TAG_CUT_MODE), row.mode) << "a closed cut keeps its mode";
    EXPECT_NEAR(VolumeAfter(store), row.volume, 1e-9);
    EXPECT_TRUE(ClosedAfter(store));
    // The direct boolean has to agree as well, which ties the cut mode to the boolean mode in the
    // table and not just to a number.
    EXPECT_NEAR(VolumeAfter(store), BooleanVolume(*scene, row.boolean), 1e-9);
  }
  // A side of 1 gives 1e-4. Scaled down in proportion, a side of 1e-7 would give 1e-11, but 1e-10
  // is expected, so the tolerance does not shrink that far for tiny boxes.
  for (const auto& [size, tolerance] : {std::pair{1.0, 1e-4}, std::pair{1e-7, 1e-10}}) {
    const V3 corners[2] = {V3(0, 0, 0), V3(size, 0, 0)};
    BBox<double> box;
    box.Set(corners, 2);
    EXPECT_DOUBLE_EQ(CutTolerance(box), tolerance) << size;
  }
}

TEST_F(CutUtilTest, AnOpenArcAskedToSubtractSlicesAlongItsExtrusion) {
  BoxNode box(*scene);
  meshfix::RecordingStore& store = box.store;
  Node& node = box.node;
  std::unique_ptr<ArcCutUtil> u = Make<ArcCutUtil>();
  auto& t = *static_cast<ArcTool*>(u->ToolM());
  t.ChangeMode(ArcTool::MODE_ANGLE);
  // Centre (0.5, 0.5) in x and z with a radius of 0.3, running from x = 0.8 to 0.2: the arc lies
  // wholly inside the box and its ends do not reach the sides.
  Stroke(t, V3(0.5, 0, 0.5), V3(0.8, 0, 0.5));
  Stroke(t, V3(0.5, 0, 0.8), V3(0.2, 0, 0.5));
  ASSERT_TRUE(t.IsValidArc());
  SetCut(CutUtilOpt::TAG_CUT_MODE, 1);
  SetCut(CutUtilOpt::TAG_SLC_TYPE, 0);
  u->Modify(node, 0, *scene);
  // The arc is open, so the subtract asked for above is turned into a slice and the option itself
  // is changed.
  EXPECT_EQ(CutInt(CutUtilOpt::TAG_CUT_MODE), 0);
  EXPECT_GT(PolsWritten(store), 0u) << "the box is cut";
  EXPECT_GT(store.polWrites.size(), 1u) << "through the primitive's writer";
  // Where the pieces meet, the new faces come in pairs looking opposite ways, so their shares
  // cancel and the sum stays 1. The same pairing keeps the edges balanced for ClosedAfter.
  EXPECT_NEAR(VolumeAfter(store), 1, 1e-9) << "a slice keeps the volume";
  EXPECT_TRUE(ClosedAfter(store));
}

}  // namespace cut_util_test
