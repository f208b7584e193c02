/*
 * Implements commands on the selected nodes and a grid toggle. The node commands each pass the
 * scene's selection to one Wrap function and return a fixed name for the change. Their work
 * happens in ModifyScene, since the inherited Execute is empty, while GridCmd acts in Execute and
 * touches only the snap options.
 */
#include "tools/framework/ScnCmd.h"

#include "document/Scene.h"
#include "document/Wrap.h"
#include "options/SnapOpt.h"

ScnCmd::~ScnCmd() {}
unsigned long long ScnCmd::BaseCellSKey() const { return Cmd::SKEY; }
unsigned long long ScnCmd::CellSKey() const { return SKEY; }
const char* ScnCmd::CellName() const { return "ScnCmd"; }
// ModifyScene is pure virtual, so no plain ScnCmd can exist and null is returned.
Cell* ScnCmd::Create() { return nullptr; }
unsigned long long ScnCmd::BaseCellSKeyStat() { return Cmd::SKEY; }
void ScnCmd::Execute(Scene&) {}
bool ScnCmd::IsEnabled() { return true; }
bool ScnCmd::IsActive() { return false; }

CleanupCmd::~CleanupCmd() {}
KELBO_CELL_KEYS_DEF(CleanupCmd, ScnCmd)
const char* CleanupCmd::ModifyScene(Scene& scene) {
  Wrap::CleanupModifiers(scene.selNodes);
  return "Cleanup";
}

CollapseCmd::~CollapseCmd() {}
KELBO_CELL_KEYS_DEF(CollapseCmd, ScnCmd)
const char* CollapseCmd::ModifyScene(Scene& scene) {
  Wrap::CollapseToKelbo(scene.selNodes);
  return "Collapse";
}

ConvertCmd::~ConvertCmd() {}
KELBO_CELL_KEYS_DEF(ConvertCmd, ScnCmd)
const char* ConvertCmd::ModifyScene(Scene& scene) {
  Wrap::ConvertToMesh(scene.selNodes);
  return "Convert";
}

GridCmd::~GridCmd() {}
KELBO_CELL_KEYS_DEF(GridCmd, Cmd)

bool GridCmd::IsEnabled() {
  const int mode = SnapOpt::OptInt(SnapOpt::TAG_MODE, 0);
  // In any other mode, including the fallback 0, the command is disabled.
  return mode == 1 || mode == 2;
}

bool GridCmd::IsActive() { return SnapOpt::OptBool(SnapOpt::TAG_GRID, false); }

void GridCmd::Execute(Scene&) {
  SnapOpt::OptSet(SnapOpt::TAG_GRID, !SnapOpt::OptBool(SnapOpt::TAG_GRID, true));
}
