#pragma once
// The point tool: one point the user places with a press and drags. The first press makes the
// point's handle at the snapped position; while that handle is active, later presses move it.
// It has no work plane: its frame is the ground system.

#include "cells/CellDecl.h"
#include "foundation/containers/SObject.h"
#include "tools/framework/BTool.h"

class PointTool : public BTool {
 public:
  static constexpr unsigned long long SKEY = 0xf965b4d86c71ffc9ull;  // "PointTool"

  SObject<Hnd> point;  // the point's handle; empty until the first press

  PointTool();
  ~PointTool() override;
  KELBO_CELL_KEYS_DECL()

  // Deletes the point's handle, then the base reset.
  void Reset() override;
  // The ground system; false.
  bool CalcToolCSys(CSys<double>& out) override;
  bool IsPhased() const override { return point.object != nullptr; }
  int MouseHover(BEvent& e) override { return 1; }
  // 8 when the active handle moved to the snapped position, 7 when a new point was made.
  int MouseDown(BEvent& e, Scene& scene) override;
  int MouseUp(BEvent& e, Scene& scene) override { return 10; }
  // A held button's code; else the active handle follows the snapped mouse and 0.
  int MouseMove(BEvent& e, Scene& scene) override;
};
