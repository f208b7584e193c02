// The extended roof tool server driven by the stand-in host over a selected gable roof: the slopes
// it replaces, what it leaves, the ground axis of the first press and of the form, and the form.
#include "tools/roofs/ExtendRoofTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "support/HostFaces.h"
#include "tools/roofs/ExtendRoofObj.h"

namespace extend_roof_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;

enum : unsigned long { ID_SURFACE = 0x8402, ID_GROUND = 0x8403, ID_THICKNESS = 0x8001, ID_EXTEND = 0x8002, ID_REDUCE = 0x8003 };
constexpr const char* kServer = "MENU_KELBO2018_ExtendRoof";

// The right-handed area normal of a written face, unit length.
V3 UnitNormal(const std::vector<V3>& c) {
  V3 n(0, 0, 0);
  for (size_t i = 0; i < c.size(); ++i) n = n + V3::CrossRight(c[i], c[(i + 1) % c.size()]);
  return n / n.Length();
}

class ExtendRoofServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  std::vector<st_GCorePolygon*> seeded;  // the slopes first

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    host.AddSurface("Tiles");
    host.AddSurface("Wall");
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // Faces over shared points, each with its surface, all selected.
  void Seed(const std::vector<V3>& points, const std::vector<std::pair<std::vector<int>, const char*>>& faces) {
    std::vector<st_GCoreVertex*> ids;
    for (const V3& p : points) ids.push_back(host.AddPoint(p.x, p.y, p.z));
    for (const auto& [f, surface] : faces) {
      std::vector<st_GCoreVertex*> corners;
      for (int i : f) corners.push_back(ids[i]);
      seeded.push_back(host.AddPolygon(LW_FACE, corners, surface));
      host.SelectPolygon(seeded.back(), true);
    }
  }
  // A gable roof over x 0 … 4, z 0 … 2: two slopes in "Tiles" under the ridge (0, 1, 1)–(4, 1, 1),
  // two gable triangles and the base in "Wall".
  void Gable() {
    Seed({V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, 2), V3(0, 0, 2), V3(0, 1, 1), V3(4, 1, 1)},
         {{{0, 4, 5, 1}, "Tiles"}, {{3, 2, 5, 4}, "Tiles"}, {{0, 3, 4}, "Wall"}, {{1, 5, 2}, "Wall"},
          {{0, 1, 2, 3}, "Wall"}});
  }
  std::vector<const memhost::Polygon*> Written() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (std::find(seeded.begin(), seeded.end(), p->id) == seeded.end()) out.push_back(p);
    return out;
  }
  // Removed in the open edit, or gone with a kept one.
  bool Gone(st_GCorePolygon* id) {
    const memhost::Polygon* p = host.PolygonOf(id);
    return !p || !p->alive || p->removed;
  }
  int Removed() {
    int n = 0;
    for (st_GCorePolygon* s : seeded) n += Gone(s);
    return n;
  }
  static void Press(memhost::ToolSession& t) {
    const double q[3] = {2, 0, 1};
    t.Down(q);
    t.Up(q);
  }
  static st_ExtendRoofData& Rec(memhost::ToolSession& t) {
    return *static_cast<st_ExtendRoofData*>(static_cast<LwToolData*>(t.record.instance));
  }
  size_t HomeFiles() const {
    size_t n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(host.home)) n += e.is_regular_file();
    return n;
  }
};

}  // namespace

TEST_F(ExtendRoofServer, OnePressReplacesTheSlopesOfAGableRoof) {
  Gable();
  size_t built = 0;
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    t.Pump();
    EXPECT_TRUE(Written().empty()) << "a build before the press writes nothing";
    EXPECT_EQ(Removed(), 0);
    Press(t);
    built = Written().size();
    // Each panel change takes the pending roof back and builds it again.
    EXPECT_EQ(t.Panel()->SetFloat(ID_EXTEND, 0.8), 2);
    EXPECT_EQ(t.Panel()->SetFloat(ID_EXTEND, 0.5), 2);
    EXPECT_EQ(Written().size(), built);
    t.End(1);
  }
  EXPECT_EQ(Written().size(), built);
  EXPECT_TRUE(Gone(seeded[0]));
  EXPECT_TRUE(Gone(seeded[1]));
  for (size_t k = 2; k < seeded.size(); ++k) EXPECT_FALSE(Gone(seeded[k])) << k;

  const double s = std::sqrt(0.5);
  int south = 0, north = 0;
  double minX = 1e9, maxX = -1e9;
  for (const memhost::Polygon* p : Written()) {
    EXPECT_STREQ(p->surface, "Tiles") << "merged copies keep the slopes' surface too";
    const std::vector<V3> c = hostfix::Corners(host, *p);
    for (const V3& q : c) {
      minX = std::min(minX, q.x);
      maxX = std::max(maxX, q.x);
    }
    // The slopes lifted by the thickness along their normals.
    const V3 n = UnitNormal(c);
    if ((n - V3(0, s, -s)).Length() < 1e-9 && std::fabs(c[0].Dot(n) - 0.1) < 1e-9) ++south;
    if ((n - V3(0, s, s)).Length() < 1e-9 && std::fabs((c[0] - V3(0, 0, 2)).Dot(n) - 0.1) < 1e-9) ++north;
  }
  EXPECT_EQ(south, 1);
  EXPECT_EQ(north, 1);
  // The verges stand out past the gable triangles by the overhang.
  EXPECT_NEAR(minX, -0.5, 1e-9);
  EXPECT_NEAR(maxX, 4.5, 1e-9);
}

// What is taken, removed and written for other selections.
TEST_F(ExtendRoofServer, SelectionsWithoutVergesOrSlopes) {
  struct Case {
    const char* what;
    std::vector<V3> points;
    std::vector<std::pair<std::vector<int>, const char*>> faces;
    int removed;
  } cases[] = {
      {"hipped: all four faces replaced",
       {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, 2), V3(0, 0, 2), V3(1, 1, 1), V3(3, 1, 1)},
       {{{0, 4, 5, 1}, "Tiles"}, {{3, 2, 5, 4}, "Tiles"}, {{0, 3, 4}, "Tiles"}, {{1, 5, 2}, "Tiles"}},
       4},
      {"flat: nothing taken", {V3(0, 0, 0), V3(0, 0, 2), V3(4, 0, 2), V3(4, 0, 0)}, {{{0, 1, 2, 3}, "Tiles"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (st_GCorePolygon* p : seeded) host.SelectPolygon(p, false);
    const size_t before = Written().size();
    seeded.clear();
    Seed(c.points, c.faces);
    {
      memhost::ToolSession t(host, module, kServer);
      Press(t);
      t.End(1);
    }
    EXPECT_EQ(Removed(), c.removed);
    if (c.removed == 0) EXPECT_EQ(Written().size(), before);
    if (c.removed > 0) EXPECT_GT(Written().size(), before);
  }
}

// Without the merge the roof keeps the extrusions' emptied slots; only its polygons are written,
// each in its slope's surface.
TEST_F(ExtendRoofServer, EmptiedSlotsAreNotWritten) {
  Gable();
  {
    memhost::ToolSession t(host, module, kServer);
    t.Panel()->SetInt(ID_REDUCE, 0);
    Press(t);
    const Container<Pol>& pols = Rec(t).roof->polys.pols;
    int live = 0;
    for (int k = 0; k < pols.count; ++k) live += pols.items[k] != nullptr;
    EXPECT_LT(live, pols.count);
    EXPECT_EQ(Written().size(), size_t(live));
    // The copies take the surface of the slope each comes from, removed in the same edit.
    for (const memhost::Polygon* w : Written()) EXPECT_STREQ(w->surface, "Tiles");
    t.Panel()->SetInt(ID_REDUCE, 1);
    t.End(0);
  }
}

TEST_F(ExtendRoofServer, GroundAxisOfThePressAndTheForm) {
  Gable();
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  const double eye[3] = {5, 4, 6}, target[3] = {2, 0, 1};
  t.view = memhost::View::Perspective(eye, target, 800);
  Press(t);
  memhost::XPanel& p = *t.Panel();
  EXPECT_EQ(p.GetInt(ID_GROUND), 1) << "a perspective view counts as Top";
  EXPECT_EQ(Removed(), 2);
  // "Front": only the slope facing +Z slopes from K.
  p.SetInt(ID_GROUND, 2);
  EXPECT_FALSE(Gone(seeded[0]));
  EXPECT_TRUE(Gone(seeded[1]));
  EXPECT_EQ(Removed(), 1);
  struct Axis {
    int in, stored;
  } axes[] = {{6, 1}, {7, 1}, {-9, 1}, {100, 4}, {-3, 5}, {1, 1}};
  for (const Axis& a : axes) {
    p.SetInt(ID_GROUND, a.in);
    EXPECT_EQ(p.GetInt(ID_GROUND), a.stored) << a.in;
  }
  EXPECT_EQ(Removed(), 2) << "Top again";
  t.End(0);
}

TEST_F(ExtendRoofServer, FormTablesValuesAndAnswers) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  struct Row {
    unsigned long id;
    const char* label;
    const char* cls;
    const char* type;
  } rows[] = {{ID_SURFACE, "Surface", "iPopChoice", "integer"},
              {ID_GROUND, "Ground Viewport", "iPopChoice", "integer"},
              {ID_EXTEND, "Extend", "distance", "distance"},
              {ID_THICKNESS, "Thickness", "distance", "distance"},
              {ID_REDUCE, "Reduce", "iBoolean", "integer"}};
  ASSERT_EQ(p.controls.size(), 5u);
  ASSERT_EQ(p.data.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(p.controls[i].id, rows[i].id) << i;
    EXPECT_EQ(p.controls[i].label, rows[i].label) << i;
    EXPECT_EQ(p.controls[i].ctrlClass, rows[i].cls) << i;
    EXPECT_EQ(p.data[i].id, rows[i].id) << i;
    EXPECT_EQ(p.data[i].dataType, rows[i].type) << i;
  }
  EXPECT_EQ(p.popups.count(ID_SURFACE), 1u);
  EXPECT_EQ(p.items[ID_GROUND], (std::vector<std::string>{"Right", "Top", "Front", "Left", "Bottom", "Back"}));
  EXPECT_EQ(p.dividers, (std::set<unsigned long>{ID_GROUND}));

  // Overhang and thickness are kept as typed, negative ones too.
  EXPECT_EQ(p.GetFloat(ID_EXTEND), 0.5);
  EXPECT_EQ(p.GetFloat(ID_THICKNESS), 0.1);
  EXPECT_EQ(p.GetInt(ID_REDUCE), 1);
  p.SetFloat(ID_EXTEND, -0.2);
  p.SetFloat(ID_THICKNESS, -0.1);
  EXPECT_EQ(p.GetFloat(ID_EXTEND), -0.2);
  EXPECT_EQ(p.GetFloat(ID_THICKNESS), -0.1);
  EXPECT_EQ(Rec(t).roof->Extend(), -0.2);

  // An unknown id: no value, no answer, no options file; each handled one saves and asks for a
  // build and a redraw.
  std::filesystem::remove_all(host.home);
  std::filesystem::create_directories(host.home);
  EXPECT_FALSE(p.Get(0x8999));
  int any = 1;
  EXPECT_EQ(p.set(p.inst, 0x8999, &any), 0);
  EXPECT_EQ(HomeFiles(), 0u);
  st_ExtendRoofData& d = Rec(t);
  double extend = 0.5, thickness = 0.1;
  int reduce = 1, ground = 1, surface = 0;
  struct Set {
    unsigned long id;
    void* value;
  } sets[] = {{ID_EXTEND, &extend}, {ID_THICKNESS, &thickness}, {ID_REDUCE, &reduce}, {ID_GROUND, &ground},
              {ID_SURFACE, &surface}};
  for (const Set& s : sets) {
    std::filesystem::remove_all(host.home);
    std::filesystem::create_directories(host.home);
    d.test = d.redraw = 0;
    EXPECT_EQ(p.set(p.inst, s.id, s.value), HS_XPRC_DRAW) << s.id;
    EXPECT_EQ(d.test, 1) << s.id;
    EXPECT_EQ(d.redraw, 1) << s.id;
    EXPECT_GT(HomeFiles(), 0u) << s.id;
  }
  EXPECT_EQ(p.GetFloat(ID_EXTEND), 0.5);
  t.End(0);
}

}  // namespace extend_roof_tool_test
