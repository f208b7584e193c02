#pragma once
// Triangle and quad faces: three or four corner references into the shared point store, one
// loop, straight edges (edge k from corner k to corner k + 1). Both read and write the face
// stream (elemId, then per corner: point id, UV first, UV count). The clockwise point-in-triangle
// test that the planar code calls lives here too. Instantiated for double and float in
// Triangle.cpp; the host-polygon constructors and Quad::AllocFromOld exist for double only.

#include <cstdint>
#include <limits>
#include <type_traits>

#include "foundation/containers/StaticArray.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/Surface.h"
#include "math/Vec.h"

class MemBlockReader;
class MemBlockWriter;

// True when p lies inside or on the clockwise triangle a, b, c, or within 1e-10 of an edge.
// A counter-clockwise triangle contains only points within 1e-10 of its edges.
template <class T>
bool IsPntInTriangleFncCw(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c);

// What the faces made of points (triangle, quad, polygon island) share.
namespace face_detail {

// Both walks along a two-point edge.
inline bool IterPnt(PntTopo& a) {
  a.pnt = a.pnt == 0 ? 1 : 0;
  return a.pnt == 1;
}
inline bool IterPntRev(PntTopo& a) {
  a.pnt = a.pnt == 1 ? 0 : 1;
  return a.pnt == 0;
}
// The edge's line, and its label beside its middle.
template <class T>
void DrawEdg(BaseViewport<T>& vp, const Vec3<T>& a, const Vec3<T>& b, const char* label, e_Col col);
// Appends a candidate for the pick at p.
template <class T>
void AddPick(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, GeomPick<T>* pick, const Vec3<T>& p,
             const Vec2<T>& vp, const Vec3<T>& nrm);
// Candidate of edge k of loop ih (a to b): the point nearest to the pick ray, within the ends and
// within tol of the event in the view. True when it added one.
template <class T>
bool SnapEdge(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int item, int ih, int k,
              const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& nrm, T tol);
// The face candidate where the pick ray meets the plane through p0 with normal nrm.
template <class T>
void SnapFace(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int item, const Vec3<T>& p0,
              const Vec3<T>& nrm);
// Reads one corner record (id, UV first, UV count); refused when the id lies outside the store or
// a UV interval with a positive count leaves the store's UV list.
template <class T>
bool ReadCorner(MemBlockReader& r, const Points<T>& store, PntP<T>& out);
template <class T>
bool WriteCorner(MemBlockWriter& w, const PRef<T>& p);

}  // namespace face_detail

// The shared body of the triangle (N = 3) and the quad (N = 4).
template <class T, int N>
class PolyFace : public Surface<T> {
 public:
  using Element<T>::pnts;
  using Element<T>::gpol;
  using Element<T>::box;
  using Element<T>::bubble;
  using Element<T>::elemId;

  StaticArray<PntP<T>, N, N> cps;  // the corners

  PolyFace() = default;
  explicit PolyFace(const Points<T>& store) : Surface<T>(store) {}

  const Vec3<T>& P(int k) const { return cps.items[k % N].pos; }
  int Id(int k) const { return cps.items[k % N].pntId; }

  // ---- element slots ----
  void Copy(const Element<T>& src) override;
  // From the store positions of the corner ids.
  void RefreshBox() override;
  void RemapPntLegacy(Remap<T>& remap) override;
  bool IterElemP(PntTopo& a) const override { return IterCorner(a); }
  bool IterElemPnt(PntTopo& a) const override { return IterCorner(a); }
  bool IterElemLpEdgPnt(PntTopo& a) const override { return IterCorner(a); }
  bool IterElemUV(PntTopo& a) const override { return IterCorner(a); }
  bool IterTpEdgPnt(PntTopo& a) const override { return face_detail::IterPnt(a); }
  bool IterEdgPnt(PntTopo& a) const override { return face_detail::IterPnt(a); }
  bool IterTpEdgPntRev(PntTopo& a) const override { return face_detail::IterPntRev(a); }
  bool IterEdgPntRev(PntTopo& a) const override { return face_detail::IterPntRev(a); }
  bool IterElemEdgPnt(PntTopo& a) const override {
    if (a.pnt == 0) {
      a.pnt = 1;
      return true;
    }
    a.pnt = 0;
    return IterCorner(a);
  }
  bool IterElemEdg(EdgTopo& e) const override {
    if (e.edg < N - 1) {
      ++e.edg;
      return true;
    }
    e.edg = 0;
    return false;
  }
  int CalcPntCount() const override { return N; }
  void CalcIsoPnt(Vec3<T>& p, const PntTopo& a) const override { p = P(a.edg + a.pnt); }
  BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const override;
  BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const override;
  void CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int item, T tol) const override;
  GeomPick<T>* CalcSurfPick(int item) const override;
  bool IsEqual(const Element<T>& other) const override;
  // elemId, then per corner: point id, UV first, UV count. The version is not used.
  bool Import(MemBlockReader& r, double version) override;
  bool Export(MemBlockWriter& w) const override;
  void Draw(BaseViewport<T>& vp, e_Col col) const override;
  void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, const char* label, e_Col col) const override;
  void Log(const char* text, int n) const override {}
  int Count() const override { return N; }
  int Pnt(const PntTopo& a) const override { return Id(a.edg + a.pnt); }
  const PRef<T>& PC(const PntTopo& a) const override { return cps.items[(a.edg + a.pnt) % N]; }
  PRef<T>& PM(const PntTopo& a) override { return cps.items[(a.edg + a.pnt) % N]; }
  const Interval1D& Uv(const PntTopo& a) const override { return cps.items[(a.edg + a.pnt) % N].uv; }
  int EdgCount(int ih) const override { return N; }
  int EdgPntCount(const EdgTopo& e) const override { return 2; }
  int EdgPntTpCount(const EdgTopo& e) const override { return 2; }

  // ---- surface slots ----
  void RefreshNewPnt(Points<T>& store) override;
  // Corner 0 stays; the others run backwards.
  void FlipNorm() override;
  // The last corner becomes the first.
  void ShiftEdg(int ih) override;
  bool CalcSurfRayI(BRay<T>& r) const override;

 protected:
  // Every corner once.
  static bool IterCorner(PntTopo& a) {
    if (a.edg < N - 1) {
      ++a.edg;
      return true;
    }
    a.edg = 0;
    return false;
  }
  // The corners as the host polygon's ids name them.
  void AllocIds(const int* ids);
  // The face candidate of CalcSnap: whether the event lies inside the view corners.
  virtual bool IsEventInside(const Vec2<T>* v, const Vec2<T>& e, f_SnapMask mask, T tol) const = 0;
  // The edge hit of IterateRay: the foot on edge k.
  void EdgeFoot(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, int k) const;
  // The interior hit of IterateRay: where the ray meets the face's plane.
  bool PlaneFoot(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray) const;
};

template <class T>
class Triangle : public PolyFace<T, 3> {
 public:
  using PolyFace<T, 3>::P;

  explicit Triangle(const Points<T>& store) : PolyFace<T, 3>(store) {}
  // Corners at the store points ids (new references), then box and bubble.
  Triangle(const Points<T>& store, st_GCorePolygon* hostPol, const Vec3<int>& ids)
    requires std::is_same_v<T, double>;

  Element<T>* Clone(const Points<T>& store) const override;
  int Type() const override { return kElemTriangle; }
  f_ElemType Flag() const override { return 0x4; }
  f_SnapMask SurfSNapMask() const override { return 0x1000; }
  // The mean of the corners.
  void CalcCenter(Vec3<T>& c) const override;
  // At corner 0 between corners 1 and 2.
  bool CalcSurfNorm(Vec3<T>& n) const override;
  // An edge within tol of the ray in either winding; the interior only when the corners run
  // clockwise in the ray's view plane.
  bool IterateRay(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, T tol) const override;

 protected:
  bool IsEventInside(const Vec2<T>* v, const Vec2<T>& e, f_SnapMask mask, T tol) const override;
};

template <class T>
class Quad : public PolyFace<T, 4> {
 public:
  using PolyFace<T, 4>::P;
  using PolyFace<T, 4>::Id;
  using PolyFace<T, 4>::cps;

  explicit Quad(const Points<T>& store) : PolyFace<T, 4>(store) {}
  Quad(const Points<T>& store, st_GCorePolygon* hostPol, const Vec4<int>& ids)
    requires std::is_same_v<T, double>;
  // Re-points the corners at stored points (state 0); a negative id gives a new reference (state
  // -1) without a position. The box stays.
  void AllocFromOld(const Points<T>& store, const Vec4<int>& ids)
    requires std::is_same_v<T, double>;

  Element<T>* Clone(const Points<T>& store) const override;
  int Type() const override { return kElemQuad; }
  f_ElemType Flag() const override { return 0x8; }
  f_SnapMask SurfSNapMask() const override { return 0x3000; }
  int Orient() const override { return 0; }
  // With orientation 0 the previous edge.
  void IterEdgAcw(EdgTopo& e) const override { e.edg = Orient() == 1 ? (e.edg + 1) % 4 : (e.edg + 3) % 4; }
  EdgTopo CalcEdg(const Container<Element<T>>& elems, int elem, int pA, int pB) const override;
  Vec2<int> CalcGridCountUV(const EdgTopo& e) const override { return Vec2<int>(2, 2); }
  PntTopo CalcGridPT(const EdgTopo& e, int a, int b) const override;
  void CalcCenter(Vec3<T>& c) const override;
  // At corner 0 between its neighbours 1 and 3; corner 2 is not looked at.
  bool CalcSurfNorm(Vec3<T>& n) const override;
  bool IterateRay(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, T tol) const override;

 protected:
  bool IsEventInside(const Vec2<T>* v, const Vec2<T>& e, f_SnapMask mask, T tol) const override;
};

extern template class PolyFace<double, 3>;
extern template class PolyFace<float, 3>;
extern template class PolyFace<double, 4>;
extern template class PolyFace<float, 4>;
extern template class Triangle<double>;
extern template class Triangle<float>;
extern template class Quad<double>;
extern template class Quad<float>;
