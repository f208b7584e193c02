/*
 * Builds the tags of a handle's value type from one row table and overwrites them together,
 * marking each written tag dirty.
 */
#include "tools/framework/ValType.h"

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "foundation/stream/MemBlock.h"

KELBO_ENUM_CELL_DEF(ec_ValAdjust)
KELBO_ENUM_CELL_DEF(ec_ValRange)

namespace {
// Keep the rows in the order of TAG_TYPE, TAG_ADJUST and TAG_RANGE, because SetDirt and
// DefaultTags address them by index.
const s_TagRow kValTypeRows[] = {
    {"Type", ROW_ENUM, &ec_ValType::Create, -1, false},
    {"Adjust", ROW_ENUM, &ec_ValAdjust::Create, -1, false},
    {"Range", ROW_ENUM, &ec_ValRange::Create, 0, false},
};
}  // namespace

ValType::ValType() { AllocTags(); }
ValType::~ValType() {}
KELBO_CELL_KEYS_DEF(ValType, HCell)

void ValType::AllocTags() { AllocTagRows(*this, kValTypeRows, 3); }
void ValType::DefaultTags() { DefaultTagRow(*this, kValTypeRows, TAG_RANGE); }

void ValType::SetDirt(int type, int adjust, int range) {
  const int v[3] = {type, adjust, range};
  for (int i = 0; i < 3; ++i)
    if (Tag* t = TagAt(i))
      if (int* p = t->IntDirt()) *p = v[i];
}
