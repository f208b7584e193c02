// The Angle server driven by the stand-in host in its front view: the three-point dimension each
// build leaves, the angle typed in the panel, and what is drawn instead with "permanent
// dimension" off.
#include "tools/measure/AngleDimTool.h"

#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/LiveDims.h"
#include "tools/construction/AngleTool.h"
#include "tools/measure/Dimension.h"

namespace angle_dim_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_AngleTool";

class AngleServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  std::vector<LiveDim> Dims() { return LiveDims(host); }
  static void Click(memhost::ToolSession& t, V3 p) {
    const double w[3] = {p.x, p.y, p.z};
    t.Down(w);
  }
  // A session in the front view (its view plane is z = 0) with its panel.
  static memhost::XPanel* Front(memhost::ToolSession& t) {
    t.view = memhost::View::Axis(2, 0.01);
    return t.Panel();
  }
};

void ExpectPoints(const std::vector<V3>& got, const std::vector<V3>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR((got[k] - want[k]).Length(), 0, 1e-9) << k;
}

TEST_F(AngleServer, ThreeClicksLeaveFirstArmVertexSecondArm) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = Front(t);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<st_AngleData*>(t.record.instance)->angleTool->Mode(), 0);
  Click(t, V3(0, 0, 0));
  Click(t, V3(1, 0, 0));
  // An angle typed while the second arm is missing writes nothing.
  EXPECT_EQ(p->SetFloat(ANGLE_ANGLE, 0.5), HS_XPRC_DRAW);
  EXPECT_TRUE(Dims().empty());
  Click(t, V3(0, 1, 0));
  auto dims = Dims();
  ASSERT_EQ(dims.size(), 1u) << host.Dump();
  ExpectPoints(dims[0].pts, {V3(1, 0, 0), V3(0, 0, 0), V3(0, 1, 0)});
  EXPECT_EQ(dims[0].tags, (std::map<uint32_t, std::string>{{LW_COLR, "Brown"}})) << "no UNIT";
  EXPECT_EQ(host.LivePoints().size(), 3u) << "three new points";
  EXPECT_NEAR(*p->GetFloat(ANGLE_ANGLE), std::numbers::pi / 2, 1e-9);

  // A typed angle turns the second arm about the vertex; the rebuilt dimension follows.
  EXPECT_EQ(p->SetFloat(ANGLE_ANGLE, std::numbers::pi / 3), HS_XPRC_DRAW);
  dims = Dims();
  ASSERT_EQ(dims.size(), 1u);
  const std::vector<V3>& d = dims[0].pts;
  ASSERT_EQ(d.size(), 3u);
  ExpectPoints({d[0], d[1]}, {V3(1, 0, 0), V3(0, 0, 0)});
  EXPECT_NEAR((d[2] - d[1]).Length(), 1, 1e-9);
  EXPECT_NEAR(std::acos((d[0] - d[1]).Dot(d[2] - d[1])), std::numbers::pi / 3, 1e-9);
  t.End(1);
  EXPECT_EQ(Dims().size(), 1u);
}

TEST_F(AngleServer, OptionsDecideWhatIsWrittenAndDrawn) {
  const struct {
    const char* name;
    unsigned long id;
    int value;
    size_t dims;
    std::map<uint32_t, std::string> tags;
    bool drawn;  // the tool draws "90.00" itself
  } table[] = {
      {"permanent off", ANGLE_PERMANENT, 0, 0, {}, true},
      {"no colour", ANGLE_SKETCH_COLOR, -1, 1, {}, false},
      {"red", ANGLE_SKETCH_COLOR, 9, 1, {{LW_COLR, "Red"}}, false},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    host.NewObject();
    host.SetLayers(1, {1});
    memhost::ToolSession t(host, module, kServer);
    memhost::XPanel* p = Front(t);
    ASSERT_NE(p, nullptr);
    Click(t, V3(0, 0, 0));
    Click(t, V3(2, 0, 0));
    Click(t, V3(0, 3, 0));
    // The pending edit is built again, and the tool drawn, with the value.
    EXPECT_EQ(p->SetInt(row.id, row.value), HS_XPRC_DRAW);
    EXPECT_EQ(p->GetInt(row.id), row.value);
    const auto dims = Dims();
    ASSERT_EQ(dims.size(), row.dims);
    if (row.dims) EXPECT_EQ(dims[0].tags, row.tags);
    bool drawn = false;
    for (const memhost::WireCall& c : t.lastDraw) drawn |= c.fn == "text" && c.text == "90.00";
    EXPECT_EQ(drawn, row.drawn);
    t.End(1);
    // Back to the defaults for the next row.
    options.object->i2976 = 1;
    options.object->i464 = 5;
    SaveOptions(options, g_opt);
  }
}

TEST_F(AngleServer, Refusals) {
  for (int v : {3, 5}) {
    memhost::ToolSession t(host, module, kServer, v);
    EXPECT_EQ(t.activateResult, 1) << v;
    EXPECT_EQ(t.record.instance, nullptr) << v;
  }
  memhost::ToolSession t(host, module, kServer);
  int v = 1;
  for (unsigned long id : {0x8000ul, 0x8001ul, 0x8004ul}) {
    EXPECT_EQ(GetAngle(t.record.instance, id), nullptr) << id;
    EXPECT_EQ(SetAngle(t.record.instance, id, &v), HS_XPRC_NONE) << id;
  }
  t.End(1);
}

}  // namespace

}  // namespace angle_dim_tool_test
