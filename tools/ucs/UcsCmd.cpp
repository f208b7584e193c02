/*
 * Two command cells share one snap option, the mode: Execute writes it through ToggleMode and
 * IsActive reads the same tag back, so a command's state also follows changes made elsewhere.
 */
#include "tools/ucs/UcsCmd.h"

#include "options/SnapOpt.h"

namespace {

// Choosing the current mode again gives 0: from mode 2, ToggleMode(1) gives 1 and a second
// ToggleMode(1) gives 0.
void ToggleMode(int mode) {
  SnapOpt::OptSet(SnapOpt::TAG_MODE, SnapOpt::OptInt(SnapOpt::TAG_MODE, 0) == mode ? 0 : mode);
}

}  // namespace

AutoUcsCmd::~AutoUcsCmd() {}
KELBO_CELL_KEYS_DEF(AutoUcsCmd, Cmd)
bool AutoUcsCmd::IsEnabled() { return true; }
bool AutoUcsCmd::IsActive() { return SnapOpt::OptInt(SnapOpt::TAG_MODE, 0) == 1; }
void AutoUcsCmd::Execute(Scene&) { ToggleMode(1); }

FixUcsCmd::~FixUcsCmd() {}
KELBO_CELL_KEYS_DEF(FixUcsCmd, Cmd)
bool FixUcsCmd::IsEnabled() { return true; }
bool FixUcsCmd::IsActive() { return SnapOpt::OptInt(SnapOpt::TAG_MODE, 0) == 2; }
void FixUcsCmd::Execute(Scene&) { ToggleMode(2); }
