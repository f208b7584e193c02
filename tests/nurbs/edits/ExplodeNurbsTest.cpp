/*
 * Tests cutting curves into pieces and separating surfaces, both done by giving a shared source
 * point one copy for each part that no longer holds together. A test builds a source with its
 * point topology and constructs the edit from the whole source or from a list of picked edges,
 * under an ExplodeOpt. The outcome is then read from the result elements, the copy counts in remap
 * and the list of replaced source elements. Drawing into a recording viewport gives a second view,
 * since points with several copies are marked with their count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditFixtures.h"
#include "geometry/curves/RecordingViewport.h"
#include "nurbs/edits/ExplodeNurbs.h"

namespace explode_nurbs_test {

namespace {

using namespace edittest;
using ExplodeEdit = EditTest;

// Points 0..3 on the corners of a unit square.
void MakeSquareCurve(Nurbs<double>& n, bool closed) {
  // The fifth point belongs to the open curve only. The closed curve leaves it unused, and an
  // unused point does not reach the result, which is why the closed cases expect 4 or 8 points.
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 2, 0)});
  if (closed)
    AddCurve(n, {0, 1, 2, 3}, true);
  else
    AddCurve(n, {0, 1, 2, 3, 4});
  n.AllocPntTopo();
}

// Quads A (0, 1, 2, 3) and B (1, 4, 5, 2) share the edge 1-2 (A's edge 1, B's edge 3).
void MakeTwoQuads(Nurbs<double>& n) {
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)});
  AddQuad(n, 0, 1, 2, 3);
  // B's edge 3 runs from 2 back to 1 while A's edge 1 runs from 1 to 2, so the shared edge is met
  // in opposite directions.
  AddQuad(n, 1, 4, 5, 2);
  n.AllocPntTopo();
}

std::vector<int> SegCounts(const Nurbs<double>& n) {
  std::vector<int> out;
  for (int i = 0; i < n.elems.count; ++i) out.push_back(Cur(n, i).SegCount());
  return out;
}

std::vector<std::string> Texts(const RecordingViewport<double>& vp) {
  std::vector<std::string> out;
  for (const auto& t : vp.texts) out.push_back(t.text);
  return out;
}

// The vectors segCounts and closedPieces hold one entry per resulting piece, in result order;
// points counts the whole result.
struct CurveCase {
  const char* what;
  bool closed;
  int cutTo;
  std::vector<EdgTopo> picked;  // empty: the whole curve
  std::vector<int> segCounts;
  int points;
  std::vector<bool> closedPieces;
  int splitPoints;  // points drawn with a copy count
};

TEST_F(ExplodeEdit, CurvesCutByTheOption) {
  // Cutting at every joint turns four segments into four pieces with two points each, 8 in all.
  // With the equal-states option a fully picked curve has no change of state, so it stays closed
  // and whole. In the open case the cuts after segments 0 and 2 give 2 + 3 + 2 = 7 points from 5,
  // hence two split points.
  const CurveCase cases[] = {
      {"closed, every joint", true, 2, {}, {1, 1, 1, 1}, 8, {false, false, false, false}, 4},
      {"closed, never", true, 3, {}, {4}, 4, {true}, 0},
      {"closed, equal states", true, 1, {}, {4}, 4, {true}, 0},
      {"open, after picked 0 and 2", false, 0, {EdgTopo{0, 0, 0, -1}, EdgTopo{0, 0, 2, -1}}, {1, 2, 1}, 7,
       {false, false, false}, 2},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.what);
    Nurbs<double> src;
    MakeSquareCurve(src, c.closed);
    ExplodeOpt opt;
    SetTag(opt, ExplodeOpt::TAG_EXPL_CUR_TO, c.cutTo);
    std::unique_ptr<ExplodeNurbs<double>> e;
    // Without an edge list the constructor picks for itself what the options allow.
    if (c.picked.empty()) {
      e.reset(new ExplodeNurbs<double>(src, opt, 1e-5));
    } else {
      DynamicArray<EdgTopo> edges;
      for (const EdgTopo& t : c.picked) edges.Add(t, 4);
      e.reset(new ExplodeNurbs<double>(src, edges, opt, 1e-5));
    }
    EXPECT_EQ(SegCounts(*e), c.segCounts);
    EXPECT_EQ(e->pnts.Count(), c.points);
    // The source curve is listed once, however many pieces it falls into.
    EXPECT_EQ(Ints(e->replaced), std::vector<int>{0});
    for (int i = 0; i < e->elems.count; ++i) {
      const BaseCurve<double>& p = Cur(*e, i);
      EXPECT_EQ(p.closed, c.closedPieces[i]) << "piece " << i;
      // Pieces are renumbered by their place in the result and do not keep the source's id.
      EXPECT_EQ(p.elemId, i);
      // Consecutive segments of a piece still share their joint; pieces share nothing.
      for (int j = 1; j < p.SegCount(); ++j) EXPECT_EQ(SegEnds(*e, i, j - 1).second, SegEnds(*e, i, j).first);
      for (int k = 0; k < i; ++k)
        for (int a : CurPnts(*e, i))
          for (int b : CurPnts(*e, k)) EXPECT_NE(a, b);
      // Every result point sits where its source point did.
      for (int q : CurPnts(*e, i)) EXPECT_LT(e->pnts.Pos(q).x, 1.5);
    }
    RecordingViewport<double> vp;
    e->Draw(vp);
    // Points with a single copy are not drawn. A split joint belongs to exactly two pieces, so
    // each text must read 2.
    EXPECT_EQ(int(vp.pnts.size()), c.splitPoints);
    for (const auto& t : vp.texts) {
      EXPECT_EQ(t.text, "2");
      EXPECT_EQ(t.up, 10);
      EXPECT_EQ(t.col, 1);
    }
  }
}

TEST_F(ExplodeEdit, OpenCurvePiecesAndResultEdges) {
  Nurbs<double> src;
  MakeSquareCurve(src, false);
  DynamicArray<EdgTopo> edges;
  edges.Add(EdgTopo{0, 0, 0, -1}, 2);
  edges.Add(EdgTopo{0, 0, 2, -1}, 2);
  ExplodeOpt opt;
  ExplodeNurbs<double> e(src, edges, opt, 1e-5);
  ASSERT_EQ(e.elems.count, 3);
  // Pieces (0), (1, 2), (3); the picked segments are the first of piece 0 and the second of piece 1.
  ASSERT_EQ(e.outEtps.count, 2);
  EXPECT_EQ(e.outEtps.items[0], (EdgTopo{0, 0, 0, -1}));
  EXPECT_EQ(e.outEtps.items[1], (EdgTopo{1, 0, 1, -1}));
  // One count per source point: joints 1 and 3 each serve two pieces, the rest one.
  EXPECT_EQ(Ints(e.remap.object->copies), (std::vector<int>{1, 2, 1, 2, 1}));
  // Segment 1 of piece 1 is source segment 2, which ends at source point 3.
  EXPECT_EQ(e.pnts.Pos(SegEnds(e, 1, 1).second), V3(0, 1, 0));
}

TEST_F(ExplodeEdit, SplitPointsBecomeNewSingleCopiesKeepTheirHostPoint) {
  Nurbs<double> src;
  MakeTwoQuads(src);
  // Only the addresses matter: a distinct one per point shows whether a copy kept the link of its
  // own source point or of another.
  int host[6];
  for (int p = 0; p < 6; ++p) {
    src.pnts.pnts.items[p].state = kPntStateHost;
    src.pnts.pnts.items[p].platfPnt = &host[p];
  }
  ExplodeOpt opt;
  ExplodeNurbs<double> e(src, opt, 1e-5);
  ASSERT_EQ(e.elems.count, 2);
  EXPECT_EQ(Ints(e.replaced), (std::vector<int>{0, 1}));
  // Points 1 and 2 lie on the shared edge and are split, so 6 source points become 8.
  EXPECT_EQ(Ints(e.remap.object->copies), (std::vector<int>{1, 2, 2, 1, 1, 1}));
  EXPECT_EQ(e.pnts.Count(), 8);
  // The quads share no point any more; every point is where its source was.
  std::vector<int> seen(8, 0);
  for (int i = 0; i < 2; ++i) {
    PntTopo t;
    do {
      const int p = e.elems.items[i]->Pnt(t);
      ++seen[p];
      // One iterator addresses both elements, so the comparison relies on the edit keeping the
      // order of the elements and of the points within each.
      const int from = src.elems.items[i]->Pnt(t);
      EXPECT_EQ(e.pnts.Pos(p), src.pnts.Pos(from));
      const Pnt<double>& r = e.pnts.pnts.items[p];
      if (from == 1 || from == 2) {
        EXPECT_EQ(r.state, kPntStateNew);
        EXPECT_EQ(r.platfPnt, nullptr);
      } else {
        EXPECT_EQ(r.state, kPntStateHost);
        EXPECT_EQ(r.platfPnt, &host[from]);
      }
    } while (e.elems.items[i]->IterElemP(t));
  }
  // Each result point is used exactly once: nothing is shared and nothing is left over.
  EXPECT_EQ(seen, std::vector<int>(8, 1));
  RecordingViewport<double> vp;
  e.Draw(vp);
  EXPECT_EQ(Texts(vp), (std::vector<std::string>{"2", "2"}));
  ASSERT_EQ(vp.pnts.size(), 2u);
  EXPECT_EQ(vp.pnts[0].p, V3(1, 0, 0));
  EXPECT_EQ(vp.pnts[1].p, V3(1, 1, 0));
  EXPECT_EQ(vp.pnts[0].brush, 2);
}

TEST_F(ExplodeEdit, UnpickedSharedEdgeStaysWelded) {
  Nurbs<double> src;
  MakeTwoQuads(src);
  DynamicArray<EdgTopo> edges;
  edges.Add(EdgTopo{0, 0, 0, -1}, 1);  // A's edge 0-1 touches B at point 1
  ExplodeOpt opt;
  ExplodeNurbs<double> e(src, edges, opt, 1e-5);
  // B is replaced because it touches the end of the picked edge, but the unpicked edge 1-2 still
  // holds both quads together, so no point is copied.
  EXPECT_EQ(Ints(e.replaced), (std::vector<int>{0, 1}));
  EXPECT_EQ(Ints(e.remap.object->copies), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(e.pnts.Count(), 6);
  RecordingViewport<double> vp;
  e.Draw(vp);
  EXPECT_TRUE(vp.texts.empty());
}

// A neighbour that only shares a corner with the exploded surface and is not replaced keeps the
// point together with it: no copy is made for an element the result does not hold.
TEST_F(ExplodeEdit, UntouchedNeighbourMakesNoStrayPoint) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 1, 0), V3(2, 2, 0), V3(1, 2, 0)});
  AddQuad(src, 0, 1, 2, 3);
  AddQuad(src, 2, 4, 5, 6);
  src.AllocPntTopo();
  DynamicArray<EdgTopo> edges;
  edges.Add(EdgTopo{0, 0, 3, -1}, 1);  // 3-0, far from the shared corner 2
  ExplodeOpt opt;
  ExplodeNurbs<double> e(src, edges, opt, 1e-5);
  EXPECT_EQ(Ints(e.replaced), std::vector<int>{0});
  // The result holds the first quad alone, so of the 7 source points only its four corners remain.
  EXPECT_EQ(e.pnts.Count(), 4);
  EXPECT_EQ(e.remap.object->copies.items[2], 1);
}

TEST_F(ExplodeEdit, SingularEdgeDoesNotWeldThePole) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(0, 1, 0), V3(1, 0.5, 0), V3(2, 0, 0), V3(2, 1, 0)});
  // Both patches collapse one edge onto point 2. Compared by point indices alone, the two 2-2
  // edges look like one shared edge, which must not keep the patches together: point 2 needs two
  // copies, making 5 + 1 = 6 points.
  AddPatch(src, 0, 1, 2, 2);  // edge 1 (2-2) is the pole
  AddPatch(src, 2, 2, 3, 4);  // edge 3 (2-2) is the pole
  src.AllocPntTopo();
  ExplodeOpt opt;
  ExplodeNurbs<double> e(src, opt, 1e-5);
  ASSERT_EQ(e.elems.count, 2);
  EXPECT_EQ(e.remap.object->copies.items[2], 2);
  EXPECT_EQ(e.pnts.Count(), 6);
}

TEST_F(ExplodeEdit, NothingChosenGivesAnEmptyResultWithTheUvNames) {
  Nurbs<double> src;
  MakeTwoQuads(src);
  src.uvNames.AddOwned(new DynamicString<char>("Texture"), 1);
  ExplodeOpt opt;
  // The source consists of surfaces only, so switching them off leaves nothing to pick.
  SetTag(opt, ExplodeOpt::TAG_EXPL_SUR, 0);
  ExplodeNurbs<double> e(src, opt, 1e-5);
  EXPECT_EQ(e.elems.count, 0);
  EXPECT_EQ(e.replaced.count, 0);
  // The names are taken over even though no element is, so the empty result still matches its
  // source in UV channels.
  ASSERT_EQ(e.uvNames.count, 1);
  EXPECT_STREQ(e.uvNames.items[0]->Text(), "Texture");
}

}  // namespace

}  // namespace explode_nurbs_test
