// Knot removal from control point arrays and grid lines.

#include "geometry/curves/RemoveCurvKnotFnc.h"

#include "geometry/curves/CpVec.h"
#include "geometry/curves/KnotInsert.h"

namespace {

template <class L>
int LineCount(const L& line) {
  return line.count;
}

}  // namespace

// Each pass t works inward from both ends of the affected points, solving the knot insertion
// equations backwards: temp[ii] from its left neighbour, temp[jj] from its right one, until i and
// j meet. r must be the last index of a run of s equal knots, so that U[i] lies below u, U[j + o]
// above it, and no divisor is zero.
template <class T, class L, class V>
int RemoveCurvKnotFnc(L& line, BKnot<T>& U, int r, int s, int num, int flags) {
  if (num <= 0) return 0;
  const int p = U.degree, K = U.count, o = p + 1;
  // The last pass uses the highest temp slot, p - s + 2 * num: 4 for p = 3, s = 1, num = 1.
  constexpr int kScratch = 16;
  // Out-of-range requests would read and write past the line and the scratch.
  if (p < 1 || p > 3 || r <= p || r >= K - p - 1 || s < 1 || r - p - num < 0 ||
      r - s + num >= LineCount(line) || r - s + num + p > K - 1 || p - s + 2 * num >= kScratch)
    return 0;
  const T u = U.items[r];
  int first = r - p, last = r - s;
  // Middle of the affected points, where the gap closes: r - 2 for p = 3, s = 1.
  const int fout = (2 * r - s - p) / 2;
  V temp[kScratch];
  for (int t = 0; t < num; ++t) {
    const int off = first - 1;
    temp[0] = cpvec::Get(line[off]);
    temp[last + 1 - off] = cpvec::Get(line[last + 1]);
    int i = first, j = last, ii = 1, jj = last - off;
    while (j - i > t) {
      const T ai = (u - U.items[i]) / (U.items[i + o + t] - U.items[i]);
      const T aj = (u - U.items[j - t]) / (U.items[j + o] - U.items[j - t]);
      temp[ii] = cpvec::Scale(cpvec::Lin(cpvec::Get(line[i]), T(1), temp[ii - 1], -(T(1) - ai)), T(1) / ai);
      temp[jj] = cpvec::Scale(cpvec::Lin(cpvec::Get(line[j]), T(1), temp[jj + 1], -aj), T(1) / (T(1) - aj));
      ++i;
      ++ii;
      --j;
      --jj;
    }
    if (flags & f_RemKnotWriteP) {
      i = first;
      j = last;
      while (j - i > t) {
        cpvec::SetNew(line[i], temp[i - off]);
        cpvec::SetNew(line[j], temp[j - off]);
        ++i;
        --j;
      }
    }
    --first;
    ++last;
  }
  // The knots shift only after the passes have read them; K keeps the old count for the point loop
  // below.
  if (flags & f_RemKnotKnots) {
    for (int k = r + 1; k < K; ++k) U.items[k - num] = U.items[k];
    U.count -= num;
  }
  int C = LineCount(line);
  if (flags & f_RemKnotWriteP) {
    int i = fout, j = fout;
    // Surplus points spread around fout, right first: num = 3 drops fout - 1 to fout + 1.
    for (int k = 1; k < num; ++k) {
      if (k % 2 == 1)
        ++i;
      else
        --j;
    }
    for (int k = i + 1; k <= K - p - 2; ++k) line[j++] = line[k];
    if constexpr (requires { line.capacity; })
      line.count -= num;
    C = LineCount(line);
    // A line without a capacity keeps its length, so only C holds the shortened count.
    if constexpr (!requires { line.capacity; }) C -= num;
  }
  // Unequal start knots mean a wrapped curve whose last p points repeat the first p. With p = 3
  // and C = 10, a changed point 1 is copied to 8, or 8 to 1.
  if (U.items[0] != U.items[p]) {
    if (flags & f_RemKnotWriteP)
      for (int B = r - 1 - p; B <= r - 2; ++B) {
        if (B < 0) continue;
        if (B < p)
          line[C - p + B] = line[B];
        else if (B >= C - p)
          line[B % (C - p)] = line[B];
      }
    const int K2 = U.count;
    if ((flags & f_RemKnotKnots) && (r - 1 - p < p || K2 - (r - 1 - p) - 2 * p - 3 < p))
      knotfnc::RebuildClosedEnds(U);
  }
  return num;
}

#define KELBO_REMOVE_LINE(T, L, V) template int RemoveCurvKnotFnc<T, L, V>(L&, BKnot<T>&, int, int, int, int);
#define KELBO_REMOVE_INSTANCES(T)                                                  \
  KELBO_REMOVE_LINE(T, ObjectArray<PntP<T>>, Vec3<T>)                              \
  KELBO_REMOVE_LINE(T, ObjectArray<PntPw<T>>, Vec4<T>)                             \
  KELBO_REMOVE_LINE(T, GridMArrayU<PntP<T>>, Vec3<T>)                              \
  KELBO_REMOVE_LINE(T, GridMArrayV<PntP<T>>, Vec3<T>)                              \
  KELBO_REMOVE_LINE(T, GridMArrayU<PntPw<T>>, Vec4<T>)                             \
  KELBO_REMOVE_LINE(T, GridMArrayV<PntPw<T>>, Vec4<T>)

KELBO_REMOVE_INSTANCES(double)
KELBO_REMOVE_INSTANCES(float)
