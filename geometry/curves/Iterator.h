#pragma once
// The derivative-free searches behind every closest-point query: five samples on one interval
// shrinking round the best, the same on a list of candidate intervals pruned by a range test,
// a 5 x 5 grid on a (u, v) rectangle, and a bisection for a target value. The searches only
// choose where to sample and compare samples; the functors evaluate the geometry. Header-only
// templates: the functor type is the caller's.

#include <cmath>
#include <limits>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/curves/IterPosDistFunctor.h"
#include "math/IterValFunctor.h"
#include "math/Vec.h"

template <class T>
class Iterator {
 public:
  // Quarter points of [a, b]: each inner point is the previous plus h, the last is b itself.
  static void Quarter(T* q, T a, T b) {
    const T h = (b - a) * T(0.25);
    q[0] = a;
    q[1] = a + h;
    q[2] = q[1] + h;
    q[3] = q[2] + h;
    q[4] = b;
  }

  // Index of the smallest distance; a later sample wins only when strictly smaller.
  template <class S>
  static int Best(S* const* s) {
    int b = 0;
    for (int k = 1; k < 5; ++k)
      if (s[k]->dist < s[b]->dist) b = k;
    return b;
  }

  // Shrinks five samples round the best one: moves result blocks as the best case asks and
  // samples the missing inner points of the new interval [lo, hi]; q receives its quarter points.
  template <class S>
  static void Shrink(S* const* s, int best, T lo, T hi, T* q) {
    Quarter(q, lo, hi);
    switch (best) {
      case 0:
        s[4]->CopyResult(*s[1]);
        s[1]->Calculate(q[1]);
        s[2]->Calculate(q[2]);
        s[3]->Calculate(q[3]);
        break;
      case 1:
        s[4]->CopyResult(*s[2]);
        s[2]->CopyResult(*s[1]);
        s[1]->Calculate(q[1]);
        s[3]->Calculate(q[3]);
        break;
      case 2:
        s[0]->CopyResult(*s[1]);
        s[4]->CopyResult(*s[3]);
        s[1]->Calculate(q[1]);
        s[3]->Calculate(q[3]);
        break;
      case 3:
        s[0]->CopyResult(*s[2]);
        s[2]->CopyResult(*s[3]);
        s[1]->Calculate(q[1]);
        s[3]->Calculate(q[3]);
        break;
      default:
        s[0]->CopyResult(*s[3]);
        s[1]->Calculate(q[1]);
        s[2]->Calculate(q[2]);
        s[3]->Calculate(q[3]);
        break;
    }
  }

  // One interval; true when the search ran to its end, the answer in samples[2].
  template <class F>
  static bool Iterate5PntMin(F* samples, T a, T b) {
    F* s[5] = {&samples[0], &samples[1], &samples[2], &samples[3], &samples[4]};
    T q[5];
    Quarter(q, a, b);
    for (int k = 0; k < 5; ++k) s[k]->Calculate(q[k]);
    if (!s[0]->IsInRange(*s[4])) return false;
    for (int iter = 1;; ++iter) {
      const int best = Best(s);
      static const int lo[5] = {0, 0, 1, 2, 3}, hi[5] = {1, 2, 3, 4, 4};
      T n[5];
      Shrink(s, best, q[lo[best]], q[hi[best]], n);
      for (int k = 0; k < 5; ++k) q[k] = n[k];
      if (!s[0]->IsInRange(*s[4])) return false;
      if (iter == 64) return true;
      if (!(q[3] - q[1] > T(0))) return true;
    }
  }

  // Several intervals at once: candidate i owns five samples over bounds[i]..bounds[i+1].
  // True when exactly one candidate is left; the answer is sample 2 of candidates[0].
  static bool Iterate5PntMin(Container<Container<IterPosDistFunctor<T>>>& cands, const DynamicArray<T>& bounds,
                             T tol) {
    for (int i = cands.count - 1; i >= 0; --i) {
      IterPosDistFunctor<T>* const* s = cands.items[i]->items;
      s[0]->Calculate(bounds.items[i]);
      s[4]->Calculate(bounds.items[i + 1]);
      if (!s[0]->IsInRange(*s[4])) {
        cands.DeleteFast(i);
        continue;
      }
      T q[5];
      Quarter(q, bounds.items[i], bounds.items[i + 1]);
      for (int k = 1; k < 4; ++k) s[k]->Calculate(q[k]);
    }
    for (int iter = 0; iter < 64 && cands.count > 0; ++iter) {
      for (int i = cands.count - 1; i >= 0; --i) {
        IterPosDistFunctor<T>* const* s = cands.items[i]->items;
        const int best = Best(s);
        static const int lo[5] = {0, 0, 1, 2, 3}, hi[5] = {1, 2, 3, 4, 4};
        T q[5];
        Shrink(s, best, s[lo[best]]->t, s[hi[best]]->t, q);
        // An interval that no longer splits (converged, or a seed interval over a repeated
        // knot) must not stop the pass: the candidates before it would never be refined again
        // and would end up answering with their unrefined middle samples. It stays
        // range-tested so that it drops out once another candidate is nearer.
        if (!s[0]->IsInRange(*s[4])) cands.DeleteFast(i);
      }
      if (cands.count == 1) {
        IterPosDistFunctor<T>* const* s = cands.items[0]->items;
        if (std::fabs(s[3]->dist - s[1]->dist) <= tol) return true;
      }
    }
    while (cands.count > 1) {
      const int last = cands.count - 1;
      if (cands.items[0]->items[2]->IsThisBetter(*cands.items[last]->items[2])) {
        cands.DeleteLast();
      } else {
        delete cands.items[0];
        cands.items[0] = cands.items[last];
        --cands.count;
      }
    }
    return cands.count == 1;
  }

  // A 5 x 5 grid over [lo, hi]; sample k * 5 + i at (u index i, v index k). True when the
  // search ran to its end, the answer in samples[12].
  template <class F>
  static bool IterateGrid25PntMin(F* samples, const Vec2<T>& lo, const Vec2<T>& hi) {
    T U[5], V[5];
    Quarter(U, lo.x, hi.x);
    Quarter(V, lo.y, hi.y);
    auto take = [&]() {
      for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 5; ++i) samples[k * 5 + i].Calculate(U[i], V[k]);
    };
    take();
    for (int iter = 1;; ++iter) {
      // The float forms start from infinity so that any finite edge distance counts.
      T bestD = std::numeric_limits<T>::has_infinity && sizeof(T) < sizeof(double)
                    ? std::numeric_limits<T>::infinity()
                    : std::numeric_limits<T>::max();
      int bi = -1, bk = -1, dir = -1;
      for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 5; ++k) {
          const T d = samples[k * 5 + i].CalculateEdgDist(samples[k * 5 + i + 1]);
          if (d < bestD) bestD = d, bi = i, bk = k, dir = 0;
        }
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 5; ++i) {
          const T d = samples[k * 5 + i].CalculateEdgDist(samples[(k + 1) * 5 + i]);
          if (d < bestD) bestD = d, bi = i, bk = k, dir = 1;
        }
      if (dir < 0) return false;
      int ei = bi + (dir == 0 ? 1 : 0), ek = bk + (dir == 1 ? 1 : 0);
      // At equal distance the far end of the edge is taken.
      if (samples[bk * 5 + bi].dist < samples[ek * 5 + ei].dist) ei = bi, ek = bk;
      auto around = [](T* Q, int j) {
        const T a = j == 0 ? Q[0] : (j == 4 ? Q[3] : Q[j - 1]);
        const T b = j == 0 ? Q[1] : (j == 4 ? Q[4] : Q[j + 1]);
        Quarter(Q, a, b);
      };
      around(U, ei);
      around(V, ek);
      take();
      if (!samples[0].IsInRange(samples[0], samples[4], samples[20], samples[24])) return false;
      if (iter >= 64 || !(U[3] - U[1] > T(0) || V[3] - V[1] > T(0))) return true;
    }
  }

  // Bisection for the parameter where the value reaches target; f holds low, middle and high.
  // True when the middle sample holds a valid value within tol of target.
  static bool IterateValue(Container<IterValFunctor<T>>& f, T a, T b, T target, T tol) {
    IterValFunctor<T>& lo = *f.items[0];
    IterValFunctor<T>& mid = *f.items[1];
    IterValFunctor<T>& hi = *f.items[2];
    auto hit = [&](const IterValFunctor<T>& s) { return s.valid && tol > std::fabs(s.value - target); };
    lo.Calculate(a);
    if (hit(lo)) {
      mid = lo;
      return true;
    }
    hi.Calculate(b);
    if (hit(hi)) {
      mid = hi;
      return true;
    }
    mid.Calculate((a + b) * T(0.5));
    for (int step = 0;; ++step) {
      if (hit(mid) || step >= 64) return hit(mid);
      if (!lo.valid) {
        if (!mid.valid || !hi.valid) return false;
        lo = mid;
      } else if (!mid.valid) {
        return false;
      } else if (!hi.valid) {
        hi = mid;
      } else {
        const bool g0 = target > lo.value, g1 = target > mid.value, g2 = target > hi.value;
        if (g0 && g1 && !g2)
          lo = mid;
        else if (g0 && !g1 && !g2)
          hi = mid;
        else if (!g0 && g1 && g2)
          hi = mid;
        else if (!g0 && !g1 && g2)
          lo = mid;
        else
          return false;
      }
      mid.Calculate((lo.t + hi.t) * T(0.5));
    }
  }
};
