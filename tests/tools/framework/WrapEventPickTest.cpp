#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/DocFixtures.h"
#include "document/Wrap.h"
#include "mesh/MeshFixtures.h"
#include "support/PlainViewport.h"
#include "tools/framework/WrapEventPick.h"
#include "view/Viewport.h"

namespace wrap_event_pick_test {

namespace {

using V3 = Vec3<double>;
constexpr double U = GeomPick<double>::UNSET;

class WrapEventPickTest : public doctest::Tables {
 protected:
  meshfix::FaceStore store;
  std::vector<std::unique_ptr<GObj>> objs;

  GObj& Make(const std::vector<V3>& pts, const std::vector<std::vector<int>>& pols) {
    objs.push_back(std::make_unique<GObj>(store));
    GObj& o = *objs.back();
    for (const V3& p : pts) o.polys.pnts.AddNewPoint(p, 8);
    for (const auto& l : pols) o.polys.AddPol(l.data(), int(l.size()), 4);
    return o;
  }
  // A flat 2 x 2 patch of unit quads facing +Z; point 4 is the centre.
  GObj& Patch() {
    std::vector<V3> pts;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) pts.push_back(V3(c, r, 0));
    return Make(pts, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}});
  }
  static WrapEventPick Pick(GObj& o, const GeomPick<double>& g, f_SnapMask mask = kSnapEdg) {
    return WrapEventPick(new WrapPick(g, o), mask, V3(), V3(), 0, 0);
  }
  void TearDown() override {
    objs.clear();
    Tables::TearDown();
  }
};

TEST_F(WrapEventPickTest, SharedPolygonOfAPointAndAnEdge) {
  GObj& o = Patch();
  // The centre point touches quads 0..3; edge 0 of quad 3 (points 4 to 5) borders quads 3 and 1.
  WrapEventPick pnt = Pick(o, PntPick<double>(4), kSnapPnt);
  WrapEventPick edg = Pick(o, PolPick<double>(3, 0, 0, -1, 0.5));
  std::unique_ptr<WrapPick> s(pnt.CalcSharedPol(edg));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->pick.object->ItemI(), 1);
  EXPECT_TRUE(s->IsPolPick());  // bound to the picks' object
  V3 n;
  ASSERT_TRUE(pnt.CalcSharedPolNorm(n, edg));
  EXPECT_EQ(n, V3(0, 0, 1));
  // Two picks of one polygon share it as it is.
  WrapEventPick pos = Pick(o, PolPick<double>(3, V3(1.5, 1.5, 0)), kSnapPol);
  s.reset(edg.CalcSharedPol(pos));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->pick.object->EdgI(), 0);
  // The same geometry in another object shares nothing.
  GObj& twin = Patch();
  WrapEventPick other = Pick(twin, PolPick<double>(1, V3(1.5, 0.5, 0)), kSnapPol);
  EXPECT_EQ(pnt.CalcSharedPol(other), nullptr);
  EXPECT_FALSE(pnt.CalcSharedPolNorm(n, other));
  // Points far apart share nothing; a pick gone invalid shares nothing.
  WrapEventPick corner = Pick(o, PntPick<double>(8), kSnapPnt);
  EXPECT_EQ(Pick(o, PntPick<double>(0)).CalcSharedPol(corner), nullptr);
  WrapEventPick gone = Pick(o, PolPick<double>(9, V3()), kSnapPol);
  EXPECT_EQ(pnt.CalcSharedPol(gone), nullptr);
}

TEST_F(WrapEventPickTest, SharedEdgeNormal) {
  // Quad 0 on the floor, quad 1 standing on its edge 0 (points 0 to 1): a right angle.
  GObj& fold = Make({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 1), V3(1, 0, 1)},
                    {{0, 1, 2, 3}, {1, 0, 4, 5}});
  WrapEventPick edg = Pick(fold, PolPick<double>(0, 0, 0, -1, 0.5));
  WrapEventPick a = Pick(fold, PolPick<double>(0, V3(0.5, 0.5, 0)), kSnapPol);
  WrapEventPick b = Pick(fold, PolPick<double>(1, V3(0.5, 0, 0.5)), kSnapPol);
  V3 n;
  ASSERT_TRUE(edg.CalcSharedEdgNorm(n, a, b));
  EXPECT_NEAR(n.Length(), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(n.x, 0, 1e-12);
  // Not an edge pick, or the same face twice: no normal.
  EXPECT_FALSE(a.CalcSharedEdgNorm(n, a, b));
  EXPECT_FALSE(edg.CalcSharedEdgNorm(n, a, a));

  // Folded flat onto each other: the normals cancel.
  GObj& flat = Make({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, {{0, 1, 2, 3}, {1, 0, 3, 2}});
  WrapEventPick fe = Pick(flat, PolPick<double>(0, 0, 0, -1, 0.5));
  WrapEventPick fa = Pick(flat, PolPick<double>(0, V3(0.5, 0.5, 0)), kSnapPol);
  WrapEventPick fb = Pick(flat, PolPick<double>(1, V3(0.5, 0.5, 0)), kSnapPol);
  n = V3(7, 7, 7);
  EXPECT_FALSE(fe.CalcSharedEdgNorm(n, fa, fb));
  EXPECT_EQ(n, V3(7, 7, 7));
}

TEST_F(WrapEventPickTest, LabelsByTheFirstMaskBit) {
  GObj& o = Patch();
  struct Case {
    f_SnapMask mask;
    const char* label;
    int lines;
  };
  const Case cases[] = {
      {kSnapInt | kSnapPerp, "int", 0}, {kSnapPerp, "perp", 1}, {kSnapPnt | kSnapPol, "pnt", 0},
      {kSnapPol, "pol", 0},             {kSnapUcs, nullptr, 0},
  };
  for (const Case& c : cases) {
    PlainViewport vp(2, 1);
    WrapEventPick p = Pick(o, PolPick<double>(0, 0, 1, -1, 0.5), c.mask);
    p.Draw(vp);
    if (c.label) {
      ASSERT_EQ(vp.texts.size(), 1u);
      EXPECT_EQ(vp.texts[0], c.label);
    } else {
      EXPECT_TRUE(vp.texts.empty());
    }
    EXPECT_EQ(vp.lines, c.lines) << c.mask;
  }
  // A copy owns its own wrap pick; a plain pick is never a pick.
  WrapEventPick p = Pick(o, PolPick<double>(0, 0, 1, -1, 0.5));
  std::unique_ptr<EventPick<double>> c(p.Clone());
  EXPECT_NE(c->GPick(), p.GPick());
  EXPECT_TRUE(c->IsPickValid());
  EventPick<double> plain;
  EXPECT_FALSE(plain.IsPick() || plain.IsPickValid());
  EXPECT_EQ(plain.GPick(), nullptr);
}

TEST(EventPickExport, ClonesEveryGeometryPickInOrder) {
  Container<EventPick<double>> in;
  Container<GeomPick<double>> out;
  for (int i = 0; i < 3; ++i)
    in.AddOwned(static_cast<EventPick<double>*>(new GeomEventPick<double>(new CurPick<double>(i, 0, -1, 0.5),
                                                                          kSnapCur, V3(), V3(), 0, 0)),
                3);
  EventPick<double>::ExportGPick(out, in);
  ASSERT_EQ(out.count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out.items[i]->ItemI(), i);
    EXPECT_NE(out.items[i], in.items[i]->GPick());
  }
}

}  // namespace

}  // namespace wrap_event_pick_test
