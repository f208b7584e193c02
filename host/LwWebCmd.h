#pragma once
// The "KELBO Support" and "KELBO Forum" commands: each opens its page of the maker's web service
// in the default browser. Version 3 only; a page that cannot be opened is not reported.

#include "hostsdk/ids.h"

int Activate_w_KELBOSupport(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_KELBOForum(int version, HostGlobalFunc global, void* local, void* serverData);
