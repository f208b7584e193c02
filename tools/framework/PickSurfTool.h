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

// Offers pick to tool's surface zones in order; the first that takes it merges into the first
// other zone it touches and is deleted. The zone holding the pick, or -1 when none took it.
int OfferPickToSurfZones(EditTool& tool, const GeomPick<double>& pick);
