/*
 * Checks the 3D line segment through its own class and through the base segment interface, then
 * the stream functions that store a segment behind a type code. Control points carry a position, a
 * point id and a uv pair; the id ties an end to a shared Points store, and -1 means no such tie.
 * The line's stream form holds ids and uv but no positions, so RefreshP has to follow Import to
 * fetch them. Clones, crops and imported segments come back as raw pointers that the caller owns,
 * hence the unique_ptr wrappers.
 */
#include "geometry/curves/LineSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "CurveOracle.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/Remap.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/SegStream.h"

namespace line_segment_test {

namespace {

using V3 = Vec3<double>;

using oracle::StreamBytes;

}  // namespace

TEST(LineSegment, Builders) {
  Container<BaseSegment<double>> out;
  LineSegment<double>::RectCS(out, 2);
  ASSERT_EQ(out.count, 4);
  // The first corner is repeated at the end so that k + 1 also covers the side that closes the
  // square.
  const V3 corners[5] = {V3(-1, -1, 0), V3(1, -1, 0), V3(1, 1, 0), V3(-1, 1, 0), V3(-1, -1, 0)};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(out.items[k]->StartCP(), corners[k]);
    EXPECT_EQ(out.items[k]->EndCP(), corners[k + 1]);
    EXPECT_EQ(out.items[k]->segId, -1);
    EXPECT_TRUE(out.items[k]->IsNoPnt());
  }
  Container<BaseSegment<double>> poly;
  VectorArray<Vec3<double>, double> pts;
  pts.Add(V3(0, 0, 0), 2);
  // One point makes no segment, even when a closed line is asked for.
  LineSegment<double>::PolyLine(poly, pts, true);
  EXPECT_EQ(poly.count, 0);
  pts.Add(V3(1, 0, 0), 2);
  // Two points with closing give two segments, there and back, whose ids are their positions in
  // the line.
  LineSegment<double>::PolyLine(poly, pts, true);
  ASSERT_EQ(poly.count, 2);
  EXPECT_EQ(poly.items[1]->segId, 1);
  EXPECT_EQ(poly.items[1]->StartCP(), V3(1, 0, 0));
  EXPECT_EQ(poly.items[1]->EndCP(), V3(0, 0, 0));
}

TEST(LineSegment, ClosedFormsAndTests) {
  LineSegment<double> s(V3(0, 0, 0), V3(3, 4, 0), 2);
  EXPECT_EQ(s.segId, 2);
  EXPECT_EQ(s.CalcLength(), 5);
  // Halfway along a 3-4-5 line is 2.5, and CalcLengthT turns that length back into the parameter
  // 0.5.
  EXPECT_EQ(s.CalcLength(0.5), 2.5);
  EXPECT_EQ(s.CalcLengthT(2.5), 0.5);
  V3 p, t;
  s.CalcPnt(p, 2);  // not clamped
  EXPECT_EQ(p, V3(6, 8, 0));
  s.CalcTan(t, 0.3);
  EXPECT_EQ(t, V3(0.6, 0.8, 0));
  BKnot<double> k;
  s.CalcKnot(k);
  EXPECT_EQ(k.degree, 1);
  // A line reports itself as a clamped degree 1 curve: two points and 2 + 1 + 1 = 4 knots, with
  // the upper value starting at index 2.
  ASSERT_EQ(k.count, 4);
  EXPECT_EQ(k[2], 1);
  PntTopo tp;
  tp.edg = 1;
  tp.pnt = 0;
  s.CalcIsoPnt(p, tp);
  EXPECT_EQ(p, V3(3, 4, 0));
  EXPECT_FALSE(s.IsSingularP(3));  // strict per axis: x differs by exactly 3
  EXPECT_TRUE(s.IsSingularP(4.5));
  // With coinciding ends the tangent is the zero vector, but turning a length into a parameter has
  // no finite answer, so callers must rule out zero length first.
  LineSegment<double> z(V3(1, 1, 1), V3(1, 1, 1));
  z.CalcTan(t, 0);
  EXPECT_EQ(t, V3());
  EXPECT_FALSE(std::isfinite(z.CalcLengthT(1)));
  // The base contract where a line has nothing to offer.
  EXPECT_EQ(s.DragFootPntWght(V3(), 0.5, 2), -1);
  EXPECT_FALSE(s.SetKnot(k));
  EXPECT_EQ(s.CloneInsertKnot(DynamicArray<double>()), nullptr);
  EXPECT_EQ(s.KnotM(), nullptr);
  // The range is clipped to 0..1, so this crop is the whole segment; a reversed range gives no
  // segment at all.
  std::unique_ptr<BaseSegment<double>> c(s.Crop(-1, 2));
  EXPECT_TRUE(c->StartCP() == s.StartCP() && c->EndCP() == s.EndCP());
  EXPECT_EQ(s.Crop(0.5, 0.2), nullptr);
}

TEST(LineSegment, Searches) {
  LineSegment<double> s(V3(0, 0, 0), V3(2, 0, 0));
  SegCut<double> c;
  // The foot is at x = 3 on a line of length 2, so t = 1.5, and the distance of 1 is within the
  // reach of 2.
  ASSERT_TRUE(s.IteratePnt(c, V3(3, 1, 0), 2.0, 0.0));
  EXPECT_EQ(c.t, 1.5);  // the foot on the extension
  // Searches the part from 0.5 to 1. The foot at x = 1 is the start of that part, so its local
  // parameter 0 becomes 0.5 on the full line.
  ASSERT_TRUE(s.IteratePnt(c, V3(1, 1, 0), 0.5, 1.0, 2.0));
  EXPECT_EQ(c.t, 0.5);  // mapped back from the sub-line
  // A parallel ray within reach gives the end point.
  ASSERT_TRUE(s.IterateRay(c, BRay<double>(V3(-5, 0.5, 0), V3(1, 0, 0)), 1.0, 0));
  EXPECT_EQ(c.t, 1);
  EXPECT_EQ(c.Pnt(), V3(2, 0, 0));
  ASSERT_TRUE(s.IterateRay(c, BRay<double>(V3(1.5, 0, 5), V3(0, 0, -1)), 1.0, 0));
  EXPECT_NEAR(c.t, 0.75, 1e-15);
  // The ray passes the line at a distance of 3, beyond the reach of 1.
  EXPECT_FALSE(s.IterateRay(c, BRay<double>(V3(1.5, 3, 5), V3(0, 0, -1)), 1.0, 0));
  // Views: free views and end-on segments find nothing.
  EXPECT_FALSE(s.IteratePntAxis(c, V3(1, 1, 0), 6, 5.0, 0));
  EXPECT_FALSE(s.IteratePntAxis(c, V3(0, 1, 1), 0, 5.0, 0));  // seen along X both ends coincide
  // Looking along Z, the height of 9 does not count: the distance is 0.5 in the XY plane.
  ASSERT_TRUE(s.IteratePntAxis(c, V3(1.5, 0.5, 9), 2, 1.0, 0));
  EXPECT_EQ(c.t, 0.75);
  EXPECT_EQ(c.dist, 0.5);
  // The foot at 0.75 lies outside the range 0 to 0.5, so nothing is found although the point is
  // near enough.
  EXPECT_FALSE(s.IteratePntAxis(c, V3(1.5, 0.5, 9), 2, 0.0, 0.5, 1.0));
  Container<SegCut<double>> feet;
  EXPECT_TRUE(s.CalcNearPerp(feet, V3(0.5, 3, 0), BRay<double>(), 2));
  ASSERT_EQ(feet.count, 1);
  // The perpendicular from x = 0.5 meets the line of length 2 at t = 0.25.
  EXPECT_EQ(feet.items[0]->t, 0.25);
  EXPECT_FALSE(s.CalcNearPerp(feet, V3(5, 3, 0), BRay<double>(), 7));
  EXPECT_FALSE(s.CalcNearTan(feet, V3(5, 3, 0), BRay<double>(), 7));
}

TEST(LineSegment, StreamAndStore) {
  Points<double> pts;
  for (int i = 0; i < 4; ++i) pts.AddNewPoint(V3(i, 2 * i, 0), 4);
  LineSegment<double> s(pts, 3, 1, 5);
  s.cp[0].uv = Interval1D(7, 2);
  MemBlock m(8);
  {
    MemBlockWriter w(m);
    ASSERT_TRUE(s.Export(w));
  }
  // Point id and uv pair of the first end, then of the second, whose uv still has its default of
  // -1 and 0. The segment id 5 is not written.
  const int32_t want[6] = {3, 7, 2, 1, -1, 0};
  std::vector<unsigned char> wb(24);
  std::memcpy(wb.data(), want, 24);
  EXPECT_EQ(StreamBytes(m), wb);

  LineSegment<double> back(V3(9, 9, 9), V3(8, 8, 8));
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, 0));
  // Import brought in ids 3 and 1; the positions come from the store, where point 3 is (3,6,0).
  back.RefreshP(pts);
  EXPECT_EQ(back.StartCP(), V3(3, 6, 0));
  EXPECT_EQ(back.UvC(0), Interval1D(7, 2));
  // A stream that ends after four integers changes nothing.
  MemBlock shortm(8);
  {
    MemBlockWriter w(shortm);
    // 16 bytes are four of the six integers: the first end is complete and the second is cut off.
    // Import must not apply the first end on its own.
    w.WriteNextRaw(want, 16);
  }
  LineSegment<double> keep(V3(9, 9, 9), V3(8, 8, 8));
  MemBlockReader sr(shortm);
  EXPECT_FALSE(keep.Import(sr, 0));
  EXPECT_EQ(keep.Pnt(0), -1);
  EXPECT_EQ(keep.StartCP(), V3(9, 9, 9));

  // Registration and remapping keep shared points shared.
  LineSegment<double> a(V3(5, 5, 5), V3(6, 6, 6));
  // The store already holds points 0 to 3, so the two ends without ids are added as 4 and 5.
  a.RefreshNewPnt(pts);
  EXPECT_EQ(a.Pnt(0), 4);
  EXPECT_EQ(a.Pnt(1), 5);
  Points<double> dst;
  Remap<double> remap(dst, pts, 0);
  s.RemapPLegacy(remap);
  LineSegment<double> b(pts, 1, 4);
  // The same Remap object must serve both segments, since it remembers which points were already
  // copied. Ids 3, 1 and 1, 4 share point 1, so the target gets three points instead of four.
  b.RemapPLegacy(remap);
  EXPECT_EQ(dst.Count(), 3);
  EXPECT_EQ(b.Pnt(0), s.Pnt(1));
}

TEST(LineSegment, CopiesAndEdits) {
  LineSegment<double> s(V3(1, 2, 3), V3(4, 6, 3), 8);
  s.cp[0].pntId = 11;
  std::unique_ptr<BaseSegment<double>> c(s.Clone());
  EXPECT_TRUE(c->IsEqual(s));
  EXPECT_EQ(c->segId, 8);
  std::unique_ptr<BaseSegment<double>> n(s.CloneNewPnt());
  EXPECT_EQ(n->Pnt(0), -1);
  // Moves by direction times distance: x goes from 1 to 1 + 2 * 1 = 3.
  std::unique_ptr<BaseSegment<double>> mv(s.CloneMove(V3(1, 0, 0), 2));
  EXPECT_EQ(mv->StartCP(), V3(3, 2, 3));
  CSys<double> cs;
  cs.I = V3(1, 0, 0), cs.J = V3(0, 1, 0), cs.K = V3(0, 0, 1), cs.O = V3(0, 0, 1);
  std::unique_ptr<BaseSegment<double>> pr(s.CloneProject(cs));
  // Projection puts the point on the plane z = 1 of the system and stays in world coordinates; the
  // conversion below gives local ones, so z = 3 becomes 3 - 1 = 2.
  EXPECT_EQ(pr->EndCP(), V3(4, 6, 1));
  std::unique_ptr<BaseSegment<double>> w(s.CloneWorldToCs(cs));
  EXPECT_EQ(w->StartCP(), V3(1, 2, 2));
  DynamicArray<BRay<double>> rays;
  // The point id picks the ray, so id 11 needs at least 12 rays. Ray 11 starts at (11,0,0) and
  // runs 2 along Z.
  for (int i = 0; i < 12; ++i) rays.Add(BRay<double>(V3(i, 0, 0), V3(0, 0, 1)), 12);
  std::unique_ptr<BaseSegment<double>> ex(s.CloneExtrude(rays, 2));
  EXPECT_EQ(ex->StartCP(), V3(11, 0, 2));
  EXPECT_EQ(ex->EndCP(), V3(4, 6, 3));  // no point id, no ray

  s.Reverse();
  // Reversing swaps whole control points, so the id travels with its position.
  EXPECT_EQ(s.Pnt(1), 11);
  s.Move(V3(1, 1, 1));
  EXPECT_TRUE(s.box.valid);
  EXPECT_EQ(s.box.min, V3(2, 3, 4));
  s.RotateAcw2D(std::acos(-1.0) / 2);
  // After Reverse and Move the start is (5,7,4); a quarter turn maps (x, y) to (-y, x), which
  // gives (-7, 5).
  EXPECT_NEAR(s.StartCP().x, -7, 1e-12);
  EXPECT_NEAR(s.StartCP().y, 5, 1e-12);
  s.Flatten2D();
  // The box must follow the edit, not just the control points.
  EXPECT_EQ(s.box.max.z, 0);
  s.Reset();
  EXPECT_EQ(s.segId, -1);
  EXPECT_FALSE(s.box.valid);
  EXPECT_TRUE(s.IsNoPnt());
}

TEST(SegStream, EveryTypeCodeMakesItsSegment) {
  for (int32_t type : {kSegLine, kSegBezier, kSegNurbs}) {
    std::unique_ptr<BaseSegment<double>> s(AllocSegOfType<double>(type));
    ASSERT_NE(s, nullptr) << type;
    EXPECT_EQ(s->SegType(), type);
  }
  EXPECT_EQ(AllocSegOfType<double>(3), nullptr);
}

TEST(SegStream, TypeCodeThenTheSegmentsOwnForm) {
  LineSegment<double> line(V3(0, 0, 0), V3(1, 0, 0));
  line.cp[0].pntId = 2;
  line.cp[1].pntId = 3;
  NurbsSegment<double> arc(V3(0, 0, 0), V3(1, 0, 0), 4, 5);
  MemBlock m(16);
  {
    MemBlockWriter w(m);
    ASSERT_TRUE(ExportSegType(w, line));
    ASSERT_TRUE(ExportSegType<double>(w, arc));
    const int32_t unknown = 7;
    w.WriteNext(unknown);
  }
  std::vector<unsigned char> b = StreamBytes(m);
  // A 4-byte type code precedes each segment: 28 bytes for the line, 4 + 84 for the curve with its
  // two control points and four 8-byte knots, and 4 for the lone code at the end, 120 in total.
  ASSERT_EQ(b.size(), 4u + 24 + 4 + (4 + 20 * 2 + 8 + 8 * 4) + 4);
  EXPECT_EQ(b[0], 0);
  // The second type code follows the 4 + 24 bytes of the line. Looking at its first byte alone
  // relies on little-endian order.
  EXPECT_EQ(b[28], 2);
  MemBlockReader r(m);
  std::unique_ptr<BaseSegment<double>> a(ImportSegType<double>(r, 0));
  std::unique_ptr<BaseSegment<double>> n(ImportSegType<double>(r, 0));
  ASSERT_TRUE(a && n);
  EXPECT_TRUE(a->IsLSEG());
  EXPECT_EQ(a->Pnt(1), 3);
  EXPECT_TRUE(n->IsNSEG());
  EXPECT_EQ(n->Pnt(1), 5);
  // The unknown code is consumed before the call gives up, so the next read is at the end of the
  // data.
  EXPECT_EQ(ImportSegType<double>(r, 0), nullptr);  // unknown type
  EXPECT_EQ(ImportSegType<double>(r, 0), nullptr);  // end of data
}

}  // namespace line_segment_test
