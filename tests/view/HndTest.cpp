/*
 * Checks how handles edit a tagged number or their own position, how they are found at the mouse,
 * and how they slide along a ray leaving a mesh edge or a curve end. The fixture's node carries a
 * value tag and a type tag, and the handles read and write the number through them. A value drag
 * needs an order: type, range and limits are set, the starting number is written, DownHnd is
 * called, and then AdjustValue gets the event. Recording viewports supply the pixel size, the view
 * axis and the eye, and collect what is drawn. The ray handles add an object with one polygon and
 * one curve to the same fixture.
 */
#include "view/Hnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "geometry/curves/Cur.h"
#include "geometry/pick/EventPick.h"
#include "mesh/MeshFixtures.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/ValType.h"
#include "view/RayHnd.h"
#include "view/Ucs.h"

namespace hnd_test {

namespace {

using V3 = Vec3<double>;
// Pi divided by 180. Angle values are stored in radians, while drags and texts count in degrees.
constexpr double kDeg = 0.017453292519943295;

// A handle that the nearest-handle search considers, optionally a coordinate-system handle.
class NearHnd : public Hnd {
 public:
  // Returned by IsCsHnd, which changes how the nearest-handle search measures this handle and
  // whether a current handle is kept.
  bool cs = false;
  NearHnd(const V3& p, int r, bool isCs = false) : Hnd(p, r), cs(isCs) {}
  // A plain handle is grip-only and the nearest search passes it over, so this has to be false for
  // the handle to take part.
  bool IsGripONLY(e_Alignment) const override { return false; }
  bool IsCsHnd() const override { return cs; }
};

class HndTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    valueTag = node.AddTag("Value", new DblCell());
    typeTag = node.AddTag("Type", ValType::Create());
  }
  // The cast relies on SetUp having put a ValType into the type tag.
  ValType& Type() { return *static_cast<ValType*>(typeTag->value.object); }
  double& Value() { return static_cast<DblCell*>(valueTag->value.object)->value; }
  HCell node;
  Tag* valueTag = nullptr;
  Tag* typeTag = nullptr;
};

TEST_F(HndTest, ValueTypeCells) {
  ValType t;
  EXPECT_EQ(t.TagAt(ValType::TAG_TYPE)->Int(), -1);
  EXPECT_EQ(t.TagAt(ValType::TAG_ADJUST)->Int(), -1);
  EXPECT_EQ(t.TagAt(ValType::TAG_RANGE)->Int(), 0);
  // The argument ends up in the range cell, while the type and adjust cells both become 1.
  t.SetRadiusDirt(1);
  EXPECT_EQ(t.TagAt(ValType::TAG_TYPE)->Int(), 1);
  EXPECT_EQ(t.TagAt(ValType::TAG_ADJUST)->Int(), 1);
  EXPECT_EQ(t.TagAt(ValType::TAG_RANGE)->Int(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(t.TagAt(i)->IsDirty()) << i;
  t.SetAngleDirt(0);
  EXPECT_EQ(t.TagAt(ValType::TAG_RANGE)->Int(), 0);
  // A reset puts -1 in all three cells, the range included. DefaultTags below differs in that it
  // brings the range back to 0.
  t.ResetDirt();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.TagAt(i)->Int(), -1) << i;
  t.DefaultTags();
  EXPECT_EQ(t.TagAt(ValType::TAG_TYPE)->Int(), -1);
  EXPECT_EQ(t.TagAt(ValType::TAG_RANGE)->Int(), 0);

  // CreateByKey hands out a raw pointer, so the unique_ptr takes over deleting the cell.
  std::unique_ptr<Cell> a(Cell::CreateByKey(ec_ValAdjust::SKEY));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(static_cast<ec_ValAdjust*>(a.get())->Int(), -1);
  EXPECT_EQ(static_cast<ec_ValAdjust*>(a.get())->Count(), 2);
  std::unique_ptr<Cell> v(Cell::CreateByKey(ValType::SKEY));
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v->CellName(), "ValType");
  std::unique_ptr<Cell> r(Cell::CreateByKey(ec_ValRange::SKEY));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<ec_ValRange*>(r.get())->Count(), 4);
}

TEST_F(HndTest, ValueDrags) {
  // A pixel is 0.1 units, so a drag of dx = 0.5 is 5 pixels.
  RecordingViewport vp(2, 0.1);
  struct Case {
    const char* name;
    // With -2 the handle is built from the value tag alone; with -1 it has a type tag whose type
    // cell is left unset.
    int type;  // -2: no type tag
    int range;
    double mn, mx, down, dx;
    int gridMode;
    // hostDrag is the length the host reports. In grid mode 1 it replaces the mouse distance: from
    // 1, a drag of 0.3 with hostDrag 0.5 ends at 1.5.
    double gridValue, hostDrag, expect;
  };
  const double nan = std::nan("");
  // Some results traced: range 1 stops -3 at 0. With minimum 2 above maximum 1 the minimum wins in
  // both directions. On a grid of 0.05, 0.437 is 8.74 steps and rounds to 9, giving 0.45. An angle
  // drag of 0.53 is 5.3 pixels and lands on 5 whole degrees. A step of 0 or NaN leaves the length
  // unsnapped instead of dividing by it.
  const Case cases[] = {
      {"range 1", 1, 1, 0, 0, 0, -3, 0, 0, 0, 0},
      {"range 3, minimum above maximum, up", 1, 3, 2, 1, 0, 5, 0, 0, 0, 2},
      {"range 3, minimum above maximum, down", 1, 3, 2, 1, 0, -5, 0, 0, 0, 2},
      {"number at 0 dragged right", 0, 0, 0, 0, 0, 1, 0, 0, 0, -0.1},
      {"number at 1 dragged right", 0, 0, 0, 0, 1, 1, 0, 0, 0, 1.1},
      {"angle, one degree a pixel", 2, 0, 0, 0, 0, 0.5, 0, 0, 0, 5 * kDeg},
      {"angle stored in whole degrees", 2, 0, 0, 0, 0, 0.53, 0, 0, 0, 5 * kDeg},
      {"work-plane grid", 1, 0, 0, 0, 0, 0.437, 2, 0.05, 0, 0.45},
      {"host grid length", 1, 0, 0, 0, 1, 0.3, 1, 0, 0.5, 1.5},
      {"grid step 0", 1, 0, 0, 0, 0, 0.437, 2, 0, 0, 0.437},
      {"grid step NaN", 1, 0, 0, 0, 0, 0.437, 2, nan, 0, 0.437},
      {"no type tag is a distance", -2, 0, 0, 0, 0, 0.437, 2, 0.05, 0, 0.45},
      {"a type not set drags nothing", -1, 0, 0, 0, 7, 0.437, 0, 0, 0, 7},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Hnd> h;
    if (c.type == -2)
      h = std::make_unique<Hnd>(V3(), 0, *valueTag);
    else
      h = std::make_unique<Hnd>(*valueTag, *typeTag);
    // The type cell is shared by all cases, so it goes back to unset first; otherwise the case
    // with type -1 would inherit the type of the case before.
    Type().ResetDirt();
    if (c.type >= 0) *Type().TagAt(ValType::TAG_TYPE)->IntM() = c.type;
    *Type().TagAt(ValType::TAG_RANGE)->IntM() = c.range;
    h->val.minVal = c.mn;
    h->val.maxVal = c.mx;
    options.object->snapOptions.gridMode = c.gridMode;
    options.object->snapOptions.gridValue = c.gridValue;
    // Written before DownHnd, since the drag is added to the value the handle had at the press.
    Value() = c.down;
    h->DownHnd();
    TestEvent e;
    e.view = &vp;
    // The press lies off the origin, so a drag measured from 0 instead of from the press would be
    // 0.2 too long.
    e.pressVpt = Vec2<double>(0.2, 0);
    e.eventVpt = Vec2<double>(0.2 + c.dx, 0);
    e.hostDrag = c.hostDrag;
    // Refreshed right before the drag, so the dirty flag checked below comes from AdjustValue and
    // not from an earlier write.
    valueTag->Refresh();
    h->AdjustValue(e);
    EXPECT_NEAR(Value(), c.expect, 1e-12) << c.name;
    EXPECT_TRUE(std::isfinite(Value())) << c.name;
    // Two cases end where they began, the one held at 0 by range 1 and the one with an unset type;
    // for these the flag is left open.
    if (c.expect != c.down) {
      EXPECT_TRUE(valueTag->IsDirty()) << c.name;
    }
  }
}

TEST_F(HndTest, MissingTagsAreTolerated) {
  Hnd h(V3(1, 2, 3));
  RecordingViewport vp(2, 0.1);
  TestEvent e;
  e.eventVpt = Vec2<double>(5, 0);
  h.DownHnd();
  h.AdjustValue(e);
  h.DrawValue(vp);
  // With no type tag there is no range to apply, so the number comes back unclamped.
  EXPECT_EQ(h.val.SetValLimitDirt(-4), -4);
  EXPECT_TRUE(vp.texts.empty());
  // The normal comes from the pick; without one it is the zero vector, which a caller must not
  // normalise.
  EXPECT_EQ(h.CalcNorm(), V3());
  // A tag that goes with its node leaves the handle without a value.
  Hnd dead;
  {
    HCell other;
    dead.val.value = other.AddTag("Value", new DblCell());
    // Checked while the node is alive, so that the null after the block can be put down to the
    // node's end.
    ASSERT_NE(dead.val.ValP(), nullptr);
  }
  EXPECT_EQ(dead.val.ValP(), nullptr);
  dead.DownHnd();
  dead.AdjustValue(e);
  dead.DrawValue(vp);
  EXPECT_TRUE(vp.texts.empty());
}

TEST_F(HndTest, ValueTexts) {
  RecordingViewport vp(2, 0.1);
  Hnd h(V3(), 0, *valueTag);
  // A weight is shown without its sign and with two decimals here, so -1.23456 reads 1.23.
  Value() = -1.23456;
  h.val.type = typeTag;
  Type().SetWeightDirt(0);
  h.DrawValue(vp);
  Type().SetAngleDirt(0);
  Value() = kDeg * 30;
  h.DrawValue(vp);
  ASSERT_EQ(vp.texts.size(), 2u);
  EXPECT_EQ(vp.texts[0].text, "1.23");
  // The value text stands 30 pixels to the right of the handle's position and, as checked on the
  // second text, 10 less in pixel y.
  EXPECT_EQ(vp.texts[0].pix.x, vp.CalcPntWorldToPix(V3()).x + 30);
  EXPECT_EQ(vp.texts[1].text, "30 deg");
  EXPECT_EQ(vp.texts[1].pix.y, vp.CalcPntWorldToPix(V3()).y - 10);
  // A disabled handle adds no value text and its Draw returns false, so the count stays at 2.
  h.Disable();
  h.DrawValue(vp);
  EXPECT_FALSE(h.Draw(vp));
  EXPECT_EQ(vp.texts.size(), 2u);
}

TEST_F(HndTest, MovingKeepsTheViewDepth) {
  RecordingViewport vp(1, 0.1);  // looking along Y
  TestEvent e;
  e.view = &vp;
  e.snapOut = V3(4, 5, 6);
  Hnd h(V3(1, 2, 3));
  // Disabled on purpose: the move has to enable the handle again.
  h.Disable();
  h.MoveHnd(e);
  // Looking along Y, the snapped point's y of 5 says nothing reliable about depth, so the handle
  // keeps its own 2 and takes x and z.
  EXPECT_EQ(h.pos, V3(4, 2, 6));
  EXPECT_TRUE(h.enabled);
  // In perspective there is no fixed depth axis, and the handle takes the whole snapped point.
  vp.pAxis = 6;
  h.MoveHnd(e);
  EXPECT_EQ(h.pos, V3(4, 5, 6));
  // Copying takes both positions and a clone of the pick.
  h.pick.object = new EventPick<double>(1, V3(), V3(0, 0, 1), 0, 0);
  Hnd g;
  g.CopyPos(h);
  EXPECT_EQ(g.pos, h.pos);
  ASSERT_NE(g.pick.object, nullptr);
  // Each handle needs its own pick object; a shared pointer would leave the copy depending on the
  // source.
  EXPECT_NE(g.pick.object, h.pick.object);
  EXPECT_EQ(g.CalcNorm(), V3(0, 0, 1));
  g.Reset();
  EXPECT_EQ(g.pick.object, nullptr);
}

TEST_F(HndTest, HandleUnderTheMouse) {
  // The grip is 15 pixels, and 0.125 makes it exact in binary, so the cases can place a handle
  // precisely on the bound.
  RecordingViewport front(2, 0.125);  // grip size 1.875
  TestEvent e;
  e.view = &front;
  e.eventRay = BRay<double>(V3(), V3(0, 0, -1));
  struct Case {
    const char* name;
    e_PAxis view;
    V3 a, b;
    int rankA, rankB;
    bool disableA, killB;
    int expect;  // 0 a, 1 b, -1 none
    bool eye = false;  // the perspective view's eye at (0, 0, 5), looking along -z
  };
  // Rank goes before distance, and on equal ranks the earlier entry wins even when it is farther
  // away. The orthographic bounds hold per axis: an offset of (1.875, -1.875) is still inside,
  // though its length is about 2.65. In perspective 1.875 is already outside and 1.87 inside.
  const Case cases[] = {
      {"higher rank", 2, V3(0.1, 0, 0), V3(0.2, 0, 0), 0, 1, false, false, 1},
      {"first on equal ranks", 2, V3(0.2, 0, 0), V3(0.1, 0, 0), 0, 0, false, false, 0},
      {"ortho bounds inclusive", 2, V3(1.875, -1.875, 9), V3(1.9, 0, 0), 1, 0, false, false, 0},
      {"disabled skipped", 2, V3(), V3(1, 0, 0), 5, 0, true, false, 1},
      {"dead skipped", 2, V3(5, 0, 0), V3(), 0, 0, false, true, -1},
      {"perspective strict", 6, V3(1.875, 0, 0), V3(0, 1.87, 0), 1, 0, false, false, 1},
      {"behind the eye, whatever its rank", 6, V3(0, 0.1, 9), V3(0.2, 0, 0), 5, 0, false, false, 1, true},
      {"ortho: depth never counts", 2, V3(0, 0.1, 9), V3(0.2, 0, 0), 5, 0, false, false, 0, true},
  };
  for (const Case& c : cases) {
    front.pAxis = c.view;
    front.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
    // The camera ray points from the eye back towards the viewer, opposite to the looking
    // direction. With the eye at z = 5, a handle at z = 9 lies behind it.
    front.camRay = c.eye ? BRay<double>(V3(0, 0, 5), V3(0, 0, 1)) : BRay<double>();
    auto a = std::make_unique<Hnd>(c.a, c.rankA);
    auto b = std::make_unique<Hnd>(c.b, c.rankB);
    if (c.disableA) a->Disable();
    Container<SSlave<Hnd>> list;
    list.AddEmptyM(4) = a.get();
    list.AddEmptyM(4) = b.get();
    // Destroyed after it was listed, so the search meets an entry whose handle is gone.
    if (c.killB) b.reset();
    SSlave<Hnd> out;
    // Starts out filled, so a search that finds nothing has to empty it, as the dead-handle case
    // expects.
    out = a.get();
    Hnd::CalcSnapToHnd(out, list, e, e_AlignOblique);
    Hnd* want = c.expect == 0 ? a.get() : c.expect == 1 ? b.get() : nullptr;
    EXPECT_EQ(out.Obj(), want) << c.name;
  }
}

TEST_F(HndTest, NearestHandle) {
  RecordingViewport front(2, 0.1);
  TestEvent e;
  e.view = &front;
  e.eventRay = BRay<double>(V3(), V3(0, 0, -1));
  Ucs facing;
  facing.cs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
  facing.axis = 2;
  // The ground plane seen from the front is a line, so distances within it cannot be judged from
  // the mouse.
  Ucs edgeOn;
  edgeOn.cs = Ucs::GroundCSys();
  edgeOn.axis = 6;
  struct Case {
    const char* name;
    const Ucs* ucs;
    V3 a, b;
    int rankA, rankB;
    bool csA;
    int expect;
  };
  // Edge-on, the handle at (50, 0.2, 0) beats the one at (0.1, 1, 0), because 0.2 along the normal
  // is less than 1 and the 50 sideways is ignored. In the last case the coordinate-system handle
  // is just 0.3 beside the mouse ray but 5 off the plane, and it loses to the handle 1 away.
  const Case cases[] = {
      {"equal distances, higher rank", &facing, V3(1, 0, 0), V3(-1, 0, 0), 0, 2, false, 1},
      {"equal distances, the earlier", &facing, V3(1, 0, 0), V3(0, 1, 0), 0, 0, false, 0},
      {"no distance limit", &facing, V3(900, 0, 0), V3(0, 901, 0), 0, 0, false, 0},
      {"edge-on: along the plane normal", &edgeOn, V3(50, 0.2, 0), V3(0.1, 1, 0), 0, 0, false, 0},
      {"a coordinate-system handle measures in the plane", &facing, V3(0.3, 0, 5), V3(1, 0, 0), 0, 0, true, 1},
  };
  for (const Case& c : cases) {
    NearHnd a(c.a, c.rankA, c.csA), b(c.b, c.rankB);
    Container<SSlave<Hnd>> list;
    list.AddEmptyM(4) = &a;
    list.AddEmptyM(4) = &b;
    SSlave<Hnd> out;
    // Called with an empty reference each time, since a current handle could be kept without any
    // search.
    Hnd::CalcSnapToNearest(out, list, e, *c.ucs);
    EXPECT_EQ(out.Obj(), c.expect == 0 ? static_cast<Hnd*>(&a) : &b) << c.name;
  }
  // A current handle that is not a coordinate-system handle stays, whatever the mouse does.
  NearHnd a(V3(100, 0, 0), 0), b(V3(), 0);
  Container<SSlave<Hnd>> list;
  list.AddEmptyM(4) = &a;
  list.AddEmptyM(4) = &b;
  SSlave<Hnd> out;
  out = &a;
  Hnd::CalcSnapToNearest(out, list, e, facing);
  EXPECT_EQ(out.Obj(), &a);
  // Plain handles are grip-only: nothing qualifies and out stays empty.
  Hnd plain{V3()};
  Container<SSlave<Hnd>> plainList;
  plainList.AddEmptyM(4) = &plain;
  SSlave<Hnd> none;
  Hnd::CalcSnapToNearest(none, plainList, e, facing);
  EXPECT_EQ(none.Obj(), nullptr);
}

class RayHndTest : public HndTest {
 protected:
  // Declared before the object that is built on it, so it is destroyed after it.
  meshfix::FaceStore store;
  std::unique_ptr<GObj> obj;
  void SetUp() override {
    HndTest::SetUp();
    obj = std::make_unique<GObj>(store);
    // A unit square running counter-clockwise seen from +z; its first edge lies on the x axis, so
    // outward there is -y.
    AddPolygon(*obj, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    AddPolyline(*obj, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 3, 0)});
  }
  void TearDown() override {
    obj.reset();
    HndTest::TearDown();
  }
};

TEST_F(RayHndTest, PolygonEdge) {
  Value() = 0.5;
  Type().SetRadiusDirt(2);
  // The pick sits at 0.2 along the edge, yet the ray starts at the edge's middle, x = 0.5. The
  // value 0.5 then puts the handle half a unit outward.
  RayHnd h(PolPick<double>(0, 0, 0, -1, 0.2), *obj, *valueTag, *typeTag);
  EXPECT_NEAR(h.ray.origin.x, 0.5, 1e-12);
  EXPECT_NEAR(h.ray.dir.y, -1, 1e-12) << "outward";
  EXPECT_NEAR(h.pos.x, 0.5, 1e-12);
  EXPECT_NEAR(h.pos.y, -0.5, 1e-12);
  RecordingViewport vp(2, 0.1);
  TestEvent e;
  e.view = &vp;
  // The mouse ray passes x = 0.7, beside the handle's ray at x = 0.5. Just the position along that
  // ray counts, so y = -2 gives the value 2.
  e.eventRay = BRay<double>(V3(0.7, -2, 0), V3(0, 0, -1));
  h.MoveHnd(e);
  EXPECT_NEAR(Value(), 2, 1e-12) << "past the outside lengthens";
  EXPECT_NEAR(h.pos.y, -2, 1e-12);
  // This point would give -0.5, and the range cuts it to 0.
  e.eventRay = BRay<double>(V3(0.7, 0.5, 0), V3(0, 0, -1));
  h.MoveHnd(e);
  EXPECT_EQ(Value(), 0) << "range 1 stops at 0 on the inside";
  Value() = 1;
  e.eventRay = BRay<double>(V3(0.7, 0.5, 0), V3(0, 3, 0));
  h.MoveHnd(e);
  EXPECT_EQ(Value(), 1) << "a mouse ray along the ray keeps the value";
  // In perspective the mouse ray along +x crosses the handle's ray at (0.5, -1.5, 0): a value of 1.5
  // before the eye, none behind it.
  vp.pAxis = 6;
  for (const auto& [eyeX, want] : {std::pair{-2.0, 1.5}, std::pair{3.0, 1.0}}) {
    vp.camRay = BRay<double>(V3(eyeX, -1.5, 0), V3(-1, 0, 0));
    e.eventRay = BRay<double>(V3(eyeX + 1, -1.5, 0), V3(1, 0, 0));
    // Set anew for each eye, so a value of 1 afterwards means that the move was refused.
    Value() = 1;
    h.MoveHnd(e);
    EXPECT_NEAR(Value(), want, 1e-12) << "eye at x " << eyeX;
  }
  vp.pAxis = 2;
  // An invisible handle still draws one line in colour 0 and reports success, unlike a disabled
  // plain handle.
  h.SetInvisible(true);
  EXPECT_TRUE(h.Draw(vp));
  EXPECT_EQ(vp.CountLines(0), 1);
}

TEST_F(RayHndTest, CurveEndsAndOtherPicks) {
  Value() = 1;
  const Cur& cur = *obj->curs.curves.items[0];
  const BaseSegment<double>& s0 = *cur.segs.items[0];
  const BaseSegment<double>& s1 = *cur.segs.items[1];
  // The first segment runs along +x, so leaving the curve at its start means -x.
  RayHnd start(CurPick<double>(0, 0, 0, s0.StartT()), *obj, *valueTag, *typeTag);
  EXPECT_EQ(start.ray.origin, V3());
  EXPECT_LT(start.ray.dir.x, 0) << "out of the curve";
  EXPECT_LT(start.pos.x, 0);
  RayHnd end(CurPick<double>(0, 1, s1.Count() - 1, s1.EndT()), *obj, *valueTag, *typeTag);
  EXPECT_EQ(end.ray.origin, V3(2, 3, 0));
  EXPECT_GT(end.ray.dir.y, 0);
  // A pick inside the curve has no outward direction, so both ray and position stay zero.
  RayHnd middle(CurPick<double>(0, 0, -1, s0.MidT()), *obj, *valueTag, *typeTag);
  EXPECT_EQ(middle.ray.dir, V3());
  EXPECT_EQ(middle.pos, V3());
  // Index 7 is past the single polygon of the object; the handle must come out with a zero ray
  // instead of reading beyond the list.
  RayHnd past(PolPick<double>(7, 0, 0, -1, 0.5), *obj, *valueTag, *typeTag);
  EXPECT_EQ(past.ray.dir, V3());
}

}  // namespace

}  // namespace hnd_test
