#include "host/LwGlobal.h"

LwGlobalFunc globalm = nullptr;
