// The Material Picker driven by the stand-in host: the last pick wins, Apply
// sets the kept name on every clicked quad, an empty pick applies nothing, and the panel.
#include "tools/edit/MaterialTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tools/framework/PickSurfTool.h"

namespace material_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

constexpr const char* kServer = "MENU_KELBO2018_Material";

st_MaterialData& Rec(memhost::ToolSession& t) { return *static_cast<st_MaterialData*>(t.record.instance); }

class MaterialServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  st_GCorePolygon* quads[3] = {};
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    // Unit quads A, B, C on the X-Z plane, two apart.
    const char* names[3] = {"Red", "Blue", "Green"};
    for (int q = 0; q < 3; ++q) {
      const double x = 2.0 * q;
      quads[q] = host.AddPolygon(HS_FACE,
                                 {host.AddPoint(x, 0, 0), host.AddPoint(x + 1, 0, 0), host.AddPoint(x + 1, 0, 1),
                                  host.AddPoint(x, 0, 1)},
                                 names[q]);
    }
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  // The surface pick tool takes faces in a perspective view, as the Mesh Info tool does.
  static void Aim(memhost::ToolSession& t) {
    const double eye[3] = {2.5, 6, -3}, target[3] = {2.5, 0, 0.5};
    t.view = memhost::View::Perspective(eye, target, 800);
  }
  static void Click(memhost::ToolSession& t, int quad) {
    const double c[3] = {2.0 * quad + 0.5, 0, 0.5};
    t.Down(c);
    t.Up(c);
  }
  std::vector<std::string> Surfaces() {
    std::vector<std::string> out;
    for (st_GCorePolygon* q : quads) {
      const memhost::Polygon* pol = host.PolygonOf(q);
      const char* s = pol ? pol->surface : nullptr;
      out.push_back(s ? s : "");
    }
    return out;
  }
  // The drawn texts that name a material.
  static std::vector<std::string> Texts(const memhost::ToolSession& t) {
    std::vector<std::string> out;
    for (const memhost::WireCall& c : t.lastDraw)
      if (c.fn == "text" && (c.text.rfind("Picked: ", 0) == 0 || c.text.rfind("Apply: ", 0) == 0))
        out.push_back(c.text);
    return out;
  }
};

}  // namespace

TEST_F(MaterialServer, PickThenApply) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->GetInt(MATERIAL_NAME)) << "no name stored yet";
  Aim(t);
  Click(t, 1);
  Click(t, 0);
  EXPECT_EQ(Rec(t).tool->zones.count, 1) << "Pick mode keeps one pick";
  EXPECT_EQ(Texts(t), std::vector<std::string>{"Picked: Red"}) << host.Dump();
  EXPECT_EQ(p->Popup(MATERIAL_NAME), std::vector<std::string>{"Red"});
  EXPECT_EQ(get_matpick_surfname(&Rec(t), 1), nullptr);
  EXPECT_EQ(get_matpick_surfname(&Rec(t), -1), nullptr);

  EXPECT_EQ(p->SetInt(MATERIAL_MODE, 1), HS_XPRC_DRAW);
  EXPECT_EQ(Rec(t).tool->zones.count, 0) << "a mode change empties the zones";
  Click(t, 1);
  Click(t, 2);
  EXPECT_EQ(Surfaces(), (std::vector<std::string>{"Red", "Red", "Red"})) << host.Dump();
  EXPECT_EQ(Texts(t), std::vector<std::string>{"Apply: Red"});

  // The same mode again: saved and refreshed, the picks kept.
  const int zones = Rec(t).tool->zones.count;
  EXPECT_EQ(p->SetInt(MATERIAL_MODE, 1), HS_XPRC_DRAW);
  EXPECT_EQ(Rec(t).tool->zones.count, zones);
  EXPECT_EQ(Rec(t).mode, 1);
  t.End(1);
}

TEST_F(MaterialServer, APickBuildWithoutAZoneAppliesNothing) {
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  Aim(t);
  Click(t, 0);
  ASSERT_EQ(Rec(t).names.count, 1);
  t.Event(1);  // the zones emptied; the next build in Pick mode finds none
  t.Pump();
  EXPECT_EQ(Rec(t).names.count, 0);
  EXPECT_FALSE(p->GetInt(MATERIAL_NAME));
  p->SetInt(MATERIAL_MODE, 1);
  Click(t, 1);
  Click(t, 2);
  EXPECT_EQ(Surfaces(), (std::vector<std::string>{"Red", "Blue", "Green"}));
  EXPECT_TRUE(Texts(t).empty());
  t.End(1);
}

}  // namespace material_tool_test
