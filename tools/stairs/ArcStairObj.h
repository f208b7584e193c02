#pragma once
// ArcStairObj: the stored stair winding along the arc of its arc input ("ArcT"), rising by the
// input's depth, with the arc's display switches and its numeric panel. It rebuilds itself when
// dirty.

#include "cells/TagRows.h"
#include "host/panel/NumPanel.h"
#include "tools/stairs/StairObj.h"

class ArcTool;

class ArcStairObj : public StairObj {
 public:
  static constexpr unsigned long long SKEY = 0x1345dc7006da498full;  // "ArcStairObj"
  enum { TAG_ARC_T = 3, TAG_FORCE_HEIGHT, TAG_SHOW_DIM, TAG_SHOW_ANG, TAG_PAN, TAG_COUNT_ARC };
  // Sweeps at or beyond these (radians, either sign) build no stair.
  static constexpr double MIN_SWEEP = 0.001;
  static constexpr double MAX_SWEEP = 6.282185307179586;

  ArcStairObj();
  ~ArcStairObj() override;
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
  // The options' "Stairs" and "Steps" joined, the arc input's mode following "ArcMode" with its
  // three buttons, the panel.
  void IniObj() override;
  int CSysOwner() const override { return 0; }

  ArcTool* ArcT() const;
  // The stair along a valid arc whose sweep lies strictly between the two limits; nothing
  // otherwise. Answers 0 either way.
  int AllocArcStair();

 protected:
  s_StairLegacy StairLegacy() const override;
};

void DescribeArcStairObjPanel(NumPanel& panel, s_PanGenHelper& gen);
class LightWavePanel_ArcStairObj : public LwNumPanel {
 public:
  LightWavePanel_ArcStairObj();
  ~LightWavePanel_ArcStairObj() override;
};
NumPanel* ArcStairObj_GetNumPanel();
