/*
 * Runs the clone operations on a small source, mostly a unit quad in a recording store, and
 * compares what they write with positions worked out by hand. An operation reads the source from
 * the store, computes a placement for each copy and writes points and faces back, where the
 * fixture's checks pick them up. The recorded lists grow from call to call, so tests that run
 * several operations clear them in between. Spray areas and library presets are held by the Clone
 * object itself and have tests of their own. The last test runs a rail clone inside an edit of an
 * in-memory host to show that the source is replaced.
 */
#include "tools/clone/Clone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "../../mesh/MeshFixtures.h"
#include "geometry/curves/Curs.h"
#include "geometry/pick/GeomPick.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "math/RandomSeam.h"
#include "memhost/Host.h"
#include "support/RecordingViewport.h"
#include "tests/tools/clone/CloneFixture.h"
#include "view/Hnd.h"
#include "view/Ucs.h"

namespace clone_test {

using V3 = Vec3<double>;
using clonetest::Identity;

// A unit quad at x 1..2 in the XY plane, read as the store's one face.
void UnitQuad(Elements& s) {
  for (V3 p : {V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0)}) s.inPnts.Add(p, 4);
  s.inElems.AddOwned(new DynamicArray<int>(meshfix::Ids({0, 1, 2, 3})), 1);
}

void ExpectNear(const V3& a, const V3& b, const char* what, int k) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what << " point " << k;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what << " point " << k;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what << " point " << k;
}

// The clone works on rec, which is declared first and so outlives it. The two handle holders serve
// the vector operations, which take their direction and length from them.
class CloneOps : public clonetest::CloneFixture {
 public:
  meshfix::RecordingStore rec;
  std::unique_ptr<Clone> clone;
  SObject<Hnd> first, second;

  void SetUp() override {
    CloneFixture::SetUp();
    clone = std::make_unique<Clone>(rec);
    // The quad is added after the clone is constructed, so the operations must read the source
    // when they run, not when the object is made.
    UnitQuad(rec);
  }
  void TearDown() override {
    clone.reset();
    CloneFixture::TearDown();
  }
  // object is a plain pointer that the assignment would overwrite, so both holders are emptied
  // before they get new handles.
  void Handles(const V3& a, const V3& b) {
    first.ResetObj();
    second.ResetObj();
    first.object = new Hnd(a);
    second.object = new Hnd(b);
  }
  // Every written copy is the source's four points mapped by place(copy index, point).
  void ExpectCopies(const char* what, int copies, const std::function<V3(int, const V3&)>& place) {
    // The sizes are asserted before anything is indexed. With 0 copies the loops do not run and
    // place is never called, which is why the empty cases can pass nullptr.
    ASSERT_EQ(rec.written.size(), size_t(4 * copies)) << what;
    ASSERT_EQ(rec.elems.size(), size_t(copies)) << what;
    EXPECT_EQ(rec.oldMaps, copies) << what;
    for (int j = 0; j < copies; ++j)
      for (int k = 0; k < 4; ++k) ExpectNear(rec.written[4 * j + k], place(j, rec.inPnts.items[k]), what, 4 * j + k);
  }
};

TEST_F(CloneOps, VectorArrayAndRadialPlaceTheirCopies) {
  struct Case {
    const char* what;
    std::function<void(CloneOps&)> run;
    int copies;
    std::function<V3(int, const V3&)> place;
  };
  // Copy j is turned by j + 1 steps, so the first copy already stands one step away from the
  // source.
  auto turned = [](int j, const V3& p, double step) {
    const double a = step * (j + 1), c = std::cos(a), s = std::sin(a);
    return V3(p.x * c - p.y * s, p.y * c + p.x * s, p.z);
  };
  const Case cases[] = {
      {"vector step, 3", [](CloneOps& t) {
         t.Handles(V3(0, 0, 0), V3(5, 0, 0));
         // In mode 0 the distance between the handles is the step itself: three copies stand at 0,
         // 5 and 10, the first one on the source.
         t.clone->CloneVector(t.first, t.second, false, 3, 0, Vec2<double>(), Identity());
       }, 3, [](int j, const V3& p) { return p + V3(5.0 * j, 0, 0); }},
      {"vector fit, 3: the extent 1 counts", [](CloneOps& t) {
         t.Handles(V3(0, 0, 0), V3(0, 5, 0));
         // In mode 1 the copies fit within the handles' distance. The quad's extent 1 is taken
         // from the length 5, and the remaining 4 is split over two steps, so the copies move by
         // 0, 2 and 4.
         t.clone->CloneVector(t.first, t.second, false, 3, 1, Vec2<double>(), Identity());
       }, 3, [](int j, const V3& p) { return p + V3(0, 2.0 * j, 0); }},
      {"vector fit, 1: at the first handle", [](CloneOps& t) {
         t.Handles(V3(0, 0, 0), V3(5, 0, 0));
         t.clone->CloneVector(t.first, t.second, false, 1, 1, Vec2<double>(), Identity());
       }, 1, [](int, const V3& p) { return p; }},
      {"vector count 0", [](CloneOps& t) {
         t.Handles(V3(0, 0, 0), V3(5, 0, 0));
         t.clone->CloneVector(t.first, t.second, false, 0, 0, Vec2<double>(), Identity());
       }, 0, nullptr},
      {"vector mode 2", [](CloneOps& t) {
         t.Handles(V3(0, 0, 0), V3(5, 0, 0));
         t.clone->CloneVector(t.first, t.second, false, 3, 2, Vec2<double>(), Identity());
       }, 0, nullptr},
      {"vector without a second handle", [](CloneOps& t) {
         t.Handles(V3(0, 0, 0), V3(5, 0, 0));
         t.second.ResetObj();
         t.clone->CloneVector(t.first, t.second, false, 3, 0, Vec2<double>(), Identity());
       }, 0, nullptr},
      {"array 2 x 2 x 1: the source's cell stays empty", [](CloneOps& t) {
         // Four cells less the source's own give three copies. Y runs before X, so they arrive as
         // (0, 4), (3, 0) and (3, 4), and the offsets below depend on that order.
         t.clone->Array(V3(3, 4, 0), Vec2<double>(), 2, 2, 1, 0, Identity());
       }, 3, [](int j, const V3& p) {
         const V3 off[3] = {V3(0, 4, 0), V3(3, 0, 0), V3(3, 4, 0)};
         return p + off[j];
       }},
      {"array fit 3 x 1 x 1 in 5", [](CloneOps& t) {
         // The fit works as for the vector: (5 - 1) / 2 = 2 per step. Only two copies are written,
         // since the source fills the first of the three cells.
         t.clone->Array(V3(5, 0, 0), Vec2<double>(), 3, 1, 1, 1, Identity());
       }, 2, [](int j, const V3& p) { return p + V3(2.0 * (j + 1), 0, 0); }},
      {"array with a count 0", [](CloneOps& t) {
         t.clone->Array(V3(3, 4, 0), Vec2<double>(), 2, 0, 1, 0, Identity());
       }, 0, nullptr},
      {"radial fit over a turn, 4", [](CloneOps& t) {
         // A full turn fitted to 4 copies gives steps of 90 degrees, at 90, 180, 270 and 360.
         t.clone->RadialClone(0, kTwoPi, 0, false, 0, 1, 4, 1, Vec2<double>(), Identity());
       }, 4, [&](int j, const V3& p) { return turned(j, p, kHalfPi); }},
      {"radial step 90, 2, rising 2 and growing to radius 0 and scale 3", [](CloneOps& t) {
         // In mode 0 the angle is the step, so the copies turn by 90 and 180 degrees. Rise and
         // scale are totals reached at the last copy: the first has rise 1 and scale 2, the second
         // rise 2 and scale 3.
         t.clone->RadialClone(0, kHalfPi, 2, true, 0, 3, 2, 0, Vec2<double>(), Identity());
       }, 2, [&](int j, const V3& p) { return turned(j, p, kHalfPi) * (1.0 + (j + 1)) + V3(0, 0, j + 1.0); }},
      {"radial angle 0", [](CloneOps& t) {
         t.clone->RadialClone(0, 0, 0, false, 0, 1, 4, 1, Vec2<double>(), Identity());
       }, 0, nullptr},
  };
  for (const Case& c : cases) {
    // The store adds to its records on each call, so all three are emptied or a case would be
    // measured together with the ones before it.
    rec.written.clear();
    rec.elems.clear();
    rec.oldMaps = 0;
    c.run(*this);
    ExpectCopies(c.what, c.copies, c.place);
  }
  // The last turn of a full circle lies on the source.
  rec.written.clear();
  clone->RadialClone(0, kTwoPi, 0, false, 0, 1, 4, 1, Vec2<double>(), Identity());
  ASSERT_EQ(rec.written.size(), 16u);
  // Copies are written four points at a time, so index 12 is where the fourth and last copy
  // starts.
  for (int k = 0; k < 4; ++k) ExpectNear(rec.written[12 + k], rec.inPnts.items[k], "full circle", k);
}

TEST_F(CloneOps, GapsTurnSpacingsIntoGapsAndBack) {
  rec.inPnts.items[0].x = 0;  // extent 2 along X
  rec.inPnts.items[3].x = 0;
  V3 gap;
  // The extents are 2, 1 and 0. In mode 1 the size 10 is the whole span: along X (10 - 2) / 2
  // steps of 4, less the extent 2, leaves a gap of 2. Y with a count of 1 gives 10 - 1 = 9, and Z
  // keeps 10.
  ASSERT_TRUE(clone->GetArrayGap(gap, V3(10, 10, 10), 3, 1, 2, 1, Identity()));
  EXPECT_EQ(gap, V3(2, 9, 10));
  V3 size;
  // The inverse along X: three extents of 2 and two gaps of 2 give back 10. Y does not come back
  // to 10, since a single copy has no gap to add.
  ASSERT_TRUE(clone->SetArrayGap(size, gap, 3, 1, 2, 1, Identity()));
  EXPECT_EQ(size, V3(10, 1, 10));  // a count of 1 keeps the extent alone
  // In mode 0 the size is the spacing itself, so each gap is 10 less the extent, whatever the
  // count.
  ASSERT_TRUE(clone->GetArrayGap(gap, V3(10, 10, 10), 3, 1, 2, 0, Identity()));
  EXPECT_EQ(gap, V3(8, 9, 10));
  EXPECT_FALSE(clone->GetArrayGap(gap, V3(10, 10, 10), 3, 1, 2, 5, Identity()));

  double g = -1;
  Handles(V3(0, 0, 0), V3(0, 0, 0));
  first.object->pos = V3(0, 0, 0);
  second.object->pos = V3(10, 0, 0);
  // Two steps share 10 - 2 = 8, so each is 4 and leaves a gap of 2 beyond the extent.
  // SetVectorGap() then goes back from the gap 2 to the length 10.
  ASSERT_TRUE(clone->GetVectorGap(g, first, second, false, 3, 1, Identity()));
  EXPECT_EQ(g, 2);
  V3 v;
  ASSERT_TRUE(clone->SetVectorGap(v, first, second, false, 2, 3, 1, Identity()));
  EXPECT_EQ(v, V3(10, 0, 0));
  // With the flag true the side of length 1 is measured instead of the extent 2 along X, otherwise
  // the result would be 8.
  ASSERT_TRUE(clone->GetVectorGap(g, first, second, true, 1, 1, Identity()));
  EXPECT_EQ(g, 9);  // one copy: the length less the depth 1
  second.ResetObj();
  // The marker shows that a refused call leaves the output as it was.
  g = -1;
  EXPECT_FALSE(clone->GetVectorGap(g, first, second, false, 3, 1, Identity()));
  EXPECT_EQ(g, -1);
}

TEST_F(CloneOps, MirrorWritesReversedFacesAndKeepsTheSource) {
  Ucs work;
  work.cs = Identity();
  // The plane x = 0: through the origin and (0, 1, 0), upright on the work plane.
  EXPECT_TRUE(clone->Mirror(V3(0, 0, 0), V3(0, 1, 0), work));
  ASSERT_EQ(rec.written.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const V3& p = rec.inPnts.items[k];
    ExpectNear(rec.written[k], V3(-p.x, p.y, p.z), "mirror", k);
  }
  ASSERT_EQ(rec.elems.size(), 1u);
  // Rebuilds the handle values expected for the written points: point k has the value (k + 1) * 8.
  // They are only compared, never followed.
  auto handle = [](int k) { return reinterpret_cast<st_GCoreVertex*>(uintptr_t((k + 1) * 8)); };
  EXPECT_EQ(rec.elems[0].first, 0);
  // A reflection flips the winding of a face. Writing the corners as 0, 3, 2, 1 turns it back
  // while the same corner stays first.
  EXPECT_EQ(rec.elems[0].second, (std::vector<st_GCoreVertex*>{handle(0), handle(3), handle(2), handle(1)}));
  EXPECT_EQ(rec.oldMaps, 1);
  // Unlike the rail clone in the host test below, mirroring removes nothing.
  EXPECT_TRUE(rec.removed.empty());

  // One point, or a line along the work plane's normal, is no plane.
  for (V3 p1 : {V3(0, 0, 0), V3(0, 0, 3)}) {
    rec.written.clear();
    rec.elems.clear();
    rec.oldMaps = 0;
    EXPECT_FALSE(clone->Mirror(V3(0, 0, 0), p1, work));
    EXPECT_TRUE(rec.written.empty());
    EXPECT_TRUE(rec.elems.empty());
    EXPECT_EQ(rec.oldMaps, 0);
  }
}

TEST_F(CloneOps, RailPlacesCopiesByArcLength) {
  struct Case {
    std::vector<V3> pts;
    bool closed;
    std::vector<V3> at;  // where the copies' first points go
  };
  // The open rail of length 10 is split by count - 1, so copies stand at 0, 5 and 10. The closed
  // square has perimeter 10 and is split by the count, or the last copy would land on the first:
  // the copies stand at 0, 3.33 and 6.67 along it, the last being 1.67 into the third side, at x
  // 0.83.
  const Case cases[] = {
      {{V3(0, 0, 0), V3(10, 0, 0)}, false, {V3(0, 0, 0), V3(5, 0, 0), V3(10, 0, 0)}},
      {{V3(0, 0, 0), V3(2.5, 0, 0), V3(2.5, 2.5, 0), V3(0, 2.5, 0)}, true,
       {V3(0, 0, 0), V3(2.5, 10.0 / 3 - 2.5, 0), V3(5 - 20.0 / 3 + 2.5, 2.5, 0)}},
  };
  RecordingViewport top(2, 0.01);
  for (const Case& c : cases) {
    Curs rails;
    VectorArray<V3, double> a;
    for (const V3& p : c.pts) a.Add(p, 4);
    const Cur& rail = rails.C(rails.AddPolyLine(a, c.closed, 0, 4));
    rec.written.clear();
    // The source's first point sits at the rail's start.
    clone->Rail(rail, rec.inPnts.items[0], Vec2<double>(), V3(0, 0, 0), false, 3, top);
    ASSERT_EQ(rec.written.size(), 12u) << c.closed;
    // Point 0 of the source is the anchor, so it must land on the rail itself and can be compared
    // with the rail position directly.
    for (int j = 0; j < 3; ++j) ExpectNear(rec.written[4 * j], c.at[j], c.closed ? "closed" : "open", j);
  }
  // A free view copies along world axes: each copy is the whole quad, not folded onto a point.
  RecordingViewport free(6);
  Curs rails;
  VectorArray<V3, double> a;
  for (V3 p : {V3(0, 0, 0), V3(10, 0, 0)}) a.Add(p, 2);
  rec.written.clear();
  clone->Rail(rails.C(rails.AddPolyLine(a, false, 0, 2)), rec.inPnts.items[0], Vec2<double>(), V3(0, 0, 0), false, 2,
              free);
  ASSERT_EQ(rec.written.size(), 8u);
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 4; ++k)
      ExpectNear(rec.written[4 * j + k], rec.inPnts.items[k] - rec.inPnts.items[0] + V3(10.0 * j, 0, 0), "free view",
                 4 * j + k);
}

// The preview of the first rail copy, in a free view (world axes): moved to the start, or laid
// along the rail's starting tangent T = +Y with B = T x Z, which the program's left-handed cross
// product makes -X. Nothing is written.
TEST_F(CloneOps, RailPreviewPlacesTheSourcePointsAtTheRailsStart) {
  Curs rails;
  VectorArray<V3, double> a;
  for (V3 p : {V3(5, 5, 0), V3(5, 6, 0), V3(9, 6, 0)}) a.Add(p, 4);
  const Cur& rail = rails.C(rails.AddPolyLine(a, false, 0, 4));
  RecordingViewport free(6);
  const CurPick<double> pick(0, 0, -1, 0);
  struct Case {
    bool align;
    std::vector<V3> want;
  };
  // Relative to the anchor (1, 0, 0) the quad's corners are (0, 0), (1, 0), (1, 1) and (0, 1).
  // When aligned, the source's X runs along +Y and its Y along -X, so (1, 1) goes to (5 - 1, 5 +
  // 1) = (4, 6).
  for (const Case& c : {Case{false, {V3(5, 5, 0), V3(6, 5, 0), V3(6, 6, 0), V3(5, 6, 0)}},
                        Case{true, {V3(5, 5, 0), V3(5, 6, 0), V3(4, 6, 0), V3(4, 5, 0)}}}) {
    VectorArray<V3, double> out;
    out.Add(V3(-1, -1, -1), 1);  // appended to, not replaced
    clone->RailObjPnts(out, V3(1, 0, 0), V3(5, 5, 0), c.align, rail, pick, free);
    ASSERT_EQ(out.count, 5) << c.align;
    for (int k = 0; k < 4; ++k) ExpectNear(out.items[k + 1], c.want[size_t(k)], c.align ? "aligned" : "moved", k);
  }
  EXPECT_TRUE(rec.written.empty());

  meshfix::RecordingStore empty;
  Clone none(empty);
  VectorArray<V3, double> out;
  none.RailObjPnts(out, V3(), V3(1, 1, 1), true, rail, pick, free);
  EXPECT_EQ(out.count, 0) << "a store without points previews nothing";
}

TEST_F(CloneOps, SprayByDensityPlacesTruncatedCountInTheDisc) {
  // The state is static so that the lambdas can reach it without capturing it. Shifting the 32-bit
  // value right by one keeps each draw between 0 and 2147483647, as a non-negative int.
  static unsigned state = 1;
  ScopedRandomSeam seam(s_RandomSeam{[](unsigned v) { state = v; },
                                     [] { return int((state = state * 1103515245u + 12345u) >> 1); }});
  meshfix::FaceStore hostStore;
  GObj host(hostStore);
  Ucs work;
  work.cs = Identity();
  clone->Spray(V3(0, 0, 0), 1, true, 10, false, false, 1, 1, 0, host, work);
  // Density 10 over a disc of radius 1 gives 10 * 3.14159 = 31.4, which is cut to 31 copies of
  // four points.
  EXPECT_EQ(rec.written.size(), size_t(4 * 31));
  for (size_t k = 0; k < rec.written.size(); k += 4) {
    // The source's base centre (1.5, 0.5) goes to a point of the unit disc.
    const V3 c = rec.written[k] + V3(0.5, 0.5, 0);
    // These copies are neither turned nor scaled, so the centre lies half a unit from the first
    // corner in X and Y, and that centre is what must stay in the disc.
    EXPECT_LE(std::hypot(c.x, c.y), 1 + 1e-12) << k;
  }
  // A count that overflows an int places nothing.
  rec.written.clear();
  // The square of this radius already exceeds the range of a double, so the count becomes infinite
  // and cannot be held in an int.
  clone->Spray(V3(0, 0, 0), 1e200, true, 10, false, false, 1, 1, 0, host, work);
  EXPECT_TRUE(rec.written.empty());
}

TEST_F(CloneOps, SprayAreaIsRebuiltOnlyWhenPickOrModeChange) {
  meshfix::FaceStore hostStore;
  GObj host(hostStore);
  // Polygon 0: a 2 x 1 rectangle; polygon 1 shares its right edge; polygon 2 stands apart.
  const V3 pts[9] = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0), V3(3, 0, 0),
                     V3(3, 1, 0), V3(9, 9, 0), V3(9, 8, 0), V3(8, 8, 0)};
  for (const V3& p : pts) host.polys.pnts.AddNewPoint(p, 8);
  const int r[4] = {0, 1, 2, 3}, s[4] = {1, 4, 5, 2}, t[3] = {6, 7, 8};
  host.polys.AddPol(r, 4, 4);
  host.polys.AddPol(s, 4, 4);
  host.polys.AddPol(t, 3, 4);
  host.polys.topoPol.AllocPntPolI();  // as a host object read with its topology
  Ucs work;
  work.cs = Identity();
  work.SetObjPick(host, PolPick<double>(0, V3(1, 0.5, 0)));
  // Mode 1 takes the picked polygon alone: the 2 x 1 rectangle gives two triangles with a total
  // area of 2.
  clone->UpdateCloneSurf(1, host, work);
  EXPECT_EQ(clone->triangles.count, 2);
  ASSERT_EQ(clone->cumulAreas.count, 2);
  EXPECT_NEAR(clone->cumulAreas.items[1], 2, 1e-12);

  clone->triangles.count = 1;  // a marker: an unchanged pick and mode rebuild nothing
  clone->UpdateCloneSurf(1, host, work);
  EXPECT_EQ(clone->triangles.count, 1);

  // Mode 2 also takes what is connected to the pick. Polygon 1 shares the edge between points 1
  // and 2 and adds two triangles of area 1 together, while polygon 2 has no point in common and
  // stays out.
  clone->UpdateCloneSurf(2, host, work);
  EXPECT_EQ(clone->triangles.count, 4);
  EXPECT_NEAR(clone->cumulAreas.items[3], 3, 1e-12);

  clone->ResetGeom();
  // Rebuilding depends on the stored pick and mode, so the reset clears both along with the
  // triangles. -1 is neither of the modes used above.
  EXPECT_EQ(clone->areaMode, -1);
  EXPECT_EQ(clone->surfPick.object, nullptr);
  EXPECT_EQ(clone->triangles.count, 0);
}

TEST_F(CloneOps, LibrarySourceWrapsTheFileIndexAndCopiesItsShape) {
  for (int k = 0; k < 3; ++k) WriteShape("F", std::string(1, char('a' + k)), V3(k + 1.0, k + 1.0, k + 1.0));
  // The index -1 wraps to the last of the three files, 2. The wrapped value is read after
  // GetObjDimensions(), which also loads that one preset.
  OpenLibrary(2, -1);
  clone->library = lib;
  const V3 d = clone->GetObjDimensions(Identity());
  EXPECT_EQ(lib->cur->fileIndex, 2);
  ASSERT_EQ(lib->PresetCount(), 3);
  EXPECT_EQ(lib->presets.items[0], nullptr);  // only the chosen preset is loaded
  ASSERT_NE(lib->presets.items[2], nullptr);
  ASSERT_NE(lib->presets.items[2]->ShapeC(), nullptr);
  EXPECT_EQ(d, lib->presets.items[2]->ShapeC()->dimension);

  // A library copy is made for every cell, the source's included.
  clone->Array(V3(10, 10, 10), Vec2<double>(), 2, 2, 1, 0, Identity());
  // Four cells give four polygon writes, so the last one, index 3, belongs to the cell at (10,
  // 10).
  ASSERT_EQ(rec.polWrites.size(), 4u);
  ASSERT_EQ(rec.polWrites[3].size(), 1u);
  // The unit triangle scaled by the preset's size in the cell (10, 10), in either turn.
  std::vector<V3> c = rec.polWrites[3][0].corners;
  ASSERT_EQ(c.size(), 3u);
  auto less = [](const V3& p, const V3& q) { return p.x != q.x ? p.x < q.x : p.y < q.y; };
  // Sorting by x and then y makes the comparison independent of the corner the triangle starts
  // from and of its winding.
  std::sort(c.begin(), c.end(), less);
  ExpectNear(c[0], V3(10, 10, 0), "library", 0);
  ExpectNear(c[1], V3(10, 10 + d.y, 0), "library", 1);
  ExpectNear(c[2], V3(10 + d.x, 10, 0), "library", 2);
  // Library copies are written as polygons of their own and not as mapped points of the source, so
  // the quad in the store plays no part.
  EXPECT_TRUE(rec.written.empty());
}

// In the stand-in host: every copy removes the source first, within one edit that is kept.
TEST(CloneInHost, RailReplacesTheSourceByItsCopies) {
  // Runs through the real element store and an edit, where the recorder of the other tests cannot
  // show whether the source is really deleted.
  memhost::Host host;
  host.SetLayers(1, {1});
  std::vector<st_GCoreVertex*> q;
  for (V3 p : {V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0)}) q.push_back(host.AddPoint(p.x, p.y, p.z));
  host.SelectPolygon(host.AddPolygon(HS_FACE, q, "S1"), true);
  memhost::Edit* e = host.BeginEdit(HS_OPSEL_USER, true);
  {
    LwElements el;
    el.AddLwMesh(1, 0, 0, &e->op);
    Clone c(el);
    Curs rails;
    VectorArray<V3, double> a;
    for (V3 p : {V3(0, 0, 0), V3(10, 0, 0)}) a.Add(p, 2);
    RecordingViewport top(2, 0.01);
    c.Rail(rails.C(rails.AddPolyLine(a, false, 0, 2)), V3(1, 0, 0), Vec2<double>(), V3(0, 0, 0), false, 3, top);
    // The store lets go of the edit's op before it is destroyed at the end of this block, because
    // the host still has to commit that edit.
    el.op = nullptr;
  }
  host.CommitEdit(e);
  std::vector<double> xs;
  for (const memhost::Polygon* p : host.LivePolygons(0)) xs.push_back(host.PointOf(p->points[0])->pos[0]);
  // The check should not depend on the order in which the host lists its polygons, so the
  // positions are sorted first.
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<double>{0, 5, 10}));
  // Three copies of four points make 12. The source's own four are gone, as the null lookups of
  // their handles confirm.
  EXPECT_EQ(host.LivePoints(0).size(), 12u);
  for (st_GCoreVertex* id : q) EXPECT_EQ(host.PointOf(id), nullptr);
  EXPECT_EQ(host.Failures(), "");
}

}  // namespace clone_test
