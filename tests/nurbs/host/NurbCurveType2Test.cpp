/*
 * Drives the handler for HS_CUR2 polygons through an in-memory host, from activation to the drawn
 * polyline. Encode turns segments into the three tag texts, AddCurve puts them on a polygon, and
 * Display returns the drawing calls, which are compared with a separate double-precision
 * evaluation of the same curve. Other tests look into the handler's cache to see when an entry is
 * kept, emptied or built again. The fixture saves and restores the global function pointer and
 * resets the options around each test, and a test has to call Activate before it displays
 * anything.
 */
#include "nurbs/host/NurbCurveType2.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "geometry/curves/NurbsSegment.h"
#include "host/LwGlobal.h"
#include "host/LwPol.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/PolygonTypes.h"
#include "options/Options.h"
#include "support/FakePtypeAccess.h"

namespace nurb_curve_type2_test {

namespace {

constexpr const char* kServer = "MENU_KELBO2018_NurbCurveType2";

// A module of the handler's row alone.
const st_ServerRecord kServers[] = {kNurbCurveType2Server, {nullptr, nullptr, nullptr, nullptr}};
void* Startup() { return reinterpret_cast<void*>(uintptr_t(1)); }
void Shutdown(void*) {}
const st_ModuleDescriptor kDesc = {HS_MOD_SYNC, HS_MOD_VERSION, HS_MOD_MACHINE, 0, Startup, Shutdown, kServers,
                                   nullptr};

// One curve segment of degree p. A sound one has weights.size() + p + 1 knots: the cubic below has
// 4 weights and 4 + 3 + 1 = 8 knots.
struct Seg {
  int p;
  std::vector<double> knots, weights;
};
struct Tags {
  std::string nurb, nknt, nwgt;
};

// The first text holds the number of segments and then each segment's vertex count, the second
// each segment's degree followed by its knots, the third all weights in a row. For kCubicSeg that
// is 1, 4, then 3 and eight knots, then four weights. No counts are checked here, so broken
// segments can be encoded on purpose.
Tags Encode(const std::vector<Seg>& segs) {
  LWChunkString a, b, c;
  a.AddUInt(segs.size());
  for (const Seg& s : segs) {
    a.AddUInt(s.weights.size());
    b.AddUInt(unsigned(s.p));
    for (double k : s.knots) b.AddDouble(k);
    for (double w : s.weights) c.AddDouble(w);
  }
  return {a.Text(), b.Text(), c.Text()};
}

using P3 = std::array<double, 3>;

// A rational cubic Bezier, weights 1 2 0.5 1.
const std::vector<P3> kCubic = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
const Seg kCubicSeg = {3, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 2, 0.5, 1}};

// The textbook rational de Boor in double.
P3 DeBoor(const Seg& s, const std::vector<P3>& pts, double t) {
  const int p = s.p, n = int(pts.size());
  // Finds the knot span that holds t. The search stops at n - 1, so t at the very end of the range
  // still uses the last span instead of running past the control points.
  int k = p;
  while (k < n - 1 && t >= s.knots[k + 1]) ++k;
  std::vector<std::array<double, 4>> d(size_t(p + 1));
  for (int j = 0; j <= p; ++j) {
    const P3& q = pts[size_t(j + k - p)];
    const double w = s.weights[size_t(j + k - p)];
    // Points are blended as (x w, y w, z w, w), which keeps the blending linear; the division by w
    // waits until the end.
    d[size_t(j)] = {q[0] * w, q[1] * w, q[2] * w, w};
  }
  // j runs downwards because d[j - 1] must still hold its value from the previous round when d[j]
  // is overwritten.
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const double a = (t - s.knots[size_t(j + k - p)]) / (s.knots[size_t(j + 1 + k - r)] - s.knots[size_t(j + k - p)]);
      for (int c = 0; c < 4; ++c) d[size_t(j)][c] = (1 - a) * d[size_t(j - 1)][c] + a * d[size_t(j)][c];
    }
  return {d[p][0] / d[p][3], d[p][1] / d[p][3], d[p][2] / d[p][3]};
}

double Dist(const P3& a, const float* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The parameter of the curve point nearest to q, and that distance.
std::pair<double, double> Project(const Seg& s, const std::vector<P3>& pts, const float* q) {
  // A scan of 2001 parameters finds the right neighbourhood first, since the distance can have
  // several local minima and the narrowing below would settle in whichever one it started near.
  double best = 0, bd = 1e300;
  for (int i = 0; i <= 2000; ++i) {
    const double t = i / 2000.0, d = Dist(DeBoor(s, pts, t), q);
    if (d < bd) bd = d, best = t;
  }
  // The bracket reaches two scan steps of 0.0005 to each side, cut to [0, 1]. Each of the 100
  // rounds keeps two thirds of it, which takes it down to the precision of a double.
  double a = std::max(0.0, best - 1e-3), b = std::min(1.0, best + 1e-3);
  for (int i = 0; i < 100; ++i) {
    const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
    if (Dist(DeBoor(s, pts, m1), q) < Dist(DeBoor(s, pts, m2), q))
      b = m2;
    else
      a = m1;
  }
  const double t = (a + b) / 2;
  return {t, Dist(DeBoor(s, pts, t), q)};
}

class CurveType : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&kDesc)) << module.error;
    host.SetLayers(1, {1});
    // Activation overwrites globalm, so the old value is kept here and put back in TearDown for
    // the tests that follow.
    savedGlobal = globalm;
    options.ResetObj();  // the holder starts empty: 16 divisions
  }
  void TearDown() override {
    options.ResetObj();
    globalm = savedGlobal;
    // Problems the host has noted during the test are collected as text, and any text at all fails
    // the test.
    EXPECT_EQ(host.Failures(), "");
  }
  void Activate() { ASSERT_EQ(host.ptypes->Activate(module, kServer), 0); }
  st_GCorePolygon* AddCurve(const std::vector<P3>& pts, const Tags& t) {
    std::vector<st_GCoreVertex*> ids;
    for (const P3& p : pts) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
    st_GCorePolygon* pol = host.AddPolygon(HS_CUR2, ids);
    host.SetTag(pol, NURB, t.nurb.c_str());
    host.SetTag(pol, NKNT, t.nknt.c_str());
    host.SetTag(pol, NWGT, t.nwgt.c_str());
    return pol;
  }
  std::vector<memhost::WireCall> Display(st_GCorePolygon* pol) { return host.ptypes->Display(pol); }
  st_NurbCurveInstance2& Inst() { return *static_cast<st_NurbCurveInstance2*>(host.ptypes->Find(HS_CUR2)->inst); }
  // Returns the cached entry of the polygon, or null if it has none. The pointer leads into the
  // cache itself, so a test sees what the handler stored and not a copy.
  NurbsCurvePolygonDesc* Desc(st_GCorePolygon* pol) {
    auto* e = Inst().cache.FindP(st_NurbCurveInstance2::Key(pol));
    return e ? &e->second : nullptr;
  }
  // Moves the polygon's i-th vertex the way a plugin would, through an edit that is opened, used
  // and closed with done.
  void MovePoint(st_GCorePolygon* pol, int i, const P3& to) {
    memhost::Edit* e = host.BeginEdit(HS_OPSEL_ALL, false);
    e->op.movePoint(e->op.state, host.PolygonOf(pol)->points[size_t(i)], to.data());
    e->op.done(e->op.state, 0, 0);
  }

  memhost::Module module;  // made first: it must outlive the host
  memhost::Host host;
  LwGlobalFunc savedGlobal = nullptr;
};

}  // namespace

TEST_F(CurveType, ServerRowAndActivation) {
  const memhost::Server* s = module.Find(kServer);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->className, "PolygonHandler");
  ASSERT_EQ(s->tags.size(), 1u);
  EXPECT_EQ(s->tags[0], (std::pair<uint32_t, std::string>{HS_SRVTAG_USERNAME, "NurbCurveType2"}));
  EXPECT_TRUE(s->endTextNull);

  // Clearing the pointer first makes a write by a refused activation visible. Versions 4 and 6 are
  // refused with 1, and 5 is accepted with 0.
  globalm = nullptr;
  EXPECT_EQ(host.ptypes->Activate(module, kServer, 4), 1);
  EXPECT_EQ(host.ptypes->Activate(module, kServer, 6), 1);
  EXPECT_EQ(globalm, nullptr) << "a refused version keeps nothing";
  EXPECT_EQ(host.ptypes->Activate(module, kServer, 5, true), 0);
  EXPECT_EQ(globalm, &memhost::Host::Global);
  EXPECT_TRUE(host.ptypes->entries.empty());

  st_LWInstanceFuncs f{};
  // The member points at its own struct as a marker, so the check below can tell that activation
  // filled in the functions and left priv alone.
  f.priv = &f;
  ASSERT_EQ(Activate_w_NurbCurveType2(5, &memhost::Host::Global, &f, nullptr), 0);
  EXPECT_EQ(f.priv, &f) << "the host's member stays";
  EXPECT_STREQ(f.describe(nullptr), "Nurbs curve definition Plugin");
  EXPECT_EQ(f.create, &NurbCurveCreate);
  EXPECT_EQ(f.destroy, &NurbCurveDestroy);
  EXPECT_EQ(f.load(nullptr, nullptr), nullptr);
  EXPECT_EQ(f.save(nullptr, nullptr), nullptr);
}

TEST_F(CurveType, HandlerRecordBytes) {
  void* rec = NurbCurveCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(rec, nullptr);
  // The record is compared as eleven 64-bit words, 88 bytes in all. Word 0 packs two 32-bit
  // values, the low one 0x43555232 and the high one 4; words 1 to 3 and 8 to 10 are the callbacks,
  // and 4 to 7 must be null. Reordering the record's members would break this layout.
  uint64_t w[11];
  std::memcpy(w, rec, sizeof w);
  EXPECT_EQ(w[0], 0x43555232ull | (4ull << 32));
  auto word = [](auto fn) { return uint64_t(reinterpret_cast<uintptr_t>(fn)); };
  EXPECT_EQ(w[1], word(&NurbCurve_Display));
  EXPECT_EQ(w[2], word(&NurbCurve_GenMesh));
  EXPECT_EQ(w[3], word(&NurbCurve_TstMesh));
  for (int i = 4; i < 8; ++i) EXPECT_EQ(w[i], 0u) << i;
  EXPECT_EQ(w[8], word(&NurbCurve_Alloc));
  EXPECT_EQ(w[9], word(&NurbCurve_Free));
  EXPECT_EQ(w[10], word(&NurbCurve_Update));

  uint64_t copy[11] = {};
  // A null return means success here, so the comparison of the bytes is what proves the copy. A
  // null destination also returns null.
  EXPECT_EQ(NurbCurveCopy(copy, rec), nullptr);
  EXPECT_EQ(std::memcmp(copy, w, sizeof w), 0);
  EXPECT_EQ(NurbCurveCopy(nullptr, rec), nullptr);
  NurbCurveDestroy(rec);
  NurbCurveDestroy(nullptr);
}

TEST_F(CurveType, DrawsOneSegmentAndIgnoresSpareVertices) {
  Activate();
  const Tags t = Encode({kCubicSeg});
  std::vector<P3> five = kCubic;
  // The tags describe four vertices, so the fifth belongs to no segment and must not bend or
  // lengthen the curve.
  five.push_back({9, 9, 9});
  const auto calls = Display(AddCurve(five, t));
  // Four iso points bound three spans of 16 lines each, and the opening moveTo adds one call: 3 *
  // 16 + 1 = 49.
  ASSERT_EQ(calls.size(), 3u * 16 + 1) << "16 divisions per span between 4 iso points";
  EXPECT_EQ(calls[0].fn, "moveTo");
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].fn, i ? "lineTo" : "moveTo");
    EXPECT_EQ(calls[i].mode, 0);
    EXPECT_EQ(calls[i].flags, 0);
  }
  // Every drawn point lies on the curve, in order, from its start to its end.
  double last = -1;
  for (const auto& c : calls) {
    const auto [t, d] = Project(kCubicSeg, kCubic, c.pos);
    EXPECT_LT(d, 2e-5);
    // The parameter comes from a numeric search, so it may fall back by a tiny amount without the
    // points being out of order.
    EXPECT_GE(t, last - 1e-6);
    last = t;
  }
  EXPECT_LT(Dist(kCubic[0], calls.front().pos), 1e-6);
  EXPECT_LT(Dist(kCubic[3], calls.back().pos), 1e-6);

  // With 2 divisions the curve takes 3 * 2 + 1 = 7 calls. A new polygon is used because one that
  // already has a valid entry would be drawn from its stored polyline.
  options.ObjDefer()->i468 = 2;
  EXPECT_EQ(Display(AddCurve(kCubic, t)).size(), 3u * 2 + 1) << "the divisions are read at every build";
}

TEST_F(CurveType, UnreadableCurvesDrawNothing) {
  Activate();
  const Tags t = Encode({kCubicSeg});
  // The tags ask for four vertices and the polygon has three. The entry is still made, with a
  // checksum of 0.
  st_GCorePolygon* three = AddCurve({kCubic[0], kCubic[1], kCubic[2]}, t);
  EXPECT_TRUE(Display(three).empty());
  ASSERT_NE(Desc(three), nullptr) << "the entry stays";
  EXPECT_EQ(Desc(three)->checksum, 0u);

  Tags none = t;
  none.nurb = Encode({}).nurb;
  EXPECT_TRUE(Display(AddCurve(kCubic, none)).empty()) << "a segment count of 0";

  st_GCorePolygon* missing = AddCurve(kCubic, t);
  host.SetTag(missing, NKNT, nullptr);
  EXPECT_TRUE(Display(missing).empty());

  // A fault the counts could cause: a degree the basis tables cannot hold, a count not honest.
  for (const Seg& bad : {Seg{4, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
                         Seg{3, {0, 0, 0, 1, 0, 1, 1, 1}, {1, 1, 1, 1}},
                         Seg{3, {0, 0, 0, 0, 1, 1, 1, 1}, {1, -1, 1, 1}},
                         Seg{3, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 0, 1, 1}},
                         Seg{3, {0, 0, 0, 0, 1, 1, 1, INFINITY}, {1, 1, 1, 1}},
                         Seg{3, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 1e300}}}) {
    // The polygon gets as many vertices as there are weights, so the count always fits and only
    // the bad value itself can cause the refusal. The cases are degree 4, a falling knot, a
    // negative weight, a zero weight, an infinite knot and a weight too large for a float.
    std::vector<P3> pts(bad.weights.size(), P3{1, 2, 3});
    EXPECT_TRUE(Display(AddCurve(pts, Encode({bad}))).empty()) << bad.p;
  }
  Tags many = t;
  LWChunkString n;
  n.AddUInt(3);  // three segments need six vertices or more
  n.AddUInt(2);
  many.nurb = n.Text();
  EXPECT_TRUE(Display(AddCurve({kCubic[0], kCubic[1], kCubic[2], kCubic[3], kCubic[0]}, many)).empty());
}

// Tags that read soundly but once evaluated to 0 / 0 or overflowed: the host never gets a point
// that is not finite. A closed segment whose first span is empty draws its whole polyline.
TEST_F(CurveType, NoPointThatIsNotFiniteReachesTheHost) {
  Activate();
  const std::vector<P3> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  // With degree 1 and five points the domain runs from knot 1 to knot 5, that is from 1 to 4, and
  // its first span [1, 1] is empty. At t = 1 the curve is already at square[1], which is why
  // square[0] is not the first point drawn.
  const auto closed = Display(AddCurve(square, Encode({Seg{1, {0, 1, 1, 2, 3, 4, 4}, {1, 1, 1, 1, 1}}})));
  ASSERT_EQ(closed.size(), 4u * 16 + 1);
  for (const auto& c : closed)
    ASSERT_TRUE(std::isfinite(c.pos[0]) && std::isfinite(c.pos[1]) && std::isfinite(c.pos[2]));
  EXPECT_LT(Dist(square[1], closed.front().pos), 1e-6) << "the domain starts on the empty span";
  EXPECT_LT(Dist(square[4], closed.back().pos), 1e-6);

  struct Bad {
    const char* what;
    std::vector<P3> pts;
    Seg seg;
  };
  // In the first case every knot is 0, so the range has no length to divide by. In the second,
  // 1e10 * 1e30 = 1e40 lies beyond the largest float, about 3.4e38, although point and weight each
  // fit on their own.
  for (const Bad& b : {Bad{"a parameter range of no length", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {1, {0, 0, 0, 0, 0}, {1, 1, 1}}},
                       Bad{"x w beyond float", {{0, 0, 0}, {1e10, 0, 0}}, {1, {0, 0, 1, 1}, {1, 1e30}}}}) {
    st_GCorePolygon* pol = AddCurve(b.pts, Encode({b.seg}));
    EXPECT_TRUE(Display(pol).empty()) << b.what;
    ASSERT_NE(Desc(pol), nullptr);
    EXPECT_EQ(Desc(pol)->mesh.count, 0) << b.what;
  }
}

// A moved control point empties the entry at the next test; a changed knot alone does not.
TEST_F(CurveType, TestEmptiesOnlyWhenPointsOrWeightsChange) {
  Activate();
  st_GCorePolygon* pol = AddCurve(kCubic, Encode({kCubicSeg}));
  // Test returns 1 with and without a valid entry, so its result tells nothing about the cache;
  // the checks below read mesh.count instead.
  EXPECT_EQ(host.ptypes->Test(pol), 1) << "no entry yet";
  const auto first = Display(pol);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(host.ptypes->Test(pol), 1);
  EXPECT_EQ(Desc(pol)->mesh.count, int(first.size())) << "still valid";

  Seg knotChanged = kCubicSeg;
  knotChanged.knots = {0, 0, 0, 0, 2, 2, 2, 2};
  host.SetTag(pol, NKNT, Encode({knotChanged}).nknt.c_str());
  host.ptypes->Test(pol);
  EXPECT_EQ(Desc(pol)->mesh.count, int(first.size()));
  const auto same = Display(pol);
  ASSERT_EQ(same.size(), first.size());
  EXPECT_EQ(std::memcmp(same.back().pos, first.back().pos, sizeof(float) * 3), 0) << "the old polyline stays";

  // The knots are clamped at the end, so the last drawn point is the last control point itself and
  // the move can be read straight from it.
  MovePoint(pol, 3, {5, 1, 0});
  host.ptypes->Test(pol);
  EXPECT_EQ(Desc(pol)->mesh.count, 0) << "emptied for the next display";
  const auto moved = Display(pol);
  ASSERT_FALSE(moved.empty());
  EXPECT_FLOAT_EQ(moved.back().pos[0], 5);
  EXPECT_FLOAT_EQ(moved.back().pos[1], 1);

  // Only the weight text is taken from this segment, so its knots can stay empty. The second
  // weight goes from 2 to 3 while the points stay, which shows that weights count for the checksum
  // too.
  host.SetTag(pol, NWGT, Encode({Seg{3, {}, {1, 3, 0.5, 1}}}).nwgt.c_str());
  host.ptypes->Test(pol);
  EXPECT_EQ(Desc(pol)->mesh.count, 0);
}

// The chain reader joins a rewritten 2-piece chain with the piece left from 3; the values the
// curve needs come first, so it reads right.
TEST_F(CurveType, CurveFromAChainWithALeftOverPiece) {
  Activate();
  const int m = 30;
  Seg s{3, {0, 0, 0, 0}, {}};
  for (int i = 1; i <= m - 4; ++i) s.knots.push_back(i);  // small whole knots: one character each
  // Four zeros, the knots 1 to 26 and four times 27 make 34 knots, as 30 vertices of degree 3
  // need.
  s.knots.insert(s.knots.end(), {27, 27, 27, 27});
  for (int i = 0; i < m; ++i) s.weights.push_back(0.75 + 0.001 * i);  // 11 characters each
  std::vector<P3> pts;
  for (int i = 0; i < m; ++i) pts.push_back({double(i), double(i % 3), 0});
  Tags t = Encode({s});
  ASSERT_GT(t.nwgt.size(), 255u);
  ASSERT_LE(t.nwgt.size(), 255u * 2) << "two pieces";
  st_GCorePolygon* pol = AddCurve(pts, t);
  // Without the plain tag, the weights can only come from the chain.
  host.SetTag(pol, NWGT, nullptr);
  memhost::Edit* e = host.BeginEdit(HS_OPSEL_ALL, false);
  // 600 characters fill pieces 0, 1 and 2 with at most 255 each. The weight text written next
  // needs only two, so piece 2 keeps its old characters and the reader gets them appended to the
  // weights.
  ASSERT_TRUE(LwPol::WritePolTag(&e->op, pol, NWGT, NWGT_CHAIN, std::string(600, '!').c_str()));
  ASSERT_TRUE(LwPol::WritePolTag(&e->op, pol, NWGT, NWGT_CHAIN, t.nwgt.c_str()));
  e->op.done(e->op.state, 0, 0);
  ASSERT_EQ(host.PolygonOf(pol)->tags.count(NWGT_CHAIN | 2), 1u);
  const std::string joined = host.Chain(pol, NWGT_CHAIN);
  ASSERT_GT(joined.size(), t.nwgt.size()) << "piece 2 of the old chain is still there";

  const auto calls = Display(pol);
  ASSERT_FALSE(calls.empty());
  // Rebuilds the expected checksum from exactly 30 vertices. The weight is turned into a float
  // before it is multiplied, since rounding in another order could change the bits that are
  // hashed. Matching it shows that nothing from the leftover piece was taken for a weight.
  EXPECT_EQ(Desc(pol)->checksum, [&] {
    uint32_t sum = 0;
    for (int i = 0; i < m; ++i) {
      const float wf = float(s.weights[size_t(i)]);
      Vec4<float>(float(pts[size_t(i)][0]) * wf, float(pts[size_t(i)][1]) * wf, float(pts[size_t(i)][2]) * wf, wf)
          .WangSumF32(sum);
    }
    return sum;
  }());
  EXPECT_LT(Dist(pts.front(), calls.front().pos), 1e-5);
  EXPECT_LT(Dist(pts.back(), calls.back().pos), 1e-5);
}

// The stand-in's handles are multiples of 16, so 1024 buckets see them in 64 homes; past 768
// entries the table doubles and every entry must still be found.
TEST_F(CurveType, CacheHoldsPastGrowthWithCollidingHandles) {
  Activate();
  const Tags t = Encode({Seg{1, {0, 0, 1, 1}, {1, 1}}});
  std::vector<st_GCorePolygon*> pols;
  // Each line stands at x = i, so a lookup that lands on another polygon's entry shows up as a
  // wrong x in the second pass.
  for (int i = 0; i < 800; ++i) pols.push_back(AddCurve({{double(i), 0, 0}, {double(i), 1, 0}}, t));
  // A single segment between two vertices is straight and is drawn with its two ends only, one
  // moveTo and one lineTo.
  for (int i = 0; i < 800; ++i) ASSERT_EQ(Display(pols[size_t(i)]).size(), 2u) << i;
  EXPECT_EQ(Inst().cache.count, 800);
  EXPECT_EQ(Inst().cache.slots.count, 2048);
  for (int i = 0; i < 800; ++i) {
    const auto calls = Display(pols[size_t(i)]);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].pos[0], float(i)) << i;
  }
  EXPECT_EQ(Inst().cache.count, 800) << "no entry made twice";
}

// The checksum as an independent script computes it from the Wang formula over
// (x w, y w, z w, w) in float: points (1,2,3) (-4.5,0.25,7) (0,0,1000) (2,2,2), weights 1 0.5 2 3.
TEST_F(CurveType, ChecksumOfAFixedPolygon) {
  Activate();
  const std::vector<P3> pts = {{1, 2, 3}, {-4.5, 0.25, 7}, {0, 0, 1000}, {2, 2, 2}};
  st_GCorePolygon* pol = AddCurve(pts, Encode({Seg{3, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 0.5, 2, 3}}}));
  Display(pol);
  // The second vertex, for example, enters as (-2.25, 0.125, 3.5, 0.5), its coordinates multiplied
  // by the weight 0.5. A change to the formula, the order of the parts or the float rounding
  // changes this number.
  EXPECT_EQ(Desc(pol)->checksum, 0x8445b7f0u);
  EXPECT_FALSE(Inst().CheckAndMarkForRefresh(&host.ptypes->access, pol));
}

TEST(CurveTypeInstance, NewInstanceHas1024EmptyBuckets) {
  auto* inst = static_cast<st_NurbCurveInstance2*>(NurbCurve_Alloc(nullptr));
  EXPECT_EQ(inst->cache.slots.count, 1024);
  EXPECT_EQ(inst->cache.count, 0);
  for (int i = 0; i < inst->cache.slots.count; ++i) ASSERT_EQ(inst->cache.slots.items[i], nullptr);
  EXPECT_EQ(NurbCurve_Update(inst, 1, 2, nullptr), 0);
  st_LWGPolMeshInfo mesh{};
  // The 77 is a marker: generating a mesh for a curve must leave the host's struct as it was.
  mesh.first = 77;
  NurbCurve_GenMesh(inst, nullptr, &mesh, nullptr);
  EXPECT_EQ(mesh.first, 77);
  EXPECT_EQ(mesh.points, nullptr);
  NurbCurve_Free(inst);
  NurbCurve_Free(nullptr);
}

// Arbitrary tag texts and vertex counts: the reader either refuses or hands back segments that
// evaluation can use, within the polygon's vertices; drawing and testing never fault.
TEST(CurveTypeInstance, SeededRandomTagsAreReadSafely) {
  // The seed is fixed so that a failing round can be run again. The round number is printed with
  // the failed check.
  std::mt19937 rng(20261212);
  FakePtypeAccess fake;
  st_NurbCurveInstance2 inst;
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const double doubles[] = {0, 1, 2, 0.5, -1, 31, 32, 1e300, -1e-300, INFINITY, -INFINITY, NAN, 3.25};
  auto randomText = [&]() {
    std::string s;
    const int len = pick(40);
    // Character 0 is left out because it would end the text early.
    for (int i = 0; i < len; ++i) s += char(1 + pick(255));
    return s;
  };
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    FakePolygon pol;
    int n = pick(14);
    if (pick(3) == 0) {
      pol.SetTag(NURB, randomText());
      pol.SetTag(NKNT, randomText());
      pol.SetTag(NWGT, randomText());
    } else {
      // Mostly honest texts, now and then a count, degree, knot or weight out of bounds.
      LWChunkString a, b, c;
      // Seven times in eight the count is sound, from 1 to 3; otherwise it is anything from 0 to
      // 5. The degree and vertex count below are drawn the same way.
      const int S = pick(8) ? 1 + pick(3) : pick(6);
      a.AddUInt(unsigned(S));
      int total = 0;
      for (int s = 0; s < S; ++s) {
        const int p = pick(8) ? 1 + pick(3) : pick(6);
        const int m = pick(8) ? p + 1 + pick(3) : pick(9);
        total += m;
        a.AddUInt(unsigned(m));
        b.AddUInt(unsigned(p));
        double k = 0;
        for (int j = 0; j < m + p + 1; ++j) {
          // Adding 0 or 1 gives knots that do not fall. About one step in 16 adds an entry of
          // doubles instead, and since k is a running sum, a NaN or infinity there spoils all the
          // later knots as well.
          k += pick(16) == 0 ? doubles[pick(13)] : double(pick(2));
          b.AddDouble(k);
        }
        for (int j = 0; j < m; ++j) c.AddDouble(pick(16) == 0 ? doubles[pick(13)] : 1.0 + pick(3) * 0.25);
      }
      // Three rounds in four use a vertex count close to what the tags ask for, from total - 1 to
      // total + 2, so that both sides of the limit are met. A result of -1 simply adds no
      // vertices.
      if (pick(4)) n = total + pick(3) - (pick(8) == 0);
      pol.SetTag(NURB, a.Text());
      if (pick(10)) pol.SetTag(NKNT, b.Text());
      std::string w = c.Text();
      if (pick(6) == 0 && !w.empty()) w[size_t(pick(int(w.size())))] = char(1 + pick(255));
      // One time in five the weights are stored as the first piece of a chain, so both ways of
      // reading them are covered.
      pol.SetTag(pick(5) ? NWGT : (NWGT_CHAIN | 0), w);
    }
    for (int i = 0; i < n; ++i) pol.pts.push_back({float(pick(7)) - 3, float(pick(5)), float(round % 3)});
    fake.pols.push_back(pol);
    st_GCorePolygon* h = FakePtypeAccess::Handle(fake.pols.size() - 1);

    Points<float> store;
    NurbsCurve<float> curve(store);
    // On success each segment must be evaluable and together they may not use more than n
    // vertices; on refusal the curve must be left without segments.
    if (st_NurbCurveInstance2::ScanPolygonNCUR2(curve, h, &fake.access)) {
      ++accepted;
      int used = 0;
      for (int s = 0; s < curve.SegCount(); ++s) {
        const auto& seg = static_cast<const NurbsSegment<float>&>(*curve.Seg().items[s]);
        ASSERT_TRUE(seg.IsEvaluable()) << round;
        used += seg.Count();
      }
      EXPECT_LE(used, n) << round;
    } else {
      EXPECT_EQ(curve.SegCount(), 0) << round;
    }
    // Building and testing run for refused polygons too, as the host would call them without
    // knowing whether the tags were readable.
    inst.GetMesh(&fake.access, h);
    inst.CheckAndMarkForRefresh(&fake.access, h);
  }
  // Without a lower bound the test would also pass if the reader refused everything.
  EXPECT_GT(accepted, 500) << "the honest texts are read";
}

}  // namespace nurb_curve_type2_test
