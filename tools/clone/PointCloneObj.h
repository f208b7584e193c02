#pragma once
// PointCloneObj: the clone kind that puts one copy of the source where the user picks, placed by
// its vector tool (the pivot handle is where the copy goes; with "RotHnd" the direction handle
// turns it), each placement with its own random turn and scale.

#include "tools/clone/CloneObj.h"

class VectorTool;

class PointCloneObj : public CloneObj {
 public:
  static constexpr unsigned long long SKEY = 0x29876cbcbcfcae8aull;  // "PointCloneObj"

  // Takes the library (may be null).
  PointCloneObj(Elements& store, BShapeLibrary* lib);
  ~PointCloneObj() override;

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
  bool CalcObjCSys(CSys<double>& out) override;
  // One copy at the tool's frame, turned and scaled by the point options' own draws.
  void AllocClone(const GObj* sourceObject, double tolerance) override;

  VectorTool* VecT() const;
  PointCloneOpt* Data() const;
};
