#include "tools/library/Lib.h"

#include "cells/ExTag.h"
#include "foundation/containers/ContFnc.h"

SObject<Lib> g_lib;

Lib::Lib() {
  AddExTag(*this, "PresetPath");
}

Lib::Lib(Tag& presetPath) : Lib() { SetPresetPath(presetPath); }

Lib::~Lib() {}
KELBO_CELL_KEYS_DEF(Lib, HCell)

void Lib::SetPresetPath(Tag& presetPath) {
  static_cast<ExTag*>(tags.items[TAG_PRESET_PATH])->Relink(presetPath);
}

void Lib::ReplaceGlobal(Tag& presetPath) {
  Lib* fresh = new Lib(presetPath);
  delete g_lib.object;
  g_lib.object = fresh;
}
