// Picks, boxes and snapping of a document object: the picks of its selection, what a pick names
// (also after the object re-read a smaller layer), equal picks, and its part of the snap pass.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/pick/GeomPick.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tests/mesh/MeshFixtures.h"
#include "tools/framework/WrapEventPick.h"
#include "view/Hnd.h"
#include "view/WrapPick.h"

namespace g_obj_pick_test {

namespace {

using V3 = Vec3<double>;
constexpr double kUnset = GeomPick<double>::UNSET;

// An element store with an output box when one is given.
class BoxStore : public meshfix::FaceStore {
 public:
  BBox<double> out;
  const BBox<double>* OutBox() const override { return out.valid ? &out : nullptr; }
  bool IsOutBoxValid() const override { return out.valid; }
};

class GObjPickTest : public OptionsFixture {
 protected:
  // A curve of the polyline through n points (n - 1 segments) read from element elem.
  int Curve(int n, int elem) {
    VectorArray<Vec3<double>, double> line;
    for (int i = 0; i < n; ++i) line.Add(V3(i, elem, 0), 8);
    const int c = obj.curs.AddPolyLine(line, false, -1, 4);
    obj.curs.curves.items[c]->elemIndex = elem;
    return c;
  }
  // Two unit squares sharing the edge from point 1 to point 2 (the second runs it 2 to 1), and a
  // third apart; surface k is element k.
  void Surfaces() {
    Points<double>& p = obj.polys.pnts;
    for (V3 q : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0), V3(5, 0, 0),
                 V3(6, 0, 0), V3(6, 1, 0)})
      p.AddNewPoint(q, 16);
    for (auto ids : {std::initializer_list<int>{0, 1, 2, 3}, {1, 4, 5, 2}, {6, 7, 8}}) {
      Surf* s = meshfix::TestSurf::Lines(p, ids);
      s->elem = obj.polys.surfs.count;
      obj.polys.surfs.AddOwned(s, 4);
    }
    obj.polys.topoSurf.AllocPntSurfI();
    obj.polys.topoSurf.AllocEdges();
  }
  void Select(std::vector<bool> sel) { store.selected = sel; }

  BoxStore store;
  GObj obj{store};
};

TEST_F(GObjPickTest, SelectedCurveSegmentsUnlessAllOrNone) {
  Curve(5, 0);
  Curve(3, 1);
  Curve(2, 2);
  struct Case {
    std::vector<bool> sel;
    std::vector<std::pair<int, int>> want;  // curve, segment
  };
  const Case cases[] = {
      {{true, true, false}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}}},
      {{false, true, true}, {{1, 0}, {1, 1}, {2, 0}}},
      {{true, true, true}, {}},
      {{false, false, false}, {}},
  };
  for (const Case& c : cases) {
    Select(c.sel);
    Container<GeomPick<double>> out;
    obj.CalcSelCurSegPics(out);
    ASSERT_EQ(out.count, int(c.want.size()));
    for (int i = 0; i < out.count; ++i) {
      const GeomPick<double>& p = *out.items[i];
      EXPECT_TRUE(p.IsCurPick());
      EXPECT_EQ(p.ItemI(), c.want[i].first);
      EXPECT_EQ(p.EdgI(), c.want[i].second);
      EXPECT_EQ(p.EdgPntI(), -1);
      EXPECT_EQ(p.EdgT(), kUnset);
    }
  }
}

TEST_F(GObjPickTest, SharedSurfaceEdgePickedOnceByTheLowerSurface) {
  Surfaces();
  Select({true, true, false});
  Container<GeomPick<double>> out;
  obj.CalcSelSurfEdgPics(out);
  std::vector<std::vector<int>> got;
  for (int i = 0; i < out.count; ++i) {
    ASSERT_TRUE(out.items[i]->IsESurfPick());
    got.push_back({out.items[i]->ItemI(), out.items[i]->Ih(), out.items[i]->EdgI(), out.items[i]->EdgPntI()});
  }
  const std::vector<std::vector<int>> want = {{0, 0, 0, -1}, {0, 0, 1, -1}, {0, 0, 2, -1}, {0, 0, 3, -1},
                                              {1, 0, 0, -1}, {1, 0, 1, -1}, {1, 0, 2, -1}};
  EXPECT_EQ(got, want);
  for (std::vector<bool> sel : {std::vector<bool>{true, true, true}, std::vector<bool>{false, false, false}}) {
    Select(sel);
    Container<GeomPick<double>> none;
    obj.CalcSelSurfEdgPics(none);
    EXPECT_EQ(none.count, 0);
  }
}

TEST_F(GObjPickTest, EqualPicks) {
  Curve(3, 0);
  Surfaces();
  // Two polygons over the surfaces' squares share the edge 1-2.
  const int a[4] = {0, 1, 2, 3}, b[4] = {1, 4, 5, 2};
  obj.polys.AddPol(a, 4, 4);
  obj.polys.AddPol(b, 4, 4);
  struct Case {
    std::shared_ptr<GeomPick<double>> a, b;
    bool equal, equalEdg;
  };
  auto cur = [](int s, int p) { return std::make_shared<CurPick<double>>(0, s, p, kUnset); };
  auto sur = [](int s, int e, int p) { return std::make_shared<ESurPick<double>>(s, 0, e, p, kUnset); };
  auto pol = [](int p, int e) { return std::make_shared<PolPick<double>>(p, 0, e, 0, kUnset); };
  const Case cases[] = {
      {cur(1, 0), cur(1, 0), true, true},
      {cur(1, 0), cur(1, 1), false, true},
      {cur(0, 0), cur(1, 0), false, false},
      {sur(0, 1, -1), sur(0, 1, -1), true, true},
      {sur(0, 1, 0), sur(0, 1, 1), false, true},
      // The one edge of two surfaces, run the other way by the second.
      {sur(0, 1, -1), sur(1, 3, -1), true, true},
      {sur(0, 1, -1), sur(1, 2, -1), false, false},
      {pol(0, 1), pol(0, 1), true, false},
      // A shared polygon edge is two picks.
      {pol(0, 1), pol(1, 3), false, false},
      {cur(0, 0), sur(0, 0, -1), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "items " << c.a->ItemI() << ", " << c.b->ItemI() << " edges " << c.a->EdgI()
                                    << ", " << c.b->EdgI());
    EXPECT_EQ(obj.IsEqualPick(*c.a, *c.b), c.equal);
    EXPECT_EQ(obj.IsEqualPickEdg(*c.a, *c.b), c.equalEdg);
  }
}

TEST_F(GObjPickTest, PointsSegmentsAndEndsOfPicks) {
  Curve(3, 0);
  Surfaces();
  const Points<double>& cp = *obj.curs.points;
  CurPick<double> end(0, 1, 1, kUnset);
  const BaseSegment<double>* seg = obj.PickSeg(end);
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(cp.Pos(obj.PickPnt(end)), V3(2, 0, 0));
  EXPECT_EQ(obj.PickPntPos(end), &cp.pnts.items[obj.PickPnt(end)]);
  EXPECT_TRUE(obj.FlipEndSegPntI(end));
  EXPECT_EQ(end.EdgPntI(), 0);
  EXPECT_EQ(cp.Pos(obj.PickPnt(end)), V3(1, 0, 0));

  CurPick<double> on(0, 1, -1, seg->EndT());
  EXPECT_TRUE(obj.AlignToEndSegPntI(on));
  EXPECT_EQ(on.EdgPntI(), seg->Count() - 1);
  on.edgT = seg->StartT();
  EXPECT_TRUE(obj.AlignToEndSegPntI(on));
  EXPECT_EQ(on.EdgPntI(), 0);

  const BaseSegment<double>* edge = obj.PickSeg(ESurPick<double>(1, 0, 3, -1, kUnset));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->Pnt(0), 2);
  EXPECT_EQ(obj.PickPntPos(PntCurPick<double>(1)), &cp.pnts.items[1]);
  EXPECT_EQ(obj.PickPntPos(PntSurPick<double>(4)), &obj.polys.pnts.pnts.items[4]);
  EXPECT_EQ(obj.PickPntPos(PolPick<double>(0, 0, 0, 0, kUnset)), nullptr) << "outside its pick kinds";
  EXPECT_EQ(obj.PickPnt(PolPick<double>(0, 0, 0, 0, kUnset)), -1);
}

TEST_F(GObjPickTest, StalePicksReadNothingOutsideTheGeometry) {
  // The layer re-read: one curve of two segments, surfaces of 4, 4 and 3 edges, one polygon.
  Curve(3, 0);
  Surfaces();
  const int ids[4] = {0, 1, 2, 3};
  obj.polys.AddPol(ids, 4, 4);
  struct Case {
    std::shared_ptr<GeomPick<double>> pick;
    bool seg;  // the segment itself still exists (only the point is gone)
  };
  auto cur = [](int c, int s, int p) { return std::make_shared<CurPick<double>>(c, s, p, kUnset); };
  auto sur = [](int s, int ih, int e, int p) { return std::make_shared<ESurPick<double>>(s, ih, e, p, kUnset); };
  auto pol = [](int p, int e) { return std::make_shared<PolPick<double>>(p, 0, e, 0, kUnset); };
  const Case cases[] = {
      {cur(1, 0, 0), false},  {cur(-1, 0, 0), false}, {cur(0, 2, 0), false}, {cur(0, 0, 2), true},
      {sur(3, 0, 0, 0), false}, {sur(-1, 0, 0, 0), false}, {sur(0, 1, 0, 0), false}, {sur(2, 0, 3, 0), false},
      {sur(0, 0, 0, 2), true}, {pol(1, 0), false}, {pol(-1, 0), false}, {pol(0, 4), false},
      {std::make_shared<PntCurPick<double>>(3), false}, {std::make_shared<PntSurPick<double>>(9), false},
  };
  for (const Case& c : cases) {
    GeomPick<double>& p = *c.pick;
    SCOPED_TRACE(testing::Message() << "item " << p.ItemI() << " loop " << p.Ih() << " edge " << p.EdgI()
                                    << " point " << p.EdgPntI());
    EXPECT_EQ(obj.PickSeg(p) != nullptr, c.seg);
    EXPECT_EQ(obj.PickPnt(p), -1);
    EXPECT_EQ(obj.PickPntPos(p), nullptr);
    EXPECT_FALSE(obj.IsEqualPick(p, p));
    EXPECT_EQ(obj.IsEqualPickEdg(p, p), c.seg);
    EXPECT_FALSE(obj.FlipEndSegPntI(p));
    EXPECT_EQ(obj.AlignToEndSegPntI(p), c.seg);
  }
}

TEST_F(GObjPickTest, OutputBoxesLocalAndWorld) {
  const CSys<double> cs{V3(0, 1, 0), V3(-1, 0, 0), V3(0, 0, 1), V3(10, 0, 0)};
  BBox<double> box;
  EXPECT_FALSE(obj.CalcOutBoxLocal(box));
  EXPECT_TRUE(box.valid);
  EXPECT_EQ(box.min, V3());
  EXPECT_EQ(box.max, V3());
  EXPECT_FALSE(obj.CalcOutBoxWorld(box, cs));
  EXPECT_TRUE(box.valid);
  EXPECT_EQ(box.min, V3(10, 0, 0));
  EXPECT_EQ(box.max, V3(10, 0, 0));

  store.out.Set2Pnt(V3(0, 0, 0), V3(1, 2, 3));
  EXPECT_TRUE(obj.CalcOutBoxLocal(box));
  EXPECT_EQ(box.max, V3(1, 2, 3));
  EXPECT_TRUE(obj.CalcOutBoxWorld(box, cs));
  EXPECT_EQ(box.min, V3(8, 0, 0));
  EXPECT_EQ(box.max, V3(10, 1, 3));
}

class GObjSnapTest : public GObjPickTest {
 protected:
  void SetUp() override {
    GObjPickTest::SetUp();
    e.view = &vp;
    hnd = &plain;
    node = std::make_unique<LwWrap>(scene, obj);
    ref = node.get();
  }
  void Mouse(double x, double y) {
    e.ResetSnap();
    e.eventRay = BRay<double>(V3(x, y, 5), V3(0, 0, -1));
    e.CalcPntVpt(e.eventVpt, e.eventRay.origin);
  }

  RecordingViewport vp{5, 0.1};  // SnapPix 10: within 1 of the origin
  TestEvent e;
  Hnd plain;
  SSlave<Hnd> hnd;
  LwScene scene;
  std::unique_ptr<LwWrap> node;
  SSlave<Wrap> ref;
};

TEST_F(GObjSnapTest, NodeOriginWithinSnapPix) {
  struct Case {
    double x;
    f_SnapMask mask;
    int picks, guides;
  };
  for (const Case& c : {Case{0.9, kSnapPivot, 1, 1}, Case{1.1, kSnapPivot, 0, 1}, Case{0.5, kSnapPnt, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << " mask " << std::hex << c.mask);
    Mouse(c.x, 0);
    obj.CalcNearSnap(e, hnd, ref, c.mask);
    ASSERT_EQ(e.picks.count, c.picks);
    EXPECT_EQ(e.guidePnts.count, c.guides);
    if (c.picks) {
      EXPECT_EQ(e.picks.items[0]->mask, kSnapPivot);
      EXPECT_EQ(e.picks.items[0]->point, V3());
      EXPECT_EQ(e.picks.items[0]->normal, V3(0, 0, 1));
    }
  }
  Mouse(0.5, 0);
  obj.CalcNearSnap(e, hnd, SSlave<Wrap>(), kSnapPivot);
  EXPECT_EQ(e.picks.count + e.guidePnts.count, 0) << "no node";
}

TEST_F(GObjSnapTest, PolygonPicksStayValidForThePass) {
  AddPolygon(obj, {V3(3, 0, 0), V3(5, 0, 0), V3(5, 2, 0), V3(3, 2, 0)});
  Mouse(3.2, 0.1);
  obj.CalcNearSnap(e, hnd, ref, kSnapPnt | kSnapEdg | kSnapPol);
  ASSERT_EQ(e.picks.count, 1);
  const auto* w = dynamic_cast<const WrapEventPick*>(e.picks.items[0]);
  ASSERT_TRUE(w && w->pick.object);
  EXPECT_EQ(w->mask, kSnapPnt);
  EXPECT_TRUE(w->IsPickValid());
  EXPECT_TRUE(w->pick.object->IsEqualWrap(ref));
  EXPECT_EQ(w->pick.object->PolP(), obj.polys.pols.items[0]);
}

}  // namespace

}  // namespace g_obj_pick_test
