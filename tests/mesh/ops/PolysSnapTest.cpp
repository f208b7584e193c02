// Snapping to polygon meshes through a tool event on a recording viewport, in the top view and in
// perspective: vertices, inner edge points, faces under the cursor and the coarse rejection of
// the polygons far from the event.

#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>
#include <vector>

#include "OpsFixtures.h"
#include "document/Wrap.h"
#include "geometry/pick/EventPick.h"
#include "geometry/pick/GeomPick.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "view/Hnd.h"
#include "view/WrapPick.h"

namespace polys_snap_test {

using namespace opsfix;

namespace {

enum View { kTop, kPersp };

// What one candidate offers: its kind, pick fields and world position (and, got, its normal).
struct Want {
  f_SnapMask mask;
  int item, ih, edg, edgPnt;
  double t;
  V3 pos;
};
struct Got : Want {
  V3 normal;
};

// Object coordinates moved by o, else world.
CSys<double> Shift(const V3& o = V3()) { return CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), o}; }

class PolysSnapTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    e.view = &vp;
    hnd = &plain;
  }
  // The view: the top view (axis 1, looking along -Y, screen u along X and v along Z) or a
  // perspective view onto z = 0 from a camera above (5, 5).
  void Use(View v) {
    view = v;
    vp.pAxis = v == kTop ? 1 : 6;
    vp.viewCs = Shift();
    if (v == kTop) vp.viewCs.AllocPAxisLeft(1);
    vp.camRay = BRay<double>(V3(5, 5, 50), V3(0, 0, -1));
  }
  // The world point of the screen point (u, v) on the plane the meshes lie in.
  V3 At(double u, double v) const { return view == kTop ? V3(u, 0, v) : V3(u, v, 0); }
  // The mouse over (u, v): in the top view the ray runs along the port axis, in perspective from
  // the camera through the point.
  void Mouse(double u, double v) {
    e.ResetSnap();
    const V3 o = At(u, v);
    e.eventRay = BRay<double>(o, view == kTop ? V3(0, 1, 0) : UnitVec(o - vp.camRay.origin));
    e.CalcPntVpt(e.eventVpt, o);
  }
  int Square(Polys& m, double u0, double v0, double side) {
    return AddLoop(m, {At(u0, v0), At(u0, v0 + side), At(u0 + side, v0 + side), At(u0 + side, v0)});
  }
  std::vector<Got> Snap(const Polys& m, f_SnapMask mask, const CSys<double>& cs = Shift()) {
    m.CalcNearSnap(e, hnd, wrap, cs, mask);
    std::vector<Got> out;
    for (int i = 0; i < e.picks.count; ++i) {
      const EventPick<double>* p = e.picks.items[i];
      const GeomPick<double>* g = p->GPick();
      EXPECT_TRUE(g && g->IsPolPick());
      if (!g) continue;
      out.push_back({{p->mask, g->ItemI(), g->Ih(), g->EdgI(), static_cast<const PolPick<double>*>(g)->edgPnt,
                      g->EdgT(), p->point},
                     p->normal});
    }
    return out;
  }
  static void SetSnapPix(int pix) { static_cast<IntCell*>(SnapTag(SnapOpt::TAG_SNAP_PIX)->value.object)->value = pix; }

  RecordingViewport vp{1, 0.1};  // SnapPix 10 of 0.1: a radius of 1
  TestEvent e;
  Hnd plain;
  SSlave<Hnd> hnd;
  SSlave<Wrap> wrap;
  View view = kTop;
  meshfix::FaceStore store;
};

constexpr double kUnset = GeomPick<double>::UNSET;
constexpr f_SnapMask kAll = kSnapPnt | kSnapEdg | kSnapPol;

TEST_F(PolysSnapTest, VertexEdgeAndFaceCandidates) {
  struct Case {
    double u, v;
    f_SnapMask mask;
    std::vector<Want> want;  // positions given as (u, v, 0)
  };
  // A 10 x 10 square; edge 0 runs from (0, 0) to (0, 10), edge 3 from (10, 0) back to (0, 0).
  const Case cases[] = {
      {0.3, 0.2, kAll, {{kSnapPnt, 0, 0, 0, 0, kUnset, V3(0, 0, 0)}}},
      {0.3, 5, kAll, {{kSnapEdg, 0, 0, 0, -1, 0.5, V3(0, 5, 0)}}},
      // The vertex is near, so the edge points beside it are not offered...
      {0.5, 0.3, kAll, {{kSnapPnt, 0, 0, 0, 0, kUnset, V3(0, 0, 0)}}},
      // ...unless vertices are not asked for; the face is not offered beside edges.
      {0.5, 0.3, kSnapEdg | kSnapPol,
       {{kSnapEdg, 0, 0, 0, -1, 0.03, V3(0, 0.3, 0)}, {kSnapEdg, 0, 0, 3, -1, 0.95, V3(0.5, 0, 0)}}},
      {5, 5, kAll, {{kSnapPol, 0, -1, -1, -1, kUnset, V3(5, 5, 0)}}},
      {5, 5, kSnapPnt | kSnapEdg, {}},
      // Inside, beside its edges: without edges asked for, the face.
      {0.5, 0.3, kSnapPol, {{kSnapPol, 0, -1, -1, -1, kUnset, V3(0.5, 0.3, 0)}}},
      {12, 5, kSnapPol, {}},
      {-0.5, 5, kAll, {{kSnapEdg, 0, 0, 0, -1, 0.5, V3(0, 5, 0)}}},
      {0.3, 0.2, 0, {}},
      {0.3, 0.2, kSnapCur | kSnapSurf, {}},
  };
  for (View v : {kTop, kPersp}) {
    Use(v);
    Polys m(store);
    Square(m, 0, 0, 10);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (v == kTop ? "top" : "perspective") << " at " << c.u << ", " << c.v
                                      << " mask " << std::hex << c.mask);
      Mouse(c.u, c.v);
      std::vector<Got> got = Snap(m, c.mask);
      ASSERT_EQ(got.size(), c.want.size());
      for (size_t k = 0; k < got.size(); ++k) {
        const Want& w = c.want[k];
        EXPECT_EQ(got[k].mask, w.mask);
        EXPECT_EQ(got[k].item, w.item);
        EXPECT_EQ(got[k].ih, w.ih);
        EXPECT_EQ(got[k].edg, w.edg);
        EXPECT_EQ(got[k].edgPnt, w.edgPnt);
        // A slanted perspective ray meets an edge nearest a little off the point under the mouse.
        const double tol = v == kPersp && c.u == 0.5 ? 5e-3 : 1e-9;
        if (w.t == kUnset) EXPECT_EQ(got[k].t, kUnset);
        else EXPECT_NEAR(got[k].t, w.t, tol);
        const V3 pos = At(w.pos.x, w.pos.y);
        EXPECT_NEAR((got[k].pos - pos).Length(), 0, tol * 10);
        // The corner normal turned as the event ray's direction asks: towards the ray in the top
        // view (whose ray points at the viewer), towards the camera in perspective.
        EXPECT_EQ(got[k].normal, v == kTop ? V3(0, -1, 0) : V3(0, 0, 1));
      }
    }
  }
}

TEST_F(PolysSnapTest, FacePickCarriesTheHitPoint) {
  for (View v : {kTop, kPersp}) {
    Use(v);
    Polys m(store);
    Square(m, 0, 0, 10);
    Mouse(4, 7);
    Snap(m, kSnapPol);
    ASSERT_EQ(e.picks.count, 1);
    const PolPick<double>* p = static_cast<const PolPick<double>*>(e.picks.items[0]->GPick());
    EXPECT_NEAR((p->foot - At(4, 7)).Length(), 0, 1e-9);
    EXPECT_FALSE(p->IsEdgT());
  }
}

TEST_F(PolysSnapTest, PointVisitedTwiceIsOfferedOnceForItsLastPosition) {
  for (View v : {kTop, kPersp}) {
    Use(v);
    SCOPED_TRACE(v == kTop ? "top" : "perspective");
    Polys m(store);
    // A square with a square hole bridged from its corner 3: outline 0..3, then the hole, back to
    // corner 3. Corner 3 sits at positions 3 and 9, hole corner 4 at positions 4 and 8.
    std::vector<int> ids;
    for (V3 p : {At(0, 0), At(0, 10), At(10, 10), At(10, 0), At(8, 2), At(2, 2), At(2, 8), At(8, 8)})
      ids.push_back(NewPnt(m, p));
    DynamicArray<int> loop = meshfix::Ids({ids[0], ids[1], ids[2], ids[3], ids[4], ids[7], ids[6], ids[5], ids[4], ids[3]});
    ASSERT_TRUE(m.AddPol(loop, 8));
    ASSERT_EQ(m.pols.items[0]->points.count, 10);
    for (auto [u, w, edg] : {std::tuple{10.2, 0.3, 9}, std::tuple{8.3, 1.8, 8}}) {
      Mouse(u, w);
      std::vector<Got> got = Snap(m, kAll);
      ASSERT_EQ(got.size(), 1u) << u;
      EXPECT_EQ(got[0].mask, kSnapPnt);
      EXPECT_EQ(got[0].edg, edg);
    }
  }
}

TEST_F(PolysSnapTest, OnlyPolygonsNearTheEventAreOffered) {
  for (View v : {kTop, kPersp}) {
    Use(v);
    SCOPED_TRACE(v == kTop ? "top" : "perspective");
    Polys m(store);
    Square(m, 100, 0, 10);
    Square(m, 0, 0, 10);
    // The mesh sits 20 to the right in world; in the top view also 50 towards the viewer, which
    // the view does not show.
    const CSys<double> cs = Shift(v == kTop ? V3(20, 50, 0) : V3(20, 0, 0));
    Mouse(20.3, 0.2);
    std::vector<Got> got = Snap(m, kAll, cs);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].item, 1);
    EXPECT_EQ(got[0].pos, cs.O);
    Mouse(60, 5);
    EXPECT_TRUE(Snap(m, kAll, cs).empty());
  }
}

TEST_F(PolysSnapTest, RadiusFollowsSnapPixAndPixelSize) {
  struct Case {
    int pix;
    double pixSize;
    f_SnapMask want;
  };
  // The vertex lies about 1.51 from the mouse, the edge point 0.15.
  for (const Case& c : {Case{10, 0.1, kSnapEdg}, Case{20, 0.1, kSnapPnt}, Case{10, 0.2, kSnapPnt}, Case{1, 0.1, 0}}) {
    for (View v : {kTop, kPersp}) {
      SCOPED_TRACE(testing::Message() << "SnapPix " << c.pix << " pixel " << c.pixSize << (v == kTop ? " top" : " persp"));
      SetSnapPix(c.pix);
      vp.pixSize = c.pixSize;
      Use(v);
      Polys m(store);
      Square(m, 0, 0, 10);
      Mouse(1.5, 0.15);
      std::vector<Got> got = Snap(m, kSnapPnt | kSnapEdg);
      ASSERT_EQ(got.size(), c.want ? 1u : 0u);
      if (c.want) {
        EXPECT_EQ(got[0].mask, c.want);
      }
    }
  }
}

TEST_F(PolysSnapTest, NothingWithoutAViewOrPolygons) {
  Use(kTop);
  Polys m(store);
  Mouse(0.3, 0.2);
  EXPECT_TRUE(Snap(m, kAll).empty());
  Square(m, 0, 0, 10);
  e.view = static_cast<const Viewport*>(nullptr);
  EXPECT_TRUE(Snap(m, kAll).empty());
}

}  // namespace

}  // namespace polys_snap_test
