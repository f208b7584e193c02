// The stair paths: rectangle, chain, arc and spiral; flights and landings.
#include "tools/stairs/Stair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cells/ExTag.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/DynamicArray2D.h"
#include "geometry/curves/Curs.h"
#include "geometry/curves/NurbsSegment.h"
#include "host/LwElements.h"
#include "support/SnapFixtures.h"
#include "tools/construction/NetTool.h"
#include "tools/stairs/StepsOpt.h"

namespace stair_path_test {

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
// The tolerance handed to the builders. Tests derive refused sizes from it (kTol / 2) and expect
// it back as the smallest inner radius of a spiral.
constexpr double kTol = 1e-6;

// Appends points along s but leaves out the point where the walk stops, because the next piece of
// the outline begins there. Pieces sampled one after another so form a closed ring without doubled
// corners. A null piece adds nothing.
void Sample(std::vector<V3>& out, const Seg* s, bool reversed) {
  if (!s) return;
  // Two control points make a straight piece, for which its first point is enough; a curved piece
  // becomes 400 chords.
  const int n = s->Count() == 2 ? 1 : 400;
  for (int i = 0; i < n; ++i) {
    V3 p;
    // Reversed sampling runs from n down to 1: with n = 400 the first point is at EndT and the
    // last at 1/400 of the range, so StartT is the point left out. The cast to double keeps the
    // fraction from being an integer division.
    s->CalcPnt(p, s->StartT() + (s->EndT() - s->StartT()) * double(reversed ? n - i : i) / n);
    out.push_back(p);
  }
}

// The area inside a step's outline: front, right pieces, back reversed, left pieces reversed.
double Area(const Step& s) {
  std::vector<V3> o;
  Sample(o, s.front.object, false);
  for (int i = 0; i < s.right.count; ++i) Sample(o, s.right.items[i], false);
  Sample(o, s.back.object, true);
  // The left pieces are stored from front to back, so the way home along them needs both the order
  // of pieces and each piece's direction turned round. Otherwise the ring would cross itself and
  // the area would be wrong.
  for (int i = s.left.count - 1; i >= 0; --i) Sample(o, s.left.items[i], true);
  double a = 0;
  // Sums the cross products of neighbouring corners, wrapping from the last to the first, which
  // gives twice the signed area in plan; z plays no part. The square (0,0), (1,0), (1,1), (0,1)
  // sums to 0 + 1 + 1 + 0 = 2, so its area is 1. fabs makes the walking direction irrelevant, and
  // an empty ring gives 0.
  for (size_t i = 0; i < o.size(); ++i) a += o[i].x * o[(i + 1) % o.size()].y - o[(i + 1) % o.size()].x * o[i].y;
  return std::fabs(a) / 2;
}

bool Near(const V3& a, const V3& b, double tol = 1e-9) { return (a - b).Length() <= tol; }

VectorArray<V3, double> Pts(std::initializer_list<V3> v) {
  VectorArray<V3, double> a;
  for (const V3& p : v) a.Add(p, 4);
  return a;
}

// Gives each test a fresh stair together with the two things it is built on by reference: the
// elements and a "Steps" tag holding a StepsOpt. Tests change the options through Opt, SetPlatf
// and SetDbl before the steps are built, then read the result from S().
class StairPath : public OptionsFixture {
 protected:
  SObject<HCell> holder;
  // A plain pointer to the tag that holder's cell made; it is usable only until holder is reset in
  // TearDown.
  Tag* stepsTag = nullptr;
  SObject<LwElements> elements;
  SObject<Stair> stair;
  void SetUp() override {
    OptionsFixture::SetUp();
    holder.object = new HCell();
    stepsTag = holder.object->AddTag("Steps", new StepsOpt());
    elements.object = new LwElements();
    stair.object = new Stair(*elements.object, *stepsTag);
  }
  // Goes backwards through SetUp: the stair was built on references to the elements and the tag,
  // so it has to go before either of them.
  void TearDown() override {
    stair.ResetObj();
    elements.ResetObj();
    holder.ResetObj();
    OptionsFixture::TearDown();
  }
  Stair& S() { return *stair.object; }
  // The cast is unchecked and relies on SetUp having put a StepsOpt into this tag.
  StepsOpt& Opt() { return *static_cast<StepsOpt*>(stepsTag->value.object); }
  void SetPlatf(int v) { *Opt().TagAt(StepsOpt::TAG_PLATF)->IntM() = v; }
  // Also an unchecked cast, so tag must name an option whose value is a DblCell.
  void SetDbl(int tag, double v) { static_cast<DblCell*>(Opt().TagAt(tag)->value.object)->value = v; }
  // Lists the landing flags in step order, so that a test can compare the whole pattern of steps
  // and landings at once.
  std::vector<bool> Platforms() {
    std::vector<bool> out;
    for (int i = 0; i < S().steps.count; ++i) out.push_back(S().steps.items[i]->platform);
    return out;
  }
  // Turns a world point into the stair's frame. Expected values can then be written without regard
  // to where the frame's origin lies, for instance on a base lowered to z = -1.5.
  V3 InFrame(const V3& w) {
    V3 p;
    S().frame.object->CalcPntWorldToCs(p, w);
    return p;
  }
};

}  // namespace

// The curve entry of the stair has no effect: what it is given comes back as it was.
TEST(StairCurve, IniCurToStairLeavesItsArgumentsAsTheyWere) {
  VectorArray<V3, double> pts = Pts({V3(0, 0, 0), V3(1, 0, 0)});
  DynamicArray2D<int, 1, 1> rows;
  Curs curs;
  Stair::IniCurToStair(pts, rows, curs, 0.1);
  EXPECT_EQ(pts.count, 2);
  EXPECT_TRUE(Near(pts.items[1], V3(1, 0, 0)));
  EXPECT_EQ(curs.curves.count, 0);
  EXPECT_EQ(rows.nRows, 0);
}

TEST_F(StairPath, RectangleFrontAndClimb) {
  // One rectangle and the path expected of it. The front cross line runs from the left side to the
  // right as seen when climbing, and climb is a unit direction.
  struct Case {
    double sizeX, height;
    V3 frontStart, frontEnd, climb;  // in the frame
    double originZ;
  };
  // A size of 2 x 4 centred on 0 puts the front at x = -1, between y = 2 and y = -2. A negative
  // sizeX or a negative height turns the walk round, so the front moves to x = 1 and its ends
  // change places. With height -1.5 the base drops to -1.5 and the stair still climbs from there.
  for (const Case& c : {Case{2, 1, V3(-1, 2, 0), V3(-1, -2, 0), V3(1, 0, 0), 0},
                        Case{-2, 1, V3(1, -2, 0), V3(1, 2, 0), V3(-1, 0, 0), 0},
                        Case{2, -1.5, V3(1, -2, 0), V3(1, 2, 0), V3(-1, 0, 0), -1.5}}) {
    S().Reset();
    S().AllocRectangle(0, 0, c.sizeX, 4, c.height, nullptr);
    ASSERT_EQ(S().crossLines.count, 2);
    EXPECT_NEAR(S().frame.object->O.z, c.originZ, 1e-12);
    EXPECT_TRUE(Near(InFrame(S().crossLines.items[0]->StartCP()), c.frontStart)) << c.sizeX << " " << c.height;
    EXPECT_TRUE(Near(InFrame(S().crossLines.items[0]->EndCP()), c.frontEnd)) << c.sizeX << " " << c.height;
    // Taking the difference cancels the frame's origin and leaves the direction and length of the
    // side. Its expected z is 0, so the side lies flat in the frame and does not carry the height.
    const V3 climb = InFrame(S().leftSides.items[0]->EndCP()) - InFrame(S().leftSides.items[0]->StartCP());
    EXPECT_TRUE(Near(climb, c.climb * 2)) << c.sizeX << " " << c.height;
  }
  // Reset keeps the frame; a stair of 2 x 4 with depth 0.3: 2 / 0.3 gives 7 steps.
  S().Reset();
  EXPECT_NE(S().frame.object, nullptr);
  S().AllocRectangle(0, 0, 2, 4, 1, nullptr);
  S().AllocCurveSteps(1, kTol);
  EXPECT_EQ(S().steps.count, 7);
}

TEST_F(StairPath, ChainSidesAndRefusals) {
  // A corner of 3 degrees at (0, 2) is a spike and goes; one of 10 degrees stays.
  for (double deg : {3.0, 10.0}) {
    S().Reset();
    const double a = deg * M_PI / 180;
    // The angle lies between the two segments, not between their directions: at 0 degrees the
    // second would run straight back down the first. At 3 degrees the last point is about (0.08,
    // 0.5).
    S().AllocChain(Pts({V3(0, 0, 0), V3(0, 2, 0), V3(0, 2, 0) + V3(std::sin(a), -std::cos(a), 0) * 1.5}), 0, 0.1, 1,
                   nullptr, kTol);
    EXPECT_EQ(S().rightSides.count, deg < 5 ? 1 : 2) << deg;
  }
  S().Reset();
  // A width of half the tolerance and a chain of a single point are both refused with false, and
  // neither may leave cross lines behind.
  EXPECT_FALSE(S().AllocChain(Pts({V3(0, 0, 0), V3(0, 2, 0)}), 0, kTol / 2, 1, nullptr, kTol));
  EXPECT_FALSE(S().AllocChain(Pts({V3(0, 0, 0)}), 0, 1, 1, nullptr, kTol));
  EXPECT_EQ(S().crossLines.count, 0);

  for (int align : {0, 1, 2}) {
    S().Reset();
    ASSERT_TRUE(S().AllocChain(Pts({V3(0, 0, 0), V3(0, 3, 0), V3(3, 3, 0)}), align, 0.8, 1, nullptr, kTol));
    ASSERT_EQ(S().leftSides.count, 2);
    ASSERT_EQ(S().crossLines.count, 3);
    for (int i = 0; i < 3; ++i) {
      const Seg& c = *S().crossLines.items[i];
      // The two ends are cut square to the path and measure the width. At the right-angled corner
      // the line is the diagonal of a square of that width, 0.8 * 1.414 = 1.13.
      EXPECT_NEAR((c.EndCP() - c.StartCP()).Length(), i == 1 ? 0.8 * std::sqrt(2.0) : 0.8, 1e-9) << align << " " << i;
    }
    // "Left" keeps the drawn line as the right side, "Right" as the left side, "Center" neither.
    const bool rightIsLine = Near(S().rightSides.items[0]->StartCP(), V3(0, 0, 0));
    const bool leftIsLine = Near(S().leftSides.items[0]->StartCP(), V3(0, 0, 0));
    EXPECT_EQ(rightIsLine, align == 0) << align;
    EXPECT_EQ(leftIsLine, align == 1) << align;
  }
}

TEST_F(StairPath, LockedChainGoesRound) {
  // A locked chain repeats its first point last: squares turning both ways, an L whose outer
  // offset comes round from another piece, and a square drawn with a repeated corner.
  const std::vector<std::vector<V3>> loops = {
      {V3(0, 0, 0), V3(0, 3, 0), V3(3, 3, 0), V3(3, 0, 0), V3(0, 0, 0)},
      {V3(0, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(0, 3, 0), V3(0, 0, 0)},
      {V3(0, 0, 0), V3(6, 0, 0), V3(6, 2, 0), V3(2, 2, 0), V3(2, 6, 0), V3(0, 6, 0), V3(0, 0, 0)},
      {V3(0, 0, 0), V3(0, 3, 0), V3(3, 3, 0), V3(3, 3, 0), V3(3, 0, 0), V3(0, 0, 0)},
  };
  for (size_t k = 0; k < loops.size(); ++k) {
    VectorArray<V3, double> pts;
    std::vector<V3> corners;
    for (const V3& p : loops[k]) {
      pts.Add(p, 8);
      // Drops only a repeat of the point just before it. The closing point stays, so corners[i +
      // 1] is valid for the last segment too. The fourth loop has 6 points but 5 corners, hence n
      // = 4.
      if (corners.empty() || !Near(p, corners.back())) corners.push_back(p);
    }
    const int n = int(corners.size()) - 1;
    for (int align : {0, 1, 2}) {
      S().Reset();
      ASSERT_TRUE(S().AllocChain(pts, align, 0.8, 1, nullptr, kTol)) << k << " " << align;
      ASSERT_EQ(S().leftSides.count, n) << k << " " << align;
      ASSERT_EQ(S().rightSides.count, n) << k << " " << align;
      ASSERT_EQ(S().crossLines.count, n + 1) << k << " " << align;
      for (int i = 0; i < n; ++i) {
        // Each side piece runs beside its segment, and the sides close up.
        const V3 seg = corners[i + 1] - corners[i];
        for (const Seg* side : {S().leftSides.items[i], S().rightSides.items[i]}) {
          const V3 d = side->EndCP() - side->StartCP();
          // A cross product of 0 means parallel, and the positive dot product below rules out a
          // side that has flipped over. The tightest case is the L's segment of length 2 between
          // two outer corners: offset inwards by 0.8 it keeps 2 - 1.6 = 0.4.
          EXPECT_NEAR(d.x * seg.y - d.y * seg.x, 0, 1e-9) << k << " " << align << " " << i;
          EXPECT_GT(d.Dot(seg), 0) << k << " " << align << " " << i;
        }
        EXPECT_TRUE(Near(S().leftSides.items[i]->EndCP(), S().leftSides.items[(i + 1) % n]->StartCP()));
        EXPECT_TRUE(Near(S().rightSides.items[i]->EndCP(), S().rightSides.items[(i + 1) % n]->StartCP()));
      }
      // The first cross line is mitred like every other corner's, and the last is the first again.
      for (int i = 0; i <= n; ++i) {
        const Seg& c = *S().crossLines.items[i];
        // Every corner of these loops is a right angle, so the diagonal length holds for the first
        // and last line as well, where an open chain would have the plain width.
        EXPECT_NEAR((c.EndCP() - c.StartCP()).Length(), 0.8 * std::sqrt(2.0), 1e-9) << k << " " << align << " " << i;
      }
      EXPECT_TRUE(Near(S().crossLines.items[n]->StartCP(), S().crossLines.items[0]->StartCP()));
      EXPECT_TRUE(Near(S().crossLines.items[n]->EndCP(), S().crossLines.items[0]->EndCP()));
    }
  }
  // Steps all round, the same on every flight, each a finite piece of floor.
  S().Reset();
  ASSERT_TRUE(S().AllocChain(Pts({V3(0, 0, 0), V3(0, 3, 0), V3(3, 3, 0), V3(3, 0, 0), V3(0, 0, 0)}), 0, 0.8, 1,
                             nullptr, kTol));
  S().AllocCurveSteps(1, kTol);
  ASSERT_GT(S().steps.count, 0);
  // The four flights of the square are alike, so the number of steps has to divide by 4.
  EXPECT_EQ(S().steps.count % 4, 0);
  for (int i = 0; i < S().steps.count; ++i) {
    const double a = Area(*S().steps.items[i]);
    EXPECT_TRUE(std::isfinite(a) && a > 0) << i;
  }
}

TEST_F(StairPath, ArcAndSpiral) {
  S().AllocArc(2, M_PI / 2, 1, nullptr, kTol);
  ASSERT_EQ(S().crossLines.count, 2);
  const Seg& arc = *S().crossLines.items[0];
  // The arc's steps run to a point at its centre, so the far cross line keeps its place in the
  // list but has no curve.
  EXPECT_EQ(S().crossLines.items[1], nullptr);
  EXPECT_EQ(arc.Count(), 4);  // 9 points, (9 - 1) / 2 control points
  EXPECT_NEAR(arc.StartCP().Length(), 2, 1e-9);
  EXPECT_NEAR(arc.EndCP().Length(), 2, 1e-9);
  V3 mid;
  arc.CalcPnt(mid, (arc.StartT() + arc.EndT()) / 2);
  EXPECT_NEAR(mid.Length(), 2, 1e-2);  // a fit, not the circle
  EXPECT_TRUE(Near(S().leftSides.items[0]->EndCP(), V3()));
  S().AllocCurveSteps(1, kTol);
  ASSERT_EQ(S().steps.count, 7);  // sides of 2: 2 / 0.3 + 0.5 gives 7
  // The last step is a wedge: both its sides end in the centre.
  EXPECT_TRUE(Near(S().steps.items[6]->LeftLastCP(), V3()));
  EXPECT_TRUE(Near(S().steps.items[6]->RightLastCP(), V3()));

  // Refusals add nothing.
  S().Reset();
  // Three refusals: a full turn, a radius below the tolerance, and a spiral whose two radii are
  // equal.
  S().AllocArc(2, 2 * M_PI, 1, nullptr, kTol);
  S().AllocArc(kTol / 2, 1, 1, nullptr, kTol);
  S().AllocSpiral(2, 2, 1, 1, nullptr, kTol);
  EXPECT_EQ(S().crossLines.count, 0);

  S().AllocSpiral(2, 0, M_PI, 1, nullptr, kTol);
  ASSERT_EQ(S().leftSides.count, 1);
  // An inner radius of 0 is raised to the tolerance, so the inner side is still a curve and not a
  // single point.
  EXPECT_NEAR(S().leftSides.items[0]->StartCP().Length(), kTol, 1e-15);
  EXPECT_NEAR(S().rightSides.items[0]->StartCP().Length(), 2, 1e-9);
  // Here 17 points give 16 / 2 + 1 = 9 control points, one more than the arc's rule would give.
  EXPECT_EQ(S().rightSides.items[0]->Count(), (17 - 1) / 2 + 1);
  // Walked from the top: sides exchanged and reversed, cross lines reversed in order and direction.
  S().Reset();
  S().AllocSpiral(2, 1, M_PI, -1, nullptr, kTol);
  const V3 top = S().leftSides.items[0]->StartCP();
  // The start lies at z = -1, so z is cleared to measure the radius in plan. It is the outer
  // radius, 2, which was on the right side when the height was positive.
  EXPECT_NEAR(V3(top.x, top.y, 0).Length(), 2, 1e-9);
  EXPECT_EQ(top.z, -1) << "on the lowered base";
  EXPECT_TRUE(Near(S().crossLines.items[0]->StartCP(), S().leftSides.items[0]->StartCP()));
  EXPECT_TRUE(Near(S().crossLines.items[1]->EndCP(), S().rightSides.items[0]->EndCP()));
}

TEST_F(StairPath, SpiralOfAThousandTurnsAtMost) {
  const struct {
    double turns;
    bool built;
  } cases[] = {{999, true}, {-999, true}, {1001, false}, {-1001, false}, {1e9, false}, {NAN, false}};
  for (const auto& c : cases) {
    S().Reset();
    S().AllocSpiral(2, 1, c.turns * 2 * M_PI, 1, nullptr, kTol);
    EXPECT_EQ(S().crossLines.count, c.built ? 2 : 0) << c.turns;
  }
}

TEST_F(StairPath, CornerLandingAtTheTurn) {
  NetTool net;
  // Corner landings depend on the chain input tool being set, not only on the platform option. The
  // options refer to net, which lives on this test's stack.
  Opt().tool = static_cast<const Cell*>(&net);
  SetPlatf(StepsOpt::PLATF_CORNER);
  // The sides: (1, 0)-(1, 2)-(3, 2) and (0, 0)-(0, 3)-(3, 3); the inner one ends early in flight 0
  // and starts late in flight 1.
  ASSERT_TRUE(S().AllocChain(Pts({V3(0, 0, 0), V3(0, 3, 0), V3(3, 3, 0)}), 0, 1.0, 1, nullptr, kTol));
  ASSERT_TRUE(Near(S().leftSides.items[0]->EndCP(), V3(1, 2, 0)));
  S().AllocCurveSteps(1, kTol);
  int landings = 0;
  const Step* landing = nullptr;
  double total = 0;
  for (int i = 0; i < S().steps.count; ++i) {
    const Step& s = *S().steps.items[i];
    total += Area(s);
    if (s.platform) {
      ++landings;
      // Points into the stair's own steps, so it must be read before the Reset further down.
      landing = &s;
    }
  }
  ASSERT_EQ(landings, 1);
  EXPECT_NEAR(Area(*landing), 1.0, 1e-9) << "the end corner of flight 0 and the start corner of flight 1";
  EXPECT_TRUE(Near(landing->front.object->StartCP(), V3(1, 2, 0)));
  EXPECT_TRUE(Near(landing->front.object->EndCP(), V3(0, 2, 0)));
  // The landing's left side shrinks to the inner corner (1, 2), while its right side goes round
  // the outer corner (0, 3) and ends at (1, 3).
  EXPECT_TRUE(Near(landing->back.object->EndCP(), V3(1, 3, 0)));
  // Flight areas: 1 x 2 before the turn, 1 x 2 after it, and the square of the turn.
  EXPECT_NEAR(total, 5.0, 1e-9);

  // Without the chain input tool there are no landings.
  S().Reset();
  // The platform option still asks for corner landings, so the missing tool is the only difference
  // from the stair above.
  Opt().tool = SSlave<Cell>();
  ASSERT_TRUE(S().AllocChain(Pts({V3(0, 0, 0), V3(0, 3, 0), V3(3, 3, 0)}), 0, 1.0, 1, nullptr, kTol));
  S().AllocCurveSteps(1, kTol);
  for (bool p : Platforms()) EXPECT_FALSE(p);
}

TEST_F(StairPath, WholeLandingsByParity) {
  NetTool net;
  Opt().tool = static_cast<const Cell*>(&net);
  struct Case {
    int platf;
    double height;
    bool landingAtFlight0;
  };
  // The sign of the height swaps which flights become landings: ODD gives flights 0 and 2 for
  // height 1, but 1 and 3 for -1. With four flights that is the same as counting from the opposite
  // end.
  for (Case c : {Case{StepsOpt::PLATF_ODD, 1, true}, Case{StepsOpt::PLATF_ODD, -1, false},
                 Case{StepsOpt::PLATF_EVEN, 1, false}, Case{StepsOpt::PLATF_EVEN, -1, true}}) {
    SetPlatf(c.platf);
    S().Reset();
    // The four pieces lie on one line, yet each stays a flight of its own. Two flights of 0.9 /
    // 0.3 = 3 steps and two landings make the 8 entries expected below.
    ASSERT_TRUE(S().AllocChain(Pts({V3(0, 0, 0), V3(0, 0.9, 0), V3(0, 1.8, 0), V3(0, 2.7, 0), V3(0, 3.6, 0)}), 0,
                               1.0, c.height, nullptr, kTol));
    S().AllocCurveSteps(c.height, kTol);
    // Each flight of 0.9 is three steps or one landing.
    const std::vector<bool> a = {true, false, false, false, true, false, false, false};
    const std::vector<bool> b = {false, false, false, true, false, false, false, true};
    EXPECT_EQ(Platforms(), c.landingAtFlight0 ? a : b) << c.platf << " " << c.height;
  }
}

TEST_F(StairPath, CornerPiecesNeedTheirParametersStrictlyInside) {
  NetTool net;
  Opt().tool = static_cast<const Cell*>(&net);
  SetPlatf(StepsOpt::PLATF_CORNER);
  S().AllocRectangle(0, 0, 2, 2, 1, nullptr);  // a frame for the up axis
  // Large on purpose, and with 0.75 exactly representable in binary, so the cases can sit
  // precisely on the border.
  const double tol = 0.25;
  struct Case {
    V3 q0, q1;
    bool corner;
  };
  // The right side starts late or ends early beside a left side running from y = 0 to 1. An offset
  // of exactly 0.25 equals the tolerance and makes no corner; 0.26 at the start, or 1 - 0.74 =
  // 0.26 at the end, does.
  for (Case c : {Case{V3(1, 0.25, 0), V3(1, 1, 0), false}, Case{V3(1, 0.26, 0), V3(1, 1, 0), true},
                 Case{V3(1, 0, 0), V3(1, 0.75, 0), false}, Case{V3(1, 0, 0), V3(1, 0.74, 0), true}}) {
    // Clears the steps alone, since AddPlatformSteps still needs the frame made above.
    S().steps.Reset();
    SObject<Seg> left, right, front, back;
    left.object = new NurbsSegment<double>(V3(0, 0, 0), V3(0, 1, 0));
    right.object = new NurbsSegment<double>(c.q0, c.q1);
    front.object = new NurbsSegment<double>(V3(0, 0, 0), c.q0);
    back.object = new NurbsSegment<double>(V3(0, 1, 0), c.q1);
    ASSERT_TRUE(S().AddPlatformSteps(left.object, right.object, front.object, back.object, false, tol));
    bool any = false;
    for (bool p : Platforms()) any = any || p;
    EXPECT_EQ(any, c.corner) << c.q0.y << " " << c.q1.y;
  }
  // Curved sides that are not a whole landing make no steps.
  S().steps.Reset();
  SObject<Seg> curved, right, front, back;
  VectorArray<V3, double> pts = Pts({V3(0, 0, 0), V3(-0.2, 0.5, 0), V3(0, 1, 0)});
  auto* n = new NurbsSegment<double>();
  n->AllocInterp(pts, nullptr, 2, false);
  curved.object = n;
  right.object = new NurbsSegment<double>(V3(1, 0, 0), V3(1, 1, 0));
  front.object = new NurbsSegment<double>(V3(0, 0, 0), V3(1, 0, 0));
  back.object = new NurbsSegment<double>(V3(0, 1, 0), V3(1, 1, 0));
  EXPECT_FALSE(S().AddPlatformSteps(curved.object, right.object, front.object, back.object, false, kTol));
  EXPECT_EQ(S().steps.count, 0);
  // The flag asks for a whole landing, which takes the four curves as one outline, so the bulging
  // side that was refused before is accepted.
  EXPECT_TRUE(S().AddPlatformSteps(curved.object, right.object, front.object, back.object, true, kTol));
  EXPECT_EQ(Platforms(), std::vector<bool>{true});
}

TEST_F(StairPath, FailingMiddleFlightEmptiesTheStair) {
  NetTool net;
  Opt().tool = static_cast<const Cell*>(&net);
  SetPlatf(StepsOpt::PLATF_CORNER);
  // 60 / 0.1 gives the 600 steps of a flight; two flights would need 1200.
  SetDbl(StepsOpt::TAG_STEP_DEPTH, 0.1);
  // 600 steps per flight: the second flight would pass the limit of the stair.
  ASSERT_TRUE(S().AllocChain(Pts({V3(0, 0, 0), V3(0, 60, 0), V3(0, 120, 0), V3(0, 180, 0)}), 0, 1.0, 1, nullptr,
                             kTol));
  S().AllocCurveSteps(1, kTol);
  // The first flight fits, so the failure comes when steps already exist. Nothing of the
  // half-built stair may remain, neither steps nor path; only the frame survives, as it does after
  // Reset.
  EXPECT_EQ(S().steps.count, 0);
  EXPECT_EQ(S().crossLines.count, 0);
  EXPECT_EQ(S().leftSides.count, 0);
  EXPECT_NE(S().frame.object, nullptr);
}

TEST_F(StairPath, StepsTagFollowsOneTag) {
  // Lives on this test's stack and so goes before the fixture's stair, which must not be left
  // following its tag.
  HCell other;
  Tag* second = other.AddTag("Steps", new StepsOpt());
  ExTag* x = S().StepsTag();
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(S().Steps(), stepsTag->value.object);
  S().SetSteps(*second);
  // The second call with the same tag must not connect again; the count of 1 below checks that.
  S().SetSteps(*second);
  EXPECT_EQ(S().Steps(), second->value.object);
  SSlave<Cell> link;
  link = static_cast<const Cell*>(x);
  // The old tag may have no connection list at all or a list without this link; the first operand
  // keeps Find from being called on null.
  EXPECT_FALSE(stepsTag->connections.object && stepsTag->connections.object->Find(link));
  ASSERT_NE(second->connections.object, nullptr);
  EXPECT_EQ(second->connections.object->connections.count, 1);
  EXPECT_EQ(S().tags.count, 3);
  // A repeated call must find the tags already there and add none.
  S().AllocTags();
  EXPECT_EQ(S().tags.count, 3);
  EXPECT_TRUE(S().flat);
  EXPECT_FALSE(Stair::IsTool2d(Opt()));
  for (int depthType : {0, 1}) {
    // A new tool for each pass, gone at the end of it; the options refer to it but do not keep it
    // alive.
    NetTool net;
    *net.TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = depthType;
    Opt().tool = static_cast<const Cell*>(&net);
    EXPECT_EQ(Stair::IsTool2d(Opt()), depthType == 0);
  }
  EXPECT_FALSE(Stair::IsTool2d(Opt())) << "the tool is gone";
  S().SetSteps(*stepsTag);  // the tag the fixture keeps alive longest
}

}  // namespace stair_path_test
