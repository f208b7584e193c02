// Real-time curve booleans and point insertion on stand-in layers: what the kept layer holds.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "LayerFixture.h"
#include "geometry/pick/GeomPick.h"

namespace g_obj_rt_bool_test {

using namespace doctest;

namespace {

#include "fixtures/rtbool_12gons.inc"

using Outline = std::vector<std::array<double, 2>>;

template <size_t N>
Outline ToOutline(const double (&xy)[N][2]) {
  Outline o;
  for (size_t k = 0; k < N; ++k) o.push_back({xy[k][0], xy[k][1]});
  return o;
}

template <size_t N>
VectorArray<V3, double> ToPts(const double (&xy)[N][2]) {
  VectorArray<V3, double> a;
  for (size_t k = 0; k < N; ++k) a.Add(V3(xy[k][0], xy[k][1], 0), int(N));
  return a;
}

constexpr double kTol = 1e-6;

class CurveBoolean : public Layer {
 protected:
  // Puts existing into the layer, lets an object that read it add added by mode; the cut points
  // go to cuts when given.
  void Combine(VectorArray<V3, double> const& existing, bool existingClosed, Curs& added, e_RTBOOL mode,
               VectorArray<V3, double>* cuts = nullptr, const CSys<double>& ucs = TopFrame()) {
    Curs first;
    first.AddPolyLine(existing, existingClosed, -1, 1);
    PutCurs(first);
    WithObj(OBJ_ALLOC_CURS | OBJ_ALLOC_GROUPS, [&](GObj& o) {
      ASSERT_EQ(o.curs.curves.count, 1);
      Curs regions;
      o.groups.ExportIloops(regions);
      o.AddCurs(regions, added, mode, ucs, 0, kTol, cuts);
    });
  }
};

TEST_F(CurveBoolean, UnionAndDifferenceLeaveTheirOutlines) {
  struct Case {
    const char* name;
    VectorArray<V3, double> existing, added;
    e_RTBOOL mode;
    Outline want;
    double wantLength;
  };
  const Case cases[] = {
      {"squares, add", SquarePts(0, 0, 2), SquarePts(1, 1, 2), e_RTBOOL_ADD,
       {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}}, 12},
      {"squares, sub", SquarePts(0, 0, 2), SquarePts(1, 1, 2), e_RTBOOL_SUB,
       {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 8},
      {"12-gons, add", ToPts(kGonA), ToPts(kGonB), e_RTBOOL_ADD, ToOutline(kGonUnion), kGonUnionLength},
      {"12-gons, sub", ToPts(kGonA), ToPts(kGonB), e_RTBOOL_SUB, ToOutline(kGonDiff), kGonDiffLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curs added;
    added.AddPolyLine(c.added, true, -1, 1);
    Combine(c.existing, true, added, c.mode);
    Curs kept;
    ReadCurs(kept);
    EXPECT_GE(kept.curves.count, 2);
    EXPECT_NEAR(CursLength(kept), c.wantLength, 1e-6);
    EXPECT_LT(MaxOffOutline(kept, c.want), 1e-6);
    // The next case starts from an empty layer.
    InEdit([](LwElements& s) { s.RemoveAll(); });
  }
}

TEST_F(CurveBoolean, SubtractingOutsideEveryRegionKeepsNothingNew) {
  Curs added;
  added.AddPolyLine(SquarePts(5, 5, 1), true, -1, 1);
  Combine(SquarePts(0, 0, 2), true, added, e_RTBOOL_SUB);
  Curs kept;
  ReadCurs(kept);
  ASSERT_EQ(kept.curves.count, 1) << "the square stays as it was";
  EXPECT_EQ(kept.C(0).segs.count, 4);
  EXPECT_NEAR(CursLength(kept), 8, 1e-9);
}

TEST_F(CurveBoolean, LineAcrossASquare) {
  struct Case {
    e_RTBOOL mode;
    int wantCurves;
    double wantLength;
    int wantCuts;
  };
  // Square (0,0)-(2,2), line y = 1 from x = -1 to 3.
  for (const Case& c : {Case{e_RTBOOL_OFF, 2, 8 + 4, 1}, Case{e_RTBOOL_ADD, 4, 8 + 2, 0},
                        Case{e_RTBOOL_INT, 5, 8 + 4, 2}, Case{e_RTBOOL_CUT, 2, 8, 2}, Case{7, 1, 8, 0}}) {
    SCOPED_TRACE(c.mode);
    Curs added;
    added.AddLine(V3(-1, 1, 0), V3(3, 1, 0), -1, 1);
    VectorArray<V3, double> cuts;
    cuts.Add(V3(9, 9, 9), 1);  // emptied first, except by mode 0, which cuts nothing
    Combine(SquarePts(0, 0, 2), true, added, c.mode, &cuts);
    Curs kept;
    ReadCurs(kept);
    EXPECT_EQ(kept.curves.count, c.wantCurves);
    EXPECT_NEAR(CursLength(kept), c.wantLength, 1e-9);
    ASSERT_EQ(cuts.count, c.wantCuts);
    for (int k = 0; k < cuts.count && c.mode != e_RTBOOL_OFF; ++k) {
      EXPECT_NEAR(cuts.items[k].y, 1, 1e-9);
      EXPECT_NEAR(std::fabs(cuts.items[k].x - 1), 1, 1e-9) << "at x = 0 or 2";
    }
    // Every piece runs between the crossings and the line's ends: a piece that ran to a corner
    // instead would keep the square's total length.
    const bool divided = c.mode >= e_RTBOOL_ADD && c.mode <= e_RTBOOL_CUT;
    for (int i = 0; i < kept.curves.count && divided; ++i) {
      const Cur& k = kept.C(i);
      V3 ends[2];
      k.segs.items[0]->CalcPnt(ends[0], k.segs.items[0]->StartT());
      k.segs.items[k.segs.count - 1]->CalcPnt(ends[1], k.segs.items[k.segs.count - 1]->EndT());
      for (const V3& e : ends)
        EXPECT_TRUE(std::fabs(e.y - 1) < 1e-9 && (std::fabs(e.x) < 1e-9 || std::fabs(e.x - 2) < 1e-9 ||
                                                   std::fabs(e.x + 1) < 1e-9 || std::fabs(e.x - 3) < 1e-9))
            << "curve " << i << " ends at " << e.x << " " << e.y;
    }
    if (c.mode == e_RTBOOL_ADD)
      for (int i = 0; i < kept.curves.count; ++i) {
        V3 mid;
        const BaseSegment<double>& s = *kept.C(i).segs.items[0];
        s.CalcPnt(mid, s.MidT());
        EXPECT_FALSE(mid.y == 1 && mid.x > 0 && mid.x < 2) << "the line's middle piece is dropped";
      }
    InEdit([](LwElements& s) { s.RemoveAll(); });
  }
}

TEST_F(CurveBoolean, WorkingAxisTieGoesToTheLaterAxis) {
  // A square and a line in the XZ plane cross only when seen along Y; K = (1, 1, 0) picks Y.
  CSys<double> ucs = TopFrame();
  ucs.K = V3(1, 1, 0);
  Curs added;
  added.AddLine(V3(-1, 0, 1), V3(3, 0, 1), -1, 1);
  VectorArray<V3, double> cuts;
  Combine(PtList({V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, 2), V3(0, 0, 2)}), true, added, e_RTBOOL_INT, &cuts, ucs);
  EXPECT_EQ(cuts.count, 2);
  Curs kept;
  ReadCurs(kept);
  EXPECT_EQ(kept.curves.count, 5);
}

class PointInsertion : public Layer {
 protected:
  Container<GeomPick<double>> picks;
  void Pick(GeomPick<double>* p) { picks.AddOwned(p, 2); }
};

TEST_F(PointInsertion, IntoCurves) {
  struct Case {
    const char* name;
    std::vector<std::pair<V3, V3>> lines;  // each picked at t
    double t;
    V3 point;
    int piecesEach;  // curves written per picked curve, each of one line
  };
  const Case cases[] = {
      {"middle of a line", {{V3(0, 0, 0), V3(2, 0, 0)}}, 0.5, V3(1, 0, 0), 2},
      {"end of a line within the tolerance", {{V3(0, 0, 0), V3(2, 0, 0)}}, 1e-9, V3(2e-9, 0, 0), 1},
      {"two curves at once", {{V3(0, 0, 0), V3(2, 0, 0)}, {V3(1, -1, 0), V3(1, 1, 0)}}, 0.5, V3(1, 0, 0), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curs lines;
    for (auto& l : c.lines) lines.AddLine(l.first, l.second, -1, 1);
    PutCurs(lines);
    picks.Reset();
    for (size_t i = 0; i < c.lines.size(); ++i) Pick(new CurPick<double>(int(i), 0, -1, c.t));
    WithObj(OBJ_ALLOC_CURS, [&](GObj& o) {
      ASSERT_EQ(o.curs.curves.count, int(c.lines.size()));
      o.AddPoint(c.point, picks, kTol);
    });
    Curs kept;
    ReadCurs(kept);
    ASSERT_EQ(kept.curves.count, c.piecesEach * int(c.lines.size()));
    int meets = 0;
    for (int i = 0; i < kept.curves.count; ++i) {
      const Cur& k = kept.C(i);
      ASSERT_EQ(k.segs.count, 1);
      V3 a, b;
      k.segs.items[0]->CalcPnt(a, k.segs.items[0]->StartT());
      k.segs.items[0]->CalcPnt(b, k.segs.items[0]->EndT());
      meets += (a - c.point).Length() < 1e-9 || (b - c.point).Length() < 1e-9;
    }
    if (c.piecesEach == 2) EXPECT_EQ(meets, kept.curves.count) << "every piece ends at the point";
    EXPECT_NEAR(CursLength(kept), 2.0 * double(c.lines.size()), 1e-9);
    InEdit([](LwElements& s) { s.RemoveAll(); });
  }
}

TEST_F(PointInsertion, StalePicksChangeNothing) {
  Curs lines;
  lines.AddLine(V3(0, 0, 0), V3(2, 0, 0), -1, 1);
  PutCurs(lines);
  Pick(new CurPick<double>(1, 0, -1, 0.5));   // a curve past the end
  Pick(new CurPick<double>(0, 3, -1, 0.5));   // a segment past the end
  Pick(new CurPick<double>(-1, 0, -1, 0.5));  // no curve
  WithObj(OBJ_ALLOC_CURS | OBJ_ALLOC_POLYS, [&](GObj& o) { o.AddPoint(V3(1, 0, 0), picks, kTol); });
  Curs kept;
  ReadCurs(kept);
  ASSERT_EQ(kept.curves.count, 1);
  EXPECT_EQ(kept.C(0).segs.count, 1);
  EXPECT_EQ(host.LivePoints(0).size(), 2u) << "no lone point: there were picks";
}

TEST_F(PointInsertion, IntoAPolygonEdgeAndAlone) {
  std::vector<st_GCoreVertex*> sq;
  for (auto& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}) sq.push_back(host.AddPoint(p.x, p.y, p.z));
  host.AddPolygon(HS_FACE, sq);
  Pick(new PolPick<double>(0, 0, 0, -1, 0.5));
  WithObj(OBJ_ALLOC_POLYS, [&](GObj& o) { o.AddPoint(V3(1, 0, 0), picks, kTol); });
  auto pols = host.LivePolygons(0);
  ASSERT_EQ(pols.size(), 1u);
  EXPECT_EQ(pols[0]->points.size(), 5u) << "one extra vertex on the edge";

  picks.Reset();
  const size_t before = host.LivePoints(0).size();
  WithObj(OBJ_ALLOC_POLYS | OBJ_ALLOC_CURS, [&](GObj& o) { o.AddPoint(V3(7, 7, 7), picks, kTol); });
  EXPECT_EQ(host.LivePoints(0).size(), before + 1) << "a lone point";
  EXPECT_EQ(host.LivePolygons(0).size(), 1u);
}

}  // namespace

}  // namespace g_obj_rt_bool_test
