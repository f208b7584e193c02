#include "host/BuildGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/LwGlobal.h"
#include "hostsdk/ids.h"
#include "memhost/Host.h"

namespace build_gate_test {

namespace {

constexpr uint32_t kTagColr = HS_ID('C', 'O', 'L', 'R');

// A scene of two quads, one tagged and selected, and the host's lookup bound for the messages.
class BuildGateTest : public ::testing::Test {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  std::vector<st_GCoreVertex*> pts;
  std::vector<st_GCorePolygon*> pols;

  void SetUp() override {
    old = globalm;
    globalm = &memhost::Host::Global;
    for (int q = 0; q < 2; ++q) {
      std::vector<st_GCoreVertex*> corners;
      for (int k = 0; k < 4; ++k) corners.push_back(host.AddPoint(q * 2 + (k == 1 || k == 2), k >= 2, 0));
      pts.insert(pts.end(), corners.begin(), corners.end());
      pols.push_back(host.AddPolygon(HS_FACE, corners));
    }
    host.SetTag(pols[0], kTagColr, "red");
    host.SelectPolygon(pols[1], true);
    TakeBuildRefusal();
  }
  void TearDown() override {
    globalm = old;
    EXPECT_EQ(host.Failures(), "");
  }
  int Errors(const char* text) const {
    int n = 0;
    for (const memhost::MessageRecord& m : host.messages) n += m.kind == "error" && m.line1 == text;
    return n;
  }
};

// A random build of every kind of write, with one bad coordinate at a random place or none.
// Refused, it leaves the scene as it was; let through, it changes it.
TEST_F(BuildGateTest, RefusedBuildLeavesTheSceneAsItWas) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e16, -1e308, 2 * BUILD_MAX_COORD};
  std::mt19937 rng(171);
  for (int trial = 0; trial < 60; ++trial) {
    const std::string before = host.Dump();
    const bool poison = trial % 3 != 0;
    const int writes = 12;
    const int at = int(rng() % writes);
    const double worst = bad[rng() % std::size(bad)];
    memhost::Edit* edit = host.BeginEdit(0, true);
    st_MeshEditOp* op = &edit->op;
    BuildGate::NewSession();
    {
      BuildGate gate(op);
      std::vector<st_GCoreVertex*> fresh;
      for (int w = 0; w < writes; ++w) {
        double p[3] = {double(rng() % 100), double(rng() % 100), double(rng() % 100)};
        if (poison && w == at) {
          p[rng() % 3] = worst;
          if (rng() % 2)
            op->addPoint(op->state, p);
          else
            op->movePoint(op->state, pts[rng() % pts.size()], p);
          continue;
        }
        switch (rng() % 6) {
          case 0:
          case 1:
            if (st_GCoreVertex* v = op->addPoint(op->state, p)) fresh.push_back(v);
            break;
          case 2:
            op->movePoint(op->state, pts[rng() % pts.size()], p);
            break;
          case 3:
            if (fresh.size() >= 3) {
              st_GCorePolygon* f = op->addFace(op->state, nullptr, 3, fresh.data() + fresh.size() - 3);
              op->setPolygonSurface(op->state, f, "New");
              const float uv[2] = {0.5f, 0.25f};
              op->setPointValueInPolygon(op->state, fresh.back(), f, HS_TXUV, "map", 2, uv);
            }
            op->setPolygonTag(op->state, pols[0], kTagColr, "blue");
            break;
          case 4:
            op->setPolygonSurface(op->state, pols[1], "Other");
            op->selectPolygon(op->state, pols[1], 0);
            break;
          default:
            op->removePolygon(op->state, pols[rng() % pols.size()]);
            break;
        }
      }
    }
    if (poison) {
      // Kept rather than taken back: the gate alone must have undone the build.
      host.CommitEdit(edit);
      EXPECT_EQ(host.Dump(), before) << "trial " << trial;
    } else {
      EXPECT_NE(host.Dump(), before) << "trial " << trial;
      host.RevertEdit(edit);
    }
  }
  EXPECT_GT(Errors(BuildGate::MSG_NON_FINITE), 0);
}

// The same writes in one build, refused by what the kernel noted or by a bad value, each leave the
// scene as it was and tell the user once per run of refusals.
TEST_F(BuildGateTest, EveryRefusalTakesTheBuildBack) {
  struct Case {
    const char* what;
    e_BuildRefusal noted;
    double z;
    const char* message;
  };
  const Case cases[] = {
      {"budget", e_BuildRefusal::Budget, 0, BuildGate::MSG_BUDGET},
      {"memory", e_BuildRefusal::Memory, 0, BuildGate::MSG_MEMORY},
      {"NaN", e_BuildRefusal::None, std::nan(""), BuildGate::MSG_NON_FINITE},
      {"far", e_BuildRefusal::None, 1.5 * BUILD_MAX_COORD, BuildGate::MSG_NON_FINITE},
  };
  for (const Case& c : cases) {
    const std::string before = host.Dump();
    host.messages.clear();
    BuildGate::NewSession();
    for (int build = 0; build < 2; ++build) {
      memhost::Edit* edit = host.BeginEdit(0, true);
      st_MeshEditOp* op = &edit->op;
      {
        BuildGate gate(op);
        double a[3] = {5, 5, 0}, b[3] = {6, 5, c.z};
        st_GCoreVertex* v[3] = {op->addPoint(op->state, a), nullptr, pts[0]};
        op->removePolygon(op->state, pols[0]);
        op->movePoint(op->state, pts[1], a);
        v[1] = op->addPoint(op->state, b);
        if (c.noted != e_BuildRefusal::None) NoteBuildRefusal(c.noted);
        EXPECT_EQ(op->addFace(op->state, nullptr, 3, v), nullptr) << c.what;
      }
      host.CommitEdit(edit);
      EXPECT_EQ(host.Dump(), before) << c.what;
    }
    EXPECT_EQ(Errors(c.message), 1) << c.what;
  }
  EXPECT_EQ(PeekBuildRefusal(), e_BuildRefusal::None);
}

// Every value the build writes into the scene passes the bound: a vertex-map value (a UV, a weight)
// or a placing number of an instance tag that is not finite or lies past it refuses the build, the
// map and the tags left as they were; values within it pass.
TEST_F(BuildGateTest, MapValuesAndPlacingTagsPassTheBound) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const int map = host.AddVMap(HS_TXUV, "uv", 2);
  host.SetValue(pts[0], map, {0.25f, 0.5f});
  struct Case {
    const char* what;
    int write;  // 0 a point value, 1 a value in a polygon, 2 a tag
    std::vector<float> uv;
    uint32_t tag;
    const char* text;
    bool refused;
  };
  constexpr uint32_t kScor = HS_ID('S', 'C', 'O', 'R'), kScot = HS_ID('S', 'C', 'O', 'T');
  const Case cases[] = {
      {"UV infinite", 0, {inf, 0}, 0, nullptr, true},
      {"UV not a number", 0, {0, nan}, 0, nullptr, true},
      {"UV past the bound", 0, {2e15f, 0}, 0, nullptr, true},
      {"UV in a polygon infinite", 1, {0, -inf}, 0, nullptr, true},
      {"UV within the bound", 0, {1e15f, -3}, 0, nullptr, false},
      {"corners not a number", 2, {}, kScor, "0.0 nan 0.0 0.0", true},
      {"corners infinite", 2, {}, kScor, "inf 0 0 0", true},
      {"collision value past the bound", 2, {}, kScot, "1 1e300", true},
      {"corners within the bound", 2, {}, kScor, "0.5 0.25 -1 1e15", false},
      {"a text tag is no number", 2, {}, kTagColr, "nan", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = host.Dump();
    host.messages.clear();
    BuildGate::NewSession();
    memhost::Edit* edit = host.BeginEdit(0, true);
    st_MeshEditOp* op = &edit->op;
    {
      BuildGate gate(op);
      if (c.write == 0) op->setPointValue(op->state, pts[0], HS_TXUV, "uv", 2, c.uv.data());
      if (c.write == 1) op->setPointValueInPolygon(op->state, pts[0], pols[0], HS_TXUV, "uv", 2, c.uv.data());
      if (c.write == 2) op->setPolygonTag(op->state, pols[1], c.tag, c.text);
    }
    host.CommitEdit(edit);
    EXPECT_EQ(host.Dump() == before, c.refused);
    EXPECT_EQ(Errors(BuildGate::MSG_NON_FINITE), c.refused ? 1 : 0);
  }
}

}  // namespace

}  // namespace build_gate_test
