// The conversion and flip commands in the stand-in host.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/ids.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "mesh/PolyFixtures.h"
#include "mesh/Polys.h"
#include "support/HostFaces.h"
#include "support/LaidLoops.h"

namespace convert_commands_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

using V3 = std::array<double, 3>;
using Loop = std::vector<V3>;

std::string Server(const char* name) { return std::string("MENU_KELBO2018_") + name; }

// Twice the signed area in the X-Z plane (shoelace).
double Area2(const Loop& l) {
  double s = 0;
  for (size_t k = 0; k < l.size(); ++k) {
    const V3& a = l[k];
    const V3& b = l[(k + 1) % l.size()];
    s += a[0] * b[2] - b[0] * a[2];
  }
  return s;
}

bool Convex(const Loop& l) {
  const double sign = Area2(l);
  for (size_t k = 0; k < l.size(); ++k) {
    const V3& a = l[k];
    const V3& b = l[(k + 1) % l.size()];
    const V3& c = l[(k + 2) % l.size()];
    const double turn = (b[0] - a[0]) * (c[2] - b[2]) - (b[2] - a[2]) * (c[0] - b[0]);
    if (turn * sign < -1e-12) return false;
  }
  return true;
}

// The loop turned to start at its smallest corner: equal loops compare equal.
Loop Canonical(Loop l) {
  std::rotate(l.begin(), std::min_element(l.begin(), l.end()), l.end());
  return l;
}

class ConvertCommands : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  LwGlobalFunc oldGlobal = nullptr;
  int uvMap = -1;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    oldGlobal = globalm;
    globalm = &memhost::Host::Global;
  }
  void TearDown() override {
    globalm = oldGlobal;
    EXPECT_EQ(host.Failures(), "");
  }

  int Run(const char* name) { return host.RunCommand(module, Server(name).c_str()); }

  // A selected face whose corners carry the UV (x / 2, z / 2); corners at one position are
  // separate points.
  st_GCorePolygon* Face(const Loop& corners) {
    if (uvMap < 0) uvMap = host.AddVMap(HS_TXUV, "UVs", 2);
    std::vector<st_GCoreVertex*> ids;
    for (const V3& p : corners) {
      ids.push_back(host.AddPoint(p[0], p[1], p[2]));
      host.SetValue(ids.back(), uvMap, {float(p[0] / 2), float(p[2] / 2)});
    }
    st_GCorePolygon* pol = host.AddPolygon(HS_FACE, ids);
    host.SelectPolygon(pol, true);
    return pol;
  }
  // A selected polyline curve through the points, written as the program writes curves.
  void Polyline(const Loop& pts, bool closed) {
    memhost::Edit* edit = host.BeginEdit(0, false);
    ASSERT_NE(edit, nullptr);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Curs curves;
    VectorArray<Vec3<double>, double> at;
    for (const V3& p : pts) at.Add(Vec3<double>(p[0], p[1], p[2]), 8);
    ASSERT_GE(curves.AddPolyLine(at, closed, 1, 4), 0);
    st_GCorePolygon* pol = store.DrawNCur2(*curves.points, curves.C(0));
    host.CommitEdit(edit);
    ASSERT_NE(pol, nullptr);
    host.SelectPolygon(pol, true);
  }
  Loop Corners(const memhost::Polygon& p) {
    Loop l;
    for (st_GCoreVertex* v : p.points) {
      const memhost::Point* pt = host.PointOf(v);
      l.push_back({pt->pos[0], pt->pos[1], pt->pos[2]});
    }
    return l;
  }
  std::vector<Loop> Live(uint32_t type, int layer = 0) {
    std::vector<Loop> out;
    for (const memhost::Polygon* p : host.LivePolygons(layer))
      if (p->type == type) out.push_back(Corners(*p));
    return out;
  }
  // The UV a corner shows: the polygon's own value, else the point's.
  std::vector<float> Uv(const memhost::Polygon& p, st_GCoreVertex* v) {
    auto own = host.object().Values(p).find({uvMap, v});
    if (own != host.object().Values(p).end()) return own->second;
    const memhost::Point* pt = host.PointOf(v);
    auto it = host.object().Values(*pt).find(uvMap);
    return it != host.object().Values(*pt).end() ? it->second : std::vector<float>{};
  }
  // The curves of the layer as the program reads them.
  template <class Check>
  void ReadCurves(Check check) {
    memhost::Edit* edit = host.BeginEdit(0, false);
    ASSERT_NE(edit, nullptr);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Curs curves;
    curves.AllocCurs(store);
    check(curves);
    host.CommitEdit(edit);
  }
  std::string Info() {
    if (host.messages.size() != 1) return "messages: " + std::to_string(host.messages.size());
    return host.messages[0].kind + ": " + host.messages[0].line1.value_or("");
  }
};

// An L-shaped hexagon, a square with a repeated corner, a triangle and a quad, 5 apart along X.
const std::vector<Loop> kFaces = {
    {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}},
    {{5, 0, 0}, {6, 0, 0}, {6, 0, 0}, {6, 0, 1}, {5, 0, 1}},
    {{10, 0, 0}, {11, 0, 0}, {10, 0, 1}},
    {{15, 0, 0}, {16, 0, 0}, {16, 0, 1}, {15, 0, 1}},
};

TEST_F(ConvertCommands, SplittersKeepAreaOrientationAndUvs) {
  const struct {
    const char* command;
    size_t maxPoints;  // of every part
    bool convex;       // every part convex
    bool repeatGone;   // no part keeps the repeated corner
  } table[] = {
      {"MakeQuad", 4, false, false},
      {"MakeTriple", 3, true, true},
      {"MakeConvex", 1000, true, true},
  };
  int layer = 0;
  for (const auto& row : table) {
    SCOPED_TRACE(row.command);
    ++layer;
    host.SetLayers(layer, {layer});
    for (const Loop& f : kFaces) Face(f);
    EXPECT_EQ(Run(row.command), 0);
    std::map<int, double> areas;  // by source, from the parts' leftmost corner
    for (const memhost::Polygon* p : host.LivePolygons(layer - 1)) {
      ASSERT_EQ(p->type, HS_FACE);
      const Loop l = Corners(*p);
      EXPECT_LE(l.size(), row.maxPoints);
      EXPECT_GE(l.size(), 3u);
      if (row.convex) EXPECT_TRUE(Convex(l));
      double minX = 1e9;
      for (const V3& c : l) minX = std::min(minX, c[0]);
      areas[int(std::floor(minX / 5 + 1e-9))] += Area2(l);
      if (row.repeatGone)
        for (size_t k = 0; k < l.size(); ++k) EXPECT_NE(l[k], l[(k + 1) % l.size()]);
      for (size_t k = 0; k < l.size(); ++k) {
        const std::vector<float> uv = Uv(*p, p->points[k]);
        ASSERT_EQ(uv.size(), 2u);
        EXPECT_FLOAT_EQ(uv[0], float(l[k][0] / 2));
        EXPECT_FLOAT_EQ(uv[1], float(l[k][2] / 2));
      }
    }
    ASSERT_EQ(areas.size(), kFaces.size());
    for (size_t i = 0; i < kFaces.size(); ++i) EXPECT_NEAR(areas[int(i)], Area2(kFaces[i]), 1e-12) << i;
    // The triangle stays as it was in every command.
    const auto faces = Live(HS_FACE, layer - 1);
    EXPECT_EQ(std::count_if(faces.begin(), faces.end(),
                            [](const Loop& l) { return Canonical(l) == Canonical(kFaces[2]); }),
              1);
    if (std::string(row.command) != "MakeTriple")
      EXPECT_EQ(std::count_if(faces.begin(), faces.end(),
                              [](const Loop& l) { return Canonical(l) == Canonical(kFaces[3]); }),
                1);
  }
}

// A corner listed twice, as a second point at the same place or the same point again, splits
// into the parts the face gives without it, from every start corner and both ways round: Make
// Quad left a U with its corners doubled whole (14 points) or cut it into six triangles.
TEST_F(ConvertCommands, MakeQuadSplitsARepeatedCornerAsOne) {
  struct Case {
    polyfix::Outline shape;
    std::vector<int> times;
    size_t parts;
  };
  const Case cases[] = {
      {{"L, two convex corners twice", polyfix::LHexagon()}, {1, 1, 2, 1, 2, 1}, 2},
      {{"U, every convex corner twice", polyfix::UShape()}, {2, 2, 2, 2, 1, 1, 2, 2}, 3},
  };
  int layer = 0;
  for (const Case& c : cases)
    for (const polyfix::Listing& l :
         polyfix::EveryListing({c.shape.name, polyfix::WithRepeats(c.shape.pts, c.times)}, {polyfix::kGroundPlane}))
      for (bool samePoint : {false, true}) {
        SCOPED_TRACE(l.name + (samePoint ? ", the same point again" : ", a second point"));
        ++layer;
        host.SetLayers(layer, {layer});
        hostfix::AddFace(host, l.pts, samePoint);
        EXPECT_EQ(Run("MakeQuad"), 0);
        const std::vector<Loop> parts = Live(HS_FACE, layer - 1);
        EXPECT_EQ(parts.size(), c.parts);
        double area = 0;
        for (const Loop& p : parts) {
          EXPECT_LE(p.size(), 4u);
          for (size_t k = 0; k < p.size(); ++k) EXPECT_NE(p[k], p[(k + 1) % p.size()]);
          area += Area2(p);
        }
        // Ground listings face +y: clockwise in x-z, of negative shoelace area.
        EXPECT_NEAR(area / 2, (l.reversed ? 1 : -1) * polyfix::Shoelace(c.shape.pts), 1e-9);
      }
}

TEST_F(ConvertCommands, FlipTwiceRestoresPolygonsCurvesAndTheirOrder) {
  Face(kFaces[0]);
  Face(kFaces[3]);
  Polyline({{0, 0, 5}, {1, 0, 5}, {1, 0, 6}}, false);
  Polyline({{3, 0, 5}, {4, 0, 5}, {4, 0, 6}, {3, 0, 6}}, true);
  const std::vector<Loop> faces = Live(HS_FACE), curves = Live(HS_CUR2);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(Run("Flip"), 0);
  const std::vector<Loop> flippedFaces = Live(HS_FACE), flippedCurves = Live(HS_CUR2);
  ASSERT_EQ(flippedFaces.size(), faces.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    Loop back(flippedFaces[i].rbegin(), flippedFaces[i].rend());
    EXPECT_EQ(Canonical(back), Canonical(faces[i])) << i;
  }
  ASSERT_EQ(flippedCurves.size(), 2u);
  EXPECT_EQ(Loop(flippedCurves[1].rbegin(), flippedCurves[1].rend()), curves[0]);
  for (const memhost::Polygon* p : host.LivePolygons(0)) host.SelectPolygon(p->id, true);
  EXPECT_EQ(Run("Flip"), 0);
  const std::vector<Loop> againFaces = Live(HS_FACE), againCurves = Live(HS_CUR2);
  ASSERT_EQ(againFaces.size(), faces.size());
  for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(againFaces[i], faces[i]) << i;
  ASSERT_EQ(againCurves.size(), 2u);
  EXPECT_EQ(againCurves[0], curves[0]);
  EXPECT_EQ(Canonical(againCurves[1]), Canonical(curves[1]));
}

TEST_F(ConvertCommands, SurfToCurvsTurnsAQuadIntoOneClosedCurve) {
  Face(kFaces[3]);
  EXPECT_EQ(Run("SurfaceToEdges"), 0);
  EXPECT_TRUE(Live(HS_FACE).empty());
  ReadCurves([](Curs& curves) {
    ASSERT_EQ(curves.curves.count, 1);
    const Cur& c = curves.C(0);
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(c.Seg().count, 4);
  });
  const std::vector<Loop> curves = Live(HS_CUR2);
  ASSERT_EQ(curves.size(), 1u);
  for (const V3& corner : kFaces[3])
    EXPECT_NE(std::find(curves[0].begin(), curves[0].end(), corner), curves[0].end());
}

TEST_F(ConvertCommands, ConnectCurvesJoinsOpenEndsAndCountsTheLines) {
  const struct {
    const char* name;
    std::vector<Loop> lines;
    int connections;
  } table[] = {
      {"square of two halves", {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {{1, 0, 1 + 1e-7}, {0, 0, 1}, {0, 0, 1e-7}}}, 0},
      {"open V", {{{0, 0, 0}, {1, 0, 2}, {2, 0, 0}}}, 1},
      {"parallel lines", {{{0, 0, 0}, {3, 0, 0}}, {{0, 0, 1}, {3, 0, 1}}}, 2},
  };
  int layer = 0;
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    ++layer;
    host.SetLayers(layer, {layer});
    host.messages.clear();
    for (const Loop& l : row.lines) Polyline(l, false);
    const std::vector<Loop> before = Live(HS_CUR2, layer - 1);
    EXPECT_EQ(Run("ConectCurve"), 0);
    EXPECT_EQ(Info(), "info: " + std::to_string(row.connections) + " connection(s)");
    const std::vector<Loop> after = Live(HS_CUR2, layer - 1);
    EXPECT_EQ(after.size(), row.lines.size() + size_t(row.connections));
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
      ASSERT_EQ(after[i].size(), before[i].size());
      for (size_t k = 0; k < before[i].size(); ++k)
        for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(after[i][k][c], before[i][k][c], 1e-6) << i << " " << k;
    }
  }
}

// "Make Triple" splits faces whose loops meet at a corner or along an edge, pass one place twice,
// run a bridge out and back or a spike (the touching cases as keyhole faces) into triangles that
// cover them exactly, none turned over; a face that has no cover by triangles stays as it was, and
// the warning counts it.
// Every start corner, both ways round, in the x-y plane, a tilted plane and at (300 km E,
// 6,250 km N), flat and tilted.
TEST_F(ConvertCommands, MakeTripleSplitsFacesWhoseLoopsMeet) {
  int layer = 0;
  for (const laidloops::FaceListing& l : laidloops::EveryFaceListing()) {
    SCOPED_TRACE(l.name);
    ++layer;
    host.SetLayers(layer, {layer});
    host.messages.clear();
    const laidloops::Keyhole k =
        laidloops::MakeKeyhole(laidloops::Touching().at(l.fc->name), l.start, l.reversed, *l.plane);
    std::vector<st_GCoreVertex*> pts, ids;
    for (const Vec3<double>& p : k.points) pts.push_back(host.AddPoint(p.x, p.y, p.z));
    for (int i : k.loop) ids.push_back(pts[size_t(i)]);
    host.SelectPolygon(host.AddPolygon(HS_FACE, ids), true);
    EXPECT_EQ(Run("MakeTriple"), 0);
    const std::vector<const memhost::Polygon*> live = host.LivePolygons(layer - 1);
    if (l.fc->area < 0) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(Info(), "warning: Make Triple left faces whole!");
      EXPECT_EQ(host.messages[0].line2.value_or(""), std::string("1 ") + Polys::UNSPLIT_FACES);
      ASSERT_EQ(live.size(), 1u);
      EXPECT_EQ(live[0]->points.size(), k.loop.size());
      continue;
    }
    EXPECT_TRUE(host.messages.empty());
    double area = 0;
    int flipped = 0;
    for (const memhost::Polygon* p : live) {
      const Loop t = Corners(*p);
      ASSERT_EQ(t.size(), 3u);
      const Vec3<double> a(t[0][0], t[0][1], t[0][2]), b(t[1][0], t[1][1], t[1][2]),
          d(t[2][0], t[2][1], t[2][2]);
      const double w = Vec3<double>::CrossRight(b - a, d - a).Dot(k.n) / 2;
      flipped += w <= 0;
      area += w;
    }
    EXPECT_EQ(flipped, 0);
    EXPECT_NEAR(area, l.fc->area * k.scale, 1e-9 * l.fc->area * k.scale);
  }
}

TEST_F(ConvertCommands, RefusedCasesChangeNothing) {
  const char* commands[] = {"MakeQuad", "MakeTriple", "MakeConvex", "SurfaceToEdges", "Flip", "ConectCurve"};
  host.SetLayers(2, {1});
  Face(kFaces[0]);
  Polyline({{0, 0, 5}, {1, 0, 5}}, false);
  Polyline({{0, 0, 7}, {1, 0, 7}}, false);
  const std::string before = host.Dump();
  const size_t edits = host.edits.size();
  for (const char* name : commands) {
    SCOPED_TRACE(name);
    EXPECT_EQ(host.RunCommand(module, Server(name).c_str(), 2), 1);
    host.messages.clear();
    host.SetLayers(2, {1, 2});
    EXPECT_EQ(Run(name), 0);
    EXPECT_EQ(Info(), "error: Select only one foreground layer!");
    host.SetLayers(2, {1});
    host.messages.clear();
    host.refuseEdits = true;
    EXPECT_EQ(Run(name), 0);
    host.refuseEdits = false;
    if (std::string(name) == "ConectCurve")
      EXPECT_EQ(Info(), "info: 0 connection(s)");
    else
      EXPECT_TRUE(host.messages.empty());
    host.messages.clear();
    EXPECT_EQ(host.edits.size(), edits);
  }
  EXPECT_EQ(host.Dump(), before);
}

}  // namespace convert_commands_test
