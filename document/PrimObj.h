#pragma once
// _PrimObj: the document object through which the drawing tools and the primitive objects build
// primitive geometry in a local frame (base on z = 0, height along +Z) and write it. It answers
// with the keys and name of GObj. flat tells that its geometry is two-dimensional, so that the
// boolean writer extrudes it through the target's volumes first.

#include "document/GObj.h"

class _PrimObj : public GObj {
 public:
  bool flat = false;

  explicit _PrimObj(Elements& store) : GObj(store) {}
  ~_PrimObj() override;

  using GObj::Draw;
  int Mouse(Scene&) override { return 0; }
  bool CalcObjCSys(CSys<double>&) override { return false; }
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return false; }

  // The tools' writer of a primitive: without boolean or with mode 0 the plain write of
  // GObj::WriteLegacy through this object's store; the boolean modes as WriteLegacy's, through
  // this object's store, extruding when flat and merging within 0.001 rad.
  void Draw(bool boolean, e_RTBOOL mode, double curveTolerance, int reduce, GObj* target, const CSys<double>& ucs,
            bool sliceByCurves, double tolerance, st_UV_OPTIONS* uv);

  // A box (kind 0) or a pyramid (any other kind) as polygons without UVs, base on z = 0 centred
  // on the origin, height along +Z (flat below 1e-5 in single precision), numbered from point 0:
  // the object's store must be empty. Zero sizes build nothing.
  void AllocBoxPolys(int kind, double sizeX, double sizeY, double height, int sketchColor);
};
