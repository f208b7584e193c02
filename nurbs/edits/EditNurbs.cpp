/*
 * Turns a list of source edges into the tables an edge edit works from: the elements to replace,
 * the state of each of their edges, and the incidences along picked surface edges. The edges are
 * given or collected by element kind, and Alloc then fills all three tables. Source and edge list
 * must be in place before it, because the tables are sized and indexed by the source.
 * AddElemOutEtp later renames picked edges to a result element.
 */
#include "nurbs/edits/EditNurbs.h"

#include <algorithm>

#include "cells/ListCells.h"

// ---- EditNurbs ----

template <class T>
EditNurbs<T>::~EditNurbs() = default;

template <class T>
const char* EditNurbs<T>::CellName() const {
  return sizeof(T) == sizeof(double) ? "EDITNURBD" : "EDITNURBF";
}

template <class T>
Cell* EditNurbs<T>::Create() {
  return new EditNurbs<T>();
}

template <class T>
SSlave<Cell> EditNurbs<T>::Processing(const Cell& message) {
  if (message.CellSKey() == Nurbs<T>::SKEY) src = static_cast<const Nurbs<T>*>(&message);
  return SSlave<Cell>();
}

// Several edges may name one curve, so the numbers are sorted before unique, which drops only
// adjacent repeats: edges on curves 4, 2, 4 leave 2, 4.
template <class T>
void EditNurbs<T>::AddEditCurI(const DynamicArray<EdgTopo>& edges) {
  if (!src) return;
  for (int k = 0; k < edges.count; ++k) {
    const int i = edges.items[k].elem;
    if (i < 0 || i >= src->elems.count || !src->elems.items[i]) continue;
    if (src->elems.items[i]->Flag() & kElemMaskCurves) replaced.Add(i, edges.count);
  }
  std::sort(replaced.items, replaced.items + replaced.count);
  replaced.count = int(std::unique(replaced.items, replaced.items + replaced.count) - replaced.items);
}

// ---- EtpNurbs ----

namespace {

// Edges over all loops of e, which is also the length of its edge-state list; loop 0 comes first
// there.
template <class T>
int ElemEdges(const Element<T>& e) {
  int n = 0;
  for (int ih = 0; ih < e.IhCount(); ++ih) n += e.EdgCount(ih);
  return n;
}

}  // namespace

// The qualified call runs this class's Alloc only, as the derived part does not exist yet; a
// derived edit has to run its own step from its own constructor.
template <class T>
EtpNurbs<T>::EtpNurbs(const Nurbs<T>& source, f_ElemType kinds) : EditNurbs<T>(&source) {
  EtpNurbs_CalcAllEtpFnc(etps, source, kinds);
  if (etps.count > 0) EtpNurbs<T>::Alloc();
}

template <class T>
EtpNurbs<T>::EtpNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges) : EditNurbs<T>(&source) {
  etps = edges;
  if (etps.count > 0) EtpNurbs<T>::Alloc();
}

template <class T>
EtpNurbs<T>::~EtpNurbs() = default;

template <class T>
const char* EtpNurbs<T>::CellName() const {
  return sizeof(T) == sizeof(double) ? "ETPNURBD" : "ETPNURBF";
}

template <class T>
Cell* EtpNurbs<T>::Create() {
  return new EtpNurbs<T>();
}

// A new edge list or source does not touch the tables made from the old one, so Alloc has to
// follow.
template <class T>
SSlave<Cell> EtpNurbs<T>::Processing(const Cell& message) {
  if (message.CellSKey() == EtpsCell::SKEY)
    etps = static_cast<const EtpsCell&>(message).value;
  else
    EditNurbs<T>::Processing(message);
  return SSlave<Cell>();
}

template <class T>
void EtpNurbs<T>::EtpNurbs_CalcAllEtpFnc(DynamicArray<EdgTopo>& edges, const Nurbs<T>& source, f_ElemType kinds) {
  // One bit from each mask is enough to take every element: kinds 1 | 4 lets all flags through.
  const bool all = (kinds & kElemMaskCurves) && (kinds & kElemMaskSurfaces);
  auto taken = [&](const Element<T>& e) { return all || (e.Flag() & kinds); };
  int n = 0;
  for (int i = 0; i < source.elems.count; ++i) {
    const Element<T>* e = source.elems.items[i];
    if (e && taken(*e)) n += ElemEdges(*e);
  }
  if (!edges.ReAllocMem(edges.count + n)) return;
  for (int i = 0; i < source.elems.count; ++i) {
    const Element<T>* e = source.elems.items[i];
    // The loop below adds an edge before it steps, so an element without edges has to be skipped
    // here.
    if (!e || !taken(*e) || ElemEdges(*e) <= 0) continue;
    EdgTopo a{i, 0, 0, -1};
    do {
      edges.Add(a, n > 0 ? n : 1);
    } while (e->IterElemEdg(a));
  }
}

template <class T>
void EtpNurbs<T>::IniAllEtp() {
  etps.Reset();
  if (this->src) EtpNurbs_CalcAllEtpFnc(etps, *this->src, ~f_ElemType(0));
}

template <class T>
void EtpNurbs<T>::Reset() {
  usedTopo.Reset();
  elemEtpI.Reset();
  this->replaced.Reset();
}

// A list already there means the element is in replaced too, so reaching it again from another
// edge neither repeats its number nor clears states set earlier.
template <class T>
void EtpNurbs<T>::AllocElemEdgEtpI(int elem) {
  const Nurbs<T>* s = this->src;
  if (!s || elem < 0 || elem >= s->elems.count || elem >= elemEtpI.count || !s->elems.items[elem]) return;
  if (elemEtpI.items[elem]) return;
  this->replaced.Add(elem, s->elems.count);
  auto* list = new DynamicArray<EtpI>();
  const int n = ElemEdges(*s->elems.items[elem]);
  if (!list->ReAllocMem(n)) return;
  for (int k = 0; k < n; ++k) list->Add(EtpI(), n);
  elemEtpI.items[elem] = list;
}

template <class T>
void EtpNurbs<T>::Alloc() {
  const Nurbs<T>* s = this->src;
  Reset();
  if (!s || etps.count == 0) return;
  if (!usedTopo.ReAllocMem(s->pnts.topos.count)) return;
  for (int k = 0; k < s->pnts.topos.count; ++k) usedTopo.Add(false, s->pnts.topos.count);
  if (!elemEtpI.ReAllocMem(s->elems.count)) return;
  for (int k = 0; k < s->elems.count; ++k)
    elemEtpI.AddOwned(static_cast<DynamicArray<EtpI>*>(nullptr), s->elems.count);

  for (int a = 0; a < etps.count; ++a) {
    const EdgTopo& ed = etps.items[a];
    if (ed.elem < 0 || ed.elem >= s->elems.count || !s->elems.items[ed.elem]) continue;
    const Element<T>& e = *s->elems.items[ed.elem];
    if (e.Count() <= 0 || ed.ih < 0 || ed.ih >= e.IhCount() || ed.edg < 0 || ed.edg >= e.EdgCount(ed.ih)) continue;
    AllocElemEdgEtpI(ed.elem);
    // Flat position of the edge within its element: with loops of 4 and 3 edges, edge 2 of loop 1
    // is at 4 + 2 = 6.
    int pos = ed.edg;
    for (int ih = 0; ih < ed.ih; ++ih) pos += e.EdgCount(ih);
    DynamicArray<EtpI>& states = *elemEtpI.items[ed.elem];
    if (pos < states.count) states.items[pos] = EtpI{a, 1};
    if (!(e.Flag() & kElemMaskSurfaces)) continue;

    // Along a picked surface edge: flag its own incidences, touch every element at its points.
    PntTopo t;
    e.CalcPT(t, ed.elem, ed.ih, ed.edg, 0);
    const int n = e.EdgPntCount(ed);
    for (int k = 0; k < n; ++k) {
      const int p = e.Pnt(t);
      if (p >= 0 && p < s->pnts.pnts.count) {
        const int f = s->pnts.FindPntPtTopoI(p, t);
        if (f >= 0 && f < usedTopo.count) usedTopo.items[f] = true;
        // Neighbours get a list of untouched states and a place in replaced, since a point they
        // share may be split.
        const Interval1D& in = s->pnts.pnts.items[p].topoIntr;
        for (int j = 0; j < in.count; ++j) AllocElemEdgEtpI(s->pnts.topos.items[in.start + j].elem);
      }
      if (!e.IterEdgPnt(t)) break;
    }
  }
}

// Loop and edge numbers pass unchanged, so newElem must have the same loops and edges as elem.
// Untouched and removed edges are left out.
template <class T>
void EtpNurbs<T>::AddElemOutEtp(int newElem, int elem, int step) {
  if (elem < 0 || elem >= elemEtpI.count || !elemEtpI.items[elem]) return;
  const DynamicArray<EtpI>& states = *elemEtpI.items[elem];
  for (int k = 0; k < states.count; ++k) {
    const EtpI& s = states.items[k];
    if (s.state != 1 || s.etpI < 0 || s.etpI >= etps.count) continue;
    const EdgTopo& a = etps.items[s.etpI];
    outEtps.Add(EdgTopo{newElem, a.ih, a.edg, -1}, step);
  }
}

template class EditNurbs<double>;
template class EditNurbs<float>;
template class EtpNurbs<double>;
template class EtpNurbs<float>;
