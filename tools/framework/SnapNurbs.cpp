#include "tools/framework/SnapNurbs.h"

#include <cmath>
#include <utility>

#include "foundation/system/TrEvalClass.h"
#include "geometry/pick/Event.h"
#include "geometry/pick/GeomPick.h"
#include "nurbs/Nurbs.h"

namespace {

// The list of the calling worker; the main list on any thread that is not one of this loop's.
template <class L>
L& WorkerList(Container<L>& lists, L& main) {
  return g_trI >= 0 && g_trI < lists.count ? *lists.items[g_trI] : main;
}

// A worker fills a list of its own stack and hands it over once: the lists' headers sit side by
// side on the heap, and counting up in them would have the workers write one cache line.
template <class L>
void TakeStorage(L& to, L& from) {
  std::swap(to.items, from.items);
  std::swap(to.count, from.count);
  std::swap(to.capacity, from.capacity);
}

void HandOver(DynamicArray<int>& to, DynamicArray<int>& from) {
  if (to.count == 0)
    TakeStorage(to, from);
  else
    to.AddArray(from);
}

// The picks change owner without a copy: from lets go of them.
template <class T>
void HandOver(Container<EventPick<T> >& to, Container<EventPick<T> >& from) {
  if (to.count == 0) {
    TakeStorage(to, from);
    return;
  }
  if (!to.ReAllocMem(to.count + from.count)) return;
  for (int k = 0; k < from.count; ++k) to.items[to.count++] = from.items[k];
  from.count = 0;
}

}  // namespace

// ---- bounding pass ----

template <class T>
BBSnapNurbs<T>::BBSnapNurbs(const Nurbs<T>& obj, const Event<T>& e, f_SnapMask mask, int pix)
    : object(&obj), mask(mask), event(&e), threshold(double(e.PixSize()) * pix) {}

template <class T>
int BBSnapNurbs<T>::CountTR() const {
  return object->elems.count;
}

template <class T>
void BBSnapNurbs<T>::PrepareTR(int count) {
  candidates.Reset();
  workerLists.Reset();
  if (count >= 2 && !workerLists.ReAlloc(count)) g_tr_cnt = 1;
}

template <class T>
void BBSnapNurbs<T>::EvalTR(Interval1D r) {
  DynamicArray<int> list;
  const e_PAxis a = event->PAxis();
  const bool principal = a >= 0 && a <= 5;
  const T tol = T(threshold), tol2 = T(threshold * threshold);
  for (int i = r.start; i < r.start + r.count; ++i) {
    const Element<T>* el = object->elems.items[i];
    if (!el) continue;
    bool kept;
    if (principal) {
      kept = event->IsIntersectBox(el->box, tol);
    } else {
      // Only the worker whose range holds the element refreshes its bubble, so no two threads
      // write the same element.
      if (el->bubble.axis != 6) const_cast<Element<T>*>(el)->RefreshBubble(6);
      kept = event->IsIntersectBubble(el->bubble, tol2);
    }
    // Growth by what the list holds: a step of the element count would map and unmap
    // megabytes per worker and event when a handful of elements are kept.
    if (kept) list.Add(i, list.count + 64);
  }
  HandOver(WorkerList(workerLists, candidates), list);
}

template <class T>
void BBSnapNurbs<T>::EndTR() {
  if (g_tr_cnt < 2) return;
  int total = candidates.count;
  for (int j = 0; j < workerLists.count; ++j) total += workerLists.items[j]->count;
  if (!candidates.ReAllocMem(total)) return;
  for (int j = 0; j < workerLists.count; ++j) candidates.AddArray(*workerLists.items[j]);
  workerLists.Reset();
}

// ---- event pass ----

template <class T>
void EventSnapNurbs<T>::PrepareTR(int count) {
  picks.Reset();
  workerPicks.Reset();
  if (count >= 2 && !workerPicks.ReAlloc(count)) g_tr_cnt = 1;
}

template <class T>
void EventSnapNurbs<T>::EvalTR(Interval1D r) {
  Container<EventPick<T> > list;
  const T tol = T(this->threshold);
  for (int k = r.start; k < r.start + r.count; ++k) {
    const int i = this->candidates.items[k];
    this->object->elems.items[i]->CalcSnap(list, *this->event, this->mask, i, tol);
  }
  // Behind the eye nothing is under the mouse, wherever its mirror image falls.
  int kept = 0;
  for (int k = 0; k < list.count; ++k) {
    EventPick<T>* p = list.items[k];
    if (p && !this->event->IsPntInFront(p->point))
      delete p;
    else
      list.items[kept++] = p;
  }
  list.count = kept;
  HandOver(WorkerList(workerPicks, picks), list);
}

template <class T>
void EventSnapNurbs<T>::EndTR() {
  if (g_tr_cnt < 2) return;
  int total = picks.count;
  for (int j = 0; j < workerPicks.count; ++j) total += workerPicks.items[j]->count;
  if (!picks.ReAllocMem(total)) return;
  // The picks change owner without a copy: the worker list lets go of them.
  for (int j = 0; j < workerPicks.count; ++j) {
    Container<EventPick<T> >& w = *workerPicks.items[j];
    for (int k = 0; k < w.count; ++k) picks.items[picks.count++] = w.items[k];
    w.count = 0;
  }
  workerPicks.Reset();
}

// ---- both passes and what the edit tool does with them ----

template <class T>
SnapNurbs<T>::SnapNurbs(const Nurbs<T>& obj, const Event<T>& e, f_SnapMask mask, int pix)
    : EventSnapNurbs<T>(obj, e, mask, pix) {
  TrEvalClass(static_cast<BBSnapNurbs<T>&>(*this), -1);
  TrEvalClass(static_cast<EventSnapNurbs<T>&>(*this), -1);
}

template <class T>
void SnapNurbs<T>::NearClipping(e_SnapClippingMode mode, double tol) {
  Container<EventPick<T> >& p = this->picks;
  const Vec3<T>& d = this->event->EventRay().dir;
  int b = -1;
  for (int i = 0; i < p.count; ++i) {
    const EventPick<T>& c = *p.items[i];
    const Vec3<T>& v = c.normal;
    const bool noVec = v.x == 0 && v.y == 0 && v.z == 0;
    // An angle above a right angle with the viewing direction: the pick faces the viewer.
    if (!noVec && !(v.Dot(d) < 0)) continue;
    if (b < 0 || c.depth < p.items[b]->depth) b = i;
  }
  if (b < 0) {
    p.Reset();
    return;
  }
  if (mode == 0) {
    std::swap(p.items[0], p.items[b]);
    while (p.count > 1) p.DeleteLast();
    return;
  }
  if (mode != 1) return;
  std::swap(p.items[0], p.items[b]);
  const double near = p.items[0]->depth;
  int kept = 1;
  for (int i = 1; i < p.count; ++i) {
    if (std::fabs(p.items[i]->depth - near) <= tol)
      p.items[kept++] = p.items[i];
    else
      delete p.items[i];
  }
  p.count = kept;
}

template <class T>
void SnapNurbs<T>::CalcAllPicks(Container<GeomPick<T> >& out, f_SnapMask m) const {
  const Container<Element<T> >& elems = this->object->elems;
  const int n = elems.count;
  if (m & (kSnapSurf | kSnapGSurf | kSnapPol | kSnapQuad))
    for (int i = 0; i < n; ++i)
      if (elems.items[i])
        if (GeomPick<T>* p = elems.items[i]->CalcSurfPick(i)) out.AddOwned(p, n);
  if (!(m & (kSnapCur | kSnapSurfEdg | kSnapEdg))) return;
  const T unset = GeomPick<T>::UNSET;
  for (int i = 0; i < n; ++i) {
    const Element<T>* el = elems.items[i];
    if (!el) continue;
    const f_ElemType f = el->Flag();
    const bool cur = (m & kSnapCur) && (f & 0x3);
    const bool surf = (m & kSnapSurfEdg) && (f & 0xe0);
    const bool pol = (m & kSnapEdg) && (f & 0x1c);
    if (!cur && !surf && !pol) continue;
    EdgTopo e;
    do {
      if (cur) out.AddOwned(new CurPick<T>(i, e.edg, -1, unset), n);
      if (surf && !el->IsEdgNone(e)) out.AddOwned(new ESurPick<T>(i, e.ih, e.edg, -1, unset), n);
      if (pol) out.AddOwned(new PolPick<T>(i, e.ih, e.edg, 0, unset), n);
    } while (el->IterElemEdg(e));
  }
}

template <class T>
void SnapNurbs<T>::CalcCtrlPicks(Container<GeomPick<T> >& out, f_SnapMask m) const {
  if (!(m & (kSnapSurf | kSnapGSurf | kSnapPol | kSnapQuad))) return;
  const Nurbs<T>& obj = *this->object;
  const int n = obj.elems.count;
  DynamicArray<int> used;
  if (!used.ReAlloc(n)) return;
  for (int i = 0; i < n; ++i) used.items[i] = -1;
  const Points<T>& store = obj.pnts;
  // The list grows while it is walked: every appended element is widened in turn.
  for (int j = 0; j < out.count; ++j) {
    if (!out.items[j]) continue;
    const int item = out.items[j]->ItemI();
    if (item < 0 || item >= n || !obj.elems.items[item]) continue;
    const Element<T>* el = obj.elems.items[item];
    PntTopo t;
    do {
      const int p = el->Pnt(t);
      if (p < 0 || p >= store.Count()) continue;
      const Interval1D& in = store.pnts.items[p].topoIntr;
      for (int k = in.start; in.start >= 0 && k < in.start + in.count; ++k) {
        const int e = store.topos.items[k].elem;
        if (e < 0 || e >= n || used.items[e] != -1 || !obj.elems.items[e]) continue;
        GeomPick<T>* pick = obj.elems.items[e]->CalcSurfPick(e);
        if (!pick) continue;
        out.AddOwned(pick, n);
        used.items[e] = out.count - 1;
      }
    } while (el->IterElemPnt(t));
  }
}

template class BBSnapNurbs<double>;
template class BBSnapNurbs<float>;
template class EventSnapNurbs<double>;
template class EventSnapNurbs<float>;
template class SnapNurbs<double>;
template class SnapNurbs<float>;
