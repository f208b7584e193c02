#pragma once
// The measuring and repair commands: each runs whole inside its activation over the selected
// faces of the primary layer. "AreaVolume" reports their area and enclosed volume; "Fix Polygons"
// repairs them in the mesh and reports what it did. "Length" reports the total arc length of the
// selected NURBS curves instead.

#include "hostsdk/ids.h"

int Activate_w_AreaVolume(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_Length(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_FixPolygons(int version, HostGlobalFunc global, void* local, void* serverData);
