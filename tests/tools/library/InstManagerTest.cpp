// The Instance Manager in the stand-in host: the selected instances turned, mirrored and swapped
// for the shape the panel shows, absolutely from the instances as read; the library type it
// shows; its buttons after its done.
#include "tools/library/InstManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/InstFixture.h"

namespace inst_manager_test {

using inst_fixture::Frame;
using inst_fixture::Near;
using inst_fixture::V;

constexpr const char* kServer = "MENU_KELBO2018_InstManager";
// The seeds stand in the world axes, so the expected origins and directions in the tables below
// can be read straight off as world values.
const CSys<double> kWorld = Frame(V(1, 0, 0), V(0, 1, 0), V(0, 0, 1));

class InstManager : public inst_fixture::InstHost {
 protected:
  // Runs the manager on the layer: activation builds once, then each button is pressed and the
  // panel's values set, then the edit is kept.
  void Manage(const std::vector<unsigned long>& buttons, const std::vector<std::pair<unsigned long, int>>& sets = {}) {
    // A failed ASSERT in here leaves Manage alone, not the test that called it; the caller then
    // goes on to its own checks of the layer.
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* panel = t.Panel();
    ASSERT_NE(panel, nullptr);
    // Values go in before the presses, so a button acts on the panel as already set.
    for (const auto& [id, v] : sets) panel->SetInt(id, v);
    for (unsigned long b : buttons) panel->Button(b);
    t.End(1);
  }
  // The index of the file of that name in the browser's shape list.
  static int FileIndex(memhost::XPanel& panel, const std::string& name) {
    // The answer is a position in the popup's list, in the form SetInt takes for the same control.
    // It is -1 when the name is not listed, which a caller has to rule out before using it.
    const std::vector<std::string> items = panel.Popup(LIB_SHAPE_ID[0]);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == name) return int(i);
    return -1;
  }
};

// A turn or flip has to leave the same rectangle covered, so the origin moves along with the axes.
// For one quarter turn the origin goes to x 0.9; the first axis then runs 0.2 along +y and the
// second 0.9 along -x, which again covers x 0 to 0.9 and y 0 to 0.2. A horizontal flip starts at x
// 0.9 and runs back, a vertical one starts at y 0.2.
TEST_F(InstManager, TurnsAndFlipsActOnTheInstanceAsRead) {
  struct Case {
    const char* name;
    std::vector<unsigned long> buttons;
    V o, i, j, size;
  } const cases[] = {
      {"no button: the door takes its shape's height", {}, V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0.9, 0.2, 2.1)},
      {"a quarter turn keeps the footprint", {INST_ROTATE_ID}, V(0.9, 0, 0), V(0, 1, 0), V(-1, 0, 0), V(0.2, 0.9, 2.1)},
      {"four quarter turns give the start",
       {INST_ROTATE_ID, INST_ROTATE_ID, INST_ROTATE_ID, INST_ROTATE_ID},
       V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0.9, 0.2, 2.1)},
      {"flip horizontal", {INST_FLIP_H_ID}, V(0.9, 0, 0), V(-1, 0, 0), V(0, 1, 0), V(0.9, 0.2, 2.1)},
      {"flip horizontal twice", {INST_FLIP_H_ID, INST_FLIP_H_ID}, V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0.9, 0.2, 2.1)},
      {"flip vertical", {INST_FLIP_V_ID}, V(0, 0.2, 0), V(1, 0, 0), V(0, -1, 0), V(0.9, 0.2, 2.1)},
  };
  SaveShape(4, "door.s3d", V(0.9, 0.2, 2.1), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case keeps one result from becoming the next start; the shape file is
    // saved once, before the loop, and serves them all.
    host.NewObject();
    host.SetLayers(2, {1});
    // The seeded height is 2 and the shape's 2.1, so the expected 2.1 shows that the height was
    // fitted even where no button is pressed.
    Seed(Inst(4, "door.s3d", kWorld, V(0.9, 0.2, 2)), true);
    Manage(c.buttons);
    const std::vector<ShpInst> got = Instances();
    ASSERT_EQ(got.size(), 1u) << host.Dump();
    const ShpInst& d = got[0];
    EXPECT_TRUE(Near(d.cs.O, c.o) && Near(d.cs.I, c.i) && Near(d.cs.J, c.j) && Near(d.size, c.size)) << host.Dump();
    EXPECT_STREQ(d.part.Text(), "door.s3d");
  }
}

TEST_F(InstManager, SwapsOnlyForAShapeOfAsManyPivotsAndFitsItsHeightByKind) {
  // The last argument is the number of pivots, which the instance's points must match. For the
  // windows below, the argument before it tells a front window (0) from a front-back one (1).
  SaveShape(8, "one.s3d", V(1, 1, 1), 0, 1);
  SaveShape(8, "two.s3d", V(1, 1, 1), 0, 2);
  SaveShape(3, "w0.s3d", V(1, 0.3, 1.5), 0);
  SaveShape(3, "w1.s3d", V(1, 0.3, 1.5), 1);
  SaveShape(3, "wa.s3d", V(1, 0.3, 1), 0);
  SaveShape(5, "fence.s3d", V(1, 0.1, 0.8), 0);
  struct Case {
    const char* name;
    int type;
    const char* part;
    int points;
    // This is an index into the panel's type list, not a library type: 2 selects type 5, the
    // fence.
    int libType;  // -1: the one the instance brings
    const char* chosen;
    int wantType;
    const char* wantPart;
    double wantHeight;
  } const cases[] = {
      {"two points stay with their shape", 8, "two.s3d", 2, -1, "one.s3d", 8, "two.s3d", 1},
      {"a front window takes the shape's height", 3, "wa.s3d", 0, -1, "w0.s3d", 3, "w0.s3d", 1.5},
      {"a front-back window keeps its height", 3, "wa.s3d", 0, -1, "w1.s3d", 3, "w1.s3d", 1},
      {"a window becomes a fence of the fence's height", 3, "wa.s3d", 0, 2, "fence.s3d", 5, "fence.s3d", 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.NewObject();
    host.SetLayers(2, {1});
    VectorArray<V, double> points;
    for (int k = 0; k < c.points; ++k) points.Add(V(k, 0, 0), c.points);
    // The instance is 1 high, which differs from the 1.5 of w0.s3d and the 0.8 of the fence, so a
    // fitted height can be told from a kept one.
    Seed(Inst(c.type, c.part, kWorld, V(1, 0.3, 1), &points), true);
    {
      memhost::ToolSession t(host, module, kServer);
      ASSERT_EQ(t.activateResult, 0);
      memhost::XPanel* panel = t.Panel();
      ASSERT_NE(panel, nullptr);
      // The type has to be set before the file is looked up, because the popup lists the shapes of
      // the type shown; fence.s3d is found once the window type has given way.
      if (c.libType >= 0) panel->SetInt(INST_LIB_TYPE_ID, c.libType);
      const int file = FileIndex(*panel, c.chosen);
      ASSERT_GE(file, 0);
      // In the first case this choice is refused: one.s3d has one pivot and the instance two
      // points, so part, height and points stay as seeded.
      panel->SetInt(LIB_SHAPE_ID[0], file);
      t.End(1);
    }
    const std::vector<ShpInst> got = Instances();
    ASSERT_EQ(got.size(), 1u) << host.Dump();
    EXPECT_EQ(got[0].libType, c.wantType);
    EXPECT_STREQ(got[0].part.Text(), c.wantPart);
    EXPECT_NEAR(got[0].size.z, c.wantHeight, 1e-9);
    EXPECT_EQ(got[0].points.count, c.points);
  }
}

// Two sources compete for the type shown: the index stored in the options and the type of the
// selected instance. A door (type 4) beats a stored 3 and gives 1, while a type 2 shape has no
// entry in the list and leaves the 3 standing.
TEST_F(InstManager, LibTypeFollowsTheShownRecordAndFoldsAStoredIndex) {
  struct Case {
    const char* name;
    int stored;
    int instType;  // -1: no instance
    int want;
  } const cases[] = {
      {"9 read from the options shows Fence", 9, -1, 2},
      {"a negative index shows Window", -4, -1, 0},
      {"a 3D shape in no record leaves the record shown", 3, 2, 3},
      {"a door instance shows Door", 3, 4, 1},
  };
  SaveShape(2, "cube.s3d", V(1, 1, 1));
  SaveShape(4, "door.s3d", V(1, 1, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.NewObject();
    host.SetLayers(2, {1});
    if (c.instType >= 0) Seed(Inst(c.instType, c.instType == 2 ? "cube.s3d" : "door.s3d", kWorld, V(1, 1, 1)), true);
    options.object->i976 = c.stored;
    // The options must be saved before the session starts, since activation reads the index from
    // there and writes the corrected one back.
    ASSERT_EQ(SaveOptions(options, g_opt), 1);
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    EXPECT_EQ(options.object->i976, c.want) << "stored back";
    memhost::XPanel* panel = t.Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetInt(INST_LIB_TYPE_ID), c.want);
    const auto& d = *static_cast<st_InstManagerData*>(t.record.instance);
    ASSERT_NE(d.library->cur, nullptr);
    // The list starts at library type 3, so index 0 is Window (3), 1 Door (4) and 2 Fence (5). The
    // library's current record has to agree with the number on the panel.
    EXPECT_EQ(d.library->cur->libType, 3 + c.want);
    t.End(0);
  }
}

TEST_F(InstManager, NothingSelectedChangesNothingAndButtonsAfterDoneDoNothing) {
  SaveShape(4, "door.s3d", V(0.9, 0.2, 2.1), 0);
  // The height of 2 against the shape's 2.1 matters here too: had the manager touched the
  // unselected instance, even without a turn, the dump would differ.
  Seed(Inst(4, "door.s3d", kWorld, V(0.9, 0.2, 2)), false);
  const std::string before = host.Dump();
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* panel = t.Panel();
    ASSERT_NE(panel, nullptr);
    panel->Button(INST_ROTATE_ID);
    t.End(1);
    // Done comes after End, and the global library slot must be null afterwards, which is the
    // state the late press below meets.
    t.Done();
    EXPECT_EQ(glv.lib[0], nullptr);
  }
  EXPECT_EQ(host.Dump(), before);
  // A late press from a panel that outlived its tool finds no record.
  BtnInstManagerClickFunc(nullptr, int(INST_ROTATE_ID));
  memhost::ToolSession old(host, module, kServer, 3);
  EXPECT_EQ(old.activateResult, 1) << "a tool server wants version 4";
}

}  // namespace inst_manager_test
