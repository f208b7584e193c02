#pragma once
// QuadSurfTool: picks quads or Bezier and NURBS grid surfaces into one quad zone, which keeps
// them as a rectangular grid. With the auto mask on, the first pick decides for the tool's life
// whether quads or grid surfaces are picked.

#include "tools/framework/EditTool.h"

class QuadZone;

class QuadSurfTool : public EditTool {
 public:
  static constexpr unsigned long long SKEY = 0x6372d18e806bb549ull;  // "QuadSurfTool"
  static constexpr f_SnapMask MASK_ANY = 0x2100, MASK_QUADS = 0x2000, MASK_SURFS = 0x100;

  bool autoMask = false;
  f_SnapMask mask = MASK_ANY;

  explicit QuadSurfTool(Nurbs<double>& nurbs);
  ~QuadSurfTool() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  // 0 when the zone takes the pick, -1 otherwise.
  int AddPickToZones(const GeomPick<double>& pick, int step) override;
  f_SnapMask PickMask() const override { return mask; }
  // The zone when the tool holds exactly one; else null.
  const QuadZone* OnlyZone() const;
};
