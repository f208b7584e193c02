// The box and cylinder objects: their builders over the primitive generators as tables (faces,
// orientation by signed volume, the guards, UV grids, the NURBS flips, the count guard), and the
// objects' tags, streams and rebuild.
#include "tools/primitives/BoxObj.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cells/ByteImage.h"
#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/BoxPrim.h"
#include "document/CylPrim.h"
#include "document/DocFixtures.h"
#include "document/PrimObj.h"
#include "document/TCirMode.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "options/Options.h"
#include "support/DescribingPanel.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/PrimOpt.h"
#include "tools/primitives/CylObj.h"
#include "view/Ucs.h"

#include "PrimPolysChecks.h"

namespace box_obj_test {

namespace {

using prim_polys_checks::En;
using prim_polys_checks::SignedVolume;
using prim_polys_checks::Target;

using V3 = Vec3<double>;
using Lists = std::vector<std::vector<int>>;

// Builds boxes, pyramids, cylinders, cones and tubes straight into in-memory targets and checks
// their points, faces, UV maps and NURBS surfaces, then the objects that wrap these builders. The
// builder tests walk tables of sizes and kinds; a positive signed volume of the expected size
// shows that the faces point outward. The object tests cover tag numbers, rebuilding after a
// changed setting, a round trip through a memory stream and the reading of older data. The last
// part describes the panels into a recorder and checks the order of their entries and when they
// are enabled.
const En<ec_PolysType> kPolys(0), kNurbs(1);


V3 PntOf(const Polys& p, int i) { return p.pnts.Pos(i); }


// Newell's normal of polygon k, right-handed.
V3 Normal(const Polys& p, int k) {
  const Pol& pol = *p.pols.items[k];
  V3 n(0, 0, 0);
  // Sums over the edges, the last one closing the ring through the modulo. The length is twice the
  // area: the unit square (0,0), (1,0), (1,1), (0,1) gives (0, 0, 2), so points running
  // anticlockwise seen from +z face +z.
  for (int i = 0; i < pol.points.count; ++i) {
    const V3 a = PntOf(p, pol.points.items[i]), b = PntOf(p, pol.points.items[(i + 1) % pol.points.count]);
    n = n + V3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  return n;
}

// Point numbers as stored, so comparing two lists also compares the direction and the starting
// corner: {0, 1, 3, 2} and {1, 3, 2, 0} are the same face but not equal here.
Lists PolLists(const Polys& p) {
  Lists v;
  for (int k = 0; k < p.pols.count; ++k) {
    const Pol& pol = *p.pols.items[k];
    v.emplace_back(pol.points.items, pol.points.items + pol.points.count);
  }
  return v;
}

// The right-handed normal of a 2 x 2 surface from its corner grid.
V3 SurfNormal(const Polys& p, int s) {
  // The cast holds only for targets built with kNurbs, whose surfaces are NSurf.
  const NurbsSurface<double>& n = *static_cast<const NSurf&>(*p.surfs.items[s]).surf.object;
  const V3 o = PntOf(p, n.grid[0][0].pntId);
  // Takes the edge along u crossed with the edge along v, from three corners of the grid. Flipping
  // the surface turns the sign, and the sign is all the caller looks at.
  return V3::CrossRight(PntOf(p, n.grid[n.grid.nU - 1][0].pntId) - o, PntOf(p, n.grid[0][n.grid.nV - 1].pntId) - o);
}

// UV values of polygon k's corners in the first map.
std::vector<Vec2<double>> Uvs(const Polys& p, int k) {
  std::vector<Vec2<double>> out;
  // The map must exist, so callers build with UV active and assert the map count first. Its lists
  // run parallel to the polygons and hold indices into the shared values.
  const UVMapD& m = *p.uvMaps.items[0];
  const DynamicArray<int>& l = *m.pols.items[k];
  for (int i = 0; i < l.count; ++i) out.push_back(m.values.items[l.items[i]]);
  return out;
}

// The volume of an n-sided prism inscribed in an ellipse, not of the true cylinder: n = 16, radii
// 1 and depth 2 give 8 * sin(22.5 degrees) * 2, about 6.123, against 6.283 for the round one. The
// sign of d does not count.
double CylVolume(int n, double rx, double ry, double d) { return n / 2.0 * rx * ry * std::sin(kTwoPi / n) * std::fabs(d); }

}  // namespace

TEST(BoxBuilder, FacesPointOutOfEveryBody) {
  // The base comes first, then the far cap, then the four sides. For a negative depth each face
  // keeps its first point and runs the other way round, as {0, 1, 3, 2} becomes {0, 2, 3, 1}.
  const Lists boxUp = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {1, 5, 7, 3}, {3, 7, 6, 2}, {2, 6, 4, 0}};
  const Lists boxDown = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
  // Point 8 is the apex. A pyramid has nine points as well, but its faces use only 0 to 3 and 8.
  const Lists pyrUp = {{0, 1, 3, 2}, {0, 8, 1}, {1, 8, 3}, {3, 8, 2}, {2, 8, 0}};
  const Lists pyrDown = {{0, 2, 3, 1}, {0, 1, 8}, {1, 3, 8}, {3, 2, 8}, {2, 0, 8}};
  for (int kind : {0, 1})
    for (double d : {3.0, -3.0})
      for (double x : {4.0, -4.0})
        for (double y : {2.0, -2.0}) {
          Target t;
          st_UV_OPTIONS uv{};
          BoxObj::AllocBox(t.obj, kPolys, En<ec_BoxPrim>(kind), x, y, d, 3, nullptr, uv);
          const std::string what = std::to_string(kind) + " d " + std::to_string(d) + " x " + std::to_string(x) +
                                   " y " + std::to_string(y);
          EXPECT_EQ(t.obj.polys.pnts.Count(), kind == 0 ? 8 : 9) << what;
          // Only the sign of the depth picks the list. Negative widths and heights must give the
          // same faces, and the volume check below shows that these still point outward.
          EXPECT_EQ(PolLists(t.obj.polys), kind == 0 ? (d > 0 ? boxUp : boxDown) : (d > 0 ? pyrUp : pyrDown)) << what;
          const double full = std::fabs(x * y * d);
          // The wanted volume is positive for all the sign combinations: 24 for the box of 4 by 2
          // by 3 and 8 for the pyramid. A body turned inside out would give the negative number.
          EXPECT_NEAR(SignedVolume(t.obj.polys), kind == 0 ? full : full / 3, 1e-12) << what;
          for (int k = 0; k < t.obj.polys.pols.count; ++k) EXPECT_EQ(t.obj.polys.pols.items[k]->sketch, 3);
        }
  // A depth of 1e-6 counts as none, so the box and the pyramid both shrink to a single quad on
  // four points.
  for (int kind : {0, 1}) {
    Target t;
    st_UV_OPTIONS uv{};
    uv.Active = 1;
    BoxObj::AllocBox(t.obj, kPolys, En<ec_BoxPrim>(kind), 4, 2, 1e-6, -1, nullptr, uv);
    ASSERT_EQ(t.obj.polys.pols.count, 1) << "flat below the single-precision 1e-5";
    EXPECT_EQ(t.obj.polys.pnts.Count(), 4);
    EXPECT_GT(Normal(t.obj.polys, 0).z, 0) << "a flat one faces +z";
    // The options went in zeroed, so AllocBox itself set the stretch mode: 1 here, 2 in the
    // cylinder builder.
    EXPECT_EQ(uv.StretchMode, 1);
  }
}

TEST(BoxBuilder, GuardsColourAndTypes) {
  struct Case {
    double x, y;
    int type;
    int points;
  };
  // The two limits differ at the edge: a width of exactly 1e-10 builds nothing, while a height of
  // exactly 1e-10 still gives 8 points. The sign is ignored. Type 2 is neither polygons nor NURBS
  // and builds nothing.
  for (const Case& c : {Case{4, 1e-10, 0, 8}, Case{1e-10, 4, 0, 0}, Case{-1e-10, 4, 0, 0}, Case{1.1e-10, 4, 0, 8},
                        Case{4, -0.9e-10, 0, 0}, Case{4, 2, 1, 8}, Case{4, 2, 2, 0}}) {
    Target t;
    st_UV_OPTIONS uv{};
    BoxObj::AllocBox(t.obj, En<ec_PolysType>(c.type), En<ec_BoxPrim>(0), c.x, c.y, 1, 7, nullptr, uv);
    EXPECT_EQ(t.obj.polys.pnts.Count(), c.points) << c.x << " " << c.y << " type " << c.type;
  }
}

TEST(BoxBuilder, NegativeWidthTurnsTheCapGridsNotTheBand) {
  Polys* built[2];
  Target a, b;
  // Two builds that differ only in the sign of the width. Both targets live to the end of the
  // test, since built points into them.
  for (Target* t : {&a, &b}) {
    st_UV_OPTIONS uv{};
    uv.Active = 1;
    BoxObj::AllocBox(t->obj, kPolys, En<ec_BoxPrim>(0), t == &a ? 4 : -4, 2, 3, -1, nullptr, uv);
    ASSERT_EQ(t->obj.polys.uvMaps.count, 1);
    EXPECT_STREQ(t->obj.polys.uvMaps.items[0]->name.Text(), "1");
    built[t == &a ? 0 : 1] = &t->obj.polys;
  }
  EXPECT_EQ(PolLists(*built[0]), PolLists(*built[1])) << "the same points and faces";
  EXPECT_NE(Uvs(*built[0], 0), Uvs(*built[1], 0)) << "the base grid runs the other way";
  EXPECT_NE(Uvs(*built[0], 1), Uvs(*built[1], 1)) << "the far grid runs the other way";
  // Polygons 0 and 1 are the caps and 2 to 5 the sides, which must keep their UV values exactly.
  for (int k = 2; k < 6; ++k) EXPECT_EQ(Uvs(*built[0], k), Uvs(*built[1], k)) << "side " << k;
}

TEST(BoxBuilder, NurbsFlipsByTheSignOfTheDepth) {
  struct Case {
    int kind;
    double d;
    int surfaces, points;
  };
  // A depth of 1e-6 either way gives one flat surface. A box has 6 surfaces sharing 8 points, and
  // a pyramid has 5 on 5 points, without the unused ones of the polygon build.
  for (const Case& c : {Case{0, 0, 1, 4}, Case{0, -1e-6, 1, 4}, Case{0, 1e-6, 1, 4}, Case{0, -2, 6, 8},
                        Case{0, 2, 6, 8}, Case{1, 3, 5, 5}, Case{1, -3, 5, 5}}) {
    Target t;
    st_UV_OPTIONS uv{};
    BoxObj::AllocBox(t.obj, kNurbs, En<ec_BoxPrim>(c.kind), 4, 2, c.d, -1, nullptr, uv);
    const Polys& p = t.obj.polys;
    ASSERT_EQ(p.surfs.count, c.surfaces) << c.kind << " " << c.d;
    EXPECT_EQ(p.pnts.Count(), c.points) << c.kind << " " << c.d;
    // The base as made, flipped for a body, flipped again for a negative depth.
    const bool flipped = (std::fabs(c.d) > _PrimObj::kSizeT) != (c.d < 0);
    // Traced through: depth 2 is flipped once and faces -z; -2 is flipped twice and faces +z. At
    // -1e-6 there is no body, but the sign still flips the single surface, so it faces -z, while 0
    // and 1e-6 leave it facing +z.
    EXPECT_EQ(SurfNormal(p, 0).z < 0, flipped) << c.kind << " " << c.d;
  }
}

TEST(CylinderBuilder, BodiesFacingOut) {
  struct Case {
    int kind, sides;
    double d, o;
    int points, quads, capVerts;
    double volume;
  };
  // Sides count per quarter turn, so 4 sides make the 16-sided prism these volumes use.
  const double v4 = CylVolume(16, 1, 1, 2);
  // An offset of -0.1 from radius 1 puts the inner wall at 0.9, so the tube keeps 19 percent of
  // the solid's volume.
  const double tube = v4 - CylVolume(16, 0.9, 0.9, 2);
  // A tube cap has 34 corners: two rings of 16, each with its first point repeated where the cap
  // is cut open to join them. An offset of -1.5 reaches past the centre and one of 5e-6 is too
  // thin for a wall, so both give the solid cylinder. The cone has 16 base points and an apex, and
  // no quads.
  for (const Case& c : {Case{0, 1, 0, 0, 4, 1, 0, 0}, Case{0, 4, 2, 0, 32, 16, 16, v4}, Case{0, 4, -2, 0, 32, 16, 16, v4},
                        Case{2, 4, 2, -0.1, 64, 32, 34, tube}, Case{2, 4, -2, -0.1, 64, 32, 34, tube},
                        Case{2, 4, 2, -1.5, 32, 16, 16, v4}, Case{2, 4, 2, 5e-6, 32, 16, 16, v4},
                        Case{1, 4, -3, 0, 17, 0, 16, CylVolume(16, 1, 1, 3) / 3}}) {
    Target t;
    st_UV_OPTIONS uv{};
    uv.Active = 1;
    BoxObj* none = nullptr;
    (void)none;
    CylObj::AllocCylinder(t.obj, kPolys, En<ec_CylPrim>(c.kind), En<ec_TCirMode>(0), 1, nullptr, c.d, c.o, c.sides,
                          -1, nullptr, uv);
    const Polys& p = t.obj.polys;
    const std::string what = std::to_string(c.kind) + " d " + std::to_string(c.d) + " o " + std::to_string(c.o);
    EXPECT_EQ(p.pnts.Count(), c.points) << what;
    int quads = 0, caps = 0;
    for (int k = 0; k < p.pols.count; ++k) {
      quads += p.pols.items[k]->points.count == 4;
      caps += c.capVerts > 0 && p.pols.items[k]->points.count == c.capVerts;
    }
    // The flat row has no volume or caps to compare, so only its single polygon is checked.
    if (c.d == 0) {
      EXPECT_EQ(p.pols.count, 1) << what;
      continue;
    }
    EXPECT_EQ(quads, c.quads) << what;
    EXPECT_EQ(caps, c.kind == 1 ? 1 : 2) << what;
    // Rows with depth 2 and -2 expect the same positive volume, so the faces must be turned along
    // with the sign of the depth.
    EXPECT_NEAR(SignedVolume(p), c.volume, 1e-12) << what;
    EXPECT_EQ(uv.StretchMode, 2);
  }
  // The cone's apex at -d; the top cap is left out.
  Target cone;
  st_UV_OPTIONS uv{};
  CylObj::AllocCylinder(cone.obj, kPolys, En<ec_CylPrim>(1), En<ec_TCirMode>(0), 1, nullptr, -3, 0, 4, -1, nullptr, uv);
  // The apex is searched for among all the points, so the test does not depend on where the
  // builder stores it.
  bool apex = false;
  for (int i = 0; i < cone.obj.polys.pnts.Count(); ++i) apex = apex || PntOf(cone.obj.polys, i) == V3(0, 0, 3);
  EXPECT_TRUE(apex);
}

TEST(CylinderBuilder, FlatShapesFaceUpAndRadiusBBySize) {
  // Offsets to either side give a flat ring and 0 a plain disc. Each must be one polygon facing
  // +z, whichever of the two ring outlines is the outer one.
  for (double o : {0.2, -0.2, 0.0}) {
    Target t;
    st_UV_OPTIONS uv{};
    CylObj::AllocCylinder(t.obj, kPolys, En<ec_CylPrim>(o == 0 ? 0 : 2), En<ec_TCirMode>(0), 1, nullptr, 0, o, 4, -1,
                          nullptr, uv);
    ASSERT_EQ(t.obj.polys.pols.count, 1) << o;
    EXPECT_GT(Normal(t.obj.polys, 0).z, 0) << o;
  }
  struct Case {
    double b;
    double volume;
  };
  // Only the size of the second radius counts: -1 and 1 give the same elliptic prism of radii 2
  // and 1, about 12.25 in volume. A second radius of 0 or -1e-6 is too small, and nothing is
  // built.
  for (const Case& c : {Case{-1, CylVolume(16, 2, 1, 2)}, Case{1, CylVolume(16, 2, 1, 2)}, Case{0, 0}, Case{-1e-6, 0}}) {
    Target t;
    st_UV_OPTIONS uv{};
    CylObj::AllocCylinder(t.obj, kPolys, En<ec_CylPrim>(0), En<ec_TCirMode>(3), 2, &c.b, 2, 0, 4, -1, nullptr, uv);
    EXPECT_EQ(t.obj.polys.pols.count == 0, c.volume == 0) << c.b;
    EXPECT_NEAR(SignedVolume(t.obj.polys), c.volume, 1e-12) << c.b;
  }
}

TEST(CylinderBuilder, CountGuard) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    double points, polygons;
    bool fits;
  };
  // The limit is 2^24 for points and for polygons, and 2^24 itself still fits. NaN, infinity and
  // negative counts are refused, so a count that went wrong in the arithmetic cannot pass.
  for (const Case& c : {Case{16777216, 1, true}, Case{1, 16777216, true}, Case{16777217, 1, false},
                        Case{1, 16777217, false}, Case{nan, 1, false}, Case{1, inf, false}, Case{-1, 1, false}}) {
    // Drops a refusal noted earlier, so that the one read after the call can only come from
    // CountsFit.
    TakeBuildRefusal();
    EXPECT_EQ(_PrimObj::CountsFit(c.points, c.polygons), c.fits) << c.points << " " << c.polygons;
    // A refused count is noted for the gate to tell.
    EXPECT_EQ(TakeBuildRefusal(), c.fits ? e_BuildRefusal::None : e_BuildRefusal::Budget);
  }
  Target t;
  st_UV_OPTIONS uv{};
  // 2^22 sides per quarter make 2^24 points in a ring and 2^25 in two, over the limit. The builder
  // must leave the target empty and note the refusal.
  CylObj::AllocCylinder(t.obj, kPolys, En<ec_CylPrim>(0), En<ec_TCirMode>(0), 1, nullptr, 2, 0, 1 << 22, -1, nullptr,
                        uv);
  EXPECT_EQ(t.obj.polys.pnts.Count(), 0) << "2^25 points";
  EXPECT_EQ(t.obj.polys.pols.count, 0);
  EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Budget);
}

TEST(CylinderBuilder, NurbsFlatOnlyAtZero) {
  struct Case {
    int kind;
    double d;
    bool solid;
  };
  // Unlike the NURBS box, which is flat at 1e-6, the cylinder is a body even at a depth of 1e-9;
  // only 0 itself gives the flat shape. More than one surface counts as a body.
  for (const Case& c : {Case{0, 0, false}, Case{0, 1e-9, true}, Case{0, -2, true}, Case{1, 2, true}, Case{1, -2, true},
                        Case{2, 2, true}}) {
    Target t;
    st_UV_OPTIONS uv{};
    CylObj::AllocCylinder(t.obj, kNurbs, En<ec_CylPrim>(c.kind), En<ec_TCirMode>(0), 1, nullptr, c.d, -0.2, 4, -1,
                          nullptr, uv);
    EXPECT_EQ(t.obj.polys.surfs.count > (c.kind == 2 ? 1 : 1), c.solid) << c.kind << " " << c.d;
  }
}

// ---- the objects ----

class BoxObjCell : public doctest::Tables {};

TEST_F(BoxObjCell, TagsLookupsAndTheRebuild) {
  BoxObj box;
  ASSERT_EQ(box.tags.count, BoxObj::TAG_COUNT);
  // Looks up the tag's number by its name; a name that is not in the table gives -1.
  EXPECT_EQ(BoxObj::StatTagFind("RecT"), 3);
  EXPECT_EQ(BoxObj::StatTagFind("Pan"), 6);
  EXPECT_EQ(BoxObj::StatTagFind("BoolOpt"), 2);
  EXPECT_EQ(BoxObj::StatTagFind("Nope"), -1);
  EXPECT_EQ(BoxObjOpt::StatTagFind("ShowDim"), 3);
  BoxObjOpt opt;
  EXPECT_EQ(opt.TagAt(BoxObjOpt::TAG_MODE)->Int(), 1);
  EXPECT_STREQ(box.StartNote(), "Create Box");

  RectToolSize* size = TagValueAs<RectToolSize>(box, BoxObj::TAG_SIZE);
  ASSERT_NE(size, nullptr);
  // Only width and height are set, so the rebuild below works with the default depth and yields a
  // single face.
  size->SetValDirt(RectToolSize::TAG_X, 2);
  size->SetValDirt(RectToolSize::TAG_Y, 3);
  EXPECT_TRUE(box.AllocBox());
  EXPECT_EQ(box.polys.pols.count, 1) << "flat without depth";
  *box.Data()->TagAt(BoxObjOpt::TAG_PRIM)->IntM() = 2;
  // Clears the faces of the first build, so the count of 0 after the failed rebuild cannot be
  // mixed up with old geometry. Kind 2 lies past Box and Pyramid.
  box.ResetGeom();
  EXPECT_FALSE(box.AllocBox());
  EXPECT_EQ(box.polys.pols.count, 0);
  *box.Data()->TagAt(BoxObjOpt::TAG_PRIM)->IntM() = -1;
  // Taken as unsigned, -1 becomes a very large number, so the same upper check that stops 2 stops
  // it too.
  EXPECT_FALSE(box.AllocBox()) << "read unsigned";

  CylObj cyl;
  ASSERT_EQ(cyl.tags.count, CylObj::TAG_COUNT);
  EXPECT_EQ(CylObj::StatTagFind("Offset"), 6);
  EXPECT_EQ(cyl.TagAt(CylObj::TAG_SIDES)->Int(), 4);
  EXPECT_EQ(RectTool::TagNumber(cyl.TagAt(CylObj::TAG_OFFSET)), 0.1);
}

TEST_F(BoxObjCell, StreamsKeepTheTagsAndOlderDataMoves) {
  BoxObj src;
  *src.Data()->TagAt(BoxObjOpt::TAG_PRIM)->IntM() = 1;
  *src.Data()->TagAt(BoxObjOpt::TAG_SHOW_DIM)->IntM() = 1;
  // A round trip through memory: the writer fills the block and a separate object reads it with
  // the current data version. Both values checked sit inside Data, so they show that nested tags
  // travel along.
  MemBlock m(5);
  MemBlockWriter w(m);
  ASSERT_TRUE(src.Export(w));
  BoxObj back;
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, CELL_DATA_VERSION));
  EXPECT_EQ(back.Data()->TagAt(BoxObjOpt::TAG_PRIM)->Int(), 1);
  EXPECT_EQ(back.Data()->TagAt(BoxObjOpt::TAG_SHOW_DIM)->Int(), 1);

  // Data of 5.5103: the kind beside the panel, the geometry type and the freeze error.
  celltest::ByteImage data;
  // The leading 4 is the number of records and must match the four that follow. Each has a name, a
  // type key, its own bytes and a version, and the version agrees with the one given to Import
  // below.
  data.I32(4)
      .Record("Pan", ObjPanel::SKEY, celltest::ByteImage().I32(0), "5.510300")
      .Record("PolygonsNurbs", ec_PolysType::SKEY, celltest::ByteImage().I32(1), "5.510300")
      .Record("FreezeErr", DistCell::SKEY, celltest::ByteImage().F64(0.5), "5.510300")
      .Record("Prim", ec_BoxPrim::SKEY, celltest::ByteImage().I32(1), "5.510300");
  BoxObj old;
  MemBlock mb(7);
  celltest::Fill(mb, data.b);
  MemBlockReader rb(mb);
  ASSERT_TRUE(old.Import(rb, 5.5103));
  // The older layout had four entries, but after the import the object has its full present set of
  // tags.
  EXPECT_EQ(old.tags.count, BoxObj::TAG_COUNT);
  EXPECT_EQ(old.Data()->TagAt(BoxObjOpt::TAG_PRIM)->Int(), 1) << "the kind lands in Data";
  // In that layout "Prim" was number 4 of the object itself; now it lives inside Data, which is
  // why the import has to move it. From 5.5104 on, the old name is no longer found.
  EXPECT_EQ(old.LegacyTagFindByVerName(5.5103, "Prim", LEGACY_ANY_DELTA), 4);
  EXPECT_EQ(old.LegacyTagFindByVerName(5.5103, "FreezeErr", LEGACY_ANY_DELTA), 3);
  EXPECT_EQ(old.LegacyTagFindByVerName(5.5104, "Prim", LEGACY_ANY_DELTA), -1);
  CylObj cyl;
  // The cylinder has an older table of its own: "PolygonsNurbs" is number 2 there and "FreezeErr"
  // is not in it.
  EXPECT_EQ(cyl.LegacyTagFindByVerName(5.5103, "PolygonsNurbs", LEGACY_ANY_DELTA), 2);
  EXPECT_EQ(cyl.LegacyTagFindByVerName(5.5103, "FreezeErr", LEGACY_ANY_DELTA), -1);
}


// ---- the static panel descriptions ----

// The calls an object adds between the shared head (snap and boolean sections) and the UV
// section, as "kind:label".
std::vector<std::string> OwnCalls(const panelfix::DescribingPanel& p, bool uv) {
  // The shared sections are described again into two scratch panels just to learn their lengths.
  // With 10 calls in the head, 5 in the tail and 26 in all, entries 10 to 20 are the object's own.
  // Only the counts are used, so the head's arguments must match those of the described panel.
  panelfix::DescribingPanel head, tail;
  s_PanGenHelper g0(head), g1(tail);
  Ucs::AddSnapPanel(head, g0, true, true);
  BoolObj::AddPanel(head, g0);
  if (uv) GObj::AddUvPanel(tail, g1);
  std::vector<std::string> out;
  for (size_t i = head.calls.size(); i + tail.calls.size() < p.calls.size(); ++i)
    out.push_back(p.calls[i].kind + ":" + p.calls[i].label);
  return out;
}

class ObjectPanels : public doctest::Tables {};

TEST_F(ObjectPanels, EntriesInOrderWithTheirConditions) {
  {
    BoxObj box;
    panelfix::DescribingPanel p;
    // The root is registered before the description, so that the recorded paths can be written
    // from the object's name downward.
    p.AddTagsRootPath(box, ROOT_PATH_DATA);
    s_PanGenHelper gen(p);
    DescribeBoxObjPanel(p, gen);
    EXPECT_EQ(OwnCalls(p, true),
              (std::vector<std::string>{"group:Box", "enum:", "group:Tool", "enum:", "popupcell:", "dbl:Width",
                                        "dbl:Height", "enum:", "dbl:Height", "sep:", "bool:Show Dimension"}));
    // The kind has an empty label and is therefore found as the entry after its group. Two numbers
    // are labelled "Height"; the second, at index 1, is the depth.
    const int prim = p.Find("Box", "group") + 1, depth = p.Find("Height", "dbl", 1);
    EXPECT_EQ(p.calls[prim].items, (std::vector<std::string>{"Box", "Pyramid"}));
    EXPECT_EQ(p.calls[prim].path, "BoxObj(bcdf0cb64ec15917)->Data(a338cffb59cca072)->Prim(d9861f4b628dd5af)");
    EXPECT_EQ(p.calls[depth].path, "BoxObj(bcdf0cb64ec15917)->RecT(2b792b227ece4418)->Depth(c192119123276a27)");
    // No lower bound, because a negative depth is a valid body built to the other side.
    EXPECT_EQ(p.calls[depth].min, -DBL_MAX);
    // The panel is described once and the tag changed afterwards. The condition must be worked out
    // anew at each question, not fixed when the entry was added.
    for (int type : {0, 1}) {
      *box.RecT()->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = type;
      EXPECT_EQ(p.Enabled(depth), type == 1) << "the depth, type " << type;
    }
  }
  {
    CylObj cyl;
    panelfix::DescribingPanel p;
    p.AddTagsRootPath(cyl, ROOT_PATH_DATA);
    // The circle tool is registered as a second root, besides the cylinder, before the panel is
    // described.
    p.AddTagsRootPath(*cyl.CirT(), ROOT_PATH_DATA);
    s_PanGenHelper gen(p);
    DescribeCylObjPanel(p, gen);
    EXPECT_EQ(OwnCalls(p, true),
              (std::vector<std::string>{"group:Cylinder", "enum:", "int:Sides", "dbl:Offset", "group:Tool", "enum:",
                                        "dbl:Radius A", "dbl:Radius B", "enum:", "dbl:Depth", "sep:",
                                        "bool:Show Dimension"}));
    const int sides = p.Find("Sides", "int"), offset = p.Find("Offset", "dbl"), depth = p.Find("Depth", "dbl");
    EXPECT_EQ(p.calls[sides].min, 1);
    EXPECT_EQ(p.calls[sides].max, INT_MAX);
    // Offset is open for kind 2, the tube, and closed for the plain cylinder, which has no inner
    // wall.
    for (int kind : {0, 2}) {
      *cyl.TagAt(CylObj::TAG_PRIM)->IntM() = kind;
      EXPECT_EQ(p.Enabled(offset), kind == 2) << "the offset, kind " << kind;
    }
    for (int type : {0, 1}) {
      *cyl.CirT()->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = type;
      EXPECT_EQ(p.Enabled(depth), type == 1) << "the depth, type " << type;
    }
  }
}

}  // namespace box_obj_test
