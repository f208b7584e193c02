#include "tools/measure/caphole/MergeHole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "memhost/Host.h"
#include "mesh/repair/LegacyElements.h"
#include "options/Options.h"
#include "tools/measure/caphole/FindHole.h"

namespace merge_hole_test {

using Id = st_GCoreVertex*;
using V3 = Vec3<double>;

// An annulus of quads around a hole: inner points in anticlockwise order, the outer ring three
// times as far from their centre; each quad's first side is a hole side, so the walk from open
// edge 0 goes round the hole.
struct Annulus {
  std::vector<V3> inner;
  std::vector<const char*> surfaces;  // per quad, or empty
};

struct MergeCase {
  const char* name;
  Annulus ring;
  double absDistance;
  bool mergeOn;
  std::vector<int> merged;     // inner points that merge into one new point
  std::vector<int> wantSizes;  // loop sizes after the merge
  const char* wantAuto;        // or null
};

V3 Mean(const std::vector<V3>& p) {
  V3 c;
  for (const V3& v : p) c += v;
  return c / double(p.size());
}

TEST(MergeHole, MergesSticksSplitsAndRewrites) {
  const std::vector<V3> abc = {V3(0, 0, 0), V3(1, 0, 0), V3(1.3, 0, 0), V3(1.6, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(0, 3, 0)};
  // A spike from the top side down to d above the bottom side.
  auto spike = [](double d) {
    return std::vector<V3>{V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(2.6, 4, 0), V3(2, d, 0), V3(1.4, 4, 0), V3(0, 4, 0)};
  };
  const std::vector<V3> square = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
  const std::vector<V3> tiny = {V3(0, 0, 0), V3(0.1, 0, 0), V3(0.05, 0.1, 0)};
  // Host surface names may be longer than the record's field.
  const std::string longName(300, 'S'), kept(255, 'S');
  const std::vector<MergeCase> cases = {
      {"A, B, C in a row: A and B merge, C stays", {abc, {}}, 0.5, true, {1, 2}, {6}, nullptr},
      {"merge off: nothing merges", {abc, {}}, 10, false, {}, {7}, nullptr},
      {"spike at exactly half the tolerance", {spike(0.5), {}}, 1, true, {}, {7}, nullptr},
      {"spike nearer: stuck, split in two", {spike(0.4), {}}, 1, true, {}, {4, 4}, nullptr},
      {"all within the first's tolerance", {tiny, {}}, 1, true, {0, 1, 2}, {}, nullptr},
      {"equal surface counts: the first met wins", {square, {"Beta", "Alpha", "Beta", "Alpha"}}, 0, true, {}, {4}, "Beta"},
      {"a surface name over 255 characters is cut",
       {square, {longName.c_str(), longName.c_str(), longName.c_str(), longName.c_str()}}, 0, true, {}, {4}, kept.c_str()},
  };
  const bool hadOptions = options.object != nullptr;
  for (size_t ci = 0; ci < cases.size(); ++ci) {
    const MergeCase& c = cases[ci];
    SCOPED_TRACE(c.name);
    options.ObjDefer()->i500 = c.mergeOn ? 1 : 0;
    memhost::Host host;
    host.SetLayers(1, {1});
    const int n = int(c.ring.inner.size());
    const V3 centre = Mean(c.ring.inner);
    std::vector<Id> in, out;
    for (const V3& p : c.ring.inner) in.push_back(host.AddPoint(p.x, p.y, p.z));
    for (const V3& p : c.ring.inner) {
      const V3 o = centre + (p - centre) * 3.0;
      out.push_back(host.AddPoint(o.x, o.y, o.z));
    }
    std::vector<st_GCorePolygon*> quads;
    for (int k = 0; k < n; ++k)
      quads.push_back(host.AddPolygon(HS_FACE, {in[(k + 1) % n], in[k], out[k], out[(k + 1) % n]},
                                      c.ring.surfaces.empty() ? "Ring" : c.ring.surfaces[k]));
    memhost::Edit* edit = host.BeginEdit(HS_OPSEL_ALL, false);
    editm = &edit->op;
    allocElements(0, 0, 0, 1, 0);
    st_MH mh;
    std::memset(&mh, 0, sizeof mh);
    mh.loop = findHole(&mh.count);
    ASSERT_EQ(mh.count, n);
    std::vector<Id> hole;
    for (int k = 0; k < n; ++k) hole.push_back(elements.pntIds[mh.loop[k]]);
    mh.absDistance = c.absDistance;
    const int left = mergehole(&mh);

    std::vector<int> sizes(mh.loopSize, mh.loopSize + mh.loopCount);
    EXPECT_TRUE(sizes == c.wantSizes) << "loops " << mh.loopCount;
    int used = 0;
    for (int s : sizes) used += s;
    EXPECT_EQ(left, n - used);
    if (c.wantAuto) EXPECT_STREQ(mh.autoSurface, c.wantAuto);
    if (!c.ring.surfaces.empty()) {
      // Every edge follows its neighbour's order, so the vote turns the loop and its normals.
      ASSERT_EQ(mh.loopCount, 1);
      for (int k = 0; k < n; ++k) {
        EXPECT_EQ(mh.pnts[mh.loops[0][k]], hole[(n - k) % n]);
        EXPECT_NEAR(mh.edgeNormals[0][k].z, 1, 1e-12);
      }
    }
    if (ci == 0) {
      // The new point stands where the group's first point, A, stood.
      EXPECT_EQ(mh.pntCount, n - 1);
      EXPECT_EQ(mh.pos[0].x, 1);
      EXPECT_NE(mh.pnts[0], in[1]);
    }

    edit->op.done(edit->op.state, 0, 0);
    editm = nullptr;
    // Kept: merged members gone, every other hole point used by a live polygon, the polygons
    // around the hole written again as new ones.
    std::set<Id> live, usedPnts;
    for (const memhost::Point* p : host.LivePoints()) live.insert(p->id);
    for (const memhost::Polygon* p : host.LivePolygons()) usedPnts.insert(p->points.begin(), p->points.end());
    const std::set<int> merged(c.merged.begin(), c.merged.end());
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(live.count(in[k]), merged.count(k) ? 0u : 1u) << "inner point " << k;
      if (!merged.count(k)) EXPECT_EQ(usedPnts.count(in[k]), 1u) << "inner point " << k;
    }
    const size_t groups = c.merged.empty() ? 0 : 1;
    EXPECT_EQ(live.size(), size_t(2 * n) - c.merged.size() + groups);
    EXPECT_EQ(host.LivePolygons().size(), size_t(n));
    std::set<st_GCorePolygon*> livePols;
    for (const memhost::Polygon* p : host.LivePolygons()) livePols.insert(p->id);
    for (st_GCorePolygon* q : quads) EXPECT_EQ(livePols.count(q), 0u);
    if (!c.mergeOn) {
      // The same points throughout: the rewritten polygons stand on the old ids.
      std::set<Id> all(in.begin(), in.end());
      all.insert(out.begin(), out.end());
      EXPECT_TRUE(live == all);
      EXPECT_TRUE(usedPnts == all);
    }
    if (merged.size() == size_t(n)) {
      // Closed onto the new point: the only open sides left are the outer ring's.
      std::map<std::pair<Id, Id>, int> uses;
      for (const memhost::Polygon* p : host.LivePolygons())
        for (size_t k = 0; k < p->points.size(); ++k) {
          Id a = p->points[k], b = p->points[(k + 1) % p->points.size()];
          ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
      int open = 0;
      for (auto& [side, count] : uses) open += count == 1 ? 1 : 0;
      EXPECT_EQ(open, n);
    }
    freeMH(&mh);
    std::free(mh.loop);
    freeEdges();
    freeElements();
    EXPECT_EQ(host.Failures(), "");
  }
  if (!hadOptions) options.ResetObj();
  else options.object->i500 = 1;
}

TEST(MergeHole, FreeMHAndTheUncalledHelpers) {
  st_MH mh;
  std::memset(&mh, 0, sizeof mh);
  mh.loopCount = 2;
  mh.loops = static_cast<int**>(std::calloc(2, sizeof(int*)));
  mh.edgeNormals = static_cast<V3**>(std::calloc(2, sizeof(V3*)));
  for (int j = 0; j < 2; ++j) {
    mh.loops[j] = static_cast<int*>(std::calloc(3, sizeof(int)));
    mh.edgeNormals[j] = static_cast<V3*>(std::calloc(3, sizeof(V3)));
  }
  mh.loopSize = static_cast<int*>(std::calloc(2, sizeof(int)));
  mh.pntCount = 3;
  EXPECT_EQ(freeMH(&mh), 2);
  EXPECT_EQ(mh.loops, nullptr);
  EXPECT_EQ(mh.loopCount + mh.pntCount + mh.leftPoints, 0);
  EXPECT_EQ(freeMH(&mh), 0);

  st_NPNTBUFFER* b = static_cast<st_NPNTBUFFER*>(std::calloc(2, sizeof(st_NPNTBUFFER)));
  b[1].pos = V3(1, 2, 3);
  b[1].group = 4;
  b = additempNpnt(b, 2, 1);
  EXPECT_EQ(b[2].pos.y, 2);
  EXPECT_EQ(b[2].group, 4);
  EXPECT_EQ(b[2].pols, nullptr);
  EXPECT_EQ(additempNpnt(b, 3, 3), b) << "no entry 3 to copy";
  EXPECT_EQ(additempNpnt(b, 3, -1), b);
  std::free(b);
  int dst[5] = {0, 0, 0, 0, 0}, src[2] = {7, 8};
  copyBlockArrayInt(dst, src, 2, 3);
  EXPECT_EQ(dst[3] * 10 + dst[4], 78);
}

}  // namespace merge_hole_test
