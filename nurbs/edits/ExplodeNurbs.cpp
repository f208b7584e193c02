/*
 * Cuts curves into pieces and separates surfaces along picked edges, giving the parts points of
 * their own. AllocExplode walks the replaced elements and clones them with their source point
 * numbers still in place. Meanwhile ExplRemap records two things: the source incidence behind each
 * cloned point position, and the new point chosen for each incidence. Only when all elements are
 * cloned does RemapExplPnts create the points and re-point the clones, walking the positions in
 * the order they were recorded.
 */
#include "nurbs/edits/ExplodeNurbs.h"

#include <cstdio>

#include "cells/ListCells.h"
#include "cells/VaultObj.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/pick/BaseViewport.h"
#include "nurbs/edits/EditFnc.h"

// ---- ExplRemap ----

template <class T>
ExplRemap<T>::ExplRemap(Points<T>& t, const Points<T>& s) : Remap<T>(t, s) {
  const int np = s.pnts.count, nt = s.topos.count;
  this->ok = copies.ReAlloc(np) && topoNewPnt.ReAlloc(nt) && newPntSrc.ReAllocMem(nt) && posTopo.ReAllocMem(nt);
  for (int k = 0; k < copies.count; ++k) copies.items[k] = 0;
  for (int k = 0; k < topoNewPnt.count; ++k) topoNewPnt.items[k] = -1;
}

// Reserves a new point copied from source point p and returns its number. A point split between
// two pieces is reserved twice, so its copies entry becomes 2.
template <class T>
int ExplRemap<T>::AddNewPnt(int p) {
  newPntSrc.Add(p, 16);
  if (p >= 0 && p < copies.count) ++copies.items[p];
  return newPntSrc.count - 1;
}

// The numbers from AddNewPnt are used directly as target indices. That holds only if the target
// starts empty and the first loop adds one point per reserved number, in order, before the second
// loop can add others.
template <class T>
void ExplRemap<T>::RemapExplPnts(Container<Element<T>>& elems) {
  if (!this->ok) return;
  Points<T>& tg = this->target;
  for (int j = 0; j < newPntSrc.count; ++j) {
    const int a = newPntSrc.items[j];
    if (a < 0 || a >= copies.count || a >= this->map.count) continue;  // tables without room
    if (this->map.items[a] == -1) {
      const int n = this->RemapOldPntFast(a, nullptr);
      // Marked before any twin is made, so that later copies inherit the new state and the cleared
      // platfPnt.
      if (copies.items[a] > 1) {
        tg.pnts.items[n].state = kPntStateNew;
        tg.pnts.items[n].platfPnt = nullptr;
      }
    } else {
      // Taken by value, as Add may move the array that a reference would point into.
      const Pnt<T> twin = tg.pnts.items[this->map.items[a]];
      tg.pnts.Add(twin, newPntSrc.count);
    }
  }
  int k = 0;
  for (int i = 0; i < elems.count; ++i) {
    Element<T>* e = elems.items[i];
    if (!e || e->CalcPntCount() <= 0) continue;
    PntTopo t;
    t.elem = i;
    do {
      // k moves on for every position, even one without a point, to stay in step with the entries
      // added during cloning.
      const int inc = k < posTopo.count ? posTopo.items[k] : -1;
      ++k;
      PRef<T>& r = e->PM(t);
      if (r.pntId < 0) continue;
      int n = inc >= 0 && inc < topoNewPnt.count ? topoNewPnt.items[inc] : -1;
      // Without a reserved number the position uses the plain copy of its old point, which is
      // shared by all positions that fall back on it.
      if (n < 0) n = this->RemapOldPntFast(r.pntId, nullptr);
      r.pntId = n;
      r.state = -1;
      r.uv = this->RemapUvFast(r.uv);
    } while (e->IterElemP(t));
  }
}

// ---- curve pieces ----

template <class T>
void ExplodeCurPtRemapNewPntsFnc(ExplRemap<T>& rm, const BaseCurve<T>& piece, int posStart, bool closed) {
  // Numbers the positions of a piece so that its segments stay joined to each other but not to
  // other pieces. A position that shares its point with an earlier one takes over that number. For
  // two segments of 4 points where position 4 shares with position 3, the numbers run 0, 1, 2, 3,
  // 3, 4, 5, 6: seven points for eight positions.
  const int segs = piece.SegCount();
  DynamicArray<int> segStart;  // position of each segment's first point within the piece
  if (!segStart.ReAlloc(segs)) return;
  int n = 0;
  for (int j = 0; j < segs; ++j) {
    segStart.items[j] = n;
    n += piece.Seg().items[j]->Count();
  }
  DynamicArray<int> newOf;
  if (!newOf.ReAlloc(n)) return;
  for (int j = 0; j < segs; ++j) {
    const BaseSegment<T>& s = *piece.Seg().items[j];
    for (int q = 0; q < s.Count(); ++q) {
      const int k = segStart.items[j] + q;
      const int inc = posStart + k < rm.posTopo.count ? rm.posTopo.items[posStart + k] : -1;
      EP prev;
      int np;
      if (piece.CalcPrevShaPnt(prev, j, q, closed))
        np = newOf.items[segStart.items[prev.seg] + prev.pnt];
      else
        // A position without its incidence falls back on its old point when re-pointed.
        np = inc >= 0 && s.Pnt(q) >= 0 ? rm.AddNewPnt(s.Pnt(q)) : -1;
      newOf.items[k] = np;
      if (inc >= 0 && inc < rm.topoNewPnt.count) rm.topoNewPnt.items[inc] = np;
    }
  }
}

template <class T>
Interval1D ExplodeCurveFnc(Nurbs<T>& result, DynamicArray<EdgTopo>& outEdges, ExplRemap<T>* rm,
                           const BaseCurve<T>& curve, int elem, const DynamicArray<EtpI>& states, int cutTo,
                           int step) {
  const int n = curve.SegCount() < states.count ? curve.SegCount() : states.count;
  const Interval1D out(result.elems.count, 0);
  if (n <= 0) return out;
  auto st = [&](int i) { return states.items[i].state; };
  // On a closed curve the walk starts where the state first changes, so a run across the seam is
  // not split there. States 1, 0, 0, 1 start at segment 1 and with cutTo 1 give the pieces 1-2 and
  // 3-0.
  int b = 0;
  if (curve.closed && n > 1)
    for (int i = 1; i < n; ++i)
      if (st(i) != st(0)) {
        b = i;
        break;
      }
  const Points<T>& src = *curve.pnts;
  int pieces = 0, d = 0;
  for (int k = 0; k < n; ++k) {
    const int e = (b + k) % n;
    if (k + 1 < n) {
      const int f = (b + k + 1) % n;
      // Kept and removed segments never share a piece, whatever cutTo says; for cutTo 3 this is
      // the only cut.
      const bool sameKind = (st(e) != 2) == (st(f) != 2);
      bool allow = true;
      // An open curve with states 0, 1, 0, 0 gives the pieces 0-1 and 2-3 with cutTo 0, the pieces
      // 0, 1 and 2-3 with cutTo 1, and four single segments with cutTo 2.
      if (cutTo == 2)
        allow = false;
      else if (cutTo == 1)
        allow = st(e) == st(f);
      else if (cutTo == 0)
        allow = st(e) != 1;
      if (sameKind && allow) continue;
    }
    const int first = (b + d) % n, len = k - d + 1;
    d = k + 1;
    // A removed run still moves d on, but leaves no piece behind.
    if (st(first) == 2) continue;
    auto* piece = new NurbsCurve<T>(result.pnts);
    piece->gpol = curve.gpol;
    piece->elemId = elem;
    piece->elemAux = -1;
    // Taken before the segments add their entries, so the piece's position k is found at posStart
    // + k.
    const int posStart = rm ? rm->posTopo.count : 0;
    for (int j = 0; j < len; ++j) {
      const int si = (first + j) % n;
      const BaseSegment<T>& s = *curve.Seg().items[si];
      BaseSegment<T>* c = s.Clone();
      c->DirtyOldPnt();
      piece->MoveSegBB(c, len);
      if (!rm) continue;
      PntTopo t;
      t.elem = elem;
      // The source segment's number, not its place in the piece, since the incidence is looked up
      // in the source.
      t.edg = si;
      for (int q = 0; q < s.Count(); ++q) {
        t.pnt = q;
        const int p = s.Pnt(q);
        rm->posTopo.Add(p >= 0 && p < src.pnts.count ? src.FindPntPtTopoI(p, t) : -1, 64);
      }
    }
    piece->closed = len == n && curve.closed;
    if (rm) ExplodeCurPtRemapNewPntsFnc(*rm, *piece, posStart, piece->closed);
    const int idx = AddElemFnc<T>(result, piece, step);
    ++pieces;
    // Here the edge number is the segment's place within the new piece.
    for (int j = 0; j < len; ++j)
      if (st((first + j) % n) == 1) outEdges.Add(EdgTopo{idx, 0, j, -1}, step < 1 ? 1 : step);
  }
  return Interval1D(out.start, pieces);
}

// ---- ExplodeNurbs ----

template <class T>
f_ElemType ExplodeNurbs<T>::CalcKinds(const ExplodeOpt* o) {
  // Called while the base class is being initialised, before opt is set, so it must work from its
  // argument alone.
  f_ElemType kinds = 0;
  if (OptTagInt(o, ExplodeOpt::TAG_EXPL_CUR, 1) != 0) kinds |= kElemMaskCurves;
  if (OptTagInt(o, ExplodeOpt::TAG_EXPL_SUR, 1) != 0) kinds |= kElemMaskSurfaces;
  return kinds;
}

// The base constructor has already filled the edge tables, so only the explode step is left.
// Unlike Alloc, this path builds no incidence list; the source must bring one.
template <class T>
ExplodeNurbs<T>::ExplodeNurbs(const Nurbs<T>& source, const ExplodeOpt& options, T tolerance)
    : EtpNurbs<T>(source, CalcKinds(&options)) {
  opt = &options;
  this->tol = tolerance;
  AllocExplode();
}

template <class T>
ExplodeNurbs<T>::ExplodeNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges,
                              const ExplodeOpt& options, T tolerance)
    : EtpNurbs<T>(source, edges) {
  opt = &options;
  this->tol = tolerance;
  AllocExplode();
}

template <class T>
ExplodeNurbs<T>::~ExplodeNurbs() = default;

template <class T>
const char* ExplodeNurbs<T>::CellName() const {
  return sizeof(T) == sizeof(double) ? "EXPLNURBD" : "EXPLNURBF";
}

template <class T>
Cell* ExplodeNurbs<T>::Create() {
  return new ExplodeNurbs<T>();
}

template <class T>
SSlave<Cell> ExplodeNurbs<T>::Processing(const Cell& message) {
  if (message.CellSKey() == ExplodeOpt::SKEY)
    opt = static_cast<const ExplodeOpt*>(&message);
  else
    EtpNurbs<T>::Processing(message);
  return SSlave<Cell>();
}

template <class T>
void ExplodeNurbs<T>::Alloc() {
  // The order matters: the base step sizes usedTopo by the incidence list and finds neighbours
  // through it, and AllocExplode then works from the replaced list and states the base step
  // leaves.
  AllocPntTopoIfMissingFnc(this->src);
  EtpNurbs<T>::Alloc();
  AllocExplode();
}

// Splits the incidences of p into groups that still hang together and reserves one new point per
// group. If four surfaces meet at p and only A with D and B with C remain linked, two points
// result. Incidences already numbered are no candidates, so calling this again for p from a
// neighbouring surface adds nothing.
template <class T>
void ExplodeNurbs<T>::ExplodeSurPnt(ExplRemap<T>& rm, int p) {
  const Nurbs<T>& s = *this->src;
  if (p < 0 || p >= s.pnts.pnts.count) return;
  const Interval1D in = s.pnts.pnts.items[p].topoIntr;
  if (in.count <= 0) return;
  // Only elements this edit replaces take part: an untouched neighbour keeps the point itself.
  auto isCand = [&](int j) {
    const PntTopo& t = s.pnts.topos.items[j];
    return rm.topoNewPnt.items[j] < 0 && t.elem >= 0 && t.elem < this->elemEtpI.count &&
           this->elemEtpI.items[t.elem] && s.elems.items[t.elem] &&
           (s.elems.items[t.elem]->Flag() & kElemMaskSurfaces);
  };
  auto used = [&](int j) { return j < this->usedTopo.count && this->usedTopo.items[j]; };
  DynamicArray<int> group;
  if (!group.ReAllocMem(in.count)) return;
  for (int j = in.start; j < in.start + in.count; ++j) {
    if (!isCand(j)) continue;
    const int np = rm.AddNewPnt(p);
    rm.topoNewPnt.items[j] = np;
    group.Reset();
    group.Add(j, in.count);
    // The group grows while it is walked, so links through several surfaces are followed to the
    // end.
    for (int g = 0; g < group.count; ++g) {
      const int u = group.items[g];
      const PntTopo& tu = s.pnts.topos.items[u];
      for (int k = in.start; k < in.start + in.count; ++k) {
        if (!isCand(k)) continue;
        const PntTopo& tk = s.pnts.topos.items[k];
        bool join = tk.elem == tu.elem;
        // Surfaces stay linked across a shared edge only if neither incidence lies on a picked
        // edge and the edge is not singular.
        if (!join && !used(u) && !used(k) && s.IsSharedEdg(tu, tk) && !s.IsSingularEdg(tk))
          join = !s.elems.items[tk.elem]->IsEdgClosed(EdgTopo{tk.elem, tk.ih, tk.edg, -1});
        if (!join) continue;
        rm.topoNewPnt.items[k] = np;
        group.Add(k, in.count);
      }
    }
  }
}

template <class T>
int ExplodeNurbs<T>::ExplodeSur(ExplRemap<T>& rm, int elem, int step) {
  const Nurbs<T>& s = *this->src;
  const Element<T>& e = *s.elems.items[elem];
  Element<T>* c = e.CloneDirtyPnt(this->pnts);
  if (e.CalcPntCount() > 0) {
    PntTopo t;
    t.elem = elem;
    do ExplodeSurPnt(rm, e.Pnt(t));
    while (e.IterElemPnt(t));
    // The first walk leaves t at its end. This second one must use IterElemP, the order in which
    // RemapExplPnts reads the entries back.
    t = PntTopo();
    t.elem = elem;
    do {
      const int p = e.Pnt(t);
      rm.posTopo.Add(p >= 0 && p < s.pnts.pnts.count ? s.pnts.FindPntPtTopoI(p, t) : -1, 64);
    } while (e.IterElemP(t));
  }
  return AddElemFnc<T>(*this, c, step);
}

template <class T>
void ExplodeNurbs<T>::AllocExplode() {
  ResetResultFnc<T>(*this);
  this->outEtps.Reset();
  remap.ResetObj();
  const Nurbs<T>* s = this->src;
  if (!s) return;
  // Made after the result is emptied, because reserved numbers count from the first point of this
  // object.
  remap.object = new ExplRemap<T>(this->pnts, s->pnts);
  ExplRemap<T>& rm = *remap.object;
  const int cutTo = OptTagInt(opt.Obj(), ExplodeOpt::TAG_EXPL_CUR_TO, 0);
  const int step = this->replaced.count;
  for (int k = 0; k < this->replaced.count; ++k) {
    const int i = this->replaced.items[k];
    const Element<T>* e = i >= 0 && i < s->elems.count ? s->elems.items[i] : nullptr;
    if (!e) continue;
    if (e->Type() >= kElemTriangle) {
      ExplodeSur(rm, i, step);
    } else if (i < this->elemEtpI.count && this->elemEtpI.items[i]) {
      ExplodeCurveFnc<T>(*this, this->outEtps, &rm, static_cast<const BaseCurve<T>&>(*e), i,
                         *this->elemEtpI.items[i], cutTo, step);
    }
  }
  // Has to wait until all elements are split, when copies is final, and must come before
  // RemapExplPnts, which needs the map.
  rm.AllocRemapMem(s->elems, this->replaced, &rm.copies);
  rm.RemapExplPnts(this->elems);
  // Until here a curve piece's elemId held the number of its source element.
  for (int i = 0; i < this->elems.count; ++i)
    if (this->elems.items[i]) this->elems.items[i]->elemId = i;
  CopyUvNamesFnc<T>(*this, s);
}

template <class T>
void ExplodeNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const ExplRemap<T>* rm = remap.object;
  const Nurbs<T>* s = this->src;
  if (!rm || !s) return;
  // A 32-bit int takes at most 12 characters, with sign and terminator.
  char text[16];
  for (int p = 0; p < rm->copies.count && p < s->pnts.pnts.count; ++p) {
    const int n = rm->copies.items[p];
    if (n <= 1) continue;
    vp.DRAW_PNT(s->pnts.Pos(p), 2, 1);
    std::snprintf(text, sizeof text, "%d", n);
    vp.DRAW_TEXT_UP(s->pnts.Pos(p), 10, text, 1);
  }
}

// The cast copies the result as a plain object without the edit's tables. The source is copied
// too, so the record does not depend on the original staying alive or unchanged.
template <class T>
VaultObj* ExplodeNurbs<T>::Vault() const {
  auto* sel = new EtpsCell();
  sel->value = this->etps;
  const ExplodeOpt* o = opt.Obj();
  return new VaultObj(double(this->tol), SKEY, o ? o->Clone() : nullptr, sel,
                      this->src ? new Nurbs<T>(*this->src) : nullptr,
                      new Nurbs<T>(static_cast<const Nurbs<T>&>(*this)));
}

template class ExplRemap<double>;
template class ExplRemap<float>;
template class ExplodeNurbs<double>;
template class ExplodeNurbs<float>;

// The class instantiations above do not cover these two free functions, so a new number type has
// to be added in both places.
#define KELBO_EXPLODE_FNC(T)                                                                                   \
  template Interval1D ExplodeCurveFnc<T>(Nurbs<T>&, DynamicArray<EdgTopo>&, ExplRemap<T>*, const BaseCurve<T>&, \
                                         int, const DynamicArray<EtpI>&, int, int);                            \
  template void ExplodeCurPtRemapNewPntsFnc<T>(ExplRemap<T>&, const BaseCurve<T>&, int, bool);
KELBO_EXPLODE_FNC(double)
KELBO_EXPLODE_FNC(float)
#undef KELBO_EXPLODE_FNC
