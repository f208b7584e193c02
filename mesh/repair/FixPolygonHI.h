#pragma once
// Repair of pinched polygons: an outline that passes through one point more than once (an outline
// and a hole joined at a point, islands touching at corners) is cut at its repeated points into
// loops; islands become parts of their own, holes are bridged back into the island around them,
// and the step repeats until no part lists a point twice. Points are compared by host id.

#include <vector>

#include "math/Vec.h"
#include "mesh/repair/IndexListFnc.h"

// The working state of one repair. Lists grow as bridges add corners.
struct st_FIXHI {
  int size = 0;                         // corner count of the polygon being repaired
  Vec3<double> normal;                  // parts are turned to face it
  int groups = 0;                       // repeated-point groups of the last table
  std::vector<int> groupTable;          // per point: its group (1-based), 0 when it occurs once
  st_GCoreVertex** ids = nullptr;       // per point, null: points compared by index
  std::vector<Vec2<double>> planar;     // per point, in the polygon's plane
  Vec3<double>* positions = nullptr;    // per point
  int parts = 0;
  std::vector<int> finished;            // per part: 1 when it lists no point twice
  std::vector<std::vector<int>> partLists;
  int loops = 0;
  std::vector<int> loopOrient;          // per loop: 1 positive (an island), 0 a hole
  std::vector<std::vector<int>> loopLists;  // empty once moved or merged
  std::vector<bool> loopFreed;
};

// False when no point repeats; otherwise mesh (whose normal is the reference on entry) receives
// the parts and their finished flags. A part that no step can split further is delivered as it
// stands (flag 0); a part without a valid start corner gets count 0.
bool fixPolygonH_I(st_GCoreVertex** ids, int* list, Vec3<double>* pts, int n, int nPts, st_MESH* mesh);

int FILL_OPAK_BOD_POLE(st_GCoreVertex** ids, int* list, int n, int nPts, st_FIXHI* state);
void FIX_ISLANDS_HOLES(st_FIXHI* state);
bool ZAPLN_SLUCKY(st_FIXHI* state, int group, int part);
void OCISTA_SLUCIEK(st_FIXHI* state);
void goodIslandToSubpart(st_FIXHI* state, int part);
void OPRAV_DIERY(st_FIXHI* state, int group);
int shrinkSlucky(st_FIXHI* state);
void poriesZvysnaDiery(st_FIXHI* state);
bool isHoleInIsland(st_FIXHI* state, int island, int hole);
int fixHoleInIsland(st_FIXHI* state, int island, int hole);
