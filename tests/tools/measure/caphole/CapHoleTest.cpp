// The ear ring, the clipping, the search and the facet writers over hand-built hole records.
#include "tools/measure/caphole/CapHole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/system/SysIO.h"
#include "memhost/Host.h"
#include "mesh/repair/LegacyElements.h"
#include "options/Options.h"
#include "tools/measure/caphole/CapFacets.h"
#include "tools/measure/caphole/CapHoleTool.h"
#include "tools/measure/caphole/MergeHole.h"
#include "tools/measure/caphole/OneLoopHole.h"

namespace cap_hole_test {

using V3 = Vec3<double>;

// Every case starts from these values, so a case may change an option without putting it back.
// d520 is the angle limit behind an ear's angleOK.
void DefaultCapOptions() {
  OPTIONS& o = *options.ObjDefer();
  o.i500 = 1, o.i504 = 0, o.i508 = 1, o.i512 = 0, o.d520 = 2.5307274153917776, o.i528 = 1;
  o.d536 = 0.08726646259971647, o.d544 = 5.0, o.i552 = 1;
}

// A tool record over one loop through the given positions; edge k runs from point k to k + 1.
struct OneLoop {
  st_CAPHOLETOOLDATA tool;
  OneLoop(const std::vector<V3>& pos, const std::vector<V3>& edgeNormals, std::vector<st_GCoreVertex*> ids = {}) {
    tool.mh = caphole_fixture::OneLoopHole(pos, edgeNormals, ids);
  }
  st_MH* mh() { return tool.mh; }
};

std::vector<V3> Same(int n, V3 v) { return std::vector<V3>(size_t(n), v); }

std::vector<V3> Square() { return {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}; }

// Eight points round a circle, alternately lifted and lowered.
std::vector<V3> Crown() {
  std::vector<V3> p;
  for (int k = 0; k < 8; ++k) {
    const double a = 2 * M_PI * k / 8;
    p.push_back(V3(2 * std::cos(a), 2 * std::sin(a), k % 2 ? 0.3 : -0.3));
  }
  return p;
}

// The crown's edges 3 to 6 border polygons facing away: ears 3 to 7 are never clipped.
std::vector<V3> CrownNormals() {
  std::vector<V3> n = Same(8, V3(0, 0, 1));
  // Edge k touches the ears at points k and k + 1, so edges 3 to 6 reach ears 3 to 7. Ears 0, 1
  // and 2 lie between upward edges alone and stay open to clipping.
  for (int k = 3; k <= 6; ++k) n[size_t(k)] = V3(0, 0, -1);
  return n;
}

std::vector<st_TRIANGLE*> Nodes(st_TRIANGLE* head, int n) {
  std::vector<st_TRIANGLE*> r;
  for (int k = 0; k < n; ++k, head = head->next) r.push_back(head);
  return r;
}

// A ring of bare nodes with the given join flags.
struct BareRing {
  // The constructor gives the vector its full size. It must not grow or be copied afterwards,
  // because next and prev hold addresses inside it.
  std::vector<st_TRIANGLE> nodes;
  BareRing(const std::vector<int>& joinPrev, const std::vector<int>& joinNext) : nodes(joinPrev.size()) {
    const size_t n = nodes.size();
    for (size_t k = 0; k < n; ++k) {
      nodes[k] = st_TRIANGLE{};
      nodes[k].idx = int(k);
      nodes[k].joinPrev = joinPrev[k];
      nodes[k].joinNext = joinNext[k];
      nodes[k].next = &nodes[(k + 1) % n];
      // Adding n before subtracting keeps the unsigned index from wrapping below zero: with five
      // nodes, node 0 gets (0 + 5 - 1) % 5 = 4 as its predecessor.
      nodes[k].prev = &nodes[(k + n - 1) % n];
    }
  }
  std::vector<int> Intervals() const {
    std::vector<int> r;
    for (const auto& t : nodes) r.push_back(t.interval);
    return r;
  }
};

int64_t g_clockCalls = 0;
// Takes the place of the processor clock: the first reading is 0 and each later one 10^12
// microseconds, so a limit of a few seconds has passed at the second. g_clockCalls must be set to
// 0 before each use.
int64_t ClockPastAfterFirst() { return g_clockCalls++ == 0 ? 0 : int64_t(1e12); }

struct UnitCase {
  const char* name;
  std::function<void()> run;
};

TEST(CapHole, EarRingClippingAndSearch) {
  const std::vector<UnitCase> cases = {
      {"a ring of three: every ear clear, no fold",
       [] {
         OneLoop l({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, Same(3, V3(0, 0, 1)));
         int n = 0;
         st_TRIANGLE* r = allocT(&l.tool, l.mh(), &n, 0);
         ASSERT_EQ(n, 3);
         for (st_TRIANGLE* t : Nodes(r, n)) {
           intersectTtoFirst(&l.tool, t, r, n);
           EXPECT_EQ(t->clear, 1);
           EXPECT_EQ(checkpodm3(l.mh(), t), 1);
         }
         freeT(r, n);
       }},
      {"a zero edge normal: angles -1, OK, score -1",
       [] {
         OneLoop l(Crown(), Same(8, V3()));
         int n = 0;
         st_TRIANGLE* r = allocT(&l.tool, l.mh(), &n, 0);
         for (st_TRIANGLE* t : Nodes(r, n)) {
           ASSERT_EQ(t->valid, 1);
           // A zero normal has no direction to measure against, so both angles come out as -1 and
           // the ear passes the limit instead of being barred by it.
           EXPECT_EQ(t->angle1, -1);
           EXPECT_EQ(t->angle2, -1);
           EXPECT_EQ(t->angleOK, 1);
           EXPECT_EQ(t->score, -1);
         }
         freeT(r, n);
       }},
      {"an angle exactly at the maximum is not OK",
       [] {
         const V3 tilted(0, 1, 1);
         OneLoop l(Square(), Same(4, tilted));
         // The limit has to equal the ear's own angle to the last bit: a limit of a refuses the
         // ear, the next double above a accepts it. It is set before allocT, because angleOK is
         // settled there.
         const double a = V3(0, 0, 1).Angle(tilted);
         for (auto [maxAngle, ok] : {std::pair{a, 0}, std::pair{std::nextafter(a, 4.0), 1}}) {
           options.ObjDefer()->d520 = maxAngle;
           int n = 0;
           st_TRIANGLE* r = allocT(&l.tool, l.mh(), &n, 0);
           EXPECT_EQ(r->angleOK, ok) << maxAngle;
           freeT(r, n);
         }
       }},
      {"equal scores: the first from the interval's start is clipped",
       [] {
         OneLoop l(Square(), Same(4, V3(0, 0, 1)));
         int n = 0;
         st_TRIANGLE* r0 = allocT(&l.tool, l.mh(), &n, 0);
         const int K = setIntervalsInChainT(r0, n);
         ASSERT_EQ(K, 1);
         st_INTERVAL_cap iv{};
         int remaining = n, count = 0, pair[2] = {-1, -1};
         // The order matters: r0 is numbered, then copied, and iv is filled from the copy, so that
         // its first and last point at nodes of r1, the ring CapI clips.
         st_TRIANGLE* r1 = copyT(r0, n);
         SetIfromChainT(r1, n, &iv);
         st_faceT faces[4];
         EXPECT_EQ(CapI(&l.tool, r0, &r1, l.mh(), faces, &count, &iv, pair, 0, &remaining, n), 1);
         ASSERT_EQ(count, 2);
         EXPECT_EQ(remaining, 0);
         // Two facets use up the four points, so no working ring is left and r0 alone remains to
         // be freed.
         EXPECT_EQ(r1, nullptr);
         EXPECT_EQ(faces[0].a * 100 + faces[0].b * 10 + faces[0].c, 301);
         freeT(r0, n);
       }},
      {"intervals without the wrap: the head starts a run",
       [] {
         // A joinPrev of 0 cuts the ring before that node. The cuts are at nodes 0 and 2, which
         // gives the runs 0 to 1 and 2 to 4.
         BareRing ring({0, 1, 0, 1, 1}, {1, 1, 1, 1, 1});
         EXPECT_EQ(setIntervalsInChainT(&ring.nodes[0], 5), 2);
         EXPECT_EQ(ring.Intervals(), (std::vector<int>{0, 0, 1, 1, 1}));
       }},
      {"intervals with the wrap: the last run joins interval 0",
       [] {
         // The cuts are at nodes 2 and 4, which gives the runs 0 to 1, 2 to 3, and 4 alone. The
         // head joins its predecessor, so node 4 takes interval 0, and that interval runs from
         // node 4 to node 1 with three nodes.
         BareRing ring({1, 1, 0, 1, 0}, {1, 1, 1, 1, 1});
         EXPECT_EQ(setIntervalsInChainT(&ring.nodes[0], 5), 2);
         EXPECT_EQ(ring.Intervals(), (std::vector<int>{0, 0, 1, 1, 0}));
         st_INTERVAL_cap iv[2] = {};
         SetIfromChainT(&ring.nodes[0], 5, iv);
         EXPECT_EQ(iv[0].count, 3);
         EXPECT_EQ(iv[0].first, &ring.nodes[4]);
         EXPECT_EQ(iv[0].last, &ring.nodes[1]);
         EXPECT_EQ(iv[1].count, 2);
         EXPECT_EQ(iv[1].first, &ring.nodes[2]);
         EXPECT_EQ(iv[1].last, &ring.nodes[3]);
       }},
      {"CapI answers 0 after clipping when it runs out of ears",
       [] {
         OneLoop l(Crown(), CrownNormals());
         int n = 0;
         st_TRIANGLE* r0 = allocT(&l.tool, l.mh(), &n, 0);
         const int K = setIntervalsInChainT(r0, n);
         std::vector<st_INTERVAL_cap> iv(static_cast<size_t>(K));
         st_TRIANGLE* r1 = copyT(r0, n);
         SetIfromChainT(r1, n, iv.data());
         int remaining = n, count = 0, pair[2] = {-1, -1};
         st_faceT faces[8];
         EXPECT_EQ(CapI(&l.tool, r0, &r1, l.mh(), faces, &count, iv.data(), pair, r1->next->interval, &remaining, n), 0);
         EXPECT_GT(count, 0);
         EXPECT_EQ(remaining, n - count);
         // Here the ring is not used up. Each facet took one node out, so the rest of r1 is freed
         // with remaining, not with n.
         freeT(r1, remaining);
         freeT(r0, n);
       }},
      {"solvebestFACET: more facets win, then the strictly lower sum",
       [] {
         st_faceT best[5] = {}, cur[5] = {};
         st_CHAINS ch{};
         ch.bestFaces = best, ch.curFaces = cur;
         ch.bestScore = 1.7976931348623157e308;
         // With 3 facets the expected sum is 0 whatever they score, with 4 it is the first facet's
         // score. In turn: 3 facets beat none, 4 beat 3 in spite of a higher sum, an equal sum
         // changes nothing, 1 beats 2, and 3 facets with a sum of 0 lose to 4.
         const struct {
           int count;
           double firstScore;  // facets after the first score 9 and do not count with 4 facets
           int wantBest;
           double wantScore;
         } steps[] = {{3, 5, 3, 0}, {4, 2, 4, 2}, {4, 2, 4, 2}, {4, 1, 4, 1}, {3, 0, 4, 1}};
         for (const auto& s : steps) {
           for (int k = 0; k < 5; ++k) cur[k] = st_faceT{s.count, k, 0, k == 0 ? s.firstScore : 9};
           ch.curCount = s.count;
           solvebestFACET(&ch);
           EXPECT_EQ(ch.bestCount, s.wantBest);
           EXPECT_EQ(ch.bestScore, s.wantScore);
         }
         // The tie kept the earlier triangulation: its facets carry their own count.
         EXPECT_EQ(best[0].score, 1);
       }},
      {"the time limit is read once more, after the first start that spread",
       [] {
         OneLoop l(Crown(), CrownNormals());
         options.ObjDefer()->i528 = 0;
         int64_t (*saved)() = SysIO::s_processorMicros;
         g_clockCalls = 0;
         SysIO::s_processorMicros = ClockPastAfterFirst;
         capHole(&l.tool);
         // The clock pointer is shared by the whole process, so the real one goes back right after
         // the run.
         SysIO::s_processorMicros = saved;
         EXPECT_EQ(g_clockCalls, 2);
       }},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultCapOptions();
    c.run();
  }
  DefaultCapOptions();
}

// A face joins the outline across a side they share: {0, 2, 3} runs from 0 to 2, face 0, 1, 2 has
// that side too, so 1 goes in between. In each row i is the position of a in the outline.
TEST(CapHole, JoinFaceIntoOutline) {
  const struct {
    const char* name;
    std::vector<int> outline;
    int a, b, c, i;
    int want;
    std::vector<int> after;
  } cases[] = {
      {"g 1: touches at a only", {0, 1, 2, 3}, 0, 5, 6, 0, 0, {0, 1, 2, 3}},
      {"g 2: b inserted after a", {0, 2, 3}, 0, 1, 2, 0, 1, {0, 1, 2, 3}},
      {"g 2: c inserted before a", {0, 5, 1}, 0, 1, 2, 0, 1, {2, 0, 5, 1}},
      {"g 3: the notch at c removed", {0, 2, 1, 5}, 0, 1, 2, 0, 1, {0, 1, 5}},
      {"g 3: a removed between its two edges", {1, 0, 2, 7}, 0, 1, 2, 1, 1, {1, 2, 7}},
      {"g 3: b removed across the wrap", {0, 5, 2, 1}, 0, 1, 2, 0, 1, {0, 5, 2}},
      {"g 4: closing removes two", {0, 2, 1, 1}, 0, 1, 2, 0, 1, {1, 1}},
      {"g over 4: used, nothing changes", {0, 2, 1}, 0, 1, 2, 0, 1, {0, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> o = c.outline;
    // The outline is changed in place and may gain a point, so the array needs room beyond size.
    // Entries past size are padding and are left out of the comparison.
    o.resize(o.size() + 3);
    int size = int(c.outline.size());
    EXPECT_EQ(joinFaceNpol(o.data(), &size, c.a, c.b, c.c, c.i), c.want);
    EXPECT_EQ(std::vector<int>(o.begin(), o.begin() + size), c.after);
  }
}

TEST(CapHole, AFanOverAFlatHexagonIsWrittenAsOnePolygon) {
  DefaultCapOptions();
  memhost::Host host;
  host.SetLayers(1, {1});
  std::vector<V3> pos;
  std::vector<st_GCoreVertex*> ids;
  for (int k = 0; k < 6; ++k) {
    pos.push_back(V3(std::cos(M_PI * k / 3), std::sin(M_PI * k / 3), 0));
    ids.push_back(host.AddPoint(pos.back().x, pos.back().y, 0));
  }
  OneLoop l(pos, Same(6, V3(0, 0, 1)), ids);
  memhost::Edit* edit = host.BeginEdit(HS_OPSEL_ALL, false);
  // faceToPlanarPoly takes no edit as an argument, so the global editm must point at the open edit
  // during the call, and it is cleared once that edit is done.
  editm = &edit->op;
  // Four triangles fanned from point 0 cover the six points. Each point has z = 0, so even a
  // tolerance of 0 lets them merge.
  st_faceT fan[4] = {{0, 1, 2, 0}, {0, 2, 3, 0}, {0, 3, 4, 0}, {0, 4, 5, 0}};
  int n = 4;
  faceToPlanarPoly(l.mh(), fan, &n, 0.0);
  edit->op.done(edit->op.state, 0, 0);
  editm = nullptr;
  const auto pols = host.LivePolygons();
  ASSERT_EQ(pols.size(), 1u);
  EXPECT_EQ(pols[0]->points.size(), 6u);
  EXPECT_EQ(std::string(pols[0]->surface), "Cap");
  EXPECT_EQ(host.Failures(), "");
}

}  // namespace cap_hole_test
