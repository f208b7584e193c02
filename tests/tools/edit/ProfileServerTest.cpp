// The "Profile" server in the stand-in host: activation, the callbacks that differ from the frame,
// and the layer read that turns the selected curves into zones.
#include "tools/edit/ProfileServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "foundation/text/LibDesc.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/ids.h"
#include "math/Angles.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tests/tools/primitives/PrimServerFixture.h"
#include "tools/edit/ProfileTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/library/CShapeLibrary.h"
#include "view/HPick.h"
#include "view/ProfileZone.h"

namespace profile_server_test {

// The tests write shape files under the host's home, store the options, draw curves into layer 0
// and then activate a session, which loads the options and reads the layer. The zone handles are
// sized, Pump rebuilds, and the faces left in the host are measured by count, shared points,
// closedness and volume. The options are global state, so a change has to be stored before the
// activation it is meant for, and tests put back what they change. A second, unselected curve
// accompanies the rail in most sweeps, because a layer with every curve selected gives no rail.
extern "C" const st_ModuleDescriptor _mod_descrip;

constexpr const char* kServer = "MENU_KELBO2018_ProfileTool";
using V3 = Vec3<double>;

// Shape files of the formats the library reads: the size line, then one curve of straight
// segments through the points (two points each); a two-dimensional shape is closed.
std::string ShapeFile(bool twoD, const char* size, const std::vector<const char*>& points) {
  // The number of segments is one less than the number of points, so the list must hold at least
  // one point. The five points of kSquare give four segments.
  std::string out = std::string("shape library ") + (twoD ? "2D" : "1D") + " version 2\n0\n" + size + "\n" +
                    (twoD ? "1\n" : "") + "5\n" + std::to_string(points.size() - 1) + "\n";
  // An inner point is written twice, as the end of one segment and the start of the next: the four
  // points of kTrapezoid become three segments and six point lines.
  for (size_t k = 0; k + 1 < points.size(); ++k) out += std::string("2\n") + points[k] + " 0 1\n" + points[k + 1] + " 0 1\n";
  return out;
}
// The last point repeats the first, which is what closes the outline.
const std::vector<const char*> kSquare = {"0 0", "1 0", "1 1", "0 1", "0 0"};
// Turning this outline half around gives a different one, so a flip that did nothing would show.
const std::vector<const char*> kL = {"0 0", "1 0", "1 0.5", "0.5 0.5", "0.5 1", "0 1", "0 0"};
// Open, so a sweep along one straight segment gives three walls and no caps.
const std::vector<const char*> kTrapezoid = {"0 0", "0.25 1", "0.75 1", "1 0"};

class ProfileServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  LwGlobalFunc oldGlobal = nullptr;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    for (memhost::Server& s : module.servers)
      if (s.name == kServer) s.activate = &Activate_w_ProfileTool;
    host.SetLayers(1, {1});
    // Kept so that TearDown can put it back; the pointer is global and outlives the test.
    oldGlobal = globalm;
    globalm = &memhost::Host::Global;
    // The presets under the run's home, so the library asks the user for no folder.
    LoadOptions(options, g_opt);
    GlobalOpt* g = g_opt.object->Global();
    *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
    const std::string root = host.home + "/presets";
    static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
    // Library records: folder 0, file 0 of each kind; the two-dimensional library current.
    options.object->lib2560 = st_LIB_OPTIONS{1, 0, 0, -1, 0, 0, 2, 256};
    options.object->lib2592 = st_LIB_OPTIONS{1, 1, 0, -1, 0, 0, 2, 256};
    options.object->i2556 = 1;
    SaveOptions(options, g_opt);
  }
  // The preset files: a folder of each kind holding the given files.
  void Presets(const std::vector<std::pair<std::string, std::string>>& twoD,
               const std::vector<std::pair<std::string, std::string>>& oneD = {}) {
    const std::string root = host.home + "/presets";
    // Both folders are made even when a list is empty. Files of the same name are overwritten and
    // others stay, so a later call can replace one preset and leave the rest.
    for (int kind : {0, 1}) {
      const std::string dir = root + libDesc[kind].folder + "/A";
      std::filesystem::create_directories(dir);
      // The stream is a temporary that closes at the end of the statement, so the file is complete
      // before a session reads it.
      for (const auto& [name, text] : kind == 1 ? twoD : oneD) std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
  }
  void UnitSquare() { Presets({{"a.s2d", ShapeFile(true, "1 1 0", kSquare)}}); }
  // Gives a reference into the option's own cell. An assignment changes it in memory, and Store
  // has to follow for a new session to load it.
  static Vec2<double>& Pivot() {
    Tag* t = g_opt.object->ChildAs<ProfileObjOpt>(Opt::TAG_PROFILE)->TagAt(ProfileObjOpt::TAG_PIVOT);
    return static_cast<Vec2DCell*>(t->value.object)->value;
  }
  // The same kind of reference, for the view axis setting; it too needs Store before an
  // activation.
  static int& PortAxis() {
    return *TagValueAs<HCell>(g_opt.object->Global()->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS))->TagAt(0)->IntM();
  }
  // Options changed before the activation, which loads them.
  static void Store() { SaveOptions(options, g_opt); }
  void TearDown() override {
    globalm = oldGlobal;
    EXPECT_EQ(host.Failures(), "");
  }
  // A 'CUR2' polyline through the points.
  st_GCorePolygon* Curve(const std::vector<V3>& at, bool selected, bool closed = false) {
    memhost::Edit* edit = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Curs curves;
    VectorArray<Vec3<double>, double> pts;
    for (const V3& p : at) pts.Add(p, 8);
    // A negative index means no curve was made. Then nothing is drawn, the edit is still
    // committed, and the result is null.
    const int c = curves.AddPolyLine(pts, closed, 1, 4);
    if (closed && c >= 0) curves.C(c).CloseCurve();
    st_GCorePolygon* pol = c >= 0 ? store.DrawNCur2(*curves.points, curves.C(c)) : nullptr;
    host.CommitEdit(edit);
    // Selected after the commit, when the polygon is part of the object.
    if (pol) host.SelectPolygon(pol, selected);
    return pol;
  }
  // Needs a session whose activation succeeded, since a refused one has a null instance.
  static st_ProfileData& Data(memhost::ToolSession& t) { return *static_cast<st_ProfileData*>(t.record.instance); }
  static std::vector<int> Curves(st_ProfileData& d) {
    DynamicArray<int> out;
    d.tool->ExportCurI(out);
    return std::vector<int>(out.items, out.items + out.count);
  }
  // Every zone's handles set to size, then the rebuild the host runs.
  static void Size(memhost::ToolSession& t, double size) {
    st_ProfileData& d = Data(t);
    for (int i = 0; i < d.tool->zones.count; ++i) d.tool->zones.items[i]->SetValues(size);
    // The value 1 asks for a rebuild, which the Pump below carries out; the handle values alone
    // would not reach the faces.
    d.test = 1;
    t.Pump();
  }
  std::vector<const memhost::Polygon*> Faces() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == LW_FACE) out.push_back(p);
    return out;
  }
  // Points the faces use, each once.
  std::set<st_GCoreVertex*> FacePoints() {
    // The set merges corners that faces share: a box has six faces with 24 corners but 8 points.
    std::set<st_GCoreVertex*> out;
    for (const memhost::Polygon* f : Faces()) out.insert(f->points.begin(), f->points.end());
    return out;
  }
  // Every edge used by exactly two faces, once each way.
  bool Closed() {
    std::map<std::pair<st_GCoreVertex*, st_GCoreVertex*>, int> uses;
    // Edges are counted by direction, with the last corner leading back to the first. Two
    // neighbours that are wound alike use their common edge as (a, b) and (b, a).
    for (const memhost::Polygon* f : Faces())
      for (size_t i = 0; i < f->points.size(); ++i) ++uses[{f->points[i], f->points[(i + 1) % f->points.size()]}];
    for (const auto& [e, n] : uses)
      if (n != 1 || uses.count({e.second, e.first}) == 0) return false;
    // With no faces the loop finds no fault, so an empty result has to be refused here.
    return !uses.empty();
  }
  bool Alive(st_GCorePolygon* id) {
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->id == id) return true;
    return false;
  }
  double Volume() { return prim_server_fixture::HostVolume(host, Faces()); }
  bool AllFinite() {
    for (const memhost::Point* p : host.LivePoints(0))
      for (double c : p->pos)
        if (!std::isfinite(c)) return false;
    return true;
  }

  // The layer read again inside the pending edit, as a build after a change reads it.
  static void ReadAgain(memhost::ToolSession& t) {
    ASSERT_NE(t.pending, nullptr);
    st_ProfileData& d = Data(t);
    // The old snap geometry goes first, so the picks that follow come from this read of the layer.
    d.snap->ResetGeom();
    d.ReadStores(&t.op);
  }
};

TEST_F(ProfileServer, ActivationAndTheCallbacksThatDifferFromTheFrame) {
  {
    // An older tool version is refused with 1, and no instance is made.
    memhost::ToolSession old(host, module, kServer, 3);
    EXPECT_EQ(old.activateResult, 1);
    EXPECT_EQ(old.record.instance, nullptr);
  }
  // With false as the last argument the first build is still waiting, which is why test is 1
  // below. Sessions made without it have read the layer by the time the constructor returns.
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  st_ProfileData& d = Data(t);
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(d.flipH, 0);
  EXPECT_EQ(d.flipV, 0);
  ASSERT_NE(d.lib, nullptr);
  EXPECT_EQ(d.lib->libTable.count, 2);

  st_LWToolEvent alt{};
  alt.flags = HS_TOOLF_ALT;
  // Cleared first, so that a drag which asked for a build would show.
  d.test = 0;
  t.funcs.adjust(t.record.instance, &alt, 0);
  EXPECT_EQ(d.test, 0) << "an alternate drag is ignored";
  EXPECT_EQ(d.redraw, 0);
  // The press marks the sweep as kept with 4, and the release below asks for a new build with 1
  // and a redraw with 3.
  t.funcs.down(t.record.instance, &alt);
  EXPECT_EQ(d.test, 4) << "an alternate press keeps the sweep";
  t.funcs.up(t.record.instance, &alt);
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(d.redraw, 3);

  // The frame list is global, so one is put in by hand to see that ending the session clears it.
  draw_csys.Add(CSys<double>(), 4);
  t.End(1);
  EXPECT_EQ(d.test, 0);
  EXPECT_EQ(draw_csys.count, 0);
}

TEST_F(ProfileServer, RailFramesAreDrawnOnlyWithShowProfilesXY) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  st_ProfileData& d = Data(t);
  for (int show : {0, 1}) {
    SCOPED_TRACE(show);
    options.object->i2680 = show;
    draw_csys.Reset();
    // The layer holds no curve and so no rail, which is why the frame is added by hand.
    draw_csys.Add(CSys<double>(), 4);
    d.redraw = 3;
    d.test = 1;
    t.Pump();
    EXPECT_EQ(t.lastDraw.empty(), show == 0);
    EXPECT_EQ(draw_csys.count, 0) << "the build empties the frames";
  }
}

TEST_F(ProfileServer, TheReadTurnsThePartlySelectedCurvesIntoZones) {
  Curve({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}, true);
  Curve({V3(0, 0, 5), V3(4, 0, 5)}, false);
  Curve({V3(0, 0, 9), V3(4, 0, 9)}, false);
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  st_ProfileData& d = Data(t);
  EXPECT_EQ(d.tool->zones.count, 1) << "two joined segments make one rail";
  EXPECT_EQ(Curves(d), std::vector<int>{0});
  // Presets was not called, so there is no shape to sweep and the three curves are all the layer
  // holds.
  EXPECT_EQ(host.LivePolygons(0).size(), 3u) << "without a preset nothing is written";

  // A later read sees a changed selection; the old picks named segments of the old read.
  host.SelectPolygon(host.LivePolygons(0)[0]->id, false);
  host.SelectPolygon(host.LivePolygons(0)[2]->id, true);
  ReadAgain(t);
  // The index counts the unselected curves too: the third curve is 2, although it is the one
  // selected.
  EXPECT_EQ(Curves(d), std::vector<int>{2});

  for (const memhost::Polygon* p : host.LivePolygons(0)) host.SelectPolygon(p->id, true);
  ReadAgain(t);
  EXPECT_EQ(d.tool->zones.count, 0) << "every curve selected gives no rail";
}

TEST_F(ProfileServer, PolygonSweepsOfTheUnitSquare) {
  struct Case {
    const char* what;
    std::vector<V3> rail;
    bool closed;
    Vec2<double> pivot;
    size_t faces, points;
    double volume;
    V3 railPoint;  // a point the box must hold, or the box's centre when pivot is the middle
  };
  // The square is sized to 2 by 2, an area of 4. Along a rail of length 4 that gives a volume of
  // 16, with four walls, two caps and 8 points. The closed rail is 40 long, giving 160, with four
  // sides on each of four stretches, no caps, and 16 points.
  const Case cases[] = {
      {"straight, centred", {V3(0, 0, 0), V3(4, 0, 0)}, false, {0.5, 0.5}, 6, 8, 16, V3(2, 0, 0)},
      {"straight, corner pivot", {V3(0, 0, 0), V3(4, 0, 0)}, false, {0, 0}, 6, 8, 16, V3(0, 0, 0)},
      {"closed square", {V3(0, 0, 0), V3(10, 0, 0), V3(10, 0, 10), V3(0, 0, 10)}, true, {0.5, 0.5}, 16, 16, 160,
       V3(5, 0, 5)},
  };
  UnitSquare();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, so that no faces of the last one are measured.
    host.NewObject();
    host.SetLayers(1, {1});
    Pivot() = c.pivot;
    Store();
    Curve(c.rail, true, c.closed);
    // Left unselected so that the rail is not the whole layer, which would give no zone.
    Curve({V3(0, 0, 20), V3(1, 0, 20)}, false);
    {
      memhost::ToolSession t(host, module, kServer);
      ASSERT_EQ(Data(t).tool->zones.count, 1);
      Size(t, 2);
      t.End(1);
    }
    EXPECT_EQ(Faces().size(), c.faces);
    EXPECT_EQ(FacePoints().size(), c.points);
    EXPECT_TRUE(Closed());
    EXPECT_NEAR(Volume(), c.volume, 1e-9);
    // The limits start beyond any coordinate used here, so the first point replaces them.
    V3 lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
    bool holds = false;
    for (st_GCoreVertex* id : FacePoints()) {
      const double* q = host.PointOf(id)->pos;
      const V3 p(q[0], q[1], q[2]);
      holds = holds || (p - c.railPoint).Length() < 1e-9;
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
    // A centred pivot puts the rail through the middle of the box, so its centre is compared. A
    // corner pivot puts the rail on a long edge, so its start must be a corner of the box.
    if (c.pivot.x == 0.5)
      EXPECT_NEAR(((lo + hi) * 0.5 - c.railPoint).Length(), 0, 1e-9);
    else
      EXPECT_TRUE(holds) << "the rail runs along a long edge";
    EXPECT_EQ(host.LivePolygons(0).size(), c.faces + 2) << "both curves kept";
  }
}

// The map a face's corners carry texture values in; "" when none.
std::string FaceMap(memhost::Host& host, const memhost::Polygon& f) {
  const auto& maps = host.object().vmaps;
  for (size_t m = 0; m < maps.size(); ++m) {
    // A face without points carries no map, so it must not pass the loop below with nothing
    // tested.
    bool all = !f.points.empty();
    // Values are keyed by map index and point, and a map counts when no corner lacks a value. The
    // first texture map that qualifies is the answer.
    for (st_GCoreVertex* id : f.points) all = all && host.object().Values(f).count({int(m), id}) > 0;
    if (all && maps[m]->type == LW_TXUV) return maps[m]->name;
  }
  return "";
}

TEST_F(ProfileServer, NurbsSweepAndUvMaps) {
  UnitSquare();
  Curve({V3(0, 0, 0), V3(4, 0, 0)}, true);
  Curve({V3(0, 0, 20), V3(1, 0, 20)}, false);
  {
    // Switches the output to NURBS for this session; it is set back and stored after End, since
    // the tests below expect polygons.
    PanelStoreInt(Opt::OptTag(Opt::TAG_POLYGONS_NURBS), 1);
    Store();
    memhost::ToolSession t(host, module, kServer);
    Size(t, 2);
    t.End(1);
    PanelStoreInt(Opt::OptTag(Opt::TAG_POLYGONS_NURBS), 0);
    Store();
  }
  // The loft closes a closed profile on an open rail: four walls and two caps, all flat.
  EXPECT_EQ(Faces().size(), 6u);
  for (const memhost::Polygon* f : Faces()) EXPECT_EQ(f->points.size(), 4u);
  EXPECT_TRUE(Closed());
  EXPECT_NEAR(Volume(), 16, 1e-9);

  // With no current texture map in the host the values go to a map named "1"; otherwise they go to
  // the current one.
  for (const char* texture : {"", "tex"}) {
    SCOPED_TRACE(texture);
    host.NewObject();
    host.SetLayers(1, {1});
    host.textureMap = texture;
    Curve({V3(0, 0, 0), V3(4, 0, 0)}, true);
    Curve({V3(0, 0, 20), V3(1, 0, 20)}, false);
    options.object->uv2624.Active = 1;
    Store();
    {
      memhost::ToolSession t(host, module, kServer);
      Size(t, 2);
      t.End(1);
    }
    // Set back and stored, so that the next activation does not load it switched on.
    options.object->uv2624.Active = 0;
    Store();
    ASSERT_EQ(Faces().size(), 6u);
    for (const memhost::Polygon* f : Faces()) EXPECT_EQ(FaceMap(host, *f), texture[0] ? texture : "1");
  }
}

TEST_F(ProfileServer, PanelSetsTheHandlesAndTheOptions) {
  UnitSquare();
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_NE(t.Panel(), nullptr);
    // The layer is still empty here, so there is no zone to take a value from.
    EXPECT_FALSE(t.Panel()->GetFloat(0x8021).has_value()) << "no zone, no handle value";
    EXPECT_EQ(t.Panel()->SetInt(0x7777, 1), 0) << "an unknown id";
    t.End(0);
  }
  Curve({V3(0, 0, 0), V3(4, 0, 0)}, true);
  Curve({V3(0, 0, 20), V3(1, 0, 20)}, false);
  memhost::ToolSession t(host, module, kServer);
  st_ProfileData& d = Data(t);
  memhost::XPanel& p = *t.Panel();
  EXPECT_EQ(p.SetFloat(0x8021, 2), HS_XPRC_DRAW);
  // No Pump is needed: the faces already have the new size when the setter returns. A 2 by 2
  // section along 4 gives 16.
  EXPECT_NEAR(Volume(), 16, 1e-9);
  EXPECT_EQ(p.GetFloat(0x8021), 2.0);

  // The button adds a quarter turn and also moves the handle mode to 1; the button 0x8022 below
  // restores the preset's own width and moves the mode back to 0.
  p.Button(0x8024);
  EXPECT_EQ(d.tool->TagAt(ProfileTool::TAG_HND_MODE)->Int(), 1);
  EXPECT_NEAR(*p.GetFloat(0x8023), kHalfPi, 1e-12) << "a quarter turn added";
  p.Button(0x8022);
  EXPECT_EQ(d.tool->TagAt(ProfileTool::TAG_HND_MODE)->Int(), 0);
  EXPECT_EQ(p.GetFloat(0x8021), 1.0) << "the unit square's width";

  struct Case {
    unsigned long id;
    double value;
    // A function rather than a value, so that the option is read after the control has been set.
    std::function<double()> stored;
    double expected;
  };
  OPTIONS& o = *options.object;
  // The order of the rows matters, as each starts from what the one before left. 0x8412 ignores -1
  // while the map is off, and once 0x8410 has turned it on the same -1 is stored as 0. The last
  // column is what ends up stored, which can differ from what was sent.
  const Case cases[] = {
      {0x8017, 0, [&] { return o.i2876; }, 1},
      {0x8412, -1, [&] { return o.uv2624.SizeU; }, 1},  // Make UV Map off: unchanged
      {0x8410, 1, [&] { return o.uv2624.Active; }, 1},
      {0x8411, 1, [&] { return o.uv2624.RealWorld; }, 1},
      {0x8412, -1, [&] { return o.uv2624.SizeU; }, 0},
      {0x8010, 3, [&] { return d.tool->TagAt(ProfileTool::TAG_HND_MODE)->Int(); }, 1},
      {0x8019, 2, [&] { return o.i2556; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The setter has to match the control's own kind, so the table can mix numbers of both kinds.
    if (p.KindOf(c.id) == memhost::XPKind::Float)
      p.SetFloat(c.id, c.value);
    else
      p.SetInt(c.id, int(c.value));
    EXPECT_EQ(c.stored(), c.expected);
  }
  host.AddSurface("A");
  host.AddSurface("B");
  host.AddSurface("C");
  const std::string before = host.surfaceBuf;
  p.SetInt(0x8402, 99);
  EXPECT_EQ(before, host.surfaceBuf) << "a surface outside the list changes nothing";
  t.End(0);
}

TEST_F(ProfileServer, DetailsOfTheSweep) {
  // The trapezoid written here stays for the whole test, since the later calls replace a.s2d
  // alone. The first case depends on it.
  Presets({{"a.s2d", ShapeFile(true, "1 1 0", kSquare)}}, {{"t.s1d", ShapeFile(false, "1 1 0", kTrapezoid)}});
  struct Case {
    const char* what;
    std::function<void()> before;  // options and presets before the activation
    size_t faces;
  };
  // The open trapezoid gives three walls, and the square gives four walls and two caps. Presets
  // that cannot be used give no faces at all.
  const Case cases[] = {
      {"lib type 2 takes the first record: the 1D trapezoid", [] { options.object->i2556 = 2; }, 3},
      {"record of library type 2", [] { options.object->lib2592.libType = 2; }, 0},
      {"ground viewport 9 as the top view", [] { PortAxis() = 9; }, 6},
      {"width 0", [this] { Presets({{"a.s2d", ShapeFile(true, "0 1 0", kSquare)}}); }, 0},
      {"NaN point",
       [this] { Presets({{"a.s2d", ShapeFile(true, "1 1 0", {"0 0", "nan 0", "1 1", "0 0"})}}); }, 0},
      {"unreadable", [this] { Presets({{"a.s2d", "garbage"}}); }, 0},
  };
  // A copy to return to before each case, because the before functions change the global options.
  const OPTIONS saved = *options.object;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *options.object = saved;
    PortAxis() = 1;
    Presets({{"a.s2d", ShapeFile(true, "1 1 0", kSquare)}});
    // Runs after the defaults are back and before Store, so the session loads this case's change
    // and no other.
    c.before();
    Store();
    host.NewObject();
    host.SetLayers(1, {1});
    Curve({V3(0, 0, 0), V3(4, 0, 0)}, true);
    Curve({V3(0, 0, 20), V3(1, 0, 20)}, false);
    {
      memhost::ToolSession t(host, module, kServer);
      Size(t, 2);
      t.End(1);
    }
    EXPECT_EQ(Faces().size(), c.faces);
    EXPECT_TRUE(AllFinite());
    if (c.faces == 6) EXPECT_NEAR(Volume(), 16, 1e-9);
  }
  *options.object = saved;
  // The view axis lies outside OPTIONS, so the saved copy does not cover it and it is set back by
  // itself.
  PortAxis() = 1;
  Store();
}

TEST_F(ProfileServer, BothFlipsTurnTheProfileHalfAround) {
  Presets({{"l.s2d", ShapeFile(true, "1 1 0", kL)}});
  std::set<std::vector<long>> shapes[2];
  for (int flip : {0, 1}) {
    host.NewObject();
    host.SetLayers(1, {1});
    Curve({V3(0, 0, 0), V3(4, 0, 0)}, true);
    Curve({V3(0, 0, 20), V3(1, 0, 20)}, false);
    memhost::ToolSession t(host, module, kServer);
    // The flags are set before Size, whose rebuild is the one that uses them.
    Data(t).flipH = Data(t).flipV = flip;
    Size(t, 2);
    t.End(1);
    // Points rounded; the unflipped ones turned half about the rail.
    for (st_GCoreVertex* id : FacePoints()) {
      const double* q = host.PointOf(id)->pos;
      // Negating both y and z is a half turn about the rail, which runs along x. It is applied to
      // the unflipped points, so the two sets should match.
      const double k = flip ? 1 : -1;
      // Rounded to millionths, so that tiny differences in the arithmetic do not split equal
      // points in the set.
      shapes[flip].insert({std::lround(q[0] * 1e6), std::lround(k * q[1] * 1e6), std::lround(k * q[2] * 1e6)});
    }
  }
  // Six profile points at each of the two rail ends make 12.
  EXPECT_EQ(shapes[0].size(), 12u);
  EXPECT_EQ(shapes[0], shapes[1]);
}

TEST_F(ProfileServer, RailsLeaveOnlyWithKeepCurvesOffAndTheNextBuildReadsTheLayerAgain) {
  UnitSquare();
  // With this at 0 a kept sweep removes its rail; it is stored before the activation.
  options.object->i2552 = 0;
  Store();
  st_GCorePolygon* rail = Curve({V3(0, 0, 0), V3(4, 0, 0)}, true);
  st_GCorePolygon* other = Curve({V3(0, 0, 20), V3(1, 0, 20)}, false);
  memhost::ToolSession t(host, module, kServer);
  st_ProfileData& d = Data(t);
  Size(t, 2);
  options.object->i2680 = 1;
  t.Pump();
  EXPECT_GT(draw_csys.count, 0) << "the frames of the build are shown";
  const double at[3] = {9, 0, 9};
  // An alternate press keeps the sweep and the release starts the next one, at a place away from
  // both curves.
  t.Down(at, HS_TOOLF_ALT);
  t.Up(at, HS_TOOLF_ALT);
  EXPECT_FALSE(Alive(rail)) << "the kept sweep took its rail";
  EXPECT_TRUE(Alive(other));
  // Six faces are the kept box alone; a second sweep would have added more.
  EXPECT_EQ(Faces().size(), 6u) << "the next build sweeps no curve nobody picked";
  EXPECT_EQ(Curves(d), std::vector<int>{});
  t.End(1);
  EXPECT_EQ(draw_csys.count, 0);
  options.object->i2680 = 0;
  options.object->i2552 = 1;
}

TEST_F(ProfileServer, EveryCurveSelectedGivesNoRail) {
  UnitSquare();
  Curve({V3(0, 0, 0), V3(4, 0, 0)}, true);
  Curve({V3(0, 0, 20), V3(1, 0, 20)}, true);
  memhost::ToolSession t(host, module, kServer);
  EXPECT_EQ(Data(t).tool->zones.count, 0);
  t.End(1);
  EXPECT_EQ(Faces().size(), 0u);
}

TEST_F(ProfileServer, RailEndsPlacementSizesTheMiddleBetweenTheEnds) {
  UnitSquare();
  // Three points make two joined segments, so the rail has a middle joint whose size is not set
  // below.
  Curve({V3(0, 0, 0), V3(2, 0, 0), V3(4, 0, 0)}, true);
  Curve({V3(0, 0, 20), V3(1, 0, 20)}, false);
  memhost::ToolSession t(host, module, kServer);
  st_ProfileData& d = Data(t);
  EXPECT_EQ(t.Panel()->SetInt(0x8011, 2), HS_XPRC_DRAW);
  ASSERT_EQ(d.tool->zones.count, 1);
  ProfileZone& z = static_cast<ProfileZone&>(*d.tool->zones.items[0]);
  ASSERT_EQ(z.chain.count, 2);
  // Gives the address of a handle's stored radius, so the test can set the two ends to different
  // values.
  const auto radius = [](const SSlave<PosHPick>& n) {
    return &static_cast<DblCell*>(static_cast<ProfileHPick&>(*n.Obj()).TagAt(ProfileHPick::TAG_RADIUS)->value.object)
                ->value;
  };
  *radius(z.chain.items[0]->start) = 1;
  *radius(z.chain.items[1]->end) = 3;
  d.test = 1;
  t.Pump();
  t.End(1);
  // The half-size of the cross-section at each joint of the rail.
  std::map<long, double> half;
  for (st_GCoreVertex* id : FacePoints()) {
    const double* q = host.PointOf(id)->pos;
    // Points are grouped by their x, the place along the rail, and the largest |y| of a group is
    // half the section's height there.
    double& h = half[std::lround(q[0])];
    h = std::max(h, std::fabs(q[1]));
  }
  // The half-size is half the radius: 1 gives 0.5 and 3 gives 1.5. The middle joint takes the
  // mean, 2, and so gives 1. Comparing whole maps also rules out points at any other x.
  EXPECT_EQ(half, (std::map<long, double>{{0, 0.5}, {2, 1}, {4, 1.5}}));
}

}  // namespace profile_server_test
