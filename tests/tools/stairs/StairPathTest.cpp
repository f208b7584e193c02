// The stair paths: rectangle, chain, arc and spiral; flights and landings.
#include "tools/stairs/Stair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "support/SnapFixtures.h"
#include "tools/construction/NetTool.h"
#include "tools/stairs/StepsOpt.h"

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
constexpr double kTol = 1e-6;

void Sample(std::vector<V3>& out, const Seg* s, bool reversed) {
  if (!s) return;
  const int n = s->Count() == 2 ? 1 : 400;
  for (int i = 0; i < n; ++i) {
    V3 p;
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
  for (int i = s.left.count - 1; i >= 0; --i) Sample(o, s.left.items[i], true);
  double a = 0;
  for (size_t i = 0; i < o.size(); ++i) a += o[i].x * o[(i + 1) % o.size()].y - o[(i + 1) % o.size()].x * o[i].y;
  return std::fabs(a) / 2;
}

bool Near(const V3& a, const V3& b, double tol = 1e-9) { return (a - b).Length() <= tol; }

VectorArray<V3, double> Pts(std::initializer_list<V3> v) {
  VectorArray<V3, double> a;
  for (const V3& p : v) a.Add(p, 4);
  return a;
}

class StairPath : public OptionsFixture {
 protected:
  SObject<HCell> holder;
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
  void TearDown() override {
    stair.ResetObj();
    elements.ResetObj();
    holder.ResetObj();
    OptionsFixture::TearDown();
  }
  Stair& S() { return *stair.object; }
  StepsOpt& Opt() { return *static_cast<StepsOpt*>(stepsTag->value.object); }
  void SetPlatf(int v) { *Opt().TagAt(StepsOpt::TAG_PLATF)->IntM() = v; }
  void SetDbl(int tag, double v) { static_cast<DblCell*>(Opt().TagAt(tag)->value.object)->value = v; }
  std::vector<bool> Platforms() {
    std::vector<bool> out;
    for (int i = 0; i < S().steps.count; ++i) out.push_back(S().steps.items[i]->platform);
    return out;
  }
  V3 InFrame(const V3& w) {
    V3 p;
    S().frame.object->CalcPntWorldToCs(p, w);
    return p;
  }
};

}  // namespace

TEST_F(StairPath, RectangleFrontAndClimb) {
  struct Case {
    double sizeX, height;
    V3 frontStart, frontEnd, climb;  // in the frame
    double originZ;
  };
  for (const Case& c : {Case{2, 1, V3(-1, 2, 0), V3(-1, -2, 0), V3(1, 0, 0), 0},
                        Case{-2, 1, V3(1, -2, 0), V3(1, 2, 0), V3(-1, 0, 0), 0},
                        Case{2, -1.5, V3(1, -2, 0), V3(1, 2, 0), V3(-1, 0, 0), -1.5}}) {
    S().Reset();
    S().AllocRectangle(0, 0, c.sizeX, 4, c.height, nullptr);
    ASSERT_EQ(S().crossLines.count, 2);
    EXPECT_NEAR(S().frame.object->O.z, c.originZ, 1e-12);
    EXPECT_TRUE(Near(InFrame(S().crossLines.items[0]->StartCP()), c.frontStart)) << c.sizeX << " " << c.height;
    EXPECT_TRUE(Near(InFrame(S().crossLines.items[0]->EndCP()), c.frontEnd)) << c.sizeX << " " << c.height;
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
    S().AllocChain(Pts({V3(0, 0, 0), V3(0, 2, 0), V3(0, 2, 0) + V3(std::sin(a), -std::cos(a), 0) * 1.5}), 0, 0.1, 1,
                   nullptr, kTol);
    EXPECT_EQ(S().rightSides.count, deg < 5 ? 1 : 2) << deg;
  }
  S().Reset();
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
      EXPECT_NEAR((c.EndCP() - c.StartCP()).Length(), i == 1 ? 0.8 * std::sqrt(2.0) : 0.8, 1e-9) << align << " " << i;
    }
    // "Left" keeps the drawn line as the right side, "Right" as the left side, "Center" neither.
    const bool rightIsLine = Near(S().rightSides.items[0]->StartCP(), V3(0, 0, 0));
    const bool leftIsLine = Near(S().leftSides.items[0]->StartCP(), V3(0, 0, 0));
    EXPECT_EQ(rightIsLine, align == 0) << align;
    EXPECT_EQ(leftIsLine, align == 1) << align;
  }
}

TEST_F(StairPath, ArcAndSpiral) {
  S().AllocArc(2, M_PI / 2, 1, nullptr, kTol);
  ASSERT_EQ(S().crossLines.count, 2);
  const Seg& arc = *S().crossLines.items[0];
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
  EXPECT_TRUE(Near(S().steps.items[6]->LeftLastCP(), V3()));
  EXPECT_TRUE(Near(S().steps.items[6]->RightLastCP(), V3()));

  // Refusals add nothing.
  S().Reset();
  S().AllocArc(2, 2 * M_PI, 1, nullptr, kTol);
  S().AllocArc(kTol / 2, 1, 1, nullptr, kTol);
  S().AllocSpiral(2, 2, 1, 1, nullptr, kTol);
  EXPECT_EQ(S().crossLines.count, 0);

  S().AllocSpiral(2, 0, M_PI, 1, nullptr, kTol);
  ASSERT_EQ(S().leftSides.count, 1);
  EXPECT_NEAR(S().leftSides.items[0]->StartCP().Length(), kTol, 1e-15);
  EXPECT_NEAR(S().rightSides.items[0]->StartCP().Length(), 2, 1e-9);
  EXPECT_EQ(S().rightSides.items[0]->Count(), (17 - 1) / 2 + 1);
  // Walked from the top: sides exchanged and reversed, cross lines reversed in order and direction.
  S().Reset();
  S().AllocSpiral(2, 1, M_PI, -1, nullptr, kTol);
  const V3 top = S().leftSides.items[0]->StartCP();
  EXPECT_NEAR(V3(top.x, top.y, 0).Length(), 2, 1e-9);
  EXPECT_EQ(top.z, -1) << "on the lowered base";
  EXPECT_TRUE(Near(S().crossLines.items[0]->StartCP(), S().leftSides.items[0]->StartCP()));
  EXPECT_TRUE(Near(S().crossLines.items[1]->EndCP(), S().rightSides.items[0]->EndCP()));
}
