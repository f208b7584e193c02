// Values a user may type that no scene can hold, each through its tool in the stand-in host as a
// user would give them: the tool must end with a message and leave the scene as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/system/BuildLimits.h"
#include "host/BuildGate.h"
#include "hostsdk/ids.h"
#include "hostsdk/module.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tools/architecture/WindowTool.h"
#include "tools/framework/LwTool.h"
#include "tools/measure/vault/ValutTool.h"
#include "tools/measure/vault/VaultScript.h"
#include "tools/primitives/ArcLwTool.h"

namespace hostile_input_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

// One user action: a click at a point, or an integer or a number typed into a panel control, the
// control named by its id or, where the panel numbers its controls as it makes them, its label.
struct Act {
  enum Kind { CLICK, INT, FLOAT, DRAG } kind;
  double x = 0, y = 0, z = 0;
  unsigned long id = 0;
  double value = 0;
  const char* label = nullptr;
  double tx = 0, ty = 0, tz = 0;  // where a drag ends
};
Act Click(double x, double y, double z) { return {Act::CLICK, x, y, z}; }
Act Int(unsigned long id, double v) { return {Act::INT, 0, 0, 0, id, v}; }
Act Float(unsigned long id, double v) { return {Act::FLOAT, 0, 0, 0, id, v}; }
Act Float(const char* label, double v) { return {Act::FLOAT, 0, 0, 0, 0, v, label}; }
// A press at one point, a drag to the other and the release there.
Act Drag(double x, double y, double z, double tx, double ty, double tz) {
  return {Act::DRAG, x, y, z, 0, 0, nullptr, tx, ty, tz};
}

enum class Seed { NONE, QUAD, LINE, UV_GRID };

struct Case {
  const char* what;
  const char* server;
  Seed seed;
  std::vector<Act> acts;
  const char* message;
  size_t bufferBytes = 0;  // when set, the bound of one buffer while the server runs
};

constexpr double kHuge = 1e308;
constexpr double kPi2 = 1.5707963267948966;

class HostileInput : public ::testing::Test {
 protected:
  memhost::Module module;  // made first: it must outlive the host
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(3, {3});
  }

  // A face written without a surface takes the current one, which the host makes in an object that
  // lacks it, as a fresh stand-in object does: an object in use has it already.
  void Plant(Seed seed) {
    host.AddSurface("Default", 0.78, 0.78, 0.78);
    if (seed == Seed::QUAD) {
      std::vector<st_GCoreVertex*> c = {host.AddPoint(0, 0, 0), host.AddPoint(1, 0, 0), host.AddPoint(1, 0, 1),
                                         host.AddPoint(0, 0, 1)};
      host.SelectPolygon(host.AddPolygon(HS_FACE, c), true);
    } else if (seed == Seed::LINE) {
      st_GCorePolygon* p = host.AddPolygon(HS_CUR2, {host.AddPoint(0, 0, 5), host.AddPoint(4, 0, 5)});
      host.SetTag(p, HS_ID('N', 'U', 'R', 'B'), "AB");
      host.SetTag(p, HS_ID('N', 'K', 'N', 'T'), "A  !!");
      host.SetTag(p, HS_ID('N', 'W', 'G', 'T'), "!!");
      host.SelectPolygon(p, true);
    } else if (seed == Seed::UV_GRID) {
      // A selected 2 x 1 grid of unit quads in the ground plane, each point's UV its x and z.
      const int map = host.AddVMap(HS_TXUV, "tex", 2);
      host.textureMap = "tex";
      st_GCoreVertex* v[3][2];
      for (int x = 0; x <= 2; ++x)
        for (int z = 0; z <= 1; ++z) {
          v[x][z] = host.AddPoint(x, 0, z);
          host.SetValue(v[x][z], map, {float(x), float(z)});
        }
      for (int x = 0; x < 2; ++x)
        host.SelectPolygon(host.AddPolygon(HS_FACE, {v[x][0], v[x + 1][0], v[x + 1][1], v[x][1]}), true);
    }
  }

  void Run(const char* server, const std::vector<Act>& acts) {
    const memhost::Server* s = module.Find(server);
    ASSERT_NE(s, nullptr) << server;
    if (s->className == HS_CLASS_COMMAND) {
      host.RunCommand(module, server);
      return;
    }
    memhost::ToolSession t(host, module, server);
    ASSERT_EQ(t.activateResult, 0) << server;
    t.view = memhost::View::Axis(1, 0.01);
    for (const Act& a : acts) {
      if (a.kind == Act::CLICK) {
        const double p[3] = {a.x, a.y, a.z};
        t.Down(p);
        t.Up(p);
        continue;
      }
      if (a.kind == Act::DRAG) {
        const double p[3] = {a.x, a.y, a.z}, q[3] = {a.tx, a.ty, a.tz};
        t.Down(p);
        t.Drag(q);
        t.Up(q);
        continue;
      }
      memhost::XPanel* panel = t.Panel();
      ASSERT_NE(panel, nullptr) << server;
      unsigned long id = a.id;
      if (a.label) {
        const memhost::XPControlRow* row = panel->ControlByLabel(a.label);
        ASSERT_NE(row, nullptr) << a.label;
        id = row->id;
      }
      if (a.kind == Act::INT)
        panel->SetInt(id, int(a.value));
      else
        panel->SetFloat(id, a.value);
    }
    t.End(1);
  }

  // The case's actions on a fresh object seeded as it says: the scene as it was, and the message.
  void ExpectRefused(const Case& c) {
    SCOPED_TRACE(c.what);
    host.NewObject();
    host.SetLayers(3, {3});
    host.messages.clear();
    Plant(c.seed);
    const std::string before = host.Dump();
    const size_t bound = c.bufferBytes ? SetMaxBufferBytes(c.bufferBytes) : 0;
    Run(c.server, c.acts);
    if (c.bufferBytes) SetMaxBufferBytes(bound);
    EXPECT_EQ(host.Dump(), before);
    EXPECT_GE(Errors(c.message), 1);
    EXPECT_EQ(host.Failures(), "");
  }

  int Errors(const char* text) const {
    int n = 0;
    for (const memhost::MessageRecord& m : host.messages) n += m.kind == "error" && m.line1 == text;
    return n;
  }
};

TEST_F(HostileInput, RefusedWithAMessageAndTheSceneKept) {
  const char* budget = BuildGate::MSG_BUDGET;
  const char* invalid = BuildGate::MSG_NON_FINITE;
  const char* memory = BuildGate::MSG_MEMORY;
  const Case cases[] = {
      {"clone to line, 10^9 copies", "MENU_KELBO2018_CloneToLine", Seed::QUAD,
       {Int(0x8403, 1), Int(0x8011, 1), Int(0x8012, 0), Int(0x8014, 1000000000), Click(3, 0, 0), Click(10, 0, 0)},
       budget},
      {"vector clone, 10^9 copies", "MENU_KELBO2018_VectorClone", Seed::QUAD,
       {Int(0x8005, 1000000000), Int(0x8006, 1), Click(0, 0, 0), Click(-4, 0, 0)}, budget},
      {"radial clone, 10^9 copies", "MENU_KELBO2018_RadialClone", Seed::QUAD,
       {Click(0, 0, -3), Click(1, 0, -3), Click(0, 0, -2), Float(0x8001, kPi2), Int(0x8005, 1000000000)}, budget},
      {"radial clone, angle 1e308", "MENU_KELBO2018_RadialClone", Seed::QUAD,
       {Click(0, 0, -3), Click(1, 0, -3), Click(0, 0, -2), Float(0x8001, kHuge), Int(0x8005, 3), Int(0x8006, 0)},
       invalid},
      {"array clone, 10^9 columns", "MENU_KELBO2018_ArrayClone", Seed::QUAD,
       {Int(0x8023, 1000000000), Int(0x8024, 1), Int(0x8025, 0), Click(-6, 0, 3)}, budget},
      {"rotate, 10^9 copies", "MENU_KELBO2018_RotTool", Seed::QUAD,
       {Int(0x8002, 1), Int(0x8003, 1000000000), Int(0x8004, 0), Click(0, 0, 0), Click(1, 0, 0),
        Float(0x8001, kPi2)},
       budget},
      {"knife, 10^9 side blades", "MENU_KELBO2018_KnifeTool", Seed::QUAD,
       {Int(0x8000, 1), Int(0x8001, 1000000000), Float(0x8002, 0.01), Click(0.5, 0, -1), Click(0.5, 0, 2)}, budget},
      {"divide, 10^9 parts", "MENU_KELBO2018_CurDivide", Seed::LINE, {Int(0x8000, 1000000000)}, budget},
      {"arc, radius 1e308", "MENU_KELBO2018_ArcTool", Seed::NONE,
       {Click(0, 0, 0), Float(0x8016, kHuge), Float(0x8017, kPi2)}, invalid},
      {"pipe, width 1e308", "MENU_KELBO2018_PipeTool", Seed::NONE,
       {Click(0, 0, 0), Click(4, 0, 0), Click(4, 0, -4), Float(0x8002, kHuge)}, invalid},
      {"box, depth 1e308", "MENU_KELBO2018_BoxTool", Seed::NONE,
       {Click(0, 0, 0), Click(2, 0, -1), Int(0x8015, 1), Float(0x8016, kHuge)}, invalid},
      {"jitter, scale 1e308", "MENU_KELBO2018_JitterTool", Seed::QUAD,
       {Float(0x8008, kHuge), Float(0x8009, kHuge), Click(0, 0, 0)}, invalid},
      {"wall, width 1e308", "MENU_KELBO2018_WallTool", Seed::NONE,
       {Click(0, 0, 0), Click(4, 0, 0), Click(4, 0, -3), Float(0x8004, kHuge)}, invalid},
      {"wall, height 1e308", "MENU_KELBO2018_WallTool", Seed::NONE,
       {Click(0, 0, 0), Click(4, 0, 0), Click(4, 0, -3), Float(0x8008, kHuge)}, invalid},
      // Before the rows below: the stair keeps the sizes they type for its next session.
      {"line stair, 3000 steps", "MENU_KELBO2018_LineStairTool", Seed::NONE,
       {Click(0, 0, 0), Click(3, 0, 0), Float(0x8008, 0.001)}, budget},
      {"line stair, height 1e308", "MENU_KELBO2018_LineStairTool", Seed::NONE,
       {Click(0, 0, 0), Click(3, 0, 0), Float(0x8033, kHuge)}, invalid},
      {"line stair, width 1e308", "MENU_KELBO2018_LineStairTool", Seed::NONE,
       {Click(0, 0, 0), Click(3, 0, 0), Float(0x8031, kHuge)}, invalid},
      {"line stair, step height 1e308", "MENU_KELBO2018_LineStairTool", Seed::NONE,
       {Click(0, 0, 0), Click(3, 0, 0), Float("Step Height", kHuge)}, invalid},
      {"arc stair, height 1e308", "MENU_KELBO2018_ArcStairTool", Seed::NONE,
       {Click(5, 0, 0), Click(7, 0, 0), Click(5, 0, 2), Float(0x8039, kHuge)}, invalid},
      {"spiral stair, height 1e308", "MENU_KELBO2018_SpiralStairTool", Seed::NONE,
       {Click(10, 0, 0), Click(12, 0, 0), Click(10, 0, 2), Float(0x8037, kHuge)}, invalid},
      {"make triple, no memory", "MENU_KELBO2018_MakeTriple", Seed::QUAD, {}, memory, 64},
      {"surface to curves, no memory", "MENU_KELBO2018_SurfaceToEdges", Seed::QUAD, {}, memory, 64},
  };
  for (const Case& c : cases) ExpectRefused(c);
}

// Texture values past the bound or not a number: the build is refused and the map kept as it was.
TEST_F(HostileInput, NonFiniteMapValuesAreRefused) {
  const char* invalid = BuildGate::MSG_NON_FINITE;
  const double nan = std::nan("");
  const Case cases[] = {
      {"uv random, offset U 1e300", "MENU_KELBO2018_UvRandom", Seed::UV_GRID, {Float(0x8000, 1e300)}, invalid},
      {"uv random, offset V -1e300", "MENU_KELBO2018_UvRandom", Seed::UV_GRID, {Float(0x8001, -1e300)}, invalid},
      {"uv random, offset U NaN", "MENU_KELBO2018_UvRandom", Seed::UV_GRID, {Float(0x8000, nan)}, invalid},
      {"uv random, turn NaN", "MENU_KELBO2018_UvRandom", Seed::UV_GRID, {Float(0x8002, nan)}, invalid},
      {"uv random, scale 1e300", "MENU_KELBO2018_UvRandom", Seed::UV_GRID, {Float(0x8003, 1e300)}, invalid},
      {"uv random, scale NaN", "MENU_KELBO2018_UvRandom", Seed::UV_GRID, {Float(0x8003, nan)}, invalid},
  };
  for (const Case& c : cases) ExpectRefused(c);
}

// A number typed as NaN is not taken, and the user is told so.
TEST_F(HostileInput, NotANumberIsRefusedWithAMessage) {
  const char* nanText = LwTool::MSG_NOT_A_NUMBER;
  const double nan = std::nan("");
  const Case cases[] = {
      {"arc, radius NaN", "MENU_KELBO2018_ArcTool", Seed::NONE, {Click(0, 0, 0), Float(0x8016, nan)}, nanText},
      {"arc, angle NaN", "MENU_KELBO2018_ArcTool", Seed::NONE, {Click(0, 0, 0), Float(0x8017, nan)}, nanText},
      {"pipe, width NaN", "MENU_KELBO2018_PipeTool", Seed::NONE,
       {Click(0, 0, 0), Click(4, 0, 0), Float(0x8002, nan)}, nanText},
      {"pipe, offset NaN", "MENU_KELBO2018_PipeTool", Seed::NONE,
       {Click(0, 0, 0), Click(4, 0, 0), Float(0x8008, nan)}, nanText},
      {"rectangle uv, size U NaN", "MENU_KELBO2018_RectangleUVTool", Seed::UV_GRID, {Float(0x8016, nan)}, nanText},
      {"rectangle uv, plane threshold NaN", "MENU_KELBO2018_RectangleUVTool", Seed::UV_GRID, {Float(0x8011, nan)},
       nanText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.NewObject();
    host.SetLayers(3, {3});
    host.messages.clear();
    Plant(c.seed);
    Run(c.server, c.acts);
    EXPECT_EQ(Errors(c.message), 1);
    EXPECT_EQ(host.Failures(), "");
  }
}

// The arc tool ended on input that gave no arc says that nothing was written; one that wrote an
// arc says nothing.
TEST_F(HostileInput, ArcWithoutAnArcSaysSo) {
  const struct {
    const char* what;
    std::vector<Act> acts;
    bool writes;
  } cases[] = {
      {"one click", {Click(0, 0, 0)}, false},
      {"press, drag and release, then a click", {Drag(0, 0, 0, 2, 0, 0), Click(0, 0, 2)}, false},
      {"a click, radius and angle typed", {Click(0, 0, 0), Float(0x8016, 2), Float(0x8017, kPi2)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.NewObject();
    host.SetLayers(3, {3});
    host.messages.clear();
    Plant(Seed::NONE);
    const std::string before = host.Dump();
    Run("MENU_KELBO2018_ArcTool", c.acts);
    const bool wrote = host.Dump() != before;
    EXPECT_EQ(wrote, c.writes);
    EXPECT_EQ(Errors(ARC_NOT_WRITTEN), wrote ? 0 : 1);
    EXPECT_EQ(host.Failures(), "");
  }
}

// A window drawn on the front face of a box wall, seen from the front, drills the wall and says
// nothing; drawn beside it, where no wall lies behind it, it is written without an opening and
// says so.
TEST_F(HostileInput, WindowWithoutAWallToDrillSaysSo) {
  for (bool wallThere : {true, false}) {
    SCOPED_TRACE(wallThere ? "on the wall" : "no wall");
    const double x = wallThere ? 1.5 : 10;  // beside the wall, nothing behind the window
    host.NewObject();
    host.SetLayers(3, {3});
    host.messages.clear();
    host.AddSurface("Default", 0.78, 0.78, 0.78);
    st_GCoreVertex* v[8];
    // The box wall 4 x 3 x 0.3: its back corners first, then its front ones (z 0).
    for (int k = 0; k < 8; ++k)
      v[k] = host.AddPoint(k % 4 == 1 || k % 4 == 2 ? 4 : 0, k % 4 >= 2 ? 3 : 0, k < 4 ? -0.3 : 0);
    const int faces[6][4] = {{3, 2, 1, 0}, {4, 5, 6, 7}, {7, 6, 2, 3}, {0, 1, 5, 4}, {3, 0, 4, 7}, {1, 2, 6, 5}};
    std::vector<st_GCorePolygon*> wall;
    for (const auto& f : faces) {
      wall.push_back(host.AddPolygon(HS_FACE, {v[f[0]], v[f[1]], v[f[2]], v[f[3]]}));
      host.SelectPolygon(wall.back(), true);
    }
    {
      memhost::ToolSession t(host, module, "MENU_KELBO2018_WindowTool");
      ASSERT_EQ(t.activateResult, 0);
      t.view = memhost::View::Axis(2, 0.01);
      ASSERT_NE(t.Panel(), nullptr);
      t.Panel()->SetInt(0x8011, 1);
      const double a[3] = {x, 1, 0}, b[3] = {x + 1, 2.2, 0};
      t.Down(a);
      t.Drag(b);
      t.Up(b);
      t.End(1);
    }
    bool drilled = false;
    for (st_GCorePolygon* p : wall) drilled = drilled || host.PolygonOf(p) == nullptr;
    EXPECT_EQ(drilled, wallThere);
    EXPECT_EQ(Errors(WINDOW_NOT_DRILLED), drilled ? 0 : 1);
    EXPECT_EQ(host.Failures(), "");
  }
}

// Counts of 10^9 typed into a panel: refused before anything is built, with the budget's message.
TEST_F(HostileInput, CountsPastTheBudgetAreRefused) {
  const char* budget = BuildGate::MSG_BUDGET;
  const Case cases[] = {
      {"array clone, 10^9 rows", "MENU_KELBO2018_ArrayClone", Seed::QUAD,
       {Int(0x8023, 1), Int(0x8024, 1000000000), Int(0x8025, 0), Click(-6, 0, 3)}, budget},
      {"cylinder, 10^9 sides", "MENU_KELBO2018_CylinderTool", Seed::NONE,
       {Drag(5, 0, 0, 6, 0, 0), Int(0x8001, 1000000000)}, budget},
      {"sphere, 10^9 sides", "MENU_KELBO2018_SphereTool", Seed::NONE,
       {Drag(0, 0, 0, 2, 0, 0), Int(0x8001, 1000000000)}, budget},
      {"round pipe, 10^9 sides", "MENU_KELBO2018_PipeTool", Seed::NONE,
       {Click(0, 0, 0), Click(4, 0, 0), Int(0x8001, 1), Int(0x8003, 1000000000)}, budget},
  };
  for (const Case& c : cases) ExpectRefused(c);
}

// An ordinary stair a long way from the origin: its welder's keys stay defined there.
TEST_F(HostileInput, StairFarFromTheOriginIsBuilt) {
  const std::string before = host.Dump();
  Run("MENU_KELBO2018_LineStairTool", {Click(200, 0, 0), Click(203, 0, 0)});
  EXPECT_NE(host.Dump(), before);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.Failures(), "");
}

// The vault tool over the session's one-case vault, its options file damaged: "Load All" finds
// no vault folder and says why, nothing is written and the case files stay; the intact file, last,
// writes the case's two curves.
TEST_F(HostileInput, DamagedOptionsFileStopsTheVaultWithAMessage) {
  namespace fs = std::filesystem;
  const std::string scripts = KELBO_TEST_SOURCE_DIR "/../scripts/";
  const std::string optionsFile = host.home + "/Library/Preferences/Ostrelix/LightWave/ver2018.3/options_hw19088743.cfgg";
  const char* parts[] = {"vault_obj.cell", "opt.hcell", "sel.cell", "scene_in.nurbs", "scene_out.nurbs"};
  std::ifstream in(scripts + "session-vault.cfgg", std::ios::binary);
  const std::string intact((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(intact.size(), 1000u);
  std::string flipped = intact;
  for (size_t i = 0; i < 4; ++i) flipped[i] = char(0xFF);  // the count of tags
  // A number out of range over the "Vault" record's name, key or version text: the record no
  // longer reads, the rest of the file does.
  const std::u16string vaultName = u"Vault";
  const size_t record = intact.find(std::string(reinterpret_cast<const char*>(vaultName.data()), 10)) - 4;
  ASSERT_LT(record, intact.size());
  auto numberAt = [&](size_t at, int32_t v) {
    std::string f = intact;
    std::memcpy(f.data() + record + at, &v, 4);
    return f;
  };
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"cut in half", intact.substr(0, intact.size() / 2)},
      {"cut after 10 bytes", intact.substr(0, 10)},
      {"cut by one byte", intact.substr(0, intact.size() - 1)},
      {"empty", ""},
      {"count of tags overwritten", flipped},
      {"0x7fffffff in the vault record's name", numberAt(8, 0x7fffffff)},
      {"-2 in the vault record's name", numberAt(8, -2)},
      {"10^9 in the vault record's key", numberAt(16, 1000000000)},
      {"-2 as the vault record's version length", numberAt(32, -2)},
      {"intact", intact},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool damaged = c.file.size() != intact.size() || c.file != intact;
    host.NewObject();
    host.SetLayers(3, {3});
    host.messages.clear();
    fs::create_directories(fs::path(optionsFile).parent_path());
    std::ofstream(optionsFile, std::ios::binary | std::ios::trunc) << c.file;
    fs::create_directories(host.home + "/vault/explode");
    for (const char* part : parts)
      fs::copy_file(scripts + "session-vault/" + part, host.home + "/vault/explode/" + part,
                    fs::copy_options::overwrite_existing);
    const std::string before = host.Dump();
    {
      // The file's vault root is "vault", taken from the working folder as the session does.
      const fs::path cwd = fs::current_path();
      fs::current_path(host.home);
      struct Back {
        fs::path to;
        ~Back() { fs::current_path(to); }
      } back{cwd};
      memhost::ToolSession t(host, module, "MENU_KELBO2018_Valut");
      ASSERT_EQ(t.activateResult, 0);
      memhost::XPanel* panel = t.Panel();
      ASSERT_NE(panel, nullptr);
      panel->Button(VALUT_LOAD_ALL);
      panel->SetInt(VALUT_WRITE_IN, 1);
      t.End(1);
    }
    EXPECT_EQ(Errors(ValutLwPlugin::MSG_OPTIONS_DAMAGED), damaged ? 1 : 0);
    EXPECT_EQ(vault.count, damaged ? 0 : 1);
    if (damaged) EXPECT_EQ(host.Dump(), before);
    if (!damaged) EXPECT_EQ(host.LivePolygons().size(), 2u);
    for (const char* part : parts) EXPECT_TRUE(fs::exists(host.home + "/vault/explode/" + part)) << part;
    EXPECT_EQ(host.Failures(), "");
  }
  vault.Reset();
  vault.active = 0;
}

}  // namespace

}  // namespace hostile_input_test
