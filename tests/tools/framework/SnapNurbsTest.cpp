#include "tools/framework/SnapNurbs.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/system/Thread.h"
#include "foundation/system/TrEvalClass.h"
#include "geometry/pick/GeomPick.h"
#include "nurbs/NurbsFixtures.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/NurbsLayer.h"

namespace snap_nurbs_test {

namespace {

using V3 = Vec3<double>;
constexpr f_SnapMask kMask = kSnapCur | kSnapSurf | kSnapGSurf | kSnapSurfEdg | kSnapPol | kSnapQuad | kSnapEdg | kSnapPnt;
constexpr int kPix = 6;

int g_processors = 8;

// Acts as a machine of g_processors processors while it lives.
struct Machine {
  int (*saved)();
  Machine() : saved(Thread::s_platfCount) { Thread::s_platfCount = [] { return g_processors; }; }
  ~Machine() { Thread::s_platfCount = saved; }
};

// The mouse at (x, z) of the grid plane, seen from the top (axis 1) or from a camera above.
struct View {
  std::unique_ptr<RecordingViewport> vp;
  TestEvent e;

  View(bool top, double x, double z) {
    if (top) {
      vp = std::make_unique<RecordingViewport>(1, 0.5);
    } else {
      vp = std::make_unique<RecordingViewport>(6, 0.5);
      vp->viewCs = CSys<double>{V3(1, 0, 0), V3(0, 0, -1), V3(0, 1, 0), V3()};
      vp->camRay = BRay<double>(V3(x + 7, 40, z - 5), V3(0, -1, 0));
    }
    e.view = vp.get();
    const V3 o(x, 0, z);
    e.eventRay = BRay<double>(o, top ? V3(0, -1, 0) : o - vp->camRay.origin);
    e.CalcPntVpt(e.eventVpt, o);
  }
};

// Every element asked in order, on this thread.
void BruteForce(Container<EventPick<double>>& out, const Nurbs<double>& n, const Event<double>& e) {
  const double tol = e.PixSize() * kPix;
  for (int i = 0; i < n.elems.count; ++i) n.elems.items[i]->CalcSnap(out, e, kMask, i, tol);
}

void ExpectSamePicks(const Container<EventPick<double>>& got, const Container<EventPick<double>>& want,
                     const char* what) {
  ASSERT_EQ(got.count, want.count) << what;
  for (int i = 0; i < got.count; ++i) {
    const EventPick<double>& a = *got.items[i];
    const EventPick<double>& b = *want.items[i];
    EXPECT_EQ(a.mask, b.mask) << what << " pick " << i;
    EXPECT_EQ(a.point, b.point) << what << " pick " << i;
    EXPECT_EQ(a.depth, b.depth) << what << " pick " << i;
    ASSERT_TRUE(a.GPick() && b.GPick()) << what << " pick " << i;
    EXPECT_TRUE(a.GPick()->IsEqualType(*b.GPick()) && a.GPick()->ItemI() == b.GPick()->ItemI() &&
                a.GPick()->EdgI() == b.GPick()->EdgI())
        << what << " pick " << i;
  }
}

class SnapNurbsLayer : public OptionsFixture {
 protected:
  static void SetUpTestSuite() {
    layer = new Nurbs<double>;
    nurbslayer::Build(*layer, 100000);
  }
  static void TearDownTestSuite() {
    delete layer;
    layer = nullptr;
  }
  static Nurbs<double>* layer;
};
Nurbs<double>* SnapNurbsLayer::layer = nullptr;

}  // namespace

TEST_F(SnapNurbsLayer, AnyWorkerCountGivesTheSerialPicksInOrder) {
  ASSERT_EQ(layer->elems.count, 100000);
  Machine m;
  int kinds = 0;
  // The mouse over a patch, near a curve and an island of the diagonal.
  for (bool top : {true, false}) {
    View v(top, 100.4, 100.6);
    Container<EventPick<double>> want;
    BruteForce(want, *layer, v.e);
    {
      SnapNurbs<double> s(*layer, v.e, kMask, kPix);
      ExpectSamePicks(s.picks, want, "the automatic worker count");
    }
    // Each pass on any worker count: the workers' lists come back in item order.
    for (int workers : {1, 2, 8, 16, 0}) {
      BBSnapNurbs<double> bb(*layer, v.e, kMask, kPix);
      TrEvalClass(bb, workers);
      EXPECT_EQ(g_tr_cnt, workers < 1 ? 1 : workers);
      EXPECT_GT(bb.candidates.count, 15) << "top " << top;
      EventSnapNurbs<double> ev(*layer, v.e, kMask, kPix);
      ev.candidates.AddArray(bb.candidates);
      TrEvalClass(ev, workers);
      EXPECT_EQ(g_tr_cnt, workers < 1 ? 1 : workers);
      ExpectSamePicks(ev.picks, want, top ? "top" : "perspective");
    }
    for (int i = 0; i < want.count; ++i) kinds |= 1 << layer->elems.items[want.items[i]->GPick()->ItemI()]->Type();
  }
  EXPECT_EQ(kinds, 0x8a | 0x10) << "quads, curves, islands and patches under the mouse";
}

// The same mouse seen from the camera above the grid, once looking down at it and once from the
// same place looking up, the grid behind the eye on the same line: nothing is picked then.
TEST_F(SnapNurbsLayer, NothingBehindTheEyeIsPicked) {
  for (const bool away : {false, true}) {
    View v(false, 100.4, 100.6);
    const V3 eye = v.vp->camRay.origin, o(100.4, 0, 100.6);
    if (away) v.e.eventRay = BRay<double>(eye + (eye - o) * 0.1, eye - o);
    SnapNurbs<double> s(*layer, v.e, kMask, kPix);
    EXPECT_EQ(s.picks.count == 0, away) << s.picks.count << " picks";
  }
}

TEST_F(SnapNurbsLayer, EachPassStaysOnTheCallingThreadUpToItsLimit) {
  Machine m;
  g_processors = 8;
  View v(true, 100.4, 100.6);
  // A hundred thousand elements: starting threads would cost more than the whole box test.
  BBSnapNurbs<double> bb(*layer, v.e, kMask, kPix);
  TrEvalClass(bb, -1);
  EXPECT_EQ(g_tr_cnt, 1);
  // The event pass over candidates under the mouse, repeated up to its limit and one past it:
  // the picks still come in candidate order.
  ASSERT_GE(bb.candidates.count, 16);
  EventSnapNurbs<double> probe(*layer, v.e, kMask, kPix);
  const int limit = probe.SerialTR();
  for (int n : {limit, limit + 1}) {
    EventSnapNurbs<double> ev(*layer, v.e, kMask, kPix);
    Container<EventPick<double>> want;
    for (int k = 0; k < n; ++k) {
      const int i = bb.candidates.items[k % 16];
      ev.candidates.Add(i, n);
      layer->elems.items[i]->CalcSnap(want, v.e, kMask, i, v.e.PixSize() * kPix);
    }
    TrEvalClass(ev, -1);
    EXPECT_EQ(g_tr_cnt, n == limit ? 1 : 8) << n << " candidates";
    EXPECT_GT(want.count, 0);
    ExpectSamePicks(ev.picks, want, n == limit ? "at the limit" : "past the limit");
  }
}

TEST(SnapNurbs, EmptyObjectGivesNoCandidates) {
  Nurbs<double> n;
  View v(false, 0, 0);
  SnapNurbs<double> s(n, v.e, kMask, kPix);
  EXPECT_EQ(s.candidates.count, 0);
  EXPECT_EQ(s.picks.count, 0);
  Container<GeomPick<double>> all;
  s.CalcAllPicks(all, kMask);
  EXPECT_EQ(all.count, 0);
}

namespace {

// Event picks told apart by their view distance, on an empty object.
struct Clip {
  Nurbs<double> n;
  View v{false, 0, 0};
  SnapNurbs<double> s{n, v.e, kMask, kPix};

  void Add(double id, double depth, const V3& vec) {
    s.picks.AddOwned(new EventPick<double>(kSnapPol, V3(), vec, id, depth), 4);
  }
  std::vector<double> Ids() const {
    std::vector<double> out;
    for (int i = 0; i < s.picks.count; ++i) out.push_back(s.picks.items[i]->viewDist);
    return out;
  }
};

}  // namespace

TEST(SnapNurbs, NearClippingKeepsTheNearestFacingPicks) {
  const V3 d = Clip().v.e.eventRay.dir;
  const V3 facing = d * -1.0, away = d, none;
  struct C {
    int mode;
    std::vector<double> want;
  };
  for (C c : {C{1, {1, 2, 4}}, C{0, {1}}, C{5, {0, 1, 2, 3, 4, 5}}}) {
    Clip k;
    k.Add(0, 5, facing);
    k.Add(1, 2, none);      // the nearest: a pick without a vector counts as facing
    k.Add(2, 2 + 1e-11, facing);
    k.Add(3, 3, facing);
    k.Add(4, 2, facing);    // same depth, later: not the nearest, kept by mode 1
    k.Add(5, 1, away);      // nearer, but turned away from the viewer
    k.s.NearClipping(c.mode, 1e-10);
    EXPECT_EQ(k.Ids(), c.want) << "mode " << c.mode;
  }
  Clip k;
  k.Add(0, 1, away);
  k.Add(1, 2, away);
  k.s.NearClipping(5, 1e-10);
  EXPECT_EQ(k.s.picks.count, 0) << "no facing pick removes all, whatever the mode";
}

TEST(SnapNurbs, CtrlPicksWidenAlongSharedPointsAfterTheGivenPicks) {
  Nurbs<double> n;
  nurbstest::MakeTube(n);  // a closed ring of four patches
  nurbstest::AddPnts(n, {V3(5, 5, 5), V3(6, 5, 5), V3(6, 6, 5)});
  nurbstest::AddTriangle(n, 8, 9, 10);  // not connected
  n.AllocPntTopo();
  View v(false, 0, 0);
  SnapNurbs<double> s(n, v.e, kMask, kPix);
  Container<GeomPick<double>> picks;
  picks.AddOwned(static_cast<GeomPick<double>*>(new ESurPick<double>(2, 0, 1, -1, 0.5)), 4);
  s.CalcCtrlPicks(picks, kSnapGSurf);
  ASSERT_EQ(picks.count, 5);
  EXPECT_TRUE(picks.items[0]->IsESurfPick() && picks.items[0]->EdgI() == 1) << "the given pick stays first";
  int seen = 0;
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(picks.items[i]->EdgI(), -1) << "whole-element pick";
    seen |= 1 << picks.items[i]->ItemI();
  }
  EXPECT_EQ(seen, 0xf);
  s.CalcCtrlPicks(picks, kSnapCur);
  EXPECT_EQ(picks.count, 5) << "only the surface kinds widen";
}

TEST(SnapNurbs, AllPicksByKind) {
  Nurbs<double> n;
  nurbstest::AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0)});
  nurbstest::AddCurve(n, {0, 1, 4});     // two segments
  nurbstest::AddQuad(n, 0, 1, 2, 3);      // four edges
  nurbstest::AddPatch(n, 0, 3, 1, 2);     // four edges
  View v(false, 0, 0);
  SnapNurbs<double> s(n, v.e, kMask, kPix);
  struct C {
    f_SnapMask mask;
    int surf, cur, esur, pol;
  };
  for (C c : {C{kSnapQuad, 2, 0, 0, 0}, C{kSnapCur, 0, 2, 0, 0}, C{kSnapSurfEdg, 0, 0, 4, 0},
              C{kSnapEdg, 0, 0, 0, 4}, C{kSnapPol | kSnapCur | kSnapEdg | kSnapSurfEdg, 2, 2, 4, 4}}) {
    Container<GeomPick<double>> all;
    s.CalcAllPicks(all, c.mask);
    int surf = 0, cur = 0, esur = 0, pol = 0;
    for (int i = 0; i < all.count; ++i) {
      const GeomPick<double>& p = *all.items[i];
      if (p.EdgI() == -1)
        ++surf;
      else if (p.IsCurPick())
        ++cur;
      else if (p.IsESurfPick())
        ++esur;
      else if (p.IsPolPick())
        ++pol;
    }
    EXPECT_EQ(surf, c.surf) << c.mask;
    EXPECT_EQ(cur, c.cur) << c.mask;
    EXPECT_EQ(esur, c.esur) << c.mask;
    EXPECT_EQ(pol, c.pol) << c.mask;
    if (c.surf) {
      EXPECT_EQ(all.items[0]->ItemI(), 1) << "whole-element picks first, in element order";
    }
  }
}

}  // namespace snap_nurbs_test
