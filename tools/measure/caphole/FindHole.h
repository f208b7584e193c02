#pragma once
// Hole finding over the legacy snapshot: the layer's open edges (polygon sides no other polygon
// shares) and one closed loop of them, walked path by path from the lowest open edge that closes
// anything. Plain routines over process-wide records, like the snapshot they read.

struct st_GCorePolygon;

struct st_EDGES {
  int edgCount = 0;
  int* pntEdgCount = nullptr;  // per snapshot point
  int (*edgPnts)[2] = nullptr; // per edge {first, second}, in its polygon's order
  int** pntEdgs = nullptr;     // per snapshot point, its edges in edge order
  int* edgState = nullptr;     // per edge: 0 free, 2 exhausted (leads into a dead end)
};

extern st_EDGES edges;

// One path of the walk; the paths of a search are linked from the first.
struct st_Cesta {
  int count = 0;
  int loopStart = 0;     // state 2: where the loop begins in pnts
  int* pnts = nullptr;
  int* edgs = nullptr;   // edgs[k] is walked from pnts[k]
  int state = 0;         // 0 open, 1 closed, 2 loop with a tail, 3 failed
  st_Cesta* next = nullptr;
  int room = 0;          // entries the two arrays hold
};

// 1 when every snapshot polygon has three points or more and a normal at its first corner.
int checkPolygonsOKforFindHole();
// False when memory is refused (noted for the build): no edges are left then.
bool AllocEdges();
// Releases the open edges; runs before the snapshot is released.
void freeEdges();
// One hole as a new zeroed array (count + 1 entries) of snapshot point indices in walking order,
// its point count in *n; null and 0 when none closes, or when memory is refused (noted).
int* findHole(int* n);
// Walks the path to its end, branching into copies linked after the list's last path; returns
// the last path of the list. Where memory is refused it stops, the paths made so far listed.
st_Cesta* solvecesta(st_Cesta* path, int* counter);
// Null when refused.
st_Cesta* copycesta(st_Cesta* src, st_Cesta* prev);
// Frees the path and every path after it.
void freecesta(st_Cesta* path);
double findLongestEdge(int* loop, int n);
// Takes polygons with an open side out of the snapshot, appending their ids to *list (grown with
// realloc); returns the list's new length. Where the list cannot grow it stops there.
int clearNotVolumePoly(st_GCorePolygon*** list, int n);
