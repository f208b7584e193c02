// The whole stair build: heights kept consistent, plan curves of a 2D tool, rails and beams.
#include <gtest/gtest.h>

#include <cmath>

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "geometry/curves/Cur.h"
#include "geometry/surfaces/NSurf.h"
#include "host/LwElements.h"
#include "support/SnapFixtures.h"
#include "tools/construction/RectTool.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StepsOpt.h"

namespace stair_build_test {

using V3 = Vec3<double>;
constexpr double kTol = 1e-6;

class StairBuild : public OptionsFixture {
 protected:
  SObject<HCell> holder;
  Tag* stepsTag = nullptr;
  Tag* heightTag = nullptr;
  SObject<LwElements> elements;
  SObject<Stair> stair;
  RailingOpt railing;
  void SetUp() override {
    OptionsFixture::SetUp();
    holder.object = new HCell();
    stepsTag = holder.object->AddTag("Steps", new StepsOpt());
    heightTag = holder.object->AddTag("Height", new DistCell());
    elements.object = new LwElements();
    stair.object = new Stair(*elements.object, *stepsTag);
  }
  void TearDown() override {
    stair.ResetObj();
    elements.ResetObj();
    holder.ResetObj();
    OptionsFixture::TearDown();
  }
  Stair& S() { return *stair.object; }
  StepsOpt& Opt() { return *static_cast<StepsOpt*>(stepsTag->value.object); }
  double& Height() { return static_cast<DblCell*>(heightTag->value.object)->value; }
  void SetInt(int tag, int v) { *Opt().TagAt(tag)->IntM() = v; }
  void SetDbl(int tag, double v) { static_cast<DblCell*>(Opt().TagAt(tag)->value.object)->value = v; }
  void SetRail(int tag, double v) { static_cast<DblCell*>(railing.TagAt(tag)->value.object)->value = v; }
  // A fresh stair of length x and width y climbing along +X from x = -length / 2.
  void Build(double x, double y, bool fromHeight) {
    S().Reset();
    S().curs.Reset();
    S().polys.Reset();
    S().AllocRectangle(0, 0, x, y, Height(), nullptr);
    S().BuildStair(fromHeight, *heightTag, 1, railing, kTol);
  }
};

TEST_F(StairBuild, HeightsFollowEachOther) {
  HCell linked;
  AddTagLink(*Opt().TagAt(StepsOpt::TAG_STEP_HEIGHT), linked);
  linked.Refresh();
  Height() = 2.1;
  Build(3.6, 1, true);
  ASSERT_EQ(S().steps.count, 12);
  EXPECT_NEAR(Opt().Dbl(StepsOpt::TAG_STEP_HEIGHT), 0.175, 1e-12);
  EXPECT_TRUE(linked.IsDirty());
  // Height 0: the height follows the steps.
  SetDbl(StepsOpt::TAG_STEP_HEIGHT, 0.15);
  Height() = 0;
  holder.object->Refresh();
  Build(3.6, 1, true);
  EXPECT_NEAR(Height(), 12 * 0.15, 1e-12);
  EXPECT_TRUE(heightTag->IsDirty());
  // No step made: the step height stays.
  SetDbl(StepsOpt::TAG_STEP_HEIGHT, 0.2);
  S().Reset();
  S().BuildStair(true, *heightTag, 1, railing, kTol);
  EXPECT_EQ(S().steps.count, 0);
  EXPECT_EQ(Opt().Dbl(StepsOpt::TAG_STEP_HEIGHT), 0.2);
  // A tolerance above the step depth builds nothing.
  S().polys.Reset();
  S().AllocRectangle(0, 0, 3.6, 1, 1, nullptr);
  S().BuildStair(true, *heightTag, 1, railing, 0.5);
  EXPECT_EQ(S().steps.count, 0);
  EXPECT_EQ(S().polys.surfs.count, 0);
}

TEST_F(StairBuild, TwoDimensionalToolGivesPlanCurvesOnly) {
  RectTool tool;
  *tool.TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = 0;
  Opt().tool = static_cast<const Cell*>(&tool);
  SetInt(StepsOpt::TAG_RAIL, 1);
  Height() = 0.45;
  Build(0.9, 1, true);
  EXPECT_EQ(S().steps.count, 3);
  EXPECT_GT(S().curs.curves.count, 0);
  EXPECT_EQ(S().polys.surfs.count, 0);
  for (int i = 0; i < S().curs.points->Count(); ++i) EXPECT_EQ(S().curs.points->Pos(i).z, 0);
}

// Three ordinary steps of 0.15 along +X; rail heights at both ends of the right rail.
TEST_F(StairBuild, RailsRiseWithTheSteps) {
  const double h = 0.15;
  SetRail(RailingOpt::TAG_HIGH, 0.9);
  SetRail(RailingOpt::TAG_LOW, 0.1);
  SetRail(RailingOpt::TAG_OFFSET, 0);
  struct Case {
    int kind, right, left;
    double startZ, endZ;  // of the first curve
    int curves;
  };
  for (const Case& c : {Case{1, 1, 0, h + 0.9, 4 * h + 0.9, 1}, Case{1, 0, 1, 4 * h + 0.9, h + 0.9, 1},
                        Case{4, 1, 0, h, 4 * h, 1}, Case{1, 1, 1, 4 * h + 0.9, h + 0.9, 2}}) {
    SetInt(StepsOpt::TAG_RAIL, c.kind);
    SetInt(StepsOpt::TAG_RIGHT_RAIL, c.right);
    SetInt(StepsOpt::TAG_LEFT_RAIL, c.left);
    Height() = 3 * h;
    Build(0.9, 1, true);
    ASSERT_EQ(S().curs.curves.count, c.curves) << c.kind;
    // The right rail comes first; with both, the left one is checked.
    const Cur& cur = S().curs.C(S().curs.curves.count - 1);
    EXPECT_NEAR(cur.segs.items[0]->StartCP().z, c.startZ, 1e-9) << c.kind << c.left;
    EXPECT_NEAR(cur.segs.items[cur.segs.count - 1]->EndCP().z, c.endZ, 1e-9) << c.kind << c.left;
    // The climb of the middle piece: one riser over one tread.
    const BaseSegment<double>& mid = *cur.segs.items[1];
    EXPECT_NEAR(std::fabs(mid.EndCP().z - mid.StartCP().z), h, 1e-9);
  }
  // "Surface": rail faces from 0.9 down to 0.1 above the treads.
  SetInt(StepsOpt::TAG_RAIL, 2);
  SetInt(StepsOpt::TAG_RIGHT_RAIL, 1);
  SetInt(StepsOpt::TAG_LEFT_RAIL, 0);
  Build(0.9, 1, true);
  EXPECT_EQ(S().curs.curves.count, 0);
  int rails = 0;
  double low = 1e9, high = -1e9;
  for (int k = 0; k < S().polys.surfs.count; ++k) {
    if (!S().polys.surfs.items[k]->IsNSurf()) continue;
    ++rails;
    BBox<double> const& box = S().polys.surfs.items[k]->Box();
    low = std::fmin(low, box.min.z);
    high = std::fmax(high, box.max.z);
  }
  EXPECT_GT(rails, 0);
  EXPECT_NEAR(low, h + 0.1, 1e-9);
  EXPECT_NEAR(high, 4 * h + 0.9, 1e-9);
}

TEST_F(StairBuild, BeamsUnderOpenTreads) {
  SetInt(StepsOpt::TAG_TYPE, StepsOpt::TYPE_STEPS);
  SetInt(StepsOpt::TAG_BEAM, 1);
  SetInt(StepsOpt::TAG_BEAM_COUNT, 2);
  SetDbl(StepsOpt::TAG_BEAM_OFFSET, 0.05);
  Height() = 0.45;
  Build(0.9, 1, true);
  // Two beams: three stations each, plus the start on the base plane.
  ASSERT_EQ(S().curs.curves.count, 2);
  for (int b = 0; b < 2; ++b) {
    const Cur& c = S().curs.C(b);
    ASSERT_EQ(c.segs.count, 3);
    const V3 station = c.segs.items[1]->StartCP();  // under step 0's back edge
    EXPECT_NEAR(station.y, b == 0 ? 0.55 : -0.55, 1e-9);
    EXPECT_NEAR(station.z, 0.15 - 0.05, 1e-9);
    EXPECT_NEAR(c.segs.items[0]->StartCP().z, 0, 1e-9);
  }
  // "Surface" beams start with a triangle on the base plane; "Box" stairs get none.
  SetInt(StepsOpt::TAG_BEAM, 2);
  Build(0.9, 1, true);
  int triangles = 0;
  for (int k = 0; k < S().polys.surfs.count; ++k) {
    const Surf& s = *S().polys.surfs.items[k];
    if (s.IsFSurf() && s.IhCount() == 1 && s.EdgCount(0) == 3) ++triangles;
  }
  EXPECT_EQ(triangles, 2);
  SetInt(StepsOpt::TAG_TYPE, StepsOpt::TYPE_BOX);
  SetInt(StepsOpt::TAG_BEAM, 1);
  Build(0.9, 1, true);
  EXPECT_EQ(S().curs.curves.count, 0);
}

}  // namespace stair_build_test
