#pragma once
// The quad surface tool's pick zone: quads and grid surfaces of a NURBS object that together
// form a rectangular patch, kept as a grid of cells (QuadPick). A pick is taken only when the
// rectangle spanned by the grid and the picked element is completely covered by elements
// connected side by side; the grid then grows to that rectangle. The zone answers Zone's keys.

#include "foundation/containers/DynamicGrid.h"
#include "geometry/pick/QuadPick.h"
#include "view/Zone.h"

template <class T>
class Element;

class QuadZone : public Zone {
 public:
  using QCell = QuadPick<double, Element<double>>;

  DynamicGrid<QCell> grid;  // rows u - u min, columns v - v min

  QuadZone(EditTool& tool, const GeomPick<double>& pick);
  ~QuadZone() override;

  // 0 when taken, -1 for a pick that is no quad or grid surface, not connected, or leaves a hole.
  int AddPick(const GeomPick<double>& pick) override;
  // 0 (the zone goes) for a pick of any cell, -1 otherwise.
  int RemPick(const GeomPick<double>& pick) override;
  void ReversePicks() override {}
  int CalcPickUsed(const GeomPick<double>& pick) const override;
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const override;

  // The first cell's down edge: edge 0, or in a perspective view the edge that lies lowest on
  // the screen (the smaller of the larger viewport y of its end control points).
  EdgTopo CalcPickSurfDownEdgETP(const GeomPick<double>& pick) const;

 private:
  bool IsHeld(int elem) const;
};
