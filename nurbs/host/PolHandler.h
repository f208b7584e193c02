#pragma once
// What the polygon-type handlers share: the 88-byte handler record, its instance functions and
// the activation. Each handler names its own entry points and lets these do the work.

#include <cstdint>

#include "hostsdk/ids.h"
#include "hostsdk/ptype.h"

// A zero-filled record: the polygon type in the low half of word 0, 4 in the high half. The
// caller sets the callbacks.
st_LWPolygonHandler* AllocPolHandler(uint32_t type);
// A null record is ignored.
void FreePolHandler(void* record);
// Copies the whole record when both are given; never an error.
const char* CopyPolHandler(void* to, void* from);

// 1 for any version but 5. With 5: fills the host's instance-function table when local is
// given, keeps the global lookup, returns 0; it loads nothing.
int ActivatePolHandler(int version, HostGlobalFunc global, void* local, const st_LWInstanceFuncs& funcs);

// Divisions per knot span for drawing NURBS polygons: the options record's count, held to
// 1..256 (the record is held there on load, but a record set in memory is not); 16 without one.
int CalcPtypeNurbsDiv();
