/*
 * Tests joining curves in stages: intersecting, merging points and chaining curves, each fed by
 * the one before. JoinNurbs holds the stages as inter, merge and join, and a stage that does not
 * run is null. OutNurbs gives the result of the last stage that ran, or the source itself when
 * none did, and first refers to the earliest one. The tolerance comes from the JoinOpt options. A
 * final test looks at the chaining edit, JoinEtpNurbs, on its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EditFixtures.h"
#include "cells/VaultObj.h"
#include "geometry/curves/RecordingViewport.h"
#include "nurbs/edits/JoinNurbs.h"

namespace join_nurbs_test {

namespace {

using namespace edittest;
using JoinChainEdit = EditTest;
using JoinEdit = EditTest;

// Four lines with points of their own whose ends touch at the corners of a unit square.
void MakeRectangleLines(Nurbs<double>& n) {
  const V3 c[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
  // Each line brings two points, so the corners are doubled: 8 points at 4 positions. The index (k
  // + 1) % 4 leads the last line back to the first corner.
  for (int k = 0; k < 4; ++k) {
    AddPnts(n, {c[k], c[(k + 1) % 4]});
    AddCurve(n, {2 * k, 2 * k + 1});
  }
  n.AllocPntTopo();
}

// Every segment starts where the one before it ends.
void ExpectContinuous(const Nurbs<double>& n, int i) {
  const BaseCurve<double>& c = Cur(n, i);
  for (int j = 1; j < c.SegCount(); ++j) EXPECT_EQ(SegEnds(n, i, j - 1).second, SegEnds(n, i, j).first) << j;
}

TEST_F(JoinEdit, RectangleOfLinesBecomesOneClosedCurve) {
  Nurbs<double> src;
  MakeRectangleLines(src);
  JoinOpt opt;
  JoinNurbs<double> j(src, opt);
  ASSERT_NE(j.join.object, nullptr);
  // With the default options the intersection runs first, so first has to refer to that stage.
  EXPECT_EQ(j.first.Obj(), static_cast<EtpNurbs<double>*>(j.inter.object));
  Nurbs<double>& out = *j.OutNurbs();
  EXPECT_EQ(&out, j.join.object);
  ASSERT_EQ(out.elems.count, 1);
  EXPECT_EQ(Cur(out, 0).SegCount(), 4);
  EXPECT_TRUE(Cur(out, 0).closed);
  EXPECT_EQ(out.pnts.Count(), 4);
  ExpectContinuous(out, 0);
  // ExpectContinuous compares neighbours only, so the step from the last segment back to the first
  // needs a check of its own.
  EXPECT_EQ(SegEnds(out, 0, 3).second, SegEnds(out, 0, 0).first);
  EXPECT_EQ(Ints(j.join.object->joined), std::vector<int>{0});
  EXPECT_EQ(j.tol, JoinOpt::DEFAULT_THRESH);
}

TEST_F(JoinEdit, NoChainThroughAPointOfThreeCurves) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 0), V3(0, 1, 0), V3(0, 0, 0), V3(-1, -1, 0), V3(2, 0, 0)});
  AddCurve(src, {0, 1});
  AddCurve(src, {2, 3});
  AddCurve(src, {4, 5});
  AddCurve(src, {1, 6});  // continues the first line beyond its other end
  src.AllocPntTopo();
  JoinOpt opt;
  JoinNurbs<double> j(src, opt);
  Nurbs<double>& out = *j.OutNurbs();
  // Three line ends meet at the origin, where there is no single way to continue, so nothing is
  // chained there. At (1, 0, 0) only two ends meet, and the fourth curve is appended to the first:
  // three curves remain with 2, 1 and 1 segments.
  ASSERT_EQ(out.elems.count, 3);
  EXPECT_EQ(Cur(out, 0).SegCount(), 2);
  EXPECT_EQ(Cur(out, 1).SegCount(), 1);
  EXPECT_EQ(Cur(out, 2).SegCount(), 1);
}

TEST_F(JoinEdit, CurveJoinedInReverseRunsContinuously) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0), V3(1, 0, 0)});
  AddCurve(src, {0, 1});
  AddCurve(src, {3, 2, 4});  // runs towards the first line's end
  src.AllocPntTopo();
  JoinOpt opt;
  JoinNurbs<double> j(src, opt);
  Nurbs<double>& out = *j.OutNurbs();
  ASSERT_EQ(out.elems.count, 1);
  ASSERT_EQ(Cur(out, 0).SegCount(), 3);
  EXPECT_FALSE(Cur(out, 0).closed);
  ExpectContinuous(out, 0);
  // The chain runs (2,1), (1,1), (1,0), (0,0): the second curve keeps its direction and the first
  // line is the one turned round.
  EXPECT_EQ(out.pnts.Pos(SegEnds(out, 0, 0).first), V3(2, 1, 0));
  EXPECT_EQ(out.pnts.Pos(SegEnds(out, 0, 2).second), V3(0, 0, 0));
}

// The tolerance rules themselves are the options' (EditOpt tests); the join takes them over.
TEST_F(JoinEdit, ToleranceFromTheOptions) {
  Nurbs<double> src;
  MakeRectangleLines(src);
  JoinOpt opt;
  SetTag(opt, JoinOpt::TAG_THRESH_TYPE, 1);
  // The reference reaches into opt, so a change to custom.value takes effect for the next edit
  // built from it.
  DblCell& custom = static_cast<DblCell&>(*opt.TagAt(JoinOpt::TAG_THRESH_CUSTOM)->value.object);
  custom.value = 0;
  JoinNurbs<double> unset(src, opt);
  EXPECT_EQ(unset.tol, JoinOpt::DEFAULT_THRESH);
  custom.value = 0.5;
  JoinNurbs<double> set(src, opt);
  EXPECT_EQ(set.tol, 0.5);
  // The merge stage must work with the same tolerance as the edit that owns it.
  EXPECT_EQ(set.merge.object->tol, 0.5);
}

TEST_F(JoinEdit, StagesFollowTheOptions) {
  Nurbs<double> quads;
  AddPnts(quads, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddQuad(quads, 0, 1, 2, 3);
  quads.AllocPntTopo();
  JoinOpt opt;
  JoinNurbs<double> noCurves(quads, opt);
  // Chaining is switched on, but a source without curves gives it nothing to do, so the merged
  // nurbs is the output.
  EXPECT_EQ(noCurves.join.object, nullptr);
  ASSERT_NE(noCurves.merge.object, nullptr);
  EXPECT_EQ(noCurves.OutNurbs(), noCurves.merge.object);

  Nurbs<double> src;
  MakeRectangleLines(src);
  for (int t : {int(JoinOpt::TAG_MERGE_PNT), int(JoinOpt::TAG_JOIN_CUR), int(JoinOpt::TAG_INT_CUR)}) SetTag(opt, t, 0);
  JoinNurbs<double> none(src, opt);
  // With the stages off the result is the source object itself, not a copy, and there is no case
  // to record.
  EXPECT_EQ(none.OutNurbs(), &src);
  EXPECT_EQ(none.Vault(), nullptr);
  RecordingViewport<double> vp;
  none.Draw(vp);
  EXPECT_TRUE(vp.lines.empty());

  // Without the merge the chaining finds no shared ends: four curves.
  SetTag(opt, JoinOpt::TAG_JOIN_CUR, 1);
  JoinNurbs<double> joinOnly(src, opt);
  EXPECT_EQ(joinOnly.first.Obj(), static_cast<EtpNurbs<double>*>(joinOnly.join.object));
  EXPECT_EQ(joinOnly.OutNurbs()->elems.count, 4);
}

TEST_F(JoinEdit, RerunDropsStagesThatDoNotRun) {
  Nurbs<double> src;
  MakeRectangleLines(src);
  JoinOpt opt;
  JoinNurbs<double> j;
  j.Processing(src);
  j.Processing(opt);
  DynamicArray<EdgTopo> all;
  // An edit built by the default constructor does not get its picks from the source alone, so all
  // edges are collected and assigned before Alloc.
  EtpNurbs<double>::EtpNurbs_CalcAllEtpFnc(all, src, 0xff);
  j.edges = all;
  j.Alloc();
  ASSERT_NE(j.join.object, nullptr);
  SetTag(opt, JoinOpt::TAG_JOIN_CUR, 0);
  // The option is not passed in again, so Alloc has to read the caller's opt anew, and opt must
  // live as long as the edit.
  j.Alloc();
  EXPECT_EQ(j.join.object, nullptr);
  EXPECT_EQ(j.OutNurbs(), j.merge.object);
  RecordingViewport<double> vp;
  j.Draw(vp);  // would read the dropped merge result through the old chaining stage
}

TEST_F(JoinChainEdit, DrawsUnpickedSegmentsDotted) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(100, 0, 0), V3(200, 0, 0)});
  AddCurve(src, {0, 1, 2});
  src.AllocPntTopo();
  DynamicArray<EdgTopo> edges;
  // Only the first segment, x from 0 to 100, is picked; the second covers 100 to 200.
  edges.Add(EdgTopo{0, 0, 0, -1}, 1);
  JoinEtpNurbs<double> j(src, edges, 1e-5);
  ASSERT_EQ(j.elems.count, 1);
  RecordingViewport<double> vp;
  j.Draw(vp);
  // Without this check the loop below would pass even if nothing had been drawn.
  ASSERT_FALSE(vp.pnts.empty());
  for (const auto& p : vp.pnts) {
    EXPECT_GE(p.p.x, 100.0);  // only the unpicked second segment
    EXPECT_EQ(p.col, 1);
    EXPECT_EQ(p.brush, 0);
  }
}

}  // namespace

}  // namespace join_nurbs_test
