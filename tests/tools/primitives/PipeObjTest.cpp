// The pipe object: its builder over the primitive generator as tables (sections, grids, caps,
// volumes, every edge used once each way, the guards and the count guard), the rounded rails,
// and the object's tags, messages, streams and rebuild from its chain.
#include "tools/primitives/PipeObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cells/ByteImage.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "document/LwGObj.h"
#include "document/PipePrim.h"
#include "document/PrimObj.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NSurf.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "options/Options.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/PrimOpt.h"
#include "view/Ucs.h"

#include "PrimPolysChecks.h"

namespace pipe_obj_test {

namespace {

using V3 = Vec3<double>;
using prim_polys_checks::En;
using prim_polys_checks::SignedVolume;
using prim_polys_checks::Target;

// Checks the pipe at two levels. The builder tests pass a rail, a section and optional corner
// values straight to the builder, then judge the result by counting points and polygons, pairing
// edges and comparing the volume with a formula. The object tests go through PipeObj, whose chain
// of points supplies the rail and whose option tags supply the rest, and cover messages,
// rebuilding and streams. Paired edges and the signed volume complement each other: the first
// shows that the surface is closed, the second that it has the right size and turn.
const En<ec_PolysType> kPolys(0), kNurbs(1);

VectorArray<V3, double> Rail(std::initializer_list<V3> pts) {
  VectorArray<V3, double> r;
  for (const V3& p : pts) r.Add(p, int(pts.size()));
  return r;
}

DynamicArray<double> Values(std::initializer_list<double> v) {
  DynamicArray<double> out;
  for (double x : v) out.Add(x, int(v.size()));
  return out;
}

// The pipe of the arguments into a fresh object; uv without a map unless given.
struct Built : Target {
  // The build runs in the constructor, so the object can be read at once; a refused pipe shows as
  // an object with nothing in it.
  Built(int type, int shape, double width, int sides, int kind, int divisions, VectorArray<V3, double> rail,
        DynamicArray<double> values, bool closed) {
    st_UV_OPTIONS uv{};
    PipeObj::AllocPipe(obj, En<ec_PolysType>(type), En<ec_PipeShape>(shape), width, sides, En<ec_PipePrim>(kind),
                       divisions, rail, values, closed, -1, nullptr, uv, 1e-9);
  }
  const Polys& P() const { return obj.polys; }
};

V3 PntOf(const Polys& p, int i) { return p.pnts.Pos(i); }

// Every directed edge once, and its reverse once: a closed, consistently turned surface.
bool EdgesPaired(const Polys& p) {
  // Counts each edge by direction. Two walls that share the edge between points 3 and 4 must use
  // it as 3, 4 and as 4, 3. A hole leaves an edge without its reverse, and a wall turned the wrong
  // way repeats a direction.
  std::map<std::pair<int, int>, int> used;
  for (int k = 0; k < p.pols.count; ++k) {
    const Pol& pol = *p.pols.items[k];
    for (int i = 0; i < pol.points.count; ++i)
      ++used[{pol.points.items[i], pol.points.items[(i + 1) % pol.points.count]}];
  }
  for (const auto& [e, n] : used)
    if (n != 1 || used.count({e.second, e.first}) == 0 || used.at({e.second, e.first}) != 1) return false;
  // Without polygons the loop finds nothing wrong, so an empty object is refused here.
  return !used.empty();
}

bool AllFinite(const Polys& p) {
  for (int i = 0; i < p.pnts.Count(); ++i) {
    const V3 q = PntOf(p, i);
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return false;
  }
  return true;
}

// The cap of a round pipe is known by its corner count, which is not 4. A square pipe's cap has
// four corners like its walls, so spare has to tell, and it is 1 on those walls too: for a square
// section this counts every polygon.
int Caps(const Polys& p) {
  int n = 0;
  for (int k = 0; k < p.pols.count; ++k) n += p.pols.items[k]->points.count != 4 || p.pols.items[k]->spare == 1;
  return n;
}

const std::initializer_list<V3> kL = {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, -4)};

}  // namespace

// The section has four points for each of the 4 sides. The rail starts at the origin, so the first
// ring's points lie at the radius, half of the width 2, from it.
TEST(PipeBuilder, CircleSectionStartsToTheRightOfTheRail) {
  Built b(0, 1, 2, 4, 0, 1, Rail({V3(0, 0, 0), V3(0, 0, -5)}), Values({}), false);
  ASSERT_EQ(b.P().pnts.Count(), 32) << "two rings of 16";
  const V3 first = PntOf(b.P(), 0);
  EXPECT_NEAR(first.Length(), 1, 1e-12);
  EXPECT_NEAR(first.y, 0, 1e-12) << "the frame's X is level: world Y is up";
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(PntOf(b.P(), k).Length(), 1, 1e-12) << k;
  // A regular n-gon of radius r has the area n / 2 * r * r * sin(2 pi / n): here 8 * sin(22.5
  // degrees) = 3.061, and 15.307 over the length 5.
  EXPECT_NEAR(SignedVolume(b.P()), 8 * std::sin(kTwoPi / 16) * 5, 1e-9) << "the 16-gon's area times the length";
}

TEST(PipeBuilder, SquareAndRoundSectionsAlongTheL) {
  struct Case {
    int shape;
    bool closed;
    int points, quads, caps;
    double volume;
  };
  const double ring16 = 8 * std::sin(kTwoPi / 16) * 0.25;  // the 16-gon of diameter 1
  // The open square pipe has 3 rings of 4 points, 2 legs of 4 walls and 2 caps. A mitred corner
  // adds outside what it takes away inside, so the volume is the section's area times the rail's
  // length, 1 * 8. Closing adds a third leg of walls, 4 * sqrt(2) long, and needs no caps.
  const Case cases[] = {
      {0, false, 12, 8, 2, 8},
      {0, true, 12, 12, 0, 8 + 4 * std::sqrt(2.0)},
      {1, false, 48, 32, 2, ring16 * 8},
      {1, true, 48, 48, 0, ring16 * (8 + 4 * std::sqrt(2.0))},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.shape) + (c.closed ? " closed" : " open");
    Built b(0, c.shape, 1, 4, 0, 4, Rail(kL), Values({}), c.closed);
    EXPECT_EQ(b.P().pnts.Count(), c.points) << what;
    EXPECT_EQ(b.P().pols.count, c.quads + c.caps) << what;
    EXPECT_EQ(Caps(b.P()), c.shape == 0 ? c.quads + c.caps : c.caps) << what << ": square walls are flat too";
    EXPECT_TRUE(EdgesPaired(b.P())) << what;
    EXPECT_NEAR(SignedVolume(b.P()), c.volume, 1e-9) << what;
  }
}

TEST(PipeBuilder, GuardsRefuseThinPipesShortRailsAndHugeGrids) {
  struct Case {
    const char* what;
    double width;
    int shape, sides, kind, divisions, railPoints;
    bool built, builtNurbs;  // the NURBS pipe has no sides
  };
  // The least width, 1e-5, is itself accepted. 16384 sides give 65,536 section points, and 300
  // rows of them make 19,660,800, a count that stops the polygon pipe but not the NURBS one.
  const Case cases[] = {
      {"width 9.9e-6", 9.9e-6, 0, 4, 0, 4, 3, false, false},
      {"width 1e-5", 1e-5, 0, 4, 0, 4, 3, true, true},
      {"one point", 1, 0, 4, 0, 4, 1, false, false},
      {"shape out of range", 1, 2, 4, 0, 4, 3, false, false},
      {"rail kind out of range", 1, 0, 4, 3, 4, 3, false, false},
      {"65,536 section points on 300 rows", 1, 1, 16384, 0, 4, 300, false, true},
      {"2e6 divisions per corner arc", 1, 1, 4, 2, 2000000, 3, false, false},
  };
  for (const Case& c : cases) {
    VectorArray<V3, double> rail;
    DynamicArray<double> values;
    for (int i = 0; i < c.railPoints; ++i) {
      rail.Add(c.railPoints == 3 ? std::data(kL)[i] : V3(i, 0, 0), c.railPoints);
      values.Add(0.5, c.railPoints);
    }
    for (int type : {0, 1}) {
      Built b(type, c.shape, c.width, c.sides, c.kind, c.divisions, rail, values, false);
      const bool any = b.P().pnts.Count() > 0 || b.P().pols.count > 0 || b.P().surfs.count > 0;
      EXPECT_EQ(any, type == 0 ? c.built : c.builtNurbs) << c.what << " type " << type;
    }
  }
}

// On a right angle a radius of 0.5 takes 0.5 * tan(45 degrees) = 0.5 off each leg and has its
// centre at (3.5, 0, -0.5). The 9 given for the two end points changes nothing, since an open end
// has no corner to round.
TEST(PipeBuilder, RoundRailFilletsTheCornerAtItsRadius) {
  // Square section of width 0.01: each ring's mean is its frame's origin.
  Built b(0, 0, 0.01, 4, 2, 4, Rail(kL), Values({9, 0.5, 9}), false);
  const int rows = b.P().pnts.Count() / 4;
  ASSERT_GT(rows, 4);
  std::vector<V3> origin;
  for (int r = 0; r < rows; ++r) {
    V3 m(0, 0, 0);
    for (int k = 0; k < 4; ++k) m = m + PntOf(b.P(), 4 * r + k) * 0.25;
    origin.push_back(m);
  }
  // The rail may run either way: its ends, and the legs' ends 0.5 short of the corner.
  const auto near = [](const V3& a, const V3& b) { return (a - b).Length() < 1e-12; };
  const auto pair = [&](const V3& a, const V3& b, const V3& p, const V3& q) {
    return (near(a, p) && near(b, q)) || (near(a, q) && near(b, p));
  };
  EXPECT_TRUE(pair(origin.front(), origin.back(), V3(0, 0, 0), V3(4, 0, -4)));
  EXPECT_TRUE(pair(origin[1], origin[rows - 2], V3(3.5, 0, 0), V3(4, 0, -0.5))) << "each leg loses 0.5";
  for (int r = 1; r + 1 < rows; ++r) EXPECT_NEAR((origin[r] - V3(3.5, 0, -0.5)).Length(), 0.5, 1e-12) << r;
  EXPECT_TRUE(EdgesPaired(b.P()));
  EXPECT_GT(SignedVolume(b.P()), 0);
}

TEST(PipeBuilder, TrimsLongerThanAPieceMeetWhereTheyDivideIt) {
  // Right angles at (2, 0, 0) and (2, 0, -2) with trims 3 and 1 on the piece of length 2 between.
  Container<BaseSegment<double>> path;
  // The trims ask for 3 + 1 = 4 on a piece of length 2, so they share it in proportion: 2 * 3 / 4
  // = 1.5 from the first corner, which is (2, 0, -1.5).
  NurbsSegment<double>::Pipe(path, Rail({V3(-10, 0, 0), V3(2, 0, 0), V3(2, 0, -2), V3(10, 0, -2)}),
                             Values({0, 3, 1, 0}), false, 1e-9);
  bool met = false;
  for (int i = 0; i + 1 < path.count; ++i)
    met = met || ((path.items[i]->EndCP() - V3(2, 0, -1.5)).Length() < 1e-12 &&
                  (path.items[i + 1]->StartCP() - V3(2, 0, -1.5)).Length() < 1e-12);
  EXPECT_TRUE(met);
}

TEST(PipeBuilder, UTurnGivesFinitePoints) {
  // The second leg runs straight back along the first, so the two directions cancel and the corner
  // has no bisector; a mitre would be infinitely long.
  for (int type : {0, 1})
    for (int kind : {0, 1, 2})
      for (int shape : {0, 1}) {
        Built b(type, shape, 0.5, 4, kind, 4, Rail({V3(0, 0, 0), V3(4, 0, 0), V3(2, 0, 0)}), Values({1, 1, 1}),
                false);
        EXPECT_TRUE(AllFinite(b.P())) << type << " " << kind << " " << shape;
      }
}

// ---- the object ----

class PipeObjCell : public doctest::Tables {};

TEST_F(PipeObjCell, TagsDefaultsAndLookups) {
  PipeObj pipe;
  ASSERT_EQ(pipe.tags.count, PipeObj::TAG_COUNT);
  EXPECT_EQ(PipeObj::StatTagFind("NetT"), 3);
  EXPECT_EQ(PipeObj::StatTagFind("Pan"), 5);
  EXPECT_EQ(PipeObj::StatTagFind("BoolOpt"), 2);
  EXPECT_EQ(PipeObj::StatTagFind("Nope"), -1);
  EXPECT_STREQ(pipe.StartNote(), "Create Pipe");
  EXPECT_EQ(pipe.CSysOwner(), 0);
  ASSERT_NE(pipe.NetT(), nullptr);
  PipeObjOpt& opt = *pipe.Data();
  const double want[PipeObjOpt::TAG_COUNT] = {0, 4, 0, 4, 0.1, 0, 0.5, 0, 0, 0, 0, 0};
  const char* const names[PipeObjOpt::TAG_COUNT] = {"Mode",   "RailDiv", "ShapeType", "Sides",    "Width",   "OfsMode",
                                                    "Offset", "ShowId",  "ShowDist",  "ShowAng", "ShowWght", "ShowRad"};
  for (int i = 0; i < PipeObjOpt::TAG_COUNT; ++i) {
    EXPECT_EQ(PipeObjOpt::StatTagFind(names[i]), i);
    EXPECT_EQ(RectTool::TagNumber(opt.TagAt(i)), want[i]) << names[i];
    // The other ten tags are overwritten with 7, a value none of them has by default, so
    // DefaultTags must restore each. Width and Offset are left out because they do not hold an
    // int.
    if (i != PipeObjOpt::TAG_WIDTH && i != PipeObjOpt::TAG_OFFSET) *opt.TagAt(i)->IntM() = 7;
  }
  EXPECT_EQ(PipeObjOpt::StatTagFind("Pipe"), -1);
  opt.DefaultTags();
  for (int i = 0; i < PipeObjOpt::TAG_COUNT; ++i) EXPECT_EQ(RectTool::TagNumber(opt.TagAt(i)), want[i]) << names[i];
}

TEST_F(PipeObjCell, MessagesActOnTheChainAndAnswerNothing) {
  PipeObj pipe;
  NetTool& t = *pipe.NetT();
  t.SetPhase(1);
  t.AddPnt(V3(0, 0, 0));
  t.AddPnt(V3(4, 0, 0));
  // The reply is empty even though the message is one the pipe handles, so its effect is read from
  // the chain instead.
  EXPECT_EQ(pipe.Processing(PipeObj_Close()).Obj(), nullptr);
  EXPECT_EQ(t.Locked(), 0) << "two points stay open";
  EXPECT_EQ(pipe.Processing(NetTool_Close()).Obj(), nullptr);
  EXPECT_EQ(t.PntCount(), 2) << "another message is ignored";
  pipe.Processing(PipeObj_DeleteLast());
  EXPECT_EQ(t.PntCount(), 1);
  EXPECT_EQ(PipeObj_Close().BaseCellSKey(), Cell::SKEY);
}

TEST_F(PipeObjCell, RebuildsFromItsChainAndStreamsKeepTheTags) {
  PipeObj src;
  NetTool& t = *src.NetT();
  t.WorkUcs()->Alloc(Ucs::GroundCSys());
  t.SetPhase(1);
  for (const V3& p : kL) t.AddPnt(p);
  PipeObjOpt& opt = *src.Data();
  // A width unlike the default 0.1 shows later that the value read back came from the stream.
  TAG_CALL_INI(TagValueAs<DistCell>(opt.TagAt(PipeObjOpt::TAG_WIDTH)), 1.0);
  *opt.TagAt(PipeObjOpt::TAG_SHOW_RAD)->IntM() = 1;
  ASSERT_TRUE(src.AllocPipe());
  // 8 walls and 2 caps, as for the open square L in the builder's table.
  EXPECT_EQ(src.polys.pols.count, 10) << "in the tool's frame";
  EXPECT_TRUE(EdgesPaired(src.polys));
  for (int k = 0; k < src.polys.pols.count; ++k) EXPECT_EQ(src.polys.pols.items[k]->sketch, -1);

  MemBlock m(5);
  MemBlockWriter w(m);
  ASSERT_TRUE(src.Export(w));
  PipeObj back;
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, CELL_DATA_VERSION));
  EXPECT_EQ(RectTool::TagNumber(back.Data()->TagAt(PipeObjOpt::TAG_WIDTH)), 1);
  EXPECT_EQ(back.Data()->TagAt(PipeObjOpt::TAG_SHOW_RAD)->Int(), 1);
  EXPECT_EQ(back.NetT()->PntCount(), 3);

  PipeObj empty;
  EXPECT_FALSE(empty.AllocPipe()) << "no chain, no rail";
}

TEST_F(PipeObjCell, OlderStreamDropsPanelAndGeometryType) {
  celltest::ByteImage data;
  // The leading 2 is the number of records that follow, each with its name, key and version.
  data.I32(2)
      .Record("Pan", ObjPanel::SKEY, celltest::ByteImage().I32(0), "5.510300")
      .Record("PolygonsNurbs", ec_PolysType::SKEY, celltest::ByteImage().I32(1), "5.510300");
  PipeObj old;
  MemBlock mb(7);
  celltest::Fill(mb, data.b);
  MemBlockReader rb(mb);
  ASSERT_TRUE(old.Import(rb, 5.5103));
  EXPECT_EQ(old.tags.count, PipeObj::TAG_COUNT);
  // The answer is a position in the old layout, not in the current one, where Pan is 5 instead of
  // 1. That layout still applies at 5.5103; one step later the name is unknown.
  EXPECT_EQ(old.LegacyTagFindByVerName(5.5103, "PolygonsNurbs", LEGACY_ANY_DELTA), 2);
  EXPECT_EQ(old.LegacyTagFindByVerName(5.5104, "PolygonsNurbs", LEGACY_ANY_DELTA), -1);
  EXPECT_EQ(old.LegacyTagFindByVerNameKey(5.5103, "Pan", ObjPanel::SKEY, LEGACY_ANY_DELTA), 1);
}

}  // namespace pipe_obj_test
