/*
 * Checks a polynomial surface whose net items each hold a point id, their own position and an
 * interval of UV records, the ids and intervals referring to a point store. Nets come from id
 * grids, from a remap between two stores, from byte streams or from fixtures, and are then
 * evaluated, edited and exported. Refused input must leave the surface and the target store as
 * they were. In a net closed in U, the distinct rows are followed by as many wrapped copies as the
 * degree, and several tests rely on that layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SurfaceTestUtil.h"
#include "geometry/Remap.h"
#include "geometry/surfaces/BezierSurface.h"
#include "support/StreamImage.h"

namespace bezier_surface_test {

using streamtest::Bytes;
using streamtest::ExportBytes;
using streamtest::Image;
using streamtest::ImportBytes;

namespace {

#include "SurfaceFixture.inc"

// A polynomial net from the fixture's knots and positions, every item a point of its own.
template <class T>
void MakeBez(BezierSurface<T>& s, Points<T>& pts, const SurfFix& f) {
  // The temporary NURBS net does the knot setup and puts the points in the same store, so the ids
  // copied from it below stay valid after it is gone.
  NurbsSurface<T> n(pts);
  surftest::MakeNet(n, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P);
  s.knotU = n.knotU;
  s.knotV = n.knotV;
  EXPECT_TRUE(s.grid.Alloc(f.nU, f.nV));
  for (int i = 0; i < f.nU; ++i)
    for (int j = 0; j < f.nV; ++j) {
      s.grid[i][j].pntId = n.grid[i][j].pntId;
      s.grid[i][j].pos = n.grid[i][j].CalcCp();
    }
  // The grid was filled directly and not through AllocGrid, so the closed flags and the box have
  // to be brought up to date by hand.
  s.RefreshClosed();
  s.RefreshBox();
}

// nU x nV store points on the unit square (x = i, y = j), ids row by row.
DynamicGrid<int> SquareIds(Points<double>& pts, int nU, int nV) {
  DynamicGrid<int> ids;
  EXPECT_TRUE(ids.Alloc(nU, nV));
  // The term 0.1 * i * j twists the net out of the plane; a test that needs a flat net has to
  // reset z itself.
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) ids[i][j] = pts.AddNewPoint(Vec3<double>(i, j, 0.1 * i * j), 16);
  return ids;
}

}  // namespace

TEST(BezierSurface, KindConstants) {
  Points<double> pts;
  BezierSurface<double> s(pts);
  EXPECT_EQ(s.Type(), 6);
  // One bit at the position given by the type: 1 << 6 is 0x40.
  EXPECT_EQ(s.Flag(), 0x40);
  EXPECT_EQ(s.SurfSNapMask(), 0x180);
}

TEST(BezierSurface, AllocGridClosedInUAndOneRowRefused) {
  Points<double> pts;
  DynamicGrid<int> ids = SquareIds(pts, 3, 3);
  // The last row repeats the first by id, which is what makes the net closed in U. Three given
  // rows give degree 2 and two distinct rows, so 2 + 2 = 4 rows are stored, in the order 0, 1, 0,
  // 1.
  for (int j = 0; j < 3; ++j) ids[2][j] = ids[0][j];
  BezierSurface<double> s(pts);
  ASSERT_TRUE(s.AllocGrid(ids));
  EXPECT_TRUE(s.closedU);
  EXPECT_FALSE(s.closedV);
  EXPECT_EQ(s.knotU.degree, 2);
  EXPECT_EQ(s.knotV.degree, 2);
  ASSERT_EQ(s.CountU(), 4);
  ASSERT_EQ(s.CountV(), 3);
  const int rows[4] = {0, 1, 0, 1};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(s.grid[i][j].pntId, ids[rows[i]][j]);
      EXPECT_EQ(s.grid[i][j].state, -1);
      EXPECT_EQ(s.grid[i][j].pos, pts.Pos(ids[rows[i]][j]));
    }
  EXPECT_TRUE(s.box.valid);

  // One row would be indexed modulo 0; an id outside the store names no point.
  DynamicGrid<int> one;
  EXPECT_TRUE(one.Alloc(1, 3));
  for (int j = 0; j < 3; ++j) one[0][j] = ids[0][j];
  DynamicGrid<int> bad = ids;
  // Ids run from 0 to Count() - 1, so this is the smallest id that is out of range.
  bad[1][1] = pts.Count();
  for (const DynamicGrid<int>* g : {&one, &bad}) {
    BezierSurface<double> t(pts);
    ASSERT_TRUE(t.AllocGrid(ids));
    // The surface already holds a good net, so equal bytes afterwards show that a refused call
    // changed nothing.
    const Bytes before = ExportBytes(t);
    EXPECT_FALSE(t.AllocGrid(*g));
    EXPECT_EQ(ExportBytes(t), before);
  }
}

TEST(BezierSurface, AllocGridThroughRemapCopiesPointsAndRecordsOnce) {
  Points<double> src, dst;
  DynamicGrid<int> ids = SquareIds(src, 3, 2);
  for (int j = 0; j < 2; ++j) ids[2][j] = ids[0][j];  // closed in U: 4 distinct points
  PntUv<double> uv;
  uv.uvMapI = 0;
  for (int k = 0; k < 8; ++k) {
    // Each record carries its own index, so a copied record reveals where it came from.
    uv.uv = Vec2<double>(k, -k);
    src.uvs.Add(uv, 8);
  }
  DynamicGrid<Interval1D> uvs;
  EXPECT_TRUE(uvs.Alloc(3, 2));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) uvs[i][j] = Interval1D();
  uvs[0][1] = Interval1D(2, 2);
  uvs[1][0] = Interval1D(5, 1);
  // The repeated row carries the same interval as row 0, and its records must not be copied a
  // second time.
  uvs[2][1] = uvs[0][1];

  // The caller reserves the room: every source point and the records of the distinct items.
  Remap<double> remap(dst, src, 0);
  // Room for exactly three records: two for item (0, 1) and one for item (1, 0).
  EXPECT_TRUE(dst.uvs.ReAllocMem(3));
  BezierSurface<double> s(dst);
  ASSERT_TRUE(s.AllocGrid(remap, ids, &uvs));
  ASSERT_TRUE(s.closedU);
  EXPECT_EQ(dst.Count(), 4);
  EXPECT_EQ(dst.uvs.count, 3);
  ASSERT_EQ(s.CountU(), 4);  // two distinct rows and two wrapped ones at degree 2
  for (int i = 0; i < s.CountU(); ++i)
    for (int j = 0; j < 2; ++j) {
      const int si = i % 2;
      // The map is indexed by source id and yields the id in the target store, so the surface must
      // hold the mapped ids and not the ones in the grid it was given.
      EXPECT_EQ(s.grid[i][j].pntId, remap.map.items[ids[si][j]]);
      EXPECT_EQ(s.grid[i][j].pos, src.Pos(ids[si][j]));
    }
  // Intervals are renumbered in the order they are copied: source records 2 and 3 become 0 and 1,
  // and source record 5 becomes 2. Hence the (5, -5) found at index 2 below.
  EXPECT_EQ(s.grid[0][1].uv, Interval1D(0, 2));
  EXPECT_EQ(s.grid[2][1].uv, s.grid[0][1].uv);
  EXPECT_EQ(s.grid[3][0].uv, s.grid[1][0].uv);
  EXPECT_EQ(s.grid[1][0].uv, Interval1D(2, 1));
  EXPECT_EQ(dst.uvs.items[2].uv, Vec2<double>(5, -5));

  // Missing or mis-sized UV grids, and UV intervals outside the source's list, are refused
  // before anything is copied.
  DynamicGrid<Interval1D> wrong = uvs;
  // Start 7 with count 2 needs records 7 and 8, but the source has eight records and ends at 7.
  wrong[1][1] = Interval1D(7, 2);
  Points<double> dst2;
  Remap<double> r2(dst2, src, 0);
  BezierSurface<double> t(dst2);
  EXPECT_FALSE(t.AllocGrid(r2, ids, nullptr));
  EXPECT_FALSE(t.AllocGrid(r2, ids, &wrong));
  DynamicGrid<int> one;
  EXPECT_TRUE(one.Alloc(1, 2));
  one[0][0] = ids[0][0], one[0][1] = ids[0][1];
  DynamicGrid<Interval1D> oneUv;
  EXPECT_TRUE(oneUv.Alloc(1, 2));
  EXPECT_FALSE(t.AllocGrid(r2, one, &oneUv));
  // Checked once after all three refusals, so none of them may have left a point or a row behind.
  EXPECT_EQ(dst2.Count(), 0);
  EXPECT_EQ(t.CountU(), 0);
}

namespace {

void FillStore(Points<double>& pts) {
  const double xy[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
  for (auto& p : xy) pts.AddNewPoint(Vec3<double>(p[0], p[1], p[2]), 4);
  PntUv<double> uv;
  uv.uvMapI = 0;
  // Three records, so the default interval of the golden stream, start 1 and count 2, ends exactly
  // at the last one.
  for (int i = 0; i < 3; ++i) pts.uvs.Add(uv, 3);
}

// The 2 x 2 bilinear surface over points 0..3, written from the stream's description.
Image Golden(int32_t nU = 2, int32_t nV = 2, int32_t id3 = 3, int32_t uvStart = 1, int32_t uvCount = 2,
             int32_t knotCount = 4) {
  // Layout: element id, row and column counts, then point id, UV start and UV count for each item,
  // then degree, knot count and knots for U and for V. Positions are not in the stream. Each
  // parameter spoils one field, and knotCount affects U alone.
  Image im;
  im.I(42).I(nU).I(nV);
  for (int k = 0; k < 4; ++k) {
    im.I(k == 3 ? id3 : k);
    if (k == 1)
      im.I(uvStart).I(uvCount);
    else
      im.I(-1).I(0);
  }
  im.I(1).I(knotCount);
  for (int k = 0; k < knotCount; ++k) im.Put(double(k < knotCount / 2 ? 0 : 1));
  im.I(1).I(4).Put(0.0).Put(0.0).Put(1.0).Put(1.0);
  return im;
}

}  // namespace

TEST(BezierSurface, GoldenStreamRoundTripAndTruncation) {
  Points<double> pts;
  FillStore(pts);
  BezierSurface<double> s(pts);
  const Bytes g = Golden().b;
  ASSERT_TRUE(ImportBytes(s, g, g.size()));
  EXPECT_EQ(s.elemId, 42);
  ASSERT_EQ(s.CountU(), 2);
  ASSERT_EQ(s.CountV(), 2);
  // Read from point 3 of the store, since the stream holds only its id.
  EXPECT_EQ(s.grid[1][1].pos, Vec3<double>(1, 1, 1));
  EXPECT_EQ(s.grid[0][1].uv, Interval1D(1, 2));
  EXPECT_FALSE(s.closedU);
  EXPECT_FALSE(s.closedV);
  EXPECT_EQ(s.box.max.z, 1.0);
  EXPECT_EQ(ExportBytes(s), g);
  BezierSurface<double> back(pts);
  ASSERT_TRUE(ImportBytes(back, g, g.size()));
  EXPECT_TRUE(back.IsEqual(s));
  // Every shorter prefix must fail, wherever the cut falls, and a failed import into a fresh
  // surface must leave no rows and no knots.
  for (size_t n = 0; n < g.size(); ++n) {
    BezierSurface<double> t(pts);
    EXPECT_FALSE(ImportBytes(t, g, n)) << n;
    EXPECT_EQ(t.CountU(), 0);
    EXPECT_EQ(t.knotU.count, 0);
  }
  // The empty surface with empty knots is a surface; float reads the same records.
  BezierSurface<double> e(pts), e2(pts);
  const Bytes eb = ExportBytes(e);
  ASSERT_TRUE(ImportBytes(e2, eb, eb.size()));
  EXPECT_TRUE(e2.IsEqual(e));
  Points<float> pf;
  pf.AddNewPoint(Vec3<float>(0, 0, 0), 4);
  for (int k = 0; k < 3; ++k) pf.AddNewPoint(Vec3<float>(1, float(k), 0), 4);
  EXPECT_TRUE(pf.uvs.ReAlloc(3));
  // Same field order as the double stream, with four-byte knot values.
  Image fi;
  fi.I(7).I(2).I(2);
  for (int k = 0; k < 4; ++k) fi.I(k).I(-1).I(0);
  for (int d = 0; d < 2; ++d) fi.I(1).I(4).Put(0.0f).Put(0.0f).Put(1.0f).Put(1.0f);
  BezierSurface<float> sf(pf);
  ASSERT_TRUE(ImportBytes(sf, fi.b, fi.b.size()));
  EXPECT_EQ(ExportBytes(sf), fi.b);
}

TEST(BezierSurface, HostileStreamsRefused) {
  Points<double> pts;
  FillStore(pts);
  struct Bad {
    const char* name;
    Bytes b;
  };
  Image lone;  // an empty net with knots of a degree
  lone.I(1).I(0).I(0).I(1).I(4).Put(0.0).Put(0.0).Put(1.0).Put(1.0).I(0).I(0);
  // Each case breaks one rule. The product 0x40000000 * 0x40000000 is 2^60, which becomes 0 in 32
  // bits, so a size check on a wrapped product would pass. Six U knots of degree 1 belong to 6 - 1
  // - 1 = 4 rows, not 2. Start 2 with count 2 ends at 4, past the three records, and start
  // 0x7fffffff plus 1 does not fit a signed 32-bit int.
  const Bad cases[] = {
      {"negative rows", Golden(-2).b},
      {"hostile counts", Golden(0x40000000, 0x40000000).b},
      {"rows past the bytes", Golden(3, 2).b},
      {"rows without items", Golden(0x7fffffff, 0).b},
      {"count disagrees with the knots", Golden(2, 2, 3, 1, 2, 6).b},
      {"id past the store", Golden(2, 2, 4).b},
      {"negative id", Golden(2, 2, -1).b},
      {"UV interval past the list", Golden(2, 2, 3, 2, 2).b},
      {"UV interval of hostile start", Golden(2, 2, 3, 0x7fffffff, 1).b},
      {"negative UV count", Golden(2, 2, 3, 0, -1).b},
      {"empty net with knots", lone.b},
  };
  for (const Bad& c : cases) {
    BezierSurface<double> s(pts);
    // Load a good surface first, so that a partial overwrite by the failed import would show in
    // the bytes.
    ASSERT_TRUE(ImportBytes(s, Golden().b, Golden().b.size()));
    const Bytes before = ExportBytes(s);
    EXPECT_FALSE(ImportBytes(s, c.b, c.b.size())) << c.name;
    EXPECT_EQ(ExportBytes(s), before) << c.name;
  }
}

TEST(BezierSurface, PointsAndDerivativesAgainstTextbook) {
  for (const SurfFix& f : kSurfFix) {
    // This surface has no weights, so a weighted fixture would describe a different shape.
    if (!f.W.empty()) continue;  // the polynomial fixtures only
    Points<double> pts;
    BezierSurface<double> s(pts);
    MakeBez(s, pts, f);
    NurbsSurface<double> n(pts);
    surftest::MakeNet(n, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P);
    for (size_t k = 0; 2 * k < f.uv.size(); ++k) {
      const double u = f.uv[2 * k], v = f.uv[2 * k + 1];
      // Fifteen numbers per sample: the point, then the first derivatives in U and V, then the
      // second derivatives in U and V, three coordinates each.
      const double* d = &f.der[15 * k];
      Vec3<double> p;
      s.CalcPnt(p, u, v);
      EXPECT_LT((p - surftest::Point(n, u, v)).Length(), 1e-12) << f.name << " " << k;
      BRay<double> su, sv, suu, svv;
      s.CalcDer(su, sv, u, v);
      s.CalcAcc(suu, svv, u, v);
      const Vec3<double> want[5] = {{d[0], d[1], d[2]}, {d[3], d[4], d[5]}, {d[6], d[7], d[8]}, {d[9], d[10], d[11]},
                                    {d[12], d[13], d[14]}};
      const Vec3<double> got[5] = {su.origin, su.dir, sv.dir, suu.dir, svv.dir};
      for (int m = 0; m < 5; ++m)
        EXPECT_LT((got[m] - want[m]).Length(), 1e-9 * (1 + want[m].Length())) << f.name << " " << k << " " << m;
    }
  }
}

TEST(BezierSurface, NormalPwAndChecksum) {
  Points<double> pts;
  BezierSurface<double> s(pts);
  ASSERT_TRUE(s.AllocGrid(SquareIds(pts, 2, 2)));
  // Flattening changes the positions held by the net, which are what evaluation uses. The surface
  // becomes (u, v, 0), so the expected -Z normal means the V derivative crossed with the U
  // derivative.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) s.grid[i][j].pos.z = 0;
  BRay<double> r;
  ASSERT_TRUE(s.CalcRayNorm(r, 0.3, 0.6));
  EXPECT_LT((r.dir - Vec3<double>(0, 0, -1)).Length(), 1e-15);
  EXPECT_LT((r.origin - Vec3<double>(0.3, 0.6, 0)).Length(), 1e-15);
  // A net collapsed to a line has no normal.
  for (int j = 0; j < 2; ++j) s.grid[1][j].pos = s.grid[0][j].pos;
  EXPECT_FALSE(s.CalcRayNorm(r, 0.5, 0.5));

  s.grid[1][1].uv = Interval1D(3, 4);
  s.grid[1][1].state = 2;
  PntPw<double> w;
  // Filled with a different interval beforehand, so the check below proves that Pw overwrites it.
  // The item's own state and UV interval are not passed on, only its id and position, with weight
  // 1.
  w.uv = Interval1D(9, 9);
  s.Pw(w, GP(1, 1));
  EXPECT_EQ(w.state, -1);
  EXPECT_EQ(w.pntId, s.grid[1][1].pntId);
  EXPECT_EQ(w.uv, Interval1D(-1, 0));
  EXPECT_EQ(w.pw, Vec4<double>(s.grid[1][1].pos.x, s.grid[1][1].pos.y, s.grid[1][1].pos.z, 1));
  EXPECT_EQ(s.Weight(GP(0, 1)), 1.0);

  // The checksum folds positions: a moved item changes it, its UV records do not.
  unsigned a = 0, b = 0, c = 0;
  // The sum is passed by reference and folded into, so all three must start from 0 to be
  // comparable.
  s.WangSumF32(a);
  s.grid[0][0].uv = Interval1D(0, 1);
  s.WangSumF32(b);
  s.grid[0][0].pos.x += 1;
  s.WangSumF32(c);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(BezierSurface, ShiftClosedURotatesDistinctRows) {
  Points<double> pts;
  DynamicGrid<int> ids = SquareIds(pts, 4, 2);  // rows A, B, C, A: closed, degree 3
  for (int j = 0; j < 2; ++j) ids[3][j] = ids[0][j];
  BezierSurface<double> s(pts);
  ASSERT_TRUE(s.AllocGrid(ids));
  ASSERT_TRUE(s.closedU);
  ASSERT_EQ(s.knotU.degree, 3);
  ASSERT_EQ(s.CountU(), 6);
  s.ShiftClosedU(1);
  // Three distinct rows at degree 3 are stored as A, B, C, A, B, C. Shifting by one must rotate
  // the distinct rows and rebuild the wrapped ones to match.
  const int rows[6] = {1, 2, 0, 1, 2, 0};  // B, C, A, B, C, A
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(s.grid[i][j].pntId, ids[rows[i]][j]) << i;
  // 6 rows + degree 3 + 1 = 10 knots, unchanged by the shift.
  EXPECT_EQ(s.knotU.count, 10);
}

TEST(BezierSurface, ReposFPReachesTheTarget) {
  Points<double> pts;
  BezierSurface<double> s(pts);
  MakeBez(s, pts, kSurfFix[1]);
  SurFoot<double, Vec3<double>> f;
  f.uv = Vec2<double>(0.3, 0.7);
  s.CalcPnt(f.pnt, 0.3, 0.7);
  // The target is the current surface point moved off the surface; uv stays the same, so the net
  // has to move to meet it.
  f.pnt += Vec3<double>(0.2, -0.1, 0.5);
  s.ReposFP(f);
  Vec3<double> p;
  s.CalcPnt(p, 0.3, 0.7);
  EXPECT_LT((p - f.pnt).Length(), 1e-12);
}

TEST(BezierSurface, CloneRemoveKnotTakesTheLastIndexFirst) {
  Points<double> pts;
  BezierSurface<double> s(pts);
  MakeBez(s, pts, kSurfFix[1]);
  DynamicArray<double> ins;
  ins.Add(0.2, 2);
  ins.Add(0.7, 2);
  GridSurface<double>* k = s.CloneInsertKnot(&ins, nullptr);  // U knots 0 0 0 0 .2 .4 .7 1 1 1 1
  ASSERT_EQ(k->knotU.count, 11);
  // Indices refer to the knots before any removal, and are given here in ascending order: 4 is 0.2
  // and 6 is 0.7.
  DynamicArray<int> idx;
  idx.Add(4, 2);
  idx.Add(6, 2);
  EdgTopo e;
  // Edge 0 selects the U direction.
  e.edg = 0;
  GridSurface<double>* r = k->CloneRemoveKnot(e, idx);
  ASSERT_EQ(r->knotU.count, 9);
  // Removing 6 then 4 drops 0.7 and 0.2; the other order would drop 0.2 and then 0.4's neighbour.
  const double want[9] = {0, 0, 0, 0, 0.4, 1, 1, 1, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r->knotU.items[i], want[i], 1e-15) << i;
  // Inserting a knot does not change the shape, so taking the same two knots out again must give
  // back the original surface.
  EXPECT_LT(surftest::MaxDeviation(*r, s, 7), 1e-9);
  delete k;
  delete r;
}

TEST(BezierSurface, RefreshNewPntGivesWrappedItemsTheirOriginalsPoints) {
  Points<double> pts;
  DynamicGrid<int> ids = SquareIds(pts, 3, 3);
  for (int j = 0; j < 3; ++j) ids[2][j] = ids[0][j];
  BezierSurface<double> s(pts);
  ASSERT_TRUE(s.AllocGrid(ids));  // closed in U, 4 rows
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) s.grid[i][j].pntId = -1;
  // Only the original is moved, not its wrapped copy in row 3. The last check reads the point
  // through row 3 and so shows that the original's position is the one stored.
  s.grid[1][2].pos = Vec3<double>(5, 5, 5);
  const int before = pts.Count();
  s.RefreshNewPnt(pts);
  EXPECT_EQ(pts.Count(), before + 6);  // the distinct items only
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(s.grid[2][j].pntId, s.grid[0][j].pntId);
    EXPECT_EQ(s.grid[3][j].pntId, s.grid[1][j].pntId);
  }
  EXPECT_EQ(pts.Pos(s.grid[3][2].pntId), Vec3<double>(5, 5, 5));
}

}  // namespace bezier_surface_test
