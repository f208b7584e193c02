/*
 * Reads curves, surfaces and faces from a test host's layer into LwNurbs objects, and writes them
 * back. The fixtures seed points and polygons whose string tags carry segment counts, knots and
 * weights; Read then builds the object inside an edit of its own, and later edits pass it to
 * Write, WriteRemove or Remove. Elements keep their host polygon and points their host point, and
 * that link decides whether a write reuses a point or adds one. Round trips therefore call
 * ClearPlatf and switch to the empty second layer before writing. Further tests cover the thread
 * count, UV maps, materials and the object name.
 */
#include "nurbs/host/LwNurbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/system/Thread.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "nurbs/edits/EditNurbs.h"

namespace lw_nurbs_test {

namespace {

using P3 = std::array<double, 3>;
using Ids = std::vector<st_GCoreVertex*>;

// An absent value leaves the tag off the polygon, while an empty string still sets it. The reading
// rules are tested with both.
struct Tags {
  std::optional<std::string> nurb, nknt, nwgt, chck;
};

// The 11-character form of any double, also of those the writer puts in one character.
std::string Long(double x) {
  // Each character carries six bits, lowest first, on top of 64. Eleven of them hold 66 bits, so
  // the last one has just the top four bits of the double. Zero comes out as eleven @ signs.
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  std::string s;
  for (int k = 0; k < 11; ++k) s += char(64 + ((bits >> (6 * k)) & 63));
  return s;
}

// The numbers are put one after another with no separator, so a result can be joined to
// hand-written tag text on either side.
std::string Enc(std::initializer_list<double> reals) {
  LWChunkString t;
  for (double r : reals) t.AddDouble(r);
  return t.Text();
}

// A line, a cubic Bezier and a clamped bicubic grid, as the writer encodes them.
const Tags kLine = {"AB", "A  !!", "!!", std::nullopt};
// Counts and degrees are one character of 64 plus the value, so AD means one segment of four
// points and C means degree 3. Small whole reals are 32 plus the value: a blank is 0, an
// exclamation mark 1 and a double quote 2. The knots here are thus 0 0 0 0 1 1 1 1, and all four
// weights are 1.
const Tags kCubic = {"AD", "C    !!!!", "!!!!", std::nullopt};

class LwNurbsHost : public ::testing::Test {
 protected:
  memhost::Host host;

  // Layer numbers start at 1 here, but the layer argument of Pts and LivePoints starts at 0. The
  // second layer is 2 in SetLayers and 1 in those calls.
  void SetUp() override { host.SetLayers(2, {1}); }
  // A failure that the host recorded fails the test even when all of its own expectations hold.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  Ids Pts(const std::vector<P3>& pts, int layer = -1) {
    Ids ids;
    for (const P3& p : pts) ids.push_back(host.AddPoint(p[0], p[1], p[2], layer));
    return ids;
  }
  st_GCorePolygon* Pol(uint32_t type, const Ids& ids, const Tags& t = {}) {
    st_GCorePolygon* pol = host.AddPolygon(type, ids);
    if (t.nurb) host.SetTag(pol, NURB, t.nurb->c_str());
    if (t.nknt) host.SetTag(pol, NKNT, t.nknt->c_str());
    if (t.nwgt) host.SetTag(pol, NWGT, t.nwgt->c_str());
    if (t.chck) host.SetTag(pol, CHCK, t.chck->c_str());
    return pol;
  }
  // n points along x from x0, each its own.
  Ids Row(int n, double x0 = 0, double y = 0) {
    std::vector<P3> p;
    for (int i = 0; i < n; ++i) p.push_back({x0 + i, y, 0});
    return Pts(p);
  }
  // A 4 x 4 grid of points, u along x, v along y, z from f.
  Ids Grid4(double x0 = 0, std::function<double(int, int)> f = nullptr) {
    // v runs fastest, so grid place (u, v) is vertex 4 * u + v. The weight strings rely on this:
    // five ones before a 2 put that weight at (1, 1).
    std::vector<P3> p;
    for (int u = 0; u < 4; ++u)
      for (int v = 0; v < 4; ++v) p.push_back({x0 + u, double(v), f ? f(u, v) : 0.0});
    return Pts(p);
  }

  // Reads the primary layer inside an edit of its own, kept afterwards.
  std::unique_ptr<LwNurbs> Read() {
    // The op serves only to build the object here. A test that writes afterwards opens a new edit
    // and passes that edit's op.
    memhost::Edit* e = host.BeginEdit(0, false);
    auto n = std::make_unique<LwNurbs>(&e->op, memhost::Host::Global, HS_LAYER_PRIMARY);
    host.CommitEdit(e);
    return n;
  }
  // Runs f inside a new edit and keeps it.
  void InEdit(const std::function<void(st_MeshEditOp*)>& f) {
    memhost::Edit* e = host.BeginEdit(0, false);
    f(&e->op);
    host.CommitEdit(e);
  }
};

// The numbers the tests expect are 1 for a curve, 2 for a triangle, 3 for a quad, 4 for a face
// with a hole, 5 for a flat trimmed surface, 6 for a grid whose weights are all 1 and 7 for a grid
// with another weight.
std::vector<int> Types(const Nurbs<double>& n) {
  std::vector<int> t;
  for (int i = 0; i < n.elems.count; ++i) t.push_back(n.elems.items[i]->Type());
  return t;
}

// The cast is unchecked, so the element must be a curve. Tests compare Types first for that
// reason.
const BaseSegment<double>& Seg(const Nurbs<double>& n, int elem, int seg) {
  return *static_cast<const NurbsCurve<double>*>(n.elems.items[elem])->segs.items[seg];
}

// ---- reading rules ----

struct ReadCase {
  const char* name;
  // Seeds the layer and returns the polygons that must give elements, in order.
  std::function<std::vector<st_GCorePolygon*>(LwNurbsHost&)> seed;
  std::vector<int> types;
};

// The helpers are protected in the base. Making them public here lets the seed lambdas call them
// through a reference, after casting the fixture they receive back to this type.
class LwNurbsRead : public LwNurbsHost {
 public:
  using LwNurbsHost::Pol;
  using LwNurbsHost::Row;
  using LwNurbsHost::Grid4;
  using LwNurbsHost::Pts;
};

// Each case mixes polygons that must be skipped with the ones that must be read. A bad polygon may
// neither stop the reading nor shift the data of the polygons after it.
TEST_F(LwNurbsRead, RulesTable) {
  const std::string grid16(16, '!');
  const std::string gridKnots = "C    !!!!C    !!!!";
  const ReadCase cases[] = {
      {"a curve of one vertex",
       [](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         t.Pol(HS_CUR2, t.Row(1), kLine);
         return std::vector{t.Pol(HS_CUR2, t.Row(2, 5), kLine)};
       },
       {1}},
      {"no NURB tag, then a good curve",
       [](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         t.Pol(HS_CUR2, t.Row(2), {std::nullopt, "A  !!", "!!", std::nullopt});
         return std::vector{t.Pol(HS_CUR2, t.Row(4, 5), kCubic)};
       },
       {1}},
      {"segment count 0; the others renumbered",
       [](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         st_GCorePolygon* a = t.Pol(HS_CUR2, t.Row(2), kLine);
         t.Pol(HS_CUR2, t.Row(2, 3), {"@", "", "", std::nullopt});
         return std::vector{a, t.Pol(HS_CUR2, t.Row(2, 6), kLine)};
       },
       {1, 1}},
      // Texts that ran into each other let the first curve read the second one's weights.
      {"a missing weight tag before a good curve",
       [](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         t.Pol(HS_CUR2, t.Row(4), {"AD", "C    !!!!", std::nullopt, std::nullopt});
         return std::vector{t.Pol(HS_CUR2, t.Row(4, 5), kCubic)};
       },
       {1}},
      {"a WSUR whose check count is not its vertex count",
       [&](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         // The check tag says 15 but the grid has 16 vertices, so the polygon is dropped. P, which
         // is 16, lets the next one through.
         t.Pol(HS_WSUR, t.Grid4(), {"@DD", gridKnots, grid16, "O"});
         return std::vector{t.Pol(HS_WSUR, t.Grid4(5), {"@DD", gridKnots, grid16, "P"})};
       },
       {6}},
      {"a WSUR without a check count",
       [&](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         t.Pol(HS_WSUR, t.Grid4(), {"@DD", gridKnots, grid16, std::nullopt});
         return std::vector<st_GCorePolygon*>{};
       },
       {}},
      {"degree 4 is beyond the kernel",
       [](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         // Five points, ten knots and five weights fit degree 4, since 5 + 4 + 1 = 10. Only the
         // degree itself is left as a reason to refuse the curve.
         t.Pol(HS_CUR2, t.Row(5), {"AE", "D     !!!!!", "!!!!!", std::nullopt});
         return std::vector<st_GCorePolygon*>{};
       },
       {}},
      {"knots out of order",
       [](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         // The knots read 0 0 0 1 1 0 1 1 and fall back from 1 to 0 at the sixth.
         t.Pol(HS_CUR2, t.Row(4), {"AD", "C   !! !!", "!!!!", std::nullopt});
         return std::vector<st_GCorePolygon*>{};
       },
       {}},
      {"an empty parameter range",
       [](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         // With degree 3 and four points the curve runs from the fourth knot to the fifth. Both
         // are 0 in this text, so nothing is left to run over.
         t.Pol(HS_CUR2, t.Row(4), {"AD", "C     !!!", "!!!!", std::nullopt});
         return std::vector<st_GCorePolygon*>{};
       },
       {}},
      {"a zero weight",
       [](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         t.Pol(HS_CUR2, t.Row(4), {"AD", "C    !!!!", "! !!", std::nullopt});
         return std::vector<st_GCorePolygon*>{};
       },
       {}},
      {"more control points than vertices",
       [](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         t.Pol(HS_CUR2, t.Row(3), kCubic);
         return std::vector<st_GCorePolygon*>{};
       },
       {}},
      {"a vertex outside the layer",
       [](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         // Three vertices lie in the layer being read and the fourth in the second layer. One
         // foreign vertex is enough to drop the curve.
         Ids ids = t.Row(3);
         ids.push_back(t.Pts({{9, 9, 9}}, 1)[0]);
         t.Pol(HS_CUR2, ids, kCubic);
         return std::vector<st_GCorePolygon*>{};
       },
       {}},
      {"faces: triangle, quad, keyhole island; two points and other types give nothing",
       [](LwNurbsHost& h) {
         auto& t = static_cast<LwNurbsRead&>(h);
         st_GCorePolygon* tri = t.Pol(HS_FACE, t.Pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
         st_GCorePolygon* quad = t.Pol(HS_FACE, t.Pts({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}));
         Ids k = t.Pts({{0, 0, 2}, {10, 0, 2}, {10, 10, 2}, {0, 10, 2}, {2, 2, 2}, {5, 2, 2}, {2, 5, 2}});
         // The outline k0 to k3 returns to k0, crosses to the hole at k4, goes round it by k6 and
         // k5 to k4, and closes back to k0. Both ends of the bridge therefore occur twice.
         st_GCorePolygon* key = t.Pol(HS_FACE, {k[0], k[1], k[2], k[3], k[0], k[4], k[6], k[5], k[4]});
         t.Pol(HS_FACE, t.Pts({{0, 0, 3}, {1, 0, 3}}));
         t.Pol(HS_PTCH, t.Pts({{0, 0, 4}, {1, 0, 4}, {1, 1, 4}}));
         return std::vector{tri, quad, key};
       },
       {2, 3, 4}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object clears away the polygons of the case before, and its layers have to be set up
    // again.
    host.NewObject();
    host.SetLayers(2, {1});
    const std::vector<st_GCorePolygon*> want = c.seed(*this);
    std::unique_ptr<LwNurbs> n = Read();
    EXPECT_EQ(Types(*n), c.types);
    std::vector<st_GCorePolygon*> got;
    for (int i = 0; i < n->elems.count; ++i) {
      // Comparing host polygons shows which ones were read and in what order; the types alone
      // could not tell two curves apart. The ids must run without gaps past skipped polygons.
      got.push_back(n->elems.items[i]->gpol);
      EXPECT_EQ(n->elems.items[i]->elemId, i);
    }
    EXPECT_EQ(got, want);
  }
}

TEST_F(LwNurbsHost, KeyholeFaceReadsAsOutlineAndHole) {
  Ids k = Pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {2, 2, 0}, {5, 2, 0}, {2, 5, 0}});
  // The same kind of keyhole, but starting at k1, so the bridge lies in the middle of the list. Of
  // nine entries two are repeats, which leaves four for the outline and three for the hole.
  Pol(HS_FACE, {k[1], k[2], k[3], k[0], k[4], k[6], k[5], k[4], k[0]});
  std::unique_ptr<LwNurbs> n = Read();
  ASSERT_EQ(Types(*n), std::vector<int>{4});
  const auto& island = static_cast<const PolygonIsland<double>&>(*n->elems.items[0]);
  ASSERT_EQ(island.loops.count, 2);
  EXPECT_EQ(island.loops.items[0].count, 4);
  EXPECT_EQ(island.loops.items[1].count, 3);
}

TEST_F(LwNurbsHost, WeightsDecideRationalAndLinesSkipTheirs) {
  // A line with weights 2 and 3, then a cubic whose weights 1 2 1 1 follow both.
  Ids a = Row(2), b = Row(4, 1);
  // The joint a[1] is listed twice, once for each segment. If the line did not use up its two
  // weights, the cubic would read 2 3 1 2 in place of 1 2 1 1.
  Pol(HS_CUR2, {a[0], a[1], a[1], b[1], b[2], b[3]}, {"BBD", "A  !!C    !!!!", "\"#!\"!!", std::nullopt});
  // All weights exactly 1; then one weight 1 + 2^-52.
  Pol(HS_CUR2, Row(4, 0, 1), kCubic);
  // This is the next double after 1, so a comparison with any tolerance would take the curve for a
  // plain Bezier.
  Pol(HS_CUR2, Row(4, 0, 2), {"AD", "C    !!!!", "!!" + Enc({1 + 0x1p-52}) + "!", std::nullopt});
  // The same knots as one character and as eleven.
  Pol(HS_CUR2, Row(4, 0, 3), {"AD", "C" + Long(0) + "   " + Long(1) + "!!!", "!!!!", std::nullopt});
  std::unique_ptr<LwNurbs> n = Read();
  ASSERT_EQ(Types(*n), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_NE(dynamic_cast<const LineSegment<double>*>(&Seg(*n, 0, 0)), nullptr);
  const auto* r = dynamic_cast<const NurbsSegment<double>*>(&Seg(*n, 0, 1));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->cp.items[1].pw.w, 2.0);
  // Coordinates are stored multiplied by the weight. b[1] lies at x = 2 and has weight 2, which
  // gives 4.
  EXPECT_EQ(r->cp.items[1].pw.x, 2.0 * 2.0);
  // The cubic starts at a[1], the second point added to the layer, and not at b[0], which has the
  // same position but is not used.
  EXPECT_EQ(r->cp.items[0].pntId, 1);
  EXPECT_NE(dynamic_cast<const BezierSegment<double>*>(&Seg(*n, 1, 0)), nullptr);
  EXPECT_NE(dynamic_cast<const NurbsSegment<double>*>(&Seg(*n, 2, 0)), nullptr);
  BKnot<double> k1, k3;
  Seg(*n, 1, 0).CalcKnot(k1);
  Seg(*n, 3, 0).CalcKnot(k3);
  EXPECT_TRUE(k1.IsEqualKnot(k3));
}

TEST_F(LwNurbsHost, GridWeightsDecideTheSurfaceKind) {
  const std::string knots = "C    !!!!C    !!!!";
  Pol(HS_WSUR, Grid4(), {"@DD", knots, std::string(16, '!'), "P"});
  Pol(HS_WSUR, Grid4(5), {"@DD", knots, std::string(5, '!') + "\"" + std::string(10, '!'), "P"});
  std::unique_ptr<LwNurbs> n = Read();
  ASSERT_EQ(Types(*n), (std::vector<int>{6, 7}));
  const auto& s = static_cast<const NurbsSurface<double>&>(*n->elems.items[1]);
  EXPECT_EQ(s.grid[1][1].pw.w, 2.0);
  // The first grid took point ids 0 to 15, and place (1, 1) is the sixth vertex of the second
  // grid, so its id is 21.
  EXPECT_EQ(s.grid[1][1].pntId, 16 + 5);
}

TEST_F(LwNurbsHost, EmptyLayerAndPointsOnly) {
  // The value is a marker that a parallel loop would overwrite with its thread count.
  g_tr_cnt = 77;
  std::unique_ptr<LwNurbs> empty = Read();
  EXPECT_EQ(g_tr_cnt, 77);  // no parallel loop ran
  EXPECT_EQ(empty->pnts.Count(), 0);
  EXPECT_EQ(empty->elems.count, 0);
  Row(3);
  std::unique_ptr<LwNurbs> n = Read();
  EXPECT_EQ(n->pnts.Count(), 3);
  EXPECT_EQ(n->elems.count, 0);
  EXPECT_EQ(n->pnts.pnts.items[2].state, kPntStateHost);
  EXPECT_NE(n->pnts.pnts.items[2].platfPnt, nullptr);
}

// ---- threads ----

int g_cores = 4;
// The thread code takes a plain function pointer, which cannot carry captured state, so the core
// count comes from a global that the tests change.
int Cores() { return g_cores; }

class LwNurbsThreads : public LwNurbsHost {
 protected:
  int (*saved)() = nullptr;
  void SetUp() override {
    LwNurbsHost::SetUp();
    saved = Thread::s_platfCount;
    // This pointer is static and shared by the whole program, so TearDown must put the saved one
    // back for the tests that follow.
    Thread::s_platfCount = Cores;
  }
  void TearDown() override {
    Thread::s_platfCount = saved;
    LwNurbsHost::TearDown();
  }
  // n polygons: curves, grids, quads and keyhole faces in turn.
  void Seed(int n) {
    const std::string knots = "C    !!!!C    !!!!";
    for (int i = 0; i < n; ++i) {
      // The widest shape measures 9 along x, so a step of 10 keeps the polygons of one call apart.
      const double x = 10.0 * i;
      switch (i % 4) {
        case 0:
          Pol(HS_CUR2, Row(4, x), kCubic);
          break;
        case 1:
          Pol(HS_WSUR, Grid4(x, [](int u, int v) { return double(u * v % 3); }),
              {"@DD", knots, std::string(7, '!') + "\"" + std::string(8, '!'), "P"});
          break;
        case 2:
          Pol(HS_FACE, Pts({{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}}));
          break;
        default: {
          Ids k = Pts({{x, 0, 0}, {x + 9, 0, 0}, {x + 9, 9, 0}, {x, 9, 0}, {x + 2, 2, 0}, {x + 5, 2, 0}, {x + 2, 5, 0}});
          Pol(HS_FACE, {k[0], k[1], k[2], k[3], k[0], k[4], k[6], k[5], k[4]});
        }
      }
    }
  }
};

TEST_F(LwNurbsThreads, AboveNineHundredNinetyNinePolygonsOneThreadPerCore) {
  Seed(999);
  g_cores = 4;
  std::unique_ptr<LwNurbs> a = Read();
  // Four cores are reported, yet 999 polygons still run on one thread. One polygon more brings the
  // count to four.
  EXPECT_EQ(g_tr_cnt, 1);
  EXPECT_EQ(a->elems.count, 999);
  Seed(1);
  std::unique_ptr<LwNurbs> b = Read();
  EXPECT_EQ(g_tr_cnt, 4);
  // The same layer built on the caller's thread alone.
  g_cores = 1;
  std::unique_ptr<LwNurbs> c = Read();
  EXPECT_EQ(g_tr_cnt, 1);
  double err = -1;
  // The threshold would allow 1e-9, but the error must be exactly 0: the number of threads may not
  // change a single result.
  EXPECT_TRUE(b->IsEqualErrThresh(err, *c, 1e-9));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(b->elems.count, 1000);
  // A platform that reports no processor still reads.
  g_cores = 0;
  std::unique_ptr<LwNurbs> d = Read();
  EXPECT_TRUE(d->IsEqualErrThresh(err, *c, 1e-9));
  // The global outlives this test, so the usual value is restored.
  g_cores = 4;
}

// ---- writing ----

// Two cubic segments sharing their joint, a line, a flat square with a square hole, a 4 x 4 grid
// with one weight 2, a triangle and a quad.
void SeedMixed(LwNurbsHost& t, std::function<Ids(const std::vector<P3>&)> pts,
               std::function<st_GCorePolygon*(uint32_t, const Ids&, const Tags&)> pol) {
  // Seven points serve eight vertices, because c[3] ends the first cubic and starts the second.
  // The weights are 1 2 1 1 and 1 1 0.5 1, so both segments are rational.
  Ids c = pts({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, -1, 0}, {5, -1, 0}, {6, 0, 0}});
  pol(HS_CUR2, {c[0], c[1], c[2], c[3], c[3], c[4], c[5], c[6]},
      {"BDD", "C    !!!!C    !!!!", "!\"!!!!" + Enc({0.5}) + "!", std::nullopt});
  Ids l = pts({{0, 5, 0}, {3, 5, 1}});
  pol(HS_CUR2, l, kLine);
  // Outline 0..3 anticlockwise as four lines, the hole as one closed degree-1 loop.
  Ids f = pts({{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {12, 2, 0}, {12, 5, 0}, {15, 5, 0}, {15, 2, 0}});
  // Each outline line lists its own two ends, giving 4 * 2 = 8 vertices, and the hole adds five
  // because it repeats its first point to close. Together they make the 13 of both the weight text
  // and the check tag.
  pol(HS_WSUR,
      {f[0], f[1], f[1], f[2], f[2], f[3], f[3], f[0], f[4], f[5], f[6], f[7], f[4]},
      {"AB" "DBBBB" "AE", "A  !!A  !!A  !!A  !!A  !\"#$$", std::string(13, '!'), "M"});
  std::vector<P3> g;
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 4; ++v) g.push_back({30.0 + u, double(v), double((u + v) % 2)});
  // The second direction has degree 2 with knots 0 0 0 1 2 2 2, which are 4 + 2 + 1 = 7 values.
  // Six ones before the 2 put that weight at place (1, 2).
  pol(HS_WSUR, pts(g), {"@DD", "C    !!!!B   !\"\"\"", std::string(6, '!') + "\"" + std::string(9, '!'), "P"});
  pol(HS_FACE, pts({{40, 0, 0}, {41, 0, 0}, {40, 1, 0}}), {});
  pol(HS_FACE, pts({{50, 0, 0}, {51, 0, 0}, {51, 1, 0}, {50, 1, 0}}), {});
}

class LwNurbsWrite : public LwNurbsHost {
 protected:
  void SeedLayer() {
    SeedMixed(
        *this, [this](const std::vector<P3>& p) { return Pts(p); },
        [this](uint32_t type, const Ids& ids, const Tags& t) { return Pol(type, ids, t); });
  }
};

// Guards the tests below: if the seed lost an element on reading, their round trips could still
// pass while covering less.
TEST_F(LwNurbsWrite, SeedReadsAsIntended) {
  SeedLayer();
  std::unique_ptr<LwNurbs> n = Read();
  ASSERT_EQ(Types(*n), (std::vector<int>{1, 1, 5, 7, 2, 3}));
  const auto& flat = static_cast<const FlatSurface<double>&>(*n->elems.items[2]);
  EXPECT_EQ(flat.loops.count, 2);
  EXPECT_NE(flat.orient, -1);
  // Both segments must refer to one and the same joint, not to two points that happen to coincide.
  EXPECT_EQ(Seg(*n, 0, 1).Pnt(0), Seg(*n, 0, 0).Pnt(3));
}

TEST_F(LwNurbsWrite, RoundTripThroughAnEmptyLayer) {
  SeedLayer();
  std::unique_ptr<LwNurbs> a = Read();
  // Without the host links each point counts as new. Write then fills the second layer instead of
  // reusing points of the first.
  a->ClearPlatf();
  host.SetLayers(2, {2});
  InEdit([&](st_MeshEditOp* op) { LwNurbs::Write(op, *a); });
  EXPECT_EQ(host.LivePoints(1).size(), size_t(a->pnts.Count()));
  std::unique_ptr<LwNurbs> b = Read();
  ASSERT_EQ(Types(*b), Types(*a));
  double err = -1;
  EXPECT_TRUE(b->IsEqualErrThresh(err, *a, 1e-9));
  EXPECT_EQ(err, 0);
}

TEST_F(LwNurbsWrite, IslandRoundTripKeepsOutlineAndHole) {
  Ids k = Pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {2, 2, 0}, {5, 2, 0}, {2, 5, 0}});
  Pol(HS_FACE, {k[0], k[1], k[2], k[3], k[0], k[4], k[6], k[5], k[4]});
  std::unique_ptr<LwNurbs> a = Read();
  a->ClearPlatf();
  host.SetLayers(2, {2});
  InEdit([&](st_MeshEditOp* op) { LwNurbs::Write(op, *a); });
  std::unique_ptr<LwNurbs> b = Read();
  ASSERT_EQ(Types(*b), std::vector<int>{4});
  auto loops = [](const Nurbs<double>& n) {
    const auto& s = static_cast<const PolygonIsland<double>&>(*n.elems.items[0]);
    std::vector<std::vector<int>> out;
    for (int l = 0; l < s.loops.count; ++l) {
      std::vector<int> ids;
      for (int j = 0; j < s.loops.items[l].count; ++j) ids.push_back(s.cps.items[s.loops.items[l].start + j].pntId);
      // A loop may start at any of its points, so each is turned until its smallest id comes
      // first. Direction is kept, so a reversed hole would still show as a difference.
      std::rotate(ids.begin(), std::min_element(ids.begin(), ids.end()), ids.end());
      out.push_back(ids);
    }
    return out;
  };
  EXPECT_EQ(loops(*b), loops(*a));
  EXPECT_EQ(loops(*a), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {4, 6, 5}}));
}

TEST_F(LwNurbsWrite, UnchangedObjectReusesEveryPoint) {
  SeedLayer();
  std::unique_ptr<LwNurbs> a = Read();
  const size_t points = host.LivePoints().size(), polygons = host.LivePolygons().size();
  InEdit([&](st_MeshEditOp* op) { LwNurbs::Write(op, *a); });
  EXPECT_EQ(host.LivePoints().size(), points);
  // Write adds its polygons beside the ones already there and does not replace them. Replacing
  // takes WriteRemove.
  EXPECT_EQ(host.LivePolygons().size(), polygons + size_t(a->elems.count));
}

TEST_F(LwNurbsWrite, DetachedObjectIsAddedAnew) {
  SeedLayer();
  std::unique_ptr<LwNurbs> a = Read();
  a->ClearPlatf();
  const size_t points = host.LivePoints().size(), polygons = host.LivePolygons().size();
  InEdit([&](st_MeshEditOp* op) { LwNurbs::Write(op, *a); });
  // Here the points double along with the polygons, in contrast to the test above, where the host
  // links were kept.
  EXPECT_EQ(host.LivePoints().size(), points + size_t(a->pnts.Count()));
  EXPECT_EQ(host.LivePolygons().size(), polygons + size_t(a->elems.count));
}

TEST_F(LwNurbsWrite, PointStatesDecideWhatTheHostGets) {
  Ids q = Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  Pol(HS_FACE, q);
  std::unique_ptr<LwNurbs> a = Read();
  // Dragged, an unused welding place, and a moved point that has no host point (kept, not lost).
  a->pnts.pnts.items[2].state = kPntStateMoved;
  a->pnts.pnts.items[2].pos = Vec3<double>(3, 3, 0);
  // State -1 marks a point that the host must not receive, so no live point may turn up at (7, 7,
  // 7).
  Pnt<double> welded;
  welded.state = -1;
  welded.pos = Vec3<double>(7, 7, 7);
  a->pnts.AddPoint(welded, 1);
  Pnt<double> orphan;
  orphan.state = kPntStateMoved;
  orphan.pos = Vec3<double>(9, 9, 9);
  a->pnts.AddPoint(orphan, 1);
  InEdit([&](st_MeshEditOp* op) { LwNurbs::Write(op, *a); });
  EXPECT_EQ(host.PointOf(q[2])->pos[0], 3);
  std::vector<const memhost::Point*> live = host.LivePoints();
  // The four corners and the orphan make five. The moved corner keeps its host point and only
  // changes position.
  ASSERT_EQ(live.size(), 5u);
  EXPECT_EQ(live[4]->pos[0], 9);
}

TEST_F(LwNurbsWrite, WriteRemoveKeepsAnElementSharingAReusedPoint) {
  // Two quads sharing the edge 1 - 2.
  Ids p = Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  st_GCorePolygon* left = Pol(HS_FACE, {p[0], p[1], p[2], p[3]});
  st_GCorePolygon* right = Pol(HS_FACE, {p[1], p[4], p[5], p[2]});
  std::unique_ptr<LwNurbs> a = Read();
  ASSERT_EQ(a->elems.count, 2);
  ASSERT_EQ(a->elems.items[1]->gpol, right);
  // The edit replaces the left quad by itself: its points keep their host points.
  EditNurbs<double> edit(a.get());
  DynamicArray<int> pick;
  pick.Add(0, 1);
  // The edit now holds a copy of element 0, and replaced names the element of the source object
  // that it stands in for.
  edit.AllocNurbs(*a, pick);
  edit.replaced.Add(0, 1);
  InEdit([&](st_MeshEditOp* op) { LwNurbs::WriteRemove(op, edit); });
  EXPECT_EQ(host.PolygonOf(left), nullptr);
  std::vector<const memhost::Polygon*> pols = host.LivePolygons();
  ASSERT_EQ(pols.size(), 2u);
  // Points 1 and 2 belong to the right quad as well. Had the removal deleted the left quad's
  // points, one of the polygons would now refer to a dead point.
  for (const memhost::Polygon* pol : pols)
    for (st_GCoreVertex* v : pol->points) EXPECT_NE(host.PointOf(v), nullptr);
  EXPECT_EQ(host.LivePoints().size(), 6u);
}

TEST_F(LwNurbsWrite, RemovingAReadObjectEmptiesTheLayer) {
  SeedLayer();
  Row(2, 90);  // points no element uses go too
  std::unique_ptr<LwNurbs> a = Read();
  // Remove works on all points that were read and not just on those its elements use, so the two
  // loose ones disappear too.
  InEdit([&](st_MeshEditOp* op) { LwNurbs::Remove(op, *a); });
  EXPECT_TRUE(host.LivePoints().empty());
  EXPECT_TRUE(host.LivePolygons().empty());
}

TEST_F(LwNurbsWrite, SceneDumpMatchesGolden) {
  host.SetLayers(2, {1}, {}, 0, {"seed", "written"});
  SeedLayer();
  std::unique_ptr<LwNurbs> a = Read();
  a->ClearPlatf();
  host.SetLayers(2, {2}, {}, 0, {"seed", "written"});
  InEdit([&](st_MeshEditOp* op) { LwNurbs::Write(op, *a); });
  std::string dump = host.Dump();
  // Only the written layer: the seed is the test's own.
  dump = dump.substr(dump.find("layer 2"));
  const std::string path = std::string(KELBO_TEST_SOURCE_DIR) + "/nurbs/host/fixtures/LwNurbsWrite.dump";
  std::ifstream in(path);
  std::stringstream want;
  want << in.rdbuf();
  // A missing and an empty golden file are treated alike. The dump is saved in the build folder
  // for inspection and the test fails, so a new output is not accepted unseen.
  if (want.str().empty()) {
    std::ofstream(std::string(KELBO_TEST_BINARY_DIR) + "/LwNurbsWrite.dump") << dump;
    FAIL() << "no golden file at " << path;
  }
  EXPECT_EQ(dump, want.str());
}

// ---- UV maps, materials, object name ----

TEST_F(LwNurbsHost, UvMapsAndMaterialsSurviveARoundTrip) {
  Ids q = Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  st_GCorePolygon* quad = host.AddPolygon(HS_FACE, q, "Brick");
  Ids t = Pts({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
  host.AddPolygon(HS_FACE, t, "Glass");
  st_GCorePolygon* curve = host.AddPolygon(HS_CUR2, Row(2, 8), "Brick");
  host.SetTag(curve, NURB, "AB");
  host.SetTag(curve, NKNT, "A  !!");
  host.SetTag(curve, NWGT, "!!");
  const int map = host.AddVMap(HS_TXUV, "UVs", 2);
  // A weight map is no texture map, so it must not appear among the UV names.
  host.AddVMap(HS_WGHT, "Weights", 1);
  for (int k = 0; k < 4; ++k) host.SetValue(q[size_t(k)], map, {float(k), 0.5f});
  // This value holds for the corner in this one polygon and takes precedence over the point's own
  // value there. It has to survive as a separate record.
  host.SetPolyValue(q[2], quad, map, {0.25f, 0.75f});
  memhost::Edit* e = host.BeginEdit(0, false);
  LwNurbs a(&e->op, memhost::Host::Global, HS_LAYER_PRIMARY);
  // Reading the geometry does not fetch UVs or materials. Both calls need the op and so must come
  // before the commit.
  a.AllocUV(&e->op, memhost::Host::Global);
  a.AllocMat(&e->op, memhost::Host::Global);
  host.CommitEdit(e);
  ASSERT_EQ(a.uvNames.count, 1);
  EXPECT_STREQ(a.uvNames.items[0]->Text(), "UVs");
  ASSERT_EQ(a.matNames.count, 2);
  EXPECT_STREQ(a.matNames.items[0]->Text(), "Brick");
  EXPECT_STREQ(a.matNames.items[1]->Text(), "Glass");
  // Names are listed once, in the order of first use. The curve comes third but shares Brick with
  // the quad, so its index is 0.
  EXPECT_EQ(a.elems.items[2]->elemAux, 0);
  // Per-point values of the four quad corners, and one own value of corner 2 in the quad.
  EXPECT_EQ(a.pnts.uvs.count, 5);
  PntTopo c2;
  c2.edg = 2;
  EXPECT_EQ(a.elems.items[0]->Uv(c2).count, 1);
  PntTopo c1;
  c1.edg = 1;
  EXPECT_EQ(a.elems.items[0]->Uv(c1).count, 0);
  a.ClearPlatf();
  host.SetLayers(2, {2});
  InEdit([&](st_MeshEditOp* op) { LwNurbs::Write(op, a); });
  memhost::Edit* e2 = host.BeginEdit(0, false);
  LwNurbs b(&e2->op, memhost::Host::Global, HS_LAYER_PRIMARY);
  b.AllocUV(&e2->op, memhost::Host::Global);
  b.AllocMat(&e2->op, memhost::Host::Global);
  host.CommitEdit(e2);
  double err = -1;
  EXPECT_TRUE(b.pnts.IsEqualErrThresh(err, a.pnts, 1e-9));
  EXPECT_EQ(b.elems.items[0]->Uv(c2).count, 1);
  ASSERT_EQ(b.matNames.count, 2);
  // The curve keeps "Nurbs Curve": curves are written with it, then given their material.
  EXPECT_STREQ(b.matNames.items[b.elems.items[2]->elemAux]->Text(), "Brick");
}

// A UV record of no map, as an edit gives the new points of an element without UVs, writes no
// value: no texture map without a name appears, and the named map keeps its values.
TEST_F(LwNurbsHost, UvRecordsOfNoMapWriteNothing) {
  Ids q = Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  host.AddPolygon(HS_FACE, q, nullptr);
  const int map = host.AddVMap(HS_TXUV, "UVs", 2);
  for (int k = 0; k < 4; ++k) host.SetValue(q[size_t(k)], map, {float(k), 0.5f});
  memhost::Edit* e = host.BeginEdit(0, false);
  LwNurbs a(&e->op, memhost::Host::Global, HS_LAYER_PRIMARY);
  a.AllocUV(&e->op, memhost::Host::Global);
  host.CommitEdit(e);
  ASSERT_EQ(a.pnts.uvs.count, 4);
  // Both bad indices are tried, one below the list of names and one beyond its single entry.
  a.pnts.uvs.items[1].uvMapI = -1;
  a.pnts.uvs.items[2].uvMapI = 7;  // past the names
  a.ClearPlatf();
  host.SetLayers(2, {2});
  InEdit([&](st_MeshEditOp* op) { LwNurbs::Write(op, a); });
  const std::string dump = host.Dump();
  EXPECT_EQ(dump.find("vmap TXUV \"\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find("value TXUV \"\""), std::string::npos) << dump;
  size_t written = 0;
  for (const memhost::Point* p : host.LivePoints(1)) written += host.object().Values(*p).count(map);
  // Four corners had a value and two records lost their map, so two values remain. Counting them
  // shows that the bad records did not take the good ones with them.
  EXPECT_EQ(written, 2u);
}

TEST_F(LwNurbsHost, ObjectNameIsCheckedAgainstTheHost) {
  std::unique_ptr<LwNurbs> n = Read();
  // The object remembers the name of the host object it was read from, and the check compares that
  // with the current one.
  EXPECT_TRUE(n->IsValidObjName(memhost::Host::Global));
  host.NewObject();
  host.object().name = "Other";
  EXPECT_FALSE(n->IsValidObjName(memhost::Host::Global));
  LwNurbs none;
  // Without this service the host cannot be asked for a name, and the check then answers true
  // instead of rejecting the object.
  host.Disable(HS_GLOBAL_STATEQUERY);
  EXPECT_TRUE(none.IsValidObjName(memhost::Host::Global));
}

}  // namespace

}  // namespace lw_nurbs_test
