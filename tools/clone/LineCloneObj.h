#pragma once
// LineCloneObj: the clone kind that lays copies along a drawn chain. The chain input gives the
// points; the line type makes the rail straight, a weighted curve through them (keeping the knot
// vector of a picked curve while it fits) or an interpolating spline.

#include "tools/clone/CloneObj.h"

class NetTool;

class LineCloneObj : public CloneObj {
 public:
  static constexpr unsigned long long SKEY = 0x45cdcdc3d8d747b6ull;  // "LineCloneObj"

  // Takes the library (may be null). Joined with the options and the chain input set up.
  LineCloneObj(Elements& store, BShapeLibrary* lib);
  ~LineCloneObj() override;

  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat();
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  bool IsTool() const override { return true; }
  // A first press on a curve starts the chain from it (7); other presses go to the tool.
  int Mouse(Scene& scene) override;
  void Draw(Viewport& viewport, Scene& scene) override;
  const BTool* Tool() const override { return KindTool(); }
  BTool* ToolM() override { return KindTool(); }
  HCell* PanelM() override { return KindPanel(); }
  bool CalcObjCSys(CSys<double>& out) override;
  // The copies along the rail, in the chain's frame; nothing without a rail or a frame.
  void AllocClone(const GObj* sourceObject, double tolerance) override;
  bool IsBoundX() const override;

  // The rail through the chain in the tool's frame and its flat companion; none for fewer than
  // two points.
  void AllocLineCurs();
  // The chain's value type: weights edited for the curve type (1), plain otherwise.
  void SetChainValType(int mode);

  NetTool* NetT() const;
  LineCloneOpt* Data() const;
  int Mode() const;
};
