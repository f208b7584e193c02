#pragma once
// ShpInst: one placement of a library shape in the model: the frame its unit box is mapped by
// and the box it covers in world coordinates. A plain copyable value.

#include "math/BBox.h"
#include "math/CSys.h"

class ShpInst {
 public:
  CSys<double> cs;   // the instance frame in world coordinates
  BBox<double> box;  // the placed shape's bounds in world coordinates; invalid until computed

  ShpInst() = default;
  ShpInst(const ShpInst&) = default;
  ShpInst& operator=(const ShpInst&) = default;
  ShpInst* Clone() const { return new ShpInst(*this); }

  // Treats the instance as given in frame coordinates and moves it to world: the frame applied to
  // cs, the box the bounds of its eight corners mapped.
  void TransfCStoWorld(CSys<double> const& frame) {
    frame.CalcCSysCsToWorld(cs, CSys<double>(cs));
    if (!box.valid) return;
    Vec3<double> c[8];
    for (int k = 0; k < 8; ++k)
      frame.CalcPntCsToWorld(c[k], (k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
                             (k & 4) ? box.max.z : box.min.z);
    box.Set(c, 8);
  }
};
