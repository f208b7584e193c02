#pragma once
// Steps the NURBS edits share: emptying a result before a rerun, appending result elements,
// taking the UV-map names over, and readying a source that came without its incidence list.

#include "cells/VaultObj.h"
#include "foundation/containers/Container.h"
#include "geometry/Remap.h"
#include "geometry/surfaces/Element.h"
#include "nurbs/Nurbs.h"

// Appends an element to the object (owned from now on); returns its index.
template <class T>
int AddElemFnc(Nurbs<T>& n, Element<T>* e, int step) {
  n.elems.AddOwned(e, step < 1 ? 1 : step);
  return n.elems.count - 1;
}

// Points, elements and names go; the object is an empty result again.
template <class T>
void ResetResultFnc(Nurbs<T>& n) {
  n.elems.Reset();
  n.pnts.pnts.Reset();
  n.pnts.topos.Reset();
  n.pnts.uvs.Reset();
  n.uvNames.Reset();
  n.matNames.Reset();
}

// The UV-map names of source, text by text, replace the object's.
template <class T>
void CopyUvNamesFnc(Nurbs<T>& n, const Nurbs<T>* source) {
  n.uvNames.Reset();
  if (!source) return;
  for (int k = 0; k < source->uvNames.count; ++k) {
    const DynamicString<char>* s = source->uvNames.items[k];
    n.uvNames.AddOwned(s ? new DynamicString<char>(*s) : nullptr, source->uvNames.count);
  }
}

// Copies and streams carry no incidence list: a source with elements but none gets it, so an
// edit replayed from cells finds the same shared points a tool's edit finds. The list is derived
// from the elements alone, so building it leaves the object's content as it was.
template <class T>
bool IsPntTopoMissingFnc(const Nurbs<T>& n) {
  if (n.pnts.topos.count > 0) return false;
  for (int i = 0; i < n.elems.count; ++i)
    if (n.elems.items[i] && n.elems.items[i]->Count() > 0) return true;
  return false;
}

template <class T>
void AllocPntTopoIfMissingFnc(const Nurbs<T>* n) {
  if (n && IsPntTopoMissingFnc(*n)) const_cast<Nurbs<T>*>(n)->AllocPntTopo();
}

// The result's point store built from the source's for the elements cloned into it (each
// element's own index naming its source element), merge groups becoming one point; with iso,
// every element then rebuilds its iso lines and, after all of them, its edges. The UV-map names
// follow.
template <class T>
void RemapResultFnc(Nurbs<T>& n, const Nurbs<T>& source, const MergePnts<T>* merge, bool iso) {
  Remap<T> rm(n.pnts, source.pnts);
  rm.merge = merge;
  rm.AllocRemapFast(n.elems, source.elems, source.uvNames.count);
  if (iso) {
    for (int i = 0; i < n.elems.count; ++i) n.elems.items[i]->AllocIso(1);
    for (int i = 0; i < n.elems.count; ++i) n.elems.items[i]->AllocEdg();
  }
  CopyUvNamesFnc(n, &source);
}

// A recorded case of an edit: clones of its options (none when absent), its data cell (taken
// over), its source (none when absent) and its result as a plain object.
template <class T>
VaultObj* VaultEditFnc(const Nurbs<T>& result, const Nurbs<T>* source, double value, unsigned long long key,
                       const Cell* options, Cell* data) {
  return new VaultObj(value, key, options ? options->Clone() : nullptr, data,
                      source ? new Nurbs<T>(*source) : nullptr, new Nurbs<T>(result));
}
