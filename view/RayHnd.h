#pragma once
// A handle that slides along a ray out of a picked edge and edits a length: its position is
// always the ray's origin + direction x value (the direction used as built, not normalised).

#include "math/BRay.h"
#include "view/Hnd.h"

class GObj;

class RayHnd : public Hnd {
 public:
  BRay<double> ray;  // zero for a pick that is neither a curve end nor an edge

  // The ray out of the picked curve end (the start's tangent reversed; the end wins when both
  // hold), surface edge (from its middle) or polygon edge (from its middle), each pointing out.
  RayHnd(const GeomPick<double>& pick, const GObj& obj, Tag& value, Tag& type);
  ~RayHnd() override;

  bool IsCsHnd() const override { return false; }
  bool IsRayHnd() const override { return true; }
  // Drawn whenever enabled: the invisible flag is not consulted.
  bool Draw(Viewport& vp) override;
  // The value becomes the ray parameter nearest to the mouse ray; a mouse ray parallel to the
  // ray keeps it.
  void MoveHnd(const BEvent& ev) override;
  void AdjustValue(const BEvent& ev) override;

 private:
  double Value() const;
};
