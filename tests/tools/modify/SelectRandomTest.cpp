// Select Random run through the stand-in host with its modal panel scripted: the draws follow
// the random seam, whole pieces in Objects mode, the panel's corrections, and refusals.
#include "tools/modify/SelectRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "hostsdk/globals.h"
#include "math/RandomSeam.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace select_random_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

constexpr const char* kServer = "MENU_KELBO2018_SelectRandom";

int fixed_draws[] = {0, 2147483647, 1073741824};
int fixed_next = 0;
void FixedSeed(unsigned) { fixed_next = 0; }
int FixedDraw() { return fixed_draws[fixed_next++ % 3]; }

class SelectRandomCmd : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  std::vector<st_GCoreVertex*> points;
  std::vector<st_GCorePolygon*> quads;
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    // A first run on the empty layer binds the host, so that the settings below reach HOME.
    host.postScripts.push_back([](memhost::XPanel&) { return 1; });
    ASSERT_EQ(host.RunCommand(module, kServer), 0);
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  // A unit quad from (x, z) on its own points.
  void Quad(double x, double z) {
    std::vector<st_GCoreVertex*> v;
    for (auto [dx, dz] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
      v.push_back(host.AddPoint(x + dx, 0, z + dz));
      points.push_back(v.back());
    }
    quads.push_back(host.AddPolygon(HS_FACE, v));
  }
  // Runs the command with the options' mode, seed and ratio and a panel confirmed as it is.
  int Run(int mode, int seed, double ratio, std::function<int(memhost::XPanel&)> script = nullptr) {
    host.postScripts.push_back(script ? script : [](memhost::XPanel&) { return 1; });
    // The command loads the options from HOME: the settings go there first.
    LoadOptions(options, g_opt);
    OPTIONS* o = options.object;
    if (o) o->i1560 = mode, o->i1556 = seed, o->d1568 = ratio, SaveOptions(options, g_opt);
    return host.RunCommand(module, kServer);
  }
  std::vector<bool> PointsSelected() {
    std::vector<bool> out;
    for (st_GCoreVertex* id : points) out.push_back(host.PointOf(id) && (host.PointOf(id)->flags & 1));
    return out;
  }
  std::vector<bool> QuadsSelected() {
    std::vector<bool> out;
    for (st_GCorePolygon* id : quads) out.push_back(host.PolygonOf(id) && (host.PolygonOf(id)->flags & 1));
    return out;
  }
};

std::vector<bool> Reference(int count, unsigned seed, double ratio) {
  std::srand(seed);
  std::vector<bool> out;
  for (int i = 0; i < count; ++i) out.push_back(ratio > std::rand() / 2147483648.0);
  return out;
}

}  // namespace

TEST_F(SelectRandomCmd, PointsFollowTheStandardGenerator) {
  for (int i = 0; i < 250; ++i) Quad(2.0 * (i % 25), 2.0 * (i / 25));
  const struct {
    double ratio;
    std::vector<bool> want;
  } table[] = {
      {0.1, Reference(1000, 1234, 0.1)},
      {0.0, std::vector<bool>(1000, false)},
      {1.0, std::vector<bool>(1000, true)},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.ratio);
    ASSERT_EQ(Run(0, 1234, row.ratio), 0);
    EXPECT_EQ(PointsSelected(), row.want);
  }
  EXPECT_FALSE(host.commandLog.empty());
  EXPECT_EQ(host.commandLog.back(), "SEL_POINT CLEAR");
}

TEST_F(SelectRandomCmd, ObjectsWholeAndASeamReplaced) {
  for (int i = 0; i < 10; ++i) Quad(3.0 * i, 0);
  ASSERT_EQ(Run(2, 1234, 0.5), 0);
  const std::vector<bool> objects = QuadsSelected();
  EXPECT_EQ(objects, Reference(10, 1234, 0.5));
  EXPECT_EQ(host.commandLog.back(), "SEL_POLYGON CLEAR");

  // Draws 0, max, half, ...: ratio 0.75 takes the first and the third of every three.
  ScopedRandomSeam seam(s_RandomSeam{FixedSeed, FixedDraw});
  ASSERT_EQ(Run(1, 7, 0.75), 0);
  std::vector<bool> want;
  for (int i = 0; i < 10; ++i) want.push_back(i % 3 != 1);
  EXPECT_EQ(QuadsSelected(), want);
}

TEST_F(SelectRandomCmd, ThePanelCorrectsAndSelectsAgain) {
  for (int i = 0; i < 5; ++i) Quad(3.0 * i, 0);
  ASSERT_EQ(Run(1, 1234, 0.0, [](memhost::XPanel& p) {
              p.SetFloat(SELRND_RATIO, 1.5);
              p.SetInt(SELRND_SEED, -5);
              EXPECT_EQ(p.GetFloat(SELRND_RATIO), 1.0);
              EXPECT_EQ(p.GetInt(SELRND_SEED), 0);
              return 0;  // the answer is not used
            }),
            0);
  EXPECT_EQ(options.object->d1568, 1.0);
  EXPECT_EQ(options.object->i1556, 0);
  EXPECT_EQ(QuadsSelected(), std::vector<bool>(5, true)) << "the last selection stays";
}

TEST_F(SelectRandomCmd, RefusalsSelectNothing) {
  for (int i = 0; i < 5; ++i) Quad(3.0 * i, 0);
  host.SelectPolygon(quads[0], true);
  host.refuseEdits = true;
  ASSERT_EQ(Run(1, 1234, 1.0), 0);
  EXPECT_EQ(QuadsSelected(), std::vector<bool>(5, false)) << "cleared, then nothing selected";
  host.refuseEdits = false;

  host.SetLayers(2, {1, 2});
  const size_t edits = host.EditCount();
  host.postScripts.clear();
  EXPECT_EQ(host.RunCommand(module, kServer), 0);
  EXPECT_EQ(host.EditCount(), edits);
  EXPECT_FALSE(host.messages.empty());
}

}  // namespace select_random_test
