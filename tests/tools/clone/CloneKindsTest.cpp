// The point and array clone kinds: their tags, the point clone's handle and random rules, and
// the grid placement of the array clone for its spacing modes, with drift, zipper and flat
// sources.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "support/CountingRandom.h"
#include "tools/clone/ArrayCloneObj.h"
#include "tools/clone/ArrayTool.h"
#include "tools/clone/PointCloneObj.h"
#include "tools/framework/Constr.h"
#include "tools/framework/GroundClicks.h"
#include "tools/framework/VectorTool.h"
#include "tools/library/BShapeLibrary.h"

namespace clone_kinds_test {

namespace {

using V3 = Vec3<double>;

void SetInt(HCell* node, int i, int v) { *node->TagAt(i)->IntDirt() = v; }
// The assignment goes straight to the cell and bypasses the tag, so the tag is marked dirty
// separately.
void SetDbl(HCell* node, int i, double v) {
  node->TagAt(i)->Dirty();
  TagValueAs<DblCell>(*node, i)->value = v;
}

// Shared ground for both clone kinds. SourceBox fills the element store the clone reads, Press
// sends a click through the object, and CopyCorners reads the placed copies back. The box has to
// come before the press where the first click takes sizes from the source.
class CloneKinds : public GroundClicks {
 protected:
  LwElements el;

  // The source frame's box [lo, hi] as eight points of the store, with one polygon.
  void SourceBox(const CloneObj& obj, const V3& lo, const V3& hi) {
    // The corners are given in the source frame but stored in world coordinates, so the box keeps
    // its measures along the source's own axes whatever their directions.
    const CSys<double> f = obj.SrcFrame();
    for (int k = 0; k < 8; ++k) {
      V3 w;
      // The bits of k choose the corner: bit 0 is X, bit 1 is Y and bit 2 is Z, so k = 5 gives
      // (hi.x, lo.y, hi.z).
      f.CalcPntCsToWorld(w, (k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
      el.inPnts.Add(w, 8);
    }
    auto* pol = new DynamicArray<int>();
    // The order 0, 1, 3, 2 walks round the face at lo.z; 0, 1, 2, 3 would cross itself. The
    // indices count from the start of the store, so call this once, on an empty store.
    for (int k : {0, 1, 3, 2}) pol->Add(k, 4);
    el.inElems.AddOwned(pol, 1);
  }
  // A press at p through the object's Mouse; its answer.
  int Press(CloneObj& obj, const V3& p) {
    LwEvent& ev = scene->event;
    // Kind and flags are cleared so that nothing from an earlier event affects this press.
    ev.kind = 0;
    ev.flags = 0;
    ev.snapOut = p;
    // The ray starts 5 above p and runs straight down through it, so it agrees with the snapped
    // point.
    ev.eventRay = BRay<double>(p + V3(0, 5, 0), V3(0, -1, 0));
    return obj.Mouse(*scene);
  }
  // The smallest corner of each copy of an eight-point source, in the object's frame.
  static std::vector<V3> CopyCorners(const CloneObj& obj) {
    std::vector<V3> out;
    const auto& p = obj.refs.positions;
    // Copies are told apart only by position, eight points at a time, so the source must have
    // exactly eight points. A shorter remainder is ignored.
    for (int c = 0; c + 8 <= p.count; c += 8) {
      V3 m = p.items[c];
      for (int k = 1; k < 8; ++k) {
        const V3& q = p.items[c + k];
        // The minimum is taken per coordinate, so for a turned copy it is the corner of its
        // bounding box and need not be one of its points.
        m = V3(std::min(m.x, q.x), std::min(m.y, q.y), std::min(m.z, q.z));
      }
      out.push_back(m);
    }
    return out;
  }
};

// ---------------------------------------------------------------- point clone

class PointClone : public CloneKinds {
 protected:
  std::unique_ptr<PointCloneObj> obj;
  void SetUp() override {
    CloneKinds::SetUp();
    obj = std::make_unique<PointCloneObj>(el, new BShapeLibrary());
    obj->IniObj();
  }
  void TearDown() override {
    // The object is released first, while everything the base fixture set up still exists.
    obj.reset();
    CloneKinds::TearDown();
  }
  PointCloneOpt* D() { return obj->Data(); }
};

TEST_F(PointClone, TagsDefaultsAndTheOptionsLink) {
  const char* names[] = {"SetSuggest", "UV", "Src", "Rail", "Rand", "Coll", "Boolean", "VecT", "Data", "Pan"};
  ASSERT_EQ(obj->tags.count, 10);
  for (int i = 0; i < 10; ++i) EXPECT_STREQ(obj->TagAt(i)->name.Text(), names[i]);
  EXPECT_TRUE(obj->IsTool());
  EXPECT_EQ(obj->Tool(), obj->VecT());
  EXPECT_NE(obj->PanelM(), nullptr);
  obj->AllocTags();
  EXPECT_EQ(obj->tags.count, 10);
  EXPECT_EQ(obj->VecT()->Mode(), 0) << "RotHnd 0 at the start";

  // Data starts from the options tree's "PointClone"; RotHnd on there starts the tool in mode 1.
  Tag* child = CloneOptChild("PointClone");
  // The options tree is edited after obj was initialised, so only the object created below can
  // pick up these values.
  ASSERT_NE(child, nullptr);
  SetDbl(TagValueAs<HCell>(child), PointCloneOpt::TAG_RAND_SCALE, 0.25);
  SetInt(TagValueAs<HCell>(child), PointCloneOpt::TAG_ROT_HND, 1);
  PointCloneObj other(el, nullptr);
  other.IniObj();
  // In these reads the last argument differs from the expected value, so getting that argument
  // back would fail the check.
  EXPECT_EQ(OptTagDbl(other.Data(), PointCloneOpt::TAG_RAND_SCALE, 0), 0.25);
  EXPECT_EQ(other.VecT()->Mode(), 1);
  // The defaults are fixed values: the scale becomes 0, not the 0.25 now in the options tree.
  obj->DefaultTags();
  EXPECT_EQ(OptTagDbl(D(), PointCloneOpt::TAG_RAND_SCALE, 1), 0);
}

TEST_F(PointClone, RotateHandleSwitchesTheToolModeAndClearsTheRandomTurn) {
  SourceBox(*obj, V3(0, 0, 0), V3(1, 1, 1));
  Press(*obj, V3(2, 0, 3));
  ASSERT_TRUE(obj->VecT()->IsPhased());
  // The random turn is set together with the switch to the handle, so the refresh that changes the
  // mode has a value to clear.
  SetDbl(D(), PointCloneOpt::TAG_RAND_ROT, 0.5);
  SetInt(D(), PointCloneOpt::TAG_ROT_HND, 1);
  obj->Refresh();
  EXPECT_EQ(obj->VecT()->Mode(), 1);
  EXPECT_EQ(OptTagDbl(D(), PointCloneOpt::TAG_RAND_ROT, -1), 0);

  // The previous refresh zeroed the turn, so it is set again to show that switching the handle off
  // does not clear it.
  SetDbl(D(), PointCloneOpt::TAG_RAND_ROT, 0.5);
  SetInt(D(), PointCloneOpt::TAG_ROT_HND, 0);
  obj->Refresh();
  EXPECT_EQ(obj->VecT()->Mode(), 0);
  EXPECT_EQ(OptTagDbl(D(), PointCloneOpt::TAG_RAND_ROT, -1), 0.5) << "off leaves the turn";

  // Negative amounts refresh to 0.
  SetDbl(D(), PointCloneOpt::TAG_RAND_ROT, -0.5);
  SetDbl(D(), PointCloneOpt::TAG_RAND_SCALE, -1);
  obj->Refresh();
  EXPECT_EQ(OptTagDbl(D(), PointCloneOpt::TAG_RAND_ROT, -1), 0);
  EXPECT_EQ(OptTagDbl(D(), PointCloneOpt::TAG_RAND_SCALE, -1), 0);
}

TEST_F(PointClone, RotateHandleBeforeTheFirstClickBuildsNothing) {
  SourceBox(*obj, V3(0, 0, 0), V3(1, 1, 1));
  SetInt(D(), PointCloneOpt::TAG_ROT_HND, 1);
  obj->Refresh();
  EXPECT_EQ(obj->VecT()->Mode(), 1);
  EXPECT_FALSE(obj->VecT()->IsPhased()) << "no copy at the world origin before a click";
  Press(*obj, V3(2, 0, 3));
  EXPECT_TRUE(obj->VecT()->IsPhased());
  EXPECT_TRUE(obj->VecT()->dirHnd.object == nullptr) << "mode 1 shows its direction at the second click";
}

TEST_F(PointClone, PivotConstraintFollowsTheSource) {
  SourceBox(*obj, V3(0, 0, 0), V3(2, 2, 2));
  Press(*obj, V3(4, 0, 4));
  obj->VecT()->Refresh();
  ASSERT_TRUE(obj->VecT()->originHnd.object && obj->VecT()->pivotHnd.object);
  obj->Dirty();
  obj->Refresh();
  const Constr* c = obj->VecT()->pivotHnd.object->constr.object;
  ASSERT_NE(c, nullptr);
  // The key confirms the constraint's type before the unchecked cast in the next check.
  ASSERT_EQ(c->CellSKey(), PivConstr::SKEY);
  EXPECT_EQ(static_cast<const PivConstr*>(c)->pivot.Obj(), obj->VecT()->originHnd.object);
  V3 pivot;
  ASSERT_TRUE(obj->CalcSrcPivot(pivot));
  EXPECT_EQ(obj->VecT()->originHnd.object->pos, pivot) << "the origin handle on the source pivot";

  // The constraint already exists at this point, so the refresh has to remove it rather than
  // merely not create one.
  SetInt(obj->Src(), CloneSrcOpt::TAG_TYPE, 1);
  obj->Refresh();
  EXPECT_EQ(obj->VecT()->pivotHnd.object->constr.object, nullptr) << "a library source: no constraint";
}

TEST_F(PointClone, OneCopyWithItsOwnRandomTurnAndScale) {
  SourceBox(*obj, V3(0, 0, 0), V3(2, 1, 1));
  Press(*obj, V3(0, 0, 0));
  // The clone object's Rand settings play no part.
  SetInt(obj->Rand(), CloneRandOpt::TAG_ENABLED, 1);
  SetDbl(obj->Rand(), CloneRandOpt::TAG_SCALE, 0.5);
  obj->Refresh();
  SeededSeam seam(7);
  obj->ResetGeom();
  obj->AllocClone(snap.get(), 1e-6);
  EXPECT_EQ(CountingRandom::draws, 0);
  ASSERT_EQ(obj->refs.positions.count, 8);
  // The copy without turn or scale is kept as the reference that the random copy is compared with,
  // point by point.
  std::vector<V3> plain(obj->refs.positions.items, obj->refs.positions.items + 8);

  const double rot = 0.75, s = 0.2;
  SetDbl(D(), PointCloneOpt::TAG_RAND_ROT, rot);
  SetDbl(D(), PointCloneOpt::TAG_RAND_SCALE, s);
  obj->Refresh();
  SeededSeam again(11);
  // The replay uses the same seed as the seam, so its values match the clone's draws one for one.
  // The order is part of the check: first the turn, then the scale.
  CountingRandom::Replay replay(11);
  // A draw from 0 to 1 maps to -rot to +rot; 0.25 would give 1.5 * 0.25 - 0.75 = -0.375.
  const double angle = 2 * rot * replay.Next() - rot;
  // The factor runs from 1 - s to 1 + s; with s = 0.2 a draw of 0.25 would give 0.8 + 0.1 = 0.9.
  const double f = (1 - s) + 2 * s * replay.Next();
  obj->ResetGeom();
  obj->AllocClone(snap.get(), 1e-6);
  EXPECT_EQ(CountingRandom::draws, 2);
  ASSERT_EQ(obj->refs.positions.count, 8) << "one copy";
  for (int k = 0; k < 8; ++k) {
    const V3& q = obj->refs.positions.items[k];
    const V3& p = plain[k];
    // A turn about Z keeps heights and distances from the axis, so both may change only by the
    // scale factor.
    EXPECT_NEAR(q.z, f * p.z, 1e-9);
    EXPECT_NEAR(std::hypot(q.x, q.y), f * std::hypot(p.x, p.y), 1e-9);
    // Points close to the axis have no reliable direction and are skipped. For the others,
    // remainder folds the difference of the two angles into -pi to pi, so crossing the atan2 seam
    // does no harm. Absolute values are compared, which leaves the sense of the turn unchecked.
    if (std::hypot(p.x, p.y) > 0.1)
      EXPECT_NEAR(std::abs(std::remainder(std::atan2(q.y, q.x) - std::atan2(p.y, p.x), 2 * M_PI)), std::abs(angle),
                  1e-9);
  }
}

// ---------------------------------------------------------------- array clone

class ArrayClone : public CloneKinds {
 protected:
  std::unique_ptr<ArrayCloneObj> obj;
  void SetUp() override {
    CloneKinds::SetUp();
    obj = std::make_unique<ArrayCloneObj>(el, new BShapeLibrary());
    obj->IniObj();
  }
  void TearDown() override {
    obj.reset();
    CloneKinds::TearDown();
  }
  ArrayCloneOpt* D() { return obj->Data(); }
  ArrayTool* T() { return obj->ArrT(); }
  // Refresh, then the placement as a build runs it.
  std::vector<V3> Place() {
    // Refresh comes first because it corrects settings the placement uses, such as raising counts
    // below 1 to 1.
    obj->Refresh();
    // CopyCorners reads everything in refs, so copies from an earlier placement have to go first.
    obj->ResetGeom();
    obj->AllocClone(snap.get(), 1e-6);
    return CopyCorners(*obj);
  }
};

TEST_F(ArrayClone, TagsLinksAndCounts) {
  const char* names[] = {"SetSuggest", "UV", "Src", "Rail", "Rand", "Coll", "Boolean", "ArrT", "Data", "Pan"};
  ASSERT_EQ(obj->tags.count, 10);
  for (int i = 0; i < 10; ++i) EXPECT_STREQ(obj->TagAt(i)->name.Text(), names[i]);
  EXPECT_FALSE(TagValueAs<BoolCell>(*T(), CsTool::TAG_DEPTH_BUTT)->value) << "no depth button";
  EXPECT_FALSE(obj->IsBoundX());
  // This single setting binds all three axes.
  SetInt(D(), ArrayCloneOpt::TAG_SPACING, 1);
  EXPECT_TRUE(obj->IsBoundX() && obj->IsBoundY() && obj->IsBoundZ());

  // A count typed as 0 reads 1 after the refresh; CountZ drives the depth type.
  SetInt(D(), ArrayCloneOpt::TAG_COUNT_X, 0);
  SetInt(D(), ArrayCloneOpt::TAG_COUNT_Z, 3);
  obj->Refresh();
  EXPECT_EQ(D()->TagAt(ArrayCloneOpt::TAG_COUNT_X)->Int(), 1);
  EXPECT_EQ(T()->DepthType(), 1);
  SetInt(D(), ArrayCloneOpt::TAG_COUNT_Z, -2);
  obj->Refresh();
  EXPECT_EQ(D()->TagAt(ArrayCloneOpt::TAG_COUNT_Z)->Int(), 1);
  EXPECT_EQ(T()->DepthType(), 0);
  Tag* child = CloneOptChild("ArrayClone");
  ASSERT_NE(child, nullptr);
  SetInt(TagValueAs<HCell>(child), ArrayCloneOpt::TAG_COUNT_Y, 5);
  ArrayCloneObj other(el, nullptr);
  other.IniObj();
  EXPECT_EQ(OptTagInt(other.Data(), ArrayCloneOpt::TAG_COUNT_Y, 0), 5) << "from the options tree";
}

TEST_F(ArrayClone, FirstClickSizesTheGridToTouchingCopies) {
  SourceBox(*obj, V3(0, 0, 0), V3(2, 1, 0));
  EXPECT_EQ(Press(*obj, V3(0, 0, 0)), 7);
  // The size is the count times the source's extent: 3 * 2 = 6 along X and 3 * 1 = 3 along Y.
  EXPECT_EQ(T()->SizeX(), 6);
  EXPECT_EQ(T()->SizeY(), 3);
  EXPECT_EQ(OptTagDbl(T(), CsTool::TAG_DEPTH, -1), 0) << "a flat source";
  const std::vector<V3> corners = Place();
  ASSERT_EQ(corners.size(), 9u);
  // Copies are stored with X as the outer loop and Y as the inner one. Three pivots across 6 and 3
  // give steps of 3 and 1.5.
  int k = 0;
  for (double x : {0.0, 3.0, 6.0})
    for (double y : {0.0, 1.5, 3.0}) {
      // The pivot (the box's centre at its base) sits on the grid point.
      EXPECT_NEAR(corners[k].x, x - 1, 1e-9) << k;
      EXPECT_NEAR(corners[k].y, y - 0.5, 1e-9) << k;
      ++k;
    }
  // A size already set is kept by a later first click.
  SetDbl(T(), ArrayTool::TAG_SIZE_X, 5);
  // Without the reset the next press would not be a first click, and the sizing rule would go
  // untested.
  T()->Reset();
  EXPECT_EQ(Press(*obj, V3(0, 0, 0)), 7);
  EXPECT_EQ(T()->SizeX(), 5);
}

TEST_F(ArrayClone, GridPlacementByMode) {
  SourceBox(*obj, V3(0, 0, 0), V3(2, 1, 0));
  ASSERT_EQ(Press(*obj, V3(0, 0, 0)), 7);
  struct Case {
    const char* name;
    // With spacing 0 the pivots span the size; with 1 the copies' boxes do. Priority 1 derives the
    // count from the gap instead of using the typed count. Scaling then decides how the remainder
    // is absorbed: 1 resizes the copies, 0 rewrites the size.
    int spacing, priority, scaling;
    double sizeX, sizeY, depth, gapX, gapZ, driftX;
    int zipper, countX, countZ;
    std::vector<double> xs;  // the first row's copy corners along X
    double rewrittenX;       // SizeX after the placement
    double scaleX;           // the copies' width over the source's
    int copies;
    double row1Shift;        // row 1's corner minus row 0's along X
  };
  // Far more copies of width 2 would fit than an int can count. The expected result is no copies
  // and an unchanged size.
  const double big = 1e300;
  // Pivot spacing steps 6 / 2 = 3 from -1, half a width before the pivot; bound spacing steps (10
  // - 2) / 2 = 4 from 0. Gap first takes four copies: snapped, the size becomes 4 * 2 + 3 * 1 =
  // 11; scaled, the width becomes (10 - 3) / 4 = 1.75, which is 7/8 of 2, and the step 2.75. Drift
  // 0.5 of a step of 3 shifts row 1 by 1.5. The flat source with gap 0.5 in depth 2 gives 2 / 0.5
  // + 1 = 5 layers.
  for (const Case& c : {
           Case{"pivot spacing", 0, 0, 1, 6, 3, 0, 0, 0, 0, 1, 3, 1, {-1, 2, 5}, 6, 1, 9, 0},
           Case{"bound, counts kept", 1, 0, 1, 10, 3, 0, 0, 0, 0, 1, 3, 1, {0, 4, 8}, 10, 1, 9, 0},
           Case{"gap first, snapped", 1, 1, 0, 10, 1, 0, 1, 0, 0, 1, 3, 1, {0, 3, 6, 9}, 11, 1, 4, 0},
           Case{"gap first, scaled", 1, 1, 1, 10, 1, 0, 1, 0, 0, 1, 3, 1, {0, 2.75, 5.5, 8.25}, 10, 7.0 / 8, 4, 0},
           Case{"brick", 0, 0, 1, 6, 3, 0, 0, 0, 0.5, 1, 3, 1, {-1, 2, 5}, 6, 1, 9, 1.5},
           Case{"drift on every row", 0, 0, 1, 6, 3, 0, 0, 0, 0.5, 0, 3, 1, {-1, 2, 5}, 6, 1, 9, 1.5},
           Case{"negative size, gap first", 1, 1, 1, -10, 3, 0, 0, 0, 0, 1, 3, 1, {}, -10, 1, 0, 0},
           Case{"flat source, one layer", 1, 1, 1, 2, 1, 1, 0, 0, 0, 1, 3, 3, {0}, 2, 1, 1, 0},
           Case{"flat source with a gap, unscaled", 1, 1, 1, 2, 1, 2, 0, 0.5, 0, 1, 3, 3, {0}, 2, 1, 5, 0},
           Case{"a count beyond an int", 1, 1, 1, big, 1, 0, 0, 0, 0, 1, 3, 1, {}, big, 1, 0, 0},
       }) {
    // One object serves all cases, so every setting that varies is written each time. CountY is
    // not among them and keeps its 3.
    SetInt(D(), ArrayCloneOpt::TAG_SPACING, c.spacing);
    SetInt(D(), ArrayCloneOpt::TAG_PRIORITY, c.priority);
    SetInt(D(), ArrayCloneOpt::TAG_SCALING, c.scaling);
    SetInt(D(), ArrayCloneOpt::TAG_COUNT_X, c.countX);
    SetInt(D(), ArrayCloneOpt::TAG_COUNT_Z, c.countZ);
    SetDbl(D(), ArrayCloneOpt::TAG_GAP_X, c.gapX);
    SetDbl(D(), ArrayCloneOpt::TAG_GAP_Z, c.gapZ);
    SetDbl(D(), ArrayCloneOpt::TAG_DRIFT_X, c.driftX);
    SetInt(D(), ArrayCloneOpt::TAG_ZIPPER, c.zipper);
    // The placement can rewrite SizeX, as the snapped case does, so the size has to be set again
    // for each case.
    SetDbl(T(), ArrayTool::TAG_SIZE_X, c.sizeX);
    SetDbl(T(), ArrayTool::TAG_SIZE_Y, c.sizeY);
    SetDbl(T(), CsTool::TAG_DEPTH, c.depth);
    const std::vector<V3> corners = Place();
    ASSERT_EQ(int(corners.size()), c.copies) << c.name;
    EXPECT_EQ(T()->SizeX(), c.rewrittenX) << c.name;
    // Cases without copies have an empty xs, and the division below would be by zero.
    if (c.copies == 0) continue;
    // X is the outer loop, so the copies of one X step lie together: 9 copies over 3 steps make 3
    // each, and copy i * perColumn opens step i.
    const int perColumn = c.copies / int(c.xs.size());
    for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(corners[i * perColumn].x, c.xs[i], 1e-9) << c.name << " " << i;
    const auto& p = obj->refs.positions;
    // A flat source has zero thickness, so a scale worked out by dividing by it would show up here
    // as a value that is not finite.
    for (int k = 0; k < p.count; ++k)
      ASSERT_TRUE(std::isfinite(p.items[k].x + p.items[k].y + p.items[k].z)) << c.name << " " << k;
    double lo = p.items[0].x, hi = lo;
    // The first eight points are the first copy; their extent along X is its width, compared with
    // the source's 2.
    for (int k = 1; k < 8; ++k) lo = std::min(lo, p.items[k].x), hi = std::max(hi, p.items[k].x);
    EXPECT_NEAR(hi - lo, 2 * c.scaleX, 1e-9) << c.name;
    // Copies 1 and 2 are the next rows where the grid has three rows. In the flat case with five
    // copies they are layers instead, and the expected shift is 0 either way.
    if (perColumn >= 3) {
      EXPECT_NEAR(corners[1].x - corners[0].x, c.row1Shift, 1e-9) << c.name;
      // With zipper on, row 2 returns to row 0's position; with it off the drift adds up, here to
      // 2 * 1.5 = 3.
      EXPECT_NEAR(corners[2].x - corners[0].x, c.zipper ? 0 : 2 * c.row1Shift, 1e-9) << c.name << ": row 2";
    }
  }
}

}  // namespace

}  // namespace clone_kinds_test
