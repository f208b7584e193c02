/*
 * Checks the dense LU routines, the grid solvers and the sparse row solver against hand-worked
 * systems, measured residuals and one another. The row routines run in a fixed order:
 * LuDecomposeRows turns a into the upper factor, fills l and exchanges the right-hand side with
 * the rows, then ForwardSolveRows takes l and that permuted side to y, and BackwardSolveRows takes
 * a and y to x. The grid solver is the reference for the sparse one, on matrices from BandSystem.
 * One test covers products and views of Mat3 and Mat4.
 */
#include "math/LinearSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "math/Mat.h"

namespace linear_solver_test {

namespace {
// A row table over owned rows, so that row exchanges are visible as pointer swaps.
struct Rows {
  std::vector<std::vector<double>> store;
  // Entry r points at the row of store that now stands in position r. The pointers lead into this
  // object's own store, so a copied Rows would still refer to the source.
  std::vector<double*> rows;
  explicit Rows(std::vector<std::vector<double>> v) : store(std::move(v)) {
    for (auto& r : store) rows.push_back(r.data());
  }
  // The fill of 7.0 makes unwritten cells show: l must come back with {1, 0} as its first row, so
  // the decomposition has to write the zeros above the diagonal too.
  Rows(int n, int m) : Rows(std::vector<std::vector<double>>(n, std::vector<double>(m, 7.0))) {}
  double** p() { return rows.data(); }
  std::vector<double> Row(int r) const { return std::vector<double>(rows[r], rows[r] + store[0].size()); }
};
}  // namespace

TEST(LinearSolver, PivotExamples) {
  // Column 0 has its largest entry in row 1, so the rows are exchanged and b goes from {2, 3} to
  // {3, 2}. Both factors are then the identity, which gives x = {3, 2}.
  Rows a({{0, 1}, {1, 0}}), l(2, 2);
  std::vector<double> b = {2, 3}, y(2), x(2);
  ASSERT_TRUE(LuDecomposeRows(a.p(), l.p(), 2, (double**)nullptr, b.data()));
  EXPECT_EQ(a.Row(0), (std::vector<double>{1, 0}));
  EXPECT_EQ(a.Row(1), (std::vector<double>{0, 1}));
  EXPECT_EQ(l.Row(0), (std::vector<double>{1, 0}));
  EXPECT_EQ(l.Row(1), (std::vector<double>{0, 1}));
  EXPECT_EQ(b, (std::vector<double>{3, 2}));
  ForwardSolveRows(l.p(), y.data(), b.data(), 2);
  BackwardSolveRows(a.p(), x.data(), y.data(), 2);
  EXPECT_EQ(x, (std::vector<double>{3, 2}));

  // Equal pivots: the first row is kept.
  Rows a2({{2, 1}, {2, 3}}), l2(2, 2);
  std::vector<double> b2 = {1, 1};
  ASSERT_TRUE(LuDecomposeRows(a2.p(), l2.p(), 2, (double**)nullptr, b2.data()));
  // The factor is 2 / 2 = 1, which leaves 3 - 1 * 1 = 2 as the second pivot.
  EXPECT_EQ(l2.Row(0), (std::vector<double>{1, 0}));
  EXPECT_EQ(l2.Row(1), (std::vector<double>{1, 1}));
  EXPECT_EQ(a2.Row(0), (std::vector<double>{2, 1}));
  EXPECT_EQ(a2.Row(1), (std::vector<double>{0, 2}));

  // Three right-hand sides travel with their rows.
  Rows a3({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}), l3(3, 3), rhs({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  ASSERT_TRUE(LuDecomposeRows(a3.p(), l3.p(), 3, rhs.p(), (double*)nullptr));
  EXPECT_EQ(rhs.Row(0), (std::vector<double>{4, 5, 6}));
}

TEST(LinearSolver, RandomSystemsSolveToSmallResidual) {
  std::mt19937 gen(6);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int n : {1, 2, 3, 5, 8, 13, 20}) {
    for (int rep = 0; rep < 5; ++rep) {
      std::vector<std::vector<double>> m(n, std::vector<double>(n));
      for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) m[r][c] = u(gen);
        m[r][r] += n;  // diagonally dominant keeps the condition number small
      }
      std::vector<double> b(n), y(n), x(n);
      for (double& v : b) v = u(gen) * 10;
      // The decomposition overwrites a and permutes pb, so m and b stay untouched for the residual
      // m * x - b below.
      Rows a(m), l(n, n);
      std::vector<double> pb = b;
      ASSERT_TRUE(LuDecomposeRows(a.p(), l.p(), n, (double**)nullptr, pb.data()));
      ForwardSolveRows(l.p(), y.data(), pb.data(), n);
      BackwardSolveRows(a.p(), x.data(), y.data(), n);
      double rmax = 0, bmax = 0;
      for (int r = 0; r < n; ++r) {
        double s = 0;
        for (int c = 0; c < n; ++c) s += m[r][c] * x[c];
        rmax = std::max(rmax, std::fabs(s - b[r]));
        bmax = std::max(bmax, std::fabs(b[r]));
      }
      EXPECT_LE(rmax, 1e-12 * bmax) << "n " << n;
    }
  }
}

// Dependence that appears through rounding must be refused too: 1 + 1e-17 is 1 in double, so the
// last matrix has two equal rows. The closing 1e-300 system must pass, so a pivot cannot be judged
// against a fixed bound such as 1e-15.
TEST(LinearSolver, SingularSystemIsReported) {
  for (auto m :
       {std::vector<std::vector<double>>{{1, 2}, {2, 4}}, std::vector<std::vector<double>>{{0, 0}, {0, 0}},
        std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
        std::vector<std::vector<double>>{{1e-3, 1}, {1e-3, 1 + 1e-17}}}) {
    int n = int(m.size());
    Rows a(m), l(n, n);
    std::vector<double> b(n, 1.0);
    EXPECT_FALSE(LuDecomposeRows(a.p(), l.p(), n, (double**)nullptr, b.data())) << "n " << n;
  }
  Rows a({{1e-300, 0}, {0, 1e-300}}), l(2, 2);  // tiny but regular
  std::vector<double> b(2, 1.0);
  EXPECT_TRUE(LuDecomposeRows(a.p(), l.p(), 2, (double**)nullptr, b.data()));
}

TEST(Mat, ProductsAndLookAt) {
  Mat3<double> a, id, out;
  for (int i = 0; i < 9; ++i) a.m[i] = i + 1;
  a.DotMatrix(out, id);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(out.m[i], a.m[i]);
  Mat3<double> b;
  b.At(0, 1) = 2;  // out = b * a: row 0 gains twice row 1
  a.DotMatrix(out, b);
  EXPECT_EQ(out.At(0, 0), 1 + 2 * 4);
  EXPECT_EQ(out.At(1, 2), 6);

  Mat4<float> v;
  // The second argument acts as the eye: seen from (0, 0, 5) towards the origin, z is shifted by
  // -5, so the point (1, 2, 3) lands at z = -2.
  v.SetGLViewLookAt(Vec3<float>(0, 0, 0), Vec3<float>(0, 0, 5), Vec3<float>(0, 1, 0));
  float want[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -5}, {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(v.At(r, c), want[r][c]) << r << "," << c;
  // Index 14 is 4 * 3 + 2, so column 3 and row 2. Mat3 above is laid out by rows instead, with
  // m[3] = 4 at (1, 0).
  EXPECT_EQ(v.m[14], -5.0f);  // column order
  Vec4<float> t = v.Transform(Vec4<float>(1, 2, 3, 1));
  EXPECT_EQ(t, Vec4<float>(1, 2, -2, 1));
  Mat4<float> s;
  s.At(0, 3) = 4;  // a translation along x, applied after the view
  Vec4<float> t2 = (s * v).Transform(Vec4<float>(1, 2, 3, 1));
  EXPECT_EQ(t2, Vec4<float>(5, 2, -2, 1));
}

TEST(LinearSolver, GridFormsLeaveResultOnSingular) {
  DynamicGrid<double> a;
  EXPECT_TRUE(a.Alloc(2, 2));
  a[0][0] = 0, a[0][1] = 1, a[1][0] = 1, a[1][1] = 0;
  DynamicArray<double> b, x;
  b.Add(2, 2);
  b.Add(3, 2);
  ASSERT_TRUE(LinearEquationsSolver(a, b, x));
  ASSERT_EQ(x.count, 2);
  EXPECT_EQ(x.items[0], 3);
  EXPECT_EQ(x.items[1], 2);
  EXPECT_EQ(b.items[0], 3);  // permuted with the rows

  DynamicGrid<double> s;
  EXPECT_TRUE(s.Alloc(2, 2));
  s[0][0] = 1, s[0][1] = 2, s[1][0] = 2, s[1][1] = 4;
  EXPECT_FALSE(LinearEquationsSolver(s, b, x));
  EXPECT_EQ(x.items[0], 3);  // unchanged

  DynamicGrid<float> id, rhs;
  EXPECT_TRUE(id.Alloc(3, 3));
  EXPECT_TRUE(rhs.Alloc(3, 3));
  for (int r = 0; r < 3; ++r) {
    // Just the diagonal is set, so the expected points need Alloc to have left the other cells at
    // zero.
    id[r][r] = 1;
    for (int c = 0; c < 3; ++c) rhs[r][c] = float(3 * r + c);
  }
  VectorArray<Vec3<float>, float> pts;
  ASSERT_TRUE(LinearEquationsSolverVec3(id, rhs, pts));
  ASSERT_EQ(pts.count, 3);
  EXPECT_EQ(pts[2], Vec3<float>(6, 7, 8));

  // Three columns at once against the scalar solver, column by column.
  DynamicGrid<double> m, r3;
  EXPECT_TRUE(m.Alloc(3, 3));
  EXPECT_TRUE(r3.Alloc(3, 3));
  double mv[9] = {2, 1, 0, 1, 3, 1, 0, 1, 4}, rv[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = mv[i], r3[i / 3][i % 3] = rv[i];
  VectorArray<Vec3<double>, double> sol;
  ASSERT_TRUE(LinearEquationsSolverVec3(m, r3, sol));
  for (int c = 0; c < 3; ++c) {
    DynamicGrid<double> mc;
    EXPECT_TRUE(mc.Alloc(3, 3));
    DynamicArray<double> bc, xc;
    for (int i = 0; i < 9; ++i) mc[i / 3][i % 3] = mv[i];
    for (int r = 0; r < 3; ++r) bc.Add(rv[3 * r + c], 3);
    ASSERT_TRUE(LinearEquationsSolver(mc, bc, xc));
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(sol[r][c], xc.items[r], 1e-14);
  }
}

namespace {

// A random square system with `width` consecutive entries per row starting near the diagonal;
// `wrap` rows at the bottom also reach the first columns, as a closed curve's folded basis does.
// Ties and exact zeros are drawn on purpose, so pivot choice and skipped rows are exercised.
std::vector<std::vector<double>> BandSystem(std::mt19937& g, int n, int width, int wrap) {
  std::uniform_int_distribution<int> pick(0, 5);
  std::uniform_real_distribution<double> v(-1, 1);
  auto value = [&]() {
    const int k = pick(g);
    return k == 0 ? 0.0 : (k == 1 ? 0.5 : v(g));
  };
  std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
  for (int r = 0; r < n; ++r) {
    // The start is held to 0..n - width so that the band stays inside the row: with n = 10 and
    // width = 4, row 0 covers columns 0..3 and row 9 covers 6..9. This needs width <= n.
    const int s = std::max(0, std::min(n - width, r - width / 2));
    for (int j = 0; j < width; ++j) a[r][s + j] = value();
    if (r >= n - wrap)
      for (int j = 0; j < width - 1; ++j) a[r][j] += value();
    a[r][r] += 2 * v(g);
  }
  return a;
}

}  // namespace

TEST(SparseRowLu, SameAnswersAsTheDenseSolver) {
  std::mt19937 g(5);
  std::uniform_real_distribution<double> v(-10, 10);
  int compared = 0, singular = 0;
  for (int trial = 0; trial < 400; ++trial) {
    // n runs through 1..40 and width through 1..4. Since 4 divides 40, width does not exceed n, as
    // BandSystem requires.
    const int n = 1 + trial % 40, width = 1 + trial % 4,
              wrap = trial % 3 == 0 ? 0 : std::min(n, 1 + trial % 3);
    auto a = BandSystem(g, n, width, wrap);
    // Clearing a whole column makes 58 of the 400 trials singular, which leaves at most 342 to
    // compare against the floor of 300.
    if (trial % 7 == 0)
      for (auto& row : a) row[n / 2] = 0;  // singular
    std::vector<double> b(n);
    for (double& x : b) x = v(g);
    SparseRowLu<double> s;
    s.Alloc(n, width + 1);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        if (a[r][c] != 0) s.Add(r, c, a[r][c]);
    DynamicGrid<double> d;
    EXPECT_TRUE(d.Alloc(n, n));
    DynamicArray<double> db, dx;
    EXPECT_TRUE(db.ReAlloc(n));
    db.count = n;
    for (int r = 0; r < n; ++r) {
      db.items[r] = b[r];
      for (int c = 0; c < n; ++c) d[r][c] = a[r][c];
    }
    const bool ok = LinearEquationsSolver(d, db, dx);
    ASSERT_EQ(s.Decompose(), ok) << "trial " << trial;
    if (!ok) {
      ++singular;
      continue;
    }
    std::vector<double> x(n);
    // b goes in unpermuted, so Solve has to account for the row exchanges of Decompose itself. The
    // results are compared for equality, not nearness, so the sparse code must round just as the
    // dense one does.
    s.Solve(x.data(), b.data());
    for (int r = 0; r < n; ++r) ASSERT_EQ(x[r], dx.items[r]) << "trial " << trial << " row " << r;
    ++compared;
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(singular, 0);
}

TEST(SparseRowLu, RefusesWhatTheDenseSolverRefuses) {
  SparseRowLu<double> s;
  s.Alloc(3, 2);
  s.Add(0, 0, 1);
  s.Add(1, 0, 2);  // row 1 = 2 row 0
  s.Add(0, 1, 1);
  s.Add(1, 1, 2);
  s.Add(2, 2, 1);
  // Finite separates the two refusals: dependent rows fail Decompose but pass Finite, while a NaN
  // entry fails both. Each Alloc starts a new system in the same object, and an empty one
  // decomposes.
  EXPECT_FALSE(s.Decompose());
  EXPECT_TRUE(s.Finite());
  s.Alloc(2, 2);
  s.Add(0, 0, 1);
  s.Add(1, 1, std::nan(""));
  EXPECT_FALSE(s.Decompose());
  EXPECT_FALSE(s.Finite());
  s.Alloc(0, 2);
  EXPECT_TRUE(s.Decompose());
}

}  // namespace linear_solver_test
