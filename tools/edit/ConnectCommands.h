#pragma once
// "Join Cmd" and "Explode Cmd": one-shot commands over the selected curves, polygons and
// surfaces of the only foreground layer. Join welds them at 1/630000, explode gives every curve
// one curve per segment and every polygon and surface points of its own; each reports its counts.

#include "hostsdk/ids.h"

int Activate_JoinCmd(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_ExplodeCmd(int version, HostGlobalFunc global, void* local, void* serverData);
