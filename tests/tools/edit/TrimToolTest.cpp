// The "Trim" and "Extend" servers driven by the stand-in host in the top view on selected lines.
#include "tools/edit/TrimTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "document/SceneHolders.h"
#include "view/Ucs.h"
#include "tests/tools/edit/EditToolFixture.h"

namespace trim_tool_test {

namespace {

using namespace edit_tool_fixture;

using P3 = std::array<double, 3>;
using Line = std::array<P3, 2>;

// Compares the lists position by position, so want must be in the order Curves gives: the smaller
// end first in each line, and the lines ascending by x, then y, then z. When the sizes differ, the
// curves found are printed by the x and z of their ends.
void ExpectCurves(const std::vector<Line>& got, const std::vector<Line>& want) {
  std::string shown;
  for (const Line& l : got)
    shown += "(" + std::to_string(l[0][0]) + "," + std::to_string(l[0][2]) + ")-(" + std::to_string(l[1][0]) + "," +
             std::to_string(l[1][2]) + ") ";
  // Stops here on a size mismatch, as the loop below indexes want with the positions of got.
  ASSERT_EQ(got.size(), want.size()) << shown;
  for (size_t i = 0; i < got.size(); ++i)
    for (int e = 0; e < 2; ++e)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][e][k], want[i][e][k], 1e-9) << i << " " << e << " " << k;
}

// Each test writes its lines into the layer, presses on one of them in a tool session and compares
// what the layer then holds. The lines lie in the plane y = 0 except in the perspective cases.
class CurveServer : public EditServer {
 protected:
  // A selected line curve, written as the tools write curves.
  void AddLine(P3 a, P3 b) {
    Curs c;
    c.AddLine(V3(a[0], a[1], a[2]), V3(b[0], b[1], b[2]), -1, 1);
    PutCurs(c);
  }
  // Every curve of the layer as its end points, sorted.
  std::vector<Line> Curves() {
    Curs back;
    ReadCurs(back);
    std::vector<Line> r;
    for (int i = 0; i < back.curves.count; ++i) {
      const Cur& c = back.C(i);
      // A curve without segments has no end points to read.
      if (c.segs.count == 0) continue;
      // The start of the first segment and the end of the last, so inner corners of a longer curve
      // do not show in the result.
      const V3 a = c.segs.items[0]->StartCP(), b = c.segs.items[c.segs.count - 1]->EndCP();
      Line l{P3{a.x, a.y, a.z}, P3{b.x, b.y, b.z}};
      // Direction is dropped: a line written back from (0,0,2) to (0,0,-2) compares equal to one
      // drawn the other way.
      if (l[1] < l[0]) std::swap(l[0], l[1]);
      r.push_back(l);
    }
    std::sort(r.begin(), r.end());
    return r;
  }
  static void Press(memhost::ToolSession& t, P3 p) {
    t.Down(p.data());
    t.Up(p.data());
  }
  // Line A (-2,0,0)-(2,0,0), line B (0,0,1)-(0,0,3) pressed near its lower end; every build is
  // accepted.
  void ExtendB(int reduce, const std::vector<Line>& want) {
    AddLine({-2, 0, 0}, {2, 0, 0});
    AddLine({0, 0, 1}, {0, 0, 3});
    memhost::ToolSession t(host, module, "MENU_KELBO2018_ExtendTool");
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    p->SetInt(0x8000, reduce);
    Press(t, {0, 0, 1.2});
    EXPECT_EQ(t.tests.back(), 2);
    t.End(1);
    ExpectCurves(Curves(), want);
    // The choice of 0 is put back to 1 so that it does not carry over into a later session.
    p->SetInt(0x8000, 1);
  }
  // A press on A (-2,0,0)-(2,0,0) in a perspective view looking down at it, with B
  // (0,-2,1)-(0,2,1) crossing it seen along Z but not seen from above, and the work plane given.
  void TrimInPerspective(const CSys<double>& workPlane, const std::vector<Line>& want, size_t errors) {
    AddLine({-2, 0, 0}, {2, 0, 0});
    AddLine({0, -2, 1}, {0, 2, 1});
    {
      memhost::ToolSession t(host, module, "MENU_KELBO2018_TrimTool");
      ASSERT_NE(lw_ucs.object, nullptr);
      // Set once the session has its work plane and before the press, which looks for the cut in
      // it.
      lw_ucs.object->cs = workPlane;
      // The eye looks at the pressed point almost straight down. Seen from there, B falls on the
      // plane y = 0 between z = 0.925 and z = 1.15, so it never covers A at z = 0. A cut can
      // therefore be found in the work plane but not in the picture.
      const double eye[3] = {1.8, 6, 0.7}, at[3] = {1.5, 0, 0};
      t.view = memhost::View::Perspective(eye, at, 800);
      Press(t, {1.5, 0, 0});
      t.End(1);
    }
    ExpectCurves(Curves(), want);
    EXPECT_EQ(Errors("Cannot recognize cut plane!"), errors);
  }
  // Counts error messages whose first line is exactly the text given; messages of another kind are
  // left out.
  size_t Errors(const char* text) {
    return size_t(std::count_if(host.messages.begin(), host.messages.end(), [&](const memhost::MessageRecord& m) {
      return m.kind == "error" && m.line1 == std::string(text);
    }));
  }
};

TEST_F(CurveServer, TrimCutsThePressedPieceAway) {
  AddLine({-2, 0, 0}, {2, 0, 0});
  AddLine({0, 0, -2}, {0, 0, 2});
  {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_TrimTool");
    ASSERT_EQ(t.activateResult, 0);
    // With neither a count nor an up callback, the press alone has to do the trimming, which is
    // why the test sends no Up.
    EXPECT_EQ(t.funcs.count, nullptr);
    EXPECT_EQ(t.funcs.up, nullptr);
    EXPECT_EQ(t.Down(P3{1.5, 0, 0}.data(), 0), 1);
    EXPECT_EQ(t.tests.at(t.tests.size() - 2), 4);
    t.End(1);
  }
  // The press at x = 1.5 lies right of the crossing at x = 0, so the part from 0 to 2 goes and the
  // crossing line stays whole.
  ExpectCurves(Curves(), {{P3{-2, 0, 0}, P3{0, 0, 0}}, {P3{0, 0, -2}, P3{0, 0, 2}}});
  ASSERT_EQ(host.Evaluate("UNDO"), 0);
  ExpectCurves(Curves(), {{P3{-2, 0, 0}, P3{2, 0, 0}}, {P3{0, 0, -2}, P3{0, 0, 2}}});
}

TEST_F(CurveServer, EachPressTrimsAndUndoTakesOneTrimBack) {
  AddLine({-2, 0, 0}, {2, 0, 0});
  AddLine({0, 0, -2}, {0, 0, 2});
  {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_TrimTool");
    Press(t, {1.5, 0, 0});
    // After the first trim A ends at (0,0,0), exactly on B. That touch is enough to cut B at z =
    // 0, and its upper half goes.
    Press(t, {0, 0, 1.5});
    t.End(1);
  }
  EXPECT_EQ(Errors("Cannot recognize cut plane!"), 0u);
  ExpectCurves(Curves(), {{P3{-2, 0, 0}, P3{0, 0, 0}}, {P3{0, 0, -2}, P3{0, 0, 0}}});
  // Each press is an undo step of its own, although both fell in one session: the first undo
  // brings back B, the second A.
  ASSERT_EQ(host.Evaluate("UNDO"), 0);
  ExpectCurves(Curves(), {{P3{-2, 0, 0}, P3{0, 0, 0}}, {P3{0, 0, -2}, P3{0, 0, 2}}});
  ASSERT_EQ(host.Evaluate("UNDO"), 0);
  ExpectCurves(Curves(), {{P3{-2, 0, 0}, P3{2, 0, 0}}, {P3{0, 0, -2}, P3{0, 0, 2}}});
}

// The second press lands on the piece the first one left: that piece is replaced, not kept
// beside the new one.
TEST_F(CurveServer, ASecondPressTrimsThePieceTheFirstLeft) {
  AddLine({-2, 0, 0}, {2, 0, 0});
  AddLine({-1, 0, -2}, {-1, 0, 2});
  AddLine({1, 0, -2}, {1, 0, 2});
  {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_TrimTool");
    // Leaves A from -2 to 1. The next press cuts that rest at x = -1, so -1 to 1 remains.
    Press(t, {1.5, 0, 0});
    Press(t, {-1.5, 0, 0});
    t.End(1);
  }
  ExpectCurves(Curves(), {{P3{-1, 0, -2}, P3{-1, 0, 2}}, {P3{-1, 0, 0}, P3{1, 0, 0}}, {P3{1, 0, -2}, P3{1, 0, 2}}});
}

TEST_F(CurveServer, TrimInPerspectiveCutsInAnXYWorkPlane) {
  CSys<double> xy;
  // Seen along this plane's K, the Z axis, the lines cross at x = 0, y = 0 although they lie 1
  // apart in z. The pressed side from 0 to 2 is cut away.
  xy.I = V3(1, 0, 0), xy.J = V3(0, 1, 0), xy.K = V3(0, 0, 1);
  TrimInPerspective(xy, {{P3{-2, 0, 0}, P3{0, 0, 0}}, {P3{0, -2, 1}, P3{0, 2, 1}}}, 0);
}

TEST_F(CurveServer, TrimInPerspectiveFindsNoCutInTheGroundWorkPlane) {
  CSys<double> ground;
  // Along this K, the Y axis, B shrinks to a point at z = 1 beside A at z = 0. Nothing crosses, so
  // both lines stay and one error is shown.
  ground.I = V3(1, 0, 0), ground.J = V3(0, 0, -1), ground.K = V3(0, 1, 0);
  TrimInPerspective(ground, {{P3{-2, 0, 0}, P3{2, 0, 0}}, {P3{0, -2, 1}, P3{0, 2, 1}}}, 1);
}

TEST_F(CurveServer, TrimLeavesALineThatCrossesNothingAndSaysSo) {
  AddLine({-2, 0, 0}, {2, 0, 0});
  AddLine({5, 0, 5}, {6, 0, 5});
  {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_TrimTool");
    Press(t, {5.5, 0, 5});
    t.End(1);
  }
  EXPECT_EQ(Errors("Cannot recognize cut plane!"), 1u);
  ExpectCurves(Curves(), {{P3{-2, 0, 0}, P3{2, 0, 0}}, {P3{5, 0, 5}, P3{6, 0, 5}}});
}

TEST_F(CurveServer, TrimWithCurvesOffChangesNothing) {
  AddLine({-2, 0, 0}, {2, 0, 0});
  AddLine({0, 0, -2}, {0, 0, 2});
  memhost::ToolSession t(host, module, "MENU_KELBO2018_TrimTool");
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  // In this panel the id switches the trimming of curves, and the value lands in the options at
  // once.
  EXPECT_EQ(p->SetInt(0x8000, 0), HS_XPRC_DRAW);
  EXPECT_EQ(options.object->i1220, 0);
  Press(t, {1.5, 0, 0});
  EXPECT_EQ(Curves().size(), 2u);
  // With curves switched off the press is passed over without a message, unlike a press that finds
  // no crossing.
  EXPECT_EQ(Errors("Cannot recognize cut plane!"), 0u);
  EXPECT_EQ(p->get(p->inst, 0x9000), nullptr);
  p->SetInt(0x8000, 1);
}

TEST_F(CurveServer, ExtendWithReduceReplacesThePressedCurve) {
  // The ray from B's lower end meets A at z = 0, so one line from 0 to 3 takes the place of the
  // line from 1 to 3.
  ExtendB(1, {{P3{-2, 0, 0}, P3{2, 0, 0}}, {P3{0, 0, 0}, P3{0, 0, 3}}});
}

TEST_F(CurveServer, ExtendWithoutReduceAddsTheLineBeside) {
  // The pressed line from 1 to 3 is kept, and the stretch from 0 to 1 is written as a second
  // curve.
  ExtendB(0, {{P3{-2, 0, 0}, P3{2, 0, 0}}, {P3{0, 0, 0}, P3{0, 0, 1}}, {P3{0, 0, 1}, P3{0, 0, 3}}});
}

TEST_F(CurveServer, ExtendWithNothingAheadWritesNothing) {
  AddLine({-2, 0, 0}, {2, 0, 0});
  // The ray down from this line runs at x = 5, past A's end at x = 2, so it meets nothing.
  AddLine({5, 0, 1}, {5, 0, 3});
  memhost::ToolSession t(host, module, "MENU_KELBO2018_ExtendTool");
  Press(t, {5, 0, 1.2});
  EXPECT_EQ(t.tests.back(), 2);
  t.End(1);
  ExpectCurves(Curves(), {{P3{-2, 0, 0}, P3{2, 0, 0}}, {P3{5, 0, 1}, P3{5, 0, 3}}});
}

}  // namespace

}  // namespace trim_tool_test
