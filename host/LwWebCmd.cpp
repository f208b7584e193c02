/*
 * Runs the two web page commands, which differ only in the function they hand to OpenByCommand.
 */
#include "host/LwWebCmd.h"

#include "host/LwGlobal.h"
#include "host/WebCmd.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace {

// Another version returns 1 before any global changes. The host pointers are stored first, so that
// loading the options and opening the page find this call's values.
int OpenByCommand(int version, HostGlobalFunc global, void* local, void (*open)()) {
  if (version != HS_COMMAND_VERSION) return 1;
  localm = static_cast<st_LWModCommand*>(local);
  globalm = global;
  LoadOptions(options, g_opt);
  open();
  return 0;
}

}  // namespace

int Activate_w_KELBOSupport(int version, HostGlobalFunc global, void* local, void*) {
  return OpenByCommand(version, global, local, OpenSupportPage);
}

int Activate_w_KELBOForum(int version, HostGlobalFunc global, void* local, void*) {
  return OpenByCommand(version, global, local, OpenForumPage);
}
