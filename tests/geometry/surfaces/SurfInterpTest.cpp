// Surfaces from data: interpolation of point grids, lofts through sections and Gordon patches,
// checked against the textbook tensor-product point and the surface's own evaluation.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "SurfaceTestUtil.h"
#include "geometry/Points.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/SurfInterp.h"
#include "math/VectorArray.h"

namespace surf_interp_test {

namespace {

using V3 = Vec3<double>;
using Segs = Container<NurbsSegment<double>>;
using Vecs = VectorArray<V3, double>;

// Poisons a single coordinate of otherwise good input in the refusal tests; it never compares
// equal to anything, so those tests look for it with isfinite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Chord-length parameters of one line, averaged over the lines: written apart from the code.
std::vector<double> AverageChords(const std::vector<std::vector<V3>>& lines, bool closed) {
  std::vector<double> sum;
  int used = 0;
  for (const auto& l : lines) {
    // A closed line gets one extra parameter for the way back to its first point: four points give
    // five values, the last one being 1, and l[k % n] wraps to point 0 for it.
    const int n = int(l.size()), m = closed ? n + 1 : n;
    std::vector<double> d(m, 0.0);
    double total = 0;
    // First pass: d[k] holds the raw chord from point k-1 to point k while total gathers the
    // length. d[0] stays 0.
    for (int k = 1; k < m; ++k) total += (d[k] = (l[k % n] - l[k - 1]).Length());
    // A line whose points all coincide has no length to divide by. Skipping it before ++used also
    // keeps its zeros from pulling the average down.
    if (total == 0) continue;
    // Second pass: chords become running shares of the total, so chords 1 and 3 turn into 0, 0.25,
    // 1. It must run upwards, as each entry builds on the finished one before it.
    for (int k = 1; k < m; ++k) d[k] = d[k - 1] + d[k] / total;
    if (sum.empty()) sum.assign(m, 0.0);
    for (int k = 0; k < m; ++k) sum[k] += d[k];
    ++used;
  }
  // If every line was skipped, sum is still empty and this loop does not run, so there is no
  // division by zero and the caller gets an empty list.
  for (double& s : sum) s /= used;
  return sum;
}

double Dist(const V3& a, const V3& b) { return (a - b).Length(); }

// Looks at the homogeneous coordinates, weight included, so a bad weight is caught as well as a
// bad position. An empty net passes, which is why a test on a fresh surface checks the size
// separately.
bool NetFinite(const NurbsSurface<double>& s) {
  for (int i = 0; i < s.grid.nU; ++i)
    for (int j = 0; j < s.grid.nV; ++j) {
      const Vec4<double>& q = s.grid[i][j].pw;
      if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    }
  return true;
}

// A grid of stored points, ids row by row.
DynamicGrid<int> StoreGrid(Points<double>& pts, const std::vector<std::vector<V3>>& P) {
  // The first row sets the column count, so P needs at least one row and no row may be shorter
  // than the first.
  DynamicGrid<int> idx;
  EXPECT_TRUE(idx.Alloc(int(P.size()), int(P[0].size())));
  for (int i = 0; i < idx.nU; ++i)
    for (int j = 0; j < idx.nV; ++j) idx[i][j] = pts.AddNewPoint(P[i][j], 16);
  return idx;
}

// Column 2 is shifted by 0.3 in x and y grows with i squared, so the lines have unequal chords and
// averaging the parameters over them really matters.
std::vector<std::vector<V3>> Bumpy4x4() {
  std::vector<std::vector<V3>> P(4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      P[i].push_back(V3(i + 0.3 * (j == 2), 1.5 * j + 0.2 * i * i, std::sin(1.0 + i) * std::cos(0.7 * j)));
  return P;
}

// A section of stored points with the given knots (weights 1 unless given).
NurbsSegment<double>* Section(Points<double>& pts, const BKnot<double>& U, const std::vector<V3>& P,
                              const std::vector<double>& W = {}) {
  // W, when given, needs one weight for each point of P. The caller takes ownership of the
  // returned segment, through AddOwned or a unique_ptr in these tests.
  ObjectArray<PntPw<double>> cp;
  cp.Alloc(int(P.size()));
  for (size_t k = 0; k < P.size(); ++k) {
    PntPw<double>& r = cp.items[k];
    const double w = W.empty() ? 1.0 : W[k];
    r.pntId = pts.AddNewPoint(P[k], 16);
    // The store keeps the plain position, while pw holds it multiplied by the weight: point (1, 2,
    // 0) with weight 2 is held as (2, 4, 0, 2).
    r.pw = Vec4<double>(P[k].x * w, P[k].y * w, P[k].z * w, w);
  }
  return new NurbsSegment<double>(cp, U, -1);
}

// Eight knots less degree 3 less 1 leave four control points, the length of each full Row, in a
// single span over 0..1.
BKnot<double> Bezier3() { return oracle::Knots(3, {0, 0, 0, 0, 1, 1, 1, 1}); }

// The ends stay at height y while bend pushes the second point up and the third down: Row(2, 1,
// -0.4) has y values 2, 1.6, 2.4, 2. The control polygon therefore reaches further than the curve.
std::vector<V3> Row(double y, double z, double bend) {
  return {V3(0, y, z), V3(1, y + bend, z + 0.5), V3(2, y - bend, z + 0.25), V3(3, y, z)};
}

}  // namespace

TEST(SurfInterp, AverageParamsSkipCoincidentLinesAndKeepListWhenNoneCount) {
  DynamicGrid<V3> Q;
  EXPECT_TRUE(Q.Alloc(3, 2));
  for (int i = 0; i < 3; ++i) {
    Q[i][0] = V3(5, 5, 5);  // a column that collapses onto one point
    // The y values 0, 1, 4 give chords 1 and 3 of a total of 4.
    Q[i][1] = V3(0, i * i, 0);
  }
  DynamicArray<double> uk;
  CalcParamAverageUkEq95(uk, Q, false);
  ASSERT_EQ(uk.count, 3);
  // 1/4 comes from column 1 alone. Counting the collapsed column as zeros would halve it to 0.125.
  EXPECT_DOUBLE_EQ(uk.items[1], 0.25);
  EXPECT_DOUBLE_EQ(uk.items[2], 1.0);

  // Now both columns collapse and no line can supply parameters, so the list passed in next, a
  // single 7, has to come back unchanged.
  for (int i = 0; i < 3; ++i) Q[i][1] = V3(1, 1, 1);
  DynamicArray<double> keep;
  keep.Add(7.0, 1);
  CalcParamAverageUkEq95(keep, Q, false);
  ASSERT_EQ(keep.count, 1);
  EXPECT_EQ(keep.items[0], 7.0);
}

TEST(SurfInterp, GridOf4x4PassesThroughEveryPointAndKeepsCorners) {
  Points<double> pts;
  const auto P = Bumpy4x4();
  const DynamicGrid<int> idx = StoreGrid(pts, P);
  // Counted after the grid is stored, so that any later growth comes from the fit alone: sixteen
  // control points, four of which reuse corner ids.
  const int before = pts.Count();
  NurbsSurface<double> s(pts);
  ASSERT_TRUE(s.AddInterp(pts, idx));
  EXPECT_EQ(s.knotU.degree, 3);
  EXPECT_EQ(s.knotV.degree, 3);
  ASSERT_EQ(s.CountU(), 4);
  ASSERT_EQ(s.CountV(), 4);
  EXPECT_FALSE(s.closedU || s.closedV);

  // cols[j] is the line along U at fixed j and rows[i] the line along V at fixed i; uk is averaged
  // over the first set and vk over the second.
  std::vector<std::vector<V3>> cols(4), rows = P;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) cols[j].push_back(P[i][j]);
  const auto uk = AverageChords(cols, false), vk = AverageChords(rows, false);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // One parameter pair per grid point: all rows share vk and all columns share uk, since the
      // net has a single knot vector in each direction.
      EXPECT_LT(Dist(surftest::Point(s, uk[i], vk[j]), P[i][j]), 1e-9) << i << "," << j;
      V3 c;
      s.CalcPnt(c, uk[i], vk[j]);
      EXPECT_LT(Dist(c, P[i][j]), 1e-9) << i << "," << j;
    }
  EXPECT_EQ(s.grid[0][0].pntId, idx[0][0]);
  EXPECT_EQ(s.grid[3][0].pntId, idx[3][0]);
  EXPECT_EQ(s.grid[0][3].pntId, idx[0][3]);
  EXPECT_EQ(s.grid[3][3].pntId, idx[3][3]);
  // The other twelve control points are new points of the store, at their own positions.
  EXPECT_EQ(pts.Count(), before + 12);
  // The id and the homogeneous point of each control point must describe one position; if they
  // drifted apart, a change made through the store would move the net.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_LT(Dist(pts.Pos(s.grid[i][j].pntId), s.grid[i][j].CalcCp()), 1e-12);
  EXPECT_TRUE(s.box.valid);
  // The corner control points have x 0 and 3, so the box must reach at least that far. Only these
  // bounds are asked for, not the exact box.
  EXPECT_LE(s.box.min.x, 0.0);
  EXPECT_GE(s.box.max.x, 3.0);
}

TEST(SurfInterp, RepeatedLastColumnOrRowGivesPeriodicDirection) {
  // Rings of four points round a bent axis; transposed, the ring runs along U.
  for (bool alongU : {false, true}) {
    Points<double> pts;
    std::vector<std::vector<V3>> P(4);  // P[ring][k]
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        // Quarter turns round the ring, with each ring twisted by a further 0.1 so that the lines
        // across the rings are not plain meridians.
        const double a = j * 1.5707963267948966 + 0.1 * i;
        P[i].push_back(V3((2 + 0.3 * i) * std::cos(a), (2 + 0.3 * i) * std::sin(a), i * 1.0 + 0.2 * j));
      }
    DynamicGrid<int> ids = StoreGrid(pts, P);
    DynamicGrid<int> idx;
    EXPECT_TRUE(idx.Alloc(alongU ? 5 : 4, alongU ? 4 : 5));
    // The index modulo 4 brings the ring's fifth entry back to the id of its first point, so the
    // ring closes by a repeated id and not just by an equal position.
    for (int i = 0; i < idx.nU; ++i)
      for (int j = 0; j < idx.nV; ++j) idx[i][j] = alongU ? ids[j][i % 4] : ids[i][j % 4];
    NurbsSurface<double> s(pts);
    ASSERT_TRUE(s.AddInterp(pts, idx));
    EXPECT_EQ(s.closedU, alongU);
    EXPECT_EQ(s.closedV, !alongU);
    ASSERT_EQ(alongU ? s.knotU.degree : s.knotV.degree, 3);
    // Four distinct points plus degree 3 repeated ones make seven control points along the ring.
    ASSERT_EQ(alongU ? s.CountU() : s.CountV(), 7);
    for (int i = 0; i < 4; ++i)
      for (int w = 0; w < 3; ++w) {
        // Control points 4, 5 and 6 must repeat 0, 1 and 2 exactly, ids included. A difference
        // within a tolerance would already open the seam.
        const PntPw<double>& wrapped = alongU ? s.grid[4 + w][i] : s.grid[i][4 + w];
        const PntPw<double>& first = alongU ? s.grid[w][i] : s.grid[i][w];
        EXPECT_EQ(wrapped.pntId, first.pntId);
        EXPECT_TRUE(wrapped.pw == first.pw);
      }
    std::vector<std::vector<V3>> across(4);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) across[j].push_back(P[i][j]);
    // The ring is measured closed and yields five parameters, of which the loop below uses the
    // first four; the lines across the rings are open.
    const auto ring = AverageChords(P, true), axis = AverageChords(across, false);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const V3 at = alongU ? surftest::Point(s, ring[j], axis[i]) : surftest::Point(s, axis[i], ring[j]);
        EXPECT_LT(Dist(at, P[i][j]), 1e-9) << alongU << " " << i << "," << j;
      }
  }
}

TEST(SurfInterp, LineSolverRefusesTooFewConditionsAndShortTangentLists) {
  // U carries 4 - 1 - 1 = 2 control points and V carries 7 - 2 - 1 = 4, which is the 2 by 4 shape
  // of R.
  const BKnot<double> U = oracle::Knots(1, {0, 0, 1, 1}), V = oracle::Knots(2, {0, 0, 0, 0.5, 1, 1, 1});
  DynamicGrid<Vec4<double>> R, Pw;
  EXPECT_TRUE(R.Alloc(2, 4));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j) R[i][j] = Vec4<double>(i, j, i * j, 1);
  DynamicArray<double> vk;
  for (double t : {0.0, 0.3, 0.6, 1.0}) vk.Add(t, 4);
  Vecs none, one;
  one.Add(V3(1, 0, 0), 1);
  // Four parameters for four unknowns and no tangents: the one accepted call, whose result the
  // refused calls below must leave in Pw.
  ASSERT_TRUE(InterpolatePwFromRu(Pw, vk, U, V, R, none, none));
  ASSERT_EQ(Pw.nU, 2);
  ASSERT_EQ(Pw.nV, 4);
  const DynamicGrid<Vec4<double>> kept = Pw;
  DynamicArray<double> three = vk;
  // Only the count is cut; the solver has to go by it and not by the fourth value that was added
  // before.
  three.count = 3;
  EXPECT_FALSE(InterpolatePwFromRu(Pw, three, U, V, R, none, none));  // 3 conditions for 4 points
  // Three parameters and a tangent would make the four conditions row 0 needs, but row 1 has no
  // tangent, so the whole call must be refused.
  EXPECT_FALSE(InterpolatePwFromRu(Pw, three, U, V, R, one, none));   // a tangent for row 0 only
  EXPECT_FALSE(InterpolatePwFromRv(Pw, vk, V, U, R, none, none));     // R's shape does not fit the knots
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(Pw[i][j] == kept[i][j]);
}

TEST(SurfInterp, RefusedGridsLeaveSurfaceAndStoreAsTheyWere) {
  // Each case starts from a good surface and feeds it one unusable grid; closeBoth rewrites the
  // ids after storing so that both directions repeat their first line.
  struct Case {
    const char* name;
    std::vector<std::vector<V3>> P;
    bool closeBoth;
  };
  auto twin = Bumpy4x4();
  twin[2] = twin[1];  // two identical neighbouring rows: a singular system
  auto nan = Bumpy4x4();
  nan[1][2].z = kNaN;
  const std::vector<Case> cases = {
      {"identical neighbouring rows", twin, false},
      {"NaN point", nan, false},
      {"one row", {Bumpy4x4()[0]}, false},
      {"closed both ways", Bumpy4x4(), true},
  };
  for (const Case& c : cases) {
    Points<double> pts;
    NurbsSurface<double> s(pts);
    // The surface is filled first, so that a refusal has something to damage; on an empty one,
    // lost data would go unseen.
    ASSERT_TRUE(s.AddInterp(pts, StoreGrid(pts, Bumpy4x4())));
    const std::unique_ptr<Element<double>> kept(s.Clone(pts));
    DynamicGrid<int> idx = StoreGrid(pts, c.P);
    if (c.closeBoth) {
      // The rows are closed first, then the columns. The second loop also covers the last row, so
      // the far corner ends up with the id of idx[0][0] and the grid is consistently closed.
      for (int j = 0; j < idx.nV; ++j) idx[idx.nU - 1][j] = idx[0][j];
      for (int i = 0; i < idx.nU; ++i) idx[i][idx.nV - 1] = idx[i][0];
    }
    // Taken after the clone and the grid are made, so only points added by the refused call itself
    // could change the count.
    const int count = pts.Count();
    EXPECT_FALSE(s.AddInterp(pts, idx)) << c.name;
    EXPECT_TRUE(s.IsEqual(*kept)) << c.name;
    EXPECT_TRUE(NetFinite(s)) << c.name;
    EXPECT_EQ(pts.Count(), count) << c.name;
  }
}

TEST(SurfLoft, TwoSectionsAreTheColumnsOfARuledNet) {
  for (bool closed : {false, true}) {  // closed needs more than two sections
    Points<double> pts;
    Segs secs;
    secs.AddOwned(Section(pts, Bezier3(), Row(0, 0, 0.2)), 4);
    secs.AddOwned(Section(pts, Bezier3(), Row(2, 1, -0.4)), 4);
    NurbsSurface<double> s(pts);
    VectorArray<V3, double> none;
    ASSERT_TRUE(s.AllocLoftSegU(secs, none, none, closed));
    EXPECT_FALSE(s.closedU || s.closedV);
    // Two sections can only be joined by straight lines, hence degree 1 and one net column for
    // each section.
    EXPECT_EQ(s.knotV.degree, 1);
    ASSERT_EQ(s.CountU(), 4);
    ASSERT_EQ(s.CountV(), 2);
    EXPECT_TRUE(s.knotU.IsEqualKnot(Bezier3()));
    for (int c = 0; c < 2; ++c)
      for (int j = 0; j < 4; ++j) {
        // The net is indexed [point][section]: sections run along U and are stacked along V, and
        // each net entry keeps the id of the section's own control point.
        const PntPw<double>& r = secs.items[c]->cp.items[j];
        EXPECT_EQ(s.grid[j][c].pntId, r.pntId);
        EXPECT_LT(Dist(s.grid[j][c].CalcCp(), r.CalcCp()), 1e-12);
      }
    // The control points reach y -0.2 and 2.4 while the curves stay well inside these, so this
    // asks for a box round the control net, not a tight one round the surface.
    EXPECT_LE(s.box.min.y, -0.2);
    EXPECT_GE(s.box.max.y, 2.2);
  }
}

TEST(SurfLoft, EndTangentsFixTheEndDifferences) {
  Points<double> pts;
  Segs secs;
  const std::vector<std::vector<V3>> rows = {Row(0, 0, 0.2), Row(2, 1, -0.4), Row(5, 0.5, 0.3)};
  for (const auto& r : rows) secs.AddOwned(Section(pts, Bezier3(), r), 4);
  Vecs st, en;
  // One tangent for each control point of a section, in the same order, at both the first and the
  // last section.
  for (int j = 0; j < 4; ++j) {
    st.Add(V3(0.1 * j, 1.0, 0.5), 4);
    en.Add(V3(0, 2.0, -0.2 * j), 4);
  }
  NurbsSurface<double> s(pts);
  ASSERT_TRUE(s.AllocLoftSegU(secs, st, en, false));
  EXPECT_EQ(s.knotV.degree, 3);
  // Three sections plus a start and an end condition make five unknowns for each line across the
  // sections.
  ASSERT_EQ(s.CountV(), 5);
  for (int j = 0; j < 4; ++j) {
    // The tangent vector is taken as the difference of the first two control points itself, with
    // no factor for degree or knot span.
    EXPECT_LT(Dist(s.grid[j][1].CalcCp() - s.grid[j][0].CalcCp(), st.items[j]), 1e-12);
    EXPECT_LT(Dist(s.grid[j][4].CalcCp() - s.grid[j][3].CalcCp(), en.items[j]), 1e-12);
  }
  // Each section is the iso-curve at its averaged parameter.
  std::vector<std::vector<V3>> lines(4);
  // lines[j] follows control point j through the sections. The loft averages its parameters over
  // these lines of control points, not over points on the curves.
  for (int j = 0; j < 4; ++j)
    for (const auto& r : rows) lines[j].push_back(r[j]);
  const auto vk = AverageChords(lines, false);
  for (int k = 0; k < 3; ++k)
    for (double u : {0.0, 0.3, 0.7, 1.0}) {
      // Agreement along the whole section, not only at its control points, follows from the loft
      // keeping the sections' knots along U.
      const V3 want = oracle::Point(secs.items[k]->knot, secs.items[k]->cp, u);
      EXPECT_LT(Dist(surftest::Point(s, u, vk[k]), want), 1e-9) << k << " " << u;
    }
}

TEST(SurfLoft, ClosedLoftThroughFourSections) {
  Points<double> pts;
  Segs secs;
  for (int k = 0; k < 4; ++k) {
    const double a = k * 1.5707963267948966;
    std::vector<V3> P;
    // Each section runs outwards and upwards, radius 2 to 2.3 and height 0 to 3, and a quarter
    // turn separates it from the next.
    for (int j = 0; j < 4; ++j) P.push_back(V3((2 + 0.1 * j) * std::cos(a), (2 + 0.1 * j) * std::sin(a), j));
    secs.AddOwned(Section(pts, Bezier3(), P), 4);
  }
  VectorArray<V3, double> st;
  st.Add(V3(1, 0, 0), 4);  // a closed loft has no ends: the tangents are not used
  NurbsSurface<double> s(pts);
  ASSERT_TRUE(s.AllocLoftSegU(secs, st, st, true));
  EXPECT_TRUE(s.closedV);
  // Four sections plus three repeated columns, as in the closed ring of the grid test.
  ASSERT_EQ(s.CountV(), 7);
  for (int j = 0; j < 4; ++j)
    for (int w = 0; w < 3; ++w) EXPECT_TRUE(s.grid[j][4 + w].pw == s.grid[j][w].pw);
  V3 p;
  // Section 0 lies at the start of the V range; the value is asked from the surface, since a
  // periodic knot vector need not begin its range at the first knot.
  s.CalcPnt(p, 0.5, s.VMin());
  EXPECT_LT(Dist(p, oracle::Point(secs.items[0]->knot, secs.items[0]->cp, 0.5)), 1e-9);
}

TEST(SurfLoft, RefusedSectionsLeaveSurfaceAsItWas) {
  struct Case {
    const char* name;
    std::vector<std::vector<V3>> rows;
  };
  auto shortRow = Row(4, 0, 0.1);
  shortRow.pop_back();
  // The repeated Row(2, 1, 0.1) has zero chords between its copies, so two sections would fall on
  // one parameter and leave the system singular.
  const std::vector<Case> cases = {
      {"one section", {Row(0, 0, 0.2)}},
      {"identical neighbours", {Row(0, 0, 0.2), Row(2, 1, 0.1), Row(2, 1, 0.1)}},
      {"later section one point short", {Row(0, 0, 0.2), Row(2, 1, 0.1), shortRow}},
  };
  for (const Case& c : cases) {
    Points<double> pts;
    Segs secs;
    for (const auto& r : c.rows)
      secs.AddOwned(Section(pts, r.size() == 4 ? Bezier3() : oracle::Knots(2, {0, 0, 0, 1, 1, 1}), r), 4);
    NurbsSurface<double> s(pts);
    surftest::MakePlane(s, pts, 3, 3);
    const std::unique_ptr<Element<double>> kept(s.Clone(pts));
    VectorArray<V3, double> none;
    EXPECT_FALSE(s.AllocLoftSegU(secs, none, none, false)) << c.name;
    EXPECT_TRUE(s.IsEqual(*kept)) << c.name;
  }
}

namespace {

// The bicubic Bezier patch the Gordon test takes its curves from.
V3 BezierCp(int i, int j) {
  // x is i alone, so on the patch x is exactly 3u; the sine, cosine and product terms bend z in
  // both directions.
  return V3(i, j * 1.2 + 0.1 * i, std::sin(0.9 * i) + 0.4 * std::cos(1.3 * j) + 0.1 * i * j);
}

// Bernstein polynomial of degree 3. pow(0, 0) is 1, so at t = 0 only k = 0 gives 1 and the patch
// meets its corner control points.
double B3(int k, double t) {
  const double c[4] = {1, 3, 3, 1};
  return c[k] * std::pow(t, k) * std::pow(1 - t, 3 - k);
}

V3 Bicubic(double u, double v) {
  // The sum relies on a default V3 being zero, as does the one in IsoCp.
  V3 p;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) p += BezierCp(i, j) * (B3(i, u) * B3(j, v));
  return p;
}

// Iso-curve control points: along U at fixed v (alongU) or along V at fixed u.
std::vector<V3> IsoCp(double t, bool alongU) {
  std::vector<V3> P;
  for (int a = 0; a < 4; ++a) {
    V3 q;
    // Weighting the net across the other direction gives the exact cubic control points of the
    // iso-curve, so curves built from them lie on Bicubic up to rounding.
    for (int b = 0; b < 4; ++b) q += (alongU ? BezierCp(a, b) : BezierCp(b, a)) * B3(b, t);
    P.push_back(q);
  }
  return P;
}

// Builds a curve network that fits together by construction: both families and the crossings come
// from one patch. X[i][k] belongs to V curve i and U curve k, in that order.
struct Gordon {
  Points<double> pts;
  Segs us, vs;
  DynamicGrid<V3> X;
  // U curves at the v values, V curves at the u values.
  explicit Gordon(const std::vector<double>& at_u = {0, 0.5, 1},
                  const std::vector<double>& at_v = {0, 0.5, 1}) {
    for (double v : at_v) us.AddOwned(Section(pts, Bezier3(), IsoCp(v, true)), 4);
    for (double u : at_u) vs.AddOwned(Section(pts, Bezier3(), IsoCp(u, false)), 4);
    // The curves meet at the corners: the V curves' ends are the U curves' ends.
    const int lu = us.count - 1, lv = vs.count - 1;
    // e picks the first or last V curve and f its end. With e = 1 and f = 0, the start of the last
    // V curve takes the id of the end of the first U curve, the corner at u = 1, v = 0.
    for (int e = 0; e < 2; ++e)
      for (int f = 0; f < 2; ++f)
        vs.items[e * lv]->cp.items[3 * f].pntId = us.items[f * lu]->cp.items[3 * e].pntId;
    EXPECT_TRUE(X.Alloc(vs.count, us.count));
    for (int i = 0; i < vs.count; ++i)
      for (int k = 0; k < us.count; ++k) X[i][k] = Bicubic(at_u[i], at_v[k]);
  }
};

}  // namespace

TEST(SurfPatch, GordonBoundariesAreTheOuterCurvesAndShareTheirPoints) {
  // Five V curves put a knot inside U that the cubic U curves lack: the skins take it, and the
  // U curves' four points no longer match the net's five rows.
  for (bool five : {false, true}) {
    Gordon g(five ? std::vector<double>{0, 0.2, 0.5, 0.7, 1} : std::vector<double>{0, 0.5, 1});
    NurbsSurface<double> s(g.pts);
    ASSERT_TRUE(s.AlloPatch(g.us, g.vs, g.X, 1e-9, true));
    // Five crossings along U at degree 3 need five control points and so one inner knot; three
    // crossings stay within the cubic's four.
    ASSERT_EQ(s.CountU(), five ? 5 : 4);
    ASSERT_EQ(s.CountV(), 4);
    EXPECT_FALSE(s.closedU || s.closedV);
    EXPECT_TRUE(NetFinite(s));
    const NurbsSegment<double>* u0 = g.us.items[0];
    const NurbsSegment<double>* u1 = g.us.items[g.us.count - 1];
    const NurbsSegment<double>* v0 = g.vs.items[0];
    const NurbsSegment<double>* v1 = g.vs.items[g.vs.count - 1];
    for (int k = 0; k <= 20; ++k) {
      const double t = k / 20.0;
      EXPECT_LT(Dist(surftest::Point(s, t, 0), oracle::Point(u0->knot, u0->cp, t)), 1e-9) << t;
      EXPECT_LT(Dist(surftest::Point(s, t, 1), oracle::Point(u1->knot, u1->cp, t)), 1e-9) << t;
      EXPECT_LT(Dist(surftest::Point(s, 0, t), oracle::Point(v0->knot, v0->cp, t)), 1e-9) << t;
      EXPECT_LT(Dist(surftest::Point(s, 1, t), oracle::Point(v1->knot, v1->cp, t)), 1e-9) << t;
    }
    const int last = s.CountU() - 1;
    for (int k = 0; k < 4; ++k) {
      // The V curves' four points match the net's four columns in both runs, so the ids of the
      // first and last row can be shared whatever the number of V curves.
      EXPECT_EQ(s.grid[0][k].pntId, v0->cp.items[k].pntId);
      EXPECT_EQ(s.grid[last][k].pntId, v1->cp.items[k].pntId);
      if (!five) {
        EXPECT_EQ(s.grid[k][0].pntId, u0->cp.items[k].pntId);
        EXPECT_EQ(s.grid[k][3].pntId, u1->cp.items[k].pntId);
      }
    }
    // With five rows the inner points of this edge are no longer points of the U curve, and -1
    // marks them as having no stored point.
    EXPECT_EQ(s.grid[1][0].pntId, five ? -1 : u0->cp.items[1].pntId);
    // Inner control points are computed and belong to no curve, so they have no id even when
    // sharing is on.
    EXPECT_EQ(s.grid[1][1].pntId, -1);

    NurbsSurface<double> plain(g.pts);
    ASSERT_TRUE(plain.AlloPatch(g.us, g.vs, g.X, 1e-9, false));
    // With the last argument false, even the corners, where curve points exist, are left without
    // ids.
    EXPECT_EQ(plain.grid[0][0].pntId, -1);
  }
}

TEST(SurfPatch, LineFamilyIsRaisedToTheCrossingsDegree) {
  // Two lines across four parabolas: the crossings' interpolant is cubic along U, above the
  // lines' degree; the line skin is raised too, not summed short of its rows.
  Points<double> pts;
  Segs us, vs;
  const BKnot<double> L = oracle::Knots(1, {0, 0, 1, 1}), Q = oracle::Knots(2, {0, 0, 0, 1, 1, 1});
  us.AddOwned(Section(pts, L, {V3(0, 0, 0), V3(3, 0, 0)}), 4);
  us.AddOwned(Section(pts, L, {V3(0, 2, 0), V3(3, 2, 1)}), 4);
  DynamicGrid<V3> X;
  EXPECT_TRUE(X.Alloc(4, 2));
  for (int i = 0; i < 4; ++i) {
    X[i][0] = V3(i, 0, 0);
    // z = i / 3 keeps the crossing on the second line, which climbs from 0 to 1 over x 0..3. The
    // crossings have to lie on both families.
    X[i][1] = V3(i, 2, i / 3.0);
    vs.AddOwned(Section(pts, Q, {X[i][0], V3(i, 1, 0.5 + 0.1 * i), X[i][1]}), 4);
  }
  NurbsSurface<double> s(pts);
  ASSERT_TRUE(s.AlloPatch(us, vs, X, 1e-9, false));
  EXPECT_EQ(s.knotU.degree, 3);
  // Across V the two lines give only a degree 1 skin, which has to rise to the parabolas' degree 2
  // before the surfaces can be combined.
  EXPECT_EQ(s.knotV.degree, 2);
  for (int k = 0; k <= 10; ++k) {
    const double t = k / 10.0;
    EXPECT_LT(Dist(surftest::Point(s, t, 0), V3(3 * t, 0, 0)), 1e-9) << t;
    EXPECT_LT(Dist(surftest::Point(s, t, 1), V3(3 * t, 2, t)), 1e-9) << t;
    EXPECT_LT(Dist(surftest::Point(s, 0, t), oracle::Point(Q, vs.items[0]->cp, t)), 1e-9) << t;
    EXPECT_LT(Dist(surftest::Point(s, 1, t), oracle::Point(Q, vs.items[3]->cp, t)), 1e-9) << t;
  }
}

TEST(SurfPatch, CurvesCutFromLongerOnesArePatched) {
  // Pieces of longer curves keep their share of the parent's parameters; the patch takes their
  // shape over 0..1 all the same.
  Points<double> pts;
  Segs us, vs;
  // The families run over 0.5..0.75 and 2..3, two ranges that agree neither with each other nor
  // with 0..1.
  const BKnot<double> L = oracle::Knots(1, {0.5, 0.5, 0.75, 0.75}), Q = oracle::Knots(2, {2, 2, 2, 3, 3, 3});
  // Shares its control points with Q but runs over 0..1, so the expected point can be evaluated at
  // the patch's own t.
  const BKnot<double> Q01 = oracle::Knots(2, {0, 0, 0, 1, 1, 1});
  us.AddOwned(Section(pts, L, {V3(0, 0, 0), V3(1, 0, 0)}), 2);
  us.AddOwned(Section(pts, L, {V3(0, 2, 0), V3(1, 2, 0)}), 2);
  DynamicGrid<V3> X;
  EXPECT_TRUE(X.Alloc(2, 2));
  for (int i = 0; i < 2; ++i) {
    X[i][0] = V3(i, 0, 0);
    X[i][1] = V3(i, 2, 0);
    vs.AddOwned(Section(pts, Q, {X[i][0], V3(i, 1, 1), X[i][1]}), 2);
  }
  NurbsSurface<double> s(pts);
  ASSERT_TRUE(s.AlloPatch(us, vs, X, 1e-9, false));
  for (int k = 0; k <= 10; ++k) {
    const double t = k / 10.0;
    EXPECT_LT(Dist(surftest::Point(s, t, 0), V3(t, 0, 0)), 1e-9) << t;
    EXPECT_LT(Dist(surftest::Point(s, 0, t), oracle::Point(Q01, vs.items[0]->cp, t)), 1e-9) << t;
    EXPECT_LT(Dist(surftest::Point(s, 1, t), oracle::Point(Q01, vs.items[1]->cp, t)), 1e-9) << t;
  }
}

TEST(SurfPatch, RefusedFamiliesLeaveSurfaceWithoutNaN) {
  for (int c = 0; c < 3; ++c) {
    // A fresh network for each case, since each one spoils its own.
    Gordon g;
    if (c == 0) g.X[1][1].y = kNaN;  // the crossings' interpolant fails
    // Three V and three U curves need a 3 by 3 grid; this one lacks a row.
    if (c == 1) EXPECT_TRUE(g.X.Alloc(2, 3));     // a crossing grid of another size
    if (c == 2) {                    // a later V curve one control point short
      // The container owns its items, so the old curve is deleted before its slot takes the new
      // one, which the container then owns in its place.
      delete g.vs.items[2];
      g.vs.items[2] =
          Section(g.pts, oracle::Knots(2, {0, 0, 0, 1, 1, 1}), {V3(2, 0, 0), V3(2, 1, 1), V3(2, 2, 0)});
    }
    NurbsSurface<double> s(g.pts);
    EXPECT_FALSE(s.AlloPatch(g.us, g.vs, g.X, 1e-9, true)) << c;
    // The surface was never filled, so it must still have no rows; a partly built net would show
    // here.
    EXPECT_EQ(s.CountU(), 0) << c;
    EXPECT_TRUE(NetFinite(s)) << c;
  }
}

TEST(SurfPatch, LegacyPatchOfFourLinesIsBilinear) {
  Points<double> pts;
  const V3 A(0, 0, 0), B(2, 0, 0.5), C(0, 3, 0.2), D(2.5, 3, 1);
  const BKnot<double> L = oracle::Knots(1, {0, 0, 1, 1});
  const std::unique_ptr<NurbsSegment<double>> uF(Section(pts, L, {A, B})), uL(Section(pts, L, {C, D}));
  const std::unique_ptr<NurbsSegment<double>> vF(Section(pts, L, {A, C})), vL(Section(pts, L, {B, D}));
  // Each Section call stores its own points, so a shared corner starts with two ids. The V lines
  // take over the U lines' ids to make the four curves meet in the store too.
  vF->cp.items[0].pntId = uF->cp.items[0].pntId;
  vF->cp.items[1].pntId = uL->cp.items[0].pntId;
  vL->cp.items[0].pntId = uF->cp.items[1].pntId;
  vL->cp.items[1].pntId = uL->cp.items[1].pntId;
  Container<VectorArray<V3, double>> rows(2);
  NurbsSurface<double> s(pts), r(pts);
  ASSERT_TRUE(s.PatchLegacy(*uF, *uL, *vF, *vL, nullptr));
  ASSERT_TRUE(r.PatchLegacy(*uF, *uL, *vF, *vL, &rows));
  // For straight lines, passing the rows container must make no difference to the resulting
  // surface.
  EXPECT_TRUE(s.IsEqual(r));
  ASSERT_EQ(s.CountU(), 2);
  ASSERT_EQ(s.CountV(), 2);
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const double u = i / 4.0, v = j / 4.0;
      // A, B, C and D sit at (0,0), (1,0), (0,1) and (1,1). At u = v = 0.5 each counts a quarter,
      // which gives (1.125, 1.5, 0.425).
      const V3 want = A * ((1 - u) * (1 - v)) + B * (u * (1 - v)) + C * ((1 - u) * v) + D * (u * v);
      V3 p;
      s.CalcPnt(p, u, v);
      EXPECT_LT(Dist(p, want), 1e-12) << u << "," << v;
    }
  for (int i = 0; i < 2; ++i) {
    // All four net points are corners, so the two U lines alone supply every id.
    EXPECT_EQ(s.grid[i][0].pntId, uF->cp.items[i].pntId);
    EXPECT_EQ(s.grid[i][1].pntId, uL->cp.items[i].pntId);
  }
}

}  // namespace surf_interp_test
