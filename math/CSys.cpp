// Frame constructions, queries, snapping, rotations, mirroring and pick rays.

#include "math/CSys.h"

#include <cmath>

#include "foundation/stream/MemBlock.h"
#include "math/Angles.h"
#include "math/CalcSurfNormFnc.h"
#include "math/Mat.h"

// ---- construction ----

template <class T>
void CSys<T>::AllocPAxisLeft(e_PAxis axis) {
  // The origin is reset for any code, but a code outside 0 to 5 leaves the three axes as they
  // were.
  O = Vec3<T>(0, 0, 0);
  if (axis < 0 || axis > 5) return;
  I = J = K = Vec3<T>(0, 0, 0);
  I[xpaxis[axis]] = T(xpsign[axis]);
  J[ypaxis[axis]] = T(ypsign[axis]);
  K[zpaxis[axis]] = T(zpsign[axis]);
}

// ref only picks the plane: K ends as the part of ref square to I, made unit. A ref parallel to
// dirI makes both products zero; the members are overwritten even then.
template <class T>
bool CSys<T>::AllocI(const Vec3<T>& o, const Vec3<T>& dirI, const Vec3<T>& ref) {
  O = o;
  I = dirI;
  I.Normalize();
  J.Cross(ref, I);
  J.Normalize();
  K.Cross(I, J);
  return K.Normalize();
}

// Both products take their operands in the other order than in AllocI. The two changes cancel in K
// and leave J reversed, so the handedness is the opposite one.
template <class T>
bool CSys<T>::AllocIRight(const Vec3<T>& o, const Vec3<T>& dirI, const Vec3<T>& ref) {
  O = o;
  I = dirI;
  I.Normalize();
  J.Cross(I, ref);
  J.Normalize();
  K.Cross(J, I);
  return K.Normalize();
}

template <class T>
bool CSys<T>::AllocJ(const Vec3<T>& o, const Vec3<T>& dirJ, const Vec3<T>& ref) {
  O = o;
  J = dirJ;
  J.Normalize();
  I.Cross(J, ref);
  I.Normalize();
  K.Cross(I, J);
  return K.Normalize();
}

template <class T>
bool CSys<T>::AllocK(const Vec3<T>& o, const Vec3<T>& dirK, const Vec3<T>& ref) {
  O = o;
  K = dirK;
  K.Normalize();
  I.Cross(ref, K);
  I.Normalize();
  // After Normalize the length is near 1 or 0, so this catches a ref parallel to K, and the
  // negated test catches NaN too. The zeroed frame then fails IsActive.
  if (!(I.Length() > T(0.001))) {
    I = J = K = O = Vec3<T>(0, 0, 0);
    return false;
  }
  J.Cross(K, I);
  J.Normalize();
  return true;
}

template <class T>
bool CSys<T>::AllocPol(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2) {
  Vec3<T> n, u;
  if (!CalcSurfNormFnc(n, u, p0, p1, p2)) {
    AllocPAxisLeft(1);
    return false;
  }
  O = p0;
  K = n;
  I = u;
  J.Cross(K, I);
  J.Normalize();
  return true;
}

template <class T>
bool CSys<T>::AllocUV(const Vec3<T>& o, const Vec3<T>& pI, const Vec3<T>& pJ) {
  O = o;
  I = UnitVec(pI - o);
  J = UnitVec(pJ - o);  // kept skewed
  K.Cross(I, J);
  return K.Normalize();
}

template <class T>
bool CSys<T>::Alloc2PntIK(const Vec3<T>& o, const Vec3<T>& pI, const Vec3<T>& k) {
  O = o;
  K = k;  // kept at the length given
  I = UnitVec(pI - o);
  J.Cross(K, I);
  return J.Normalize();
}

template <class T>
bool CSys<T>::Alloc2PntIKport(const Vec3<T>& o, const Vec3<T>& pI, const Vec3<T>& k) {
  O = o;
  K = k;
  I = UnitVec(pI - o);
  J.CrossPort(K, I);
  return J.Normalize();
}

template <class T>
bool CSys<T>::Alloc2PntJK(const Vec3<T>& o, const Vec3<T>& pJ, const Vec3<T>& k) {
  O = o;
  K = k;
  J = UnitVec(pJ - o);
  I.Cross(J, K);
  return I.Normalize();
}

template <class T>
bool CSys<T>::AllocOrigin_IPntNorm_Kup(const Vec3<T>& o, const Vec3<T>& pI, const Vec3<T>& up) {
  O = o;
  I = UnitVec(pI - o);
  J.Cross(up, I);
  J.Normalize();
  K.Cross(I, J);
  return K.Normalize();
}

template <class T>
bool CSys<T>::SetIJ(const Vec3<T>& i, const Vec3<T>& j) {
  Vec3<T> k;
  k.Cross(i, j);
  bool ok = k.Normalize();
  I = i;
  J = j;
  K = k;
  return ok;
}

template <class T>
void CSys<T>::AlignK_upJ(const Vec3<T>& newK, T tol) {
  if (!(std::acos(Vec3<T>::AngleCos(K, newK)) > tol)) return;
  T aj = std::acos(Vec3<T>::AngleCos(J, newK));
  if (aj > tol && aj < T(kPi) - tol) {
    Vec3<T> i = UnitVec(CrossVec(J, newK));
    Vec3<T> m = UnitVec(K + newK);  // zero when the old and the new K are opposite
    T am = J.Angle(m);
    // Past a 90 degree tilt towards J the product above comes out reversed. For 120 degrees it
    // gives -I, while the bisector m lies 60 degrees from K and 30 from J, so the sign is turned
    // back to I.
    if (am < T(kPi / 4) || am > T(3 * kPi / 4)) i = -i;
    I = i;
  }
  Vec3<T> nk = newK;
  J = UnitVec(CrossVec(nk, I));
  K = nk;
}

// ---- queries ----

template <class T>
bool CSys<T>::IsNaN() const {
  for (const Vec3<T>* v : {&I, &J, &K, &O})
    if (std::isnan(v->x) || std::isnan(v->y) || std::isnan(v->z)) return true;
  return false;
}

template <class T>
bool CSys<T>::IsActive() const {
  Vec3<T> z(0, 0, 0);
  return !(I == z || J == z || K == z);
}

template <class T>
bool CSys<T>::IsRight() const {
  return K.Angle(Vec3<T>::CrossRight(I, J)) < T(kHalfPi);
}

template <class T>
e_PAxis CSys<T>::RecognizePAxis(T tol) const {
  bool atOrigin = std::fabs(O.x) < tol && std::fabs(O.y) < tol && std::fabs(O.z) < tol;
  bool unitI = false;
  for (int c = 0; c < 3; ++c)
    if (I[c] == T(1) || I[c] == T(-1)) unitI = true;
  if (!atOrigin || !unitI) return 6;
  return K.RecognizePAxis(tol);
}

template <class T>
T CSys<T>::CheckPlaneSide(const Vec3<T>& p) const {
  return UnitVec(p - O).Angle(K) < T(kHalfPi) ? T(1) : T(-1);
}

template <class T>
int CSys<T>::CheckQuadrant(const Vec3<T>& v) const {
  T a = v.Angle(I), b = v.Angle(J);
  const T h = T(kHalfPi), pi = T(kPi);
  if (a <= h && b <= h) return 0;
  if (a >= h && a <= pi && b <= h) return 1;
  if (a >= h && a <= pi && b >= h && b <= pi) return 2;
  return 3;
}

template <class T>
int CSys<T>::CalcAcwWorld(const Vec3<T>& a, const Vec3<T>& b) const {
  T s = a.Dot(I) * b.Dot(J) - a.Dot(J) * b.Dot(I);
  return s > T(0) ? 1 : (s < T(0) ? 0 : -1);
}

// The part of v along K is dropped. The angle between two vectors covers a half turn, so a
// negative J part is reflected: -J measures 90 degrees and becomes 270.
template <class T>
T CSys<T>::AngleAcwVectorWorld(const Vec3<T>& v) const {
  Vec2<T> d(v.Dot(I), v.Dot(J));
  T l = d.Length();
  if (double(l) > 1e-10)
    d = Vec2<T>(d.x / l, d.y / l);
  else
    d = Vec2<T>(0, 0);
  T a = Vec2<T>(1, 0).Angle(d);
  if (d.y < T(0)) a = T(2 * kPi) - a;
  return a;
}

// Continues the running angle prev to p, so a sweep can pass full turns in either direction
// without jumping back.
template <class T>
T CSys<T>::AngleAcwPntWorld(const Vec3<T>& p, T prev) const {
  Vec3<T> d = p - O;
  Vec2<double> uv(double(d.Dot(I)), double(d.Dot(J)));
  double A = Vec2<double>(1, 0).Angle(uv);
  if (uv.y < 0) A = 2 * kPi - A;
  // o is the signed angle in -pi to pi; values a hair from 0 or just under pi are snapped so that
  // rounding does not choose the branch.
  double o = A <= kPi ? A : A - 2 * kPi;
  if (o > -1e-10 && o < 1e-10) o = 0;
  if (o > kPi - 1e-10) o = kPi;

  // The turn count stays in double: a typed sweep can exceed any int; a non-finite one restarts.
  double pv = std::isfinite(double(prev)) ? double(prev) : 0.0;
  double g = std::trunc(pv / kPi);
  bool odd = std::fmod(g, 2.0) != 0;
  bool positive = g > 0 || (g == 0 && pv > 0) || (g == 0 && pv == 0 && o > 0);
  double n = g;
  double r;
  if (positive && o >= 0) {
    // Crossing a full turn forwards: prev = 1.9 pi and o = 0.1 pi give g = 1, n = 2 and r = 2.1
    // pi.
    if (o > kHalfPi) n = odd ? g - 1 : g;
    else if (o < kHalfPi) n = odd ? g + 1 : g;
    r = o + n * kPi;
  } else if (positive) {
    if (o < -kHalfPi) n = odd ? g : g + 1;
    else if (o > -kHalfPi) n = odd ? g : g - 1;
    r = o + (n + 1) * kPi;
  } else if (o > 0) {
    // Negative sweeps mirror the positive ones: prev = -0.9 pi and o = 0.9 pi give n = -1 and r =
    // -1.1 pi.
    if (o > kHalfPi) n = odd ? g : g - 1;
    else if (o < kHalfPi) n = odd ? g : g + 1;
    r = o + (n - 1) * kPi;
  } else {
    if (o < -kHalfPi) n = odd ? g + 1 : g;
    else if (o > -kHalfPi) n = odd ? g - 1 : g;
    r = o + n * kPi;
  }
  return T(r);
}

// ---- transforms ----

template <class T>
void CSys<T>::CalcCSysCsToWorld(CSys& out, const CSys& c) const {
  // Built aside because out may be c, as in the one-argument form, or this frame.
  CSys r;
  CalcPntCsToWorld(r.O, c.O);
  CalcVectorCsToWorld(r.I, c.I);
  CalcVectorCsToWorld(r.J, c.J);
  CalcVectorCsToWorld(r.K, c.K);
  out = r;
}

template <class T>
void CSys<T>::CalcCSysWorldToCs(CSys& out, const CSys& c) const {
  CSys r;
  CalcPntWorldToCs(r.O, c.O);
  CalcVectorWorldToCs(r.I, c.I);
  CalcVectorWorldToCs(r.J, c.J);
  CalcVectorWorldToCs(r.K, c.K);
  out = r;
}

// ---- snapping and rotation ----

template <class T>
void CSys<T>::AngleSnap(Vec3<T>& out, const Vec3<T>& p1, const Vec3<T>& p2, T step) const {
  Vec3<T> d = UnitVec(p1 - p2);
  T c = d.Angle(I);  // spatial: a part of d along K is not removed
  if (!(c > T(0) && c < T(kPi))) {
    out = d;
    return;
  }
  T theta = std::round(c / step) * step;
  if (CalcAcwWorld(I, d) != 1) theta = -theta;
  out = I * std::cos(theta) + J * std::sin(theta);
}

template <class T>
void CSys<T>::CrossSnap(Vec3<T>& out, const Vec3<T>& p1, const Vec3<T>& p2) const {
  switch (CheckQuadrant(p1 - p2)) {
    case 0: out = UnitVec(I + J); break;
    case 1: out = UnitVec(J - I); break;
    case 2: out = UnitVec(-I - J); break;
    default: out = UnitVec(I - J); break;
  }
}

// Snaps to the diagonals of a box of that size: 4 by 3 in quadrant 0 gives 0.8 I + 0.6 J, with
// swap set 0.6 I + 0.8 J.
template <class T>
void CSys<T>::CrossSnapShape(Vec3<T>& out, const Vec3<T>& p1, const Vec3<T>& p2, const Vec3<double>& size,
                             int swap) const {
  T a = T(swap == 0 ? size.x : size.y), b = T(swap == 0 ? size.y : size.x);
  switch (CheckQuadrant(p1 - p2)) {
    case 0: out = UnitVec(I * a + J * b); break;
    case 1: out = UnitVec(J * b - I * a); break;
    case 2: out = UnitVec(-I * a - J * b); break;
    default: out = UnitVec(I * a - J * b); break;
  }
}

template <class T>
void CSys<T>::RotateVectorACW(Vec3<T>& v, T angle) const {
  Vec3<T> l;
  CalcVectorWorldToCs(l, v);
  T c = std::cos(angle), s = std::sin(angle);
  Vec3<T> r(l.x * c - l.y * s, l.y * c + l.x * s, l.z);
  CalcVectorCsToWorld(v, r);
}

template <class T>
void CSys<T>::RotatePntACW(Vec3<T>& p, T angle) const {
  Vec3<T> l;
  CalcPntWorldToCs(l, p);
  T c = std::cos(angle), s = std::sin(angle);
  Vec3<T> r(l.x * c - l.y * s, l.y * c + l.x * s, l.z);
  CalcPntCsToWorld(p, r);
}

template <class T>
void CSys<T>::_RotateCSys(T angle) {
  CSys was = *this;
  was.RotateVectorACW(I, angle);
  was.RotateVectorACW(J, angle);
}

// c must be another object than this frame, whose axes are read again for each turn. Normalising
// removes the rounding that repeated turns would pile up.
template <class T>
void CSys<T>::RotateCSysACW(CSys& c, T angle) const {
  RotateVectorACW(c.I, angle);
  RotateVectorACW(c.J, angle);
  RotateVectorACW(c.K, angle);
  RotatePntACW(c.O, angle);
  c.I.Normalize();
  c.J.Normalize();
  c.K.Normalize();
}

template <class T>
void CSys<T>::RotateCSysACWlegacy(CSys& c, T angle) const {
  RotateVectorACW(c.I, angle);
  RotateVectorACW(c.J, angle);
  RotateVectorACW(c.K, angle);
}

template <class T>
void CSys<T>::_RotateCSysXYZ(CSys& c, const Vec3<double>& angles) const {
  Mat3<double> m;
  bool used = false;
  for (int axis = 0; axis < 3; ++axis) {
    double a = angles[axis];
    if (a == 0) continue;
    used = true;
    double C = std::cos(a), S = std::sin(a);
    Mat3<double> r;
    if (axis == 0) {
      double v[9] = {1, 0, 0, 0, C, S, 0, -S, C};
      for (int i = 0; i < 9; ++i) r.m[i] = v[i];
    } else if (axis == 1) {
      double v[9] = {C, 0, -S, 0, 1, 0, S, 0, C};
      for (int i = 0; i < 9; ++i) r.m[i] = v[i];
    } else {
      double v[9] = {C, S, 0, -S, C, 0, 0, 0, 1};
      for (int i = 0; i < 9; ++i) r.m[i] = v[i];
    }
    m.DotMatrix(m, r);  // m = r * m
  }
  if (!used) {
    c = *this;
    return;
  }
  CSys r = *this;  // c may be this frame
  Vec3<T>* axes[3] = {&c.I, &c.J, &c.K};
  for (int row = 0; row < 3; ++row)
    r.CalcVectorCsToWorld(*axes[row], Vec3<T>(T(m.At(row, 0)), T(m.At(row, 1)), T(m.At(row, 2))));
}

template <class T>
void CSys<T>::Scale2(const Vec3<T>& s) {
  // A NaN scale counts as non-zero.
  if (s.x != T(0)) I *= s.x;
  if (s.y != T(0)) J *= s.y;
  if (s.z != T(0)) K *= s.z;
}

// n lies square to the line and to K. The result is about 1, or 0 when a and b coincide, and
// MirrorPnt then leaves its points unmoved.
template <class T>
T CSys<T>::MirrorNormal(Vec3<T>& n, const Vec3<T>& a, const Vec3<T>& b) const {
  Vec3<T> d = UnitVec(b - a);
  n = UnitVec(CrossVec(d, K));
  return n.Dot(n);
}

template <class T>
void CSys<T>::MirrorCSys(CSys& c, const Vec3<T>& a, const Vec3<T>& b) const {
  Vec3<T> n;
  T s = MirrorNormal(n, a, b);
  // The axes are mirrored as points at their tips, and c is written last because all four need its
  // old origin.
  Vec3<T> o = MirrorPnt(c.O, a, n, s);
  Vec3<T> i = MirrorPnt(c.O + c.I, a, n, s);
  Vec3<T> j = MirrorPnt(c.O + c.J, a, n, s);
  Vec3<T> k = MirrorPnt(c.O + c.K, a, n, s);
  c.I = UnitVec(i - o);
  c.J = UnitVec(j - o);
  c.K = UnitVec(k - o);
  c.O = o;
}

template <class T>
void CSys<T>::IntersectEventCSys(Vec3<T>& out, const BRay<T>& ray) const {
  double alpha = double(ray.dir.Angle(K));
  // A ray running along the plane has no single meeting point, so its origin is dropped onto the
  // plane instead.
  if (alpha > kHalfPi - 1e-10 && alpha < kHalfPi + 1e-10) {
    ProjectionPntToPlane(out, ray.origin, O, K);
    return;
  }
  ray.IntersectRayPlane(out, O, K);
}

template <class T>
void CSys<T>::IntersectEventCSysCsFast(Vec2<double>& out, const BRay<T>& ray, e_PAxis axis) const {
  if (axis < 0 || axis > 5) {
    Vec3<T> p;
    ray.IntersectRayPlaneFast(p, O, K);
    CalcPntWorldToCs(out, p);
    return;
  }
  // A principal view's pick ray runs along its depth: its origin already has the seen coordinates.
  int X = xpaxis[axis], Y = ypaxis[axis];
  // Matches the dot products of CalcPntWorldToCs when the axes are those AllocPAxisLeft sets for
  // this code, with one signed component each.
  out = Vec2<double>(xpsign[axis] * double(ray.origin[X] - O[X]), ypsign[axis] * double(ray.origin[Y] - O[Y]));
}

template <class T>
bool CSys<T>::Export(MemBlockWriter& w) const {
  return I.Export(w) && J.Export(w) && K.Export(w) && O.Export(w);
}

template <class T>
bool CSys<T>::Import(MemBlockReader& r, double version) {
  return I.Import(r, version) && J.Import(r, version) && K.Import(r, version) && O.Import(r, version);
}

template struct CSys<double>;
template struct CSys<float>;

CSYSD_SM::CSYSD_SM() : CSys<double>(), thisSM(this) {}
CSYSD_SM::CSYSD_SM(const CSYSD_SM& other) : CSys<double>(other), thisSM(this) {}
CSYSD_SM& CSYSD_SM::operator=(const CSYSD_SM& other) {
  CSys<double>::operator=(other);
  return *this;
}
// The master's destruction empties the shared block first, so every slave then reads null.
CSYSD_SM::~CSYSD_SM() = default;
bool CSYSD_SM::IsThisSM() const { return true; }
const SMaster<CSYSD_SM>* CSYSD_SM::ThisSMC() const { return &thisSM; }
const SSlave<CSYSD_SM>* CSYSD_SM::ThisSLC() const { return &thisSM; }
SMaster<CSYSD_SM>* CSYSD_SM::ThisSM() { return &thisSM; }
SSlave<CSYSD_SM>* CSYSD_SM::ThisSL() { return &thisSM; }

e_PAxis GroundAxisCode(int stored) {
  // stored mod 8 equals (stored + 8) mod 8 without the sum's overflow.
  const int axis = (stored % 8 + 8) % 8;
  // -3 gives 5 and is kept; 14 gives 6, which is no view, and becomes 1.
  return axis <= 5 ? axis : 1;
}
