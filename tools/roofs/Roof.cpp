/*
 * Hands a tool's values to the shared mesh builders, which fill polys. The line and rectangle
 * paths let RoofEndSlopesFollowSide work on the caller's options before RoofShapeOf copies them,
 * so that order matters; the polygon path reads the side slope alone.
 */
#include "tools/roofs/Roof.h"

#include "cells/TagValue.h"
#include "tools/roofs/RoofBuilder.h"
#include "tools/roofs/RoofOpt.h"

bool Roof::AllocLineRoofUV(RoofOpt& opt, const VectorArray<Vec3<double>, double>& line, int side, double width,
                           int colour, const CSys<double>& frame, const char* uvMap, st_UV_OPTIONS& uv) {
  flat = false;
  RoofEndSlopesFollowSide(opt);
  return AllocLineRoofMesh(polys, RoofShapeOf(opt), line, frame, side, width, colour, uvMap, uv);
}

bool Roof::AllocRectRoofUV(RoofOpt& opt, int mode, int orientHV, double w, double h, int colour, const char* uvMap,
                           st_UV_OPTIONS& uv) {
  flat = false;
  RoofEndSlopesFollowSide(opt);
  // Only mode 2 itself turns the ridge here: a stray -1 is not folded onto it.
  const int turned = orientHV != 0 || mode == 2 ? 1 : 0;
  // Mode goes in as 0, so turned alone settles the ridge direction in the builder.
  return AllocRectRoofMesh(polys, RoofShapeOf(opt), 0, turned, w, h, true, colour, uvMap, uv);
}

bool Roof::AllocCircRoofUV(RoofOpt& opt, int mode, int tipEdge, double rA, const double* rB, int sides, int colour,
                           const char* uvMap, st_UV_OPTIONS& uv) {
  flat = false;
  return AllocNGonRoofMesh(polys, OptTagDbl(&opt, RoofOpt::TAG_SIDE_SLOPE, kPi / 4), mode, tipEdge, rA, rB, sides,
                           colour, uvMap, uv);
}
