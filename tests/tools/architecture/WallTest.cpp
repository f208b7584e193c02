// The wall geometry: outlines of open and closed runs on each side, closed solids whose volume and
// orientation the divergence theorem checks, the side surfaces by face line, the tangent ends,
// the flat outline and the UV map.
#include "tools/architecture/Wall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "host/LwElements.h"
#include "mesh/Material.h"
#include "mesh/Pol.h"
#include "options/Options.h"

namespace wall_test {

namespace {

using V3 = Vec3<double>;
using Chain = VectorArray<V3, double>;

constexpr double kT = 1.5873015873015873e-06;

Chain ChainOf(std::vector<V3> pts) {
  Chain c;
  for (const V3& p : pts) c.Add(p, 4);
  return c;
}

// The work plane of a top view: I along x, J along z, K up along y.
CSys<double> Ground() {
  CSys<double> cs;
  cs.I = V3(1, 0, 0);
  cs.J = V3(0, 0, 1);
  cs.K = V3(0, 1, 0);
  cs.O = V3(0, 0, 0);
  return cs;
}

V3 PntOf(const Polys& p, int i) { return p.pnts.Pos(i); }

// Fan triangles of every polygon, right-handed: positive when the faces point out.
double SignedVolume(const Polys& p) {
  double v = 0;
  for (int k = 0; k < p.pols.count; ++k) {
    const Pol* pol = p.pols.items[k];
    if (!pol) continue;
    const V3 a = PntOf(p, pol->points.items[0]);
    for (int i = 1; i + 1 < pol->points.count; ++i)
      v += a.Dot(V3::CrossRight(PntOf(p, pol->points.items[i]), PntOf(p, pol->points.items[i + 1]))) / 6;
  }
  return v;
}

// Newell's normal, right-handed.
V3 Normal(const Polys& p, const Pol& pol) {
  V3 n(0, 0, 0);
  for (int i = 0; i < pol.points.count; ++i) {
    const V3 a = PntOf(p, pol.points.items[i]), b = PntOf(p, pol.points.items[(i + 1) % pol.points.count]);
    n = n + V3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  return n;
}

// Every edge used by two polygons, once each way (positions rounded, so merged points agree).
bool Closed(const Polys& p) {
  std::map<std::pair<std::vector<long>, std::vector<long>>, int> edges;
  const auto key = [&](int i) {
    const V3 q = PntOf(p, i);
    return std::vector<long>{std::lround(q.x * 1e6), std::lround(q.y * 1e6), std::lround(q.z * 1e6)};
  };
  for (int k = 0; k < p.pols.count; ++k) {
    const Pol* pol = p.pols.items[k];
    if (!pol) continue;
    for (int i = 0; i < pol->points.count; ++i)
      ++edges[{key(pol->points.items[i]), key(pol->points.items[(i + 1) % pol->points.count])}];
  }
  for (const auto& [e, n] : edges) {
    if (n != 1) return false;
    auto it = edges.find({e.second, e.first});
    if (it == edges.end() || it->second != 1) return false;
  }
  return !edges.empty();
}

struct Built {
  LwElements store;
  Wall wall{store};
};

void Build(Built& b, const Chain& pts, int side, double height, const char* left = nullptr,
           const char* right = nullptr, const Chain& tangents = Chain(), st_UV_OPTIONS uv = {}) {
  b.wall.AllocWallUV(pts, tangents, side, 0.2, height, -1, left, right, Ground(), kT, nullptr, uv);
}

const Chain kRun = ChainOf({V3(0, 0, 0), V3(4, 0, 0)});
const Chain kAcw = ChainOf({V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, 4), V3(0, 0, 4), V3(0, 0, 0)});
const Chain kCw = ChainOf({V3(0, 0, 0), V3(0, 0, 4), V3(4, 0, 4), V3(4, 0, 0), V3(0, 0, 0)});

}  // namespace

// Footprints of each side for an open run and for a square ring drawn either way round; every
// solid closed and outward, every left face's normal on the left of the travel.
TEST(Wall, SidesOfOpenRunsAndRings) {
  struct Case {
    const Chain* chain;
    int side;
    double footprint;
  };
  const Case cases[] = {
      {&kRun, 0, 0.8}, {&kRun, 1, 0.8}, {&kRun, 2, 0.8}, {&kAcw, 0, 3.04}, {&kAcw, 1, 3.36},
      {&kAcw, 2, 3.2}, {&kCw, 0, 3.36}, {&kCw, 1, 3.04}, {&kCw, 2, 3.2},
  };
  for (const Case& c : cases) {
    Built b;
    Build(b, *c.chain, c.side, 1, "Left Wall", "Right Wall");
    const Polys& p = b.wall.polys;
    SCOPED_TRACE(testing::Message() << "points " << c.chain->count << " side " << c.side);
    EXPECT_NEAR(SignedVolume(p), c.footprint, 1e-9);
    EXPECT_TRUE(Closed(p));
    const int left = b.store.mats.count > 0 ? 0 : -1;
    int lefts = 0;
    for (int k = 0; k < p.pols.count; ++k) {
      const Pol* pol = p.pols.items[k];
      if (!pol || pol->mat != left) continue;
      ++lefts;
      // The face's outward normal against the travel's left at the face's centre.
      V3 centre(0, 0, 0);
      for (int i = 0; i < pol->points.count; ++i) centre = centre + PntOf(p, pol->points.items[i]);
      centre = centre / pol->points.count;
      const V3 n = Normal(p, *pol);
      // The nearest chain segment's direction, its left in the plane (x, z): (-dz, dx) turned to
      // the work plane's J along z: left of +x is +z.
      double best = 1e300;
      V3 dir;
      for (int i = 0; i + 1 < c.chain->count; ++i) {
        const V3 a = (*c.chain)[i], d = (*c.chain)[i + 1] - a;
        const double t = std::clamp((centre - a).Dot(d) / d.Dot(d), 0.0, 1.0);
        const double dist = (a + d * t - centre).Length();
        if (dist < best) best = dist, dir = d;
      }
      const V3 leftOf(-dir.z, 0, dir.x);
      EXPECT_GT(n.Dot(leftOf), 0) << k;
    }
    EXPECT_GT(lefts, 0);
  }
}
// Ends along two tangents at 45 degrees: every outline point of an end lies on its tangent's line
// through the chain's end; without tangents the ends stand square.
TEST(Wall, TangentEndsAndSquareEnds) {
  const double r = std::sqrt(0.5);
  for (bool tangents : {false, true}) {
    Built b;
    const Chain t = tangents ? ChainOf({V3(r, 0, r), V3(r, 0, -r)}) : Chain();
    Build(b, kRun, 2, 0, nullptr, nullptr, t);
    const Polys& p = b.wall.polys;
    ASSERT_EQ(p.pols.count, 1);
    for (int i = 0; i < p.pols.items[0]->points.count; ++i) {
      const V3 q = PntOf(p, p.pols.items[0]->points.items[i]);
      const bool start = q.x < 2;
      const V3 end = start ? V3(0, 0, 0) : V3(4, 0, 0);
      const V3 along = tangents ? (start ? V3(r, 0, r) : V3(r, 0, -r)) : V3(0, 0, 1);
      const V3 d = q - end;
      EXPECT_NEAR(d.x * along.z - d.z * along.x, 0, 1e-9) << q.x << " " << q.z;
      EXPECT_NEAR(std::fabs(q.z), 0.1, 1e-9);
    }
  }
}

// A height as small as 5e-6 still extrudes (the object counts as flat); with UVs asked and no map
// named, the map is "1"; no surface names leave every polygon on the current surface.
TEST(Wall, TinyHeightAndTheUvMapName) {
  Built b;
  st_UV_OPTIONS uv{};
  uv.Active = 1;
  Build(b, kRun, 2, 0.000005, nullptr, nullptr, Chain(), uv);
  EXPECT_TRUE(b.wall.flat);
  EXPECT_EQ(b.wall.polys.pols.count, 6);
  ASSERT_EQ(b.wall.polys.uvMaps.count, 1);
  EXPECT_STREQ(b.wall.polys.uvMaps.items[0]->name.Text(), "1");
  EXPECT_EQ(b.store.mats.count, 0);
  for (int k = 0; k < b.wall.polys.pols.count; ++k) EXPECT_EQ(b.wall.polys.pols.items[k]->mat, -1);
}
}  // namespace wall_test
