#include "document/PrimObj.h"

_PrimObj::~_PrimObj() {}

void _PrimObj::Draw(bool boolean, e_RTBOOL mode, double curveTolerance, int reduce, GObj* target,
                    const CSys<double>& ucs, bool sliceByCurves, double tolerance, st_UV_OPTIONS* uv) {
  if (!boolean || mode == e_RTBOOL_OFF) {
    WriteLegacy(e_RTBOOL_OFF, false, curveTolerance, reduce, target, ucs, sliceByCurves, tolerance, uv);
    return;
  }
  // The boolean road of a primitive comes with the volume booleans and the fitted extrusion.
}
