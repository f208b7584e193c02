#pragma once
// The mirror utility: mirrors across the plane through its vector tool's two handles that holds
// the tool's Z axis: a scene node's frame in Node mode, its mesh in Mesh mode; keeping the source
// adds one mirrored clone node or mesh copy instead.

#include "cells/CellDecl.h"
#include "tools/modify/PanelUtil.h"

class MirrorUtil : public PanelUtil {
 public:
  static constexpr unsigned long long SKEY = 0x4c087007481eee28ull;  // "MirrorUtil"

  // The line-with-centre mode (4), the "Node" and "Mesh" buttons.
  MirrorUtil();
  ~MirrorUtil() override;
  KELBO_CELL_KEYS_DECL()
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Mirror Snap"; }
  void Modify(Wrap& node, int index, Scene& scene) override;

 protected:
  NumPanel& StaticPanel() override;
};

void DescribeMirrorUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_MirrorUtil : public LwNumPanel {
 public:
  LightWavePanel_MirrorUtil();
  ~LightWavePanel_MirrorUtil() override;
};

NumPanel& MirrorUtil_GetNumPanel();
