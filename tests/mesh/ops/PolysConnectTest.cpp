/*
 * Checks how polygons are gathered into connected sets, on small meshes whose contacts are known
 * by construction. The cases add polygons over shared point indices, build the point table with
 * AllocPntPolI once the polygons are in place, and then query. Expected lists are compared in
 * order, so the sequence in which polygons are reached is part of what is held fixed.
 */
#include <gtest/gtest.h>

#include "OpsFixtures.h"

namespace polys_connect_test {

using namespace opsfix;
using meshfix::FaceStore;
using meshfix::Ids;
using meshfix::Vec;

namespace {

// A row of unit squares along x over shared points, plus loose polygons added by the cases.
void Squares(Polys& m, int n) {
  for (int i = 0; i <= n; ++i) {
    NewPnt(m, V3(i, 0, 0));
    NewPnt(m, V3(i, 1, 0));
  }
  // Square i shares points 2i + 2 and 2i + 3 with square i + 1: square 0 is 0, 2, 3, 1 and square
  // 1 is 2, 4, 5, 3.
  for (int i = 0; i < n; ++i) AddIds(m, {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
}

}  // namespace

TEST(PolysConnect, ConnectedThroughSharedPoints) {
  FaceStore s;
  Polys m(s);
  Squares(m, 2);                                          // 0, 1 share an edge
  AddLoop(m, {V3(5, 0, 0), V3(6, 0, 0), V3(5, 1, 0)});    // 2 alone
  const int apex = NewPnt(m, V3(3, 0, 0));
  AddIds(m, {4, apex, 5});                                // 3 touches square 1 along an edge
  AddIds(m, {apex, NewPnt(m, V3(4, 0, 0)), NewPnt(m, V3(4, -1, 0))});  // 4 touches 3 at one point
  m.topoPol.AllocPntPolI();

  struct Case { int start; std::vector<int> out, rest; };
  for (const Case& c : {Case{2, {2}, {0, 1, 3, 4}}, Case{0, {0, 1, 3, 4}, {2}}, Case{4, {4, 3, 1, 0}, {2}}}) {
    DynamicArray<int> out, rest;
    // Starting at 4, the walk reaches 3 through the single point apex, so a common point is enough
    // and no common edge is needed.
    m.CalculateConnected_slow(out, &rest, c.start);
    EXPECT_EQ(Vec(out), c.out) << "from " << c.start;
    EXPECT_EQ(Vec(rest), c.rest) << "from " << c.start;
  }
  DynamicArray<int> out;
  m.CalculateConnected_slow(out, nullptr, 5);
  EXPECT_EQ(out.count, 0);
}

TEST(PolysConnect, GroupsKeepToTheirSet) {
  FaceStore s;
  Polys m(s);
  Squares(m, 3);  // 0 - 1 - 2 in a row
  m.topoPol.AllocPntPolI();
  struct Case { std::vector<int> set; std::vector<std::vector<int>> groups; };
  // Squares 0 and 2 touch only through 1, so the set {0, 2} falls into two groups. A group starts
  // from its first listed member: {2, 0, 1} gives 2, 1, 0.
  for (const Case& c : {Case{{0, 2}, {{0}, {2}}}, Case{{1, 0}, {{1, 0}}}, Case{{2, 0, 1}, {{2, 1, 0}}},
                        Case{{}, {}}}) {
    DynamicArray<int> set;
    for (int v : c.set) set.Add(v, 4);
    Container<DynamicArray<int>> groups;
    m.CalculateConnectedGroups(groups, set);
    ASSERT_EQ(groups.count, int(c.groups.size()));
    for (int g = 0; g < groups.count; ++g) EXPECT_EQ(Vec(*groups.items[g]), c.groups[g]);
  }
}

TEST(PolysConnect, GroupIsFreeUntilAnEdgeIsSharedOutside) {
  FaceStore s;
  Polys m(s);
  Squares(m, 4);  // 0 1 | 2 3
  AddLoop(m, {V3(9, 0, 0), V3(10, 0, 0), V3(9, 1, 0)});
  m.topoPol.AllocPntPolI();
  Container<DynamicArray<int>> groups;
  groups.AddEmptyM(1) = Ids({0, 1});
  groups.AddEmptyM(1) = Ids({2, 3});
  groups.AddEmptyM(1) = Ids({4});
  DynamicArray<bool> free;
  m.CalculateGroupsOpenLoops(free, groups);
  ASSERT_EQ(free.count, 3);
  EXPECT_FALSE(free.items[0]);  // square 1 shares an edge with square 2
  EXPECT_FALSE(free.items[1]);
  EXPECT_TRUE(free.items[2]);

  Container<DynamicArray<int>> whole;
  whole.AddEmptyM(1) = Ids({0, 1, 2, 3});
  m.CalculateGroupsOpenLoops(free, whole);
  ASSERT_EQ(free.count, 1);
  EXPECT_TRUE(free.items[0]);
}

}  // namespace polys_connect_test
