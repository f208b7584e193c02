#include "geometry/surfaces/PolygonIsland.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "geometry/pick/EventPick.h"
#include "geometry/pick/GeomPick.h"
#include "support/FakeEvent.h"
#include "support/StreamImage.h"

#include <cmath>
#include <thread>
#include <vector>

namespace polygon_island_test {

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// A square outline (0..4) and a triangular hole (1..2) in the plane z = 5, placed by `place`;
// store point 0 belongs to no loop. Each reference caches its store position.
struct IslandFixture {
  Points<double> store;
  PolygonIsland<double> island{store};

  template <class F>
  explicit IslandFixture(F place) {
    store.AddNewPoint(place(V3(9, 9, 9)), 8);
    const double xy[][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 1}, {1, 2}};
    for (auto& p : xy) store.AddNewPoint(place(V3(p[0], p[1], 5)), 8);
    island.loops.Add(Interval1D(0, 4), 2);
    island.loops.Add(Interval1D(4, 3), 2);
    island.cps.Alloc(7);
    for (int i = 0; i < 7; ++i) {
      island.cps[i].pntId = i + 1;
      island.cps[i].pos = store.Pos(i + 1);
    }
  }
};

V3 Identity(const V3& p) { return p; }

// A proper rotation about (1, 2, 2)/3 by 1 rad and a shift: plane positions must not change.
V3 Moved(const V3& p) {
  V3 a(1.0 / 3, 2.0 / 3, 2.0 / 3);
  double c = std::cos(1.0), s = std::sin(1.0);
  V3 axp(a.y * p.z - a.z * p.y, a.z * p.x - a.x * p.z, a.x * p.y - a.y * p.x);  // right-handed a x p
  V3 r = p * c + axp * s + a * (a.Dot(p) * (1 - c));
  return r + V3(-3, 7, 0.5);
}

void Fill(DynamicArray<V2>& buf, int n) {
  buf.Reset();
  for (int i = 0; i < n; ++i) buf.Add(V2(-77, i), n);
}

}  // namespace

// The outline runs anticlockwise seen from +z, so the normal is +z and the plane's J axis is -y
// (K = Cross(I, J) in this system's handedness).
TEST(PolygonIsland, ProjectsLoopsIntoOwnPlane) {
  const V2 want[] = {{0, 0}, {4, 0}, {4, -4}, {0, -4}, {1, -1}, {2, -1}, {1, -2}};
  for (auto place : {Identity, Moved}) {
    IslandFixture f(place);
    V3 n;
    ASSERT_TRUE(f.island.CalcSurfNorm(n));
    DynamicArray<V2>& buf = Element<double>::Pnt2dBuffM();
    Fill(buf, 3);  // shorter than the store: grows to its count
    f.island.AllocPolPnt2dBuff();
    ASSERT_EQ(buf.count, 8);
    EXPECT_EQ(buf.items[0].x, -77);  // not in the island: keeps what it held
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(f.island.IslandPos2d(k).x, want[k].x, 1e-12) << k;
      EXPECT_NEAR(f.island.IslandPos2d(k).y, want[k].y, 1e-12) << k;
      EXPECT_EQ(&f.island.IslandPos2d(k), &f.island.IhPos2d(0, k));
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(f.island.HolePos2d(0, k).x, want[4 + k].x, 1e-12) << k;
      EXPECT_NEAR(f.island.HolePos2d(0, k).y, want[4 + k].y, 1e-12) << k;
      EXPECT_EQ(&f.island.HolePos2d(0, k), &f.island.IhPos2d(1, k));
    }

    // The list form with the island's own normal gives the same frame.
    DynamicArray<int> ids;
    for (int id : {1, 2, 3, 4, 5, 6, 7}) ids.Add(id, 8);
    Fill(buf, 8);
    f.island.AllocPolPnt2dBuff(ids, n);
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(buf.items[k + 1].y, want[k].y, 1e-12) << k;
  }
}

TEST(PolygonIsland, NoOutlineOrNoNormalLeavesBufferAlone) {
  struct Case {
    const char* name;
    void (*spoil)(IslandFixture&);
  };
  const Case cases[] = {
      {"no loops", [](IslandFixture& f) { f.island.loops.Reset(); }},
      {"outline of 2", [](IslandFixture& f) { f.island.loops.items[0].count = 2; }},
      {"outline without area",
       [](IslandFixture& f) {
         f.island.cps[2].pos = V3(2, 0, 5);
         f.island.cps[3].pos = V3(-4, 0, 5);
       }},
      {"no store", [](IslandFixture& f) { f.island.pnts = nullptr; }},
      {"outline start not stored", [](IslandFixture& f) { f.island.cps[0].pntId = -1; }},
  };
  for (const Case& c : cases) {
    IslandFixture f(Identity);
    c.spoil(f);
    DynamicArray<V2>& buf = Element<double>::Pnt2dBuffM();
    Fill(buf, 2);
    f.island.AllocPolPnt2dBuff();
    ASSERT_EQ(buf.count, 2) << c.name;
    EXPECT_TRUE(buf.items[1] == V2(-77, 1)) << c.name;
  }
  // A straight first corner still has the outline's plane: the same as the island before it.
  IslandFixture plain(Identity), straight(Identity);
  straight.island.cps[3].pos = V3(-4, 0, 5);
  plain.island.AllocPolPnt2dBuff();
  const std::vector<V2> want(Element<double>::Pnt2dBuffM().items,
                             Element<double>::Pnt2dBuffM().items + Element<double>::Pnt2dBuffM().count);
  Fill(Element<double>::Pnt2dBuffM(), 2);
  straight.island.AllocPolPnt2dBuff();
  EXPECT_EQ(std::vector<V2>(Element<double>::Pnt2dBuffM().items,
                            Element<double>::Pnt2dBuffM().items + Element<double>::Pnt2dBuffM().count),
            want);
  Fill(Element<double>::Pnt2dBuffM(), 2);
  IslandFixture f(Identity);
  DynamicArray<int> two;
  two.Add(1, 2);
  two.Add(2, 2);
  f.island.AllocPolPnt2dBuff(two, V3(0, 0, 1));
  EXPECT_EQ(Element<double>::Pnt2dBuffM().count, 2);
}

// A reference not yet in the store (id -1) or past it has no entry: it is skipped, the others are
// projected.
TEST(PolygonIsland, UnstoredReferencesAreSkipped) {
  IslandFixture f(Identity);
  f.island.cps[5].pntId = -1;
  f.island.cps[6].pntId = 100;
  DynamicArray<V2>& buf = Element<double>::Pnt2dBuffM();
  Fill(buf, 0);
  f.island.AllocPolPnt2dBuff();
  ASSERT_EQ(buf.count, 8);
  EXPECT_NEAR(f.island.HolePos2d(0, 0).y, -1, 1e-12);
}

// The normal comes from the outline's references: first corner, between the second and the last
// point, turned where that corner is reflex; the store and the holes do not count.
TEST(PolygonIsland, NormalFromOutlineReferences) {
  IslandFixture f(Identity);
  f.island.cps[2].pos = V3(50, 30, 5);  // the third outline point moves in the plane
  f.island.cps[4].pos = V3(0, 0, -90);
  V3 n;
  ASSERT_TRUE(f.island.CalcSurfNorm(n));
  EXPECT_NEAR(n.z, 1, 1e-15);
  f.island.cps[3].pos = V3(0, -4, 5);  // listed the other way round at the first corner
  ASSERT_TRUE(f.island.CalcSurfNorm(n));
  EXPECT_NEAR(n.z, -1, 1e-15);
  // An arrowhead whose notch comes first: that corner is reflex.
  f.island.cps[1].pos = V3(2, -2, 5);
  f.island.cps[2].pos = V3(0, 4, 5);
  f.island.cps[3].pos = V3(-2, -2, 5);
  ASSERT_TRUE(f.island.CalcSurfNorm(n));
  EXPECT_NEAR(n.z, 1, 1e-15);

  Points<float> fs;
  PolygonIsland<float> fi(fs);
  Vec3<float> m(7, 7, 7);
  EXPECT_FALSE(fi.CalcSurfNorm(m));
  fi.loops.Add(Interval1D(0, 3), 1);
  fi.cps.Alloc(3);
  fi.cps[1].pos = Vec3<float>(1, 0, 0);
  fi.cps[2].pos = Vec3<float>(0, 1, 0);
  ASSERT_TRUE(fi.CalcSurfNorm(m));
  EXPECT_NEAR(m.z, 1, 1e-6);
}

// Each thread fills and reads its own buffer.
TEST(PolygonIsland, BufferBelongsToCallingThread) {
  IslandFixture f(Identity);
  DynamicArray<V2>& mine = Element<double>::Pnt2dBuffM();
  Fill(mine, 1);
  std::vector<double> seen;
  int otherStart = -1;
  std::thread t([&] {
    otherStart = Element<double>::Pnt2dBuffM().count;
    f.island.AllocPolPnt2dBuff();
    for (int k = 0; k < 4; ++k) seen.push_back(f.island.IslandPos2d(k).x);
  });
  t.join();
  EXPECT_EQ(otherStart, 0);
  EXPECT_EQ(seen, (std::vector<double>{0, 4, 4, 0}));
  EXPECT_EQ(mine.count, 1);
}

namespace {

// Outline 0..4 (a pentagon, anticlockwise seen from +z) and the hole 5, 6, 7, all at z = 0.
struct Pentagon {
  Points<double> store;
  PolygonIsland<double> island{store};
  Pentagon() {
    const double xy[][2] = {{0, 0}, {4, 0}, {5, 2}, {2, 5}, {0, 4}, {1, 1}, {2, 1}, {1, 2}};
    for (auto& p : xy) store.AddNewPoint(V3(p[0], p[1], 0), 8);
    PntUv<double> uv;
    for (int i = 0; i < 2; ++i) store.uvs.Add(uv, 2);
    island.loops.Add(Interval1D(0, 5), 2);
    island.loops.Add(Interval1D(5, 3), 2);
    island.cps.Alloc(8);
    for (int i = 0; i < 8; ++i) island.cps[i].AllocCp(store.Pos(i), i);
    island.RefreshBox();
  }
  std::vector<int> Ids() const {
    DynamicArray<int> ids;
    island.ExportPnt(ids);
    return std::vector<int>(ids.items, ids.items + ids.count);
  }
};

using streamtest::Bytes;
using streamtest::Image;
using streamtest::ImportBytes;

FakeEvent<double> At(double x, double y) { return FakeEvent<double>::Ortho(2, V2(-x, y)); }

Container<EventPick<double>> Snap(const PolygonIsland<double>& s, const FakeEvent<double>& e, f_SnapMask mask,
                                  double tol) {
  Container<EventPick<double>> out;
  s.CalcSnap(out, e, mask, 3, tol);
  return out;
}

const PolPick<double>& Pick(const Container<EventPick<double>>& out, int k) {
  return static_cast<const PolPick<double>&>(*static_cast<GeomEventPick<double>*>(out.items[k])->pick.object);
}

}  // namespace

TEST(PolygonIsland, FlipAndShiftWorkLoopByLoop) {
  Pentagon f;
  V3 n;
  ASSERT_TRUE(f.island.CalcSurfNorm(n));
  EXPECT_EQ(n, V3(0, 0, 1));
  f.island.FlipNorm();
  EXPECT_EQ(f.Ids(), (std::vector<int>{0, 4, 3, 2, 1, 7, 6, 5}));
  EXPECT_EQ(f.island.orient, 0);
  ASSERT_TRUE(f.island.CalcSurfNorm(n));
  EXPECT_EQ(n, V3(0, 0, -1));
  f.island.FlipNorm();
  EXPECT_EQ(f.island.orient, 1);
  f.island.FlipNorm();
  EXPECT_EQ(f.island.orient, 0);
  f.island.FlipNorm();
  EXPECT_EQ(f.Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  f.island.ShiftEdg(1);
  EXPECT_EQ(f.Ids(), (std::vector<int>{0, 1, 2, 3, 4, 7, 5, 6}));
}

TEST(PolygonIsland, WalksLoopAfterLoop) {
  Pentagon f;
  EdgTopo e;
  std::vector<std::pair<int, int>> seen;
  do seen.emplace_back(e.ih, e.edg);
  while (f.island.IterElemEdg(e));
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[5], std::make_pair(1, 0));
  EXPECT_EQ(e, EdgTopo{});
  // The point at an address wraps inside its loop.
  EXPECT_EQ(f.island.Pnt(PntTopo{-1, -1, 1, 2, 1, 0, 0}), 5);
  PntTopo p;
  int count = 1;
  while (f.island.IterElemPnt(p)) ++count;
  EXPECT_EQ(count, f.island.Count());
}

TEST(PolygonIsland, TwoPointOutline) {
  Points<double> store;
  store.AddNewPoint(V3(0, 0, 0), 2);
  store.AddNewPoint(V3(1, 0, 0), 2);
  PolygonIsland<double> s(store);
  s.loops.Add(Interval1D(0, 2), 1);
  s.cps.Alloc(2);
  for (int i = 0; i < 2; ++i) s.cps[i].AllocCp(store.Pos(i), i);
  s.RefreshBox();
  V3 n;
  EXPECT_FALSE(s.CalcSurfNorm(n));
  EXPECT_TRUE(s.box.valid);
  EXPECT_EQ(s.box.min.x, std::numeric_limits<double>::max());
  EXPECT_EQ(s.box.max.x, -std::numeric_limits<double>::max());
  EXPECT_EQ(Snap(s, At(0, 0), kSnapPnt | kSnapEdg | kSnapPol, 0.1).count, 0);
}

TEST(PolygonIsland, SnapsPointsEdgesAndTheFaceOutsideHoles) {
  Pentagon f;
  const f_SnapMask all = kSnapPnt | kSnapEdg | kSnapPol;
  auto hole = Snap(f.island, At(2.02, 1.01), all, 0.1);
  ASSERT_EQ(hole.count, 1);
  EXPECT_EQ(Pick(hole, 0).ih, 0);  // a hole's point by its place in the reference list
  EXPECT_EQ(Pick(hole, 0).edg, 6);
  auto edge = Snap(f.island, At(1.5, 1.03), all, 0.1);
  ASSERT_EQ(edge.count, 1);
  EXPECT_EQ(Pick(edge, 0).ih, 1);
  EXPECT_EQ(Pick(edge, 0).edg, 0);
  EXPECT_NEAR(Pick(edge, 0).edgT, 0.5, 1e-12);
  EXPECT_EQ(Snap(f.island, At(1.2, 1.2), all, 0.05).count, 0);  // inside the hole
  auto face = Snap(f.island, At(3, 3), all, 0.05);
  ASSERT_EQ(face.count, 1);
  EXPECT_EQ(Pick(face, 0).foot, V3(3, 3, 0));
  EXPECT_EQ(Snap(f.island, At(3, 3), kSnapPnt | kSnapEdg, 0.05).count, 0);
}

TEST(PolygonIsland, StreamRoundTripAndRefusals) {
  Pentagon f;
  f.island.elemId = 12;
  f.island.cps[6].uv = Interval1D(0, 2);
  f.island.FlipNorm();
  const Bytes b = streamtest::ExportBytes(f.island);
  ASSERT_EQ(b.size(), size_t(4 + 4 + 2 * 8 + 4 + 8 * 12));
  PolygonIsland<double> back(f.store);
  ASSERT_TRUE(ImportBytes(back, b, b.size()));
  EXPECT_TRUE(back.IsEqual(f.island));
  EXPECT_EQ(back.orient, -1);  // not carried
  EXPECT_EQ(back.box.max, V3(5, 5, 0));

  for (size_t n = 0; n < b.size(); ++n) {
    PolygonIsland<double> cut(f.store);
    EXPECT_FALSE(ImportBytes(cut, b, n)) << n;
    EXPECT_EQ(cut.cps.count, 0);
  }
  auto island = [](int32_t loops, std::vector<int32_t> table, int32_t n, int32_t id0) {
    Image im;
    im.I(1).I(loops);
    for (int32_t v : table) im.I(v);
    im.I(n);
    for (int i = 0; i < 3; ++i) im.I(i == 0 ? id0 : i).I(-1).I(0);
    return im.b;
  };
  const Bytes good = island(1, {0, 3}, 3, 0);
  EXPECT_TRUE(ImportBytes(back, good, good.size()));
  EXPECT_EQ(back.cps.count, 3);
  const std::vector<Bytes> bad = {
      island(1, {0, 4}, 3, 0),            // a loop past the references
      island(1, {1, 0}, 3, 0),            // an empty loop
      island(1, {-1, 2}, 3, 0),           // before the first
      island(2, {0, 3}, 3, 0),            // the table lies about its length
      island(-1, {}, 3, 0),               // negative
      island(1000000, {0, 3}, 3, 0),      // more loops than bytes
      island(1, {0, 3}, 1000000, 0),      // more references than bytes
      island(1, {0, 3}, 3, 99),           // outside the store
  };
  for (size_t k = 0; k < bad.size(); ++k) {
    PolygonIsland<double> s(f.store);
    EXPECT_FALSE(ImportBytes(s, bad[k], bad[k].size())) << k;
    EXPECT_EQ(s.loops.count, 0) << k;
  }
}

}  // namespace polygon_island_test
