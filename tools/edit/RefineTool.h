#pragma once
// The refine tool: picked curve segments and surface edges become refine zones, each the ring of
// edges that take the same knot changes; in the "add" and "rem" modes presses on a zone's edges
// queue knots to insert or knot indices to remove. The zones flatten into the refine edit's data.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridEdges.h"
#include "nurbs/edits/RefDataCell.h"
#include "tools/framework/EditTool.h"
#include "view/ZoneKinds.h"


class RefineZone : public EdgesZone {
 public:
  static constexpr unsigned long long SKEY = 0x4f227311bca9ca22ull;  // "RefineZone"

  DynamicArray<double> knotT;   // parameters to insert, in the ring's direction
  DynamicArray<int> remKnotI;   // knot indices to remove, in the ring's direction

  explicit RefineZone(EditTool& tool);
  ~RefineZone() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  // A zone takes one pick only: a curve segment, or the ring through a surface edge.
  int AddPick(const GeomPick<double>& pick) override;
  // 0 when the pick is an edge of the ring (the whole zone goes), -1 otherwise.
  int RemPick(const GeomPick<double>& pick) override;
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const override;

  // Queues the pick's parameter unless a knot or a queued one lies within the event's reach.
  bool InsertKnot(const GeomPick<double>& pick);
  // Cancels a queued insertion near the pick, else marks the next unmarked interior knot there.
  bool RemoveKnot(const GeomPick<double>& pick);
  // The pick's edge in the ring, its reading against the ring (a curve pick leaves it) and its
  // parameter in the ring's direction.
  bool CalcPickEtpIOrderKnotT(int& etpI, e_Order& order, double& knotT, const GeomPick<double>& pick) const;
};

class RefineTool : public EditTool {
 public:
  static constexpr unsigned long long SKEY = 0x4ad93e6bb091e868ull;  // "RefineTool"
  enum { TAG_MODE = 1 };

  explicit RefineTool(Nurbs<double>& nurbs);
  ~RefineTool() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  void AllocTags() override;
  void DefaultTags() override;
  // Only a press edits: "Mode" 1 inserts, 2 removes.
  bool EditPickInZone(const GeomPick<double>& pick, int zone, e_MouseEventType type) override;
  // A two-point edge is refused; every accepted pick makes a zone of its own.
  int AddPickToZones(const GeomPick<double>& pick, int step) override;
  f_SnapMask PickMask() const override { return 0x410; }
  bool EditZoneMode() const override;

  int Mode() const;
  // Fills an empty cell from the zones, in zone order.
  void ExportRefData(RefDataCell<double>& out) const;
};
