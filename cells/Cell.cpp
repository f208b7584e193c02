#include "cells/Cell.h"

Cell::~Cell() {}

unsigned long long Cell::BaseCellSKey() const { return 0; }
unsigned long long Cell::CellSKey() const { return 0x2531b29ce02fc7ull; }  // "Cell"
const char* Cell::CellName() const { return "Cell"; }
bool Cell::IsThisSM() const { return false; }
bool Cell::operator==(const Cell& other) const { return CellSKey() == other.CellSKey(); }
bool Cell::Import(MemBlockReader&, double) { return true; }
bool Cell::Export(MemBlockWriter&) const { return true; }
SMaster<Cell>* Cell::ThisSM() { return nullptr; }
SSlave<Cell>* Cell::ThisSL() { return nullptr; }
const SMaster<Cell>* Cell::ThisSMC() const { return nullptr; }
const SSlave<Cell>* Cell::ThisSLC() const { return nullptr; }
