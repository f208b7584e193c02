#pragma once
// LineRailingObj: the stored railing along the chain of its chain input ("NetT"), the chain made
// a polyline, a weighted curve or a spline by "Data"'s "Mode" (the options' "LineRailing"). It
// rebuilds itself when dirty and keeps the path of its last build for drawing.

#include "cells/TagRows.h"
#include "host/panel/NumPanel.h"
#include "math/VectorArray.h"
#include "tools/stairs/RailingObj.h"

class LineRailingOpt;
class NetTool;

// The railing path of a chain by "Mode": 0 a polyline, 1 a degree-3 curve through the points
// with their weights, 2 one degree-3 segment without weights; any other mode adds nothing.
void AllocRailPath(RailChain& out, const VectorArray<Vec3<double>, double>& points,
                   const DynamicArray<double>* weights, int mode, bool closed);

class LineRailingObj : public RailingObj {
 public:
  static constexpr unsigned long long SKEY = 0x977692e437319392ull;  // "LineRailingObj"
  enum { TAG_NET_T = 3, TAG_DATA = 4, TAG_PAN = 5, TAG_COUNT_LINE = 6 };

  RailChain path;  // the path of the last build

  LineRailingObj();
  ~LineRailingObj() override;
  KELBO_CELL_KEYS_DECL()

  // When dirty: the chain's value kind by "Mode"; then, on a scene node only, the rebuild.
  void Refresh() override;
  KELBO_TAG_ROWS_OBJ_DECL()
  bool IsTool() const override { return true; }
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Create Railing"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  // "Data" joined to the options' "LineRailing", the mode buttons, the chain mode and the panel.
  void IniObj() override;
  void ResetGeom() override;
  bool CalcObjCSys(CSys<double>& out) override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return false; }
  int CSysOwner() const override { return 0; }

  NetTool* NetT() const;
  LineRailingOpt* Data() const;
};

// The snapping and railing sections, the path mode, the chain section and the display switches
// ("Show Weight" only for "Curve").
void DescribeLineRailingObjPanel(NumPanel& panel, s_PanGenHelper& gen);
class LightWavePanel_LineRailingObj : public LwNumPanel {
 public:
  LightWavePanel_LineRailingObj();
  ~LightWavePanel_LineRailingObj() override;
};

// The one static description, built when the library loads.
NumPanel* LineRailingObj_GetNumPanel();
