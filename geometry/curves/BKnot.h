#pragma once
// Knot vector of a B-spline or NURBS curve, or of one parameter direction of a surface: the
// non-decreasing knots with the degree p (1 to 3). Clamped when U[0] = U[p]; otherwise
// periodic, the p knots on each side of the domain repeating the other end's spans shifted by
// one period. Also the parameter lists derived from it (iso, peak and span-division values).
// Instantiated for double and float in BKnot.cpp.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/IdxItem.h"
#include "foundation/containers/StaticArray.h"
#include "math/Range.h"

// 0 selects a clamped default vector, any other value a uniform periodic one.
enum e_KnotType : int32_t { e_KnotClamped = 0, e_KnotPeriodic = 1 };

template <class T>
class BKnot : public DynamicArray<T> {
 public:
  using DynamicArray<T>::items;
  using DynamicArray<T>::count;
  using DynamicArray<T>::capacity;

  int32_t degree = 0;

  BKnot() = default;
  BKnot(const BKnot& src) : DynamicArray<T>(src), degree(src.degree) {}
  BKnot& operator=(const BKnot& src) {
    if (this == &src) return *this;
    DynamicArray<T>::operator=(src);
    degree = src.degree;
    return *this;
  }
  ~BKnot() override = default;

  void Reset() override {
    this->count = 0;
    degree = 0;
  }
  // int32 p, int32 K, then K knots. The empty vector (p = 0, K = 0) is accepted; any other
  // vector needs 1 <= p <= 3, K >= 2p + 2 and finite non-decreasing knots. A failure after the
  // degree was read leaves the empty vector.
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;

  T& operator[](int i) { return items[i]; }
  const T& operator[](int i) const { return items[i]; }

  // The span i with U[i] <= u < U[i+1], clamped into the domain's first and last spans; on
  // repeated knots the last span that starts at u.
  int FindSpan(T u) const {
    const int p = degree, K = count;
    const T* k = items;
    // Strictly inside the domain the span is p plus the number of inner knots at or below u
    // (the knots ascend, so those form a prefix). No branch depends on where u falls: random
    // parameters would mispredict every step of a branching search.
    if (u > k[p] && u < k[K - p - 1]) {
      const int spans = K - 2 * p - 1;
      if (spans <= kCountSpans) {
        int s = p;
        for (int j = p + 1; j < K - p - 1; ++j) s += k[j] <= u;
        return s;
      }
      // Evenly spaced knots put u within one span of where its share of the domain points; the
      // guess is kept only when it holds u, else halving finds the span. The scale's division
      // waits for no parameter, so it runs beside the parameter's own steps instead of after them.
      const T scale = T(spans) / (k[K - p - 1] - k[p]);
      const T x = (u - k[p]) * scale;
      if (x >= T(0) && x < T(spans)) {
        // One span either way, both knots compared at once: p <= g and g + 1 <= K - p - 1.
        const int g = p + int(x);
        const int s = g - 1 + (k[g] <= u) + (k[g + 1] <= u);
        if (k[s] <= u && u < k[s + 1]) return s;
      }
      const T* b = k + p;
      for (int n = spans; n > 1;) {
        const int half = n >> 1;
        b = b[half] <= u ? b + half : b;
        n -= half;
      }
      return int(b - k);
    }
    return FindSpanAtEnd(u);
  }

  // FindSpan(u) for a parameter at or after one whose span was from (-1 or any other value
  // only costs the plain search): a walk of a few spans forward, whose branches a caller
  // stepping along increasing parameters finds predictable. The random-parameter search above
  // keeps no state: a remembered span there was measured slower.
  int FindSpanFrom(T u, int from) const {
    const int p = degree, K = count;
    const T* k = items;
    if (from >= p && from < K - p - 1 && k[from] <= u && u > k[p] && u < k[K - p - 1]) {
      // u < k[K - p - 1] ends the walk inside the domain.
      for (int s = from; s < from + kWalkSpans; ++s)
        if (u < k[s + 1]) return s;
    }
    return FindSpan(u);
  }

  void AllocDefKnot(int p, e_KnotType type, int n);
  // Averaged knots for interpolating n points; p <= 0 chooses 1, 2 or 3 by the point count.
  // Closed: params hold n + start + end + 1 values starting at 0, the last closing the loop.
  void AllocKnotEq98(const DynamicArray<T>& params, int n, int p, bool closed, bool start, bool end);
  // Spaced knots for a least-squares fit with n + 1 control points.
  void AllocKnotEq969(const DynamicArray<T>& params, int n, int p);

  // Knot i continued periodically past the end by whole periods.
  T CalcOverlapT(int i) const;
  // Moves the start of a periodic domain s knots later; s < 0 is refused (nothing changes).
  void ShiftClosed(int s);
  // The per-thread scratch of ShiftClosed.
  struct TBuff {
    DynamicArray<T> s_T;
  };
  static TBuff& TBuffM();

  void Reverse();
  void ScaleParamRange(T a, T b, bool closed);
  int CalcKinkTOrder(T t) const;
  void CalcKinksKnots(DynamicArray<T>& out, const DynamicArray<T>& ts) const;
  void CalcCpSpans(StaticArray<int, 4, 4>& out, int c) const;
  bool IsEqualKnot(const BKnot& o) const;
  void RoundNumErr(const BKnot& ref, T tol);
  // Diagnostic hook: this system writes no log, so the text goes nowhere.
  void Log(const char* title, const char* fileName) const {}

  // ---- parameter lists ----

  T IsoT(int i, bool closed) const;
  // Control point 0 of a periodic vector sits at the end of the period.
  T IsoClosedT(int i) const;
  // Where the basis function of control point i peaks, by narrowing five samples.
  T IterateIsoT(int i, bool closed) const;
  void IterateIsoT(DynamicArray<T>& out, int n, bool closed, bool noEnd) const;
  void LegacyIsoIdxT(DynamicArray<IdxItem<T>>& out, bool closed, bool unused) const;
  void LegacyIsoRangesT(DynamicArray<Range<T>>& out, bool reverse) const;
  // Index of the first pair of the list that holds t; a descending pair runs across the seam.
  static int CalcIsoSpan(const DynamicArray<T>& list, T t);
  void CalcSpanDivT(DynamicArray<T>& out, int n, bool noEnd) const;
  void CalcSpanDivT(DynamicArray<T>& out, T t0, T t1, int n) const;

  // One period added or removed so that x lands in the domain.
  T WrapT(T x) const;

 private:
  // Up to kCountSpans spans a plain count over the inner knots is the fastest search; above it
  // a guess from even spacing is tried before halving (measured on random and sequential
  // parameters). The count's compares do not wait on each other as halving's do: evaluation at
  // random parameters, which waits for the span, ran a quarter faster at 13 and 21 spans
  // counting than halving.
  static constexpr int kCountSpans = 24;
  // Spans FindSpanFrom walks before it searches.
  static constexpr int kWalkSpans = 4;

  // FindSpan at or beyond a domain end, and for a parameter that compares with nothing (NaN).
  int FindSpanAtEnd(T u) const {
    const int p = degree, K = count;
    // A repeated knot at a domain end leaves an empty span there, whose basis divides 0 by 0:
    // the ends take the nearest non-empty span, as any parameter inside the domain does.
    if (u >= items[K - p - 1]) {
      int s = K - p - 2;
      while (s > p && items[s] == items[K - p - 1]) --s;
      return s;
    }
    if (u <= items[p]) {
      int s = p;
      while (s < K - p - 2 && items[s + 1] == items[p]) ++s;
      return s;
    }
    return (K - 1) / 2;
  }
};
