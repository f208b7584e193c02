#include "tools/library/LibOpt.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"

KELBO_ENUM_CELL_DEF(ec_LibType)

LibOpt::LibOpt() { AllocTags(); }
LibOpt::~LibOpt() {}
KELBO_CELL_KEYS_DEF(LibOpt, HCell)

void LibOpt::AllocTags() {
  if (tags.count <= TAG_LTYPE) AddTag("LType", new ec_LibType());
  if (tags.count <= TAG_DIR) AddTag("Dir", new PathCell());
  if (tags.count <= TAG_FILE) AddTag("File", new PathCell());
}

void LibOpt::DefaultTags() {}
