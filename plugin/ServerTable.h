#pragma once
// The server table the host reads from the module descriptor: 129 servers (97 tools, 29
// commands, 3 polygon types) in menu order, each with its tag list, then an all-null record.
// Servers whose tool is not built yet share one activation that refuses every version.

#include "hostsdk/module.h"

inline constexpr int kServerCount = 129;

extern "C" const st_ServerRecord ServerDesc[kServerCount + 1];

