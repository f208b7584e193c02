// Surface Random run through the stand-in host with its modal panel scripted: the draws per
// polygon and per piece, the new surfaces' colours, the slot shares, the pop-ups, and the undo
// that takes an assignment back only when the command kept one.
#include "tools/modify/SurfaceRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace surface_random_test {

// Runs the Surface Random command inside an in-memory host on selected quads that start on surface
// "Old", then reads back their surfaces, the surface colours and the command log. SetUp links the
// module and makes a first run on an empty layer. A test then lays its quads, and Run queues a
// panel script, stores the options and starts the command, in that order. Checks placed inside a
// script see the state while the panel is open; checks after Run see what was kept. Expected picks
// come from the C library generator, reseeded with the seed the command was given.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

constexpr const char* kServer = "MENU_KELBO2018_SurfaceRandom";
constexpr const char* kOld = "Old";

using Script = std::function<int(memhost::XPanel&)>;

class SurfaceRandomCmd : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  std::vector<st_GCorePolygon*> quads;
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    // A first run on the empty layer binds the host, so that the settings below reach HOME.
    host.postScripts.push_back([](memhost::XPanel&) { return 1; });
    ASSERT_EQ(host.RunCommand(module, kServer), 0);
  }
  // Host failures are gathered during the test and compared here, so a test also fails when its
  // own expectations hold but the host has noted a failure.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  // A selected unit quad on surface "Old" from (x, z); joined to the quad before it when shared.
  void Quad(double x, double z, bool shared = false) {
    std::vector<st_GCoreVertex*> v;
    // A shared quad needs a quad before it, and x must be one more than that quad's x. After
    // Quad(4, 0), Quad(5, 0, true) takes over the corners (5, 0) and (5, 1) and adds (6, 0) and
    // (6, 1), so the two form one connected piece.
    if (shared) {
      const memhost::Polygon* last = host.PolygonOf(quads.back());
      v = {last->points[1], host.AddPoint(x + 1, 0, z), host.AddPoint(x + 1, 0, z + 1), last->points[2]};
    } else {
      for (auto [dx, dz] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) v.push_back(host.AddPoint(x + dx, 0, z + dz));
    }
    quads.push_back(host.AddPolygon(HS_FACE, v, kOld));
    host.SelectPolygon(quads.back(), true);
  }
  // Runs the command with the options' mode, count and seed, the panel scripted (confirmed as it
  // is by default).
  int Run(int mode, int count, int seed, Script script = nullptr) {
    // The script's return value is the panel's answer: 1 confirms, 0 cancels. It must be queued
    // before RunCommand, because the modal panel is answered during that call.
    host.postScripts.push_back(script ? script : [](memhost::XPanel&) { return 1; });
    // Loading first keeps the stored values of the other options; only mode, count and seed are
    // replaced, and they are saved before the command starts. i1556 is the same seed field that
    // the Select Random tests set.
    LoadOptions(options, g_opt);
    if (OPTIONS* o = options.object) o->i1576 = mode, o->i1580 = count, o->i1556 = seed, SaveOptions(options, g_opt);
    return host.RunCommand(module, kServer);
  }
  // One entry per quad in the order of creation. A polygon that is gone or has no surface gives an
  // empty string, so index i stays that of quads[i].
  std::vector<std::string> Surfaces() {
    std::vector<std::string> out;
    for (st_GCorePolygon* id : quads) {
      const memhost::Polygon* p = host.PolygonOf(id);
      out.push_back(p && p->surface ? p->surface : "");
    }
    return out;
  }
  // Counts over the whole log as it stands, so within one scripted run the number is a running
  // total: 0, 1, 2, then 3 after a cancel.
  int Undos() { return int(std::count(host.commandLog.begin(), host.commandLog.end(), "UNDO")); }
};

// The standard generator's pick among two even slots, per item.
std::vector<std::string> Reference(int count, unsigned seed) {
  // Seeding here makes the result independent of draws made earlier in the process, so it may be
  // called before or after the run it is compared with.
  std::srand(seed);
  std::vector<std::string> out;
  // Dividing by 2^31 maps a draw into 0 up to but not including 1. The comparison is strict: a
  // draw of 1073741824 gives exactly 0.5 and falls to the second slot.
  for (int i = 0; i < count; ++i) out.push_back(std::rand() / 2147483648.0 < 0.5 ? "new surface 1" : "new surface 2");
  return out;
}

}  // namespace

TEST_F(SurfaceRandomCmd, PolygonsFollowTheStandardGeneratorAndNewSurfacesAreColoured) {
  // Rows of five at a spacing of 2 leave a gap of 1 between the unit quads, so none touch. Quad 7,
  // for example, starts at (4, 2).
  for (int i = 0; i < 20; ++i) Quad(2.0 * (i % 5), 2.0 * (i / 5));
  ASSERT_EQ(Run(0, 2, 1234), 0);
  EXPECT_EQ(Surfaces(), Reference(20, 1234));
  EXPECT_EQ(Undos(), 0) << "a confirmed panel keeps the assignment";
  const struct {
    const char* name;
    double rgb[3];
  } colours[] = {{"new surface 1", {1, 0, 0}}, {"new surface 2", {0, 1, 0}}};
  // Neither surface existed before the run. Each must have been made with its own slot's colour,
  // red for the first and green for the second, and the components are compared exactly.
  for (const auto& c : colours) {
    const memhost::Surface* s = host.object().FindSurface(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(std::vector<double>(s->baseColor, s->baseColor + 3), std::vector<double>(c.rgb, c.rgb + 3)) << c.name;
  }
}

TEST_F(SurfaceRandomCmd, ObjectsTakeOneSurfaceEach) {
  // Each piece is two joined quads, and the next piece starts 4 further on: piece 1 covers x from
  // 4 to 6, piece 2 starts at 8. The gap keeps the pieces separate.
  for (int piece = 0; piece < 8; ++piece) {
    Quad(4.0 * piece, 0);
    Quad(4.0 * piece + 1, 0, true);
  }
  ASSERT_EQ(Run(1, 2, 99), 0);
  const std::vector<std::string> got = Surfaces();
  // Eight picks, one per piece, for sixteen quads. Drawing per polygon would use up sixteen
  // numbers and shift the later pieces off this sequence.
  const std::vector<std::string> want = Reference(8, 99);
  for (int piece = 0; piece < 8; ++piece) {
    EXPECT_EQ(got[2 * piece], want[piece]) << piece;
    EXPECT_EQ(got[2 * piece + 1], want[piece]) << piece;
  }
}

TEST_F(SurfaceRandomCmd, CountAndSharesStayConsistent) {
  Quad(0, 0);
  // A slot that shows no number reads as -1, which matches no wanted share, so a missing field
  // fails instead of passing for zero.
  const auto shares = [](memhost::XPanel& p) {
    std::vector<double> out;
    for (int k = 0; k < kSurfRndSlots; ++k) out.push_back(p.GetFloat(SurfRndRatioId(k)).value_or(-1));
    return out;
  };
  // Counts are held between 2 and 5, with even shares: 7 becomes 5 slots of 0.2. A typed share is
  // held to at most 1 and the other active slots split the remainder evenly: 0.5 in the first of
  // three leaves 0.25 each. Every want list needs kSurfRndSlots entries, since the loop below
  // reads that many.
  const struct {
    int count;
    int slot;  // -1: no share typed
    double share;
    int wantCount;
    std::vector<double> want;
  } table[] = {
      {7, -1, 0, 5, {0.2, 0.2, 0.2, 0.2, 0.2}},
      {1, -1, 0, 2, {0.5, 0.5, 0, 0, 0}},
      {3, 0, 0.5, 3, {0.5, 0.25, 0.25, 0, 0}},
      {3, 0, 1.0, 3, {1, 0, 0, 0, 0}},
      {3, 1, 1.5, 3, {0, 1, 0, 0, 0}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(testing::Message() << "count " << row.count << " slot " << row.slot << " share " << row.share);
    ASSERT_EQ(Run(0, 2, 1, [&](memhost::XPanel& p) {
                // The count goes in before the share, because the remainder of a typed share is
                // spread over the slots active at that moment.
                p.SetInt(SURFRND_COUNT, row.count);
                if (row.slot >= 0) p.SetFloat(SurfRndRatioId(row.slot), row.share);
                EXPECT_EQ(p.GetInt(SURFRND_COUNT), row.wantCount);
                const std::vector<double> got = shares(p);
                for (int k = 0; k < kSurfRndSlots; ++k) EXPECT_NEAR(got[k], row.want[k], 1e-12) << "slot " << k + 1;
                return 1;
              }),
              0);
    // The option holds the corrected count, not the typed one, once the panel has been confirmed.
    EXPECT_EQ(options.object->i1580, row.wantCount);
  }
}

TEST_F(SurfaceRandomCmd, PopupsListTheSurfacesAndUnusedSlotsDashes) {
  Quad(0, 0);
  host.AddSurface("Brick", 0.5, 0.2, 0.1);
  ASSERT_EQ(Run(0, 2, 1, [](memhost::XPanel& p) {
              // With a count of 2, the first two slots offer the same list and the other three
              // show dashes. The dashed lists keep the full length, so an index means the same
              // position in each pop-up.
              const std::vector<std::string> list = p.Popup(SurfRndSurfId(0));
              EXPECT_EQ(list.front(), "(new surface)");
              EXPECT_NE(std::find(list.begin(), list.end(), "Brick"), list.end());
              EXPECT_EQ(p.Popup(SurfRndSurfId(1)), list);
              for (int k = 2; k < kSurfRndSlots; ++k)
                EXPECT_EQ(p.Popup(SurfRndSurfId(k)), std::vector<std::string>(list.size(), "----")) << k + 1;
              // The slot's colour: its option colour for the new surface, the named surface's otherwise.
              EXPECT_EQ(p.Get3(SurfRndColorId(0)), (std::array<double, 3>{1, 0, 0}));
              // The pop-up's value is a position in its list, so the position of "Brick" is looked
              // up instead of assumed.
              const int brick = int(std::find(list.begin(), list.end(), "Brick") - list.begin());
              p.SetInt(SurfRndSurfId(0), brick);
              EXPECT_EQ(p.Get3(SurfRndColorId(0)), (std::array<double, 3>{0.5, 0.2, 0.1}));
              return 1;
            }),
            0);
}

// The panel assigns on opening, and each change first takes back the assignment before it, so one
// scripted run never stacks two of them. The undo count follows this: 0 on opening, 1 after the
// share, 2 after the surface index, 3 after the cancel.
TEST_F(SurfaceRandomCmd, ChangesTakeBackAndAssignAgain) {
  for (int i = 0; i < 6; ++i) Quad(2.0 * i, 0);
  const std::vector<std::string> old(6, kOld);
  // Slot 1 takes every quad; its surface index 99 lies outside the list: the new surface.
  ASSERT_EQ(Run(0, 2, 1234, [&](memhost::XPanel& p) {
              EXPECT_EQ(Undos(), 0);
              p.SetFloat(SurfRndRatioId(0), 1.0);
              EXPECT_EQ(Undos(), 1);
              EXPECT_EQ(Surfaces(), std::vector<std::string>(6, "new surface 1"));
              p.SetInt(SurfRndSurfId(0), 99);
              EXPECT_EQ(Undos(), 2);
              EXPECT_EQ(Surfaces(), std::vector<std::string>(6, "new surface 1"));
              return 0;
            }),
            0);
  EXPECT_EQ(Undos(), 3) << "the cancel takes the last assignment back";
  EXPECT_EQ(Surfaces(), old);
}

TEST_F(SurfaceRandomCmd, RefusalsTakeBackNothingOfTheUsersWork) {
  for (int i = 0; i < 6; ++i) Quad(2.0 * i, 0);
  ASSERT_EQ(Run(0, 2, 1234), 0);
  const std::vector<std::string> kept = Surfaces();
  // Makes sure the first run really changed something. Otherwise an undo wrongly sent in the
  // second run would leave the same surfaces and go unnoticed.
  ASSERT_NE(kept, std::vector<std::string>(6, kOld));

  host.refuseEdits = true;
  ASSERT_EQ(Run(0, 2, 1234, [](memhost::XPanel& p) {
              // The seed change asks for a new assignment, which the host refuses. Neither this
              // change nor the cancel may send an undo, since the latest undoable work would be
              // the first run's kept result.
              p.SetInt(SURFRND_SEED, 7);
              return 0;
            }),
            0);
  host.refuseEdits = false;
  EXPECT_EQ(Undos(), 0);
  EXPECT_EQ(Surfaces(), kept);

  host.SetLayers(2, {1, 2});
  const size_t edits = host.EditCount();
  host.postScripts.clear();
  // Started directly and not through Run, which would queue a panel script. The command ends with
  // 0, makes no edit and leaves a message.
  EXPECT_EQ(host.RunCommand(module, kServer), 0);
  EXPECT_EQ(host.EditCount(), edits);
  EXPECT_FALSE(host.messages.empty());
}

}  // namespace surface_random_test
