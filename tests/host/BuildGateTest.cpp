#include "host/BuildGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
  // The edit of one case's build, in a new session with no messages; before is the scene as it was.
  memhost::Edit* BeginBuild(std::string& before) {
    before = host.Dump();
    host.messages.clear();
    BuildGate::NewSession();
    return host.BeginEdit(0, true);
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

// The host's slots with room for a few more adds, after which its memory has run out: an add then
// gives no element, as a host reports it.
struct RunningOutHost {
  static inline st_MeshEditOp real{};
  static inline int room = 0;
  static st_GCoreVertex* AddPoint(st_EDStateRef s, const double pos[3]) {
    return room-- > 0 ? real.addPoint(s, pos) : nullptr;
  }
  static st_GCorePolygon* AddFace(st_EDStateRef s, const char* surface, int n, st_GCoreVertex* const* pts) {
    return room-- > 0 ? real.addFace(s, surface, n, pts) : nullptr;
  }
};

// An add the host cannot make, a point's or a polygon's, takes the whole build back with the
// memory message, told once.
TEST_F(BuildGateTest, AnAddTheHostCannotMakeTakesTheBuildBack) {
  const struct {
    const char* what;
    int room;
  } cases[] = {{"the second point", 1}, {"the face", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string before;
    memhost::Edit* edit = BeginBuild(before);
    st_MeshEditOp* op = &edit->op;
    RunningOutHost::real = *op;
    RunningOutHost::room = c.room;
    op->addPoint = RunningOutHost::AddPoint;
    op->addFace = RunningOutHost::AddFace;
    {
      BuildGate gate(op);
      double a[3] = {5, 5, 0}, b[3] = {6, 5, 0};
      op->movePoint(op->state, pts[1], a);
      st_GCoreVertex* v[3] = {op->addPoint(op->state, a), op->addPoint(op->state, b), pts[0]};
      EXPECT_EQ(op->addFace(op->state, nullptr, 3, v), nullptr);
    }
    host.CommitEdit(edit);
    EXPECT_EQ(host.Dump(), before);
    EXPECT_EQ(Errors(BuildGate::MSG_MEMORY), 1);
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
    std::string before;
    memhost::Edit* edit = BeginBuild(before);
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

// A host whose ids come in any order and any distance apart, and which records what the gate
// calls: the gate must take back exactly what the build added, the last first, and restore the
// tags of no polygon the build made itself, however many it made.
struct ScatteredHost {
  static inline std::vector<uintptr_t> ids;
  static inline size_t next = 0;
  static inline std::vector<uintptr_t> removed;
  static inline int restored = 0;
  static void* Next() { return reinterpret_cast<void*>(ids[next++]); }
  static st_GCoreVertex* AddPoint(st_EDStateRef, const double[3]) { return static_cast<st_GCoreVertex*>(Next()); }
  static st_GCorePolygon* AddFace(st_EDStateRef, const char*, int, st_GCoreVertex* const*) {
    return static_cast<st_GCorePolygon*>(Next());
  }
  static const char* Tag(st_EDStateRef, st_GCorePolygon*, uint32_t) { return "old"; }
  static int SetTag(st_EDStateRef, st_GCorePolygon*, uint32_t, const char* text) {
    restored += text && std::string(text) == "old";
    return 1;
  }
  static int RemovePoint(st_EDStateRef, st_GCoreVertex* id) {
    removed.push_back(reinterpret_cast<uintptr_t>(id));
    return 1;
  }
  static int RemovePolygon(st_EDStateRef, st_GCorePolygon* id) {
    removed.push_back(reinterpret_cast<uintptr_t>(id));
    return 1;
  }
};

TEST(BuildGate, TakesBackWhatItAddedInAnyIdOrder) {
  struct Case {
    const char* what;
    uintptr_t first, step;
    bool scatter;
  };
  const Case cases[] = {
      {"rising, close", 16, 16, false},
      {"rising, far apart", 64, uintptr_t(1) << 40, false},
      {"scattered", 1u << 20, 48, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = 300;  // several stretches of the record and a part of one
    ScatteredHost::ids.clear();
    for (int i = 0; i < n; ++i) ScatteredHost::ids.push_back(c.first + uintptr_t(i) * c.step);
    if (c.scatter) std::shuffle(ScatteredHost::ids.begin(), ScatteredHost::ids.end(), std::mt19937(7));
    ScatteredHost::next = 0;
    ScatteredHost::removed.clear();
    ScatteredHost::restored = 0;
    st_MeshEditOp op{};
    op.state = reinterpret_cast<st_EDStateRef>(uintptr_t(8));
    op.addPoint = ScatteredHost::AddPoint;
    op.addFace = ScatteredHost::AddFace;
    op.polygonTag = ScatteredHost::Tag;
    op.setPolygonTag = ScatteredHost::SetTag;
    op.removePoint = ScatteredHost::RemovePoint;
    op.removePolygon = ScatteredHost::RemovePolygon;
    std::vector<uintptr_t> points, polygons;
    BuildGate::NewSession();
    {
      BuildGate gate(&op);
      const double p[3] = {0, 0, 0};
      for (int i = 0; i < n; ++i) {
        if (i % 3 == 2) {
          polygons.push_back(reinterpret_cast<uintptr_t>(op.addFace(op.state, nullptr, 0, nullptr)));
        } else {
          points.push_back(reinterpret_cast<uintptr_t>(op.addPoint(op.state, p)));
        }
      }
      // Each polygon the build made, the first ones long before the last, and one it did not.
      for (uintptr_t id : polygons) op.setPolygonTag(op.state, reinterpret_cast<st_GCorePolygon*>(id), kTagColr, "new");
      op.setPolygonTag(op.state, reinterpret_cast<st_GCorePolygon*>(c.first + 3), kTagColr, "new");
      NoteBuildRefusal(e_BuildRefusal::Budget);
    }
    std::vector<uintptr_t> want(polygons.rbegin(), polygons.rend());
    want.insert(want.end(), points.rbegin(), points.rend());
    EXPECT_EQ(ScatteredHost::removed, want);
    EXPECT_EQ(ScatteredHost::restored, 1) << "only the polygon the build did not make gets its tag back";
  }
  EXPECT_EQ(PeekBuildRefusal(), e_BuildRefusal::None);
}

}  // namespace

}  // namespace build_gate_test
