#pragma once
// The legacy mesh access layer: one process-wide snapshot of a host layer's points and polygons,
// read through the mesh edit in progress, with which polygons use which point; and the routines
// that turn host points or positions into position arrays and cross two polygon edges in a
// polygon's plane, adding the crossing to the host. Not re-entrant: one caller at a time.

#include <cstdint>

#include "hostsdk/meshedit.h"
#include "math/Vec.h"

struct st_LEGACYELEMENTS {
  int adjacency = 0;  // 1 when the last three tables were built
  int allocated = 0;  // 1 while filled
  uint64_t polType = 0;  // polygon type filter, 0 every type
  int pntCount = 0;
  st_GCoreVertex** pntIds = nullptr;
  Vec3<double>* pntPos = nullptr;
  int* pntFlags = nullptr;
  int polCount = 0;
  st_GCorePolygon** polIds = nullptr;  // a null entry: taken out by a later pass
  int* polPntCount = nullptr;
  st_GCoreVertex*** polPntIds = nullptr;
  int* polFlags = nullptr;
  uint64_t* polTypes = nullptr;
  int* pntPolCount = nullptr;  // adjacency: per point, its polygons (once per use)
  int** pntPols = nullptr;
  int** polPnts = nullptr;     // adjacency: per polygon, the point index of each corner
};

// The mesh edit of the build in progress; every host call here goes through it.
extern st_MeshEditOp* editm;
// Fill positions of the running scans.
extern int pntnum, polnum;
extern st_LEGACYELEMENTS elements;

// Fills the snapshot from the layer (modes: 0 everything, 1 the selection; type 0 every
// polygon type); 1, and nothing when already filled. 0 when memory is refused (noted for the
// build): the snapshot is then left empty.
int allocElements(int layer, int polMode, int pntMode, int adjacency, uint64_t polType);
void freeElements();

int readSelPnt(void* data, const st_EDPointInfo* info);
int readAllSelPnt(void* data, const st_EDPointInfo* info);
int readSelPolAllType(void* data, const st_EDPolygonInfo* info);
int readAllSelPolAllType(void* data, const st_EDPolygonInfo* info);
int readSelPolOneType(void* data, const st_EDPolygonInfo* info);
int readAllSelPolOneType(void* data, const st_EDPolygonInfo* info);
// Check a filled snapshot against the host's scan: each selected polygon (of the snapshot's type,
// for the first) must be the one stored at polnum; a match advances polnum and answers 0, a
// mismatch answers the stop code 5. They store nothing.
int CheckSelPolOneType_legacy(void* data, const st_EDPolygonInfo* info);
int CheckSelPolAllType_legacy(void* data, const st_EDPolygonInfo* info);
// qsort order of PNTPNTID pairs by id, compared as unsigned 64-bit values.
int comparePNTPNTID_LEGACY(const void* a, const void* b);

// New arrays the caller frees: host point positions; positions projected into the plane of the
// first one (x towards the last, y the first edge's part across x, third coordinate 0); host
// positions projected so, the third coordinate kept as read. Below two positions the
// projections give the zeroed array; null when the memory is refused.
Vec3<double>* createArrayPolPntPos3D(st_GCoreVertex** ids, int n);
Vec3<double>* createArrayPolPntPos2D(st_GCoreVertex** ids, int n);
Vec3<double>* createArrayPos2D(Vec3<double>* pts, int n);

// Crosses edge a (two point indices) with edge b in the plane: -1 when parallel or apart, the
// index of an end the crossing snaps to, or a new point appended to the three arrays (and added
// to the host) at a crossing inside both.
int intersectEdgesPnt2D3D(Vec3<double>** planar, Vec3<double>** pts, st_GCoreVertex*** ids, int* n, int* edgeA,
                          int* edgeB);
