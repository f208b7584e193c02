// The automatic roof over hand-built sources: the hipped roof with its downward base, courtyards
// and separate regions, the failures that leave nothing behind, the node that rebuilds from its
// parent, and the option cell it reads.
#include "tools/roofs/AutoRoofObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "RoofMeshCheck.h"
#include "cells/ByteImage.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "foundation/stream/MemBlock.h"
#include "host/LwSysIO.h"
#include "mesh/MeshFixtures.h"
#include "mesh/Pol.h"
#include "options/GlobalOpt.h"
#include "support/DescribingPanel.h"
#include "tools/construction/ToolHarness.h"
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

// A rectangle face at y = 0 over x0 … x1 and z0 … z1.
void Face(GObj& into, double x0, double z0, double x1, double z1) {
  Points<double>& p = into.polys.pnts;
  int ids[4];
  int n = 0;
  for (const V3& q : {V3(x0, 0, z0), V3(x1, 0, z0), V3(x1, 0, z1), V3(x0, 0, z1)}) ids[n++] = p.AddNewPoint(q, 8);
  into.polys.AddPol(ids, 4, 8);
}

class AutoRoof : public ::testing::Test {
 protected:
  meshfix::FaceStore store;
  GObj source{store};
  AutoRoofObj roof{store};

  void Rectangle(double x0, double x1) { Face(source, x0, 0, x1, 1); }
  // A closed square curve at y = 0 from (a, a) to (b, b) in x and z.
  void Loop(double a, double b) {
    VectorArray<V3, double> pts;
    for (const V3& q : {V3(a, 0, a), V3(b, 0, a), V3(b, 0, b), V3(a, 0, b)}) pts.Add(q, 4);
    source.curs.AddPolyLine(pts, true, -1, 4);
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

// A courtyard stays a hole in the base; the roof rises over the outer loop only, so the shell is
// open along the courtyard's edges alone.
TEST_F(AutoRoof, CourtyardIsAHoleInTheBase) {
  struct Case {
    const char* what;
    bool faces;
  } cases[] = {{"four faces round it", true}, {"a loop drawn inside the outline", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    source.ResetGeom();
    if (c.faces) {
      const double ring[4][4] = {{0, 0, 4, 0.2}, {0, 3.8, 4, 4}, {0, 0.2, 0.2, 3.8}, {3.8, 0.2, 4, 3.8}};
      for (const auto& f : ring) Face(source, f[0], f[1], f[2], f[3]);
    } else {
      Loop(0, 4);
      Loop(0.2, 3.8);
    }
    ASSERT_TRUE(Build(kQuarter, 10000));
    const Polys& m = roof.polys;
    int roofs = 0;
    double base = 0;
    for (int k = 0; k < m.pols.count; ++k) {
      const V3 n = rooftest::AreaNormal(m, k);
      if (n.y < 0) {
        base += n.y;
        continue;
      }
      ++roofs;
      EXPECT_EQ(m.pols.items[k]->points.count, 3) << k;
    }
    EXPECT_EQ(roofs, 4);
    EXPECT_NEAR(base, -2 * (16 - 3.6 * 3.6), 1e-9) << "the base without the courtyard";
    EXPECT_TRUE(HasPoint(V3(2, 2, 2)));
    EXPECT_TRUE(HasPoint(V3(0.2, 0, 3.8)));
    EXPECT_NE(rooftest::ClosedShellFault(m), "");
    EXPECT_EQ(roof.curs.curves.count, 1) << "only the outline is drawn";
  }
}

// Stars of corners at radius R and 0.9 R in turn, typed to 9 decimals: every edge's line touches
// one circle, so the roof is a pyramid with its apex at that circle's radius. The events crowding
// the apex ran away (256 at 50) or left the roof open (1,024 at 50).
TEST_F(AutoRoof, RoundedRegularStarIsAPyramid) {
  struct Case {
    int n;
    double r;
  };
  for (Case const& c : {Case{256, 50}, Case{1024, 50}}) {
    SCOPED_TRACE(std::to_string(c.n) + " corners, radius " + std::to_string(c.r));
    source.ResetGeom();
    std::vector<int> ids;
    for (int k = 0; k < c.n; ++k) {
      const double a = 2 * M_PI * k / c.n, r = k % 2 ? 0.9 * c.r : c.r;
      const V3 q(std::round(r * std::cos(a) * 1e9) / 1e9, 0, std::round(r * std::sin(a) * 1e9) / 1e9);
      ids.push_back(source.polys.pnts.AddNewPoint(q, 64));
    }
    source.polys.AddPol(ids.data(), c.n, 8);
    ASSERT_TRUE(Build(kQuarter, 10000));
    EXPECT_EQ(rooftest::ClosedShellFault(roof.polys), "");
    const double th = 2 * M_PI / c.n, r0 = c.r, r1 = 0.9 * c.r;
    const double apex = r0 * r1 * std::sin(th) / std::hypot(r1 * std::cos(th) - r0, r1 * std::sin(th));
    double top = 0;
    for (int i = 0; i < roof.polys.pnts.Count(); ++i) top = std::max(top, roof.polys.pnts.Pos(i).y);
    EXPECT_NEAR(top, apex, 1e-9 * c.r);
  }
}

TEST_F(AutoRoof, SeparateRegionsGiveClosedShellsInOneBuild) {
  Rectangle(0, 2);
  Rectangle(5, 7);
  ASSERT_TRUE(Build(kQuarter, 10000));
  EXPECT_EQ(roof.polys.pols.count, 10);
  EXPECT_EQ(rooftest::ClosedShellFault(roof.polys), "");
}

// A roof the solver cannot complete writes nothing at all, also not the regions that closed, and
// says why.
TEST_F(AutoRoof, FailuresLeaveTheObjectEmpty) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double slope;
    int maxIter;
    const char* why;
  } cases[] = {
      {"one step for a ridge that needs two", kQuarter, 1, "Too few cycles!"},
      {"no step", kQuarter, 0, "Too few cycles!"},
      {"negative steps", kQuarter, -5, "Too few cycles!"},
      {"upright", 1.5707963267948966, 10000, "Slope out of range!"},
      {"flat", 0, 10000, "Slope out of range!"},
      {"not a number", nan, 10000, "Slope out of range!"},
  };
  Rectangle(0, 2);
  Rectangle(5, 6);  // a square that closes in one step
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Build(c.slope, c.maxIter));
    EXPECT_STREQ(roof.refusal, c.why);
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

// The harness's reader of hand-built streams, never made.
struct Importer : constrtest::ToolHarness {
  using ToolHarness::ImportAt;
};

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

// Data of 5.5103 kept the slope and the steps flat on the object, and an older panel.
TEST_F(AutoRoofCells, OlderFlatTagsLandInDataAndRoof) {
  celltest::ByteImage old;
  old.I32(3)
      .Record("Pan", ObjPanel::SKEY, celltest::ByteImage().I32(0), "5.510300")
      .Record("SideSlope", DblCell::SKEY, celltest::ByteImage().F64(0.5), "5.510300")
      .Record("MaxIter", IntCell::SKEY, celltest::ByteImage().I32(7), "5.510300");
  AutoRoofObj obj;
  ASSERT_TRUE(Importer::ImportAt(obj, old, 5.5103));
  EXPECT_EQ(obj.tags.count, AutoRoofObj::TAG_COUNT);
  EXPECT_EQ(TagValueAs<DblCell>(*obj.Roof(), RoofOpt::TAG_SIDE_SLOPE)->value, 0.5);
  EXPECT_EQ(TagValueAs<IntCell>(*obj.Data(), AutoRoofObjOpt::TAG_MAX_ITER)->value, 7);

  struct Rule {
    const char* name;
    unsigned long long key;
    int entry;
  } rules[] = {{"Pan", ObjPanel::SKEY, 1},
               {"ObjPortAxis", PortAxisOpt::SKEY, 2},
               {"SideSlope", DblCell::SKEY, 3},
               {"MaxIter", IntCell::SKEY, 4},
               {"FrontSlope", DblCell::SKEY, -1}};
  for (const Rule& r : rules) {
    EXPECT_EQ(obj.LegacyTagFindByVerName(5.5103, r.name, LEGACY_ANY_DELTA), r.entry) << r.name;
    if (r.entry > 0) {
      EXPECT_EQ(obj.LegacyTagFindByVerNameKey(5.5103, r.name, r.key, LEGACY_ANY_DELTA), r.entry) << r.name;
      SObject<LegacyTag> holder;
      obj.AllocLegacyTag(r.entry, holder);
      EXPECT_NE(holder.object, nullptr) << r.name;
    }
    EXPECT_EQ(obj.LegacyTagFindByVerName(2018.31, r.name, LEGACY_ANY_DELTA), -1) << r.name;
  }
  EXPECT_EQ(obj.LegacyTagFindByVerName(5.5, "ParentName", LEGACY_ANY_DELTA), 0);

  // The same tag in newer data is not moved.
  celltest::ByteImage newer;
  newer.I32(1).Record("SideSlope", DblCell::SKEY, celltest::ByteImage().F64(0.5), "2018.310000");
  AutoRoofObj kept;
  Importer::ImportAt(kept, newer, 2018.31);
  EXPECT_EQ(TagValueAs<DblCell>(*kept.Roof(), RoofOpt::TAG_SIDE_SLOPE)->value, kQuarter);
}

TEST_F(AutoRoofCells, StreamsBackByClassKey) {
  AutoRoofObj obj;
  TagValueAs<IntCell>(*obj.Data(), AutoRoofObjOpt::TAG_MAX_ITER)->value = 7;
  TagValueAs<IntCell>(*TagValueAs<PortAxisOpt>(*obj.Data(), AutoRoofObjOpt::TAG_OBJ_PORT_AXIS), 0)->value = 3;
  TagValueAs<DblCell>(*obj.Roof(), RoofOpt::TAG_SIDE_SLOPE)->value = 0.6;
  MemBlock m(5);
  MemBlockWriter w(m);
  ASSERT_TRUE(obj.Export(w));
  std::unique_ptr<Cell> made(Cell::CreateByKey(AutoRoofObj::SKEY));
  auto* back = dynamic_cast<AutoRoofObj*>(made.get());
  ASSERT_NE(back, nullptr);
  MemBlockReader r(m);
  ASSERT_TRUE(back->Import(r, CELL_DATA_VERSION));
  ASSERT_EQ(back->tags.count, AutoRoofObj::TAG_COUNT);
  EXPECT_EQ(TagValueAs<IntCell>(*back->Data(), AutoRoofObjOpt::TAG_MAX_ITER)->value, 7);
  EXPECT_EQ(back->Ground().K, V3(-1, 0, 0));
  EXPECT_EQ(TagValueAs<DblCell>(*back->Roof(), RoofOpt::TAG_SIDE_SLOPE)->value, 0.6);
  std::unique_ptr<Cell> data(Cell::CreateByKey(AutoRoofObjOpt::SKEY));
  EXPECT_NE(dynamic_cast<AutoRoofObjOpt*>(data.get()), nullptr);
}

TEST_F(AutoRoofCells, PanelDescription) {
  AutoRoofObj obj;
  panelfix::DescribingPanel p;
  p.AddTagsRootPath(obj, ROOT_PATH_DATA);
  s_PanGenHelper gen(p);
  DescribeAutoRoofObjPanel(p, gen);
  std::vector<std::string> rows;
  for (const panelfix::DescribedCall& c : p.calls) rows.push_back(c.kind + ":" + c.label);
  EXPECT_EQ(rows, (std::vector<std::string>{"combo:Ground Viewport", "group:Auto Roof", "dbl:Slope", "int:Max. Cycles"}));
  EXPECT_EQ(p.calls[0].items, (std::vector<std::string>{"Right", "Top", "Front", "Left", "Bottom", "Back"}));
  EXPECT_EQ(p.calls[0].path,
            "AutoRoofObj(b161a9c9f02138b4)->Data(90f3d3a0ff3a587b)->ObjPortAxis(c3880130367866e8)->PortAxis("
            "df95f7aa8d070204)");
  EXPECT_EQ(p.calls[2].path, "AutoRoofObj(b161a9c9f02138b4)->Roof(a1f1e5ab22bc86d9)->SideSlope(8a5ac86916b5e1e4)");
  EXPECT_EQ(p.calls[2].unit, UNIT_TYPE_ANGLE);
  EXPECT_EQ(p.calls[2].min, 0);
  EXPECT_EQ(p.calls[2].max, 1.5707963267948966);
  EXPECT_EQ(p.calls[3].path, "AutoRoofObj(b161a9c9f02138b4)->Data(90f3d3a0ff3a587b)->MaxIter(df95f7aa8d070204)");
  EXPECT_EQ(p.calls[3].min, 1);
  EXPECT_EQ(p.calls[3].max, INT_MAX);
  for (int i = 0; i < int(p.calls.size()); ++i) EXPECT_TRUE(p.Enabled(i)) << i;
}

// System services counting the error messages.
class ErrorCount : public LwSysIO {
 public:
  int errors = 0;
  void MessageError(char const*, char const*) override { ++errors; }
};

// The object as a node under a parent node whose mesh is the 2 × 1 rectangle.
class AutoRoofNode : public doctest::Tables {
 protected:
  meshfix::FaceStore parentStore, store;
  LwScene scene;
  GObj source{parentStore};
  AutoRoofObj roof{store};
  doctest::TreeWrap parent{scene, &source}, node{scene, &roof};
  ErrorCount* messages = nullptr;

  void SetUp() override {
    Tables::SetUp();
    Face(source, 0, 0, 2, 1);
    roof.DefaultTags();
    node.Under(parent);
    sys.ResetObj();
    messages = new ErrorCount();
    sys.object = messages;
  }
  void TearDown() override {
    sys.ResetObj();
    Tables::TearDown();
  }
};

// The stored ground axis goes through (p + 8) mod 8, a code naming no axis taken as Top; a roof
// that cannot close leaves the node empty and says so; a frame that turns the ground axis off the
// principal ones leaves it empty without a word.
TEST_F(AutoRoofNode, RefreshBuildsFromTheParentsMesh) {
  struct Case {
    const char* what;
    int axis, steps;
    double turn;
    int pols, baseSign, errors;
  } cases[] = {
      {"top", 1, 10000, 0, 5, -1, 0},          {"6 is top", 6, 10000, 0, 5, -1, 0},
      {"7 is top", 7, 10000, 0, 5, -1, 0},     {"-9 is top", -9, 10000, 0, 5, -1, 0},
      {"100 is bottom", 100, 10000, 0, 5, 1, 0}, {"no step", 1, 0, 0, 0, 0, 1},
      {"turned frame", 1, 10000, 0.3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->errors = 0;
    TagValueAs<IntCell>(*TagValueAs<PortAxisOpt>(*roof.Data(), AutoRoofObjOpt::TAG_OBJ_PORT_AXIS), 0)->value = c.axis;
    TagValueAs<IntCell>(*roof.Data(), AutoRoofObjOpt::TAG_MAX_ITER)->value = c.steps;
    node.frame = Wrap::CalcWrapCSys();
    node.frame.J = V3(0, std::cos(c.turn), std::sin(c.turn));
    node.frame.K = V3(0, -std::sin(c.turn), std::cos(c.turn));
    roof.dirty = true;
    roof.Refresh();
    const Polys& m = roof.polys;
    ASSERT_EQ(m.pols.count, c.pols);
    EXPECT_EQ(messages->errors, c.errors);
    if (c.pols == 0) continue;
    EXPECT_EQ(rooftest::ClosedShellFault(m), "");
    int base = 0;
    for (int k = 0; k < m.pols.count; ++k)
      if (rooftest::AreaNormal(m, k).y * c.baseSign > 0) ++base;
    EXPECT_EQ(base, 1);
  }
  roof.dirty = false;
  roof.ResetGeom();
  roof.Refresh();
  EXPECT_EQ(roof.polys.pols.count, 0) << "a clean node is not rebuilt";
}

}  // namespace auto_roof_obj_test
