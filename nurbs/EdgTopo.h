#pragma once
// EdgTopo: an edge of an element named by four integers (element index, a second index, edge
// index, orientation; -1 when not given). Stored and compared as the four integers.

#include <cstdint>

struct EdgTopo {
  int32_t elem = -1;
  int32_t second = -1;
  int32_t edge = -1;
  int32_t orient = -1;

  bool operator==(const EdgTopo& o) const {
    return elem == o.elem && second == o.second && edge == o.edge && orient == o.orient;
  }
};
static_assert(sizeof(EdgTopo) == 16, "EdgTopo is stored as its four integers");
