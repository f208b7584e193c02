// Scale, jitter and magnets on stand-in layers: where the kept points end up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "LayerFixture.h"
#include "math/Rand.h"

namespace g_obj_modify_test {

using namespace doctest;

namespace {

constexpr double kEps = 1e-9;

// The principal frame whose I, J and K are world z, y and x.
CSys<double> SideFrame() {
  CSys<double> cs;
  cs.AllocPAxisLeft(0);
  return cs;
}

// The generator's sequence, written out independently of Rand.
struct Lcg {
  uint64_t state;
  double Next() {
    state = state * 0x5851f42d4c957f2dull + 0x14057b7ef767814full;
    return double(state >> 32) / 4294967295.0;
  }
};

void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

class PointMoves : public Layer {
 protected:
  void AddPoints(std::vector<V3> const& pts) {
    for (const V3& p : pts) host.AddPoint(p.x, p.y, p.z);
  }
  std::vector<V3> Points() {
    std::vector<V3> out;
    for (const memhost::Point* p : host.LivePoints(0)) out.push_back(V3(p->pos[0], p->pos[1], p->pos[2]));
    return out;
  }
  // Jitter on an object that read points and volumes.
  void RunJitter(int target, int fixed, V3 offTo, V3 offFrom, V3 rotTo, V3 rotFrom, double scaleTo, double scaleFrom,
                 int pivot, int single, int axis, int seed, const CSys<double>& ucs, std::vector<V3>* pivots = nullptr) {
    WithObj(OBJ_ALLOC_VOLUMES, [&](GObj& o) {
      VectorArray<V3, double> piv;
      o.Jitter(target, fixed, offTo, offFrom, rotTo, rotFrom, scaleTo, scaleFrom, pivot, single, axis, seed, ucs, piv);
      if (pivots)
        for (int k = 0; k < piv.count; ++k) pivots->push_back(piv.items[k]);
    });
  }
};

TEST_F(PointMoves, ScaleByType) {
  const V3 centre(1, 1, 1), p(2, 3, 4);  // p - centre = (1, 2, 3)
  const CSys<double> sideways = SideFrame();
  struct Case {
    int type;
    double factor;
    V3 reference;
    CSys<double> ucs;
    V3 expected;
  } cases[] = {
      {2, -2, centre, TopFrame(), V3(-1, -3, 7)},   // I and J mirrored and doubled, K doubled
      {1, 3, centre, sideways, V3(2, 7, 10)},       // the frame's K (world x) kept
      {0, 3, V3(2, 1, 1), TopFrame(), V3(4, 3, 4)},  // only the part along the axis
      {0, 3, centre, TopFrame(), p},                // zero axis: nothing moves
      {3, 3, V3(2, 1, 1), TopFrame(), p},           // unknown type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    InEdit([&](LwElements& s) { s.RemoveAll(); });
    AddPoints({p});
    WithObj(0, [&](GObj& o) { o.Scale(centre, c.reference, c.type, c.factor, c.ucs); });
    const std::vector<V3> after = Points();
    ASSERT_EQ(after.size(), 1u);
    ExpectNear(after[0], c.expected);
  }
}

TEST_F(PointMoves, JitterDrawsInOrderFromTheSeed) {
  AddPoints({V3(0, 0, 0), V3(10, 10, 10)});
  // An offset (a, b, c) in the side frame moves by (c, b, a).
  const CSys<double> ucs = SideFrame();
  const V3 from(-1, -2, -3), to(1, 2, 3);
  RunJitter(0, 0, to, from, V3(), V3(), 1, 1, 0, 0, 0, -7, ucs);
  Lcg g{uint64_t(int64_t(-7))};
  std::vector<V3> expected;
  for (const V3& p : {V3(0, 0, 0), V3(10, 10, 10)}) {
    const double a = -1 + 2 * g.Next(), b = -2 + 4 * g.Next(), c = -3 + 6 * g.Next();
    expected.push_back(p + V3(c, b, a));
  }
  const std::vector<V3> got = Points();
  ASSERT_EQ(got.size(), 2u);
  ExpectNear(got[0], expected[0]);
  ExpectNear(got[1], expected[1]);

  // The same seed again draws the same offsets.
  RunJitter(0, 0, to, from, V3(), V3(), 1, 1, 0, 0, 0, -7, ucs);
  const std::vector<V3> again = Points();
  ExpectNear(again[0] - got[0], got[0] - V3(0, 0, 0));
  ExpectNear(again[1] - got[1], got[1] - V3(10, 10, 10));
}

TEST_F(PointMoves, JitterSpansThatDrawNothing) {
  AddPoints({V3(0, 0, 0)});
  // x has no range: its offset is the range's end, and y takes the first value.
  RunJitter(0, 0, V3(0.5, 1, 0.25), V3(0.5, 0, 0.25), V3(), V3(), 1, 1, 0, 0, 0, 42, TopFrame());
  Lcg g{42};
  ExpectNear(Points()[0], V3(0.5, g.Next(), 0.25));
  const double first = Lcg{42}.Next();
  // A reversed range takes its end without a draw; fixed mode takes "To" as it is.
  RunJitter(0, 0, V3(0, 0, 0), V3(1, 1, 1), V3(), V3(), 1, 1, 0, 0, 0, 42, TopFrame());
  EXPECT_EQ(Rand::m_lcr_value, 42u);
  ExpectNear(Points()[0], V3(0.5, first, 0.25));
  RunJitter(0, 1, V3(1, 2, 3), V3(-5, -5, -5), V3(), V3(), 1, 1, 0, 0, 0, 42, TopFrame());
  ExpectNear(Points()[0], V3(1.5, first + 2, 3.25));

  // Other targets only seed: -1 sets every bit of the state.
  RunJitter(5, 0, V3(1, 1, 1), V3(), V3(), V3(), 1, 1, 0, 0, 0, -1, TopFrame());
  EXPECT_EQ(Rand::m_lcr_value, ~uint64_t(0));
  ExpectNear(Points()[0], V3(1.5, first + 2, 3.25));
}

TEST_F(PointMoves, JitterOfVolumes) {
  const double h = std::numbers::pi / 2;
  struct Case {
    const char* what;
    int pivot, single, axis;
    V3 offset, angles;
    double scale;
    V3 newPivot;
    V3 (*map)(const V3& q);  // where a corner of the box 0..2 goes
  } cases[] = {
      {"pure move from the bottom", 0, 0, 0, V3(1, 2, 3), V3(), 1, V3(2, 3, 3), [](const V3& q) { return q + V3(1, 2, 3); }},
      {"quarter turn about Z at the centre", 1, 0, 0, V3(), V3(0, 0, h), 1, V3(1, 1, 1),
       [](const V3& q) { return V3(1, 1, 1) + V3(-(q.y - 1), q.x - 1, q.z - 1); }},
      {"K only doubled from the bottom", 0, 1, 2, V3(), V3(), 2, V3(1, 1, 0), [](const V3& q) { return V3(q.x, q.y, 2 * q.z); }},
      {"uniform scale about the top", 2, 0, 0, V3(), V3(), 0.5, V3(1, 1, 2),
       [](const V3& q) { return V3(1, 1, 2) + (q - V3(1, 1, 2)) * 0.5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InEdit([&](LwElements& s) { s.RemoveAll(); });
    AddBox(V3(0, 0, 0), V3(2, 2, 2));
    const std::vector<V3> before = Points();
    std::vector<V3> pivots;
    RunJitter(1, 1, c.offset, V3(), c.angles, V3(), c.scale, 0, c.pivot, c.single, c.axis, 3, TopFrame(), &pivots);
    ASSERT_EQ(pivots.size(), 1u);
    ExpectNear(pivots[0], c.newPivot);
    const std::vector<V3> after = Points();
    ASSERT_EQ(after.size(), 8u);
    for (size_t k = 0; k < 8; ++k) ExpectNear(after[k], c.map(before[k]));
  }
}

TEST_F(PointMoves, JitterOfAVolumeDrawsOffsetAnglesThenScale) {
  AddBox(V3(0, 0, 0), V3(2, 2, 2));
  std::vector<V3> pivots;
  // Zero angle ranges draw nothing: the scale takes the fourth value.
  RunJitter(1, 0, V3(1, 1, 1), V3(0, 0, 0), V3(0.3, 0.3, 0.3), V3(0.3, 0.3, 0.3), 2, 1, 0, 0, 0, 9, TopFrame(),
            &pivots);
  Lcg g{9};
  V3 o;
  for (int k = 0; k < 3; ++k) o[k] = g.Next();
  const double s = 1 + g.Next();
  ASSERT_EQ(pivots.size(), 1u);
  ExpectNear(pivots[0], V3(1, 1, 0) + o);
  // The angles are fixed at 0.3 about each axis: the top corner's distance from the pivot scales by s.
  const std::vector<V3> after = Points();
  EXPECT_NEAR((after[7] - pivots[0]).Length(), s * (V3(2, 2, 2) - V3(1, 1, 0)).Length(), kEps);
}

TEST_F(PointMoves, PlaneMagnet) {
  AddPoints({V3(1, 1, 0.5), V3(2, 2, 1), V3(3, 3, -0.99), V3(4, 4, 3)});
  VectorArray<V3, double> moved;
  moved.Add(V3(9, 9, 9), 1);  // emptied first
  WithObj(0, [&](GObj& o) { o.Magnet(moved, 1.0, TopFrame()); });
  ASSERT_EQ(moved.count, 2);  // the point exactly at the distance stays
  ExpectNear(moved.items[0], V3(1, 1, 0));
  ExpectNear(moved.items[1], V3(3, 3, 0));
  const std::vector<V3> got = Points();
  ExpectNear(got[0], V3(1, 1, 0));
  ExpectNear(got[1], V3(2, 2, 1));
  ExpectNear(got[2], V3(3, 3, 0));
  ExpectNear(got[3], V3(4, 4, 3));

  // A zero K: every point is on the plane already and is listed where it is.
  CSys<double> flat = TopFrame();
  flat.K = V3(0, 0, 0);
  WithObj(0, [&](GObj& o) { o.Magnet(moved, 0.1, flat); });
  ASSERT_EQ(moved.count, 4);
  ExpectNear(moved.items[3], V3(4, 4, 3));
}

TEST_F(PointMoves, LineMagnet) {
  AddPoints({V3(3, 0.5, 7), V3(0, 2, 0), V3(0, -1, 0)});
  VectorArray<V3, double> moved;
  // The plane through the x axis and K.
  WithObj(0, [&](GObj& o) { o.Magnet(moved, V3(0, 0, 0), V3(1, 0, 0), 1.0, TopFrame()); });
  ASSERT_EQ(moved.count, 1);
  ExpectNear(moved.items[0], V3(3, 0.5, 7));  // where it was before the move
  ExpectNear(Points()[0], V3(3, 0, 7));

  // A line along K spans no plane: every point is listed at its own place.
  WithObj(0, [&](GObj& o) { o.Magnet(moved, V3(5, 5, 0), V3(5, 5, 4), 0.5, TopFrame()); });
  ASSERT_EQ(moved.count, 3);
  ExpectNear(moved.items[0], V3(3, 0, 7));
  ExpectNear(moved.items[1], V3(0, 2, 0));
  ExpectNear(moved.items[2], V3(0, -1, 0));

  // No distance, nothing pulled.
  WithObj(0, [&](GObj& o) { o.Magnet(moved, V3(0, 0, 0), V3(1, 0, 0), 0.0, TopFrame()); });
  EXPECT_EQ(moved.count, 0);
}

}  // namespace

}  // namespace g_obj_modify_test
