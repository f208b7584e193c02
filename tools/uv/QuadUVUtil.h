#pragma once
// The quad UV utility: the Quad UV Legacy mapping of a scene node's object through the utility's
// own quad grid input. Edge lengths and inner UVs always run corner to corner; the tile size is
// the options' "UtilUV" "UvSize", the layout and mirrors "QuadUV"'s; the mapped polygons can be
// given a material. Two tool buttons toggle the mirrors.

#include "cells/CellDecl.h"
#include "foundation/containers/SMaster.h"
#include "host/panel/NumPanel.h"
#include "tools/uv/UVUtil.h"

class QuadTool;
class Tag;
class UcsBut;

class QuadUVUtil : public UVUtil {
 public:
  static constexpr unsigned long long SKEY = 0xfebc8bd0609a42ecull;  // "QuadUVUtil"
  enum { TAG_QUAD = 8, TAG_SIZE = 9, TAG_PAN = 10 };
  static constexpr ObjAllocFlag MODIFY_FLAGS = OBJ_ALLOC_POLYS | OBJ_ALLOC_UV;

  SSlave<UcsBut> flipUBut, flipVBut;

  // The size linked to "UtilUV" "UvSize", the layout to "QuadUV", the two buttons, the panel.
  QuadUVUtil();
  ~QuadUVUtil() override;
  KELBO_CELL_KEYS_DECL()
  // Only while dirty: the base's refresh.
  void Refresh() override;
  // The base's tags, then "QuadT", "Size" and "Pan"; nothing with more than ten tags.
  void AllocTags() override;
  void DefaultTags() override;
  bool IsTool() const override { return true; }
  // The base's drawing, then the tool's guides.
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Quad UV"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  // Roots: the utility, its tool, the tool's work plane, the options tree; then the static
  // description.
  void IniPanel() override;
  // Nothing unless the tool's pick is on node and its grid names the object's polygons.
  void ModifyUV(SSlave<GObj> object, Wrap& node, const char* uvMapName) override;
  ObjAllocFlag ModifyFlag() override { return MODIFY_FLAGS; }

  // "Size" relinked to sizeTag.
  void SetSize(Tag& sizeTag);
  QuadTool* Quad() const;
};

// The UV-map and material block, then the "Quad UV" group.
void DescribeQuadUVUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_QuadUVUtil : public LwNumPanel {
 public:
  LightWavePanel_QuadUVUtil();
  ~LightWavePanel_QuadUVUtil() override;
};

extern LightWavePanel_QuadUVUtil s_panel_QuadUVUtil;
NumPanel& QuadUVUtil_GetNumPanel();
