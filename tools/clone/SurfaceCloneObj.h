#pragma once
// SurfaceCloneObj: the clone kind that scatters copies over picked surfaces. The picked surfaces
// are frozen into triangles once; each copy draws a triangle by its share of the area, a point
// in it, and stands there with its Z along the triangle's normal, optionally turned about it and
// scaled at random. The count is absolute or per unit of picked area.

#include "tools/clone/CloneObj.h"

class ExtrSurfTool;

class SurfaceCloneObj : public CloneObj {
 public:
  static constexpr unsigned long long SKEY = 0x51311f0be54aaecdull;  // "SurfaceCloneObj"
  // One square foot in square metres: the unit of area of the imperial unit system.
  static constexpr double kSquareFoot = 0.09290304;

  // The cache of the picked surfaces: the scene's points followed by those the freezing adds,
  // the triangles over them and their running areas. Built by the first placement that finds
  // it empty; cleared when the picks change.
  Points<double> surfPnts;
  DynamicArray<Vec3<int>> tris;
  DynamicArray<double> cumulAreas;

  // Takes the library (may be null).
  SurfaceCloneObj(Elements& store, BShapeLibrary* lib);
  ~SurfaceCloneObj() override;

  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat();
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  bool IsTool() const override { return true; }
  void Draw(Viewport& viewport, Scene& scene) override;
  const BTool* Tool() const override { return KindTool(); }
  BTool* ToolM() override { return KindTool(); }
  HCell* PanelM() override { return KindPanel(); }
  void IniObj() override;
  // The copies are placed in world: the frame of the node holding the object; always true.
  bool CalcObjCSys(CSys<double>& out) override;
  // The copies scattered over the picked surfaces of sourceObject, which holds surfaces only.
  void AllocClone(const GObj* sourceObject, double tolerance) override;

  // The cache built from the picks of every zone over sourceObject's surfaces; nothing without picks.
  void AllocSurfCache(const GObj& sourceObject);
  void ResetSurfCache();
  // The copies the options ask for over the picked area total; 0 when the count is not finite
  // or does not fit an int.
  int CopyCount(double total) const;

  ExtrSurfTool* ExtrT() const;
  SurfaceCloneOpt* Data() const;
};
