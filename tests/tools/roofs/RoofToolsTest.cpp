// The rectangle, line and polygon roof tool servers driven by the stand-in host: the roofs they
// write as closed outward shells, the roof added to a selected solid, the refused slopes, and
// their panels' folds, limits and hidden controls.
#include "tools/roofs/RoofTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RoofCheck.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "memhost/Panels.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/HostBox.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/primitives/PrimServerFixture.h"
#include "tools/roofs/RoofOpt.h"

namespace roof_tools_test {

using V3 = Vec3<double>;
constexpr const char* kRect = "MENU_KELBO2018_RoofRectangleTool";
constexpr const char* kLine = "MENU_KELBO2018_RoofLineTool";
constexpr const char* kCirc = "MENU_KELBO2018_RoofCircleTool";
// Panel control ids: the roof type, the side slope, the switch for separate end slopes, and the
// front and back slopes that depend on that switch.
constexpr unsigned long kType = 0x8652, kSideSlope = 0x8653, kCust = 0x8654, kFront = 0x8655, kBack = 0x8656;

// Drives a tool server through a session on the in-memory host, then judges the result by the
// polygons, points and messages left there. The helpers compare geometry and topology, so the
// tests do not depend on the order in which faces are written.
class RoofServer : public prim_server_fixture::PrimServerBase {
 protected:
  void SetUp() override {
    PrimServerBase::SetUp();
    // Options of an earlier case live on in the library: every case starts from the defaults.
    if (Tag* t = RoofToolOptTag(RoofOpt::TAG_UNIFY)) *t->IntM() = 0;
    if (Tag* t = RoofToolOptTag(RoofOpt::TAG_CUST_FRONT_BACK)) *t->IntM() = 0;
  }
  // The next case's host, once this one's has reported nothing amiss.
  void NextHost() {
    // Read before the switch, because afterwards the host member no longer refers to the one that
    // ran the case.
    EXPECT_EQ(host->Failures(), "");
    NewHost();
  }
  // Press and release at the same place with no movement between; in the line tool each click adds
  // one point to the chain.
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
    // Each face counts +1 for an edge in its own direction and -1 for the reverse. Two neighbours
    // wound consistently cancel to 0, an open edge leaves 1 and -1, and a flipped neighbour leaves
    // 2 and -2.
    std::map<std::pair<st_GCoreVertex*, st_GCoreVertex*>, int> edges;
    for (const memhost::Polygon* f : Faces())
      for (size_t i = 0; i < f->points.size(); ++i) {
        // Edges are keyed by vertex handle, not position, so two faces that merely touch at
        // unmerged points still count as open.
        st_GCoreVertex* a = f->points[i];
        st_GCoreVertex* b = f->points[(i + 1) % f->points.size()];
        ++edges[{a, b}];
        --edges[{b, a}];
      }
    for (const auto& [e, n] : edges)
      if (n != 0) return false;
    // Without any faces there are no sums to fail, so an empty result has to be rejected
    // separately.
    return !edges.empty();
  }
  bool HasPoint(V3 w) {
    for (const memhost::Point* p : host->LivePoints(0))
      if ((V3(p->pos[0], p->pos[1], p->pos[2]) - w).Length() < 1e-9) return true;
    return false;
  }
  // Counts only error messages titled "Roof Error!"; a message without a first line is skipped
  // before the pointer is read.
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
  // The 4 by 2 base at kPi / 4 puts the ridge 1 above the ground at z = 1. A gable then has two
  // slopes, two end triangles and a base, five faces, with volume 2 * 1 / 2 * 4 = 4.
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

  // Changing the type rebuilds the pending roof without another drag. Hipped ends at the same
  // slope draw the ridge in by 1 at each end, from x = 0..4 to 1..3.
  t.Panel()->SetInt(kType, 1);
  EXPECT_EQ(Faces().size(), 5u);
  EXPECT_TRUE(HasPoint(V3(1, 1, 1)) && HasPoint(V3(3, 1, 1))) << host->Dump();
  EXPECT_TRUE(ClosedShell());

  // Dragging the corner rebuilds the pending roof; the alternate button keeps it, and the
  // rectangle dragged on from there is a second roof.
  Drag(t, V3(4, 0, 2), V3(4, 0, 3));
  // The corner returns to its first place, and the count is still five because each drag replaces
  // the pending roof instead of adding another.
  Drag(t, V3(4, 0, 3), V3(4, 0, 2));
  EXPECT_EQ(Faces().size(), 5u) << host->Dump();
  const double corner[3] = {4, 0, 2};
  // Marks the end of the log of build answers, so the entry at this index is the first one caused
  // by the alternate press.
  const size_t before = t.tests.size();
  t.Down(corner, HS_TOOLF_ALT);
  ASSERT_GT(t.tests.size(), before);
  EXPECT_EQ(t.tests[before], 4);
  Drag(t, V3(4, 0, 2), V3(8, 0, 5));
  t.End(1);
  // Five faces from the kept roof and five from the one dragged on from its corner.
  EXPECT_EQ(Faces().size(), 10u) << host->Dump();
  EXPECT_EQ(Errors(), 0);
}

TEST_F(RoofServer, RectRoofAddsToTheSelectedSolid) {
  // The box measures 5 by 3 by 3, volume 45, and its top at y = 0.5 cuts the roof halfway up. What
  // stands above is a prism 1 wide, 0.5 high and 4 long, volume 1, so the union is 46.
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
  // A side slope of 2 radians lies beyond upright, which is kHalfPi. The flat front slope needs
  // the hipped type and the end-slope switch, or the front value would not be used.
  for (const Case& c : {Case{"upright side slope", 0, 0, 2, kPi / 4}, Case{"flat front slope", 1, 1, kPi / 4, 0}}) {
    NextHost();
    memhost::ToolSession t(*host, module, kRect);
    t.Panel()->SetInt(0x8011, 1);
    Shape(t, c.type, c.side);
    t.Panel()->SetInt(kCust, c.cust);
    // Set after the switch, because the front slope control is hidden while the switch is off.
    if (c.cust) t.Panel()->SetFloat(kFront, c.front);
    Drag(t, V3(0, 0, 0), V3(4, 0, 2));
    // The last build answer is 0, meaning nothing to build, and ending with a keep must not write
    // anything either.
    EXPECT_EQ(t.tests.back(), 0) << c.what;
    t.End(1);
    EXPECT_TRUE(Faces().empty()) << c.what << "\n" << host->Dump();
    // At least one, since a drag may try the build more than once and report each refusal.
    EXPECT_GE(Errors(), 1) << c.what;
  }
}

// The closed 4 by 4 chain has a centre line of 16. A width of 1 at kPi / 4 gives a ridge 0.5 high
// and a cross-section of 0.25, hence volume 4. Four segments with two slopes each plus one base
// make nine faces, and with no open ends there are no gable triangles.
TEST_F(RoofServer, LineRoofLockedChainMakesARingRoof) {
  memhost::ToolSession t(*host, module, kLine);
  ASSERT_EQ(t.activateResult, 0);
  Shape(t, 0, kPi / 4);
  t.Panel()->SetInt(0x8006, 2);
  t.Panel()->SetFloat(0x8005, 1);
  Click(t, V3(0, 0, 0));
  EXPECT_TRUE(Faces().empty()) << "one point";
  // A single point spans no segment, so the tool answers that there is nothing to build yet.
  EXPECT_EQ(t.tests.back(), 0);
  for (V3 p : {V3(4, 0, 0), V3(4, 0, 4), V3(0, 0, 4)}) Click(t, p);
  // Locks the chain, joining the last point back to the first.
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
    // The inner block closes this session before NextHost replaces the host it was opened on.
    memhost::ToolSession t(*host, module, kLine);
    Shape(t, 1, kPi / 4);
    t.Panel()->SetInt(0x8006, 2);
    t.Panel()->SetFloat(0x8005, 1);
    Click(t, V3(0, 0, 0));
    // The line is 0.5 long, while each hip of a roof 1 wide at kPi / 4 would need 0.5 of it. The
    // hips would overrun each other, so they meet at the middle, x = 0.25, at the full ridge
    // height of 0.5.
    Click(t, V3(0.5, 0, 0));
    t.End(1);
  }
  // A ridge shrunk to no length must not leave infinite or undefined coordinates behind.
  for (const memhost::Point* p : host->LivePoints(0))
    EXPECT_TRUE(std::isfinite(p->pos[0]) && std::isfinite(p->pos[1]) && std::isfinite(p->pos[2]));
  EXPECT_TRUE(HasPoint(V3(0.25, 0.5, 0))) << host->Dump();
  EXPECT_TRUE(ClosedShell());

  NextHost();
  memhost::ToolSession t(*host, module, kLine);
  Shape(t, 1, kPi / 4);
  t.Panel()->SetInt(kCust, 1);
  // A flat front slope never climbs to the ridge, so the build is refused with a message.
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
    // Radius 1 at kPi / 4 puts the tip at height 1. The default eight sides give eight triangles
    // and one base.
    Drag(t, V3(0, 0, 0), V3(1, 0, 0));
    t.End(1);
  }
  EXPECT_EQ(Faces().size(), 9u) << host->Dump();
  EXPECT_EQ(Triangles(), 8u);
  EXPECT_TRUE(HasPoint(V3(0, 1, 0)));
  EXPECT_TRUE(ClosedShell());
  EXPECT_GT(Volume(), 0);

  NextHost();
  {
    memhost::ToolSession t(*host, module, kCirc);
    Drag(t, V3(0, 0, 0), V3(1, 0, 0));
    // Mode 3 is the ellipse and has to be chosen before radius B, whose control is hidden in the
    // other modes.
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
  // The tip's height follows radius A: 2 at kPi / 4 gives 2. The slope is still the one set in the
  // first session, as options outlive the host.
  EXPECT_TRUE(HasPoint(V3(0, 2, 0)));
  // Puts the mode back for the same reason: a later circle session would otherwise start as an
  // ellipse.
  if (Tag* m = NGonRoofOptTag(NGonRoofObjOpt::TAG_MODE)) *m->IntM() = 0;

  NextHost();
  {
    memhost::ToolSession t(*host, module, kCirc);
    // An absurd side count must end in a bounded mesh: more triangles than the default eight, but
    // no more than 1024.
    t.Panel()->SetInt(0x8651, 1000000000);
    Drag(t, V3(0, 0, 0), V3(1, 0, 0));
    t.End(1);
  }
  EXPECT_LE(Triangles(), 1024u);
  EXPECT_GT(Triangles(), 8u);
  if (Tag* s = NGonRoofOptTag(NGonRoofObjOpt::TAG_SIDES)) *s->IntM() = 8;
}

// A rectangle roof, a pointed roof and a line roof along an L, drawn thousands of kilometres from
// the origin, are the roofs drawn at the origin moved there, to the rounding of the coordinates.
TEST_F(RoofServer, RoofsDrawnAtAMapPlaceAreTheRoofsDrawnAtTheOrigin) {
  // Draws the three roofs on a fresh host, offset by the given place, and returns their face loops
  // with that offset taken off again, so runs at different places can be compared directly.
  const auto draw = [&](V3 const& at) {
    NextHost();
    {
      memhost::ToolSession t(*host, module, kRect);
      t.Panel()->SetInt(0x8011, 1);
      Shape(t, 1, kPi / 4);
      Drag(t, at, at + V3(4, 0, 2));
      t.End(1);
    }
    {
      memhost::ToolSession t(*host, module, kCirc);
      t.Panel()->SetFloat(kSideSlope, kPi / 6);
      Drag(t, at + V3(8, 0, 0), at + V3(9, 0, 0.5));
      t.End(1);
    }
    {
      memhost::ToolSession t(*host, module, kLine);
      Shape(t, 0, kPi / 4);
      t.Panel()->SetInt(0x8006, 2);
      t.Panel()->SetFloat(0x8005, 1);
      for (V3 p : {V3(0, 0, 5), V3(4, 0, 5), V3(4, 0, 9)}) Click(t, at + p);
      t.End(1);
    }
    EXPECT_EQ(Errors(), 0);
    rooftest::RoofLoops loops;
    for (const memhost::Polygon* f : Faces()) {
      loops.emplace_back();
      for (st_GCoreVertex* v : f->points) {
        const memhost::Point* q = host->PointOf(v);
        loops.back().push_back(V3(q->pos[0], q->pos[1], q->pos[2]) - at);
      }
    }
    return loops;
  };
  const rooftest::RoofLoops here = draw(V3(0, 0, 0));
  // Five faces for the hipped rectangle, nine for the eight-sided pointed roof, and seven for the
  // L: two slopes on each of two segments, two gable ends and a base.
  ASSERT_EQ(here.size(), 5u + 9u + 7u);
  for (Vec2<double> const& at : rooftest::MapPlaces()) {
    SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
    // The place's two coordinates go to X and Z, the ground plane here. The tolerance grows with
    // the distance, because doubles far from the origin are spaced more coarsely.
    EXPECT_EQ(rooftest::SameLoops(here, draw(V3(at.x, 0, at.y)), 1e-8 + rooftest::MapRounding(at)), "");
  }
}

}  // namespace roof_tools_test

namespace roof_tools_test {

// ---- the panels ----

class RoofPanels : public RoofServer {
 protected:
  // The cast is unchecked: R has to be the type the server's instance really has.
  template <class R>
  static R& Rec(memhost::ToolSession& t) {
    return *static_cast<R*>(t.record.instance);
  }
  // A set straight through the panel's callback, without the pump that follows a user's entry.
  static int RawSet(memhost::ToolSession& t, unsigned long id, void* value) {
    memhost::XPanel* p = t.Panel();
    // The value goes in by address, so the callback can also write a corrected one back to the
    // caller.
    return p->set(p->inst, id, value);
  }
};

TEST_F(RoofPanels, SharedControlsOfTheRectangleAndLineForms) {
  for (const char* server : {kRect, kLine}) {
    NextHost();
    memhost::ToolSession t(*host, module, server);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr) << server;
    // Types wrap around the three choices instead of stopping at the ends: -1 becomes 2, 3 becomes
    // 0 and -4 becomes 2.
    for (auto [in, out] : {std::pair{-1, 2}, std::pair{3, 0}, std::pair{-4, 2}, std::pair{1, 1}}) {
      p->SetInt(kType, in);
      EXPECT_EQ(p->GetInt(kType), out) << server << " type " << in;
    }
    p->SetInt(kType, 0);
    EXPECT_FALSE(p->GetInt(kCust)) << "no end slopes for a gable";
    EXPECT_FALSE(p->GetFloat(kFront));
    p->SetInt(kType, 1);
    p->SetInt(kCust, 0);
    EXPECT_FALSE(p->GetFloat(kBack)) << "end slopes hidden without their switch";
    p->SetInt(kCust, 1);
    // Slopes are clamped to 0..kHalfPi. The hipped type and the switch set above have to be on for
    // the front and back controls to take part.
    for (unsigned long id : {kSideSlope, kFront, kBack})
      for (auto [in, out] : {std::pair{2.0, kHalfPi}, std::pair{-1.0, 0.0}, std::pair{0.5, 0.5}}) {
        p->SetFloat(id, in);
        EXPECT_EQ(p->GetFloat(id), out) << server << " slope " << id << " " << in;
      }
    p->SetInt(kCust, 0);
    p->SetFloat(kSideSlope, kPi / 4);

    // The UV block: hidden and deaf while its switches are off; a negative size is 0, also in
    // the value handed over.
    p->SetInt(0x8410, 0);
    for (unsigned long id : {0x8411ul, 0x8412ul, 0x8413ul}) EXPECT_FALSE(p->Get(id)) << id;
    p->SetInt(0x8411, 1);
    p->SetInt(0x8410, 1);
    // Reads 0 once the block is visible again, which shows that the earlier set did not take
    // effect later.
    EXPECT_EQ(p->GetInt(0x8411), 0) << "the set while hidden was ignored";
    p->SetInt(0x8411, 1);
    double size = -2;
    EXPECT_EQ(RawSet(t, 0x8412, &size), HS_XPRC_DRAW);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(p->GetFloat(0x8412), 0);
    // Cleared before the switch above it, since a hidden control ignores what it is given.
    p->SetInt(0x8411, 0);
    p->SetInt(0x8410, 0);

    // A surface beyond the list leaves the current one.
    host->AddSurface("A");
    host->AddSurface("B");
    host->AddSurface("C");
    p->SetInt(0x8402, 1);
    p->SetInt(0x8402, 99);
    EXPECT_EQ(p->GetInt(0x8402), 1) << server;

    // An unknown id: no value, no answer, no options file; a handled one saves and asks for a
    // build and a redraw.
    std::filesystem::remove_all(host->home);
    std::filesystem::create_directories(host->home);
    EXPECT_FALSE(p->Get(0x8999));
    int any = 1;
    EXPECT_EQ(RawSet(t, 0x8999, &any), 0);
    EXPECT_EQ(HomeFiles(), 0);
    int type = 2;
    LwToolData& d = Rec<LwToolData>(t);
    // Both flags are zeroed and the raw set avoids the pump, so the ones seen below come from this
    // single call.
    d.test = d.redraw = 0;
    EXPECT_EQ(RawSet(t, kType, &type), HS_XPRC_DRAW);
    EXPECT_EQ(d.test, 1);
    EXPECT_EQ(d.redraw, 1);
    EXPECT_GT(HomeFiles(), 0);
    // The options are shared with the following sessions, so the type goes back to gabled.
    p->SetInt(kType, 0);
    t.End(0);
  }
}

TEST_F(RoofPanels, RectangleForm) {
  {
    memhost::ToolSession t(*host, module, kRect);
    memhost::XPanel* p = t.Panel();
    EXPECT_EQ(p->GetInt(0x8900), -1);
    // The set is accepted and asks for a redraw, yet the control reads -1 before and after: it
    // holds no current choice.
    EXPECT_EQ(p->SetInt(0x8900, 0), HS_XPRC_DRAW);
    EXPECT_EQ(p->GetInt(0x8900), -1);
    EXPECT_EQ(p->items[0x8400].size(), 13u);
    EXPECT_EQ(p->items[0x8652], (std::vector<std::string>{"gabled", "hipped", "side"}));
    EXPECT_EQ(p->items[0x8011], (std::vector<std::string>{"Center", "Corner", "Rotate"}));
    EXPECT_EQ(p->popups.count(0x8402) + p->popups.count(0x8900), 2u);
    EXPECT_EQ(p->dividers, (std::set<unsigned long>{0x8402, 0x8656, 0x8014, 0x8413}));
    EXPECT_EQ(p->mins, (std::map<unsigned long, long>{{0x8013, 0}, {0x8014, 0}}));
    EXPECT_GT(p->refreshCount, 0) << "the rectangle form refreshes its view";
    // Kept across an end and a new activation.
    p->SetInt(kType, 1);
    p->SetFloat(kSideSlope, 0.5);
    p->SetInt(0x8410, 1);
    t.End(1);
  }
  memhost::ToolSession t(*host, module, kRect);
  // A new session opens with the values the first one left, so they live in the tool's options and
  // not in the session. They are put back below for the tests that follow.
  memhost::XPanel* p = t.Panel();
  EXPECT_EQ(p->GetInt(kType), 1);
  EXPECT_EQ(p->GetFloat(kSideSlope), 0.5);
  EXPECT_EQ(p->GetInt(0x8410), 1);
  p->SetInt(kType, 0);
  p->SetFloat(kSideSlope, kPi / 4);
  p->SetInt(0x8410, 0);
  t.End(0);
}

TEST_F(RoofPanels, LineForm) {
  memhost::ToolSession t(*host, module, kLine);
  memhost::XPanel* p = t.Panel();
  p->SetFloat(0x8005, -3);
  // A negative width is mirrored to its absolute value, unlike a negative UV size, which becomes
  // 0.
  EXPECT_EQ(p->GetFloat(0x8005), 3);
  // The side wraps around its three choices, -1 to 2 and 4 to 1. The loop ends on 2 so the option
  // can be compared with it below.
  for (auto [in, out] : {std::pair{-1, 2}, std::pair{4, 1}, std::pair{2, 2}}) {
    p->SetInt(0x8006, in);
    EXPECT_EQ(p->GetInt(0x8006), out) << in;
  }
  EXPECT_EQ(PanelIntVal(LineRoofOptTag(LineRoofObjOpt::TAG_SIDE)), 2) << "the option the \"cent\" button shows";
  // "Close" locks a three-point chain; "Locked" then toggles whatever value it is given.
  for (V3 q : {V3(0, 0, 0), V3(3, 0, 0), V3(0, 0, 3)}) Click(t, q);
  EXPECT_EQ(p->GetInt(0x8800), 0);
  p->Button(0x8802);
  EXPECT_EQ(p->GetInt(0x8800), 1);
  p->SetInt(0x8800, 1);
  EXPECT_EQ(p->GetInt(0x8800), 0) << "any value toggles the lock";
  int any = 1;
  // A raw set on either button id answers 0, so it asks for no redraw.
  EXPECT_EQ(RawSet(t, 0x8802, &any), 0);
  EXPECT_EQ(RawSet(t, 0x8803, &any), 0);
  EXPECT_EQ(p->buttons.size(), 2u);
  EXPECT_EQ(p->items[0x8006], (std::vector<std::string>{"left", "right", "center"}));
  EXPECT_EQ(p->dividers, (std::set<unsigned long>{0x8402, 0x8005, 0x8656, 0x8803, 0x8807, 0x8413}));
  p->SetFloat(0x8005, 1);
  t.End(0);
}

TEST_F(RoofPanels, CircleForm) {
  memhost::ToolSession t(*host, module, kCirc);
  memhost::XPanel* p = t.Panel();
  // Two choices, so odd values of either sign land on 1 and even ones on 0.
  for (auto [in, out] : {std::pair{-1, 1}, std::pair{3, 1}, std::pair{-3, 1}, std::pair{2, 0}}) {
    p->SetInt(0x8009, in);
    EXPECT_EQ(p->GetInt(0x8009), out) << in;
  }
  // Fewer than three sides are raised to three. The final 8 also restores the default for later
  // sessions.
  for (auto [in, out] : {std::pair{2, 3}, std::pair{12, 12}, std::pair{8, 8}}) {
    p->SetInt(0x8651, in);
    EXPECT_EQ(p->GetInt(0x8651), out) << in;
  }
  p->SetFloat(kSideSlope, 2);
  EXPECT_EQ(p->GetFloat(kSideSlope), kHalfPi);
  p->SetFloat(kSideSlope, kPi / 4);
  EXPECT_FALSE(p->Get(kType)) << "no roof types here";
  int any = 1;
  EXPECT_EQ(RawSet(t, kType, &any), 0);
  // The radius controls are read only after a drag has given the circle a size.
  Drag(t, V3(0, 0, 0), V3(1, 0, 0));
  EXPECT_TRUE(p->GetFloat(0x8012));
  EXPECT_FALSE(p->Get(0x8013)) << "radius B only for an ellipse";
  p->SetInt(0x8410, 1);
  p->SetInt(0x8411, 1);
  double size = -2;
  EXPECT_EQ(RawSet(t, 0x8412, &size), HS_XPRC_DRAW);
  // Here the clamp reaches only the stored option, whereas the rectangle and line forms also
  // correct the caller's value.
  EXPECT_EQ(size, -2) << "the entry is left as it was";
  EXPECT_EQ(p->GetFloat(0x8412), 0);
  p->SetInt(0x8411, 0);
  p->SetInt(0x8410, 0);
  EXPECT_EQ(p->choiceStyles, (std::map<unsigned long, long>{{0x8010, 1}}));
  EXPECT_EQ(p->dividers, (std::set<unsigned long>{0x8402, 0x8651, 0x8013, 0x8413}));
  EXPECT_EQ(p->items[0x8009], (std::vector<std::string>{"Tip", "Edge"}));
  t.End(0);
}

}  // namespace roof_tools_test
