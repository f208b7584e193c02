// The solid faces of the steps: closed "Box" solids facing out, the bands of the side walls, the
// slab and open step kinds, and which faces the orientation flips.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "mesh/Polys.h"
#include "mesh/cut/SolidCheck.h"
#include "support/SnapFixtures.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/Step.h"
#include "tools/stairs/StepsOpt.h"

namespace step_extrude_test {

using V3 = Vec3<double>;
constexpr double kTol = 1e-6;

V3 Normal(const Polys& m, const Pol& p) {
  V3 n;
  const V3& o = m.pnts.Pos(p.points.items[0]);
  for (int k = 1; k + 1 < p.points.count; ++k)
    n += V3::CrossRight(m.pnts.Pos(p.points.items[k]) - o, m.pnts.Pos(p.points.items[k + 1]) - o);
  const double len = n.Length();
  return len > 0 ? n * (1 / len) : n;
}

class StepExtrude : public OptionsFixture {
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
  StepsOpt& Opt() { return *static_cast<StepsOpt*>(stepsTag->value.object); }
  void SetInt(int tag, int v) { *Opt().TagAt(tag)->IntM() = v; }
  void SetDbl(int tag, double v) { static_cast<DblCell*>(Opt().TagAt(tag)->value.object)->value = v; }

  // A straight stair of sizeX by sizeY climbing along the frame's I, built into polygons.
  void Build(Polys& out, double sizeX, double sizeY, double height, const CSys<double>* cs, e_Orient orient) {
    Stair& s = *stair.object;
    s.Reset();
    s.AllocRectangle(0, 0, sizeX, sizeY, height, cs);
    s.AllocCurveSteps(height, kTol);
    Step::ExtrudeToPolys(out, s.steps, Opt(), *s.frame.object, Opt().Dbl(StepsOpt::TAG_STEP_HEIGHT), orient, kTol);
    out.FSurfToPolys();
  }
};

// Ten "Box" steps over 3 x 1: one closed body facing out, in a lying and an upright frame.
TEST_F(StepExtrude, BoxStairIsAClosedOutwardSolid) {
  CSys<double> top;
  top.I = V3(1, 0, 0), top.J = V3(0, 0, -1), top.K = V3(0, 1, 0);
  for (const CSys<double>* cs : {static_cast<const CSys<double>*>(&top), static_cast<const CSys<double>*>(nullptr)}) {
    Polys m(*elements.object);
    Build(m, 3, 1, 1.5, cs, 1);
    const V3 K = cs ? cs->K : V3(0, 0, 1);
    ASSERT_EQ(stair.object->steps.count, 10);
    EXPECT_EQ(m.pnts.Count(), 152);
    ASSERT_EQ(m.pols.count, 150);
    SolidLoops loops;
    loops.Add(m, nullptr);
    EXPECT_TRUE(loops.Closed());
    EXPECT_NEAR(loops.Volume(), 2.475, 1e-9);
    int treads = 0;
    for (int j = 0; j < m.pols.count; ++j) {
      EXPECT_EQ(m.pols.items[j]->points.count, 4) << j;
      if (Normal(m, *m.pols.items[j]).Dot(K) > 0.999) ++treads;
    }
    EXPECT_EQ(treads, 10);
  }
}

// Orientation 0 turns exactly the risers, back and side walls; treads and undersides stay.
TEST_F(StepExtrude, OrientationZeroTurnsOnlyTheUprightFaces) {
  Polys one(*elements.object), zero(*elements.object);
  Build(one, 3, 1, 1.5, nullptr, 1);
  Build(zero, 3, 1, 1.5, nullptr, 0);
  ASSERT_EQ(one.pols.count, zero.pols.count);
  for (int j = 0; j < one.pols.count; ++j) {
    const V3 a = Normal(one, *one.pols.items[j]), b = Normal(zero, *zero.pols.items[j]);
    if (std::fabs(a.z) > 0.999)
      EXPECT_GT(a.Dot(b), 0.999) << j;
    else
      EXPECT_LT(a.Dot(b), -0.999) << j;
  }
}

// Rows of the side walls and the back stack of three "Box" steps, and the slab and open kinds.
TEST_F(StepExtrude, BandsSlabsAndOpenSteps) {
  const double h = 0.15;
  {
    Polys m(*elements.object);
    Build(m, 0.9, 1, 3 * h, nullptr, 1);
    ASSERT_EQ(stair.object->steps.count, 3);
    // treads 3, undersides 3, risers 3, back bands 3, walls 2 x (1 + 2 + 3)
    EXPECT_EQ(m.pols.count, 24);
    SolidLoops loops;
    loops.Add(m, nullptr);
    EXPECT_TRUE(loops.Closed());
    EXPECT_NEAR(loops.Volume(), 0.3 * 1 * h * (1 + 2 + 3), 1e-9);
  }
  {
    // "Slab": undersides from (i - 1) h to i h, one closed sloped body.
    SetInt(StepsOpt::TAG_TYPE, StepsOpt::TYPE_SLAB);
    Polys m(*elements.object);
    Build(m, 0.9, 1, 3 * h, nullptr, 1);
    SolidLoops loops;
    loops.Add(m, nullptr);
    EXPECT_TRUE(loops.Closed());
    // Step 0 a block h high; steps 1 and 2 each a parallelogram of height h over 0.3 and a riser triangle.
    EXPECT_NEAR(loops.Volume(), 0.3 * h + 2 * (0.3 * h + 0.3 * h / 2), 1e-9);
    double lowest = 1e9;
    for (int j = 0; j < m.pols.count; ++j) {
      const V3 n = Normal(m, *m.pols.items[j]);
      if (n.z < -0.999)
        for (int k = 0; k < m.pols.items[j]->points.count; ++k)
          lowest = std::fmin(lowest, m.pnts.Pos(m.pols.items[j]->points.items[k]).z);
    }
    EXPECT_NEAR(lowest, 0, 1e-12);
  }
  {
    // "Steps" 0.05 thick: separate closed slabs under each tread; the offset lengthens them.
    SetInt(StepsOpt::TAG_TYPE, StepsOpt::TYPE_STEPS);
    SetDbl(StepsOpt::TAG_THICKNESS, 0.05);
    for (double offset : {0.0, 0.05}) {
      SetDbl(StepsOpt::TAG_STEP_OFFSET, offset);
      Polys m(*elements.object);
      Build(m, 0.9, 1, 3 * h, nullptr, 1);
      EXPECT_EQ(m.pols.count, 18) << offset;
      SolidLoops loops;
      loops.Add(m, nullptr);
      EXPECT_TRUE(loops.Closed()) << offset;
      EXPECT_NEAR(loops.Volume(), 3 * (0.3 + offset) * 1 * 0.05, 1e-9) << offset;
      for (int j = 0; j < m.pnts.Count(); ++j) {
        const double z = m.pnts.Pos(j).z;
        bool onLevel = false;
        for (int i = 0; i < 3; ++i)
          onLevel = onLevel || std::fabs(z - (i + 1) * h) < 1e-12 || std::fabs(z - ((i + 1) * h - 0.05)) < 1e-12;
        EXPECT_TRUE(onLevel) << z;
      }
    }
  }
}

// Curved faces: a point 1 mm along each face's normal lies outside every step, 1 mm against it
// inside one (within its plan outline and between the base plane and its tread).
TEST_F(StepExtrude, ArcAndSpiralFacesPointOut) {
  for (int kind = 0; kind < 2; ++kind) {
    Stair& s = *stair.object;
    s.Reset();
    if (kind == 0)
      s.AllocArc(2, M_PI / 2, 1.5, nullptr, kTol);
    else
      s.AllocSpiral(2, 0.5, M_PI, 1.5, nullptr, kTol);
    s.AllocCurveSteps(1.5, kTol);
    ASSERT_GT(s.steps.count, 2) << kind;
    const double h = Opt().Dbl(StepsOpt::TAG_STEP_HEIGHT);
    Polys m(*elements.object);
    Step::ExtrudeToPolys(m, s.steps, Opt(), *s.frame.object, h, 1, kTol);
    m.NSurfToFSurf(1e-4);
    m.FSurfToPolys();
    const CSys<double>& f = *s.frame.object;
    // Plan outlines in frame coordinates.
    std::vector<std::vector<Vec2<double>>> outlines;
    for (int i = 0; i < s.steps.count; ++i) {
      const Step& st = *s.steps.items[i];
      std::vector<Vec2<double>> o;
      auto sample = [&](const BaseSegment<double>* seg, bool reversed) {
        if (!seg) return;
        for (int k = 0; k < 64; ++k) {
          V3 p;
          seg->CalcPnt(p, seg->StartT() + (seg->EndT() - seg->StartT()) * double(reversed ? 64 - k : k) / 64);
          o.emplace_back((p - f.O).Dot(f.I), (p - f.O).Dot(f.J));
        }
      };
      sample(st.front.object, false);
      for (int k = 0; k < st.right.count; ++k) sample(st.right.items[k], false);
      sample(st.back.object, true);
      for (int k = st.left.count - 1; k >= 0; --k) sample(st.left.items[k], true);
      outlines.push_back(o);
    }
    auto inside = [&](const V3& p) {
      const Vec2<double> q((p - f.O).Dot(f.I), (p - f.O).Dot(f.J));
      const double z = (p - f.O).Dot(f.K);
      for (size_t i = 0; i < outlines.size(); ++i) {
        if (z <= 0 || z >= (double(i) + 1) * h) continue;
        bool in = false;
        const auto& o = outlines[i];
        for (size_t a = 0, b = o.size() - 1; a < o.size(); b = a++)
          if ((o[a].y > q.y) != (o[b].y > q.y) && q.x < (o[b].x - o[a].x) * (q.y - o[a].y) / (o[b].y - o[a].y) + o[a].x)
            in = !in;
        if (in) return true;
      }
      return false;
    };
    int wrong = 0;
    for (int j = 0; j < m.pols.count; ++j) {
      const Pol& pol = *m.pols.items[j];
      V3 c;
      for (int k = 0; k < pol.points.count; ++k) c += m.pnts.Pos(pol.points.items[k]);
      c = c * (1.0 / pol.points.count);
      const V3 n = Normal(m, pol);
      if (inside(c + n * 0.001) || !inside(c - n * 0.001)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << (kind == 0 ? "arc" : "spiral") << " of " << m.pols.count;
  }
}

}  // namespace step_extrude_test
