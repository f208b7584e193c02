// The sphere and arc section: the objects' builders over the primitive generators (counts,
// radii, orientation by signed volume, the count guard, the NURBS forms), the objects' tags and
// streams, and the two tool servers driven by the stand-in host with their panels.
#include "tools/primitives/SphereTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "PrimServerFixture.h"
#include "cells/ByteImage.h"
#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "document/LwGObj.h"
#include "document/PrimObj.h"
#include "document/TCirMode.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/DescribingPanel.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/PrimOpt.h"
#include "tools/primitives/ArcSectionTool.h"
#include "tools/primitives/ArcsecObj.h"
#include "tools/primitives/SphObj.h"
#include "view/Ucs.h"

namespace sphere_tool_test {

namespace {

using V3 = Vec3<double>;

// The enum cells are built here from a bare int by writing the inherited value field, so a test
// can pass a mode or output type without an option cell behind it. No range check is made.
template <class E>
struct En : E {
  explicit En(int v) { this->value = v; }
};
const En<ec_PolysType> kPolys(0), kNurbs(1);

// The order of the members matters: obj is constructed on store, and since members are destroyed
// in reverse order, store also outlives it.
struct Target {
  LwElements store;
  LwGObj obj{store};
};

// Fan triangles of every polygon, right-handed: positive when the faces point out.
double SignedVolume(const Polys& p) {
  double v = 0;
  for (int k = 0; k < p.pols.count; ++k) {
    const Pol& pol = *p.pols.items[k];
    const V3 a = p.pnts.Pos(pol.points.items[0]);
    // Each fan triangle spans a tetrahedron with the origin, whose signed volume is a · (b × c) /
    // 6. Over a closed mesh the parts outside the solid cancel, so the sum does not depend on
    // where the origin lies; for an open mesh it would. A polygon of fewer than three points adds
    // nothing.
    for (int i = 1; i + 1 < pol.points.count; ++i)
      v += a.Dot(V3::CrossRight(p.pnts.Pos(pol.points.items[i]), p.pnts.Pos(pol.points.items[i + 1]))) / 6;
  }
  return v;
}

// Newell's normal of polygon k, right-handed (twice the area for a flat one).
V3 Normal(const Polys& p, int k) {
  const Pol& pol = *p.pols.items[k];
  V3 n(0, 0, 0);
  for (int i = 0; i < pol.points.count; ++i) {
    // The modulo pairs the last corner with the first. Without that closing edge the sum would
    // change with the corner the polygon happens to start at.
    const V3 a = p.pnts.Pos(pol.points.items[i]), b = p.pnts.Pos(pol.points.items[(i + 1) % pol.points.count]);
    n = n + V3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  return n;
}

// The largest |x|, |y|, |z| over the points.
V3 Extent(const Polys& p) {
  V3 e(0, 0, 0);
  for (int i = 0; i < p.pnts.Count(); ++i) {
    const V3 q = p.pnts.Pos(i);
    e = V3(std::max(e.x, std::fabs(q.x)), std::max(e.y, std::fabs(q.y)), std::max(e.z, std::fabs(q.z)));
  }
  return e;
}

// Shorthand for the static builder with a fixed sketch number of 3, which the count test reads
// back from the first polygon. Radius b goes in by address, so it has to be a named variable and
// not a literal.
void Sphere(Target& t, const ec_PolysType& type, int mode, double a, double b, double depth, int sides,
            st_UV_OPTIONS& uv) {
  SphObj::AllocSph(t.obj, type, En<ec_TCirMode>(mode), a, &b, depth, sides, 3, nullptr, uv);
}

// An arc section object with the input's depth d (3D when not 0).
struct Section {
  ArcsecObj obj;
  // The depth goes into the object's own tool tags, because that is where the build is expected to
  // take it from. Both cells are written: the type says flat or 3D, the other holds the signed
  // distance.
  explicit Section(double d) {
    ArcTool& t = *obj.ArcT();
    *t.TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = d != 0;
    static_cast<DblCell*>(t.TagAt(CsTool::TAG_DEPTH)->value.object)->value = d;
  }
  // The 99 stands where the primitive's AllocArcSection takes its depth. The volumes expected
  // below follow the tags set in the constructor, so a build that used this argument instead would
  // fail them.
  void Build(const ec_PolysType& type, double r, double a, double width, int sides, st_UV_OPTIONS& uv) {
    obj.AllocArcsec(type, r, a, width, 99, sides, -1, nullptr, uv);
  }
};

// gtest takes the suite name from the fixture class, so these empty subclasses give two suites one
// common set-up.
class Tables : public doctest::Tables {};
class ArcSectionBuilder : public doctest::Tables {};

}  // namespace

// ---- the sphere builders ----

TEST(SphereBuilder, CountsPolesEquatorAndOutwardFaces) {
  struct Case {
    int sides, points, polygons;
  };
  // The sides count is per quarter circle. With s sides there are 4s meridians and 2s latitude
  // bands, which gives 4s(2s - 1) + 2 points and 8s² polygons. For s = 4 that is 16 · 7 + 2 = 114
  // and 128; for s = 1 it is an octahedron.
  for (const Case& c : {Case{1, 6, 8}, Case{2, 26, 32}, Case{4, 114, 128}}) {
    Target t;
    st_UV_OPTIONS uv{};
    Sphere(t, kPolys, 0, 1.5, 0, 0, c.sides, uv);
    const Polys& p = t.obj.polys;
    ASSERT_EQ(p.pnts.Count(), c.points) << c.sides;
    ASSERT_EQ(p.pols.count, c.polygons);
    int triangles = 0, equator = 0;
    for (int k = 0; k < p.pols.count; ++k) triangles += p.pols.items[k]->points.count == 3;
    for (int i = 0; i < p.pnts.Count(); ++i) {
      const V3 q = p.pnts.Pos(i);
      if (std::fabs(q.z) < 1e-12) {
        ++equator;
        EXPECT_NEAR(std::hypot(q.x, q.y), 1.5, 1e-12);
      }
    }
    // The bands touching the two poles consist of triangles, 4s at either end. For s = 1 those are
    // all 8 faces, for s = 4 they are 32 of 128.
    EXPECT_EQ(triangles, 8 * c.sides);
    EXPECT_EQ(equator, 4 * c.sides);
    EXPECT_GT(SignedVolume(p), 0) << "faces point out, sides " << c.sides;
    EXPECT_EQ(p.pols.items[0]->sketch, 3);
  }
}

TEST(SphereBuilder, RadiiAndGuards) {
  struct Case {
    int mode;
    double a, b, depth;
    V3 radii;
  };
  // Mode 3 takes b for both y and z, and a depth other than 0 then replaces the z radius; signs
  // are dropped, so b = -2 gives 2 and a depth of -5 gives 5. Mode 0 ignores b, which is why the 7
  // leaves a sphere of radius 3.
  for (const Case& c : {Case{3, 3, 2, 0, V3(3, 2, 2)}, Case{3, 3, 2, -5, V3(3, 2, 5)}, Case{3, 3, -2, 0, V3(3, 2, 2)},
                        Case{0, 3, 7, 0, V3(3, 3, 3)}}) {
    Target t;
    st_UV_OPTIONS uv{};
    Sphere(t, kPolys, c.mode, c.a, c.b, c.depth, 2, uv);
    const V3 e = Extent(t.obj.polys);
    EXPECT_NEAR(e.x, c.radii.x, 1e-12) << c.mode << " " << c.b << " " << c.depth;
    EXPECT_NEAR(e.y, c.radii.y, 1e-12);
    EXPECT_NEAR(e.z, c.radii.z, 1e-12);
  }
  // Sides 0, a radius below 1e-5, and 2048 sides (over 2^24 points): nothing at all.
  for (const auto& [a, sides] : {std::pair{1.0, 0}, std::pair{5e-6, 4}, std::pair{1.0, 2048}}) {
    Target t;
    st_UV_OPTIONS uv{};
    uv.Active = 1;
    // The time limit tells a check made before the work from one that builds and then discards.
    // 2048 sides would mean 8192 · 4095 + 2 = 33,546,242 points, about twice 2^24.
    const auto start = std::chrono::steady_clock::now();
    Sphere(t, kPolys, 0, a, 0, 0, sides, uv);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "a prompt return";
    EXPECT_EQ(t.obj.polys.pols.count, 0) << a << " " << sides;
    EXPECT_EQ(t.obj.polys.pnts.Count(), 0);
  }
}

TEST(SphereBuilder, NurbsObjectReversesEveryPatch) {
  Target t;
  st_UV_OPTIONS uv{};
  Sphere(t, kNurbs, 3, 3, 2, 0, 4, uv);
  // The same ellipsoid is built a second time through the primitive, as the reference for the
  // patch comparison below.
  LwElements store;
  _PrimObj prim(store);
  const double b = 2;
  prim.AllocSphere(kNurbs, En<ec_TCirMode>(3), 3, &b, 0, 4, 3, nullptr, uv);
  const Polys& p = t.obj.polys;
  ASSERT_EQ(p.surfs.count, 8);
  EXPECT_EQ(p.pnts.Count(), 27);
  for (int s = 0; s < 8; ++s) {
    const NurbsSurface<double>& mine = *static_cast<const NSurf&>(*p.surfs.items[s]).surf.object;
    const NurbsSurface<double>& tool = *static_cast<const NSurf&>(*prim.polys.surfs.items[s]).surf.object;
    // The grid size is asserted before the loops because they index one grid as [i][j] and the
    // other as [j][i]. Swapping U and V in this way turns a patch's normal round while its control
    // points stay where they are.
    ASSERT_EQ(mine.grid.nU, 3);
    ASSERT_EQ(mine.grid.nV, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(p.pnts.Pos(mine.grid[i][j].pntId), prim.polys.pnts.Pos(tool.grid[j][i].pntId)) << s;
    // Nine samples along U at 30% of V check the evaluated surface. The comparison of control
    // points above says nothing about weights or knots, and a wrong weight would move these
    // samples off x²/9 + y²/4 + z²/4 = 1.
    for (int i = 0; i <= 8; ++i) {
      V3 q;
      mine.CalcPnt(q, mine.UMin() + (mine.UMax() - mine.UMin()) * i / 8, mine.VMin() + (mine.VMax() - mine.VMin()) * 0.3);
      EXPECT_NEAR(q.x * q.x / 9 + q.y * q.y / 4 + q.z * q.z / 4, 1, 1e-12) << "on the ellipsoid";
    }
  }
}

// ---- the arc section builders ----

TEST_F(ArcSectionBuilder, SectorsAndBands) {
  // A quarter at 4 sides has 5 arc points, and two centres make 7. At 100 degrees a second quarter
  // starts, so there are 8 segments and 9 + 2 = 11 points. With depth the arc is doubled: 10 + 2 =
  // 12 points, and 2 caps, 4 outer walls and 2 radial walls make 8 faces. A band needs no centre:
  // 3 points on 2 arcs at 2 levels are 12.
  struct Case {
    double a, width, depth;
    int sides, points, polygons;
  };
  // Flat: the second centre is stored although no face uses it.
  for (const Case& c : {Case{kPi / 2, 0, 0, 4, 7, 1}, Case{100 * kDeg1, 0, 0, 4, 11, 1}, Case{-kPi / 2, 0, 0, 4, 7, 1},
                        Case{kPi / 2, 0, 1, 4, 12, 8}, Case{kPi / 2, 0, -1, 4, 12, 8}, Case{-kPi / 2, 0, -1, 4, 12, 8},
                        Case{kPi / 2, 0.5, 1, 2, 12, 8}, Case{kPi / 2, 0.5, -1, 2, 12, 8},
                        Case{-kPi / 2, 0.5, -1, 2, 12, 8}, Case{kPi / 2, 0.5, 0, 2, 6, 1}}) {
    Section s(c.depth);
    st_UV_OPTIONS uv{};
    s.Build(kPolys, 1, c.a, c.width, c.sides, uv);
    const Polys& p = s.obj.polys;
    ASSERT_EQ(p.pnts.Count(), c.points) << c.a << " " << c.width << " " << c.depth;
    ASSERT_EQ(p.pols.count, c.polygons);
    // The expected area is that of the polygon, not of the true circle: n triangles of ½ sin(|a| /
    // n) at radius 1. For 90 degrees and n = 4 that is 2 sin(22.5°), about 0.765.
    const int n = int(std::ceil(std::fabs(c.a) / (kPi / 2))) * c.sides;
    const double sector = 0.5 * n * std::sin(std::fabs(c.a) / n);
    // The width is added outside the radius, so the band runs from 1 to 1.5 and has 1.5² - 1 =
    // 1.25 times the sector's area.
    const double area = c.width == 0 ? sector : sector * (1.5 * 1.5 - 1);
    if (c.depth == 0) {
      // The flat face looks up, whatever the sign of the angle.
      EXPECT_NEAR(Normal(p, 0).z / 2, area, 1e-12) << c.a << " " << c.width;
    } else {
      // The volume must come out positive for a negative angle, a negative depth and both
      // together, so the builder has to turn the faces to suit the signs.
      EXPECT_NEAR(SignedVolume(p), area * std::fabs(c.depth), 1e-12) << c.a << " " << c.width << " " << c.depth;
    }
  }
  // Part marks of a solid band; t with Invert clear is the rebuild's business (a sector here).
  Section s(1);
  st_UV_OPTIONS uv{};
  s.Build(kPolys, 1, kPi / 2, 0.5, 1, uv);
  std::vector<int> marks;
  for (int k = 0; k < s.obj.polys.pols.count; ++k) marks.push_back(s.obj.polys.pols.items[k]->spare);
  // std::unique drops only neighbouring duplicates, hence the sort. The test fixes which marks
  // occur, not which face carries which.
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  EXPECT_EQ(marks, (std::vector<int>{1, 8, 16, 32}));
}

TEST_F(ArcSectionBuilder, UvTileNurbsAndTheCountGuard) {
  // With real-world size on, the expected largest |u| of 0.5 equals the radius 2 divided by the
  // tile size 4; with it off the map fills the tile up to 1.
  for (const auto& [realWorld, uMax] : {std::pair{0, 1.0}, std::pair{1, 0.5}}) {
    Section s(0);
    st_UV_OPTIONS uv{};
    uv.Active = 1;
    uv.RealWorld = realWorld;
    uv.SizeU = uv.SizeV = 4;
    s.Build(kPolys, 2, kPi / 2, 0, 4, uv);
    // The builder writes to the caller's options: StretchMode started at 0 and is 2 after the
    // build.
    EXPECT_EQ(uv.StretchMode, 2);
    ASSERT_EQ(s.obj.polys.uvMaps.count, 1);
    const UVMapD& m = *s.obj.polys.uvMaps.items[0];
    double most = 0;
    for (int i = 0; i < m.values.count; ++i) most = std::max(most, std::fabs(m.values.items[i].x));
    EXPECT_NEAR(most, uMax, 1e-12) << "the tile, real-world " << realWorld;
  }
  // The surface count here is used as a flag, 2 standing for more than one. A depth of 1e-9 is
  // enough to make the object extrude, as the choice goes by the depth type and not by a tolerance
  // on the distance.
  for (const auto& [depth, surfaces] : {std::pair{0.0, 1}, std::pair{1e-9, 2}}) {
    Section s(depth);
    st_UV_OPTIONS uv{};
    s.Build(kNurbs, 1, kPi / 2, 0, 4, uv);
    EXPECT_EQ(s.obj.polys.surfs.count > 1, surfaces > 1) << "the object extrudes " << depth;
  }
  LwElements store;
  _PrimObj prim(store);
  st_UV_OPTIONS none{};
  prim.AllocArcSection(kNurbs, 1, kPi / 2, 0, 1e-9, 4, -1, nullptr, none);
  EXPECT_EQ(prim.polys.surfs.count, 1) << "the tool's primitive aligns instead";
  struct Big {
    double a, width, depth;
    int sides;
  };
  // An angle of 1e300 gives a segment count no int can hold, so the limit has to be tested before
  // any conversion to int. An angle of 1e6 fits: 636,620 quarters of 8 sides are 5,092,960
  // segments, and four rows of points for a solid band make about 20.4 million.
  for (const Big& b : {Big{1e300, 0, 0, 4}, Big{1e6, 0.5, 1, 8}}) {
    Section s(b.depth);
    st_UV_OPTIONS uv{};
    const auto start = std::chrono::steady_clock::now();
    s.Build(kPolys, 1, b.a, b.width, b.sides, uv);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "a prompt return";
    EXPECT_EQ(s.obj.polys.pnts.Count(), 0) << b.a;
    EXPECT_EQ(s.obj.polys.pols.count, 0);
  }
}

// ---- the objects ----

TEST_F(Tables, SphereObjectTagsRebuildAndStreams) {
  SphObj sph;
  ASSERT_EQ(sph.tags.count, SphObj::TAG_COUNT);
  EXPECT_EQ(SphObj::StatTagFind("ShowRad"), 5);
  EXPECT_EQ(SphObj::StatTagFind("UV"), 1);
  EXPECT_STREQ(sph.StartNote(), "Create Sphere");
  EXPECT_FALSE(sph.Is2d());
  // The constructor has already filled the tags, so a second call has to find them present and
  // leave the count alone.
  sph.AllocTags();
  EXPECT_EQ(sph.tags.count, SphObj::TAG_COUNT) << "nothing added twice";
  SphObjOpt opt;
  EXPECT_EQ(opt.TagAt(SphObjOpt::TAG_SIDES)->Int(), 4);
  EXPECT_EQ(SphObjOpt::StatTagFind("ShowRad"), 2);
  EXPECT_FALSE(sph.AllocSph()) << "not phased";
  EXPECT_EQ(sph.polys.pols.count, 0);
  EXPECT_EQ(sph.LegacyTagFindByVerName(5.5103, "PolygonsNurbs", LEGACY_ANY_DELTA), 2);
  EXPECT_EQ(sph.LegacyTagFindByVerName(5.5104, "Pan", LEGACY_ANY_DELTA), -1);

  *sph.TagAt(SphObj::TAG_SIDES)->IntM() = 2;
  *sph.TagAt(SphObj::TAG_SHOW_RAD)->IntM() = 1;
  // Sides is set to 2, which differs from the option cell's default of 4, so an import that read
  // nothing could not pass for a round trip.
  MemBlock m(5);
  MemBlockWriter w(m);
  ASSERT_TRUE(sph.Export(w));
  SphObj back;
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, CELL_DATA_VERSION));
  EXPECT_EQ(back.TagAt(SphObj::TAG_SIDES)->Int(), 2);
  EXPECT_EQ(back.TagAt(SphObj::TAG_SHOW_RAD)->Int(), 1);
}

TEST_F(Tables, ArcSectionObjectTagsRebuildAndOlderStreams) {
  ArcsecObj obj;
  ASSERT_EQ(obj.tags.count, ArcsecObj::TAG_COUNT);
  EXPECT_EQ(ArcsecObj::StatTagFind("Data"), 4);
  EXPECT_STREQ(obj.StartNote(), "Create Arc");
  ArcsecObjOpt opt;
  EXPECT_EQ(opt.TagAt(ArcsecObjOpt::TAG_MODE)->Int(), 2);
  EXPECT_EQ(RectTool::TagNumber(opt.TagAt(ArcsecObjOpt::TAG_INV_RAD)), 1.0);
  EXPECT_EQ(ArcsecObjOpt::StatTagFind("ShowAng"), 5);
  EXPECT_FALSE(obj.AllocArcsec()) << "no valid arc";
  // Not dirty: the rebuild keeps what is there; dirty: it starts afresh.
  obj.polys.pnts.AddNewPoint(V3(1, 2, 3), 1);
  obj.dirty = false;
  obj.Refresh();
  EXPECT_EQ(obj.polys.pnts.Count(), 1);
  // The rebuild clears the old geometry first. The tool has no valid arc at this point, so nothing
  // replaces it and the count falls to 0.
  obj.dirty = true;
  obj.Refresh();
  EXPECT_EQ(obj.polys.pnts.Count(), 0);

  // Data of 5.5103: the depth and the section's values beside the panel and the geometry type.
  celltest::ByteImage data;
  // The leading 5 is the number of records and has to match the chain below it. Each record holds
  // a name, a class key, a payload and a version.
  data.I32(5)
      .Record("Pan", ObjPanel::SKEY, celltest::ByteImage().I32(0), "5.510300")
      .Record("PolygonsNurbs", ec_PolysType::SKEY, celltest::ByteImage().I32(1), "5.510300")
      .Record("PrimDepth", DistCell::SKEY, celltest::ByteImage().F64(2.5), "5.510300")
      .Record("Sides", IntCell::SKEY, celltest::ByteImage().I32(7), "5.510300")
      .Record("InvRad", DistCell::SKEY, celltest::ByteImage().F64(0.25), "5.510300");
  ArcsecObj old;
  MemBlock mb(7);
  celltest::Fill(mb, data.b);
  MemBlockReader rb(mb);
  ASSERT_TRUE(old.Import(rb, 5.5103));
  // An unchanged count shows that the old flat records were moved into existing cells, or dropped,
  // and not appended as extra tags. The next lines find the depth in the tool's cell and the sides
  // and width in Data.
  EXPECT_EQ(old.tags.count, ArcsecObj::TAG_COUNT);
  EXPECT_EQ(RectTool::TagNumber(old.ArcT()->TagAt(CsTool::TAG_DEPTH)), 2.5);
  EXPECT_EQ(old.Data()->TagAt(ArcsecObjOpt::TAG_SIDES)->Int(), 7);
  EXPECT_EQ(RectTool::TagNumber(old.Data()->TagAt(ArcsecObjOpt::TAG_INV_RAD)), 0.25);
  // Invert has a conversion rule too, although the stream above leaves it out.
  EXPECT_EQ(old.LegacyTagFindByVerName(5.5103, "Invert", LEGACY_ANY_DELTA), 5);
}

TEST_F(Tables, ObjectPanelsInOrder) {
  {
    SphObj sph;
    panelfix::DescribingPanel p;
    p.AddTagsRootPath(sph, ROOT_PATH_DATA);
    p.AddTagsRootPath(*sph.CirT(), ROOT_PATH_DATA);
    s_PanGenHelper gen(p);
    DescribeSphObjPanel(p, gen);
    const int head = p.Find("Sphere", "group");
    ASSERT_GE(head, 0);
    std::vector<std::string> own;
    // Rows are compared from the group's own heading on, so rows described before it can change
    // without breaking this list.
    for (size_t i = size_t(head); i < p.calls.size(); ++i) own.push_back(p.calls[i].kind + ":" + p.calls[i].label);
    EXPECT_EQ(own, (std::vector<std::string>{"group:Sphere", "int:Sides", "group:Tool", "enum:", "dbl:Radius A",
                                             "dbl:Radius B", "dbl:Depth", "sep:", "bool:Show Dimension"}));
    const int depth = p.Find("Depth", "dbl");
    CircTool& tool = *sph.CirT();
    // The tags change after the panel has been described, so Enabled has to evaluate its condition
    // at the time of the call. The depth row needs both a type of 1 and a depth other than 0.
    for (const auto& [type, d, on] : {std::tuple{1, 0.0, false}, std::tuple{0, 2.0, false}, std::tuple{1, 2.0, true}}) {
      *tool.TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = type;
      static_cast<DblCell*>(tool.TagAt(CsTool::TAG_DEPTH)->value.object)->value = d;
      EXPECT_EQ(p.Enabled(depth), on) << type << " " << d;
    }
  }
  {
    ArcsecObj obj;
    panelfix::DescribingPanel p;
    p.AddTagsRootPath(obj, ROOT_PATH_DATA);
    s_PanGenHelper gen(p);
    DescribeArcsecObjPanel(p, gen);
    const int head = p.Find("Arc Section", "group");
    ASSERT_GE(head, 0);
    std::vector<std::string> own;
    for (int i = head; i <= p.Find("Show Angle", "bool"); ++i) own.push_back(p.calls[i].kind + ":" + p.calls[i].label);
    EXPECT_EQ(own, (std::vector<std::string>{"group:Arc Section", "int:Sides", "bool:Inverted Mode",
                                             "dbl:Inverted Radius", "group:Tool", "enum:", "dbl:Radius", "dbl:Angle",
                                             "enum:", "dbl:Depth", "sep:", "bool:Show Dimension", "bool:Show Angle"}));
    const int width = p.Find("Inverted Radius", "dbl");
    for (int invert : {0, 1}) {
      *obj.Data()->TagAt(ArcsecObjOpt::TAG_INVERT)->IntM() = invert;
      EXPECT_EQ(p.Enabled(width), invert == 1);
    }
  }
}

// ---- the tool servers ----

namespace {

constexpr const char* kSph = "MENU_KELBO2018_SphereTool";
constexpr const char* kAsec = "MENU_KELBO2018_ArcSectionTool";

class PrimServer : public prim_server_fixture::PrimServerBase {
 protected:
  // Newell's normal of a host polygon.
  V3 HostNormal(const memhost::Polygon& f) {
    // Host polygons hold point ids, so every corner is looked up in the host before its position
    // can enter the sum.
    V3 n(0, 0, 0);
    for (size_t i = 0; i < f.points.size(); ++i) {
      const double* a = host->PointOf(f.points[i])->pos;
      const double* b = host->PointOf(f.points[(i + 1) % f.points.size()])->pos;
      n = n + V3((a[1] - b[1]) * (a[2] + b[2]), (a[2] - b[2]) * (a[0] + b[0]), (a[0] - b[0]) * (a[1] + b[1]));
    }
    return n;
  }
};

}  // namespace

TEST_F(PrimServer, SphereAboutThePressedCentreFacingOut) {
  {
    // The inner block ends the session before the host's points are read. The drag starts at the
    // centre and its length of 2 becomes the radius.
    memhost::ToolSession t(*host, module, kSph);
    ASSERT_EQ(t.activateResult, 0);
    Drag(t, V3(0, 0, 0), V3(2, 0, 0));
    t.End(1);
  }
  const std::vector<const memhost::Point*> pts = host->LivePoints(0);
  ASSERT_EQ(pts.size(), 114u) << host->Dump();
  for (const memhost::Point* p : pts) EXPECT_NEAR(std::hypot(p->pos[0], p->pos[1], p->pos[2]), 2, 1e-12);
  const std::vector<const memhost::Polygon*> faces = Polygons(LW_FACE);
  ASSERT_EQ(faces.size(), 128u);
  int triangles = 0;
  for (const memhost::Polygon* f : faces) {
    triangles += f->points.size() == 3;
    ASSERT_EQ(f->tags.count(LW_COLR), 1u);
    EXPECT_EQ(f->tags.at(LW_COLR), "White");
    // Outward: the normal points away from the centre.
    const double* a = host->PointOf(f->points[0])->pos;
    // The sphere is centred on the origin, so the position of a corner serves as the outward
    // direction.
    EXPECT_GT(HostNormal(*f).Dot(V3(a[0], a[1], a[2])), 0);
  }
  EXPECT_EQ(triangles, 32);
  // Latitude rings of 16 points: a stack of regular 16-gon frustums (cones at the poles).
  double v = 0;
  // ring is the radius and z the height at latitude k · 22.5° - 90°, so k runs from one pole at 0
  // to the other at 8.
  const auto ring = [](int k) { return 2 * std::cos(kPi / 8 * k - kPi / 2); };
  const auto z = [](int k) { return 2 * std::sin(kPi / 8 * k - kPi / 2); };
  for (int k = 0; k < 8; ++k) {
    // A regular 16-gon of circumradius r has the area ½ · 16 · r² sin(2π/16) = 8 r² sin(π/8). At a
    // pole the radius is nearly 0, and the frustum formula below becomes that of a cone.
    const double a0 = 8 * ring(k) * ring(k) * std::sin(kPi / 8), a1 = 8 * ring(k + 1) * ring(k + 1) * std::sin(kPi / 8);
    v += (z(k + 1) - z(k)) / 3 * (a0 + a1 + std::sqrt(a0 * a1));
  }
  // The constant checks the formula by itself before the mesh is held against it. The value lies
  // below the true sphere's 33.51 because the mesh is inscribed.
  EXPECT_NEAR(v, 31.41277111289018, 1e-9 * v);
  EXPECT_NEAR(Volume(), v, 1e-9 * v);

  // A fresh host keeps the polygon sphere out of the counts. The panel's choice of NURBS is stored
  // in a shared option, which is therefore put back to 0 after the session.
  NewHost();
  {
    memhost::ToolSession t(*host, module, kSph);
    t.Panel()->SetInt(0x8404, 1);
    Drag(t, V3(0, 0, 0), V3(2, 0, 0));
    t.End(1);
  }
  *Opt::OptTag(Opt::TAG_POLYGONS_NURBS)->IntM() = 0;
  EXPECT_EQ(Polygons(HS_WSUR).size(), 8u) << host->Dump();
  EXPECT_EQ(host->LivePoints(0).size(), 26u);
}

TEST_F(PrimServer, SpherePanelTakesCountsModesAndDepth) {
  memhost::ToolSession t(*host, module, kSph);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  t.Pump();
  EXPECT_EQ(p.SetInt(0x8999, 1), 0) << "an unknown id";
  EXPECT_EQ(p.SetInt(0x8408, 1), 0) << "no reduce control";
  EXPECT_EQ(HomeFiles(), 0) << "saves nothing";
  Drag(t, V3(0, 0, 0), V3(2, 0, 0));
  struct Case {
    unsigned long id;
    int set, shows;
  };
  // SetInt returns 2 for an id it handles even when it changes the value, and 0 for one it
  // refuses. So the value has to be read back: sides of 0 or -5 become 1, and mode 7 becomes 3.
  for (const Case& c : {Case{0x8001, 0, 1}, Case{0x8001, -5, 1}, Case{0x8001, 4, 4}, Case{0x8010, 7, 3}}) {
    EXPECT_EQ(p.SetInt(c.id, c.set), 2) << std::hex << c.id;
    EXPECT_EQ(p.GetInt(c.id), c.shows) << std::hex << c.id << " " << std::dec << c.set;
  }
  EXPECT_TRUE(p.Get(0x8013).has_value()) << "radius B while elliptic";
  p.SetInt(0x8010, 0);
  EXPECT_FALSE(p.Get(0x8013).has_value());
  // NURBS output: no sides, no boolean and no UV controls.
  EXPECT_EQ(p.SetInt(0x8404, 3), 2);
  EXPECT_EQ(p.GetInt(0x8404), 1);
  for (unsigned long id : {0x8001ul, 0x8407ul, 0x8410ul, 0x8411ul, 0x8412ul, 0x8413ul})
    EXPECT_FALSE(p.Get(id).has_value()) << std::hex << id;
  p.SetInt(0x8404, 0);
  // The depth shows only in 3D with a depth; a depth makes the vertical radius whatever the type.
  auto& d = *static_cast<st_SphereData*>(t.record.instance);
  *d.tool->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = 1;
  EXPECT_FALSE(p.Get(0x8014).has_value()) << "no depth yet";
  *d.tool->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = 0;
  // The depth is accepted although the type is 0 and the control is hidden. After the pump the
  // highest point is at y = 3 while the dragged radius stays 2.
  EXPECT_EQ(p.SetFloat(0x8014, 3), 2);
  t.Pump();
  double top = 0;
  for (const memhost::Point* q : host->LivePoints(0)) top = std::max(top, q->pos[1]);
  EXPECT_NEAR(top, 3, 1e-12) << host->Dump();
  // The U size: held at 0 or above while UV and real-world size are on.
  st_UV_OPTIONS& uv = options.object->uv656;
  p.SetInt(0x8410, 1);
  p.SetInt(0x8411, 1);
  EXPECT_EQ(p.SetFloat(0x8412, -3), 2);
  EXPECT_EQ(uv.SizeU, 0);
  EXPECT_EQ(p.GetFloat(0x8412), 0.0);
  // Both switches are turned off again because the options belong to the fixture and not to the
  // session.
  p.SetInt(0x8411, 0);
  p.SetInt(0x8410, 0);
  t.End(0);
}

TEST_F(PrimServer, ArcSectionSlabAndFlatSector) {
  const auto section = [&](int threeD, bool uv) {
    memhost::ToolSession t(*host, module, kAsec);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel& p = *t.Panel();
    Drag(t, V3(0, 0, 0), V3(2, 0, 0));
    EXPECT_EQ(p.GetFloat(0x8016), 2.0) << "the radius";
    p.SetFloat(0x8017, kPi / 2);
    p.SetInt(0x800f, 4);
    // The 3D switch is set before the depth, and the pump then builds from the finished set of
    // values.
    p.SetInt(0x8018, threeD);
    if (threeD) p.SetFloat(0x8019, 1);
    if (uv) p.SetInt(0x8410, 1);
    t.Pump();
    // UV output goes off only after the pump has built with it, so the StretchMode written by that
    // build is what the last check finds.
    if (uv) p.SetInt(0x8410, 0);
    t.End(1);
  };
  section(1, false);
  ASSERT_EQ(host->LivePoints(0).size(), 12u) << host->Dump();
  const std::vector<const memhost::Polygon*> faces = Polygons(LW_FACE);
  ASSERT_EQ(faces.size(), 8u);
  int sixes = 0;
  for (const memhost::Polygon* f : faces) sixes += f->points.size() == 6;
  // The two caps have six corners, the centre and five arc points. Their area is ½ · 4 · 2² ·
  // sin(π/8) = 8 sin(π/8), which at depth 1 is also the volume.
  EXPECT_EQ(sixes, 2);
  EXPECT_NEAR(Volume(), 8 * std::sin(kPi / 8), 1e-12);

  NewHost();
  // StretchMode is cleared first, so that the 2 found at the end must come from this session.
  options.object->uv656.StretchMode = 0;
  section(0, true);
  ASSERT_EQ(host->LivePoints(0).size(), 6u) << "the unused second centre is not written";
  const std::vector<const memhost::Polygon*> flat = Polygons(LW_FACE);
  ASSERT_EQ(flat.size(), 1u);
  const V3 n = HostNormal(*flat[0]);
  // Up is y in the host, whereas the object tests above look along z.
  EXPECT_GT(n.y, 0);
  EXPECT_NEAR(n.x, 0, 1e-12);
  EXPECT_NEAR(n.z, 0, 1e-12);
  EXPECT_EQ(options.object->uv656.StretchMode, 2) << "left by the build, saved at end";
}

TEST_F(PrimServer, ArcSectionPanelFoldsAndHolds) {
  memhost::ToolSession t(*host, module, kAsec);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  t.Pump();
  EXPECT_EQ(p.SetInt(0x8999, 1), 0);
  EXPECT_EQ(HomeFiles(), 0) << "an unknown id saves nothing";
  // Builds on an empty layer would turn the boolean off.
  t.autoPump = false;
  struct Case {
    unsigned long id;
    int set, shows;
  };
  // Flags fold to 0 or 1, so 5 and 3 both read back as 1. Sides of 0 are raised to 1, and 0x8012
  // turns 4 into 1 but keeps 2.
  for (const Case& c : {Case{0x8407, 5, 1}, Case{0x8407, 0, 0}, Case{0x8404, 3, 1}, Case{0x8404, 0, 0},
                        Case{0x800f, 0, 1}, Case{0x8012, 4, 1}, Case{0x8012, 2, 2}}) {
    EXPECT_EQ(p.SetInt(c.id, c.set), 2) << std::hex << c.id;
    EXPECT_EQ(p.GetInt(c.id), c.shows) << std::hex << c.id << " " << std::dec << c.set;
  }
  EXPECT_FALSE(p.Get(0x8011).has_value()) << "no width without the band";
  p.SetInt(0x8010, 1);
  EXPECT_EQ(p.SetFloat(0x8011, -2), 2);
  EXPECT_EQ(p.GetFloat(0x8011), 0.0);
  EXPECT_EQ(ArcSectionWidth(), 0) << "a band of width 0 builds a sector";
  p.SetInt(0x8010, 0);
  // The width is written straight to its cell because the panel offers no such control once the
  // band is off. The 1 is the option's default, put back since the cell outlives this session.
  static_cast<DblCell*>(ArcsecOptTag(ArcsecObjOpt::TAG_INV_RAD)->value.object)->value = 1;
  p.SetInt(0x800f, 4);
  t.End(0);
}

}  // namespace sphere_tool_test
