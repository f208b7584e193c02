// The wall tool server driven by the stand-in host: the open run and the ring on each side as
// closed, outward solids with their side surfaces, the flat outline, the polygon booleans
// against a selected box, and the panel's controls.
#include "tools/architecture/WallTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/DocOpt.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/HostBox.h"
#include "support/HostFaces.h"
#include "tools/architecture/ArchOpt.h"

namespace wall_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_WallTool";

enum : unsigned long {
  ID_SURFACE = 0x8402,
  ID_SIDE_SURFACES = 0x8000,
  ID_BOOL = 0x8407,
  ID_SIDE = 0x8006,
  ID_WIDTH = 0x8004,
  ID_DEPTH_TYPE = 0x8007,
  ID_HEIGHT = 0x8008,
  ID_LOCKED = 0x8800,
  ID_CLOSE = 0x8802,
  ID_UV_ACTIVE = 0x8410,
  ID_UV_REAL_WORLD = 0x8411,
  ID_UV_SIZE_U = 0x8412,
};

class WallServer : public ::testing::Test {
 protected:
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host->SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host->Failures(), ""); }
  // A fresh host for the next case of a table; the old one goes first.
  void NewHost() {
    EXPECT_EQ(host->Failures(), "");
    host.reset();
    host = std::make_unique<memhost::Host>();
    host->SetLayers(1, {1});
  }

  // One activation: the panel set by more, the presses, "Close" when asked, an end that keeps.
  template <class F>
  void Session(const std::vector<V3>& presses, F&& more, bool close = false) {
    memhost::ToolSession t(*host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    more(t);
    for (const V3& p : presses) {
      const double q[3] = {p.x, p.y, p.z};
      t.Down(q);
      t.Up(q);
    }
    if (close) t.Panel()->Button(ID_CLOSE);
    t.End(1);
  }
  // A solid wall of width 0.2 and the height on a side: 3D, side surfaces as asked.
  static void Solid(memhost::ToolSession& t, int side, double height, bool surfaces) {
    t.Panel()->SetInt(ID_DEPTH_TYPE, 1);
    t.Panel()->SetFloat(ID_HEIGHT, height);
    t.Panel()->SetFloat(ID_WIDTH, 0.2);
    t.Panel()->SetInt(ID_SIDE, side);
    t.Panel()->SetInt(ID_SIDE_SURFACES, surfaces ? 1 : 0);
  }

  std::vector<const memhost::Polygon*> Faces() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host->LivePolygons(0))
      if (p->type == LW_FACE) out.push_back(p);
    return out;
  }
  std::vector<V3> Corners(const memhost::Polygon& f) { return hostfix::Corners(*host, f); }
  double Volume(const std::vector<const memhost::Polygon*>& faces) { return hostfix::Volume(*host, faces); }
  double Volume() { return Volume(Faces()); }
  static bool Closed(const std::vector<const memhost::Polygon*>& faces) { return hostfix::Closed(faces); }
  // Newell's normal and the centre of a face.
  V3 Normal(const memhost::Polygon& f) {
    const std::vector<V3> p = Corners(f);
    V3 n(0, 0, 0);
    for (size_t i = 0; i < p.size(); ++i) {
      const V3& a = p[i];
      const V3& b = p[(i + 1) % p.size()];
      n = n + V3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    return n;
  }
  V3 Centre(const memhost::Polygon& f) {
    V3 c(0, 0, 0);
    for (const V3& p : Corners(f)) c = c + p;
    return c / double(f.points.size());
  }
};

const std::vector<V3> kRun = {V3(0, 0, 0), V3(4, 0, 0)};
const std::vector<V3> kSquareAcw = {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, 4), V3(0, 0, 4)};
const std::vector<V3> kSquareCw = {V3(0, 0, 0), V3(0, 0, 4), V3(4, 0, 4), V3(4, 0, 0)};

}  // namespace

TEST_F(WallServer, OpenRunIsAClosedSolidWithItsSideSurfaces) {
  host->AddSurface("Left Wall", 0, 0, 1);
  Session(kRun, [](memhost::ToolSession& t) { Solid(t, 2, 2.5, true); });
  const std::vector<const memhost::Point*> pts = host->LivePoints(0);
  ASSERT_EQ(pts.size(), 8u) << host->Dump();
  for (const memhost::Point* p : pts) {
    EXPECT_TRUE(p->pos[0] == 0 || p->pos[0] == 4) << p->pos[0];
    EXPECT_TRUE(p->pos[1] == 0 || p->pos[1] == 2.5) << p->pos[1];
    EXPECT_NEAR(std::fabs(p->pos[2]), 0.1, 1e-12);
  }
  const std::vector<const memhost::Polygon*> faces = Faces();
  ASSERT_EQ(faces.size(), 6u);
  EXPECT_TRUE(Closed(faces));
  EXPECT_NEAR(Volume(faces), 2.0, 1e-9);
  int left = 0, right = 0, other = 0;
  for (const memhost::Polygon* f : faces) {
    EXPECT_EQ(f->points.size(), 4u);
    const V3 c = Centre(*f);
    const std::string surface = f->surface;
    if (std::fabs(c.z - 0.1) < 1e-9)
      left += surface == "Left Wall";
    else if (std::fabs(c.z + 0.1) < 1e-9)
      right += surface == "Right Wall";
    else
      other += surface == "Default";
  }
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(other, 4);
  const memhost::Surface* l = host->object().FindSurface("Left Wall");
  const memhost::Surface* r = host->object().FindSurface("Right Wall");
  ASSERT_TRUE(l && r);
  EXPECT_EQ(std::vector<double>(l->baseColor, l->baseColor + 3), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(std::vector<double>(r->baseColor, r->baseColor + 3), (std::vector<double>{0, 1, 0}));
}

TEST_F(WallServer, FlatRunIsOneOutlineAndShowsNoHeight) {
  Session(kRun, [](memhost::ToolSession& t) {
    t.Panel()->SetInt(ID_DEPTH_TYPE, 0);
    EXPECT_FALSE(t.Panel()->GetFloat(ID_HEIGHT).has_value());
  });
  const std::vector<const memhost::Polygon*> faces = Faces();
  ASSERT_EQ(faces.size(), 1u) << host->Dump();
  EXPECT_EQ(faces[0]->points.size(), 4u);
  for (const memhost::Point* p : host->LivePoints(0)) EXPECT_EQ(p->pos[1], 0);
}

// Open runs and squares drawn either way round, on each side: the footprint (volume over the
// height), a closed outward solid, and every left face facing the travel's left.
TEST_F(WallServer, SidesOfRunsAndRings) {
  struct Case {
    const std::vector<V3>* presses;
    bool ring;
    double footprint[3];  // left, right, centre
  };
  const Case cases[] = {{&kRun, false, {0.8, 0.8, 0.8}},
                        {&kSquareAcw, true, {3.04, 3.36, 3.2}},
                        {&kSquareCw, true, {3.36, 3.04, 3.2}}};
  for (const Case& c : cases)
    for (int side = 0; side < 3; ++side) {
      NewHost();
      SCOPED_TRACE(testing::Message() << "presses " << c.presses->size() << " side " << side);
      Session(
          *c.presses, [side](memhost::ToolSession& t) { Solid(t, side, 1, true); }, c.ring);
      const std::vector<const memhost::Polygon*> faces = Faces();
      EXPECT_TRUE(Closed(faces)) << host->Dump();
      EXPECT_NEAR(Volume(faces), c.footprint[side], 1e-9);
      std::vector<V3> chain = *c.presses;
      if (c.ring) chain.push_back(chain.front());
      int lefts = 0;
      for (const memhost::Polygon* f : faces) {
        if (std::string(f->surface) != "Left Wall") continue;
        ++lefts;
        const V3 centre = Centre(*f);
        double best = 1e300;
        V3 dir;
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
          const V3 a = chain[i], d = chain[i + 1] - a;
          const double s = std::clamp((centre - a).Dot(d) / d.Dot(d), 0.0, 1.0);
          if (const double dist = (a + d * s - centre).Length(); dist < best) best = dist, dir = d;
        }
        // The work plane's J is +z: the left of a travel (dx, dz) is (-dz, dx).
        EXPECT_GT(Normal(*f).Dot(V3(-dir.z, 0, dir.x)), 0);
      }
      EXPECT_EQ(lefts, c.ring ? 4 : 1);
    }
}

// The open run crossing a selected box: "add" one solid of both, "sub" the box with a slot and no
// wall face outside it; the box faces the wall misses keep their polygons. Off leaves the box.
TEST_F(WallServer, BooleansAgainstASelectedBox) {
  struct Case {
    int item;
    size_t solids;
    double volume;
  };
  for (const Case& c : {Case{1, 1, 5.0}, Case{2, 1, 3.0}, Case{0, 2, 5.5}}) {
    NewHost();
    SCOPED_TRACE(c.item);
    const std::vector<st_GCorePolygon*> box =
        hostfix::SeedSelectedBox(*host, V3(1.5, -0.5, -0.5), V3(2.5, 3, 0.5));
    Session(kRun, [&](memhost::ToolSession& t) {
      Solid(t, 2, 2.5, false);
      t.Panel()->SetInt(ID_BOOL, c.item);
    });
    EXPECT_NEAR(Volume(), c.volume, 1e-9) << host->Dump();
    int kept = 0;
    for (st_GCorePolygon* id : box) {
      const memhost::Polygon* f = host->PolygonOf(id);
      kept += f && f->alive;
    }
    EXPECT_EQ(kept, c.item == 0 ? 6 : 4);
    if (c.item == 2)
      for (const memhost::Polygon* f : Faces())
        for (const V3& p : Corners(*f)) EXPECT_TRUE(p.x >= 1.5 - 1e-9 && p.x <= 2.5 + 1e-9) << p.x;
  }
}

TEST_F(WallServer, PanelFoldsAndStoresItsValues) {
  memhost::ToolSession t(*host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  struct Case {
    unsigned long id;
    int set;
    int shown;
  };
  for (const Case& c :
       {Case{ID_SIDE, 4, 1}, Case{ID_SIDE, -4, 2}, Case{ID_BOOL, 5, 1}, Case{ID_BOOL, 3, 3}}) {
    EXPECT_EQ(p.SetInt(c.id, c.set), 2);
    EXPECT_EQ(p.GetInt(c.id), c.shown) << c.id << " " << c.set;
  }
  Tag* mode = TagValueAs<BoolObjOpt>(Opt::OptTag(Opt::TAG_BOOL_OPT))->TagAt(BoolObjOpt::TAG_BOOL_MODE);
  EXPECT_EQ(mode->Int(), 4);
  // Another tool's intersection shows as no item and stays.
  *mode->IntM() = 3;
  EXPECT_EQ(p.GetInt(ID_BOOL), -1);
  EXPECT_EQ(p.SetFloat(ID_WIDTH, -0.3), 2);
  EXPECT_DOUBLE_EQ(*p.GetFloat(ID_WIDTH), 0.3);
  p.SetInt(ID_UV_ACTIVE, 1);
  p.SetInt(ID_UV_REAL_WORLD, 1);
  EXPECT_EQ(p.SetFloat(ID_UV_SIZE_U, -1), 2);
  EXPECT_EQ(*p.GetFloat(ID_UV_SIZE_U), 0);
  EXPECT_EQ(options.object->uv1840.SizeU, 0);
  // A closed chain: entering 1 toggles the lock off, as any entry would.
  for (const V3& q : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, 4)}) {
    const double w[3] = {q.x, q.y, q.z};
    t.Down(w);
    t.Up(w);
  }
  p.Button(ID_CLOSE);
  EXPECT_EQ(*p.GetInt(ID_LOCKED), 1);
  EXPECT_EQ(p.SetInt(ID_LOCKED, 1), 2);
  EXPECT_EQ(*p.GetInt(ID_LOCKED), 0);
  // An unknown id changes nothing: the options file stays byte for byte.
  const auto file = [&] {
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(host->home))
      if (e.is_regular_file()) {
        std::ifstream in(e.path(), std::ios::binary);
        all += e.path().string() + std::string(std::istreambuf_iterator<char>(in), {});
      }
    return all;
  };
  const std::string before = file();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(p.SetInt(0x8fff, 1), 0);
  EXPECT_EQ(file(), before);
  p.SetInt(ID_SIDE, 0);
  EXPECT_NE(file(), before);
  t.End(0);
}

// A closed chain that crosses itself: the ring's inner face line crosses its outer one, so no
// floor plan holds the ring, and on each side the tool builds nothing rather than a plan over the
// crossing.
TEST_F(WallServer, ARingCrossingItselfBuildsNothing) {
  const std::vector<V3> crossing = {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, 4), V3(2, 0, -1), V3(0, 0, 4)};
  for (int side = 0; side < 3; ++side) {
    NewHost();
    SCOPED_TRACE(testing::Message() << "side " << side);
    Session(crossing, [side](memhost::ToolSession& t) { Solid(t, side, 1, false); }, true);
    EXPECT_TRUE(Faces().empty()) << host->Dump();
  }
}

TEST_F(WallServer, RefusesOtherVersions) {
  for (int version : {3, 5}) {
    memhost::ToolSession t(*host, module, kServer, version);
    EXPECT_EQ(t.activateResult, 1);
  }
  EXPECT_TRUE(host->LivePolygons().empty());
}

}  // namespace wall_tool_test
