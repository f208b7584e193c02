/*
 * Runs the join as a pipeline: intersect, merge, chain, each switched by an option and each fed
 * the result and edge list of the one before. JoinNurbs owns the stages and tracks the first one
 * and the latest output, while JoinEtpNurbs does the chaining itself. Chaining follows shared
 * point indices and not distances, so ends that merely coincide must have been merged beforehand.
 * Stages refer to their predecessors' results, which fixes the order in which they are built and
 * released.
 */
#include "nurbs/edits/JoinNurbs.h"

#include "cells/ListCells.h"
#include "cells/VaultObj.h"
#include "geometry/curves/NurbsCurve.h"
#include "nurbs/edits/EditFnc.h"

// ---- JoinEtpNurbs ----

template <class T>
JoinEtpNurbs<T>::JoinEtpNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges, T tol)
    : EtpNurbs<T>(source, edges) {
  this->tol = tol;
  AllocJoin(source);
}

template <class T>
JoinEtpNurbs<T>::~JoinEtpNurbs() = default;

// Looks at the point where the last chain entry ends and searches that point's incidences for a
// curve not yet used. Success appends the curve and marks it used, so repeated calls walk along
// the chain until one returns false.
template <class T>
bool JoinEtpNurbs<T>::AddNextJoinCurIOrder(DynamicArray<Pair<int, e_Order>>& chain, DynamicArray<bool>& used,
                                           const Nurbs<T>& source) const {
  if (chain.count == 0) return false;
  const Pair<int, e_Order> last = chain.items[chain.count - 1];
  const auto& cur = static_cast<const BaseCurve<T>&>(*source.elems.items[last.first]);
  if (cur.SegCount() <= 0) return false;
  const int p = cur.CalcLastPntI(last.second);
  if (p < 0 || p >= source.pnts.pnts.count) return false;
  // The point's incidences are a run in the shared topos list: count entries beginning at start.
  const Interval1D in = source.pnts.pnts.items[p].topoIntr;
  int curves = 0, next = -1;
  for (int k = 0; k < in.count; ++k) {
    const int e = source.pnts.topos.items[in.start + k].elem;
    const Element<T>* el = e >= 0 && e < source.elems.count ? source.elems.items[e] : nullptr;
    if (!el || el->Type() >= kElemTriangle) continue;
    // Used curves count as well, since the chain's own last curve is one of the two expected here.
    ++curves;
    if (!used.items[e]) next = e;
  }
  // One incidence is a free end and three or more a branch, where the continuation would be
  // ambiguous; both stop the chain. With two but no unused curve, the chain has come back to
  // itself.
  if (curves != 2 || next < 0) return false;
  const auto& n = static_cast<const BaseCurve<T>&>(*source.elems.items[next]);
  if (n.SegCount() <= 0) return false;
  const BaseSegment<T>& head = *n.Seg().items[0];
  const BaseSegment<T>& tail = *n.Seg().items[n.SegCount() - 1];
  e_Order order;
  // A curve that begins at p is run forward (0); one that ends at p must be run backwards (1) to
  // continue from there.
  if (head.Pnt(0) == p)
    order = e_Order(0);
  else if (tail.Pnt(tail.Count() - 1) == p)
    order = e_Order(1);
  else
    return false;
  chain.Add(Pair<int, e_Order>{next, order}, chain.capacity > 0 ? chain.capacity : 1);
  used.items[next] = true;
  return true;
}

template <class T>
void JoinEtpNurbs<T>::AllocJoin(const Nurbs<T>& source) {
  ResetResultFnc<T>(*this);
  joined.Reset();
  const int n = source.elems.count;
  DynamicArray<bool> used;
  // The flags put every source curve into exactly one chain, whichever of its curves starts it.
  if (!used.ReAlloc(n)) return;
  for (int i = 0; i < n; ++i) used.items[i] = false;
  DynamicArray<int> curves, surfaces;
  for (int i = 0; i < n; ++i) {
    const Element<T>* e = source.elems.items[i];
    if (!e) continue;
    if (e->Type() >= kElemTriangle)
      surfaces.Add(i, n);
    else
      curves.Add(i, n);
  }
  DynamicArray<Pair<int, e_Order>> chain;
  if (!chain.ReAllocMem(curves.count)) return;
  for (int k = 0; k < curves.count; ++k) {
    const int c = curves.items[k];
    if (used.items[c]) continue;
    chain.Reset();
    chain.Add(Pair<int, e_Order>{c, e_Order(0)}, curves.count);
    used.items[c] = true;
    const auto& first = static_cast<const BaseCurve<T>&>(*source.elems.items[c]);
    // A closed curve has no open end to grow from and stays a chain of its own.
    if (!first.closed) {
      while (AddNextJoinCurIOrder(chain, used, source)) {
      }
      // Growth works only at the chain's end, so the chain is turned round to extend the other
      // side. Reversing the entries and flipping each order keeps them connected: (A,0),(B,1)
      // becomes (B,0),(A,1), whose open end is now the start of A. The chain is not turned back
      // afterwards.
      chain.Reverse();
      for (int j = 0; j < chain.count; ++j) chain.items[j].second = e_Order(chain.items[j].second == 0 ? 1 : 0);
      while (AddNextJoinCurIOrder(chain, used, source)) {
      }
    }
    auto* joinedCur = new NurbsCurve<T>(this->pnts);
    joinedCur->elemId = c;  // the remapping reads the source element through it
    for (int j = 0; j < chain.count; ++j) {
      const auto& from = static_cast<const BaseCurve<T>&>(*source.elems.items[chain.items[j].first]);
      const int m = from.SegCount();
      for (int q = 0; q < m; ++q) {
        const bool rev = chain.items[j].second != 0;
        // A reversed curve needs both its segment order and each segment turned: with m = 3 the
        // segments come as 2, 1, 0. Working on clones leaves the source as it was.
        BaseSegment<T>* s = from.Seg().items[rev ? m - 1 - q : q]->Clone();
        if (rev) s->Reverse();
        joinedCur->MoveSegBB(s, m);
      }
    }
    joinedCur->DirtyOldPnt();
    joined.Add(AddElemFnc<T>(*this, joinedCur, curves.count), curves.count);
  }
  // Surfaces are added after all chains, so the joined curves come first in the result.
  for (int k = 0; k < surfaces.count; ++k) {
    Element<T>* s = source.elems.items[surfaces.items[k]]->CloneDirtyPnt(this->pnts);
    s->elemId = surfaces.items[k];
    AddElemFnc<T>(*this, s, surfaces.count);
  }
  // The remapping refreshes the closed state: a chain back at its start closes.
  RemapResultFnc<T>(*this, source, nullptr, false);
}

template <class T>
void JoinEtpNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const Nurbs<T>* s = this->src;
  if (!s) return;
  const int n = this->elemEtpI.count < s->elems.count ? this->elemEtpI.count : s->elems.count;
  for (int i = 0; i < n; ++i) {
    const Element<T>* e = s->elems.items[i];
    const DynamicArray<EtpI>* st = this->elemEtpI.items[i];
    // A null state list marks an element no pick touches, so nothing of it is drawn.
    if (!e || !st || e->Type() >= kElemTriangle) continue;
    const auto& c = static_cast<const BaseCurve<T>&>(*e);
    for (int k = 0; k < st->count && k < c.SegCount(); ++k)
      if (st->items[k].etpI < 0) c.Seg().items[k]->DrawDots(vp, 40, 0, 1);
  }
}

// ---- JoinNurbs ----

template <class T>
f_ElemType JoinNurbs<T>::CalcKinds(const JoinOpt& o) {
  // Starts with all kind bits set and takes a mask away for each option that is off. Both options
  // count as on when their tag is missing.
  f_ElemType kinds = 255;
  if (OptTagInt(&o, JoinOpt::TAG_JOIN_SUR, 1) == 0) kinds -= kElemMaskSurfaces;
  if (OptTagInt(&o, JoinOpt::TAG_JOIN_CUR, 1) == 0) kinds -= kElemMaskCurves;
  return kinds;
}

template <class T>
JoinNurbs<T>::JoinNurbs(const Nurbs<T>& source, const JoinOpt& options) {
  opt = &options;
  DynamicArray<EdgTopo> all;
  EtpNurbs<T>::EtpNurbs_CalcAllEtpFnc(all, source, CalcKinds(options));
  Alloc(source, all, options, T(options.CalcThresh()));
}

template <class T>
JoinNurbs<T>::JoinNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& list, const JoinOpt& options) {
  opt = &options;
  Alloc(source, list, options, T(options.CalcThresh()));
}

template <class T>
JoinNurbs<T>::~JoinNurbs() {
  // The two references point into the stages or the source, so they are cleared before the stages
  // are destroyed.
  current = nullptr;
  first = nullptr;
  ResetStages();
}

template <class T>
const char* JoinNurbs<T>::CellName() const {
  return sizeof(T) == sizeof(double) ? "JOINNURBD" : "JOINNURBF";
}

template <class T>
Cell* JoinNurbs<T>::Create() {
  return new JoinNurbs<T>();
}

// A later stage refers to the earlier one's result: they go from the last to the first.
template <class T>
void JoinNurbs<T>::ResetStages() {
  join.ResetObj();
  merge.ResetObj();
  inter.ResetObj();
}

template <class T>
SSlave<Cell> JoinNurbs<T>::Processing(const Cell& message) {
  const unsigned long long key = message.CellSKey();
  if (key == EtpsCell::SKEY)
    edges = static_cast<const EtpsCell&>(message).value;
  else if (key == JoinOpt::SKEY)
    opt = static_cast<const JoinOpt*>(&message);
  else if (key == Nurbs<T>::SKEY)
    this->src = static_cast<const Nurbs<T>*>(&message);
  return SSlave<Cell>();
}

template <class T>
void JoinNurbs<T>::Alloc() {
  // Stands in for missing options during this call only; opt itself stays empty.
  const JoinOpt defaults;
  const JoinOpt& o = opt.Obj() ? *opt.Obj() : defaults;
  // Without a source the old stages are dropped too, so no output of an earlier run remains.
  if (!this->src) {
    current = nullptr;
    first = nullptr;
    ResetStages();
    return;
  }
  AllocPntTopoIfMissingFnc(this->src);
  Alloc(*this->src, edges, o, T(o.CalcThresh()));
}

template <class T>
void JoinNurbs<T>::Alloc(const Nurbs<T>& source, const DynamicArray<EdgTopo>& list, const JoinOpt& o, T tol) {
  // A stage left from an earlier run would refer to a result that is gone: every run starts clean.
  first = nullptr;
  // Starting from the source lets the first active stage read it like any other input, and makes
  // it the output if every stage is off. The source must not be a result of this object's own
  // stages, since those are released next.
  current = &source;
  ResetStages();
  this->tol = tol;
  // Counts the curve edges in the original list. A list naming only surfaces gives 0 and skips the
  // chaining stage below.
  int c = 0;
  for (int k = 0; k < list.count; ++k) {
    const int i = list.items[k].elem;
    const Element<T>* e = i >= 0 && i < source.elems.count ? source.elems.items[i] : nullptr;
    if (e && e->Type() < kElemTriangle) ++c;
  }
  // A working copy, because each stage renumbers elements: after a stage its outEtps replaces the
  // list, and the old indices would no longer fit.
  DynamicArray<EdgTopo> e = list;
  // Sets first only once but moves current forward with every stage, so the next one reads the
  // newest result.
  auto ran = [&](EtpNurbs<T>* stage) {
    if (!first.Obj()) first = stage;
    current = stage;
  };
  if (OptTagInt(&o, JoinOpt::TAG_INT_CUR, 1) != 0) {
    inter.object = new IntersectNurbs<T>(*current.Obj(), e, tol);
    ran(inter.object);
    e = inter.object->outEtps;
  }
  if (OptTagInt(&o, JoinOpt::TAG_MERGE_PNT, 1) != 0) {
    // The intersect stage makes new points, so its result may not have an incidence list yet.
    AllocPntTopoIfMissingFnc<T>(current.Obj());
    // Points are merged whenever this stage runs; merging edges and surfaces is added by separate
    // options.
    f_MergeFlag flags = kMergePnt;
    if (OptTagInt(&o, JoinOpt::TAG_MERGE_CUR_SEG, 1) != 0) flags |= kMergeEdg;
    if (OptTagInt(&o, JoinOpt::TAG_MERGE_SUR, 1) != 0) flags |= kMergeSur;
    merge.object = new MergeNurbs<T>(*current.Obj(), e, flags, tol);
    ran(merge.object);
    e = merge.object->outEtps;
  }
  if (OptTagInt(&o, JoinOpt::TAG_JOIN_CUR, 1) != 0 && current.Obj() && c > 0) {
    AllocPntTopoIfMissingFnc<T>(current.Obj());
    // Comes last because it needs the shared points the merge creates and the pieces the intersect
    // stage cuts.
    join.object = new JoinEtpNurbs<T>(*current.Obj(), e, tol);
    ran(join.object);
  }
}

template <class T>
Nurbs<T>* JoinNurbs<T>::OutNurbs() {
  // Before any run there is no current result, and the object itself is returned.
  Nurbs<T>* c = current.Obj();
  return c ? c : this;
}

template <class T>
void JoinNurbs<T>::Draw(BaseViewport<T>& vp) const {
  if (inter.object) inter.object->Draw(vp);
  if (merge.object) merge.object->Draw(vp);
  if (join.object) join.object->Draw(vp);
}

template <class T>
VaultObj* JoinNurbs<T>::Vault() const {
  const EtpNurbs<T>* f = first.Obj();
  const Nurbs<T>* out = current.Obj();
  if (!f || !out) return nullptr;
  auto* sel = new EtpsCell();
  // Edges and source are read from the first stage, which saw the original input. The Alloc
  // overload that takes a source does not store it in src, so src may be empty here.
  sel->value = f->etps;
  const JoinOpt* o = opt.Obj();
  // Options, source and output are copied, so the record does not depend on this object staying
  // alive.
  return new VaultObj(double(this->tol), SKEY, o ? o->Clone() : nullptr, sel, f->src ? new Nurbs<T>(*f->src) : nullptr,
                      new Nurbs<T>(*out));
}

template class JoinEtpNurbs<double>;
template class JoinEtpNurbs<float>;
template class JoinNurbs<double>;
template class JoinNurbs<float>;
