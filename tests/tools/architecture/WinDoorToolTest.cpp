// The window-and-door tool server driven by the stand-in host: a rectangle drawn on the front face
// of a selected box wall places the library shapes as polygons or instances and drills the wall;
// the panel's folds, clamps and conditions over the options record's block.
#include "tools/architecture/WinDoorTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "host/LwElements.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/HostBox.h"
#include "support/HostFaces.h"
#include "tools/construction/RectTool.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace win_door_tool_test {

using V3 = Vec3<double>;
using Faces = std::vector<const memhost::Polygon*>;
constexpr const char* kServer = "MENU_KELBO2018_WinDoorTool";

enum : unsigned long {
  ID_INSTANCES = 0x8647,
  ID_DRILL_MODE = 0x800A,
  ID_DEPTH = 0x800B,
  ID_GRID = 0x8006,
  ID_GRID_VALUE = 0x8008,
  ID_LAYERS_ON = 0x800C,
  ID_LAYER = 0x800D,
  ID_LAYER_ON = 0x800E,
  ID_LIB_TYPE = 0x8001,
  ID_OFFSET = 0x8005,
  ID_ROT90 = 0x800F,
  ID_ROWS = 0x8530,
  ID_UV = 0x8410,
  ID_UV_REAL = 0x8411,
  ID_UV_U = 0x8412,
};

const V3 kFrom(1.5, 1.0, 0), kTo(2.5, 2.2, 0);

class WinDoorServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  std::string root;
  LwElements el;
  std::set<const st_GCorePolygon*> wallIds;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    for (st_GCorePolygon* p : hostfix::SeedSelectedBox(host, V3(0, 0, -0.3), V3(4, 3, 0))) wallIds.insert(p);
    root = host.home + "/presets";
    std::filesystem::create_directories(root);
    shape_build::MakeTypeFolders(root);
    SaveShape(3, "win.s3d", 0, 0.1);
    SaveShape(4, "door.s3d", 1, 0.05);
    GlobalOpt* g = g_opt.object->Global();
    *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
    static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
    SaveOptions(options, g_opt);
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // A closed unit box with its drill outline, placement kind and depth, saved as F/name. Shape
  // files keep their faces turned as the library's writer leaves them: a world solid facing out,
  // taken into the unit frame of a view, faces the other way there.
  void SaveShape(int type, const char* name, int kind, double depth) {
    Shape3D s(el, e_LibType(type));
    shape_build::AddBox(s.polys, V3(0, 0, 0), V3(1, 1, 1));
    s.polys.FlipPolysUV();
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 0)}) s.outline.Add(p, 8);
    s.partKind = kind;
    s.dimension = V3(1, 1, depth);
    s.polys.CalcBox(s.box);
    ASSERT_TRUE(s.SaveFile(shape_build::ShapePath(root, type, name).c_str()));
  }

  // One activation in the front view, the panel set by more, one rectangle dragged; what is
  // asked of the record before the end, then an end that keeps.
  void Session(const std::function<void(memhost::ToolSession&)>& more,
               const std::function<void(st_WinDoorData&)>& check = nullptr) {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    t.view = memhost::View::Axis(2, 0.01);
    ASSERT_NE(t.Panel(), nullptr);
    more(t);
    const double a[3] = {kFrom.x, kFrom.y, kFrom.z}, b[3] = {kTo.x, kTo.y, kTo.z};
    t.Down(a);
    t.Drag(b);
    t.Up(b);
    if (check) check(*static_cast<st_WinDoorData*>(t.record.instance));
    t.End(1);
  }

  Faces Live(bool wall) {
    Faces out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == LW_FACE && (wallIds.count(p->id) != 0) == wall) out.push_back(p);
    return out;
  }
  int Count(unsigned type) {
    int n = 0;
    for (const memhost::Polygon* p : host.LivePolygons(0)) n += p->type == type;
    return n;
  }
  // The lowest and highest corner of the faces.
  std::pair<V3, V3> Box(const Faces& faces) {
    V3 lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (const memhost::Polygon* f : faces)
      for (const V3& p : hostfix::Corners(host, *f)) {
        lo = V3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = V3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
      }
    return {lo, hi};
  }
};

TEST_F(WinDoorServer, DrillOffPlacesTheShapeOnTheRectangleAndLeavesTheWall) {
  Session([](memhost::ToolSession& t) { t.Panel()->SetInt(ID_DRILL_MODE, 0); },
          [](st_WinDoorData& d) { EXPECT_EQ(d.tool->cageStart.count, 0); });
  EXPECT_EQ(Live(true).size(), 6u);
  const Faces shape = Live(false);
  ASSERT_EQ(shape.size(), 6u);
  const auto [lo, hi] = Box(shape);
  EXPECT_NEAR(lo.x, 1.5, 1e-9);
  EXPECT_NEAR(hi.x, 2.5, 1e-9);
  EXPECT_NEAR(lo.y, 1.0, 1e-9);
  EXPECT_NEAR(hi.y, 2.2, 1e-9);
  EXPECT_NEAR(hi.z - lo.z, 0.1, 1e-9);
  EXPECT_NEAR(hostfix::Volume(host, shape), 1.0 * 1.2 * 0.1, 1e-9) << "facing out";
}

// A box taken from the scene as the library's writer takes it (the front view's frame), saved and
// placed back by the tool: it faces out whichever way the rectangle is dragged.
TEST_F(WinDoorServer, ShapeTakenFromTheSceneIsPlacedFacingOut) {
  LwElements store;
  GObj scene(store);
  shape_build::AddBox(scene.polys, V3(0, 0, -0.1), V3(1, 1, 0));
  Shape3D s(store, e_LibType(3));
  const memhost::View front = memhost::View::Axis(2, 0.01);
  const CSys<double> frame = shape_build::Frame(V3(front.I[0], front.I[1], front.I[2]),
                                                V3(front.J[0], front.J[1], front.J[2]),
                                                V3(front.K[0], front.K[1], front.K[2]));
  CSys<double> placed;
  Shape3dSettings settings;
  ASSERT_TRUE(s.CreateFromScene(root.c_str(), &scene, nullptr, 2, 0, placed, frame, settings, false));
  std::filesystem::create_directories(root + libDesc[3].folder + "/G");
  ASSERT_TRUE(s.SaveFile((root + libDesc[3].folder + "/G/scene.s3d").c_str()));
  options.object->lib2116.dirIndex = 1;
  SaveOptions(options, g_opt);
  for (const auto& [from, to] : {std::pair{kFrom, kTo}, std::pair{kTo, kFrom}}) {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    t.view = front;
    t.Panel()->SetInt(ID_DRILL_MODE, 0);
    const double a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    t.Down(a);
    t.Drag(b);
    t.Up(b);
    t.End(1);
    const Faces shape = Live(false);
    ASSERT_EQ(shape.size(), 6u);
    EXPECT_TRUE(hostfix::Closed(shape));
    EXPECT_NEAR(hostfix::Volume(host, shape), 1.0 * 1.2 * 0.1, 1e-9) << from.x;
    ASSERT_TRUE(host.Undo());
  }
}

// Everything in the host's home but the presets, file by file.
std::map<std::string, std::string> HomeFiles(const std::string& home) {
  std::map<std::string, std::string> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(home))
    if (e.is_regular_file() && e.path().string().find("/presets/") == std::string::npos) {
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  return out;
}

// Every session above ends through the server's own end; it leaves the record ready to test again.
TEST_F(WinDoorServer, TheHostEndsTheToolThroughEndWinDoor) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  EXPECT_EQ(t.record.end, &EndWinDoor);
  st_WinDoorData& d = *static_cast<st_WinDoorData*>(t.record.instance);
  d.test = 0;
  EndWinDoor(t.record.instance, 0);
  EXPECT_EQ(d.test, 1);
  t.End(1);
}

TEST_F(WinDoorServer, PanelFoldsLayersAndKeepsLayerOneOn) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  OPTIONS& o = *options.object;
  p.SetInt(ID_LAYERS_ON, 1);
  for (const auto& [in, want] : std::vector<std::pair<int, int>>{{5, 2}, {-1, 2}, {-4, 2}, {4, 1}, {0, 0}}) {
    p.SetInt(ID_LAYER, in);
    EXPECT_EQ(o.i2048, want) << in;
  }
  // Layer 1 cannot be switched off.
  p.SetInt(ID_LAYER_ON, 0);
  EXPECT_EQ(o.winDoorOn[0], 1);
  // Layer 2 set up, then the layers switched off: layer 1 current, the others off but kept.
  p.SetInt(ID_LAYER, 1);
  p.SetInt(ID_LAYER_ON, 1);
  p.SetInt(ID_LIB_TYPE, 1);
  p.SetFloat(ID_OFFSET, 0.25);
  p.Button(ID_ROT90);
  p.SetInt(ID_LAYERS_ON, 0);
  EXPECT_EQ(o.i2048, 0);
  EXPECT_EQ(o.winDoorOn[0], 1);
  EXPECT_EQ(o.winDoorOn[1], 0);
  EXPECT_EQ(o.winDoorLibType[1], 1);
  EXPECT_EQ(o.winDoorOffset[1], 0.25);
  EXPECT_EQ(o.winDoorTurns[1], 1);
  EXPECT_FALSE(p.GetInt(ID_LAYER));
  EXPECT_FALSE(p.GetInt(ID_LAYER_ON));
  // Four quarter turns bring the layer back, and the button saves nothing.
  const int start = o.winDoorTurns[0];
  const auto files = HomeFiles(host.home);
  for (int k = 0; k < 4; ++k) p.Button(ID_ROT90);
  EXPECT_EQ(o.winDoorTurns[0], start);
  EXPECT_EQ(HomeFiles(host.home), files);
  t.End(1);
}

TEST_F(WinDoorServer, PanelClampsAndShowsValuesByTheirSwitches) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  OPTIONS& o = *options.object;
  // The drill depth only in drill mode "user".
  p.SetInt(ID_DRILL_MODE, 1);
  p.SetFloat(ID_DEPTH, 2.0);
  EXPECT_EQ(o.d2320, 0.5);
  EXPECT_FALSE(p.GetFloat(ID_DEPTH));
  p.SetInt(ID_DRILL_MODE, 2);
  p.SetFloat(ID_DEPTH, 2.0);
  EXPECT_EQ(p.GetFloat(ID_DEPTH), 2.0);
  // The grid value is stored in any grid mode but shown in "UCS" only.
  p.SetInt(ID_GRID, 0);
  p.SetFloat(ID_GRID_VALUE, 3.0);
  EXPECT_EQ(o.snapOptions.gridValue, 3.0);
  EXPECT_FALSE(p.GetFloat(ID_GRID_VALUE));
  p.SetInt(ID_GRID, 2);
  EXPECT_EQ(p.GetFloat(ID_GRID_VALUE), 3.0);
  // Negative map sizes as 0 while both map switches are on.
  p.SetInt(ID_UV, 1);
  p.SetInt(ID_UV_REAL, 1);
  p.SetFloat(ID_UV_U, -1.0);
  EXPECT_EQ(p.GetFloat(ID_UV_U), 0.0);
  // At least one preview row.
  p.SetInt(ID_ROWS, 0);
  EXPECT_EQ(p.GetInt(ID_ROWS), 1);
  // The offset means nothing for the door library's front-back shape.
  EXPECT_TRUE(p.GetFloat(ID_OFFSET));
  p.SetInt(ID_LIB_TYPE, 1);
  EXPECT_FALSE(p.GetFloat(ID_OFFSET));
  int v = 1;
  EXPECT_EQ(SetWinDoorPanel(t.record.instance, 0x8999, &v), 0);
  EXPECT_EQ(GetWinDoorPanel(t.record.instance, 0x8999), nullptr);
  t.End(1);
}

TEST_F(WinDoorServer, OutOfRangeLayerAndTurnsFromTheFileBuildAsTheirFolds) {
  options.object->i2048 = 7;
  options.object->winDoorTurns[0] = 6;
  SaveOptions(options, g_opt);
  Session([](memhost::ToolSession& t) { t.Panel()->SetInt(ID_DRILL_MODE, 0); });
  const auto [lo, hi] = Box(Live(false));
  EXPECT_NEAR(lo.x, 1.5, 1e-9);
  EXPECT_NEAR(hi.x, 2.5, 1e-9);
  EXPECT_NEAR(lo.y, 1.0, 1e-9);
  EXPECT_NEAR(hi.y, 2.2, 1e-9);
}

// A window file holding a kind or sketch colour no shape holds is named as damaged, and the
// rectangle places and drills nothing.
TEST_F(WinDoorServer, ADamagedShapeIsNamedAndLeavesTheWall) {
  const std::string file = shape_build::ShapePath(root, 3, "win.s3d");
  std::vector<std::string> lines;
  {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  const struct {
    const char* what;
    size_t line;  // from 0
    const char* text;
  } cases[] = {
      {"volume kind 10^9", 1, "1000000000"},    {"volume kind -7", 1, "-7"},
      {"part kind 10^9", 2, "1000000000"},      {"part kind -7", 2, "-7"},
      {"sketch colour 10^9", 21, "1000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LT(c.line, lines.size());
    {
      std::ofstream out(file, std::ios::binary);
      for (size_t k = 0; k < lines.size(); ++k) out << (k == c.line ? c.text : lines[k]) << "\n";
    }
    host.messages.clear();
    Session([](memhost::ToolSession& t) { t.Panel()->SetInt(ID_DRILL_MODE, 1); });
    EXPECT_EQ(Live(true).size(), 6u);
    EXPECT_EQ(Live(false).size(), 0u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].line1, std::string(LIB_FILE_DAMAGED));
    EXPECT_EQ(host.messages[0].line2, file);
  }
}

constexpr uint32_t Id4(const char (&c)[5]) {
  return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | uint32_t(c[3]);
}

// Polygons (0) or shape instances (1): the wall drilled through, the shape beside it as a solid
// of its own or as one instance polygon.
class WinDoorAutoDrill : public WinDoorServer, public ::testing::WithParamInterface<int> {};

TEST_P(WinDoorAutoDrill, CutsAThroughHoleAndShowsTheDrillBody) {
  const int instances = GetParam();
  Session([&](memhost::ToolSession& t) {
    t.Panel()->SetInt(ID_DRILL_MODE, 1);
    t.Panel()->SetInt(ID_INSTANCES, instances);
  }, [](st_WinDoorData& d) { EXPECT_EQ(d.tool->cageStart.count, 24); });
  // The placed shape stands on the front face inside the opening; the rest is the wall.
  Faces wall, shape;
  for (const memhost::Polygon* p : host.LivePolygons(0)) {
    if (p->type != LW_FACE) continue;
    const std::vector<V3> c = hostfix::Corners(host, *p);
    const bool placed = std::all_of(c.begin(), c.end(), [](const V3& q) {
      return q.x > 1.5 - 1e-9 && q.x < 2.5 + 1e-9 && q.y > 1.0 - 1e-9 && q.y < 2.2 + 1e-9 && q.z > -1e-9;
    });
    (placed ? shape : wall).push_back(p);
  }
  // The wall 3.6 less the 1.0 x 1.2 x 0.3 hole.
  EXPECT_NEAR(hostfix::Volume(host, wall), 3.24, 1e-9);
  EXPECT_TRUE(hostfix::Closed(wall));
  EXPECT_EQ(shape.size(), instances ? 0u : 6u);
  EXPECT_EQ(Live(true).size(), 4u);
  EXPECT_EQ(Count(LW_SHP3), instances);
  for (const memhost::Polygon* p : host.LivePolygons(0)) {
    if (p->type != LW_SHP3) continue;
    for (const char* tag : {"SDIR", "PART", "SLIB", "SCOR"})
      EXPECT_EQ(p->tags.count(Id4(*reinterpret_cast<const char(*)[5]>(tag))), 1u) << tag;
    EXPECT_EQ(p->tags.count(Id4("SCOT")), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, WinDoorAutoDrill, ::testing::Values(0, 1));

}  // namespace win_door_tool_test
