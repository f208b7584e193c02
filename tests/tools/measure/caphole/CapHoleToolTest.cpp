// The cap hole tool in the stand-in host: the planar cap of a box hole against closed forms, the
// click codes on the pump, and the panel and the drawing.
#include "tools/measure/caphole/CapHoleTool.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cmath>
#include <functional>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "memhost/View.h"
#include "mesh/repair/LegacyElements.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/HomeFiles.h"
#include "support/RefusedToolBuilds.h"
#include "tools/measure/caphole/CapHoleCgalRef.h"
#include "tools/measure/caphole/FindHole.h"
#include "tools/measure/caphole/MergeHole.h"

namespace cap_hole_tool_test {

// Ids of the panel's controls, by which the tests set and read them. They have to agree with the
// ids the tool gives its controls.
enum : unsigned long {
  kMerge = 0x8000,
  kRelDist = 0x8001,
  kAbsDist = 0x8002,
  kMaxAngle = 0x8005,
  kHolePnts = 0x8009,
  kLoops = 0x8010,
  kLoopPnts = 0x8011,
  kSurface = 0x8008,
  kAutoSurf = 0x8017,
  kPolType = 0x8018,
  kNonPlanar = 0x8019,
  kTime = 0x8020,
  kDefault = 0x8021,
  kOpenCount = 0x8023,
};

extern "C" const st_ModuleDescriptor _mod_descrip;

using Id = st_GCoreVertex*;
using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_CapHoleTool";

// The id must belong to a point of this host, since the record is used without a null check.
V3 PosOf(memhost::Host& h, Id id) {
  const memhost::Point* p = h.PointOf(id);
  return V3(p->pos[0], p->pos[1], p->pos[2]);
}

// Closed-form checks of the live polygons, computed here from the host's records.
struct MeshFigures {
  double area = 0, volume = 0;
  bool closed = true;    // every edge used once in each direction
  bool outward = true;   // every polygon's normal points away from centre
};

// Each polygon is taken as a fan from its first point. The summed cross products have twice the
// polygon's area as their length, and their dot product with that point, over 6, is the polygon's
// share of the enclosed volume. The area is exact for flat polygons; the volume also holds for
// bent ones, as the surface of their fans. The outward test compares the normal with the direction
// from centre to the polygon's mean point, so it suits shapes that centre can see all round.
MeshFigures Figures(memhost::Host& h, const V3& centre) {
  MeshFigures f;
  std::map<std::pair<Id, Id>, int> uses;
  for (const memhost::Polygon* pol : h.LivePolygons()) {
    const auto& pts = pol->points;
    const size_t n = pts.size();
    V3 nrm, mid;
    const V3 p0 = PosOf(h, pts[0]);
    for (size_t k = 0; k < n; ++k) {
      const V3 a = PosOf(h, pts[k]), b = PosOf(h, pts[(k + 1) % n]);
      nrm += V3::CrossRight(a - p0, b - p0);
      mid += a;
      // Sides are counted with their direction. In a closed, evenly oriented mesh two neighbours
      // walk their shared side in opposite directions.
      ++uses[{pts[k], pts[(k + 1) % n]}];
    }
    f.area += nrm.Length() / 2;
    f.volume += p0.Dot(nrm) / 6;
    if (nrm.Dot(mid / double(n) - centre) <= 0) f.outward = false;
  }
  for (const auto& [e, c] : uses) {
    auto back = uses.find({e.second, e.first});
    // A side used twice in the same direction is rejected as well as one without a partner, so
    // flipped and doubled polygons fail here too.
    if (c != 1 || back == uses.end() || back->second != 1) f.closed = false;
  }
  return f;
}

// A cube of side 4 whose faces are 4 x 4 grids of unit quads on shared points, outward, the top
// face (z = 4) on "Top" and the rest on "Side"; the top face's centre 2 x 2 quads left out. lift
// moves the eight rim points of the hole, counted along the rim.
struct GridBox {
  // Keyed by grid position, not by coordinates in space: neighbouring faces find the same point,
  // and a lifted rim point keeps its key with z = 4.
  std::map<std::array<int, 3>, Id> pts;
  std::vector<Id> rim;  // the hole's points in order
  // Makes 6 x 16 - 4 = 92 quads. Points come into being when a quad first asks for them, so the
  // middle of the hole, (2, 2, 4), never gets one.
  void Make(memhost::Host& h, const std::function<double(int)>& lift = nullptr) {
    h.AddSurface("Top");
    h.AddSurface("Side");
    // The eight grid points round the gap in walking order. The position in this list is the k
    // that lift receives.
    const std::vector<std::array<int, 2>> ring = {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}};
    std::map<std::array<int, 3>, double> lifted;
    if (lift)
      for (int k = 0; k < 8; ++k) lifted[{ring[k][0], ring[k][1], 4}] = lift(k);
    auto point = [&](std::array<int, 3> c) {
      auto it = pts.find(c);
      if (it != pts.end()) return it->second;
      auto l = lifted.find(c);
      const double z = l != lifted.end() ? l->second : c[2];
      return pts[c] = h.AddPoint(c[0], c[1], z);
    };
    for (int axis = 0; axis < 3; ++axis)
      for (int side = 0; side <= 4; side += 4) {
        // The cyclic choice makes u x v point along +axis for each axis: for axis 2, u is x and v
        // is y, and x cross y is z.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) {
            const bool top = axis == 2 && side == 4;
            // Leaves out cells 1 and 2 in both directions, which are the four middle quads of the
            // top face.
            if (top && i >= 1 && i <= 2 && j >= 1 && j <= 2) continue;
            std::array<std::array<int, 3>, 4> q;
            const int du[4] = {0, 1, 1, 0}, dv[4] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k) {
              q[k][axis] = side;
              q[k][u] = i + du[k];
              q[k][v] = j + dv[k];
            }
            std::vector<Id> ids;
            for (auto& c : q) ids.push_back(point(c));
            // u x v is +axis: the order turns outward on the far side only.
            if (side == 0) std::swap(ids[1], ids[3]);
            h.AddPolygon(HS_FACE, ids, top ? "Top" : "Side");
          }
      }
    // This has to wait until the faces are made: looking up a missing key in pts would insert a
    // null id.
    for (auto& r : ring) rim.push_back(pts[{r[0], r[1], 4}]);
  }
};

class CapHoleTool : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  // Runs after each test of the fixture, so a failure the host recorded fails the test even if its
  // own checks passed.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  std::vector<std::string> Errors() const {
    std::vector<std::string> r;
    // Joins the two lines of a message with a bar, so that one string stands for one box and the
    // size of the list is the number of boxes shown.
    for (const auto& m : host.messages)
      if (m.kind == "error") r.push_back(m.line1.value_or("") + (m.line2 ? "|" + *m.line2 : ""));
    return r;
  }
  // Live polygons of n points not waiting for their removal.
  int Caps(size_t n) {
    int c = 0;
    for (const memhost::Polygon* p : host.LivePolygons()) c += p->points.size() == n && !p->removed;
    return c;
  }
  std::vector<const memhost::Polygon*> OnSurface(const char* name) {
    std::vector<const memhost::Polygon*> r;
    for (const memhost::Polygon* p : host.LivePolygons())
      if (p->surface && std::string(p->surface) == name) r.push_back(p);
    return r;
  }
};

TEST_F(CapHoleTool, OneBuildCapsTheBoxHoleWithOneFlatPolygon) {
  GridBox box;
  box.Make(host);
  const double z[3] = {0, 0, 0};
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    ASSERT_EQ(t.builds, 1);
    EXPECT_EQ(Caps(8), 1);
    // A plain click takes the pending cap back and builds it again.
    EXPECT_EQ(t.Down(z), 1);
    EXPECT_EQ(t.builds, 2);
    EXPECT_EQ(Caps(8), 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    t.End(1);
  }
  // The 92 quads of the box and one cap. Building twice must not leave a second cap behind.
  EXPECT_EQ(host.LivePolygons().size(), 93u);
  const MeshFigures f = Figures(host, V3(2, 2, 2));
  EXPECT_TRUE(f.closed);
  EXPECT_TRUE(f.outward);
  // The flat cap fills the 2 x 2 gap exactly, so the figures are those of the whole cube: 6 x 16 =
  // 96 and 4 x 4 x 4 = 64.
  EXPECT_NEAR(f.area, 96, 1e-9);
  EXPECT_NEAR(f.volume, 64, 1e-9);
  std::vector<const memhost::Polygon*> top = OnSurface("Top");
  ASSERT_EQ(top.size(), 13u);  // the 12 rewritten quads and the cap
  int caps = 0;
  for (const memhost::Polygon* p : top) caps += p->points.size() == 8;
  EXPECT_EQ(caps, 1);

  // The next session finds no hole: one box, and no build loop.
  memhost::ToolSession t(host, module, kServer);
  // The list holds the messages of both sessions, so a single entry also shows that the first
  // session stayed silent.
  EXPECT_EQ(Errors(), std::vector<std::string>{"No more holes!"});
  EXPECT_FALSE(host.HasNote("build loop"));
  t.End(1);
}

// Memory refused at any one request of a build, through every step from the layer's snapshot to
// the cap: the scene stays as it was and the user hears that memory ran out, once. A flat rim is
// capped with one polygon, a bent one through the ear search. Nothing refused, the hole is capped.
TEST_F(CapHoleTool, RefusedMemoryKeepsTheSceneAndSaysSo) {
  for (double lift : {0.0, 0.4}) {
    SCOPED_TRACE(lift);
    const long runs = EachToolBuildRefused(
        host, module, kServer,
        [&] {
          // A unit cube without its top, outward; corner (1, 1, 1) raised by lift.
          std::vector<Id> p;
          for (int i = 0; i < 8; ++i) p.push_back(host.AddPoint(i & 1, i >> 1 & 1, (i >> 2) + (i == 7 ? lift : 0)));
          for (const std::array<int, 4>& f : {std::array<int, 4>{0, 2, 3, 1}, {0, 1, 5, 4}, {1, 3, 7, 5},
                                               {3, 2, 6, 7}, {2, 0, 4, 6}})
            host.AddPolygon(HS_FACE, {p[f[0]], p[f[1]], p[f[2]], p[f[3]]}, "Side");
        },
        [](memhost::ToolSession& t) { t.Pump(); });
    // Guards against an empty pass: if the builds asked for hardly any memory, the checks on
    // refusal would have had nothing to test.
    EXPECT_GT(runs, 20);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_GT(host.LivePolygons().size(), 5u) << "the whole run caps the hole";
  }
  // Its own record refused as it starts, the tool does not start, and says so.
  int started = -1, refusedStarts = 0;
  host.messages.clear();
  const CountedArrayGrowth counted;
  EachBufferRefused(
      [&] {
        // The last argument leaves out the first build, so the refusals fall on the start of the
        // tool alone.
        memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
        started = t.activateResult;
      },
      [&](long) {
        if (started != 0) {
          ++refusedStarts;
          EXPECT_EQ(Errors(), std::vector<std::string>{BuildGate::MSG_MEMORY});
        }
        // Messages are cleared after each run, so the check above sees the box of its own run and
        // no earlier one.
        host.messages.clear();
      });
  // Exactly one of the refused requests stops the start. The run made last has to start normally,
  // which is what started then holds.
  EXPECT_EQ(refusedStarts, 1);
  EXPECT_EQ(started, 0);
}

// The divergence-theorem volume of triangles over the given positions, each turned to face +z.
double CapVolume(const std::vector<V3>& p, const std::vector<std::array<int, 3>>& tris) {
  double v = 0;
  for (const auto& t : tris) {
    V3 n = V3::CrossRight(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]);
    if (n.z < 0) n = -n;
    v += p[t[0]].Dot(n) / 6;
  }
  return v;
}

// Keeps the heights between 3.8 and 4.2 and gives neighbouring rim points different ones, so the
// rim is not flat.
double Lift(int k) { return 4 + 0.2 * std::sin(1.3 * k + 0.5); }

TEST_F(CapHoleTool, TheBentCapTriangulatesLikeCgal) {
  GridBox box;
  box.Make(host, Lift);
  std::vector<V3> rim;
  for (Id id : box.rim) rim.push_back(PosOf(host, id));
  std::set<Id> rimIds(box.rim.begin(), box.rim.end());
  auto capPolygons = [&] {
    std::vector<const memhost::Polygon*> r;
    for (const memhost::Polygon* p : host.LivePolygons()) {
      // The box's own quads have at most two corners on the rim, so a polygon with all its points
      // there can only belong to the cap.
      bool all = !p->removed;
      for (Id id : p->points) all = all && rimIds.count(id);
      if (all) r.push_back(p);
    }
    return r;
  };
  {
    memhost::ToolSession t(host, module, kServer);
    memhost::XPanel* panel = t.Panel();
    ASSERT_NE(panel, nullptr);
    // "PLANAR" with no tolerance: one polygon per facet.
    panel->SetFloat(kNonPlanar, 0);
    std::vector<const memhost::Polygon*> planar = capPolygons();
    // A rim of eight points without inner points takes 8 - 2 = 6 triangles, the number also
    // expected of CGAL below.
    EXPECT_EQ(planar.size(), 6u);
    for (const memhost::Polygon* p : planar) EXPECT_EQ(p->points.size(), 3u);
    panel->SetInt(kPolType, 0);
    EXPECT_EQ(capPolygons().size(), 6u);
    t.End(1);
  }
  const MeshFigures f = Figures(host, V3(2, 2, 2));
  EXPECT_TRUE(f.closed);
  EXPECT_TRUE(f.outward);
  double capOurs = 0;
  std::vector<std::array<int, 3>> ours;
  for (const memhost::Polygon* p : capPolygons()) {
    std::array<int, 3> tri;
    // Turns point ids into rim positions, the form in which CGAL returns its triangles. The search
    // cannot miss, because capPolygons lets rim points through and no others.
    for (int k = 0; k < 3; ++k) tri[k] = int(std::find(box.rim.begin(), box.rim.end(), p->points[k]) - box.rim.begin());
    ours.push_back(tri);
  }
  capOurs = CapVolume(rim, ours);
  std::vector<std::array<double, 3>> line;
  for (const V3& p : rim) line.push_back({p.x, p.y, p.z});
  const std::vector<std::array<int, 3>> cgal = caphole_ref::CgalHoleCap(line);
  ASSERT_EQ(cgal.size(), 6u);
  // Takes the tool's cap out of the box's volume and puts CGAL's in its place; the remaining faces
  // are the same in both.
  const double withCgal = f.volume - capOurs + CapVolume(rim, cgal);
  double lo = 1e9, hi = -1e9;
  for (const V3& p : rim) lo = std::min(lo, p.z), hi = std::max(hi, p.z);
  EXPECT_GT(f.volume, 0);
  EXPECT_GT(withCgal, 0);
  // Both caps span the same rim, which covers 2 x 2 = 4 seen from above, and neither leaves the
  // height range of its points. Their volumes can therefore differ by no more than 4 times that
  // range, at most 4 x 0.4 = 1.6, even if they choose different diagonals.
  EXPECT_LE(std::fabs(f.volume - withCgal), 4 * (hi - lo));
}

// A box of side 2 on eight shared points without its top face: one square hole of longest edge 2.
std::vector<Id> OpenBox(memhost::Host& h) {
  std::vector<Id> p;
  // The bits of k give x, y and z, so points 4 to 7 form the open rim at z = 2. The box has five
  // quads, and a cap makes the sixth.
  for (int k = 0; k < 8; ++k) p.push_back(h.AddPoint(k & 1 ? 2 : 0, k & 2 ? 2 : 0, k & 4 ? 2 : 0));
  auto q = [&](int a, int b, int c, int d) { h.AddPolygon(HS_FACE, {p[a], p[b], p[c], p[d]}); };
  q(0, 2, 3, 1), q(0, 1, 5, 4), q(1, 3, 7, 5), q(3, 2, 6, 7), q(2, 0, 4, 6);
  return p;
}

// Maps each path to its contents, so two results are equal only if no file was added, removed or
// changed between them.
std::map<std::string, std::string> HomeBytes(const std::string& home) {
  std::map<std::string, std::string> r;
  for (auto& e : std::filesystem::recursive_directory_iterator(home))
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      r[e.path().string()] = ss.str();
    }
  return r;
}

std::string DrawText(memhost::ToolSession& t) {
  memhost::WireRecorder rec(t.view);
  t.funcs.draw(t.record.instance, &rec.access);
  // The stream's default of six significant digits rounds the coordinates, which is why two thirds
  // past 2 is expected as 2.66667.
  std::ostringstream o;
  for (const memhost::WireCall& c : rec.calls) {
    o << c.fn;
    if (c.fn == "circle")
      o << " r" << c.radius << " " << c.mode;
    else
      o << " " << c.pos[0] << " " << c.pos[1] << " " << c.pos[2] << " " << c.mode;
    o << "\n";
  }
  return o.str();
}

struct SessionCase {
  const char* name;
  std::function<void(memhost::Host&, memhost::Module&)> run;
};

TEST(CapHoleToolSession, ClicksPanelAndDrawing) {
  memhost::Module module;
  ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
  auto errors = [](memhost::Host& h) {
    std::vector<std::string> r;
    for (const auto& m : h.messages)
      if (m.kind == "error") r.push_back(m.line1.value_or("") + (m.line2 ? "|" + *m.line2 : ""));
    return r;
  };
  auto faces = [](memhost::Host& h, size_t n) {
    int c = 0;
    for (const memhost::Polygon* p : h.LivePolygons()) c += p->points.size() == n;
    return c;
  };
  const double z[3] = {0, 0, 0};
  const std::vector<SessionCase> cases = {
      {"two foreground layers: one box, and the tool still caps",
       [&](memhost::Host& h, memhost::Module& m) {
         h.SetLayers(2, {1, 2});
         OpenBox(h);
         memhost::ToolSession t(h, m, kServer);
         EXPECT_EQ(errors(h), std::vector<std::string>{"Select only one foreground layer!"});
         t.End(1);
         EXPECT_EQ(faces(h, 4), 6);
       }},
      {"an alternate click keeps the cap and caps the next hole, or says none is left once",
       [&](memhost::Host& h, memhost::Module& m) {
         OpenBox(h);
         memhost::ToolSession t(h, m, kServer);
         // Noted before the click, so that tests[before] is the first code recorded after it.
         const size_t before = t.tests.size();
         t.Down(z, HS_TOOLF_ALT);
         ASSERT_GT(t.tests.size(), before);
         EXPECT_EQ(t.tests[before], 4);
         EXPECT_EQ(errors(h), std::vector<std::string>{"No more holes!"});
         t.End(1);
         EXPECT_EQ(faces(h, 4), 6);
         EXPECT_FALSE(h.HasNote("build loop"));
       }},
      {"event 0 makes the tool passive, a click active again",
       [&](memhost::Host& h, memhost::Module& m) {
         OpenBox(h);
         memhost::ToolSession t(h, m, kServer);
         memhost::XPanel* panel = t.Panel();
         t.Event(0);
         // Read after the event, so that the one extra build expected below belongs to the click.
         const int builds = t.builds;
         EXPECT_EQ(panel->GetString(kHolePnts), " ");
         EXPECT_EQ(DrawText(t), "");
         t.Down(z);
         EXPECT_EQ(t.builds, builds + 1);
         EXPECT_EQ(panel->GetString(kHolePnts), "4");
         t.End(0);
       }},
      {"distances: relative from the longest edge; absolute before any hole leaves relative finite",
       [&](memhost::Host& h, memhost::Module& m) {
         {
           OpenBox(h);
           memhost::ToolSession t(h, m, kServer);
           memhost::XPanel* panel = t.Panel();
           panel->SetFloat(kRelDist, 0.5);
           // The longest edge of the box's hole is 2, so a relative distance of 0.5 is 1 in
           // absolute terms.
           EXPECT_EQ(panel->GetFloat(kAbsDist), 1.0);
           t.End(0);
         }
         memhost::Host empty;
         empty.SetLayers(1, {1});
         memhost::ToolSession t(empty, m, kServer);
         memhost::XPanel* panel = t.Panel();
         // Without a hole there is no longest edge to divide by, and the relative distance must
         // still not become infinite or NaN.
         panel->SetFloat(kAbsDist, 0.3);
         ASSERT_TRUE(panel->GetFloat(kRelDist).has_value());
         EXPECT_TRUE(std::isfinite(*panel->GetFloat(kRelDist)));
         t.End(0);
       }},
      {"Auto Surface alone leaves the options file; another setting saves it",
       [&](memhost::Host& h, memhost::Module& m) {
         OpenBox(h);
         memhost::ToolSession t(h, m, kServer);
         memhost::XPanel* panel = t.Panel();
         // This first change writes the options file, so the copy taken next is a real baseline
         // for the two comparisons.
         panel->SetFloat(kMaxAngle, 2.0);
         const auto saved = HomeBytes(h.home);
         panel->SetInt(kAutoSurf, 0);
         EXPECT_EQ(HomeBytes(h.home), saved);
         panel->SetInt(kMerge, 0);
         EXPECT_NE(HomeBytes(h.home), saved);
         t.End(0);
       }},
      {"a chosen surface name over 255 characters is cut for the cap",
       [&](memhost::Host& h, memhost::Module& m) {
         const std::string longName(300, 'S');
         h.AddSurface(longName.c_str());
         OpenBox(h);
         memhost::ToolSession t(h, m, kServer);
         memhost::XPanel* panel = t.Panel();
         // Has to be off, or the surface picked from the popup would not be the one the cap gets.
         panel->SetInt(kAutoSurf, 0);
         const std::vector<std::string> names = panel->Popup(kSurface);
         const int at = int(std::find(names.begin(), names.end(), longName) - names.begin());
         ASSERT_LT(at, int(names.size()));
         panel->SetInt(kSurface, at);
         t.End(1);
         int caps = 0;
         for (const memhost::Polygon* p : h.LivePolygons())
           caps += p->points.size() == 4 && p->surface && std::string(p->surface) == std::string(255, 'S');
         EXPECT_EQ(caps, 1);
       }},
      {"the counts: blank while passive, 0 before any merge",
       [&](memhost::Host& h, memhost::Module& m) {
         OpenBox(h);
         // With false the session makes no first build, so the panel can be read before any merge.
         // Pump then brings the build about.
         memhost::ToolSession t(h, m, kServer, HS_TOOL_VERSION, false);
         memhost::XPanel* panel = t.Panel();
         for (unsigned long id : {kHolePnts, kLoops, kLoopPnts, kOpenCount}) EXPECT_EQ(panel->GetString(id), "0");
         t.Pump();
         EXPECT_EQ(panel->GetString(kLoops), "1");
         EXPECT_EQ(panel->GetString(kLoopPnts), "4");
         t.Event(0);
         for (unsigned long id : {kHolePnts, kLoops, kLoopPnts, kOpenCount}) EXPECT_EQ(panel->GetString(id), " ");
         t.End(0);
       }},
      {"Default Settings restores and saves the nine settings and clears the distances",
       [&](memhost::Host& h, memhost::Module& m) {
         OpenBox(h);
         memhost::ToolSession t(h, m, kServer);
         memhost::XPanel* panel = t.Panel();
         // These settings are moved off their defaults first, so the button has something to
         // restore.
         panel->SetInt(kMerge, 0);
         panel->SetFloat(kMaxAngle, 1.0);
         panel->SetInt(kPolType, 0);
         panel->SetFloat(kNonPlanar, 0.5);
         panel->SetFloat(kTime, 9);
         panel->SetInt(kAutoSurf, 0);
         panel->SetFloat(kRelDist, 0.25);
         panel->Button(kDefault);
         EXPECT_EQ(panel->GetFloat(kRelDist), 0.0);
         EXPECT_EQ(panel->GetFloat(kAbsDist), 0.0);
         // Reads the options back from where they were saved. The comparison therefore proves that
         // the defaults were written, not just set in memory.
         LoadOptions(options, g_opt);
         const OPTIONS& o = *options.object;
         EXPECT_EQ(std::vector<double>({double(o.i500), double(o.i504), double(o.i508), double(o.i512), o.d520,
                                        double(o.i528), o.d536, o.d544, double(o.i552)}),
                   std::vector<double>({1, 0, 1, 0, 2.5307274153917776, 1, 0.08726646259971647, 5.0, 1}));
         t.End(0);
       }},
      {"the drawing of a four-point hole, its loop and the normals",
       [&](memhost::Host& h, memhost::Module& m) {
         OpenBox(h);
         memhost::ToolSession t(h, m, kServer);
         // The hole as walked, in the side faces' direction; the loop the other way round; each
         // loop edge's outward side normal, a third of the longest edge long.
         const std::string want =
             "moveTo 2 2 2 1\nlineTo 2 0 2 0\ncircle r0.2 101\nlineTo 0 0 2 0\ncircle r0.2 101\n"
             "lineTo 0 2 2 0\ncircle r0.2 101\nlineTo 2 2 2 0\ncircle r0.2 101\n"
             "moveTo 0 0 2 0\nlineTo 2 0 2 0\ncircle r0.2 101\nlineTo 2 2 2 0\ncircle r0.2 101\n"
             "lineTo 0 2 2 0\ncircle r0.2 101\nlineTo 0 0 2 0\ncircle r0.2 101\n"
             "moveTo 2 1 2 0\nlineTo 2.66667 1 2 0\ncircle r0.1 101\n"
             "moveTo 1 2 2 0\nlineTo 1 2.66667 2 0\ncircle r0.1 101\n"
             "moveTo 0 1 2 0\nlineTo -0.666667 1 2 0\ncircle r0.1 101\n"
             "moveTo 1 0 2 0\nlineTo 1 -0.666667 2 0\ncircle r0.1 101\n";
         EXPECT_EQ(DrawText(t), want);
         t.End(0);
       }},
  };
  for (const SessionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a host of its own, so messages, polygons and saved options do not carry over;
    // the linked module is shared.
    memhost::Host host;
    host.SetLayers(1, {1});
    c.run(host, module);
    EXPECT_EQ(host.Failures(), "");
  }
}

}  // namespace cap_hole_tool_test
