#include "geometry/IhToLwPolFnc.h"
#include "geometry/JoinIslandsFnc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "geometry/Points.h"
#include "math/CalcSurfNormFnc.h"
#include "math/IntervalArr.h"
#include "math/PlanarAxisFnc.h"

namespace ih_to_lw_pol_fnc_test {

namespace {

using Pol2 = Polygon2D<Points<double>, double>;
using Wrap = Pol2DIHWrap<double, Points<double>>;
using P2 = Vec2<double>;

// An island in the x-y plane built the way a mesh polygon builds it: the outline's planar form in
// its own frame, the holes in that frame and turned against it.
struct Island {
  Points<double> pts;
  DynamicArray<int> outlineIds;
  std::vector<std::unique_ptr<DynamicArray<int>>> holeIds;
  std::unique_ptr<Pol2> outline;
  Container<Pol2> holes;
  Wrap wrap;
  DynamicArray<HConnect<double>> connects;

  int Add(P2 p) { return pts.AddNewPoint(Vec3<double>(p.x, p.y, 0), 64); }

  void SetOutline(const std::vector<P2>& ps) {
    for (P2 p : ps) outlineIds.Add(Add(p), 16);
  }
  // Points already in the store are named by id (a touching hole), others are added.
  void AddHole(const std::vector<P2>& ps, std::map<int, int> shared = {}) {
    auto ids = std::make_unique<DynamicArray<int>>();
    for (int k = 0; k < int(ps.size()); ++k) ids->Add(shared.count(k) ? shared[k] : Add(ps[k]), 16);
    holeIds.push_back(std::move(ids));
  }
  bool Run(DynamicArray<int>& out, double tol = 1e-10) {
    outline = std::make_unique<Pol2>(pts, outlineIds, true, true, false, nullptr, false);
    for (auto& h : holeIds) {
      auto* hp = new Pol2(pts, *h, false, true, true, &outline->cs, outline->isAcw);
      holes.AddOwned(hp, 4);
    }
    wrap.pnts = &pts;
    wrap.outline = outline.get();
    wrap.holes = &holes;
    CalcSurfNormFnc(wrap.norm, pts.Pos(outlineIds.items[0]), pts.Pos(outlineIds.items[1]),
                    pts.Pos(outlineIds.items[outlineIds.count - 1]));
    return IhToLwPolFnc(out, connects, wrap, tol);
  }
  P2 At(int id) const { return P2(pts.Pos(id).x, pts.Pos(id).y); }
};

std::vector<int> Vec(const DynamicArray<int>& a) { return std::vector<int>(a.items, a.items + a.count); }

std::vector<P2> Square(double x0, double y0, double s, bool acw) {
  std::vector<P2> v = {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}};
  if (!acw) std::swap(v[1], v[3]);
  return v;
}

// Rotation of the hole's ids starting at b, as the walk lists them.
std::vector<int> HoleFrom(const DynamicArray<int>& h, int b) {
  std::vector<int> v;
  for (int k = 0; k < h.count; ++k) v.push_back(h.items[(b + k) % h.count]);
  return v;
}

TEST(IhToLwPolFnc, NoHolesGivesTheOutline) {
  Island is;
  is.SetOutline(Square(0, 0, 10, true));
  DynamicArray<int> out;
  ASSERT_TRUE(is.Run(out));
  EXPECT_EQ(Vec(out), Vec(is.outlineIds));
}

// The one hole bridged from the outline's third corner (index 2): the loop runs 0, 1, 2, round
// the hole from its joint and back, 2, 3, then the outline's tail.
void ExpectBridgedAtThirdCorner(const Island& is, const DynamicArray<int>& out, std::initializer_list<int> tail) {
  const HConnect<double>& c = is.connects.items[0];
  ASSERT_EQ(c.loopA, 0);
  ASSERT_EQ(c.vertA, 2);
  const DynamicArray<int>& h = *is.holes.items[0]->indices;
  std::vector<int> want = {0, 1, 2};
  for (int id : HoleFrom(h, c.vertB)) want.push_back(id);
  for (int id : {h.items[c.vertB], 2, 3}) want.push_back(id);
  want.insert(want.end(), tail);
  EXPECT_EQ(Vec(out), want);
}

TEST(IhToLwPolFnc, BridgeFromTheThirdOutlineVertex) {
  Island is;
  is.SetOutline(Square(0, 0, 10, true));
  is.AddHole(Square(7, 7, 2, true));
  DynamicArray<int> out;
  ASSERT_TRUE(is.Run(out));
  const HConnect<double>& c = is.connects.items[0];
  ExpectBridgedAtThirdCorner(is, out, {});
  EXPECT_EQ(is.At(is.holes.items[0]->indices->items[c.vertB]), P2(9, 9));
  EXPECT_EQ(c.flags & 12, 12);  // walked there and back
}

TEST(IhToLwPolFnc, BridgeFromTheFirstOutlineVertex) {
  Island is;
  is.SetOutline(Square(0, 0, 10, true));
  is.AddHole(Square(1, 1, 2, false));
  DynamicArray<int> out;
  ASSERT_TRUE(is.Run(out));
  const HConnect<double>& c = is.connects.items[0];
  ASSERT_EQ(c.vertA, 0);
  const DynamicArray<int>& h = *is.holes.items[0]->indices;
  std::vector<int> want = {0, 1, 2, 3, 0};
  for (int id : HoleFrom(h, c.vertB)) want.push_back(id);
  want.push_back(h.items[c.vertB]);
  EXPECT_EQ(Vec(out), want);
}

TEST(IhToLwPolFnc, TouchingHoleHasASingularBridge) {
  Island is;
  is.SetOutline(Square(0, 0, 10, true));
  // A triangle hole touching outline vertex 2 at (10, 10).
  is.AddHole({{10, 10}, {6, 8}, {8, 6}}, {{0, is.outlineIds.items[2]}});
  DynamicArray<int> out;
  ASSERT_TRUE(is.Run(out));
  EXPECT_EQ(is.connects.items[0].length, 0.0);
  EXPECT_TRUE(is.connects.items[0].IsSingular(is.wrap));
  int shared = is.outlineIds.items[2], times = 0;
  for (int id : Vec(out)) times += id == shared;
  EXPECT_EQ(times, 2);
  EXPECT_EQ(out.count, 4 + 3 - 1 + 1);
}

// The C-shaped hole A walls in hole B on every side a straight bridge from the outline could take.
TEST(IhToLwPolFnc, HoleBridgedThroughAnotherHole) {
  Island is;
  is.SetOutline(Square(0, 0, 10, true));
  is.AddHole({{3, 3}, {7, 3}, {7, 4.8}, {6, 4.8}, {6, 4}, {4, 4}, {4, 6}, {6, 6}, {6, 5.2}, {7, 5.2}, {7, 7}, {3, 7}});
  is.AddHole(Square(4.5, 4.5, 1, true));
  DynamicArray<int> out;
  ASSERT_TRUE(is.Run(out));
  EXPECT_EQ(is.connects.items[0].loopA, 0);
  EXPECT_EQ(is.connects.items[1].loopA, 1);
  EXPECT_EQ(out.count, 4 + 12 + 4 + 4);
  // The loop enters B from A: B's entry point follows a point of A.
  int bEntry = is.holes.items[1]->indices->items[is.connects.items[1].vertB];
  int aExit = is.holes.items[0]->indices->items[is.connects.items[1].vertA];
  bool found = false;
  for (int i = 0; i + 1 < out.count; ++i) found |= out.items[i] == aExit && out.items[i + 1] == bEntry;
  EXPECT_TRUE(found);
}

// An outline that passes its first point twice (a square with a hole already bridged in at that
// corner) and a new hole bridged in after its first corner: the loop keeps the outline's whole
// tail, the first hole too.
TEST(IhToLwPolFnc, OutlineThroughItsFirstPointTwiceKeepsItsTail) {
  Island is;
  for (P2 p : {P2(0, 0), P2(10, 0), P2(10, 10), P2(0, 10), P2(1, 1), P2(1, 3), P2(3, 3), P2(3, 1)}) is.Add(p);
  for (int id : {0, 1, 2, 3, 0, 4, 5, 6, 7, 4}) is.outlineIds.Add(id, 16);
  is.AddHole(Square(7, 7, 2, true));
  DynamicArray<int> out;
  ASSERT_TRUE(is.Run(out));
  ExpectBridgedAtThirdCorner(is, out, {0, 4, 5, 6, 7, 4});
}

TEST(JoinIslandsFnc, SplicesAtTheSharedPoint) {
  DynamicArray<int> out, loopArr, other;
  for (int i : {1, 2, 3, 4}) out.Add(i, 8);
  for (int i : {9, 5, 3, 6, 9}) loopArr.Add(i, 8);
  Interval1D run(1, 3);
  JoinIslandsFnc(out, IntervalArr<int>(run, loopArr));
  EXPECT_EQ(Vec(out), (std::vector<int>{1, 2, 3, 6, 5, 3, 4}));
  DynamicArray<int> empty;
  JoinIslandsFnc(empty, IntervalArr<int>(run, loopArr));
  EXPECT_EQ(Vec(empty), (std::vector<int>{5, 3, 6}));
  for (int i : {7, 8}) other.Add(i, 8);
  Interval1D apart(0, 2);
  JoinIslandsFnc(out, IntervalArr<int>(apart, other));
  EXPECT_EQ(out.count, 7);
}

double Area(const std::vector<P2>& ps) {
  double a = 0;
  for (size_t i = 0; i < ps.size(); ++i) {
    const P2 &p = ps[i], &q = ps[(i + 1) % ps.size()];
    a += p.x * q.y - p.y * q.x;
  }
  return 0.5 * a;
}

// Random outlines with grid-placed convex holes, holes listed turning against the outline.
TEST(IhToLwPolFnc, RandomIslandsGiveOneCleanLoop) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(0, 1);
  int failed = 0, runs = 0;
  for (int iter = 0; iter < 150; ++iter) {
    Island is;
    // A star-shaped outline around (50, 50) that keeps the grid cells 20..80 inside.
    std::vector<P2> outline;
    int no = 5 + int(u(rng) * 20);
    for (int k = 0; k < no; ++k) {
      double a = 2 * M_PI * (k + 0.5 * u(rng)) / no, r = 45 + 20 * u(rng);
      outline.push_back(P2(50 + r * std::cos(a), 50 + r * std::sin(a)));
    }
    is.SetOutline(outline);
    std::vector<std::vector<P2>> holes;
    for (int gx = 0; gx < 6; ++gx)
      for (int gy = 0; gy < 6; ++gy) {
        if (u(rng) < 0.4) continue;
        double cx = 22 + gx * 11 + 2 * u(rng), cy = 22 + gy * 11 + 2 * u(rng), r = 1 + 3.5 * u(rng);
        int nh = 3 + int(u(rng) * 8);
        std::vector<P2> h;
        for (int k = 0; k < nh; ++k) {  // star-shaped, often not convex
          double a = -2 * M_PI * (k + 0.5 * u(rng)) / nh, rk = r * (0.4 + 0.6 * u(rng));
          h.push_back(P2(cx + rk * std::cos(a), cy + rk * std::sin(a)));
        }
        holes.push_back(h);
        is.AddHole(h);
      }
    DynamicArray<int> out;
    ++runs;
    if (!is.Run(out)) {
      ++failed;
      continue;
    }
    // One loop over every vertex: outline and holes, each bridge end twice.
    int total = no;
    for (auto& h : holes) total += int(h.size());
    EXPECT_EQ(out.count, total + 2 * int(holes.size()));
    std::set<int> seen(out.items, out.items + out.count);
    EXPECT_EQ(int(seen.size()), total);
    // Steps of the loop that are no loop edge are bridges; none crosses an edge of the island.
    std::set<std::pair<int, int>> edges;
    auto addLoop = [&](const DynamicArray<int>& ids) {
      for (int k = 0; k < ids.count; ++k) {
        int a = ids.items[k], b = ids.items[(k + 1) % ids.count];
        edges.insert({a, b});
        edges.insert({b, a});
      }
    };
    addLoop(is.outlineIds);
    for (auto& h : is.holeIds) addLoop(*h);
    for (int i = 0; i < out.count; ++i) {
      int a = out.items[i], b = out.items[(i + 1) % out.count];
      if (edges.count({a, b})) continue;
      for (auto [e0, e1] : edges) {
        if (e0 == a || e0 == b || e1 == a || e1 == b) continue;
        EXPECT_FALSE(intersectOpenEdges(is.At(a), is.At(b), is.At(e0), is.At(e1)));
      }
    }
    std::vector<P2> loop;
    for (int id : Vec(out)) loop.push_back(is.At(id));
    double want = std::fabs(Area(outline));
    for (auto& h : holes) want -= std::fabs(Area(h));
    EXPECT_NEAR(std::fabs(Area(loop)), want, 1e-7 * want);
  }
  // A false result (some hole found no free bridge) is allowed; it must stay the exception.
  std::printf("hole bridging: %d of %d random islands without a full set of bridges\n", failed, runs);
  EXPECT_LT(failed * 10, runs);
}

TEST(IhToLwPolFnc, SurfaceIslandOverPointReferences) {
  Points<double> store;
  PolygonIsland<double> island(store);
  store.AddNewPoint(Vec3<double>(9, 9, 9), 8);  // a point of no loop
  const double xy[][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {7, 7}, {7, 9}, {9, 9}, {9, 7}};
  for (auto& p : xy) store.AddNewPoint(Vec3<double>(p[0], 5, p[1]), 8);  // standing in the x-z plane
  island.loops.Add(Interval1D(0, 4), 2);
  island.loops.Add(Interval1D(4, 4), 2);
  island.cps.Alloc(8);
  for (int i = 0; i < 8; ++i) {
    island.cps[i].pntId = i + 1;
    island.cps[i].pos = store.Pos(i + 1);
  }
  DynamicArray<HConnect<double>> con;
  DynamicArray<int> out;
  ASSERT_TRUE(IhToLwPolFnc(out, con, island, 1e-10));
  // The bridge joins outline point 3 (10, 10) and hole point 7 (9, 9).
  EXPECT_EQ(Vec(out), (std::vector<int>{1, 2, 3, 7, 8, 5, 6, 7, 3, 4}));
}

TEST(IhToLwPolFnc, FloatTwinOverPositions) {
  VectorArray<Vec3<float>, float> pos;
  DynamicArray<int> o, h;
  for (P2 p : Square(0, 0, 10, true)) {
    o.Add(pos.count, 4);
    pos.Add(Vec3<float>(float(p.x), float(p.y), 0), 8);
  }
  for (P2 p : Square(4, 4, 2, true)) {
    h.Add(pos.count, 4);
    pos.Add(Vec3<float>(float(p.x), float(p.y), 0), 8);
  }
  using PF = Polygon2D<VectorArray<Vec3<float>, float>, float>;
  PF outline(pos, o, true, true, false, nullptr, false);
  Container<PF> holes;
  holes.AddOwned(new PF(pos, h, false, true, true, &outline.cs, outline.isAcw), 1);
  Pol2DIHWrap<float, VectorArray<Vec3<float>, float>> w{&pos, &outline, &holes, Vec3<float>(0, 0, 1)};
  DynamicArray<HConnect<float>> con;
  DynamicArray<int> out;
  ASSERT_TRUE(IhToLwPolFnc(out, con, w, 1e-5f));
  EXPECT_EQ(out.count, 10);
}

}  // namespace

namespace {

// The bridging steps exactly as the algorithm states them, one nearest-hole search and one full
// crossing test per try, on the island brought to unit size at its working tolerance, the records
// brought back: the oracle for the faster searches of IhToLwPolFnc.
template <class W>
void LiteralBridgesOf(DynamicArray<HConnect<double>>& con, const W& w, double tol);

void LiteralBridges(DynamicArray<HConnect<double>>& con, const Wrap& w, double tol) {
  double extent = 0, bound = 0;
  ihtolwpol_detail::IslandExtent(w, extent, bound);
  const double scale = extent > 0 && std::isfinite(extent) ? std::ldexp(1.0, -std::ilogb(extent)) : 1.0;
  const IhScaledIsland<double, const Wrap> unit{w, scale};
  LiteralBridgesOf(con, unit, IhIslandTolFnc(tol, extent, bound) * scale);
  for (int j = 0; j < con.count; ++j) {
    HConnect<double>& c = con.items[j];
    c.centre = c.centre * (1 / scale);
    c.radius /= scale;
    c.radiusSq /= scale * scale;
    if (c.HasBridge()) c.length /= scale;
  }
}

template <class W>
void LiteralBridgesOf(DynamicArray<HConnect<double>>& con, const W& w, double tol) {
  using HC = HConnect<double>;
  using View = IhIslandView<W>;
  const int H = View::LoopCount(w) - 1;
  con.count = 0;
  EXPECT_TRUE(con.ReAlloc(H));
  for (int j = 0; j < H; ++j) {
    HC& c = con.items[j];
    c = HC();
    BBox2D<double> b;
    for (int v = 0; v < View::VertCount(w, j + 1); ++v) {
      if (v == 0)
        b.Set2Pnt(View::Pos2d(w, j + 1, 0), View::Pos2d(w, j + 1, 0));
      else
        b.AddPnt(View::Pos2d(w, j + 1, v));
    }
    c.centre = P2((b.min.x + b.max.x) * 0.5, (b.min.y + b.max.y) * 0.5);
    c.radiusSq = (c.centre - b.min).LengthSq();
    c.radius = std::sqrt(c.radiusSq);
  }
  auto fromLoop = [&](int loop) {
    for (int e = 0; e < View::VertCount(w, loop); ++e) {
      const int f = View::PntId(w, loop, e);
      if (HC::IsConnectedPnt(con, f, w)) continue;
      const P2 P = View::Pos2d(w, loop, e);
      for (int j = 0; j < H; ++j) con.items[j].flags &= ~HC::kChecked;
      for (int h = HC::FindNearestUncheckedHoleBB(con, loop, P); h >= 0;
           h = HC::FindNearestUncheckedHoleBB(con, loop, P)) {
        HC& rec = con.items[h];
        rec.flags |= HC::kChecked;
        int o = -1;
        double d = 0;
        for (int v = 0; v < View::VertCount(w, h + 1); ++v) {
          const double dv = (View::Pos2d(w, h + 1, v) - P).Length();
          if (o < 0 || dv < d) {
            o = v;
            d = dv;
          }
        }
        if (rec.HasBridge() && !(d < rec.length)) continue;
        const int u = View::PntId(w, h + 1, o);
        if (HC::IsConnectedPnt(con, u, w)) continue;
        if (IhToLwPol_IsEdgeABIntersectPolFnc(w, con, f, u, P, View::Pos2d(w, h + 1, o), d, tol)) continue;
        rec.length = d;
        rec.loopA = loop;
        rec.vertA = e;
        rec.loopB = h + 1;
        rec.vertB = o;
        break;
      }
    }
  };
  fromLoop(0);
  for (int round = 0; round < H; ++round) {
    int k = -1;
    for (int j = 0; j < H && k < 0; ++j)
      if (con.items[j].HasBridge() && !(con.items[j].flags & HC::kProcessed)) k = j;
    if (k < 0) break;
    con.items[k].flags |= HC::kProcessed;
    fromLoop(k + 1);
  }
}

// The walk exactly as the algorithm states it, one scan of every record per step, over bridges
// that con already holds (its walk marks cleared first).
bool LiteralWalk(DynamicArray<int>& out, DynamicArray<HConnect<double>> con, const Wrap& w) {
  using HC = HConnect<double>;
  using View = IhIslandView<Wrap>;
  const int H = con.count;
  if (H == 0) {
    for (int v = 0; v < View::VertCount(w, 0); ++v) out.Add(View::PntId(w, 0, v), 16);
    return true;
  }
  for (int j = 0; j < H; ++j) con.items[j].flags &= ~(HC::kWalkedOnce | HC::kWalkedTwice);
  IhPntI pos;
  bool walkedOnce = false;
  for (int step = 0; step < 2 * H; ++step) {
    const int r = HC::FindNext(con, pos, w);
    if (r < 0) return false;
    HC& c = con.items[r];
    const bool first = !(c.flags & HC::kWalkedOnce);
    const int end = first ? c.vertA : c.vertB;
    const IhPntI next = first ? IhPntI{c.loopB, c.vertB} : IhPntI{c.loopA, c.vertA};
    c.flags |= first ? HC::kWalkedOnce : HC::kWalkedTwice;
    bool walk = true;
    if (pos.loop == 0 && pos.vert == end) {
      walk = !walkedOnce;
      walkedOnce = true;
    }
    if (walk) {
      const int n = View::VertCount(w, pos.loop);
      int m = pos.vert;
      do {
        out.Add(View::PntId(w, pos.loop, m), 16);
        m = (m + 1) % n;
      } while (m != end);
      if (!c.IsSingular(w)) out.Add(View::PntId(w, pos.loop, end), 16);
    }
    pos = next;
  }
  for (int k = pos.vert; k < View::VertCount(w, 0); ++k) {
    const int id = View::PntId(w, 0, k);
    if (out.count > 0 && id == out.items[0]) break;
    out.Add(id, 16);
  }
  View::AlignLoop(w, out);
  return true;
}

// A random island: a star-shaped outline around a jittered side x side grid of star-shaped,
// often not convex holes, some cells left empty; large holes have up to 82 vertices.
void RandomIsland(Island& is, std::mt19937& rng, int side, bool large = false) {
  std::uniform_real_distribution<double> u(0, 1);
  const double span = 11.0 * side, c0 = 50 - span / 2;
  std::vector<P2> outline;
  const int no = 5 + int(u(rng) * 20);
  for (int k = 0; k < no; ++k) {
    const double a = 2 * M_PI * (k + 0.5 * u(rng)) / no, r = span * 0.75 + 0.3 * span * u(rng);
    outline.push_back(P2(50 + r * std::cos(a), 50 + r * std::sin(a)));
  }
  is.SetOutline(outline);
  for (int gx = 0; gx < side; ++gx)
    for (int gy = 0; gy < side; ++gy) {
      if (u(rng) < 0.4) continue;
      const double cx = c0 + gx * 11 + 2 * u(rng), cy = c0 + gy * 11 + 2 * u(rng), r = 1 + 3.5 * u(rng);
      const int nh = 3 + int(u(rng) * (large ? 80 : 8));
      std::vector<P2> h;
      for (int k = 0; k < nh; ++k) {
        const double a = -2 * M_PI * (k + 0.5 * u(rng)) / nh, rk = r * (0.4 + 0.6 * u(rng));
        h.push_back(P2(cx + rk * std::cos(a), cy + rk * std::sin(a)));
      }
      is.AddHole(h);
    }
}

// FNV-1a over the bridge records (flags included) and the loop.
uint64_t BridgeHash(const DynamicArray<HConnect<double>>& con, const DynamicArray<int>& out, bool ok) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) {
    for (int b = 0; b < 8; ++b) {
      h ^= (v >> (8 * b)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  mix(ok);
  for (int j = 0; j < con.count; ++j) {
    const HConnect<double>& c = con.items[j];
    double len = c.length;
    uint64_t bits;
    std::memcpy(&bits, &len, 8);
    for (uint64_t v : {uint64_t(c.flags), uint64_t(c.loopA), uint64_t(c.vertA), uint64_t(c.loopB), uint64_t(c.vertB), bits})
      mix(v);
  }
  for (int k = 0; k < out.count; ++k) mix(uint64_t(out.items[k]));
  return h;
}

// Runs the island and holds its bridges, search marks and loop to the literal search's.
::testing::AssertionResult MatchesLiteral(Island& is, bool* bridged = nullptr) {
  DynamicArray<int> out;
  const bool ok = is.Run(out);
  if (bridged) *bridged = ok;
  DynamicArray<HConnect<double>> want;
  LiteralBridges(want, is.wrap, 1e-10);
  DynamicArray<int> wantOut;
  if (ok != LiteralWalk(wantOut, want, is.wrap)) return ::testing::AssertionFailure() << "walk " << ok;
  if (ok && Vec(out) != Vec(wantOut)) return ::testing::AssertionFailure() << "loop";
  if (is.connects.count != want.count) return ::testing::AssertionFailure() << "records";
  for (int j = 0; j < want.count; ++j) {
    const HConnect<double>&a = is.connects.items[j], &b = want.items[j];
    // The walk adds its own marks; the search marks must agree.
    if (a.loopA != b.loopA || a.vertA != b.vertA || a.loopB != b.loopB || a.vertB != b.vertB ||
        a.length != b.length || (a.flags & 3) != (b.flags & 3))
      return ::testing::AssertionFailure() << "hole " << j;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(IhToLwPolFnc, BridgesAreThoseOfTheLiteralSearch) {
  std::mt19937 rng(31);
  int islands = 0, holes = 0;
  for (int iter = 0; iter < 300; ++iter) {
    Island is;
    // Every sixth island has few, large holes: their nearest vertices come from a tree.
    const bool large = iter % 6 == 5;
    RandomIsland(is, rng, large ? 2 + (iter / 6) % 2 : 2 + iter % 6, large);
    ASSERT_TRUE(MatchesLiteral(is)) << "island " << iter;
    ++islands;
    holes += is.connects.count;
  }
  EXPECT_EQ(islands, 300);
  EXPECT_GT(holes, 2000);
}

// A NaN corner (a curve sampled badly upstream) must not reach a grid as an int, nor change a
// bridge: alone (a few crossing questions, asked edge by edge) and among a grid of holes (enough
// questions for the edges' grid to be built).
TEST(IhToLwPolFnc, NaNHoleCornerKeepsTheLiteralBridges) {
  for (const int side : {0, 6}) {
    Island is;
    is.SetOutline(Square(0, 0, 10 + 10 * side, true));
    is.AddHole({{2, 2}, {std::nan(""), 3}, {3, 4}});
    for (int h = 0; h < side * side; ++h) is.AddHole(Square(8 + 10 * (h % side), 8 + 10 * (h / side), 4, false));
    DynamicArray<int> out;
    is.Run(out);
    for (int id : Vec(out)) EXPECT_TRUE(id >= 0 && id < is.pts.Count()) << side;
    EXPECT_TRUE(MatchesLiteral(is)) << side;
  }
}

// Searches that go on past many blocked holes: on grids of square holes whose corners line up
// (bridges blocked by touching corners), turned or far from the origin (where the rounding of the
// crossing test nears the tolerance), with some holes a few rounding steps off their row (next
// to corners exactly in line), on a checkerboard of holes that share their corners, on dense
// random islands, on islands away from the origin and on a row of holes in a thin triangle whose
// frame runs along its long edge, bridges, marks and loop stay those of the literal search.
TEST(IhToLwPolFnc, LongSearchesKeepTheLiteralBridges) {
  struct Row {
    const char* name;
    int side;      // grid side; 0: a random island
    double shift;  // added to every coordinate
    unsigned seed;
    double turn = 0;        // grid turned by this angle about the origin
    bool checker = false;   // grid holes on the black cells only, sharing their corner points
    double nudge = 0;       // every third hole moved up by this much
    int row = 0;            // holes in a row in a thin triangle
  };
  const Row rows[] = {{"square grid", 9, 0, 0},
                      {"larger square grid", 13, 0, 0},
                      {"turned square grid", 12, 0, 0, 0.5},
                      {"square grid far away", 10, 2500, 0},
                      {"square grid farther away", 10, 1e6, 0},
                      {"square grid, some holes off their row", 11, 0, 0, 0, false, 4e-14},
                      {"square grid, some holes one step off their row", 11, 0, 0, 0, false, 1e-14},
                      {"checkerboard of touching holes", 10, 0, 0, 0, true},
                      {"random", 0, 0, 5},
                      {"random", 0, 0, 6},
                      {"random far away", 0, 4000, 7},
                      {"random, all shifted", 0, -30, 8},
                      {"row in a thin triangle", 0, 0, 0, 0, false, 0, 60}};
  for (const Row& row : rows) {
    Island is;
    if (row.row > 0) {
      is.SetOutline({P2(0, 0), P2(6.0 * row.row, 3), P2(0, 3)});
      for (int h = 0; h < row.row; ++h)
        is.AddHole({P2(2 * h + 0.5, 1), P2(2 * h + 0.5, 2), P2(2 * h + 1.5, 2), P2(2 * h + 1.5, 1)});
    } else if (row.side > 0) {
      const double c = std::cos(row.turn), sn = std::sin(row.turn);
      auto at = [&](double x, double y) { return P2(c * x - sn * y + row.shift, sn * x + c * y + row.shift); };
      const double step = row.checker ? 4 : 10, size = step * row.side + 20;
      is.SetOutline({at(0, 0), at(size, 0), at(size, size), at(0, size)});
      std::map<std::pair<int, int>, int> corner;  // lattice corner ids of the checkerboard
      auto id = [&](int i, int j) {
        auto it = corner.find({i, j});
        if (it != corner.end()) return it->second;
        return corner[{i, j}] = is.Add(at(10 + step * i, 10 + step * j));
      };
      for (int h = 0; h < row.side * row.side; ++h) {
        const int i = h % row.side, j = h / row.side;
        if (row.checker && (i + j) % 2) continue;
        const double x = 10 + step * i, y = 10 + step * j + (h % 3 == 2 ? row.nudge : 0);
        const std::vector<P2> sq = {at(x, y), at(x, y + 4), at(x + 4, y + 4), at(x + 4, y)};
        if (row.checker)
          is.AddHole(sq, {{0, id(i, j)}, {1, id(i, j + 1)}, {2, id(i + 1, j + 1)}, {3, id(i + 1, j)}});
        else
          is.AddHole(sq);
      }
    } else {
      std::mt19937 rng(row.seed);
      Island raw;
      RandomIsland(raw, rng, 10);
      auto moved = [&](const DynamicArray<int>& ids) {
        std::vector<P2> ps;
        for (int k = 0; k < ids.count; ++k) ps.push_back(raw.At(ids.items[k]) + P2(row.shift, row.shift));
        return ps;
      };
      is.SetOutline(moved(raw.outlineIds));
      for (const auto& h : raw.holeIds) is.AddHole(moved(*h));
    }
    EXPECT_TRUE(MatchesLiteral(is)) << row.name;
  }
}

// What the search's shield hides from a vertex, as a point or as a hole's box (also its box along
// the holes' edges), the full crossing test blocks. Grids whose corners lie exactly in line with
// the searching vertices (where the shield takes axis directions as exact), some holes a few
// rounding steps off their row, holes of unequal heights on one line, a random island, and a row
// of holes in a thin triangle whose frame runs along its long edge (corners in line with the
// searching vertices in directions that round), at two tolerances.
TEST(IhToLwPolFnc, WhatTheShieldHidesIsBlocked) {
  using View = IhIslandView<Wrap>;
  struct Row {
    const char* name;
    int side;      // grid side; 0: a random island
    double nudge;  // every third hole moved up by this much
    bool heights;  // hole heights 2 to 5, bottoms on one line
    int row = 0;   // holes in a row in a thin triangle
    double tol = 1e-10;
  };
  const Row rows[] = {{"square grid", 6, 0, false},
                      {"square grid, some holes off their row", 6, 4e-14, false},
                      {"unequal heights on one line", 6, 0, true},
                      {"random", 0, 0, false},
                      {"row in a thin triangle", 0, 0, false, 40},
                      {"row in a thin triangle, wider tolerance", 0, 0, false, 40, 1e-7}};
  // The shield fed every edge, and fed whole loops as the search feeds it (a loop P is not on gives
  // only the edges that face P).
  int hidden[2] = {0, 0}, boxes[2] = {0, 0}, turnedBoxes = 0;
  for (const Row& row : rows) {
    Island is;
    const double tol = row.tol;
    if (row.row > 0) {
      const double w = 6.0 * row.row;
      is.SetOutline({P2(0, 0), P2(w, 3), P2(0, 3)});
      for (int h = 0; h < row.row; ++h)
        is.AddHole({P2(2 * h + 0.5, 1), P2(2 * h + 0.5, 2), P2(2 * h + 1.5, 2), P2(2 * h + 1.5, 1)});
    } else if (row.side > 0) {
      const double size = 10.0 * row.side + 20;
      // Outline corners and midpoints on the lines of the holes' edges.
      is.SetOutline({P2(0, 0), P2(size / 2, 0), P2(size, 0), P2(size, 10), P2(size, size), P2(0, size), P2(0, 14)});
      for (int h = 0; h < row.side * row.side; ++h) {
        const double x = 10 + 10.0 * (h % row.side), y = 10 + 10.0 * (h / row.side) + (h % 3 == 2 ? row.nudge : 0);
        const double top = row.heights ? 2 + h % 4 : 4;
        is.AddHole({P2(x, y), P2(x, y + top), P2(x + 4, y + top), P2(x + 4, y)});
      }
    } else {
      std::mt19937 rng(12);
      RandomIsland(is, rng, 6);
    }
    DynamicArray<int> out;
    is.Run(out, tol);
    const Wrap& w = is.wrap;
    ihtolwpol_detail::EdgeGrid<double> grid;
    grid.Build(w);
    ihtolwpol_detail::BridgeSearch<double, Wrap> bs(is.connects, w, grid, tol);
    ASSERT_TRUE(bs.shieldOn) << row.name;
    if (row.row > 0) ASSERT_TRUE(bs.turned) << row.name;
    DynamicArray<HConnect<double>> none;
    auto blocked = [&](int idP, const P2& P, int l, int v) {
      const P2 Q = View::Pos2d(w, l, v);
      return IhToLwPol_IsEdgeABIntersectPolFnc(w, none, idP, View::PntId(w, l, v), P, Q, (Q - P).Length(), tol);
    };
    for (const int byLoops : {0, 1}) {
      for (int lp = 0; lp < View::LoopCount(w); ++lp)
        for (int vp = 0; vp < View::VertCount(w, lp); ++vp) {
          const int idP = View::PntId(w, lp, vp);
          const P2 P = View::Pos2d(w, lp, vp);
          ++bs.search;
          bs.ShieldStart(P, idP, lp);
          if (byLoops)
            for (int l = 0; l < View::LoopCount(w); ++l) bs.ShieldLoop(l, bs.loopStart.items[l]);
          else
            for (int k = 0; k < grid.edges.count; ++k) bs.ShieldEdge(k);
          // Holes' boxes (v = -1) and vertices asked nearest first, the shield grown up to each as
          // the search grows it.
          std::vector<std::tuple<double, int, int>> asks;
          for (int h = 0; h + 1 < View::LoopCount(w); ++h) {
            if (h + 1 == lp) continue;
            const P2 &lo = bs.holeLo.items[h], &hi = bs.holeHi.items[h];
            const double dx = std::max({lo.x - P.x, 0.0, P.x - hi.x});
            const double dy = std::max({lo.y - P.y, 0.0, P.y - hi.y});
            asks.emplace_back(std::sqrt(dx * dx + dy * dy), h, -1);
            for (int v = 0; v < View::VertCount(w, h + 1); ++v)
              asks.emplace_back((View::Pos2d(w, h + 1, v) - P).Length(), h, v);
          }
          std::sort(asks.begin(), asks.end());
          for (const auto& [d, h, v] : asks) {
            bs.ShieldAdvance(d);
            if (v < 0) {
              const bool turned = bs.turned && bs.ShieldHidesTurnedBox(bs.holeTLo.items[h], bs.holeTHi.items[h]);
              turnedBoxes += turned;
              if (!bs.ShieldHidesBox(bs.holeLo.items[h], bs.holeHi.items[h]) && !turned) continue;
              ++boxes[byLoops];
              for (int u = 0; u < View::VertCount(w, h + 1); ++u)
                ASSERT_TRUE(blocked(idP, P, h + 1, u))
                    << row.name << ": box of hole " << h << " from loop " << lp << " vertex " << vp;
            } else if (bs.ShieldHidesPoint(View::Pos2d(w, h + 1, v), d)) {
              ++hidden[byLoops];
              ASSERT_TRUE(blocked(idP, P, h + 1, v))
                  << row.name << ": vertex " << v << " of hole " << h << " from loop " << lp << ", " << vp;
            }
          }
        }
    }
  }
  for (const int byLoops : {0, 1}) {
    EXPECT_GT(hidden[byLoops], 1000) << byLoops;
    EXPECT_GT(boxes[byLoops], 100) << byLoops;
  }
  EXPECT_GT(turnedBoxes, 1000);
}

// A regular n-gon (n a multiple of 4) about (cx, cy) that a quarter turn maps onto itself exactly,
// clockwise when cw.
std::vector<P2> QuarterGon(int n, double r, double cx, double cy, bool cw) {
  std::vector<P2> v;
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < n / 4; ++k) {
      const double a = M_PI / 2 * k / (n / 4);
      P2 p(r * std::cos(a), r * std::sin(a));
      for (int t = 0; t < j; ++t) p = P2(-p.y, p.x);
      v.push_back(P2(cx + p.x, cy + p.y));
    }
  if (cw) std::reverse(v.begin(), v.end());
  return v;
}

// Large holes (nearest vertices from a tree) seen from outline vertices at equal or nearly equal
// distances: a later vertex whose nearest hole vertex lies exactly as far as the bridge, or one
// rounding step nearer, must keep or take the bridge as the literal search does.
TEST(IhToLwPolFnc, LargeHolesAtEqualDistancesKeepTheLiteralBridges) {
  struct Row {
    const char* name;
    int outlineN, holeN;
    double holeR;
    std::vector<P2> centres;  // of the holes
    double shift;             // added to every coordinate
  };
  const Row rows[] = {{"one hole, every corner as far", 8, 64, 3, {{0, 0}}, 0},
                      {"one hole, dense outline", 40, 96, 5, {{0, 0}}, 0},
                      {"one hole, off centre", 12, 64, 3, {{0.25, 0}}, 0},
                      {"one hole, far away", 8, 64, 3, {{0, 0}}, 1e4},
                      {"four holes hiding each other", 16, 48, 1.5, {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, 0},
                      {"five holes, one in the middle", 24, 56, 1.2, {{0, 0}, {-4, 0}, {4, 0}, {0, 4}, {0, -4}}, 0}};
  for (const Row& row : rows) {
    Island is;
    auto moved = [&](std::vector<P2> ps) {
      for (P2& p : ps) p = P2(p.x + row.shift, p.y + row.shift);
      return ps;
    };
    is.SetOutline(moved(QuarterGon(row.outlineN, 10, 0, 0, false)));
    for (const P2& c : row.centres) is.AddHole(moved(QuarterGon(row.holeN, row.holeR, c.x, c.y, true)));
    bool bridged = false;
    EXPECT_TRUE(MatchesLiteral(is, &bridged)) << row.name;
    EXPECT_TRUE(bridged) << row.name;
  }
}

// 1039 holes: the bridges, marks and loop that the search gave before it used grids, kept as a
// hash because the straightforward search takes seconds there.
TEST(IhToLwPolFnc, ThousandHolesKeepTheirBridges) {
  std::mt19937 rng(47);
  Island is;
  RandomIsland(is, rng, 42);
  ASSERT_GE(is.holeIds.size(), 1000u);
  DynamicArray<int> out;
  const bool ok = is.Run(out);
  EXPECT_TRUE(ok);
  EXPECT_EQ(BridgeHash(is.connects, out, ok), 0xd502abb599505a6full);
}

// The crossing question with the shortcut that answers "blocked" without the intersection, against
// the question as asked plainly: the edge's nearest points to both ends within the length, then
// IntEdges. Edges cross the candidate properly, or end on it or near it (within and beyond tol),
// at steep to grazing angles, near the candidate's ends, far from the origin, with tight and wide
// tolerances; wherever the shortcut answers, the plain question must agree.
TEST(IhToLwPolFnc, CrossingShortcutAgreesWithThePlainTest) {
  using ihtolwpol_detail::Cand;
  auto plain = [](const P2& pa, const P2& pb, const P2& s, const P2& e, double len, double tol) {
    P2 fa = s, fb = s;
    if (s != e) {
      pa.ProjEdge(fa, s, e);
      pb.ProjEdge(fb, s, e);
    }
    if ((fa - pa).Length() > len || (fb - pb).Length() > len) return false;
    return P2::IntEdges(pa, pb, s, e, tol);
  };
  std::mt19937 rng(71);
  std::uniform_real_distribution<double> unit(0, 1);
  int cases = 0, sure = 0, blocked = 0;
  for (const double shift : {0.0, 700.0, 1e5})
    for (const double tol : {1e-10, 1e-7, 1e-4})
      for (int iter = 0; iter < 400; ++iter) {
        const P2 pa(shift + 100 * unit(rng), shift + 100 * unit(rng));
        const double turn = 6.283185307179586 * unit(rng), len = std::pow(10.0, -3 + 5 * unit(rng));
        const P2 dir(std::cos(turn), std::sin(turn)), nrm(-dir.y, dir.x);
        const P2 pb = pa + dir * len;
        const double along[] = {0, 1e-9, tol, 2.5 * tol / len, 0.3, 0.5, unit(rng), 1 - 2.5 * tol / len, 1 - tol, 1};
        const double apart[] = {0, tol / 8, tol / 2.5, 0.9 * tol, tol, 1.1 * tol, 2 * tol, 1e-3};
        const double angles[] = {1.5707963267948966, 0.7, 0.17, 0.017, 1.7e-4, 1e-7};
        const double u = along[iter % 10], off = apart[(iter / 10) % 8] * (iter % 3 == 0 ? -1 : 1);
        const double a = angles[(iter / 80) % 6] * (iter % 2 ? 1 : -1);
        const double el = std::pow(10.0, -6 + 8 * unit(rng));
        const P2 X = pa + (pb - pa) * u + nrm * off;
        const P2 ed = dir * std::cos(a) + nrm * std::sin(a);
        // An end on or beside the candidate, or the edge's middle there (a proper crossing).
        const P2 s = iter % 4 == 3 ? X - ed * (el / 2) : X, e = s + ed * el;
        const double bound = std::max({std::fabs(pa.x), std::fabs(pa.y), std::fabs(pb.x), std::fabs(pb.y),
                                       std::fabs(s.x), std::fabs(s.y), std::fabs(e.x), std::fabs(e.y)});
        const double d = (pb - pa).Length();
        const Cand<double> q(pa, pb, 0, 1, d, tol, bound);
        const bool want = plain(pa, pb, s, e, d, tol);
        const double cs = ihtolwpol_detail::SideOfLine(q, s), ce = ihtolwpol_detail::SideOfLine(q, e);
        if (ihtolwpol_detail::SurelyCrosses(q, s, e, cs, ce)) {
          ++sure;
          EXPECT_TRUE(want) << shift << " " << tol << " " << iter;
        }
        EXPECT_EQ(ihtolwpol_detail::EdgeBlocks(q, s, e, 2, 3), want) << shift << " " << tol << " " << iter;
        blocked += want;
        ++cases;
      }
  // The cases reach both answers, and the shortcut answers a good share of the blocked ones.
  EXPECT_EQ(cases, 3600);
  EXPECT_GT(blocked, 600);
  EXPECT_GT(sure, 300);
}

}  // namespace ih_to_lw_pol_fnc_test
