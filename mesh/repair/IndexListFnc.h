#pragma once
// The index-list kernel: single polygons as plain int lists of point indices into position
// arrays, and st_MESH, a plain list of such polygons. The older triangulation and the repair
// passes orient, test, clean and turn polygons with these tools, without any mesh around them.
// Orientation here is the planar turning test check_ORIENTAION_POLY_in2D: it holds for a loop
// that turns clockwise in its plane frame, and every older triangulation and repair routine
// uses it as the reference.

#include "math/Vec.h"

struct st_GCoreVertex;
struct st_EDPolygonInfo;
struct st_StackInt;

struct st_MESH {
  Vec3<double> normal;               // scratch shared by the polygons
  st_EDPolygonInfo* info = nullptr;  // source of the surface name when written
  int capacity = 0;
  int count = 0;
  int* flags = nullptr;     // per polygon (1 = finished)
  int** polygons = nullptr; // per polygon its corner indices, owned
  int* counts = nullptr;    // per polygon its corner count
};

// A zeroed record with room for capacity polygons (taken with malloc; freemesh, then free); null
// when memory is refused (noted for the build).
st_MESH* allocmesh(int capacity);
// Appends a copy of the list; a full record grows by grow slots (0: room was allocated up front,
// and a full record then grows by one). False when memory is refused, the record as it was.
bool addpolytomesh(st_MESH* mesh, int const* list, int n, int flag, int grow);
bool addstacktomesh(st_MESH* mesh, st_StackInt* ring, int flag, int grow);
// Frees every polygon and the arrays; the record itself stays the caller's.
void freemesh(st_MESH* mesh);

bool check_ORIENTAION_POLY_in2D(Vec2<double>* pts, int* list, int n);
// The planar test in the first corner's frame: holds when the loop turns overall the way it turns
// at its first corner.
bool check_ORIENTAION_POLY_in3D(Vec3<double>* pts, int* list, int n);
// out = unit(v x u), u = a - b, v = c - b; false when degenerate.
bool checkPolygonNormal(Vec3<double>& a, Vec3<double>& b, Vec3<double>& c, Vec3<double>& out);
bool isplanar(Vec3<double>* pts, int* list, int n, double maxAngle);
void mergePolyPoints(Vec3<double>* pts, int* list, int n);
// ids is indexed by corner position here.
bool mergePolyPointspntID(st_GCoreVertex** ids, Vec3<double>* pts, int* list, int n);
// ids is indexed by point index; null compares the indices themselves.
bool checkRepeatedPntInPolygon(st_GCoreVertex** ids, int* list, int n);
int fixPolygonCracks(st_GCoreVertex** ids, int* list, int* n);
bool fixDegeneratePoly(int* list, Vec3<double>* pts, int n);
bool alignPolyToNormal(Vec3<double>* pts, int* list, int n, Vec3<double>& dir);
