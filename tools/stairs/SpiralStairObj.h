#pragma once
// SpiralStairObj: the stored stair turning about the centre of its angle input ("AngT"), between
// the input's radius and that radius times its scale, rising by the input's depth, with the
// spiral's display switches and its numeric panel. It rebuilds itself when dirty.

#include "cells/TagRows.h"
#include "host/panel/NumPanel.h"
#include "tools/stairs/StairObj.h"

class AngleTool;

class SpiralStairObj : public StairObj {
 public:
  static constexpr unsigned long long SKEY = 0xb1c1c72269112a3full;  // "SpiralStairObj"
  enum { TAG_ANG_T = 3, TAG_FORCE_HEIGHT, TAG_SHOW_DIM, TAG_SHOW_ANG, TAG_PAN, TAG_COUNT_SPIRAL };

  SpiralStairObj();
  ~SpiralStairObj() override;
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
  // The options' "Stairs" and "Steps" joined, the angle input in its scale mode, the panel.
  void IniObj() override;
  int CSysOwner() const override { return 0; }

  AngleTool* AngT() const;
  // The stair about the input's centre; false, nothing built, before the input is finished or
  // for a turning angle of exactly 0.
  bool AllocSpiralStair();

 protected:
  s_StairLegacy StairLegacy() const override;
};

void DescribeSpiralStairObjPanel(NumPanel& panel, s_PanGenHelper& gen);
class LightWavePanel_SpiralStairObj : public LwNumPanel {
 public:
  LightWavePanel_SpiralStairObj();
  ~LightWavePanel_SpiralStairObj() override;
};
NumPanel* SpiralStairObj_GetNumPanel();
