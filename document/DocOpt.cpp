#include "document/DocOpt.h"

#include "foundation/stream/MemBlock.h"

ec_Suggest::~ec_Suggest() {}
unsigned long long ec_Suggest::BaseCellSKey() const { return EnumICell::SKEY; }
unsigned long long ec_Suggest::CellSKey() const { return SKEY; }
const char* ec_Suggest::CellName() const { return "ec_Suggest"; }
Cell* ec_Suggest::Create() { return new ec_Suggest(-1); }
unsigned long long ec_Suggest::BaseCellSKeyStat() { return EnumICell::SKEY; }
void ec_Suggest::Copy(const Cell& other) { value = static_cast<const ec_Suggest&>(other).value; }
bool ec_Suggest::Import(MemBlockReader& r, double) { return r.ReadNextRaw(&value, 4); }
bool ec_Suggest::Export(MemBlockWriter& w) const { return w.WriteNextRaw(&value, 4); }
int ec_Suggest::Int() const { return value; }
int& ec_Suggest::IntM() { return value; }
const int* ec_Suggest::IntP() const { return &value; }
int* ec_Suggest::IntMP() { return &value; }
int ec_Suggest::Count() const { return COUNT; }
KELBO_OPT_CELL_DEF(DocObjData, HCell)
KELBO_OPT_CELL_DEF(BoolObjOpt, HCell)
