#include "tools/framework/Constr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cells/Cell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "support/SnapFixtures.h"

namespace constr_test {

namespace {

using V3 = Vec3<double>;
constexpr double kPi = 3.14159265358979323846;

class ConstrTest : public OptionsFixture {
 protected:
  static void SetAngle(bool ctrl, double step) {
    SetSnapBool(SnapOpt::TAG_ANGLE_CTRL, ctrl);
    SetSnapDbl(SnapOpt::TAG_ANGLE_VAL, step);
  }
  // The ground frame: X, Y = world Z, normal world Y.
  const CSys<double> frame = CSys<double>{V3(1, 0, 0), V3(0, 0, 1), V3(0, 1, 0), V3()};
  // A mouse ray from above onto the ground point p.
  static BRay<double> Above(const V3& p) { return BRay<double>(p + V3(0, 5, 0), V3(0, -1, 0)); }
  static V3 OnGround(double deg, double r) { return V3(r * std::cos(deg * kPi / 180), 0, r * std::sin(deg * kPi / 180)); }
};

TEST_F(ConstrTest, KeysAndBase) {
  const unsigned long long keys[5] = {Constr::SKEY, RayConstr::SKEY, PivConstr::SKEY, CornUcsConstr::SKEY,
                                      ChainUcsConstr::SKEY};
  const char* names[5] = {"Constr", "RayConstr", "PivConstr", "CornUcsConstr", "ChainUcsConstr"};
  for (int k = 0; k < 5; ++k) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(keys[k]));
    ASSERT_NE(c, nullptr) << names[k];
    EXPECT_STREQ(c->CellName(), names[k]);
    EXPECT_TRUE(IsKindOfKey(keys[k], Constr::SKEY));
    SSlave<Cell> s;
    s = c.get();
    EXPECT_EQ(s.Obj(), c.get()) << "a constraint carries its own master";
  }
  Constr base;
  EXPECT_EQ(base.CalcRay(Above(V3()), false, &frame), nullptr);
  EXPECT_EQ(base.CalcPoint(Above(V3()), false, &frame), nullptr);
  EXPECT_FALSE(base.IsPivot());
  EXPECT_FALSE(base.IsChain());
  EXPECT_FALSE(base.PivotHnd());
}

TEST_F(ConstrTest, TheCommonSwitch) {
  Hnd pivot{V3()}, other{V3(4, 0, 0)};
  RayConstr ray(BRay<double>(V3(), V3(1, 0, 0)));
  PivConstr piv(pivot);
  CornUcsConstr corn(pivot, nullptr, nullptr);
  ChainUcsConstr chain(pivot, other);
  const BRay<double> mouse = Above(V3(1, 0, 1));
  // Angle snapping on with the constrain key held (or off without it): every constraint is off.
  for (bool on : {true, false}) {
    SetAngle(on, kPi / 4);
    EXPECT_EQ(ray.CalcRay(mouse, on, &frame), nullptr) << on;
    EXPECT_EQ(piv.CalcRay(mouse, on, &frame), nullptr) << on;
    EXPECT_EQ(corn.CalcRay(mouse, on, &frame), nullptr) << on;
    EXPECT_EQ(chain.CalcPoint(mouse, on, &frame), nullptr) << on;
    EXPECT_NE(piv.CalcRay(mouse, !on, &frame), nullptr) << on;
  }
  // Without a frame the plane-bound constraints answer nothing; the ray constraint needs none.
  SetAngle(true, kPi / 4);
  EXPECT_EQ(piv.CalcRay(mouse, false, nullptr), nullptr);
  EXPECT_EQ(chain.CalcPoint(mouse, false, nullptr), nullptr);
  EXPECT_NE(ray.CalcRay(mouse, false, nullptr), nullptr);
}

TEST_F(ConstrTest, Kinds) {
  SetAngle(true, kPi / 4);
  Hnd a{V3()};
  {
    // The ray turns toward the mouse: behind its origin the direction reverses, same origin.
    RayConstr ray(BRay<double>(V3(1, 0, 0), V3(0, 0, 2)));
    const BRay<double>* r = ray.CalcRay(Above(V3(1, 0, -3)), false, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->origin, V3(1, 0, 0));
    EXPECT_EQ(r->dir, V3(0, 0, -2));
    r = ray.CalcRay(Above(V3(1, 0, 3)), false, nullptr);
    EXPECT_EQ(r->dir, V3(0, 0, 2));
  }
  {
    // 50 degrees from the pivot snaps to 45.
    PivConstr piv(a);
    EXPECT_TRUE(piv.IsPivot());
    EXPECT_EQ(piv.Pivot(), &a.pos);
    const BRay<double>* r = piv.CalcRay(Above(OnGround(50, 3)), false, &frame);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->origin, V3());
    EXPECT_NEAR(r->dir.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(r->dir.z, std::sqrt(0.5), 1e-12);
    // An angle step of 0 leaves the direction unsnapped.
    SetAngle(true, 0);
    r = piv.CalcRay(Above(OnGround(50, 3)), false, &frame);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->dir.x, std::cos(50 * kPi / 180), 1e-12);
    EXPECT_NEAR(r->dir.z, std::sin(50 * kPi / 180), 1e-12);
    SetAngle(true, kPi / 4);
  }
  {
    // Without a library the corner follows the plain diagonal of the mouse's quadrant.
    Hnd c{V3(1, 0, 1)};
    CornUcsConstr corn(c, nullptr, nullptr);
    const BRay<double>* r = corn.CalcRay(Above(V3(-2, 0, 3)), false, &frame);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->origin, V3(1, 0, 1));
    EXPECT_NEAR(r->dir.x, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(r->dir.z, std::sqrt(0.5), 1e-12);
  }
  {
    // The chain point meets the rays from A at 0 degrees and from B at 90.
    Hnd b{V3(4, 0, 4)};
    ChainUcsConstr chain(a, b);
    EXPECT_TRUE(chain.IsChain());
    const Vec3<double>* p = chain.CalcPoint(Above(V3(3.8, 0, 0.3)), false, &frame);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->x, 4, 1e-12);
    EXPECT_NEAR(p->z, 0, 1e-12);
    // Parallel or opposite snapped rays: the plain plane point.
    Hnd c{V3(8, 0, 0)};
    ChainUcsConstr line(a, c);
    p = line.CalcPoint(Above(V3(4, 0, 0.2)), false, &frame);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, V3(4, 0, 0.2));
  }
  {
    // A pivot handle that is gone: no pivot, no ray.
    auto gone = std::make_unique<Hnd>(V3());
    PivConstr piv(*gone);
    gone.reset();
    EXPECT_FALSE(piv.IsPivot());
    EXPECT_EQ(piv.CalcRay(Above(V3(1, 0, 1)), false, &frame), nullptr);
  }
}

}  // namespace

}  // namespace constr_test
