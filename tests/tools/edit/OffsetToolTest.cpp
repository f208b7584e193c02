// The "Offset" server driven by the stand-in host in the top view: selected curves and clicked
// edges moved sideways, one side or both, and the panel's stored values.
#include "tools/edit/OffsetTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "tests/tools/edit/EditToolFixture.h"
#include "tools/framework/SegTool.h"

namespace offset_tool_test {

using edit_tool_fixture::AreaXZ;
using edit_tool_fixture::V3;

constexpr const char* kOffset = "MENU_KELBO2018_OffsetTool";
constexpr unsigned long ID_MODE = 0x8001, ID_APPROX = 0x8002, ID_OFFSET = 0x8004, ID_SHOW_HND = 0x8005,
                        ID_SHOW_DIST = 0x8006, ID_APPROX_TOL = 0x840A;

// Each test builds a layer, drives the tool through a ToolSession, and judges what is left in the
// layer by its geometry rather than by polygon ids, since an offset may replace or split its
// source.
class OffsetTool : public edit_tool_fixture::FreshEditServer {
 protected:
  void ReadCurs(Curs& out) {
    doctest::InLayerEdit(Hst(), [&](LwElements& s) { out.AllocCurs(s); });
  }
  // The layer's open curves by their end points, the loops by their signed areas.
  struct Read {
    std::vector<std::pair<V3, V3>> lines;  // open curves' ends
    std::vector<double> areas;             // loops
  };
  // A curve runs from the start of its first segment to the end of its last, so inner corners are
  // not recorded. An open polyline and a straight line with the same ends read alike.
  Read ReadBack() {
    Curs c;
    ReadCurs(c);
    Read r;
    for (int i = 0; i < c.curves.count; ++i) {
      const Cur& cur = c.C(i);
      V3 a, b;
      cur.segs.items[0]->CalcPnt(a, cur.segs.items[0]->StartT());
      const BaseSegment<double>& l = *cur.segs.items[cur.segs.count - 1];
      l.CalcPnt(b, l.EndT());
      // A loop whose last point is a point of its own still closes.
      if (cur.closed || (a - b).Length() < 1e-9)
        r.areas.push_back(AreaXZ(cur));
      else
        r.lines.push_back({a, b});
    }
    return r;
  }
  // Either direction matches, because a rewritten curve may run the other way round. Ends may
  // differ by less than 1e-6.
  static bool HasLine(const Read& r, V3 a, V3 b) {
    for (const auto& l : r.lines)
      if (((l.first - a).Length() < 1e-6 && (l.second - b).Length() < 1e-6) ||
          ((l.first - b).Length() < 1e-6 && (l.second - a).Length() < 1e-6))
        return true;
    return false;
  }
  // The selected curves written first; the unselected ones after, left unselected.
  void PutCurves(Curs& selected, Curs& other) {
    // The order matters: the loop below selects every polygon alive at that moment, so the other
    // curves must be written after it to stay unselected.
    doctest::InLayerEdit(Hst(), [&](LwElements& s) { s.WriteCurs(selected.curves, *selected.points, nullptr); });
    for (const memhost::Polygon* p : Hst().LivePolygons(0)) Hst().SelectPolygon(p->id, true);
    doctest::InLayerEdit(Hst(), [&](LwElements& s) { s.WriteCurs(other.curves, *other.points, nullptr); });
  }
};

TEST_F(OffsetTool, SelectedCurvesOffsetByTheTypedDistance) {
  struct Case {
    const char* name;
    int mode;
    double dist;
    bool square;
  };
  // Mode 0 offsets to one side and mode 1 to both.
  for (const Case& c : {Case{"double around an open line", 1, 0.5, false}, Case{"single outside a square", 0, 0.5, true},
                        Case{"below a hundredth of a pixel", 1, 1e-7, false}}) {
    SCOPED_TRACE(c.name);
    // PutCurves selects whatever is alive, so a case must not start with the curves of the one
    // before.
    Fresh();
    Curs sel, other;
    if (c.square) {
      const int i = sel.AddLine(V3(0, 0, 0), V3(2, 0, 0), -1, 1);
      sel.AddLineSeg(i, V3(2, 0, 2), 1);
      sel.AddLineSeg(i, V3(0, 0, 2), 1);
      // The last side returns to the start as a segment of its own, which makes four segments and
      // so the four zones expected below.
      sel.AddLineSeg(i, V3(0, 0, 0), 1);
      sel.C(i).closed = true;
    } else {
      sel.AddLine(V3(0, 0, 0), V3(4, 0, 0), -1, 1);
    }
    // At z = 3 this line lies clear of every result: the double offset reaches z = 0.5 and the
    // grown square z = 2.5.
    other.AddLine(V3(0, 0, 3), V3(4, 0, 3), -1, 1);
    PutCurves(sel, other);
    {
      memhost::ToolSession t(Hst(), module, kOffset);
      ASSERT_EQ(t.activateResult, 0);
      memhost::XPanel* p = t.Panel();
      ASSERT_NE(p, nullptr);
      t.Pump();
      // Zones come from the selection alone, one per segment, before any click; the unselected
      // line adds none.
      EXPECT_EQ(static_cast<st_OffsetData*>(t.record.instance)->tool->zones.count, c.square ? 4 : 1);
      p->SetInt(ID_MODE, c.mode);
      p->SetFloat(ID_OFFSET, c.dist);
      t.Pump();
      t.Pump();
      t.End(1);
    }
    const Read r = ReadBack();
    EXPECT_TRUE(HasLine(r, V3(0, 0, 3), V3(4, 0, 3))) << "an unpicked curve stays";
    if (c.dist < 1e-6) {
      // Two lines, the source and the unpicked one, show that nothing was added. HasLine alone
      // could not, as a copy moved by 1e-7 is within its 1e-6.
      EXPECT_EQ(r.lines.size(), 2u);
      EXPECT_TRUE(HasLine(r, V3(0, 0, 0), V3(4, 0, 0)));
    } else if (c.square) {
      ASSERT_EQ(r.areas.size(), 2u);
      std::vector<double> a = {std::fabs(r.areas[0]), std::fabs(r.areas[1])};
      // Signs depend on direction and the order is open, so sizes are compared: the 2 x 2 source
      // stays with area 4, and 0.5 added on each side gives 3 x 3 = 9.
      EXPECT_NEAR(std::min(a[0], a[1]), 4, 1e-6);
      EXPECT_NEAR(std::max(a[0], a[1]), 9, 1e-6) << "the extended sides meet at the corners";
    } else {
      EXPECT_FALSE(HasLine(r, V3(0, 0, 0), V3(4, 0, 0))) << "the source is replaced";
      // Two offsets and the two bridging ends, whichever curves they make.
      double area = 0;
      for (double x : r.areas) area += std::fabs(x);
      const bool sides = HasLine(r, V3(0, 0, 0.5), V3(4, 0, 0.5)) && HasLine(r, V3(0, 0, -0.5), V3(4, 0, -0.5));
      // Joined into a loop, the outline is 4 long and 2 x 0.5 = 1 wide, area 4; left as separate
      // curves, the two sides show at z = 0.5 and z = -0.5.
      EXPECT_TRUE(sides || std::fabs(area - 4) < 1e-6) << r.lines.size() << " lines, area " << area;
    }
  }
}

TEST_F(OffsetTool, AClickedQuadEdgeMovesIn) {
  std::vector<st_GCoreVertex*> corners;
  for (V3 q : {V3(0, 0, 0), V3(10, 0, 0), V3(10, 0, 10), V3(0, 0, 10)}) corners.push_back(Hst().AddPoint(q.x, q.y, q.z));
  // The quad is left unselected, so the single zone counted below comes from the click on the
  // middle of its z = 0 edge.
  Hst().AddPolygon(HS_FACE, corners);
  {
    memhost::ToolSession t(Hst(), module, kOffset);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    t.Pump();
    const double at[3] = {5, 0, 0};
    t.Down(at);
    t.Up(at);
    ASSERT_EQ(static_cast<st_OffsetData*>(t.record.instance)->tool->zones.count, 1);
    p->SetInt(ID_MODE, 0);
    p->SetFloat(ID_OFFSET, 1);
    t.Pump();
    t.End(1);
  }
  std::vector<double> areas;
  std::vector<V3> points;
  for (const memhost::Polygon* pol : Hst().LivePolygons(0)) {
    double a = 0;
    for (size_t k = 0; k < pol->points.size(); ++k) {
      const double* u = Hst().PointOf(pol->points[k])->pos;
      const double* v = Hst().PointOf(pol->points[(k + 1) % pol->points.size()])->pos;
      a += u[0] * v[2] - v[0] * u[2];
      bool seen = false;
      // Points are told apart by position, so corners shared by both pieces count once.
      for (const V3& q : points) seen = seen || (q - V3(u[0], u[1], u[2])).Length() < 1e-9;
      if (!seen) points.push_back(V3(u[0], u[1], u[2]));
    }
    areas.push_back(std::fabs(a) / 2);
  }
  std::sort(areas.begin(), areas.end());
  ASSERT_EQ(areas.size(), 2u);
  // Moving the edge in by 1 splits the 10 x 10 quad into strips of 10 x 1 and 10 x 9. The six
  // positions are the four corners and the new edge's two ends.
  EXPECT_NEAR(areas[0], 10, 1e-9);
  EXPECT_NEAR(areas[1], 90, 1e-9);
  EXPECT_EQ(points.size(), 6u);
}

TEST_F(OffsetTool, PanelStoresWrappedAndLimitedValues) {
  memhost::ToolSession t(Hst(), module, kOffset);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->GetFloat(ID_OFFSET).has_value()) << "no zone";
  p->SetInt(ID_APPROX, 0);
  EXPECT_FALSE(p->GetFloat(ID_APPROX_TOL).has_value());
  p->SetInt(ID_APPROX, 1);
  p->SetFloat(ID_APPROX_TOL, 0);
  // No press yet: the pixel of a view-less event.
  EXPECT_NEAR(*p->GetFloat(ID_APPROX_TOL), 0.1 / 6300, 1e-15) << "a tenth of a pixel at least";
  p->SetInt(ID_MODE, 5);
  EXPECT_EQ(p->GetInt(ID_MODE), 1);
  // Wrapping over two modes takes both 5 and -1 to 1; a clamp would have taken -1 to 0.
  p->SetInt(ID_MODE, -1);
  EXPECT_EQ(p->GetInt(ID_MODE), 1);
  p->SetInt(ID_SHOW_HND, 0);
  EXPECT_FALSE(p->GetInt(ID_SHOW_DIST).has_value());
  p->SetInt(ID_SHOW_HND, 1);
  EXPECT_TRUE(p->GetInt(ID_SHOW_DIST).has_value());
  t.End(1);
}

}  // namespace offset_tool_test
