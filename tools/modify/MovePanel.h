#pragma once
// The numeric panel values that the move server and the vector copy server share: the offset,
// the distance, the start and end points, the copy count and mode and the distance display,
// under the same control ids in both panels.

#include "tools/framework/PanelRows.h"

class VectorTool;

namespace move_panel {

enum : unsigned long {
  ID_OFFSET = 0x8000,
  ID_START = 0x8001,
  ID_END = 0x8002,
  ID_DIST = 0x8003,
  ID_CLONED = 0x8004,  // the move's own
  ID_CLONE_COUNT = 0x8005,
  ID_CLONE_MODE = 0x8006,
  ID_SHOW_DIST = 0x8007,
};

// The mode's item list and the dividers, as both panels show them.
PanelHints Hints();

// The value shown for id; null for an id not shared, and for the count and mode unless cloning.
void* Get(VectorTool& tool, unsigned long id, bool cloning);
// Stores the value for id, marking its tag dirty; false for an id not shared.
bool Set(VectorTool& tool, unsigned long id, const void* value);

}  // namespace move_panel
