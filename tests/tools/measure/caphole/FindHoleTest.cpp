/*
 * Checks the search for a hole in a mesh against answers worked out independently of it. A layer
 * is seeded with points and polygons, then read into the global snapshot in elements, from which
 * the search builds the open edges in edges. One oracle counts the uses of each side straight from
 * the host's polygons, and a second one repeats the path walk as plain recursion and must match it
 * path for path. The order is fixed: seed, read, search, then compare, because the snapshot and
 * the edges are shared globals that the next layer fills anew.
 */
#include "tools/measure/caphole/FindHole.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "memhost/Host.h"
#include "mesh/repair/LegacyElements.h"

namespace find_hole_test {

using Id = st_GCoreVertex*;
using Side = std::pair<Id, Id>;

Side Undirected(Id a, Id b) { return a < b ? Side(a, b) : Side(b, a); }

// The oracle: undirected side uses over the host's live polygons; an open edge is used once.
struct SideUses {
  std::map<Side, int> uses;
  std::vector<Side> open;  // in polygon order, then side order, as stored
  // Takes two passes, because a side can be called open only after the sides of all polygons are
  // counted. Open sides keep the direction their polygon gives them, since the comparison with the
  // edges found is directed and ordered.
  explicit SideUses(memhost::Host& host) {
    auto pols = host.LivePolygons();
    for (const memhost::Polygon* p : pols)
      for (size_t k = 0; k < p->points.size(); ++k)
        ++uses[Undirected(p->points[k], p->points[(k + 1) % p->points.size()])];
    for (const memhost::Polygon* p : pols)
      for (size_t k = 0; k < p->points.size(); ++k) {
        Id a = p->points[k], b = p->points[(k + 1) % p->points.size()];
        if (uses[Undirected(a, b)] == 1) open.emplace_back(a, b);
      }
  }
  int Uses(Id a, Id b) const {
    auto it = uses.find(Undirected(a, b));
    return it == uses.end() ? 0 : it->second;
  }
};

// One layer of the stand-in, read into the snapshot in an edit of its own.
class CapHoleLayer {
 public:
  CapHoleLayer() { host.SetLayers(1, {1}); }
  // The snapshot goes first, then the edit is closed and the global pointer to it cleared, and the
  // host's failures are read last so that they cover the closing too. A layer that was never read
  // has no edit to close.
  ~CapHoleLayer() {
    freeEdges();
    freeElements();
    if (edit) edit->op.done(edit->op.state, 0, 0);
    editm = nullptr;
    EXPECT_EQ(host.Failures(), "");
  }
  // Call it once, after all points and polygons are in place. The edit stays open until the layer
  // is destroyed.
  void Read() {
    edit = host.BeginEdit(HS_OPSEL_ALL, false);
    editm = &edit->op;
    allocElements(0, 0, 0, 1, 0);
  }
  Id P(double x, double y, double z = 0) { return host.AddPoint(x, y, z); }
  void Pol(std::vector<Id> ids) { host.AddPolygon(HS_FACE, ids); }
  // Closed tetrahedron over a, b and two new points.
  void Tetra(Id a, Id b, double x, double y) {
    Id c = P(x, y + 1, 1), d = P(x + 1, y, 1);
    Pol({a, b, c});
    Pol({a, d, b});
    Pol({a, c, d});
    Pol({b, d, c});
  }
  memhost::Host host;
  memhost::Edit* edit = nullptr;
};

struct HoleCase {
  const char* name;
  // Seeds the layer; returns the hole expected, in order from its first point unless anyOrder.
  std::function<std::vector<Id>(CapHoleLayer&)> seed;
  // Even with this set, the first point is compared; only the order of the others is free.
  bool anyOrder = false;
  int wantEdges = -1;  // -1: as the oracle finds them
};

TEST(FindHole, FindsOneHoleByTheWalk) {
  const std::vector<HoleCase> cases = {
      {"closed cube",
       [](CapHoleLayer& t) {
         Id p[8];
         for (int i = 0; i < 8; ++i) p[i] = t.P(i & 1, (i >> 1) & 1, (i >> 2) & 1);
         t.Pol({p[0], p[2], p[3], p[1]});
         t.Pol({p[4], p[5], p[7], p[6]});
         t.Pol({p[0], p[1], p[5], p[4]});
         t.Pol({p[2], p[6], p[7], p[3]});
         t.Pol({p[0], p[4], p[6], p[2]});
         t.Pol({p[1], p[3], p[7], p[5]});
         return std::vector<Id>{};
       },
       false, 0},
      {"single quad",
       [](CapHoleLayer& t) {
         Id a = t.P(0, 0), b = t.P(1, 0), c = t.P(1, 1), d = t.P(0, 1);
         // Starts at b, though a was made first: the expected hole follows the side order of the
         // polygon, not the order of the points.
         t.Pol({b, c, d, a});
         return std::vector<Id>{b, c, d, a};
       }},
      {"tube: the ring of open edge 0",
       [](CapHoleLayer& t) {
         Id b[4], u[4];
         for (int k = 0; k < 4; ++k) {
           b[k] = t.P(k == 1 || k == 2, k >= 2, 0);
           u[k] = t.P(k == 1 || k == 2, k >= 2, 1);
         }
         // Leaves two open rings, one at each end. The first side of the first quad is b[0] to
         // b[1], so open edge 0 belongs to the bottom ring.
         for (int k = 0; k < 4; ++k) t.Pol({b[k], b[(k + 1) % 4], u[(k + 1) % 4], u[k]});
         return std::vector<Id>{b[0], b[1], b[2], b[3]};
       }},
      // A pentagon and a square touching at S: the square closes with a tail of two, 6 > 5.
      {"border touching itself",
       [](CapHoleLayer& t) {
         Id a0 = t.P(0, 0), a1 = t.P(2, 0), s = t.P(2, 2), a3 = t.P(1, 2.5), a4 = t.P(0, 2);
         Id b1 = t.P(3, 2), b2 = t.P(3, 3), b3 = t.P(2, 3);
         t.Pol({a0, a1, s, a3, a4});
         t.Pol({s, b1, b2, b3});
         return std::vector<Id>{a0, a1, s, a3, a4};
       }},
      {"fin on a tetrahedron: dead ends both ways",
       [](CapHoleLayer& t) {
         Id a = t.P(0, 0), b = t.P(1, 0);
         t.Tetra(a, b, 0, 0);
         // Side a-b has three uses, so the fin's other two sides are the only open edges. They
         // meet at the tip and end at a and b, where no other open edge goes on.
         t.Pol({a, b, t.P(0.5, -1, 0)});
         return std::vector<Id>{};
       },
       false, 2},
      // Y-A leads into the dead end A; back at Y two hole edges are left and both are appended.
      {"junction",
       [](CapHoleLayer& t) {
         Id g[4][4];
         for (int y = 0; y < 4; ++y)
           for (int x = 0; x < 4; ++x) g[y][x] = t.P(x, y);
         Id y = g[1][1], b = g[0][1];
         Id a = t.P(1, -1, 2);
         // Added first, so that its side from y to a is open edge 0 and the walk starts at y. The
         // tetrahedron below closes off a, which leaves that side without a continuation.
         t.Pol({y, a, b});
         for (int r = 0; r < 3; ++r)
           for (int c = 0; c < 3; ++c)
             if (r != 1 || c != 1) t.Pol({g[r][c], g[r][c + 1], g[r + 1][c + 1], g[r + 1][c]});
         t.Tetra(b, a, 5, 5);
         return std::vector<Id>{y, g[1][2], g[2][2], g[2][1]};
       },
       true},
      // 9998 triangles of a zigzag strip: one hole through all 10^4 points.
      {"zigzag strip",
       [](CapHoleLayer& t) {
         std::vector<Id> lo, hi;
         for (int i = 0; i < 5000; ++i) {
           lo.push_back(t.P(i, 0));
           hi.push_back(t.P(i + 0.5, 1));
         }
         for (int i = 0; i + 1 < 5000; ++i) {
           t.Pol({lo[i], lo[i + 1], hi[i]});
           t.Pol({lo[i + 1], hi[i + 1], hi[i]});
         }
         // Lists the points by row, not along the border, so this case compares them as a set.
         std::vector<Id> all = lo;
         all.insert(all.end(), hi.begin(), hi.end());
         return all;
       },
       true},
      // 3334 triangles meeting at their tips: every tip branches, nesting the walk deeply.
      {"chain of tips",
       [](CapHoleLayer& t) {
         Id v = t.P(0, 0), first = v, w0 = nullptr, v1 = nullptr;
         for (int i = 0; i < 3334; ++i) {
           Id w = t.P(2 * i + 1, 1 + (i & 1)), next = t.P(2 * i + 2, 0);
           t.Pol({v, w, next});
           if (i == 0) {
             w0 = w;
             v1 = next;
           }
           v = next;
         }
         return std::vector<Id>{first, w0, v1};
       }},
  };
  for (const HoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    CapHoleLayer t;
    const std::vector<Id> want = c.seed(t);
    t.Read();
    SideUses oracle(t.host);
    // Starts at an impossible count, so a search that finds nothing has to write the 0 itself.
    int n = -1;
    int* hole = findHole(&n);
    std::vector<Side> found;
    for (int k = 0; k < edges.edgCount; ++k)
      found.emplace_back(elements.pntIds[edges.edgPnts[k][0]], elements.pntIds[edges.edgPnts[k][1]]);
    EXPECT_TRUE(found == oracle.open);
    if (c.wantEdges >= 0) EXPECT_EQ(edges.edgCount, c.wantEdges);
    ASSERT_EQ(n, int(want.size()));
    EXPECT_EQ(hole == nullptr, want.empty());
    std::vector<Id> got;
    for (int k = 0; k < n; ++k) got.push_back(elements.pntIds[hole[k]]);
    if (n > 0) EXPECT_EQ(hole[n], 0);  // the spare entry
    // The caller owns the array and releases it with free.
    std::free(hole);
    // A closed cycle of open edges through no point twice.
    EXPECT_EQ(std::set<Id>(got.begin(), got.end()).size(), got.size());
    for (int k = 0; k < n; ++k) EXPECT_EQ(oracle.Uses(got[k], got[(k + 1) % n]), 1) << "side " << k;
    if (c.anyOrder) {
      EXPECT_EQ(std::set<Id>(got.begin(), got.end()), std::set<Id>(want.begin(), want.end()));
      if (n > 0) EXPECT_EQ(got[0], want[0]);
    } else {
      EXPECT_TRUE(got == want);
    }
  }
}

TEST(FindHole, PolygonCheckAndLongestEdge) {
  struct Case { const char* name; std::vector<std::vector<double>> pol; int ok; };
  for (const Case& c : {Case{"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1},
                        Case{"two points", {{0, 0, 0}, {1, 0, 0}}, 0},
                        Case{"last, first and second collinear", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}}, 0}}) {
    SCOPED_TRACE(c.name);
    CapHoleLayer t;
    std::vector<Id> ids;
    for (auto& p : c.pol) ids.push_back(t.P(p[0], p[1], p[2]));
    t.Pol(ids);
    t.Read();
    EXPECT_EQ(checkPolygonsOKforFindHole(), c.ok);
  }
  CapHoleLayer t;
  t.P(0, 0);
  t.P(3, 0);
  t.P(3, 4);
  t.Read();
  int loop[3] = {0, 1, 2};
  // The sides are 3 and 4 long and the closing one from (3, 4) back to (0, 0) is 5, so the result
  // shows that the closing side counts. A single point has no length.
  EXPECT_EQ(findLongestEdge(loop, 3), 5);
  EXPECT_EQ(findLongestEdge(loop, 1), 0);
}

// The walk as the recursion it stands for, written apart from the explicit stack.
void RefPush(st_Cesta* p, int pnt, int edg) {
  p->pnts = static_cast<int*>(std::realloc(p->pnts, sizeof(int) * size_t(p->count + 1)));
  p->edgs = static_cast<int*>(std::realloc(p->edgs, sizeof(int) * size_t(p->count + 1)));
  p->pnts[p->count] = pnt;
  p->edgs[p->count] = edg;
  p->room = ++p->count;
}

// Starts the path afresh with one point but keeps its buffers and its place in the list.
void RefReset(st_Cesta* p, int pnt, int edg) {
  p->count = p->state = p->loopStart = 0;
  RefPush(p, pnt, edg);
}

// Extends p until it ends: state 1 has come back to its first point, state 2 has met a later point
// of its own, held in loopStart, and state 3 has given up. At a junction the path splits, and
// copies are linked in behind. The return value is the last path written, after which the caller
// links its next copy. counter holds the number of paths and stops the walk at 1001. Edges in
// state 2 are spent and not entered again.
st_Cesta* RefSolve(st_Cesta* p, int* counter) {
  if (*counter >= 1001) {
    p->state = 3;
    return p;
  }
  bool dead = false;
  int* st = edges.edgState;
  for (;;) {
    const int last = p->pnts[p->count - 1], e = p->edgs[p->count - 1];
    const int n = edges.edgPnts[e][0] == last ? edges.edgPnts[e][1] : edges.edgPnts[e][0];
    if (n == p->pnts[0]) {
      p->state = 1;
      return p;
    }
    // Position 0 was dealt with just above, so the search stops at 1.
    for (int pos = p->count - 1; pos >= 1; --pos)
      if (p->pnts[pos] == n) {
        p->state = 2;
        p->loopStart = pos;
        return p;
      }
    const std::vector<int> list(edges.pntEdgs[n], edges.pntEdgs[n] + edges.pntEdgCount[n]);
    // Counts the unspent edges at n, including e while it is unspent: 2 then means one way on and
    // 1 a dead end. After a turn back e is already spent, so 2 means two ways on, and both are
    // appended, as in the junction case.
    int free = 0;
    for (int f : list) free += st[f] != 2 ? 1 : 0;
    if (free == 2) {
      for (int f : list)
        if (f != e && st[f] != 2) RefPush(p, n, f);
      continue;
    }
    if (free == 1) {
      if (!dead) {
        dead = true;
        // At the first dead end the path turns round: it starts again from n along the same edge,
        // which is now spent.
        RefReset(p, n, e);
        st[e] = 2;
        continue;
      }
      st[p->edgs[p->count - 1]] = 2;
      st_Cesta* cur = p;
      // After a second dead end each edge still in state 0 is tried as a new start. The state is
      // read afresh each time, since a nested walk may have spent edges further on. Whatever those
      // walks find, the last path ends in state 3.
      for (int i = 0; i < edges.edgCount; ++i)
        if (st[i] == 0) {
          RefReset(cur, edges.edgPnts[i][0], i);
          cur = RefSolve(cur, counter);
        }
      cur->state = 3;
      return cur;
    }
    // The -1 keeps the place of the edge, which each branch fills in. The template is copied
    // before the first branch runs, because that branch continues in p itself and changes it. With
    // two ways on, p takes the first and one copy the second, so counter rises by one.
    RefPush(p, n, -1);
    st_Cesta* tmpl = copycesta(p, nullptr);
    st_Cesta* tail = p;
    bool first = true;
    for (int f : list) {
      if (f == e || st[f] == 2) continue;
      st_Cesta* t = p;
      if (!first) {
        t = copycesta(tmpl, tail);
        ++*counter;
      }
      first = false;
      t->edgs[t->count - 1] = f;
      tail = RefSolve(t, counter);
    }
    freecesta(tmpl);
    return tail;
  }
}

using PathList = std::vector<std::vector<int>>;  // per path: state, loop start, points, edges

// Runs either version of the walk from one edge and flattens its paths for comparison, their order
// included. The edge states are not reset here, so the caller has to restore them between two runs
// that should agree.
PathList Walk(int start, st_Cesta* (*solve)(st_Cesta*, int*)) {
  st_Cesta* first = static_cast<st_Cesta*>(std::calloc(1, sizeof(st_Cesta)));
  RefPush(first, edges.edgPnts[start][0], start);
  int counter = 1;
  solve(first, &counter);
  PathList out;
  for (st_Cesta* p = first; p; p = p->next) {
    std::vector<int> r{p->state, p->loopStart};
    r.insert(r.end(), p->pnts, p->pnts + p->count);
    r.insert(r.end(), p->edgs, p->edgs + p->count);
    out.push_back(r);
  }
  freecesta(first);
  return out;
}

// Random triangles over a few points branch, dead-end and close in every way: from each start
// edge in turn, the paths and the edge states come out as the recursion gives them.
TEST(FindHole, WalkMatchesTheRecursion) {
  std::mt19937 rng(11);
  int branched = 0;
  for (int round = 0; round < 150; ++round) {
    CapHoleLayer t;
    std::vector<Id> p;
    for (int i = 0; i < 7; ++i) p.push_back(t.P(i % 3, i / 3, (i * 7) % 5));
    std::uniform_int_distribution<int> pick(0, 6);
    const int tris = 3 + round % 6;
    for (int k = 0; k < tris; ++k) {
      int a = pick(rng), b = pick(rng), c = pick(rng);
      // Triangles with a repeated corner are dropped, so a round may have fewer than tris.
      if (a == b || b == c || a == c) continue;
      t.Pol({p[size_t(a)], p[size_t(b)], p[size_t(c)]});
    }
    t.Read();
    AllocEdges();
    for (int j = 0; j < edges.edgCount; ++j) {
      const std::vector<int> before(edges.edgState, edges.edgState + edges.edgCount);
      const PathList got = Walk(j, solvecesta);
      const std::vector<int> after(edges.edgState, edges.edgState + edges.edgCount);
      // Both walks write the shared edge states, so the reference gets them back as they were
      // before the first. Its results then stay for the next start edge, which meets edges already
      // spent.
      std::copy(before.begin(), before.end(), edges.edgState);
      const PathList want = Walk(j, RefSolve);
      ASSERT_TRUE(got == want) << "round " << round << ", start edge " << j;
      ASSERT_TRUE(after == std::vector<int>(edges.edgState, edges.edgState + edges.edgCount)) << "round " << round;
      branched += got.size() > 1 ? 1 : 0;
    }
  }
  // Makes sure the rounds reached junctions; without them the order of the copied paths would go
  // untested.
  EXPECT_GT(branched, 0);
}

// The uncalled strip pass: a polygon with an open side leaves the snapshot and its points' lists.
TEST(FindHole, ClearNotVolumePolyTakesOutOpenPolygons) {
  CapHoleLayer t;
  Id a = t.P(0, 0), b = t.P(1, 0);
  t.Tetra(a, b, 0, 0);
  // Polygon 4, after the tetrahedron's four. It shares point a but no side, so all its sides are
  // open, while a has four polygons before the call.
  t.Pol({a, t.P(5, 5), t.P(6, 5)});
  t.Read();
  st_GCorePolygon** list = nullptr;
  EXPECT_EQ(clearNotVolumePoly(&list, 0), 1);
  EXPECT_EQ(list[0], t.host.LivePolygons()[4]->id);
  // The slot is emptied, not closed up, so the other polygons keep their indices.
  EXPECT_EQ(elements.polIds[4], nullptr);
  EXPECT_EQ(elements.pntPolCount[0], 3);  // a keeps its three tetrahedron faces
  for (int j = 0; j < 4; ++j) EXPECT_NE(elements.polIds[j], nullptr);
  std::free(list);
}

}  // namespace find_hole_test
