#pragma once
// RoundTool: the round server's pick tool. Picks become round zones: two open curve ends (a
// fillet, chamfer or blend between them, the first end waiting in a segment zone), a corner of
// a curve, or an edge two surfaces share; corners and edges flatter than "AngleThresh" of its
// options make none.

#include "cells/CellDecl.h"
#include "foundation/containers/SMaster.h"
#include "mesh/offset/HndParam.h"
#include "tools/framework/EditTool.h"

class ec_RoundMode;
class RoundObjOpt;

class RoundTool : public EditTool {
 public:
  static constexpr unsigned long long SKEY = 0x81031d879b668172ull;  // "RoundTool"
  enum { TAG_DATA = 1, TAG_ROUND_VAL_TYPE = 2, TAG_RAY_VAL_TYPE = 3 };

  SSlave<Cell> pendingSeg;  // the first end of a two-curve fillet; empty otherwise

  RoundTool();
  ~RoundTool() override;
  KELBO_CELL_KEYS_DECL()
  void AllocTags() override;
  void DefaultTags() override;

  int AddPickToZones(const GeomPick<double>& pick, int step) override;
  f_SnapMask PickMask() const override { return 0x430; }

  // Drops corner and edge zones flatter than "AngleThresh"; the last zone takes each hole.
  void ReduceAngleThresh();
  // One parameter per edge zone (its first pick and radius); false, params untouched, without.
  bool ExportFillet(Container<HndParam>& params, double tol) const;

  // "Data" and its "Mode"; null while the tag holds no options cell.
  RoundObjOpt* Data() const;
  const ec_RoundMode* Mode() const;
  double AngleThresh() const;
};
