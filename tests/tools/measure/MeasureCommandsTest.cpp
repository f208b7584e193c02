// The area-and-volume and polygon-fixing commands in the stand-in host.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "hostsdk/globals.h"
#include "hostsdk/ids.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "mesh/ops/MeshRepair.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace measure_commands_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = std::array<double, 3>;

constexpr const char* AREA_VOLUME = "MENU_KELBO2018_AreaVolume";
constexpr const char* FIX_POLYGONS = "MENU_KELBO2018_FixPolygons";

// Faces over indexed points; Orient turns each face so that its Newell normal points away from
// the centre (the solids here are convex around it, or unions of such).
struct Solid {
  std::vector<V3> points;
  std::vector<std::vector<int>> faces;

  void Orient(const V3& centre, const std::vector<int>& face) {
    double n[3] = {0, 0, 0}, c[3] = {0, 0, 0};
    for (size_t k = 0; k < face.size(); ++k) {
      const V3& a = points[size_t(face[k])];
      const V3& b = points[size_t(face[(k + 1) % face.size()])];
      n[0] += (a[1] - b[1]) * (a[2] + b[2]);
      n[1] += (a[2] - b[2]) * (a[0] + b[0]);
      n[2] += (a[0] - b[0]) * (a[1] + b[1]);
      for (int i = 0; i < 3; ++i) c[i] += a[size_t(i)] / double(face.size());
    }
    std::vector<int> f = face;
    if (n[0] * (c[0] - centre[0]) + n[1] * (c[1] - centre[1]) + n[2] * (c[2] - centre[2]) < 0)
      std::reverse(f.begin(), f.end());
    faces.push_back(f);
  }
  int Add(const V3& p) {
    points.push_back(p);
    return int(points.size()) - 1;
  }
  void Box(const V3& o, const V3& size) {
    // A corner on an existing point shares it: cubes touching at a corner are one part.
    int corner[8];
    for (int i = 0; i < 8; ++i) {
      const V3 p = {o[0] + (i & 1 ? size[0] : 0), o[1] + (i & 2 ? size[1] : 0), o[2] + (i & 4 ? size[2] : 0)};
      const auto at = std::find(points.begin(), points.end(), p);
      corner[i] = at != points.end() ? int(at - points.begin()) : Add(p);
    }
    const V3 c = {o[0] + size[0] / 2, o[1] + size[1] / 2, o[2] + size[2] / 2};
    for (auto f : std::vector<std::vector<int>>{{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
      for (int& i : f) i = corner[i];
      Orient(c, f);
    }
  }
  void Flip() {
    for (auto& f : faces) std::reverse(f.begin(), f.end());
  }
};

Solid Cube(double edge = 1, const V3& at = {0, 0, 0}) {
  Solid s;
  s.Box(at, {edge, edge, edge});
  return s;
}

Solid Prism(int n, double r, double h) {
  Solid s;
  for (int z = 0; z < 2; ++z)
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      s.Add({r * std::cos(a), r * std::sin(a), z * h});
    }
  const V3 c = {0, 0, h / 2};
  std::vector<int> bottom, top;
  for (int i = 0; i < n; ++i) bottom.push_back(i), top.push_back(n + i);
  s.Orient(c, bottom);
  s.Orient(c, top);
  for (int i = 0; i < n; ++i) s.Orient(c, {i, (i + 1) % n, n + (i + 1) % n, n + i});
  return s;
}

// Meridians n, bands m: rings at the polar angles pi j / m, the poles as triangle fans.
Solid Sphere(int n, int m) {
  Solid s;
  const int north = s.Add({0, 0, 1});
  for (int j = 1; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      const double phi = std::numbers::pi * j / m, a = 2 * std::numbers::pi * i / n;
      s.Add({std::sin(phi) * std::cos(a), std::sin(phi) * std::sin(a), std::cos(phi)});
    }
  const int south = s.Add({0, 0, -1});
  auto ring = [&](int j, int i) { return 1 + (j - 1) * n + (i % n); };
  for (int i = 0; i < n; ++i) {
    s.Orient({0, 0, 0}, {north, ring(1, i), ring(1, i + 1)});
    s.Orient({0, 0, 0}, {south, ring(m - 1, i + 1), ring(m - 1, i)});
    for (int j = 1; j + 1 < m; ++j) s.Orient({0, 0, 0}, {ring(j, i), ring(j, i + 1), ring(j + 1, i + 1), ring(j + 1, i)});
  }
  return s;
}

class MeasureCommands : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // The solid's faces on the primary layer, each selected unless skipped.
  std::vector<st_GCorePolygon*> Seed(const Solid& s, int skip = -1, bool selected = true) {
    std::vector<st_GCoreVertex*> ids;
    for (const V3& p : s.points) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
    std::vector<st_GCorePolygon*> pols;
    for (size_t f = 0; f < s.faces.size(); ++f) {
      if (int(f) == skip) continue;
      std::vector<st_GCoreVertex*> corners;
      for (int i : s.faces[f]) corners.push_back(ids[size_t(i)]);
      pols.push_back(host.AddPolygon(HS_FACE, corners));
      host.SelectPolygon(pols.back(), selected);
    }
    return pols;
  }
  st_GCorePolygon* Face(const std::vector<V3>& corners, bool selected = true) {
    std::vector<st_GCoreVertex*> ids;
    for (const V3& p : corners) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
    st_GCorePolygon* pol = host.AddPolygon(HS_FACE, ids);
    if (selected) host.SelectPolygon(pol, true);
    return pol;
  }
  // The options' "Digits", kept in the option files the next command loads.
  void SetDigits(int digits) {
    LoadOptions(options, g_opt);
    Tag* t = GlobalOpt::UnitsTag(UnitsData::TAG_DIGITS);
    ASSERT_NE(t, nullptr);
    *t->IntM() = digits;
    SaveOptions(options, g_opt);
  }
  // Edits ended by the done function (a second call would leave a failure note).
  int EndedEdits() const {
    int n = 0;
    for (auto& e : host.edits) n += e->finished ? 1 : 0;
    return n;
  }
};

TEST_F(MeasureCommands, AreaAndVolumeOfClosedFormSolids) {
  Solid inward = Cube();
  inward.Flip();
  Solid apart = Cube();
  apart.Box({3, 0, 0}, {2, 2, 2});
  Solid corner = Cube();
  corner.Box({1, 1, 1}, {1, 1, 1});
  const double nan = std::nan("");
  const struct {
    const char* name;
    Solid solid;
    int skip;  // face left out, -1 none
    bool selected;
    int digits;
    const char* area;  // the printed lines; null: parsed and compared with the numbers
    const char* volume;
    double areaValue, volumeValue;
  } table[] = {
      {"outward cube", Cube(), -1, true, 2, "6.00[m2]", "1.00[m3]", nan, nan},
      {"inward cube", inward, -1, true, 2, "6.00[m2]", "-1.00[m3]", nan, nan},
      {"open cube", Cube(), 2, true, 2, "5.00[m2]", "Volume Error!", nan, nan},
      {"box 1 x 2 x 3", [] { Solid s; s.Box({0, 0, 0}, {1, 2, 3}); return s; }(), -1, true, 2, "22.00[m2]", "6.00[m3]",
       nan, nan},
      {"prism", Prism(16, 1, 2), -1, true, 9, nullptr, nullptr, 18.608715526873645, 6.1229349178414365},
      {"sphere", Sphere(16, 8), -1, true, 9, nullptr, nullptr, 12.16668943855435, 3.926596389111272},
      {"cubes apart", apart, -1, true, 2, "30.00[m2]", "9.00[m3]", nan, nan},
      {"cubes at a corner", corner, -1, true, 2, "12.00[m2]", "2.00[m3]", nan, nan},
      {"nothing selected", Cube(), -1, false, 2, "0.00[nm2]", "0.00[nm3]", nan, nan},
  };
  int layer = 0;
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    ++layer;
    host.SetLayers(layer, {layer});
    host.messages.clear();
    const size_t edits = host.edits.size();
    const int ended = EndedEdits();
    SetDigits(row.digits);
    Seed(row.solid, row.skip, row.selected);
    const std::string before = host.Dump();
    EXPECT_EQ(host.RunCommand(module, AREA_VOLUME), 0);
    EXPECT_EQ(host.Dump(), before);
    EXPECT_EQ(host.edits.size(), edits + 1);
    EXPECT_EQ(EndedEdits(), ended + 1);
    ASSERT_EQ(host.messages.size(), 1u);
    const memhost::MessageRecord& m = host.messages[0];
    EXPECT_EQ(m.kind, "info");
    const std::string a = m.line1.value_or("?"), v = m.line2.value_or("?");
    if (row.area) {
      EXPECT_EQ(a, row.area);
      EXPECT_EQ(v, row.volume);
    } else {
      EXPECT_EQ(a.substr(a.find('[')), "[m2]");
      EXPECT_EQ(v.substr(v.find('[')), "[m3]");
      EXPECT_NEAR(std::strtod(a.c_str(), nullptr), row.areaValue, 1e-9 * row.areaValue);
      EXPECT_NEAR(std::strtod(v.c_str(), nullptr), row.volumeValue, 1e-9 * row.volumeValue);
    }
  }
  SetDigits(2);
}

TEST_F(MeasureCommands, TwoPointPolygonBesideACubeChangesNeitherSum) {
  Seed(Cube());
  Face({{5, 5, 5}, {6, 6, 6}});
  EXPECT_EQ(host.RunCommand(module, AREA_VOLUME), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].line1.value_or(""), "6.00[m2]");
  EXPECT_EQ(host.messages[0].line2.value_or(""), "1.00[m3]");
}

struct FixCounts {
  int counts[7];
};

TEST_F(MeasureCommands, FixPolygonsCountsAndRewritesPerKindOfProblem) {
  const struct {
    const char* name;
    std::vector<V3> corners;
    FixCounts counts;
    int rewrittenCorners;  // of the one polygon left; -1 removed, 0 the polygon untouched
  } table[] = {
      {"repeated point", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0, 1, 0, 0, 0}}, 3},
      {"two points", {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1, 0, 0, 0, 0}}, -1},
      {"collinear triangle", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 0, 0, 0, 0, 0, 1}}, -1},
      {"degenerate start", {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 0, 0}}, {{0, 0, 0, 0, 0, 1, 0}}, 4},
      {"clean quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 0, 0, 0, 0, 0}}, 0},
      {"one point", {{0, 0, 0}}, {{0, 0, 0, 0, 0, 0, 0}}, 0},
  };
  int layer = 0;
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    ++layer;
    host.SetLayers(layer, {layer});
    host.messages.clear();
    st_GCorePolygon* pol = Face(row.corners);
    EXPECT_EQ(host.RunCommand(module, FIX_POLYGONS), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    const memhost::MessageRecord& m = host.messages[0];
    EXPECT_EQ(m.kind, "info");
    EXPECT_FALSE(m.line2.has_value());
    const std::string text = m.line1.value_or("");
    int total = 0;
    for (int i = 0; i < 7; ++i) {
      total += row.counts.counts[i];
      const std::string line = std::string(kFixPolysLabels[i]) + " " + std::to_string(row.counts.counts[i]) + " \n";
      EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.rfind("Total result: " + std::to_string(total) + " problem(s) fixed\n", 0), 0u) << text;
    const auto live = host.LivePolygons(layer - 1);
    if (row.rewrittenCorners < 0) {
      EXPECT_TRUE(live.empty());
    } else {
      ASSERT_EQ(live.size(), 1u);
      EXPECT_EQ(live[0]->id == pol, row.rewrittenCorners == 0);
      if (row.rewrittenCorners > 0) {
        EXPECT_EQ(int(live[0]->points.size()), row.rewrittenCorners);
      }
    }
  }
}

TEST_F(MeasureCommands, FixPolygonsReportReadsAsShown) {
  Face({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(host.RunCommand(module, FIX_POLYGONS), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  const std::string dots(45, '.');
  EXPECT_EQ(host.messages[0].line1.value_or(""),
            "Total result: 1 problem(s) fixed\n" + dots +
                "\nRemove 0 point polygon: 0 \nRemove 1 point polygon: 0 \nRemove 2 point polygon: 0 \n"
                "Delete redundant points: 1 \nFix scratch polygon: 0 \nFix degenerate polygon: 0 \n"
                "Delete degenerate polygon: 0 \n" +
                dots);
}

TEST_F(MeasureCommands, FixPolygonsRefusesTwoForegroundLayers) {
  host.SetLayers(2, {1, 2});
  Face({{0, 0, 0}, {1, 0, 0}});
  const std::string before = host.Dump();
  EXPECT_EQ(host.RunCommand(module, FIX_POLYGONS), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, "error");
  EXPECT_EQ(host.messages[0].line1.value_or(""), "Select only one foreground layer!");
  EXPECT_FALSE(host.messages[0].line2.has_value());
  EXPECT_TRUE(host.edits.empty());
  EXPECT_EQ(host.Dump(), before);
}

// A rewritten quad and a deleted triangle, each sharing an edge with an unselected clean quad.
TEST_F(MeasureCommands, FixPolygonsKeepsTheNeighboursPoints) {
  std::vector<st_GCoreVertex*> q;
  for (V3 p : std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) q.push_back(host.AddPoint(p[0], p[1], p[2]));
  st_GCorePolygon* clean = host.AddPolygon(HS_FACE, q);
  st_GCoreVertex* r1 = host.AddPoint(2, 0, 0);
  st_GCoreVertex* r2 = host.AddPoint(2, 0, 0);
  st_GCorePolygon* quad = host.AddPolygon(HS_FACE, {q[1], r1, r2, q[2]});
  st_GCoreVertex* t = host.AddPoint(0, 2, 0);
  st_GCorePolygon* tri = host.AddPolygon(HS_FACE, {q[0], q[3], t});
  host.SelectPolygon(quad, true);
  host.SelectPolygon(tri, true);
  EXPECT_EQ(host.RunCommand(module, FIX_POLYGONS), 0);
  const auto live = host.LivePolygons(0);
  ASSERT_EQ(live.size(), 2u);
  const memhost::Polygon* kept = host.PolygonOf(clean);
  ASSERT_TRUE(kept && kept->alive);
  for (st_GCoreVertex* p : q) {
    const memhost::Point* pt = host.PointOf(p);
    EXPECT_TRUE(pt && pt->alive);
  }
  const memhost::Polygon* rewritten = live[0]->id == clean ? live[1] : live[0];
  const std::set<st_GCoreVertex*> allowed = {q[1], r1, r2, q[2]};
  EXPECT_EQ(rewritten->points.size(), 3u);
  for (st_GCoreVertex* p : rewritten->points) {
    EXPECT_TRUE(allowed.count(p)) << "a new point id";
    const memhost::Point* pt = host.PointOf(p);
    EXPECT_TRUE(pt && pt->alive);
  }
  const memhost::Point* gone = host.PointOf(t);
  EXPECT_TRUE(!gone || !gone->alive);
}

TEST_F(MeasureCommands, VersionsRefusedEditsAndMissingBoxes) {
  for (const char* name : {AREA_VOLUME, FIX_POLYGONS}) {
    SCOPED_TRACE(name);
    memhost::Host h;
    h.SetLayers(1, {1});
    std::vector<st_GCoreVertex*> ids;
    for (V3 p : std::vector<V3>{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) ids.push_back(h.AddPoint(p[0], p[1], p[2]));
    h.SelectPolygon(h.AddPolygon(HS_FACE, ids), true);
    const std::string before = h.Dump();

    EXPECT_EQ(h.RunCommand(module, name, 2), 1);
    EXPECT_TRUE(h.edits.empty());
    EXPECT_TRUE(h.messages.empty());

    h.refuseEdits = true;
    EXPECT_EQ(h.RunCommand(module, name), 0);
    EXPECT_TRUE(h.messages.empty());
    EXPECT_EQ(h.Dump(), before);
    h.refuseEdits = false;

    h.Disable(HS_GLOBAL_MESSAGE);
    EXPECT_EQ(h.RunCommand(module, name), 0);
    EXPECT_TRUE(h.messages.empty());
    ASSERT_EQ(h.edits.size(), 1u);
    EXPECT_TRUE(h.edits[0]->finished);
    EXPECT_EQ(h.Failures(), "");
  }
}

}  // namespace
}  // namespace measure_commands_test
