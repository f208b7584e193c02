/*
 * Drives the handler for HS_WSUR polygons through an in-memory host and checks the meshes and
 * polylines it hands back. Add puts points and up to four tags on a polygon, and GenMesh or
 * Display then makes the handler build a surface and keep it in its cache. Two sample surfaces
 * serve nearly all tests, a curved grid that gives quads and a flat outline with a hole that gives
 * triangles; the malformed cases are variations of them. The later tests follow the cached entry
 * to see which changes make the handler build again. Options and the global function pointer
 * outlive a test, so the fixture resets them on both sides.
 */
#include "nurbs/host/NurbSurfaceType.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/LwGlobal.h"
#include "host/LwPol.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/PolygonTypes.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace nurb_surface_type_test {

namespace {

constexpr const char* kServer = "MENU_KELBO2018_NurbSurfaceType";

// A module of the handler's row alone.
const st_ServerRecord kServers[] = {kNurbSurfaceTypeServer, {nullptr, nullptr, nullptr, nullptr}};
void* Startup() { return reinterpret_cast<void*>(uintptr_t(1)); }
void Shutdown(void*) {}
const st_ModuleDescriptor kDesc = {HS_MOD_SYNC, HS_MOD_VERSION, HS_MOD_MACHINE, 0, Startup, Shutdown, kServers,
                                   nullptr};

using P3 = std::array<double, 3>;

// A missing value leaves the tag off the polygon, while an empty string sets a tag without text.
// The tests need both cases.
struct Tags {
  std::optional<std::string> nurb, nknt, nwgt, chck;
};

// A clamped bicubic 4 x 4 grid over the unit square x [0, 3], z a bump.
const Tags kGrid = {"@DD", "C    !!!!C    !!!!", std::string(16, '!'), "P"};
// v runs fastest, so control point (u, v) is vertex 4 * u + v. Vertex 5 is (1, 1), one of the four
// raised points, and vertex 15 is the far corner (3, 3).
std::vector<P3> GridPts() {
  std::vector<P3> p;
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 4; ++v) p.push_back({double(u), double(v), (u == 1 || u == 2) && (v == 1 || v == 2) ? 1.0 : 0.0});
  return p;
}

// A 10 x 10 square of four lines and a clockwise square hole of one closed degree-1 loop.
const Tags kFlat = {"ABDBBBBAE", "A  !!A  !!A  !!A  !!A  !\"#$$", std::string(13, '!'), "M"};
// Each of the four lines brings its own two ends, so the corners appear twice, and the hole
// repeats h0 to close itself: 4 * 2 + 5 = 13 vertices.
std::vector<P3> FlatPts() {
  const P3 a = {0, 0, 0}, b = {10, 0, 0}, c = {10, 10, 0}, d = {0, 10, 0};
  const P3 h0 = {2, 2, 0}, h1 = {2, 5, 0}, h2 = {5, 5, 0}, h3 = {5, 2, 0};
  return {a, b, b, c, c, d, d, a, h0, h1, h2, h3, h0};
}

class SurfaceType : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&kDesc)) << module.error;
    host.SetLayers(1, {1});
    // Saved before Activate below replaces it.
    savedGlobal = globalm;
    ResetOptions();
    ASSERT_EQ(host.ptypes->Activate(module, kServer), 0);
  }
  void TearDown() override {
    ResetOptions();
    globalm = savedGlobal;
    EXPECT_EQ(host.Failures(), "");
  }
  // Clearing the loaded flag along with both holders makes the first build of each test load the
  // options again, which the grid test relies on.
  static void ResetOptions() {
    options.ResetObj();
    g_opt.ResetObj();
    Opt::SetLoaded(false);
  }
  st_GCorePolygon* Add(const std::vector<P3>& pts, const Tags& t) {
    std::vector<st_GCoreVertex*> ids;
    for (const P3& p : pts) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
    st_GCorePolygon* pol = host.AddPolygon(HS_WSUR, ids);
    if (t.nurb) host.SetTag(pol, NURB, t.nurb->c_str());
    if (t.nknt) host.SetTag(pol, NKNT, t.nknt->c_str());
    if (t.nwgt) host.SetTag(pol, NWGT, t.nwgt->c_str());
    if (t.chck) host.SetTag(pol, CHCK, t.chck->c_str());
    return pol;
  }
  st_NurbSurfaceInstance& Inst() { return *static_cast<st_NurbSurfaceInstance*>(host.ptypes->Find(HS_WSUR)->inst); }
  // Every polyline starts with one moveTo, so their number is the number of polylines drawn.
  int MoveTos(st_GCorePolygon* pol) {
    int n = 0;
    for (const memhost::WireCall& c : host.ptypes->Display(pol)) n += c.fn == "moveTo";
    return n;
  }
  // The value in first is the one a successful build shows as well, so it tells that the handler
  // leaves that member alone. The emptiness shows in the counts and arrays.
  static void ExpectEmpty(const memhost::MeshCopy& m) {
    EXPECT_EQ(m.first, 0x7EADBEEF);
    EXPECT_EQ(m.vertsPerPoly, 0);
    EXPECT_EQ(m.numPnts, 0);
    EXPECT_EQ(m.numPols, 0);
    EXPECT_EQ(m.numInfluence, 0);
    EXPECT_TRUE(m.points.empty() && m.polys.empty() && m.normals.empty() && m.influenceIdx.empty());
  }

  memhost::Module module;  // made first: it must outlive the host
  memhost::Host host;
  LwGlobalFunc savedGlobal = nullptr;
};

TEST_F(SurfaceType, ServerRowRecordAndActivation) {
  const memhost::Server* s = module.Find(kServer);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->className, "PolygonHandler");
  ASSERT_EQ(s->tags.size(), 1u);
  EXPECT_EQ(s->tags[0], (std::pair<uint32_t, std::string>{HS_SRVTAG_USERNAME, "NurbSurfaceType"}));
  EXPECT_TRUE(s->endTextNull);
  EXPECT_EQ(host.ptypes->Activate(module, kServer, 4), 1);

  void* rec = NurbSurfaceCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(rec, nullptr);
  uint64_t w[11];
  // Word 0 packs 0x57535552 in its low half and 1 in its high half. The callbacks sit in words 1
  // to 3 and 8 to 10, and the four words between them must be null.
  std::memcpy(w, rec, sizeof w);
  EXPECT_EQ(w[0], 0x57535552ull | (1ull << 32));
  auto word = [](auto fn) { return uint64_t(reinterpret_cast<uintptr_t>(fn)); };
  EXPECT_EQ(w[1], word(&NurbSurface_Display));
  EXPECT_EQ(w[2], word(&NurbSurface_GenMesh));
  EXPECT_EQ(w[3], word(&NurbSurface_TstMesh));
  for (int i = 4; i < 8; ++i) EXPECT_EQ(w[i], 0u) << i;
  EXPECT_EQ(w[8], word(&NurbSurface_Alloc));
  EXPECT_EQ(w[9], word(&NurbSurface_Free));
  EXPECT_EQ(w[10], word(&NurbSurface_Update));
  NurbSurfaceDestroy(rec);
  EXPECT_STREQ(NurbSurfaceDescribe(nullptr), "Nurbs surface definition Plugin");
  EXPECT_EQ(NurbSurface_Update(nullptr, 1, 2, nullptr), 0);
  NurbSurface_Free(nullptr);
}

TEST_F(SurfaceType, GridGivesQuadsPolylinesAndTheDescription) {
  ASSERT_FALSE(Opt::IsLoaded());
  st_GCorePolygon* pol = Add(GridPts(), kGrid);
  const memhost::MeshCopy m = host.ptypes->GenMesh(pol);
  EXPECT_TRUE(Opt::IsLoaded()) << "the first build loads the options";
  // 16 divisions between the 4 iso points each way: 49 x 49 samples.
  const int n = 3 * 16 + 1, q = n - 1;
  EXPECT_EQ(m.first, 0x7EADBEEF);
  EXPECT_EQ(m.vertsPerPoly, 4);
  EXPECT_EQ(m.numPnts, n * n);
  EXPECT_EQ(m.numPols, q * q);
  EXPECT_EQ(m.numInfluence, 4);
  ASSERT_EQ(m.polys.size(), size_t(4 * q * q));
  ASSERT_EQ(m.points.size(), size_t(3 * n * n));
  EXPECT_EQ(m.normals.size(), m.points.size());
  EXPECT_EQ(m.influenceIdx.size(), size_t(4 * n * n));
  EXPECT_EQ(m.influenceWgt.size(), size_t(4 * n * n));
  const NurbsFreeze<float>* f = Inst().GetMesh(&host.ptypes->access, pol);
  ASSERT_NE(f, nullptr);
  for (int k = 0; k < 4 * q * q; ++k) ASSERT_EQ(m.polys[size_t(k)], f->polPnts.items[k]);
  // Reads the stored points as one run of floats, which holds only while a point is exactly three
  // floats with no padding.
  for (int k = 0; k < 3 * n * n; ++k) ASSERT_EQ(m.points[size_t(k)], (&f->pnts.items[0].x)[k]);
  // Clamped ends: the corner samples are the corner control points.
  EXPECT_EQ(m.points[0], 0.0f);
  // The last of the 2401 samples is the far corner of the grid, control point (3, 3).
  EXPECT_EQ(m.points[3 * (n * n - 1)], 3.0f);
  EXPECT_EQ(m.points[3 * (n * n - 1) + 1], 3.0f);
  EXPECT_EQ(MoveTos(pol), 4);
  EXPECT_EQ(f->lines.count, 4);
}

TEST_F(SurfaceType, FlatSurfaceGivesTrianglesAroundTheHole) {
  st_GCorePolygon* pol = Add(FlatPts(), kFlat);
  const memhost::MeshCopy m = host.ptypes->GenMesh(pol);
  EXPECT_EQ(m.vertsPerPoly, 3);
  ASSERT_GT(m.numPols, 0);
  double area = 0;
  for (int t = 0; t < m.numPols; ++t) {
    const float* a = &m.points[size_t(3 * m.polys[size_t(3 * t)])];
    const float* b = &m.points[size_t(3 * m.polys[size_t(3 * t + 1)])];
    const float* c = &m.points[size_t(3 * m.polys[size_t(3 * t + 2)])];
    // Adds up half the cross product of two edges per triangle. The absolute value makes the sum
    // independent of winding, so triangles that overlap or cover the hole push it above 91, the 10
    // x 10 square less the 3 x 3 hole.
    area += 0.5 * std::fabs(double(b[0] - a[0]) * (c[1] - a[1]) - double(b[1] - a[1]) * (c[0] - a[0]));
  }
  EXPECT_NEAR(area, 100.0 - 9.0, 1e-3);
  // One polyline for the outline and one for the hole: the four separate lines are joined into a
  // single loop.
  EXPECT_EQ(MoveTos(pol), 2);
  // Influences name polygon vertices.
  for (int32_t i : m.influenceIdx) EXPECT_TRUE(i >= 0 && i < 13) << i;
}

TEST_F(SurfaceType, MalformedPolygonsBuildNothing) {
  std::vector<P3> three = GridPts();
  // Keeps only the first three grid vertices, fewer than either set of tags used with them asks
  // for.
  three.resize(3);
  const struct {
    const char* name;
    std::vector<P3> pts;
    Tags tags;
  } cases[] = {
      {"check count one too small", GridPts(), {kGrid.nurb, kGrid.nknt, kGrid.nwgt, "O"}},
      {"check count unreadable", GridPts(), {kGrid.nurb, kGrid.nknt, kGrid.nwgt, ""}},
      {"no weights", GridPts(), {kGrid.nurb, kGrid.nknt, std::nullopt, kGrid.chck}},
      {"kind 1 without a curve", FlatPts(), {"A@", "", "", "M"}},
      {"a flat surface asking for more control points than vertices", three, {"AAAE", "A  !\"#$$", "!!!!!", "C"}},
      {"a grid larger than its vertices, no check count", three, {kGrid.nurb, kGrid.nknt, kGrid.nwgt, std::nullopt}},
      {"degree 4", GridPts(), {"@DD", "D     !!!!!D     !!!!!", std::string(16, '!'), "P"}},
      {"a zero weight", GridPts(), {kGrid.nurb, kGrid.nknt, " " + std::string(15, '!'), kGrid.chck}},
      // Sampling an empty range divides 0 by 0: NaN points would reach the host.
      {"an empty V range", GridPts(), {kGrid.nurb, "C    !!!!C     !!!", kGrid.nwgt, kGrid.chck}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    st_GCorePolygon* pol = Add(c.pts, c.tags);
    // Both ways into the handler are tried on each polygon, and neither may give the host
    // anything.
    ExpectEmpty(host.ptypes->GenMesh(pol));
    EXPECT_EQ(MoveTos(pol), 0);
  }
}

TEST_F(SurfaceType, WithoutCheckCountShownAndRebuiltAfterEveryTest) {
  st_GCorePolygon* pol = Add(GridPts(), {kGrid.nurb, kGrid.nknt, kGrid.nwgt, std::nullopt});
  EXPECT_EQ(host.ptypes->GenMesh(pol).numPols, 48 * 48);
  // Nothing on the polygon changes between the rounds, yet each test drops the surface and the
  // next display builds it again. The second round shows that a rebuild does not make the entry
  // lasting. The entry itself stays in the cache; only its surface goes.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(host.ptypes->Test(pol), 1);
    auto* e = Inst().cache.FindP(st_NurbSurfaceInstance::Key(pol));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->second.freeze.object, nullptr) << "dropped by the test";
    EXPECT_EQ(MoveTos(pol), 4);
    EXPECT_NE(e->second.freeze.object, nullptr);
  }
}

TEST_F(SurfaceType, MovingAVertexInvalidatesAKnotDoesNot) {
  st_GCorePolygon* pol = Add(GridPts(), kGrid);
  host.ptypes->GenMesh(pol);
  // A polygon that was not built yet always needs a refresh, so true is the answer here, even
  // though its points and tags equal those of the cached one.
  EXPECT_TRUE(Inst().CheckAndMarkForRefresh(&host.ptypes->access, Add(GridPts(), kGrid))) << "no entry yet";
  EXPECT_FALSE(Inst().CheckAndMarkForRefresh(&host.ptypes->access, pol));
  // The knots are not part of the comparison, so a new knot text alone leaves the cached surface
  // in use.
  host.SetTag(pol, NKNT, "C    \"\"\"\"C    !!!!");
  EXPECT_FALSE(Inst().CheckAndMarkForRefresh(&host.ptypes->access, pol));
  memhost::Edit* e = host.BeginEdit(HS_OPSEL_ALL, false);
  const double to[3] = {1, 1, 5};
  // Vertex 5 goes from height 1 to height 5.
  e->op.movePoint(e->op.state, host.PolygonOf(pol)->points[5], to);
  e->op.done(e->op.state, 0, 0);
  EXPECT_TRUE(Inst().CheckAndMarkForRefresh(&host.ptypes->access, pol));
  EXPECT_EQ(host.ptypes->GenMesh(pol).numPols, 48 * 48);
  // The rebuild has stored the checksum of the moved points, so the same polygon counts as
  // unchanged again.
  EXPECT_FALSE(Inst().CheckAndMarkForRefresh(&host.ptypes->access, pol));
}

TEST_F(SurfaceType, FlatChecksumCoversEveryLoop) {
  st_GCorePolygon* pol = Add(FlatPts(), kFlat);
  host.ptypes->GenMesh(pol);
  EXPECT_FALSE(Inst().CheckAndMarkForRefresh(&host.ptypes->access, pol));
  // Twelve weights stay and only the thirteenth differs. It belongs to the vertex that closes the
  // hole, so the change is noticed only if the checksum runs on past the outline to the end of the
  // last loop.
  host.SetTag(pol, NWGT, (std::string(12, '!') + "\"").c_str());
  EXPECT_TRUE(Inst().CheckAndMarkForRefresh(&host.ptypes->access, pol)) << "the hole's last weight";
}

}  // namespace

}  // namespace nurb_surface_type_test
