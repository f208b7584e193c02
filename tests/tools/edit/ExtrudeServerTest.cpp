// The "Extrude" and "Extrude Tool" servers driven by the stand-in host: quads thickened by their
// zone's distance, a closed curve swept into a capped solid, and the panels' values.
#include "tools/edit/ExtrudeServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/LayerFixture.h"
#include "geometry/curves/Curs.h"
#include "mesh/PolyFixtures.h"
#include "mesh/cut/SolidCheck.h"
#include "support/HostFaces.h"
#include "support/LaidLoops.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tools/edit/ExtrSurfTool.h"
#include "tools/edit/ExtrudeTool.h"

namespace extrude_server_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kExtrude = "MENU_KELBO2018_Extrude";
constexpr const char* kExtrudeTool = "MENU_KELBO2018_ExtrudeTool";
constexpr unsigned long ID_GROUPING = 0x8000, ID_OFFSET = 0x8001, ID_THICKNESS = 0x8002, ID_SHOW_HND = 0x8006,
                        ID_SHOW_DIM = 0x8007;

struct Solid {
  SolidLoops loops;
  size_t points = 0;
  bool facingOut = true;
  V3 centre;
};

class ExtrudeServers : public ::testing::Test {
 protected:
  memhost::Module module;
  std::unique_ptr<memhost::Host> owned;
  std::vector<st_GCoreVertex*> pts;
  std::vector<std::vector<V3>> unselected;  // their corners

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    Fresh();
  }
  void TearDown() override { EXPECT_EQ(owned->Failures(), ""); }
  // An empty layer of a host of its own; hosts stack, so the old one goes first.
  void Fresh() {
    if (owned) EXPECT_EQ(owned->Failures(), "");
    owned.reset();
    owned = std::make_unique<memhost::Host>();
    owned->SetLayers(1, {1}, {});
    pts.clear();
    unselected.clear();
  }
  memhost::Host& Hst() { return *owned; }

  V3 Pos(st_GCoreVertex* v) {
    const double* q = Hst().PointOf(v)->pos;
    return V3(q[0], q[1], q[2]);
  }
  st_GCoreVertex* P(V3 q) { return Hst().AddPoint(q.x, q.y, q.z); }
  // The quad at x0..x0+1, z 0..1 in y = 0, facing +Y.
  st_GCorePolygon* Quad(st_GCoreVertex* a, st_GCoreVertex* b, st_GCoreVertex* c, st_GCoreVertex* d, bool sel) {
    st_GCorePolygon* q = Hst().AddPolygon(HS_FACE, {a, b, c, d});
    Hst().SelectPolygon(q, sel);
    if (!sel) unselected.push_back({Pos(a), Pos(b), Pos(c), Pos(d)});
    return q;
  }
  // Points x = 0..quads at z 0 and 1; quad k selected by sel[k].
  void Row(int quads, std::vector<bool> sel) {
    for (int k = 0; k <= quads; ++k) pts.push_back(P(V3(k, 0, 0)));
    for (int k = 0; k <= quads; ++k) pts.push_back(P(V3(k, 0, 1)));
    const int n = quads + 1;
    for (int k = 0; k < quads; ++k) Quad(pts[size_t(k)], pts[size_t(n + k)], pts[size_t(n + k + 1)], pts[size_t(k + 1)], sel[size_t(k)]);
  }
  // The live faces but the unselected quads, as one solid.
  Solid Faces() {
    Solid s;
    std::vector<V3> all;
    for (const memhost::Polygon* pol : Hst().LivePolygons(0)) {
      std::vector<V3> f;
      for (st_GCoreVertex* v : pol->points) {
        const double* q = Hst().PointOf(v)->pos;
        f.push_back(V3(q[0], q[1], q[2]));
      }
      bool skip = false;
      for (const auto& u : unselected) skip = skip || u == f;
      if (skip) continue;
      s.loops.faces.push_back(f);
      for (const V3& q : f) all.push_back(q);
    }
    for (const V3& q : all) s.centre = s.centre + q * (1.0 / double(all.size()));
    for (const auto& f : s.loops.faces) {
      V3 n, c;
      for (size_t k = 0; k < f.size(); ++k) {
        const V3& a = f[k];
        const V3& b = f[(k + 1) % f.size()];
        n = n + V3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
        c = c + a * (1.0 / double(f.size()));
      }
      s.facingOut = s.facingOut && n.Dot(c - s.centre) > 0;
    }
    std::vector<V3> distinct;
    for (const V3& q : all) {
      bool seen = false;
      for (const V3& d : distinct) seen = seen || (d - q).Length() < 1e-9;
      if (!seen) distinct.push_back(q);
    }
    s.points = distinct.size();
    return s;
  }
  // The selected faces extruded by 1 with "Thickness" yes: whether the solid closes and its volume,
  // taken about a point near it.
  struct Built {
    bool closed = false;
    double volume = 0;
  };
  Built ExtrudeSelectedByOne(const V3& about) {
    // Extrude picks nothing while every face is selected.
    const V3 far = about + V3(1000, 0, 0);
    st_GCorePolygon* other = Quad(P(far), P(far + V3(1, 0, 0)), P(far + V3(1, 0, 1)), P(far + V3(0, 0, 1)), false);
    Built b;
    {
      memhost::ToolSession t(Hst(), module, kExtrude);
      EXPECT_EQ(t.activateResult, 0);
      memhost::XPanel* p = t.Panel();
      if (!p) {
        ADD_FAILURE() << "no panel";
        return b;
      }
      t.Pump();
      p->SetInt(ID_THICKNESS, 1);
      p->SetFloat(ID_OFFSET, 1);
      t.Pump();
      t.End(1);
    }
    std::vector<const memhost::Polygon*> solid;
    SolidLoops loops;
    for (const memhost::Polygon* f : Hst().LivePolygons(0))
      if (f->id != other) {
        solid.push_back(f);
        loops.faces.push_back(hostfix::Corners(Hst(), *f));
      }
    b.closed = loops.Closed();
    b.volume = hostfix::Volume(Hst(), solid, about);
    return b;
  }
  static int Zones(memhost::ToolSession& t) {
    return static_cast<st_ExtrudeData*>(t.record.instance)->tool->zones.count;
  }
};

TEST_F(ExtrudeServers, AQuadBecomesASolidOnItsFrontSide) {
  struct Case {
    const char* name;
    int thickness;
    std::vector<double> offsets;
    size_t faces;
    double volume;
  };
  const Case cases[] = {
      {"thickness yes", 1, {2}, 6, 2},
      {"the rebuild takes the last solid back", 1, {2, 3}, 6, 3},
      {"thickness no: walls and the offset face", 2, {2}, 5, 2},
      {"thickness -4 wraps to no", -4, {2}, 5, 2},
      {"distance 0 leaves the quad", 1, {0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Row(2, {true, false});
    {
      memhost::ToolSession t(Hst(), module, kExtrude);
      ASSERT_EQ(t.activateResult, 0);
      memhost::XPanel* p = t.Panel();
      ASSERT_NE(p, nullptr);
      t.Pump();
      ASSERT_EQ(Zones(t), 1);
      EXPECT_EQ(Hst().LivePolygons(0).size(), 2u) << "value 0 writes nothing";
      p->SetInt(ID_THICKNESS, c.thickness);
      for (double d : c.offsets) {
        p->SetFloat(ID_OFFSET, d);
        t.Pump();
      }
      t.End(1);
    }
    Solid s = Faces();
    if (c.volume == 0) {
      EXPECT_EQ(Hst().LivePolygons(0).size(), 2u);
      continue;
    }
    EXPECT_EQ(s.loops.faces.size(), c.faces);
    if (c.faces == 6) {
      EXPECT_EQ(s.points, 8u);
      EXPECT_TRUE(s.loops.Closed());
      EXPECT_TRUE(s.facingOut);
      EXPECT_NEAR(s.loops.Volume(), c.volume, 1e-9);
    }
    EXPECT_GT(s.centre.y, 0) << "on the quad's front";
  }
}

// A corner listed twice, as a second point at the same place or as the same point again, builds
// the solid the face builds without it, from every start corner, both ways round, in a tilted
// plane and at map coordinates: closed, facing out, the face's area times the distance.
TEST_F(ExtrudeServers, ARepeatedCornerBuildsTheSameSolid) {
  struct Case {
    polyfix::Outline shape;
    std::vector<int> times;
    bool samePoint;
    std::vector<polyfix::Plane> planes;
    double area;
  };
  const Case cases[] = {
      {{"L, two convex corners as second points", polyfix::LHexagon()},
       {1, 1, 2, 1, 2, 1},
       false,
       {polyfix::kGroundPlane, polyfix::kTiltedPlane, polyfix::kMapPlane},
       3},
      {{"U, every convex corner as the same point again", polyfix::UShape()},
       {2, 2, 2, 2, 1, 1, 2, 2},
       true,
       {polyfix::kGroundPlane},
       5},
  };
  for (const Case& c : cases)
    for (const polyfix::Listing& l :
         polyfix::EveryListing({c.shape.name, polyfix::WithRepeats(c.shape.pts, c.times)}, c.planes)) {
      SCOPED_TRACE(l.name);
      Fresh();
      hostfix::AddFace(Hst(), l.pts, c.samePoint);
      const Built b = ExtrudeSelectedByOne(l.pts[0]);
      EXPECT_TRUE(b.closed);
      EXPECT_NEAR(b.volume, c.area, 1e-6);
    }
}

// Faces whose loops meet at a corner or along an edge, pass one place twice, run a bridge out and
// back or a spike (the touching cases as keyhole faces) build the solid of their area: facing out,
// the area times the distance, from every start corner, both ways round, in the x-y plane, a
// tilted plane and at (300 km E, 6,250 km N), flat and tilted.
TEST_F(ExtrudeServers, FacesWhoseLoopsMeetBuildTheirSolid) {
  for (const laidloops::FaceListing& l : laidloops::EveryFaceListing()) {
    if (l.fc->area < 0) continue;
    SCOPED_TRACE(l.name);
    Fresh();
    const laidloops::Keyhole k =
        laidloops::MakeKeyhole(laidloops::Touching().at(l.fc->name), l.start, l.reversed, *l.plane);
    std::vector<st_GCoreVertex*> ids, loop;
    for (const V3& q : k.points) ids.push_back(P(q));
    for (int i : k.loop) loop.push_back(ids[size_t(i)]);
    Hst().SelectPolygon(Hst().AddPolygon(HS_FACE, loop), true);
    const Built b = ExtrudeSelectedByOne(k.points[0]);
    EXPECT_TRUE(b.closed);
    const double want = l.fc->area * k.scale;
    EXPECT_NEAR(b.volume, want, 1e-9 * want);
  }
}

// A face whose loop meets itself at one corner, the corner a single point of the mesh: both
// squares are built, every listing.
TEST_F(ExtrudeServers, AFaceMetAtACornerBuildsEveryPiece) {
  const std::vector<V3> at = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0),
                              V3(2, 2, 0), V3(1, 2, 0), V3(0, 1, 0)};
  const std::vector<int> loop = {0, 1, 2, 3, 4, 5, 2, 6};
  for (bool reversed : {false, true})
    for (int start = 0; start < int(loop.size()); ++start) {
      SCOPED_TRACE(std::to_string(start) + (reversed ? ", reversed" : ""));
      Fresh();
      std::vector<st_GCoreVertex*> ids, face;
      for (const V3& q : at) ids.push_back(P(q));
      const int m = int(loop.size());
      for (int k = 0; k < m; ++k)
        face.push_back(ids[size_t(loop[size_t(((start + (reversed ? -k : k)) % m + m) % m)])]);
      Hst().SelectPolygon(Hst().AddPolygon(HS_FACE, face), true);
      const Built b = ExtrudeSelectedByOne(at[0]);
      EXPECT_TRUE(b.closed);
      EXPECT_NEAR(b.volume, 2, 1e-9);
    }
}

TEST_F(ExtrudeServers, TouchingQuadsShareAZoneWhileGrouped) {
  Row(3, {true, true, false});
  {
    memhost::ToolSession t(Hst(), module, kExtrude);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    t.Pump();
    ASSERT_EQ(Zones(t), 1);
    p->SetFloat(ID_OFFSET, 1.5);
    EXPECT_EQ(p->GetFloat(ID_OFFSET), 1.5);
    EXPECT_EQ(p->SetInt(ID_GROUPING, 0), HS_XPRC_DRAW);
    EXPECT_EQ(Zones(t), 2);
    EXPECT_EQ(p->GetFloat(ID_OFFSET), 0.0) << "regrouping loses the distances";
    EXPECT_EQ(p->SetInt(ID_GROUPING, 1), HS_XPRC_DRAW);
    EXPECT_EQ(Zones(t), 1);
    p->SetFloat(ID_OFFSET, 1.5);
    // "Show Dimension" only while "Show Handles" is on; the ids the form lacks answer nothing.
    EXPECT_TRUE(p->GetInt(ID_SHOW_DIM).has_value());
    p->SetInt(ID_SHOW_HND, 0);
    EXPECT_FALSE(p->GetInt(ID_SHOW_DIM).has_value());
    p->SetInt(ID_SHOW_HND, 1);
    t.Pump();
    t.End(1);
  }
  Solid s = Faces();
  EXPECT_EQ(s.loops.faces.size(), 10u);
  EXPECT_EQ(s.points, 12u);
  EXPECT_TRUE(s.loops.Closed());
  EXPECT_TRUE(s.facingOut);
  EXPECT_NEAR(s.loops.Volume(), 2 * 1.5, 1e-9);
}

TEST_F(ExtrudeServers, EveryQuadSelectedPicksNothing) {
  Row(2, {true, true});
  memhost::ToolSession t(Hst(), module, kExtrude);
  ASSERT_EQ(t.activateResult, 0);
  t.Pump();
  EXPECT_EQ(Zones(t), 0);
  t.End(1);
  EXPECT_EQ(Hst().LivePolygons(0).size(), 2u);
}

// The Extrude Tool in the front view: a closed square curve in the X-Z plane swept along +Y.
TEST_F(ExtrudeServers, ToolSweepsAClosedCurveIntoASolid) {
  struct Case {
    const char* name;
    std::vector<V3> clicks;
    size_t faces;
  };
  const Case cases[] = {
      {"pivot and direction", {V3(0, 0, 0), V3(0, 2, 0)}, 6},
      {"a second click 0.005 pixel away", {V3(0, 0, 0), V3(0, 0.00005, 0)}, 0},
      {"one click", {V3(0, 0, 0)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    {
      const LwGlobalFunc old = globalm;
      globalm = &memhost::Host::Global;
      doctest::InLayerEdit(Hst(), [](LwElements& store) {
        Curs square;
        square.curves.AddOwned(curfix::Poly(*square.points, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1), V3(0, 0, 1)}, true), 1);
        store.WriteCurs(square.curves, *square.points, nullptr);
      });
      globalm = old;
    }
    ASSERT_EQ(Hst().LivePolygons(0).size(), 1u);
    Hst().SelectPolygon(Hst().LivePolygons(0)[0]->id, true);
    {
      memhost::ToolSession t(Hst(), module, kExtrudeTool);
      ASSERT_EQ(t.activateResult, 0);
      EXPECT_EQ(t.funcs.up, nullptr);
      t.view = memhost::View::Axis(2, 0.01);
      for (const V3& v : c.clicks) {
        const double w[3] = {v.x, v.y, v.z};
        t.Down(w);
        t.Up(w);
      }
      t.Pump();
      t.End(1);
    }
    Solid s = Faces();
    if (c.faces == 0) {
      ASSERT_EQ(Hst().LivePolygons(0).size(), 1u);
      EXPECT_NE(Hst().LivePolygons(0)[0]->type, HS_FACE);
      continue;
    }
    EXPECT_EQ(s.loops.faces.size(), c.faces);
    EXPECT_EQ(s.points, 8u);
    EXPECT_TRUE(s.loops.Closed());
    EXPECT_TRUE(s.facingOut);
    EXPECT_NEAR(s.loops.Volume(), 2, 1e-9);
  }
}

// A closed curve with a hole curve crossing it, from each start corner of the hole: half outside,
// across a corner, by a corner 1e-6 beyond the outline, or, in an L, by a corner in the L's notch
// inside its box: nothing built and both curves kept; never the outline swept whole over the
// hole, nor the hole swept as a solid of its own beside or inside it, nor a solid outside the L.
TEST_F(ExtrudeServers, ToolSweepsAHoleCrossingItsOutlineOutOrNothing) {
  const std::vector<V3> square = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, -1), V3(0, 0, -1)};
  const std::vector<V3> l = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -1), V3(1, 0, -1), V3(1, 0, -2), V3(0, 0, -2)};
  struct Case {
    const char* name;
    std::vector<V3> outline, hole;
  };
  const Case cases[] = {
      {"half outside", square, {V3(0.5, 0, -0.25), V3(1.5, 0, -0.25), V3(1.5, 0, -0.75), V3(0.5, 0, -0.75)}},
      {"across a corner", square, {V3(0.75, 0, -0.75), V3(1.25, 0, -0.75), V3(1.25, 0, -1.25), V3(0.75, 0, -1.25)}},
      {"a corner 1e-6 beyond", square, {V3(0.25, 0, -0.5), V3(0.75, 0, -0.5), V3(0.25, 0, 1e-6)}},
      {"a corner in the L's notch", l, {V3(0.5, 0, -0.5), V3(0.8, 0, -0.5), V3(1.5, 0, -1.5)}},
  };
  for (const Case& c : cases)
    for (size_t start = 0; start < c.hole.size(); ++start) {
      SCOPED_TRACE(testing::Message() << c.name << ", start " << start);
      Fresh();
      {
        const LwGlobalFunc old = globalm;
        globalm = &memhost::Host::Global;
        doctest::InLayerEdit(Hst(), [&](LwElements& store) {
          Curs loops;
          for (int loop : {0, 1}) {
            const std::vector<V3>& corners = loop == 0 ? c.outline : c.hole;
            const size_t from = loop == 0 ? 0 : start;
            Cur* curve = new Cur(*loops.points);
            DynamicArray<int> ids;
            for (size_t k = 0; k < corners.size(); ++k)
              ids.Add(loops.points->AddNewPoint(corners[(from + k) % corners.size()], 4), 4);
            curve->AllocPolyLine(ids, true);
            loops.curves.AddOwned(curve, 2);
          }
          store.WriteCurs(loops.curves, *loops.points, nullptr);
        });
        globalm = old;
      }
      for (const memhost::Polygon* p : Hst().LivePolygons(0)) Hst().SelectPolygon(p->id, true);
      {
        memhost::ToolSession t(Hst(), module, kExtrudeTool);
        ASSERT_EQ(t.activateResult, 0);
        t.view = memhost::View::Axis(2, 0.01);
        for (const V3& v : {V3(0, 0, 0), V3(0, 2, 0)}) {
          const double w[3] = {v.x, v.y, v.z};
          t.Down(w);
          t.Up(w);
        }
        t.Pump();
        t.End(1);
      }
      const std::vector<const memhost::Polygon*> left = Hst().LivePolygons(0);
      ASSERT_EQ(left.size(), 2u) << Hst().Dump();
      for (const memhost::Polygon* p : left) EXPECT_NE(p->type, HS_FACE);
    }
}

TEST_F(ExtrudeServers, ToolPanelValues) {
  constexpr unsigned long ID_GEOMETRY = 0x8404, ID_FREEZE = 0x8409, ID_UV = 0x8410, ID_REAL = 0x8411,
                          ID_U = 0x8412;
  memhost::ToolSession t(Hst(), module, kExtrudeTool);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  p->SetInt(ID_GEOMETRY, 1);
  EXPECT_FALSE(p->GetFloat(ID_FREEZE).has_value()) << "no freeze error for NURBS";
  p->SetInt(ID_GEOMETRY, 3);
  EXPECT_EQ(p->GetInt(ID_GEOMETRY), 1) << "wrapped";
  p->SetInt(ID_GEOMETRY, 0);
  EXPECT_TRUE(p->GetFloat(ID_FREEZE).has_value());
  p->SetInt(ID_UV, 0);
  p->SetInt(ID_REAL, 1);
  EXPECT_FALSE(p->GetInt(ID_REAL).has_value());
  p->SetInt(ID_UV, 1);
  EXPECT_EQ(p->GetInt(ID_REAL), 0) << "typed while UV maps were off: unchanged";
  p->SetInt(ID_REAL, 1);
  p->SetFloat(ID_U, -1);
  EXPECT_EQ(p->GetFloat(ID_U), 0.0);
  for (unsigned long id = 0x840A; id <= 0x840F; ++id) EXPECT_FALSE(p->Get(id).has_value());
  t.End(1);
}

}  // namespace

}  // namespace extrude_server_test
