#pragma once
// ExtrSurfTool: the surface extrusion's pick tool. Picked surfaces and polygons become surface
// zones, each with a value handle for its extrusion distance; with "Grouping" on, touching
// surfaces share one zone.

#include "cells/CellDecl.h"
#include "tools/framework/EditTool.h"

class Polys;

// The geometry the tool picks in, made of surfaces only: every polygon a flat surface, NURBS
// surfaces that are flat too (unless flatNurbs is false), the polygons with their point lists and
// UV maps gone, the surfaces' topology built.
void KeepSurfacesOnly(Polys& polys, bool flatNurbs = true);

class ExtrSurfTool : public EditTool {
 public:
  static constexpr unsigned long long SKEY = 0x2516afa6cdde559full;  // "ExtrSurfTool"
  enum { TAG_GROUPING = 1, TAG_HND_VAL_TYPE = 2 };

  ExtrSurfTool();
  // valType -1 leaves "HndValType" as it is; any other becomes its "Type" with "Adjust" and
  // "Range" 0.
  ExtrSurfTool(Snap& snap, int valType);
  ExtrSurfTool(Nurbs<double>& nurbs, int valType);
  ~ExtrSurfTool() override;
  KELBO_CELL_KEYS_DECL()
  // Only the tags the tool lacks are appended.
  void AllocTags() override;
  void DefaultTags() override;

  int AddPickToZones(const GeomPick<double>& pick, int step) override;
  f_SnapMask PickMask() const override { return 0x1080; }
  // Every picked surface offered anew under the current "Grouping"; the zone values are lost.
  void RefreshGrouping();

 private:
  void SetValType(int valType);
};
