// The Rectangle UV tool server driven by the stand-in host in the top view (work plane XZ): which
// polygons each mode maps, the values written, the polygons left alone, the current map and
// surface, the alternate press, the erased-UV case, the drawing and the numeric panel.
#include "tools/uv/RectangleUVTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <type_traits>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "geometry/pick/GeomPick.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "math/Angles.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/PolyFixtures.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/PresetPopup.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/uv/UVOpt.h"
#include "view/Ucs.h"

namespace rectangle_u_v_tool_test {

// C linkage makes this the same object as the module's global descriptor, although it is declared
// inside a namespace.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_RectangleUVTool";
constexpr double kDeg = kDeg1;
constexpr double kTilt = 0.5 * kDeg1;

// The cast is unchecked, so the session must have been opened on kServer and its activation must
// have succeeded.
st_RectangleUVData& Rec(memhost::ToolSession& t) { return *static_cast<st_RectangleUVData*>(t.record.instance); }

// The layer: named polygons, all facing the viewer (+Y) unless told.
struct Seed {
  std::string name;
  std::vector<V3> pts;
  bool selected;
};

// Each polygon stands for one reason to be mapped or left out: plain, off to the side, tilted,
// facing away, without an area, or not selected. The quad's corners go along +Z and then +X, which
// makes it face +Y.
std::vector<Seed> Layer() {
  const double s = std::sin(kTilt), c = std::cos(kTilt);
  auto quad = [](double x, double z) {
    return std::vector<V3>{V3(x, 0, z), V3(x, 0, z + 1), V3(x + 1, 0, z + 1), V3(x + 1, 0, z)};
  };
  std::vector<V3> away = quad(7, 0);
  // Swapping the second and fourth corners reverses the loop but keeps its start: (7,0,0) (7,0,1)
  // (8,0,1) (8,0,0) becomes (7,0,0) (8,0,0) (8,0,1) (7,0,1).
  std::swap(away[1], away[3]);
  return {
      {"A", quad(0, 0), true},
      {"B", quad(1, 0), true},
      {"C", quad(0, 2), true},
      {"T", {V3(5, 0, 0), V3(5, s, c), V3(6, s, c), V3(6, 0, 0)}, true},  // tilted 0.5 degrees
      {"F", away, true},                                                  // facing away
      {"D", {V3(9, 0, 0), V3(10, 0, 0), V3(11, 0, 0), V3(12, 0, 0)}, true},  // collinear
      {"U", quad(13, 0), false},
  };
}

using Names = std::set<std::string>;

class RectangleUVServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  // The ids are kept after a polygon is gone: PolygonOf then answers null, which is how Replaced
  // finds it.
  std::map<std::string, st_GCorePolygon*> ids;  // the seeded polygons
  std::map<std::string, std::vector<V3>> seeds;
  int oldMap = -1;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    host.AddSurface("S1");
    host.AddSurface("S2");
    oldMap = host.AddVMap(LW_TXUV, "old", 2);
    for (const Seed& s : Layer()) {
      std::vector<st_GCoreVertex*> pts;
      // Every polygon gets points of its own, even A and B, which touch at x = 1. Made relies on
      // this, since it tells polygons apart by their point lists.
      for (const V3& p : s.pts) pts.push_back(host.AddPoint(p.x, p.y, p.z));
      st_GCorePolygon* pol = host.AddPolygon(LW_FACE, pts, "S1");
      // The value belongs to the polygon's corner, not to the point, so a rewritten polygon has it
      // only if the tool carries it over.
      for (st_GCoreVertex* v : pts) host.SetPolyValue(v, pol, oldMap, {7, 7});
      host.SelectPolygon(pol, s.selected);
      ids[s.name] = pol;
      seeds[s.name] = s.pts;
    }
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // The seeded polygons no longer alive.
  Names Replaced() {
    // Depends on the host's present state, so after the undo loop the result must be empty again.
    Names out;
    for (auto& [name, id] : ids)
      if (!host.PolygonOf(id)) out.insert(name);
    return out;
  }
  // The live polygons made after the seeding, by the seeded name of their points.
  std::map<std::string, const memhost::Polygon*> Made() {
    std::map<std::string, const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0)) {
      bool seeded = false;
      for (auto& [name, id] : ids) seeded = seeded || id == p->id;
      if (seeded) continue;
      for (auto& [name, id] : ids)
        if (host.object().FindPolygon(id)->points == p->points) out[name] = p;
    }
    return out;
  }
  // Press at the origin, drag to (2, 0, 1), release: the rectangle in "Corner" mode.
  static void Rectangle(memhost::ToolSession& t) {
    // The press becomes the origin of the UV frame, which is why the expected values can be worked
    // out from the bare point positions.
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, 1};
    t.Down(a);
    t.Drag(b);
    t.Up(b);
  }
  // The work plane rests on the read polygon of that name.
  void Pick(memhost::ToolSession& t, const std::string& name) {
    // Goes from the name to an index among the polygons read: each read polygon names its element,
    // and the element gives the host's id. A polygon that was not read, such as the unselected U,
    // gets no pick. The position passed along is the same for every name; just the index differs.
    st_RectangleUVData& d = Rec(t);
    const Polys& read = d.snap->polys;
    for (int k = 0; k < read.pols.count; ++k)
      if (d.elements->polIds.items[read.pols.items[k]->elem] == ids[name])
        d.tool->WorkUcs()->SetObjPick(*d.snap, PolPick<double>(k, V3(0.5, 0, 0.5)));
  }
};

// A refused version must return 1 and leave the record without an instance. The accepted one has
// to fill its slots and share its objects with the scene and the options, which is checked by
// comparing pointers.
TEST_F(RectangleUVServer, ActivationRefusesOtherVersionsAndFillsItsSlots) {
  const memhost::Server* s = module.Find(kServer);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->activate, nullptr);  // the module enters it through the build gate
  for (int v : {3, 5}) {
    st_LWToolFuncs f{};
    st_LWMeshEditTool r{};
    r.tools = &f;
    EXPECT_EQ(s->activate(v, &memhost::Host::Global, &r, nullptr), 1) << v;
    EXPECT_EQ(r.instance, nullptr);
  }
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  st_RectangleUVData& d = Rec(t);
  EXPECT_EQ(t.funcs.down, &LwTool::DownRefresh) << "the press refreshes the tool";
  EXPECT_EQ(t.funcs.start, nullptr);
  EXPECT_EQ(t.funcs.panel, &PanelRectangleUV);
  EXPECT_EQ(t.record.test(t.record.instance), 1);
  EXPECT_EQ(lw_scene.object->snap.Obj(), d.snap);
  EXPECT_EQ(d.tool->Mode(), 1) << "the options' RectMode";
  // The size record is the options' own object, not a copy, so it changes together with the panel
  // and the options.
  EXPECT_EQ(d.tool->SizeRec(), Opt::OptTag(Opt::TAG_RECT_SIZE)->value.object) << "unlinked: the rectangle's size";
  const CsArea* area = CsArea::Of(d.tool);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->TagAt(CsArea::TAG_ENABLED)->Int(), 1);
  t.End(0);
}

// Each row opens its own session, draws the rectangle, sets the options, ends with the result
// kept, compares the layer and then undoes everything, so the next row starts from the seeded
// polygons again.
TEST_F(RectangleUVServer, EachModeReplacesItsPolygons) {
  struct Case {
    const char* name;
    int mode;
    const char* pick;  // "" none
    // Plane mode uses distPerc and projection uses angle. The first plane row has 0.01 as well but
    // no pick, and T stays out of it; with A picked the same 0.01 takes T in.
    double distPerc, angle;
    int back;
    Names replaced;
  } cases[] = {
      {"polygon without a pick", 0, "", 0.01, kDeg, 0, {}},
      {"polygon with a pick", 0, "A", 0.01, kDeg, 0, {"A"}},
      {"plane without a pick: 1e-10", 1, "", 0.01, kDeg, 0, {"A", "B", "C", "F", "D"}},
      {"plane, tolerance above the tilt", 1, "A", 0.01, kDeg, 0, {"A", "B", "C", "T", "F", "D"}},
      {"plane, tolerance below the tilt", 1, "A", 0.005, kDeg, 0, {"A", "B", "C", "F", "D"}},
      {"projection within 1 degree", 2, "", 0.01, kDeg, 0, {"A", "B", "C", "T"}},
      {"projection with back faces", 2, "", 0.01, kDeg, 1, {"A", "B", "C", "T", "F", "D"}},
      {"a picked polygon always maps", 2, "F", 0.01, kDeg, 0, {"A", "B", "C", "T", "F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The session lives in a block of its own, so it is over before the layer is compared and
      // undone.
      memhost::ToolSession t(host, module, kServer);
      ASSERT_EQ(t.activateResult, 0);
      memhost::XPanel* p = t.Panel();
      ASSERT_NE(p, nullptr);
      Rectangle(t);
      if (*c.pick) Pick(t, c.pick);
      ASSERT_EQ(p->SetFloat(0x8016, 0.5), 2);
      ASSERT_EQ(p->SetFloat(0x8017, 0.25), 2);
      // These three are written straight into the option cells. The mode follows last and through
      // the panel, so the outlines counted after it come from a build that has seen all the
      // settings.
      static_cast<BoolCell*>(RectUVOptTag(RectUVOpt::TAG_BACK)->value.object)->value = c.back != 0;
      static_cast<DblCell*>(RectUVOptTag(RectUVOpt::TAG_DIST_PERC)->value.object)->value = c.distPerc;
      static_cast<DblCell*>(RectUVOptTag(RectUVOpt::TAG_ANGLE)->value.object)->value = c.angle;
      ASSERT_EQ(p->SetInt(0x8010, c.mode), 2);
      EXPECT_EQ(m_draw_pol.count, int(c.replaced.size()));
      t.End(1);
    }
    EXPECT_EQ(Replaced(), c.replaced);
    auto made = Made();
    // One new polygon for each replaced one: neither a lost polygon nor a double may slip through.
    EXPECT_EQ(made.size(), c.replaced.size());
    // No current map is set here, so the values land in a map named "1". A row that maps nothing
    // may not have it, which is why the index is asserted only inside the loop.
    const int map = host.object().FindVMap(LW_TXUV, "1");
    for (auto& [name, pol] : made) {
      EXPECT_STREQ(pol->surface, "S1") << name;
      ASSERT_GE(map, 0);
      // The frame: origin at the press, U along X over 0.5, V along the screen's up (-Z) over 0.25.
      for (st_GCoreVertex* v : pol->points) {
        // For A's corner (1, 0, 1) this gives U = 1 / 0.5 = 2 and V = -1 / 0.25 = -4. The height
        // is left out, so T's far edge gets V = -cos(0.5 degrees) / 0.25, about -3.99985: it is
        // projected, not unrolled.
        const memhost::Point* pt = host.PointOf(v);
        auto it = host.object().Values(*pol).find({map, v});
        ASSERT_NE(it, host.object().Values(*pol).end()) << name;
        EXPECT_NEAR(it->second[0], pt->pos[0] / 0.5, 1e-5) << name;
        EXPECT_NEAR(it->second[1], -pt->pos[2] / 0.25, 1e-5) << name;
        EXPECT_EQ(host.object().Values(*pol).at({oldMap, v}), (std::vector<float>{7, 7})) << "the other maps go along";
      }
    }
    for (auto& [name, id] : ids)
      if (!c.replaced.count(name)) {
        // A polygon left alone must keep its id as well as its value; one rewritten with equal
        // values would fail here.
        const memhost::Polygon* pol = host.PolygonOf(id);
        ASSERT_NE(pol, nullptr) << name;
        EXPECT_EQ(host.object().Values(*pol).at({oldMap, pol->points[0]}), (std::vector<float>{7, 7})) << name;
      }
    // Undo answers false once nothing is left, however many steps the session made.
    while (host.Undo()) {
    }
    EXPECT_EQ(Replaced(), Names{});
  }
}

// Projection within 1 degree and without back faces maps a polygon by the way it faces, whichever
// corner its list starts at: the concave shapes from every start on the ground, those facing the
// viewer (+Y) mapped, the same lists the other way round (facing away) left alone.
TEST_F(RectangleUVServer, ProjectionMapsWhatFacesTheViewerWhicheverCornerStarts) {
  // Z cross X is +Y, the side of the viewer. The origin at x = 20 lies beyond the seeded layer,
  // which ends at x = 14.
  const polyfix::Plane ground{"x-z plane", V3(20, 0, 0), V3(0, 0, 1), V3(1, 0, 0)};
  // At an inward corner of a concave outline the cross product of the two edges points against the
  // face, so a facing taken from the first corners alone would depend on where the list starts.
  // Running every start shows whether that happens.
  std::map<st_GCorePolygon*, std::string> toward, away;
  for (const polyfix::Outline& o : polyfix::ConcaveShapes())
    for (const polyfix::Listing& l : polyfix::EveryListing(o, {ground})) {
      std::vector<st_GCoreVertex*> pts;
      for (const V3& q : l.pts) pts.push_back(host.AddPoint(q.x, q.y, q.z));
      st_GCorePolygon* pol = host.AddPolygon(LW_FACE, pts, "S1");
      // The tool works on the selection, so a listing left unselected would stay alive for the
      // wrong reason.
      host.SelectPolygon(pol, true);
      (l.facing.y > 0 ? toward : away)[pol] = l.name;
    }
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    Rectangle(t);
    // Back faces are switched off explicitly, since the options are shared; with them on, the
    // lists facing away would be mapped too.
    static_cast<BoolCell*>(RectUVOptTag(RectUVOpt::TAG_BACK)->value.object)->value = false;
    static_cast<DblCell*>(RectUVOptTag(RectUVOpt::TAG_ANGLE)->value.object)->value = kDeg;
    ASSERT_EQ(p->SetInt(0x8010, 2), 2);
    t.End(1);
  }
  // A mapped polygon is written anew, so its old id no longer finds anything.
  for (const auto& [pol, name] : toward) EXPECT_EQ(host.PolygonOf(pol), nullptr) << name << " is mapped";
  for (const auto& [pol, name] : away) EXPECT_NE(host.PolygonOf(pol), nullptr) << name << " is left alone";
}

// Two mappings in one session: plane mode first takes A, B, C, F and D, the alternate press keeps
// them, and projection then takes the tilted T. The six replaced polygons are thus spread over two
// undo steps.
TEST_F(RectangleUVServer, CurrentMapSurfaceAndAlternatePress) {
  // The current map is one that the polygons already have, so the mapping overwrites their (7, 7)
  // instead of making the map "1".
  host.textureMap = "old";
  std::snprintf(host.surfaceBuf, sizeof host.surfaceBuf, "%s", "S2");
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    Rectangle(t);
    ASSERT_EQ(p->SetFloat(0x8016, 1), 2);
    ASSERT_EQ(p->SetFloat(0x8017, 1), 2);
    ASSERT_EQ(p->SetInt(0x8401, 1), 2);
    // The choice is an index into the surface list, which starts at 0, so 1 is S2.
    EXPECT_EQ(p->GetInt(0x8402), 1) << "the host's current surface among S1, S2";
    ASSERT_EQ(p->SetInt(0x8010, 1), 2);
    // An alternate press keeps the mapping; the next builds re-read the layer's selection (the
    // written polygons are not selected) and map into a new edit.
    const double q[3] = {0.5, 0, 0.5};
    t.Down(q, HS_TOOLF_ALT);
    t.Up(q);
    EXPECT_EQ(host.undoStack.size(), 1u) << "the first mapping kept";
    // Plane mode without a pick wrote five of the six selected polygons, and the new ones are not
    // selected, so a fresh read finds one.
    EXPECT_EQ(Rec(t).snap->polys.pols.count, 1) << "T alone is left selected";
    ASSERT_EQ(p->SetInt(0x8010, 2), 2);
    t.End(1);
  }
  EXPECT_EQ(host.undoStack.size(), 2u);
  EXPECT_EQ(Replaced(), (Names{"A", "B", "C", "T", "F", "D"}));
  EXPECT_EQ(Made().size(), 6u) << "the first edit's polygons stay";
  EXPECT_EQ(host.object().FindVMap(LW_TXUV, "1"), -1) << "the current map takes the values";
  auto made = Made();
  ASSERT_EQ(made.count("A"), 1u);
  const memhost::Polygon* a = made["A"];
  EXPECT_STREQ(a->surface, "S2") << "Apply Surface gives the host's current surface";
  // Corner 2 of A is (1, 0, 1); with a tile of 1 by 1 it gets U = 1 and V = -1.
  EXPECT_EQ(host.object().Values(*a).at({oldMap, a->points[2]}), (std::vector<float>{1, -1}));
  const memhost::Polygon* u = host.PolygonOf(ids["U"]);
  EXPECT_EQ(host.object().Values(*u).at({oldMap, u->points[0]}), (std::vector<float>{7, 7})) << "never selected, never mapped";
}

// The surface chosen in the panel must win over the host's current one while the host's own text
// stays as it was. The choice has a value just while Apply is on.
TEST_F(RectangleUVServer, PanelSurfaceChoiceIsKept) {
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  Rectangle(t);
  ASSERT_EQ(p->SetInt(0x8010, 1), 2);
  EXPECT_FALSE(p->GetInt(0x8402).has_value()) << "no surface shown without Apply";
  ASSERT_EQ(p->SetInt(0x8401, 1), 2);
  ASSERT_EQ(p->SetInt(0x8402, 1), 2);
  EXPECT_STREQ(host.surfaceBuf, "Default") << "the host's text is not written";
  EXPECT_EQ(p->GetInt(0x8402), 1);
  t.End(1);
  for (auto& [name, pol] : Made()) EXPECT_STREQ(pol->surface, "S2") << name;
}

// With the real-world flag in the shared block and a tile size above the view's threshold but
// below single-precision 1e-5, the mapping writes nothing: nothing may be rewritten.
TEST_F(RectangleUVServer, TileTooSmallForTheMappingKeepsEveryValue) {
  {
    memhost::ToolSession t(host, module, kServer);
    t.view = memhost::View::Axis(1, 1e-5);
    // The flag is in a block shared by all sessions, so it is put back to 0 before the block
    // closes.
    options.object->uv832.RealWorld = 1;
    memhost::XPanel* p = t.Panel();
    Rectangle(t);
    ASSERT_EQ(p->SetFloat(0x8016, 5e-6), 2);
    ASSERT_EQ(p->SetFloat(0x8017, 5e-6), 2);
    // Shows that the size passes the view's own limit, so the empty result comes from the
    // mapping's limit and not from the earlier one.
    ASSERT_LT(RectUVSizeThreshold(), 5e-6);
    ASSERT_EQ(p->SetInt(0x8010, 1), 2);
    EXPECT_EQ(m_draw_pol.count, 0);
    t.End(1);
    options.object->uv832.RealWorld = 0;
  }
  // Asserted, not just expected: the loop below dereferences PolygonOf for each id, which is null
  // for a replaced polygon.
  ASSERT_EQ(Replaced(), Names{});
  for (auto& [name, id] : ids)
    for (st_GCoreVertex* v : host.PolygonOf(id)->points)
      EXPECT_EQ(host.object().Values(*host.PolygonOf(id)).at({oldMap, v}), (std::vector<float>{7, 7})) << name;
}

// Walks through the whole panel in one session. The steps build on each other: the mode decides
// which fields have a value, and the sizes typed while linked are checked again after unlinking.
TEST_F(RectangleUVServer, PanelTable) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  st_RectangleUVData& d = Rec(t);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  std::vector<unsigned long> order;
  for (const auto& c : p->controls) order.push_back(c.id);
  EXPECT_EQ(order, (std::vector<unsigned long>{0x8401, 0x8402, 0x8010, 0x8011, 0x8012, 0x8013, 0x8014, 0x8015,
                                               0x8417, 0x8016, 0x8017, 0x8018, 0x8019}));
  EXPECT_EQ(p->items[0x8010], (std::vector<std::string>{"Polygon", "Plane", "Proj"}));
  EXPECT_EQ(p->items[0x8014], (std::vector<std::string>{"Center", "Corner", "Rotate"}));
  EXPECT_EQ(p->dividers, (std::set<unsigned long>{0x8402, 0x8013, 0x8018}));
  for (unsigned long id : {0x8011ul, 0x8012ul, 0x8016ul, 0x8017ul}) EXPECT_EQ(p->mins.at(id), 0) << std::hex << id;
  EXPECT_EQ(p->Popup(0x8402), (std::vector<std::string>{"S1", "S2"}));

  auto home = [&] {
    int n = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file()) ++n;
    return n;
  };
  // Sends one value and checks all its effects: handled (2), exactly one test and one redraw
  // requested, and both options files written. The files are deleted first, so the two found
  // afterwards cannot be left over from an earlier call.
  auto handled = [&](unsigned long id, auto v) {
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file()) std::filesystem::remove(e.path());
    d.test = d.redraw = 0;
    // The type of the literal picks the call: 1 goes to SetInt and 0.5 to SetFloat, so a float
    // control needs a value with a decimal point.
    if constexpr (std::is_same_v<decltype(v), int>) {
      EXPECT_EQ(p->SetInt(id, v), 2) << std::hex << id;
    } else {
      EXPECT_EQ(p->SetFloat(id, v), 2) << std::hex << id;
    }
    EXPECT_EQ(d.test, 1) << std::hex << id;
    EXPECT_EQ(d.redraw, 1) << std::hex << id;
    EXPECT_EQ(home(), 2) << "both options files rewritten, " << std::hex << id;
  };
  // The mode folds into 0 to 2; what each mode shows.
  handled(0x8010, -1);
  // The folding wraps around: -1 becomes 2, and 4 becomes 1 further down. Clamping would give 0
  // and 2.
  EXPECT_EQ(RectUVOptTag(RectUVOpt::TAG_UV_MODE)->Int(), 2);
  // A field that does not belong to the mode returns no value at all, not zero. Projection has the
  // angle and the back faces; plane mode has the threshold.
  EXPECT_FALSE(p->GetFloat(0x8011).has_value());
  EXPECT_NEAR(*p->GetFloat(0x8012), kDeg, 1e-15);
  EXPECT_EQ(p->GetInt(0x8013), 0);
  handled(0x8013, 1);
  EXPECT_TRUE(RectUVFlagOf(RectUVOptTag(RectUVOpt::TAG_BACK))->value);
  handled(0x8010, 4);
  EXPECT_EQ(RectUVOptTag(RectUVOpt::TAG_UV_MODE)->Int(), 1);
  EXPECT_EQ(p->GetFloat(0x8011), 0.01);
  EXPECT_FALSE(p->GetFloat(0x8012).has_value());
  EXPECT_FALSE(p->GetInt(0x8013).has_value());
  handled(0x8011, 0.2);
  EXPECT_EQ(p->GetFloat(0x8011), 0.2);

  // Linked: the rectangle's size is the tile size, and back.
  Tag* rectSize = Opt::OptTag(Opt::TAG_RECT_SIZE);
  EXPECT_EQ(d.tool->SizeRec(), rectSize->value.object);
  handled(0x8015, 1);
  // Linking swaps the record the rectangle points at and copies nothing, so a size typed from here
  // on goes straight into the tile size.
  EXPECT_EQ(d.tool->SizeRec(), static_cast<Cell*>(RectUVSize()));
  handled(0x8016, 0.5);
  EXPECT_EQ(RectUVSize()->Val(RectToolSize::TAG_X), 0.5) << "typed through the linked rectangle";
  handled(0x8015, 0);
  EXPECT_EQ(d.tool->SizeRec(), rectSize->value.object);
  handled(0x8017, 0.25);
  EXPECT_EQ(RectUVSize()->Val(RectToolSize::TAG_Y), 0.25);
  // After unlinking, the tile size keeps the 0.5 typed while linked, and the rectangle's own
  // record still has its untouched 1.0 for Y.
  EXPECT_EQ(p->GetFloat(0x8016), 0.5);
  EXPECT_EQ(static_cast<RectToolSize*>(rectSize->value.object)->Val(RectToolSize::TAG_Y), 1.0);

  handled(0x8014, 5);
  EXPECT_EQ(d.tool->Mode(), 2);
  handled(0x8018, 1);
  EXPECT_EQ(p->GetInt(0x8018), 1);
  handled(0x8019, 1);
  EXPECT_EQ(RectUVOptTag(RectUVOpt::TAG_SHOW_DIM)->Int(), 1);
  handled(0x8401, 1);
  EXPECT_EQ(p->GetInt(0x8401), 1);

  // The size popup lists the presets of "UvSize", then the two commands.
  const std::string root = host.home + "/presets";
  // The folder lies under the host's home, where handled deletes every file, so the preset is made
  // after the last call of handled.
  std::filesystem::create_directories(root + "/UvSize");
  { std::ofstream(root + "/UvSize/tile.kelbo") << "x"; }
  static_cast<StringCell*>(g_opt.object->Global()->PresetPathTag()->value.object)->value.SetString(root.c_str());
  EXPECT_EQ(rectUV_sizeSL.Obj(), static_cast<Cell*>(RectUVSize()));
  EXPECT_EQ(p->GetInt(0x8417), -1);
  // One preset and two commands make three entries: index 0 is the preset, 1 and 2 are the
  // commands, and an index outside 0 to 2 gives null.
  ASSERT_EQ(rectUVsize_popupcount(nullptr), 3);
  EXPECT_STREQ(rectUVsize_popupname(nullptr, 1), "<Save Preset>");
  EXPECT_STREQ(rectUVsize_popupname(nullptr, 2), "<Open Folder>");
  EXPECT_EQ(rectUVsize_popupname(nullptr, 3), nullptr);
  EXPECT_EQ(rectUVsize_popupname(nullptr, -1), nullptr);

  EXPECT_EQ(p->SetInt(0x8999, 1), 0) << "an unknown id";
  EXPECT_EQ(GetRectangleUV(&d, 0x8999), nullptr);
  t.End(0);
}

// Reads the recorded drawing calls in pairs, a moveTo followed by a circle or a line, and compares
// them with the lattice and the seeded outlines.
TEST_F(RectangleUVServer, Drawing) {
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  Rectangle(t);
  ASSERT_EQ(p->SetFloat(0x8016, 0.5), 2);
  ASSERT_EQ(p->SetFloat(0x8017, 0.25), 2);
  // The tile corners: circles at origin + i U + j V, i and j from -15 to 14.
  auto corners = [&] {
    int n = 0;
    for (size_t i = 0; i + 1 < t.lastDraw.size(); ++i) {
      const memhost::WireCall& m = t.lastDraw[i];
      const memhost::WireCall& c = t.lastDraw[i + 1];
      // The radius and the mode sort out other circles; a mark needs its moveTo directly before
      // it, as that call carries the centre.
      if (m.fn != "moveTo" || c.fn != "circle" || c.radius != 0.05 || c.mode != 101) continue;
      // Undoes the mapping's frame: a circle at x = 1, z = -0.5 has u = 2 and v = 2. Whole numbers
      // within 1e-4 count as lattice points, and the half steps in the limits keep rounding away
      // from the outermost rows.
      const double u = m.pos[0] / 0.5, v = -m.pos[2] / 0.25;
      if (std::fabs(u - std::round(u)) < 1e-4 && std::fabs(v - std::round(v)) < 1e-4 && std::fabs(m.pos[1]) < 1e-6 &&
          u > -15.5 && u < 14.5 && v > -15.5 && v < 14.5)
        ++n;
    }
    return n;
  };
  // The outline edges of a polygon drawn as lines.
  auto outlined = [&](const std::string& name) {
    const std::vector<V3>& pts = seeds[name];
    int found = 0;
    for (size_t k = 0; k < pts.size(); ++k) {
      // The modulo closes the loop from the last corner back to the first. Edges count in the
      // polygon's own direction, so a line drawn from b to a is no match.
      const V3 a = pts[k], b = pts[(k + 1) % pts.size()];
      for (size_t i = 0; i + 1 < t.lastDraw.size(); ++i) {
        const memhost::WireCall& m = t.lastDraw[i];
        const memhost::WireCall& l = t.lastDraw[i + 1];
        if (m.fn == "moveTo" && l.fn == "lineTo" && (V3(m.pos[0], m.pos[1], m.pos[2]) - a).Length() < 1e-5 &&
            (V3(l.pos[0], l.pos[1], l.pos[2]) - b).Length() < 1e-5) {
          ++found;
          // Stops at the first match, so an edge drawn twice counts once and found cannot exceed
          // the number of corners.
          break;
        }
      }
    }
    return found == int(pts.size());
  };
  // A redraw shows what the build before it left.
  auto redraw = [&] { ASSERT_EQ(p->SetInt(0x8019, 0), 2); };
  ASSERT_EQ(p->SetInt(0x8010, 1), 2);
  redraw();
  const int above = corners();
  // Plane mode without a pick takes five of the six selected polygons; T is tilted out of the
  // plane and must have no outline.
  EXPECT_EQ(m_draw_pol.count, 5);
  for (const char* name : {"A", "B", "C", "F", "D"}) EXPECT_TRUE(outlined(name)) << name;
  EXPECT_FALSE(outlined("T"));

  ASSERT_EQ(p->SetInt(0x8010, 0), 2);
  redraw();
  EXPECT_EQ(m_draw_pol.count, 0) << "no pick in polygon mode: the outlines go";
  EXPECT_FALSE(outlined("A"));

  // The grid follows the options' rectangle size, not the tile size.
  static_cast<RectToolSize*>(Opt::OptTag(Opt::TAG_RECT_SIZE)->value.object)->SetValDirt(RectToolSize::TAG_X, 1e-9);
  redraw();
  // The rectangle's handle at the origin is a mark of the same brush on the lattice.
  EXPECT_EQ(above - corners(), 900) << "the tile corners show while the rectangle's size is above the threshold";
  t.End(0);
}

}  // namespace

}  // namespace rectangle_u_v_tool_test
