// Frames along a chain of segments for sweeping a profile: K points back along the path, the
// frames are turned so the sweep does not twist (or keep a fixed up axis), and the two frames at
// every joint share mitred axes so that neighbouring profiles meet. Instantiated for double.

#include <cmath>

#include "geometry/curves/NurbsSegment.h"
#include "math/Angles.h"

namespace {

constexpr double kPi6 = 0.5235987755982988;
constexpr double kPiMinusDeg1 = 3.12413936106985;

template <class T>
bool IsUnset(const CSys<T>& f) {
  return f.I == Vec3<T>();
}

// An unset frame takes the reference's axes, then turns back to its own K keeping J upright.
template <class T>
void FillFrom(CSys<T>& f, const CSys<T>& r) {
  const Vec3<T> own = f.K;
  f.I = r.I;
  f.J = r.J;
  f.K = r.K;
  f.AlignK_upJ(own, T(kDeg1));
}

}  // namespace

template <class T>
void NurbsSegment<T>::CreateRail(Container<DynamicArray<CSys<T>>>& out, const Container<BaseSegment<T>>& chain,
                                 const Vec3<T>& up, const Vec3<T>& fallback, bool fixedUp, int divisions,
                                 bool closedReq) {
  const int n = chain.count;
  if (n == 0) return;
  const int base = out.count;
  DynamicArray<T> ts;
  BRay<T> ray;
  for (int k = 0; k < n; ++k) {
    const BaseSegment<T>& s = *chain.items[k];
    int d = divisions;
    if (d == 0) d = int(std::floor(s.CalcCPMaxAngle() / T(kPi6))) + 1;
    if (s.Count() <= 2) d = 1;
    ts.count = 0;
    s.IterateIsoT(ts, d, false);
    auto* frames = new DynamicArray<CSys<T>>();
    int span = -1;
    for (int j = 0; j < ts.count; ++j) {
      s.CalcTanNext(ray, ts.items[j], span);
      CSys<T> f;
      f.O = ray.origin;
      f.K = -ray.dir;
      frames->Add(f, ts.count);
    }
    out.AddOwned(frames, n);
  }
  auto list = [&](int k) -> DynamicArray<CSys<T>>& { return *out.items[base + k]; };
  auto firstF = [&](int k) -> CSys<T>* { return list(k).count > 0 ? &list(k).items[0] : nullptr; };
  auto lastF = [&](int k) -> CSys<T>* { return list(k).count > 0 ? &list(k).items[list(k).count - 1] : nullptr; };

  if (fixedUp) {
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < list(k).count; ++j) {
        CSys<T>& f = list(k).items[j];
        if (!(f.K.Angle(up) > T(kDeg1))) continue;
        f.J = up;
        f.I = UnitVec(CrossVec(f.J, f.K));
        f.K = UnitVec(CrossVec(f.I, f.J));
      }
  } else {
    int win = -1;
    Vec3<T> winN;
    T best = T(kPi);
    for (int k = closedReq ? 0 : 1; k < n; ++k) {
      const CSys<T>* p = lastF((k - 1 + n) % n);
      const CSys<T>* c = firstF(k);
      if (!p || !c) continue;
      if (!(p->K.Angle(c->K) > T(kDeg1))) continue;
      Vec3<T> N = UnitVec(CrossVec(p->K, c->K));
      // Opposite tangents give no corner plane; such a corner cannot seed the frames.
      if (N == Vec3<T>()) continue;
      N.Align(up);
      const T a = N.Angle(up);
      if (a < best) {
        best = a;
        win = k;
        winN = N;
      }
    }
    if (win >= 0) {
      CSys<T>& F = *firstF(win);
      F.I = UnitVec(CrossVec(winN, F.K));
      F.J = UnitVec(CrossVec(F.K, F.I));
    } else if (CSys<T>* F = firstF(0)) {
      const T a = F->K.Angle(up);
      const Vec3<T> v = (a < T(kDeg1) || a > T(kPiMinusDeg1)) ? fallback : up;
      F->I = UnitVec(CrossVec(v, F->K));
      F->J = UnitVec(CrossVec(F->K, F->I));
    }
    const CSys<T>* R = nullptr;
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < list(k).count; ++j) {
        CSys<T>& f = list(k).items[j];
        if (IsUnset(f) && R) FillFrom(f, *R);
        if (!IsUnset(f)) R = &f;
      }
    if (R)
      for (int k = n - 1; k >= 0; --k)
        for (int j = list(k).count - 1; j >= 0; --j) {
          CSys<T>& f = list(k).items[j];
          if (IsUnset(f)) FillFrom(f, *R);
          R = &f;
        }
  }

  for (int k = 0; k < n; ++k) {
    if (k == n - 1 && !closedReq) break;
    CSys<T>* L = lastF(k);
    CSys<T>* F = firstF((k + 1) % n);
    if (!L || !F || IsUnset(*L) || IsUnset(*F)) continue;
    Vec3<T> I, J, K;
    I.MeanVecScale(L->I, F->I);
    J.MeanVecScale(L->J, F->J);
    K.MeanVecScale(L->K, F->K);
    L->I = F->I = I;
    L->J = F->J = J;
    L->K = F->K = K;
  }
}

template void NurbsSegment<double>::CreateRail(Container<DynamicArray<CSys<double>>>&,
                                               const Container<BaseSegment<double>>&, const Vec3<double>&,
                                               const Vec3<double>&, bool, int, bool);
