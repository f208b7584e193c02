/*
 * Answers the key and name queries of the abstract enumeration base, which names Cell as its
 * parent class.
 */
#include "cells/EnumICell.h"

EnumICell::~EnumICell() {}
unsigned long long EnumICell::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long EnumICell::CellSKey() const { return SKEY; }
const char* EnumICell::CellName() const { return "EnumICell"; }
Cell* EnumICell::Create() { return nullptr; }
unsigned long long EnumICell::BaseCellSKeyStat() { return Cell::SKEY; }
