/*
 * Checks how BaseViewport places a point beside an edge, using a small viewport with fixed
 * answers, and what the plain GeomPick base reports. The side position is tried for double and
 * float through one template.
 */
#include <gtest/gtest.h>

#include "view/BaseViewport.h"
#include "view/GeomPick.h"

namespace {

// A principal view along +Z that drops the view-axis coordinate, or a free view.
template <class T>
class FlatView : public BaseViewport<T> {
 public:
  e_PAxis type = 2;
  CSys<T> frame;
  BRay<T> cam;
  FlatView() {
    frame.I = Vec3<T>(-1, 0, 0);
    frame.J = Vec3<T>(0, 1, 0);
    frame.K = Vec3<T>(0, 0, 1);
  }
  BRay<T> ProjectRayWorldToView(const BRay<T>& r) const override {
    return BRay<T>(Vec3<T>(r.origin.x, r.origin.y, 0), Vec3<T>(r.dir.x, r.dir.y, 0));
  }
  void DRAW_LINE(const Vec3<T>&, const Vec3<T>&, e_Col) override {}
  void DRAW_PNT(const Vec3<T>&, e_BrushSize, e_Col) override {}
  void DRAW_TEXT(const Vec3<T>&, const char*, e_Col) override {}
  T PixSize() const override { return T(0.5); }
  const BRay<T>& CamRay() const override { return cam; }
  e_PAxis PAxis() const override { return type; }
  const CSys<T>& CSysC() const override { return frame; }
  int NurbsDiv() const override { return 8; }
  int WghtDigits() const override { return 2; }
  int KnotDigits() const override { return 2; }
};

template <class T>
void CheckSidePos() {
  FlatView<T> v;
  Vec3<T> out;
  BRay<T> edge(Vec3<T>(1, 2, 5), Vec3<T>(3, 0, 4));
  v.CalcEdgSidePos(out, edge, 10);
  // The edge is flattened to origin (1, 2, 0) and direction (3, 0, 0). Ten pixels of size 0.5 then
  // move the point 5 units at right angles to it, from y = 2 to y = 7.
  EXPECT_EQ(out, Vec3<T>(1, 7, 0));
  // Axis 6 is the free view: the edge's origin comes back as it is, with its z of 5 and no offset.
  v.type = 6;
  v.CalcEdgSidePos(out, edge, 10);
  EXPECT_EQ(out, edge.origin);
}

}  // namespace

TEST(BaseViewport, EdgeSidePositionInPrincipalAndFreeViews) {
  CheckSidePos<double>();
  CheckSidePos<float>();
}

TEST(GeomPick, BaseCarriesNoParameter) {
  struct Plain : GeomPick<float> {};
  Plain p;
  // The base ignores the edge point index, so IsEdgT stays false afterwards.
  p.SetEdgPntI(3);
  EXPECT_FALSE(p.IsEdgT());
  // The marker differs by type, infinity for float but the largest finite value for double, so a
  // test for infinity would miss an unset double.
  EXPECT_EQ(GeomPick<float>::UNSET, std::numeric_limits<float>::infinity());
  EXPECT_EQ(GeomPick<double>::UNSET, std::numeric_limits<double>::max());
}
