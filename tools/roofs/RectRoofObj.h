#pragma once
// RectRoofObj: the gabled, hipped or side roof over a rectangle drawn with the rectangle input
// ("RecT"), with its own settings ("Data": mode, size, ridge direction, linked to the options'
// "RectRoof") and the shared roof settings ("Roof", linked to the options' "Roof"). It rebuilds
// itself in the input's frame through the roof builder (RoofBuilder.h).

#include "cells/TagRows.h"
#include "host/panel/NumPanel.h"
#include "tools/roofs/RoofObjBind.h"

class RectTool;
class RectRoofObjOpt;

class RectRoofObj : public RoofObjBase {
 public:
  static constexpr unsigned long long SKEY = 0x135fcf577089354bull;  // "RectRoofObj"
  enum { TAG_REC_T = TAG_TOOL };

  RectRoofObj();
  ~RectRoofObj() override;
  KELBO_CELL_KEYS_DECL()

  KELBO_TAG_ROWS_OBJ_DECL()
  void Draw(Viewport& viewport, Scene& scene) override;
  void IniObj() override;
  s_RoofLegacy RoofLegacy() const override;
  bool AllocRoof() override { return AllocRectRoof(); }

  RectTool* RecT() const;
  RectRoofObjOpt* Data() const;

  // The rebuild from the tags: false for a size not above the input's threshold, an input
  // without all its clicks, or a roof the builder refuses.
  bool AllocRectRoof();
};

// The rectangle roof's panel: the snap and boolean sections, the roof group, the input's mode,
// size preset and sizes, the dimension switch and the UV section.
void DescribeRectRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen);
class LightWavePanel_RectRoofObj : public LwNumPanel {
 public:
  LightWavePanel_RectRoofObj();
  ~LightWavePanel_RectRoofObj() override;
};
NumPanel& RectRoofObj_GetNumPanel();
