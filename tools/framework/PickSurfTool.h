#pragma once
// PickSurfTool: an edit tool that gathers picked surfaces and polygons into zones of connected
// surfaces, merging zones that come to touch; with "PickMode" on it keeps one pick at a time.

#include "cells/CellDecl.h"
#include "tools/framework/EditTool.h"

class PickSurfTool : public EditTool {
 public:
  static constexpr unsigned long long SKEY = 0xcaf2783b2153944dull;  // "PickSurfTool"
  enum { TAG_PICK_MODE = 1 };

  PickSurfTool();
  explicit PickSurfTool(Snap& snap);
  ~PickSurfTool() override;
  KELBO_CELL_KEYS_DECL()
  void AllocTags() override;
  void DefaultTags() override;

  int AddPickToZones(const GeomPick<double>& pick, int step) override;
  f_SnapMask PickMask() const override { return 0x1080; }
};
