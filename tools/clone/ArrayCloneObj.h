#pragma once
// ArrayCloneObj: the clone kind that lays copies of the source in a three-dimensional grid drawn
// with its array tool: the pivot click fixes the grid's frame; the X and Y sizes and the tool's
// depth are the grid's extent. Copies divide the extent by their pivots, or are laid by their
// bounds with counts or gaps kept.

#include "tools/clone/CloneObj.h"

class ArrayTool;

// One axis of the grid: n copies, s apart.
struct s_GridAxis {
  int n = 1;
  double s = 0;
};

class ArrayCloneObj : public CloneObj {
 public:
  static constexpr unsigned long long SKEY = 0x1f2803e0d8561ec3ull;  // "ArrayCloneObj"

  // Takes the library (may be null).
  ArrayCloneObj(Elements& store, BShapeLibrary* lib);
  ~ArrayCloneObj() override;

  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat();
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  bool IsTool() const override { return true; }
  // The tool's first click (7) sizes an unsized grid to touching copies of the source.
  int Mouse(Scene& scene) override;
  void Draw(Viewport& viewport, Scene& scene) override;
  const BTool* Tool() const override { return KindTool(); }
  BTool* ToolM() override { return KindTool(); }
  HCell* PanelM() override { return KindPanel(); }
  void IniObj() override;
  bool CalcObjCSys(CSys<double>& out) override;
  // The grid by the spacing mode; nothing when an axis has no copy or its count does not fit.
  void AllocClone(const GObj* sourceObject, double tolerance) override;
  bool IsBoundX() const override { return Spacing() == 1; }
  bool IsBoundY() const override { return Spacing() == 1; }
  bool IsBoundZ() const override { return Spacing() == 1; }

  ArrayTool* ArrT() const;
  ArrayCloneOpt* Data() const;
  int Spacing() const;

  // One axis of extent length for copies of size w with that gap and count, the tolerance
  // telling a flat copy. In the gap-first mode without scaling the length is rewritten to whole
  // copies; with scaling scale is multiplied by the copies' stretch. False: the count does not fit.
  bool CalcGridAxis(s_GridAxis& axis, double& length, double w, double gap, int count, double& scale,
                    double tolerance) const;
};
