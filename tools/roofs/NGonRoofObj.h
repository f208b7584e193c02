#pragma once
// NGonRoofObj: the pointed roof over a regular polygon, or one whose corners lie on an ellipse,
// drawn with the circle input ("CirT"), with its own settings ("Data": mode, corners or edges,
// sides, linked to the options' "NGonRoof") and the shared roof settings ("Roof", of which it reads
// the side slope). It rebuilds itself in the input's frame through the roof builder.

#include "cells/TagRows.h"
#include "host/panel/NumPanel.h"
#include "tools/roofs/RoofObjBind.h"

class CircTool;
class NGonRoofObjOpt;

class NGonRoofObj : public RoofObjBase {
 public:
  static constexpr unsigned long long SKEY = 0xdbb55dcb169c7f01ull;  // "NGonRoofObj"
  enum { TAG_CIR_T = TAG_TOOL };

  NGonRoofObj();
  ~NGonRoofObj() override;
  KELBO_CELL_KEYS_DECL()

  KELBO_TAG_ROWS_OBJ_DECL()
  void Draw(Viewport& viewport, Scene& scene) override;
  void IniObj() override;
  s_RoofLegacy RoofLegacy() const override;
  bool AllocRoof() override { return AllocNGonRoof(); }

  CircTool* CirT() const;
  NGonRoofObjOpt* Data() const;

  // The rebuild from the tags: false for an input without all its clicks or a roof the builder
  // refuses.
  bool AllocNGonRoof();
};

// The polygon roof's panel: the snap and boolean sections, corners or edges, sides and slope, the
// input's mode and radii (the second only for an ellipse), the dimension switch and the UV section.
void DescribeNGonRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen);
class LightWavePanel_NGonRoofObj : public LwNumPanel {
 public:
  LightWavePanel_NGonRoofObj();
  ~LightWavePanel_NGonRoofObj() override;
};
NumPanel& NGonRoofObj_GetNumPanel();
