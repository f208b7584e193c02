#pragma once
// Roof: the primitive the rectangle, line and polygon roof tools fill with one roof and write.
// It is made over a tool's output store for one build and destroyed after the write; its three
// builders hand the tool's values to the one roof builder. Each answers whether a roof was built
// (a slope the builder refuses leaves the mesh empty and shows "Roof Error!").

#include "document/PrimObj.h"
#include "math/CSys.h"
#include "math/VectorArray.h"

class RoofOpt;
struct st_UV_OPTIONS;

class Roof : public _PrimObj {
 public:
  explicit Roof(Elements& store) : _PrimObj(store) {}

  // A band of width along the polyline in world coordinates (closed when its last point repeats
  // its first), side 0 left, 1 right, 2 centred, rising along frame's third axis. Without
  // "CustFrontBack" the options' end slopes take the side slope first.
  bool AllocLineRoofUV(RoofOpt& opt, const VectorArray<Vec3<double>, double>& line, int side, double width,
                       int colour, const CSys<double>& frame, const char* uvMap, st_UV_OPTIONS& uv);
  // A roof over the rectangle of signed sizes w (along x) and h (along y) centred on the origin;
  // the ridge runs along y for orientHV not 0 or mode 2 (any other mode leaves it along x).
  bool AllocRectRoofUV(RoofOpt& opt, int mode, int orientHV, double w, double h, int colour, const char* uvMap,
                       st_UV_OPTIONS& uv);
  // A pointed roof over the polygon of the circle input's mode (3 elliptic, with *rB across).
  bool AllocCircRoofUV(RoofOpt& opt, int mode, int tipEdge, double rA, const double* rB, int sides, int colour,
                       const char* uvMap, st_UV_OPTIONS& uv);
};
