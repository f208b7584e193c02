#pragma once
// SegTool: an edit tool that gives every picked curve segment or edge a zone of its own with an
// offset value, and exports the offsets for the offset build.

#include "cells/CellDecl.h"
#include "mesh/offset/HndParam.h"
#include "tools/framework/EditTool.h"

class SegTool : public EditTool {
 public:
  static constexpr unsigned long long SKEY = 0xc3253f4855ca14e5ull;  // "SegTool"
  enum { TAG_DIST_VAL_TYPE = 1 };

  SegTool();
  // The offsets are distances dragged by the mouse's travel.
  explicit SegTool(Snap& snap);
  ~SegTool() override;
  KELBO_CELL_KEYS_DECL()
  void AllocTags() override;

  int AddPickToZones(const GeomPick<double>& pick, int step) override;
  f_SnapMask PickMask() const override { return 0x410; }

  // curOfSeg: per unique segment id its curve; dist: per id the offset (0 below tol); params:
  // the surface edges with their offsets. True when any zone exported.
  bool ExportOffsetParam(DynamicArray<int>& curOfSeg, DynamicArray<double>& dist, Container<HndParam>& params,
                         double tol);
};

class CSnap;
class LwElements;
struct st_MeshEditOp;

// Every layer read into elements, and the engine over them given the curves and the polygons
// turned into flat surfaces (no polygons, polygon-point lists or UV maps left), so that edges
// are picked on surfaces.
void ReadPickSurfaces(LwElements& elements, CSnap& snap, st_MeshEditOp* op);
