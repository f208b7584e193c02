/*
 * Implements the cell interface for a single integer, so that it can be created, copied, and
 * stored as raw bytes.
 */
#include "host/panel/ParamMapItemType.h"

#include "foundation/stream/MemBlock.h"

ec_ParamMapItemType::~ec_ParamMapItemType() {}
unsigned long long ec_ParamMapItemType::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long ec_ParamMapItemType::CellSKey() const { return SKEY; }
const char* ec_ParamMapItemType::CellName() const { return "ec_ParamMapItemType"; }
Cell* ec_ParamMapItemType::Create() { return new ec_ParamMapItemType(-1); }
unsigned long long ec_ParamMapItemType::BaseCellSKeyStat() { return Cell::SKEY; }
// The cast is unchecked, so other must be an ec_ParamMapItemType.
void ec_ParamMapItemType::Copy(const Cell& other) { value = static_cast<const ec_ParamMapItemType&>(other).value; }
// The layout is the same for every version, so that argument is ignored.
bool ec_ParamMapItemType::Import(MemBlockReader& r, double) { return r.ReadNextRaw(&value, 4); }
bool ec_ParamMapItemType::Export(MemBlockWriter& w) const { return w.WriteNextRaw(&value, 4); }
