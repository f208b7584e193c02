// The roof builder over a rectangle, a regular polygon and a band along a polyline: the point and
// polygon tables of each, the invariants every mesh it makes keeps (a closed shell wound one way,
// the analytic volume, faces at their slopes, the sloped area), the band corpus, and the inputs it
// refuses.
#include "tools/roofs/RoofBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RoofCheck.h"
#include "RoofCorpus.h"
#include "../primitives/PrimPolysChecks.h"
#include "RoofMeshCheck.h"
#include "document/LwGObj.h"
#include "host/LwElements.h"
#include "host/LwSysIO.h"
#include "math/Angles.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "options/Options.h"
#include "tools/roofs/RoofLimits.h"

namespace roof_builder_test {

namespace {

using V3 = Vec3<double>;
using V2 = Vec2<double>;
using Lists = std::vector<std::vector<int>>;
using rooftest::AreaNormal;
using rooftest::ClosedShellFault;
using prim_polys_checks::SignedVolume;
using rooftest::Tilt;

const double k45 = kPi / 4, k30 = kPi / 6;
const double kZeroRadius = 0;

struct Mesh {
  LwElements store;
  LwGObj obj{store};
  Polys& p = obj.polys;
};

st_RoofShape Shape(int type, double side, double front, double back, int cust = 0) {
  st_RoofShape r;
  r.type = type;
  r.sideSlope = side;
  r.frontSlope = front;
  r.backSlope = back;
  r.custFrontBack = cust;
  return r;
}
st_RoofShape Shape(int type, double slope) { return Shape(type, slope, slope, slope); }

Lists PolLists(const Polys& p) {
  Lists v;
  for (int k = 0; k < p.pols.count; ++k) v.emplace_back(p.pols.items[k]->points.items, p.pols.items[k]->points.items + p.pols.items[k]->points.count);
  return v;
}

void ExpectPoints(const Polys& p, const std::vector<V3>& want, const std::string& what) {
  ASSERT_EQ(p.pnts.Count(), int(want.size())) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    const V3 d = p.pnts.Pos(int(i)) - want[i];
    EXPECT_LT(d.Length(), 1e-12) << what << " point " << i;
  }
}

// Whether polygon k has UV values in the map.
bool HasUv(const UVMapD& map, int k) {
  const DynamicArray<int>* l = map.List(k);
  for (int i = 0; l && i < l->count; ++i)
    if (l->items[i] >= 0) return true;
  return false;
}

// The invariants of one mesh: closed and wound one way, the volume (with the sign the builder's
// point order gives), the base horizontal and facing down from the roof, every other face at one
// of the allowed tilts, and with all tilts equal the sloped area the footprint's over its cosine.
void ExpectRoof(const Polys& p, const V3& up, double volume, double sign, const std::vector<double>& tilts,
                double footprint, const std::string& what) {
  ASSERT_TRUE(rooftest::AllFinite(p)) << what;
  EXPECT_EQ(ClosedShellFault(p), "") << what;
  EXPECT_NEAR(SignedVolume(p), sign * volume, 1e-9 * (1 + volume)) << what;
  ASSERT_GT(p.pols.count, 1) << what;
  const int base = p.pols.count - 1;
  EXPECT_NEAR(AreaNormal(p, base).Dot(up) * sign, -2 * footprint, 1e-9 * (1 + footprint)) << what << " base";
  double sloped = 0;
  for (int k = 0; k < base; ++k) {
    // The face's tilt from up on the roof's outside.
    const double t = Tilt(p, k, up * sign);
    bool allowed = false;
    for (double s : tilts) allowed = allowed || std::fabs(t - s) < 1e-9;
    EXPECT_TRUE(allowed) << what << " face " << k << " tilt " << t;
    if (std::fabs(t - tilts[0]) < 1e-9) sloped += AreaNormal(p, k).Length() / 2;
  }
  if (tilts.size() == 1 || (tilts.size() == 2 && tilts[1] == kHalfPi))
    EXPECT_NEAR(sloped, footprint / std::cos(tilts[0]), 1e-9 * (1 + footprint)) << what << " sloped area";
}

// Rectangle and polygon roofs run clockwise seen from outside in their right-handed coordinates.
constexpr double kFlatSign = -1;
// The line roof's rows in its frame (up the third axis of a left-handed frame) run the other way.
constexpr double kLineSign = 1;

CSys<double> LineFrame() {
  CSys<double> f;
  f.I = V3(1, 0, 0);
  f.J = V3(0, 0, 1);
  f.K = V3(0, 1, 0);
  f.O = V3(0, 0, 0);
  return f;
}
const V3 kUp(0, 1, 0);

VectorArray<V3, double> Line(const std::vector<V2>& pts, bool closed, bool reversed = false) {
  VectorArray<V3, double> out;
  std::vector<V2> p = pts;
  if (reversed) p.assign(pts.rbegin(), pts.rend());
  for (const V2& q : p) out.Add(V3(q.x, 0, q.y), 8);
  if (closed) out.Add(out.items[0], 8);
  return out;
}

bool BuildRect(Polys& p, const st_RoofShape& r, int mode, int hv, double w, double h, st_UV_OPTIONS* uvIn = nullptr) {
  st_UV_OPTIONS uv{};
  return AllocRectRoofMesh(p, r, mode, hv, w, h, false, 5, nullptr, uvIn ? *uvIn : uv);
}
bool BuildLine(Polys& p, const st_RoofShape& r, const VectorArray<V3, double>& line, int side, double width,
               st_UV_OPTIONS* uvIn = nullptr) {
  st_UV_OPTIONS uv{};
  return AllocLineRoofMesh(p, r, line, LineFrame(), side, width, 5, nullptr, uvIn ? *uvIn : uv);
}
bool BuildNGon(Polys& p, double slope, int mode, int tipEdge, double rA, const double* rB, int n,
               st_UV_OPTIONS* uvIn = nullptr) {
  st_UV_OPTIONS uv{};
  return AllocNGonRoofMesh(p, slope, mode, tipEdge, rA, rB, n, 5, nullptr, uvIn ? *uvIn : uv);
}

// The hipped rectangle's volume: (A H / 6)(2 L + r), r the ridge length.
double HipVolume(double L, double A, double H, double r) { return A * H / 6 * (2 * L + r); }

// System services counting the error messages.
class CountingSys : public LwSysIO {
 public:
  int errors = 0;
  std::string last;
  void MessageError(char const* a, char const* b) override {
    ++errors;
    last = a ? a : "";
    EXPECT_EQ(b, nullptr);
  }
};

class RoofBuilderMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    sys.ResetObj();
    counting = new CountingSys();
    sys.object = counting;
  }
  void TearDown() override { sys.ResetObj(); }
  CountingSys* counting = nullptr;
};

}  // namespace

TEST(RoofBuilderRect, PointsAndPolygonsOfTheTables) {
  struct Case {
    const char* what;
    st_RoofShape roof;
    int mode, hv;
    double w, h;
    std::vector<V3> pts;
  };
  const Case cases[] = {
      {"gabled", Shape(0, k45), 1, 0, 4, 2, {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {-2, 0, 1}, {2, 0, 1}}},
      {"hipped", Shape(1, k45), 1, 0, 4, 2, {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {-1, 0, 1}, {1, 0, 1}}},
      {"side", Shape(2, k45), 1, 0, 4, 2, {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {-2, 1, 2}, {2, 1, 2}}},
      {"side h -2", Shape(2, k45), 1, 0, 4, -2,
       {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {-2, -1, 2}, {2, -1, 2}}},
      {"side ends", Shape(2, k45, k45, k45, 1), 1, 0, 4, 2,
       {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {0, 1, 2}, {0, 1, 2}}},
      {"turned by OrientHV", Shape(0, k45), 1, 1, 4, 2,
       {{2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {-2, -1, 0}, {0, -1, 2}, {0, 1, 2}}},
      {"turned by mode -1", Shape(0, k45), -1, 0, 4, 2,
       {{2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {-2, -1, 0}, {0, -1, 2}, {0, 1, 2}}},
      {"mode 2 turns", Shape(0, k45), 2, 0, 4, 2,
       {{2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {-2, -1, 0}, {0, -1, 2}, {0, 1, 2}}},
  };
  for (const Case& c : cases) {
    Mesh m;
    ASSERT_TRUE(BuildRect(m.p, c.roof, c.mode, c.hv, c.w, c.h)) << c.what;
    ExpectPoints(m.p, c.pts, c.what);
    if (std::string(c.what) != "side ends")
      EXPECT_EQ(PolLists(m.p), (Lists{{0, 4, 5, 1}, {1, 5, 2}, {2, 5, 4, 3}, {3, 4, 0}, {0, 1, 2, 3}})) << c.what;
    for (int k = 0; k < m.p.pols.count; ++k) EXPECT_EQ(m.p.pols.items[k]->sketch, 5) << c.what;
  }

  // 2 x 2 hipped: both set-backs reach the middle, the weld leaves a pyramid on five points (the
  // second ridge end stays in the store, used by no polygon).
  Mesh pyramid;
  ASSERT_TRUE(BuildRect(pyramid.p, Shape(1, k45), 1, 0, 2, 2));
  ExpectPoints(pyramid.p, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}, {0, 0, 1}}, "pyramid");
  EXPECT_EQ(PolLists(pyramid.p), (Lists{{0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}, {0, 1, 2, 3}}));
  EXPECT_EQ(ClosedShellFault(pyramid.p), "");
}

TEST(RoofBuilderRect, EverySizeTypeAndTurnMakesASoundRoof) {
  for (int type : {0, 1, 2})
    for (double slope : {k30, k45, 1.2})
      for (double w : {8.0, -5.0, 2.0})
        for (double h : {5.0, -3.0})
          for (int hv : {0, 1}) {
            Mesh m;
            ASSERT_TRUE(BuildRect(m.p, Shape(type, slope), 1, hv, w, h));
            const double L = hv ? std::fabs(h) : std::fabs(w), A = hv ? std::fabs(w) : std::fabs(h);
            const double H = std::tan(slope) * A * (type == 2 ? 1 : 0.5);
            const double set = type == 1 ? H / std::tan(slope) : 0;
            const double r = std::max(L - 2 * set, 0.0);
            const double volume = type == 1 ? HipVolume(L, A, H, r) : L * A * H / 2;
            const std::string what = "type " + std::to_string(type) + " slope " + std::to_string(slope) + " w " +
                                     std::to_string(w) + " h " + std::to_string(h) + " hv " + std::to_string(hv);
            // Set-backs longer than half the ridge stop at the middle: the ends rise steeper.
            std::vector<double> tilts = {slope, kHalfPi};
            if (type == 1) tilts = set > L / 2 ? std::vector<double>{slope, std::atan(H / (L / 2))} : std::vector<double>{slope};
            ExpectRoof(m.p, V3(0, 0, 1), volume, kFlatSign, tilts, L * A, what);
          }
  // Ends of their own slopes: the end faces take them.
  Mesh m;
  ASSERT_TRUE(BuildRect(m.p, Shape(1, k45, k30, 1.0, 1), 1, 0, 8, 4));
  const V3 out(0, 0, kFlatSign);
  EXPECT_NEAR(Tilt(m.p, 3, out), k30, 1e-12) << "the front end";
  EXPECT_NEAR(Tilt(m.p, 1, out), 1.0, 1e-12) << "the back end";
  EXPECT_EQ(ClosedShellFault(m.p), "");
}

TEST(RoofBuilderRect, UvsOnTheFacesThatSlope) {
  struct Case {
    st_RoofShape roof;
    bool endsMapped;
  };
  for (const Case& c : {Case{Shape(0, k45), false}, Case{Shape(1, k45), true}, Case{Shape(2, k45), false},
                        Case{Shape(2, k45, k45, k45, 1), true}}) {
    Mesh m;
    st_UV_OPTIONS uv{};
    uv.Active = 1;
    uv.StretchMode = 4;
    ASSERT_TRUE(BuildRect(m.p, c.roof, 1, 0, 4, 2, &uv));
    EXPECT_EQ(uv.StretchMode, 1);
    ASSERT_EQ(m.p.uvMaps.count, 1);
    const UVMapD& map = *m.p.uvMaps.items[0];
    EXPECT_STREQ(map.name.Text(), "1");
    for (int k = 0; k < m.p.pols.count; ++k) {
      const bool want = k == 0 || k == 2 || (c.endsMapped && (k == 1 || k == 3));
      EXPECT_EQ(HasUv(map, k), want) << "type " << c.roof.type << " polygon " << k;
    }
  }
  Mesh none;
  st_UV_OPTIONS off{};
  ASSERT_TRUE(BuildRect(none.p, Shape(1, k45), 1, 0, 4, 2, &off));
  EXPECT_EQ(none.p.uvMaps.count, 0);
}

TEST(RoofBuilderNGon, CornersApexAndFaces) {
  struct Case {
    const char* what;
    int mode, tipEdge;
    double rA, rB;
    std::vector<V3> pts;
  };
  const double s2 = std::sqrt(2.0);
  const Case cases[] = {
      {"tip", 0, 0, 1, 0, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
      {"edge", 1, 1, 1, 0, {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {0, 0, 1}}},
      {"elliptic", 3, 0, 2, 1, {{2, 0, 0}, {0, 1, 0}, {-2, 0, 0}, {0, -1, 0}, {0, 0, 2}}},
  };
  for (const Case& c : cases) {
    Mesh m;
    ASSERT_TRUE(BuildNGon(m.p, k45, c.mode, c.tipEdge, c.rA, &c.rB, 4)) << c.what;
    ExpectPoints(m.p, c.pts, c.what);
    EXPECT_EQ(PolLists(m.p), (Lists{{0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}, {0, 1, 2, 3}})) << c.what;
    const double r = (m.p.pnts.Pos(0) - V3(0, 0, 0)).Length();
    EXPECT_NEAR(r, c.tipEdge ? s2 : c.rA, 1e-12) << c.what;
  }
  // Pyramids of many sides: volume base H / 3, every triangle at the slope.
  for (int n : {3, 5, 8, 13})
    for (int tipEdge : {0, 1}) {
      Mesh m;
      const double R = 1.5, slope = 0.6;
      ASSERT_TRUE(BuildNGon(m.p, slope, 0, tipEdge, R, nullptr, n));
      const double base = tipEdge ? n * R * R * std::tan(kPi / n) : n / 2.0 * R * R * std::sin(kTwoPi / n);
      const double H = std::tan(slope) * R;
      const std::string what = "n " + std::to_string(n) + " tipEdge " + std::to_string(tipEdge);
      if (tipEdge)
        ExpectRoof(m.p, V3(0, 0, 1), base * H / 3, kFlatSign, {slope}, base, what);
      else {
        // Corners on the circle: the faces rise over the edges' shorter distance.
        const double face = std::atan(H / (R * std::cos(kPi / n)));
        ExpectRoof(m.p, V3(0, 0, 1), base * H / 3, kFlatSign, {face}, base, what);
      }
    }
  // The default eight sides: eight triangles and an octagon.
  Mesh eight;
  ASSERT_TRUE(BuildNGon(eight.p, k45, 0, 0, 1, nullptr, 8));
  EXPECT_EQ(eight.p.pols.count, 9);
  EXPECT_EQ(eight.p.pols.items[8]->points.count, 8);
}

TEST(RoofBuilderNGon, GuardsSideCapAndUvs) {
  const double rB = 1;
  struct Case {
    const char* what;
    int mode;
    double rA;
    const double* rB;
    int n;
    bool built;
  };
  for (const Case& c : {Case{"two sides", 0, 1, &rB, 2, false}, Case{"no radius", 0, 0, &rB, 4, false},
                        Case{"negative radius", 0, -1, &rB, 4, false}, Case{"mode 4", 4, 1, &rB, 4, false},
                        Case{"mode -1", -1, 1, &rB, 4, false}, Case{"elliptic without B", 3, 1, nullptr, 4, false},
                        Case{"elliptic B 0", 3, 1, &kZeroRadius, 4, false}, Case{"three points", 2, 1, nullptr, 4, true}}) {
    Mesh m;
    EXPECT_EQ(BuildNGon(m.p, k45, c.mode, 0, c.rA, c.rB, c.n), c.built) << c.what;
    EXPECT_EQ(m.p.pnts.Count(), c.built ? 5 : 0) << c.what;
  }
  // A typed-in billion sides is held to the cap.
  Mesh big;
  ASSERT_TRUE(BuildNGon(big.p, k45, 0, 0, 1, nullptr, 1000000000));
  EXPECT_EQ(big.p.pnts.Count(), kRoofMaxSides + 1);
  EXPECT_EQ(ClosedShellFault(big.p), "");

  Mesh m;
  st_UV_OPTIONS uv{};
  uv.Active = 1;
  ASSERT_TRUE(BuildNGon(m.p, k45, 0, 0, 1, nullptr, 4, &uv));
  ASSERT_EQ(m.p.uvMaps.count, 1);
  EXPECT_EQ(uv.StretchMode, 1);
  const UVMapD& map = *m.p.uvMaps.items[0];
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(map.pols.items[k]->count, 3) << k;
    // The frame's second axis runs from the eave's middle up to the apex: the two eave corners
    // share a V, the apex lies above it.
    const auto& l = *map.pols.items[k];
    EXPECT_NEAR(map.values.items[l.items[0]].y, map.values.items[l.items[2]].y, 1e-12) << k;
    EXPECT_GT(map.values.items[l.items[1]].y, map.values.items[l.items[0]].y) << k;
  }
  EXPECT_FALSE(HasUv(map, 4)) << "no UVs on the base";
}

TEST(RoofBuilderLine, RowsOfTheTables) {
  struct Case {
    const char* what;
    int type, side;
    std::vector<V3> pts;
  };
  const Case cases[] = {
      {"centre", 0, 2, {{0, 0, -1}, {4, 0, -1}, {0, 0, 1}, {4, 0, 1}, {0, 1, 0}, {4, 1, 0}}},
      {"left", 0, 0, {{0, 0, 0}, {4, 0, 0}, {0, 0, 2}, {4, 0, 2}, {0, 1, 1}, {4, 1, 1}}},
      {"right", 0, 1, {{0, 0, -2}, {4, 0, -2}, {0, 0, 0}, {4, 0, 0}, {0, 1, -1}, {4, 1, -1}}},
      {"hipped insets 1", 1, 2, {{0, 0, -1}, {4, 0, -1}, {0, 0, 1}, {4, 0, 1}, {1, 1, 0}, {3, 1, 0}}},
      {"side left", 2, 0, {{0, 0, 0}, {4, 0, 0}, {0, 0, 2}, {4, 0, 2}, {0, 2, 0}, {4, 2, 0}}},
  };
  for (const Case& c : cases) {
    Mesh m;
    ASSERT_TRUE(BuildLine(m.p, Shape(c.type, k45), Line({{0, 0}, {4, 0}}, false), c.side, 2)) << c.what;
    ExpectPoints(m.p, c.pts, c.what);
    EXPECT_EQ(PolLists(m.p), (Lists{{0, 4, 5, 1}, {3, 5, 4, 2}, {2, 4, 0}, {1, 5, 3}, {0, 1, 3, 2}})) << c.what;
  }
  // Side, left: the first slope is the vertical wall under the high edge.
  Mesh side;
  ASSERT_TRUE(BuildLine(side.p, Shape(2, k45), Line({{0, 0}, {4, 0}}, false), 0, 2));
  EXPECT_NEAR(Tilt(side.p, 0, kUp), kHalfPi, 1e-12);

  // A locked square: no end triangles, the last segment wraps, the base one bridged ring.
  Mesh ring;
  ASSERT_TRUE(BuildLine(ring.p, Shape(0, k45), Line({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true), 2, 2));
  ASSERT_EQ(ring.p.pnts.Count(), 12);
  ASSERT_EQ(ring.p.pols.count, 9);
  const std::vector<int> base = PolLists(ring.p)[8];
  ASSERT_EQ(base.size(), 10u);
  EXPECT_EQ(base.front(), base[4]) << "one ring closes on its first point";
  EXPECT_EQ(base[5], base.back()) << "the other ring too";
  EXPECT_EQ(ClosedShellFault(ring.p), "");

  // A 90 degree inner corner: the mitred edge points lie the square root of 2 from it.
  Mesh corner;
  ASSERT_TRUE(BuildLine(corner.p, Shape(0, k45), Line({{0, 0}, {4, 0}, {4, 4}}, false), 2, 2));
  EXPECT_NEAR((corner.p.pnts.Pos(1) - V3(4, 0, 0)).Length(), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR((corner.p.pnts.Pos(4) - V3(4, 0, 0)).Length(), std::sqrt(2.0), 1e-12);
}

TEST(RoofBuilderLine, UvsOnlyOnSlopedFaces) {
  for (int type : {0, 1}) {
    Mesh m;
    st_UV_OPTIONS uv{};
    uv.Active = 1;
    ASSERT_TRUE(BuildLine(m.p, Shape(type, k45), Line({{0, 0}, {4, 0}}, false), 2, 2, &uv));
    ASSERT_EQ(m.p.uvMaps.count, 1);
    const UVMapD& map = *m.p.uvMaps.items[0];
    EXPECT_STREQ(map.name.Text(), "1");
    for (int k = 0; k < 5; ++k) {
      const bool want = k < 2 || (type != 0 && k < 4);
      EXPECT_EQ(HasUv(map, k), want) << "type " << type << " polygon " << k;
    }
  }
}

// The bands of the corpus as line roofs: volumes, sloped areas and the invariants, every side,
// both directions, gabled and hipped.
TEST(RoofBuilderLine, CorpusBands) {
  for (const RoofBand& b : RoofBands()) {
    ASSERT_EQ(b.expected.size(), 3u) << b.name;
    for (int type : {0, 1})
      for (int side : {0, 1, 2})
        for (bool reversed : {false, true}) {
          Mesh m;
          ASSERT_TRUE(BuildLine(m.p, Shape(type, k45), Line(b.line, b.closed, reversed), side, b.width)) << b.name;
          // Left of the reversed line is right of the drawn one.
          const int drawnSide = reversed && side < 2 ? 1 - side : side;
          const double section = b.width * b.width / 4;
          const double mid = b.expected[drawnSide] / section;
          const double ends = b.closed ? 0 : 2 * (b.width * (b.width / 2) * (b.width / 2) / 6);
          const double volume = b.expected[drawnSide] - (type == 1 ? ends : 0);
          const std::string what = b.name + " type " + std::to_string(type) + " side " + std::to_string(side) +
                                   (reversed ? " reversed" : "");
          const std::vector<double> tilts = type == 1 || b.closed ? std::vector<double>{k45}
                                                                  : std::vector<double>{k45, kHalfPi};
          ExpectRoof(m.p, kUp, volume, kLineSign, tilts, b.width * mid, what);
        }
  }
}

// A line drawn at a map place, thousands of kilometres out, gives the roof of the same line at the
// origin moved there, to the rounding of the coordinates: every band, side and type.
TEST(RoofBuilderLine, BandsAtAMapPlaceAsAtTheOrigin) {
  for (const RoofBand& b : RoofBands())
    for (int type : {0, 1})
      for (int side : {0, 1, 2})
        for (V2 const& at : rooftest::MapPlaces()) {
          SCOPED_TRACE(b.name + " type " + std::to_string(type) + " side " + std::to_string(side) + " at " +
                       std::to_string(at.x) + ", " + std::to_string(at.y));
          const std::vector<V2> line = rooftest::AtOriginOf(b.line, at);
          Mesh here, there;
          ASSERT_TRUE(BuildLine(here.p, Shape(type, k45), Line(line, b.closed), side, b.width));
          ASSERT_TRUE(BuildLine(there.p, Shape(type, k45), Line(rooftest::MovedTo(line, at), b.closed), side, b.width));
          rooftest::MoveBack(there.p, at);
          EXPECT_EQ(rooftest::SameLoops(rooftest::PolygonLoops(here.p), rooftest::PolygonLoops(there.p),
                                        1e-9 * rooftest::FootprintSize(line) + rooftest::MapRounding(at)),
                    "");
        }
}

// An 8 x 5 rectangle at 30 degrees as a rectangle roof and as a line roof along its length.
TEST(RoofBuilderLine, RectangleAndLineAgree) {
  struct Case {
    int type;
    double volume;
  };
  for (const Case& c : {Case{0, 28.867513459481287}, Case{1, 22.853448}, Case{2, 57.735026918962575}}) {
    Mesh rect, line;
    ASSERT_TRUE(BuildRect(rect.p, Shape(c.type, k30), 1, 0, 8, 5));
    ASSERT_TRUE(BuildLine(line.p, Shape(c.type, k30), Line({{0, 0}, {8, 0}}, false), 2, 5));
    EXPECT_NEAR(-SignedVolume(rect.p), c.volume, 1e-6) << c.type;
    EXPECT_NEAR(SignedVolume(line.p), c.volume, 1e-6) << c.type;
  }
}

TEST_F(RoofBuilderMessages, RefusedSlopesAndShortLines) {
  const double steep = 89.5 * kDeg1, upright = kHalfPi, nearly = 89.4 * kDeg1;
  struct Case {
    const char* what;
    st_RoofShape roof;
    bool built;
  };
  const Case cases[] = {
      {"hipped front 0", Shape(1, k45, 0, k45), false},
      {"hipped side and front 0", Shape(1, 0, 0, k45), false},
      {"side ends back 0", Shape(2, k45, k45, 0, 1), false},
      {"side 89.5", Shape(0, steep), false},
      {"side at the bound", Shape(0, kRoofMaxSlope), false},
      {"side upright", Shape(1, upright), false},
      {"side negative", Shape(0, -0.1, k45, k45), false},
      {"side no number", Shape(0, std::nan("")), false},
      {"hipped front upright", Shape(1, k45, upright, k45), false},
      {"gabled ignores the ends", Shape(0, k45, 0, upright, 1), true},
      {"side 89.4", Shape(1, nearly), true},
  };
  for (const Case& c : cases) {
    counting->errors = 0;
    Mesh rect, line;
    EXPECT_EQ(BuildRect(rect.p, c.roof, 1, 0, 4, 2), c.built) << c.what;
    EXPECT_EQ(BuildLine(line.p, c.roof, Line({{0, 0}, {4, 0}, {4, 3}}, false), 2, 2), c.built) << c.what;
    EXPECT_EQ(counting->errors, c.built ? 0 : 2) << c.what;
    if (!c.built) EXPECT_EQ(counting->last, "Roof Error!") << c.what;
    for (const Polys* p : {&rect.p, &line.p}) {
      EXPECT_EQ(p->pols.count > 0, c.built) << c.what;
      if (c.built) {
        EXPECT_TRUE(rooftest::AllFinite(*p)) << c.what;
        EXPECT_EQ(ClosedShellFault(*p), "") << c.what;
      }
    }
  }
  // The polygon roof reads the side slope alone.
  for (double s : {steep, upright, -0.1}) {
    counting->errors = 0;
    Mesh m;
    EXPECT_FALSE(BuildNGon(m.p, s, 0, 0, 1, nullptr, 6)) << s;
    EXPECT_EQ(counting->errors, 1) << s;
    EXPECT_EQ(m.p.pnts.Count(), 0);
  }
  Mesh finite;
  ASSERT_TRUE(BuildNGon(finite.p, nearly, 0, 0, 1, nullptr, 6));
  EXPECT_EQ(ClosedShellFault(finite.p), "");

  // Insets longer than the ridge stop at its middle, or at the far end of the end segment.
  struct Short {
    const char* what;
    std::vector<V2> pts;
  };
  counting->errors = 0;
  for (const Short& s : {Short{"one segment of 1", {{0, 0}, {1, 0}}}, Short{"first segment 0.5", {{0, 0}, {0.5, 0}, {0.5, 4}}},
                         Short{"last segment 0.3", {{0, 0}, {4, 0}, {4, 0.3}}}}) {
    Mesh m;
    ASSERT_TRUE(BuildLine(m.p, Shape(1, k45), Line(s.pts, false), 2, 2)) << s.what;
    EXPECT_TRUE(rooftest::AllFinite(m.p)) << s.what;
    EXPECT_EQ(ClosedShellFault(m.p), "") << s.what;
    const int n = int(s.pts.size());
    // Ridge points follow the two edge rows; consecutive ones never run backwards along the line.
    for (int j = 0; j + 1 < n; ++j) {
      const V3 d = m.p.pnts.Pos(2 * n + j + 1) - m.p.pnts.Pos(2 * n + j);
      const V3 dir = V3(s.pts[j + 1].x - s.pts[j].x, 0, s.pts[j + 1].y - s.pts[j].y);
      EXPECT_GE(d.Dot(dir), -1e-12) << s.what << " segment " << j;
    }
    EXPECT_GT(SignedVolume(m.p), 0) << s.what;
  }
  EXPECT_EQ(counting->errors, 0);
  Mesh one;
  ASSERT_TRUE(BuildLine(one.p, Shape(1, k45), Line({{0, 0}, {1, 0}}, false), 2, 2));
  EXPECT_LT((one.p.pnts.Pos(4) - one.p.pnts.Pos(5)).Length(), 1e-12) << "both ends at the middle";
}

TEST(RoofBuilderLine, TooFewPointsOrNoWidth) {
  Mesh m;
  EXPECT_FALSE(BuildLine(m.p, Shape(0, k45), Line({{0, 0}}, false), 2, 2));
  EXPECT_FALSE(BuildLine(m.p, Shape(0, k45), Line({{0, 0}, {4, 0}}, false), 2, 0));
  EXPECT_FALSE(BuildLine(m.p, Shape(0, k45), Line({{0, 0}, {4, 0}}, false), 2, -1));
  EXPECT_EQ(m.p.pols.count, 0);
}

}  // namespace roof_builder_test
