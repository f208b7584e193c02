#pragma once
// The rotate utility: turns a scene node by its angle tool's angle about the tool frame's Z axis,
// its frame in Node mode or its mesh in Mesh mode; with cloning on the node stays and clone nodes
// or mesh copies are turned step by step instead.

#include "cells/CellDecl.h"
#include "tools/modify/PanelUtil.h"

class RotateUtil : public PanelUtil {
 public:
  static constexpr unsigned long long SKEY = 0xf2d8312d6657283dull;  // "RotateUtil"

  // Angle mode 0, cloning enabled, the "Node", "Mesh", "Clone", "-" and "+" buttons.
  RotateUtil();
  ~RotateUtil() override;
  KELBO_CELL_KEYS_DECL()
  void Refresh() override { RefreshCloneButtons(); }
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Rotate Snap"; }
  void Modify(Wrap& node, int index, Scene& scene) override;

 protected:
  const char* ToolTagName() const override { return "AngT"; }
  BTool* NewTool() const override;
  NumPanel& StaticPanel() override;
};

void DescribeRotateUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_RotateUtil : public LwNumPanel {
 public:
  LightWavePanel_RotateUtil();
  ~LightWavePanel_RotateUtil() override;
};

NumPanel& RotateUtil_GetNumPanel();
