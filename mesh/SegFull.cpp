/*
 * Holds the enum cell's definition, its two value names and label.
 */
#include "mesh/SegFull.h"

#include "foundation/stream/MemBlock.h"

KELBO_ENUM_CELL_DEF(ec_SegFull)

const char* const ec_SegFull_Names[2] = {"Segment", "Full"};
const char* const ec_SegFull_Label = "Clone Mode";
