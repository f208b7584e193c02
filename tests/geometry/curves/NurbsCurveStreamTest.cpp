/*
 * Fixes the byte format in which a NurbsCurve is written and read back, for double and for float.
 * The line and NURBS images hold point ids and UV intervals instead of positions, so an import
 * runs against a point store filled by FillStore. Images put together field by field are imported,
 * compared and exported again to the same bytes, while a mixed closed chain makes the trip the
 * other way. Images cut short or carrying a bad field have to make the import return false.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CurveOracle.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "support/StreamImage.h"

namespace nurbs_curve_stream_test {

using oracle::StreamBytes;
using streamtest::Bytes;
using streamtest::ExportBytes;
using streamtest::Image;
using streamtest::ImportBytes;

namespace {

// The store sets the limits that refused records are measured against: ids 0 to 4 at (i, i * i,
// 1), and two UV records, so a non-empty UV interval has to lie within 0..2.
template <class T>
void FillStore(Points<T>& pts) {
  for (int i = 0; i < 5; ++i) pts.AddNewPoint(Vec3<T>(T(i), T(i * i), T(1)), 5);
  PntUv<T> uv;
  uv.uvMapI = 0;
  pts.uvs.Add(uv, 2);
  pts.uvs.Add(uv, 2);
}

// One line from point 1 to point 2, elemId 7: 36 bytes.
Bytes LineImage() {
  return Image().I(7).I(1).I(kSegLine).I(1).I(-1).I(0).I(2).I(-1).I(0).b;
}

// One quadratic NURBS segment over points 0, 3, 4, elemId -1; the middle point carries UV record 0.
template <class T>
Bytes NurbsImage() {
  Image im;
  im.I(-1).I(1).I(kSegNurbs).I(3);
  // A reference is an id, a weight, then UV start and count; start -1 with count 0 is an empty
  // interval. The line image has the same layout without weights.
  im.I(0).Put(T(1)).I(-1).I(0);
  im.I(3).Put(T(0.5)).I(0).I(1);
  im.I(4).Put(T(1)).I(-1).I(0);
  // Degree 2 and the knot count, which has to match the points: 3 + 2 + 1 = 6.
  im.I(2).I(6);
  for (double k : {0, 0, 0, 1, 1, 1}) im.Put(T(k));
  return im.b;
}

template <class T>
void CheckGoldenImages() {
  Points<T> pts;
  FillStore(pts);
  Bytes line = LineImage();
  ASSERT_EQ(line.size(), 36u);
  NurbsCurve<T> c(pts);
  ASSERT_TRUE(ImportBytes(c, line, line.size()));
  NurbsCurve<T> want(pts, new LineSegment<T>(pts, 1, 2), false);
  want.elemId = 7;
  EXPECT_TRUE(c.IsEqual(want));
  EXPECT_FALSE(c.closed);
  EXPECT_TRUE(c.box.valid);
  EXPECT_EQ(c.box.max, Vec3<T>(2, 4, 1));
  EXPECT_EQ(ExportBytes(c), line);

  Bytes nurbs = NurbsImage<T>();
  ASSERT_EQ(nurbs.size(), 16 + 3 * (12 + sizeof(T)) + 8 + 6 * sizeof(T));
  NurbsCurve<T> n(pts);
  ASSERT_TRUE(ImportBytes(n, nurbs, nurbs.size()));
  ASSERT_EQ(n.SegCount(), 1);
  const BaseSegment<T>& s = *n.segs.items[0];
  EXPECT_TRUE(s.IsNSEG());
  EXPECT_EQ(s.Pnt(1), 3);
  EXPECT_EQ(s.Weight(1), T(0.5));
  EXPECT_EQ(s.PC(1)->CalcCp(), pts.Pos(3));  // positions come from the store
  EXPECT_EQ(s.UvC(1), Interval1D(0, 1));
  EXPECT_EQ(ExportBytes(n), nurbs);
}

template <class T>
void CheckRoundTripAndTruncation() {
  Points<T> pts;
  FillStore(pts);
  NurbsCurve<T> c(pts, new LineSegment<T>(pts, 1, 2), false);
  DynamicArray<int> ids;
  // The chain runs 1-2 as a line, 2-3-4 as NURBS and 4-1 as Bezier, so one image covers three
  // segment types and the curve ends where it began.
  for (int i : {2, 3, 4}) ids.Add(i, 3);
  DynamicArray<T> w;
  w.Add(T(1), 3);
  w.Add(T(2), 3);
  c.MoveSegBB(new NurbsSegment<T>(pts, ids, w, 2, false), 2);
  ObjectArray<PntP<T>> bez;
  bez.Alloc(2);
  bez.items[0].AllocCp(pts.Pos(4), 4);
  bez.items[1].AllocCp(pts.Pos(1), 1);
  BezierSegment<T>* b = new BezierSegment<T>();
  b->cp = bez;
  b->knot.degree = 1;
  for (double k : {0, 0, 1, 1}) b->knot.Add(T(k), 1);
  b->RefreshBox(pts);
  c.MoveSegBB(b, 1);
  c.elemId = 11;
  // The curve was made with closed = false and has grown since, so the flag is worked out anew
  // before it is compared.
  c.RefreshClosed();
  ASSERT_TRUE(c.closed);

  Bytes img = ExportBytes(c);
  NurbsCurve<T> back(pts);
  ASSERT_TRUE(ImportBytes(back, img, img.size()));
  EXPECT_TRUE(back.IsEqual(c));
  EXPECT_TRUE(back.closed);

  for (size_t n = 0; n < img.size(); ++n) {
    NurbsCurve<T> cut(pts);
    EXPECT_FALSE(ImportBytes(cut, img, n)) << "truncated at " << n;
  }
}

// A field of the line image at byte offset off replaced by v.
Bytes Patched(size_t off, int32_t v) {
  // Offsets in the line image: 4 is the segment count, 8 the type, 12 the first point id, 24 the
  // second.
  Bytes b = LineImage();
  std::memcpy(b.data() + off, &v, 4);
  return b;
}

}  // namespace

TEST(NurbsCurveStream, GoldenImages) {
  CheckGoldenImages<double>();
  CheckGoldenImages<float>();
}

TEST(NurbsCurveStream, RoundTripAndEveryTruncationRefused) {
  CheckRoundTripAndTruncation<double>();
  CheckRoundTripAndTruncation<float>();
}

TEST(NurbsCurveStream, HostileRecordsRefused) {
  Points<double> pts;
  FillStore(pts);
  struct Bad {
    const char* name;
    Bytes b;
  };
  // Id 5 is the first past a store of five; UV start 1 with count 2 would end at 3 in a list of
  // two. The one-point NURBS has the 1 + 1 + 1 = 3 knots its degree asks for, so matching the knot
  // count alone would let it pass.
  const Bad cases[] = {
      {"type 3", Patched(8, 3)},
      {"id past the store", Patched(24, 5)},
      {"negative id", Patched(12, -1)},
      {"UV interval past the list", Image().I(7).I(1).I(kSegLine).I(1).I(1).I(2).I(2).I(-1).I(0).b},
      {"negative UV start", Image().I(7).I(1).I(kSegLine).I(1).I(-3).I(1).I(2).I(-1).I(0).b},
      {"count larger than the bytes", Patched(4, 1000000)},
      {"negative count", Patched(4, -1)},
      {"one-point NURBS", Image().I(7).I(1).I(kSegNurbs).I(1).I(0).Put(1.0).I(-1).I(0).I(1).I(3).Put(0.0).Put(0.0).Put(1.0).b},
      // Periodic knots (the first differs from the degree's) over three points: one distinct point.
      {"closed quadratic of three points",
       Image().I(7).I(1).I(kSegNurbs).I(3).I(0).Put(1.0).I(-1).I(0).I(1).Put(1.0).I(-1).I(0).I(0).Put(1.0).I(-1).I(0)
           .I(2).I(6).Put(-2.0).Put(-1.0).Put(0.0).Put(1.0).Put(2.0).Put(3.0).b},
  };
  for (const Bad& c : cases) {
    NurbsCurve<double> k(pts);
    EXPECT_FALSE(ImportBytes(k, c.b, c.b.size())) << c.name;
  }
  // A UV interval inside the list and an empty one far outside are both fine.
  Bytes ok = Image().I(7).I(1).I(kSegLine).I(1).I(0).I(2).I(2).I(99).I(0).b;
  NurbsCurve<double> k(pts);
  EXPECT_TRUE(ImportBytes(k, ok, ok.size()));

  // No segments: nothing read beyond the count, the box as it was.
  NurbsCurve<double> none(pts);
  none.box.Set2Pnt(Vec3<double>(1, 1, 1), Vec3<double>(2, 2, 2));
  Bytes empty = Image().I(3).I(0).b;
  ASSERT_TRUE(ImportBytes(none, empty, empty.size()));
  EXPECT_EQ(none.SegCount(), 0);
  EXPECT_FALSE(none.closed);
  EXPECT_EQ(none.box.min, Vec3<double>(1, 1, 1));
  EXPECT_EQ(none.elemId, 3);
}

}  // namespace nurbs_curve_stream_test
