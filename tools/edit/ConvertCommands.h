#pragma once
// The conversion and flip commands: each runs whole inside its activation over the selection of
// the primary layer, taking what it read out of the layer and writing the converted geometry back
// in one mesh edit. "MakeQuad", "MakeTriple" and "MakeConvex" split polygons; "SurfaceToEdges"
// turns polygons and surfaces into curves along their edges; "Flip" reverses polygons, surfaces
// and curves; "ConectCurve" joins open curve ends and reports how many lines it added.

#include "hostsdk/ids.h"

int Activate_w_MakeQuad(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_MakeTriple(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_MakeConvex(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_SurfaceToEdges(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_Flip(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_ConectCurve(int version, HostGlobalFunc global, void* local, void* serverData);
