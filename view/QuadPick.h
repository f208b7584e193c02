#pragma once
// One cell of a quad grid pick: the picked element with its reference ("down") edge, its grid
// coordinates and, side by side anticlockwise from the reference edge, the edge of the neighbour
// across each side (element -1 for none).

#include "geometry/surfaces/PntTopo.h"
#include "math/Vec.h"

template <class T, class E>
class QuadPick {
 public:
  EdgTopo refEdg;
  Vec2<int> uv;
  EdgTopo incid[4];

  virtual ~QuadPick() = default;
};
