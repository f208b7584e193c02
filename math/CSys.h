#pragma once
// CSys: a frame of three axes and an origin (work planes, user coordinate systems, polygon
// planes, view frames). Built from points and directions, it maps points, directions, frames,
// point lists and boxes between world and frame, measures anticlockwise angles in its plane,
// snaps, rotates, mirrors and meets pick rays. K = Cross(I, J) makes it left-handed.
// Scalar members are instantiated in CSys.cpp; those over arrays and point stores are templates
// here (point stores: pnts.items[i].pos and .state; arrays: items, count, ReAlloc).

#include "foundation/containers/SMaster.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/ForEachTurnFnc.h"
#include "math/PAxis.h"
#include "math/Vec.h"

class MemBlockWriter;
class MemBlockReader;
template <class V, class S>
class VectorArray;

template <class T>
struct CSys {
  Vec3<T> I;
  Vec3<T> J;
  Vec3<T> K;
  Vec3<T> O;

  // ---- construction ----
  void AllocPAxisLeft(e_PAxis axis);
  bool AllocI(const Vec3<T>& o, const Vec3<T>& dirI, const Vec3<T>& ref);
  bool AllocIRight(const Vec3<T>& o, const Vec3<T>& dirI, const Vec3<T>& ref);
  bool AllocJ(const Vec3<T>& o, const Vec3<T>& dirJ, const Vec3<T>& ref);
  bool AllocK(const Vec3<T>& o, const Vec3<T>& dirK, const Vec3<T>& ref);
  bool AllocPol(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2);
  bool AllocUV(const Vec3<T>& o, const Vec3<T>& pI, const Vec3<T>& pJ);
  bool Alloc2PntIK(const Vec3<T>& o, const Vec3<T>& pI, const Vec3<T>& k);
  bool Alloc2PntIKport(const Vec3<T>& o, const Vec3<T>& pI, const Vec3<T>& k);
  bool Alloc2PntJK(const Vec3<T>& o, const Vec3<T>& pJ, const Vec3<T>& k);
  bool AllocOrigin_IPntNorm_Kup(const Vec3<T>& o, const Vec3<T>& pI, const Vec3<T>& up);
  bool SetIJ(const Vec3<T>& i, const Vec3<T>& j);
  void AlignK_upJ(const Vec3<T>& newK, T tol);
  // The two edge lines of a band of `width` along `path`, mitred at corners, sides taken in the
  // plane of K; placement 0 left, 1 right, 2 centred (other values: both edges on the path).
  void Offset(VectorArray<Vec3<T>, T>& edgeA, VectorArray<Vec3<T>, T>& edgeB, const VectorArray<Vec3<T>, T>& path,
              int placement, T width) const;
  void Copy(const CSys& c) { *this = c; }
  CSys* Clone() const { return new CSys(*this); }

  // ---- queries ----
  bool operator==(const CSys& c) const { return I == c.I && J == c.J && K == c.K && O == c.O; }
  bool IsNaN() const;
  bool IsActive() const;
  bool IsRight() const;
  void CalcDim(Vec3<T>& out) const { out = Vec3<T>(I.Length(), J.Length(), K.Length()); }
  e_PAxis RecognizePAxis(T tol) const;
  T CheckPlaneSide(const Vec3<T>& p) const;
  int CheckQuadrant(const Vec3<T>& v) const;
  int CalcAcwWorld(const Vec3<T>& a, const Vec3<T>& b) const;
  T AngleAcwVectorWorld(const Vec3<T>& v) const;
  T AngleAcwPntWorld(const Vec3<T>& p, T prev) const;

  template <class Arr>
  bool IsPntsOnPlane(const Arr& pts, T tol) const {
    for (int k = 0; k < pts.count; ++k)
      if (std::fabs(ProjPntToLineNorm(pts.items[k], O, K)) > tol) return false;
    return true;
  }
  // Orientation of a point list in the frame's plane: 1 anticlockwise, 0 clockwise, -1 undecided.
  template <class Arr>
  int CalcAcwWorld(const Arr& pts) const {
    return OrientOfTurns(pts.count, [&](int k) {
      Vec3<T> d = pts.items[k + 1] - pts.items[k];
      return Vec2<double>(double(d.Dot(I)), double(d.Dot(J)));
    });
  }
  template <class Arr>
  static int CalcOrient2D(const Arr& pts) {
    return OrientOfTurns(pts.count, [&](int k) {
      auto d = pts.items[k + 1] - pts.items[k];
      return Vec2<double>(double(d.x), double(d.y));
    });
  }

  // ---- transforms ----
  void CalcPntWorldToCs(Vec3<T>& out, const Vec3<T>& p) const {
    Vec3<T> d = p - O;
    out = Vec3<T>(d.Dot(I), d.Dot(J), d.Dot(K));
  }
  void CalcPntWorldToCs(Vec2<double>& out, const Vec3<T>& p) const {
    Vec3<T> d = p - O;
    out = Vec2<double>(double(d.Dot(I)), double(d.Dot(J)));
  }
  void _TRANSF_XY(Vec2<double>& out, const Vec3<T>& p) const { CalcPntWorldToCs(out, p); }
  void CalcPntCsToWorld(Vec3<T>& out, const Vec3<T>& p) const { CalcPntCsToWorld(out, p.x, p.y, p.z); }
  void CalcPntCsToWorld(Vec3<T>& out, T a, T b, T c) const { out = O + I * a + J * b + K * c; }
  void CalcVectorWorldToCs(Vec3<T>& out, const Vec3<T>& v) const {
    out = Vec3<T>(v.Dot(I), v.Dot(J), v.Dot(K));
  }
  void CalcVectorCsToWorld(Vec3<T>& out, const Vec3<T>& v) const { out = I * v.x + J * v.y + K * v.z; }
  void CalcCSysCsToWorld(CSys& c) const { CalcCSysCsToWorld(c, c); }
  void CalcCSysCsToWorld(CSys& out, const CSys& c) const;
  void CalcCSysWorldToCs(CSys& out, const CSys& c) const;

  // Point store forms.
  template <class Store>
    requires requires(Store& s) { s.pnts.items[0].pos; }
  void CalcPntsWorldToCs(Store& store) const {
    for (int i = 0; i < store.pnts.count; ++i) CalcPntWorldToCs(store.pnts.items[i].pos, store.pnts.items[i].pos);
  }
  template <class Store>
    requires requires(Store& s) { s.pnts.items[0].pos; }
  void CalcPntsWorldToCs(Store& dst, const Store& src) const {
    if (!dst.pnts.ReAlloc(src.pnts.count)) return;
    for (int i = 0; i < src.pnts.count; ++i) CalcPntWorldToCs(dst.pnts.items[i].pos, src.pnts.items[i].pos);
  }
  template <class Out2, class Store, class Ids>
    requires requires(Store& s) { s.pnts.items[0].pos; }
  void CalcPntsWorldToCs(Out2& out, const Store& store, const Ids& ids) const {
    if (!out.ReAlloc(ids.count)) return;
    for (int k = 0; k < ids.count; ++k) CalcPntWorldToCs(out.items[k], store.pnts.items[ids.items[k]].pos);
  }
  template <class Store>
    requires requires(Store& s) { s.pnts.items[0].pos; }
  void CalcPntsCsToWorld(Store& store) const {
    for (int i = 0; i < store.pnts.count; ++i) CalcPntCsToWorld(store.pnts.items[i].pos, store.pnts.items[i].pos);
  }
  // Array forms: out gets two or three frame coordinates per point.
  template <class Out, class Arr>
    requires requires(Arr& a) { a.items[0].z; a.count; }
  void CalcPntsWorldToCs(Out& out, const Arr& pts) const {
    if (!out.ReAlloc(pts.count)) return;
    for (int k = 0; k < pts.count; ++k) CalcPntWorldToCs(out.items[k], pts.items[k]);
  }
  template <class Arr>
  void CalculatePntsWorldToCs_XY(Arr& out, const Arr& pts) const {
    CalcPntsWorldToCs(out, pts);
    for (int k = 0; k < out.count; ++k) out.items[k].z = 0;
  }
  template <class Arr>
    requires requires(Arr& a) { a.items[0].z; a.count; }
  void CalcPntsCsToWorld(Arr& pts) const {
    for (int k = 0; k < pts.count; ++k) CalcPntCsToWorld(pts.items[k], pts.items[k]);
  }

  // Box of the frame coordinates of points (an array, or a point store); an empty list leaves
  // the accumulation start.
  template <class Arr>
  void CalcBoxWorldToCs(BBox<T>& box, const Arr& pts) const {
    box.SetAccumStart();
    Vec3<T> q;
    if constexpr (requires { pts.pnts.items[0].pos; }) {
      for (int k = 0; k < pts.pnts.count; ++k) {
        CalcPntWorldToCs(q, pts.pnts.items[k].pos);
        box.AddPnt(q);
      }
    } else {
      for (int k = 0; k < pts.count; ++k) {
        CalcPntWorldToCs(q, pts.items[k]);
        box.AddPnt(q);
      }
    }
  }
  template <class Arr>
  void CalcBoxCsToWorld(BBox<T>& box, const Arr& corners) const {
    box.SetAccumStart();
    Vec3<T> q;
    for (int k = 0; k < corners.count; ++k) {
      CalcPntCsToWorld(q, corners.items[k]);
      box.AddPnt(q);
    }
  }
  template <class Arr>
  void OutlineBOXtop(Arr& out, const BBox<T>& box) const {
    OutlineBox(out, box, box.max.z);
  }
  template <class Arr>
  void OutlineBOXbottom(Arr& out, const BBox<T>& box) const {
    OutlineBox(out, box, box.min.z);
  }

  // ---- snapping, rotation, mirroring, pick rays ----
  void AngleSnap(Vec3<T>& out, const Vec3<T>& p1, const Vec3<T>& p2, T step) const;
  void CrossSnap(Vec3<T>& out, const Vec3<T>& p1, const Vec3<T>& p2) const;
  void CrossSnapShape(Vec3<T>& out, const Vec3<T>& p1, const Vec3<T>& p2, const Vec3<double>& size, int swap) const;
  void RotateVectorACW(Vec3<T>& v, T angle) const;
  void RotatePntACW(Vec3<T>& p, T angle) const;
  void _RotateCSys(T angle);
  void RotateCSysACW(CSys& c, T angle) const;
  void RotateCSysACWlegacy(CSys& c, T angle) const;
  void _RotateCSysXYZ(CSys& c, const Vec3<double>& angles) const;
  void Scale2(const Vec3<T>& s);
  void MirrorCSys(CSys& c, const Vec3<T>& a, const Vec3<T>& b) const;
  template <class Store>
  void MirrorPnts(Store& store, const Vec3<T>& a, const Vec3<T>& b) const {
    Vec3<T> n;
    T s = MirrorNormal(n, a, b);
    for (int i = 0; i < store.pnts.count; ++i) {
      store.pnts.items[i].pos = MirrorPnt(store.pnts.items[i].pos, a, n, s);
      store.pnts.items[i].state = 3;  // moved
    }
  }
  void IntersectEventCSys(Vec3<T>& out, const BRay<T>& ray) const;
  void IntersectEventCSysCsFast(Vec2<double>& out, const BRay<T>& ray, e_PAxis axis) const;

  // Stream form: I, J, K, O as four Vec3 (96 bytes for double); stops at the first failure.
  bool Export(MemBlockWriter& w) const;
  bool Import(MemBlockReader& r, double version);

 private:
  template <class Arr>
  void OutlineBox(Arr& out, const BBox<T>& box, T z) const {
    if (!out.ReAlloc(5)) return;
    CalcPntCsToWorld(out.items[0], box.min.x, box.min.y, z);
    CalcPntCsToWorld(out.items[1], box.max.x, box.min.y, z);
    CalcPntCsToWorld(out.items[2], box.max.x, box.max.y, z);
    CalcPntCsToWorld(out.items[3], box.min.x, box.max.y, z);
    out.items[4] = out.items[0];
  }
  // Sum of signed turning angles over consecutive triples of a list (not closed around).
  template <class D>
  static int OrientOfTurns(int n, D delta) {
    if (n < 3) return -1;
    double s = 0;
    ForEachTurnFnc(n - 1, [&](int k) -> Vec2<double> { return delta(k); }, false,
                   [&](const Vec2<double>& d1, const Vec2<double>& d2) {
                     const double z = d1.x * d2.y - d1.y * d2.x;
                     if (z > 0)
                       s += d1.Angle(d2);
                     else if (z < 0)
                       s -= d1.Angle(d2);
                   });
    return s > 0 ? 1 : (s < 0 ? 0 : -1);
  }
  T MirrorNormal(Vec3<T>& n, const Vec3<T>& a, const Vec3<T>& b) const;
  static Vec3<T> MirrorPnt(const Vec3<T>& q, const Vec3<T>& a, const Vec3<T>& n, T s) {
    T t = s == T(0) ? T(0) : T(-2) * (q - a).Dot(n) / s;
    return q + n * t;
  }
};

// A CSys<double> that weak references can point to: it carries its own master. A copy gets a
// master of its own; assignment copies the frame and keeps the master.
class CSYSD_SM : public CSys<double> {
 public:
  SMaster<CSYSD_SM> thisSM;

  CSYSD_SM();
  CSYSD_SM(const CSYSD_SM& other);
  CSYSD_SM& operator=(const CSYSD_SM& other);
  virtual ~CSYSD_SM();

  virtual bool IsThisSM() const;
  virtual const SMaster<CSYSD_SM>* ThisSMC() const;
  virtual const SSlave<CSYSD_SM>* ThisSLC() const;
  virtual SMaster<CSYSD_SM>* ThisSM();
  virtual SSlave<CSYSD_SM>* ThisSL();
};

// The view a stored ground axis names: (stored + 8) mod 8 as a mathematical remainder; a result
// outside the six views (0 to 5) is Top (1), so no frame is built from an axis it cannot take.
e_PAxis GroundAxisCode(int stored);
