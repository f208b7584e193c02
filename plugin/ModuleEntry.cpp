// The module descriptor, the one symbol the library exports, with start-up and shut-down.

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "options/Options.h"
#include "plugin/RegisterAllCells.h"
#include "plugin/ServerTable.h"
#include "tools/framework/SnapPanel.h"
#include "view/Ucs.h"

namespace {

void* Startup() {
  StartupProgramTables();
  StartupGCellTable();
  StartupOptions();
  lw_ucs.Alloc();
  lw_ucs.object->cs = CSys<double>{};
  lw_scene.Alloc();
  // The node survives shut-down; a later start-up points it at the scene just made rather than
  // leaving it on the freed one.
  if (!lw_wrap.object) lw_wrap.object = new LwWrap(*lw_scene.object);
  else lw_wrap.object->scene = lw_scene.object;
  return reinterpret_cast<void*>(4);
}

void Shutdown(void*) {
  // The one panel a static keeps open between commands; the tools' panels end with their tools.
  ShutdownSnapPanel();
  ShutdownCellTables();
  ShutdownGCellTable();
  ShutdownOptions();
  lw_ucs.ResetObj();
  lw_scene.ResetObj();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const st_ModuleDescriptor _mod_descrip = {
    HS_MOD_SYNC, HS_MOD_VERSION, HS_MOD_MACHINE, 0, Startup, Shutdown, ServerDesc, nullptr};
