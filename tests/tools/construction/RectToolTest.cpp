// The rectangle input driven through the stand-in host's top view: the three modes, the outputs,
// step rounding, Fix and typed sizes.
#include "tools/construction/RectTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "RectHarness.h"
#include "mesh/UVMap.h"
#include "options/Options.h"
#include "support/RecordingViewport.h"
#include "tools/construction/RectCorn.h"
#include "tools/framework/Constr.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/Shape3D.h"

namespace rect_tool_test {

using namespace recttest;

namespace {

using Pts = VectorArray<V3, double>;

// The check does not stop the test, so on a failed calculation the caller still gets whatever was
// left in the array. Comparing through ExpectPts catches that, because it checks the count before
// it reads a point.
Pts Rectangle(RectTool& t) {
  Pts p;
  EXPECT_TRUE(t.CalcRectangle(p));
  return p;
}

// Order matters here: points are compared index by index, so a rectangle with the right corners
// but another start or winding fails. The count assert leaves only this helper; the calling test
// carries on after it.
void ExpectPts(const Pts& p, std::initializer_list<V3> want, const char* what) {
  ASSERT_EQ(p.count, int(want.size())) << what;
  int i = 0;
  for (const V3& w : want) ExpectNear(p.items[i++], w, what);
}

// Adds nothing to the harness; the TEST_F cases below take their suite name from it.
class RectToolTest : public RectHarness {};

}  // namespace

TEST_F(RectToolTest, CornerModeAnchorsThePressAndMirrorsAcrossTheSide) {
  SetMode(RectTool::MODE_CORN);
  Press(V3(0, 0, 0));
  EXPECT_EQ(tool->hnd.Obj(), tool->CornerHnd[1].object) << "an unfixed first click pulls corner 1";
  // Corner 1 lies on the low J side of its opposite corner 3, so a drag towards -Z counts as a
  // positive Y. From (0, 0, 0) to (2, 0, -1) this gives X = 2, Y = 1 and both signs +1.
  Drag(V3(2, 0, -1));
  EXPECT_EQ(tool->SignX(), 1);
  EXPECT_EQ(tool->SignY(), 1);
  EXPECT_NEAR(tool->X(), 2, 1e-9);
  EXPECT_NEAR(tool->Y(), 1, 1e-9);
  EXPECT_EQ(tool->AnchorCorner, 3);
  ExpectPts(Rectangle(*tool), {V3(0, 0, -1), V3(2, 0, -1), V3(2, 0, 0), V3(0, 0, 0)}, "corner 3 stays at the press");
  Drag(V3(-1, 0, -1));
  EXPECT_EQ(tool->SignX(), -1);
  EXPECT_NEAR(tool->X(), 1, 1e-9);
  EXPECT_NEAR(tool->Y(), 1, 1e-9);
  ExpectNear(tool->CornerHnd[3].object->pos, V3(0, 0, 0), "the anchor stays");
}

TEST_F(RectToolTest, CentreModeGrowsAboutThePress) {
  SetMode(RectTool::MODE_CENT);
  Press(V3(0, 0, 0));
  Drag(V3(1, 0, -1));
  EXPECT_NEAR(tool->X(), 2, 1e-9);
  EXPECT_NEAR(tool->Y(), 2, 1e-9);
  ExpectNear(tool->CenterHnd.object->pos, V3(0, 0, 0), "the centre stays");
  ExpectPts(Rectangle(*tool), {V3(-1, 0, -1), V3(1, 0, -1), V3(1, 0, 1), V3(-1, 0, 1)}, "about the centre");
}

TEST_F(RectToolTest, RotatedModeBaseThenHeight) {
  SetMode(RectTool::MODE_ROT);
  // The first click only sets the start point. The base needs a second press and drag, and the
  // height a third press, so the releases between them are part of the sequence.
  Press(V3(0, 0, 0));
  Release();
  Press(V3(0, 0, 0));
  EXPECT_EQ(tool->hnd.Obj(), tool->CornerHnd[1].object) << "no base edge yet: corner 1 stays active";
  Drag(V3(2, 0, 0));
  Release();
  EXPECT_NEAR(tool->X(), 2, 1e-9);
  EXPECT_EQ(tool->AnchorCorner, 0);
  Press(V3(3, 0, 3));
  EXPECT_EQ(tool->hnd.Obj(), tool->EdgeHnd[2].object) << "a base and no height: the height drag starts";
  EXPECT_NEAR(tool->Y(), 3, 1e-9);
  ExpectPts(Rectangle(*tool), {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, 3), V3(0, 0, 3)}, "rotated");
}

TEST_F(RectToolTest, HandleIdsKindsAndOrderPerMode) {
  struct Want {
    int mode;
    // The rotated mode checks seven handles, so its last two entries, -1 here and 0 in the ranks,
    // are fillers that the loop does not reach.
    int order[9];  // 0-3 corners, 4-7 edges, 8 centre, as registered
    int ranks[9];
  };
  const Want cases[] = {
      {RectTool::MODE_CORN, {0, 1, 3, 2, 4, 6, 7, 5, 8}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {RectTool::MODE_CENT, {0, 1, 3, 2, 4, 6, 7, 5, 8}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {RectTool::MODE_ROT, {0, 1, 6, 7, 5, 4, 8, -1, -1}, {3, 2147483647, 1, 0, 0, 2, 2, 0, 0}},
  };
  for (const Want& w : cases) {
    // Reset drops the handles of the previous case, so the press below registers them afresh under
    // the new mode.
    tool->Reset();
    SetMode(w.mode);
    Press(V3(0, 0, 0));
    // Turns the table's numbering into a handle: 2 is corner 2, 5 is edge 1, 8 is the centre.
    auto at = [&](int k) -> Hnd* { return k < 4 ? tool->CornerHnd[k].object : k < 8 ? tool->EdgeHnd[k - 4].object : tool->CenterHnd.object; };
    const int n = w.mode == RectTool::MODE_ROT ? 7 : 9;
    ASSERT_GE(tool->hnds.count, n) << w.mode;  // the construction tool's own handles follow
    for (int i = 0; i < n; ++i) {
      Hnd* h = at(w.order[i]);
      ASSERT_NE(h, nullptr) << w.mode << " " << i;
      EXPECT_EQ(tool->hnds.items[i]->Obj(), h) << w.mode << " slot " << i;
      EXPECT_EQ(h->rank, w.ranks[i]) << w.mode << " slot " << i;
      const int k = w.order[i];
      // Edges differ in kind by parity: 4 and 6 are edges 0 and 2 and give 8, while 5 and 7 are
      // edges 1 and 3 and give 0x10.
      const int kind = k < 4 ? 0x40 : k < 8 ? ((k - 4) % 2 ? 0x10 : 8) : 0x400020;
      EXPECT_EQ(h->GetCsHndType(), kind) << w.mode << " handle " << k;
    }
    // Constraints: opposite corner in Corn, the centre in Cent, each base end about the other in Rot.
    for (int c = 0; c < (w.mode == RectTool::MODE_ROT ? 2 : 4); ++c) {
      const Constr* k = tool->CornerHnd[c].object->constr.object;
      ASSERT_NE(k, nullptr);
      const Hnd* pivot = k->PivotHnd().Obj();
      // (c + 2) % 4 pairs corners 0 with 2 and 1 with 3. In the rotated mode 1 - c swaps 0 and 1,
      // which is valid only for those two, hence the shorter loop there.
      const Hnd* want = w.mode == RectTool::MODE_CORN  ? tool->CornerHnd[(c + 2) % 4].object
                        : w.mode == RectTool::MODE_CENT ? tool->CenterHnd.object
                                                       : tool->CornerHnd[1 - c].object;
      EXPECT_EQ(pivot, want) << w.mode << " corner " << c;
    }
  }
}

TEST_F(RectToolTest, OutputsOfACornerRectangle) {
  Pts none;
  EXPECT_FALSE(tool->CalcRectangle(none)) << "before the first click";
  Press(V3(0, 0, 0));
  EXPECT_FALSE(tool->CalcRectangle(none)) << "after an unfixed first click";
  CSys<double> cs;
  EXPECT_FALSE(tool->CalcTransfCS(cs, false));
  Drag(V3(2, 0, -1));
  const Pts p = Rectangle(*tool);
  // Lower left, lower right, upper right, upper left in the plane's I (x) and J (z).
  ExpectPts(p, {V3(0, 0, -1), V3(2, 0, -1), V3(2, 0, 0), V3(0, 0, 0)}, "counter-clockwise");

  // The frame's axes carry the side lengths and are not unit vectors. Vertical starts at corner 1,
  // (2, 0, -1), with I = (0, 0, 1) and J = (-2, 0, 0); horizontal starts at corner 0, (0, 0, -1),
  // with I = (2, 0, 0) and J = (0, 0, 1).
  SetInt(RectTool::TAG_ORIENT_HV, 1);
  ASSERT_TRUE(tool->CalcTransfCS(cs, false));
  ExpectNear(cs.O, p.items[1], "vertical origin corner 1");
  ExpectNear(cs.I, p.items[2] - p.items[1], "vertical I");
  ExpectNear(cs.J, p.items[0] - p.items[1], "vertical J");
  SetInt(RectTool::TAG_ORIENT_HV, 0);
  ASSERT_TRUE(tool->CalcTransfCS(cs, false));
  ExpectNear(cs.O, p.items[0], "horizontal origin corner 0");
  ExpectNear(cs.I, p.items[1] - p.items[0], "horizontal I");
  ExpectNear(cs.J, p.items[3] - p.items[0], "horizontal J");

  // The UV frame starts at the anchor corner.
  st_UV_OPTIONS uvOpt{};
  // Different U and V sizes make swapped axes show up: U has to reach 0.5 along X and V 0.25 along
  // Z.
  uvOpt.SizeU = 0.5;
  uvOpt.SizeV = 0.25;
  PlanarUVCS<double> uv;
  tool->CalcUvCSys(uv, uvOpt, nullptr);
  ExpectNear(uv.origin, V3(0, 0, 0), "anchor corner 3");
  ExpectNear(uv.uPnt, V3(0.5, 0, 0), "U");
  ExpectNear(uv.vPnt, V3(0, 0, 0.25), "V");
}

TEST_F(RectToolTest, TransfCSysXYBySignsAndDepth) {
  Size().SetValDirt(RectToolSize::TAG_X, 4);
  Size().SetValDirt(RectToolSize::TAG_Y, 2);
  Size().SetValDirt(RectToolSize::TAG_SIGN_X, -1);
  CSys<double> cs;
  tool->CalcTransfCSysXY(cs);
  ExpectNear(cs.O, V3(2, -1, 0), "origin");
  ExpectNear(cs.I, V3(-4, 0, 0), "I");
  ExpectNear(cs.J, V3(0, 2, 0), "J");
  ExpectNear(cs.K, V3(0, 0, -1), "no depth");
  SetInt(RectTool::TAG_DEPTH_TYPE, 1);
  static_cast<DblCell*>(tool->TagAt(RectTool::TAG_DEPTH)->value.object)->value = 3;
  tool->CalcTransfCSysXY(cs);
  ExpectNear(cs.K, V3(0, 0, -3), "depth 3");
}

namespace {
// A library whose only preset is the given shape.
struct OneShapeLibrary {
  BShapeLibrary lib;
  st_LIB_OPTIONS rec{};
  Shape3D* shape;
  // lib.cur points at this object's own rec, so an instance must stay where it was built; a copy
  // would still refer to the first one's record. The shape is handed to the preset list through
  // AddOwned, and the member pointer is kept only so that tests can edit it.
  explicit OneShapeLibrary(Elements& el) {
    shape = new Shape3D(el, e_LibType(2));
    rec.libType = 2;
    lib.libTable.Add(&rec, 1);
    lib.cur = &rec;
    lib.dirs.AddEmptyM(1);
    lib.files.AddEmptyM(1);
    lib.presets.AddOwned(static_cast<OldLibFile*>(shape), 1);
  }
};
}  // namespace

TEST_F(RectToolTest, LibraryDepthFactorStaysFiniteForAFlatShape) {
  OneShapeLibrary lib(store);
  // Width and height of 0 give a zero diagonal, which cannot serve as a divisor for the ratio of
  // rectangle to shape. The factor has to fall back to 1.
  lib.shape->dimension = V3(0, 0, 1);
  lib.shape->loaded = true;
  tool->shapeLib = &lib.lib;
  ASSERT_NE(tool->ShapeMP(), nullptr);
  Press(V3(0, 0, 0));
  Drag(V3(3, 0, -4));
  CSys<double> cs;
  ASSERT_TRUE(tool->CalcTransfCS(cs, true));
  // K is compared with its own unit vector, so this checks for a length of 1 and says nothing
  // about the direction.
  ExpectNear(cs.K, UnitVec(cs.K), "d = 1 for a shape without width and height");
  // The dragged sides 3 and 4 have a diagonal of 5, as does a shape of 3 by 4. The ratio is 1 and
  // K gets the shape's depth of 2.
  lib.shape->dimension = V3(3, 4, 2);
  ASSERT_TRUE(tool->CalcTransfCS(cs, true));
  EXPECT_NEAR(cs.K.Length(), 2.0 * 5 / 5, 1e-9) << "depth x diagonal ratio";
  // The library is local to this test and ends before TearDown destroys the tool, so the tool must
  // not keep the pointer.
  tool->shapeLib = nullptr;
}

// A want equal to width marks a step that must be refused, and the test then expects no label. A
// width already lying on a usable step, such as 1.5 with 0.5, would therefore be misread as a
// refusal.
struct StepCase {
  double stepDist, width, want;
};

TEST_F(RectToolTest, EdgeDragsRoundToTheStep) {
  HCell steps;
  Tag* on = steps.AddTag("Step", new IntCell());
  Tag* dist = steps.AddTag("StepDist", new DistCell());
  static_cast<IntCell*>(on->value.object)->value = 1;
  tool->SetStep(*on);
  // The tool is bound to the tag once, and the loop then changes only the value in its cell. Each
  // drag has to pick up the current value.
  tool->SetStepDist(*dist);
  // Orientation 0 makes X the dimension that is rounded, and the step labels checked below are
  // drawn only once an orientation is set.
  SetInt(RectTool::TAG_ORIENT_HV, 0);
  Stroke(V3(0, 0, 0), V3(1, 0, -1));
  // This is the middle of the edge between corners 1 and 2. The opposite edge stays at x = 0, so
  // the cursor's x is the new width.
  Press(V3(1, 0, -0.5));
  ASSERT_EQ(tool->hnd.Obj(), tool->EdgeHnd[1].object);
  // 1.26 / 0.5 = 2.52 rounds to 3 steps, 1.24 / 0.5 = 2.48 to 2, and the half in 1.25 / 0.5 = 2.5
  // goes up to 3. A step of 0, a negative one, or one so small that the count does not fit an int
  // leaves the width alone.
  const StepCase cases[] = {{0.5, 1.26, 1.5}, {0.5, 1.24, 1.0}, {0.5, 1.25, 1.5},
                            {0, 1.26, 1.26},  {1e-300, 1.26, 1.26}, {-0.5, 1.26, 1.26}};
  for (const StepCase& c : cases) {
    static_cast<DistCell*>(dist->value.object)->value = c.stepDist;
    Drag(V3(c.width, 0, -0.5));
    EXPECT_NEAR(tool->X(), c.want, 1e-9) << c.stepDist << " " << c.width;
    if (c.want != c.width) {
      ExpectNear(tool->EdgeHnd[1].object->pos, V3(c.want, 0, -0.5), "the edge sits on the step");
    }
    // A new recorder for each case, so that labels from earlier cases are not counted.
    RecordingViewport rec(1, 0.01);
    tool->DrawHelpers(rec, false, false);
    EXPECT_EQ(rec.TextsIn(2).size(), c.want == c.width ? 0u : 2u) << "the step label needs a usable step";
  }
  // Edge drags across the other dimension are not rounded.
  Release();
  // The last case left a negative step, which rounds nothing. A usable one is needed for this
  // check to mean anything: rounding would turn 1.26 into 1.5.
  static_cast<DistCell*>(dist->value.object)->value = 0.5;
  Press(tool->EdgeHnd[0].object->pos);
  Drag(V3(0.7, 0, -1.26));
  EXPECT_NEAR(tool->Y(), 1.26, 1e-9);
}

TEST_F(RectToolTest, RotatedHeightRoundsBeforeTheSignFlips) {
  HCell steps;
  Tag* on = steps.AddTag("Step", new IntCell());
  Tag* dist = steps.AddTag("StepDist", new DistCell());
  static_cast<IntCell*>(on->value.object)->value = 1;
  static_cast<DistCell*>(dist->value.object)->value = 0.5;
  tool->SetStep(*on);
  tool->SetStepDist(*dist);
  // Orientation 1 makes Y, the height, the dimension that is rounded.
  SetInt(RectTool::TAG_ORIENT_HV, 1);
  SetMode(RectTool::MODE_ROT);
  // A stroke without length stands for the first click; the next one draws the base.
  Stroke(V3(0, 0, 0), V3(0, 0, 0));
  Stroke(V3(0, 0, 0), V3(2, 0, 0));
  // The height is -1.25, which is -2.5 steps. Halves go away from zero, so it becomes -3 steps or
  // -1.5, and only then splits into sign -1 and size 1.5. Rounding halves upwards would give 1.0.
  Press(V3(1, 0, -1.25));
  EXPECT_EQ(tool->SignY(), -1);
  EXPECT_NEAR(tool->Y(), 1.5, 1e-9);
  ExpectPts(Rectangle(*tool), {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -1.5), V3(0, 0, -1.5)}, "below the base");
}

TEST(RectToolStep, RoundsHalvesAwayAndRefusesWhatAnIntCannotCount) {
  struct C {
    double v, s, want;
    bool ok;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // 1e10 with step 1 is refused because the count exceeds an int, although the value is a whole
  // number of steps. An infinite step is refused too, and -0.2 with 0.5 is a valid rounding to 0.
  for (C c : {C{1.25, 0.5, 1.5, true}, C{-1.25, 0.5, -1.5, true}, C{1.24, 0.5, 1.0, true}, C{-0.2, 0.5, 0, true},
              C{1e10, 1, 1e10, false}, C{1.0, 1e-300, 1.0, false}, C{nan, 0.5, nan, false}, C{1.0, inf, 1.0, false},
              C{inf, 0.5, inf, false}, C{1.0, 0, 1.0, false}}) {
    double v = c.v;
    EXPECT_EQ(RectTool::StepRound(v, c.s), c.ok) << c.v << " " << c.s;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.want) << c.v << " " << c.s;
    } else if (!std::isnan(c.v)) {
      // NaN is kept out of this comparison because it never equals itself.
      EXPECT_EQ(v, c.v) << "untouched";
    }
  }
  // The start value of -1 cannot be mistaken for a result; 1.1 / 0.25 = 4.4 is counted as 4.
  int n = -1;
  EXPECT_TRUE(RectTool::StepCount(n, 1.1, 0.25));
  EXPECT_EQ(n, 4);
  EXPECT_FALSE(RectTool::StepCount(n, 1.0, 1e-300));
  EXPECT_FALSE(RectTool::StepCount(n, 1.0, 0));
}

TEST_F(RectToolTest, StepLabelCountsAtBothArrows) {
  HCell steps;
  Tag* on = steps.AddTag("Step", new IntCell());
  Tag* dist = steps.AddTag("StepDist", new DistCell());
  static_cast<IntCell*>(on->value.object)->value = 1;
  static_cast<DistCell*>(dist->value.object)->value = 0.25;
  tool->SetStep(*on);
  tool->SetStepDist(*dist);
  Stroke(V3(0, 0, 0), V3(1, 0, -1));
  Type(RectToolSize::TAG_X, 1.1);
  RecordingViewport rec(1, 0.01);
  tool->DrawHelpers(rec, false, false);
  EXPECT_TRUE(rec.TextsIn(2).empty()) << "no arrows while OrientHV is unset";
  EXPECT_EQ(rec.CountLines(2), 0);
  SetInt(RectTool::TAG_ORIENT_HV, 0);
  // The same recorder can be used again because the first drawing left nothing in colour 2.
  tool->DrawHelpers(rec, false, false);
  EXPECT_EQ(rec.TextsIn(2), (std::vector<std::string>{"s 4", "s 4"}));
  EXPECT_EQ(rec.CountLines(2), 8) << "two arrows of a shaft and three head lines";
}

TEST_F(RectToolTest, FixMovesAStoredSizeByItsCentre) {
  // The size has to be stored before the press, since Fix places that size instead of drawing a
  // new one. Centred on (1, 0, 1), 2 by 3 spans x from 0 to 2 and z from -0.5 to 2.5.
  Size().SetValDirt(RectToolSize::TAG_X, 2);
  Size().SetValDirt(RectToolSize::TAG_Y, 3);
  SetInt(RectTool::TAG_FIX, 1);
  Press(V3(1, 0, 1));
  EXPECT_EQ(tool->hnd.Obj(), tool->CenterHnd.object);
  ExpectPts(Rectangle(*tool), {V3(0, 0, -0.5), V3(2, 0, -0.5), V3(2, 0, 2.5), V3(0, 0, 2.5)}, "centred on the press");
  Drag(V3(2, 0, 1));
  EXPECT_NEAR(tool->X(), 2, 1e-12);
  EXPECT_NEAR(tool->Y(), 3, 1e-12);
  ExpectPts(Rectangle(*tool), {V3(1, 0, -0.5), V3(3, 0, -0.5), V3(3, 0, 2.5), V3(1, 0, 2.5)}, "moved by its centre");

  // With one side at 0 there is no rectangle to place, so the press acts as an ordinary first
  // click with corner 1 active.
  tool->Reset();
  Size().SetValDirt(RectToolSize::TAG_Y, 0);
  Press(V3(0, 0, 0));
  EXPECT_EQ(tool->TagAt(RectTool::TAG_FIX)->Int(), 0) << "a stored Y of 0 clears Fix";
  EXPECT_EQ(tool->X(), 0);
  EXPECT_EQ(tool->hnd.Obj(), tool->CornerHnd[1].object);
}

TEST_F(RectToolTest, TypedSizesKeepTheAnchor) {
  Stroke(V3(0, 0, 0), V3(2, 0, -1));
  Type(RectToolSize::TAG_X, 4);
  ExpectPts(Rectangle(*tool), {V3(0, 0, -1), V3(4, 0, -1), V3(4, 0, 0), V3(0, 0, 0)}, "corner 3 kept");
  ExpectNear(tool->EdgeHnd[1].object->pos, V3(4, 0, -0.5), "edges follow");

  V3 before[9];
  // Slots 0 to 3 hold the corners, 4 to 7 the edges and 8 the centre. The comma joins both
  // assignments into the one loop body.
  for (int i = 0; i < 4; ++i) before[i] = tool->CornerHnd[i].object->pos, before[4 + i] = tool->EdgeHnd[i].object->pos;
  before[8] = tool->CenterHnd.object->pos;
  Type(RectToolSize::TAG_Y, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tool->CornerHnd[i].object->pos, before[i]) << "a typed Y of 0 leaves corner " << i;
    EXPECT_EQ(tool->EdgeHnd[i].object->pos, before[4 + i]) << "and edge " << i;
  }
  EXPECT_EQ(tool->CenterHnd.object->pos, before[8]);

  // Y goes back to 1 first, so that X alone is 0. The two sizes differ here: a typed Y of 0 moves
  // no handle, while an X of 0 brings all corners to the centre's x.
  Type(RectToolSize::TAG_Y, 1);
  Type(RectToolSize::TAG_X, 0);
  const double x = tool->CenterHnd.object->pos.x;
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(tool->CornerHnd[i].object->pos.x, x, 1e-12) << "corner " << i << " on the J line";
}

TEST_F(RectToolTest, ChangeModeWrapsEveryValue) {
  // The result stays within 0 to 2 for negative input too, where a plain % would not: -4 % 3 is -1
  // and has to become 2.
  for (auto [m, want] : {std::pair{-1, 2}, std::pair{3, 0}, std::pair{-4, 2}, std::pair{1, 1}}) {
    tool->ChangeMode(m);
    EXPECT_EQ(tool->Mode(), want) << m;
  }
}

TEST_F(RectToolTest, SideHandlesFollowTheSigns) {
  Stroke(V3(0, 0, 0), V3(2, 0, -1));
  EXPECT_EQ(tool->LeftEdgHndSL().Obj(), tool->EdgeHnd[3].object);
  EXPECT_EQ(tool->UpEdgHndSL().Obj(), tool->EdgeHnd[2].object);
  // The signs are changed without a refresh, so the side lookups must read them at the time of the
  // call. A sign of -1 swaps the opposite edges: left goes from edge 3 to 1 and up from 2 to 0.
  Size().SetValDirt(RectToolSize::TAG_SIGN_X, -1);
  Size().SetValDirt(RectToolSize::TAG_SIGN_Y, -1);
  EXPECT_EQ(tool->LeftEdgHndSL().Obj(), tool->EdgeHnd[1].object);
  EXPECT_EQ(tool->RightEdgHndSL().Obj(), tool->EdgeHnd[3].object);
  EXPECT_EQ(tool->UpEdgHndSL().Obj(), tool->EdgeHnd[0].object);
  EXPECT_EQ(tool->DownEdgHndSL().Obj(), tool->EdgeHnd[2].object);
  EXPECT_TRUE(tool->IsPivot());
  tool->Reset();
  EXPECT_FALSE(tool->IsPivot());
  EXPECT_EQ(tool->PivotHnd(), nullptr);
  EXPECT_EQ(tool->LeftEdgHndSL().Obj(), nullptr);
  EXPECT_EQ(tool->hnds.count, 0);
}

TEST_F(RectToolTest, GuidesOnARecordingViewport) {
  Stroke(V3(0, 0, 0), V3(2, 0, -1));
  RecordingViewport topVp(1, 0.01);
  tool->DrawHelpers(topVp, true, true);
  ASSERT_EQ(topVp.CountLines(5), 2) << "the anchor mark";
  for (const auto& l : topVp.lines) {
    if (l.col != 5) continue;
    // Lengths are in pixels times the 0.01 pixel size. Each line is 12 pixels long and starts 2
    // pixels off the corner in both directions, hence the factor of root 2.
    EXPECT_NEAR((l.b - l.a).Length(), 12 * 0.01, 1e-12);
    EXPECT_NEAR((l.a - V3(0, 0, 0)).Length(), std::sqrt(2.0) * 2 * 0.01, 1e-12) << "set off the anchor corner";
  }
  EXPECT_EQ(topVp.CountLines(6), 4) << "the outline";
  EXPECT_EQ(topVp.TextsIn(1).size(), 2u) << "two dimensions";

  // Seen edge-on, the plane shows no dimensions but the depth still measures.
  SetInt(RectTool::TAG_DEPTH_TYPE, 1);
  static_cast<DblCell*>(tool->TagAt(RectTool::TAG_DEPTH)->value.object)->value = 1;
  // The depth was written straight into its cell, so the tool is marked dirty by hand before the
  // refresh.
  tool->Dirty();
  tool->Refresh();
  RecordingViewport front(2, 0.01);
  tool->DrawHelpers(front, false, true);
  EXPECT_EQ(front.TextsIn(1).size(), 1u) << "only the depth";
  EXPECT_EQ(front.CountLines(2), 0) << "no arrows while OrientHV is unset";
}

TEST_F(RectToolTest, DefTakesTheShapeSizeByOrientation) {
  OneShapeLibrary lib(store);
  lib.shape->dimension = V3(3, 4, 1);
  lib.shape->loaded = true;
  tool->shapeLib = &lib.lib;
  Stroke(V3(0, 0, 0), V3(1, 0, -1));
  // The shape is 3 by 4. Orientation 0 takes it as it is, 1 turns it to 4 by 3, and -1 gives the
  // same result as 1. The diagonal is 5 either way.
  for (auto [hv, x, y] : {std::tuple{0, 3.0, 4.0}, std::tuple{1, 4.0, 3.0}, std::tuple{-1, 4.0, 3.0}}) {
    SetInt(RectTool::TAG_ORIENT_HV, hv);
    SetInt(RectTool::TAG_DEF, 1);
    // Def works once: the refresh applies the shape's size and sets the switch back to 0, so each
    // round has to set it again.
    Refresh();
    EXPECT_EQ(tool->TagAt(RectTool::TAG_DEF)->Int(), 0) << hv;
    EXPECT_EQ(tool->X(), x) << hv;
    EXPECT_EQ(tool->Y(), y) << hv;
    EXPECT_NEAR((tool->CornerHnd[2].object->pos - tool->CornerHnd[0].object->pos).Length(), 5, 1e-12) << "handles follow";
  }
  tool->shapeLib = nullptr;
}

TEST_F(RectToolTest, TransfCSDepthFromTheDepthHandleUnlessNoDepth) {
  // Depth is switched on before the stroke, and the depth handle is expected to exist once the
  // stroke is done.
  SetInt(RectTool::TAG_DEPTH_TYPE, 1);
  static_cast<DblCell*>(tool->TagAt(RectTool::TAG_DEPTH)->value.object)->value = 3;
  Stroke(V3(0, 0, 0), V3(2, 0, -1));
  ASSERT_NE(tool->depthHnd.object, nullptr);
  CSys<double> cs, plain;
  ASSERT_TRUE(tool->CalcToolCSys(plain));
  ASSERT_TRUE(tool->CalcTransfCS(cs, false));
  ExpectNear(cs.K, plain.K * 3.0, "K by the depth");
  ASSERT_TRUE(tool->CalcTransfCS(cs, true));
  ExpectNear(cs.K, plain.K, "noDepth: the unit depth");
}

}  // namespace rect_tool_test
