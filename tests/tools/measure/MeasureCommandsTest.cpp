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
#include "host/LwPol.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "mesh/ops/MeshRepair.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "mesh/Polys.h"
#include "support/LaidLoops.h"
#include "support/Solids.h"

namespace measure_commands_test {

// C linkage makes this declaration name the one module descriptor even inside a namespace; SetUp
// passes its address to the module.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

constexpr const char* AREA_VOLUME = "MENU_KELBO2018_AreaVolume";
constexpr const char* FIX_POLYGONS = "MENU_KELBO2018_FixPolygons";
constexpr const char* LENGTH = "MENU_KELBO2018_Length";

using solids::Cube;
using solids::Prism;
using solids::Solid;
using solids::Sphere;
using solids::V3;

// Fixture holding one module and one host per case. SetUp leaves a single layer in the foreground;
// a case that needs other layers calls SetLayers again before seeding.
class MeasureCommands : public ::testing::Test {
 public:  // the helpers are handed to the cases' tables
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    // A fatal failure here makes gtest skip the case's body, so no command runs on a module that
    // did not link.
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  // Notes the host gathered during the case, such as an edit ended twice, fail it here even when
  // the case's own checks passed.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  std::vector<st_GCorePolygon*> Seed(const Solid& s, int skip = -1, bool selected = true) {
    return solids::Seed(host, s, skip, selected);
  }
  st_GCorePolygon* Face(const std::vector<V3>& corners, bool selected = true) {
    return solids::Face(host, corners, selected);
  }
  // The options' "Digits" (and "System"), kept in the option files the next command loads.
  void SetDigits(int digits, int system = 0) {
    // Loading first means the save below writes back the stored options with just these two tags
    // changed.
    LoadOptions(options, g_opt);
    Tag* t = GlobalOpt::UnitsTag(UnitsData::TAG_DIGITS);
    Tag* u = GlobalOpt::UnitsTag(UnitsData::TAG_SYSTEM);
    // A fatal assertion in a helper returns from the helper alone; the calling case carries on.
    ASSERT_NE(t, nullptr);
    ASSERT_NE(u, nullptr);
    *t->IntM() = digits;
    *u->IntM() = system;
    SaveOptions(options, g_opt);
  }
  // A one-segment 'CUR2' curve over new points, its tags in the printable number code.
  st_GCorePolygon* Curve(const std::vector<V3>& pts, int degree, const std::vector<double>& knots,
                         const std::vector<double>& weights, bool selected = true) {
    std::vector<st_GCoreVertex*> ids;
    for (const V3& p : pts) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
    st_GCorePolygon* pol = host.AddPolygon(HS_CUR2, ids);
    LWChunkString nurb, knot, wght;
    // NURB receives the curve count 1 and then the number of points; NKNT receives the degree and
    // then the knots; NWGT has one weight per point. Callers must pass points + degree + 1 knots:
    // 2 + 1 + 1 = 4 for Line, 3 + 2 + 1 = 6 for the quarter circle, 4 + 3 + 1 = 8 for the cubic.
    nurb.AddUInt(1);
    nurb.AddUInt(unsigned(pts.size()));
    knot.AddUInt(unsigned(degree));
    for (double k : knots) knot.AddDouble(k);
    for (double w : weights) wght.AddDouble(w);
    host.SetTag(pol, NURB, nurb.Text());
    host.SetTag(pol, NKNT, knot.Text());
    host.SetTag(pol, NWGT, wght.Text());
    host.SelectPolygon(pol, selected);
    return pol;
  }
  // Degree 1 with equal weights gives the straight segment, so the expected length is just the
  // distance from a to b.
  st_GCorePolygon* Line(const V3& a, const V3& b, bool selected = true) {
    return Curve({a, b}, 1, {0, 0, 1, 1}, {1, 1}, selected);
  }
  // Edits ended by the done function (a second call would leave a failure note).
  int EndedEdits() const {
    int n = 0;
    for (auto& e : host.edits) n += e->finished ? 1 : 0;
    return n;
  }
};

// A cube of edge 2 whose bottom face and the side face beside it carry the midpoint of their
// shared edge, the bottom face listed from that point (a straight first corner).
Solid MidEdgeCube() {
  Solid s = Cube(2);
  // The corners are found by exact comparison, which works because the coordinates are small whole
  // numbers.
  const int a = int(std::find(s.points.begin(), s.points.end(), V3{0, 0, 0}) - s.points.begin());
  const int b = int(std::find(s.points.begin(), s.points.end(), V3{2, 0, 0}) - s.points.begin());
  const int mid = s.Add({1, 0, 0});
  for (auto& f : s.faces) {
    const size_t n = f.size();
    for (size_t k = 0; k < n; ++k) {
      // The two faces on this edge run along it in opposite directions, so both orders have to
      // match.
      const int p = f[k], q = f[(k + 1) % n];
      if (!((p == a && q == b) || (p == b && q == a))) continue;
      // Inserting after position k also serves the closing edge: with k = n - 1 the point goes to
      // the end, between the last corner and the first. The loop must then stop, since n and the
      // positions no longer fit the longer face.
      f.insert(f.begin() + long(k + 1), mid);
      const bool bottom = std::all_of(f.begin(), f.end(), [&](int i) { return s.points[size_t(i)][2] == 0; });
      // With the midpoint first, the corner there lies straight between (0,0,0) and (2,0,0), so a
      // normal taken from the first corner alone would be zero. The side face beside it keeps its
      // start, because it also has corners at z = 2.
      if (bottom) std::rotate(f.begin(), std::find(f.begin(), f.end(), mid), f.end());
      break;
    }
  }
  return s;
}

// Sums that can be worked out by hand are compared as printed text, the others as numbers. Area
// ignores the winding while volume carries its sign, so the flipped cube gives 6 and -1. The prism
// over a regular 16-gon of radius 1 and height 2 has base area 8 * sin(22.5 degrees) = 3.0615,
// hence volume 6.1229.
TEST_F(MeasureCommands, AreaAndVolumeOfClosedFormSolids) {
  Solid inward = Cube();
  inward.Flip();
  Solid apart = Cube();
  // The second box has edge 2, so the sums are 6 + 24 = 30 and 1 + 8 = 9.
  apart.Box({3, 0, 0}, {2, 2, 2});
  Solid corner = Cube();
  // The boxes touch at the point (1,1,1) alone and share no face, so nothing cancels: 6 + 6 = 12
  // and 1 + 1 = 2.
  corner.Box({1, 1, 1}, {1, 1, 1});
  // Fills the number columns of rows that compare text. If one were compared by mistake,
  // EXPECT_NEAR would fail, as no difference from NaN is within a tolerance.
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
      {"cube of edge 2, bottom from a mid-edge point", MidEdgeCube(), -1, true, 2, "24.00[m2]", "8.00[m3]", nan, nan},
      {"nothing selected", Cube(), -1, false, 2, "0.00[nm2]", "0.00[nm3]", nan, nan},
  };
  int layer = 0;
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    ++layer;
    // Each row works on a new layer that becomes the sole foreground one, so the solids of earlier
    // rows stay in the object without entering the sums.
    host.SetLayers(layer, {layer});
    host.messages.clear();
    // The host's edit list grows over the rows, so the checks below look at the increase: one edit
    // opened and one ended per command.
    const size_t edits = host.edits.size();
    const int ended = EndedEdits();
    SetDigits(row.digits);
    Seed(row.solid, row.skip, row.selected);
    // Measuring must leave the object as it was; the dump is compared again after the command.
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
      // Nine printed decimals round by at most 5e-10, well inside the smallest tolerance here,
      // about 1e-9 * 3.9.
      EXPECT_NEAR(std::strtod(a.c_str(), nullptr), row.areaValue, 1e-9 * row.areaValue);
      EXPECT_NEAR(std::strtod(v.c_str(), nullptr), row.volumeValue, 1e-9 * row.volumeValue);
    }
  }
  // The setting lives in the option files and outlasts this fixture, while other cases expect two
  // decimals.
  SetDigits(2);
}

TEST_F(MeasureCommands, TwoPointPolygonBesideACubeChangesNeitherSum) {
  Seed(Cube());
  // Two points enclose no area, and their lone edge must not turn the closed cube's volume into
  // the error text that an open cube gets.
  Face({{5, 5, 5}, {6, 6, 6}});
  EXPECT_EQ(host.RunCommand(module, AREA_VOLUME), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].line1.value_or(""), "6.00[m2]");
  EXPECT_EQ(host.messages[0].line2.value_or(""), "1.00[m3]");
}

using Cubic = std::array<V3, 4>;

// The arc length of the cubic Bezier curve over q: its speed integrated by five-point
// Gauss-Legendre rules on 64 equal pieces.
double CubicLength(const Cubic& q) {
  // Nodes and weights for the interval from -1 to 1; the weights add up to its length, 2.
  const double x[5] = {0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640};
  const double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                       0.2369268850561891};
  const int pieces = 64;
  double sum = 0;
  for (int p = 0; p < pieces; ++p)
    for (int g = 0; g < 5; ++g) {
      // Maps a node into piece p of 0..1. For p = 0 and the middle node, t = 0.5 / 64 = 0.0078125.
      const double t = (p + 0.5 + 0.5 * x[g]) / pieces, s = 1 - t;
      double d2 = 0;
      for (size_t i = 0; i < 3; ++i) {
        // One coordinate of the curve's derivative: three times the quadratic blend of the
        // differences between neighbouring control points.
        const double d =
            3 * (s * s * (q[1][i] - q[0][i]) + 2 * s * t * (q[2][i] - q[1][i]) + t * t * (q[3][i] - q[2][i]));
        d2 += d * d;
      }
      // Half a piece's width scales the rule from -1..1 to the piece. As a check, a constant speed
      // of 1 gives 64 * 2 * 0.5 / 64 = 1.
      sum += w[g] * std::sqrt(d2) * 0.5 / pieces;
    }
  return sum;
}

TEST_F(MeasureCommands, LengthOfTheSelectedCurves) {
  const Cubic cubic = {{{0, 0, 0}, {1, 2, 0}, {3, -1, 1}, {4, 1, 0}}};
  const double nan = std::nan("");
  const struct {
    const char* name;
    // A plain function pointer accepts lambdas that capture nothing, which is why the fixture and
    // the cubic arrive as arguments.
    void (*seed)(MeasureCommands&, const Cubic&);
    int system, digits;
    const char* text;  // null: parsed and compared with value
    double value;
  } table[] = {
      {"straight 2.5", [](MeasureCommands& f, const Cubic&) { f.Line({0, 0, 0}, {1.5, 2, 0}); }, 0, 2, "2.50[m]", nan},
      {"1500 m", [](MeasureCommands& f, const Cubic&) { f.Line({0, 0, 0}, {0, 0, 1500}); }, 0, 2, "1.50[km]", nan},
      {"4 mm", [](MeasureCommands& f, const Cubic&) { f.Line({1, 1, 1}, {1.004, 1, 1}); }, 0, 2, "4.00[mm]", nan},
      {"nothing", [](MeasureCommands&, const Cubic&) {}, 0, 2, "0.00[nm]", nan},
      {"imperial 1 m", [](MeasureCommands& f, const Cubic&) { f.Line({0, 0, 0}, {1, 0, 0}); }, 1, 2, "3.28[ft]", nan},
      {"two curves, an unselected one and a quad",
       [](MeasureCommands& f, const Cubic&) {
         // The selected curves give 1 + 1.5 = 2.50; the unselected length of 7 and the quad's
         // edges must stay out of the sum.
         f.Line({0, 0, 0}, {1, 0, 0});
         f.Line({0, 1, 0}, {0, 2.5, 0});
         f.Line({0, 0, 0}, {0, 0, 7}, false);
         f.Face({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}});
       },
       0, 2, "2.50[m]", nan},
      {"rational quarter circle",
       [](MeasureCommands& f, const Cubic&) {
         // A middle weight of cos(45 degrees) = sqrt(0.5) makes this quadratic an exact quarter of
         // the unit circle, so its length is pi / 2.
         f.Curve({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 2, {0, 0, 0, 1, 1, 1}, {1, std::sqrt(0.5), 1});
       },
       0, 9, nullptr, std::numbers::pi / 2},
      {"cubic",
       [](MeasureCommands& f, const Cubic& q) {
         f.Curve({q[0], q[1], q[2], q[3]}, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 1});
       },
       0, 9, nullptr, CubicLength(cubic)},
  };
  int layer = 0;
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    ++layer;
    host.SetLayers(layer, {layer});
    host.messages.clear();
    SetDigits(row.digits, row.system);
    row.seed(*this, cubic);
    const std::string before = host.Dump();
    EXPECT_EQ(host.RunCommand(module, LENGTH), 0);
    EXPECT_EQ(host.Dump(), before);
    ASSERT_EQ(host.messages.size(), 1u);
    const memhost::MessageRecord& m = host.messages[0];
    EXPECT_EQ(m.kind, "info");
    EXPECT_FALSE(m.line2.has_value()) << "no second line, not an empty one";
    const std::string text = m.line1.value_or("?");
    if (row.text) {
      EXPECT_EQ(text, row.text);
    } else {
      EXPECT_EQ(text.substr(text.find('[')), "[m]");
      // The kernel's arc tables hold at most 16 arcs per degree and span: a few parts in 1e9.
      EXPECT_NEAR(std::strtod(text.c_str(), nullptr), row.value, 1e-8 * row.value);
    }
  }
  // The default argument also puts the unit system back to 0.
  SetDigits(2);
}

// Problem counts in the order of kFixPolysLabels: polygons of 0, 1 and 2 points, redundant points,
// scratch polygons, degenerate polygons fixed, degenerate polygons deleted.
struct FixCounts {
  int counts[7];
};

// Each row has one polygon with at most one problem. In the degenerate start, (1,0,0) lies between
// its neighbours (0,0,0) and (2,0,0); the polygon is rewritten with all four corners kept. The
// collinear triangle has no usable corner and is deleted. The single point is neither counted nor
// removed.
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
    // Searching backwards from position 0 can match at the very start alone, so this tests that
    // the text begins with the total, which must equal the sum of the seven counts.
    EXPECT_EQ(text.rfind("Total result: " + std::to_string(total) + " problem(s) fixed\n", 0), 0u) << text;
    // SetLayers numbers the layers from 1, LivePolygons from 0.
    const auto live = host.LivePolygons(layer - 1);
    if (row.rewrittenCorners < 0) {
      EXPECT_TRUE(live.empty());
    } else {
      ASSERT_EQ(live.size(), 1u);
      // A rewritten polygon is a new one with another id; the same id means the command left it
      // alone.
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
  // A two-point polygon would be removed if the command went ahead, so the unchanged dump proves
  // that it stopped.
  Face({{0, 0, 0}, {1, 0, 0}});
  const std::string before = host.Dump();
  EXPECT_EQ(host.RunCommand(module, FIX_POLYGONS), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, "error");
  EXPECT_EQ(host.messages[0].line1.value_or(""), "Select only one foreground layer!");
  EXPECT_FALSE(host.messages[0].line2.has_value());
  // The refusal comes before an edit is opened.
  EXPECT_TRUE(host.edits.empty());
  EXPECT_EQ(host.Dump(), before);
}

// A rewritten quad and a deleted triangle, each sharing an edge with an unselected clean quad.
TEST_F(MeasureCommands, FixPolygonsKeepsTheNeighboursPoints) {
  std::vector<st_GCoreVertex*> q;
  for (V3 p : std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) q.push_back(host.AddPoint(p[0], p[1], p[2]));
  st_GCorePolygon* clean = host.AddPolygon(HS_FACE, q);
  // Two separate points at one position: the redundancy lies in the place, not in a repeated id.
  st_GCoreVertex* r1 = host.AddPoint(2, 0, 0);
  st_GCoreVertex* r2 = host.AddPoint(2, 0, 0);
  st_GCorePolygon* quad = host.AddPolygon(HS_FACE, {q[1], r1, r2, q[2]});
  st_GCoreVertex* t = host.AddPoint(0, 2, 0);
  // All three corners have x = 0, so the triangle is collinear and gets deleted.
  st_GCorePolygon* tri = host.AddPolygon(HS_FACE, {q[0], q[3], t});
  host.SelectPolygon(quad, true);
  host.SelectPolygon(tri, true);
  EXPECT_EQ(host.RunCommand(module, FIX_POLYGONS), 0);
  const auto live = host.LivePolygons(0);
  ASSERT_EQ(live.size(), 2u);
  const memhost::Polygon* kept = host.PolygonOf(clean);
  ASSERT_TRUE(kept && kept->alive);
  // The deleted triangle used q[0] and q[3], the rewritten quad q[1] and q[2]; the clean quad
  // still needs all four.
  for (st_GCoreVertex* p : q) {
    const memhost::Point* pt = host.PointOf(p);
    EXPECT_TRUE(pt && pt->alive);
  }
  // The check does not rely on the order in which the host lists the two polygons.
  const memhost::Polygon* rewritten = live[0]->id == clean ? live[1] : live[0];
  // The new polygon has to reuse existing points, since fresh ones would break its shared edge
  // with the clean quad. Either r1 or r2 may be the one dropped.
  const std::set<st_GCoreVertex*> allowed = {q[1], r1, r2, q[2]};
  EXPECT_EQ(rewritten->points.size(), 3u);
  for (st_GCoreVertex* p : rewritten->points) {
    EXPECT_TRUE(allowed.count(p)) << "a new point id";
    const memhost::Point* pt = host.PointOf(p);
    EXPECT_TRUE(pt && pt->alive);
  }
  // No remaining polygon uses t, so it must go with its triangle. A missing record and a dead one
  // both count as gone.
  const memhost::Point* gone = host.PointOf(t);
  EXPECT_TRUE(!gone || !gone->alive);
}

// Faces whose loops meet at a corner or along an edge, pass one place twice, run a bridge out and
// back or a spike (the touching cases as keyhole faces) are measured whole; faces that have no
// cover by triangles add nothing, and the second line says the volume is not the solid's. Every
// start corner, both ways round, in the x-y plane, a tilted plane and at (300 km E, 6,250 km N),
// flat and tilted.
TEST_F(MeasureCommands, FacesWhoseLoopsMeetAreMeasuredWhole) {
  // This system keeps the area in [m2] whatever its size, whereas system 0 prints an empty sum in
  // [nm2].
  SetDigits(9, DIST_UNITS_M);
  int layer = 0;
  for (const laidloops::FaceCase& fc : laidloops::FaceCases())
    for (const polyfix::Plane* pl : laidloops::FacePlanes()) {
      SCOPED_TRACE(std::string(fc.name) + ", " + pl->name);
      ++layer;
      host.SetLayers(layer, {layer});
      host.messages.clear();
      const polyfix::Loops& c = laidloops::Touching().at(fc.name);
      double want = 0;
      // All starts and both directions go into one layer and are measured by one command. A loop
      // of 8 corners would make 16 faces, and want collects the sum of their areas.
      for (bool reversed : {false, true})
        for (int start = 0; start < int(c[0].size()); ++start) {
          const laidloops::Keyhole k = laidloops::MakeKeyhole(c, start, reversed, *pl);
          std::vector<st_GCoreVertex*> pts, ids;
          for (const Vec3<double>& p : k.points) pts.push_back(host.AddPoint(p.x, p.y, p.z));
          // The loop may name a point more than once, so a place passed twice is the same host
          // point in the polygon, not a copy.
          for (int i : k.loop) ids.push_back(pts[size_t(i)]);
          host.SelectPolygon(host.AddPolygon(HS_FACE, ids), true);
          want += fc.area * k.scale;
        }
      EXPECT_EQ(host.RunCommand(module, AREA_VOLUME), 0);
      ASSERT_EQ(host.messages.size(), 1u);
      const std::string a = host.messages[0].line1.value_or("?"), v = host.messages[0].line2.value_or("?");
      // A negative area marks a face that no triangles can cover; want means nothing for such a
      // case and is not read.
      if (fc.area < 0) {
        EXPECT_EQ(a, "0.000000000[m2]");
        EXPECT_EQ(v, "Volume Error!");
      } else {
        EXPECT_EQ(a.substr(a.find('[')), "[m2]");
        EXPECT_NEAR(std::strtod(a.c_str(), nullptr), want, 1e-9 * want);
        EXPECT_EQ(v, "Volume Error!");
      }
    }
  SetDigits(2);
}

// Runs the three commands through an unsupported version, a refused edit and a host without
// message boxes. Each gets its own host, so the edit and message counts start from zero. The
// repeated point gives the fixing command something it would change.
TEST_F(MeasureCommands, VersionsRefusedEditsAndMissingBoxes) {
  for (const char* name : {AREA_VOLUME, FIX_POLYGONS, LENGTH}) {
    SCOPED_TRACE(name);
    memhost::Host h;
    h.SetLayers(1, {1});
    std::vector<st_GCoreVertex*> ids;
    for (V3 p : std::vector<V3>{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) ids.push_back(h.AddPoint(p[0], p[1], p[2]));
    h.SelectPolygon(h.AddPolygon(HS_FACE, ids), true);
    const std::string before = h.Dump();

    // The last argument asks for version 2; the command must return 1 before touching the host.
    EXPECT_EQ(h.RunCommand(module, name, 2), 1);
    EXPECT_TRUE(h.edits.empty());
    EXPECT_TRUE(h.messages.empty());

    h.refuseEdits = true;
    // A refused edit is no error for the caller: the command returns 0, says nothing and changes
    // nothing.
    EXPECT_EQ(h.RunCommand(module, name), 0);
    EXPECT_TRUE(h.messages.empty());
    EXPECT_EQ(h.Dump(), before);
    h.refuseEdits = false;

    h.Disable(HS_GLOBAL_MESSAGE);
    EXPECT_EQ(h.RunCommand(module, name), 0);
    EXPECT_TRUE(h.messages.empty());
    // Neither earlier run left an edit record, so the single one belongs to this run, and it must
    // be ended even though the result cannot be shown.
    ASSERT_EQ(h.edits.size(), 1u);
    EXPECT_TRUE(h.edits[0]->finished);
    // TearDown looks at the fixture's host alone, so this local one is checked here.
    EXPECT_EQ(h.Failures(), "");
  }
}

}  // namespace
}  // namespace measure_commands_test
