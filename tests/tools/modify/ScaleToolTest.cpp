// The "Scale snap" server in the stand-in host: the three scale types against the frame's own
// arithmetic, a distance entered without a distance to divide by, and the mode's wrap.
#include "tools/modify/ScaleTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "memhost/Panels.h"
#include "tools/modify/ModifyOpt.h"
#include "tools/modify/ModifyServerFixture.h"
#include "support/RecordingViewport.h"
#include "view/Hnd.h"
#include "view/UcsBut.h"

namespace scale_tool_test {

using modfix::V3;
constexpr const char* kServer = "MENU_KELBO2018_ScaleTool";
constexpr unsigned long ID_FACTOR = 0x8001, ID_DISTANCE = 0x8002, ID_MODE = 0x8003, ID_SHOW = 0x8005;

class ScaleServer : public modfix::QuadServer {
 protected:
  void SetUp() override {}  // each test makes A at its own height
  static st_ScaleData& Rec(memhost::ToolSession& t) { return *static_cast<st_ScaleData*>(t.record.instance); }
  void Run(const struct ScaleCase& c);
};

// Points of A after a scale about (1, 0, 0) towards end, checked against the frame.
struct ScaleCase {
  const char* name;
  int type;
  double factor;
  V3 end;
};

void ScaleServer::Run(const ScaleCase& c) {
  SCOPED_TRACE(c.name);
  const V3 pivot(1, 0, 0);
  const std::vector<V3> source = Points();
  CSys<double> cs{};
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    EXPECT_EQ(p->SetInt(ID_MODE, c.type), HS_XPRC_DRAW);
    Click(t, pivot);
    Click(t, c.end);
    if (c.factor >= 0) {
      EXPECT_EQ(p->SetFloat(ID_FACTOR, c.factor), HS_XPRC_DRAW);
    } else {
      // The tool raises a factor below 0 that reaches it as a change to 0; written into its
      // cell unannounced it reaches the build as it is.
      TagValueAs<DblCell>(Rec(t).tool->TagAt(VectorTool::TAG_SCALE))->value = c.factor;
      Rec(t).test = 1;
      t.Pump();
    }
    ASSERT_TRUE(Rec(t).tool->CalcToolCSys(cs));
    t.End(1);
  }
  const std::vector<V3> pts = Points();
  ASSERT_EQ(pts.size(), 4u);
  const V3 axis = c.end - pivot;
  bool moved = false;
  for (size_t k = 0; k < 4; ++k) {
    const V3 d = source[k] - pivot;
    V3 want = source[k];
    if (c.type == 0 && axis.Length() > 0) {
      const V3 u = axis / axis.Length();
      want = source[k] + u * (d.Dot(u) * (c.factor - 1));
    } else if (c.type > 0) {
      const double fk = c.type == 2 ? std::fabs(c.factor) : 1;
      want = pivot + cs.I * (d.Dot(cs.I) * c.factor) + cs.J * (d.Dot(cs.J) * c.factor) + cs.K * (d.Dot(cs.K) * fk);
    }
    ExpectNear(pts[k], want, c.name, k);
    moved = moved || !(pts[k] == source[k]);
  }
  if (moved) EXPECT_EQ(host.Evaluate("UNDO"), 0);
}

TEST_F(ScaleServer, ScaleTypesAgainstTheFramesArithmetic) {
  MakeA();
  const ScaleCase cases[] = {
      {"1D by 1", 0, 1, V3(3, 0, 0)}, {"2D by 1", 1, 1, V3(3, 0, 0)}, {"3D by 1", 2, 1, V3(3, 0, 0)},
      {"1D by 2", 0, 2, V3(3, 0, 0)}, {"2D by 2", 1, 2, V3(3, 0, 0)}, {"1D, end on the pivot", 0, 2, V3(1, 0, 0)},
  };
  for (const ScaleCase& c : cases) Run(c);
}

// Off the work plane: K keeps its direction while I and J turn round.
TEST_F(ScaleServer, NegativeFactorIn3DKeepsTheDepthsSign) {
  MakeA(1);
  Run({"3D by -2, lifted", 2, -2, V3(3, 0, 0)});
}

TEST_F(ScaleServer, PanelKeepsTheFactorWithoutADistanceAndWrapsTheMode) {
  MakeA();
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  EXPECT_EQ(p->GetFloat(ID_DISTANCE), std::nullopt);  // no scale handle yet
  EXPECT_EQ(p->SetInt(ID_MODE, 3), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetInt(ID_MODE), 0);
  EXPECT_EQ(p->SetInt(ID_MODE, -2), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetInt(ID_MODE), 1);
  EXPECT_EQ(p->SetInt(ID_SHOW, 0), HS_XPRC_DRAW);
  EXPECT_EQ(p->SetInt(0x8004, 1), 0);
  Click(t, V3(1, 0, 0));
  Click(t, V3(1, 0, 0));  // the end on the pivot: "Dist" 0
  EXPECT_EQ(p->SetFloat(ID_FACTOR, 2), HS_XPRC_DRAW);
  EXPECT_EQ(p->SetFloat(ID_DISTANCE, 5), 0);
  EXPECT_EQ(p->GetFloat(ID_FACTOR), 2);
  t.End(1);
  for (const V3& q : Points()) EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));

  Click(t, V3(1, 0, 0));
  Click(t, V3(3, 0, 0));
  ASSERT_TRUE(Rec(t).tool->scaleHnd.object);
  EXPECT_EQ(p->SetFloat(ID_DISTANCE, 3), HS_XPRC_DRAW);
  EXPECT_NEAR(*p->GetFloat(ID_FACTOR), 1.5, 1e-12);
  EXPECT_NEAR(*p->GetFloat(ID_DISTANCE), 3, 1e-12);
  t.End(0);
}

// The "2D" button in the view, pressed where the tool draws it, chooses the scale type.
TEST_F(ScaleServer, ViewportButtonChoosesTheScaleType) {
  MakeA();
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  EXPECT_EQ(p->GetInt(ID_MODE), 0);
  const UcsBut* two = nullptr;
  const Container<UcsBut>& buts = Rec(t).tool->toolButs.buttons;
  for (int i = 0; i < buts.count; ++i)
    if (buts.items[i] && std::strcmp(buts.items[i]->label.Text(), "2D") == 0) two = buts.items[i];
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(std::vector<int>({two->row, two->col, two->size, two->type, two->value}), std::vector<int>({0, 1, 0, 3, 1}));
  Click(t, V3(1, 0, 0));  // the buttons stand beside the tool's box
  Click(t, V3(3, 0, 0));
  RecordingViewport top(1, 0.01);
  VectorArray<V3, double> frame;
  ASSERT_TRUE(two->GenerateFrame(frame, top));
  ASSERT_GE(frame.count, 4);
  Click(t, (frame.items[0] + frame.items[1] + frame.items[2] + frame.items[3]) * 0.25);
  EXPECT_EQ(p->GetInt(ID_MODE), 1);
}

}  // namespace scale_tool_test
