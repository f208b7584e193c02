#pragma once
// RectStairObj: the stored straight stair over the rectangle of its rectangle input ("RecT") and
// size record ("Size"), with the rectangle's dimension switch and its numeric panel. It rebuilds
// itself when dirty.

#include "cells/TagRows.h"
#include "host/panel/NumPanel.h"
#include "tools/stairs/StairObj.h"

class RectTool;

class RectStairObj : public StairObj {
 public:
  static constexpr unsigned long long SKEY = 0x1668ede14021feccull;  // "RectStairObj"
  enum { TAG_REC_T = 3, TAG_SIZE, TAG_FORCE_HEIGHT, TAG_SHOW_DIM, TAG_PAN, TAG_COUNT_RECT };

  RectStairObj();
  ~RectStairObj() override;
  KELBO_CELL_KEYS_DECL()

  // When dirty: "ForceHeight" from whether the input's "Depth" changed, then the rebuild.
  void Refresh() override;
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  bool IsTool() const override { return true; }
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Create Stairs"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  // The options' "RectSize", "Stairs" and "Steps" joined, the rectangle input bound, the panel.
  void IniObj() override;
  int CSysOwner() const override { return 0; }

  RectTool* RecT() const;
  // The flight over the rectangle (the signed sizes pick its start edge); false for a rectangle
  // not wider and longer than the input's tolerance or not started.
  bool AllocRectStair();
  // "Pan" 7 down to "RecT" 3 (levels 1151 to 1147), else StairObj's answer with level 1147.
  static int StatTagFind1151(const char* name, int& level);

 protected:
  s_StairLegacy StairLegacy() const override;
};

void DescribeRectStairObjPanel(NumPanel& panel, s_PanGenHelper& gen);
class LightWavePanel_RectStairObj : public LwNumPanel {
 public:
  LightWavePanel_RectStairObj();
  ~LightWavePanel_RectStairObj() override;
};
NumPanel* RectStairObj_GetNumPanel();
