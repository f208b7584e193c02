// Division of one flight into steps, the merge of landings and the plan export.
#include "tools/stairs/Step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "geometry/curves/Curs.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/VectorArray.h"
#include "support/SnapFixtures.h"
#include "tools/stairs/StepsOpt.h"

namespace step_test {

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
const V3 kUp(0, 0, 1);
constexpr double kTol = 1e-9;

// The caller owns the result. It has two control points, which is how Sample recognises a straight
// segment.
Seg* Line(V3 a, V3 b) { return new NurbsSegment<double>(a, b); }

// Builds a curve through the given points, first to last. The caller owns it; the tests mostly
// hand it to Put.
Seg* Curve(std::initializer_list<V3> pts) {
  VectorArray<V3, double> a;
  for (const V3& p : pts) a.Add(p, 4);
  auto* s = new NurbsSegment<double>();
  s->AllocInterp(a, nullptr, 2, false);
  s->AllocLength(1e-10);
  return s;
}

// Takes ownership of the new segment and deletes the old one, so points needed from the old one
// must be copied out beforehand.
void Put(SObject<Seg>& o, Seg* s) {
  delete o.object;
  o.object = s;
}

// A flight's four boundaries, owned.
struct Flight {
  SObject<Seg> front, right, back, left;
  // Straight sides between the corners left-front, right-front, right-back, left-back.
  Flight(V3 p0, V3 p1, V3 p2, V3 p3) {
    front.object = Line(p0, p1);
    right.object = Line(p1, p2);
    // The back runs from left to right like the front, and both sides run from front to back.
    // Walking round the outline therefore takes the back and the left side in reverse.
    back.object = Line(p3, p2);
    left.object = Line(p0, p3);
  }
  // The pointers are borrowed, so the Flight must outlive their use. The order is front, right,
  // back, left, which puts the sides at 1 and 3; a boundary that was reset appears as null.
  Edg4<const Seg*> Edges() const { return Edg4<const Seg*>{{front.object, right.object, back.object, left.object}}; }
};

void Sample(std::vector<V3>& out, const Seg* s, bool reversed) {
  if (!s) return;
  // The last point of a segment is left out because the next one in the outline begins there. A
  // line thus gives one point: its start, or with reversed set its end, as i = 0 makes u = 1.
  const int n = s->Count() == 2 ? 1 : 400;
  for (int i = 0; i < n; ++i) {
    const double u = double(reversed ? n - i : i) / n;
    V3 p;
    s->CalcPnt(p, s->StartT() + (s->EndT() - s->StartT()) * u);
    out.push_back(p);
  }
}

// The area is signed, positive for a counterclockwise outline in x and y, and z is ignored. The
// unit square from (0,0) over (1,0) gives 1, and walked the other way round -1.
double Shoelace(const std::vector<V3>& poly) {
  double a = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const V3& p = poly[i];
    const V3& q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5;
}

// The step's outline: front, right pieces, back reversed, left pieces reversed.
std::vector<V3> Outline(const Step& s) {
  std::vector<V3> o;
  Sample(o, s.front.object, false);
  for (int i = 0; i < s.right.count; ++i) Sample(o, s.right.items[i], false);
  Sample(o, s.back.object, true);
  for (int i = s.left.count - 1; i >= 0; --i) Sample(o, s.left.items[i], true);
  return o;
}

double FlightArea(const Flight& f) {
  std::vector<V3> o;
  // Sampled exactly as Outline samples a step, so that the sum of the step areas can be compared
  // with the flight within a small tolerance.
  Sample(o, f.front.object, false);
  Sample(o, f.right.object, false);
  Sample(o, f.back.object, true);
  Sample(o, f.left.object, true);
  return Shoelace(o);
}

bool Near(const V3& a, const V3& b, double tol = 1e-9) { return (a - b).Length() <= tol; }

class StepTest : public OptionsFixture {
 protected:
  // Made once the class table is up: a distance is known as a kind of double through it.
  SObject<StepsOpt> opt;
  // The base SetUp has to run before the options are made, and TearDown releases them before the
  // base takes its part down.
  void SetUp() override {
    OptionsFixture::SetUp();
    opt.object = new StepsOpt();
  }
  void TearDown() override {
    opt.ResetObj();
    OptionsFixture::TearDown();
  }
  void Set(int tag, double v) { static_cast<DblCell*>(opt.object->TagAt(tag)->value.object)->value = v; }
  void SetI(int tag, int v) { *opt.object->TagAt(tag)->IntM() = v; }
};

}  // namespace

TEST_F(StepTest, CountFollowsTheMeanSideLength) {
  struct Case {
    double length;
    int want;
  };
  // The default depth is 0.3, so a side of 1.0 holds 3.33 depths and gives 3 steps, and 0.44 holds
  // 1.47 and gives 1. A side of 0.1 is shorter than one depth but still gets its one step.
  for (Case c : {Case{1.0, 3}, Case{0.44, 1}, Case{0.1, 1}}) {
    Flight f(V3(0, 0, 0), V3(1, 0, 0), V3(1, c.length, 0), V3(0, c.length, 0));
    Container<Step> steps;
    ASSERT_TRUE(Step::AllocSteps(steps, f.Edges(), false, *opt.object, kUp, kTol)) << c.length;
    EXPECT_EQ(steps.count, c.want) << c.length;
  }
  // Too few boundaries, sides without length, no usable depth, too many steps: nothing added.
  Flight f(V3(0, 0, 0), V3(1, 0, 0), V3(1, 10, 0), V3(0, 10, 0));
  Container<Step> steps;
  Edg4<const Seg*> two = f.Edges();
  // With both sides gone there is no length to divide. A single missing side is allowed, as the
  // fan test below shows.
  two[1] = two[3] = nullptr;
  EXPECT_FALSE(Step::AllocSteps(steps, two, false, *opt.object, kUp, kTol));
  // 10 / 1e-9 would ask for far too many steps, and zero, negative and NaN depths give no usable
  // count. All are refused before the container is touched.
  for (double depth : {1e-9, 0.0, -0.3, std::nan("")}) {
    Set(StepsOpt::TAG_STEP_DEPTH, depth);
    EXPECT_FALSE(Step::AllocSteps(steps, f.Edges(), false, *opt.object, kUp, kTol)) << depth;
    EXPECT_EQ(steps.count, 0);
  }
  // 10 / 0.01 is 1000 steps, the most that is accepted. The limit counts what the container
  // already holds, so a second flight is refused whole and not cut to fit.
  Set(StepsOpt::TAG_STEP_DEPTH, 0.01);
  EXPECT_TRUE(Step::AllocSteps(steps, f.Edges(), false, *opt.object, kUp, kTol));
  EXPECT_EQ(steps.count, 1000);
  EXPECT_FALSE(Step::AllocSteps(steps, f.Edges(), false, *opt.object, kUp, kTol)) << "the stair is full";
  EXPECT_EQ(steps.count, 1000);
}

TEST_F(StepTest, MissingLeftSideFansFromTheFrontStart) {
  Flight f(V3(0, 0, 0), V3(2, 0, 0), V3(2, 1.2, 0), V3(0, 1.2, 0));
  f.left.ResetObj();
  Container<Step> steps;
  ASSERT_TRUE(Step::AllocSteps(steps, f.Edges(), false, *opt.object, kUp, kTol));
  // The missing side counts as length 0: (1.2 + 0) / 2 = 0.6, which is two depths of 0.3.
  ASSERT_EQ(steps.count, 2);  // mean side 0.6
  for (int i = 0; i < steps.count; ++i) {
    // The left list keeps one entry per step, but that entry is null, so code walking the pieces
    // must check for it. LeftLastCP falls back to the start of the front, the point the fan turns
    // about.
    EXPECT_EQ(steps.items[i]->left.count, 1);
    EXPECT_EQ(steps.items[i]->left.items[0], nullptr);
    EXPECT_TRUE(Near(steps.items[i]->LeftLastCP(), V3(0, 0, 0)));
  }
  EXPECT_TRUE(Near(steps.items[0]->back.object->EndCP(), V3(2, 0.6, 0)));
}

TEST_F(StepTest, StepOffsetLengthensTheSidesOfOpenSteps) {
  Flight f(V3(0, 0, 0), V3(1, 0, 0), V3(1, 0.9, 0), V3(0, 0.9, 0));
  SetI(StepsOpt::TAG_TYPE, StepsOpt::TYPE_STEPS);
  Set(StepsOpt::TAG_STEP_OFFSET, 0.05);
  Container<Step> steps;
  ASSERT_TRUE(Step::AllocSteps(steps, f.Edges(), false, *opt.object, kUp, kTol));
  ASSERT_EQ(steps.count, 3);
  for (int i = 0; i < 3; ++i) {
    const Step& s = *steps.items[i];
    // The first step ends at 0.3 + 0.05 = 0.35 and the last at 0.95, which is beyond the flight's
    // own end at 0.9.
    const double y = 0.3 * (i + 1) + 0.05;
    EXPECT_TRUE(Near(s.LeftExtLastCP(), V3(0, y, 0))) << i;
    EXPECT_TRUE(Near(s.RightExtLastCP(), V3(1, y, 0))) << i;
    ASSERT_NE(s.backExt.object, nullptr);
    EXPECT_TRUE(Near(s.backExt.object->StartCP(), V3(0, y, 0)));
    // The plain back edge stays at the undisturbed division; the lengthened one is held separately
    // in backExt.
    EXPECT_TRUE(Near(s.back.object->StartCP(), V3(0, 0.3 * (i + 1), 0)));
  }
  // Box steps have no offset.
  SetI(StepsOpt::TAG_TYPE, StepsOpt::TYPE_BOX);
  // The offset option is still 0.05 here, so it is the step type alone that leaves the lengthened
  // edges out.
  Container<Step> box;
  ASSERT_TRUE(Step::AllocSteps(box, f.Edges(), false, *opt.object, kUp, kTol));
  EXPECT_EQ(box.items[0]->leftExt.count, 0);
  EXPECT_EQ(box.items[0]->backExt.object, nullptr);
}

TEST_F(StepTest, StepLinesFollowTheFrontAndBlendIntoTheBack) {
  // A straight front: straight step lines even under a curved back.
  Flight f(V3(0, 0, 0), V3(1, 0, 0), V3(1, 1.5, 0), V3(0, 1.5, 0));
  Put(f.back, Curve({V3(0, 1.5, 0), V3(0.5, 1.8, 0), V3(1, 1.5, 0)}));
  Container<Step> steps;
  ASSERT_TRUE(Step::AllocSteps(steps, f.Edges(), false, *opt.object, kUp, kTol));
  // The last step is left out of the check because its back edge is the flight's curved back
  // itself.
  for (int i = 0; i + 1 < steps.count; ++i) EXPECT_EQ(steps.items[i]->back.object->Count(), 2);

  // A curved front and back of one control point count: the step lines blend from one to the other.
  Flight c(V3(0, 0, 0), V3(1, 0, 0), V3(1, 1.5, 0), V3(0, 1.5, 0));
  Put(c.front, Curve({V3(0, 0, 0), V3(0.5, 0.2, 0), V3(1, 0, 0)}));
  Put(c.back, Curve({V3(0, 1.5, 0), V3(0.5, 1.2, 0), V3(1, 1.5, 0)}));
  // Blending pairs the control points of front and back one to one, so the equal count is a
  // condition of this test.
  ASSERT_EQ(c.front.object->Count(), c.back.object->Count());
  Container<Step> curved;
  ASSERT_TRUE(Step::AllocSteps(curved, c.Edges(), false, *opt.object, kUp, kTol));
  ASSERT_EQ(curved.count, 5);
  std::vector<double> bulge;  // of each back edge's middle, against its chord
  for (int i = 0; i < curved.count; ++i) {
    const Seg* b = curved.items[i]->back.object;
    V3 m;
    b->CalcPnt(m, (b->StartT() + b->EndT()) / 2);
    // Both ends of a step line have the same y here, so the height above its start point is the
    // bulge. It begins below the front's 0.2 and must fall with every step to the back's -0.3.
    bulge.push_back(m.y - b->StartCP().y);
  }
  for (size_t i = 1; i < bulge.size(); ++i) EXPECT_LT(bulge[i], bulge[i - 1]) << i;
  EXPECT_LT(bulge.back(), 0);
  EXPECT_TRUE(curved.items[4]->back.object->IsEqual(*c.back.object));
}

TEST_F(StepTest, OutlinesCloseChainAndFillTheFlight) {
  // The fixed seed makes every run draw the same flights, so a trial number in a failure message
  // can be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-0.3, 0.3);
  for (int trial = 0; trial < 40; ++trial) {
    // The depth lies between 1 and 1.6 and each corner moves by at most 0.3. The left corners thus
    // stay at x up to 0.3 and the right ones from 0.7, so a flight cannot fold over.
    const double depth = 1 + 2 * std::abs(u(rng));
    Flight f(V3(u(rng), u(rng), 0), V3(1 + u(rng), u(rng), 0), V3(1 + u(rng), depth + u(rng), 0),
                    V3(u(rng), depth + u(rng), 0));
    if (trial % 2) {  // curved flights: bowed sides and step lines
      // The corners are copied before Put deletes the segments they come from. The new curves
      // start and end at these same points, so the four boundaries still meet.
      const V3 l0 = f.left.object->StartCP(), l1 = f.left.object->EndCP();
      const V3 r0 = f.right.object->StartCP(), r1 = f.right.object->EndCP();
      Put(f.left, Curve({l0, (l0 + l1) * 0.5 + V3(-0.2, 0, 0), l1}));
      Put(f.right, Curve({r0, (r0 + r1) * 0.5 + V3(0.2, 0, 0), r1}));
      Put(f.front, Curve({l0, (l0 + r0) * 0.5 + V3(0, 0.1, 0), r0}));
      Put(f.back, Curve({l1, (l1 + r1) * 0.5 + V3(0, 0.15, 0), r1}));
    }
    Container<Step> steps;
    ASSERT_TRUE(Step::AllocSteps(steps, f.Edges(), false, *opt.object, kUp, kTol));
    double sum = 0;
    for (int i = 0; i < steps.count; ++i) {
      const Step& s = *steps.items[i];
      ASSERT_NE(s.front.object, nullptr);
      ASSERT_NE(s.back.object, nullptr);
      // The four checks go round the corners of the step. Index 0 is enough for the sides, since a
      // step has one piece per side until landings are merged.
      EXPECT_TRUE(Near(s.front.object->EndCP(), s.right.items[0]->StartCP(), 1e-7)) << trial << " " << i;
      EXPECT_TRUE(Near(s.right.items[0]->EndCP(), s.back.object->EndCP(), 1e-7)) << trial << " " << i;
      EXPECT_TRUE(Near(s.back.object->StartCP(), s.left.items[0]->EndCP(), 1e-7)) << trial << " " << i;
      EXPECT_TRUE(Near(s.left.items[0]->StartCP(), s.front.object->StartCP(), 1e-7)) << trial << " " << i;
      if (i > 0) {
        EXPECT_TRUE(s.front.object->IsEqual(*steps.items[i - 1]->back.object));
      }
      // The areas are signed, so a gap, an overlap or a step turned the wrong way makes the sum
      // differ from the area of the flight.
      sum += Shoelace(Outline(s));
    }
    EXPECT_NEAR(sum, FlightArea(f), 1e-5 * std::abs(FlightArea(f))) << trial;  // chords of sampled curves
  }
}

TEST_F(StepTest, LandingsMergeIntoOneRecord) {
  Container<Step> steps;
  Flight f(V3(0, 0, 0), V3(1, 0, 0), V3(1, 0.9, 0), V3(0, 0.9, 0));
  // The third argument marks the steps as a landing. AllocSteps appends, so the three landing
  // steps of this flight and the two plain ones of the next, 0.6 long, make five.
  ASSERT_TRUE(Step::AllocSteps(steps, f.Edges(), true, *opt.object, kUp, kTol));
  Flight g(V3(0, 0.9, 0), V3(1, 0.9, 0), V3(1, 1.5, 0), V3(0, 1.5, 0));
  ASSERT_TRUE(Step::AllocSteps(steps, g.Edges(), false, *opt.object, kUp, kTol));
  ASSERT_EQ(steps.count, 5);
  Step::ReducePlatformSteps(steps, kTol);
  // The three landing steps become one record and the two plain steps stay, so 5 turns into 3.
  ASSERT_EQ(steps.count, 3);
  const Step& l = *steps.items[0];
  EXPECT_TRUE(l.platform);
  // The merged record keeps the side pieces of all three steps in order, the front of the first
  // and the back of the last.
  EXPECT_EQ(l.left.count, 3);
  EXPECT_EQ(l.right.count, 3);
  EXPECT_TRUE(Near(l.back.object->StartCP(), V3(0, 0.9, 0)));
  EXPECT_TRUE(Near(l.front.object->StartCP(), V3(0, 0, 0)));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(l.left.items[i]->EndCP(), V3(0, 0.3 * (i + 1), 0)));

  // With lengthened sides each side stays one chain whose last piece is the lengthened one.
  SetI(StepsOpt::TAG_TYPE, StepsOpt::TYPE_STEPS);
  Set(StepsOpt::TAG_STEP_OFFSET, 0.05);
  Container<Step> open;
  ASSERT_TRUE(Step::AllocSteps(open, f.Edges(), true, *opt.object, kUp, kTol));
  Step::ReducePlatformSteps(open, kTol);
  ASSERT_EQ(open.count, 1);
  const Step& o = *open.items[0];
  ASSERT_EQ(o.leftExt.count, 3);
  // If the middle piece kept its extra length it would end at 0.65 while the next one starts at
  // 0.6. After the merge only the last piece is lengthened, to 0.9 + 0.05 = 0.95.
  EXPECT_TRUE(Near(o.leftExt.items[1]->EndCP(), o.leftExt.items[2]->StartCP()));
  EXPECT_TRUE(Near(o.LeftExtLastCP(), V3(0, 0.95, 0)));
  EXPECT_TRUE(Near(o.backExt.object->StartCP(), V3(0, 0.95, 0)));
}

TEST_F(StepTest, ExportGivesOpenPlanCurves) {
  Flight f(V3(0, 0, 0), V3(1, 0, 0), V3(1, 0.6, 0), V3(0, 0.6, 0));
  Container<Step> steps;
  ASSERT_TRUE(Step::AllocSteps(steps, f.Edges(), false, *opt.object, kUp, kTol));
  Curs curs;
  steps.items[0]->ExportCurs2D(curs);
  ASSERT_EQ(curs.curves.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(curs.C(i).closed);
  // Curve 1 is the back edge, which starts on the left at the first step line, y = 0.3. The export
  // order therefore differs from that of Edges, where 1 is the right side.
  EXPECT_TRUE(Near(curs.C(1).segs.items[0]->StartCP(), V3(0, 0.3, 0)));
}

}  // namespace step_test
