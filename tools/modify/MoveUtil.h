#pragma once
// The move utility: moves a scene node by its vector tool's offset, its frame in Node mode or its
// mesh in Mesh mode; with cloning on the node stays and a row of clone nodes or mesh copies is
// made instead.

#include "cells/CellDecl.h"
#include "tools/modify/PanelUtil.h"

class MoveUtil : public PanelUtil {
 public:
  static constexpr unsigned long long SKEY = 0xb49342ffdde0766eull;  // "MoveUtil"

  // The arrow mode (1), cloning enabled, the "Node", "Mesh", "Clone", "-" and "+" buttons.
  MoveUtil();
  ~MoveUtil() override;
  KELBO_CELL_KEYS_DECL()
  void Refresh() override { RefreshCloneButtons(); }
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Move Snap"; }
  void Modify(Wrap& node, int index, Scene& scene) override;

 protected:
  NumPanel& StaticPanel() override;
};

void DescribeMoveUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_MoveUtil : public LwNumPanel {
 public:
  LightWavePanel_MoveUtil();
  ~LightWavePanel_MoveUtil() override;
};

NumPanel& MoveUtil_GetNumPanel();
