#pragma once
// The older polygon repair kernel: face writers that clean a polygon (index lists into position
// arrays, host ids where identity matters) and write it straight into the host through the mesh
// edit in progress, split where it touches itself.

#include "hostsdk/meshedit.h"
#include "math/Vec.h"

// The "COLR" polygon tag that carries a face's sketch colour name.
inline constexpr uint32_t kColourTag = 0x434F4C52;

// True when two buffer points have exactly equal coordinates.
bool checkMergePnt();

st_GCorePolygon* addFace(st_GCoreVertex** ids, int* list, char const* surface, int n);
// True when the polygon touched itself and was written in parts.
bool addFaceNonIntersectFix(st_GCoreVertex** ids, int* list, Vec3<double>* pts, st_EDPolygonInfo* info, int n, int nPts,
                            int colour, Vec3<double> dir);

