/*
 * Gives commands their defaults: Execute does nothing, and the factory gives null because the
 * class is abstract.
 */
#include "cells/Cmd.h"

Cmd::~Cmd() {}
unsigned long long Cmd::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long Cmd::CellSKey() const { return SKEY; }
const char* Cmd::CellName() const { return "Cmd"; }
void Cmd::Execute(Scene&) {}
Cell* Cmd::Create() { return nullptr; }
unsigned long long Cmd::BaseCellSKeyStat() { return Cell::SKEY; }
