#pragma once
// The item type of a numeric panel's parameter: one 32-bit value, no value named. The parameter
// map (ParamMapGenerator.h) keys its records by it; the class is in the class table so that a stored
// cell of its key reads back.

#include "cells/Cell.h"
#include "cells/CellDecl.h"

class ec_ParamMapItemType : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x848d2e4e14b2e58cull;  // "ec_ParamMapItemType"
  int32_t value = -1;

  ec_ParamMapItemType() = default;
  explicit ec_ParamMapItemType(int v) : value(v) {}
  ec_ParamMapItemType(const ec_ParamMapItemType&) = default;
  ec_ParamMapItemType& operator=(const ec_ParamMapItemType&) = default;
  ~ec_ParamMapItemType() override;

  void Copy(const Cell& other) override;
  // 4 raw bytes; the import fails when fewer remain.
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
  KELBO_CELL_KEYS_DECL()
};
