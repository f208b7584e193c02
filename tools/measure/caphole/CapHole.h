#pragma once
// Hole capping: each merged loop of the hole record is written as one polygon when it is flat
// enough, otherwise triangulated by clipping ears from every interval of its ring as a start,
// spreading alternately to the right and to the left; the best complete triangulation found
// within the time limit is written as triangles or grouped into planar polygons.

#include "tools/measure/caphole/CapEar.h"

struct st_CAPHOLETOOLDATA;

// The search state of one loop.
struct st_CHAINS {
  st_INTERVAL_cap* intervals;
  int left, right;       // the intervals bounding the capped region
  int intervalCount;
  double bestScore;
  st_faceT* bestFaces;
  st_faceT* curFaces;
  st_faceT* workFaces;
  int bestCount, curCount;
};

// Caps the loops of tool->mh through editm.
void capHole(st_CAPHOLETOOLDATA* tool);
// Keeps the better of the current and the best triangulation: more facets, then the strictly
// lower score sum.
void solvebestFACET(st_CHAINS* ch);

// The same family, uncalled.
// The score sum of facets 0 .. n - 4 (0 when n < 4).
double sumFACETaray(st_faceT* faces, int n);
void copyFACET(st_faceT* dst, st_faceT* src, int n);
