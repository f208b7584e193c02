#pragma once
// A recorded test case of one NURBS edit run: the edit's class key and tolerance, its options and
// selection cells, the object it was applied to and the object it produced. The case owns its
// cells; its stream is the fixed 36-byte head, the parts travel in files of their own.

#include <cstdint>

#include "cells/Cell.h"
#include "cells/CellDecl.h"
#include "foundation/containers/SObject.h"
#include "foundation/text/Path.h"

class VaultObj : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x7b8cb35be497cedcull;  // "VaultObj"

  int32_t noCompare = 0;  // non-zero: a test runs the edit but compares nothing
  double tolerance = 0;   // the comparison tolerance, also handed to the edit
  unsigned long long toolKey = 0;
  unsigned long long optKey = 0;  // 0 when the case has no options
  unsigned long long selKey = 0;  // 0 when the case has no selection
  Path<char> path;                // the case folder; empty until loaded
  SObject<Cell> opt;
  SObject<Cell> sel;
  SObject<Cell> sceneIn;
  SObject<Cell> sceneOut;
  SObject<Cell> testTool;  // the edit made by the last test

  VaultObj() = default;
  // Takes the four cells over; any may be null.
  VaultObj(double tolerance, unsigned long long toolKey, Cell* opt, Cell* sel, Cell* sceneIn, Cell* sceneOut);
  VaultObj(const VaultObj&) = delete;
  VaultObj& operator=(const VaultObj&) = delete;
  ~VaultObj() override;

  // noCompare, tolerance, toolKey, optKey, selKey as raw little-endian bytes: 36 in all.
  bool Export(MemBlockWriter& writer) const override;
  // The same fields; false when the data ends early. The version is not looked at.
  bool Import(MemBlockReader& reader, double version) override;
  KELBO_CELL_KEYS_DECL()
};
