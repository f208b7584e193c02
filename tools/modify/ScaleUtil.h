#pragma once
// The scale utility: scales about its vector tool's pivot by the tool's factor along one axis, in
// the tool plane or in all directions: the origin of a scene node's frame in Node mode, its mesh in
// Mesh mode. It makes no clones.

#include "cells/CellDecl.h"
#include "tools/modify/PanelUtil.h"

class ScaleUtil : public PanelUtil {
 public:
  static constexpr unsigned long long SKEY = 0x2a36bf1ba22db5f1ull;  // "ScaleUtil"

  // The line-with-scale-point mode (3), the "Node", "Mesh", "1D", "2D" and "3D" buttons.
  ScaleUtil();
  ~ScaleUtil() override;
  KELBO_CELL_KEYS_DECL()
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Scale Snap"; }
  void Modify(Wrap& node, int index, Scene& scene) override;

 protected:
  NumPanel& StaticPanel() override;
};

void DescribeScaleUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_ScaleUtil : public LwNumPanel {
 public:
  LightWavePanel_ScaleUtil();
  ~LightWavePanel_ScaleUtil() override;
};

NumPanel& ScaleUtil_GetNumPanel();
