// The floor object's outline and slabs on hand-built sources (the outline is the automatic
// roof's footprint too), its tags and its panel description.
#include "tools/architecture/FloorObj.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "mesh/MeshFixtures.h"
#include "options/GlobalOpt.h"
#include "support/DescribingPanel.h"
#include "support/SnapFixtures.h"
#include "tools/architecture/ArchOpt.h"

namespace floor_obj_test {

namespace {

using V3 = Vec3<double>;
constexpr double kTol = 1e-6;

class FloorOutline : public OptionsFixture {
 protected:
  // Must stay first: members are built in this order, and the source and the floor are both
  // constructed on the store.
  meshfix::FaceStore store;
  GObj source{store};
  FloorObj floor{store};

  // The tests pass axis 1, which makes y the height and x and z the footprint.
  static CSys<double> Plane(int axis) {
    CSys<double> c;
    c.AllocPAxisLeft(axis);
    return c;
  }
  static ec_FloorMode Mode(int v) {
    // A fresh ec_FloorMode holds -1, so the value has to be set: 0 is "Floor" and 1 is "Ceiling".
    ec_FloorMode m;
    m.value = v;
    return m;
  }
  // A closed square loop of curves in the plane y = h, from (a, a) to (b, b) in x and z.
  void Square(double h, double a, double b) {
    VectorArray<V3, double> pts;
    for (const V3& p : {V3(a, h, a), V3(b, h, a), V3(b, h, b), V3(a, h, b)}) pts.Add(p, 4);
    // Four points are enough; the closed flag supplies the edge from the last back to the first.
    source.curs.AddPolyLine(pts, true, -1, 4);
  }
  void Build(int mode, int type, int count, int solid, double offset = 0) {
    // Clears the previous build, so that a test can call this repeatedly and count only the latest
    // faces.
    floor.ResetGeom();
    st_UV_OPTIONS uv{};
    // Type 0 gives polygons, 1 a NURBS surface and other values only the outline. The 0.2 is the
    // thickness used when solid is 1.
    floor.AllocFloor(source, type, Mode(mode), 0, count, offset, solid, 0.2, 0.05, 0.05, kTol, Plane(1), nullptr,
                     uv);
  }
  // The y range of the floor's points.
  std::pair<double, double> Heights() const {
    // With no points the range comes back reversed, 1e300 to -1e300, so a height check fails
    // instead of passing on an empty floor.
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i < floor.polys.pnts.Count(); ++i) {
      lo = std::min(lo, floor.polys.pnts.Pos(i).y);
      hi = std::max(hi, floor.polys.pnts.Pos(i).y);
    }
    return {lo, hi};
  }
};

}  // namespace

TEST_F(FloorOutline, NonPrincipalPlaneGivesNoOutline) {
  Square(2, 0, 4);
  CSys<double> plane;
  plane.AllocPAxisLeft(1);
  // K becomes about (0.707, 0.707, 0), halfway between x and y, so the plane matches no principal
  // axis. The result is an invalid box and an untouched target.
  plane.K = V3(1, 1, 0) / std::sqrt(2.0);
  const BBox<double> box = FloorObj::CalcFloorCurs(floor, source, Mode(0), plane, kTol);
  EXPECT_FALSE(box.valid);
  EXPECT_EQ(floor.curs.curves.count, 0);
  EXPECT_EQ(floor.polys.pols.count, 0);
  // An empty source neither.
  GObj empty(store);
  // The plane is a good one here, which leaves the lack of geometry as the only reason for
  // refusal.
  EXPECT_FALSE(FloorObj::CalcFloorCurs(floor, empty, Mode(0), Plane(1), kTol).valid);
}

// Curves lying flat at y = 2: both modes cut at 2; the slab grows down for "Floor", up for
// "Ceiling".
TEST_F(FloorOutline, FlatCurvesGrowAwayFromTheSource) {
  Square(2, 0, 4);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    // CalcFloorCurs writes its outline into the target, so each mode gets a new one and the curve
    // count stays 1.
    FloorObj target(store);
    const BBox<double> box = FloorObj::CalcFloorCurs(target, source, Mode(mode), Plane(1), kTol);
    ASSERT_TRUE(box.valid);
    EXPECT_EQ(box.min.y, 2);
    EXPECT_EQ(box.max.y, 2);
    ASSERT_EQ(target.curs.curves.count, 1);
    EXPECT_EQ(target.polys.pols.count, 0);
    Build(mode, 0, 1, 1);
    // One solid slab from a square: top, bottom and four sides.
    EXPECT_EQ(floor.polys.pols.count, 6);
    const auto [lo, hi] = Heights();
    // The source height is one face of the slab and the 0.2 goes to the other side: 2 - 0.2 = 1.8
    // for mode 0, 2 + 0.2 = 2.2 for mode 1.
    EXPECT_NEAR(lo, mode == 0 ? 1.8 : 2.0, 1e-12);
    EXPECT_NEAR(hi, mode == 0 ? 2.0 : 2.2, 1e-12);
  }
}

// A square face with a square hole (one polygon bridged to its hole) yields the outer square only.
TEST_F(FloorOutline, HolesAreDropped) {
  Points<double>& p = source.polys.pnts;
  const int o[4] = {p.AddNewPoint(V3(0, 0, 0), 8), p.AddNewPoint(V3(0, 0, 4), 8), p.AddNewPoint(V3(4, 0, 4), 8),
                    p.AddNewPoint(V3(4, 0, 0), 8)};
  // The hole runs the opposite way round from the outer square, as a bridged hole needs.
  const int h[4] = {p.AddNewPoint(V3(1, 0, 1), 8), p.AddNewPoint(V3(3, 0, 1), 8), p.AddNewPoint(V3(3, 0, 3), 8),
                    p.AddNewPoint(V3(1, 0, 3), 8)};
  // o[0] and h[0] are each listed twice: the path crosses the bridge into the hole, goes round it
  // and returns along the same edge. That makes 4 + 4 + 2 = 10 corners.
  const int keyhole[10] = {o[0], o[1], o[2], o[3], o[0], h[0], h[1], h[2], h[3], h[0]};
  source.polys.AddPol(keyhole, 10, 4);
  source.polys.RefreshBB();
  ASSERT_TRUE(FloorObj::CalcFloorCurs(floor, source, Mode(0), Plane(1), kTol).valid);
  ASSERT_EQ(floor.curs.curves.count, 1);
  BBox<double> outline;
  floor.curs.CalcBox(outline);
  EXPECT_NEAR(outline.min.x, 0, 1e-12);
  EXPECT_NEAR(outline.max.x, 4, 1e-12);
  EXPECT_NEAR(outline.min.z, 0, 1e-12);
  EXPECT_NEAR(outline.max.z, 4, 1e-12);
  // The floor still holds the outline from the call above, which must not mix with the build
  // below.
  floor.ResetGeom();
  st_UV_OPTIONS uv{};
  floor.AllocFloor(source, 0, Mode(0), 1, 1, 0, 0, 0.2, 0.05, 0.05, kTol, Plane(1), nullptr, uv);
  ASSERT_EQ(floor.polys.pols.count, 1) << "one face, no hole";
  // Four corners prove that the bridge went along with the hole; the source polygon had ten.
  EXPECT_EQ(floor.polys.pols.items[0]->points.count, 4);

  // A hole drawn as a closed curve of its own lays no second slab either.
  GObj curves(store);
  VectorArray<V3, double> loop;
  // a = 0 gives the outer square from 0 to 4, and a = 1 the hole from 1 to 3.
  for (double a : {0.0, 1.0})
    for (const V3& q : {V3(a, 0, a), V3(4 - a, 0, a), V3(4 - a, 0, 4 - a), V3(a, 0, 4 - a)}) {
      loop.Add(q, 4);
      if (loop.count == 4) {
        curves.curs.AddPolyLine(loop, true, -1, 4);
        // The same array collects the next loop, so it is emptied once its four points are a
        // curve.
        loop.count = 0;
      }
    }
  FloorObj target(store);
  ASSERT_TRUE(FloorObj::CalcFloorCurs(target, curves, Mode(0), Plane(1), kTol).valid);
  ASSERT_EQ(target.curs.curves.count, 1);
  target.curs.CalcBox(outline);
  // A width of 4 shows that the outer loop was kept; the hole would give 2.
  EXPECT_NEAR(outline.max.x - outline.min.x, 4, 1e-12);
}

// The box is the union of the polygons' and the curves' boxes; the floor level comes from it.
TEST_F(FloorOutline, BoxJoinsPolygonsAndCurves) {
  const int ids[] = {source.polys.pnts.AddNewPoint(V3(0, 0, 0), 4), source.polys.pnts.AddNewPoint(V3(0, 0, 3), 4),
                     source.polys.pnts.AddNewPoint(V3(3, 0, 3), 4), source.polys.pnts.AddNewPoint(V3(3, 0, 0), 4)};
  source.polys.AddPol(ids, 4, 4);
  source.polys.RefreshBB();
  // Higher and partly outside the polygon, so each source supplies some sides of the box: the
  // curves give x and z = -1 and y = 5, the polygon y = 0 and x and z = 3.
  Square(5, -1, 1);
  const BBox<double> box = FloorObj::CalcFloorCurs(floor, source, Mode(0), Plane(1), kTol);
  ASSERT_TRUE(box.valid);
  EXPECT_EQ(box.min, V3(-1, 0, -1));
  EXPECT_EQ(box.max, V3(3, 5, 3));
  // Mode 0 cuts at the box's low end, y = 0, where only the polygon lies. The square at y = 5 adds
  // to the box but not to the outline.
  ASSERT_EQ(floor.curs.curves.count, 1) << "the polygon's outline at the low end";
  BBox<double> outline;
  floor.curs.CalcBox(outline);
  EXPECT_NEAR(outline.max.x, 3, 1e-12);
  EXPECT_NEAR(outline.max.y, 0, 1e-12);
}

// Wall solids 0.2 thick round and between 2 x 2 rooms, crossing at the grid's nodes: the outline
// is the grid's outer edge alone, the rooms inside it lay no slabs.
TEST_F(FloorOutline, RoomGridGivesItsOuterEdge) {
  Points<double>& p = source.polys.pnts;
  const auto wall = [&](double x0, double z0, double x1, double z1) {
    // Corners 0 to 3 are the bottom at y = 0 and 4 to 7 the top at y = 3, in the same order round,
    // so corner i + 4 stands above corner i.
    int id[8];
    int k = 0;
    for (double y : {0.0, 3.0})
      for (const V3& c : {V3(x0, y, z0), V3(x1, y, z0), V3(x1, y, z1), V3(x0, y, z1)}) id[k++] = p.AddNewPoint(c, 64);
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (const auto& f : faces) {
      const int q[4] = {id[f[0]], id[f[1]], id[f[2]], id[f[3]]};
      source.polys.AddPol(q, 4, 64);
    }
  };
  // Three grid lines in each direction with two walls on each make 12 solids. Each wall runs 0.1
  // past its nodes, so neighbours overlap: the first spans -0.1 to 4.1 and the next 3.9 to 8.1.
  for (int r = 0; r <= 2; ++r)
    for (int c = 0; c < 2; ++c) {
      wall(4.0 * c - 0.1, 4.0 * r - 0.1, 4.0 * (c + 1) + 0.1, 4.0 * r + 0.1);
      wall(4.0 * r - 0.1, 4.0 * c - 0.1, 4.0 * r + 0.1, 4.0 * (c + 1) + 0.1);
    }
  source.polys.RefreshBB();
  ASSERT_TRUE(FloorObj::CalcFloorCurs(floor, source, Mode(0), Plane(1), kTol).valid);
  // Keeping the inner edges of the four rooms as well would give five curves.
  ASSERT_EQ(floor.curs.curves.count, 1);
  EXPECT_TRUE(floor.curs.C(0).closed);
  BBox<double> outline;
  floor.curs.CalcBox(outline);
  EXPECT_NEAR(outline.min.x, -0.1, 1e-9);
  EXPECT_NEAR(outline.max.x, 8.1, 1e-9);
  EXPECT_NEAR(outline.min.z, -0.1, 1e-9);
  EXPECT_NEAR(outline.max.z, 8.1, 1e-9);
  EXPECT_NEAR(outline.min.y, 0, 1e-12);
  Build(0, 0, 1, 0);
  EXPECT_EQ(floor.polys.pols.count, 1) << "one slab face";
}

// A typed count of 10^9 builds the most slabs and no more; other types keep the outline only.
TEST_F(FloorOutline, CountIsBoundedAndOtherTypesBuildNoFaces) {
  Square(0, 0, 1);
  // With solid 0 each slab is a single polygon, so the polygon count equals the number of slabs.
  Build(0, 0, 1000000000, 0);
  EXPECT_EQ(floor.polys.pols.count, FloorObj::kMaxSlabs);
  // Zero and negative counts are raised to one slab.
  for (int count : {0, -3}) {
    Build(0, 0, count, 0);
    EXPECT_EQ(floor.polys.pols.count, 1) << count;
  }
  Build(0, 2, 1, 1);
  EXPECT_EQ(floor.curs.curves.count, 1);
  EXPECT_EQ(floor.polys.pols.count + floor.polys.surfs.count, 0);
  Build(0, 1, 1, 0);
  EXPECT_EQ(floor.polys.surfs.count, 1) << "a flat NURBS surface";
}

TEST_F(FloorOutline, TagsAndNames) {
  FloorObj obj;
  // The default constructor makes the tags. The names below must follow the order of the TAG_
  // constants, since an index is used for both.
  ASSERT_EQ(obj.tags.count, FloorObj::TAG_COUNT);
  const char* const names[] = {"SetSuggest", "UV", "ObjPortAxis", "Floor", "FreezeErr", "Pan"};
  for (int i = 0; i < FloorObj::TAG_COUNT; ++i) {
    EXPECT_TRUE(obj.TagAt(i)->name.IsEqual(names[i])) << i;
    EXPECT_EQ(FloorObj::StatTagFind(names[i]), i);
  }
  // "Offset" is a tag of the nested floor options, and the look-up covers only the object's own
  // names.
  EXPECT_EQ(FloorObj::StatTagFind("Offset"), -1);
  EXPECT_DOUBLE_EQ(TagValueAs<DblCell>(obj, FloorObj::TAG_FREEZE_ERR)->value, 0.05);
  const FloorObjOpt* f = obj.Floor();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->tags.count, FloorObjOpt::TAG_COUNT);
  EXPECT_EQ(f->TagAt(FloorObjOpt::TAG_MODE)->Int(), 1);
  EXPECT_EQ(f->TagAt(FloorObjOpt::TAG_SLABS)->Int(), 1);
  EXPECT_DOUBLE_EQ(TagValueAs<DblCell>(*f, FloorObjOpt::TAG_THICKNESS)->value, 0.2);
  EXPECT_STREQ(obj.StartNote(), "Create Floor");
  // For data of version 5.5103 the name "Pan" leads to slot 1, which now holds "UV", not to its
  // present slot 5. From 5.5104 on there is no such mapping.
  EXPECT_EQ(obj.LegacyTagFindByVerName(5.5103, "Pan", 1e300), 1);
  EXPECT_EQ(obj.LegacyTagFindByVerName(5.5104, "Pan", 1e300), -1);
  EXPECT_EQ(FloorObj(store).Floor(), nullptr) << "the tool's floor makes no tags of its own";
  ec_FloorMode registry;
  // A mode starts as -1, outside its two entries, until someone sets it.
  EXPECT_EQ(registry.value, -1);
  EXPECT_EQ(registry.Count(), 2);
}

// The description's rows in order; "Thickness" only while "Mode2D3D" is 1; a path that does not
// resolve disables its control.
TEST_F(FloorOutline, PanelDescription) {
  FloorObj obj;
  panelfix::DescribingPanel p;
  // The root has to be registered before the description runs, because the controls' paths start
  // from it.
  p.AddTagsRootPath(obj, ROOT_PATH_DATA);
  s_PanGenHelper gen(p);
  DescribeFloorObjPanel(p, gen);
  std::vector<std::string> rows;
  for (const panelfix::DescribedCall& c : p.calls) rows.push_back(c.kind + ":" + c.label);
  EXPECT_EQ(rows, (std::vector<std::string>{"combo:Ground Viewport", "group:Floor", "enum:", "bool:Reduce", "int:Count",
                                            "dbl:Offset", "enum:", "dbl:Thickness"}));
  EXPECT_EQ(p.calls[0].items, (std::vector<std::string>{"Right", "Top", "Front", "Left", "Bottom", "Back"}));
  EXPECT_EQ(p.calls[0].path, "FloorObj(272215b8bb8cfe5c)->ObjPortAxis(c3880130367866e8)->PortAxis(df95f7aa8d070204)");
  EXPECT_EQ(p.calls[2].items, (std::vector<std::string>{"Floor", "Ceiling"}));
  EXPECT_EQ(p.calls[2].path, "FloorObj(272215b8bb8cfe5c)->Floor(2d367f4d828be8c3)->Mode(ac21933b443f24e3)");
  // The panel does not offer a count below 1, in line with the build, which raises lower ones to
  // 1.
  EXPECT_EQ(p.calls[4].min, 1);
  EXPECT_EQ(p.calls[4].max, INT_MAX);
  EXPECT_EQ(p.calls[5].min, 0);
  EXPECT_EQ(p.calls[5].max, DBL_MAX);
  EXPECT_EQ(p.calls[6].items, (std::vector<std::string>{"2D", "3D"}));
  const int thickness = p.Find("Thickness", "dbl");
  // The panel is described once and the value then changed under it, so Enabled must read the live
  // value. 2 is outside the "2D" and "3D" entries and also disables the row.
  for (int v : {0, 1, 2}) {
    *obj.Floor()->TagAt(FloorObjOpt::TAG_MODE_2D3D)->IntM() = v;
    EXPECT_EQ(p.Enabled(thickness), v == 1) << v;
  }
  // Thickness is the last row, so this covers the controls before it, checked while the value is
  // still 2.
  for (int i = 0; i < thickness; ++i) EXPECT_TRUE(p.Enabled(i)) << i;
  // No root is added here, so the condition's path cannot resolve and the control has to end up
  // disabled.
  panelfix::DescribingPanel rootless;
  s_PanGenHelper gen2(rootless);
  DescribeFloorObjPanel(rootless, gen2);
  EXPECT_FALSE(rootless.Enabled(rootless.Find("Thickness", "dbl")));
}

}  // namespace floor_obj_test
