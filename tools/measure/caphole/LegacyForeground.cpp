/*
 * Hands the host query's answer on as plain 1 or 0.
 */
#include "tools/measure/caphole/LegacyForeground.h"

#include "host/HostState.h"

int isPrimaryLyrOnlySelcted_LEGACY() { return isPrimaryLyrOnlySelcted() ? 1 : 0; }
