/*
 * Drives the element operations through a store that records writes, then compares the record with
 * expected positions and indices. Input goes straight into inPnts and inElems; copying shows up in
 * written, elems and oldMaps, and moving in place shows up in movedPos. The remaining tests cover
 * material lookup, polygon reading, reset and copy, and the byte form of a material.
 */
#include "mesh/Elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cells/ByteImage.h"
#include "MeshFixtures.h"
#include "mesh/Pol.h"

namespace elements_test {

using celltest::ByteImage;

namespace {

// The shared recording store with two points and one element (a segment) as input.
class RecordingStore : public meshfix::RecordingStore {
 public:
  // Point 0 sits at the origin, so a written copy of it reads directly as that copy's offset.
  // Point 1 lies on the x axis and makes turns visible.
  RecordingStore() {
    inPnts.Add(Vec3<double>(0, 0, 0), 4);
    inPnts.Add(Vec3<double>(1, 0, 0), 4);
    DynamicArray<int>& e = inElems.AddEmptyM(4);
    e.Add(0, 2);
    e.Add(1, 2);
  }
};

// Sets the mode's integer through IntM. In the tests below, 0 applies the whole amount for each
// copy, and 1 divides it over the copies.
ec_SegFull Mode(int v) {
  ec_SegFull m;
  m.IntM() = v;
  return m;
}

// With the identity frame, local and world coordinates agree, so expected values need no
// conversion.
CSys<double> World() {
  CSys<double> cs;
  cs.O = Vec3<double>(0, 0, 0);
  cs.I = Vec3<double>(1, 0, 0);
  cs.J = Vec3<double>(0, 1, 0);
  cs.K = Vec3<double>(0, 0, 1);
  return cs;
}

// The x offsets of the written copies of point 0 (every copy writes both input points).
std::vector<Vec3<double>> CopiesOfFirst(const RecordingStore& s) {
  std::vector<Vec3<double>> out;
  // The step of 2 relies on the store having exactly two input points; a third one would make this
  // pick wrong entries.
  for (size_t k = 0; k < s.written.size(); k += 2) out.push_back(s.written[k]);
  return out;
}

}  // namespace

TEST(Elements, MoveWritesCopiesByMode) {
  struct Case {
    Vec3<double> v;
    int count, mode;
    std::vector<Vec3<double>> copies;
  };
  // The vector (3, 0, 0) with three copies in mode 1 gives steps of 1, ending at 3; with two
  // copies in mode 0 it gives 3 and 6. A zero vector writes and moves nothing, even with count 0.
  const Case cases[] = {
      {{0, 0, 0}, 3, 1, {}},
      {{0, 0, 0}, 0, 0, {}},
      {{3, 0, 0}, 3, 1, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
      {{3, 0, 0}, 2, 0, {{3, 0, 0}, {6, 0, 0}}},
  };
  for (const Case& c : cases) {
    RecordingStore s;
    s.Move(c.v, c.count, Mode(c.mode));
    EXPECT_EQ(CopiesOfFirst(s), c.copies);
    EXPECT_TRUE(s.moved.empty());
    EXPECT_EQ(s.oldMaps, int(c.copies.size()));
  }
  // Each copy's element refers to that copy's own written points.
  RecordingStore s;
  s.Move(Vec3<double>(0, 1, 0), 2, Mode(0));
  ASSERT_EQ(s.elems.size(), 2u);
  EXPECT_EQ(s.elems[1].first, 0);
  // The first copy wrote points 1 and 2, with handles 8 and 16. The second starts at the third
  // written point, so its handle is 24.
  EXPECT_EQ(s.elems[1].second[0], reinterpret_cast<st_GCoreVertex*>(uintptr_t(3 * 8)));
  // Count 0 moves the input in place.
  RecordingStore m;
  m.Move(Vec3<double>(0, 0, 2), 0, Mode(1));
  EXPECT_TRUE(m.written.empty());
  ASSERT_EQ(m.movedPos.size(), 2u);
  EXPECT_EQ(m.movedPos[1], Vec3<double>(1, 0, 2));
}

TEST(Elements, ArrayCloneCounts) {
  struct Case {
    Vec3<int> counts;
    int mode;
    std::vector<Vec3<double>> copies;
  };
  // Counts are the copies added along each axis, and the original's own place is left out. So (1,
  // 1, 0) gives three copies, with y running faster than x. One negative count cancels the whole
  // call, even if another axis asks for copies.
  const Case cases[] = {
      {{2, 0, 0}, 0, {{2, 0, 0}, {4, 0, 0}}},
      {{2, 0, 0}, 1, {{1, 0, 0}, {2, 0, 0}}},
      {{0, 0, 0}, 0, {}},
      {{-1, 0, 0}, 0, {}},
      {{0, -1, 2}, 0, {}},
      {{1, 1, 0}, 0, {{0, 3, 0}, {2, 0, 0}, {2, 3, 0}}},
  };
  for (const Case& c : cases) {
    RecordingStore s;
    s.ArrayClone(World(), Vec3<double>(2, 3, 4), c.counts, Mode(c.mode));
    EXPECT_EQ(CopiesOfFirst(s), c.copies) << c.counts.x << " " << c.counts.y << " " << c.counts.z;
  }
}

TEST(Elements, RotateInPlaceIgnoresShift) {
  RecordingStore s;
  // The arguments after the angle are the shift and the copy count. Count 0 turns the input
  // itself: (1, 0, 0) goes to (0, 1, 0), and z stays 0 despite the shift of 5.
  s.Rotate(World(), M_PI / 2, 5, 0, Mode(0));
  ASSERT_EQ(s.movedPos.size(), 2u);
  EXPECT_NEAR(s.movedPos[1].x, 0, 1e-15);
  EXPECT_NEAR(s.movedPos[1].y, 1, 1e-15);
  EXPECT_EQ(s.movedPos[1].z, 0);
  EXPECT_TRUE(s.written.empty());
  // Two copies in "Full": a quarter turn and a shift of 1 each.
  RecordingStore r;
  r.Rotate(World(), M_PI, 2, 2, Mode(1));
  ASSERT_EQ(r.written.size(), 4u);
  // Entries 1 and 3 are the copies of point 1: (0, 1, 1) after the first step and (-1, 0, 2) after
  // the second.
  EXPECT_NEAR(r.written[1].y, 1, 1e-15);
  EXPECT_EQ(r.written[1].z, 1);
  EXPECT_NEAR(r.written[3].x, -1, 1e-15);
  EXPECT_EQ(r.written[3].z, 2);
}

TEST(Elements, MaterialLookupRules) {
  RecordingStore s;
  DynamicString<char> brick("brick");
  int a = s.AddMatRGB(brick, Vec3<double>(1, 0, 0), 4);
  // AddMatRGB finds a material by name alone and keeps its colour, while AddMatNameUniq also finds
  // it by name but overwrites the colour. A null name finds the material with the empty name.
  EXPECT_EQ(s.AddMatRGB(brick, Vec3<double>(0, 1, 0), 4), a);
  EXPECT_EQ(s.mats.items[a]->colour, Vec3<double>(1, 0, 0));  // the old colour stays
  EXPECT_EQ(s.AddMatNameUniq("brick", Vec3<double>(0, 0, 1), 4), a);
  EXPECT_EQ(s.mats.items[a]->colour, Vec3<double>(0, 0, 1));  // overwritten
  int e = s.AddMatRGB(DynamicString<char>(), Vec3<double>(0.5, 0.5, 0.5), 4);
  EXPECT_EQ(s.AddMatNameUniq(nullptr, Vec3<double>(0, 0, 0), 4), e);
  EXPECT_EQ(s.mats.count, 2);

  CMaterial other;
  other.value.SetString("brick");
  other.colour = Vec3<double>(0, 0, 0.5);  // same name, another colour: a different material
  // AddMatUniq compares name and colour, so this second brick is appended, and asking again
  // returns the same index.
  int o = s.AddMatUniq(other, 4);
  EXPECT_NE(o, a);
  EXPECT_EQ(s.AddMatUniq(other, 4), o);

  RecordingStore t;
  t.mats.Reset();
  t.AddMatRGB(brick, Vec3<double>(0, 0, 0.25), 4);
  t.AddMatRGB(brick, Vec3<double>(0, 0, 0.5), 4);  // kept as the first
  CMaterial same;
  same.value.SetString("brick");
  same.colour = Vec3<double>(0, 0, 1);
  t.AddMatUniq(same, 4);
  DynamicArray<int> remap;
  // The remap is indexed by t's materials and gives their places in s. Entry 1 matches the blue
  // brick at a; entry 0, with blue 0.25, has no equal there.
  s.UnifyMaterials(remap, t);
  ASSERT_EQ(remap.count, 2);
  EXPECT_EQ(remap.items[1], a);          // equal name and colour
  EXPECT_EQ(remap.items[0], s.mats.count - 1);  // same name, other colour: appended
}

TEST(Elements, AcquirePolygonKeepsRepeatsAndAddsPointsOnce) {
  RecordingStore s;
  s.inPnts.Add(Vec3<double>(1, 1, 0), 4);
  DynamicArray<int>& e = s.inElems.AddEmptyM(4);
  for (int i : {2, 0, 2, 1}) e.Add(i, 4);
  Points<double> pts;
  DynamicArray<int> remap;
  // Points are numbered by first use: the element 2, 0, 2, 1 takes input point 2 as 0, point 0 as
  // 1 and point 1 as 2, so the corners read 0, 1, 0, 2.
  std::unique_ptr<Pol> p(s.AcquirePolygon(pts, 1, remap));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::vector<int>(p->points.items, p->points.items + 4), (std::vector<int>{0, 1, 0, 2}));
  EXPECT_EQ(pts.Count(), 3);
  EXPECT_EQ(pts.pnts.items[0].elemPntI, 2);
  EXPECT_EQ(remap.items[2], 0);
  EXPECT_EQ(p->elem, 1);
  // The store answers element + 100 for the sketch colour and element + 200 for the material.
  EXPECT_EQ(p->sketch, 101);
  EXPECT_EQ(p->mat, 201);
  EXPECT_EQ(p->spare, -1);
  EXPECT_EQ(p->box.max, Vec3<double>(1, 1, 0));
  // The segment reuses the points already taken.
  std::unique_ptr<Pol> q(s.AcquirePolygon(pts, 0, remap));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(pts.Count(), 3);
  // One point, a bad element index or a bad point index: none.
  s.inElems.AddEmptyM(4).Add(0, 1);
  // Element 3 becomes 9, 0. It has two corners, so it is refused for the bad index and not for
  // being too short.
  s.inElems.AddEmptyM(4).Add(9, 1);
  s.inElems.items[3]->Add(0, 1);
  EXPECT_EQ(s.AcquirePolygon(pts, 2, remap), nullptr);
  EXPECT_EQ(s.AcquirePolygon(pts, 3, remap), nullptr);
  EXPECT_EQ(s.AcquirePolygon(pts, 7, remap), nullptr);
}

TEST(Elements, ResetCopyInAndBox) {
  RecordingStore a, b;
  b.inPnts.Add(Vec3<double>(5, -1, 2), 4);
  b.AddMatRGB(DynamicString<char>("glass"), Vec3<double>(0, 0, 1), 4);
  a.CopyIn(b, true);
  // The copy replaces what a held: three points and one element, not five and two. Materials are
  // cloned, so the two stores do not share pointers.
  EXPECT_EQ(a.inPnts.count, 3);
  EXPECT_EQ(a.inElems.count, 1);
  ASSERT_EQ(a.mats.count, 1);
  EXPECT_NE(a.mats.items[0], b.mats.items[0]);
  BBox<double> box = a.CalcPntsBoxCS(World());
  EXPECT_EQ(box.min, Vec3<double>(0, -1, 0));
  EXPECT_EQ(box.max, Vec3<double>(5, 0, 2));
  a.Reset(false);
  EXPECT_EQ(a.inPnts.count, 0);
  EXPECT_EQ(a.mats.count, 1);
  a.Reset(true);
  EXPECT_EQ(a.mats.count, 0);
  // Without points the box comes back inverted, with min above max, so it must not be read as an
  // extent.
  BBox<double> none = a.CalcPntsBoxCS(World());
  EXPECT_EQ(none.min.x, std::numeric_limits<double>::max());
  EXPECT_EQ(none.max.x, -std::numeric_limits<double>::max());
}

// A material with an empty name: length 0, then the colour's 24 bytes; short streams refused.
TEST(Elements, MaterialStreamGoldenBytes) {
  CMaterial m;
  m.colour = Vec3<double>(0.25, 0.5, 1);
  std::vector<uint8_t> want = ByteImage().I32(0).F64(0.25).F64(0.5).F64(1).b;
  EXPECT_EQ(celltest::PayloadOf(m), want);
  // The full 28 bytes are accepted. 27 bytes end inside the last colour component, and 3 end
  // inside the length field.
  for (size_t n : {want.size(), want.size() - 1, size_t(3)}) {
    MemBlock blk(3);
    celltest::Fill(blk, std::vector<uint8_t>(want.begin(), want.begin() + n));
    MemBlockReader r(blk);
    CMaterial back;
    EXPECT_EQ(back.Import(r, 2018.31), n == want.size()) << n;
  }
}

}  // namespace elements_test
