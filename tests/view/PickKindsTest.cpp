/*
 * Checks pick objects, small records naming the point, curve segment, polygon edge or surface
 * element that was hit, first on their own and then bound to an object through WrapPick. The first
 * two tests need no object. WrapPickTest builds a fresh GObj with six points and four polygons for
 * each test; its tests then change or delete that object and watch which picks stay valid. LineVp
 * records lines instead of drawing them, so the last test can compare what a picked edge produces.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "document/DocFixtures.h"
#include "document/Wrap.h"
#include "geometry/pick/GeomPick.h"
#include "mesh/MeshFixtures.h"
#include "view/Viewport.h"
#include "view/WrapPick.h"

namespace pick_kinds_test {

namespace {

// Every kind against the questions whose answers differ by kind.
TEST(PickKinds, AnswerTable) {
  const double U = GeomPick<double>::UNSET;
  // The order matters twice: entry i must match string i in kinds, and the checks after the loop
  // address entries by number. Entries 0 to 2 are point picks, 3 is the curve, 4 and 5 are
  // polygons, 6 to 8 surfaces.
  std::unique_ptr<GeomPick<double>> picks[] = {
      std::make_unique<PntPick<double>>(4),
      std::make_unique<PntCurPick<double>>(4),
      std::make_unique<PntSurPick<double>>(4),
      std::make_unique<CurPick<double>>(4, 1, 3, U),
      std::make_unique<PolPick<double>>(4, 0, 2, 0, U),
      std::make_unique<PolObjPick<double>>(4, 0, 2, -1, 0.5, 7),
      std::make_unique<ESurPick<double>>(4, 1, 2, 3, U),
      std::make_unique<FSurPick<double>>(4, Vec3<double>(1, 2, 3)),
      std::make_unique<GSurPick<double>>(4, Vec2<double>(0.5, U)),
  };
  // Kind flags in the order point, point of curve, point of surface, curve, polygon, polygon of
  // another object, surface element, face, grid.
  const char* kinds[] = {"100000000", "110000000", "101000000", "000100000", "000010000",
                         "000011000", "000000100", "000000110", "000000101"};
  for (int i = 0; i < 9; ++i) {
    const GeomPick<double>& p = *picks[i];
    const bool got[9] = {p.IsPntPick(),  p.IsPntCurPick(),  p.IsPntSurfPick(), p.IsCurPick(),  p.IsPolPick(),
                         p.IsPolObjPick(), p.IsESurfPick(), p.IsFSurfPick(),   p.IsGSurfPick()};
    // The flags are not exclusive. Entry 5, "000011000", has to answer yes both as a polygon pick
    // and as a polygon of another object.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(got[k], kinds[i][k] == '1') << i << " " << k;
    EXPECT_EQ(p.ItemI(), 4);
    // Clones keep kind and fields.
    std::unique_ptr<GeomPick<double>> c(p.Clone());
    // Both directions are needed because the type test is one-sided: a plain point pick accepts a
    // curve point pick but not the reverse, so one direction alone could pass for a clone of a
    // different kind.
    EXPECT_TRUE(c->IsEqualType(p) && p.IsEqualType(*c)) << i;
    EXPECT_EQ(c->EdgI(), p.EdgI());
    EXPECT_EQ(c->EdgT(), p.EdgT());
  }
  // Point picks answer the unset values.
  for (int i = 0; i < 3; ++i) {
    // Unset indices are -1 while an unset parameter is DBL_MAX, so the two cannot be tested
    // against the same value.
    EXPECT_EQ(picks[i]->Ih(), -1);
    EXPECT_EQ(picks[i]->EdgI(), -1);
    EXPECT_EQ(picks[i]->EdgPntI(), -1);
    EXPECT_EQ(picks[i]->EdgT(), DBL_MAX);
    EXPECT_FALSE(picks[i]->IsEdgI() || picks[i]->IsEdgPntI() || picks[i]->IsEdgT());
  }
  EXPECT_EQ(picks[3]->Ih(), 0);
  // Asymmetric type tests.
  EXPECT_TRUE(picks[0]->IsEqualType(*picks[1]));
  // A general kind accepts its special form, never the other way round, and two special forms of
  // the same general kind refuse each other.
  EXPECT_FALSE(picks[1]->IsEqualType(*picks[0]));
  EXPECT_FALSE(picks[1]->IsEqualType(*picks[2]));
  EXPECT_TRUE(picks[4]->IsEqualType(*picks[5]));
  EXPECT_FALSE(picks[5]->IsEqualType(*picks[4]));
  EXPECT_TRUE(picks[6]->IsEqualType(*picks[8]));
  EXPECT_FALSE(picks[8]->IsEqualType(*picks[6]));
  // Items of one family compare in both directions; point kinds only within their own type.
  EXPECT_TRUE(picks[4]->IsEqualItem(*picks[5]) && picks[5]->IsEqualItem(*picks[4]));
  EXPECT_TRUE(picks[0]->IsEqualItem(*picks[2]));
  EXPECT_FALSE(picks[2]->IsEqualItem(*picks[0]));
  EXPECT_FALSE(picks[0]->IsEqualItem(*picks[3]));
  // A point pick has no edge, so the edge comparison fails even against itself and cannot serve as
  // an identity test.
  EXPECT_FALSE(picks[0]->IsEqualItemEdg(*picks[0]));
  // The polygon vertex marker: 0 set without a parameter, -1 with one.
  EXPECT_TRUE(picks[4]->IsPolEdgPntI());
  EXPECT_EQ(picks[4]->EdgPntI(), 0);
  EXPECT_FALSE(picks[5]->IsPolEdgPntI());
  EXPECT_TRUE(picks[5]->IsPolEdgT());
  // A grid pick with one parameter set has no position.
  EXPECT_FALSE(picks[8]->IsSurfFoot());
  EXPECT_TRUE(picks[7]->IsSurfFoot());
}

// Setters for fields a kind does not have are ignored: SetEdgT(0.5) on a point pick still leaves
// DBL_MAX. Copy into a default-built pick has to bring over the fields of the special kind as
// well, here the object number 9.
TEST(PickKinds, CopyAndSettersByKind) {
  PntCurPick<double> a(3), b;
  a.SetEdgT(0.5);
  a.SetEdgPntI(2);
  EXPECT_EQ(a.EdgT(), DBL_MAX);
  EXPECT_EQ(a.EdgPntI(), -1);
  b.Copy(a);
  EXPECT_EQ(b.item, 3);
  PolObjPick<double> c(1, 0, 2, -1, 0.25, 9), d;
  d.Copy(c);
  EXPECT_EQ(d.obj, 9);
  EXPECT_EQ(d.edgT, 0.25);
  d.SetEdgPntI(5);
  // The setter leaves the -1 that came over from c, which goes with the parameter 0.25; the 5 is
  // dropped.
  EXPECT_EQ(d.edgPnt, -1);
}

class WrapPickTest : public doctest::Tables {
 protected:
  meshfix::FaceStore store;
  std::unique_ptr<GObj> obj;
  void SetUp() override {
    Tables::SetUp();
    obj = std::make_unique<GObj>(store);
    Points<double>& pts = obj->polys.pnts;
    const double xy[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
    for (const auto& p : xy) pts.AddNewPoint(Vec3<double>(p[0], p[1], 0), 8);
    const int quad[4] = {0, 1, 2, 3}, right[4] = {1, 4, 5, 2};
    // Three copies of the right-hand face fill items 0 to 2, so the quad gets index 3. That lets a
    // test cut the polygon count to 3 and lose exactly the picked one.
    for (int i = 0; i < 3; ++i) obj->polys.AddPol(right, 4, 4);
    obj->polys.AddPol(quad, 4, 4);  // item 3
  }
  void TearDown() override {
    // Reverses the order of SetUp: the object was made after the base tables and has to go before
    // them. Resetting again is harmless when a test has already deleted it.
    obj.reset();
    Tables::TearDown();
  }
};

TEST_F(WrapPickTest, ChecksumOfThePickedPolygon) {
  WrapPick w(PolPick<double>(3, 0, 1, 0, GeomPick<double>::UNSET), *obj);
  // CRC-64/WE of the little-endian int32 values 3, 0, 1, 2, 3.
  EXPECT_EQ(w.CalcCrc(), 0xb6673270ef3b5c6full);
  // CalcCrc only returns the checksum; the stored crc stays 0 until the caller assigns it.
  EXPECT_EQ(w.crc, 0u);
  WrapPick curve(CurPick<double>(3, 0, -1, 0.5), *obj);
  EXPECT_EQ(curve.CalcCrc(), 0u);
}

TEST_F(WrapPickTest, ValidityAndEdges) {
  WrapPick w(PolPick<double>(3, 0, 1, 0, GeomPick<double>::UNSET), *obj);
  // The axes are unchanged and the origin is lifted by 5, so the expected points below have z = 5
  // although the mesh lies in z = 0. The wrap takes ownership of the raw pointer.
  w.cs.object = new CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 5)};
  ASSERT_TRUE(w.IsValidSnap());
  Vec3<double> a, b, n;
  // Edge 1 runs from loop position 1 to position 2, that is from (1, 0, 0) to (1, 1, 0) before the
  // frame moves it.
  ASSERT_TRUE(w.CalcEdgPnt(a, b));
  EXPECT_EQ(a, Vec3<double>(1, 0, 5));
  EXPECT_EQ(b, Vec3<double>(1, 1, 5));
  ASSERT_TRUE(w.CalcNorm(n));
  EXPECT_EQ(n, Vec3<double>(0, 0, 1));
  EXPECT_EQ(w.PolP(), obj->polys.pols.items[3]);

  // Copies share the object, own the frame and the pick, and keep the checksum they had.
  WrapPick copy(w);
  EXPECT_EQ(copy.crc, 0u);
  EXPECT_NE(copy.cs.object, w.cs.object);
  EXPECT_NE(copy.pick.object, w.pick.object);
  EXPECT_EQ(copy.SnapObjP(), obj.get());
  EXPECT_EQ(copy.SnapObjMP(), obj.get()) << "the object to change is the one picked";
  // Without a checksum a changed loop stays valid; with one it does not.
  copy.crc = copy.CalcCrc();
  obj->polys.pols.items[3]->points.items[0] = 5;
  // The stored crc of w is 0, which means nothing to compare. The copy stored the value for the
  // loop 0, 1, 2, 3, and the loop is now 5, 1, 2, 3.
  EXPECT_TRUE(w.IsValidSnap());
  EXPECT_FALSE(copy.IsValidSnap());

  // An edge beyond a shrunken polygon is never read.
  WrapPick far(PolPick<double>(3, 0, 3, 0, GeomPick<double>::UNSET), *obj);
  // Edge 3 exists in a loop of four points; with two points only edges 0 and 1 remain.
  obj->polys.pols.items[3]->points.count = 2;
  EXPECT_FALSE(far.CalcEdgPnt(a, b));
  // Losing polygons below the item makes the pick invalid.
  obj->polys.pols.count = 3;
  EXPECT_FALSE(w.IsValidSnap());
  EXPECT_FALSE(w.IsPolPick());
  // Only the counter was lowered, so raising it makes the fourth polygon reachable again before
  // the object is destroyed.
  obj->polys.pols.count = 4;
  obj.reset();
  // The wrap does not keep its object alive. Once the object is gone the accessors answer null
  // instead of an old address.
  EXPECT_FALSE(w.IsValidSnap());
  EXPECT_EQ(w.SnapObjP(), nullptr);
  EXPECT_EQ(w.SnapObjMP(), nullptr);
}

TEST_F(WrapPickTest, APickFromANodeAloneIsNeverValid) {
  WrapPick w(PolPick<double>(0, 0, 0, 0, GeomPick<double>::UNSET), SSlave<Wrap>());
  EXPECT_FALSE(w.IsValidSnap());
  EXPECT_FALSE(w.IsPolPick());
  EXPECT_FALSE(w.IsSurfPick());
  EXPECT_EQ(w.SnapObjP(), nullptr);
  // Two empty references count as equal, so equality says nothing about validity.
  EXPECT_TRUE(w.IsEqualWrap(SSlave<Wrap>()));
}

class LineVp : public Viewport {
 public:
  std::vector<std::pair<Vec3<double>, Vec3<double>>> lines;
  // Keeps the end points in call order and drops the colour.
  void DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col) override { lines.push_back({a, b}); }
  void DRAW_PNT(const Vec3<double>&, e_BrushSize, e_Col) override {}
  void DRAW_TEXT_PIX(const Vec2<int>&, const char*, e_Col, int) override {}
  bool CalcObjPixScale(double&, const Vec3<double>&) const override { return true; }
  int NurbsDiv() const override { return 4; }
  int WghtDigits() const override { return 3; }
  int KnotDigits() const override { return 3; }
};

TEST_F(WrapPickTest, DrawsThePickedEdgeOnly) {
  LineVp vp;
  vp.DRAW_PICKSEG(*obj, PolPick<double>(3, 0, 1, -1, 0.5), 0);
  ASSERT_EQ(vp.lines.size(), 1u);
  // The whole edge is drawn; the parameter 0.5 does not shorten it.
  EXPECT_EQ(vp.lines[0], std::make_pair(Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0)));
  vp.lines.clear();
  // Four picks that must draw nothing: item 9 of four polygons, edge 4 of a loop whose last edge
  // is 3, a curve in an object without curves, and a point, which has no edge.
  vp.DRAW_PICKSEG(*obj, PolPick<double>(9, 0, 1, -1, 0.5), 0);
  vp.DRAW_PICKSEG(*obj, PolPick<double>(3, 0, 4, -1, 0.5), 0);
  vp.DRAW_PICKSEG(*obj, CurPick<double>(0, 0, -1, 0.5), 0);
  vp.DRAW_PICKSEG(*obj, PntPick<double>(0), 0);
  EXPECT_TRUE(vp.lines.empty());
}

}  // namespace

}  // namespace pick_kinds_test
