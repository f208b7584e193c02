#include "geometry/surfaces/PolygonIsland.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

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
      {"straight first corner", [](IslandFixture& f) { f.island.cps[3].pos = V3(-4, 0, 5); }},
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
// point; the store and the holes do not count.
TEST(PolygonIsland, NormalFromOutlineReferences) {
  IslandFixture f(Identity);
  f.island.cps[2].pos = V3(50, -50, 80);  // the third outline point is not read
  f.island.cps[4].pos = V3(0, 0, -90);
  V3 n;
  ASSERT_TRUE(f.island.CalcSurfNorm(n));
  EXPECT_NEAR(n.z, 1, 1e-15);
  f.island.cps[3].pos = V3(0, -4, 5);  // listed the other way round at the first corner
  ASSERT_TRUE(f.island.CalcSurfNorm(n));
  EXPECT_NEAR(n.z, -1, 1e-15);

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
