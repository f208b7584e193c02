#pragma once
// Hole point merging: the hole's points nearer than the merge distance become one new host point,
// hole points lying on another hole edge are stuck onto it, the pinched hole is split into loops,
// the polygons around the hole are written again over the new outline, and each loop edge learns
// the normal of the polygon across it. Plain routines over the hole record and heap arrays.

#include "math/Vec.h"

struct st_GCoreVertex;

// The hole record of the cap-hole tool.
struct st_MH {
  char surface[256];
  int count;                // points of the hole loop
  int* loop;                // the hole: snapshot point indices, owned by the tool
  double longestEdge;
  char autoSurface[256];    // the surface most polygons around the hole bear
  double relDistance;
  double absDistance;       // the merge distance in model units
  int leftPoints;
  int pntCount;
  st_GCoreVertex** pnts;    // the merged hole's points (merged ones are new host points)
  Vec3<double>* pos;
  int loopCount;
  int* loopSize;
  int** loops;              // indices into pnts; edge k runs from item k to item k + 1
  Vec3<double>** edgeNormals;  // per loop and edge: the normal of the polygon across it
};

// Working records of one merge.
struct st_PBUFFER {
  int pnt;    // snapshot point
  int group;  // -1 alone, 0 or more its merge group, -2 taken into the merged-point buffer
  int npnt;   // its entry in the merged-point buffer
};

struct st_MBUFFER {
  Vec3<double> pos;  // of the group's first point
  int* members;      // snapshot points, the first point first
  int memberCount;
};

struct st_NPNTBUFFER {
  st_GCoreVertex* pnt;
  Vec3<double> pos;
  int polCount;
  int* pols;   // snapshot polygons touching the point
  int group;
};

struct st_NPOLBUFFER {
  int pol;    // snapshot polygon
  int count;
  st_GCoreVertex** pnts;
  Vec3<double>* pos;
  Vec3<double> normal;
  int sameWay;
  int loopUse;  // -1, or the loop whose edge last used the polygon
};

struct st_nEdge {
  int from, to;  // merged-point buffer entries
};

// Merges mh's hole (count and loop set, the previous result freed by freeMH) through editm;
// returns leftPoints, or -1 when memory was refused (noted for the build), no loop kept then.
int mergehole(st_MH* mh);
// Frees the loops, normals, points and positions of the last merge; returns the loop count found.
int freeMH(st_MH* mh);

int findMergePnts(st_PBUFFER* pb, st_MBUFFER* mb, int* loop, int count, double tolerance);
int delpoladdnpol(st_NPOLBUFFER* npol, int* loop, int count);
int mergpntaddnpnt(st_NPNTBUFFER* npnt, st_PBUFFER* pb, st_MBUFFER* mb, int count);
void checknpolpntIDafterMerge(st_NPOLBUFFER* npol, int npolCount, st_NPNTBUFFER* npnt, int npntCount,
                              st_MBUFFER* mb);
void stickPntToEdg(st_MH* mh, st_PBUFFER* pb, st_NPNTBUFFER* npnt, int npntCount, st_NPOLBUFFER* npol,
                   int npolCount, double tolerance, int* loopRoom);
// Inserts entry p between from and to in the first polygon record that has them as neighbours.
void includeNpntToEdgOfNpol(st_NPOLBUFFER* npol, int npolCount, st_NPNTBUFFER* npnt, int from, int to, int p);
// Inserts edge e at position i of the list of *n edges (grown with realloc).
st_nEdge* includeitempNedg(st_nEdge* list, int* n, int i, st_nEdge e);
void refresh_fix_Npol(st_MH* mh, st_NPOLBUFFER* npol, int npolCount);

// The same family, uncalled.
// buf grown by a copy of its entry k (no polygon list); buf itself when k is not one of its n.
st_NPNTBUFFER* additempNpnt(st_NPNTBUFFER* buf, int n, int k);
void copyBlockArrayInt(int* dst, int* src, int n, int at);
int checkNpolCount(int* pnts, int* n);
