#pragma once
// LineRoofObj: the gabled, hipped or side roof over a band along the chain of the chain input
// ("NetT"), open or closed into a ring, with its band ("Data": side and width, linked to the
// options' "LineRoof") and the shared roof settings ("Roof"). It rebuilds itself in the input's
// frame through the roof builder, on the drawing plane and rising along z as the rectangle roof.

#include "cells/TagRows.h"
#include "host/panel/NumPanel.h"
#include "tools/roofs/RoofObjBind.h"

class NetTool;
class LineRoofObjOpt;

class LineRoofObj : public RoofObjBase {
 public:
  static constexpr unsigned long long SKEY = 0x6e369526d033835eull;  // "LineRoofObj"
  enum { TAG_NET_T = TAG_TOOL };

  LineRoofObj();
  ~LineRoofObj() override;
  KELBO_CELL_KEYS_DECL()

  KELBO_TAG_ROWS_OBJ_DECL()
  void Draw(Viewport& viewport, Scene& scene) override;
  void IniObj() override;
  s_RoofLegacy RoofLegacy() const override;
  bool AllocRoof() override { return AllocLineRoof(); }

  NetTool* NetT() const;
  LineRoofObjOpt* Data() const;

  // The rebuild from the chain: false under two points or for a roof the builder refuses.
  bool AllocLineRoof();
};

// The line roof's panel: the snap and boolean sections, the roof group, the band's side and width,
// the chain's section, the display switches and the UV section.
void DescribeLineRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen);
class LightWavePanel_LineRoofObj : public LwNumPanel {
 public:
  LightWavePanel_LineRoofObj();
  ~LightWavePanel_LineRoofObj() override;
};
NumPanel& LineRoofObj_GetNumPanel();
