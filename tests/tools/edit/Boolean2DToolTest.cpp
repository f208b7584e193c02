// The "Boolean 2D" server on two overlapping unit circles in the top view: the pieces and their
// crossings, the outline of the union, the threshold panel and operations the panel never offers.
#include "tools/edit/Boolean2DTool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools/edit/EditToolFixture.h"

namespace boolean2d_tool_test {

namespace {

using namespace edit_tool_fixture;
constexpr const char* kServer = "MENU_KELBO2018_Boolean2DTool";
constexpr unsigned long ID_OPERATION = 0x8000, ID_MODE = 0x8001, ID_THRESHOLD = 0x8002, ID_BUTTON = 0x8003;
const double kPi = std::acos(-1.0);

class Boolean2D : public EditServer {
 protected:
  void SetUp() override {
    EditServer::SetUp();
    Curs c;
    AddCircleXZ(c, V3(0, 0, 0), 1);
    AddCircleXZ(c, V3(1, 0, 0), 1);
    PutCurs(c);
  }
  void TearDown() override {
    if (OPTIONS* o = options.object) o->i1344 = 0, o->i1348 = 0, o->d1352 = 0;
    EditServer::TearDown();
  }
  static st_Boolean2DData& Rec(memhost::ToolSession& t) { return *static_cast<st_Boolean2DData*>(t.record.instance); }
};

TEST_F(Boolean2D, SelfIntersectDrawsEachCrossingOncePerCurve) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  EXPECT_EQ(t.funcs.down, nullptr);
  EXPECT_EQ(t.funcs.event, nullptr);
  EXPECT_GE(t.builds, 1);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  // Panel changes rebuild; the crossings are those of the last build only.
  for (int k = 0; k < 5; ++k) p->SetInt(ID_OPERATION, 0);
  const auto& pts = Rec(t).cutPoints;
  ASSERT_EQ(pts.count, 4);
  for (int i = 0; i < pts.count; ++i) {
    EXPECT_NEAR(pts.items[i].x, 0.5, 1e-6);
    EXPECT_NEAR(std::fabs(pts.items[i].z), std::sqrt(3.0) / 2, 1e-6);
  }
  Rec(t).redraw = 1;
  t.Pump();
  // Brush 2 draws a mark of radius 0.2.
  int marks = 0;
  for (const memhost::WireCall& c : t.lastDraw) marks += c.fn == "circle" && c.radius == 0.2;
  EXPECT_EQ(marks, 4);
  t.End(1);
}

TEST_F(Boolean2D, SelfIntersectReplacesTheCirclesByFourArcs) {
  {
    memhost::ToolSession t(host, module, kServer);
    t.End(1);
  }
  Curs back;
  ReadCurs(back);
  ASSERT_EQ(back.curves.count, 4);
  // Every arc runs from one crossing to the other.
  for (int i = 0; i < 4; ++i) {
    const Cur& c = back.C(i);
    const V3 a = c.segs.items[0]->StartCP(), b = c.segs.items[c.segs.count - 1]->EndCP();
    EXPECT_NEAR(a.x, 0.5, 1e-9) << i;
    EXPECT_NEAR(b.x, 0.5, 1e-9) << i;
    EXPECT_NEAR(a.z, -b.z, 1e-9) << i;
    EXPECT_NEAR(std::fabs(a.z), std::sqrt(3.0) / 2, 1e-9) << i;
  }
}

TEST_F(Boolean2D, OutlineLeavesOneLoopAroundTheUnion) {
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    t.Panel()->SetInt(ID_OPERATION, 1);
    t.End(1);
  }
  Curs back;
  ReadCurs(back);
  ASSERT_EQ(back.curves.count, 1);
  EXPECT_NEAR(std::fabs(AreaXZ(back.C(0))), 2 * kPi - (2 * kPi / 3 - std::sqrt(3.0) / 2), 1e-6);
}

TEST_F(Boolean2D, AnOperationThePanelNeverOffersChangesNothing) {
  {
    memhost::ToolSession t(host, module, kServer);
    // As a damaged options file leaves it, then a build.
    options.object->i1344 = 7;
    Rec(t).test = 1;
    t.Pump();
    t.End(1);
  }
  Curs back;
  ReadCurs(back);
  EXPECT_EQ(back.curves.count, 2);
}

TEST_F(Boolean2D, ThresholdIsOfferedInCustomModeAndNeverBelowAHundredthPixel) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->Get(ID_THRESHOLD).has_value());
  EXPECT_EQ(p->SetInt(ID_MODE, 1), HS_XPRC_DRAW);
  // No press has given the scene a view: a hundredth of the view-less pixel.
  const double floor = 0.01 / 6300;
  EXPECT_EQ(p->SetFloat(ID_THRESHOLD, 1e-12), HS_XPRC_DRAW);
  EXPECT_DOUBLE_EQ(p->GetFloat(ID_THRESHOLD).value_or(-1), floor);
  EXPECT_EQ(p->SetFloat(ID_THRESHOLD, 0.5), HS_XPRC_DRAW);
  EXPECT_DOUBLE_EQ(p->GetFloat(ID_THRESHOLD).value_or(-1), 0.5);
  p->SetInt(ID_MODE, 0);
  Rec(t).test = 0;
  p->Button(ID_BUTTON);
  EXPECT_DOUBLE_EQ(options.object->d1352, floor);
  EXPECT_EQ(Rec(t).test, 1);
}

// A closed bow tie (0,0)-(2,2)-(2,0)-(0,2) crossing itself at (1,1): cut there into its two loops.
TEST_F(EditServer, AFigureEightIsCutAtItsCrossing) {
  Curs c;
  c.AddPolyLine(doctest::PtList({V3(0, 0, 0), V3(2, 0, 2), V3(2, 0, 0), V3(0, 0, 2)}), true, -1, 1);
  PutCurs(c);
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    const auto& pts = static_cast<st_Boolean2DData*>(t.record.instance)->cutPoints;
    ASSERT_EQ(pts.count, 2);
    for (int i = 0; i < pts.count; ++i) EXPECT_LT((pts.items[i] - V3(1, 0, 1)).Length(), 1e-9);
    t.End(1);
  }
  Curs back;
  ReadCurs(back);
  ASSERT_EQ(back.curves.count, 2);
  for (int i = 0; i < 2; ++i) {
    const Cur& loop = back.C(i);
    EXPECT_LT((loop.segs.items[0]->StartCP() - V3(1, 0, 1)).Length(), 1e-9) << i;
    EXPECT_LT((loop.segs.items[loop.segs.count - 1]->EndCP() - V3(1, 0, 1)).Length(), 1e-9) << i;
    EXPECT_NEAR(std::fabs(AreaXZ(loop)), 1, 1e-9) << i;
  }
}

}  // namespace

}  // namespace boolean2d_tool_test
