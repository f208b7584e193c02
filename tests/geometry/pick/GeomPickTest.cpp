/*
 * Checks how a geometry pick answers questions about what was hit, for curve, polygon and the
 * three surface kinds, in both float and double. A table builds one pick per case, turns its
 * yes/no answers into a string of digits, and compares that string and the index getters with
 * expected values before repeating the digits on a clone. Separate tests cover comparisons between
 * picks, whose result can depend on which side asks, and the setters and copies that change a pick
 * in place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "geometry/pick/GeomPick.h"

namespace geom_pick_test {

namespace {

// The boolean answers in groups: edge (IsEdgI, IsEdgPntI, IsEdgStartPntI, IsEdgEndPntI(4),
// IsEdgT), kind (Cur, Pol, ESurf, FSurf, GSurf, Pnt), curve (SegI, SegPntI, SegT), polygon
// (EdgI, EdgPntI, EdgT), surface (Ih, EdgI, EdgPntI, EdgT, CP, Foot, IsoU, IsoV).
template <class T>
std::string Answers(const GeomPick<T>& p) {
  const bool groups[][8] = {
      {p.IsEdgI(), p.IsEdgPntI(), p.IsEdgStartPntI(), p.IsEdgEndPntI(4), p.IsEdgT()},
      {p.IsCurPick(), p.IsPolPick(), p.IsESurfPick(), p.IsFSurfPick(), p.IsGSurfPick(), p.IsPntPick()},
      {p.IsCurSegI(), p.IsCurSegPntI(), p.IsCurSegT()},
      {p.IsPolEdgI(), p.IsPolEdgPntI(), p.IsPolEdgT()},
      {p.IsSurfIh(), p.IsSurfEdgI(), p.IsSurfEdgPntI(), p.IsSurfEdgT(), p.IsSurfCP(), p.IsSurfFoot(), p.IsSurfIsoU(),
       p.IsSurfIsoV()}};
  // Used length of each row of groups. The rows are eight wide, so shorter ones are padded with
  // false, and without these sizes the padding would appear as extra zeros.
  const int sizes[] = {5, 6, 3, 3, 8};
  std::string s;
  for (int g = 0; g < 5; ++g) {
    if (g) s += ' ';
    for (int k = 0; k < sizes[g]; ++k) s += groups[g][k] ? '1' : '0';
  }
  return s;
}

template <class T>
struct PickCase {
  const char* name;
  std::shared_ptr<GeomPick<T>> pick;
  const char* answers;
  // Expected getter results, not constructor arguments: a polygon pick built with -1 as its edge
  // point still reports 0 here.
  int ih, edg, edgPnt;
  T edgT;
};

template <class T>
void CheckAnswerTable() {
  const T U = GeomPick<T>::UNSET;
  // The constructor takes only item and foot, so the control point and U iso-line are set by hand.
  // With isoV left alone, the surface group reads 00001110.
  auto gridCp = std::make_shared<GSurPick<T>>(5, Vec2<T>(T(0.5), T(0.25)));
  gridCp->cp = Vec2<int32_t>(1, 2);
  gridCp->isoU = 3;
  const PickCase<T> cases[] = {
      {"curve point 3", std::make_shared<CurPick<T>>(4, 2, 3, U), "11010 100000 110 000 00000000", 0, 2, 3, U},
      {"curve point 2 with t", std::make_shared<CurPick<T>>(4, 2, 2, T(0.5)), "11001 100000 111 000 00000000", 0, 2,
       2, T(0.5)},
      {"curve start", std::make_shared<CurPick<T>>(4, 2, 0, U), "11100 100000 110 000 00000000", 0, 2, 0, U},
      {"polygon vertex", std::make_shared<PolPick<T>>(7, 0, 2, 0, U), "11000 010000 000 110 00000000", 0, 2, 0, U},
      {"polygon edge with t", std::make_shared<PolPick<T>>(7, 0, 2, -1, T(0.25)), "10001 010000 000 101 00000000", 0,
       2, 0, T(0.25)},
      {"polygon foot", std::make_shared<PolPick<T>>(7, Vec3<T>(1, 2, 3)), "00000 010000 000 000 00000000", -1, -1, 0,
       U},
      {"surface edge point", std::make_shared<ESurPick<T>>(5, 1, 3, 3, U), "11010 001000 000 000 11100000", 1, 3, 3,
       U},
      {"surface edge with t", std::make_shared<ESurPick<T>>(5, 1, 3, -1, T(0.75)), "10001 001000 000 000 11010000", 1,
       3, -1, T(0.75)},
      {"face foot", std::make_shared<FSurPick<T>>(5, Vec3<T>(1, 2, 3)), "00000 001100 000 000 00000100", -1, -1, -1,
       U},
      {"grid one foot value", std::make_shared<GSurPick<T>>(5, Vec2<T>(T(0.5), U)), "00000 001010 000 000 00000000",
       -1, -1, -1, U},
      {"grid control point", gridCp, "00000 001010 000 000 00001110", -1, -1, -1, U},
  };
  for (const PickCase<T>& c : cases) {
    SCOPED_TRACE(c.name);
    const GeomPick<T>& p = *c.pick;
    EXPECT_EQ(Answers(p), c.answers);
    EXPECT_EQ(p.Ih(), c.ih);
    EXPECT_EQ(p.EdgI(), c.edg);
    EXPECT_EQ(p.EdgPntI(), c.edgPnt);
    // Exact comparison works for unset values too, because UNSET equals itself, which a NaN would
    // not.
    EXPECT_EQ(p.EdgT(), c.edgT);
    // A clone answers alike and keeps its kind.
    std::unique_ptr<GeomPick<T>> k(p.Clone());
    EXPECT_EQ(Answers(*k), c.answers);
    EXPECT_TRUE(p.IsEqualType(*k));
  }
}

}  // namespace

TEST(GeomPick, AnswerTableOfTheFiveKinds) {
  CheckAnswerTable<double>();
  CheckAnswerTable<float>();
  // The marker differs by type, so a check for infinity would miss an unset double. Compare with
  // UNSET instead.
  EXPECT_EQ(GeomPick<float>::UNSET, std::numeric_limits<float>::infinity());
  EXPECT_EQ(GeomPick<double>::UNSET, std::numeric_limits<double>::max());
}

TEST(GeomPick, ComparisonsAreByFamilyAndNotSymmetric) {
  PolPick<double> pol0(7, 0, 2, -1, 0.5), pol1(7, 1, 2, -1, 0.5);
  EXPECT_TRUE(pol0.IsEqualItemEdg(pol1));  // the island is not compared
  ESurPick<double> sur0(7, 0, 2, -1, 0.5), sur1(7, 1, 2, -1, 0.5);
  // Unlike the polygon pair, these differ in Ih (0 against 1) and that counts for the edge, though
  // not for the item.
  EXPECT_FALSE(sur0.IsEqualItemEdg(sur1));
  EXPECT_TRUE(sur0.IsEqualItem(sur1));

  FSurPick<double> face(7, Vec3<double>(0, 0, 0));
  GSurPick<double> grid(7, Vec2<double>(0, 0));
  EXPECT_TRUE(sur0.IsEqualType(face));
  EXPECT_TRUE(sur0.IsEqualType(grid));
  // Asked the other way round the answer changes: the edge pick accepts a face, but a face accepts
  // neither an edge pick nor a grid.
  EXPECT_FALSE(face.IsEqualType(sur0));
  EXPECT_FALSE(face.IsEqualType(grid));
  EXPECT_TRUE(face.IsEqualItem(grid));

  CurPick<double> cur(7, 2, -1, 0.5);
  EXPECT_FALSE(cur.IsEqualItem(pol0));
  EXPECT_FALSE(pol0.IsEqualItem(cur));
  // Item 7 and edge 2 agree, so the different point index and parameter do not matter.
  EXPECT_TRUE(cur.IsEqualItemEdg(CurPick<double>(7, 2, 1, 0.1)));
  EXPECT_FALSE(cur.IsEqualItemEdg(CurPick<double>(7, 3, -1, 0.5)));
}

TEST(GeomPick, SettersOfKindsWithoutTheField) {
  PolPick<float> pol(3, 0, 1, -1, 0.5f);
  pol.SetEdgPntI(0);  // only a marker field: the setter leaves it
  EXPECT_EQ(pol.edgPnt, -1);
  pol.SetEdgT(0.75f);
  EXPECT_EQ(pol.EdgT(), 0.75f);

  CurPick<float> cur;
  cur.Copy(CurPick<float>(1, 2, 3, 0.5f));
  EXPECT_EQ(cur.item, 1);
  EXPECT_EQ(cur.EdgPntI(), 3);
  cur.SetEdgT(GeomPick<float>::UNSET);
  EXPECT_FALSE(cur.IsEdgT());

  GSurPick<double> g;
  g.Copy(GSurPick<double>(4, Vec2<double>(0.5, 0.5)));
  EXPECT_TRUE(g.IsSurfFoot());
  EXPECT_EQ(g.ItemI(), 4);
}

}  // namespace geom_pick_test
