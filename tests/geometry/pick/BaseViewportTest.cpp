#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/pick/BaseViewport.h"

namespace base_viewport_test {

namespace {

// A principal view along +Z that drops the view-axis coordinate, or a free view; records its
// lines and texts.
template <class T>
class FlatView : public BaseViewport<T> {
 public:
  struct Text {
    Vec3<T> p;
    std::string text;
    int up, right;
  };
  e_PAxis type = 2;
  CSys<T> frame;
  BRay<T> cam;
  int wghtDigits = 2, knotDigits = 2;
  std::vector<std::pair<Vec3<T>, Vec3<T>>> lines;
  std::vector<Text> texts;
  FlatView() {
    frame.I = Vec3<T>(-1, 0, 0);
    frame.J = Vec3<T>(0, 1, 0);
    frame.K = Vec3<T>(0, 0, 1);
  }
  BRay<T> ProjectRayWorldToView(const BRay<T>& r) const override {
    return BRay<T>(Vec3<T>(r.origin.x, r.origin.y, 0), Vec3<T>(r.dir.x, r.dir.y, 0));
  }
  void DRAW_LINE(const Vec3<T>& a, const Vec3<T>& b, e_Col) override { lines.push_back({a, b}); }
  void DRAW_PNT(const Vec3<T>&, e_BrushSize, e_Col) override {}
  void DRAW_TEXT(const Vec3<T>& p, const char* t, e_Col) override { texts.push_back({p, t, 0, 0}); }
  void DRAW_TEXT_UP(const Vec3<T>& p, int n, const char* t, e_Col) override { texts.push_back({p, t, n, 0}); }
  void DRAW_TEXT_RIGHT(const Vec3<T>& p, int n, const char* t, e_Col) override { texts.push_back({p, t, 0, n}); }
  using BaseViewport<T>::DRAW_CROSS;
  void DRAW_CROSS(const Vec3<T>&, int, const CSys<T>&, e_Col) override {}
  T PixSize() const override { return T(0.5); }
  const BRay<T>& CamRay() const override { return cam; }
  e_PAxis PAxis() const override { return type; }
  const CSys<T>& CSysC() const override { return frame; }
  int NurbsDiv() const override { return 8; }
  int WghtDigits() const override { return wghtDigits; }
  int KnotDigits() const override { return knotDigits; }
};

template <class T>
void CheckSidePos() {
  FlatView<T> v;
  Vec3<T> out;
  BRay<T> edge(Vec3<T>(1, 2, 5), Vec3<T>(3, 0, 4));
  v.CalcEdgSidePos(out, edge, 10);
  EXPECT_EQ(out, Vec3<T>(1, 7, 0));
  v.type = 6;
  v.CalcEdgSidePos(out, edge, 10);
  EXPECT_EQ(out, edge.origin);
}

template <class T>
void CheckCrossAndLabels() {
  FlatView<T> v;
  v.DRAW_CROSS(Vec3<T>(1, 2, 3), 4, 0);  // 4 pixels of 0.5: two units each way
  ASSERT_EQ(v.lines.size(), 3u);
  EXPECT_EQ(v.lines[0], std::make_pair(Vec3<T>(-1, 2, 3), Vec3<T>(3, 2, 3)));
  EXPECT_EQ(v.lines[1], std::make_pair(Vec3<T>(1, 0, 3), Vec3<T>(1, 4, 3)));
  EXPECT_EQ(v.lines[2], std::make_pair(Vec3<T>(1, 2, 1), Vec3<T>(1, 2, 5)));

  v.wghtDigits = 3;
  v.knotDigits = 1;
  v.DrawKnotVal(Vec3<T>(0, 0, 0), T(-0.125), 1);
  v.DrawWghtRight(Vec3<T>(0, 0, 0), T(-2.26), 1);
  ASSERT_EQ(v.texts.size(), 2u);
  EXPECT_EQ(v.texts[0].text, "0.125");  // weight decimals, no sign, plain text
  EXPECT_EQ(v.texts[0].right, 0);
  EXPECT_EQ(v.texts[1].text, "2.3");  // knot decimals, 20 pixels right
  EXPECT_EQ(v.texts[1].right, 20);
}

}  // namespace

TEST(BaseViewport, EdgeSidePositionInPrincipalAndFreeViews) {
  CheckSidePos<double>();
  CheckSidePos<float>();
}

TEST(BaseViewport, WorldCrossAndValueLabels) {
  CheckCrossAndLabels<double>();
  CheckCrossAndLabels<float>();
}

TEST(BaseViewport, ArrowShaftAndHead) {
  // Pixel size 0.5: an arrow of 10 along +X, its head 4 pixels long and 6 wide.
  const BRay<double> ray(Vec3<double>(1, 0, 0), Vec3<double>(10, 0, 0));
  struct Case {
    int len, head;
    size_t lines;
  };
  for (const Case& c : {Case{4, 6, 4}, Case{1, 6, 3}, Case{4, 2, 1}, Case{1, 2, 0}}) {
    FlatView<double> v;
    v.DRAW_ARROW(ray, Vec3<double>(0, 0, 1), c.len, c.head, 0);
    ASSERT_EQ(v.lines.size(), c.lines) << c.len << " " << c.head;
    if (c.len >= 2) { EXPECT_EQ(v.lines[0].second.x, 11 - 0.5 * c.len); }
    if (c.head >= 3) {
      const auto& base = v.lines[c.len >= 2 ? 1 : 0];  // b1 to b2, across the arrow in the XY plane
      EXPECT_EQ(base.first.x, 11 - 0.5 * c.len);
      EXPECT_EQ(std::abs(base.first.y - base.second.y), 3);
      EXPECT_EQ(base.first.z, 0);
    }
  }
  // The two heads of a 3D arrow lie in the planes holding the direction's largest axis k: the
  // first head's base runs square to axis k + 1, the second's square to axis k + 2 (mod 3), each
  // along the remaining axis. Ties go to the earlier axis.
  struct Dir {
    Vec3<double> d;
    int k;
  };
  for (const Dir& c : {Dir{{0.1, -0.2, 5}, 2}, Dir{{-5, 0.2, 0.1}, 0}, Dir{{0.1, 5, -0.2}, 1}, Dir{{3, -3, 1}, 0},
                       Dir{{3, 1, -3}, 0}, Dir{{1, -3, 3}, 1}}) {
    SCOPED_TRACE(testing::Message() << c.d.x << " " << c.d.y << " " << c.d.z);
    FlatView<double> v;
    v.DRAW_ARROW3D(BRay<double>(Vec3<double>(0, 0, 0), c.d), 2, 4, 0);
    ASSERT_EQ(v.lines.size(), 8u);
    for (int head = 0; head < 2; ++head) {
      const auto& base = v.lines[1 + 4 * head];
      const int square = (c.k + 1 + head) % 3, along = (c.k + 2 - head) % 3;
      EXPECT_EQ(base.first[square], base.second[square]) << head;
      EXPECT_NE(base.first[along], base.second[along]) << head;
    }
  }
}

}  // namespace base_viewport_test
