#pragma once
// The common base of the enumeration cells: one integer choice out of Count() items, reached
// through the same operations whatever the class, so panels and tags handle any of them.
// Abstract: its factory gives null.

#include "cells/Cell.h"

class EnumICell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x4dbae6439c1e6cabull;  // "EnumICell"

  ~EnumICell() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;

  virtual int Int() const = 0;
  virtual int& IntM() = 0;
  virtual const int* IntP() const = 0;
  virtual int* IntMP() = 0;
  virtual int Count() const = 0;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();
};
