#pragma once
// The facets of a capping search written into the host mesh with the cap surface: each facet as
// a triangle, or facets whose normals agree within a tolerance grown across shared edges into
// larger polygons.

#include "tools/measure/caphole/CapEar.h"

void faceTtoPoly(st_MH* mh, st_faceT* faces, int* n);
void faceToPlanarPoly(st_MH* mh, st_faceT* faces, int* n, double maxAngle);
// Merges facet (a, b, c), a = outline[i], into the outline of *size points (room for three
// entries per facet); 0 when it touches the outline only at a.
int joinFaceNpol(int* outline, int* size, int a, int b, int c, int i);
