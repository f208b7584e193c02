// Values a user may type that no scene can hold, each through its tool in the stand-in host as a
// user would give them: the tool must end with a message and leave the scene as it was.
#include <gtest/gtest.h>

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

namespace hostile_input_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

// One user action: a click at a point, or an integer or a number typed into a panel control, the
// control named by its id or, where the panel numbers its controls as it makes them, its label.
struct Act {
  enum Kind { CLICK, INT, FLOAT } kind;
  double x = 0, y = 0, z = 0;
  unsigned long id = 0;
  double value = 0;
  const char* label = nullptr;
};
Act Click(double x, double y, double z) { return {Act::CLICK, x, y, z}; }
Act Int(unsigned long id, double v) { return {Act::INT, 0, 0, 0, id, v}; }
Act Float(unsigned long id, double v) { return {Act::FLOAT, 0, 0, 0, id, v}; }
Act Float(const char* label, double v) { return {Act::FLOAT, 0, 0, 0, 0, v, label}; }

enum class Seed { NONE, QUAD, LINE };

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
  for (const Case& c : cases) {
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
}

// An ordinary stair a long way from the origin: its welder's keys stay defined there.
TEST_F(HostileInput, StairFarFromTheOriginIsBuilt) {
  const std::string before = host.Dump();
  Run("MENU_KELBO2018_LineStairTool", {Click(200, 0, 0), Click(203, 0, 0)});
  EXPECT_NE(host.Dump(), before);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.Failures(), "");
}

}  // namespace

}  // namespace hostile_input_test
