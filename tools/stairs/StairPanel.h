#pragma once
// What the numeric panels of the stair servers share: the controls over the options' "Steps",
// "Stairs" and "Railing" and a few values of the options tree and record, read and written the
// same way on every stair panel, and the close of a handled set.

#include <cstdint>

#include "hostsdk/xpanel.h"

class BTool;
class LwToolData;
class Tag;

enum : unsigned long {
  STAIR_ID_SKETCH_COLOR = 0x8400,
  STAIR_ID_SURFACE = 0x8402,
  STAIR_ID_GEOMETRY = 0x8404,
  STAIR_ID_SIDES_PER_SEG = 0x8405,
  STAIR_ID_TYPE = 0x8001,
  STAIR_ID_REDUCE = 0x8002,
  STAIR_ID_PLATFORMS = 0x8004,
  STAIR_ID_STEP_DEPTH = 0x8008,
  STAIR_ID_STEP_SNAP = 0x8009,
  STAIR_ID_STEP_HEIGHT = 0x8010,
  STAIR_ID_THICKNESS = 0x8011,
  STAIR_ID_STEP_OFFSET = 0x8012,
  STAIR_ID_RAIL = 0x8013,
  STAIR_ID_RAIL_PRESET = 0x8014,
  STAIR_ID_HIGH = 0x8015,
  STAIR_ID_LOW = 0x8016,
  STAIR_ID_RAIL_OFFSET = 0x8017,
  STAIR_ID_BEAM = 0x8018,
  STAIR_ID_BEAM_COUNT = 0x8019,
  STAIR_ID_BEAM_OFFSET = 0x8020,
};

// "Sides per Seg" is kept within these.
constexpr int STAIR_MIN_SIDES = 2;
constexpr int STAIR_MAX_SIDES = 1024;

// The item lists of the shared choices, null-ended.
extern const char* const kStairTypeItems[];
extern const char* const kStairRailItems[];
extern const char* const kStairBeamItems[];
extern const char* const kStairGeometryItems[];
extern const char* const kStairDepthTypeItems[];

// The value a shared control shows, or null while it does not apply; handled false for any
// other id.
void* StairPanelGet(unsigned long id, bool& handled);
// The change of a shared control (choices folded into their range, distances that may not be
// negative corrected); false for any other id, which changes nothing.
bool StairPanelSet(unsigned long id, const void* value);

// Ids are local to a panel: the shared controls answer only where the panel's rows (ended by a
// zero id) show them.
bool StairPanelHasRow(const st_XPControl* rows, unsigned long id);

// What every handled set of a stair panel leaves: the options saved, the tool refreshed, the
// panel's view refreshed, test 1 and redraw 1; answers HS_XPRC_DRAW.
int StairPanelAfterSet(LwToolData& record, BTool* tool, LWXPanelID panel);

// The tag's boolean, integer or distance stored, marked changed first when mark; nothing when
// the tag holds no such value.
void StairStoreBool(Tag* t, bool v, bool mark);
void StairStoreInt(Tag* t, int v, bool mark);
void StairStoreDbl(Tag* t, double v, bool mark);
// The boolean of a tag copied into an integer the panel can show; null without a boolean.
int* StairBoolAsInt(Tag* t, int& out);

// Tag i of the options' "Steps", "Stairs", "Railing"; null without.
Tag* StairStepsTag(int i);
Tag* StairStairsTag(int i);
Tag* StairRailingTag(int i);
// The first tag of the global options' ground viewport choice ("PortAxis"); null without.
Tag* StairGroundAxisTag();
// The value every railing preset popup shows: -1, never changed.
int* StairRailingPopupChoice();
