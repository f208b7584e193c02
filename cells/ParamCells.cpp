#include "cells/ParamCells.h"

#include <cmath>
#include <limits>

#include "foundation/stream/MemBlock.h"

template <class T>
ParamCell<T>::ParamCell() {
  IniRatio(T(100));
}

template <class T>
ParamCell<T>::ParamCell(T v, T min, T max) {
  IniRatio(v, min, max);
}

template <class T>
ParamCell<T>::ParamCell(const T& v) {
  IniFixed(v);
}

template <class T>
ParamCell<T>::ParamCell(const ParamCell& other) : Base(other) {
  Copy(other);
}

template <class T>
ParamCell<T>::~ParamCell() {}

template <class T>
void ParamCell<T>::Clamp() {
  // A list emptied by stored data has no bounds to hold to.
  if (list.count < 1) return;
  const T first = list.items[0];
  const T last = list.items[list.count - 1];
  T* fields[] = {&this->value, &initial};
  for (T* f : fields) {
    if (*f > last) *f = last;
    if (*f < first) *f = first;
  }
}

template <class T>
void ParamCell<T>::IniRatio(T v) {
  IniRatio(v, T(0), std::numeric_limits<T>::max());
}

template <class T>
void ParamCell<T>::IniRatio(T v, T min, T max) {
  this->value = initial = v;
  list.Reset();
  list.Add(min, 2);
  list.Add(max, 2);
  mode = PARAM_RATIO;
  step = 0;
  Clamp();
}

template <class T>
void ParamCell<T>::IniFixed(T v) {
  this->value = initial = v;
  list.Reset();
  list.Add(v, 2);
  list.Add(v, 2);
  mode = PARAM_FIXED;
  step = 0;
  Clamp();
}

template <class T>
void ParamCell<T>::SetParam(T v) {
  if (mode == PARAM_LIST && list.count > 0) {
    T best = std::abs(v - list.items[0]);
    this->value = list.items[0];
    for (int j = 1; j < list.count; ++j) {
      T d = std::abs(v - list.items[j]);
      if (best > d) {
        this->value = list.items[j];
        best = d;
      } else if (d > best) {
        break;
      }
    }
    return;
  }
  const double s = double(step);
  // A step that is not positive and finite has no multiples: the mode falls back to ratio.
  if (mode == PARAM_STEP && s > 0 && std::isfinite(s)) {
    double c = double(v) + s / 2;
    if (c < 0) c -= s;
    // The multiple keeps its sign: -3.2 with step 1 is -3, not 3. Truncated as a double, since a
    // quotient past 2^63 has no 64-bit integer, and held to the range of T before converting.
    double r = s * std::trunc(c / s);
    if (r > double(std::numeric_limits<T>::max())) r = double(std::numeric_limits<T>::max());
    if (r < double(std::numeric_limits<T>::lowest())) r = double(std::numeric_limits<T>::lowest());
    this->value = T(r);
  } else {
    this->value = v;
  }
  // Unlike the initialisers, the clamp of a wanted value leaves the initial weight alone.
  if (list.count < 1) return;
  const T first = list.items[0];
  const T last = list.items[list.count - 1];
  if (this->value > last) this->value = last;
  if (this->value < first) this->value = first;
}

template <class T>
void ParamCell<T>::Copy(const ParamCell& other) {
  if (&other == this) return;
  initial = other.initial;
  mode = other.mode;
  step = other.step;
  list.Reset();
  for (int i = 0; i < other.list.count; ++i) list.Add(other.list.items[i], 2);
  this->value = other.value;
}

template <class T>
bool ParamCell<T>::Export(MemBlockWriter& w) const {
  // Every field's write counts: a stream that refused one is not a stored parameter.
  bool ok = w.WriteNextRaw(&initial, sizeof(T));
  ok &= w.WriteNextRaw(&mode, 4);
  ok &= w.WriteNextRaw(&step, sizeof(T));
  ok &= list.Export(w);
  ok &= w.WriteNextRaw(&this->value, sizeof(T));
  return ok;
}

template <class T>
bool ParamCell<T>::Import(MemBlockReader& r, double version) {
  return r.ReadNextRaw(&initial, sizeof(T)) && r.ReadNextRaw(&mode, 4) && r.ReadNextRaw(&step, sizeof(T)) &&
         list.Import(r, version) && r.ReadNextRaw(&this->value, sizeof(T));
}

template class ParamCell<double>;
template class ParamCell<float>;
template class ParamCell<int>;

DblParamCell::~DblParamCell() {}
KELBO_CELL_KEYS_DEF(DblParamCell, DblCell)
FltParamCell::~FltParamCell() {}
KELBO_CELL_KEYS_DEF(FltParamCell, FloatCell)
IntParamCell::~IntParamCell() {}
KELBO_CELL_KEYS_DEF(IntParamCell, IntCell)

