#pragma once
// The engraver's geometry: the selected quads split into rectangular plates (grids of quads with
// consistent rows and columns), a one-dimensional pattern laid along every line of plate points,
// and neighbouring lines joined into the relief. Plain zero-filled records released by their own
// free functions; the mesh's point-polygon topology must be built before allocPLATES.

#include <cstdint>

#include "math/Vec.h"

class Cur;
class Polys;

// One per polygon of the mesh; links are polygon indices, corners point ids, -1 when none.
struct st_PLATEPOLY {
  int32_t left;
  int32_t right;
  int32_t up;
  int32_t down;
  int32_t bottomLeft;
  int32_t bottomRight;
  int32_t topLeft;
  int32_t topRight;
  int32_t oriented;
  int32_t visited;
};

// Grids are arrays of columns, each column allocated separately: [column][row].
struct st_PLATE {
  int32_t closed;       // wraps in either direction
  int32_t closedRight;  // walking right along a row comes back to the start
  int32_t closedUp;     // walking up along a column comes back to the start
  int32_t** quads;
  int32_t** pntIds;
  Vec3<double>** normals;
  Vec3<double>** positions;
  int32_t pntCols;      // quad columns + 1, or quad columns when closed right
  int32_t pntRows;      // quads per column + 1, or quads per column when closed up
  int32_t quadCols;
  int32_t quadRows;     // quads in each column
};

// The pattern laid along one line of plate points.
struct st_SLICE1D {
  Vec3<double>* pattern;  // segment starts, then the end of the last segment (n)
  Vec3<double>* placed;   // where each pattern point went (n)
  int32_t* ids;           // first and last the line's own end points, the others new points (n)
  int32_t n;
  int32_t* baseIds;       // the line's point ids (count)
  int32_t count;
};

// 1 when every polygon has four points (also with none), else 0.
int isFourPointPolygonONLY(Polys& m);
// Position of point in polygon pol's list, -1 when absent.
int polpntTopolpntI(Polys& m, int pol, int point);

// One plate record per polygon, *count set to the plates found; free with freePLATES.
st_PLATE* allocPLATES(int* count, Polys& m);
void freePLATES(st_PLATE* plates, int* count);

// The steps of allocPLATES.
void createPLATEPOLY(st_PLATEPOLY* pp, Polys& m, int quad);
void iniPolToRight(st_PLATEPOLY* pp, Polys& m, int quad);
void iniPolToUp(st_PLATEPOLY* pp, Polys& m, int quad);
void iniPolToLeft(st_PLATEPOLY* pp, Polys& m, int quad);
void iniPolToDown(st_PLATEPOLY* pp, Polys& m, int quad);
void createPLATE(st_PLATE* plates, int* count, st_PLATEPOLY* pp, Polys& m, int quad);
// The normal of point over the polygons flagged in inPlate, scaled so that a point moved by d
// along it keeps distance d from every such face; zero when the face normals cancel.
void pntNormOnPoly(Polys& m, int point, int* inPlate, Vec3<double>& out);

// The relief of one plate into out, whose points start as copies of source's.
void extrudePat1DwithPLATE(Polys& out, Polys& source, st_PLATE* plate, Cur* pattern, double offset,
                           int alongColumns, int closedEnds);
void allocSLICE1D(Polys& out, st_SLICE1D* slice, Cur* pattern, double offset, int* ids,
                  Vec3<double>* positions, Vec3<double>* normals, int count);
void connectSLICE1DwithPoly(Polys& out, st_SLICE1D* slices, int sliceCount, int closed, int closedEnds,
                            int alongColumns);
void freeSLICE1D(st_SLICE1D* slice);

// The offset that keeps the pattern's height to width ratio along the plate's shorter edge line.
double countFixedShapeHeightOnPlate(st_PLATE* plate, int alongColumns, double ratio, int repeats);
