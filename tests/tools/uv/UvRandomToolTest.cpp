// The Uv Random tool server driven by the stand-in host with the random seam seeded by the test:
// the values each piece of faces receives against a replay of the same draws, the pieces without
// the current map, shared values, the scale's floor, the panel and the events.
#include "tools/uv/UvRandomTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "tests/support/CountingRandom.h"
#include "tools/framework/LwTool.h"
#include "tools/uv/UVOpt.h"

namespace uv_random_tool_test {

// C linkage makes this name the module's global descriptor even though it is declared inside a
// namespace.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

constexpr const char* kServer = "MENU_KELBO2018_UvRandom";
// The ids are consecutive and in panel order; the panel test relies on that when it reaches a
// control as kPosU + i.
enum : unsigned long { kPosU = 0x8000, kPosV = 0x8001, kRotate = 0x8002, kScale = 0x8003 };

using UV = std::array<double, 2>;

// The change of one piece replayed from four draws.
struct Change {
  // Offsets are in UV units, the angle is in radians, and scale is a factor where 1 keeps the
  // size.
  double du, dv, angle, scale;
  // The order is fixed: offset first, then rotation about the UV origin (not the piece's centre),
  // then scale. With du 0.5, dv 0, angle 0 and scale 2, the point (0.1, 0.2) becomes (0.6, 0.2)
  // and then (1.2, 0.4).
  UV Apply(UV p) const {
    const double u = p[0] + du, v = p[1] + dv;
    const double c = std::cos(angle), s = std::sin(angle);
    return {(u * c - v * s) * scale, (v * c + u * s) * scale};
  }
};

// Takes its four draws in the order U, V, rotation, scale, and takes them even when a range is 0,
// so the next piece starts at the right place in the sequence. A draw r becomes 2 * range * r -
// range: with posU 0.5, r = 0.25 gives -0.25. The scale is centred on 1 and floored at 0: range 3
// and r = 0.25 give 1.5 - 3 + 1 = -0.5, hence 0.
Change Draw(CountingRandom::Replay& r, double posU, double posV, double rot, double scale) {
  Change c;
  c.du = 2 * posU * r.Next() - posU;
  c.dv = 2 * posV * r.Next() - posV;
  c.angle = 2 * rot * r.Next() - rot;
  c.scale = std::max(0.0, 2 * scale * r.Next() - scale + 1);
  return c;
}

// Three pieces of selected faces: A, two quads sharing an edge, with UVs on their points; B, a
// quad without UVs in the current map; C, a quad with UVs. Each point's UV is (x / 2 + 0.1,
// z / 2 + 0.2).
class UvRandomServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  int tex = -1;
  std::vector<st_GCorePolygon*> pols;  // A1, A2, B, C

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    host.AddSurface("S1");
    tex = host.AddVMap(LW_TXUV, "tex", 2);
    host.textureMap = "tex";
    auto pnt = [&](double x, double z, bool uv) {
      st_GCoreVertex* v = host.AddPoint(x, 0, z);
      // Stored as floats; Seeded repeats the same narrowing so that both sides start from
      // identical values.
      if (uv) host.SetValue(v, tex, {float(x / 2 + 0.1), float(z / 2 + 0.2)});
      return v;
    };
    std::vector<st_GCoreVertex*> a;
    // Points are made z first within x, so a[2 * x + z] is the point at (x, z). The quad 0, 2, 3,
    // 1 therefore runs round its outline, and the second quad shares the edge a[2], a[3].
    for (double x : {0.0, 1.0, 2.0})
      for (double z : {0.0, 1.0}) a.push_back(pnt(x, z, true));
    Face({a[0], a[2], a[3], a[1]});
    Face({a[2], a[4], a[5], a[3]});
    Face({pnt(5, 0, false), pnt(6, 0, false), pnt(6, 1, false), pnt(5, 1, false)});
    Face({pnt(10, 0, true), pnt(11, 0, true), pnt(11, 1, true), pnt(10, 1, true)});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  // Each face is selected as it is added, and the order of the calls fixes the indices in pols
  // that the tests use.
  void Face(const std::vector<st_GCoreVertex*>& p) {
    pols.push_back(host.AddPolygon(LW_FACE, p, "S1"));
    host.SelectPolygon(pols.back(), true);
  }
  // The seeded UV of a point.
  UV Seeded(st_GCoreVertex* v) {
    const memhost::Point* p = host.PointOf(v);
    return {float(p->pos[0] / 2 + 0.1), float(p->pos[2] / 2 + 0.2)};
  }
  // The UV a polygon's corner has now: its own value in the polygon, else the point's.
  UV Now(st_GCorePolygon* id, int k) {
    const memhost::Polygon* pol = host.PolygonOf(id);
    st_GCoreVertex* v = pol->points[size_t(k)];
    // A polygon's own values are keyed by map and point together, so one point can carry different
    // UVs in two polygons.
    auto it = host.object().Values(*pol).find({tex, v});
    if (it != host.object().Values(*pol).end()) return {it->second[0], it->second[1]};
    // at() throws when the point has no value in the map, so Now must not be asked about a corner
    // of B.
    const std::vector<float>& own = host.object().Values(*host.PointOf(v)).at(tex);
    return {own[0], own[1]};
  }
  // Sets the ranges through the panel with the seam reseeded before the last change, then keeps
  // the build.
  void Run(memhost::ToolSession& t, unsigned seed, double posU, double posV, double rot, double scale) {
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->SetFloat(kPosU, posU), 2);
    ASSERT_EQ(p->SetFloat(kPosV, posV), 2);
    ASSERT_EQ(p->SetFloat(kRotate, rot), 2);
    // Reseeding here puts the last build at the start of the seed's sequence, which is where
    // Replay(seed) starts too. Whatever the earlier changes drew no longer matters.
    RandomSeed(seed);
    ASSERT_EQ(p->SetFloat(kScale, scale), 2);
    t.End(1);
  }
};

TEST_F(UvRandomServer, EachPieceWithTheMapMovesByItsOwnDraws) {
  const struct {
    const char* what;
    double posU, posV, rot, scale;
  } table[] = {
      {"offset U only", 0.5, 0, 0, 0},
      {"scale only", 0, 0, 0, 0.2},
      {"everything", 0.3, 0.7, 2.0, 0.4},
      {"negative ranges", -0.3, -0.2, -1.0, -0.1},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    const unsigned seed = 7;
    // Deliberately not the seed of the replay: the values can match only through the reseeding in
    // Run.
    SeededSeam seam(1);
    {
      memhost::ToolSession t(host, module, kServer);
      ASSERT_EQ(t.activateResult, 0);
      Run(t, seed, row.posU, row.posV, row.rot, row.scale);
    }
    // A counts as one piece although it has two quads, so A and C take 4 draws each and B takes
    // none.
    EXPECT_EQ(CountingRandom::draws, 8) << "four draws for each piece carrying the map";
    CountingRandom::Replay replay(seed);
    // The replay must follow the order of the pieces: A takes the first four draws and C the next
    // four.
    const Change a = Draw(replay, row.posU, row.posV, row.rot, row.scale);
    const Change c = Draw(replay, row.posU, row.posV, row.rot, row.scale);
    for (int q : {0, 1})
      for (int k = 0; k < 4; ++k) {
        // Both quads of A are held to the same change, so the shared edge stays together.
        const UV want = a.Apply(Seeded(host.PolygonOf(pols[size_t(q)])->points[size_t(k)]));
        const UV got = Now(pols[size_t(q)], k);
        EXPECT_NEAR(got[0], want[0], 1e-5) << "A" << q << " corner " << k;
        EXPECT_NEAR(got[1], want[1], 1e-5) << "A" << q << " corner " << k;
      }
    for (int k = 0; k < 4; ++k) {
      const UV want = c.Apply(Seeded(host.PolygonOf(pols[3])->points[size_t(k)]));
      EXPECT_NEAR(Now(pols[3], k)[0], want[0], 1e-5) << "C corner " << k;
      EXPECT_NEAR(Now(pols[3], k)[1], want[1], 1e-5) << "C corner " << k;
    }
    // Range 0 for V, rotation and scale means dv 0, angle 0 and factor 1, so V has to come through
    // unchanged.
    if (row.posU == 0.5) {
      EXPECT_LE(std::fabs(a.du), 0.5);
      EXPECT_NE(a.du, c.du) << "independent pieces";
      EXPECT_NEAR(Now(pols[0], 0)[1], Seeded(host.PolygonOf(pols[0])->points[0])[1], 1e-6) << "V kept";
    }
    if (row.scale == 0.2) {
      EXPECT_GE(a.scale, 0.8);
      EXPECT_LE(a.scale, 1.2);
    }
    const memhost::Polygon* b = host.PolygonOf(pols[2]);
    for (st_GCoreVertex* v : b->points) EXPECT_EQ(host.object().Values(*b).count({tex, v}), 0u) << "B has no UV and gets none";
    // Undoes every step, so the next row starts from the seeded UVs instead of ones already moved.
    while (host.Undo()) {
    }
  }
}

TEST_F(UvRandomServer, AScaleBelowZeroCollapsesThePieceOntoTheOrigin) {
  // A seed whose first piece draws a scale factor 6 r - 2 below 0.
  unsigned seed = 1;
  for (;; ++seed) {
    CountingRandom::Replay r(seed);
    // Draw floors the factor, so any r below 1/3 shows up as exactly 0. The zero offset and
    // rotation ranges still use up their draws, so the scale draw is the same one that Run's build
    // gets.
    if (Draw(r, 0, 0, 0, 3).scale == 0) break;
  }
  SeededSeam seam(1);
  {
    memhost::ToolSession t(host, module, kServer);
    Run(t, seed, 0.2, 0.2, 1, 3);
  }
  for (int q : {0, 1})
    for (int k = 0; k < 4; ++k) {
      // Multiplying by a factor of 0 gives exactly 0, so no tolerance is needed. Only A is
      // checked, because the seed was chosen for the first piece.
      EXPECT_EQ(Now(pols[size_t(q)], k)[0], 0);
      EXPECT_EQ(Now(pols[size_t(q)], k)[1], 0);
    }
}

TEST_F(UvRandomServer, WithoutTheCurrentMapNothingIsWrittenOrDrawn) {
  // No map of this name was added, so no piece carries the current map.
  host.textureMap = "other";
  SeededSeam seam(3);
  {
    memhost::ToolSession t(host, module, kServer);
    Run(t, 3, 0.5, 0.5, 1, 0.5);
  }
  EXPECT_EQ(CountingRandom::draws, 0);
  for (int q : {0, 1, 3}) EXPECT_TRUE(host.object().Values(*host.PolygonOf(pols[size_t(q)])).empty());
}

TEST_F(UvRandomServer, SlotsPanelAndEvents) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  auto& d = *static_cast<st_UvRandData*>(t.record.instance);
  EXPECT_EQ(t.record.test(&d), 1) << "a build at once";
  EXPECT_EQ(t.funcs.down(&d, &t.lastEvent), 0);
  EXPECT_EQ(d.test, 1) << "a press sets nothing";
  EXPECT_EQ(t.funcs.adjust(&d, &t.lastEvent, 5), 5);
  EXPECT_EQ(t.funcs.count(&d, &t.lastEvent), 0);
  EXPECT_EQ(t.funcs.help(&d, &t.lastEvent), nullptr);
  EXPECT_EQ(t.funcs.start, nullptr);

  // The codes 0 to 3 ask for a build and a redraw; 4 and -1 lie just outside on either side and
  // must change nothing. Both flags are cleared first so that each code is judged alone.
  for (int code : {0, 3, 4, -1}) {
    d.test = d.redraw = 0;
    t.funcs.event(&d, code);
    EXPECT_EQ(d.test, code >= 0 && code <= 3 ? 1 : 0) << code;
    EXPECT_EQ(t.funcs.dirty(&d), code >= 0 && code <= 3 ? 3 : 0) << code;
  }

  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  std::vector<unsigned long> ids;
  for (const auto& c : p->controls) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<unsigned long>{kPosU, kPosV, kRotate, kScale}));
  const double values[] = {0.25, -0.5, 1.5, 0.75};
  for (int i = 0; i < 4; ++i) {
    // The old files are removed so that the two counted below must come from this one change.
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file()) std::filesystem::remove(e.path());
    d.test = d.redraw = 0;
    ASSERT_EQ(p->SetFloat(kPosU + unsigned(i), values[i]), 2);
    EXPECT_EQ(d.test, 1);
    EXPECT_EQ(d.redraw, 1);
    int files = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home)) files += e.is_regular_file();
    EXPECT_EQ(files, 2) << "both options files rewritten";
    // The option index follows the control order. The four values are exact in binary, so they can
    // be compared for equality.
    EXPECT_EQ(static_cast<DblCell*>(RandUVOptTag(i)->value.object)->value, values[i]);
    EXPECT_EQ(p->GetFloat(kPosU + unsigned(i)), values[i]);
  }
  // The first id past the last control: reading it gives null and setting it gives 0.
  EXPECT_EQ(GetSpray(&d, 0x8004), nullptr);
  EXPECT_EQ(SetSpray(&d, 0x8004, nullptr), 0);
  t.End(0);
}

}  // namespace

}  // namespace uv_random_tool_test
