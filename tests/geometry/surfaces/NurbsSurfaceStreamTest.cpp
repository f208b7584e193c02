/*
 * Checks the byte form of NurbsSurface against images assembled by hand, so a change made to
 * export and import alike still shows. Golden writes one bilinear surface whose defaults fit the
 * store filled by FillStore, and the tests vary one or two of its arguments at a time to get
 * records that import must refuse. The rest covers the empty surface and the WangSumF32 hash.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "SurfaceTestUtil.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "support/StreamImage.h"

namespace nurbs_surface_stream_test {

using streamtest::Bytes;
using streamtest::ExportBytes;
using streamtest::Image;
using streamtest::ImportBytes;

namespace {

// Four points and three UV entries set the limits the records are judged by: ids 0 to 3 are valid,
// and a UV interval may end at 3 at most.
template <class T>
void FillStore(Points<T>& pts) {
  const T xy[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
  for (auto& p : xy) pts.AddNewPoint(Vec3<T>(p[0], p[1], p[2]), 4);
  PntUv<T> uv;
  uv.uvMapI = 0;
  for (int i = 0; i < 3; ++i) pts.uvs.Add(uv, 3);
}

// The 2 x 2 bilinear surface over points 0..3, written from the stream's description.
template <class T>
Image Golden(int32_t nU = 2, int32_t nV = 2, int32_t id3 = 3, T w3 = T(2), int32_t uvStart = 1, int32_t uvCount = 2,
             int32_t knotCount = 4) {
  Image im;
  im.I(42).I(nU).I(nV);
  const int32_t ids[4] = {0, 1, 2, id3};
  // Items run row by row with V fastest, so k = 1 lands in grid[0][1] and k = 3 in grid[1][1].
  // Four are written whatever nU and nV claim.
  for (int k = 0; k < 4; ++k) {
    im.I(ids[k]).Put(k == 3 ? w3 : T(1));
    if (k == 1)
      im.I(uvStart).I(uvCount);
    else
      im.I(-1).I(0);
  }
  im.I(1).I(knotCount);
  // The first half is 0 and the rest 1: 4 knots give 0 0 1 1, 6 give 0 0 0 1 1 1.
  for (int k = 0; k < knotCount; ++k) im.Put(T(k < knotCount / 2 ? 0 : 1));
  im.I(1).I(4).Put(T(0)).Put(T(0)).Put(T(1)).Put(T(1));
  return im;
}

template <class T>
void CheckGoldenRoundTrip() {
  Points<T> pts;
  FillStore(pts);
  NurbsSurface<T> s(pts);
  const Bytes g = Golden<T>().b;
  ASSERT_TRUE(ImportBytes(s, g, g.size()));
  EXPECT_EQ(s.elemId, 42);
  ASSERT_EQ(s.CountU(), 2);
  ASSERT_EQ(s.CountV(), 2);
  EXPECT_EQ(s.grid[1][1].pw.w, T(2));
  // Coordinates are held multiplied by the weight: point 3 has z = 1, times w = 2.
  EXPECT_EQ(s.grid[1][1].pw.z, T(2));
  EXPECT_EQ(s.grid[0][1].uv, Interval1D(1, 2));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(s.grid[i][j].state, -1);
  EXPECT_FALSE(s.closedU);
  EXPECT_TRUE(s.box.valid);
  EXPECT_EQ(ExportBytes(s), g);
  NurbsSurface<T> back(pts);
  ASSERT_TRUE(ImportBytes(back, g, g.size()));
  EXPECT_TRUE(back.IsEqual(s));
  // Every cut short stream is refused and leaves the surface as it was.
  for (size_t n = 0; n < g.size(); ++n) {
    NurbsSurface<T> t(pts);
    EXPECT_FALSE(ImportBytes(t, g, n)) << n;
    EXPECT_EQ(t.CountU(), 0);
    EXPECT_EQ(t.knotU.count, 0);
  }
}

TEST(NurbsSurfaceStream, GoldenBytesRoundTripAndTruncation) {
  CheckGoldenRoundTrip<double>();
  CheckGoldenRoundTrip<float>();
}

TEST(NurbsSurfaceStream, EmptySurfaceRoundTrips) {
  Points<double> pts;
  NurbsSurface<double> s(pts), t(pts);
  const Bytes b = ExportBytes(s);
  // Element id and two counts, then a degree and a knot count for each direction: 28 bytes.
  EXPECT_EQ(b.size(), 3 * 4 + 2 * 8u);
  ASSERT_TRUE(ImportBytes(t, b, b.size()));
  EXPECT_TRUE(t.IsEqual(s));
  EXPECT_TRUE(t.box.valid);
  // A box around nothing is flagged valid yet inverted, with min above max.
  EXPECT_GT(t.box.min.x, t.box.max.x);
}

TEST(NurbsSurfaceStream, HostileRecordsRefused) {
  Points<double> pts;
  FillStore(pts);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Bad {
    const char* name;
    Bytes b;
  };
  // 0x40000000 squared is 2^60, which wraps to 0 in 32 bits, and 0x7fffffff rows of 0 also
  // multiply to 0, so the product alone cannot expose either. The UV interval 2 + 2 ends at 4,
  // past the 3 entries.
  const Bad cases[] = {
      {"negative rows", Golden<double>(-2).b},
      {"hostile counts", Golden<double>(0x40000000, 0x40000000).b},
      {"rows past the bytes", Golden<double>(3, 2).b},
      {"rows without items", Golden<double>(0x7fffffff, 0).b},
      {"count disagrees with the knots", Golden<double>(2, 2, 3, 2.0, 1, 2, 6).b},
      {"id past the store", Golden<double>(2, 2, 100000).b},
      {"negative id", Golden<double>(2, 2, -1).b},
      {"UV interval past the list", Golden<double>(2, 2, 3, 2.0, 2, 2).b},
      {"negative UV count", Golden<double>(2, 2, 3, 2.0, 0, -1).b},
      {"NaN weight", Golden<double>(2, 2, 3, nan).b},
      {"zero weight", Golden<double>(2, 2, 3, 0.0).b},
      {"infinite weight", Golden<double>(2, 2, 3, inf).b},
  };
  for (const Bad& c : cases) {
    NurbsSurface<double> s(pts);
    // Starting from a filled surface shows that a refused import keeps the old content.
    surftest::MakePlane(s, pts, 3, 3);
    const Bytes before = ExportBytes(s);
    EXPECT_FALSE(ImportBytes(s, c.b, c.b.size())) << c.name;
    EXPECT_EQ(ExportBytes(s), before) << c.name;
  }
  // The empty net with knots of a degree is no surface either.
  Image e;
  e.I(1).I(0).I(0).I(1).I(4).Put(0.0).Put(0.0).Put(1.0).Put(1.0).I(0).I(0);
  NurbsSurface<double> s(pts);
  EXPECT_FALSE(ImportBytes(s, e.b, e.b.size()));
}

TEST(NurbsSurfaceStream, WangSumOfOneItem) {
  Points<float> pts;
  NurbsSurface<float> s(pts);
  surftest::MakeNet(s, pts, 1, 1, 1, 1, {}, {}, {0, 0, 0});
  // Thomas Wang's hash of 0, 0, 0 and 0x3F800000 folded by (sum rotl 1) + k, computed apart.
  unsigned sum = 0;
  s.WangSumF32(sum);
  EXPECT_EQ(sum, 0x39F4AF8Au);
  // The incoming sum is part of the fold, so hashing the same surface again must give another
  // value.
  unsigned again = sum;
  s.WangSumF32(again);
  EXPECT_NE(again, sum);
}

}  // namespace

}  // namespace nurbs_surface_stream_test
