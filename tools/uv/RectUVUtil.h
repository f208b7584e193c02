#pragma once
// The rectangle UV utility: rectangle UV mapping of a scene node's object through the utility's
// own rectangle input, in the three ways of the Rectangle UV tool (the picked polygon, the
// polygons in the work plane, those facing it). The tile size is the options' "UtilUV" "UvSize";
// the mapping can keep to the polygons of one material, give the mapped polygons another and turn
// them to face the work plane first. Three viewport buttons choose the way while the work plane
// rests on a picked polygon.

#include "cells/CellDecl.h"
#include "foundation/containers/SMaster.h"
#include "host/panel/NumPanel.h"
#include "tools/uv/UVUtil.h"

class But;
class RectTool;

class RectUVUtil : public UVUtil {
 public:
  static constexpr unsigned long long SKEY = 0x9a1649294ec9b37aull;  // "RectUVUtil"
  enum { TAG_RECT = 8, TAG_PAN = 9 };
  static constexpr ObjAllocFlag MODIFY_FLAGS = OBJ_ALLOC_POLYS | OBJ_ALLOC_UV;

  // "Pol", "Plane" and "Proj" on the options' "RectUV" "UvMode".
  SSlave<But> polBut, planeBut, projBut;

  // The rectangle bound to the options, the panel, the three buttons.
  RectUVUtil();
  ~RectUVUtil() override;
  KELBO_CELL_KEYS_DECL()
  // While dirty: the buttons shown exactly while the work plane rests on a picked polygon; then
  // the base's refresh.
  void Refresh() override;
  // The base's tags, then "RecT" and "Pan"; nothing with more than nine tags.
  void AllocTags() override;
  void DefaultTags() override;
  void ResetDrawBuff() override { outlines.Reset(); }
  bool IsTool() const override { return true; }
  // The outlines, then the rectangle's helpers (with dimensions by "ShowDim").
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Rect UV"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  // Roots: the utility, its rectangle, the rectangle's work plane, the options tree; then the
  // static description.
  void IniPanel() override;
  void ModifyUV(SSlave<GObj> object, Wrap& node, const char* uvMapName) override;
  ObjAllocFlag ModifyFlag() override { return MODIFY_FLAGS; }

  RectTool* Rect() const;
};

// The work-plane block, the UV-map and material block, then the "Rect UV" group.
void DescribeRectUVUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_RectUVUtil : public LwNumPanel {
 public:
  LightWavePanel_RectUVUtil();
  ~LightWavePanel_RectUVUtil() override;
};

// The one static description, built when the library loads.
extern LightWavePanel_RectUVUtil s_panel_RectUVUtil;
NumPanel& RectUVUtil_GetNumPanel();
