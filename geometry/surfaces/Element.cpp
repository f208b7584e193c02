/*
 * Holds the work that is the same for each kind of element: streaming the id, copying base data,
 * growing the box, and walking the control point references. A walk sets up a first address, lets
 * the derived class's iterator advance it until that answers false, and turns each address into a
 * reference through PM, PC or Pnt. The walks are do-while loops that use the first address before
 * asking for more, so an element without points has to be turned away beforehand.
 */
#include "geometry/surfaces/Element.h"

#include <cmath>

#include "foundation/stream/MemBlock.h"
#include "geometry/curves/PRef.h"
#include "geometry/pick/BaseViewport.h"

template <class T>
Element<T>::~Element() {}

template <class T>
bool Element<T>::Import(MemBlockReader& r, double version) {
  return r.ReadNext(elemId);
}

template <class T>
bool Element<T>::Export(MemBlockWriter& w) const {
  return w.WriteNext(elemId);
}

template <class T>
void Element<T>::CopyElem(const Element& src) {
  gpol = src.gpol;
  elemId = src.elemId;
  elemAux = src.elemAux;
  box = src.box;
  bubble.axis = -1;
}

template <class T>
void Element<T>::AddBox(const BBox<T>& b) {
  if (box.valid) {
    box.AddBox(b);
    return;
  }
  box = b;
  bubble.axis = -1;
}

template <class T>
void Element<T>::ClearPnt() {
  PntTopo topo;
  if (CalcPntCount() <= 0) return;
  do {
    PRef<T>& r = PM(topo);
    r.state = -1;
    r.pntId = -1;
  } while (IterElemP(topo));
}

template <class T>
void Element<T>::DirtyOldPnt() {
  PntTopo topo;
  if (CalcPntCount() <= 0) return;
  do {
    PRef<T>& r = PM(topo);
    if (r.pntId >= 0) r.state = 0;
  } while (IterElemP(topo));
}

template <class T>
Element<T>* Element<T>::CloneNewPnt(const Points<T>& store) const {
  Element* c = Clone(store);
  c->ClearPnt();
  return c;
}

template <class T>
Element<T>* Element<T>::CloneDirtyPnt(const Points<T>& store) const {
  Element* c = Clone(store);
  c->DirtyOldPnt();
  return c;
}

template <class T>
bool Element<T>::IsConnected(int elem) const {
  if (!pnts || CalcPntCount() <= 0) return false;
  PntTopo topo;
  do {
    // A new reference has no stored point to have incidences.
    int id = Pnt(topo);
    if (id >= 0 && id < pnts->Count() && pnts->IsPntElemIncid(id, elem)) return true;
  } while (IterElemLpEdgPnt(topo));
  return false;
}

template <class T>
void Element<T>::CalcElemEdgPT(PntTopo& topo, int e) const {
  // Whole loops are subtracted until e falls inside one: with loops of 4 and 3 edges, e = 5
  // becomes 5 - 4 = 1, which is edge 1 of loop 1.
  for (int ih = 0, n = IhCount(); ih < n; ++ih) {
    int c = EdgCount(ih);
    if (e < c) {
      CalcPT(topo, topo.elem, ih, e, 0);
      return;
    }
    e -= c;
  }
}

template <class T>
void Element<T>::CalcEdgPnt(DynamicArray<int>& ids, const EdgTopo& e) const {
  PntTopo topo;
  CalcPT(topo, e.elem, e.ih, e.edg, 0);
  int n = EdgPntTpCount(e);
  if (!ids.ReAllocMem(n)) return;
  // Emptied after the allocation, so ids from an earlier call do not stay in front of the new
  // ones.
  ids.count = 0;
  if (n <= 0) return;
  do {
    ids.Add(Pnt(topo), n);
  } while (IterTpEdgPnt(topo));
}

template <class T>
void Element<T>::DrawWght(BaseViewport<T>& vp, e_Col col) const {
  if (CalcPntCount() <= 0) return;
  PntTopo topo;
  do {
    const PRef<T>& r = PC(topo);
    Vec3<T> p = r.CalcCp();
    vp.DRAW_PNT(p, 1, col);
    vp.DrawWghtRight(p, std::fabs(r.Weight()), col);
  } while (IterElemP(topo));
}

template <>
DynamicArray<Vec2<double>>& Element<double>::Pnt2dBuffM() {
  // One buffer per thread, so concurrent callers never overwrite each other; it dies with its
  // thread, and so does the reference.
  thread_local DynamicArray<Vec2<double>> s_pnt2d;
  return s_pnt2d;
}

template class Element<double>;
template class Element<float>;
