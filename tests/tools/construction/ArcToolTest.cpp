// The arc input's geometry: the sweep through three points, the isosceles apex, the tangent
// example and the three-point centre, in the plane coordinates of the tool's work plane.
#include "tools/construction/ArcTool.h"

#include <gtest/gtest.h>

#include "ToolHarness.h"
#include "support/DescribingPanel.h"
#include "support/RecordingViewport.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>

#include "math/Angles.h"
#include "options/Opt.h"
#include "support/SnapFixtures.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/PrimOpt.h"
#include "view/CsHnd.h"
#include "view/Ucs.h"

namespace arc_tool_test {

namespace {

using V3 = Vec3<double>;

// A tool whose work plane is the ground plane, its tool frame there at the origin.
class ArcGeometry : public OptionsFixture {
 protected:
  // Held by pointer so that its life lies within the base fixture's: made after the base SetUp and
  // destroyed before the base TearDown.
  std::unique_ptr<ArcTool> tool;
  void SetUp() override {
    OptionsFixture::SetUp();
    tool = std::make_unique<ArcTool>();
    Ucs* u = tool->WorkUcs();
    ASSERT_NE(u, nullptr);
    // The plane is fixed by hand and marked as allocated, so that the points given by At and the
    // tool's own calculation share one frame.
    u->cs = Ucs::GroundCSys();
    u->allocated = true;
    const V3 o = Ucs::GroundCSys().O;
    // The handles are put in directly, without presses, and start together at the plane's origin.
    // A test then moves them by writing their positions.
    for (SObject<Hnd>* h : {&tool->centreHnd, &tool->startHnd, &tool->endHnd, &tool->middleHnd})
      h->object = new CsHnd(o, 0, *tool, 0);
  }
  void TearDown() override {
    tool.reset();
    OptionsFixture::TearDown();
  }
};

// The work plane's point (x, y).
V3 At(double x, double y) {
  // The axes are brought to unit length first, so x and y are distances in world units whatever
  // the length of the frame's axes.
  const CSys<double> g = Ucs::GroundCSys();
  return g.O + UnitVec(g.I) * x + UnitVec(g.J) * y;
}

TEST_F(ArcGeometry, SweepThroughThreePoints) {
  struct Row {
    V3 centre, start, through, end;
    double sweep;
  };
  // Positive sweeps run anticlockwise in the plane. From the left end of the circle over its top
  // to the right end is -kPi, under the bottom +kPi, and an end on the start gives a whole turn.
  // In the fifth row the start lies at 180 degrees, the through point at 0 and the end at 90:
  // going clockwise would take 90 degrees but miss the through point, so the sweep is 270. In the
  // last row through and end coincide, and the sweep is 0.
  const Row rows[] = {
      {At(1, 0), At(0, 0), At(1, 1), At(2, 0), -kPi},
      {At(1, 0), At(0, 0), At(1, -1), At(2, 0), kPi},
      {At(1, 0), At(0, 0), At(1, 1), At(0, 0), -2 * kPi},
      {At(1, 0), At(0, 0), At(1, -1), At(0, 0), 2 * kPi},
      // The through point opposite the start: the sweep still passes it.
      {At(1, 0), At(0, 0), At(2, 0), At(1, 1), 1.5 * kPi},
      {At(1, 0), At(0, 0), At(2, 0), At(1, -1), -1.5 * kPi},
      {At(1, 0), At(0, 0), At(2, 0), At(2, 0), 0},
  };
  for (const Row& r : rows)
    EXPECT_NEAR(tool->AngleFrom3Pnt(r.centre, r.start, r.through, r.end), r.sweep, 1e-12) << r.sweep;
}

TEST_F(ArcGeometry, IsoscelesApex) {
  // Filled with a value no case yields, so that a result left unwritten can be noticed.
  V3 out(7, 7, 7);
  ASSERT_TRUE(completeIsoscelesTriangleC_AC(V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0), out));
  EXPECT_NEAR((out - V3(1, 1, 0)).Length(), 0, 1e-12);
  // The direction counts as a whole line, not a ray: from the origin through (-1, 1) it meets the
  // base's middle x = 1 only backwards, at (1, -1).
  ASSERT_TRUE(completeIsoscelesTriangleC_AC(V3(0, 0, 0), V3(-1, 1, 0), V3(2, 0, 0), out));
  EXPECT_NEAR((out - V3(1, -1, 0)).Length(), 0, 1e-12);
  ASSERT_TRUE(completeIsoscelesTriangleC_CA(V3(0, 0, 0), V3(1, -1, 0), V3(2, 0, 0), out));
  EXPECT_NEAR((out - V3(1, -1, 0)).Length(), 0, 1e-12);
  out = V3(7, 7, 7);
  // The first call has no direction, as its point lies on the corner; the second has a base
  // without length. Both are refused.
  EXPECT_FALSE(completeIsoscelesTriangleC_AC(V3(0, 0, 0), V3(0, 0, 0), V3(2, 0, 0), out));
  EXPECT_FALSE(completeIsoscelesTriangleC_CA(V3(1, 0, 0), V3(2, 0, 0), V3(1, 0, 0), out));
  // A direction square to the base puts the apex at infinity.
  EXPECT_FALSE(completeIsoscelesTriangleC_AC(V3(0, 0, 0), V3(0, 1, 0), V3(2, 0, 0), out));
  // A refused call leaves the caller's point as it was.
  EXPECT_EQ(out, V3(7, 7, 7));
}

TEST_F(ArcGeometry, ThreePointCentreIsTheCircumcentre) {
  CSys<double> cs;
  ASSERT_TRUE(tool->CalcToolCSys(cs));
  ArcTool& t = *tool;
  // The fixed seed repeats the same triangles on each run with the same library, so a reported
  // trial number can be found again.
  std::mt19937 rng(88);
  std::uniform_real_distribution<double> u(-100, 100);
  int checked = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    const double ax = u(rng), ay = u(rng), bx = u(rng), by = u(rng), cx = u(rng), cy = u(rng);
    // Four times the signed area of the triangle. Both coordinates of the centre are divided by
    // it, so triples that are nearly in line are skipped.
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    if (std::fabs(d) < 1e-3) continue;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    // The circumcentre from coordinates alone, independent of the tool's own way. For (0, 0), (2,
    // 0) and (0, 2), d is 8, and ux and uy are both 8 / 8 = 1.
    const double ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
    const double uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
    t.startHnd.object->pos = At(ax, ay);
    t.middleHnd.object->pos = At(bx, by);
    t.endHnd.object->pos = At(cx, cy);
    t.CenterFromHandles(V3());
    ASSERT_TRUE(t.centreHnd.object->enabled) << trial;
    const V3 want = At(ux, uy);
    // The tolerance grows with the distance of the centre, because flat triangles throw it far
    // out: at a distance of 1e5 an error of 1e-4 is allowed, near the origin 1e-9.
    EXPECT_LE((t.centreHnd.object->pos - want).Length(), 1e-9 * std::max(1.0, want.Length())) << trial;
    ++checked;
  }
  // Makes sure the skipping above has not emptied the test.
  EXPECT_GT(checked, 900);
  // Three distinct collinear points: no centre, the handle disabled and left where it was.
  const V3 before = t.centreHnd.object->pos;
  t.startHnd.object->pos = At(0, 0);
  t.middleHnd.object->pos = At(1, 0);
  t.endHnd.object->pos = At(3, 0);
  t.CenterFromHandles(V3());
  EXPECT_FALSE(t.centreHnd.object->enabled);
  EXPECT_EQ(t.centreHnd.object->pos, before);
}

TEST_F(ArcGeometry, ModesWrapAndTheSizeRecordIsItsOwn) {
  ASSERT_NE(tool->SizeRec(), nullptr);
  // One step below the first mode leads to the last, and one past the last leads back to the
  // first.
  tool->ChangeMode(-1);
  EXPECT_EQ(tool->Mode(), ArcTool::MODE_ANGLE);
  tool->ChangeMode(3);
  EXPECT_EQ(tool->Mode(), ArcTool::MODE_3PNT);
  int scratch = 0;
  EXPECT_EQ(ArcTool::StatTagFind1016("Size", scratch), 16);
  EXPECT_EQ(ArcTool::StatTagFind1016("Mode", scratch), 15);
  // Names are matched whole: "RadiusEnd" is not taken for "Radius", and "Depth", which belongs to
  // the tool and not to the size record, is not found.
  EXPECT_EQ(ArcToolSize::StatTagFind("RadiusEnd"), 3);
  EXPECT_EQ(ArcToolSize::StatTagFind("Radius"), 0);
  EXPECT_EQ(ArcToolSize::StatTagFind("Depth"), -1);
  EXPECT_FALSE(tool->IsValidArc());
}

TEST_F(ArcGeometry, TangentMajorArcFromADraggedEndTangent) {
  *tool->TagAt(ArcTool::TAG_MODE)->IntM() = ArcTool::MODE_TAN;
  tool->middleHnd.ResetObj();
  // Tangent mode works with an incoming and an outgoing handle at each end, made here by hand as
  // the presses would otherwise have to do. The middle handle is removed above.
  for (SObject<Hnd>* h : {&tool->startOutHnd, &tool->startInHnd, &tool->endOutHnd, &tool->endInHnd})
    h->object = new CsHnd(V3(), 0, *tool, 0);
  tool->SetPhase(2);
  tool->startHnd.object->pos = At(0, 0);
  tool->endHnd.object->pos = At(2, 0);
  tool->startInHnd.object->pos = At(-0.2, 0.6);
  tool->endInHnd.object->pos = At(3, 1);
  // The active handle decides which way the calculation runs: the dragged end tangent is the given
  // one, and the start tangent, centre, radius and angle follow from it.
  tool->hnd = tool->endInHnd.object;
  tool->ChangeActiveHnd();
  const double r2 = std::sqrt(2.0);
  // The end tangent runs from (2, 0) in direction (1, 1); its line meets the chord's middle at (1,
  // -1), and the start tangent must lie on the line through that apex. The handle at the start
  // therefore moves onto the direction (-1, 1), at a length of 2/3.
  EXPECT_NEAR((tool->startInHnd.object->pos - At(-r2 / 3, r2 / 3)).Length(), 0, 1e-12);
  // The radius at the end stands square to the tangent and meets x = 1 at (1, 1). Seen from there
  // the start lies at 225 degrees and the end at 315; the tangents ask for the long way round, 270
  // degrees clockwise.
  EXPECT_NEAR((tool->centreHnd.object->pos - At(1, 1)).Length(), 0, 1e-12);
  EXPECT_NEAR(tool->Radius(), r2, 1e-12);
  EXPECT_NEAR(tool->Angle(), -1.5 * kPi, 1e-12);
  // A tangent square to the chord has its apex at infinity: the move changes nothing.
  tool->endInHnd.object->pos = At(2, 1);
  tool->ChangeActiveHnd();
  EXPECT_NEAR(tool->Angle(), -1.5 * kPi, 1e-12);
  EXPECT_TRUE(std::isfinite(tool->centreHnd.object->pos.x));
}

// The input driven by presses in the top view: work plane y = 0, tool X = +X, Z = +Y, Y = +Z.
class ArcInput : public constrtest::ToolHarness {
 protected:
  std::unique_ptr<ArcTool> tool;
  constrtest::StepTags steps;
  void SetUp() override {
    ToolHarness::SetUp();
    tool = std::make_unique<ArcTool>();
    steps.Bind(*tool);
  }
  void TearDown() override {
    tool.reset();
    ToolHarness::TearDown();
  }
  // Tells the harness which tool its presses and drags go to.
  CsTool& Driven() override { return *tool; }
  void SetMode(int m) {
    if (int* v = tool->TagAt(ArcTool::TAG_MODE)->IntDirt()) *v = m;
  }
  // Angles run from world X towards world Z with y staying 0, so 90 degrees at radius 2 is (0, 0,
  // 2).
  static V3 Polar(double r, double deg) { return V3(r * std::cos(deg * kPi / 180), 0, r * std::sin(deg * kPi / 180)); }
  // "Angle": the centre at the origin, the start at (r, 0, 0).
  void CentreAndStart(double r) {
    SetMode(ArcTool::MODE_ANGLE);
    Stroke(V3(0, 0, 0), V3(r, 0, 0));
  }
};

TEST_F(ArcInput, AngleModeSweepsPastHalfAndWholeTurns) {
  CentreAndStart(2);
  EXPECT_FALSE(tool->IsValidArc()) << "no sweep yet";
  EXPECT_NEAR(tool->Radius(), 2, 1e-9);
  Press(Polar(2, 170));
  EXPECT_EQ(tool->Phase(), 2);
  // The steps stay below half a turn, so the direction of each move is clear. 370 degrees is the
  // same point as 10, and just the sweep followed so far tells them apart.
  for (double deg : {170.0, 190.0, 270.0, 370.0}) {
    Drag(Polar(2, deg));
    EXPECT_NEAR(tool->Angle(), deg * kPi / 180, 1e-9) << deg;
  }
  EXPECT_TRUE(tool->IsValidArc());
  Release();
}

TEST_F(ArcInput, HugeTypedSweepStaysFiniteWhenDragged) {
  CentreAndStart(2);
  Press(Polar(2, 30));
  // At 1e12 neighbouring doubles lie about 1e-4 apart, which is why the comparison with the
  // handle's direction allows 1e-3. At 1e300 whole turns are lost and only finiteness is asked.
  // NaN passes the negated test below, so after it the direction must be right again.
  for (double typed : {1e12, 1e300, double(NAN)}) {
    Tag* a = tool->SizeRec()->TagAt(ArcToolSize::TAG_ANGLE);
    a->Dirty();
    static_cast<DblCell*>(a->value.object)->value = typed;
    Drag(Polar(2, 60));
    const double got = tool->Angle();
    ASSERT_TRUE(std::isfinite(got)) << typed;
    // Congruent to the handle's direction while a double can still tell the turns apart.
    if (!(std::fabs(typed) > 1e15)) EXPECT_NEAR(std::remainder(got - kPi / 3, 2 * kPi), 0, 1e-3) << typed;
  }
  Release();
}

TEST_F(ArcInput, MiddleRadiusRoundsToTheStep) {
  CentreAndStart(1);
  Press(Polar(1, 90));
  Release();
  ASSERT_NE(tool->middleHnd.object, nullptr);
  struct Row {
    double step, at, want;
    const char* label;
  };
  // 1.26 / 0.5 = 2.52 rounds to 3 steps, a radius of 1.5, and 1.24 / 0.5 = 2.48 to 2 steps, a
  // radius of 1. A step of 0 or one as small as 1e-300 rounds nothing and shows no label.
  const Row rows[] = {{0.5, 1.26, 1.5, "s 3"}, {0.5, 1.24, 1.0, "s 2"}, {0, 1.26, 1.26, nullptr},
                      {1e-300, 1.26, 1.26, nullptr}};
  for (const Row& r : rows) {
    steps.Set(r.step);
    // The drag is imitated by moving the handle and asking for the update directly, so the
    // position given to the calculation is exactly the row's.
    tool->hnd = tool->middleHnd.object;
    tool->middleHnd.object->pos = Polar(r.at, 45);
    tool->ChangeActiveHnd();
    EXPECT_NEAR(tool->Radius(), r.want, 1e-12) << r.step << " " << r.at;
    RecordingViewport rec(1, 0.01);
    tool->DrawHelpers(rec, false, false, false);
    const std::vector<std::string> labels = rec.TextsIn(1);
    if (r.label) {
      ASSERT_EQ(labels.size(), 1u) << r.at;
      EXPECT_EQ(labels[0], r.label);
    } else {
      EXPECT_TRUE(labels.empty()) << r.step;
    }
  }
}

TEST_F(ArcInput, ThreePointSwapsAFartherMiddleAtTheSecondClick) {
  SetMode(ArcTool::MODE_3PNT);
  Press(V3(0, 0, 0));
  Release();
  Press(V3(1, 0, 0));
  Release();
  // The end was put at (1, 0, 0); the middle, dragged beyond it, becomes the end.
  Press(V3(3, 0, 0));
  Drag(V3(3, 0, 1));
  Release();
  ASSERT_NE(tool->endHnd.object, nullptr);
  const V3 s = tool->startHnd.object->pos, m = tool->middleHnd.object->pos, e = tool->endHnd.object->pos;
  // The drag ended √10, about 3.16, from the start, while the end stood at a distance of 1.
  // Without the exchange the middle would be the farther of the two.
  EXPECT_LE((m - s).Length(), (e - s).Length());
}

TEST_F(ArcInput, FixWithATinyRadiusIsSwitchedOff) {
  tool->SizeRec()->TagAt(ArcToolSize::TAG_RADIUS)->Dirty();
  static_cast<DblCell*>(tool->SizeRec()->TagAt(ArcToolSize::TAG_RADIUS)->value.object)->value = 5e-11;
  *tool->TagAt(ArcTool::TAG_FIX)->IntM() = 1;
  // The first press already decides: a radius of 5e-11 is too small to hold on to, so both the
  // switch and the stored radius go back to 0.
  Press(V3(0, 0, 0));
  EXPECT_EQ(tool->TagAt(ArcTool::TAG_FIX)->Int(), 0);
  EXPECT_EQ(tool->Radius(), 0);
  Release();
}

TEST_F(ArcInput, StoredModeOutOfRangeFoldsIn) {
  SetMode(5);
  Press(V3(0, 0, 0));
  Release();
  EXPECT_EQ(tool->Mode(), ArcTool::MODE_ANGLE);
  // The angle mode's handles exist after the first press, and no tangent handle does, so the
  // folded mode also governs what is built.
  EXPECT_NE(tool->startHnd.object, nullptr);
  EXPECT_NE(tool->middleHnd.object, nullptr);
  EXPECT_NE(tool->endHnd.object, nullptr);
  EXPECT_EQ(tool->startInHnd.object, nullptr);
}

TEST_F(ArcInput, PanelSectionRowsAndTheDepthCondition) {
  for (bool depth : {false, true}) {
    panelfix::DescribingPanel panel;
    panel.AddTagsRootPath(*tool, ROOT_PATH_DATA);
    s_PanGenHelper gen(panel);
    tool->AddArcPanel(panel, gen, depth);
    std::vector<std::string> kinds;
    for (const auto& c : panel.calls) kinds.push_back(c.kind + ":" + c.label);
    // The expected rows in order, each as kind and label. The choice lists have an empty label, so
    // they are told apart by their items below.
    std::vector<std::string> want = {"group:Tool", "enum:", "dbl:Radius", "dbl:Angle"};
    if (depth) want.insert(want.end(), {"enum:", "dbl:Depth"});
    ASSERT_EQ(kinds, want) << depth;
    EXPECT_EQ(panel.calls[1].items, (std::vector<std::string>{"3 point", "Tangent", "Angle"}));
    // Searching backwards from position 0 tests whether the path begins with this text; what
    // follows the bracket is left open. The mode hangs directly on the tool, radius and angle one
    // level down in the size record.
    EXPECT_EQ(panel.calls[1].path.rfind("ArcTool(2211fb2c6da7b762)->Mode(", 0), 0u) << panel.calls[1].path;
    EXPECT_EQ(panel.calls[2].path.rfind("ArcTool(2211fb2c6da7b762)->Size(e03705ad3574711c)->Radius(", 0), 0u);
    EXPECT_EQ(panel.calls[3].path.rfind("ArcTool(2211fb2c6da7b762)->Size(e03705ad3574711c)->Angle(", 0), 0u);
    // The sweep has no range; the radius is never negative.
    EXPECT_EQ(panel.calls[2].min, 0);
    EXPECT_EQ(panel.calls[3].min, -DBL_MAX);
    for (size_t i : {2u, 3u}) {
      EXPECT_EQ(panel.calls[i].max, DBL_MAX);
      EXPECT_EQ(panel.calls[i].init, 0);
    }
    // Rows 4 and 5 exist only when the depth was asked for; reading them otherwise would go past
    // the end of the list.
    if (!depth) continue;
    EXPECT_EQ(panel.calls[4].items, (std::vector<std::string>{"2D", "3D"}));
    EXPECT_EQ(panel.calls[5].path.rfind("ArcTool(2211fb2c6da7b762)->Depth(", 0), 0u) << panel.calls[5].path;
    EXPECT_EQ(panel.calls[5].min, 0);
    for (int type : {0, 1}) {
      *tool->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = type;
      // In 2D the depth row stays in the panel but is disabled.
      EXPECT_EQ(panel.Enabled(5), type == 1) << "Depth, type " << type;
    }
  }
}

TEST_F(ArcInput, OldStreamsCarryTheNumbersIntoTheSizeRecord) {
  using celltest::ByteImage;
  const auto f64 = [](double v) { return ByteImage().F64(v); };
  ByteImage data;
  // The leading 4 is the number of records that follow. They carry the numbers directly under the
  // tool, without a size record around them.
  data.I32(4)
      .Record("Radius", DistCell::SKEY, f64(2.5), "5.200000")
      .Record("Angle", DblCell::SKEY, f64(-1.25), "5.200000")
      .Record("Spiral", IntCell::SKEY, ByteImage().I32(1), "5.200000")
      .Record("RadiusEnd", DblCell::SKEY, f64(0.5), "5.200000");
  ArcTool t;
  ASSERT_TRUE(ImportAt(t, data, 5.2));
  // The values are read through the tool's own functions and, below, from the size record, so they
  // must have arrived where the tool now looks for them.
  EXPECT_EQ(t.Radius(), 2.5);
  EXPECT_EQ(t.Angle(), -1.25);
  const ArcToolSize& s = *t.SizeRec();
  EXPECT_EQ(s.TagAt(ArcToolSize::TAG_SPIRAL)->Int(), 1);
  EXPECT_EQ(static_cast<const DblCell*>(s.TagAt(ArcToolSize::TAG_RADIUS_END)->value.object)->value, 0.5);
  EXPECT_EQ(t.tags.count, ArcTool::TAG_COUNT_ARC) << "no tag of the old names stays";
  // From this version on the names are the tool's own again: nothing maps.
  EXPECT_EQ(t.LegacyTagFindByVerName(5.3, "Radius", 1e9), -1);
  // Name and cell type must both fit: the integer "Spiral" is mapped, while the same name on a
  // floating-point cell is turned away with -1.
  EXPECT_EQ(t.LegacyTagFindByVerNameKey(5.0, "Spiral", IntCell::SKEY, 1e9), 3);
  EXPECT_EQ(t.LegacyTagFindByVerNameKey(5.0, "Spiral", DblCell::SKEY, 1e9), -1);
}

}  // namespace

}  // namespace arc_tool_test
