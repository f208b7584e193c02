#pragma once
// Addresses of a point and of an edge inside an element, used by every element walk and by the
// point store's incidence list. Plain records of int32 words, compared word by word.

#include <cstdint>

struct PntTopo {
  int32_t elem = -1;  // element index in its owner, -1 when not given
  int32_t pntI = -1;  // spare in walks (-1 at the start); the point index in an incidence entry
  int32_t ih = 0;     // loop: island or hole, 0 for curves and single-loop faces
  int32_t edg = 0;    // edge; for a curve the segment index
  int32_t pnt = 0;    // point on the edge
  int32_t u = 0;      // grid row and column, grid surfaces only
  int32_t v = 0;

  bool operator==(const PntTopo&) const = default;
};

struct EdgTopo {
  int32_t elem = -1;
  int32_t ih = 0;
  int32_t edg = 0;
  int32_t orient = -1;  // -1: not given, the stored direction

  bool operator==(const EdgTopo&) const = default;
};

static_assert(sizeof(PntTopo) == 28 && sizeof(EdgTopo) == 16, "plain records of int32 words");
