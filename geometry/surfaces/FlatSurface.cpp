/*
 * Answers questions about a planar face by handing them to the segments of its loops. Walks move a
 * cursor of loop, segment and reference through IterRefs and NextEdg, which return to zero and
 * give false at the end, so callers use the start position before the first step. Normal, flip,
 * edge shift and first-edge ray come from loop 0 alone, while box, remap, drawing and streaming
 * cover all loops. RefreshBox reads the loops' stored boxes, so those must be current before it,
 * and CalcCenter in turn relies on the box.
 */
#include "geometry/surfaces/FlatSurface.h"

#include <limits>

#include "foundation/stream/MemBlock.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/SegCut.h"
#include "geometry/pick/BaseViewport.h"
#include "geometry/pick/Event.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/Triangle.h"
#include "math/CSys.h"

template <class T>
Element<T>* FlatSurface<T>::Clone(const Points<T>& store) const {
  FlatSurface* c = new FlatSurface(store);
  c->CopyElem(*this);
  c->CopyFSur(*this);
  return c;
}

template <class T>
void FlatSurface<T>::Copy(const Element<T>& src) {
  this->CopyElem(src);
  CopyFSur(static_cast<const FlatSurface&>(src));
}

template <class T>
void FlatSurface<T>::CopyFSur(const FlatSurface& src) {
  orient = src.orient;
  for (int j = 0; j < src.loops.count; ++j)
    loops.AddOwned(static_cast<BaseCurve<T>*>(src.loops.items[j]->Clone(*pnts)), src.loops.count);
}

template <class T>
void FlatSurface<T>::RefreshBox() {
  box.SetAccumStart();
  for (int j = 0; j < loops.count; ++j) {
    const BBox<T>& b = loops.items[j]->box;
    for (int c = 0; c < 3; ++c) {
      if (b.min[c] < box.min[c]) box.min[c] = b.min[c];
      if (b.max[c] > box.max[c]) box.max[c] = b.max[c];
    }
  }
  // valid is set even without loops, when the box is still inverted, so it does not prove that
  // there is an extent.
  box.valid = true;
  bubble.axis = -1;
}

template <class T>
void FlatSurface<T>::RemapPntLegacy(Remap<T>& remap) {
  for (int j = 0; j < loops.count; ++j)
    for (int k = 0; k < EdgCount(j); ++k) SM(j, k).RemapPLegacy(remap);
}

template <class T>
bool FlatSurface<T>::IterRefs(PntTopo& a, bool lp) const {
  // No loop, or an empty one, ends the walk at once.
  if (a.ih >= loops.count || a.edg >= EdgCount(a.ih)) {
    a.ih = a.edg = a.pnt = 0;
    return false;
  }
  const BaseSegment<T>& s = S(a.ih, a.edg);
  // With lp and loop counts 1, 1 and 2 for three segments, (edg, pnt) runs 0,0 then 1,0 then 2,0
  // then 2,1.
  const int n = lp ? s.LoopCount(a.edg == EdgCount(a.ih) - 1) : s.Count();
  if (++a.pnt < n) return true;
  a.pnt = 0;
  // NextEdg enters the next loop without looking whether it has segments, so each loop needs at
  // least one.
  return NextEdg(a.ih, a.edg);
}

template <class T>
int FlatSurface<T>::CalcPntCount() const {
  int n = 0;
  for (int j = 0; j < loops.count; ++j) n += loops.items[j]->CalcPntCount();
  return n;
}

// Works in three tiers, and a hit in one ends the search: control points, then edges, then the
// interior, which is tried only for axis 6 or 7. The first two may add several picks. Without a
// normal nothing is added.
template <class T>
void FlatSurface<T>::CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int item,
                              T tol) const {
  Vec3<T> nrm;
  if (!CalcSurfNorm(nrm)) return;
  const e_PAxis axis = ev.PAxis();
  const bool persp = axis == 6 || axis == 7;
  const Vec2<T>& e = ev.EventVpt();
  const T unset = GeomPick<T>::UNSET;
  bool found = false;
  if ((mask & kSnapSurfCP) && EdgCount(0) > 0) {
    PntTopo a{item, -1, 0, 0, 0, 0, 0};
    do {
      const int id = Pnt(a);
      const Vec3<T> p = id >= 0 && id < pnts->Count() ? pnts->Pos(id) : PC(a).CalcCp();
      Vec2<T> w;
      ev.CalcPntVpt(w, p);
      // Squares are compared to spare a root: with tol 5, an offset of (3, 4) gives 25 against 25
      // and still counts.
      if ((w - e).LengthSq() <= tol * tol) {
        face_detail::AddPick(out, ev, mask, new ESurPick<T>(item, a.ih, a.edg, a.pnt, unset), p, w, nrm);
        found = true;
      }
    } while (IterElemLpEdgPnt(a));
  }
  if (found) return;
  if (mask & kSnapSurfEdg)
    for (int j = 0; j < loops.count; ++j)
      for (int k = 0; k < EdgCount(j); ++k) {
        const BaseSegment<T>& s = S(j, k);
        SegCut<T> cut;
        // The ray search needs a tolerance for a given scene point, here the middle of the
        // segment's box; the axis search takes tol as it is.
        if (persp)
          s.IterateRay(cut, ev.EventRay(), ev.CalcScenePointThresh(tol, (s.box.min + s.box.max) * T(0.5)), T(0));
        else
          s.IteratePntAxis(cut, ev.EventRay().origin, axis, tol, T(0));
        if (!cut.IsPnt()) continue;
        Vec2<T> w;
        ev.CalcPntVpt(w, cut.Pnt());
        face_detail::AddPick(out, ev, mask, new ESurPick<T>(item, j, k, -1, cut.t), cut.Pnt(), w, nrm);
        found = true;
      }
  if (found || !persp || !(mask & kSnapSurf)) return;
  CSys<T> cs;
  if (!this->CalcSurfCSys(cs)) return;
  Vec3<T> x;
  cs.IntersectEventCSys(x, ev.EventRay());
  // Testing in the principal plane nearest the face keeps its projection from collapsing: K (0.1,
  // 0.2, 0.9) gives axis 2.
  if (!IsPntInsideCurLoopsFnc(x, loops, FlatSurfPAxis(cs.K), T(1e-10))) return;
  Vec2<T> w;
  ev.CalcPntVpt(w, x);
  face_detail::AddPick(out, ev, mask, new FSurPick<T>(item, x), x, w, nrm);
}

template <class T>
GeomPick<T>* FlatSurface<T>::CalcSurfPick(int item) const {
  return new ESurPick<T>(item, -1, -1, -1, GeomPick<T>::UNSET);
}

// Loops are compared pairwise by index, so equal loops in another order do not match.
template <class T>
bool FlatSurface<T>::IsEqual(const Element<T>& other) const {
  if (other.Type() != kElemFlatSurface) return false;
  const FlatSurface& o = static_cast<const FlatSurface&>(other);
  if (elemId != o.elemId || loops.count != o.loops.count) return false;
  for (int j = 0; j < loops.count; ++j)
    if (!loops.items[j]->IsEqual(*o.loops.items[j])) return false;
  return true;
}

template <class T>
bool FlatSurface<T>::Import(MemBlockReader& r, double version) {
  int32_t id = -1, n = 0;
  if (!r.ReadNext(id) || !r.ReadNext(n)) return false;
  // Each loop takes its type word and at least a curve's two words.
  if (n < 0 || int64_t(n) * 12 > int64_t(r.CalcRemaining())) return false;
  // Loops gather in a local container, which frees them on failure and leaves this surface
  // untouched. By the size test above, ten loops need at least 120 bytes.
  Container<BaseCurve<T>> read;
  for (int j = 0; j < n; ++j) {
    int32_t type = 0;
    if (!r.ReadNext(type) || type != kElemCurve) return false;
    NurbsCurve<T>* c = new NurbsCurve<T>(*pnts);
    // The walks start at a loop's first segment.
    if (!c->Import(r, version) || c->SegCount() < 1) {
      delete c;
      return false;
    }
    read.AddOwned(c, n);
  }
  // Both containers hold the same loop pointers until read's count is cleared, which keeps its
  // destructor from deleting them.
  elemId = id;
  loops.Reset();
  for (int j = 0; j < read.count; ++j) loops.AddOwned(read.items[j], read.count);
  read.count = 0;  // handed over
  RefreshBox();
  return true;
}

template <class T>
bool FlatSurface<T>::Export(MemBlockWriter& w) const {
  if (!w.WriteNext(int32_t(elemId)) || !w.WriteNext(int32_t(loops.count))) return false;
  for (int j = 0; j < loops.count; ++j)
    if (!w.WriteNext(int32_t(loops.items[j]->Type())) || !loops.items[j]->Export(w)) return false;
  return true;
}

template <class T>
void FlatSurface<T>::Draw(BaseViewport<T>& vp, e_Col col) const {
  for (int j = 0; j < loops.count; ++j) loops.items[j]->Draw(vp, col);
}

template <class T>
void FlatSurface<T>::DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, const char* label, e_Col col) const {
  S(e.ih, e.edg).Draw(vp, label, col);
}

template <class T>
void FlatSurface<T>::DrawEdgCP(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize size, e_Col col) const {
  S(e.ih, e.edg).DrawCP(vp, size, col);
}

template <class T>
void FlatSurface<T>::DrawKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col, bool values) const {
  const BaseSegment<T>& s = S(e.ih, e.edg);
  BKnot<T> k;
  s.CalcKnot(k);
  Vec3<T> nrm;
  if (!CalcSurfNorm(nrm)) return;
  const int p = k.degree;
  // Knots p to count - 1 - p bound the curve's domain: degree 3 with ten knots gives 3 to 6. The
  // decrement below runs only for value labels on a closed segment.
  int hi = k.count - 1 - p;
  if (p > hi) return;
  // The end knot of a closed segment repeats its start.
  if (values && s.closed && --hi < p) return;
  const T len = vp.PixSize() * T(size);
  for (int i = p; i <= hi; ++i) {
    BRay<T> r;
    s.CalcTan(r, k.items[i]);
    Vec3<T> side;
    // The two products are opposite, so orient chooses the side of the edge; the initial -1 goes
    // with 0.
    if (orient == 1)
      side.Cross(nrm, r.dir);
    else
      side.Cross(r.dir, nrm);
    if (side.Length() > T(0)) side.Normalize();
    const Vec3<T> tip = r.origin + side * len;
    if (values)
      vp.DrawKnotVal(tip, k.items[i], col);
    else
      vp.DRAW_LINE(r.origin, tip, col);
  }
}

template <class T>
void FlatSurface<T>::DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const {
  DrawKnots(vp, e, size, col, false);
}

template <class T>
void FlatSurface<T>::DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const {
  DrawKnots(vp, e, size, col, true);
}

template <class T>
void FlatSurface<T>::Log(const char* text, int) const {
  for (int j = 0; j < loops.count; ++j)
    for (int k = 0; k < EdgCount(j); ++k) S(j, k).Log(text, k);
}

template <class T>
void FlatSurface<T>::RefreshNewPnt(Points<T>& store) {
  for (int j = 0; j < loops.count; ++j) BaseSegment<T>::RefreshNewPnt(store, loops.items[j]->SegM(), true);
}

template <class T>
void FlatSurface<T>::FlipNorm() {
  if (loops.count > 0) loops.items[0]->FlipNorm();
}

// Segments a b c become c a b, by moving pointers only. CalcSurfRayI and AllocIslandCp2dBuff start
// from segment 0, so their results change with it.
template <class T>
void FlatSurface<T>::ShiftEdg(int) {
  if (loops.count == 0) return;
  Container<BaseSegment<T>>& segs = loops.items[0]->SegM();
  if (segs.count < 2) return;
  BaseSegment<T>* last = segs.items[segs.count - 1];
  for (int k = segs.count - 1; k > 0; --k) segs.items[k] = segs.items[k - 1];
  segs.items[0] = last;
}

template <>
void FlatSurface<double>::CalcCenter(Vec3<double>& c) const {
  CSys<double> cs;
  if (!CalcSurfCSys(cs)) return;
  const Vec3<double> m = (box.min + box.max) * 0.5;
  // Takes off m's height above the plane, with K of unit length: m (1, 1, 3), O (0, 0, 2) and K
  // (0, 0, 1) give c (1, 1, 2).
  c = m - cs.K * (m - cs.O).Dot(cs.K);
}

template <>
void FlatSurface<float>::CalcCenter(Vec3<float>&) const {}

template <class T>
bool FlatSurface<T>::CalcSurfNorm(Vec3<T>& n) const {
  return loops.count > 0 && loops.items[0]->CalcSurfNorm(n);
}

// False means no loop, no segment, fewer than two control points, or two that coincide exactly; r
// may already be overwritten then.
template <class T>
bool FlatSurface<T>::CalcSurfRayI(BRay<T>& r) const {
  if (loops.count == 0 || EdgCount(0) == 0) return false;
  const BaseSegment<T>& s = S(0, 0);
  if (s.Count() < 2) return false;
  r.origin = s.PC(0)->CalcCp();
  r.dir = s.PC(1)->CalcCp() - r.origin;
  if (r.dir.x == T(0) && r.dir.y == T(0) && r.dir.z == T(0)) return false;
  r.dir.Normalize();
  return true;
}

template <class T>
void FlatSurface<T>::AllocIslandCp2dBuff() const
  requires std::is_same_v<T, double>
{
  // Some compilers instantiate a constrained member with its class all the same: keep the float
  // instance's body empty.
  if constexpr (std::is_same_v<T, double>) {
    if (loops.count == 0 || EdgCount(0) == 0 || S(0, 0).Count() < 2) return;
    const Vec3<double> a = S(0, 0).PC(0)->CalcCp(), b = S(0, 0).PC(1)->CalcCp();
    Vec3<double> n;
    if (!CalcSurfNorm(n)) return;
    CSys<double> cs;
    cs.AllocOrigin_IPntNorm_Kup(a, b, n);
    // The next call on the same thread overwrites the result, so use or copy it before then.
    DynamicArray<Vec2<double>>& buf = Element<double>::Pnt2dBuffM();
    buf.Reset();
    if (!buf.ReAllocMem(loops.items[0]->CalcPntCount())) return;
    PntTopo t;
    do {
      const Vec3<double> d = PC(t).CalcCp() - cs.O;
      // The step comes first and the loop test second, so the walk stops on entering the first
      // hole.
      buf.Add(Vec2<double>(d.Dot(cs.I), d.Dot(cs.J)), loops.items[0]->CalcPntCount());
    } while (IterElemLpEdgPnt(t) && t.ih == 0);
  }
}

template class FlatSurface<double>;
template class FlatSurface<float>;
