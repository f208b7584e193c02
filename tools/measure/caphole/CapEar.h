#pragma once
// The ear ring of the capping search: one node per loop point describing the ear (previous, own
// and next point) with its normal, its angles to the polygons across the hole edges, a score, a
// crossing verdict and two flags that say which neighbours may be clipped right after it; the
// ring's division into intervals (runs that may be clipped one after another); and CapI, which
// clips the ears of one interval and keeps ring, intervals and scores up to date.

#include "math/Vec.h"

struct st_MH;
struct st_CAPHOLETOOLDATA;

struct st_TRIANGLE {
  int idx;        // the node's position in the loop; copies keep it
  int a, b, c;    // the ear: indices into pnts/pos of the hole record
  double angle1;  // between normal and inNormal
  double angle2;  // between normal and outNormal
  double score;   // lower is better
  Vec3<double> inNormal;   // the surface across a -> b
  Vec3<double> outNormal;  // the surface across b -> c
  Vec3<double> normal;
  int valid;
  int angleOK;
  int joinPrev;  // 1 / 0 / -1 (unknown counts as yes)
  int joinNext;
  int interval;
  int clear;     // the new edge (c, a) crosses neither the ring nor the hole outline
  st_TRIANGLE* next;
  st_TRIANGLE* prev;
};

// One facet of a triangulation, in clipping order.
struct st_faceT {
  int a, b, c;
  double score;
};

struct st_INTERVAL_cap {
  int count;
  st_TRIANGLE* first;
  st_TRIANGLE* last;
};

// The settings of the cap-hole tool the capping reads.
struct CapSettings {
  int capHole;
  int preferMax;          // "Preferred Angle" "MAX"
  double maxAngle;        // radians
  int planar;             // "Polygons type" "PLANAR"
  double maxNonPlanarity; // radians
  double timeLimit;       // seconds
  int autoSurface;
};
CapSettings CapSettingsNow();

// The ring of loop `loop` (at least 3 points); *n its node count; returns the node of point 0.
st_TRIANGLE* allocT(st_CAPHOLETOOLDATA* tool, st_MH* mh, int* n, int loop);
st_TRIANGLE* copyT(st_TRIANGLE* head, int n);
// Frees n nodes following the next links.
void freeT(st_TRIANGLE* head, int n);
void setpodm2(st_MH* mh, st_TRIANGLE* t);
int checkpodm3(st_MH* mh, st_TRIANGLE* t);
void intersectT(st_CAPHOLETOOLDATA* tool, st_TRIANGLE* t, int n);
void intersectTtoFirst(st_CAPHOLETOOLDATA* tool, st_TRIANGLE* t, st_TRIANGLE* first, int n);
int setIntervalsInChainT(st_TRIANGLE* head, int n);
void SetIfromChainT(st_TRIANGLE* head, int n, st_INTERVAL_cap* intervals);
// Clips ears of interval c of the working ring *ring (remaining nodes) against the outline ring
// first (n = loop size); pair holds the bounding intervals left and right. 1 when the ring is
// down to three nodes or fewer, else 1 and/or 2 when the right / left bounding interval was
// emptied, else 0.
int CapI(st_CAPHOLETOOLDATA* tool, st_TRIANGLE* first, st_TRIANGLE** ring, st_MH* mh, st_faceT* faces, int* faceCount,
         st_INTERVAL_cap* intervals, int* pair, int c, int* remaining, int n);

// The same family, uncalled.
int checkIcount(st_TRIANGLE* head, int n);
void clearI(st_INTERVAL_cap* intervals, int n);
