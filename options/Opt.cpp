#include "options/Opt.h"

#include "cells/Tag.h"
#include "options/GlobalOpt.h"

SObject<Opt> g_opt;

Opt::Opt() { AllocTags(); }
Opt::~Opt() {}
unsigned long long Opt::BaseCellSKey() const { return GCell::SKEY; }
unsigned long long Opt::CellSKey() const { return SKEY; }
const char* Opt::CellName() const { return "Opt"; }
unsigned long long Opt::BaseCellSKeyStat() { return GCell::SKEY; }

void Opt::AllocTags() {
  if (tags.count) return;
  AddTag("Global", new GlobalOpt());
}

void Opt::DefaultTags() {
  if (GlobalOpt* g = Global()) g->DefaultTags();
}

GlobalOpt* Opt::Global() const {
  Tag* t = TagAt(TAG_GLOBAL);
  Cell* v = t ? t->value.object : nullptr;
  return v && v->CellSKey() == GlobalOpt::SKEY ? static_cast<GlobalOpt*>(v) : nullptr;
}

