// The automatic roof over hand-built sources: the hipped roof with its downward base, separate
// regions, the failures that leave nothing behind, and the option cell it reads.
#include "tools/roofs/AutoRoofObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "RoofMeshCheck.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "mesh/MeshFixtures.h"
#include "mesh/Pol.h"
#include "options/GlobalOpt.h"
#include "tools/primitives/PrimPolysChecks.h"
#include "tools/roofs/RoofOpt.h"

namespace auto_roof_obj_test {

namespace {

using V3 = Vec3<double>;
constexpr double kTol = 1e-6;
constexpr double kQuarter = 0.7853981633974483;

CSys<double> Ground(int axis) {
  CSys<double> c;
  c.AllocPAxisLeft(axis);
  return c;
}

class AutoRoof : public ::testing::Test {
 protected:
  meshfix::FaceStore store;
  GObj source{store};
  AutoRoofObj roof{store};

  // A rectangle face at y = 0 over x0 … x1 and z 0 … 1.
  void Rectangle(double x0, double x1) {
    Points<double>& p = source.polys.pnts;
    int ids[4];
    int n = 0;
    for (const V3& q : {V3(x0, 0, 0), V3(x1, 0, 0), V3(x1, 0, 1), V3(x0, 0, 1)}) ids[n++] = p.AddNewPoint(q, 8);
    source.polys.AddPol(ids, 4, 8);
  }
  bool Build(double slope, int maxIter, const CSys<double>& ground = Ground(1)) {
    roof.ResetGeom();
    return roof.AllocAutoRoof(source, slope, maxIter, 0.05, kTol, ground);
  }
  bool HasPoint(const V3& q) const {
    for (int i = 0; i < roof.polys.pnts.Count(); ++i)
      if ((roof.polys.pnts.Pos(i) - q).Length() < 1e-9) return true;
    return false;
  }
};

}  // namespace

// The 2 × 1 rectangle: a base facing down and four faces rising to the ridge, one closed shell.
TEST_F(AutoRoof, HippedRoofOverARectangleWithItsBase) {
  Rectangle(0, 2);
  ASSERT_TRUE(Build(kQuarter, 10000));
  const Polys& m = roof.polys;
  ASSERT_EQ(m.pols.count, 5);
  EXPECT_EQ(rooftest::ClosedShellFault(m), "");
  EXPECT_NEAR(std::fabs(prim_polys_checks::SignedVolume(m)), 0.41667, 1e-5);
  EXPECT_TRUE(HasPoint(V3(0.5, 0.5, 0.5)));
  EXPECT_TRUE(HasPoint(V3(1.5, 0.5, 0.5)));
  int down = 0, triangles = 0;
  for (int k = 0; k < m.pols.count; ++k) {
    const V3 n = rooftest::AreaNormal(m, k);
    if (n.y < 0) {
      ++down;
      EXPECT_NEAR(n.Length(), 4.0, 1e-9);  // twice the base's area
    } else {
      EXPECT_GT(n.y, 0) << k;
    }
    if (m.pols.items[k]->points.count == 3) ++triangles;
  }
  EXPECT_EQ(down, 1);
  EXPECT_EQ(triangles, 2);
  // The footprint's outer loop stays for drawing.
  EXPECT_EQ(roof.curs.curves.count, 1);
}

TEST_F(AutoRoof, SeparateRegionsGiveClosedShellsInOneBuild) {
  Rectangle(0, 2);
  Rectangle(5, 7);
  ASSERT_TRUE(Build(kQuarter, 10000));
  EXPECT_EQ(roof.polys.pols.count, 10);
  EXPECT_EQ(rooftest::ClosedShellFault(roof.polys), "");
}

// A roof the solver cannot complete writes nothing at all, also not the regions that closed.
TEST_F(AutoRoof, FailuresLeaveTheObjectEmpty) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double slope;
    int maxIter;
  } cases[] = {
      {"one step for a ridge that needs two", kQuarter, 1},
      {"no step", kQuarter, 0},
      {"negative steps", kQuarter, -5},
      {"upright", 1.5707963267948966, 10000},
      {"flat", 0, 10000},
      {"not a number", nan, 10000},
  };
  Rectangle(0, 2);
  Rectangle(5, 6);  // a square that closes in one step
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Build(c.slope, c.maxIter));
    EXPECT_EQ(roof.polys.pols.count, 0);
    EXPECT_EQ(roof.polys.surfs.count, 0);
    EXPECT_EQ(roof.polys.pnts.Count(), 0);
  }
}

// Nothing to roof is no failure: a ground axis that is not principal, an empty source.
TEST_F(AutoRoof, EmptyFootprintBuildsNothingAndSucceeds) {
  Rectangle(0, 2);
  CSys<double> tilted = Ground(1);
  tilted.K = V3(1, 1, 0) / std::sqrt(2.0);
  EXPECT_TRUE(Build(kQuarter, 10000, tilted));
  EXPECT_EQ(roof.polys.pols.count, 0);
  GObj empty(store);
  roof.ResetGeom();
  EXPECT_TRUE(roof.AllocAutoRoof(empty, kQuarter, 10000, 0.05, kTol, Ground(1)));
  EXPECT_EQ(roof.polys.pols.count, 0);
}

class AutoRoofCells : public doctest::Tables {};

TEST_F(AutoRoofCells, TagsDefaultsAndLookups) {
  AutoRoofObj obj;
  ASSERT_EQ(obj.tags.count, AutoRoofObj::TAG_COUNT);
  EXPECT_EQ(obj.CellSKey(), 0xb161a9c9f02138b4ull);
  EXPECT_EQ(obj.BaseCellSKey(), 0xe5c5a9c57e4526baull);
  EXPECT_STREQ(obj.StartNote(), "Create Roof");
  struct Name {
    const char* name;
    int index;
  } names[] = {{"SetSuggest", 0}, {"UV", 1}, {"Data", 2}, {"Roof", 3}, {"Pan", 4}, {"MaxIter", -1}, {nullptr, -1}};
  for (const Name& n : names) EXPECT_EQ(AutoRoofObj::StatTagFind(n.name), n.index) << (n.name ? n.name : "null");

  AutoRoofObjOpt* data = obj.Data();
  ASSERT_NE(data, nullptr);
  ASSERT_NE(obj.Roof(), nullptr);
  IntCell* iter = TagValueAs<IntCell>(*data, AutoRoofObjOpt::TAG_MAX_ITER);
  PortAxisOpt* axis = TagValueAs<PortAxisOpt>(*data, AutoRoofObjOpt::TAG_OBJ_PORT_AXIS);
  ASSERT_NE(iter, nullptr);
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(iter->value, 10000);
  IntCell* port = TagValueAs<IntCell>(*axis, 0);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->value, 1);
  EXPECT_EQ(AutoRoofObjOpt::StatTagFind("MaxIter"), 1);
  EXPECT_EQ(AutoRoofObjOpt::StatTagFind("ObjPortAxis"), 0);

  iter->value = 3;
  port->value = 4;
  obj.DefaultTags();
  EXPECT_EQ(iter->value, 10000);
  EXPECT_EQ(port->value, 1);
}

}  // namespace auto_roof_obj_test
