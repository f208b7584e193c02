/*
 * Defines the shared host pointers; HostGlobal answers null until globalm is set.
 */
#include "host/LwGlobal.h"

LwGlobalFunc globalm = nullptr;
st_LWModCommand* localm = nullptr;
