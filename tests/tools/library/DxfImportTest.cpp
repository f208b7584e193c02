#include "tools/library/DxfImport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/GObj.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/curves/Cur.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "mesh/SketchColor.h"
#include "tools/library/DxfHost.h"

namespace dxf_import_test {

namespace {

const std::string kDir = KELBO_TEST_SOURCE_DIR "/fuzz/corpus/dxf/";

std::string FileBytes(const std::string& name) {
  std::ifstream f(kDir + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

using V = Vec3<double>;

double Dist(const V& a, const V& b) { return (a - b).Length(); }

// A layer of the host read back: its curves (from the 'CUR2' polygons) and its faces.
struct LayerBack {
  Points<double> pts;
  std::vector<std::unique_ptr<Cur>> curves;
  std::vector<std::vector<V>> faces;
  std::vector<int> curveColours, faceColours;
};

int ColourOf(const memhost::Polygon& p) {
  const auto it = p.tags.find(LW_COLR);
  if (it == p.tags.end()) return -1;
  for (int k = 0; k < kSketchColorCount; ++k)
    if (it->second == sketchCOLOR[k]) return k;
  return -2;
}

class DxfImportTest : public DxfHostTest {
 protected:
  bool Import(const std::string& bytes) {
    host.Evaluate("NEW");
    return ImportDxf(bytes.data(), bytes.size(), cmd);
  }
  bool ImportFile(const std::string& name) { return Import(FileBytes(name)); }

  int LayerNumber(const std::string& name) {
    const auto& layers = host.object().layers;
    for (size_t i = 0; i < layers.size(); ++i)
      if (layers[i].name == name) return int(i) + 1;
    return 0;
  }

  std::unique_ptr<LayerBack> Read(const std::string& name) {
    const int n = LayerNumber(name);
    EXPECT_GT(n, 0) << name;
    auto back = std::make_unique<LayerBack>();
    if (n == 0) return back;
    memhost::Edit* edit = host.BeginEdit(0, false);
    LwElements e;
    std::vector<const memhost::Polygon*> pols = host.LivePolygons(n - 1);
    const std::string select = "SETALAYER \"" + std::to_string(n) + "\"";
    host.Evaluate(select.c_str());
    e.AddLwMesh(0, 0, 0, &edit->op);
    DynamicArray<int> map;
    for (int i = 0; i < e.polIds.count; ++i) {
      const memhost::Polygon* hp = host.PolygonOf(e.polIds.items[i]);
      if (e.IsNurbsCurve2(i)) {
        Cur* c = e.AcquireNCur2(back->pts, i, map);
        EXPECT_NE(c, nullptr);
        if (c) back->curves.emplace_back(c);
        back->curveColours.push_back(ColourOf(*hp));
      } else {
        std::vector<V> face;
        for (st_GCoreVertex* id : hp->points) {
          const memhost::Point* p = host.PointOf(id);
          face.emplace_back(p->pos[0], p->pos[1], p->pos[2]);
        }
        back->faces.push_back(face);
        back->faceColours.push_back(ColourOf(*hp));
      }
    }
    host.CommitEdit(edit);
    return back;
  }

  // Layer n (1-based) as the host holds it: its points in order, then each polygon's type, flags,
  // points (by their place in that order, so that shared points show) and tags.
  std::string LayerText(int n) {
    std::map<st_GCoreVertex*, size_t> place;
    std::ostringstream out;
    out << std::setprecision(17);
    for (const memhost::Point* p : host.LivePoints(n - 1)) {
      place.emplace(p->id, place.size());
      out << "point " << p->pos[0] << ' ' << p->pos[1] << ' ' << p->pos[2] << '\n';
    }
    for (const memhost::Polygon* q : host.LivePolygons(n - 1)) {
      out << "polygon " << q->type << ' ' << int(q->flags) << ' ' << (q->surface ? q->surface : "-") << ':';
      for (st_GCoreVertex* id : q->points) out << ' ' << (place.count(id) ? long(place[id]) : -1L);
      out << '\n';
      for (const auto& [tag, text] : q->tags) out << "  " << tag << ' ' << text << '\n';
    }
    return out.str();
  }

  // What the curves of straight lines through these points (closed: back to the first) write
  // through the element store into the first layer of a new object, in white.
  struct Chain {
    std::vector<V> points;
    bool closed = false;
  };
  std::string CurvesText(const std::vector<Chain>& chains) {
    host.Evaluate("NEW");
    memhost::Edit* edit = host.BeginEdit(0, false);
    LwElements e;
    e.op = &edit->op;
    GObj o(e);
    for (const Chain& ch : chains) {
      auto* c = new Cur(*o.curs.points);
      c->sketchColor = 12;
      for (size_t i = 0; i + 1 < ch.points.size(); ++i)
        c->segs.AddOwned(new NurbsSegment<double>(ch.points[i], ch.points[i + 1]), 16);
      if (ch.closed) c->segs.AddOwned(new NurbsSegment<double>(ch.points.back(), ch.points.front()), 16);
      o.curs.curves.AddOwned(c, 16);
    }
    o.curs.RefreshNewPnt(false);
    e.WriteCurs(o.curs.curves, *o.curs.points, nullptr);
    host.CommitEdit(edit);
    return LayerText(1);
  }

  bool AllHostPointsFinite() {
    for (const memhost::Point* p : host.LivePoints())
      if (!std::isfinite(p->pos[0]) || !std::isfinite(p->pos[1]) || !std::isfinite(p->pos[2])) return false;
    return true;
  }
};

V Start(const Cur& c) { return c.Seg().items[0]->StartCP(); }
V End(const Cur& c) { return c.Seg().items[c.Seg().count - 1]->EndCP(); }

// The least distance from q to the curves: sampled, then narrowed about the best sample.
double DistToCurves(const LayerBack& l, const V& q) {
  double best = 1e300;
  for (const auto& c : l.curves)
    for (int s = 0; s < c->Seg().count; ++s) {
      const BaseSegment<double>& seg = *c->Seg().items[s];
      const double t0 = seg.StartT(), t1 = seg.EndT();
      auto at = [&](double t) {
        V p;
        seg.CalcPnt(p, t);
        return Dist(p, q);
      };
      const int n = 400;
      int k = 0;
      for (int i = 1; i <= n; ++i)
        if (at(t0 + (t1 - t0) * i / n) < at(t0 + (t1 - t0) * k / n)) k = i;
      double a = t0 + (t1 - t0) * std::max(0, k - 1) / n, b = t0 + (t1 - t0) * std::min(n, k + 1) / n;
      for (int it = 0; it < 200; ++it) {
        const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
        if (at(m1) < at(m2)) b = m2;
        else a = m1;
      }
      best = std::min(best, at((a + b) / 2));
    }
  return best;
}

TEST_F(DxfImportTest, LayersBecomeNamedHostLayersInOrder) {
  const std::string file =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n2\n"
      "0\nLAYER\n2\nA\n70\n0\n62\n1\n6\nCONTINUOUS\n0\nLAYER\n2\nB\n70\n0\n62\n250\n6\nCONTINUOUS\n"
      "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\nB\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
      "0\nLINE\n8\nA\n10\n0\n20\n0\n30\n0\n11\n0\n21\n1\n31\n0\n"
      "0\nLINE\n8\nnone\n10\n0\n20\n0\n30\n0\n11\n0\n21\n0\n31\n1\n0\nENDSEC\n0\nEOF\n";
  ASSERT_TRUE(Import(file));
  ASSERT_GE(host.object().layers.size(), 2u);
  EXPECT_EQ(host.object().layers[0].name, "A");
  EXPECT_EQ(host.object().layers[1].name, "B");
  ASSERT_FALSE(host.commandLog.empty());
  EXPECT_EQ(host.commandLog.back(), "SETALAYER \"1 2 \"");
  // An undefined layer goes to the first; the colours are the layers' own.
  auto a = Read("A");
  auto b = Read("B");
  ASSERT_EQ(a->curves.size(), 2u);
  ASSERT_EQ(b->curves.size(), 1u);
  EXPECT_EQ(a->curveColours, (std::vector<int>{3, 3}));
  EXPECT_EQ(b->curveColours, (std::vector<int>{0}));
  EXPECT_EQ(End(*b->curves[0]), V(1, 0, 0));
}

TEST_F(DxfImportTest, LayerColoursBecomeSketchColours) {
  ASSERT_TRUE(ImportFile("colours.dxf"));
  // 30, 100 and 200 by the nearest sketch colour over dxflib's palette, worked out by hand.
  const struct {
    const char* layer;
    int colour;
  } cases[] = {{"c1", 3}, {"c250", 0}, {"cm5", 1}, {"c30", 9}, {"c100", 2}, {"c200", 4}};
  for (const auto& c : cases) {
    auto l = Read(c.layer);
    ASSERT_EQ(l->curveColours.size(), 1u) << c.layer;
    EXPECT_EQ(l->curveColours[0], c.colour) << c.layer;
  }
}

TEST(DxfSketchColor, TableNearestAndOutOfRange) {
  LwElements store;
  CdxfBObj r(store);
  const int cases[][2] = {{0, 13},  {7, 12},    {131, 4},  {221, 10}, {252, 6},   {-5, 1},
                          {256, 12}, {300, 12}, {-32768, 12}, {-2147483647 - 1, 12}, {163, 7}};
  for (const auto& c : cases) EXPECT_EQ(r.CalcSketchColor(c[0], -1), c[1]) << c[0];
}

TEST(DxfOCS, ArbitraryAxisRule) {
  CSys<double> cs;
  V n(0, 0, -1);
  CdxfBObj::CalcOCS(cs, n);
  EXPECT_EQ(cs.I, V(-1, 0, 0));
  EXPECT_EQ(cs.J, V(0, 1, 0));
  EXPECT_EQ(cs.K, V(0, 0, -1));
  // Off the Z axis by more than 1/64: I = Z x n.
  n = V(1, 0, 0);
  CdxfBObj::CalcOCS(cs, n);
  EXPECT_EQ(cs.I, V(0, 1, 0));
  EXPECT_EQ(cs.J, V(0, 0, 1));
}

// A curve whose segment list the build cannot hold is freed, not left behind (the leak check at
// the program's end sees it): a closed chain of sixteen lines, its segments made under a buffer
// bound that their list passes but the curve's list, one slot longer for the closing line, does
// not. The bound stands in for an allocator that has run dry.
TEST(DxfEntityBuild, RefusedSegmentListFreesTheCurve) {
  LwElements store;
  CdxfBObj read(store);
  DxfEntity chain;
  chain.kind = DxfEntity::LINES;
  chain.closed = true;
  chain.count = 17;
  for (int i = 0; i < chain.count; ++i)
    for (double v : {double(i), double(i % 2), 0.0}) read.nums.Add(v, 64);
  const DynamicArray<const CSys<double>*> stack;
  for (bool refused : {true, false}) {
    LwElements elems;
    GObj o(elems);
    DxfBuild b;
    b.obj = &o;
    b.read = &read;
    TakeBuildRefusal();
    const size_t bound = SetMaxBufferBytes(refused ? 16 * sizeof(void*) : MaxBufferBytes());
    const bool built = chain.Build(b, stack, 12);
    SetMaxBufferBytes(bound);
    EXPECT_EQ(built, !refused);
    EXPECT_EQ(TakeBuildRefusal(), refused ? e_BuildRefusal::Memory : e_BuildRefusal::None);
    ASSERT_EQ(o.curs.curves.count, refused ? 0 : 1);
    if (!refused) EXPECT_EQ(o.curs.curves.items[0]->segs.count, 17);
  }
}

// A spline whose control points the build cannot hold is freed, not left behind (the leak check
// at the program's end sees it): seventeen weighted points under a buffer bound that holds
// sixteen pointers, then with the bound lifted.
TEST(DxfEntityBuild, RefusedControlPointsFreeTheSpline) {
  LwElements store;
  CdxfBObj read(store);
  DxfEntity spline;
  spline.kind = DxfEntity::SPLINE;
  spline.degree = 3;
  spline.count = 17;
  for (int i = 0; i < spline.count; ++i)
    for (double v : {double(i), double(i % 3), 0.0, 1.0}) read.nums.Add(v, 128);
  for (bool refused : {true, false}) {
    Container<NurbsSegment<double>> segs;
    TakeBuildRefusal();
    const size_t bound = SetMaxBufferBytes(refused ? 16 * sizeof(void*) : MaxBufferBytes());
    spline.MakeSegs(read, segs);
    SetMaxBufferBytes(bound);
    EXPECT_EQ(TakeBuildRefusal(), refused ? e_BuildRefusal::Memory : e_BuildRefusal::None);
    ASSERT_EQ(segs.count, refused ? 0 : 1);
    if (!refused) EXPECT_EQ(segs.items[0]->cp.count, 17);
  }
}

// Points and ends evaluated by ezdxf on the same drawing (geometry.expect).
TEST_F(DxfImportTest, GeometryAgreesWithEzdxf) {
  ASSERT_TRUE(ImportFile("geometry.dxf"));
  std::istringstream expect(FileBytes("geometry.expect"));
  std::string line;
  int checked = 0;
  while (std::getline(expect, line)) {
    std::istringstream in(line);
    std::string kind, layer;
    in >> kind >> layer;
    auto l = Read(layer);
    SCOPED_TRACE(line);
    ASSERT_FALSE(l->curves.empty());
    if (kind == "on") {
      V q;
      in >> q.x >> q.y >> q.z;
      EXPECT_LT(DistToCurves(*l, q), 1e-9);
    } else if (kind == "ends") {
      V a, b;
      in >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z;
      EXPECT_LT(Dist(Start(*l->curves[0]), a), 1e-12);
      EXPECT_LT(Dist(End(*l->curves[0]), b), 1e-12);
    } else if (kind == "param") {
      double t;
      V q, p;
      in >> t >> q.x >> q.y >> q.z;
      l->curves[0]->Seg().items[0]->CalcPnt(p, t);
      EXPECT_LT(Dist(p, q), 1e-12);
    }
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

TEST_F(DxfImportTest, GeometryPiecesFacesAndInserts) {
  ASSERT_TRUE(ImportFile("geometry.dxf"));
  const struct {
    const char* layer;
    int segments;
  } pieces[] = {{"arc90", 1}, {"arc270", 3}, {"arc360", 4}, {"arcflip", 1}, {"circle", 4}, {"ellipse", 4},
                {"spline", 1}, {"lwpoly", 4}, {"lw129", 3}, {"poly9", 3}, {"insert", 1}, {"nested", 1}};
  for (const auto& p : pieces) {
    auto l = Read(p.layer);
    ASSERT_EQ(l->curves.size(), 1u) << p.layer;
    EXPECT_EQ(l->curves[0]->Seg().count, p.segments) << p.layer;
  }
  auto arc = Read("arc90");
  EXPECT_LT(Dist(Start(*arc->curves[0]), V(3, 1, 0)), 1e-12);
  EXPECT_LT(Dist(End(*arc->curves[0]), V(1, 3, 0)), 1e-12);

  auto spline = Read("spline");
  BKnot<double> k;
  spline->curves[0]->Seg().items[0]->CalcKnot(k);
  EXPECT_EQ(std::vector<double>(k.items, k.items + k.count), (std::vector<double>{0, 0, 0, 0, 1, 2, 2, 2, 2}));

  // The closed polylines end where they start, each segment a line.
  for (const char* name : {"lwpoly", "lw129", "poly9"}) {
    auto l = Read(name);
    EXPECT_EQ(End(*l->curves[0]), Start(*l->curves[0])) << name;
    for (int s = 0; s < l->curves[0]->Seg().count; ++s) EXPECT_EQ(l->curves[0]->Seg().items[s]->Count(), 2) << name;
  }
  auto lw = Read("lwpoly");
  EXPECT_EQ(lw->curves[0]->Seg().items[1]->StartCP(), V(2, 0, 0));
  EXPECT_EQ(lw->curves[0]->Seg().items[1]->EndCP(), V(2, 1, 0));

  auto ins = Read("insert");
  EXPECT_LT(Dist(Start(*ins->curves[0]), V(5, 0, 0)), 1e-12);
  EXPECT_LT(Dist(End(*ins->curves[0]), V(5, 2, 0)), 1e-12);
  auto nested = Read("nested");
  EXPECT_LT(Dist(Start(*nested->curves[0]), V(12, 0, 0)), 1e-12);
  EXPECT_LT(Dist(End(*nested->curves[0]), V(12, 2, 0)), 1e-12);

  auto f3 = Read("face3");
  auto f4 = Read("face4");
  ASSERT_EQ(f3->faces.size(), 1u);
  ASSERT_EQ(f4->faces.size(), 1u);
  EXPECT_EQ(f3->faces[0], (std::vector<V>{V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}));
  EXPECT_EQ(f4->faces[0], (std::vector<V>{V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 1)}));
  auto pf = Read("polyface");
  ASSERT_EQ(pf->faces.size(), 2u);
  EXPECT_EQ(pf->faces[0], (std::vector<V>{V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}));
  EXPECT_EQ(pf->faces[1], (std::vector<V>{V(1, 0, 0), V(2, 0, 0), V(2, 1, 0), V(1, 1, 0)}));
}

// Each hostile file gives a defined result; a refused one writes nothing but the new object. A
// count or degree that cannot be trusted drops its entity, which here is the only one.
TEST_F(DxfImportTest, HostileCorpus) {
  const struct {
    const char* file;
    bool imported;
    long long dropped;
  } cases[] = {
      {"empty.dxf", false, 0},           {"junk.dxf", false, 0},
      {"no_layer_table.dxf", true, 0},   {"self_insert.dxf", true, 0},
      {"insert_cycle.dxf", true, 0},     {"insert_budget.dxf", false, 0},
      {"spline_one_point.dxf", true, 0}, {"spline_weight_zero.dxf", true, 0},
      {"spline_degree_zero.dxf", true, 0}, {"spline_degree_huge.dxf", true, 0},
      {"count_90.dxf", false, 1},        {"count_72.dxf", false, 1},
      {"count_73.dxf", false, 1},        {"count_74.dxf", false, 1},
      {"count_76.dxf", false, 1},        {"count_72_negative.dxf", false, 1},
      {"count_72_minus_one.dxf", false, 1}, {"long_line.dxf", false, 0},
      {"long_line_cr.dxf", false, 0},    {"layer_colours.dxf", true, 0},
      {"layer_name.dxf", true, 0},       {"mesh_after_line.dxf", true, 0},
      {"non_finite.dxf", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    host.Evaluate("NEW");
    const std::string bytes = FileBytes(c.file);
    long long dropped = -1;
    EXPECT_EQ(ImportDxf(bytes.data(), bytes.size(), cmd, kDxfPointBudget, &dropped), c.imported);
    EXPECT_EQ(dropped, c.dropped);
    if (!c.imported) {
      EXPECT_TRUE(host.object().polygons.empty());
    }
    EXPECT_TRUE(AllHostPointsFinite());
  }
}

TEST_F(DxfImportTest, HostileCorpusResults) {
  ASSERT_TRUE(ImportFile("no_layer_table.dxf"));
  EXPECT_EQ(host.object().layers[0].name, "0");
  EXPECT_EQ(Read("0")->curves.size(), 1u);

  ASSERT_TRUE(ImportFile("self_insert.dxf"));
  EXPECT_EQ(Read("L")->curves.size(), 1u);
  ASSERT_TRUE(ImportFile("insert_cycle.dxf"));
  EXPECT_EQ(Read("L")->curves.size(), 2u);

  ASSERT_TRUE(ImportFile("spline_one_point.dxf"));
  EXPECT_EQ(Read("L")->curves.size(), 0u);
  ASSERT_TRUE(ImportFile("spline_weight_zero.dxf"));
  auto w = Read("L");
  ASSERT_EQ(w->curves.size(), 1u);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(w->curves[0]->Seg().items[0]->Weight(j), 1.0);
  const struct {
    const char* file;
    int degree;
  } degrees[] = {{"spline_degree_zero.dxf", 1}, {"spline_degree_huge.dxf", 3}};
  for (const auto& d : degrees) {
    ASSERT_TRUE(ImportFile(d.file));
    auto l = Read("L");
    ASSERT_EQ(l->curves.size(), 1u);
    EXPECT_EQ(l->curves[0]->Seg().items[0]->Degree(), d.degree) << d.file;
  }

  ASSERT_TRUE(ImportFile("layer_colours.dxf"));
  for (const char* name : {"c300", "c256", "cm32768", "cmin"}) EXPECT_EQ(Read(name)->curveColours, (std::vector<int>{12}));

  // The quote and the control character would end or corrupt the host's command.
  ASSERT_TRUE(ImportFile("layer_name.dxf"));
  EXPECT_EQ(host.object().layers[0].name, "a_b_c_d");

  // The mesh's vertices are dropped with it; the line before it keeps its two points.
  ASSERT_TRUE(ImportFile("mesh_after_line.dxf"));
  auto m = Read("L");
  ASSERT_EQ(m->curves.size(), 1u);
  EXPECT_EQ(m->curves[0]->CalcPntCount(), 2);

  ASSERT_TRUE(ImportFile("non_finite.dxf"));
  // The line at "nan" is not finite, the one at 1e308 lies past the scene's bound and the one
  // scaled by 1e308 twice reaches infinity: all three are left out.
  auto nf = Read("M");
  ASSERT_EQ(nf->curves.size(), 1u);
  EXPECT_EQ(End(*nf->curves[0]), V(0, 1, 0));
  EXPECT_EQ(Read("L")->curves.size(), 0u);
}

// A drawing of layer "L" with these entities.
std::string DrawingOf(const std::string& entities) {
  return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nL\n70\n0\n62\n7\n6\nCONTINUOUS\n"
         "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
         entities + "0\nENDSEC\n0\nEOF\n";
}

// Rational quadratic splines that are exact circular arcs: every point of the imported curve lies
// on the circle only when the control points keep their weights.
TEST_F(DxfImportTest, RationalSplinesKeepTheirWeights) {
  const double h = std::sqrt(0.5);
  const struct {
    const char* what;
    V centre;
    double radius;
    double weights[3];
  } cases[] = {
      {"a quarter of the unit circle", V(0, 0, 0), 1, {1, h, 1}},
      {"a quarter circle of radius 2, weights scaled", V(1, 1, 0), 2, {3, 3 * h, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const V cps[3] = {c.centre + V(c.radius, 0, 0), c.centre + V(c.radius, c.radius, 0), c.centre + V(0, c.radius, 0)};
    std::ostringstream spline;
    spline << std::setprecision(17) << "0\nSPLINE\n8\nL\n70\n8\n71\n2\n72\n6\n73\n3\n74\n0\n";
    for (double k : {0, 0, 0, 1, 1, 1}) spline << "40\n" << k << "\n";
    for (int j = 0; j < 3; ++j)
      spline << "10\n" << cps[j].x << "\n20\n" << cps[j].y << "\n30\n0\n41\n" << c.weights[j] << "\n";
    ASSERT_TRUE(Import(DrawingOf(spline.str())));
    auto l = Read("L");
    ASSERT_EQ(l->curves.size(), 1u);
    const BaseSegment<double>& seg = *l->curves[0]->Seg().items[0];
    ASSERT_EQ(seg.Count(), 3);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(seg.Weight(j), c.weights[j], 1e-12) << j;
    for (int i = 0; i <= 8; ++i) {
      V p;
      seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * i / 8);
      EXPECT_NEAR(Dist(p, c.centre), c.radius, 1e-9) << "at " << i << "/8";
    }
  }
}

const char* const kTwoLines =
    "0\nLINE\n8\nL\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
    "0\nLINE\n8\nL\n10\n0\n20\n1\n30\n0\n11\n1\n21\n1\n31\n0\n";

// One entity whose count cannot be trusted is dropped; the lines around it import. CTest caps
// allocations at 256 MB, so a count that reached dxflib would fail at once.
TEST_F(DxfImportTest, UntrustedCountDropsOnlyItsEntity) {
  const std::string points = "10\n0\n20\n0\n30\n0\n10\n1\n20\n1\n30\n0\n10\n2\n20\n0\n30\n0\n";
  const std::string spline = "8\nL\n70\n8\n71\n3\n73\n3\n" + points;
  const struct {
    const char* name;
    std::string entity;
    long long dropped;
    int curves;  // besides the four lines
  } cases[] = {
      {"lwpolyline 2^31 vertices, a circle after it",
       "0\nLWPOLYLINE\n8\nL\n90\n2147483648\n70\n0\n10\n0\n20\n0\n10\n1\n20\n1\n"
       "0\nCIRCLE\n8\nL\n10\n0\n20\n0\n30\n0\n40\n1\n",
       1, 1},
      {"lwpolyline count 2^32 + 2", "0\nLWPOLYLINE\n8\nL\n90\n4294967298\n70\n0\n10\n0\n20\n0\n10\n1\n20\n1\n", 1, 0},
      {"lwpolyline count not a number", "0\nLWPOLYLINE\n8\nL\n90\nmany\n70\n0\n10\n0\n20\n0\n", 1, 0},
      {"spline knots 2e9", "0\nSPLINE\n" + spline + "72\n2000000000\n", 1, 0},
      {"spline control points -1", "0\nSPLINE\n8\nL\n73\n-1\n" + points, 1, 0},
      {"spline fit points -2^31", "0\nSPLINE\n74\n-2147483648\n" + spline, 1, 0},
      {"leader 2e9 vertices", "0\nLEADER\n8\nL\n76\n2000000000\n10\n0\n20\n0\n30\n0\n", 1, 0},
      {"hatch 2e9 loops", "0\nHATCH\n8\nL\n91\n2000000000\n", 1, 0},
      {"polyline mesh 2e9 wide, vertices with it",
       "0\nPOLYLINE\n8\nL\n66\n1\n70\n0\n71\n2000000000\n0\nVERTEX\n8\nL\n10\n5\n20\n5\n30\n0\n"
       "0\nVERTEX\n8\nL\n10\n6\n20\n5\n30\n0\n0\nSEQEND\n",
       1, 0},
      // dxflib starts a record at code 9 too and reads "90x" as code 90.
      {"record started by code 9", "9\nLWPOLYLINE\n8\nL\n90\n2000000000\n10\n0\n20\n0\n", 1, 0},
      {"count behind a lenient code", "0\nSPLINE\n8\nL\n073 junk\n2000000000\n", 1, 0},
      {"spline degree 1e9", "0\nSPLINE\n8\nL\n70\n8\n71\n1000000000\n73\n3\n" + points, 1, 0},
      // A degree within reach is cut to what the points carry.
      {"spline degree 1000", "0\nSPLINE\n8\nL\n70\n8\n71\n1000\n73\n3\n" + points, 0, 1},
      // Counts of kinds nothing is sized from are not judged.
      {"insert of 2e9 columns", "0\nINSERT\n8\nL\n2\nNONE\n70\n2000000000\n71\n2000000000\n", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.Evaluate("NEW");
    const std::string file = DrawingOf(std::string(kTwoLines) + c.entity + kTwoLines);
    long long dropped = -1;
    ASSERT_TRUE(ImportDxf(file.data(), file.size(), cmd, kDxfPointBudget, &dropped));
    EXPECT_EQ(dropped, c.dropped);
    auto l = Read("L");
    ASSERT_EQ(l->curves.size(), size_t(4 + c.curves));
    EXPECT_TRUE(l->faces.empty());
    // The line after the dropped entity keeps its own two points.
    EXPECT_EQ(l->curves.back()->CalcPntCount(), 2);
    // The circle's quarter arcs and the spline cut to what three points carry are both quadratic.
    if (c.curves == 1) EXPECT_EQ(l->curves[2]->Seg().items[0]->Degree(), 2);
  }
}

// A layer of more curves and faces than one batch of writes holds, its curves going to the host
// before its faces and each kind in file order, with a block's entities of another layer.
TEST_F(DxfImportTest, LargeLayerKeepsFileOrder) {
  const int n = 2100;
  std::string entities;
  for (int i = 0; i < n; ++i) {
    const std::string x = std::to_string(i);
    entities += "0\nLINE\n8\nL\n10\n" + x + "\n20\n0\n30\n0\n11\n" + x + "\n21\n1\n31\n0\n";
    entities += "0\n3DFACE\n8\nL\n10\n" + x + "\n20\n0\n30\n0\n11\n" + x + "\n21\n1\n31\n0\n12\n" + x +
                "\n22\n1\n32\n1\n13\n" + x + "\n23\n1\n33\n1\n";
    if (i % 1000 == 0) entities += "0\nINSERT\n8\nL\n2\nB\n10\n" + x + "\n20\n5\n30\n0\n";
  }
  std::string file = DrawingOf(entities);
  file.insert(file.find("0\nENDTAB"), "0\nLAYER\n2\nM\n70\n0\n62\n1\n6\nCONTINUOUS\n");
  file.insert(file.find("0\nSECTION\n2\nENTITIES"),
              "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n3\nB\n"
              "0\nLINE\n8\nM\n10\n0\n20\n0\n30\n0\n11\n0\n21\n1\n31\n0\n"
              "0\nLINE\n8\nL\n10\n0\n20\n0\n30\n0\n11\n0\n21\n2\n31\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n");
  ASSERT_TRUE(Import(file));
  auto l = Read("L");
  ASSERT_EQ(l->curves.size(), size_t(n + 3));
  ASSERT_EQ(l->faces.size(), size_t(n));
  size_t k = 0;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(End(*l->curves[k++]), V(i, 1, 0)) << i;
    if (i % 1000 == 0) EXPECT_EQ(End(*l->curves[k++]), V(i, 7, 0)) << i;
    EXPECT_EQ(l->faces[size_t(i)][0], V(i, 0, 0)) << i;
  }
  // The block's line on M goes to M, coloured as the insert's layer.
  auto m = Read("M");
  ASSERT_EQ(m->curves.size(), 3u);
  EXPECT_EQ(End(*m->curves[1]), V(1000, 6, 0));
  EXPECT_EQ(m->curveColours, (std::vector<int>{12, 12, 12}));
}

std::string Lw(const std::vector<std::pair<int, int>>& pts, int flags) {
  std::string s = "0\nLWPOLYLINE\n8\nL\n90\n" + std::to_string(pts.size()) + "\n70\n" + std::to_string(flags) + "\n";
  for (const auto& [x, y] : pts) s += "10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n";
  return s;
}

// Polylines and lines go to the host line by line, never held as curves: each writes what the
// curve of its lines writes through the element store (the same points, shared as there, the
// same polygon and tags), short or longer than a batch, open or closed, with a repeated vertex,
// of one vertex, or through an insert's frame; and among other curves, in file order.
TEST_F(DxfImportTest, ChainOfLinesWritesWhatItsCurveWrites) {
  std::vector<std::pair<int, int>> many;
  Chain longChain;
  for (int i = 0; i < 1500; ++i) {
    many.emplace_back(i, i % 3);
    longChain.points.emplace_back(i, i % 3, 0);
  }
  std::string file = DrawingOf(Lw({{0, 0}, {1, 0}, {1, 0}, {1, 1}}, 0) + Lw({{0, 0}, {2, 0}, {2, 2}}, 1) +
                               Lw({{3, 3}}, 0) + "0\nLINE\n8\nL\n10\n0\n20\n0\n30\n0\n11\n0\n21\n0\n31\n5\n" +
                               "0\nINSERT\n8\nL\n2\nB\n10\n10\n20\n5\n30\n0\n41\n2\n42\n3\n" + Lw(many, 0));
  file.insert(file.find("0\nSECTION\n2\nENTITIES"), "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n3\nB\n" +
                                                          Lw({{0, 0}, {1, 0}, {1, 1}}, 1) + "0\nENDBLK\n8\n0\n0\nENDSEC\n");
  ASSERT_TRUE(Import(file));
  const std::string imported = LayerText(1);
  EXPECT_EQ(imported, CurvesText({{{V(0, 0, 0), V(1, 0, 0), V(1, 1, 0)}, false},
                                  {{V(0, 0, 0), V(2, 0, 0), V(2, 2, 0)}, true},
                                  {{V(3, 3, 0), V(3, 3, 0)}, false},
                                  {{V(0, 0, 0), V(0, 0, 5)}, false},
                                  {{V(10, 5, 0), V(12, 5, 0), V(12, 8, 0)}, true},
                                  longChain}));

  const char* const arc = "0\nARC\n8\nL\n10\n0\n20\n0\n30\n0\n40\n1\n50\n0\n51\n90\n";
  ASSERT_TRUE(Import(DrawingOf(arc + Lw(many, 0) + arc)));
  const auto pols = host.LivePolygons(0);
  ASSERT_EQ(pols.size(), 3u);
  EXPECT_EQ(pols[0]->points.size(), 3u);
  EXPECT_EQ(pols[1]->points.size(), 2u * 1499);
  EXPECT_EQ(pols[2]->points.size(), 3u);
}

// Nothing to build is a failed import that leaves the new object as it was.
TEST_F(DxfImportTest, NothingToBuildFails) {
  const char* cases[] = {
      "0\nINSERT\n8\nL\n2\nNONE\n10\n0\n20\n0\n30\n0\n0\nINSERT\n8\nL\n2\nOTHER\n10\n1\n20\n0\n30\n0\n",
      // A block holding only an insert of an undefined block.
      "0\nINSERT\n8\nL\n2\nB\n10\n0\n20\n0\n30\n0\n",
      // The only drawn entity dropped.
      "0\nLWPOLYLINE\n8\nL\n90\n2147483648\n70\n0\n10\n0\n20\n0\n",
  };
  const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n3\nB\n"
                             "0\nINSERT\n8\nL\n2\nNONE\n10\n0\n20\n0\n30\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n";
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    std::string file = DrawingOf(c);
    file.insert(file.find("0\nSECTION\n2\nENTITIES"), blocks);
    host.Evaluate("NEW");
    host.commandLog.clear();
    const std::string before = host.DumpObject(host.object());
    EXPECT_FALSE(ImportDxf(file.data(), file.size(), cmd));
    EXPECT_EQ(host.DumpObject(host.object()), before);
    EXPECT_TRUE(host.commandLog.empty());
  }
}

TEST_F(DxfImportTest, RefusedEditWritesNothing) {
  host.refuseEdits = true;
  EXPECT_FALSE(ImportFile("geometry.dxf"));
  host.refuseEdits = false;
  EXPECT_TRUE(host.object().polygons.empty());
  EXPECT_TRUE(host.object().points.empty());
}

// The command in the host: versions, the missing request, cancel, failure and success.
using DxfImportCommand = DxfCommandTest;

// Both DXF commands: versions, the missing request, and a cancelled request that asks as it should
// and does nothing else.
TEST_F(DxfImportCommand, ImportAndExportRequestAndCancel) {
  const struct {
    const char* name;
    int kind;
    const char* title;
  } cases[] = {{"MENU_KELBO2018_DXFimport", HS_FREQ_LOAD, "DXF Import"},
               {"MENU_KELBO2018_DXFexport", HS_FREQ_SAVE, "DXF Export"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host.RunCommand(module, c.name, 2), 1);
    host.Disable(HS_GLOBAL_FILEREQ);
    EXPECT_EQ(host.RunCommand(module, c.name), 2);
    host.disabled.clear();
    host.fileRequests.clear();
    host.fileAnswers.push_back(std::nullopt);
    EXPECT_EQ(host.RunCommand(module, c.name), 0);
    ASSERT_EQ(host.fileRequests.size(), 1u);
    const memhost::FileRequestRecord& r = host.fileRequests[0];
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.fileType, "dxf");
    EXPECT_EQ(r.baseName, "*.dxf");
    EXPECT_EQ(r.bufLen, 260);
    EXPECT_TRUE(host.commandLog.empty());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.EditCount(), 0u);
  }
}

// A file that cannot be read or holds no drawing: the message, and the user's scene stays in view
// as it was (no new object).
TEST_F(DxfImportCommand, FailureAndImport) {
  const char* name = "MENU_KELBO2018_DXFimport";
  host.AddPolygon(HS_FACE, {host.AddPoint(0, 0, 0), host.AddPoint(1, 0, 0), host.AddPoint(0, 1, 0)});
  const std::string geometry = FileBytes("geometry.dxf");
  const struct {
    const char* what;
    std::string bytes;  // written to the file; "-" for none
  } cases[] = {
      {"missing", "-"},
      {"folder", "-"},
      {"endless device", "-"},  // /dev/zero: never ends
      {"empty", ""},
      {"truncated", geometry.substr(0, geometry.size() / 2)},
      {"garbage", "\x01\xfe not a drawing\n0\nSECTION\n"},
  };
  std::filesystem::create_directories(host.home + "/folder.dxf");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path =
        std::string(c.what) == "endless device" ? std::string("/dev/zero") : host.home + "/" + c.what + ".dxf";
    if (c.bytes != "-") std::ofstream(path, std::ios::binary) << c.bytes;
    const std::string before = host.Dump();
    host.messages.clear();
    host.fileAnswers.push_back(path);
    EXPECT_EQ(host.RunCommand(module, name), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, "error");
    EXPECT_EQ(host.messages[0].line1, std::string("DXF import failed!"));
    EXPECT_TRUE(host.commandLog.empty());
    EXPECT_EQ(host.Dump(), before);
  }

  host.messages.clear();
  host.fileAnswers.push_back(kDir + "geometry.dxf");
  EXPECT_EQ(host.RunCommand(module, name), 0);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(host.object().polygons.empty());
  // The chosen folder is the next request's start folder.
  host.fileAnswers.push_back(std::nullopt);
  host.RunCommand(module, name);
  EXPECT_EQ(host.fileRequests.back().path + "/", kDir);
}


// A value that is not finite or lies past the scene's bound leaves out only its entity: the four
// lines around it import, the user is told how many were left out and why, and the build gate
// refuses nothing.
TEST_F(DxfImportCommand, FarOrNonFiniteValueDropsOnlyItsEntity) {
  const char* name = "MENU_KELBO2018_DXFimport";
  const auto line = [](const char* x1, const char* x2) {
    return std::string("0\nLINE\n8\nL\n10\n") + x1 + "\n20\n0\n30\n0\n11\n" + x2 + "\n21\n0\n31\n0\n";
  };
  const std::string block =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n3\nB\n" + line("0", "1") +
      "0\nENDBLK\n8\n0\n0\nBLOCK\n8\n0\n2\nB2\n70\n0\n10\n0\n20\n0\n30\n0\n3\nB2\n"
      "0\nINSERT\n8\nL\n2\nB\n10\n0\n20\n0\n30\n0\n41\n1e308\n42\n1e308\n43\n1e308\n0\nENDBLK\n8\n0\n0\nENDSEC\n";
  const struct {
    const char* what;
    std::string blocks, entity;
    long long unfit;
  } cases[] = {
      {"line from 1e16", "", line("1e16", "0"), 1},
      {"line to -1e16", "", line("0", "-1e16"), 1},
      {"line at 1e308", "", line("1e308", "1"), 1},
      {"line at 1e309", "", line("1e309", "1"), 1},
      {"line at -1e400", "", line("-1e400", "1"), 1},
      // The reader takes these texts for 0, so the scan sees them first.
      {"line at inf", "", line("inf", "1"), 1},
      {"line to nan", "", line("0", "nan"), 1},
      {"line at -INF, trailing blanks", "", line("-INF \r", "1"), 1},
      {"line at +Infinity", "", line("+Infinity", "1"), 1},
      {"circle of radius nan", "", "0\nCIRCLE\n8\nL\n10\n0\n20\n0\n30\n0\n40\nnan\n", 1},
      {"polyline with a vertex at nan", "",
       "0\nPOLYLINE\n8\nL\n66\n1\n70\n0\n0\nVERTEX\n8\nL\n10\n0\n20\n0\n30\n0\n0\nVERTEX\n8\nL\n10\n1\n20\nnan\n30\n0\n"
       "0\nVERTEX\n8\nL\n10\n2\n20\n0\n30\n0\n0\nSEQEND\n8\nL\n",
       1},
      {"spline with a control point at inf", "",
       "0\nSPLINE\n8\nL\n70\n8\n71\n1\n72\n4\n73\n2\n40\n0\n40\n0\n40\n1\n40\n1\n10\n0\n20\n0\n30\n0\n10\ninf\n20\n1\n30\n0\n",
       1},
      {"insert scaled nan", block, "0\nINSERT\n8\nL\n2\nB\n10\n0\n20\n0\n30\n0\n41\nnan\n", 1},
      {"line in a block at nan, inserted", "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nN\n70\n0\n10\n0\n20\n0\n30\n0\n3\nN\n" +
       line("nan", "1") + "0\nENDBLK\n8\n0\n0\nENDSEC\n",
       "0\nINSERT\n8\nL\n2\nN\n10\n0\n20\n0\n30\n0\n", 1},
      {"circle of radius 1e16", "", "0\nCIRCLE\n8\nL\n10\n0\n20\n0\n30\n0\n40\n1e16\n", 1},
      {"face with a corner at 1e16", "",
       "0\n3DFACE\n8\nL\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1e16\n22\n1\n32\n0\n13\n1e16\n23\n1\n33\n0\n",
       1},
      {"insert scaled 1e308 twice", block, "0\nINSERT\n8\nL\n2\nB2\n10\n0\n20\n0\n30\n0\n41\n1e308\n42\n1e308\n43\n1e308\n", 1},
      {"line at the bound", "", line("1e15", "-1e15"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = DrawingOf(std::string(kTwoLines) + c.entity + kTwoLines);
    file.insert(file.find("0\nSECTION\n2\nENTITIES"), c.blocks);
    const std::string path = host.home + "/far.dxf";
    std::ofstream(path, std::ios::binary) << file;
    host.messages.clear();
    host.fileAnswers.push_back(path);
    EXPECT_EQ(host.RunCommand(module, name), 0);
    size_t curves = 0, faces = 0;
    for (const memhost::Polygon* p : host.LivePolygons(0)) (p->type == HS_CUR2 ? curves : faces) += 1;
    EXPECT_EQ(curves, c.unfit ? 4u : 5u);
    EXPECT_EQ(faces, 0u);
    if (c.unfit == 0) {
      EXPECT_TRUE(host.messages.empty());
      continue;
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, "warning");
    EXPECT_EQ(host.messages[0].line1, std::string(DXF_IMPORT_LEFT_OUT));
    EXPECT_EQ(host.messages[0].line2.value_or(""),
              std::to_string(c.unfit) + " entities with values not finite or too far away.");
  }
}

}  // namespace

}  // namespace dxf_import_test
