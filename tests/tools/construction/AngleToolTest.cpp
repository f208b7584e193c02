// The angle input driven by presses in the stand-in host's top view: the three presses, the
// sweep snapped by arc length, the segment angle through the owner's count, the scale handle; and
// its cells: tags, lookups and the count that is never streamed.
#include "tools/construction/AngleTool.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ToolHarness.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "math/Angles.h"
#include "support/RecordingViewport.h"
#include "support/StreamImage.h"
#include "view/Hnd.h"

namespace angle_tool_test {

using constrtest::ExpectNear;
using constrtest::V3;

// Work plane y = 0: the tool X axis +X, angles anticlockwise from +X towards +Z.
class AngleInput : public constrtest::ToolHarness {
 protected:
  std::unique_ptr<AngleTool> tool;
  constrtest::StepTags steps;
  HCell owner;
  Tag* count = owner.AddTag("Count", new IntCell());
  bool refreshing = true;

  void SetUp() override {
    ToolHarness::SetUp();
    tool = std::make_unique<AngleTool>();
    steps.Bind(*tool);
  }
  void TearDown() override {
    tool.reset();
    ToolHarness::TearDown();
  }
  CsTool& Driven() override { return *tool; }
  void Refresh() override {
    if (refreshing) tool->Refresh();
  }

  static V3 Polar(double r, double a) { return V3(r * std::cos(a), 0, r * std::sin(a)); }
  void Click(const V3& p) {
    Press(p);
    Release();
  }
  void SetCount(int n) {
    count->Dirty();
    static_cast<IntCell*>(count->value.object)->value = n;
  }
  void Type(int tag, double v) {
    Tag* t = tool->TagAt(tag);
    t->Dirty();
    static_cast<DblCell*>(t->value.object)->value = v;
    tool->Refresh();
  }
  // Centre at the origin, radius r along +X, the angle handle pressed at a.
  void Input(double r, double a) {
    Click(V3(0, 0, 0));
    Click(V3(r, 0, 0));
    Click(Polar(r, a));
  }
  std::vector<std::string> Labels() {
    RecordingViewport rec(1, 0.01);
    tool->DrawHelpers(rec, false, false);
    return rec.TextsIn(1);
  }
};

TEST_F(AngleInput, ThreePressesMakeCentreRadiusAndAngle) {
  Input(2, kHalfPi);
  EXPECT_EQ(tool->Phase(), 3);
  EXPECT_NEAR(tool->Radius(), 2, 1e-9);
  EXPECT_NEAR(tool->Angle(), kHalfPi, 1e-9);
  EXPECT_TRUE(tool->IsPivot());
  EXPECT_EQ(tool->PivotHnd(), tool->centreHnd.object);
  EXPECT_EQ(tool->scaleHnd.object, nullptr) << "mode 0 has no scale";
  // A typed radius moves the radius handle and the angle handle with it.
  tool->ChangeRadius(3);
  tool->Refresh();
  ExpectNear(tool->radiusHnd.object->pos, V3(3, 0, 0), "radius handle");
  ExpectNear(tool->angleHnd.object->pos, V3(0, 0, 3), "angle handle");
  // Past a half turn the sweep goes on.
  Press(Polar(3, kHalfPi));
  for (double a : {0.9 * kPi, 1.1 * kPi, 2.1 * kPi}) {
    Drag(Polar(3, a));
    EXPECT_NEAR(tool->Angle(), a, 1e-9);
  }
  Release();
  tool->Reset();
  EXPECT_EQ(tool->Phase(), 0);
  EXPECT_EQ(tool->centreHnd.object, nullptr);
  EXPECT_EQ(tool->hnds.count, 0);
}

TEST_F(AngleInput, AThirdPressOnTheCentreTakesTheRadiusAgain) {
  Click(V3(0, 0, 0));
  Click(V3(0, 0, 0));
  Press(V3(0, 0, 0));
  EXPECT_EQ(tool->Phase(), 2);
  EXPECT_EQ(tool->angleHnd.object, nullptr);
  EXPECT_EQ(tool->hnd.Obj(), tool->radiusHnd.object);
  Release();
}

TEST_F(AngleInput, SweepSnapsByArcLengthOnTheMiddleCircle) {
  Input(2, 0.1);
  steps.Set(0.1);
  refreshing = false;
  Press(Polar(2, 0.1));
  Drag(Polar(2, 0.26));
  // m = 1: an arc of 0.26 is 3 steps of 0.1.
  EXPECT_NEAR(tool->Angle(), 0.3, 1e-12);
  EXPECT_NEAR((tool->angleHnd.object->pos - tool->centreHnd.object->pos).Length(), 1, 1e-12);
  EXPECT_EQ(Labels(), std::vector<std::string>{"s 3"});
  Release();
  refreshing = true;

  // Without a radius the middle circle is a point: no rounding, nothing non-finite, no label.
  tool->ChangeRadius(0);
  tool->Refresh();
  Press(Polar(2, 0.3));
  Drag(Polar(2, 0.5));
  EXPECT_TRUE(std::isfinite(tool->Angle()));
  EXPECT_TRUE(std::isfinite(tool->angleHnd.object->pos.x));
  EXPECT_TRUE(Labels().empty());
  Release();
}

TEST_F(AngleInput, SegmentAngleFollowsTheOwnersCount) {
  tool->SetSegCount(*count);
  SetCount(5);
  Input(2, kHalfPi);
  Type(AngleTool::TAG_ANGLE, kPi);
  EXPECT_NEAR(tool->AngleSeg(), kPi / 4, 1e-12);
  ASSERT_NE(tool->segHnd.object, nullptr);
  ExpectNear(tool->segHnd.object->pos, Polar(2, kPi / 4), "segment handle");
  Press(Polar(2, kPi / 4));
  EXPECT_EQ(tool->hnd.Obj(), tool->segHnd.object);
  Drag(Polar(2, kPi / 3));
  Release();
  EXPECT_NEAR(tool->AngleSeg(), kPi / 3, 1e-9);
  EXPECT_NEAR(tool->Angle(), 4 * kPi / 3, 1e-9);
  ExpectNear(tool->angleHnd.object->pos, Polar(2, 4 * kPi / 3), "angle handle");
  // One segment has no segment angle: the handle goes, the sweep stays.
  SetCount(1);
  Type(AngleTool::TAG_ANGLE_SEG, 0.2);
  EXPECT_FALSE(tool->segHnd.object->enabled);
  EXPECT_NEAR(tool->Angle(), 4 * kPi / 3, 1e-9);
}

TEST_F(AngleInput, ScaleHandleStaysBetweenCentreAndRadius) {
  *tool->TagAt(AngleTool::TAG_MODE)->IntM() = AngleTool::MODE_SCALE;
  Input(2, kHalfPi);
  ASSERT_NE(tool->scaleHnd.object, nullptr);
  EXPECT_EQ(tool->Scale(), 0.5);
  ExpectNear(tool->scaleHnd.object->pos, V3(1, 0, 0), "scale handle");
  struct Row {
    V3 from, to;
    double scale;
  };
  const Row rows[] = {{V3(1, 0, 0), V3(3, 0.5, 0.5), 1}, {V3(2, 0, 0), V3(-1, 0, 0), 0}, {V3(0, 0, 0), V3(0.5, 0, 0.7), 0.25}};
  for (const Row& r : rows) {
    Press(r.from);
    ASSERT_EQ(tool->hnd.Obj(), tool->scaleHnd.object) << r.scale;
    Drag(r.to);
    Release();
    EXPECT_NEAR(tool->Scale(), r.scale, 1e-12);
    ExpectNear(tool->scaleHnd.object->pos, V3(2 * r.scale, 0, 0), "scale handle");
  }
  // A damaged scale counts as none.
  Type(AngleTool::TAG_SCALE, std::nan(""));
  EXPECT_EQ(tool->Scale(), 0);
}

TEST_F(AngleInput, TagsLookupsAndTheCountNeverStreamed) {
  EXPECT_EQ(TagNames(*tool).size(), 21u);
  const char* names[] = {"Mode", "Radius", "Angle", "AngleSeg", "Scale", "SegCount"};
  int scratch = 0;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(TagNames(*tool)[15 + i], names[i]);
    EXPECT_EQ(AngleTool::StatTagFind1012(names[i], scratch), 15 + i);
  }
  EXPECT_EQ(AngleTool::StatTagFind1012("Fix", scratch), 0);
  EXPECT_EQ(AngleTool::StatTagFind1012("Nope", scratch), -1);
  tool->AllocTags();
  EXPECT_EQ(tool->tags.count, 21) << "nothing beyond";

  // Rebinding lets the old count go.
  Tag* other = owner.AddTag("Other", new IntCell());
  tool->SetSegCount(*count);
  tool->SetSegCount(*other);
  tool->Refresh();
  count->Dirty();
  EXPECT_FALSE(tool->IsDirty());
  other->Dirty();
  EXPECT_TRUE(tool->IsDirty());

  // The bound count leaves no trace in the stream.
  Type(AngleTool::TAG_ANGLE, 1.5);
  AngleTool unbound;
  static_cast<DblCell*>(unbound.TagAt(AngleTool::TAG_ANGLE)->value.object)->value = 1.5;
  const streamtest::Bytes bytes = streamtest::ExportBytes(*tool);
  EXPECT_EQ(bytes, streamtest::ExportBytes(unbound));
  AngleTool back;
  ASSERT_TRUE(streamtest::ImportBytes(back, bytes, bytes.size(), 2018.1));
  EXPECT_EQ(back.Angle(), 1.5);
  EXPECT_EQ(back.SegCount(), 0);

  tool->ChangeRadius(2);
  tool->DefaultTags();
  EXPECT_EQ(tool->Radius(), 0);
  EXPECT_EQ(tool->Angle(), 0);
  EXPECT_EQ(CsTool::ExTagTarget(*tool, AngleTool::TAG_SEG_COUNT), other) << "the count stays bound";
}

}  // namespace angle_tool_test
