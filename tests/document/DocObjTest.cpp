// The annotation object: its settings in the options tree and what it draws.
#include "document/DocObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DocFixtures.h"
#include "cells/Crc64.h"
#include "cells/ExTag.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "geometry/curves/BKnot.h"
#include "geometry/surfaces/FSurf.h"
#include "options/Opt.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/support/RecordingViewport.h"

namespace doc_obj_test {

using namespace doctest;

namespace {

using V3 = Vec3<double>;

// Records texts at their world positions as well.
class TextViewport : public RecordingViewport {
 public:
  struct WorldText {
    V3 p;
    std::string text;
    e_Col col;
  };
  std::vector<WorldText> worldTexts;
  using RecordingViewport::RecordingViewport;
  // Does not call the base, so in these tests a text is found in worldTexts alone.
  void DRAW_TEXT(const V3& p, const char* text, e_Col col) override { worldTexts.push_back({p, text, col}); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const WorldText& t : worldTexts) out.push_back(t.text);
    return out;
  }
  bool Empty() const { return worldTexts.empty() && lines.empty() && pnts.empty(); }
};

// Each test has an options tree of its own rather than the global one, so settings changed in one
// case cannot reach the next.
class DocObjTest : public Tables {
 protected:
  meshfix::FaceStore store;
  std::unique_ptr<Opt> optHolder;
  LwScene scene;

  // The options tree needs the class table for its values.
  void SetUp() override {
    Tables::SetUp();
    optHolder = std::make_unique<Opt>();
  }
  void TearDown() override {
    // The tree holds cells of the class tables and has to go before they are shut down.
    optHolder.reset();
    Tables::TearDown();
  }
  Opt& Options() { return *optHolder; }

  // Gives the settings node inside the options tree, not a copy. The cast is unchecked and relies
  // on this tag holding a DocObjData.
  DocObjData& Data() { return *static_cast<DocObjData*>(Options().TagAt(DocObj::OPT_TAG_DOCTOR)->value.object); }
  // Writes straight into the shared settings. A DocObj refers to the same node, so the next Draw
  // sees the value without further steps.
  void Set(int tag, int value) { *Data().TagAt(tag)->IntM() = value; }

  // A NURBS segment over new points along x with the given degree and knots.
  static void AddSpline(GObj& o, int degree, bool closed, const std::vector<double>& knots) {
    // The number of points follows from the knots: 7 knots of degree 2 give 7 - 2 - 1 = 4 points,
    // 11 knots of degree 3 give 7.
    const int n = int(knots.size()) - degree - 1;
    DynamicArray<int> ids;
    DynamicArray<double> w;
    for (int i = 0; i < n; ++i) {
      // y alternates between 0 and 1, which keeps the curve from being a straight line.
      ids.Add(o.curs.store.AddNewPoint(V3(i, i % 2, 0), n), n);
      w.Add(1.0, n);
    }
    Cur& c = o.curs.AddEmptyCurM(1);
    c.AddCurSeg(ids, w, degree, closed, 1);
    BKnot<double>* k = c.segs.items[0]->KnotM();
    ASSERT_NE(k, nullptr);
    // The segment already has a knot vector. It is emptied and refilled in place, and the count
    // fits because the points were derived from the same knots.
    k->count = 0;
    for (double v : knots) k->Add(v, int(knots.size()));
  }

  // A closed polyline square and the same square as a polygon of the mesh.
  static void AddSquare(GObj& o) {
    Cur& c = o.curs.AddEmptyCurM(1);
    DynamicArray<int> ids;
    for (const V3& p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}) {
      ids.Add(o.curs.store.AddNewPoint(p, 4), 4);
      // The corners go into two separate stores, one for the curve and one for the mesh. The
      // polygon below uses the fixed indices 0 to 3, so the object must have no mesh points before
      // this call.
      o.polys.pnts.AddNewPoint(p, 4);
    }
    c.AllocPolyLine(ids, true);
    c.RefreshBox();
    o.polys.AddPol(meshfix::Ids({0, 1, 2, 3}), 1);
  }
};

TEST_F(DocObjTest, SettingsAndTags) {
  EXPECT_EQ(Crc64("DocObj"), DocObj::SKEY);
  EXPECT_EQ(Crc64("DocObjData"), DocObjData::SKEY);
  const char* names[] = {"ElemPntIPos", "CursPntIPos", "SurfPntIPos", "ElemPol", "Curs", "Polys",
                         "CurSegI", "SurfEdgI", "Knots", "Iso", "DivCount"};
  DocObjData& d = Data();
  ASSERT_EQ(d.tags.count, DocObjData::TAG_COUNT);
  // The names stand in the order of the tag constants, so one index serves for the name, the
  // lookup and the value. Every setting starts at 0 except the division count, which starts at 1.
  for (int i = 0; i < DocObjData::TAG_COUNT; ++i) {
    EXPECT_STREQ(d.tags.items[i]->name.Text(), names[i]);
    EXPECT_EQ(DocObjData::StatTagFind(names[i]), i);
    EXPECT_EQ(d.Value(i), i == DocObjData::TAG_DIV_COUNT ? 1 : 0) << names[i];
  }
  // The edge setting has four choices. As the later cases show, 0 draws nothing, 1 the names, 2
  // the normals and 3 the tangents.
  EXPECT_EQ(static_cast<EnumICell*>(d.TagAt(DocObjData::TAG_SURF_EDG)->value.object)->Count(), 4);
  EXPECT_EQ(static_cast<EnumICell*>(d.TagAt(DocObjData::TAG_ELEM_PNT)->value.object)->Count(), 3);
  Set(DocObjData::TAG_DIV_COUNT, 7);
  Set(DocObjData::TAG_ISO, 2);
  d.DefaultTags();
  EXPECT_EQ(d.Value(DocObjData::TAG_DIV_COUNT), 1);
  EXPECT_EQ(d.Value(DocObjData::TAG_ISO), 0);

  EXPECT_EQ(Cell::FindCellDesc(DocObj::SKEY)->BaseCellSKeyStat(), GObj::SKEY);
  EXPECT_EQ(Cell::CreateByKey(DocObj::SKEY), nullptr) << "needs a store and the options";
  DocObj o(store, Options());
  ASSERT_EQ(o.tags.count, 3);
  EXPECT_STREQ(o.tags.items[2]->name.Text(), "Data");
  EXPECT_TRUE(o.tags.items[2]->IsExTag());
  // The third tag stands for one in the options tree, so Data returns the very node held there.
  // Changing it affects each object tied to those settings.
  EXPECT_EQ(o.Data(), &d);
  o.AllocTags();
  EXPECT_EQ(o.tags.count, 3) << "all three there: nothing added";
  o.DefaultTags();
  EXPECT_EQ(o.Data(), &d) << "the defaults keep the reference";
  EXPECT_EQ(o.Build(1.0), 0);

  // SetData leaves the tag it stood for.
  Tag* doctor = Options().TagAt(DocObj::OPT_TAG_DOCTOR);
  Tag* other = Options().TagAt(Opt::TAG_GLOBAL);
  // Counted beforehand, since other connections may exist. Exactly one must go when the object
  // turns to another tag.
  const int before = doctor->connections.object->connections.count;
  o.SetData(*other);
  EXPECT_EQ(doctor->connections.object->connections.count, before - 1);
  // A tag whose value is of another class gives null instead of a wrongly cast pointer, so users
  // of Data must expect null.
  EXPECT_EQ(o.Data(), nullptr) << "the global options are no annotation settings";
}

TEST_F(DocObjTest, DefaultsDrawNothing) {
  DocObj o(store, Options());
  // The object gets a store point, a curve, a polygon and a spline, so that an empty drawing can
  // only come from the settings.
  store.inPnts.Add(V3(1, 2, 3), 1);
  AddSquare(o);
  AddSpline(o, 2, false, {0, 0, 0, 1, 2, 2, 2});
  TextViewport vp;
  o.Draw(vp, scene);
  EXPECT_TRUE(vp.Empty());
}

TEST_F(DocObjTest, PointsAndNames) {
  DocObj o(store, Options());
  store.inPnts.Add(V3(1, 2, 3), 1);
  AddSquare(o);
  Set(DocObjData::TAG_ELEM_PNT, 2);
  Set(DocObjData::TAG_SURF_PNT, 1);
  Set(DocObjData::TAG_CURS, 1);
  Set(DocObjData::TAG_POLYS, 1);
  TextViewport vp;
  o.Draw(vp, scene);
  // Point setting 2 prints the position and 1 the index. The order is the store's single point,
  // the four mesh points, the curve and the polygon.
  EXPECT_EQ(vp.Texts(), (std::vector<std::string>{"1.000000 2.000000 3.000000", "0", "1", "2", "3", "c0", "p0"}));
  for (const auto& t : vp.worldTexts) EXPECT_EQ(t.col, 1);
  // Entry 5 is c0, after one position and four indices. The square runs from 0 to 4 in x and y, so
  // its centre is (2, 2, 0).
  EXPECT_EQ(vp.worldTexts[5].p, V3(2, 2, 0)) << "the curve's name at its sphere's centre";

  // Segment indices replace the curve names.
  Set(DocObjData::TAG_ELEM_PNT, 0);
  Set(DocObjData::TAG_SURF_PNT, 0);
  Set(DocObjData::TAG_POLYS, 0);
  // The setting for curve names is still on from above, yet c0 no longer appears.
  Set(DocObjData::TAG_CUR_SEG, 1);
  TextViewport seg;
  o.Draw(seg, scene);
  EXPECT_EQ(seg.Texts(), (std::vector<std::string>{"s0", "s1", "s2", "s3"}));
  // Segment 1 runs from (4, 0, 0) to (4, 4, 0).
  EXPECT_EQ(seg.worldTexts[1].p, V3(4, 2, 0)) << "at the segment's middle";
}

TEST_F(DocObjTest, KnotsByMultiplicity) {
  struct Case {
    int degree;
    bool closed;
    std::vector<double> knots;
    std::vector<std::string> labels;
  };
  // Equal knots share one label with their number in front, so 0, 0, 0 becomes 3x0.00 and a single
  // knot has no prefix. On the closed curve of degree 3 the three knots at either end are left
  // out, so of 0 to 10 only 3 to 7 are labelled.
  const Case cases[] = {
      {2, false, {0, 0, 0, 1, 2, 2, 2}, {"3x0.00", "1.00", "3x2.00"}},
      {3, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {"3.00", "4.00", "5.00", "6.00", "7.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degree);
    DocObj o(store, Options());
    AddSpline(o, c.degree, c.closed, c.knots);
    Set(DocObjData::TAG_KNOTS, 1);
    TextViewport vp;
    o.Draw(vp, scene);
    EXPECT_EQ(vp.Texts(), c.labels);
    EXPECT_EQ(vp.pnts.size(), c.labels.size()) << "a point at every label";
  }
}

TEST_F(DocObjTest, SamplesNeedADivision) {
  DocObj o(store, Options());
  AddSpline(o, 2, false, {0, 0, 0, 1, 2, 2, 2});
  Set(DocObjData::TAG_ISO, 1);
  // A division of 0 means no samples, even though drawing them is switched on.
  Set(DocObjData::TAG_DIV_COUNT, 0);
  TextViewport none;
  o.Draw(none, scene);
  EXPECT_TRUE(none.Empty());
  Set(DocObjData::TAG_DIV_COUNT, 2);
  TextViewport some;
  o.Draw(some, scene);
  EXPECT_GT(some.pnts.size(), 2u);
  EXPECT_TRUE(some.lines.empty());
  // Setting 1 draws the sample points alone; 2 also draws a line from the curve at each sample.
  Set(DocObjData::TAG_ISO, 2);
  TextViewport der;
  o.Draw(der, scene);
  EXPECT_EQ(der.lines.size(), der.pnts.size()) << "a line and a point at its tip per sample";
  EXPECT_FALSE(der.lines.empty());
}

TEST_F(DocObjTest, EdgeLabelsSitFifteenPixelsInside) {
  DocObj o(store, Options());
  // The square is present both as a curve and as a polygon, but only the polygon's four edges are
  // labelled, otherwise there would be eight names.
  AddSquare(o);
  Set(DocObjData::TAG_SURF_EDG, 1);
  // Two pixel sizes show that the distance is fixed on the screen and not in the world: 15 * 0.1 =
  // 1.5 for the first and 15 * 0.2 = 3 for the second.
  for (double pix : {0.1, 0.2}) {
    TextViewport vp(2, pix);
    o.Draw(vp, scene);
    ASSERT_EQ(vp.Texts(), (std::vector<std::string>{"e0", "e1", "e2", "e3"}));
    EXPECT_NEAR(vp.worldTexts[0].p.x, 2, 1e-12);
    EXPECT_NEAR(vp.worldTexts[0].p.y, 15 * pix, 1e-12) << "the first edge runs along y = 0";
  }
  Set(DocObjData::TAG_SURF_EDG, 2);
  TextViewport normals(2, 0.1);
  o.Draw(normals, scene);
  ASSERT_EQ(normals.lines.size(), 4u);
  const V3 d = normals.lines[0].b - normals.lines[0].a;
  // 50 pixels of size 0.1 make a length of 5. The polygon lies in the xy plane, so its normal runs
  // along z.
  EXPECT_NEAR(d.z, 5, 1e-12) << "along the polygon's normal, 50 px long";
  EXPECT_EQ(normals.pnts.size(), 4u);
}

TEST_F(DocObjTest, SurfaceNamesAndEdges) {
  DocObj o(store, Options());
  Polys& p = o.polys;
  auto* s = new FSurf(p.pnts);
  // The surface uses the object's own mesh points, so the ids added below must come from that same
  // store.
  s->points = &p.pnts;
  NurbsCurve<double>* loop = s->AddEmptyCurM(1);
  int id[4];
  const double ring[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (int k = 0; k < 4; ++k) id[k] = p.pnts.AddNewPoint(V3(ring[k][0], ring[k][1], 0), 4);
  // The remainder joins the last corner to the first: the segments run 0-1, 1-2, 2-3 and 3-0. The
  // closed state is refreshed once all four are there.
  for (int k = 0; k < 4; ++k) loop->AddLineSeg(id[k], id[(k + 1) % 4], 4);
  loop->RefreshClosed();
  // The list takes ownership of the surface, so the test must not delete it.
  p.surfs.AddOwned(static_cast<Surf*>(s), 1);

  Set(DocObjData::TAG_POLYS, 1);
  Set(DocObjData::TAG_SURF_EDG, 1);
  Set(DocObjData::TAG_KNOTS, 1);
  Set(DocObjData::TAG_ISO, 1);
  TextViewport vp(2, 0.1);
  o.Draw(vp, scene);
  // The setting that names polygons names surfaces too, with f in place of p. The surface's name
  // comes before its edges, so e0 is entry 1.
  EXPECT_EQ(vp.Texts(), (std::vector<std::string>{"f0", "e0", "e1", "e2", "e3"})) << "straight edges have no knots";
  const V3 e0 = vp.worldTexts[1].p;
  EXPECT_NEAR(e0.x, 2, 1e-9);
  // Only the distance is checked, not the side of the edge: 15 * 0.1 = 1.5 in either direction.
  EXPECT_NEAR(std::fabs(e0.y), 1.5, 1e-9) << "15 px off the edge";
  EXPECT_TRUE(vp.pnts.empty()) << "no samples on straight edges";

  Set(DocObjData::TAG_SURF_EDG, 3);
  TextViewport tan(2, 0.1);
  o.Draw(tan, scene);
  EXPECT_EQ(tan.lines.size(), 4u) << "one tangent ray per edge";
}

}  // namespace

}  // namespace doc_obj_test
