#pragma once
// The older polygon repair kernel: face writers that clean a polygon (index lists into position
// arrays, host ids where identity matters) and write it straight into the host through the mesh
// edit in progress, split where it touches itself or into parts of at most 1024 corners; and
// whole-layer passes over the legacy element buffer that remove empty and degenerate polygons and
// write repaired ones. A pass sees the layer as the buffer read it: it writes new faces over the
// buffer's host point ids and never rereads the host.

#include "hostsdk/meshedit.h"
#include "math/Vec.h"

// The "COLR" polygon tag that carries a face's sketch colour name.
inline constexpr uint32_t kColourTag = 0x434F4C52;

// True when two buffer points have exactly equal coordinates.
bool checkMergePnt();

st_GCorePolygon* addFace(st_GCoreVertex** ids, int* list, char const* surface, int n);
st_GCorePolygon* addFaceLite(Vec3<double>* pts, st_EDPolygonInfo* info, int n);
// True when the polygon touched itself and was written in parts.
bool addFaceNonIntersectFix(st_GCoreVertex** ids, int* list, Vec3<double>* pts, st_EDPolygonInfo* info, int n, int nPts,
                            int colour, Vec3<double> dir);
// That of addFaceNonIntersectFix, plus 1 when crossing points were inserted.
int addFaceFix(st_GCoreVertex** ids, int* list, Vec3<double>* pts, st_EDPolygonInfo* info, int n, Vec3<double> dir);
int refreshFaceFix(int pol);
void remPoly(int pol);
void addFace1024(st_GCoreVertex** ids, Vec3<double>* pts, Vec2<double>* planar, int* list, int n, Vec3<double> dir,
                 char const* surface);

// Each returns the number of polygons it changed.
int rem0PntPolygons();
int rem1PntPolygons();
int rem2PntPolygons();
int fixPolygonsSelfIntersect();
int mergePolygonsPoints();
int fixPolygonsCracks();
int fixDegeneratePolygons();
int tripleNonplanar();
int makeConvex();
