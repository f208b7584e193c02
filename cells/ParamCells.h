#pragma once
// Parameter cells: number cells that also carry how the number may vary: an initial value (the
// weight of a box in a shared row), a mode (0 fixed, 1 ratio, 2 step, 3 list), a step and a list
// of bounds or allowed values. Copies, messages and equality concern the current value only, so
// a tree copy keeps the destination's mode and bounds.

#include <cstdint>
#include <type_traits>

#include "cells/CellDecl.h"
#include "cells/ValueCells.h"
#include "foundation/containers/DynamicArray.h"

enum e_ParamMode : int32_t { PARAM_FIXED = 0, PARAM_RATIO = 1, PARAM_STEP = 2, PARAM_LIST = 3 };

template <class T>
using ParamBaseCell =
    std::conditional_t<std::is_same_v<T, double>, DblCell, std::conditional_t<std::is_same_v<T, float>, FloatCell, IntCell>>;

template <class T>
class ParamCell : public ParamBaseCell<T> {
 public:
  using Base = ParamBaseCell<T>;
  using Base::Copy;

  T initial = 0;
  int32_t mode = -1;
  T step = 0;
  DynamicArray<T> list;  // modes 0..2: lower and upper bound; mode 3: allowed values ascending

  ParamCell();
  ParamCell(T v, T min, T max);
  // A fixed value (the float form's one-value constructor).
  explicit ParamCell(const T& v);
  ParamCell(const ParamCell& other);
  ~ParamCell() override;

  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;

  // Ratio mode over [0, the largest finite T].
  void IniRatio(T v);
  void IniRatio(T v, T min, T max);
  void IniFixed(T v);
  // Takes v as the mode allows: the nearest list entry (the earlier of two equally near), the
  // nearest multiple of the step, or v itself, then held to the bounds.
  void SetParam(T v);
  // Every field, not only the value.
  void Copy(const ParamCell& other);

 private:
  void Clamp();
};

extern template class ParamCell<double>;
extern template class ParamCell<float>;
extern template class ParamCell<int>;

class DblParamCell : public ParamCell<double> {
 public:
  static constexpr unsigned long long SKEY = 0x66f06d7bdd763f04ull;  // "DblParamCell"
  using ParamCell<double>::ParamCell;
  ~DblParamCell() override;
  KELBO_CELL_KEYS_DECL()
};

class FltParamCell : public ParamCell<float> {
 public:
  static constexpr unsigned long long SKEY = 0xd5546a54be137ce8ull;  // "FltParamCell"
  using ParamCell<float>::ParamCell;
  ~FltParamCell() override;
  KELBO_CELL_KEYS_DECL()
};

class IntParamCell : public ParamCell<int> {
 public:
  static constexpr unsigned long long SKEY = 0xe09e05f504e65fb8ull;  // "IntParamCell"
  using ParamCell<int>::ParamCell;
  ~IntParamCell() override;
  KELBO_CELL_KEYS_DECL()
};

