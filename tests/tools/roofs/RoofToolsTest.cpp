// The rectangle, line and polygon roof tool servers driven by the stand-in host: the roofs they
// write as closed outward shells, the roof added to a selected solid, the refused slopes, and
// their panels' folds, limits and hidden controls.
#include "tools/roofs/RoofTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "memhost/Panels.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/HostBox.h"
#include "tools/primitives/PrimServerFixture.h"
#include "tools/roofs/RoofOpt.h"

namespace roof_tools_test {

using V3 = Vec3<double>;
constexpr const char* kRect = "MENU_KELBO2018_RoofRectangleTool";
constexpr const char* kLine = "MENU_KELBO2018_RoofLineTool";
constexpr const char* kCirc = "MENU_KELBO2018_RoofCircleTool";
constexpr unsigned long kType = 0x8652, kSideSlope = 0x8653, kCust = 0x8654, kFront = 0x8655, kBack = 0x8656;

class RoofServer : public prim_server_fixture::PrimServerBase {
 protected:
  void SetUp() override {
    PrimServerBase::SetUp();
    // Options of an earlier case live on in the library: every case starts from the defaults.
    if (Tag* t = RoofToolOptTag(RoofOpt::TAG_UNIFY)) *t->IntM() = 0;
    if (Tag* t = RoofToolOptTag(RoofOpt::TAG_CUST_FRONT_BACK)) *t->IntM() = 0;
  }
  static void Click(memhost::ToolSession& t, V3 p) {
    const double a[3] = {p.x, p.y, p.z};
    t.Down(a);
    t.Up(a);
  }
  // Type and slope through the panel, as a user would.
  static void Shape(memhost::ToolSession& t, int type, double slope) {
    t.Panel()->SetInt(kType, type);
    t.Panel()->SetFloat(kSideSlope, slope);
  }
  // Every edge of the faces met once each way: one closed shell of consistent faces.
  bool ClosedShell() {
    std::map<std::pair<st_GCoreVertex*, st_GCoreVertex*>, int> edges;
    for (const memhost::Polygon* f : Faces())
      for (size_t i = 0; i < f->points.size(); ++i) {
        st_GCoreVertex* a = f->points[i];
        st_GCoreVertex* b = f->points[(i + 1) % f->points.size()];
        ++edges[{a, b}];
        --edges[{b, a}];
      }
    for (const auto& [e, n] : edges)
      if (n != 0) return false;
    return !edges.empty();
  }
  bool HasPoint(V3 w) {
    for (const memhost::Point* p : host->LivePoints(0))
      if ((V3(p->pos[0], p->pos[1], p->pos[2]) - w).Length() < 1e-9) return true;
    return false;
  }
  int Errors() {
    int n = 0;
    for (const memhost::MessageRecord& m : host->messages)
      n += m.kind == "error" && m.line1 && *m.line1 == "Roof Error!";
    return n;
  }
  size_t Triangles() {
    size_t n = 0;
    for (const memhost::Polygon* f : Faces()) n += f->points.size() == 3;
    return n;
  }
};

TEST_F(RoofServer, RectRoofGableRebuildsHippedAndKeepsOnAlternatePress) {
  memhost::ToolSession t(*host, module, kRect);
  ASSERT_EQ(t.activateResult, 0);
  t.Panel()->SetInt(0x8011, 1);  // "Corner"
  Shape(t, 0, kPi / 4);
  Drag(t, V3(0, 0, 0), V3(4, 0, 2));
  EXPECT_EQ(Faces().size(), 5u) << host->Dump();
  EXPECT_EQ(Triangles(), 2u);
  EXPECT_TRUE(HasPoint(V3(0, 1, 1)) && HasPoint(V3(4, 1, 1))) << host->Dump();
  EXPECT_TRUE(ClosedShell());
  EXPECT_NEAR(Volume(), 4, 1e-9);

  t.Panel()->SetInt(kType, 1);
  EXPECT_EQ(Faces().size(), 5u);
  EXPECT_TRUE(HasPoint(V3(1, 1, 1)) && HasPoint(V3(3, 1, 1))) << host->Dump();
  EXPECT_TRUE(ClosedShell());

  // Dragging the corner rebuilds the pending roof; the alternate button keeps it, and the
  // rectangle dragged on from there is a second roof.
  Drag(t, V3(4, 0, 2), V3(4, 0, 3));
  Drag(t, V3(4, 0, 3), V3(4, 0, 2));
  EXPECT_EQ(Faces().size(), 5u) << host->Dump();
  const double corner[3] = {4, 0, 2};
  const size_t before = t.tests.size();
  t.Down(corner, HS_TOOLF_ALT);
  ASSERT_GT(t.tests.size(), before);
  EXPECT_EQ(t.tests[before], 4);
  Drag(t, V3(4, 0, 2), V3(8, 0, 5));
  t.End(1);
  EXPECT_EQ(Faces().size(), 10u) << host->Dump();
  EXPECT_EQ(Errors(), 0);
}

TEST_F(RoofServer, RectRoofAddsToTheSelectedSolid) {
  hostfix::SeedSelectedBox(*host, V3(-0.5, -2.5, -0.5), V3(4.5, 0.5, 2.5));
  *RoofToolOptTag(RoofOpt::TAG_UNIFY)->IntM() = 1;
  memhost::ToolSession t(*host, module, kRect);
  t.Panel()->SetInt(0x8011, 1);
  Shape(t, 0, kPi / 4);
  Drag(t, V3(0, 0, 0), V3(4, 0, 2));
  t.End(1);
  EXPECT_TRUE(ClosedShell()) << host->Dump();
  EXPECT_NEAR(Volume(), 46, 1e-9) << host->Dump();
}

TEST_F(RoofServer, SlopesTheBuilderRefusesWriteNothingAndSayWhy) {
  struct Case {
    const char* what;
    int type, cust;
    double side, front;
  };
  for (const Case& c : {Case{"upright side slope", 0, 0, 2, kPi / 4}, Case{"flat front slope", 1, 1, kPi / 4, 0}}) {
    NewHost();
    memhost::ToolSession t(*host, module, kRect);
    t.Panel()->SetInt(0x8011, 1);
    Shape(t, c.type, c.side);
    t.Panel()->SetInt(kCust, c.cust);
    if (c.cust) t.Panel()->SetFloat(kFront, c.front);
    Drag(t, V3(0, 0, 0), V3(4, 0, 2));
    EXPECT_EQ(t.tests.back(), 0) << c.what;
    t.End(1);
    EXPECT_TRUE(Faces().empty()) << c.what << "\n" << host->Dump();
    EXPECT_GE(Errors(), 1) << c.what;
  }
}

TEST_F(RoofServer, LineRoofLockedChainMakesARingRoof) {
  memhost::ToolSession t(*host, module, kLine);
  ASSERT_EQ(t.activateResult, 0);
  Shape(t, 0, kPi / 4);
  t.Panel()->SetInt(0x8006, 2);
  t.Panel()->SetFloat(0x8005, 1);
  Click(t, V3(0, 0, 0));
  EXPECT_TRUE(Faces().empty()) << "one point";
  EXPECT_EQ(t.tests.back(), 0);
  for (V3 p : {V3(4, 0, 0), V3(4, 0, 4), V3(0, 0, 4)}) Click(t, p);
  t.Panel()->Button(0x8802);
  t.Pump();
  t.End(1);
  EXPECT_EQ(Faces().size(), 9u) << host->Dump();
  EXPECT_EQ(Triangles(), 0u);
  EXPECT_TRUE(ClosedShell());
  EXPECT_NEAR(Volume(), 4, 1e-9);
}

TEST_F(RoofServer, LineRoofShortHipStopsItsRidgeAtTheMiddle) {
  {
    memhost::ToolSession t(*host, module, kLine);
    Shape(t, 1, kPi / 4);
    t.Panel()->SetInt(0x8006, 2);
    t.Panel()->SetFloat(0x8005, 1);
    Click(t, V3(0, 0, 0));
    Click(t, V3(0.5, 0, 0));
    t.End(1);
  }
  for (const memhost::Point* p : host->LivePoints(0))
    EXPECT_TRUE(std::isfinite(p->pos[0]) && std::isfinite(p->pos[1]) && std::isfinite(p->pos[2]));
  EXPECT_TRUE(HasPoint(V3(0.25, 0.5, 0))) << host->Dump();
  EXPECT_TRUE(ClosedShell());

  NewHost();
  memhost::ToolSession t(*host, module, kLine);
  Shape(t, 1, kPi / 4);
  t.Panel()->SetInt(kCust, 1);
  t.Panel()->SetFloat(kFront, 0);
  Click(t, V3(0, 0, 0));
  Click(t, V3(2, 0, 0));
  t.End(1);
  EXPECT_TRUE(Faces().empty()) << host->Dump();
  EXPECT_GE(Errors(), 1);
}

TEST_F(RoofServer, NGonRoofPyramidEllipseAndSideBound) {
  {
    memhost::ToolSession t(*host, module, kCirc);
    ASSERT_EQ(t.activateResult, 0);
    t.Panel()->SetFloat(kSideSlope, kPi / 4);
    Drag(t, V3(0, 0, 0), V3(1, 0, 0));
    t.End(1);
  }
  EXPECT_EQ(Faces().size(), 9u) << host->Dump();
  EXPECT_EQ(Triangles(), 8u);
  EXPECT_TRUE(HasPoint(V3(0, 1, 0)));
  EXPECT_TRUE(ClosedShell());
  EXPECT_GT(Volume(), 0);

  NewHost();
  {
    memhost::ToolSession t(*host, module, kCirc);
    Drag(t, V3(0, 0, 0), V3(1, 0, 0));
    t.Panel()->SetInt(0x8010, 3);
    t.Panel()->SetFloat(0x8012, 2);
    t.Panel()->SetFloat(0x8013, 1);
    t.End(1);
  }
  double x = 0, z = 0;
  for (const memhost::Point* p : host->LivePoints(0)) {
    x = std::max(x, std::fabs(p->pos[0]));
    z = std::max(z, std::fabs(p->pos[2]));
  }
  EXPECT_NEAR(x, 2, 1e-9) << host->Dump();
  EXPECT_NEAR(z, 1, 1e-9);
  EXPECT_TRUE(HasPoint(V3(0, 2, 0)));
  if (Tag* m = NGonRoofOptTag(NGonRoofObjOpt::TAG_MODE)) *m->IntM() = 0;

  NewHost();
  {
    memhost::ToolSession t(*host, module, kCirc);
    t.Panel()->SetInt(0x8651, 1000000000);
    Drag(t, V3(0, 0, 0), V3(1, 0, 0));
    t.End(1);
  }
  EXPECT_LE(Triangles(), 1024u);
  EXPECT_GT(Triangles(), 8u);
  if (Tag* s = NGonRoofOptTag(NGonRoofObjOpt::TAG_SIDES)) *s->IntM() = 8;
}

}  // namespace roof_tools_test
