// The Area and Volume servers driven by the stand-in host: a click in a perspective view on a
// selected face writes a dimension over the triangles of the faces measured. The tests add the
// written triangles up themselves (area, and volume by the divergence theorem) and compare with
// closed forms, which shows that the dimension covers exactly those faces, keeps their winding
// and adds no point.
#include "tools/measure/AreaTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/SketchColor.h"
#include "options/Options.h"
#include "support/CountingRandom.h"
#include "support/LiveDims.h"
#include "support/Solids.h"
#include "tools/measure/Dimension.h"

namespace area_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using solids::Solid;
using solids::V3;
// The tests tell the servers apart by comparing these pointers, not the text, so tables and loops
// must use the constants themselves.
constexpr const char* kArea = "MENU_KELBO2018_AreaTool";
constexpr const char* kVolume = "MENU_KELBO2018_VolumeTool";

// A written dimension: its point ids and tags, and the sums over its triangles.
struct Written {
  // Three ids for each triangle, in the order written; a point shared by several triangles appears
  // several times.
  std::vector<st_GCoreVertex*> ids;
  std::map<uint32_t, std::string> tags;
  double area = 0, volume = 0;
};

class FaceDimServers : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // Measures every live dimension from its points alone, independently of any figure the tool
  // computes.
  std::vector<Written> Dims() {
    std::vector<Written> out;
    for (const LiveDim& d : LiveDims(host)) {
      // Only ids and tags are given here; area and volume start from their default of 0.
      Written w{d.ids, d.tags};
      // Steps by whole triangles; one or two points left over at the end would be ignored rather
      // than read past.
      for (size_t k = 0; k + 2 < d.pts.size(); k += 3) {
        // The ampersand binds to a alone; u and v are edge vectors held by value.
        const Vec3<double> &a = d.pts[k], u = d.pts[k + 1] - a, v = d.pts[k + 2] - a;
        // The cross product of the two edges, whose length is twice the triangle's area.
        const Vec3<double> n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        w.area += 0.5 * n.Length();
        // The signed volume of the tetrahedron between the origin and the triangle. Over a closed
        // surface the sum does not depend on where the origin lies, and a triangle wound the wrong
        // way subtracts its share, so this figure checks winding as well as coverage.
        w.volume += a.Dot(n) / 6;
      }
      out.push_back(w);
    }
    return out;
  }
  // A press on the centroid of the face, seen along its outward normal from a little aside.
  static void ClickFace(memhost::ToolSession& t, const Solid& s, int face) {
    const std::vector<int>& f = s.faces[size_t(face)];
    // The normal is summed over all edges, which works for any number of corners and needs no
    // choice of three that are not in line. The face must have an area, since the normal's length
    // is a divisor below.
    double c[3] = {0, 0, 0}, n[3] = {0, 0, 0};
    for (size_t k = 0; k < f.size(); ++k) {
      const V3& a = s.points[size_t(f[k])];
      // The modulo joins the last corner back to the first, closing the outline.
      const V3& b = s.points[size_t(f[(k + 1) % f.size()])];
      n[0] += (a[1] - b[1]) * (a[2] + b[2]);
      n[1] += (a[2] - b[2]) * (a[0] + b[0]);
      n[2] += (a[0] - b[0]) * (a[1] + b[1]);
      // The mean of the corners, which lies inside the face when it is convex.
      for (int i = 0; i < 3; ++i) c[i] += a[size_t(i)] / double(f.size());
    }
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // For the 2 by 1 quad the centre is (1, 0.5, 0) and the normal sum (0, 0, 4) has length 4, so
    // the eye is at (1.3, 0.7, 4.1).
    const double eye[3] = {c[0] + 4 * n[0] / len + 0.3, c[1] + 4 * n[1] / len + 0.2, c[2] + 4 * n[2] / len + 0.1};
    // The view has to be in place before the press, which is made through it.
    t.view = memhost::View::Perspective(eye, c, 800);
    t.Down(c);
  }
  // The host ids of the solid's points as seeded in order (the first of the layer's points).
  std::vector<st_GCoreVertex*> PointIds(size_t count) {
    std::vector<st_GCoreVertex*> ids;
    for (const memhost::Point* p : host.LivePoints()) ids.push_back(p->id);
    // Only ever shortens the list. With fewer points than asked for it stays short instead of
    // being padded with null ids.
    ids.resize(std::min(ids.size(), count));
    return ids;
  }
};

// Area 2, counterclockwise seen from positive z; it splits into two triangles, hence 6 ids in the
// table.
Solid Quad() {
  Solid s;
  for (V3 p : {V3{0, 0, 0}, V3{2, 0, 0}, V3{2, 1, 0}, V3{0, 1, 0}}) s.Add(p);
  s.faces.push_back({0, 1, 2, 3});
  return s;
}

Solid Triangle() {
  Solid s;
  for (V3 p : {V3{0, 0, 0}, V3{2, 0, 0}, V3{0, 3, 0}}) s.Add(p);
  // The face starts at point 1, not 0, so a dimension that sorted or rotated the corners would
  // fail the check of the face's own order. The area is 2 * 3 / 2 = 3.
  s.faces.push_back({1, 2, 0});
  return s;
}

TEST_F(FaceDimServers, DimensionsCoverTheMeasuredFacesExactly) {
  // A two-point face on an edge of the cube: connected, passes the closure test, adds nothing.
  Solid wired = solids::Cube();
  // A face of two points has no triangle, so the expected figures remain the plain cube's: 36 ids,
  // area 6, volume 1.
  wired.faces.push_back({0, 1});
  // A face of n corners gives n - 2 triangles. The prism has two caps of 14 and 16 sides of 2, so
  // 60 triangles and 180 ids; the sphere has 32 triangles at the poles and 6 rings of 16 quads, so
  // 224 triangles and 672 ids. Areas and volumes are those of the faceted solids, not of the round
  // ones: the prism's volume is 2 * 8 * sin(22.5 degrees) = 6.1229.
  const struct {
    const char* name;
    const char* server;
    Solid solid;
    int mode;  // the area mode, -1 left as it is
    size_t ids;
    double area, volume;  // NaN: not compared
  } table[] = {
      {"quad, polygon mode", kArea, Quad(), 0, 6, 2, NAN},
      {"triangle, polygon mode", kArea, Triangle(), 0, 3, 3, NAN},
      {"cube, object mode", kArea, solids::Cube(), 1, 36, 6, 1},
      {"cube, polygon mode", kArea, solids::Cube(), 0, 6, 1, NAN},
      {"cube volume", kVolume, solids::Cube(), -1, 36, 6, 1},
      {"prism area", kArea, solids::Prism(16, 1, 2), 1, 3 * (2 * 14 + 32), 18.608715526873645, NAN},
      {"prism volume", kVolume, solids::Prism(16, 1, 2), -1, 3 * (2 * 14 + 32), NAN, 6.1229349178414365},
      {"sphere area", kArea, solids::Sphere(16, 8), 1, 3 * (32 + 6 * 16 * 2), 12.166689438554322, NAN},
      {"sphere volume", kVolume, solids::Sphere(16, 8), -1, 3 * (32 + 6 * 16 * 2), NAN, 3.9265963891112725},
      {"two-point face, area", kArea, wired, 1, 36, 6, 1},
      {"two-point face, volume", kVolume, wired, -1, 36, 6, 1},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    host.NewObject();
    host.SetLayers(1, {1});
    const std::vector<st_GCorePolygon*> faces = solids::Seed(host, row.solid);
    memhost::ToolSession t(host, module, row.server);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    // Random colours are switched off first; otherwise the expected Brown tag would depend on a
    // draw.
    EXPECT_EQ(p->SetInt(FACE_DIM_COLOR_MODE, 0), HS_XPRC_DRAW);
    if (row.mode >= 0) EXPECT_EQ(p->SetInt(AREA_MODE, row.mode), HS_XPRC_DRAW);
    ClickFace(t, row.solid, 0);
    EXPECT_NE(std::find(t.tests.begin(), t.tests.end(), 4), t.tests.end()) << "the click keeps its edit";
    t.End(1);
    const std::vector<Written> dims = Dims();
    ASSERT_EQ(dims.size(), 1u) << host.Dump();
    const Written& w = dims[0];
    EXPECT_EQ(w.ids.size(), row.ids);
    const bool volume = row.server == kVolume;
    // The whole map is compared, so an extra tag fails as well as a missing one. The kind's own
    // tag is WVOL or WARE, never both.
    EXPECT_EQ(w.tags, (std::map<uint32_t, std::string>{{volume ? LW_WVOL : LW_WARE, "true"}, {LW_COLR, "Brown"},
                                                       {LW_UNIT, "0"}}));
    EXPECT_EQ(host.LivePoints().size(), row.solid.points.size()) << "no point added";
    // Because no point was added, position k in this list is point k of the solid, which the
    // lookup of the clicked face's corners below relies on.
    const std::vector<st_GCoreVertex*> own = PointIds(row.solid.points.size());
    for (st_GCoreVertex* id : w.ids) EXPECT_NE(std::find(own.begin(), own.end(), id), own.end());
    // The tolerance is relative, leaving room only for rounding in the sums.
    if (!std::isnan(row.area)) EXPECT_NEAR(w.area, row.area, 1e-12 * row.area);
    if (!std::isnan(row.volume)) EXPECT_NEAR(w.volume, row.volume, 1e-12 * row.volume);
    // The clicked face's triangles come first, on its own points.
    const std::vector<int>& f0 = row.solid.faces[0];
    // The number of ids the clicked face should fill: 3 * (4 - 2) = 6 for a quad, 3 for a
    // triangle.
    const size_t first = 3 * (f0.size() - 2);
    // Sets ignore order and repeats, so the way a quad is split stays open. The min keeps the
    // range inside ids when too few were written.
    std::set<st_GCoreVertex*> clicked, lead(w.ids.begin(), w.ids.begin() + long(std::min(first, w.ids.size())));
    for (int i : f0) clicked.insert(own[size_t(i)]);
    EXPECT_EQ(lead, clicked);
    // A triangle can be written in one way only, so here the order is compared too.
    if (f0.size() == 3) {
      const memhost::Polygon* face = host.PolygonOf(faces[0]);
      EXPECT_EQ(std::vector<st_GCoreVertex*>(w.ids.begin(), w.ids.begin() + 3), face->points) << "its own order";
    }
  }
}

TEST_F(FaceDimServers, RefusedFacesWriteNothingAndSayWhy) {
  const struct {
    const char* name;
    const char* server;
    int skip;              // face left out of the cube
    bool again, selected;  // a second session, with the first dimension selected
    const char* message;   // null: a second dimension is written
  } table[] = {
      {"open cube", kVolume, 2, false, false, VOLUME_NOT_CLOSED},
      {"area assigned", kArea, -1, true, true, AREA_ASSIGNED},
      {"volume assigned", kVolume, -1, true, true, VOLUME_ASSIGNED},
      {"area not selected", kArea, -1, true, false, nullptr},
      {"volume not selected", kVolume, -1, true, false, nullptr},
  };
  const Solid cube = solids::Cube();
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    host.NewObject();
    host.SetLayers(1, {1});
    // The host is shared by all rows, so messages of the previous row must go before this row's
    // are counted.
    host.messages.clear();
    solids::Seed(host, cube, row.skip);
    if (row.again) {
      memhost::ToolSession t(host, module, row.server);
      ClickFace(t, cube, 0);
      t.End(1);
      ASSERT_EQ(Dims().size(), 1u);
      // Selects or deselects the first session's dimension; that is the sole difference between
      // the refused rows and those where a second one is written.
      for (const memhost::Polygon* p : host.LivePolygons())
        if (p->type == HS_WDIM) host.SelectPolygon(p->id, row.selected);
    }
    const size_t before = Dims().size();
    memhost::ToolSession t(host, module, row.server);
    // Clicks face 1, which the open cube still has since it lacks face 2. The first session
    // clicked face 0, so a refusal does not need the same face twice.
    ClickFace(t, cube, 1);
    t.End(1);
    if (row.message) {
      EXPECT_EQ(Dims().size(), before);
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].kind, "error");
      EXPECT_EQ(host.messages[0].line1.value_or(""), row.message);
      EXPECT_FALSE(host.messages[0].line2.has_value());
    } else {
      EXPECT_EQ(Dims().size(), before + 1);
      EXPECT_TRUE(host.messages.empty());
    }
  }
}

TEST_F(FaceDimServers, RandomColoursComeFromTheSeededSeam) {
  const Solid cube = solids::Cube();
  solids::Seed(host, cube);
  SeededSeam seam(11);
  // Follows the seam's generator from the same seed, so that each expected colour can be worked
  // out beside the run.
  uint64_t s = 11;
  std::vector<std::string> want;
  for (const char* server : {kArea, kVolume, kArea}) {
    memhost::ToolSession t(host, module, server);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetInt(FACE_DIM_COLOR_MODE), 1) << "random by default";
    EXPECT_FALSE(p->GetInt(FACE_DIM_SKETCH_COLOR)) << "no user's colour while random";
    ClickFace(t, cube, 3);
    t.End(1);
    // Unsigned arithmetic wraps at 64 bits, which the generator's step depends on.
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    // Shifting by 33 leaves 31 bits, so the int cannot be negative and the remainder is a valid
    // index.
    want.push_back(sketchCOLOR[int(s >> 33) % kSketchColorCount]);
  }
  std::vector<std::string> got;
  // An uncoloured dimension becomes "none" instead of being skipped, which keeps the two lists in
  // step.
  for (const Written& w : Dims()) got.push_back(w.tags.count(LW_COLR) ? w.tags.at(LW_COLR) : "none");
  EXPECT_EQ(got, want);
  // One draw for each of the three dimensions; opening the panels and reading them draws nothing.
  EXPECT_EQ(CountingRandom::draws, 3);
}

TEST_F(FaceDimServers, PanelsStoreTheirOptions) {
  // Each row pairs a control with the option field behind it through a member pointer, so one loop
  // can check both servers.
  const struct {
    const char* server;
    unsigned long id;
    int value;
    int32_t OPTIONS::*field;
  } table[] = {
      {kArea, FACE_DIM_COLOR_MODE, 0, &OPTIONS::i2980},  {kArea, AREA_MODE, 0, &OPTIONS::i2984},
      {kArea, AREA_PERMANENT, 0, &OPTIONS::i2988},       {kArea, FACE_DIM_SKETCH_COLOR, 2, &OPTIONS::i464},
      {kVolume, FACE_DIM_COLOR_MODE, 0, &OPTIONS::i2992}, {kVolume, VOLUME_PERMANENT, 0, &OPTIONS::i2996},
  };
  for (const auto& row : table) {
    memhost::ToolSession t(host, module, row.server);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->SetInt(row.id, row.value), HS_XPRC_DRAW) << row.id;
    EXPECT_EQ(options.object->*row.field, row.value) << row.id;
    t.End(1);
  }
  // The unit choice folds into the unit system; unknown ids answer nothing.
  for (const char* server : {kArea, kVolume}) {
    memhost::ToolSession t(host, module, server);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    const unsigned long unit = server == kArea ? AREA_UNIT : VOLUME_UNIT;
    // A choice of -1 is read back as 12. Setting 0 afterwards leaves a plain unit for the next
    // pass.
    EXPECT_EQ(p->SetInt(unit, -1), HS_XPRC_DRAW);
    EXPECT_EQ(p->GetInt(unit), 12);
    EXPECT_EQ(p->SetInt(unit, 0), HS_XPRC_DRAW);
    EXPECT_EQ(p->controls.size(), server == kArea ? 5u : 4u);
    int v = 1;
    for (unsigned long id : {0x8000ul, 0x8005ul, server == kArea ? 0x8401ul : 0x8004ul}) {
      EXPECT_EQ((server == kArea ? GetArea : GetVolume)(t.record.instance, id), nullptr) << id;
      EXPECT_EQ((server == kArea ? SetArea : SetVolume)(t.record.instance, id, &v), HS_XPRC_NONE) << id;
    }
    EXPECT_EQ(t.funcs.count, nullptr);
    EXPECT_EQ(t.funcs.handle, nullptr);
    EXPECT_EQ(t.funcs.adjust, nullptr);
    t.End(1);
  }
  // A session opened with 3 or 5 as its last argument is refused with result 1 by both servers.
  for (int v : {3, 5})
    for (const char* server : {kArea, kVolume}) {
      memhost::ToolSession t(host, module, server, v);
      EXPECT_EQ(t.activateResult, 1);
    }
}

}  // namespace

}  // namespace area_tool_test
