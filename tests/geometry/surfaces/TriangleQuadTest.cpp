/*
 * Exercises faces with three and four corners: their stream form, winding and normals, edge and
 * grid topology, snapping and ray hits. Each test first fills a point store and then builds faces
 * over it, because a face names its corners by id and takes their positions from the store. Corner
 * order carries the meaning in most checks, as it fixes both the edge numbering and the side the
 * normal points to, so results are often compared as id lists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/stream/MemBlock.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/pick/EventPick.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/Triangle.h"
#include "support/FakeEvent.h"
#include "support/StreamImage.h"

namespace triangle_quad_test {

using streamtest::Bytes;
using streamtest::ExportBytes;
using streamtest::Image;
using streamtest::ImportBytes;
using V3 = Vec3<double>;

namespace {

template <class T>
void Fill(Points<T>& pts, const std::vector<V3>& ps) {
  // Each position gets the next id, so an index in ps can be used as a corner id. Three UV records
  // follow, which makes 0 to 2 the valid record range for the stream tests.
  for (const V3& p : ps) pts.AddNewPoint(Vec3<T>(T(p.x), T(p.y), T(p.z)), 8);
  PntUv<T> uv;
  uv.uvMapI = 0;
  for (int i = 0; i < 3; ++i) pts.uvs.Add(uv, 3);
}

// Points 0 to 3 form a unit square in order around it; point 4 stands off its plane at height 5.
const std::vector<V3> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 5}};

template <class F>
std::vector<int> Ids(const F& f) {
  std::vector<int> v;
  for (int k = 0; k < f.Count(); ++k) v.push_back(f.cps.items[k].pntId);
  return v;
}

// elemId 7, corners on ids with corner 1 holding UV records (1, 2).
Image FaceStream(const std::vector<int32_t>& ids, int32_t uvStart = 1, int32_t uvCount = 2) {
  Image im;
  im.I(7);
  for (size_t k = 0; k < ids.size(); ++k) {
    im.I(ids[k]);
    if (k == 1)
      im.I(uvStart).I(uvCount);
    else
      im.I(-1).I(0);
  }
  return im;
}

template <class F>
void CheckStream(const std::vector<int32_t>& ids, size_t size) {
  using T = std::remove_reference_t<decltype(std::declval<F>().cps.items[0].pos.x)>;
  // T is taken from the face's own coordinates, so the store always has the same precision as the
  // face.
  Points<T> pts;
  Fill(pts, kSquare);
  const Bytes g = FaceStream(ids).b;
  ASSERT_EQ(g.size(), size);
  F f(pts);
  ASSERT_TRUE(ImportBytes(f, g, g.size()));
  EXPECT_EQ(f.elemId, 7);
  EXPECT_EQ(Ids(f), std::vector<int>(ids.begin(), ids.end()));
  EXPECT_EQ(f.cps.items[1].uv, Interval1D(1, 2));
  // The stream holds ids but no positions, so the import has to fetch them from the store.
  EXPECT_EQ(f.cps.items[2].pos, pts.Pos(ids[2]));
  EXPECT_EQ(f.cps.items[0].state, -1);
  EXPECT_TRUE(f.box.valid);
  EXPECT_EQ(ExportBytes(f), g);
  F back(pts);
  ASSERT_TRUE(ImportBytes(back, ExportBytes(f), size));
  EXPECT_TRUE(back.IsEqual(f));

  // Each proper prefix of the stream, the empty one included, must be refused.
  for (size_t n = 0; n < size; ++n) {
    F cut(pts);
    EXPECT_FALSE(ImportBytes(cut, g, n)) << n;
  }
  std::vector<int32_t> outside = ids;
  // The count is the first id past the end, here 5, the tightest case of an id out of range.
  outside[2] = pts.Count();
  const Bytes badId = FaceStream(outside).b;
  const Bytes badUv = FaceStream(ids, 2, 2).b;  // runs one past the three UV records
  const Bytes negUv = FaceStream(ids, -1, 1).b;
  for (const Bytes* b : {&badId, &badUv, &negUv}) {
    F bad(pts);
    EXPECT_FALSE(ImportBytes(bad, *b, b->size()));
  }
  const Bytes emptyUv = FaceStream(ids, -5, 0).b;  // no records: the start is not looked at
  F ok(pts);
  EXPECT_TRUE(ImportBytes(ok, emptyUv, emptyUv.size()));
}

}  // namespace

TEST(TriangleQuad, StreamGoldenRoundTripAndRefusals) {
  // The size is one integer for the element id and three per corner, four bytes each: 4 * (1 + 3 *
  // 3) = 40 for a triangle and 4 * (1 + 4 * 3) = 52 for a quad. No coordinate is written, so float
  // and double give the same size.
  CheckStream<Triangle<double>>({0, 1, 3}, 40);
  CheckStream<Triangle<float>>({0, 1, 3}, 40);
  CheckStream<Quad<double>>({0, 1, 2, 3}, 52);
  CheckStream<Quad<float>>({0, 1, 2, 3}, 52);
}

TEST(TriangleQuad, NormalsFlipsAndShifts) {
  Points<double> pts;
  Fill(pts, {{0, 0, 0}, {1, 0, 0}, {1, 1, 3}, {0, 1, 0}});
  Quad<double> q(pts, nullptr, Vec4<int>(0, 1, 2, 3));
  V3 n;
  ASSERT_TRUE(q.CalcSurfNorm(n));
  EXPECT_EQ(n, V3(0, 0, 1));  // corner 2 is off the plane and not looked at
  EXPECT_EQ(q.box.max, V3(1, 1, 3));
  // A flip keeps corner 0 in place and reverses the others, so a second flip restores the order
  // exactly.
  q.FlipNorm();
  EXPECT_EQ(Ids(q), (std::vector<int>{0, 3, 2, 1}));
  ASSERT_TRUE(q.CalcSurfNorm(n));
  EXPECT_EQ(n, V3(0, 0, -1));
  q.FlipNorm();
  EXPECT_EQ(Ids(q), (std::vector<int>{0, 1, 2, 3}));
  // One call moves the last corner to the front, and 5 has the same effect as 0. Together with the
  // three calls below, that is a full turn of four.
  q.ShiftEdg(5);
  EXPECT_EQ(Ids(q), (std::vector<int>{3, 0, 1, 2}));
  for (int k = 0; k < 3; ++k) q.ShiftEdg(0);
  EXPECT_EQ(Ids(q), (std::vector<int>{0, 1, 2, 3}));

  Triangle<double> t(pts, nullptr, Vec3<int>(0, 1, 3));
  t.FlipNorm();
  EXPECT_EQ(Ids(t), (std::vector<int>{0, 3, 1}));
  t.FlipNorm();
  for (int k = 0; k < 3; ++k) t.ShiftEdg(0);
  EXPECT_EQ(Ids(t), (std::vector<int>{0, 1, 3}));
}

TEST(TriangleQuad, AlignNorm) {
  Points<double> pts;
  Fill(pts, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}});
  Triangle<double> t(pts, nullptr, Vec3<int>(0, 1, 2));
  EXPECT_TRUE(t.AlignNorm(V3(1, 0, 0)));  // exactly perpendicular: kept
  EXPECT_EQ(Ids(t), (std::vector<int>{0, 1, 2}));
  // The wanted direction is opposite to the normal, so the corners are reversed and the call still
  // reports success.
  EXPECT_TRUE(t.AlignNorm(V3(0, 0, -1)));
  EXPECT_EQ(Ids(t), (std::vector<int>{0, 2, 1}));
  // Points 0, 1 and 3 lie on one line. Without a normal there is nothing to align, so the call
  // fails and leaves the order alone.
  Triangle<double> line(pts, nullptr, Vec3<int>(0, 1, 3));
  EXPECT_FALSE(line.AlignNorm(V3(0, 0, 1)));
  EXPECT_EQ(Ids(line), (std::vector<int>{0, 1, 3}));
}

TEST(TriangleQuad, QuadEdgesAndGrid) {
  Points<double> pts;
  Fill(pts, kSquare);
  // With the ids reversed, corner index and point id differ, so mixing them up would show. The
  // edges run 3-2, 2-1, 1-0 and 0-3.
  Quad<double> q(pts, nullptr, Vec4<int>(3, 2, 1, 0));
  Container<Element<double>> none;
  // Edge 1 is stored as 2 to 1, so asking for 2, 1 gives orientation 0 and asking for 1, 2 gives
  // 1. The 9 is only handed through.
  EXPECT_EQ(q.CalcEdg(none, 9, 2, 1), (EdgTopo{9, 0, 1, 0}));
  EXPECT_EQ(q.CalcEdg(none, 9, 1, 2), (EdgTopo{9, 0, 1, 1}));
  EXPECT_EQ(q.CalcEdg(none, 9, 3, 0), (EdgTopo{9, 0, 3, 1}));
  EXPECT_EQ(q.CalcEdg(none, 9, 3, 1), (EdgTopo{-1, 0, 0, -1}));  // a diagonal
  EXPECT_EQ(q.CalcGridCountUV(EdgTopo{}), Vec2<int>(2, 2));
  EdgTopo e{4, 0, 2, -1};
  q.IterEdgAcw(e);
  EXPECT_EQ(e.edg, 1);
  for (int j = 0; j < 4; ++j) {
    // The edge walked from its end corner, then the opposite edge beside it.
    const int want[2][2] = {{(j + 1) % 4, (j + 2) % 4}, {j, (j + 3) % 4}};
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b)
        EXPECT_EQ(q.CalcGridPT(EdgTopo{4, 0, j, -1}, a, b), (PntTopo{4, -1, 0, want[a][b], 0, 0, 0}))
            << j << a << b;
  }
  // Edge segments: the stored direction unless orient names the other one.
  for (int o : {-1, 0, 1}) {
    // Edge 1 is stored from point 2 to point 1, so only orient 1 starts at point 1. The segment is
    // a new object that the caller has to delete.
    BaseSegment<double>* s = q.CalcEdgSeg(EdgTopo{4, 0, 1, o});
    const int first = s->PC(0)->pntId;
    EXPECT_EQ(first, o == 1 ? 1 : 2) << o;
    delete s;
  }
}

namespace {

// View along +Z: view x is world -x.
FakeEvent<double> At(double x, double y) { return FakeEvent<double>::Ortho(2, Vec2<double>(-x, y)); }

template <class F>
Container<EventPick<double>> Snap(const F& f, const FakeEvent<double>& e, f_SnapMask mask, double tol) {
  Container<EventPick<double>> out;
  f.CalcSnap(out, e, mask, 5, tol);
  return out;
}

// The casts are unchecked, so k must be below the count, which the tests assert first, and the
// pick must really be a polygon pick.
const PolPick<double>& Pick(const Container<EventPick<double>>& out, int k) {
  return static_cast<const PolPick<double>&>(*static_cast<GeomEventPick<double>*>(out.items[k])->pick.object);
}

}  // namespace

TEST(TriangleQuad, SnapStages) {
  Points<double> pts;
  Fill(pts, {{0, 0, 0}, {0.1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  const f_SnapMask all = kSnapPnt | kSnapEdg | kSnapPol | kSnapQuad;
  {
    Triangle<double> t(pts, nullptr, Vec3<int>(0, 1, 2));
    // Both corners are about 0.051 away, within the tolerance of 0.1. Corner hits end the search,
    // so edge 0 is not reported although it is only 0.01 away.
    auto out = Snap(t, At(0.05, 0.01), all, 0.1);
    ASSERT_EQ(out.count, 2);  // both corners, no edge
    EXPECT_EQ(Pick(out, 0).edg, 0);
    EXPECT_EQ(Pick(out, 1).edg, 1);
    EXPECT_EQ(Pick(out, 1).edgPnt, 0);
    EXPECT_EQ(out.items[1]->point, V3(0.1, 0, 0));
  }
  Triangle<double> t(pts, nullptr, Vec3<int>(0, 3, 2));
  // Nearest edge points beyond the ends give nothing; the corner only with its bit.
  EXPECT_EQ(Snap(t, At(1.05, 0), kSnapEdg | kSnapPol, 0.1).count, 0);
  // The corner at (1, 0) is 0.05 away. It is corner 1 of this triangle, and the pick carries that
  // index in edg.
  auto corner = Snap(t, At(1.05, 0), all, 0.1);
  ASSERT_EQ(corner.count, 1);
  EXPECT_EQ(Pick(corner, 0).edg, 1);
  // No corner is near, and edge 0 is 0.03 away. The edge hit in turn keeps the face from being
  // reported, although its bit is set.
  auto edge = Snap(t, At(0.5, 0.03), all, 0.1);
  ASSERT_EQ(edge.count, 1);
  EXPECT_EQ(Pick(edge, 0).edg, 0);
  EXPECT_NEAR(Pick(edge, 0).edgT, 0.5, 1e-12);
  EXPECT_NEAR(edge.items[0]->point.x, 0.5, 1e-12);

  // The triangle's face has no margin; the quad's needs the event farther than tol from its edges.
  EXPECT_EQ(Snap(t, At(0.3, 0.02), kSnapPol, 0.05).count, 1);
  Triangle<double> flipped(pts, nullptr, Vec3<int>(0, 2, 3));
  EXPECT_EQ(Snap(flipped, At(0.3, 0.02), kSnapPol, 0.05).count, 1);
  EXPECT_EQ(Snap(t, At(0.3, 0.02), kSnapQuad, 0.05).count, 0);
  Quad<double> q(pts, nullptr, Vec4<int>(0, 3, 4, 2));
  // At 0.02 from the lower edge the quad refuses; at 0.4, in the next call, it accepts, and edg -1
  // marks a hit on the face itself.
  EXPECT_EQ(Snap(q, At(0.5, 0.02), kSnapPol, 0.05).count, 0);
  auto face = Snap(q, At(0.5, 0.4), kSnapQuad, 0.05);
  ASSERT_EQ(face.count, 1);
  EXPECT_EQ(Pick(face, 0).edg, -1);
  EXPECT_EQ(Pick(face, 0).foot, V3(0.5, 0.4, 0));
  // No normal: nothing at all.
  Triangle<double> line(pts, nullptr, Vec3<int>(0, 1, 3));
  EXPECT_EQ(Snap(line, At(0.05, 0), all, 0.1).count, 0);
}

TEST(TriangleQuad, IterateRay) {
  Points<double> pts;
  Fill(pts, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  Triangle<double> acw(pts, nullptr, Vec3<int>(0, 1, 2));
  Triangle<double> cw(pts, nullptr, Vec3<int>(0, 2, 1));
  Quad<double> q(pts, nullptr, Vec4<int>(0, 1, 3, 2));
  const BRay<double> down(V3(0.25, 0.25, 1), V3(0, 0, -1));
  SurFoot<double, V3> f;
  // The interior counts when the corners run clockwise seen along the ray, i.e. facing it.
  ASSERT_TRUE(acw.IterateRay(f, down, 0.01));
  EXPECT_EQ(f.pnt, V3(0.25, 0.25, 0));
  EXPECT_EQ(f.dist, 1);
  EXPECT_FALSE(cw.IterateRay(f, down, 0.01));
  // This ray starts above the triangle and points away from it.
  EXPECT_FALSE(acw.IterateRay(f, BRay<double>(V3(0.25, 0.25, 1), V3(0, 0, 1)), 0.01));
  // Edges in either winding.
  const BRay<double> edge(V3(0.5, 0.005, 1), V3(0, 0, -1));
  // The ray passes 0.005 inside the edge y = 0, within the tolerance of 0.01. The hit is moved
  // onto the edge, so y comes back as 0 and not 0.005.
  for (const Triangle<double>* t : {&acw, &cw}) {
    SurFoot<double, V3> e;
    ASSERT_TRUE(t->IterateRay(e, edge, 0.01));
    EXPECT_NEAR(e.pnt.x, 0.5, 1e-12);
    EXPECT_NEAR(e.pnt.y, 0, 1e-12);
  }
  SurFoot<double, V3> g;
  // (0.7, 0.6) lies beyond the diagonal x + y = 1, so testing only the triangle of corners 0, 1
  // and 3 would miss it.
  ASSERT_TRUE(q.IterateRay(g, BRay<double>(V3(0.7, 0.6, 2), V3(0, 0, -1)), 0.01));
  EXPECT_NEAR(g.pnt.x, 0.7, 1e-12);
  EXPECT_NEAR(g.dist, 2, 1e-12);
  // 0.995 is within 0.01 of the side x = 1, so the hit lands on that side.
  ASSERT_TRUE(q.IterateRay(g, BRay<double>(V3(0.995, 0.5, 2), V3(0, 0, -1)), 0.01));
  EXPECT_NEAR(g.pnt.x, 1, 1e-12);
  EXPECT_FALSE(q.IterateRay(g, BRay<double>(V3(3, 3, 2), V3(0, 0, -1)), 0.01));
}

TEST(TriangleQuad, QuadFromStoredPoints) {
  Points<double> pts;
  Fill(pts, kSquare);
  Quad<double> q(pts, nullptr, Vec4<int>(0, 1, 2, 3));
  // A position that matches no stored point shows whether the next call reads this corner again.
  q.cps.items[3].pos = V3(7, 7, 7);
  q.AllocFromOld(pts, Vec4<int>(4, 3, 2, -1));
  EXPECT_EQ(Ids(q), (std::vector<int>{4, 3, 2, -1}));
  EXPECT_EQ(q.cps.items[0].pos, V3(0, 0, 5));
  EXPECT_EQ(q.cps.items[0].state, 0);
  EXPECT_EQ(q.cps.items[3].state, -1);  // no point to read: the position stays
  EXPECT_EQ(q.cps.items[3].pos, V3(7, 7, 7));
  // Corner 0 now stands at height 5 while the box still ends at 0, so a caller that needs the box
  // must refresh it afterwards.
  EXPECT_EQ(q.box.max, V3(1, 1, 0));  // not refreshed
}

}  // namespace triangle_quad_test
