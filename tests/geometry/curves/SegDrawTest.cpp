/*
 * Draws lines and cubics into a recording viewport and checks what was recorded: points, lines and
 * texts, with their order. Pixel size turns dot sizes and label offsets into lengths, so it is set
 * before the draw that depends on it. Records pile up in the viewport, so a test that draws again
 * clears them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "RecordingViewport.h"

namespace seg_draw_test {

namespace {

using V3 = Vec3<double>;

}  // namespace

TEST(SegDraw, ControlPolygon) {
  VectorArray<V3, double> q;
  for (V3 p : {V3(0, 0, 0), V3(1, 1, 0), V3(2, 1, 0), V3(3, 0, 0)}) q.Add(p, 4);
  NurbsSegment<double> s;
  s.AllocSeg(q, nullptr, 3, false);
  RecordingViewport<double> vp;
  s.DrawCP(vp, 2, 5);
  ASSERT_EQ(vp.pnts.size(), 4u);
  ASSERT_EQ(vp.lines.size(), 3u);
  EXPECT_EQ(vp.pnts[3].p, V3(3, 0, 0));
  EXPECT_EQ(vp.pnts[3].brush, 2);
  EXPECT_EQ(vp.lines[0].a, V3(1, 1, 0));
  EXPECT_EQ(vp.lines[0].b, V3(0, 0, 0));
  EXPECT_EQ(vp.lines[2].col, 5);
}

TEST(SegDraw, DotsOfALine) {
  LineSegment<double> l(V3(0, 0, 0), V3(10, 0, 0));
  RecordingViewport<double> vp;
  vp.pixSize = 2;
  l.DrawDots(vp, 2, 1, 0);  // spacing 4: n = 2
  // 10 / 4 = 2.5 is cut to 2 steps of 5, giving dots at x = 0 and 5.
  ASSERT_EQ(vp.pnts.size(), 2u);
  EXPECT_EQ(vp.pnts[0].p, V3(0, 0, 0));
  EXPECT_EQ(vp.pnts[1].p, V3(5, 0, 0));
  vp.pnts.clear();
  l.DrawDots(vp, 1, 1, 0);  // spacing 2: n = 5, the end not drawn
  ASSERT_EQ(vp.pnts.size(), 5u);
  EXPECT_EQ(vp.pnts[4].p, V3(8, 0, 0));
  vp.pnts.clear();
  l.DrawDots(vp, 0, 1, 0);
  EXPECT_TRUE(vp.pnts.empty());
}

TEST(SegDraw, DotsOfACubicRefineByBisection) {
  VectorArray<V3, double> q;
  for (V3 p : {V3(0, 0, 0), V3(3, 3, 0), V3(6, 3, 0), V3(9, 0, 0)}) q.Add(p, 4);
  NurbsSegment<double> s;
  s.AllocSeg(q, nullptr, 3, false);
  RecordingViewport<double> vp;
  vp.pixSize = 0.5;
  s.DrawDots(vp, 2, 1, 0);  // spacing 1
  ASSERT_GE(vp.pnts.size(), 4u);
  // Dots come in order of refinement, both ends first and then t = 0.5 and 0.25, not in order
  // along the curve.
  EXPECT_EQ(vp.pnts[0].p, V3(0, 0, 0));
  EXPECT_EQ(vp.pnts[1].p, V3(9, 0, 0));
  V3 mid;
  s.CalcPnt(mid, 0.5);
  EXPECT_EQ(vp.pnts[2].p, mid);
  V3 quarter;
  s.CalcPnt(quarter, 0.25);
  EXPECT_EQ(vp.pnts[3].p, quarter);
  // Along the curve, neighbouring dots end up at most the spacing apart.
  std::vector<std::pair<double, V3>> byT;
  // Since x = 9t here, each dot has a single foot on the curve; its t is found again and sorted so
  // that true neighbours are compared.
  for (auto& d : vp.pnts) {
    SegCut<double> c;
    s.IteratePnt(c, d.p, 1e-3, 1e-12);
    byT.push_back({c.t, d.p});
  }
  std::sort(byT.begin(), byT.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < byT.size(); ++i) EXPECT_LE((byT[i].second - byT[i - 1].second).Length(), 1 + 1e-12);

  // A span that returns to its start draws nothing inside.
  vp.pnts.clear();
  // The curve bulges between t = 0 and 1, but the ends passed in are equal, and their zero chord
  // decides.
  s.DrawDotsMid(vp, 1, 0, 1, V3(0, 0, 0), V3(0, 0, 0), 1, 0);
  EXPECT_TRUE(vp.pnts.empty());
}

TEST(SegDraw, CurveAsLinesWithLabel) {
  LineSegment<double> l(V3(0, 0, 0), V3(10, 0, 0));
  RecordingViewport<double> vp;
  vp.pixSize = 0.1;
  l.Draw(vp, "A", 3);
  ASSERT_EQ(vp.lines.size(), 1u);
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].text, "A");
  EXPECT_NEAR((vp.texts[0].p - V3(5, 2, 0)).Length(), 0, 1e-12);  // 20 pixels beside the middle

  VectorArray<V3, double> q;
  for (V3 p : {V3(0, 0, 0), V3(3, 3, 0), V3(6, 3, 0), V3(9, 0, 0)}) q.Add(p, 4);
  NurbsSegment<double> s;
  s.AllocSeg(q, nullptr, 3, false);
  RecordingViewport<double> cv;
  s.Draw(cv, nullptr, 1);
  ASSERT_EQ(cv.lines.size(), 4u);  // one span in four divisions
  EXPECT_EQ(cv.lines[0].a, V3(0, 0, 0));
  EXPECT_NEAR((cv.lines[3].b - V3(9, 0, 0)).Length(), 0, 1e-12);
  // Joints are compared exactly, as a line must start on the very point where the last ended.
  for (size_t i = 1; i < cv.lines.size(); ++i) EXPECT_EQ(cv.lines[i].a, cv.lines[i - 1].b);
  EXPECT_TRUE(cv.texts.empty());
}

}  // namespace seg_draw_test
