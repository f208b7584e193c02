/*
 * Checks how Remap carries points and UV records from a source Points into a target and rewrites
 * the references that name them. The small tests call single copy or marking operations, then look
 * at the map, where -1 stands for a point not yet copied. The larger ones build an Edit, alter
 * references on its cloned curves, call Run and compare the target with a hand-worked result.
 * ExpectNoGrowth then confirms that the room counted beforehand matched what was copied. A seeded
 * random test repeats this over many mixed edits, and the last ones cover picks and the float
 * form.
 */
#include "geometry/Remap.h"

#include "foundation/system/BuildLimits.h"

#include <gtest/gtest.h>

#include <functional>

TEST(Remap, ModesReserveRoomAndStartEntries) {
  Points<double> src;
  for (int i = 0; i < 5; ++i) src.AddNewPoint(Vec3<double>(i, 0, 0), 5);
  struct Case {
    int mode;
    bool reserves, unmapped;
  };
  for (const Case c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, false}}) {
    Points<double> dst;
    // One point is already in the target, so room for the source's five means a capacity of at
    // least 6. The count must stay 1, because construction only reserves and copies nothing.
    dst.AddNewPoint(Vec3<double>(), 1);
    Remap<double> r(dst, src, c.mode);
    ASSERT_EQ(r.map.count, 5) << c.mode;
    EXPECT_EQ(dst.pnts.capacity >= 6, c.reserves) << c.mode;
    EXPECT_EQ(dst.Count(), 1) << c.mode;
    if (c.unmapped) {
      for (int i = 0; i < 5; ++i) EXPECT_EQ(r.map.items[i], -1);
    }
  }
}

// A map refused its table reads nothing through it: a reference it cannot reach names no point.
TEST(Remap, ShortMapNamesNoPoint) {
  Points<double> src;
  for (int i = 0; i < 64; ++i) src.AddNewPoint(Vec3<double>(i, 0, 0), 64);
  Points<double> dst;
  // The limit of eight ints is too small for a map of 64 entries. It is set after the source is
  // filled and restored right after construction, so that only the remapper meets it.
  const size_t limit = SetMaxBufferBytes(8 * sizeof(int));
  Remap<double> r(dst, src, 0);
  SetMaxBufferBytes(limit);
  (void)TakeBuildRefusal();
  EXPECT_FALSE(r.ok);
  // Point 40 exists in the source but lies past the eight entries the limit would allow, so the
  // call must give -1 and add no point.
  int id = 40;
  dst.RemapPntLegacy(id, r.map, src, 1);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(dst.Count(), 0);
}

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "geometry/MergePnts.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/pick/GeomPick.h"
#include "mesh/Pol.h"

namespace remap_test {

namespace {

using V3 = Vec3<double>;

DynamicArray<int> IdList(std::initializer_list<int> l) {
  DynamicArray<int> a;
  for (int v : l) a.Add(v, 8);
  return a;
}

// A source object (points with UV records, curves) and the edit's clones of its curves.
struct Edit {
  // Source curves refer to src. Run rewrites the references of their clones in elems so that they
  // name points in dst, which starts empty.
  Points<double> src, dst;
  Container<Element<double>> sources, elems;

  explicit Edit(int nPnts) {
    for (int i = 0; i < nPnts; ++i) src.AddNewPoint(V3(i, 2 * i, 0), nPnts);
  }
  // A UV record of its own for a source point.
  void GivePntUv(int p, double u) {
    src.uvs.Add(PntUv<double>{0, Vec2<double>(u, u)}, 8);
    // The record is added first, so count - 1 is its index and the run covers that one record.
    src.pnts.items[p].uvIntr = Interval1D(src.uvs.count - 1, 1);
  }
  Interval1D NewUvRun(double u) {
    src.uvs.Add(PntUv<double>{0, Vec2<double>(u, -u)}, 8);
    return Interval1D(src.uvs.count - 1, 1);
  }
  int AddCurve(Element<double>* c) {
    // The id is the position the curve is about to take, so it must be read before AddOwned raises
    // the count. Both containers grow together, so the returned index fits either one.
    c->elemId = sources.count;
    sources.AddOwned(c, 4);
    elems.AddOwned(c->CloneDirtyPnt(src), 4);
    return elems.count - 1;
  }
  int AddLines(std::initializer_list<int> ids) { return AddCurve(new NurbsCurve<double>(src, IdList(ids), false)); }
  // Gives the clone's reference itself, so a test can overwrite its point, state or UV run and
  // leave the source curve as it was.
  PRef<double>& Ref(int e, int seg, int pnt) {
    PntTopo t;
    t.elem = e;
    t.edg = seg;
    t.pnt = pnt;
    return elems.items[e]->PM(t);
  }
  void Run(int uvMaps, const MergePnts<double>* merge = nullptr) {
    Remap<double> r(dst, src);
    // The merge groups must be in place before AllocRemapFast, which does the whole remap in one
    // call.
    r.merge = merge;
    r.AllocRemapFast(elems, sources, uvMaps);
  }
  void ExpectNoGrowth() const {
    // Count equals capacity only if the counting and the copying agree: one record too many would
    // have grown the array, one too few would leave spare room.
    EXPECT_EQ(dst.pnts.count, dst.pnts.capacity) << "points beyond or short of the counted room";
    EXPECT_EQ(dst.uvs.count, dst.uvs.capacity) << "UV records beyond or short of the counted room";
  }
};

// A default PntTopo names the first position and IterElemP steps to the next, so f runs before the
// first step and the element needs at least one point.
void ForEachRef(Element<double>& e, const std::function<void(PRef<double>&, const PntTopo&)>& f) {
  PntTopo t;
  do f(e.PM(t), t);
  while (e.IterElemP(t));
}

}  // namespace

TEST(Remap, FastPathEdgeCases) {
  {
    SCOPED_TRACE("a point used by three elements");
    Edit e(4);
    e.GivePntUv(0, 0.5);
    // Three lines share point 0 and end at points 1, 2 and 3, which makes four points. Point 0 has
    // one UV record and the three references bring one run each, which makes four records.
    for (int k = 1; k <= 3; ++k) {
      int c = e.AddLines({0, k});
      e.Ref(c, 0, 0).uv = e.NewUvRun(k);
    }
    e.Run(1);
    EXPECT_EQ(e.dst.Count(), 4);
    EXPECT_EQ(e.dst.uvs.count, 4) << "the point's record once and each reference's own run";
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(e.Ref(c, 0, 0).pntId, 0);
      EXPECT_EQ(e.Ref(c, 0, 0).state, -1);
      EXPECT_EQ(e.dst.uvs.items[e.Ref(c, 0, 0).uv.start].uv.x, c + 1.0);
      EXPECT_EQ(e.elems.items[c]->elemId, c) << "own index is the position";
    }
    EXPECT_EQ(e.dst.pnts.items[0].uvIntr, Interval1D(0, 1));
    e.ExpectNoGrowth();
  }
  {
    SCOPED_TRACE("an unchanged and a modified reference to one point");
    Edit e(3);
    int a = e.AddLines({0, 1});
    int b = e.AddLines({1, 2});
    // This reference names source point 1, which the first line also uses as its end. The two must
    // still become one target point, so the total stays at three.
    e.Ref(b, 0, 0).ChangeCpOldModif(V3(9, 9, 9));
    e.Run(0);
    EXPECT_EQ(e.dst.Count(), 3);
    EXPECT_EQ(e.Ref(b, 0, 0).pntId, 0) << "modified points come first";
    EXPECT_EQ(e.dst.pnts.items[0].state, kPntStateMoved);
    EXPECT_EQ(e.dst.pnts.items[0].pos, V3(9, 9, 9));
    EXPECT_EQ(e.Ref(a, 0, 1).pntId, 0);
    EXPECT_EQ(e.Ref(a, 0, 1).CalcCp(), V3(9, 9, 9)) << "the unchanged reference takes the modified position";
    e.ExpectNoGrowth();
  }
  {
    SCOPED_TRACE("welding numbers 0 and 2");
    Edit e(4);
    int c = e.AddLines({0, 1, 2, 3});
    // The position is changed first, so that the number and state written afterwards hold whatever
    // ChangeCp leaves in them. Here pntId is the wanted target number, not a source index.
    auto weld = [&](int seg, int pnt, int number, V3 pos) {
      PRef<double>& r = e.Ref(c, seg, pnt);
      r.ChangeCp(pos);
      r.pntId = number;
      r.state = 3;
    };
    // The first two calls weld both sides of the corner between segments 0 and 1 to number 0, and
    // the third gives the last end number 2. Number 1 is skipped on purpose, to see what fills its
    // slot.
    weld(0, 1, 0, V3(5, 5, 5));
    weld(1, 0, 0, V3(5, 5, 5));
    weld(2, 1, 2, V3(7, 7, 7));
    e.Run(1);
    ASSERT_GE(e.dst.Count(), 3);
    EXPECT_EQ(e.dst.pnts.items[0].state, kPntStateNew);
    EXPECT_EQ(e.dst.pnts.items[0].pos, V3(5, 5, 5));
    EXPECT_EQ(e.dst.pnts.items[2].pos, V3(7, 7, 7));
    const Pnt<double>& unused = e.dst.pnts.items[1];
    EXPECT_EQ(unused.state, -1);
    EXPECT_EQ(unused.pos, V3());
    EXPECT_EQ(unused.platfPnt, nullptr);
    EXPECT_EQ(unused.uvIntr, Interval1D());
    EXPECT_EQ(unused.topoIntr, Interval1D());
    EXPECT_EQ(unused.elemPntI, -1);
    EXPECT_EQ(e.Ref(c, 1, 0).uv.count, 1) << "a welded reference gets its computed UV run";
    e.ExpectNoGrowth();
  }
  {
    SCOPED_TRACE("overlapping positions of a closed element");
    Edit e(4);
    DynamicArray<double> w;
    // A closed quadratic over four points has six positions, the last two repeating the first two.
    // Position 4 must therefore end with the same point and UV run as position 0.
    int c = e.AddCurve(
        new NurbsCurve<double>(e.src, new NurbsSegment<double>(e.src, IdList({0, 1, 2, 3}), w, 2, true), true));
    e.Ref(c, 0, 0).uv = e.NewUvRun(1);
    e.Run(0);
    const BaseSegment<double>& s = *static_cast<NurbsCurve<double>*>(e.elems.items[c])->Seg().items[0];
    ASSERT_EQ(s.Count(), 6);
    for (int i = 4; i < 6; ++i) {
      EXPECT_EQ(s.Pnt(i), s.Pnt(i - 4));
      EXPECT_EQ(e.Ref(c, 0, i).uv, e.Ref(c, 0, i - 4).uv);
    }
    EXPECT_EQ(e.dst.Count(), 4);
    e.ExpectNoGrowth();
  }
  {
    SCOPED_TRACE("uvMaps 0 gives new points empty runs");
    Edit e(2);
    int c = e.AddLines({0, 1});
    // With both fields at -1 the reference names no point at all, so the remap has to make a new
    // one beside the copy of point 0.
    e.Ref(c, 0, 1).pntId = -1;
    e.Ref(c, 0, 1).state = -1;
    e.Run(0);
    EXPECT_EQ(e.dst.Count(), 2);
    EXPECT_EQ(e.dst.pnts.items[e.Ref(c, 0, 1).pntId].uvIntr, Interval1D());
    EXPECT_EQ(e.dst.pnts.items[e.Ref(c, 0, 1).pntId].state, kPntStateNew);
    e.ExpectNoGrowth();
  }
  {
    SCOPED_TRACE("a merge-group point keeps no UV records of its own");
    Edit e(3);
    e.GivePntUv(1, 0.25);
    e.GivePntUv(2, 0.75);
    int a = e.AddLines({0, 1});
    int b = e.AddLines({2, 0});
    MergePnts<double> m;
    // Group 0 is the run of two members starting at 0, source points 1 and 2. In pntGroups, point
    // 0 has -1 because it belongs to no group.
    m.groups.Add(Interval1D(0, 2), 1);
    m.members.AddArray(IdList({1, 2}));
    m.pntGroups.AddArray(IdList({-1, 0, 0}));
    e.Ref(a, 0, 1).state = 1;
    e.Ref(b, 0, 0).state = 1;
    e.Run(1, &m);
    EXPECT_EQ(e.Ref(a, 0, 1).pntId, e.Ref(b, 0, 0).pntId) << "one point for the group";
    EXPECT_EQ(e.dst.Count(), 2);
    EXPECT_EQ(e.dst.pnts.items[e.Ref(a, 0, 1).pntId].uvIntr, Interval1D());
    EXPECT_EQ(e.Ref(a, 0, 1).uv.count, 1) << "the first reference through the group carries the member's records";
    EXPECT_EQ(e.dst.uvs.items[e.Ref(a, 0, 1).uv.start].uv.x, 0.25);
    EXPECT_EQ(e.Ref(b, 0, 0).uv, Interval1D());
  }
}

TEST(Remap, CopyOperationsAndMarking) {
  Points<double> src, dst;
  for (int i = 0; i < 4; ++i) src.AddNewPoint(V3(i, 0, 0), 4);
  Remap<double> r(dst, src, 0);
  EXPECT_EQ(r.RemapUvFast(Interval1D()), Interval1D());
  EXPECT_EQ(dst.uvs.count, 0);

  // Numbers follow first appearance: 2 becomes 0 and 0 becomes 1. Repeats reuse the map entry, and
  // -1 passes through.
  DynamicArray<int> list = IdList({2, -1, 2, 0, -1, 0});
  r.RemapPntLegacy(list);
  EXPECT_EQ((std::vector<int>(list.items, list.items + list.count)), (std::vector<int>{0, -1, 0, 1, -1, 1}));
  EXPECT_EQ(dst.Count(), 2) << "each source point copied once";
  EXPECT_EQ(dst.Pos(0), V3(2, 0, 0));

  Container<Element<double>> elems;
  elems.AddOwned(static_cast<Element<double>*>(new NurbsCurve<double>(src, IdList({0, 1}), false)), 2);
  elems.AddOwned(static_cast<Element<double>*>(new NurbsCurve<double>(src, IdList({3, 1}), false)), 2);
  Points<double> all;
  // The two curves use points 0, 1 and 3, so those start at -1, point 2 is marked unused and room
  // is reserved for three.
  Remap<double> every(all, src, elems, DynamicArray<int>());
  EXPECT_EQ((std::vector<int>(every.map.items, every.map.items + 4)),
            (std::vector<int>{-1, -1, Remap<double>::kUnused, -1}))
      << "an empty list covers every element";
  EXPECT_EQ(all.pnts.capacity, 3);
}

TEST(Remap, RandomEditsStayInsideTheirReservation) {
  // The fixed seed gives the same edits on each run, so a failing round can be repeated.
  std::mt19937 g(2718);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const int nPnts = 4 + int(g() % 12);
    Edit e(nPnts);
    for (int i = 0; i < nPnts; ++i)
      if (g() % 2) e.GivePntUv(i, i);
    const int nElems = 1 + int(g() % 6);
    for (int k = 0; k < nElems; ++k) {
      std::vector<int> ids;
      for (int j = 0, n = 2 + int(g() % 4); j < n; ++j) ids.push_back(int(g() % nPnts));
      DynamicArray<int> a;
      for (int v : ids) a.Add(v, 8);
      e.AddCurve(new NurbsCurve<double>(e.src, a, false));
    }
    // Source points count once however many references name them, while a reference without a
    // point needs a new one of its own. The expected total is the sum of both.
    std::set<int> used;
    int fresh = 0;
    for (int k = 0; k < e.elems.count; ++k)
      ForEachRef(*e.elems.items[k], [&](PRef<double>& r, const PntTopo&) {
        switch (g() % 5) {
          case 0:  // a reference the edit made without a point
            r.pntId = -1;
            r.state = -1;
            ++fresh;
            return;
          case 1:  // already remapped: it names the first target point
            // Target point 0 must exist by the end. The first element is left out, so its
            // references always bring in at least one point.
            if (k > 0) {
              r.pntId = 0;
              r.state = -1;
              return;
            }
            break;
          case 2:
            r.ChangeCpOldModif(r.CalcCp() + V3(0, 0, 1));
            break;
          case 3:
            r.uv = e.NewUvRun(k);
            break;
          default:
            break;
        }
        used.insert(r.pntId);
      });
    if (used.empty() && fresh == 0) continue;
    e.Run(1 + int(g() % 3));
    EXPECT_EQ(e.dst.Count(), int(used.size()) + fresh) << "no source point copied twice";
    for (int k = 0; k < e.elems.count; ++k)
      ForEachRef(*e.elems.items[k], [&](PRef<double>& r, const PntTopo&) {
        EXPECT_GE(r.pntId, 0);
        EXPECT_LT(r.pntId, e.dst.Count());
        EXPECT_EQ(r.state, -1);
      });
    e.ExpectNoGrowth();
  }
}

TEST(Remap, PicksMarkTheirItemsPoints) {
  Points<double> src, dst;
  for (int i = 0; i < 6; ++i) src.AddNewPoint(V3(i, 0, 0), 6);
  Container<Pol> pols;
  pols.AddOwned(new Pol(src, IdList({0, 1, 2})), 2);
  pols.AddOwned(new Pol(src, IdList({3, 4, 5})), 2);
  Container<GeomPick<double>> picks;
  picks.AddOwned(static_cast<GeomPick<double>*>(new PolPick<double>(1, -1, -1, -1, GeomPick<double>::UNSET)),
                 2);
  picks.AddOwned(static_cast<GeomPick<double>*>(new PolPick<double>(7, -1, -1, -1, GeomPick<double>::UNSET)),
                 2);
  Remap<double> r(dst, src, 1);
  // The value 99 shows which entries the call writes. Pick 1 resets points 3 to 5 of the second
  // polygon, and pick 7 has no polygon.
  for (int i = 0; i < 6; ++i) r.map.items[i] = 99;
  r.IniPolys(pols, picks);
  EXPECT_EQ((std::vector<int>(r.map.items, r.map.items + 6)), (std::vector<int>{99, 99, 99, -1, -1, -1}))
      << "a pick past the items marks nothing";

  Container<NurbsCurve<double>> curs;
  curs.AddOwned(new NurbsCurve<double>(src, IdList({5, 0, 2}), false), 1);
  Container<GeomPick<double>> curPick;
  curPick.AddOwned(
      static_cast<GeomPick<double>*>(new PolPick<double>(0, -1, -1, -1, GeomPick<double>::UNSET)), 1);
  for (int i = 0; i < 6; ++i) r.map.items[i] = 99;
  r.IniCurs(curs, curPick);
  EXPECT_EQ((std::vector<int>(r.map.items, r.map.items + 6)), (std::vector<int>{-1, 99, -1, 99, 99, -1}));
}

TEST(Remap, FloatFormCopiesLikeDouble) {
  Points<float> src, dst;
  for (int i = 0; i < 3; ++i) src.AddNewPoint(Vec3<float>(float(i), 0, 0), 3);
  src.pnts.items[1].state = kPntStateHost;
  // Any address would do, since the test only compares the pointer after the copy.
  src.pnts.items[1].platfPnt = &src;
  Remap<float> r(dst, src, 0);
  DynamicArray<int> ids = IdList({1, 1, 2});
  r.RemapPntLegacy(ids);
  EXPECT_EQ(dst.Count(), 2);
  EXPECT_EQ(dst.pnts.items[0].platfPnt, &src);
  Points<float> fast;
  Remap<float> f(fast, src, 0);
  // Room for two points and no UV records is made before the fast calls, which return the target
  // indices 0 and 1.
  fast.AllocMem(2, 0);
  EXPECT_EQ(f.RemapOldPntFast(1, nullptr), 0);
  EXPECT_EQ(fast.pnts.items[0].state, kPntStateHost) << "a host point stays one";
  Vec3<float> moved(5, 5, 5);
  EXPECT_EQ(f.RemapOldPntFast(2, &moved), 1);
  EXPECT_EQ(fast.pnts.items[1].state, kPntStateMoved);
}

}  // namespace remap_test
