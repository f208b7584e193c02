// The roof primitive over a plain store: what it hands the roof builder beyond the tool's values
// (the slope frames at ridge height, the ridge turned only by the rotate mode or the orientation,
// the line's band in the caller's frame, the end slopes following the side, the map name) and the
// pointed roof's refusals.
#include "tools/roofs/Roof.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "options/Options.h"
#include "tools/roofs/RoofOpt.h"

namespace roof_test {

using V3 = Vec3<double>;

// Shared setup for the primitive's tests: one option set, one store and one roof, rebuilt in place
// by each build call. The roof is constructed from the store, so the store has to stay declared
// above it.
class RoofPrimitive : public doctest::Tables {
 protected:
  LwElements store;
  Roof roof{store};
  RoofOpt opt;

  void SetUp() override {
    doctest::Tables::SetUp();
    // At kPi / 4 a slope rises as far as it runs, which keeps the expected heights and lengths
    // below easy to work out.
    for (int tag : {RoofOpt::TAG_SIDE_SLOPE, RoofOpt::TAG_FRONT_SLOPE, RoofOpt::TAG_BACK_SLOPE}) Set(tag, kPi / 4);
  }
  // A tag that offers an integer pointer takes the value truncated to int; a tag without one is
  // written as a double cell. One helper can therefore set both the switches and the slopes.
  void Set(int tag, double v) {
    Tag* t = opt.TagAt(tag);
    if (int* p = t->IntM()) *p = int(v);
    else TagValueAs<DblCell>(t)->value = v;
  }
  double Slope(int tag) { return TagValueAs<DblCell>(opt.TagAt(tag))->value; }
  static CSys<double> ZUp() {
    CSys<double> f;
    f.I = V3(1, 0, 0);
    f.J = V3(0, 1, 0);
    f.K = V3(0, 0, 1);
    f.O = V3(0, 0, 0);
    return f;
  }
};

TEST_F(RoofPrimitive, SlopesMapFromTheRidgeAndNameTheMapOne) {
  st_UV_OPTIONS uv{};
  uv.Active = 1;
  uv.RealWorld = 1;
  uv.SizeU = 1;
  uv.SizeV = 1;
  // The base is 4 by 2, so each slope runs 1 from eave to ridge and rises 1, giving a slope length
  // of sqrt(1 + 1).
  ASSERT_TRUE(roof.AllocRectRoofUV(opt, 1, 0, 4, 2, 3, nullptr, uv));
  ASSERT_EQ(roof.polys.uvMaps.count, 1);
  const UVMapD& map = *roof.polys.uvMaps.items[0];
  EXPECT_STREQ(map.name.Text(), "1");
  // The options started zeroed with no stretch mode set, so the 1 was written by the build itself.
  EXPECT_EQ(uv.StretchMode, 1);
  // The slope towards -y runs P0, ridge start, ridge end, P1: V at the ridge is the slope's
  // length, sqrt(2), not the rise's projection on the base.
  const DynamicArray<int>* l = map.List(0);
  // Stops here if the polygon has no four-corner list, since the next line reads its second entry.
  ASSERT_TRUE(l && l->count == 4);
  const Vec2<double> ridge = map.values.items[l->items[1]];
  EXPECT_NEAR(ridge.x, 0, 1e-12);
  EXPECT_NEAR(ridge.y, std::sqrt(2.0), 1e-12);
  EXPECT_FALSE(roof.flat);
}

TEST_F(RoofPrimitive, RidgeTurnsForRotateOrOrientationOnly) {
  struct Case {
    int mode, orientHV;
    bool alongY;
  };
  // Modes 1, 0 and -1 leave the ridge along X. Mode 2 turns it, and so does the orientation flag;
  // the case with both set shows that the two do not cancel out.
  for (const Case& c : {Case{1, 0, false}, Case{0, 0, false}, Case{-1, 0, false}, Case{2, 0, true}, Case{2, 1, true},
                        Case{1, 1, true}}) {
    st_UV_OPTIONS uv{};
    ASSERT_TRUE(roof.AllocRectRoofUV(opt, c.mode, c.orientHV, 4, 2, 3, nullptr, uv));
    // Points 4 and 5 are the ridge ends, stored after the four base corners; the larger component
    // of their difference gives the ridge's direction.
    const V3 run = roof.polys.pnts.Pos(5) - roof.polys.pnts.Pos(4);
    EXPECT_EQ(std::fabs(run.y) > std::fabs(run.x), c.alongY) << c.mode << " " << c.orientHV;
  }
}

TEST_F(RoofPrimitive, LineBandLiesOnItsSideInTheCallersFrame) {
  VectorArray<V3, double> line;
  line.Add(V3(0, 0, 0), 2);
  line.Add(V3(10, 0, 0), 2);
  struct Case {
    int side;
    double lo, hi;
  };
  // For a line along X and a width of 2, side 0 fills y from -2 to 0, side 1 from 0 to 2, and side
  // 2 puts half on each side.
  for (const Case& c : {Case{0, -2, 0}, Case{1, 0, 2}, Case{2, -1, 1}}) {
    st_UV_OPTIONS uv{};
    ASSERT_TRUE(roof.AllocLineRoofUV(opt, line, c.side, 2, 3, ZUp(), nullptr, uv));
    // The bounds start inverted, so an empty mesh fails the comparisons below instead of passing
    // them.
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < roof.polys.pnts.Count(); ++i) {
      lo = std::min(lo, roof.polys.pnts.Pos(i).y);
      hi = std::max(hi, roof.polys.pnts.Pos(i).y);
      EXPECT_GE(roof.polys.pnts.Pos(i).z, -1e-12) << "rises along the frame's Z";
    }
    EXPECT_NEAR(lo, c.lo, 1e-12) << c.side;
    EXPECT_NEAR(hi, c.hi, 1e-12) << c.side;
  }
}

TEST_F(RoofPrimitive, EndSlopesFollowTheSideForRectangleAndLine) {
  VectorArray<V3, double> line;
  line.Add(V3(0, 0, 0), 2);
  line.Add(V3(10, 0, 0), 2);
  for (int builder : {0, 1}) {
    Set(RoofOpt::TAG_CUST_FRONT_BACK, 0);
    // The front slope is made different from the side slope before each build, because the
    // previous build has overwritten it. Equality afterwards shows that the build wrote the side
    // slope back into the options.
    Set(RoofOpt::TAG_FRONT_SLOPE, 0.3);
    st_UV_OPTIONS uv{};
    if (builder == 0) ASSERT_TRUE(roof.AllocRectRoofUV(opt, 1, 0, 4, 2, 3, nullptr, uv));
    else ASSERT_TRUE(roof.AllocLineRoofUV(opt, line, 2, 2, 3, ZUp(), nullptr, uv));
    EXPECT_EQ(Slope(RoofOpt::TAG_FRONT_SLOPE), Slope(RoofOpt::TAG_SIDE_SLOPE)) << builder;
    EXPECT_EQ(Slope(RoofOpt::TAG_BACK_SLOPE), Slope(RoofOpt::TAG_SIDE_SLOPE)) << builder;
  }
}

TEST_F(RoofPrimitive, PointedRoofRefusalsLeaveTheMeshEmpty) {
  // Given to the mode 4 case so that a missing second radius cannot be what refuses it.
  const double rB = 0.5;
  struct Case {
    const char* what;
    int mode, sides;
    double rA;
    const double* rB;
  };
  for (const Case& c : {Case{"two sides", 0, 2, 1, nullptr}, Case{"no radius", 0, 8, 0, nullptr},
                        Case{"mode 4", 4, 8, 1, &rB}, Case{"ellipse without B", 3, 8, 1, nullptr}}) {
    st_UV_OPTIONS uv{};
    // A valid roof is built first, so the empty mesh checked below has to come from the refusal
    // clearing it and not from a mesh that was never filled.
    ASSERT_TRUE(roof.AllocCircRoofUV(opt, 0, 0, 1, nullptr, 8, 3, nullptr, uv));
    EXPECT_FALSE(roof.AllocCircRoofUV(opt, c.mode, 0, c.rA, c.rB, c.sides, 3, nullptr, uv)) << c.what;
    EXPECT_EQ(roof.polys.pols.count, 0) << c.what;
    EXPECT_EQ(roof.polys.pnts.Count(), 0) << c.what;
  }
}

}  // namespace roof_test
