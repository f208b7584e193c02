#include "tools/library/Lib.h"

#include "cells/ExTag.h"
#include "foundation/containers/ContFnc.h"
#include "ui/Synapser.h"

SObject<Lib> g_lib;

Lib::Lib() {
  tags.items = MoveItemToCont<BTag>(tags.items, tags.count, tags.capacity,
                                    new ExTag(*this, DynamicString<char>("PresetPath")), 1);
}

Lib::Lib(Tag& presetPath) : Lib() { SetPresetPath(presetPath); }

Lib::~Lib() {}
KELBO_CELL_KEYS_DEF(Lib, HCell)

void Lib::SetPresetPath(Tag& presetPath) {
  ExTag* link = static_cast<ExTag*>(tags.items[TAG_PRESET_PATH]);
  if (Tag* old = link->target.Obj()) {
    if (Synapser* links = old->connections.object) {
      SSlave<Cell> me;
      me = static_cast<const Cell*>(link);
      links->DeleteFast(me);
    }
  }
  link->target = SSlave<Tag>();
  link->SetTag(presetPath);
}

void Lib::ReplaceGlobal(Tag& presetPath) {
  Lib* fresh = new Lib(presetPath);
  delete g_lib.object;
  g_lib.object = fresh;
}
