// The "Divide" server in the top view: equal-length pieces of a selected line and of a cubic,
// surfaces left as they are, the count never below 2 from the panel and a count below 2 from the file.
#include "tools/edit/DivideTool.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "tests/tools/edit/EditToolFixture.h"

namespace divide_tool_test {

namespace {

using namespace edit_tool_fixture;
constexpr const char* kServer = "MENU_KELBO2018_CurDivide";

class DivideServer : public EditServer {
 protected:
  void SetUp() override {
    EditServer::SetUp();
    Curs c;
    c.AddLine(V3(0, 0, 0), V3(4, 0, 0), -1, 1);
    PutCurs(c);
    AddFace({V3(0, 0, 5), V3(1, 0, 5), V3(1, 0, 6), V3(0, 0, 6)});
  }
  void TearDown() override {
    options.object->i1312 = 2;
    EditServer::TearDown();
  }
  // Curve lengths after an activation that ends keeping its build.
  std::vector<double> Lengths() {
    Curs back;
    ReadCurs(back);
    std::vector<double> r;
    for (int i = 0; i < back.curves.count; ++i) {
      Curs one;
      one.AddCurEx(*one.points, back.C(i), 1);
      r.push_back(doctest::CursLength(one));
    }
    return r;
  }
};

TEST_F(DivideServer, EachSegmentBecomesCountCurvesOfEqualLength) {
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    EXPECT_EQ(t.funcs.down, nullptr);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    p->SetInt(0x8000, 4);
    t.End(1);
  }
  const std::vector<double> l = Lengths();
  ASSERT_EQ(l.size(), 4u);
  for (double x : l) EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_EQ(Count(HS_FACE), 1u);
}

TEST_F(DivideServer, CountsBelowTwoTypedStoreTwo) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  for (int v : {1, 0, -5}) {
    EXPECT_EQ(p->SetInt(0x8000, v), HS_XPRC_DRAW);
    EXPECT_EQ(p->GetInt(0x8000), 2) << v;
  }
}

TEST_F(DivideServer, ACountBelowTwoFromTheFileChangesNothing) {
  {
    memhost::ToolSession t(host, module, kServer);
    // As a damaged options file leaves it, then a build.
    options.object->i1312 = 0;
    static_cast<LwToolData*>(t.record.instance)->test = 1;
    t.Pump();
    t.End(1);
  }
  const std::vector<double> l = Lengths();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_NEAR(l[0], 4, 1e-12);
}

// Arc length of a segment: polylines of n and 2n chords, extrapolated (their error falls with the
// square of the chord).
double ArcLength(const BaseSegment<double>& s) {
  auto chords = [&](int n) {
    double len = 0;
    V3 a, b;
    s.CalcPnt(a, s.StartT());
    for (int k = 1; k <= n; ++k) {
      s.CalcPnt(b, s.StartT() + (s.EndT() - s.StartT()) * k / n);
      len += (b - a).Length();
      a = b;
    }
    return len;
  };
  return (4 * chords(8192) - chords(4096)) / 3;
}

// One selected cubic segment, a selected bicubic 'WSUR' patch and a selected quad.
class DivideCubicAndPatch : public EditServer {
 protected:
  void SetUp() override {
    EditServer::SetUp();
    memhost::Edit* edit = host.BeginEdit(0, false);
    ASSERT_NE(edit, nullptr);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Curs curves;
    const int c = curves.AddNCur2(doctest::PtList({V3(0, 0, 0), V3(1, 0, 3), V3(3, 0, -2), V3(5, 0, 1)}), nullptr, 3,
                                  false, 1, 4);
    ASSERT_GE(c, 0);
    whole = ArcLength(*curves.C(c).segs.items[0]);
    std::vector<st_GCorePolygon*> made{store.DrawNCur2(*curves.points, curves.C(c))};
    Points<double> pts;
    DynamicGrid<int> g;
    EXPECT_TRUE(g.Alloc(4, 4));
    for (int u = 0; u < 4; ++u)
      for (int v = 0; v < 4; ++v) g[u][v] = pts.AddNewPoint(V3(u, (u * v) % 2 * 0.5, 10 + v), 32);
    NSurf patch(pts);
    ASSERT_TRUE(patch.surf.object->AllocGrid(g, nullptr));
    patch.surf.object->AllocEdg();
    made.push_back(store.WriteNSurf(pts, patch));
    host.CommitEdit(edit);
    for (st_GCorePolygon* p : made) {
      ASSERT_NE(p, nullptr);
      host.SelectPolygon(p, true);
    }
    AddFace({V3(0, 0, 5), V3(1, 0, 5), V3(1, 0, 6), V3(0, 0, 6)});
  }
  void TearDown() override {
    options.object->i1312 = 2;
    EditServer::TearDown();
  }
  // Every polygon that is not a curve: its type, then its corners' coordinates.
  std::vector<std::vector<double>> Surfaces() {
    std::vector<std::vector<double>> out;
    for (const memhost::Polygon* p : host.LivePolygons(0)) {
      if (p->type == HS_CUR2) continue;
      std::vector<double> f{double(p->type)};
      for (st_GCoreVertex* v : p->points) f.insert(f.end(), host.PointOf(v)->pos, host.PointOf(v)->pos + 3);
      out.push_back(f);
    }
    return out;
  }
  double whole = 0;
};

TEST_F(DivideCubicAndPatch, ACubicGoesIntoEqualArcsAndSurfacesStay) {
  const std::vector<std::vector<double>> before = Surfaces();
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    t.Panel()->SetInt(0x8000, 3);
    t.End(1);
  }
  Curs back;
  ReadCurs(back);
  ASSERT_EQ(back.curves.count, 3);
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(back.C(i).segs.count, 1);
    const double l = ArcLength(*back.C(i).segs.items[0]);
    // The divider's length table places the cuts to about 1e-8 of the length.
    EXPECT_NEAR(l, whole / 3, 2e-8 * whole) << i;
    sum += l;
  }
  EXPECT_NEAR(sum, whole, 1e-9 * whole);
  EXPECT_EQ(Count(HS_WSUR), 1u);
  EXPECT_EQ(Count(HS_FACE), 1u);
  EXPECT_EQ(Surfaces(), before);
}

}  // namespace

}  // namespace divide_tool_test
