// Triangle and quad faces.

#include "geometry/surfaces/Triangle.h"

#include "foundation/containers/Container.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/Remap.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/pick/BaseViewport.h"
#include "geometry/pick/Event.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/CalcSurfCentFnc.h"
#include "math/CalcSurfNormFnc.h"

// Walks the three edges and takes the sign of the cross product: positive means p lies to the left
// of the edge, which is outside for a clockwise loop. With a (0,0), b (0,1), c (1,0), the point
// (0.25,0.25) gives -0.25, -0.5 and -0.25, so it is inside, while (-1,0.5) gives +1 on the first
// edge.
template <class T>
bool IsPntInTriangleFncCw(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c) {
  const Vec2<T>* corners[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k) {
    const Vec2<T>& s = *corners[k];
    const Vec2<T>& e = *corners[(k + 1) % 3];
    T cross = (e.x - s.x) * (p.y - s.y) - (e.y - s.y) * (p.x - s.x);
    if (cross > T(0)) {
      if (polygon2d_detail::BeyondEdgeBand(cross, p, s, e)) return false;
      Vec2<T> q;
      p.ProjEdge(q, s, e);
      // The cross product scales with the edge length, so closeness is decided on the real
      // distance to the projected point. A point that passes here must still pass the remaining
      // edges.
      if (double((p - q).Length()) > 1e-10) return false;
    }
  }
  return true;
}

// The body lives in this source file, so other units can link only against these two
// instantiations.
template bool IsPntInTriangleFncCw(const Vec2<double>&, const Vec2<double>&, const Vec2<double>&, const Vec2<double>&);
template bool IsPntInTriangleFncCw(const Vec2<float>&, const Vec2<float>&, const Vec2<float>&, const Vec2<float>&);

// ---- shared by the faces made of points ----

namespace face_detail {

template <class T>
void DrawEdg(BaseViewport<T>& vp, const Vec3<T>& a, const Vec3<T>& b, const char* label, e_Col col) {
  vp.DRAW_LINE(a, b, col);
  if (!label) return;
  Vec3<T> dir = b - a;
  const T len = dir.Length();
  // A zero-length edge would divide by zero, so it gets a default direction and its label is still
  // placed.
  dir = len > T(0) ? dir * (T(1) / len) : Vec3<T>();
  Vec3<T> pos;
  vp.CalcEdgSidePos(pos, BRay<T>((a + b) * T(0.5), dir), 20);
  vp.DRAW_TEXT(pos, label, col);
}

// Callers pass a freshly allocated pick and neither keep nor delete it afterwards.
template <class T>
void AddPick(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, GeomPick<T>* pick, const Vec3<T>& p,
             const Vec2<T>& vp, const Vec3<T>& nrm) {
  out.AddOwned(ev.CalcGeomEventPick(pick, mask, p, vp, nrm), 8);
}

template <class T>
bool SnapEdge(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int item, int ih, int k,
              const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& nrm, T tol) {
  const T t = ev.EventRay().ProjectRayToEdge(a, b);
  // Written as a negated range so that a NaN parameter is refused too. A nearest point beyond an
  // end is dropped, not moved to the corner: for an edge from 0 to 10 along x, t = 0.3 gives x = 3
  // and t = 1.2 gives no candidate.
  if (!(t >= T(0) && t <= T(1))) return false;
  const Vec3<T> x = a + (b - a) * t;
  Vec2<T> w;
  ev.CalcPntVpt(w, x);
  // The tolerance applies in the view, not in space, and squares are compared to avoid a root.
  if ((w - ev.EventVpt()).LengthSq() > tol * tol) return false;
  AddPick(out, ev, mask, new PolPick<T>(item, ih, k, -1, t), x, w, nrm);
  return true;
}

// Makes no inside test of its own: the caller must first establish that the event lies in the
// face. Adds nothing when the ray does not meet the plane.
template <class T>
void SnapFace(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int item, const Vec3<T>& p0,
              const Vec3<T>& nrm) {
  Vec3<T> x;
  if (!ev.EventRay().IntersectRayPlane(x, p0, nrm)) return;
  Vec2<T> w;
  ev.CalcPntVpt(w, x);
  AddPick(out, ev, mask, new PolPick<T>(item, x), x, w, nrm);
}

// The stream holds no positions, so they are taken from the store, which must be filled before its
// faces are read. The output is written only after every check has passed.
template <class T>
bool ReadCorner(MemBlockReader& r, const Points<T>& store, PntP<T>& out) {
  int32_t id = -1, us = -1, uc = 0;
  if (!r.ReadNext(id) || !r.ReadNext(us) || !r.ReadNext(uc)) return false;
  if (id < 0 || id >= store.Count()) return false;
  // The sum is formed in 64 bits because a start of 2147483647 with a count of 1 would overflow
  // 32. With a count of 0 the start is not checked, so -1 is accepted there.
  if (uc < 0 || (uc > 0 && (us < 0 || int64_t(us) + uc > int64_t(store.uvs.count)))) return false;
  out.pos = store.Pos(id);
  out.pntId = id;
  out.uv = Interval1D(us, uc);
  out.state = -1;
  return true;
}

// The order must match ReadCorner. Position and state are not written.
template <class T>
bool WriteCorner(MemBlockWriter& w, const PRef<T>& p) {
  return w.WriteNext(int32_t(p.pntId)) && w.WriteNext(int32_t(p.uv.start)) && w.WriteNext(int32_t(p.uv.count));
}

}  // namespace face_detail

// ---- PolyFace ----

template <class T, int N>
void PolyFace<T, N>::Copy(const Element<T>& src) {
  // The cast that follows is unchecked, so src must be a face with the same T and N.
  this->CopyElem(src);
  cps = static_cast<const PolyFace&>(src).cps;
}

template <class T, int N>
void PolyFace<T, N>::RefreshBox() {
  box.SetAccumStart();
  for (int k = 0; k < N; ++k) {
    const int id = Id(k);
    // A corner without a stored point has no store position to add.
    box.AddPnt(id >= 0 && id < pnts->Count() ? pnts->Pos(id) : P(k));
  }
  box.valid = true;
  // Resets the bubble's axis along with the box, so a bubble refresh has to come after this call,
  // as in AllocIds.
  bubble.axis = -1;
}

template <class T, int N>
void PolyFace<T, N>::RemapPntLegacy(Remap<T>& remap) {
  for (int k = 0; k < N; ++k) remap.target.RemapP(cps.items[k], remap.map, remap.source, N);
}

template <class T, int N>
BaseSegment<T>* PolyFace<T, N>::CalcEdgSeg(const EdgTopo& e) const {
  int a = Id(e.edg), b = Id(e.edg + 1);
  // An orient of -1 leaves the corner order alone; any other value that differs from the face's
  // own reverses the segment. Ids wrap, so edge 3 of a quad runs from corner 3 to corner 0.
  if (e.orient != -1 && e.orient != this->Orient()) std::swap(a, b);
  return new LineSegment<T>(*pnts, a, b);
}

template <class T, int N>
BaseSegment<T>* PolyFace<T, N>::CalcEdgSeg(const GeomPick<T>& pick) const {
  // EdgI must not be negative: the index is taken modulo N, and a negative value stays negative.
  return new LineSegment<T>(*pnts, Id(pick.EdgI()), Id(pick.EdgI() + 1));
}

// Candidates are tried in order of precedence: corners, then edges, then the interior. A hit at
// one level ends the search, so a corner is not hidden by the edges meeting there. A face without
// a normal offers nothing.
template <class T, int N>
void PolyFace<T, N>::CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int item,
                              T tol) const {
  Vec3<T> nrm;
  if (!this->CalcSurfNorm(nrm)) return;
  Vec2<T> v[N];
  for (int k = 0; k < N; ++k) ev.CalcPntVpt(v[k], P(k));
  const Vec2<T>& e = ev.EventVpt();
  bool found = false;
  if (mask & kSnapPnt)
    for (int k = 0; k < N; ++k)
      if ((v[k] - e).LengthSq() <= tol * tol) {
        face_detail::AddPick(out, ev, mask, new PolPick<T>(item, 0, k, 0, GeomPick<T>::UNSET), P(k), v[k], nrm);
        found = true;
      }
  if (found) return;
  // The |= evaluates every edge even after a hit, so all edges within tolerance become candidates.
  if (mask & kSnapEdg)
    for (int k = 0; k < N; ++k) found |= face_detail::SnapEdge(out, ev, mask, item, 0, k, P(k), P(k + 1), nrm, tol);
  if (found || !IsEventInside(v, e, mask, tol)) return;
  face_detail::SnapFace(out, ev, mask, item, P(0), nrm);
}

template <class T, int N>
GeomPick<T>* PolyFace<T, N>::CalcSurfPick(int item) const {
  // Loop, edge and point are all -1, so the pick names the item as a whole.
  return new PolPick<T>(item, -1, -1, -1, GeomPick<T>::UNSET);
}

template <class T, int N>
bool PolyFace<T, N>::IsEqual(const Element<T>& other) const {
  // The type test must come first, as it makes the cast below valid. Corners are compared position
  // by position, so the same loop started at another corner is not equal.
  if (other.Type() != this->Type()) return false;
  const PolyFace& o = static_cast<const PolyFace&>(other);
  if (elemId != o.elemId) return false;
  for (int k = 0; k < N; ++k)
    if (!cps.items[k].IsEqual(o.cps.items[k])) return false;
  return true;
}

template <class T, int N>
bool PolyFace<T, N>::Import(MemBlockReader& r, double) {
  int32_t id = -1;
  if (!r.ReadNext(id)) return false;
  // Corners are read into a local array, so a failed read leaves the face's id, corners and box as
  // they were, though the reader has moved on.
  StaticArray<PntP<T>, N, N> in;
  for (int k = 0; k < N; ++k)
    if (!face_detail::ReadCorner(r, *pnts, in.items[k])) return false;
  elemId = id;
  cps = in;
  RefreshBox();
  return true;
}

// Writes 1 + 3N integers: 10 for a triangle, 13 for a quad. What was written before a failure
// stays in the writer.
template <class T, int N>
bool PolyFace<T, N>::Export(MemBlockWriter& w) const {
  if (!w.WriteNext(int32_t(elemId))) return false;
  for (int k = 0; k < N; ++k)
    if (!face_detail::WriteCorner(w, cps.items[k])) return false;
  return true;
}

template <class T, int N>
void PolyFace<T, N>::Draw(BaseViewport<T>& vp, e_Col col) const {
  for (int k = 0; k < N; ++k) vp.DRAW_LINE(P(k), P(k + 1), col);
}

template <class T, int N>
void PolyFace<T, N>::DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, const char* label, e_Col col) const {
  // The edge is drawn in corner order; e.orient plays no part.
  face_detail::DrawEdg(vp, P(e.edg), P(e.edg + 1), label, col);
}

template <class T, int N>
void PolyFace<T, N>::RefreshNewPnt(Points<T>& store) {
  for (int k = 0; k < N; ++k) store.RefreshNewPnt(cps.items[k], N);
}

template <class T, int N>
void PolyFace<T, N>::FlipNorm() {
  // Swaps whole corner references, so UV intervals travel with their points. A quad 0 1 2 3
  // becomes 0 3 2 1, and a triangle 0 1 2 becomes 0 2 1. Edge numbers change meaning: edge 0 is
  // then the old last edge, reversed.
  for (int i = 1, j = N - 1; i < j; ++i, --j) std::swap(cps.items[i], cps.items[j]);
}

template <class T, int N>
void PolyFace<T, N>::ShiftEdg(int) {
  // Saved first because the loop overwrites this slot; it runs downwards so that each corner is
  // read before it is replaced. Ids 10 11 12 become 12 10 11, and the old edge 0 is now edge 1.
  const PntP<T> last = cps.items[N - 1];
  for (int k = N - 1; k > 0; --k) cps.items[k] = cps.items[k - 1];
  cps.items[0] = last;
}

template <class T, int N>
bool PolyFace<T, N>::CalcSurfRayI(BRay<T>& r) const {
  r.AllocLineNorm(P(0), P(1));
  // A zero direction means that edge 0 gave no usable line.
  return !(r.dir.x == T(0) && r.dir.y == T(0) && r.dir.z == T(0));
}

// The ids must be N valid store indices, as nothing is checked here. Corners come first, then the
// box, then the bubble.
template <class T, int N>
void PolyFace<T, N>::AllocIds(const int* ids) {
  for (int k = 0; k < N; ++k) cps.items[k].AllocCp(pnts->Pos(ids[k]), ids[k]);
  RefreshBox();
  this->RefreshBubble(6);
}

template <class T, int N>
void PolyFace<T, N>::EdgeFoot(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, int k) const {
  const T t = ray.ProjectRayToEdge(P(k), P(k + 1));
  foot.pnt = P(k) + (P(k + 1) - P(k)) * t;
  // Measured from the ray's origin, so it is the depth of the hit, not its gap from the ray.
  foot.dist = (ray.origin - foot.pnt).Length();
}

template <class T, int N>
bool PolyFace<T, N>::PlaneFoot(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray) const {
  Vec3<T> nrm, x;
  // On failure the foot is left untouched.
  if (!this->CalcSurfNorm(nrm) || !ray.IntersectRayPlane(x, P(0), nrm)) return false;
  foot.pnt = x;
  foot.dist = (ray.origin - x).Length();
  return true;
}

// ---- Triangle ----

template <class T>
Triangle<T>::Triangle(const Points<T>& store, st_GCorePolygon* hostPol, const Vec3<int>& ids)
  requires std::is_same_v<T, double>
    : PolyFace<T, 3>(store) {
  this->gpol = hostPol;
  const int list[3] = {ids.x, ids.y, ids.z};
  this->AllocIds(list);
}

// Corner ids are copied unchanged, so the given store must hold the same points under the same
// ids. The caller receives a newly allocated element.
template <class T>
Element<T>* Triangle<T>::Clone(const Points<T>& store) const {
  Triangle* c = new Triangle(store);
  c->Copy(*this);
  return c;
}

template <class T>
void Triangle<T>::CalcCenter(Vec3<T>& c) const {
  CalcSurfCentFnc(c, this->cps);
}

template <class T>
bool Triangle<T>::CalcSurfNorm(Vec3<T>& n) const {
  return CalcSurfNormFnc(n, P(0), P(1), P(2));
}

namespace {

// The corners in the ray's view plane, where the ray passes through the origin.
template <class T, class F>
bool ProjectCorners(Vec2<T>* q, const F& face, const BRay<T>& ray, T tol, int n) {
  // Cheap rejection by the bounding sphere, which must be up to date. With radius 10, tolerance 1
  // and a ray 12 from the centre, 1 < 2 and the face is skipped.
  if (tol < ray.Dist3D(face.bubble.centre) - face.bubble.radius) return false;
  CSys<T> cs;
  if (!face.CalcProjCSys(cs, ray)) return false;
  for (int k = 0; k < n; ++k) {
    const Vec3<T> d = face.P(k) - cs.O;
    q[k] = Vec2<T>(d.Dot(cs.I), d.Dot(cs.J));
  }
  return true;
}

}  // namespace

template <class T>
bool Triangle<T>::IterateRay(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, T tol) const {
  Vec2<T> q[3];
  if (!ProjectCorners(q, *this, ray, tol, 3)) return false;
  const Vec2<T> o(T(0), T(0));
  // Edges go before the interior so that a near miss just outside still hits, whatever the
  // winding. The ray is the origin here, so the foot's length is its distance from the edge. The
  // first edge within tolerance wins, not the nearest.
  for (int k = 0; k < 3; ++k) {
    Vec2<T> f;
    o.ProjEdge(f, q[k], q[(k + 1) % 3]);
    if (f.Length() < tol) {
      this->EdgeFoot(foot, ray, k);
      return true;
    }
  }
  return IsPntInTriangleFncCw(o, q[0], q[1], q[2]) && this->PlaneFoot(foot, ray);
}

template <class T>
bool Triangle<T>::IsEventInside(const Vec2<T>* v, const Vec2<T>& e, f_SnapMask mask, T) const {
  if (!(mask & kSnapPol)) return false;
  const Vec3<Vec2<T>> loop(v[0], v[1], v[2]);
  // The winding is computed from the view corners, so the triangle can be picked from either side.
  return IsPntInTriangleFnc(e, v[0], v[1], v[2], CalcAcwOrient2dFnc(loop));
}

// ---- Quad ----

template <class T>
Quad<T>::Quad(const Points<T>& store, st_GCorePolygon* hostPol, const Vec4<int>& ids)
  requires std::is_same_v<T, double>
    : PolyFace<T, 4>(store) {
  this->gpol = hostPol;
  const int list[4] = {ids.x, ids.y, ids.z, ids.w};
  this->AllocIds(list);
}

template <class T>
void Quad<T>::AllocFromOld(const Points<T>& store, const Vec4<int>& ids)
  requires std::is_same_v<T, double>
{
  const int list[4] = {ids.x, ids.y, ids.z, ids.w};
  for (int k = 0; k < 4; ++k) {
    PntP<T>& c = cps.items[k];
    c.pntId = list[k];
    // The corner's former UV interval is dropped, for stored and new points alike.
    c.uv = Interval1D();
    // A negative id names no point: a new reference, its position left as it was.
    if (list[k] < 0) {
      c.pntId = -1;
      c.state = -1;
      continue;
    }
    c.pos = store.Pos(list[k]);
    c.state = 0;
  }
}

template <class T>
Element<T>* Quad<T>::Clone(const Points<T>& store) const {
  Quad* c = new Quad(store);
  c->Copy(*this);
  return c;
}

// Finds the edge between two point ids in either direction. With ids 10 11 12 13, the pair 13, 10
// gives edge 3 with orient 0, and 11, 10 gives edge 0 with orient 1, which makes CalcEdgSeg run
// from pA to pB again. No match returns element -1.
template <class T>
EdgTopo Quad<T>::CalcEdg(const Container<Element<T>>&, int elem, int pA, int pB) const {
  for (int j = 0; j < 4; ++j) {
    if (Id(j) == pA && Id(j + 1) == pB) return EdgTopo{elem, 0, j, Orient()};
    if (Id(j) == pB && Id(j + 1) == pA) return EdgTopo{elem, 0, j, Orient() == 0 ? 1 : 0};
  }
  return EdgTopo{-1, 0, 0, -1};
}

// Maps a 2 by 2 grid laid against edge e to a corner; a and b must be 0 or 1. a = 1 lies on e and
// a = 0 on the opposite edge; b = 0 is at the end corner of e and b = 1 at its start. For edge 0,
// (1,0) is corner 1, (1,1) corner 0, (0,0) corner 2 and (0,1) corner 3.
template <class T>
PntTopo Quad<T>::CalcGridPT(const EdgTopo& e, int a, int b) const {
  // Steps of the anticlockwise walk from edge 0 round to e.
  EdgTopo w{-1, 0, 0, -1};
  int k = 0;
  // Four steps from -1 visit 2, 1, 0, 3, so the next loop starts at edge 3 with k = 4. Edges 3, 2,
  // 1, 0 then give k % 4 = 0, 1, 2, 3. The bound of 8 ends the walk if e.edg names no edge.
  for (; k < 4; ++k) IterEdgAcw(w);
  for (; w.edg != e.edg && k < 8; ++k) IterEdgAcw(w);
  static const int G[2][2] = {{1, 2}, {0, 3}};
  int corner = 0;
  switch (k % 4) {
    case 0: corner = G[a][b]; break;
    case 1: corner = G[1 - b][a]; break;
    case 2: corner = G[1 - a][1 - b]; break;
    default: corner = G[b][1 - a]; break;
  }
  return PntTopo{e.elem, -1, 0, corner, 0, 0, 0};
}

template <class T>
void Quad<T>::CalcCenter(Vec3<T>& c) const {
  c = (P(0) + P(1) + P(2) + P(3)) * T(0.25);
}

template <class T>
bool Quad<T>::CalcSurfNorm(Vec3<T>& n) const {
  // PlaneFoot uses this normal through corner 0, so in a quad that is not flat, corner 2 may lie
  // off the plane that is hit.
  return CalcSurfNormFnc(n, P(0), P(1), P(3));
}

template <class T>
bool Quad<T>::IterateRay(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, T tol) const {
  Vec2<T> q[4];
  if (!ProjectCorners(q, *this, ray, tol, 4)) return false;
  int edge = -1, corner = 0;
  // The tolerance is passed squared. An edge still at -1 after a hit means the interior, which is
  // resolved on the plane; otherwise the foot goes on that edge.
  if (!IsZeroPntInPol2dFnc(edge, corner, Vec4<Vec2<T>>(q[0], q[1], q[2], q[3]), tol * tol)) return false;
  if (edge == -1) return this->PlaneFoot(foot, ray);
  this->EdgeFoot(foot, ray, edge);
  return true;
}

template <class T>
bool Quad<T>::IsEventInside(const Vec2<T>* v, const Vec2<T>& e, f_SnapMask mask, T tol) const {
  if (!(mask & (kSnapPol | kSnapQuad))) return false;
  // Only this one result counts as inside; any other gives no face candidate.
  return IsPntInPolygonFnc(e, Vec4<Vec2<T>>(v[0], v[1], v[2], v[3]), tol) == e_BoundEdgeInside;
}

// Helpers shared with other faces have their bodies here, so each scalar type needs them
// instantiated explicitly.
#define KELBO_FACE_DETAIL(T)                                                                                         \
  template void face_detail::DrawEdg(BaseViewport<T>&, const Vec3<T>&, const Vec3<T>&, const char*, e_Col);          \
  template void face_detail::AddPick(Container<EventPick<T>>&, const Event<T>&, f_SnapMask, GeomPick<T>*,           \
                                     const Vec3<T>&, const Vec2<T>&, const Vec3<T>&);                               \
  template bool face_detail::SnapEdge(Container<EventPick<T>>&, const Event<T>&, f_SnapMask, int, int, int,         \
                                      const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, T);                           \
  template void face_detail::SnapFace(Container<EventPick<T>>&, const Event<T>&, f_SnapMask, int, const Vec3<T>&,   \
                                      const Vec3<T>&);                                                               \
  template bool face_detail::ReadCorner(MemBlockReader&, const Points<T>&, PntP<T>&);                                \
  template bool face_detail::WriteCorner(MemBlockWriter&, const PRef<T>&);

KELBO_FACE_DETAIL(double)
KELBO_FACE_DETAIL(float)

template class PolyFace<double, 3>;
// These match the extern template declarations in the header, which keep other units from
// instantiating the classes themselves.
template class PolyFace<float, 3>;
template class PolyFace<double, 4>;
template class PolyFace<float, 4>;
template class Triangle<double>;
// Explicit instantiation leaves out members whose requires clause fails, so the double-only
// constructor does not break the float class.
template class Triangle<float>;
template class Quad<double>;
template class Quad<float>;
