// The floor tool server driven by the stand-in host over a ring of walls the wall tool drew:
// floors and ceilings, repeated slabs, the ground axis of the first press, the offset and its
// faults, the drag edits and the panel's folds.
#include "tools/architecture/FloorTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "mesh/PolyFixtures.h"
#include "mesh/cut/SolidCheck.h"
#include "support/HostFaces.h"
#include "tools/architecture/ArchOpt.h"

namespace floor_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;

enum : unsigned long {
  ID_GROUND = 0x8403,
  ID_GEOMETRY = 0x8404,
  ID_FREEZE = 0x8409,
  ID_MODE = 0x8000,
  ID_REDUCE = 0x8001,
  ID_COUNT = 0x8003,
  ID_OFFSET = 0x8005,
  ID_OFFSET_TOL = 0x840a,
  ID_2D3D = 0x8002,
  ID_THICKNESS = 0x8004,
  ID_UV_ACTIVE = 0x8410,
  ID_UV_SIZE_U = 0x8412,
  // the wall tool's
  ID_WALL_SIDE = 0x8006,
  ID_WALL_WIDTH = 0x8004,
  ID_WALL_DEPTH_TYPE = 0x8007,
  ID_WALL_HEIGHT = 0x8008,
  ID_WALL_CLOSE = 0x8802,
};

// The floor's settings of one session.
struct Setting {
  int mode = 0;
  int count = 1;
  double offset = 0;
  int solid = 1;
  double thickness = 0.2;
};

class FloorServer : public ::testing::Test {
 protected:
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::set<st_GCorePolygon*> walls;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    NewHost();
  }
  void TearDown() override { EXPECT_EQ(host->Failures(), ""); }

  // A fresh host holding the locked 6 x 4 ring of walls, 0.2 wide and 3 high, inside the chain,
  // every wall polygon selected.
  void NewHost() {
    if (host) EXPECT_EQ(host->Failures(), "");
    walls.clear();
    host.reset();
    host = std::make_unique<memhost::Host>();
    host->SetLayers(1, {1});
    {
      memhost::ToolSession t(*host, module, "MENU_KELBO2018_WallTool");
      ASSERT_EQ(t.activateResult, 0);
      t.Panel()->SetInt(ID_WALL_DEPTH_TYPE, 1);
      t.Panel()->SetFloat(ID_WALL_HEIGHT, 3.0);
      t.Panel()->SetFloat(ID_WALL_WIDTH, 0.2);
      t.Panel()->SetInt(ID_WALL_SIDE, 0);
      for (const V3& p : {V3(0, 0, 0), V3(6, 0, 0), V3(6, 0, 4), V3(0, 0, 4)}) {
        const double q[3] = {p.x, p.y, p.z};
        t.Down(q);
        t.Up(q);
      }
      t.Panel()->Button(ID_WALL_CLOSE);
      t.End(1);
    }
    for (const memhost::Polygon* p : host->LivePolygons(0)) {
      walls.insert(p->id);
      host->SelectPolygon(p->id, true);
    }
    ASSERT_FALSE(walls.empty());
  }

  static void Apply(memhost::ToolSession& t, const Setting& s) {
    memhost::XPanel& p = *t.Panel();
    p.SetInt(ID_GEOMETRY, 0);
    p.SetInt(ID_MODE, s.mode);
    p.SetInt(ID_COUNT, s.count);
    p.SetInt(ID_REDUCE, 1);
    p.SetInt(ID_2D3D, s.solid);
    p.SetFloat(ID_THICKNESS, s.thickness);
    p.SetFloat(ID_OFFSET, s.offset);
    p.SetInt(ID_UV_ACTIVE, 0);
  }

  // One floor session: the settings, one press in view, an end that keeps.
  void Floor(const Setting& s, const memhost::View& view = memhost::View::Axis(1, 0.01)) {
    memhost::ToolSession t(*host, module, "MENU_KELBO2018_FloorTool");
    ASSERT_EQ(t.activateResult, 0);
    t.view = view;
    Apply(t, s);
    const double q[3] = {3, 0, 2};
    t.Down(q);
    t.Up(q);
    t.End(1);
  }

  std::vector<const memhost::Polygon*> FloorFaces() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host->LivePolygons(0))
      if (p->type == LW_FACE && !walls.count(p->id)) out.push_back(p);
    return out;
  }
  std::vector<V3> Corners(const memhost::Polygon& f) { return hostfix::Corners(*host, f); }
  double Volume(const std::vector<const memhost::Polygon*>& faces) { return hostfix::Volume(*host, faces); }
  static bool Closed(const std::vector<const memhost::Polygon*>& faces) { return hostfix::Closed(faces); }
  // The distinct heights of the floor's points, rounded to 1e-9; and their x and z ranges.
  std::set<double> Heights(V3* low = nullptr, V3* high = nullptr) {
    std::set<double> ys;
    V3 lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (const memhost::Polygon* f : FloorFaces())
      for (const V3& p : Corners(*f)) {
        ys.insert(std::round(p.y * 1e9) / 1e9);
        lo = V3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = V3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
      }
    if (low) *low = lo;
    if (high) *high = hi;
    return ys;
  }
};

}  // namespace

// Every slab a closed box of the whole footprint (courtyard included): floors grow down from the
// walls' base and repeat upwards, ceilings grow up from their top and repeat downwards.
TEST_F(FloorServer, FloorsAndCeilingsOverTheRing) {
  struct Case {
    int mode, count;
    std::set<double> heights;
  };
  const Case cases[] = {{0, 1, {-0.2, 0}},
                        {0, 3, {-0.2, 0, 0.8, 1, 1.8, 2}},
                        {1, 1, {3, 3.2}},
                        {1, 3, {1, 1.2, 2, 2.2, 3, 3.2}}};
  bool first = true;
  for (const Case& c : cases) {
    if (!first) NewHost();
    first = false;
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " count " << c.count);
    Setting s;
    s.mode = c.mode;
    s.count = c.count;
    Floor(s);
    const std::vector<const memhost::Polygon*> faces = FloorFaces();
    ASSERT_EQ(faces.size(), size_t(6 * c.count)) << host->Dump();
    EXPECT_TRUE(Closed(faces));
    EXPECT_NEAR(Volume(faces), 4.8 * c.count, 1e-9);
    V3 lo, hi;
    EXPECT_EQ(Heights(&lo, &hi), c.heights);
    EXPECT_NEAR(lo.x, 0, 1e-12);
    EXPECT_NEAR(hi.x, 6, 1e-12);
    EXPECT_NEAR(lo.z, 0, 1e-12);
    EXPECT_NEAR(hi.z, 4, 1e-12);
    std::set<st_GCoreVertex*> points;
    for (const memhost::Polygon* f : faces) points.insert(f->points.begin(), f->points.end());
    EXPECT_EQ(points.size(), size_t(8 * c.count));
  }
}

// A perspective press builds as Top, even one looking straight up: it is no bottom view.
TEST_F(FloorServer, TheFirstPressGivesTheGroundAxis) {
  const double below[3] = {3, -10, 2}, above[3] = {3, 0, 2};
  Floor(Setting(), memhost::View::Perspective(below, above, 500));
  EXPECT_EQ(Heights(), (std::set<double>{-0.2, 0}));
  EXPECT_NEAR(Volume(FloorFaces()), 4.8, 1e-9);
  NewHost();
  const double eye[3] = {-10, 8, -7};
  Floor(Setting(), memhost::View::Perspective(eye, above, 500));
  EXPECT_EQ(Heights(), (std::set<double>{-0.2, 0}));
}

// Volume 0.2 x footprint: a positive offset widens it with mitred corners; a negative, a tiny or
// a NaN offset leaves the footprint as it is (the curve offset would empty it).
TEST_F(FloorServer, OffsetOfTheOutline) {
  const std::pair<double, double> cases[] = {{0, 4.8},
                                             {0.1, 5.208},
                                             {-0.1, 4.8},
                                             {1e-12, 4.8},
                                             {std::numeric_limits<double>::quiet_NaN(), 4.8}};
  bool first = true;
  for (const auto& [offset, volume] : cases) {
    if (!first) NewHost();
    first = false;
    SCOPED_TRACE(offset);
    Setting s;
    s.offset = offset;
    Floor(s);
    const std::vector<const memhost::Polygon*> faces = FloorFaces();
    EXPECT_TRUE(Closed(faces)) << host->Dump();
    EXPECT_NEAR(Volume(faces), volume, 1e-9);
    for (const memhost::Polygon* f : faces)
      for (const V3& p : Corners(*f)) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

// Before the first press nothing is built or drawn; a drag edits the offset and the thickness
// unless its constraint flag holds one; a later press keeps the first press's ground axis.
TEST_F(FloorServer, PressesAndDrags) {
  memhost::ToolSession t(*host, module, "MENU_KELBO2018_FloorTool");
  ASSERT_EQ(t.activateResult, 0);
  Setting s;
  Apply(t, s);
  EXPECT_TRUE(FloorFaces().empty());
  EXPECT_EQ(t.tests.back(), 1) << "an inactive build leaves the test code";
  for (const memhost::WireCall& w : t.lastDraw) EXPECT_NE(w.fn, "lineTo");

  Tag* offset = FloorOptTag(FloorObjOpt::TAG_OFFSET);
  Tag* thickness = FloorOptTag(FloorObjOpt::TAG_THICKNESS);
  const double q[3] = {3, 0, 2};
  EXPECT_EQ(t.Down(q), 1);
  EXPECT_FALSE(FloorFaces().empty());

  // Each drag from its own press: the flag 4 keeps the offset, the flag 2 the thickness.
  const double moved[3] = {3.5, 0, 1.7};  // 0.5 right, 0.3 down on screen
  t.Drag(moved, HS_TOOLF_LOCKX);
  EXPECT_NE(t.lastEvent.dragDy, 0);
  EXPECT_DOUBLE_EQ(TagValueAs<DblCell>(offset)->value, 0);
  EXPECT_NEAR(TagValueAs<DblCell>(thickness)->value, 0.2 - t.lastEvent.dragDy, 1e-12);
  bool drawn = false;
  for (const memhost::WireCall& w : t.lastDraw) drawn = drawn || w.fn == "lineTo";
  EXPECT_TRUE(drawn) << "the outline is drawn while active";
  t.Up(moved);
  t.Panel()->SetFloat(ID_THICKNESS, 0.2);
  t.Down(q);
  t.Drag(moved, HS_TOOLF_LOCKY);
  EXPECT_NE(t.lastEvent.dragDx, 0);
  EXPECT_NEAR(TagValueAs<DblCell>(offset)->value, t.lastEvent.dragDx, 1e-12);
  EXPECT_NEAR(TagValueAs<DblCell>(thickness)->value, 0.2, 1e-12);
  t.Up(moved);
  t.Panel()->SetFloat(ID_OFFSET, 0);

  t.view = memhost::View::Axis(2, 0.01);
  t.Down(q);
  t.Up(q);
  EXPECT_EQ(*t.Panel()->GetInt(ID_GROUND), 1);
  EXPECT_EQ(Heights(), (std::set<double>{-0.2, 0}));
  t.Event(1);
  EXPECT_EQ(*t.Panel()->GetInt(ID_GROUND), 1);
  t.End(0);
}

TEST_F(FloorServer, PanelFoldsItsValues) {
  memhost::ToolSession t(*host, module, "MENU_KELBO2018_FloorTool");
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  p.SetInt(ID_GEOMETRY, 0);
  p.SetInt(ID_2D3D, 1);
  struct IntCase {
    unsigned long id;
    int set, shown;
  };
  for (const IntCase& c : {IntCase{ID_COUNT, 0, 1}, IntCase{ID_COUNT, -5, 1}, IntCase{ID_COUNT, 7, 7},
                           IntCase{ID_GROUND, 9, 1}, IntCase{ID_GROUND, -1, 7}, IntCase{ID_GEOMETRY, 3, 1},
                           IntCase{ID_GEOMETRY, 0, 0}, IntCase{ID_MODE, 3, 1}}) {
    EXPECT_EQ(p.SetInt(c.id, c.set), 2);
    EXPECT_EQ(p.GetInt(c.id), c.shown) << c.id << " " << c.set;
  }
  const double least = 1.0 / 63000;
  for (unsigned long id : {ID_OFFSET_TOL, ID_FREEZE}) {
    EXPECT_EQ(p.SetFloat(id, 1e-7), 2);
    EXPECT_NEAR(*p.GetFloat(id), least, 1e-15) << id;
  }
  EXPECT_DOUBLE_EQ(options.object->d480, *p.GetFloat(ID_OFFSET_TOL));
  EXPECT_EQ(p.SetFloat(ID_THICKNESS, -0.5), 2);
  EXPECT_DOUBLE_EQ(*p.GetFloat(ID_THICKNESS), -0.5) << "stored as entered";

  p.SetInt(ID_UV_ACTIVE, 1);
  EXPECT_TRUE(p.GetInt(ID_UV_ACTIVE).has_value());
  p.SetInt(ID_GEOMETRY, 1);
  for (unsigned long id : {0x8409ul, 0x8410ul, 0x8411ul, 0x8412ul, 0x8413ul})
    EXPECT_FALSE(p.Get(id).has_value()) << id;
  p.SetInt(ID_GEOMETRY, 0);
  p.SetInt(ID_2D3D, 0);
  EXPECT_FALSE(p.GetFloat(ID_THICKNESS).has_value());
  EXPECT_EQ(p.SetInt(0x8fff, 1), 0);
  t.End(0);
}

// "2D" builds one layer of faces over the footprint, facing up.
TEST_F(FloorServer, FlatFloorIsOneLayer) {
  Setting s;
  s.solid = 0;
  Floor(s);
  const std::vector<const memhost::Polygon*> faces = FloorFaces();
  ASSERT_FALSE(faces.empty()) << host->Dump();
  double area = 0;
  for (const memhost::Polygon* f : faces) {
    const std::vector<V3> c = Corners(*f);
    for (const V3& q : c) EXPECT_NEAR(q.y, 0, 1e-12);
    for (size_t i = 0; i < c.size(); ++i) area += c[i].z * c[(i + 1) % c.size()].x - c[i].x * c[(i + 1) % c.size()].z;
  }
  EXPECT_NEAR(area / 2, 24, 1e-9) << "facing +Y";
}

// A corner listed twice, here the same point again, lays the slab the face lays without it, from
// every start corner, both ways round, at the origin and at map coordinates.
TEST_F(FloorServer, ARepeatedCornerLaysTheSameSlab) {
  const polyfix::Outline u{"U, every convex corner twice", polyfix::WithRepeats(polyfix::UShape(), {2, 2, 2, 2, 1, 1, 2, 2})};
  int layer = 2;
  for (const polyfix::Listing& l : polyfix::EveryListing(u, {polyfix::kGroundPlane, polyfix::kMapPlane})) {
    SCOPED_TRACE(l.name);
    host->SetLayers(layer, {layer});
    st_GCorePolygon* face = hostfix::AddFace(*host, l.pts, true);
    {
      memhost::ToolSession t(*host, module, "MENU_KELBO2018_FloorTool");
      ASSERT_EQ(t.activateResult, 0);
      Apply(t, Setting());
      const double q[3] = {l.inside.x, l.inside.y, l.inside.z};
      t.Down(q);
      t.Up(q);
      t.End(1);
    }
    std::vector<const memhost::Polygon*> faces;
    SolidLoops loops;
    for (const memhost::Polygon* f : host->LivePolygons(layer - 1))
      if (f->id != face) {
        faces.push_back(f);
        loops.faces.push_back(Corners(*f));
      }
    ++layer;
    EXPECT_TRUE(loops.Closed());
    EXPECT_NEAR(hostfix::Volume(*host, faces, l.pts[0]), 5 * 0.2, 1e-6);
  }
}

TEST_F(FloorServer, RefusesOtherVersions) {
  memhost::ToolSession t(*host, module, "MENU_KELBO2018_FloorTool", 3);
  EXPECT_EQ(t.activateResult, 1);
}

}  // namespace floor_tool_test
