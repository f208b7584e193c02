// The construction tool base: its tags, its frame inside the work plane, the frame from a host
// node, older files, the corner of a picked polygon, and the click and drag sequence.
#include "tools/framework/CsTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "GroundClicks.h"
#include "cells/ByteImage.h"
#include "cells/ExTag.h"
#include "cells/VecCells.h"
#include "document/LwScene.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/pick/EventPick.h"
#include "geometry/pick/GeomPick.h"
#include "mesh/MeshFixtures.h"
#include "support/PlainViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/ValType.h"
#include "view/CsHnd.h"
#include "view/UcsBut.h"

namespace cs_tool_test {

namespace {

using V3 = Vec3<double>;

// The world XY plane with its normal along +Z. Its J is +Y, while the tool frame worked out inside
// it has J = -Y, so a tool frame laid over this plane still differs from it in J.
const CSys<double> kFront{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0)};

// Gives the stored ray itself, in plane coordinates. A write through this reference goes past the
// tag, so a test that needs the tag marked as changed calls Dirty() on it separately.
BRay<double>& Ray(const CsTool& t) { return *t.ToolRay(); }
int Int(const CsTool& t, int i) { return t.TagAt(i)->Int(); }
void SetInt(CsTool& t, int i, int v) { *t.TagAt(i)->IntDirt() = v; }
// Looks a tag up by name inside the group cell that tag i holds. The result of FindTag is used as
// an index without a check, so the name has to exist in that group.
Tag* Sub(const CsTool& t, int i, const char* name) {
  HCell* c = static_cast<HCell*>(t.TagAt(i)->value.object);
  return c->TagAt(c->FindTag(name));
}

using CsToolTest = OptionsFixture;

// Pins the tag order as well as the default values. The TAG_ constants are used as positions in
// this list, so a tag inserted in the middle shifts the ones after it and shows up here.
TEST_F(CsToolTest, FreshToolAnswersTheGroundSystem) {
  CsTool t;
  const char* names[] = {"Fix",       "Phase",    "Def",  "WorkUcs", "ToolRayCs", "ToolRayBuff", "DepthType", "Depth",
                         "DepthButt", "OrientHV", "Area", "Clone",   "Step",      "StepDist",    "StepOffset"};
  ASSERT_EQ(t.tags.count, 15);
  int scratch = 0;
  for (int i = 0; i < 15; ++i) {
    EXPECT_STREQ(t.tags.items[i]->name.Text(), names[i]);
    EXPECT_EQ(CsTool::StatTagFind969(names[i], scratch), i);
  }
  // A name outside the list gives -1, which cannot be mistaken for position 0 ("Fix").
  EXPECT_EQ(CsTool::StatTagFind969("Mode", scratch), -1);
  EXPECT_EQ(Int(t, CsTool::TAG_PHASE), 0);
  EXPECT_EQ(t.DepthType(), -1);
  EXPECT_EQ(Int(t, CsTool::TAG_ORIENT_HV), -1);
  EXPECT_TRUE(static_cast<BoolCell*>(t.TagAt(CsTool::TAG_DEPTH_BUTT)->value.object)->value);
  EXPECT_EQ(static_cast<DblCell*>(t.TagAt(CsTool::TAG_DEPTH)->value.object)->value, 0);
  EXPECT_EQ(Ray(t).dir, V3(1, 0, 0));
  EXPECT_TRUE(t.tags.items[CsTool::TAG_STEP]->IsExTag());
  // Starts from a frame that is not the ground, so the comparison below proves that the output is
  // written even though the call returns false for want of a work plane.
  CSys<double> cs = kFront;
  EXPECT_FALSE(t.CalcToolCSys(cs));
  EXPECT_EQ(cs, Ucs::GroundCSys());
  EXPECT_FALSE(t.IsPhased());
  EXPECT_EQ(t.ConvHndPosLWtoUCS(nullptr), nullptr);

  // The defaults return after changes.
  SetInt(t, CsTool::TAG_PHASE, 3);
  // Changed directly, without marking the tag, and DefaultTags() still has to bring the direction
  // back to (1, 0, 0).
  Ray(t).dir = V3(0, 1, 0);
  t.DefaultTags();
  EXPECT_EQ(Int(t, CsTool::TAG_PHASE), 0);
  EXPECT_EQ(Ray(t).dir, V3(1, 0, 0));
}

// Follows the tool ray from plane coordinates to a world frame and back. The ray is stored
// relative to the work plane, so moving the plane carries the tool along, and the Modif calls have
// to convert world input before storing it.
TEST_F(CsToolTest, ToolFrameInsideTheWorkPlane) {
  CsTool t;
  t.WorkUcs()->Alloc(kFront);
  CSys<double> cs;
  ASSERT_TRUE(t.CalcToolCSys(cs));
  EXPECT_EQ(cs.I, V3(1, 0, 0));
  EXPECT_EQ(cs.J, V3(0, -1, 0)) << "y = x x z as written";
  EXPECT_EQ(cs.K, V3(0, 0, 1));

  // A direction too short to turn the tool is the plane's x-axis again.
  t.TagAt(CsTool::TAG_TOOL_RAY_CS)->Dirty();
  // Small but not zero, so the fallback depends on a length threshold and not on an exact zero
  // test. The stored ray is corrected too, not just the frame that is returned.
  Ray(t).dir = V3(5e-11, 0, 0);
  ASSERT_TRUE(t.CalcToolCSys(cs));
  EXPECT_EQ(Ray(t).dir, V3(1, 0, 0));
  EXPECT_EQ(cs.I, V3(1, 0, 0));

  // Moves and turns are kept in plane coordinates, the turn flattened into the plane.
  t.WorkUcs()->cs.O = V3(0, 0, 2);
  // With the plane at (0, 0, 2), the world point (1, 2, 2) is stored as (1, 2, 0).
  t.ToolCSysOriginModif(V3(1, 2, 2));
  EXPECT_EQ(Ray(t).origin, V3(1, 2, 0));
  // The part along the normal is dropped before the length is brought to 1: (0, 3, 4) becomes (0,
  // 3, 0) and then (0, 1, 0).
  t.ToolCSysINormModif(V3(0, 3, 4));
  EXPECT_EQ(Ray(t).dir, V3(0, 1, 0));
  ASSERT_TRUE(t.CalcToolCSys(cs));
  EXPECT_EQ(cs.O, V3(1, 2, 2));
  EXPECT_EQ(cs.I, V3(0, 1, 0));
  // Sets the origin and takes the direction from the second point. The difference (-2, 0, 5) is
  // flattened to (-2, 0, 0) and stored as (-1, 0, 0).
  t.ToolCSysOriginIPntModif(V3(0, 0, 2), V3(-2, 0, 7));
  EXPECT_EQ(Ray(t).origin, V3(0, 0, 0));
  EXPECT_EQ(Ray(t).dir, V3(-1, 0, 0));

  // Host handedness: only Z turns.
  CSys<double> platf;
  ASSERT_TRUE(t.CalcToolCSysPlatf(platf));
  ASSERT_TRUE(t.CalcToolCSys(cs));
  EXPECT_EQ(platf.I, cs.I);
  EXPECT_EQ(platf.J, cs.J);
  EXPECT_EQ(platf.K, cs.K * -1.0);
}

TEST_F(CsToolTest, WorkPlaneFromAHostFrameByMode) {
  CSys<double> host = kFront;
  host.O = V3(1, 2, 3);
  CSys<double> other = Ucs::GroundCSys();
  other.O = V3(7, 7, 7);
  struct Case {
    int mode;
    bool planeBefore;
    bool result;
    V3 origin;  // of the work plane afterwards
  };
  // Modes 0 and 1 take the host frame with or without an earlier plane, mode 2 only when there is
  // none, and mode 3 only when there is one. Modes 4 and 9 are refused. A refusal leaves an
  // existing plane at (7, 7, 7).
  const Case cases[] = {
      {0, false, true, V3(1, 2, 3)}, {0, true, true, V3(1, 2, 3)},  {1, false, true, V3(1, 2, 3)},
      {1, true, true, V3(1, 2, 3)},  {2, false, true, V3(1, 2, 3)}, {2, true, false, V3(7, 7, 7)},
      {3, false, false, V3()},       {3, true, true, V3(1, 2, 3)},  {4, false, false, V3()},
      {9, true, false, V3(7, 7, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " plane " << c.planeBefore);
    CsTool t;
    if (c.planeBefore) t.WorkUcs()->Alloc(other);
    EXPECT_EQ(t.SyncPlatfCSys(host, c.mode), c.result);
    // A refused sync must neither allocate a plane nor drop the one that was there.
    EXPECT_EQ(t.WorkUcs()->allocated, c.planeBefore || c.result);
    EXPECT_EQ(t.WorkUcs()->cs.O, c.origin);
  }
  // A tool placed off the plane's origin keeps its place on the host frame's origin.
  CsTool t;
  t.WorkUcs()->Alloc(other);
  Ray(t).origin = V3(1, 1, 0);
  ASSERT_TRUE(t.SyncPlatfCSys(host, 3));
  EXPECT_EQ(t.WorkUcs()->cs.O, V3(0, 1, 3));
  EXPECT_EQ(t.WorkUcs()->axis, 6) << "a plane off the world origin is a free plane";
  CSys<double> cs;
  ASSERT_TRUE(t.CalcToolCSys(cs));
  EXPECT_EQ(cs.O, V3(1, 2, 3));
  // A turned tool starts again at the plane's origin along its x-axis.
  Ray(t).dir = V3(0, 1, 0);
  // The offset (1, 1, 0) left by the sync above is lost together with the turn.
  ASSERT_TRUE(t.SyncPlatfCSys(host, 0));
  EXPECT_EQ(Ray(t).origin, V3());
  EXPECT_EQ(Ray(t).dir, V3(1, 0, 0));
}

TEST_F(CsToolTest, OlderFilesCarryTheDepthTypeAsBut2d) {
  // One record named "But2d" that holds the integer 1. The same bytes are imported twice with
  // different version arguments, so a different result can only come from the version.
  celltest::ByteImage data;
  data.I32(1).Record("But2d", IntCell::SKEY, celltest::ByteImage().I32(1), "5.203600");
  MemBlock m(11);
  celltest::Fill(m, data.b);
  MemBlockReader r(m);
  CsTool t;
  ASSERT_TRUE(t.Import(r, CsTool::BUT2D_VERSION));
  EXPECT_EQ(t.DepthType(), 1);
  // Newer data knows no "But2d": the record is skipped.
  MemBlock n(11);
  celltest::Fill(n, data.b);
  MemBlockReader r2(n);
  CsTool u;
  // Import still succeeds: an unknown record is passed over and is not an error, and the depth
  // type stays at its default of -1.
  ASSERT_TRUE(u.Import(r2, 5.3));
  EXPECT_EQ(u.DepthType(), -1);
}

class CornerTest : public OptionsFixture {
 protected:
  // A fixture member, so it outlives the GObj that the test body builds on it.
  meshfix::FaceStore store;
};

// The plane moves to the chosen corner while the tool stays put in the world. Since the tool ray
// is relative to the plane, its origin has to absorb the opposite move.
TEST_F(CornerTest, CornerChangeMovesThePlaneAndKeepsTheTool) {
  GObj obj(store);
  AddPolygon(obj, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 0), V3(0, 2, 0)});
  CsTool t;
  Ucs& u = *t.WorkUcs();
  u.Alloc(kFront);
  u.SetObjPick(obj, PolPick<double>(0, V3(1, 1, 0)));
  Ray(t).origin = V3(1, 1, 0);
  Tag& corner = *u.TagAt(Ucs::TAG_CORNER);
  corner.Refresh();
  *corner.IntDirt() = 2;  // right up
  // The plane goes from (0, 0, 0) to (4, 2, 0), so the tool origin becomes (1, 1, 0) - (4, 2, 0) =
  // (-3, -1, 0).
  u.RefreshCorn(t);
  EXPECT_FALSE(corner.IsDirty());
  EXPECT_EQ(u.cs.O, V3(4, 2, 0));
  EXPECT_EQ(Ray(t).origin, V3(-3, -1, 0)) << "the move in plane units, taken off the tool";
  CSys<double> cs;
  ASSERT_TRUE(t.CalcToolCSys(cs));
  EXPECT_EQ(cs.O, V3(1, 1, 0)) << "the tool stays where it was";

  // Without a polygon pick only the dirty state goes.
  u.pick.ResetObj();
  *corner.IntDirt() = 0;
  // The dirty state has to go even when there is no corner to move to, and the plane keeps its
  // last place.
  u.RefreshCorn(t);
  EXPECT_FALSE(corner.IsDirty());
  EXPECT_EQ(u.cs.O, V3(4, 2, 0));
}

// A construction tool with a pivot (moving every handle) and a second frame handle one unit along
// x; the first click raises its phase.
class TwoHndTool : public CsTool {
 public:
  SObject<Hnd> pivot, other;
  void FirstMouseClick(BEvent& e, Scene& scene) override {
    CsTool::FirstMouseClick(e, scene);
    SetPhase(1);
    const V3 p = e.CalcSnapOut();
    // The new handles are put straight into the object pointers below, so handles from an earlier
    // first click have to be released before that.
    pivot.ResetObj();
    other.ResetObj();
    pivot.object = new CsHnd(p, 0, *this, CsHnd::PIVOT);
    other.object = new CsHnd(p + V3(1, 0, 0), 0, *this, 0);
    // The list gets the same pointers that pivot and other hold, so a drag that moves the listed
    // handles is visible through those two members.
    hnds.AddEmptyM(16) = pivot.object;
    hnds.AddEmptyM(16) = other.object;
    // The pivot is the active handle after a first click. A test that wants to drag the other one
    // has to set hnd itself.
    hnd = pivot.object;
  }
  // False until the first click has made the handles.
  bool IsPivot() const override { return pivot.object != nullptr; }
  Hnd* PivotHnd() override { return pivot.object; }
};

using ClickTest = GroundClicks;

TEST_F(ClickTest, FirstAndNextClicks) {
  TwoHndTool t;
  At(V3(2, 0, 3));
  // MouseDown answers 7 for a first click and 8 for a next click. Which one it is depends on the
  // phase that FirstMouseClick raised.
  EXPECT_EQ(t.MouseDown(e, *scene), 7);
  EXPECT_EQ(t.WorkUcs()->cs, Ucs::GroundCSys()) << "a free view over empty space";
  CSys<double> cs;
  ASSERT_TRUE(t.CalcToolCSys(cs));
  EXPECT_EQ(cs.O, V3(2, 0, 3));
  ASSERT_TRUE(t.hnd.Obj());
  // One unit along x from the pivot at (2, 0, 3), which is exactly where the second handle lies.
  At(V3(3, 0, 3));
  EXPECT_EQ(t.MouseDown(e, *scene), 8);
  EXPECT_EQ(t.hnd.Obj(), t.other.object) << "the handle under the press";

  // Fix 0: a new first click turns the tool back to the plane's x-axis; Fix 1 keeps its turn.
  for (int fix : {0, 1}) {
    // Drops the phase, so the press below counts as a first click again. The turn has to come
    // after this.
    t.Reset();
    t.ToolCSysINormModif(V3(0, 0, 1));
    SetInt(t, CsTool::TAG_FIX, fix);
    At(V3(1, 0, 1));
    ASSERT_EQ(t.MouseDown(e, *scene), 7);
    EXPECT_EQ(Ray(t).dir, fix ? V3(0, 1, 0) : V3(1, 0, 0)) << fix;
  }
}

TEST_F(ClickTest, ShiftClickClonesOnlyWhenEnabled) {
  struct Case {
    int enabled, flags, cloned;
  };
  // Only enabled together with the shift flag clones. The other two rows take away one condition
  // at a time.
  for (const Case c : {Case{1, 1, 1}, Case{1, 0, 0}, Case{0, 1, 0}}) {
    TwoHndTool t;
    *Sub(t, CsTool::TAG_CLONE, "Enabled")->IntM() = c.enabled;
    At(V3(), c.flags);
    t.MouseDown(e, *scene);
    EXPECT_EQ(Sub(t, CsTool::TAG_CLONE, "Cloned")->Int(), c.cloned) << c.enabled << c.flags;
  }
}

TEST_F(ClickTest, DragWithTheFixRule) {
  struct Case {
    int fix;
    bool dragPivot;
    V3 pivot, other;  // afterwards; the drag goes by (0, 0, 2)
  };
  // With Fix 0 a handle other than the pivot moves alone. Fix 1 takes the pivot along, and
  // dragging the pivot moves both whatever Fix says.
  const Case cases[] = {{0, false, V3(0, 0, 0), V3(1, 0, 2)},
                        {1, false, V3(0, 0, 2), V3(1, 0, 2)},
                        {0, true, V3(0, 0, 2), V3(1, 0, 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fix " << c.fix << " pivot " << c.dragPivot);
    TwoHndTool t;
    At(V3());
    ASSERT_EQ(t.MouseDown(e, *scene), 7);
    SetInt(t, CsTool::TAG_FIX, c.fix);
    // Replaces the pivot that the first click left active. The target is then set relative to the
    // chosen handle, so the drag is (0, 0, 2) in either case.
    t.hnd = c.dragPivot ? t.pivot.object : t.other.object;
    At(t.hnd->pos + V3(0, 0, 2));
    EXPECT_EQ(t.MouseMove(e, *scene), 0);
    EXPECT_EQ(t.pivot.object->pos, c.pivot);
    EXPECT_EQ(t.other.object->pos, c.other);
    CSys<double> cs;
    t.CalcToolCSys(cs);
    EXPECT_EQ(cs.O, c.pivot) << "the origin follows the pivot";
  }
}

// A handle tied to a value either drives the value and stays in place, or follows the mouse and
// leaves the value alone. The loops run through the four combinations of the radius flag and
// shift.
TEST_F(ClickTest, AdjustableValuesDragWithoutSnapping) {
  HCell owner;
  Tag* value = owner.AddTag("Radius", new DistCell());
  Tag* type = owner.AddTag("Type", new ValType());
  ValType& vt = *static_cast<ValType*>(type->value.object);
  static_cast<DblCell*>(value->value.object)->value = 1;
  options.object->snapOptions.gridMode = 0;  // the drag's own length
  for (int adjust : {0, 1}) {
    for (int shift : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "adjust " << adjust << " shift " << shift);
      TwoHndTool t;
      At(V3());
      ASSERT_EQ(t.MouseDown(e, *scene), 7);
      Hnd h(V3(5, 0, 5), *value, *type);
      t.hnds.AddEmptyM(16) = &h;
      vt.SetRadiusDirt(adjust);
      t.hnd = &h;
      e.pressVpt = Vec2<double>(0, 0);
      e.eventVpt = Vec2<double>(0.5, 0);
      // The handle joined the tool after its MouseDown, so its value has to be told of the press
      // by hand.
      h.val.MouseDown();
      At(V3(9, 0, 9), shift);
      e.eventVpt = Vec2<double>(0.5, 0);
      t.MouseMove(e, *scene);
      // Only the radius flag without shift moves the handle. Otherwise the drag from 0 to 0.5 on
      // screen is added to the value: 1 + 0.5 = 1.5.
      const bool adjusted = adjust == 0 || shift == 1;
      EXPECT_DOUBLE_EQ(static_cast<DblCell*>(value->value.object)->value, adjusted ? 1.5 : 1);
      EXPECT_EQ(h.pos, adjusted ? V3(5, 0, 5) : V3(9, 0, 9));
      // The value belongs to owner, which outlives the passes, so without this the next pass would
      // start from 1.5.
      static_cast<DblCell*>(value->value.object)->value = 1;
    }
  }
}

TEST_F(ClickTest, WithoutAnEngineThePressStandsAsGiven) {
  scene->snap = static_cast<CSnap*>(nullptr);
  TwoHndTool t;
  At(V3(4, 1, 5));  // above the ground plane: an engine would have put it on the plane
  EXPECT_EQ(t.MouseDown(e, *scene), 7);
  CSys<double> cs;
  ASSERT_TRUE(t.CalcToolCSys(cs));
  EXPECT_EQ(cs.O, V3(4, 1, 5));
  ASSERT_TRUE(t.hnd.Obj());
  EXPECT_FALSE(t.hnd->pick.object) << "no engine, no best pick";
  // The height of 1 survives the drag as well: (4, 1, 5) moves to (4, 1, 6) without being put on a
  // plane.
  At(V3(4, 1, 5) + V3(0, 0, 1));
  EXPECT_EQ(t.MouseMove(e, *scene), 0);
  EXPECT_EQ(t.pivot.object->pos, V3(4, 1, 6));
}

TEST_F(ClickTest, RefreshMakesTheOriginDepthAndDepthButtons) {
  TwoHndTool t;
  // Puts the pivot at (1, 0, 0) and the other handle at (2, 0, 0), which is where the box maximum
  // of 2 comes from.
  At(V3(1, 0, 0));
  ASSERT_EQ(t.MouseDown(e, *scene), 7);
  t.Refresh();
  ASSERT_TRUE(t.originHnd.object);
  EXPECT_TRUE(t.originHnd.object->IsOriginHnd());
  EXPECT_FALSE(t.depthHnd.object) << "no depth";
  EXPECT_EQ(t.toolButs.buttons.count, 0);
  EXPECT_TRUE(t.planeBox.valid);
  EXPECT_EQ(t.planeBox.max.x, 2) << "the frame handles in plane coordinates";

  // From here there is a depth handle. Type 0 makes it but leaves it disabled, type 1 enables it,
  // and the default of -1 has none.
  SetInt(t, CsTool::TAG_DEPTH_TYPE, 0);
  t.Refresh();
  ASSERT_TRUE(t.depthHnd.object);
  EXPECT_FALSE(t.depthHnd.object->enabled) << "2D";
  EXPECT_EQ(t.toolButs.buttons.count, 2) << "2D and 3D";
  SetInt(t, CsTool::TAG_DEPTH_TYPE, 1);
  // Refresh runs repeatedly, so it must not add the two buttons again.
  t.Refresh();
  EXPECT_TRUE(t.depthHnd.object->enabled);
  EXPECT_EQ(t.toolButs.buttons.count, 2) << "made once";

  // Reset: phase 0, the plane to the host's work plane, the tool's own handles gone.
  t.Reset();
  EXPECT_FALSE(t.IsPhased());
  EXPECT_FALSE(t.originHnd.object);
  EXPECT_FALSE(t.depthHnd.object);
}

}  // namespace

namespace {

TEST_F(CsToolTest, SetUpButtonsAndStepLinks) {
  CsTool t;
  HCell options;
  Tag* fix = options.AddTag("Fix", new IntCell());
  Tag* step = options.AddTag("Step", new IntCell());
  Tag* dist = options.AddTag("StepDist", new DistCell());
  *fix->IntM() = 1;
  t.IniFix(*fix);
  EXPECT_EQ(Int(t, CsTool::TAG_FIX), 1) << "Fix takes the option's value";
  t.IniDefBut();
  // The pair is column first, then row: (3, 2) ends up as col 3 and row 2.
  t.SetStepSnap(*step, *dist, Vec2<int>(3, 2));
  ASSERT_EQ(t.toolButs.buttons.count, 3);
  EXPECT_STREQ(t.butFix.Obj()->label.Text(), "FIX");
  EXPECT_EQ(t.butFix.Obj()->row, 2);
  EXPECT_EQ(t.butFix.Obj()->col, 4);
  // The buttons stand in the order of the calls above: FIX, DEF, then the step button at index 2.
  const UcsBut& s = *t.toolButs.buttons.items[2];
  EXPECT_EQ(s.tag.Obj(), step);
  EXPECT_EQ(s.row, 2);
  EXPECT_EQ(s.col, 3);
  EXPECT_TRUE(s.shown);
  // The tool's tag points at the option's own tag and holds no copy of the distance.
  EXPECT_EQ(static_cast<ExTag*>(t.tags.items[CsTool::TAG_STEP_DIST])->target.Obj(), dist);

  // Without a shape the DEF button is hidden at the refresh.
  t.WorkUcs()->Alloc(kFront);
  SetInt(t, CsTool::TAG_PHASE, 1);
  // Forced on, so that finding it hidden afterwards proves the refresh did it.
  t.butDef.Obj()->shown = true;
  t.Refresh();
  EXPECT_FALSE(t.butDef.Obj()->shown);
}

}  // namespace

namespace {

// Checks who gets a press first: the group buttons, then the work-plane buttons, and only then the
// first or next click.
TEST_F(ClickTest, ButtonsTakeThePressBeforeTheClicks) {
  TwoHndTool t;
  Tag* flag = t.AddTag("Flag", new IntCell());
  PlainViewport vp(1, 0.5);
  vp.viewBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(100, 100));
  e.view = &vp;
  t.buttons.first->AddBut(new BoolBut("x", *flag, Vec2<int>(0, 0)), 1);
  e.eventVpt = e.pressVpt = Vec2<double>(90, 10);
  At(V3(1, 0, 1));
  EXPECT_EQ(t.MouseDown(e, *scene), 2) << "a group button";
  EXPECT_FALSE(t.IsPhased()) << "no click";
  EXPECT_FALSE(t.WorkUcs()->allocated);
  // Ends the press on the group button before the next one starts.
  t.MouseUp(e, *scene);

  // While phased a work-plane button takes the press: 0, and no next click.
  e.eventVpt = e.pressVpt = Vec2<double>(-500, -500);
  ASSERT_EQ(t.MouseDown(e, *scene), 7);
  t.Refresh();
  HCell options;
  Tag* fix = options.AddTag("Fix", new IntCell());
  t.IniFix(*fix);
  VectorArray<Vec3<double>, double> pts;
  ASSERT_TRUE(t.butFix.Obj()->GenerateFrame(pts, vp));
  V3 c;
  // The mean of the four frame corners is the middle of the button, so the press lands inside it
  // wherever the button is laid out.
  for (int k = 0; k < 4; ++k) c += pts.items[k] * 0.25;
  At(c);
  // A next click would have answered 8.
  EXPECT_EQ(t.MouseDown(e, *scene), 0);
  EXPECT_EQ(Int(t, CsTool::TAG_FIX), 1) << "toggled";
  EXPECT_EQ(t.toolButs.selected, 0);
  EXPECT_FALSE(t.hnd.Obj()) << "no next click";
}

}  // namespace

}  // namespace cs_tool_test
