/*
 * Builds item lists from C variable arguments: plain names, or name and value pairs whose values
 * become cells. Names and values are filled in step, so one index serves both, and CloneValue
 * gives the caller a new cell while the list keeps its own.
 */
#include "host/panel/PanStrItems.h"

#include <cstdarg>

#include "cells/ValueCells.h"
#include "foundation/containers/ContFnc.h"

PanStrItems::PanStrItems(int count, ...) {
  if (count <= 0) return;
  if (!names.ReAllocMem(count)) return;
  va_list args;
  va_start(args, count);
  for (int i = 0; i < count; ++i) names.Add(va_arg(args, const char*), count);
  va_end(args);
}

PanStrItems::~PanStrItems() {}
Cell* PanStrItems::CloneValue(int) const { return nullptr; }
unsigned long long PanStrItems::ValueShortKey() const { return 0; }

template <class T, class C>
PanStrValItems<T, C>::PanStrValItems(int n, ...) {
  // Integer division drops an unpaired last argument: n = 5 gives 2 pairs.
  const int pairs = n / 2;
  if (pairs <= 0) return;
  if (!names.ReAllocMem(pairs)) return;
  va_list args;
  va_start(args, n);
  for (int i = 0; i < pairs; ++i) {
    names.Add(va_arg(args, const char*), pairs);
    C* value = new C();
    // Callers must pass exactly a T: with double, a literal 0 would arrive as an int and make this
    // read undefined.
    value->value = va_arg(args, T);
    values.AddOwned(static_cast<Cell*>(value), pairs);
  }
  va_end(args);
}

template <class T, class C>
PanStrValItems<T, C>::~PanStrValItems() {}

template <class T, class C>
Cell* PanStrValItems<T, C>::CloneValue(int i) const {
  if (i < 0 || i >= values.count || !values.items[i]) return nullptr;
  C* c = new C();
  c->Copy(*values.items[i]);
  return c;
}

template <class T, class C>
unsigned long long PanStrValItems<T, C>::ValueShortKey() const {
  return C::SKEY;
}

// The template bodies are visible only here, so each further T and C pair needs its own line.
template class PanStrValItems<double, AngleCell>;
