#pragma once
// RadialCloneObj: the clone kind that lays copies around a centre. Its angle tool gives the
// centre, radius and swept angle; the object turns them into a rail (an arc, a helix when the
// depth rises, a spiral) and lays the copies along it with the rail options, like any rail kind.

#include "tools/clone/CloneObj.h"

class AngleTool;

class RadialCloneObj : public CloneObj {
 public:
  static constexpr unsigned long long SKEY = 0xdfa758a77bd1cb0eull;  // "RadialCloneObj"
  // Sweeps beyond this many turns build no rail: far beyond any layout, and each turn costs the
  // helix samples of every rebuild.
  static constexpr double kMaxTurns = 1000;

  // Takes the library (may be null).
  RadialCloneObj(Elements& store, BShapeLibrary* lib);
  ~RadialCloneObj() override;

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
  // The copies along the rail, in the angle tool's frame; nothing without a rail or a frame.
  void AllocClone(const GObj* sourceObject, double tolerance) override;
  bool IsBoundX() const override;

  // The rail in the tool's frame and its flat companion; none for a sweep beyond kMaxTurns.
  void AllocRadialCurs();

  AngleTool* AngT() const;
  RadialCloneOpt* Data() const;
};
