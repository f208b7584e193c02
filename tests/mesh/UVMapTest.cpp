/*
 * Checks how UV coordinates are created, interpolated, projected and kept in step with polygon
 * lists, on meshes small enough to work out by hand. A map holds a pool of UV values and, for each
 * polygon, a list with one index per corner into that pool; -1 marks a corner without UV. The
 * expectations therefore follow two steps, from polygon and corner to index and from index to
 * value. The fixtures add points first, then polygons that name them, and only then run a mapping.
 * Expected numbers come from the fixtures' own geometry or lengths, so changing a coordinate
 * changes what several tests expect.
 */
#include "mesh/UVMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "MeshFixtures.h"
#include "mesh/Polys.h"
#include "mesh/ops/QuadPolygon.h"
#include "options/Options.h"

namespace u_v_map_test {

using namespace meshfix;
using V2 = Vec2<double>;
using V3 = Vec3<double>;

namespace {

// Zeroing the struct first gives the options not passed here a known value, so a result depends
// only on the four arguments.
st_UV_OPTIONS UvOpt(int fixed, int stretch, double su, double sv) {
  st_UV_OPTIONS o;
  std::memset(&o, 0, sizeof o);
  o.RealWorld = fixed;
  o.StretchMode = stretch;
  o.SizeU = su;
  o.SizeV = sv;
  return o;
}

// The store must stay declared before the polygons: members are constructed in declaration order,
// and m is built from a reference to it.
struct Mesh {
  FaceStore store;
  Polys m{store};

  int Pnt(V3 p) { return m.pnts.AddNewPoint(p, 16); }
  // Returns the index of the polygon just appended, which holds as long as polygons are added at
  // the end of the list.
  int Pol(std::initializer_list<int> ids) {
    m.AddPol(Ids(ids), 4);
    return m.pols.count - 1;
  }
};

}  // namespace

TEST(UVMap, InterpolationNeedsEveryCorner) {
  UVMapD map("m");
  map.AddValue(V2(0, 0), 4);
  map.AddValue(V2(1, 2), 4);
  map.AddValue(V2(0, 4), 4);
  map.AddEmptyUVPol(3, 1);
  map.pols.items[0]->items[0] = 0;
  map.pols.items[0]->items[1] = 1;
  // Starts from a value no case expects, so a call that leaves its output unwritten shows up. The
  // failing calls below must also overwrite it, with (0, 0).
  V2 uv(7, 7);
  EXPECT_TRUE(map.InterpolatePolEdgPnt(uv, 0, 0, 0.5));
  EXPECT_EQ(uv, V2(0.5, 1));
  // Edge 1 runs from corner 1 to corner 2, whose index is still -1, so one end has no value to
  // blend.
  EXPECT_FALSE(map.InterpolatePolEdgPnt(uv, 0, 1, 0.5)) << "corner 2 has no UV";
  EXPECT_EQ(uv, V2(0, 0));
  EXPECT_FALSE(map.InterpolatePolEdgPnt(uv, 5, 0, 0.5)) << "a polygon beyond the lists";

  map.pols.items[0]->items[2] = 2;
  const V2 tri[3] = {{0, 0}, {1, 0}, {0, 1}};
  // The point (0.25, 0.25) weighs the corners 0.5, 0.25 and 0.25. The V values 0, 2 and 4 then
  // give 0.25 * 2 + 0.25 * 4 = 1.5, and the U values 0, 1 and 0 give 0.25.
  EXPECT_TRUE(map.InterpolatePolInPnt(uv, 0, V2(0.25, 0.25), Vec3<int>(0, 1, 2), tri));
  EXPECT_NEAR(uv.x, 0.25, 1e-15);
  EXPECT_NEAR(uv.y, 1.5, 1e-15);
  const V2 flat[3] = {{0, 0}, {1, 0}, {2, 0}};
  EXPECT_FALSE(map.InterpolatePolInPnt(uv, 0, V2(0.5, 0), Vec3<int>(0, 1, 2), flat)) << "no area";
  EXPECT_EQ(uv, V2(0, 0));
}

TEST(UVMaps, EvaluationPerMap) {
  Mesh t;
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}) t.Pnt(p);
  t.Pol({0, 1, 2, 3, 4});
  UVMapD& a = *t.m.uvMaps.Map(t.m.uvMaps.AddEmptyMap("a", 0));
  a.AddEmptyUVPol(5, 1);
  // Corner k holds (k, 10k), so a result tells at once which corner or edge parameter it came
  // from.
  for (int k = 0; k < 5; ++k) a.pols.items[0]->items[k] = a.AddValue(V2(k, 10 * k), 5);
  Container<VectorArray<V2, double>> out;
  // Slot 1 is written before slot 0 was ever used, so the map's output list has to grow to two
  // entries. Edge 0 runs from (0, 0) to (1, 10), which makes U equal to the parameter itself.
  t.m.uvMaps.EvalOnPolEdg(out, 1, 0, 0, 0.1);
  ASSERT_EQ(out.count, 1);
  ASSERT_EQ(out.items[0]->count, 2);
  EXPECT_EQ(out.items[0]->items[1].x, double(0.1f)) << "t is taken in single precision";
  EXPECT_NE(out.items[0]->items[1].x, 0.1);

  // The first three corners lie on one line: no triangle to weigh p in.
  VectorArray<V2, double> pts2d;
  for (V2 p : {V2(0, 0), V2(1, 0), V2(2, 0)}) pts2d.Add(p, 3);
  // Overwritten beforehand so that the (0, 0) expected next must come from the call and not from
  // the slot's earlier content.
  out.items[0]->items[0] = V2(7, 7);
  t.m.uvMaps.EvalInsidePol(out, 0, 0, pts2d, V2(1, 1));
  EXPECT_EQ(out.items[0]->items[0], V2(0, 0));

  t.m.uvMaps.EvalPnt(out, 0, 0, 3);
  EXPECT_EQ(out.items[0]->items[0], V2(3, 30));
}

TEST(UVMap, PlanarProjection) {
  Mesh t;
  for (V3 p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}) t.Pnt(p);
  t.Pol({0, 1, 2, 3});
  struct Case {
    const char* name;
    st_UV_OPTIONS opt;
    V3 uPnt;
    std::vector<V2> want;  // empty: the map stays untouched
  };
  // The square has side 2 and the axis points lie 2 from the origin. Natural sizes divide by that
  // distance, so the far corner gets (1, 1); fixed sizes 4 and 1 divide by the sizes instead,
  // giving 2 / 4 = 0.5 and 2 / 1 = 2. A size or axis too short to divide by must add no values at
  // all.
  const Case cases[] = {
      {"natural sizes", UvOpt(0, 0, 0, 0), V3(2, 0, 0), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"fixed sizes", UvOpt(1, 0, 4, 1), V3(2, 0, 0), {{0, 0}, {0.5, 0}, {0.5, 2}, {0, 2}}},
      {"fixed U size 0", UvOpt(1, 0, 0, 1), V3(2, 0, 0), {}},
      {"fixed U size below single-precision 1e-5", UvOpt(1, 0, 9.99e-6, 1), V3(2, 0, 0), {}},
      {"U point on the origin", UvOpt(0, 0, 0, 0), V3(0, 0, 0), {}},
  };
  for (const Case& c : cases) {
    UVMapD map("m");
    map.AddEmptyUVPol(4, 1);
    PlanarUVCS<double> cs;
    cs.uPnt = c.uPnt;
    cs.vPnt = V3(0, 2, 0);
    cs.pol = 0;
    map.MapPlanar(cs, t.m, c.opt);
    if (c.want.empty()) {
      EXPECT_EQ(map.values.count, 0) << c.name;
      EXPECT_EQ(Vec(*map.pols.items[0]), (std::vector<int>{-1, -1, -1, -1})) << c.name;
      continue;
    }
    ASSERT_EQ(map.values.count, 4) << c.name;
    // Goes through the polygon's indices, so the order in which values were added to the pool does
    // not matter, only which corner each belongs to.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(map.values.items[map.pols.items[0]->items[k]], c.want[k]) << c.name << k;
  }
  PlanarUVCS<double> cs;
  // A coordinate system tied to no polygon must leave the map without lists.
  cs.pol = -1;
  UVMapD none("m");
  none.MapPlanar(cs, t.m, UvOpt(0, 0, 0, 0));
  EXPECT_EQ(none.pols.count, 0);

  PlanarUVCS<double> skew;
  skew.uPnt = V3(2, 0, 0);
  skew.vPnt = V3(1, 3, 0);
  // Removes from V its part along U: with U along x, (1, 3, 0) loses its x of 1 and becomes (0, 3,
  // 0), square to U.
  skew.FixVpnt();
  EXPECT_EQ(skew.vPnt, V3(0, 3, 0));
  PlanarUVCS<double> still;
  still.vPnt = V3(1, 3, 0);
  still.FixVpnt();
  EXPECT_EQ(still.vPnt, V3(1, 3, 0)) << "a U point on the origin leaves V alone";
}

namespace {

// A 3 x 4 grid of points (rows j along U, columns k along V), spaced unevenly, with its quads.
struct QuadGrid {
  Mesh t;
  DynamicGrid<int> pnts;
  DynamicGrid<V2> lengths;
  static constexpr int nU = 3, nV = 4;

  explicit QuadGrid(bool onePoint) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and cannot
    // be used in a constructor.
    EXPECT_TRUE(pnts.Alloc(nU, nV));
    EXPECT_TRUE(lengths.Alloc(nU, nV));
    const double xs[nU] = {0, 1, 3.5}, ys[nV] = {0, 0.5, 2, 2.25};
    // The offsets 0.1 * k and 0.3 * j * j skew the grid, yet cancel between neighbours along the
    // other direction. Each column is therefore about 3.70 long in U and each row about 2.28 in V,
    // equal up to rounding.
    for (int j = 0; j < nU; ++j)
      for (int k = 0; k < nV; ++k)
        pnts[j][k] = t.Pnt(onePoint ? V3(1, 1, 1) : V3(xs[j] + 0.1 * k, ys[k] + 0.3 * j * j, 0));
    // Quads are added row by row, so quad (j, k) has index j * (nV - 1) + k, and its corner 0 is
    // node (j, k). At() relies on this numbering.
    for (int j = 0; j + 1 < nU; ++j)
      for (int k = 0; k + 1 < nV; ++k) t.Pol({pnts[j][k], pnts[j + 1][k], pnts[j + 1][k + 1], pnts[j][k + 1]});
    // Accumulated lengths along each row direction and each column direction, measured here.
    for (int j = 0; j < nU; ++j)
      for (int k = 0; k < nV; ++k) {
        const V3& p = t.m.pnts.Pos(pnts[j][k]);
        // A running sum: it reads the entry of the previous row, so both loops must go upwards.
        // Row 0 has U length 0 and column 0 has V length 0.
        double u = j == 0 ? 0 : lengths[j - 1][k].x + (p - t.m.pnts.Pos(pnts[j - 1][k])).Length();
        double v = k == 0 ? 0 : lengths[j][k - 1].y + (p - t.m.pnts.Pos(pnts[j][k - 1])).Length();
        lengths[j][k] = V2(u, v);
      }
    // Comes after the points and polygons are complete, since topology allocated earlier could not
    // cover those added later.
    t.m.topoPol.AllocPntPolI();
  }
  // Finds the corner by point id instead of assuming its position. Node (2, 3) falls back to quad
  // (1, 2), index 1 * 3 + 2 = 5, where it is corner 2.
  V2 At(const UVMapD& map, int j, int k) const {
    // The quad whose corner 0 is node (j, k), or its neighbour for the last row or column.
    int qj = j < nU - 1 ? j : j - 1, qk = k < nV - 1 ? k : k - 1;
    int pol = qj * (nV - 1) + qk;
    const Pol& p = *t.m.pols.items[pol];
    for (int c = 0; c < 4; ++c)
      if (p.points.items[c] == pnts[j][k]) return map.values.items[map.pols.items[pol]->items[c]];
    ADD_FAILURE() << "node not on its quad";
    return V2();
  }
};

}  // namespace

TEST(UVMap, QuadGridValues) {
  {
    QuadGrid g(false);
    UVMapD map("m", g.t.m.pols.count);
    map.MapQuadGrid(g.pnts, g.lengths, nullptr, g.t.m, UvOpt(0, 1, 0, 0));
    for (int j = 0; j < QuadGrid::nU; ++j)
      for (int k = 0; k < QuadGrid::nV; ++k) EXPECT_EQ(g.At(map, j, k), V2(j, k)) << "grid coordinates";
  }
  for (int stretch : {0, 2}) {
    QuadGrid g(false);
    UVMapD map("m", g.t.m.pols.count);
    map.MapQuadGrid(g.pnts, g.lengths, nullptr, g.t.m, UvOpt(0, stretch, 0, 0));
    const int J = QuadGrid::nU - 1, K = QuadGrid::nV - 1;
    for (int j = 0; j < QuadGrid::nU; ++j)
      for (int k = 0; k < QuadGrid::nV; ++k) {
        V2 uv = g.At(map, j, k);
        EXPECT_NEAR(uv.x, g.lengths[j][k].x / g.lengths[J][k].x, 1e-15) << j << k;
        EXPECT_NEAR(uv.y, g.lengths[j][k].y / g.lengths[j][K].y, 1e-15) << j << k;
      }
    // Exact on purpose: the far border must reach 1 itself, not merely come within the tolerance
    // used for the inner nodes.
    for (int k = 0; k <= K; ++k) EXPECT_EQ(g.At(map, J, k).x, 1.0);
    for (int j = 0; j <= J; ++j) EXPECT_EQ(g.At(map, j, K).y, 1.0);
  }
  {
    // Fixed sizes: U scaled by the longest last-row length over the U size.
    QuadGrid g(false);
    UVMapD map("m", g.t.m.pols.count);
    map.MapQuadGrid(g.pnts, g.lengths, nullptr, g.t.m, UvOpt(1, 0, 2, 0));
    const int J = QuadGrid::nU - 1;
    double longest = 0;
    for (int k = 0; k < QuadGrid::nV; ++k) longest = std::max(longest, g.lengths[J][k].x);
    // With a last-row length of about 3.70 and a U size of 2, the border lands near 1.85 instead
    // of 1.
    EXPECT_NEAR(g.At(map, J, 0).x, longest / 2, 1e-15);
    EXPECT_NEAR(g.At(map, 1, 1).y, g.lengths[1][1].y / g.lengths[1][3].y, 1e-15) << "V size 0: factor 1";
  }
  for (int fixed : {0, 1}) {
    QuadGrid g(true);
    UVMapD map("m", g.t.m.pols.count);
    DynamicGrid<V2> zero;
    EXPECT_TRUE(zero.Alloc(QuadGrid::nU, QuadGrid::nV));
    for (int j = 0; j < QuadGrid::nU; ++j)
      for (int k = 0; k < QuadGrid::nV; ++k) zero[j][k] = V2(0, 0);
    map.MapQuadGrid(g.pnts, zero, nullptr, g.t.m, UvOpt(fixed, 0, 1, 1));
    // One value per grid node, 3 * 4 = 12, shared by neighbouring quads; a value per quad corner
    // would make 6 * 4 = 24.
    EXPECT_EQ(map.values.count, QuadGrid::nU * QuadGrid::nV);
    for (int k = 0; k < map.values.count; ++k) EXPECT_EQ(map.values.items[k], V2(0, 0)) << "every line of length 0";
  }
  {
    // Real-world sizes by stretch mode and size: each axis is stretched to the longest line over
    // its size unless the mode fits it, or the size is not above single-precision 1e-5.
    const double kMin = 9.999999747378752e-6, kAbove = std::nextafter(kMin, 1.0);
    struct Case {
      const char* name;
      int stretch;
      double su, sv;
      bool scaleU, scaleV;
    } cases[] = {
        {"mode 3 fits U", 3, 2, 0.5, false, true},
        {"mode 4 fits V", 4, 2, 0.5, true, false},
        {"mode 5 fits both", 5, 2, 0.5, false, false},
        {"sizes at single-precision 1e-5", 0, kMin, kMin, false, false},
        {"sizes just above it", 0, kAbove, kAbove, true, true},
    };
    for (const Case& c : cases) {
      QuadGrid g(false);
      UVMapD map("m", g.t.m.pols.count);
      map.MapQuadGrid(g.pnts, g.lengths, nullptr, g.t.m, UvOpt(1, c.stretch, c.su, c.sv));
      const int J = QuadGrid::nU - 1, K = QuadGrid::nV - 1;
      double longU = 0, longV = 0;
      for (int k = 0; k <= K; ++k) longU = std::max(longU, g.lengths[J][k].x);
      for (int j = 0; j <= J; ++j) longV = std::max(longV, g.lengths[j][K].y);
      // In mode 3 the U factor stays 1, while V gets about 2.28 / 0.5, or 4.57.
      const double fU = c.scaleU ? longU / c.su : 1, fV = c.scaleV ? longV / c.sv : 1;
      for (int j = 0; j <= J; ++j)
        for (int k = 0; k <= K; ++k) {
          const V2 uv = g.At(map, j, k);
          // The tolerance grows with the factor, because a size near 1e-5 pushes values up to
          // about 3.7e5, where a fixed bound would be too tight for rounding.
          EXPECT_NEAR(uv.x, g.lengths[j][k].x * fU / g.lengths[J][k].x, 1e-9 * fU) << c.name << j << k;
          EXPECT_NEAR(uv.y, g.lengths[j][k].y * fV / g.lengths[j][K].y, 1e-9 * fV) << c.name << j << k;
        }
    }
  }
  {
    // A column (and a row) of length 0 takes its values from the longest one.
    QuadGrid g(false);
    DynamicGrid<V2> lengths;
    EXPECT_TRUE(lengths.Alloc(QuadGrid::nU, QuadGrid::nV));
    const int J = QuadGrid::nU - 1, K = QuadGrid::nV - 1;
    // Column 1 loses its U lengths and row 2 its V lengths; the other entries keep the measured
    // ones.
    for (int j = 0; j <= J; ++j)
      for (int k = 0; k <= K; ++k) lengths[j][k] = V2(k == 1 ? 0 : g.lengths[j][k].x, j == 2 ? 0 : g.lengths[j][k].y);
    // Finds the longest column e and row d from the far border. The strict comparison keeps the
    // first of equal lengths, and the zeroed lines can never win.
    int e = 0, d = 0;
    for (int k = 1; k <= K; ++k)
      if (lengths[J][k].x > lengths[J][e].x) e = k;
    for (int j = 1; j <= J; ++j)
      if (lengths[j][K].y > lengths[d][K].y) d = j;
    UVMapD map("m", g.t.m.pols.count);
    map.MapQuadGrid(g.pnts, lengths, nullptr, g.t.m, UvOpt(1, 0, 0.5, 0.25));
    const double fU = lengths[J][e].x / 0.5, fV = lengths[d][K].y / 0.25;
    for (int j = 0; j <= J; ++j) {
      EXPECT_NEAR(g.At(map, j, 1).x, lengths[j][e].x * fU / lengths[J][e].x, 1e-12) << j;
      // Column 3 still has a length, so it is scaled by its own end and not by that of column e.
      EXPECT_NEAR(g.At(map, j, 3).x, lengths[j][3].x * fU / lengths[J][3].x, 1e-12) << j;
    }
    for (int k = 0; k <= K; ++k) EXPECT_NEAR(g.At(map, 2, k).y, lengths[d][k].y * fV / lengths[d][K].y, 1e-12) << k;
  }
  UVMapD empty("m");
  QuadGrid g(false);
  DynamicGrid<int> none;
  empty.MapQuadGrid(none, g.lengths, nullptr, g.t.m, UvOpt(0, 0, 0, 0));
  EXPECT_EQ(empty.values.count, 0);
}

TEST(UVMap, QuadGridSidesInterpolated) {
  Mesh t;
  // A five-point polygon seen as a quad: side 0 runs through positions 0, 1, 2.
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}) t.Pnt(p);
  t.Pol({0, 1, 2, 3, 4});
  Container2D<QuadPolygon<double>> quads;
  quads.grid = AllocNULLContainer2D<QuadPolygon<double>>(quads.nU, quads.nV, 1, 1);
  QuadPolygon<double>* q = quads.grid[0][0] = new QuadPolygon<double>();
  q->polI = 0;
  // Corners are positions in the point list. Position 1 is skipped, which makes it an inner point
  // of side 0 between positions 0 and 2.
  q->corners[0] = 0;
  q->corners[1] = 2;
  q->corners[2] = 3;
  q->corners[3] = 4;
  q->pnts = Ids({0, 1, 2, 3, 4});
  q->polPnts = Ids({0, 1, 2, 3, 4});
  DynamicArray<int> side;
  q->CalcEdgPolPntI(side, 0, true);
  EXPECT_EQ(Vec(side), (std::vector<int>{0, 1, 2}));
  // Emptied so that the second result holds whether or not the call clears the list it is given.
  side.count = 0;
  q->CalcEdgPnts(side, 3, true);
  EXPECT_EQ(Vec(side), (std::vector<int>{0, 4})) << "side 3 read in grid direction";

  DynamicGrid<Vec4<int>> edgeIdx;
  EXPECT_TRUE(edgeIdx.Alloc(1, 1));
  // Only side 0 refers to a list of lengths, list 0; -1 means the side has none.
  edgeIdx[0][0] = Vec4<int>(0, -1, -1, -1);
  for (double last : {4.0, 0.0}) {
    UVMapD map("m");
    map.AddEmptyUVPol(5, 1);
    DynamicArray<int>& l = *map.pols.items[0];
    // Only the ends of side 0 get values. Position 1 starts at -1 and must be filled by
    // interpolation.
    l.items[0] = map.AddValue(V2(0, 0), 4);
    l.items[2] = map.AddValue(V2(1, 0), 4);
    Container<DynamicArray<double>> lengths;
    DynamicArray<double>& len = lengths.AddEmptyM(1);
    // For a length of 4 the inner point sits at 1, a quarter of the way, hence U 0.25. For length
    // 0 there is no ratio to form, and the point takes the first corner's value.
    for (double v : {0.0, last / 4, last}) len.Add(v, 3);
    map.InterpolateQuadGrid(lengths, edgeIdx, quads, t.m, true);
    ASSERT_GE(l.items[1], 0);
    EXPECT_EQ(map.values.items[l.items[1]], V2(last == 0 ? 0 : 0.25, 0)) << "side length " << last;
  }
}

TEST(UVMaps, MapSetUpkeep) {
  Mesh t;
  for (int i = 0; i < 3; ++i) t.Pnt(V3(i, i * i, 0));
  t.Pol({0, 1, 2});
  UVMaps& maps = t.m.uvMaps;
  UVMapD* fresh = maps.AddEmptyMapDefer("new", 0);
  EXPECT_EQ(fresh->pols.count, 0) << "a new map has no lists even when the mesh has polygons";
  EXPECT_EQ(maps.AddEmptyMapDefer("new", 0), fresh);
  maps.AddEmptyMap("b", 1);
  EXPECT_EQ(maps.FindMap("b"), 1);
  EXPECT_EQ(maps.FindMap(nullptr), -1);

  UVMaps other;
  // Unifying with an empty set reports false and leaves both maps in place.
  EXPECT_FALSE(maps.Unify(other, 1));
  EXPECT_EQ(maps.count, 2);
  other.AddEmptyMap("c", 0);
  other.AddEmptyMap("b", 0);
  // The result follows the other set's order, c then b, and puts maps known only here, such as
  // "new", after them.
  EXPECT_TRUE(maps.Unify(other, 1));
  ASSERT_EQ(maps.count, 3);
  EXPECT_STREQ(maps.items[0]->name.Text(), "c");
  EXPECT_EQ(maps.items[0]->pols.count, 1) << "a map only the other set has comes with n empty lists";
  EXPECT_STREQ(maps.items[1]->name.Text(), "b");
  EXPECT_STREQ(maps.items[2]->name.Text(), "new");
  maps.ResetUnused();
  EXPECT_EQ(maps.count, 0) << "maps without values go";

  // Appending a map whose corners lack UV keeps them at -1 beside the values held before.
  UVMapD a("a"), b("b");
  a.AddValue(V2(5, 5), 1);
  b.AddValue(V2(1, 1), 1);
  b.AddEmptyUVPol(3, 1);
  b.pols.items[0]->items[1] = 0;
  // The receiver already holds one value, so b's index 0 becomes 0 + 1 = 1; -1 must not be
  // shifted, or it would point at a real value.
  a.AddUvPolysExt(b);
  EXPECT_EQ(Vec(*a.pols.items[0]), (std::vector<int>{-1, 1, -1}));
  UVMapD c("c");
  // Takes polygon 0 twice. Both lists refer to a's value 1, which becomes index 0 in c, while a's
  // unused value 0 is left behind.
  c.AddUvPolysExt(a, Ids({0, 0}));
  EXPECT_EQ(c.values.count, 1) << "a value used twice is copied once";
  EXPECT_EQ(Vec(*c.pols.items[1]), (std::vector<int>{-1, 0, -1}));
  DynamicArray<int> used;
  DynamicArray<bool> scratch;
  // Polygon 7 does not exist and is passed over, and corners at -1 add nothing to the result.
  a.CalcObjUv(used, scratch, Ids({0, 7}));
  EXPECT_EQ(Vec(used), (std::vector<int>{1}));
}

TEST(UVMaps, PolygonListOperations) {
  UVMaps maps;
  UVMapD& m = *maps.Map(maps.AddEmptyMap("m", 0));
  m.AddEmptyUVPol(4, 1);
  for (int k = 0; k < 4; ++k) m.pols.items[0]->items[k] = m.AddValue(V2(k, 0), 4);
  // Reverses the winding but keeps corner 0 first, so 0, 1, 2, 3 turns into 0, 3, 2, 1.
  maps.FlipPolygonUV(0);
  EXPECT_EQ(Vec(*m.pols.items[0]), (std::vector<int>{0, 3, 2, 1}));
  // A shift by 1 moves the last corner to the front.
  maps.ShiftPolygonUV(0, 1);
  EXPECT_EQ(Vec(*m.pols.items[0]), (std::vector<int>{1, 0, 3, 2}));
  DynamicArray<int> order = Ids({3, 2, 1, 0});
  maps.RepositionUVPolPnt(0, order);
  EXPECT_EQ(Vec(*m.pols.items[0]), (std::vector<int>{2, 3, 0, 1}));
  // Positions are applied one after another, each to the list already shortened: removing position
  // 0 twice from 2, 3, 0, 1 leaves 0, 1.
  DynamicArray<int> del = Ids({0, 0});
  maps.DeletePolPntIUV(0, del);
  EXPECT_EQ(Vec(*m.pols.items[0]), (std::vector<int>{0, 1}));
  maps.AddUvPol(0, 1);
  // Positions in polygon 0's list, not value indices, and they may repeat.
  int pos[3] = {1, 1, 0};
  maps.AddUVPol_oldpolpnt(0, pos, 3, 1);
  EXPECT_EQ(Vec(*m.pols.items[2]), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(m.values.count, 4) << "copies within a map share values";
  maps.SetPolNull(1);
  EXPECT_EQ(m.pols.items[1], nullptr);
  // Closing the gap renumbers what follows: the list at index 2 moves to 1, so the next one added
  // lands at 2.
  maps.ShrinkNullPolys();
  EXPECT_EQ(m.pols.count, 2);

  UVMaps other;
  UVMapD& o = *other.Map(other.AddEmptyMap("o", 0));
  o.AddEmptyUVPol(2, 1);
  o.pols.items[0]->items[0] = o.AddValue(V2(9, 9), 1);
  // The two sets' maps have different names, "m" and "o", and are paired by their place in the
  // set. The value is copied into m's own pool, and the corner without UV stays at -1.
  maps.AddUVPol_pntext(0, 1, other);
  EXPECT_EQ(m.values.items[m.pols.items[2]->items[0]], V2(9, 9));
  EXPECT_EQ(m.pols.items[2]->items[1], -1);
}

}  // namespace u_v_map_test
