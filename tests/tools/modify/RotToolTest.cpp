// The "Rotate snap" server in the stand-in host: a turn set through the panel, rows of copies by
// segment and in full, the builds that write nothing, and cloning kept into the next edit.
#include "tools/modify/RotTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "math/Angles.h"
#include "memhost/Panels.h"
#include "tools/construction/AngleTool.h"
#include "tools/modify/ModifyServerFixture.h"

namespace rot_tool_test {

using modfix::V3;
constexpr const char* kServer = "MENU_KELBO2018_RotTool";
constexpr unsigned long ID_ANGLE = 0x8001, ID_CLONED = 0x8002, ID_COUNT = 0x8003, ID_MODE = 0x8004,
                        ID_SHOW = 0x8005;

class RotServer : public modfix::QuadServer {
 protected:
  static st_RotData& Rec(memhost::ToolSession& t) { return *static_cast<st_RotData*>(t.record.instance); }
  // p turned anticlockwise by angle about the frame's K through its origin.
  static V3 Turned(const CSys<double>& cs, const V3& p, double angle) {
    const V3 l = Local(cs, p);
    const double c = std::cos(angle), s = std::sin(angle);
    return World(cs, V3(l.x * c - l.y * s, l.y * c + l.x * s, l.z));
  }
  // Centre at the origin, the arm to (1, 0, 0), then the angle typed; the tool's frame.
  CSys<double> Turn(memhost::ToolSession& t, double angle) {
    Click(t, V3(0, 0, 0));
    Click(t, V3(1, 0, 0));
    EXPECT_EQ(t.Panel()->SetFloat(ID_ANGLE, angle), HS_XPRC_DRAW);
    CSys<double> cs{};
    EXPECT_TRUE(Rec(t).tool->CalcToolCSys(cs));
    return cs;
  }
};

// Each kind's panel shows its own rows: the turn's clone switch, or the radial row's depth.
TEST_F(RotServer, EachKindsPanelShowsItsOwnRows) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  struct Case {
    LWXPanelID (*panel)(void*);
    const char* has;
    const char* lacks;
  };
  const Case cases[] = {{PanelRot, "Cloned <ShiftKey>", "Depth"}, {PanelRadialClone, "Depth", "Cloned <ShiftKey>"}};
  for (const Case& c : cases) {
    ASSERT_NE(c.panel(t.record.instance), nullptr) << c.has;
    const memhost::XPanel* p = host.LastXPanel();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->ControlByLabel(c.has), nullptr) << c.has;
    EXPECT_EQ(p->ControlByLabel(c.lacks), nullptr) << c.has;
    EXPECT_NE(p->ControlByLabel("Angle"), nullptr) << c.has;
  }
  t.End(1);
}

TEST_F(RotServer, TurnsAndRowsOfCopies) {
  struct Case {
    const char* name;
    double angle;
    int cloned, count, mode;
    std::vector<double> copies;  // the turn of A, then of each copy; empty: A stays
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), q = kHalfPi;
  const Case cases[] = {
      {"turn 90", q, 0, 1, 0, {q}},
      {"NaN writes nothing", nan, 0, 1, 0, {}},
      {"0 writes nothing", 0, 1, 4, 1, {}},
      {"full 4", q, 1, 4, 1, {0, q / 4, q / 2, 3 * q / 4, q}},
      {"segment 4", q, 1, 4, 0, {0, q, 2 * q, 3 * q, 4 * q}},
  };
  const std::vector<V3> source = Points();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSys<double> cs{};
    {
      memhost::ToolSession t(host, module, kServer);
      ASSERT_EQ(t.activateResult, 0);
      memhost::XPanel* p = t.Panel();
      EXPECT_EQ(p->SetInt(ID_CLONED, c.cloned), HS_XPRC_DRAW);
      EXPECT_EQ(p->SetInt(ID_COUNT, c.count), HS_XPRC_DRAW);
      EXPECT_EQ(p->SetInt(ID_MODE, c.mode), HS_XPRC_DRAW);
      cs = Turn(t, c.angle);
      t.End(1);
    }
    const std::vector<V3> pts = Points();
    const size_t n = c.copies.empty() ? 1 : c.copies.size();
    ASSERT_EQ(pts.size(), 4 * n);
    EXPECT_EQ(host.LivePolygons(0).size(), n);
    for (size_t j = 0; j < n; ++j)
      for (size_t k = 0; k < 4; ++k) {
        const V3 want = c.copies.empty() ? source[k] : Turned(cs, source[k], c.copies[j]);
        ExpectNear(pts[4 * j + k], want, c.name, 4 * j + k);
      }
    if (pts.size() != 4 || !c.copies.empty()) EXPECT_EQ(host.Evaluate("UNDO"), 0);
    ASSERT_EQ(Points().size(), 4u);
    for (size_t k = 0; k < 4; ++k) ExpectNear(Points()[k], source[k], "undone", k);
  }
}

TEST_F(RotServer, CloningStaysOnIntoTheNextEdit) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  EXPECT_EQ(p->GetInt(ID_COUNT), std::nullopt);  // shown only while cloning
  EXPECT_EQ(p->SetInt(ID_CLONED, 1), HS_XPRC_DRAW);
  EXPECT_EQ(p->SetInt(ID_COUNT, 2), HS_XPRC_DRAW);
  EXPECT_EQ(p->SetInt(ID_MODE, -1), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetInt(ID_MODE), 1);
  EXPECT_EQ(p->SetInt(ID_SHOW, 1), HS_XPRC_DRAW);
  EXPECT_EQ(p->SetInt(0x8006, 1), 0);
  Turn(t, kHalfPi);
  t.End(1);
  EXPECT_EQ(Points().size(), 12u);
  EXPECT_EQ(p->GetInt(ID_CLONED), 1);
  EXPECT_EQ(p->GetInt(ID_COUNT), 2);
  Turn(t, kHalfPi);
  t.End(1);
  EXPECT_EQ(Points().size(), 20u);
}

}  // namespace rot_tool_test
