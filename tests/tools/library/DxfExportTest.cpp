#include "tools/library/DxfExport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "dl_creationadapter.h"
#include "dl_dxf.h"
#include "document/GObj.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsSegment.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwPol.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "mesh/PolyFixtures.h"
#include "mesh/Polys.h"
#include "mesh/SketchColor.h"
#include "support/LaidLoops.h"
#include "support/OtherUser.h"
#include "tools/library/DxfHost.h"
#include "tools/library/DxfImport.h"

namespace dxf_export_test {

namespace {

using V = Vec3<double>;

// The drawings of the read-back, their expectations (check_dxf_export.py reads the same file).
const std::string kExpect = KELBO_TEST_SOURCE_DIR "/tools/library/dxf_export.expect";

// The cubic segment of the read-back: five control points, weights other than 1, knots not
// evenly spaced.
const double kKnots[] = {0, 0, 0, 0, 0.7, 2.5, 2.5, 2.5, 2.5};
const double kWeights[] = {1, 0.5, 2, 1.5, 1};
const V kControls[] = {V(0, 0, 0), V(1, 2, 0), V(3, 3, 1), V(5, 1, 0), V(6, 0, 2)};

NurbsSegment<double>* Cubic(const V* cps, const double* weights, int n, const double* knots) {
  auto* seg = new NurbsSegment<double>();
  seg->knot.degree = 3;
  for (int k = 0; k < n + 4; ++k) seg->knot.Add(knots[k], n + 4);
  EXPECT_TRUE(seg->cp.ReAlloc(n));
  for (int i = 0; i < n; ++i) {
    const V& p = cps[i];
    const double w = weights[i];
    seg->cp.items[i].AllocCp(p, -1);
    seg->cp.items[i].pw = Vec4<double>(p.x * w, p.y * w, p.z * w, w);
  }
  seg->RefreshBox();
  return seg;
}

// Counts what dxflib reads back.
struct Counter : DL_CreationAdapter {
  int faces = 0, lines = 0, splines = 0;
  std::vector<int> colours;  // per entity, in order
  std::vector<std::string> layers;
  std::vector<double> knots, weights;
  std::vector<std::vector<V>> faceCorners;
  int splineDegree = 0, declaredKnots = 0;

  void Entity() {
    colours.push_back(getAttributes().getColor());
    layers.push_back(getAttributes().getLayer());
  }
  void add3dFace(const DL_3dFaceData& d) override {
    ++faces;
    Entity();
    faceCorners.push_back({V(d.x[0], d.y[0], d.z[0]), V(d.x[1], d.y[1], d.z[1]), V(d.x[2], d.y[2], d.z[2]),
                           V(d.x[3], d.y[3], d.z[3])});
  }
  void addLine(const DL_LineData&) override {
    ++lines;
    Entity();
  }
  void addSpline(const DL_SplineData& d) override {
    ++splines;
    splineDegree = int(d.degree);
    declaredKnots = int(d.nKnots);
    Entity();
  }
  void addKnot(const DL_KnotData& d) override { knots.push_back(d.k); }
  void addControlPoint(const DL_ControlPointData& d) override { weights.push_back(d.w); }
};

Counter ReadBack(const std::string& path) {
  Counter c;
  DL_Dxf dxf;
  EXPECT_TRUE(dxf.in(path, &c)) << path;
  return c;
}

std::string FileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class DxfExportTest : public DxfHostTest {
 protected:
  // A face of these corners with this sketch colour (-1: none) on the primary layer.
  void Face(const std::vector<V>& corners, int sketch = -1) {
    std::vector<st_GCoreVertex*> ids;
    for (const V& p : corners) ids.push_back(host.AddPoint(p.x, p.y, p.z));
    st_GCorePolygon* pol = host.AddPolygon(HS_FACE, ids);
    if (sketch >= 0) host.SetTag(pol, LW_COLR, sketchCOLOR[sketch]);
  }

  // Curves written through the program's own curve writer into the primary layer.
  void Curves(const std::vector<std::pair<std::vector<BaseSegment<double>*>, int>>& curves, bool closed = false) {
    memhost::Edit* e = host.BeginEdit(0, false);
    LwElements elems;
    elems.op = &e->op;
    elems.ResetOut();
    GObj o(elems);
    for (const auto& [segs, colour] : curves) {
      Cur* c = new Cur(*o.curs.points);
      c->sketchColor = colour;
      for (BaseSegment<double>* s : segs) c->segs.AddOwned(s, 1);
      o.curs.curves.AddOwned(c, 4);
    }
    o.curs.RefreshNewPnt(closed);
    elems.WriteCurs(o.curs.curves, *o.curs.points, nullptr);
    host.CommitEdit(e);
  }
  static BaseSegment<double>* Line(const V& a, const V& b) { return new NurbsSegment<double>(a, b); }

  // The drawings of the read-back, each a scene of its own.
  void Scene(const std::string& name) {
    host.Evaluate("NEW");
    host.SetLayers(2, {1});
    if (name == "quad") {
      Face({V(0, 0, 0), V(2, 0, 0), V(2, 1, 0), V(0, 1, 0)});
    } else if (name == "colours") {
      for (int k = 0; k < kSketchColorCount; ++k) Face({V(k, 0, 0), V(k + 1, 0, 0), V(k, 1, 0)}, k);
      Curves({{{Line(V(0, 2, 0), V(1, 2, 0))}, -1}, {{Line(V(0, 3, 0), V(1, 3, 0))}, 0}});
    } else if (name == "square") {
      Curves({{{Line(V(0, 0, 0), V(1, 0, 0)), Line(V(1, 0, 0), V(1, 1, 0)), Line(V(1, 1, 0), V(0, 1, 0)),
                Line(V(0, 1, 0), V(0, 0, 0))},
               9}},
             true);
    } else if (name == "spline") {
      Curves({{{Cubic(kControls, kWeights, 5, kKnots)}, 7}});
    } else if (name == "keyhole") {
      // A unit square less a triangle at its corner (0, 0), on a bridge of two points there.
      std::vector<st_GCoreVertex*> p;
      for (const V& q : {V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), V(0, 0, 0), V(0, 0, 0), V(0.25, 0.5, 0), V(0.5, 0.25, 0)})
        p.push_back(host.AddPoint(q.x, q.y, q.z));
      host.AddPolygon(HS_FACE, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[4], p[3]});
    }
  }

  // The active layers exported under the name: wantFaces 3DFACEs that cover wantArea.
  void ExpectFacesCover(const std::string& name, int wantFaces, double wantArea) {
    const std::string path = host.home + "/" + name + ".dxf";
    ASSERT_TRUE(ExportDxf(path.c_str(), cmd));
    const Counter r = ReadBack(path);
    EXPECT_EQ(r.faces, wantFaces);
    double area = 0;
    for (const auto& f : r.faceCorners) area += Vec3<double>::CrossRight(f[1] - f[0], f[2] - f[0]).Length() / 2;
    EXPECT_NEAR(area, wantArea, 1e-9 * wantArea);
  }

  std::string OutDir() {
    // The read-back by ezdxf runs this case with the folder it reads.
    const char* env = std::getenv("KELBO_DXF_EXPORT_DIR");
    const std::string dir = env && *env ? env : host.home + "/dxf-export";
    std::filesystem::create_directories(dir);
    return dir;
  }
};

// Every drawing of the read-back is exported and read back by dxflib: the entity counts, the
// attributes, the faces' repeated corner, the spline's own knots and weights, and its points
// against the expectations the ezdxf read-back shares.
TEST_F(DxfExportTest, DrawingsReadBackThroughDxflib) {
  const std::string dir = OutDir();
  const struct {
    const char* name;
    int faces, lines, splines;
    std::vector<int> colours;
  } cases[] = {
      {"quad", 2, 0, 0, {0, 0}},
      {"colours", 13, 2, 0, {250, 5, 3, 1, 4, 15, 8, 163, 121, 23, 6, 2, 7, 0, 250}},
      {"square", 0, 4, 0, {23, 23, 23, 23}},
      {"spline", 0, 0, 1, {163}},
      {"keyhole", 5, 0, 0, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene(c.name);
    const std::string path = dir + "/" + c.name + ".dxf";
    ASSERT_TRUE(ExportDxf(path.c_str(), cmd));
    const Counter r = ReadBack(path);
    EXPECT_EQ(r.faces, c.faces);
    EXPECT_EQ(r.lines, c.lines);
    EXPECT_EQ(r.splines, c.splines);
    EXPECT_EQ(r.colours, c.colours);
    for (const std::string& l : r.layers) EXPECT_EQ(l, "mainlayer");
    for (const auto& f : r.faceCorners) EXPECT_EQ(f[3], f[2]);
  }
  const Counter s = ReadBack(dir + "/spline.dxf");
  EXPECT_EQ(s.splineDegree, 3);
  EXPECT_EQ(s.declaredKnots, 9);
  EXPECT_EQ(s.knots, std::vector<double>(std::begin(kKnots), std::end(kKnots)));
  EXPECT_EQ(s.weights, std::vector<double>(std::begin(kWeights), std::end(kWeights)));

  // The shared expectations' points are the segment's own.
  std::unique_ptr<NurbsSegment<double>> seg(Cubic(kControls, kWeights, 5, kKnots));
  std::istringstream expect(FileText(kExpect));
  std::string line;
  int points = 0;
  while (std::getline(expect, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind != "point") continue;
    double t;
    V want, p;
    in >> t >> want.x >> want.y >> want.z;
    seg->CalcPnt(p, t);
    EXPECT_LT((p - want).Length(), 1e-12) << line;
    ++points;
  }
  EXPECT_GE(points, 5);
}

// The file in its order, with the tables' fixed values.
TEST_F(DxfExportTest, TablesAndSectionsInOrder) {
  host.SetLayers(3, {1}, {2});
  Face({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, 3);
  const std::string path = host.home + "/order.dxf";
  ASSERT_TRUE(ExportDxf(path.c_str(), cmd));
  const std::string text = FileText(path);
  // Group code and value lines, values trimmed.
  std::vector<std::pair<int, std::string>> pairs;
  std::istringstream in(text);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) {
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    pairs.emplace_back(std::atoi(code.c_str()), value);
  }
  auto find = [&](size_t from, int c, const std::string& v) {
    for (size_t i = from; i < pairs.size(); ++i)
      if (pairs[i].first == c && pairs[i].second == v) return i;
    return pairs.size();
  };
  // The sections and tables follow each other in this order.
  size_t at = 0;
  for (const auto& [c, v] : std::vector<std::pair<int, std::string>>{
           {2, "HEADER"}, {2, "TABLES"}, {2, "VPORT"}, {2, "LTYPE"}, {2, "LAYER"}, {2, "STYLE"},
           {2, "VIEW"}, {2, "UCS"}, {2, "APPID"}, {2, "DIMSTYLE"}, {2, "BLOCK_RECORD"}, {2, "myblock1"},
           {2, "myblock2"}, {2, "BLOCKS"}, {2, "*Model_Space"}, {2, "*Paper_Space"}, {2, "*Paper_Space0"},
           {2, "myblock1"}, {2, "myblock2"}, {2, "ENTITIES"}, {0, "3DFACE"}, {2, "OBJECTS"}, {0, "EOF"}}) {
    const size_t next = find(at, c, v);
    ASSERT_LT(next, pairs.size()) << c << " " << v << " after pair " << at;
    at = next + 1;
  }
  EXPECT_EQ(pairs.back(), (std::pair<int, std::string>{0, "EOF"}));
  // LTYPE: 25 entries, handle 5; LAYER: the host's three layers declared, "0" alone held.
  const size_t ltype = find(0, 2, "LTYPE");
  EXPECT_EQ(pairs[ltype + 1], (std::pair<int, std::string>{5, "5"}));
  EXPECT_EQ(pairs[find(ltype, 70, "25")].first, 70);
  std::vector<std::string> names;
  for (size_t i = find(ltype + 1, 0, "LTYPE"); i < find(ltype, 0, "ENDTAB"); ++i)
    if (pairs[i].first == 2) names.push_back(pairs[i].second);
  ASSERT_EQ(names.size(), 25u);
  EXPECT_EQ(names.front(), "BYBLOCK");
  EXPECT_EQ(names[3], "ACAD_ISO02W100");
  EXPECT_EQ(names.back(), "DOTX2");
  const size_t layer = find(0, 2, "LAYER");
  EXPECT_EQ(pairs[layer + 1], (std::pair<int, std::string>{5, "2"}));
  EXPECT_LT(find(layer, 70, "3"), find(layer, 0, "LAYER"));
  const size_t zero = find(layer, 2, "0");
  EXPECT_LT(find(zero, 62, "250"), find(zero, 0, "ENDTAB"));
  EXPECT_LT(find(zero, 370, "100"), find(zero, 0, "ENDTAB"));
  EXPECT_EQ(find(zero, 0, "LAYER"), pairs.size());
  const size_t appid = find(0, 2, "APPID");
  EXPECT_EQ(pairs[appid + 1], (std::pair<int, std::string>{5, "9"}));
  const size_t acad = find(appid, 2, "ACAD");
  EXPECT_EQ(pairs[find(appid + 1, 0, "APPID") + 1], (std::pair<int, std::string>{5, "12"}));
  EXPECT_EQ(pairs[acad + 1], (std::pair<int, std::string>{70, "0"}));
  // The dimension style's arrow size, extension-line extension and offset, gap and text height.
  const size_t dimstyle = find(find(0, 2, "DIMSTYLE") + 1, 0, "DIMSTYLE");
  const size_t dimEnd = find(dimstyle, 0, "ENDTAB");
  for (int c : {41, 44, 42, 147, 140}) EXPECT_LT(find(dimstyle, c, "1.0"), dimEnd) << c;
  // The face: on "mainlayer", dark red.
  const size_t face = find(0, 0, "3DFACE");
  EXPECT_LT(find(face, 8, "mainlayer"), find(face, 10, "0.0"));
  EXPECT_LT(find(face, 62, "1"), find(face, 10, "0.0"));
}

// Nothing to write still gives the whole file; polygons of one or two points are skipped.
TEST_F(DxfExportTest, EmptyLayersAndShortPolygons) {
  const std::string empty = host.home + "/empty.dxf";
  ASSERT_TRUE(ExportDxf(empty.c_str(), cmd));
  const Counter e = ReadBack(empty);
  EXPECT_EQ(e.faces + e.lines + e.splines, 0);
  EXPECT_NE(FileText(empty).find("ENTITIES"), std::string::npos);

  Face({V(0, 0, 0)});
  Face({V(0, 0, 0), V(1, 0, 0)});
  Face({V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0.5, 2, 0), V(0, 1, 0)});
  const std::string path = host.home + "/short.dxf";
  ASSERT_TRUE(ExportDxf(path.c_str(), cmd));
  EXPECT_EQ(ReadBack(path).faces, 3);
}

// Every face is written whichever corner its list starts at, a point on a straight edge
// included: its 3DFACEs number n - 2 (plus 2 per hole) and cover its area. The hole is bridged as
// a host polygon carries it: the outline, back to its first point, over to the hole and around.
TEST_F(DxfExportTest, FacesCoverEveryPolygonWhicheverCornerStarts) {
  using polyfix::P2;
  using Loop = std::vector<P2>;
  const Loop square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Loop hole = {{0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}, {0.25, 0.25}};  // clockwise
  const struct {
    Loop outline, hole;
  } shapes[] = {
      {square, {}},
      {polyfix::WithEdgePoints(square, {0}), {}},
      {polyfix::WithEdgePoints(polyfix::LHexagon(), {0, 3}), {}},
      {polyfix::WithEdgePoints(polyfix::Star(12, 0.4), {0, 5}), {}},
      {polyfix::WithEdgePoints(square, {0}), hole},
  };
  int wantFaces = 0;
  double wantArea = 0;
  double x = 0;
  for (const auto& sh : shapes) {
    const int n = int(sh.outline.size()), m = int(sh.hole.size());
    for (int r = 0; r < n; ++r, x += 3) {
      std::vector<st_GCoreVertex*> outline, inner, ids;
      for (int k = 0; k < n; ++k) {
        const P2& q = sh.outline[size_t((k + r) % n)];
        outline.push_back(host.AddPoint(q.x + x, q.y, 1));
      }
      // The bridge goes to the hole's corner nearest the outline's first point, which it sees.
      const P2 from = sh.outline[size_t(r)];
      int near = 0;
      for (int k = 1; k < m; ++k)
        if ((sh.hole[size_t(k)] - from).Length() < (sh.hole[size_t(near)] - from).Length()) near = k;
      for (int k = 0; k < m; ++k) {
        const P2& q = sh.hole[size_t((k + near) % m)];
        inner.push_back(host.AddPoint(q.x + x, q.y, 1));
      }
      ids = outline;
      if (m > 0) {
        ids.push_back(outline[0]);
        ids.insert(ids.end(), inner.begin(), inner.end());
        ids.push_back(inner[0]);
      }
      host.AddPolygon(HS_FACE, ids);
      wantFaces += n + m - 2 + (m > 0 ? 2 : 0);
      wantArea += polyfix::Shoelace(sh.outline) + polyfix::Shoelace(sh.hole);
    }
  }
  ExpectFacesCover("starts", wantFaces, wantArea);
}

// Tiny concave faces are written whole: the dart, L, U, T, comb and star of 5 um to 1 mm across,
// from every start, give n - 2 3DFACEs each that cover their area, and no warning.
TEST_F(DxfExportTest, TinyConcaveFacesAreWrittenWhole) {
  for (double size : {5e-6, 8e-6, 1e-5, 2e-5, 5e-5, 1e-4, 2e-4, 1e-3}) {
    SCOPED_TRACE(size);
    host.Evaluate("NEW");
    host.messages.clear();
    int wantFaces = 0;
    double wantArea = 0, x = 0;
    for (const polyfix::Outline& o : polyfix::ConcaveShapes()) {
      const double scale = size / polyfix::Across(o.pts);
      const int n = int(o.pts.size());
      for (int r = 0; r < n; ++r, x += 2 * size) {
        std::vector<V> corners;
        for (int k = 0; k < n; ++k) {
          const polyfix::P2& q = o.pts[size_t((k + r) % n)];
          corners.push_back(V(x + q.x * scale, q.y * scale, 0));
        }
        Face(corners);
        wantFaces += n - 2;
        wantArea += polyfix::Shoelace(o.pts) * scale * scale;
      }
    }
    ExpectFacesCover("tiny", wantFaces, wantArea);
    EXPECT_TRUE(host.messages.empty());
  }
}

// Faces whose loops meet at a corner or along an edge, pass one place twice, run a bridge out and
// back or a spike (the touching cases as keyhole faces) are written whole: their 3DFACEs, read
// back, cover them exactly and face the way they do, with no warning; faces that have no cover by
// triangles are left out and counted. Every start corner, in the x-y plane, a tilted plane and at
// (300 km E, 6,250 km N), flat and tilted, each way round in a drawing of its own.
TEST_F(DxfExportTest, FacesWhoseLoopsMeetAreWrittenWhole) {
  int drawing = 0;
  for (const laidloops::FaceCase& fc : laidloops::FaceCases())
    for (const polyfix::Plane* pl : laidloops::FacePlanes())
      for (bool reversed : {false, true}) {
        SCOPED_TRACE(std::string(fc.name) + ", " + pl->name + (reversed ? ", reversed" : ""));
        host.Evaluate("NEW");
        host.messages.clear();
        const polyfix::Loops& c = laidloops::Touching().at(fc.name);
        const int faces = int(c[0].size());
        double want = 0;
        Vec3<double> n;
        for (int start = 0; start < faces; ++start) {
          const laidloops::Keyhole k = laidloops::MakeKeyhole(c, start, reversed, *pl);
          std::vector<st_GCoreVertex*> pts, ids;
          for (const V& p : k.points) pts.push_back(host.AddPoint(p.x, p.y, p.z));
          for (int i : k.loop) ids.push_back(pts[size_t(i)]);
          host.AddPolygon(HS_FACE, ids);
          want += fc.area * k.scale;
          n = k.n;
        }
        const std::string path = host.home + "/meet" + std::to_string(++drawing) + ".dxf";
        ASSERT_TRUE(ExportDxf(path.c_str(), cmd));
        const Counter r = ReadBack(path);
        if (fc.area < 0) {
          EXPECT_EQ(r.faces, 0);
          ASSERT_EQ(host.messages.size(), 1u);
          EXPECT_EQ(host.messages[0].line1, std::string(DXF_EXPORT_LEFT_OUT));
          EXPECT_EQ(host.messages[0].line2.value_or(""), std::to_string(faces) + " " + Polys::UNSPLIT_FACES);
          continue;
        }
        EXPECT_TRUE(host.messages.empty());
        double area = 0;
        int flipped = 0;
        for (const auto& f : r.faceCorners) {
          const double w = Vec3<double>::CrossRight(f[1] - f[0], f[2] - f[0]).Dot(n) / 2;
          flipped += w <= 0;
          area += w;
        }
        EXPECT_EQ(flipped, 0);
        EXPECT_NEAR(area, want, 1e-9 * want);
      }
}

// A face the triangulation cannot split (a bow-tie, corners on one line) and a curve whose tags
// cannot be read are left out with the warning that counts them; what can be written is.
TEST_F(DxfExportTest, UnsplitFacesAndUnreadCurvesAreLeftOutAndCounted) {
  Face({V(0, 0, 0), V(1, 1, 0), V(1, 0, 0), V(0, 1, 0)});
  Face({V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(3, 0, 0)});
  Face({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)});
  Curves({{{Line(V(0, 3, 0), V(1, 3, 0))}, 0}});
  for (const char* nurb : {"", "x", "9 9"}) {
    st_GCorePolygon* c = host.AddPolygon(HS_CUR2, {host.AddPoint(0, 2, 0), host.AddPoint(1, 2, 0)}, "Nurbs Curve");
    if (*nurb) host.SetTag(c, NURB, nurb);
  }
  const std::string path = host.home + "/left.dxf";
  ASSERT_TRUE(ExportDxf(path.c_str(), cmd));
  const Counter r = ReadBack(path);
  EXPECT_EQ(r.faces, 1);
  EXPECT_EQ(r.lines, 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].line1, std::string(DXF_EXPORT_LEFT_OUT));
  EXPECT_EQ(host.messages[0].line2.value_or(""),
            "2 faces that could not be split into triangles. 3 curves whose tags could not be read.");
}

// The host's own patches (subdivision surfaces of either kind) and spline curves are not written,
// and the warning counts them; ones of too few points to draw are not counted, as faces are not.
TEST_F(DxfExportTest, HostPatchesAndCurvesAreCountedAsLeftOut) {
  const struct {
    const char* what;
    std::vector<std::pair<uint32_t, int>> polygons;  // type and point count
    const char* warning;                            // null: none
  } cases[] = {
      {"a subdivision patch", {{LW_PTCH, 4}},
       "1 patches and spline curves of the host, which the export does not write."},
      {"patches of both kinds and a host curve", {{LW_PTCH, 4}, {LW_SUBD, 3}, {LW_CURV, 3}},
       "3 patches and spline curves of the host, which the export does not write."},
      {"a patch of two points and a host curve of one", {{LW_PTCH, 2}, {LW_CURV, 1}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.Evaluate("NEW");
    host.SetLayers(2, {1});
    host.messages.clear();
    Face({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)});
    for (const auto& [type, count] : c.polygons) {
      std::vector<st_GCoreVertex*> ids;
      for (int k = 0; k < count; ++k) ids.push_back(host.AddPoint(k, k % 2, 1));
      host.AddPolygon(type, ids);
    }
    const std::string path = host.home + "/patches.dxf";
    ASSERT_TRUE(ExportDxf(path.c_str(), cmd));
    const Counter r = ReadBack(path);
    EXPECT_EQ(r.faces, 1);
    EXPECT_EQ(r.lines + r.splines, 0);
    if (!c.warning) {
      EXPECT_TRUE(host.messages.empty());
      continue;
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].line1, std::string(DXF_EXPORT_LEFT_OUT));
    EXPECT_EQ(host.messages[0].line2.value_or(""), c.warning);
  }
}

// A refused edit or a file that cannot be made: false, and no file.
TEST_F(DxfExportTest, RefusedEditAndUnwritableFileLeaveNoFile) {
  Face({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)});
  const std::string path = host.home + "/refused.dxf";
  host.refuseEdits = true;
  EXPECT_FALSE(ExportDxf(path.c_str(), cmd));
  host.refuseEdits = false;
  EXPECT_FALSE(std::filesystem::exists(path));
  const std::string nowhere = host.home + "/no/such/folder/x.dxf";
  EXPECT_FALSE(ExportDxf(nowhere.c_str(), cmd));
  EXPECT_FALSE(std::filesystem::exists(nowhere));
  // The host's mesh is only read.
  EXPECT_EQ(host.LivePolygons().size(), 1u);
}

// A value the writer cannot carry (not finite, or past what readers' number buffers hold) leaves
// its entity out, counted in a warning; a curve whose knots are all equal draws nothing and is left
// out without a word. What is written reads back whole.
TEST_F(DxfExportTest, EntitiesWithUnwritableValuesAreLeftOutAndCounted) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const double equal[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  const double big[] = {0, 0, 0, 0, 1e238, 2e238, 2e238, 2e238, 2e238};
  const double ones[] = {1, 1, 1, 1, 1};
  const double clamped[] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  const V far[] = {V(0, 0, 0), V(1, 1, 0), V(2, 0, 0), V(1e300, 0, 0), V(4, 0, 0)};
  const struct {
    const char* name;
    std::function<void()> scene;
    int faces, lines, splines;
    long long leftOut;
  } cases[] = {
      {"corner at 1e238", [&] { Face({V(1e238, 0, 0), V(1, 0, 0), V(0, 1, 0)}); }, 0, 0, 0, 1},
      // The import's bound: what is written reads back.
      {"corner at 2e15", [&] { Face({V(2e15, 0, 0), V(1, 0, 0), V(0, 1, 0)}); }, 0, 0, 0, 1},
      {"corner at -1e15", [&] { Face({V(-1e15, 0, 0), V(1, 0, 0), V(0, 1, 0)}); }, 1, 0, 0, 0},
      {"corner at -1e300 beside a good face",
       [&] {
         Face({V(0, 0, -1e300), V(1, 0, 0), V(0, 1, 0)});
         Face({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)});
       },
       1, 0, 0, 1},
      {"not a number", [&] { Face({V(nan, 0, 0), V(1, 0, 0), V(0, 1, 0)}); }, 0, 0, 0, 1},
      {"infinite line end beside a good line",
       [&] { Curves({{{Line(V(0, 0, 0), V(inf, 0, 0))}, 0}, {{Line(V(0, 0, 0), V(1, 0, 0))}, 0}}); }, 0, 1, 0, 1},
      {"control point at 1e300", [&] { Curves({{{Cubic(far, ones, 5, clamped)}, 0}}); }, 0, 0, 0, 1},
      {"knot at 1e238", [&] { Curves({{{Cubic(kControls, ones, 5, big)}, 0}}); }, 0, 0, 0, 1},
      {"all knots equal", [&] { Curves({{{Cubic(kControls, ones, 5, equal)}, 0}}); }, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.Evaluate("NEW");
    host.messages.clear();
    c.scene();
    const std::string path = host.home + "/values.dxf";
    ASSERT_TRUE(ExportDxf(path.c_str(), cmd));
    const Counter back = ReadBack(path);
    EXPECT_EQ(back.faces, c.faces);
    EXPECT_EQ(back.lines, c.lines);
    EXPECT_EQ(back.splines, c.splines);
    const std::string text = FileText(path);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    if (c.leftOut == 0) {
      EXPECT_TRUE(host.messages.empty());
      continue;
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].line1, std::string(DXF_EXPORT_LEFT_OUT));
    const std::string line2 = host.messages[0].line2.value_or("");
    EXPECT_EQ(line2.rfind(std::to_string(c.leftOut) + " ", 0), 0u) << line2;
  }
}

// Each of the 13 sketch colours maps back to itself through the import's table; the rows past
// them and "none" write 0, which the import reads as by-block (13), no sketch colour.
TEST(DxfExportColours, TableInvertsTheImport) {
  LwElements store;
  CdxfBObj r(store);
  for (int k = 0; k < kSketchColorCount; ++k) EXPECT_EQ(r.CalcSketchColor(DxfColorOfSketch(k), -1), k) << k;
  for (int k : {-1, 13, 14, 15, 16}) EXPECT_EQ(DxfColorOfSketch(k), 0) << k;
  EXPECT_EQ(r.CalcSketchColor(DxfColorOfSketch(-1), -1), 13);
}

// Export then import on the stand-in: the curves (lines and splines with the import's default
// knots) and the faces, as triangles, come back; every colour becomes the layer's, black.
TEST_F(DxfExportTest, RoundTripThroughTheImport) {
  const V cps[] = {V(0, 0, 0), V(1, 2, 0), V(2, 2, 1), V(3, 0, 0), V(4, 1, 0)};
  const double ones[] = {1, 1, 1, 1, 1};
  const double clamped[] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  Curves({{{Line(V(0, 0, 0), V(3, 0, 0))}, 3}, {{Cubic(cps, ones, 5, clamped)}, 5}});
  Face({V(0, 5, 0), V(2, 5, 0), V(2, 6, 0), V(0, 6, 0)}, 8);
  Face({V(5, 5, 1), V(6, 5, 1), V(5, 6, 1)});
  const std::string path = host.home + "/round.dxf";
  ASSERT_TRUE(ExportDxf(path.c_str(), cmd));
  const std::string bytes = FileText(path);
  host.Evaluate("NEW");
  ASSERT_TRUE(ImportDxf(bytes.data(), bytes.size(), cmd));
  ASSERT_EQ(host.object().layers[0].name, "0");

  memhost::Edit* edit = host.BeginEdit(0, false);
  LwElements e;
  e.AddLwMesh(0, 0, 0, &edit->op);
  Points<double> pts;
  DynamicArray<int> map;
  std::vector<std::unique_ptr<Cur>> curves;
  std::vector<std::vector<V>> faces;
  for (int i = 0; i < e.polIds.count; ++i) {
    const memhost::Polygon* hp = host.PolygonOf(e.polIds.items[i]);
    const auto colour = hp->tags.find(LW_COLR);
    ASSERT_NE(colour, hp->tags.end());
    EXPECT_EQ(colour->second, sketchCOLOR[0]);
    if (e.IsNurbsCurve2(i)) {
      curves.emplace_back(e.AcquireNCur2(pts, i, map));
      continue;
    }
    std::vector<V> face;
    for (st_GCoreVertex* id : hp->points) {
      const memhost::Point* p = host.PointOf(id);
      face.emplace_back(p->pos[0], p->pos[1], p->pos[2]);
    }
    faces.push_back(face);
  }
  host.CommitEdit(edit);
  ASSERT_EQ(curves.size(), 2u);
  ASSERT_EQ(faces.size(), 3u);
  for (const auto& f : faces) EXPECT_EQ(f.size(), 3u);
  // The quad's triangles follow the triangle, in the slots the split appended.
  EXPECT_EQ(faces[0], (std::vector<V>{V(5, 5, 1), V(6, 5, 1), V(5, 6, 1)}));
  const BaseSegment<double>& line = *curves[0]->Seg().items[0];
  EXPECT_EQ(line.Count(), 2);
  EXPECT_EQ(line.EndCP(), V(3, 0, 0));
  std::unique_ptr<NurbsSegment<double>> want(Cubic(cps, ones, 5, clamped));
  const BaseSegment<double>& spline = *curves[1]->Seg().items[0];
  ASSERT_EQ(spline.Count(), 5);
  for (double t : {0.0, 0.4, 1.0, 1.5, 2.0}) {
    V a, b;
    spline.CalcPnt(a, t);
    want->CalcPnt(b, t);
    EXPECT_LT((a - b).Length(), 1e-9) << t;
  }
}

// The command in the host: a file that cannot be made, a refused edit, a written file, and the
// DXF folder shared with the import.
using DxfExportCommand = DxfCommandTest;

TEST_F(DxfExportCommand, FailuresAndSharedFolder) {
  const char* name = "MENU_KELBO2018_DXFexport";
  const struct {
    std::string file;
    bool refuse;
    bool exists;  // after the export
    bool written;
  } cases[] = {
      {host.home + "/out/b.dxf", false, true, true},
      {host.home + "/missing/a.dxf", false, false, false},
      {host.home + "/refused.dxf", true, false, false},
      {"/dev/full", false, true, false},   // a device stays one
      {host.home + "/out", false, true, false},  // a folder
  };
  std::filesystem::create_directories(host.home + "/out");
  host.AddPolygon(HS_FACE, {host.AddPoint(0, 0, 0), host.AddPoint(1, 0, 0), host.AddPoint(0, 1, 0)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    host.messages.clear();
    host.refuseEdits = c.refuse;
    host.fileAnswers.push_back(c.file);
    EXPECT_EQ(host.RunCommand(module, name), 0);
    host.refuseEdits = false;
    EXPECT_EQ(std::filesystem::exists(c.file), c.exists);
    if (c.written) {
      EXPECT_TRUE(host.messages.empty());
    } else {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].kind, "error");
      EXPECT_EQ(host.messages[0].line1, std::string("DXF export failed!"));
    }
  }
  // A failed export does not save the options: the next request starts where the last written
  // file went, and so does the import.
  ASSERT_EQ(host.fileRequests.size(), 5u);
  EXPECT_EQ(host.fileRequests[2].path, host.home + "/out");
  host.fileAnswers.push_back(std::nullopt);
  host.RunCommand(module, "MENU_KELBO2018_DXFimport");
  EXPECT_EQ(host.fileRequests.back().path, host.home + "/out");
  const std::string other = host.home + "/other";
  std::filesystem::create_directories(other);
  std::filesystem::copy_file(host.home + "/out/b.dxf", other + "/c.dxf");
  host.fileAnswers.push_back(other + "/c.dxf");
  host.RunCommand(module, "MENU_KELBO2018_DXFimport");
  host.fileAnswers.push_back(std::nullopt);
  host.RunCommand(module, name);
  EXPECT_EQ(host.fileRequests.back().path, other);
}

// Run by a user who may not write the file chosen, read-only or another user's: the export fails
// with its message and the file stays as it was, its owner's. A file the user may write is saved
// without a message and stays its owner's, in a team folder and in a folder that takes no new file.
TEST_F(DxfExportCommand, OnlyAFileItsUserMayNotWriteIsRefused) {
  char tmpl[] = "/tmp/kelbo_dxf_user_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string top = tmpl, dir = top + "/folder", file = dir + "/kept.dxf";
  ASSERT_EQ(chmod(top.c_str(), 0755), 0);
  host.AddPolygon(HS_FACE, {host.AddPoint(0, 0, 0), host.AddPoint(1, 0, 0), host.AddPoint(0, 1, 0)});
  const struct {
    HeldFile held;
    bool saved;
  } cases[] = {
      {{"the user's own file of mode 444", WriterUid(), WriterUid(), WriterGid(), 0444, 0755}, false},
      {{"another user's file of mode 644", kOtherUid, WriterUid(), WriterGid(), 0644, 0755}, false},
      {{"another user's file of mode 660 in a team folder", kOtherUid, kOtherUid, kTeamGid, 0660, 02770},
       true},
      {{"the user's own file in a folder that takes no new file", WriterUid(), WriterUid(), WriterGid(), 0644,
        0555},
       true},
  };
  for (const auto& c : cases) {
    if (!c.held.CanMake()) continue;
    SCOPED_TRACE(c.held.what);
    ASSERT_TRUE(c.held.Make(dir, file, "old"));
    host.fileAnswers.push_back(file);
    bool crashed = false;
    EXPECT_TRUE(WriteAsUnprivileged([&] {
      host.RunCommand(module, "MENU_KELBO2018_DXFexport");
      if (c.saved) return host.messages.empty();
      return host.messages.size() == 1 && host.messages[0].line1 == std::string(DXF_EXPORT_FAILED);
    }, crashed));
    EXPECT_FALSE(crashed);
    host.fileAnswers.clear();  // the child took it
    EXPECT_EQ(FileText(file) != "old", c.saved);
    EXPECT_TRUE(c.held.Kept(file)) << "owner, group and mode";
    std::filesystem::remove_all(dir);
  }
  std::filesystem::remove_all(top);
}

}  // namespace

}  // namespace dxf_export_test
