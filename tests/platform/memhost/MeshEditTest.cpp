// The mesh-edit operation of the stand-in host: counts and scans by layer selector, ids, tags,
// vertex maps, normals and the transactional journal.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/memhost/Fixture.h"
#include "support/MemoryRoom.h"

namespace mesh_edit_test {

using memhost::Edit;

namespace {

struct Collected {
  std::vector<st_GCoreVertex*> points;
  std::vector<st_GCorePolygon*> polygons;
  std::vector<int> layers;
};

int CollectPoint(void* u, const st_EDPointInfo* i) {
  auto* c = static_cast<Collected*>(u);
  c->points.push_back(i->id);
  c->layers.push_back(i->layer);
  return 0;
}

int CollectPolygon(void* u, const st_EDPolygonInfo* i) {
  static_cast<Collected*>(u)->polygons.push_back(i->id);
  return 0;
}

int StopAtSecond(void* u, st_GCoreVertex*) { return ++*static_cast<int*>(u) == 2 ? 5 : 0; }

}  // namespace

class MeshEdit : public HostFixture {
 protected:
  // Three layers: 1 and 2 foreground (2 primary), 3 background; one point and one triangle
  // polygon per layer, the point of layer 1 selected.
  void Seed() {
    host.SetLayers(3, {1, 2}, {3}, 2);
    for (int l = 0; l < 3; ++l) {
      auto a = host.AddPoint(l, 0, 0, l), b = host.AddPoint(l, 1, 0, l), c = host.AddPoint(l, 0, 1, l);
      pts.push_back(a);
      pols.push_back(host.AddPolygon(HS_FACE, {a, b, c}, "S", l));
    }
    host.SelectPoint(pts[0], true);
    host.SelectPolygon(pols[2], true);
  }
  std::vector<st_GCoreVertex*> pts;
  std::vector<st_GCorePolygon*> pols;
};

TEST_F(MeshEdit, CountsAndScansFollowTheLayerSelector) {
  Seed();
  struct Case {
    int sel;
    int points, selectedPoints, polygons;
    std::vector<int> layers;
  };
  for (auto c : {Case{0, 3, 0, 1, {1}}, Case{1, 6, 1, 2, {0, 1}}, Case{3, 9, 1, 3, {0, 1, 2}},
                 Case{4, 9, 1, 3, {0, 1, 2}}}) {
    InEdit([&](st_MeshEditOp* op) {
      EXPECT_EQ(op->pointCount(op->state, c.sel, HS_COUNT_ALL), c.points) << c.sel;
      EXPECT_EQ(op->pointCount(op->state, c.sel, HS_COUNT_SELECTED), c.selectedPoints) << c.sel;
      EXPECT_EQ(op->polygonCount(op->state, c.sel, HS_COUNT_ALL), c.polygons) << c.sel;
      Collected got;
      // Scans deliver every element of the selector whatever the edit's selection mode.
      EXPECT_EQ(op->scanPoints(op->state, CollectPoint, &got, c.sel), 0);
      EXPECT_EQ(int(got.points.size()), c.points);
      std::vector<int> layers = got.layers;
      layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
      EXPECT_EQ(layers, c.layers) << c.sel;
      EXPECT_TRUE(std::is_sorted(got.points.begin(), got.points.end())) << "id order is creation order";
      EXPECT_EQ(op->scanPolygons(op->state, CollectPolygon, &got, c.sel), 0);
      EXPECT_EQ(int(got.polygons.size()), c.polygons) << c.sel;
    });
  }
  // An unknown selector delivers nothing and is recorded as misuse.
  InEdit([&](st_MeshEditOp* op) { EXPECT_EQ(op->pointCount(op->state, 2, 0), 0); });
  EXPECT_TRUE(host.HasNote("unknown layer selector 2"));
  host.notes.clear();
}

TEST_F(MeshEdit, ScanStopsOnANonZeroAnswerAndReturnsIt) {
  Seed();
  int calls = 0;
  InEdit([&](st_MeshEditOp* op) {
    EXPECT_EQ(op->scanPointIds(op->state, StopAtSecond, &calls, HS_LAYER_ALL), HS_EDERR_STOPSCAN);
  });
  EXPECT_EQ(calls, 2);
}

// Each scan call counts once, whatever it delivers; counts and information queries do not.
TEST_F(MeshEdit, ScanCounterCountsScanCalls) {
  Seed();
  int calls = 0;
  Collected got;
  InEdit([&](st_MeshEditOp* op) {
    op->pointCount(op->state, 0, HS_COUNT_ALL);
    op->pointInfo(op->state, pts[1]);
    EXPECT_EQ(host.scanCount, 0);
    op->scanPoints(op->state, CollectPoint, &got, 0);
    op->scanPolygons(op->state, CollectPolygon, &got, 4);
    op->scanPointIds(op->state, StopAtSecond, &calls, HS_LAYER_ALL);
    op->scanPolygonIds(op->state, nullptr, nullptr, 0);
  });
  EXPECT_EQ(host.scanCount, 3);
}

TEST_F(MeshEdit, IdsAreSerialAndARemovedElementAnswersUntilItsEditEnds) {
  Seed();
  st_GCoreVertex* added = nullptr;
  InEdit([&](st_MeshEditOp* op) {
    double p[3] = {5, 5, 5};
    added = op->addPoint(op->state, p);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(added) % 16, 0u);
    EXPECT_GT(added, pts.back());
    EXPECT_TRUE(op->removePolygon(op->state, pols[1]));
    // Within the edit it still answers, and is no longer counted.
    ASSERT_NE(op->polygonInfo(op->state, pols[1]), nullptr);
    EXPECT_EQ(op->polygonCount(op->state, HS_LAYER_PRIMARY, 0), 0);
  });
  InEdit([&](st_MeshEditOp* op) {
    EXPECT_EQ(op->polygonInfo(op->state, pols[1]), nullptr);
    EXPECT_NE(op->pointInfo(op->state, added), nullptr);
  });
  // A taken-back edit kills its additions for good and brings removals back with their ids.
  st_GCoreVertex* gone = nullptr;
  InEdit(
      [&](st_MeshEditOp* op) {
        double p[3] = {1, 2, 3};
        gone = op->addPoint(op->state, p);
        op->removePolygon(op->state, pols[0]);
      },
      1);
  InEdit([&](st_MeshEditOp* op) {
    EXPECT_EQ(op->pointInfo(op->state, gone), nullptr);
    ASSERT_NE(op->polygonInfo(op->state, pols[0]), nullptr);
    EXPECT_EQ(op->polygonInfo(op->state, pols[0])->id, pols[0]);
    // A polygon on an id that died in an earlier edit is misuse and refused.
    EXPECT_EQ(op->addFace(op->state, nullptr, 1, &gone), nullptr);
  });
  EXPECT_TRUE(host.HasNote("dead or unknown point id"));
  host.notes.clear();
}

// Within its edit a removed polygon still answers its tags and normal and serves as a template,
// and a removed point its information; keeping the edit then drops the polygon only.
TEST_F(MeshEdit, RemovedElementsAnswerUntilTheirEditEnds) {
  Seed();
  const uint32_t colr = HS_ID('C', 'O', 'L', 'R');
  InEdit([&](st_MeshEditOp* op) { op->setPolygonTag(op->state, pols[1], colr, "Red"); });
  std::vector<st_GCoreVertex*> tri;
  st_GCorePolygon* copy = nullptr;
  InEdit([&](st_MeshEditOp* op) {
    const st_EDPolygonInfo* info = op->polygonInfo(op->state, pols[1]);
    tri.assign(info->points, info->points + info->numPnts);
    EXPECT_TRUE(op->removePolygon(op->state, pols[1]));
    EXPECT_TRUE(op->removePoint(op->state, tri[0]));
    ASSERT_NE(op->pointInfo(op->state, tri[0]), nullptr);
    EXPECT_EQ(op->pointInfo(op->state, tri[0])->id, tri[0]);
    ASSERT_NE(op->polygonTag(op->state, pols[1], colr), nullptr);
    EXPECT_STREQ(op->polygonTag(op->state, pols[1], colr), "Red");
    double n[3] = {0, 0, 0};
    EXPECT_EQ(op->polygonNormal(op->state, pols[1], n), 1);
    EXPECT_NEAR(n[0], 1, 1e-12);  // (1, 0, 0): the corners turn about +x
    copy = op->addTypedPolygon(op->state, HS_CUR2, pols[1], nullptr, 3, tri.data());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(op->polygonInfo(op->state, copy)->surface, "S");
  });
  InEdit([&](st_MeshEditOp* op) {
    EXPECT_EQ(op->polygonInfo(op->state, pols[1]), nullptr);
    EXPECT_EQ(op->polygonTag(op->state, pols[1], colr), nullptr);
    EXPECT_NE(op->pointInfo(op->state, tri[0]), nullptr) << "the copy still uses it";
    EXPECT_NE(op->polygonInfo(op->state, copy), nullptr);
  });
}

TEST_F(MeshEdit, RemovedPointsGoOnlyWhenNoPolygonUsesThemAtTheEnd) {
  Seed();
  std::vector<st_GCoreVertex*> tri;
  InEdit([&](st_MeshEditOp* op) {
    const st_EDPolygonInfo* info = op->polygonInfo(op->state, pols[1]);
    tri.assign(info->points, info->points + info->numPnts);
    // Remove corners, then write over them: the polygon keeps them.
    for (auto* v : tri) op->removePoint(op->state, v);
    double p[3] = {9, 9, 9};
    EXPECT_TRUE(op->movePoint(op->state, tri[0], p));
    st_GCorePolygon* again = op->addFace(op->state, nullptr, 3, tri.data());
    EXPECT_NE(again, nullptr);
    op->removePolygon(op->state, pols[1]);
  });
  ASSERT_NE(host.PointOf(tri[0]), nullptr);
  EXPECT_EQ(host.PointOf(tri[0])->pos[0], 9);
  InEdit([&](st_MeshEditOp* op) {
    for (auto* p : host.LivePolygons(1)) op->removePolygon(op->state, p->id);
    for (auto* v : tri) op->removePoint(op->state, v);
  });
  EXPECT_EQ(host.PointOf(tri[1]), nullptr);
  EXPECT_TRUE(host.LivePolygons(1).empty());
}

// Edits taken back leave elements that no undo can revive; the store drops them once they
// outnumber the rest, and nothing else may notice: ids, id order, undo and the misuse checks.
TEST_F(MeshEdit, ElementsTakenBackLeaveTheStoreUnnoticed) {
  Seed();
  const std::string seeded = host.Dump();
  std::vector<st_GCoreVertex*> quad;
  st_GCorePolygon* face = nullptr;
  InEdit([&](st_MeshEditOp* op) {
    for (int k = 0; k < 4; ++k) {
      double p[3] = {double(k & 1), double(k >> 1), 5};
      quad.push_back(op->addPoint(op->state, p));
    }
    face = op->addFace(op->state, nullptr, 4, quad.data());
    op->removePolygon(op->state, pols[1]);
  });
  const std::string kept = host.Dump();
  st_GCoreVertex* taken = nullptr;
  // Enough rounds for many pages of lookup room, which go with the elements taken back.
  for (int round = 0; round < 1500; ++round)
    InEdit(
        [&](st_MeshEditOp* op) {
          std::vector<st_GCoreVertex*> ids;
          for (int k = 0; k < 10; ++k) {
            double p[3] = {double(round), double(k), 0};
            ids.push_back(op->addPoint(op->state, p));
          }
          op->addFace(op->state, nullptr, 10, ids.data());
          op->removePolygon(op->state, face);
          double q[3] = {1, 1, 1};
          op->movePoint(op->state, quad[0], q);
          taken = ids[0];
        },
        1);
  EXPECT_EQ(host.Dump(), kept);
  EXPECT_LT(host.object().points.size(), size_t(1000)) << "the taken-back points were dropped";
  EXPECT_LE(host.object().LookupPages(), 3u) << "the lookup room of the dropped elements went with them";
  Collected c;
  InEdit([&](st_MeshEditOp* op) {
    op->scanPoints(op->state, CollectPoint, &c, HS_LAYER_ALL);
    op->scanPolygons(op->state, CollectPolygon, &c, HS_LAYER_ALL);
    EXPECT_EQ(op->pointInfo(op->state, taken), nullptr);
    double p[3] = {0, 0, 0};
    st_GCoreVertex* fresh = op->addPoint(op->state, p);
    EXPECT_GT(reinterpret_cast<uintptr_t>(fresh), reinterpret_cast<uintptr_t>(taken)) << "ids are never reused";
    op->removePoint(op->state, fresh);
  });
  EXPECT_TRUE(std::is_sorted(c.points.begin(), c.points.end()));
  EXPECT_TRUE(std::is_sorted(c.polygons.begin(), c.polygons.end()));
  EXPECT_EQ(c.points.size(), 13u);
  EXPECT_EQ(c.polygons.size(), 3u);
  // The face removed and brought back by UNDO uses its corners again: removing one keeps it.
  InEdit([&](st_MeshEditOp* op) { op->removePolygon(op->state, face); });
  EXPECT_EQ(host.Evaluate("UNDO"), 0);
  InEdit([&](st_MeshEditOp* op) { op->removePoint(op->state, quad[2]); });
  EXPECT_NE(host.PointOf(quad[2]), nullptr);
  EXPECT_TRUE(host.HasNote("a removed point stays"));
  EXPECT_EQ(host.Evaluate("UNDO"), 0);
  EXPECT_EQ(host.Evaluate("UNDO"), 0) << "the scan's edit";
  EXPECT_EQ(host.Dump(), kept);
  EXPECT_EQ(host.Evaluate("UNDO"), 0);
  EXPECT_EQ(host.Dump(), seeded);
  // A point of an edit taken back is dead for a writer, dropped from the store or not.
  InEdit([&](st_MeshEditOp* op) {
    double p[3] = {0, 0, 0};
    EXPECT_EQ(op->movePoint(op->state, taken, p), 0);
  });
  EXPECT_TRUE(host.HasNote("dead or unknown point id passed to movePoint"));
  expectClean = false;
}

// Kept edits between edits taken back, over more serials than a page of lookup room serves: once
// the dead ones are swept out, every kept element is still found by its id, with its values.
TEST_F(MeshEdit, ElementsKeptAmongSweptOnesAreFoundByTheirIds) {
  struct Kept {
    st_GCoreVertex* point;
    double x;
    st_GCorePolygon* face;
    st_GCoreVertex* corner;
  };
  std::vector<Kept> kept;
  size_t made = 0;
  for (int round = 0; round < 600; ++round) {
    const bool keep = round % 3 == 1;
    InEdit(
        [&](st_MeshEditOp* op) {
          std::vector<st_GCoreVertex*> ids;
          for (int k = 0; k < 7 + round % 5; ++k) {
            double p[3] = {double(round), double(k), 0};
            ids.push_back(op->addPoint(op->state, p));
          }
          made += ids.size();
          const float uv[2] = {float(round), 1};
          op->setPointValue(op->state, ids.back(), HS_TXUV, "uv", 2, uv);
          st_GCorePolygon* face = op->addFace(op->state, nullptr, 3, ids.data() + round % 4);
          if (keep) kept.push_back({ids.back(), double(round), face, ids[size_t(round % 4)]});
        },
        keep ? 0 : 1);
  }
  ASSERT_LT(host.object().points.size(), made * 3 / 4) << "the points taken back were swept out";
  InEdit([&](st_MeshEditOp* op) {
    ASSERT_NE(op->selectVMap(op->state, HS_TXUV, "uv"), nullptr);
    for (const Kept& k : kept) {
      const st_EDPointInfo* p = op->pointInfo(op->state, k.point);
      ASSERT_NE(p, nullptr) << k.x;
      EXPECT_EQ(p->id, k.point);
      EXPECT_EQ(p->pos[0], k.x);
      float uv[2] = {0, 0};
      EXPECT_TRUE(op->pointValue(op->state, k.point, uv));
      EXPECT_EQ(uv[0], float(k.x));
      const st_EDPolygonInfo* f = op->polygonInfo(op->state, k.face);
      ASSERT_NE(f, nullptr) << k.x;
      EXPECT_EQ(f->id, k.face);
      EXPECT_EQ(f->points[0], k.corner);
    }
  });
}

TEST_F(MeshEdit, UndoRevertsTheLastKeptEdit) {
  Seed();
  std::string before = host.Dump();
  InEdit([&](st_MeshEditOp* op) {
    double p[3] = {7, 7, 7};
    op->movePoint(op->state, pts[1], p);
    op->setPolygonTag(op->state, pols[1], HS_ID('C', 'O', 'L', 'R'), "Red");
    op->setPolygonSurface(op->state, pols[1], "Fresh");
    op->selectPolygon(op->state, pols[1], 1);
    float uv[2] = {1, 2};
    op->setPointValue(op->state, pts[1], HS_TXUV, "uv", 2, uv);
    op->removePolygon(op->state, pols[0]);
  });
  EXPECT_NE(host.Dump(), before);
  EXPECT_EQ(host.Evaluate("UNDO"), 0);
  EXPECT_EQ(host.Dump(), before);
  EXPECT_EQ(host.Evaluate("UNDO"), 1) << "nothing left to undo";
}

// Elements made one after another are one undo step whose later changes go unrecorded, and
// polygons with equal tags share one list: taking back or undoing must still restore exactly
// what was, and a change to one polygon's tags must leave the others'.
TEST_F(MeshEdit, MadeElementsAndSharedTagsUndoExactly) {
  Seed();
  const uint32_t colr = HS_ID('C', 'O', 'L', 'R');
  InEdit([&](st_MeshEditOp* op) {
    op->setPolygonTag(op->state, pols[0], colr, "Red");
    op->setPolygonTag(op->state, pols[1], colr, "Red");
  });
  const std::string before = host.Dump();
  for (int error : {1, 0}) {
    InEdit(
        [&](st_MeshEditOp* op) {
          double q[3] = {5, 5, 5};
          st_GCoreVertex* v[3] = {op->addPoint(op->state, q), op->addPoint(op->state, q), pts[1]};
          st_GCorePolygon* made = op->addTypedPolygon(op->state, HS_FACE, pols[0], nullptr, 3, v);
          op->setPolygonTag(op->state, made, colr, "Blue");
          op->selectPolygon(op->state, made, 1);
          q[0] = 6;
          op->movePoint(op->state, v[0], q);
          // Changes between made elements: to an older polygon and to one made earlier here.
          op->setPolygonTag(op->state, pols[1], colr, "Green");
          op->addPoint(op->state, q);
          op->setPolygonTag(op->state, made, colr, nullptr);
          op->movePoint(op->state, pts[1], q);
        },
        error);
    EXPECT_EQ(host.PolygonOf(pols[0])->tags.at(colr), "Red") << "a shared list stays when another polygon changes";
    if (error == 0) EXPECT_EQ(host.Evaluate("UNDO"), 0);
    EXPECT_EQ(host.Dump(), before) << error;
  }
  EXPECT_EQ(host.Failures(), "");
}

TEST_F(MeshEdit, TagsAreTextsWithEmptyDistinctFromAbsent) {
  Seed();
  const uint32_t colr = HS_ID('C', 'O', 'L', 'R');
  InEdit([&](st_MeshEditOp* op) {
    EXPECT_EQ(op->polygonTag(op->state, pols[1], colr), nullptr);
    op->setPolygonTag(op->state, pols[1], colr, "");
    ASSERT_NE(op->polygonTag(op->state, pols[1], colr), nullptr);
    EXPECT_STREQ(op->polygonTag(op->state, pols[1], colr), "");
    op->setPolygonTag(op->state, pols[1], colr, nullptr);
    EXPECT_EQ(op->polygonTag(op->state, pols[1], colr), nullptr);
    const uint32_t wn = 0x574E0000;
    op->setPolygonTag(op->state, pols[1], wn | 0, "ab");
    op->setPolygonTag(op->state, pols[1], wn | 1, "cd");
    op->setPolygonTag(op->state, pols[1], wn | 3, "zz");
  });
  EXPECT_EQ(host.Chain(pols[1], 0x574E0000), "abcd") << "a chain ends at its first gap";
  // Over 255 characters: stored, and recorded as a failure of the writer.
  std::string longText(256, 'x');
  InEdit([&](st_MeshEditOp* op) { op->setPolygonTag(op->state, pols[1], colr, longText.c_str()); });
  EXPECT_EQ(host.PolygonOf(pols[1])->tags.at(colr), longText);
  EXPECT_TRUE(host.HasNote("long tag COLR"));
  host.notes.clear();
}

// Polygons given their tags one at a time find lists made before through the changes the host
// remembers: whatever it remembers or forgets, each polygon must end with exactly its own texts,
// including texts one of which starts another and a change back to a list's earlier text.
TEST_F(MeshEdit, TagsGivenOneAtATimeEndAsWritten) {
  Seed();
  const uint32_t colr = HS_ID('C', 'O', 'L', 'R'), part = HS_ID('P', 'A', 'R', 'T');
  std::vector<st_GCorePolygon*> made;
  std::vector<std::pair<std::string, std::string>> want;
  InEdit([&](st_MeshEditOp* op) {
    for (int i = 0; i < 300; ++i) {
      st_GCorePolygon* p = op->addFace(op->state, nullptr, 3, pts.data());
      // Cycles longer than what is remembered, and texts that start others ("7" and "70").
      const std::string c = std::to_string(i % 97), t = i % 3 == 0 ? "R" : "Red";
      op->setPolygonTag(op->state, p, colr, c.c_str());
      op->setPolygonTag(op->state, p, part, t.c_str());
      if (i % 5 == 0) op->setPolygonTag(op->state, p, colr, "x");
      if (i % 10 == 0) op->setPolygonTag(op->state, p, colr, c.c_str());
      made.push_back(p);
      want.emplace_back(i % 5 == 0 && i % 10 != 0 ? "x" : c, t);
    }
  });
  for (size_t i = 0; i < made.size(); ++i) {
    const memhost::Polygon* p = host.PolygonOf(made[i]);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->tags.size(), 2u) << i;
    EXPECT_EQ(p->tags.at(colr), want[i].first) << i;
    EXPECT_EQ(p->tags.at(part), want[i].second) << i;
  }
  EXPECT_EQ(host.Failures(), "");
}

// A long tag chain, written a piece at a time, changes its polygon's own list in place: the
// lists copied stay a few, not one per piece (which made a long polyline quadratic), and the
// pieces read back, also after a change and an erase in the middle.
TEST_F(MeshEdit, ALongTagChainIsWrittenInPlace) {
  Seed();
  constexpr uint32_t kChain = HS_ID('W', 'K', 0, 0);
  constexpr int kPieces = 5000;
  const size_t copiedBefore = memhost::Tags::CopiedItems();
  st_GCorePolygon* p = nullptr;
  InEdit([&](st_MeshEditOp* op) {
    p = op->addFace(op->state, nullptr, 3, pts.data());
    for (int i = 0; i < kPieces; ++i) op->setPolygonTag(op->state, p, kChain | uint32_t(i), std::to_string(i).c_str());
    op->setPolygonTag(op->state, p, kChain | 7u, "seven");
    op->setPolygonTag(op->state, p, kChain | 8u, nullptr);
  });
  EXPECT_LT(memhost::Tags::CopiedItems() - copiedBefore, size_t(20 * kPieces));
  const memhost::Polygon* q = host.PolygonOf(p);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->tags.size(), size_t(kPieces - 1));
  EXPECT_EQ(q->tags.at(kChain | 7u), "seven");
  EXPECT_EQ(q->tags.count(kChain | 8u), 0u);
  EXPECT_EQ(q->tags.at(kChain | uint32_t(kPieces - 1)), std::to_string(kPieces - 1));
  // A second polygon given the same pieces shares nothing it should not: its own list ends the same.
  st_GCorePolygon* r = nullptr;
  InEdit([&](st_MeshEditOp* op) {
    r = op->addFace(op->state, nullptr, 3, pts.data());
    for (int i = 0; i < 20; ++i) op->setPolygonTag(op->state, r, kChain | uint32_t(i), std::to_string(i).c_str());
  });
  EXPECT_EQ(host.PolygonOf(r)->tags.at(kChain | 7u), "7");
  EXPECT_EQ(host.PolygonOf(p)->tags.at(kChain | 7u), "seven");
}

TEST_F(MeshEdit, VertexMapValuesPerPointAndPerPolygon) {
  Seed();
  InEdit([&](st_MeshEditOp* op) {
    EXPECT_EQ(op->selectVMap(op->state, HS_TXUV, "uv"), nullptr);
    float own[2] = {0.25f, 0.75f}, inPol[2] = {0.5f, 0.5f};
    op->setPointValue(op->state, pts[1], HS_TXUV, "uv", 2, own);
    op->setPointValueInPolygon(op->state, pts[1], pols[1], HS_TXUV, "uv", 2, inPol);
    EXPECT_NE(op->selectVMap(op->state, HS_TXUV, "uv"), nullptr);
    float v[2] = {0, 0};
    EXPECT_TRUE(op->pointValue(op->state, pts[1], v));
    EXPECT_EQ(v[1], 0.75f);
    EXPECT_TRUE(op->pointValueInPolygon(op->state, pts[1], pols[1], v));
    EXPECT_EQ(v[0], 0.5f);
    EXPECT_FALSE(op->pointValueInPolygon(op->state, pts[1], pols[0], v));
    EXPECT_TRUE(op->pointValueInPolygon(op->state, pts[1], nullptr, v)) << "no polygon: own value";
    EXPECT_EQ(v[0], 0.25f);
    EXPECT_FALSE(op->pointValue(op->state, pts[0], v));
  });
}

TEST_F(MeshEdit, PolygonNormalIsTheRightHandedNewellNormal) {
  struct Case {
    std::vector<std::array<double, 3>> pts;
    int ok;
    std::array<double, 3> n;
  };
  std::vector<Case> cases = {
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1, {0, 0, 1}},
      {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 1, {0, 0, -1}},
      // Concave L shape: still the enclosed area's side.
      {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, 1, {0, 0, 1}},
      {{{0, 0, 0}, {1, 0, 0}}, 0, {0, 0, 0}},
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, {0, 0, 0}},
  };
  for (auto& c : cases) {
    std::vector<st_GCoreVertex*> ids;
    for (auto& p : c.pts) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
    auto pol = host.AddPolygon(HS_FACE, ids);
    InEdit([&](st_MeshEditOp* op) {
      double n[3] = {5, 5, 5};
      EXPECT_EQ(op->polygonNormal(op->state, pol, n), c.ok);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], c.n[i], 1e-12) << c.pts.size();
    });
  }
}

TEST_F(MeshEdit, FacesWithoutSurfaceTakeTheCurrentOneAndTemplatesGiveTheirs) {
  Seed();
  std::snprintf(host.surfaceBuf, sizeof host.surfaceBuf, "%s", "Current");
  InEdit([&](st_MeshEditOp* op) {
    auto a = op->addFace(op->state, nullptr, 3, pts.data());
    auto b = op->addTypedPolygon(op->state, HS_CUR2, pols[1], nullptr, 3, pts.data());
    auto c = op->addTypedPolygon(op->state, HS_CUR2, pols[1], "Nurbs Curve", 3, pts.data());
    op->setPolygonTag(op->state, pols[1], HS_ID('C', 'O', 'L', 'R'), "Red");
    EXPECT_STREQ(op->polygonInfo(op->state, a)->surface, "Current");
    EXPECT_STREQ(op->polygonInfo(op->state, b)->surface, "S");
    EXPECT_EQ(op->polygonInfo(op->state, b)->surface, op->polygonInfo(op->state, pols[1])->surface)
        << "one text per surface";
    EXPECT_STREQ(op->polygonInfo(op->state, c)->surface, "Nurbs Curve");
    EXPECT_EQ(op->polygonTag(op->state, b, HS_ID('C', 'O', 'L', 'R')), nullptr) << "no tags from a template";
  });
}

TEST_F(MeshEdit, CallsThroughAFinishedEditAreMisuse) {
  Edit* e = host.BeginEdit(0, false);
  st_MeshEditOp op = e->op;
  op.done(op.state, 0, 0);
  double p[3] = {0, 0, 0};
  EXPECT_EQ(op.addPoint(op.state, p), nullptr);
  EXPECT_TRUE(host.HasNote("finished edit"));
  host.notes.clear();
}

// Where the memory runs out an add answers no element, as a host reports it: the points made
// before it are all counted, and taking the edit back leaves the scene as it was.
TEST_F(MeshEdit, AnAddWhereMemoryRunsOutAnswersNoElement) {
  Seed();
  const std::string before = host.Dump();
  bool crashed = false;
  EXPECT_TRUE(RunWithMemoryRoom(size_t(64) << 20, [&] {
    Edit* e = host.BeginEdit(0, false);
    const double at[3] = {1, 2, 3};
    const int seeded = e->op.pointCount(e->op.state, HS_LAYER_ALL, 0);
    constexpr int kMost = 1 << 26;  // far past what 64 MB holds
    int made = 0;
    while (made < kMost && e->op.addPoint(e->op.state, at)) ++made;
    const bool counted = made < kMost && e->op.pointCount(e->op.state, HS_LAYER_ALL, 0) == seeded + made;
    host.RevertEdit(e);
    return counted && host.Dump() == before;
  }, crashed));
  EXPECT_FALSE(crashed);
}

}  // namespace mesh_edit_test
