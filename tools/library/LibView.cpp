#include "tools/library/LibView.h"

LibView::~LibView() {}
unsigned long long LibView::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long LibView::CellSKey() const { return SKEY; }
const char* LibView::CellName() const { return "LibView"; }
Cell* LibView::Create() { return nullptr; }
unsigned long long LibView::BaseCellSKeyStat() { return HCell::SKEY; }

KELBO_OPT_CELL_DEF(AddLibView, LibView)
