#include "tools/roofs/ShingleRoof.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "RoofCheck.h"
#include "foundation/system/SysIO.h"
#include "math/Angles.h"
#include "host/LwElements.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/RoofShapes.h"
#include "tools/roofs/ShinglesPreset.h"
#include "tools/roofs/ShingleShapes.h"

namespace shingle_roof_test {

namespace {

WFILE Entry(const char* path) {
  WFILE f{};
  std::snprintf(f.path, sizeof(f.path), "%s", path);
  return f;
}

// The list shapes name the entries, one for one, in order.
void ExpectShapesMatch(const ShingleRoof& roof, const char* why) {
  const ShinglesPreset& p = *roof.shinglePreset;
  ASSERT_EQ(roof.shapes.count, p.toolList.count) << why;
  for (int i = 0; i < p.toolList.count; ++i) {
    ASSERT_NE(roof.shapes.items[i], nullptr) << why;
    EXPECT_STREQ(roof.shapes.items[i]->identifier.name.Text(), p.toolList.items[i]->name.Text()) << why << " " << i;
  }
}

std::vector<std::string> Names(const ShingleRoof& roof) {
  std::vector<std::string> n;
  for (int i = 0; i < roof.shinglePreset->toolList.count; ++i) n.push_back(roof.shinglePreset->toolList.items[i]->name.Text());
  return n;
}

TEST(ShingleRoof, ListOperationsKeepTheShapesBesideTheEntries) {
  LwElements el;
  ShingleRoof roof(el);
  ASSERT_EQ(roof.preset, roof.shinglePreset);
  EXPECT_FALSE(roof.RemoveListFile());  // nothing selected
  WFILE a = Entry("/L/S/a.s3d"), b = Entry("/L/S/b.s3d"), c = Entry("/L/S/c.s3d"), d = Entry("/L/T/d.s3d");
  for (WFILE* f : {&a, &b, &c}) {
    ASSERT_TRUE(roof.AddListFile(*f, e_LibType(7)));
    ExpectShapesMatch(roof, "add");
  }
  EXPECT_FALSE(roof.AddListFile(b, e_LibType(7)));  // already listed
  EXPECT_EQ(roof.shapes.count, 3);

  roof.shinglePreset->selected.value.value = 1;
  ASSERT_TRUE(roof.ReplaceListFile(d, e_LibType(7)));
  ExpectShapesMatch(roof, "replace");
  EXPECT_EQ(Names(roof), (std::vector<std::string>{"a.s3d", "d.s3d", "c.s3d"}));
  EXPECT_FALSE(roof.ReplaceListFile(a, e_LibType(7)));  // already listed
  roof.shinglePreset->selected.value.value = 7;
  EXPECT_FALSE(roof.ReplaceListFile(b, e_LibType(7)));
  EXPECT_FALSE(roof.RemoveListFile());

  roof.shinglePreset->selected.value.value = 2;
  ASSERT_TRUE(roof.RemoveListFile());
  EXPECT_EQ(roof.shinglePreset->Selected(), 1);
  ExpectShapesMatch(roof, "remove last");
  roof.shinglePreset->selected.value.value = 0;
  ASSERT_TRUE(roof.RemoveListFile());
  EXPECT_EQ(roof.shinglePreset->Selected(), -1);
  EXPECT_EQ(Names(roof), (std::vector<std::string>{"d.s3d"}));
  ExpectShapesMatch(roof, "remove first");
  EXPECT_FALSE(roof.RemoveListFile());
}

// A shape of the given part kind, held by the object's list as one that read.
Shape3D* AddShape(ShingleRoof& roof, Elements& el, int kind) {
  auto* s = new Shape3D(el, e_LibType(7));
  s->partKind = kind;
  s->loaded = true;
  roof.shapes.AddOwned(s, 4);
  return s;
}

TEST(RoofShapes, SlotsByPartKindFromTheList) {
  LwElements el;
  ShingleRoof roof(el);
  Shape3D* s0 = AddShape(roof, el, 0);
  Shape3D* top = AddShape(roof, el, 3);
  Shape3D* c1 = AddShape(roof, el, 10);
  AddShape(roof, el, 11);
  AddShape(roof, el, -1);
  Shape3D* top2 = AddShape(roof, el, 3);
  roof.shapes.AddOwned(new Shape3D(el, e_LibType(7)), 4);  // did not read: its kind 0 is none
  Shape3D* c2 = AddShape(roof, el, 10);
  Shape3D* barge = AddShape(roof, el, 9);
  {
    RoofShapes r(&roof);
    EXPECT_EQ(r.shingle, s0) << "a shape that did not read takes no slot";
    EXPECT_EQ(r.top, top2) << "a later shape replaces an earlier";
    EXPECT_NE(r.top, top);
    EXPECT_EQ(r.bargeRight, barge);
    ASSERT_EQ(r.connectors.count, 2);
    EXPECT_EQ(r.connectors.items[0], c1);
    EXPECT_EQ(r.connectors.items[1], c2);
    EXPECT_EQ(r.left, s0);  // empty border slots take the regular shingle
    EXPECT_EQ(r.right, s0);
    EXPECT_EQ(r.slope, nullptr);
  }
  Shape3D* left = AddShape(roof, el, 1);
  Shape3D* right = AddShape(roof, el, 2);
  {
    RoofShapes r(&roof);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.right, right);
  }
  roof.shinglePreset->DriftX = 0.5;
  {
    RoofShapes r(&roof);
    EXPECT_EQ(r.left, s0);  // shifted rows have no border pieces
    EXPECT_EQ(r.right, s0);
  }
  EXPECT_TRUE(IsShapeEmpty(s0));
  EXPECT_TRUE(IsShapeEmpty(nullptr));
  RoofShapes none(nullptr);
  EXPECT_EQ(none.shingle, nullptr);
}

TEST(RoofStatistic, ElevenCountersAndReset) {
  RoofStatistic s;
  ASSERT_EQ(s.placed.count, 11);
  ASSERT_EQ(s.cut.count, 11);
  s.Count(0, true);
  s.Count(10, false);
  s.Count(11, true);
  s.Count(-1, true);
  s.areas.Add(2.0, 1);
  s.slopeAngles.Add(0.5, 1);
  EXPECT_EQ(s.placed.items[0], 1);
  EXPECT_EQ(s.cut.items[0], 1);
  EXPECT_EQ(s.placed.items[10], 1);
  EXPECT_EQ(s.cut.items[10], 0);
  s.Reset();
  ASSERT_EQ(s.placed.count, 11);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(s.placed.items[k] + s.cut.items[k], 0);
  EXPECT_EQ(s.areas.count, 0);
  EXPECT_EQ(s.slopeAngles.count, 0);
}

TEST(ShingleRoof, FindEdgePointsTakesTheFirstSharedEdge) {
  Container<DynamicArray<int>> lists;
  for (int p = 0; p < 4; ++p) lists.AddOwned(new DynamicArray<int>(), 4);
  auto add = [&](int p, int e) { lists.items[p]->Add(e, 2); };
  add(0, 5), add(0, 2), add(0, 7);
  add(1, 7), add(1, 2);
  add(2, 9);
  EXPECT_EQ(FindEdg_Points(lists, 0, 1), 2);  // the order of a's list decides
  EXPECT_EQ(FindEdg_Points(lists, 1, 0), 7);
  EXPECT_EQ(FindEdg_Points(lists, 0, 2), -1);
  EXPECT_EQ(FindEdg_Points(lists, 3, 0), -1);  // a's list empty
  EXPECT_EQ(FindEdg_Points(lists, 0, 9), -1);
}


struct GableBuild {
  LwElements el;
  ShingleRoof roof{el};
  Shape3D shingle{el, e_LibType(7)};
  Shape3D ridge{el, e_LibType(7)};
  RoofShapes shapes;
  CSys<double> frame;
  RoofStatistic stat;
  Polys out{el};
  GableBuild() {
    shingle_shapes::MakeBox(shingle, 0.5, 0.4, 0.02);
    shingle_shapes::MakeBox(ridge, 0.2, 0.3, 0.02);
    shapes.shingle = shapes.left = shapes.right = &shingle;
    shapes.top = &ridge;
    roof.shinglePreset->OverlayX = 0.05;
    roof.shinglePreset->OverlayY = 0.1;
    Polys mesh(el);
    shingle_shapes::MakeRidgeRoof(mesh, 4, 2, kPi / 4, 0);
    roof.volumes.AddObject(mesh, false, 1, nullptr);
    frame.I = Vec3<double>(1, 0, 0);
    frame.J = Vec3<double>(0, 0, -1);
    frame.K = Vec3<double>(0, 1, 0);
  }
  void Build() { roof.BuildShingles(out, frame, *roof.shinglePreset, shapes, 1.5873015873015873e-6, &stat); }
};

TEST(ShingleRoof, GableSlopesGetFittedRowsAndTheirStatistics) {
  GableBuild g;
  g.Build();
  // Per slope 9 columns (7 regular between the border pieces) by 5 rows, none cut.
  EXPECT_EQ(g.stat.placed.items[0], 70);
  EXPECT_EQ(g.stat.placed.items[1], 10);
  EXPECT_EQ(g.stat.placed.items[2], 10);
  EXPECT_EQ(g.stat.placed.items[3], 14);  // ceil(4 / 0.3) ridge pieces
  for (int k = 4; k < 11; ++k) EXPECT_EQ(g.stat.placed.items[k], 0) << k;
  for (int k = 0; k < 11; ++k) EXPECT_EQ(g.stat.cut.items[k], 0) << k;
  EXPECT_EQ(g.out.pols.count, (90 + 14) * 6);
  // The ridge pieces cover the ridge from x = 0 to 4 exactly.
  BBox<double> box;
  Polys ridgeOnly(g.el);
  for (int k = 90 * 6; k < g.out.pols.count; ++k) ridgeOnly.AddPol(g.out.pnts, g.out.pols.items[k]->points, 16);
  ridgeOnly.CalcBox(box);
  EXPECT_NEAR(box.min.x, 0, 1e-9);
  EXPECT_NEAR(box.max.x, 4, 1e-9);
  ASSERT_EQ(g.stat.areas.count, 2);
  ASSERT_EQ(g.stat.slopeAngles.count, 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_NEAR(g.stat.areas.items[r], 4 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(g.stat.slopeAngles.items[r], kPi / 4, 1e-9);
  }
}

TEST(ShingleRoof, RidgeRunsReachTheOverhangPastBothEnds) {
  GableBuild g;
  g.shapes.shingle = g.shapes.left = g.shapes.right = nullptr;
  g.roof.shinglePreset->OverhangTop = 0.25;
  g.Build();
  EXPECT_EQ(g.stat.placed.items[0], 0);
  EXPECT_EQ(g.stat.placed.items[3], 15);  // ceil(4.5 / 0.3)
  BBox<double> box;
  g.out.CalcBox(box);
  EXPECT_NEAR(box.min.x, -0.25, 1e-9);
  EXPECT_NEAR(box.max.x, 4.25, 1e-9);
}

// A connector whose pivots are its centre and one arm per further pivot.
void MakeConnector(Shape3D& s, int pivots) {
  shingle_shapes::MakeBox(s, 0.3, 0.3, 0.05);
  s.pivots.Add(Vec3<double>(0.5, 0.5, 0), 8);
  for (int i = 1; i < pivots; ++i) {
    const double a = kTwoPi * (i - 1) / (pivots - 1);
    s.pivots.Add(Vec3<double>(0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a), 0), 8);
  }
}

TEST(ShingleRoof, HippedRoofTakesTheConnectorOfItsArmCountAndHipEndsAtTheEaves) {
  struct Case {
    std::vector<int> pivots;
    int connectors;
  } cases[] = {{{3, 4, 5}, 2}, {{5}, 0}, {{3, 5}, 0}};
  for (const Case& c : cases) {
    GableBuild g;
    g.roof.volumes.FreeVolumes();
    Polys mesh(g.el);
    shingle_shapes::MakeRidgeRoof(mesh, 4, 2, kPi / 4, 1);
    g.roof.volumes.AddObject(mesh, false, 1, nullptr);
    Shape3D hip(g.el, e_LibType(7)), hipEnd(g.el, e_LibType(7));
    shingle_shapes::MakeBox(hip, 0.2, 0.3, 0.02);
    shingle_shapes::MakeBox(hipEnd, 0.2, 0.2, 0.02);
    g.shapes.slope = &hip;
    g.shapes.slopeEnd = &hipEnd;
    Container<Shape3D> connectors;
    for (int n : c.pivots) {
      auto* s = new Shape3D(g.el, e_LibType(7));
      MakeConnector(*s, n);
      connectors.AddOwned(s, 4);
      g.shapes.connectors.Add(s, 4);
    }
    g.Build();
    EXPECT_EQ(g.stat.placed.items[10], c.connectors) << c.pivots.size();
    EXPECT_EQ(g.stat.placed.items[7], 4);  // one per eave corner, none at the ridge ends
    EXPECT_EQ(g.stat.placed.items[3], 7);  // ceil(2 / 0.3)
    EXPECT_GT(g.stat.placed.items[6], 0);
    EXPECT_EQ(g.stat.slopeAngles.count, 4);
  }
}

// Adds the face through the points, turned to face outward.
void AddFace(Polys& mesh, std::initializer_list<int> ids, const Vec3<double>& outward) {
  std::vector<int> l(ids);
  mesh.AddPol(l.data(), int(l.size()), 8);
  mesh.AlignPolygonUV(mesh.pols.count - 1, outward);
}

// The hipped roof at 45 degrees over the L of two wings 2 wide, (0, 0) (4, 0) (4, 2) (2, 2) (2, 4)
// (0, 4) in (x, z): ridges from (1, 1) to (3, 1) and to (1, 3) at height 1, five hips down to the
// outer corners, the valley from (1, 1) down to the inner corner (2, 2), and the base; moved by at.
void MakeLRoof(Polys& mesh, Vec3<double> const& at = {}) {
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0), Vec3<double>(4, 0, 2), Vec3<double>(2, 0, 2),
                         Vec3<double>(2, 0, 4), Vec3<double>(0, 0, 4), Vec3<double>(1, 1, 1), Vec3<double>(3, 1, 1),
                         Vec3<double>(1, 1, 3)})
    mesh.pnts.AddNewPoint(p + at, 9);
  const Vec3<double> up(0, 1, 0);
  AddFace(mesh, {0, 1, 7, 6}, up);
  AddFace(mesh, {1, 2, 7}, up);
  AddFace(mesh, {2, 3, 6, 7}, up);
  AddFace(mesh, {3, 4, 8, 6}, up);
  AddFace(mesh, {4, 5, 8}, up);
  AddFace(mesh, {5, 0, 6, 8}, up);
  AddFace(mesh, {0, 1, 2, 3, 4, 5}, -up);
}

// Distance from q to the segment a b, and where along it the nearest point lies (0 to 1).
double SegmentDistance(const Vec3<double>& q, const Vec3<double>& a, const Vec3<double>& b, double& along) {
  along = std::clamp((q - a).Dot(b - a) / (b - a).LengthSq(), 0.0, 1.0);
  return (q - (a + (b - a) * along)).Length();
}

TEST(ShingleRoof, LRoofValleyGetsNoPiecesAndItsFacesShinglesStayBackFromIt) {
  GableBuild g;
  g.roof.volumes.FreeVolumes();
  Polys mesh(g.el);
  MakeLRoof(mesh);
  g.roof.volumes.AddObject(mesh, false, 1, nullptr);
  Shape3D hip(g.el, e_LibType(7));
  shingle_shapes::MakeBox(hip, 0.2, 0.3, 0.02);
  g.shapes.shingle = g.shapes.left = g.shapes.right = nullptr;
  g.shapes.slope = &hip;
  g.Build();
  EXPECT_EQ(g.stat.placed.items[3], 14);  // two ridges of 2: ceil(2 / 0.3) each
  EXPECT_EQ(g.stat.placed.items[6], 30);  // five hips of sqrt(3): ceil(sqrt(3) / 0.3) each, none on the valley
  EXPECT_EQ(g.stat.slopeAngles.count, 6);

  const Vec3<double> top(1, 1, 1), inner(2, 0, 2);
  for (double inset : {0.0, 0.15}) {
    GableBuild v;
    v.roof.volumes.FreeVolumes();
    Polys l(v.el);
    MakeLRoof(l);
    v.roof.volumes.AddObject(l, false, 1, nullptr);
    v.shapes.top = nullptr;
    v.roof.shinglePreset->InnerOffset = inset;
    v.Build();
    ASSERT_GT(v.out.pols.count, 0);
    // The corners of the pieces off the valley's ends, where the faces beyond its top come near.
    double nearest = INFINITY;
    for (int j = 0; j < v.out.pols.count; ++j) {
      const Pol& p = *v.out.pols.items[j];
      for (int k = 0; k < p.points.count; ++k) {
        double along;
        const double d = SegmentDistance(v.out.pnts.Pos(p.points.items[k]), top, inner, along);
        if (along > 0.15 && along < 0.85) nearest = std::min(nearest, d);
      }
    }
    EXPECT_NEAR(nearest, inset, 1e-4) << inset;
  }
}

// The gable's four verges, one left and one right at each gable end, with barge pieces 0.2 wide
// and 0.3 long: each run reaches "OverhangY" e below the eave and hangs "OverhangBarge" b out over
// the gable, covering the verge of sqrt(2) exactly up to the ridge.
TEST(ShingleRoof, VergeRunsCoverTheGableSidesAndHangOutOverThem) {
  struct Case {
    double e, b;
    int perVerge;
  } cases[] = {{0, 0, 5}, {0.2, 0.05, 6}};
  for (const Case& c : cases) {
    GableBuild g;
    Shape3D barge(g.el, e_LibType(7));
    shingle_shapes::MakeBox(barge, 0.2, 0.3, 0.02);
    g.shapes.shingle = g.shapes.left = g.shapes.right = g.shapes.top = nullptr;
    g.shapes.bargeLeft = g.shapes.bargeRight = &barge;
    g.roof.shinglePreset->OverhangY = c.e;
    g.roof.shinglePreset->OverhangBarge = c.b;
    g.Build();
    EXPECT_EQ(g.stat.placed.items[8], 2 * c.perVerge) << c.e;
    EXPECT_EQ(g.stat.placed.items[9], 2 * c.perVerge) << c.e;
    EXPECT_EQ(g.out.pols.count, 4 * c.perVerge * 6) << c.e;
    BBox<double> box;
    g.out.CalcBox(box);
    EXPECT_NEAR(box.min.x, -c.b, 1e-9) << c.e;
    EXPECT_NEAR(box.max.x, 4 + c.b, 1e-9) << c.e;
    EXPECT_NEAR(box.min.y, -c.e / std::sqrt(2.0), 1e-9) << c.e;
    EXPECT_NEAR(box.max.y, 1 + 0.02 / std::sqrt(2.0), 1e-9) << c.e;
  }
}

// A closed block 4 by 2 with vertical walls whose top rises at the given angle across its width:
// only a top steeper than 0.001 and less steep than 0.001 short of vertical takes shingles.
TEST(ShingleRoof, FlatAndVerticalFacesGetNothing) {
  struct Case {
    double angle;
    bool roofed;
  } cases[] = {{0, false}, {0.0005, false}, {0.3, true}, {kHalfPi - 0.0005, false}};
  for (const Case& c : cases) {
    GableBuild g;
    g.roof.volumes.FreeVolumes();
    Polys mesh(g.el);
    const double rise = 2 * std::tan(c.angle);
    for (int i = 0; i < 8; ++i) {
      const double x = (i & 1) ? 4 : 0, z = (i & 2) ? 2 : 0;
      mesh.pnts.AddNewPoint(Vec3<double>(x, (i & 4) ? 1 + (z > 0 ? rise : 0) : 0, z), 8);
    }
    AddFace(mesh, {4, 5, 7, 6}, Vec3<double>(0, 1, 0));
    AddFace(mesh, {0, 1, 3, 2}, Vec3<double>(0, -1, 0));
    AddFace(mesh, {0, 1, 5, 4}, Vec3<double>(0, 0, -1));
    AddFace(mesh, {2, 3, 7, 6}, Vec3<double>(0, 0, 1));
    AddFace(mesh, {0, 2, 6, 4}, Vec3<double>(-1, 0, 0));
    AddFace(mesh, {1, 3, 7, 5}, Vec3<double>(1, 0, 0));
    g.roof.volumes.AddObject(mesh, false, 1, nullptr);
    g.Build();
    EXPECT_EQ(g.stat.slopeAngles.count, c.roofed ? 1 : 0) << c.angle;
    EXPECT_EQ(g.out.pols.count > 0, c.roofed) << c.angle;
    if (c.roofed) EXPECT_NEAR(g.stat.slopeAngles.items[0], c.angle, 1e-9);
  }
}

TEST(ShingleRoof, TooManyInputPolygonsBuildNothingAndKeepTheStatistics) {
  GableBuild g;
  for (int e = 0; e <= MAX_SHINGLE_ROOF_POLYGONS; ++e) g.el.inElems.AddEmptyM(4096).Add(0, 1);
  g.stat.Count(3, false);
  g.Build();
  EXPECT_EQ(g.out.pols.count, 0);
  EXPECT_EQ(g.stat.placed.items[3], 1);
}

// Site plans stand thousands of kilometres from the origin: the L roof with every kind of piece
// there is shingled as at the origin, moved there, to the rounding of the coordinates.
TEST(ShingleRoof, TheLRoofAtAMapPlaceIsShingledAsAtTheOrigin) {
  const auto build = [](Vec2<double> const& at, Polys& kept) {
    GableBuild g;
    g.roof.volumes.FreeVolumes();
    Polys mesh(g.el);
    MakeLRoof(mesh, Vec3<double>(at.x, 0, at.y));
    g.roof.volumes.AddObject(mesh, false, 1, nullptr);
    Shape3D hip(g.el, e_LibType(7)), hipEnd(g.el, e_LibType(7)), connector(g.el, e_LibType(7));
    shingle_shapes::MakeBox(hip, 0.2, 0.3, 0.02);
    shingle_shapes::MakeBox(hipEnd, 0.2, 0.2, 0.02);
    MakeConnector(connector, 4);
    g.shapes.slope = &hip;
    g.shapes.slopeEnd = &hipEnd;
    g.shapes.connectors.Add(&connector, 4);
    g.roof.shinglePreset->InnerOffset = 0.1;
    g.Build();
    rooftest::MoveBack(g.out, at);
    kept.AddPolysNurbsUV(g.out, true, false, false);
    return g.stat;
  };
  LwElements el;
  Polys here(el);
  const RoofStatistic origin = build({0, 0}, here);
  ASSERT_GT(here.pols.count, 0);
  for (Vec2<double> const& at : rooftest::MapPlaces()) {
    SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
    Polys there(el);
    const RoofStatistic moved = build(at, there);
    for (int k = 0; k < 11; ++k) {
      EXPECT_EQ(moved.placed.items[k], origin.placed.items[k]) << k;
      EXPECT_EQ(moved.cut.items[k], origin.cut.items[k]) << k;
    }
    EXPECT_EQ(rooftest::SameLoops(rooftest::PolygonLoops(here), rooftest::PolygonLoops(there),
                                  4e-9 + rooftest::MapRounding(at)),
              "");
  }
}

}  // namespace

}  // namespace shingle_roof_test
