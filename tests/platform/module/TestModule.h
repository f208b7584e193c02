#pragma once
// Knobs of the test module that tests set to make its tool answer as a given tool would.
#include "hostsdk/module.h"

struct TestModuleKnobs {
  int testAfterBuild = 0;  // what the tool's test answers after a build
  bool doneInBuild = false;  // the tool closes its own edit inside build
  bool leaveEditOpen = false;  // the command returns without ending its edit
  int startups = 0, shutdowns = 0;
};
extern TestModuleKnobs g_testKnobs;
extern "C" const st_ModuleDescriptor _mod_descrip;
