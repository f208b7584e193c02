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
};
