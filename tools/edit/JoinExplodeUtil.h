#pragma once
// The join and explode utilities: members of the panel-driven utility family with a vector tool
// (the arrow mode) and a panel of the work-plane block and one titled group; they hold and read
// no settings, and their edit changes nothing.

#include "cells/CellDecl.h"
#include "tools/modify/PanelUtil.h"

// A member whose edit does nothing: the tool's guides drawn, no buttons.
class InertUtil : public PanelUtil {
 public:
  ~InertUtil() override;
  void Draw(Viewport& viewport, Scene& scene) override;
  void Modify(Wrap&, int, Scene&) override {}

 protected:
  InertUtil() = default;
};

class JoinUtil : public InertUtil {
 public:
  static constexpr unsigned long long SKEY = 0x20a45bac619fb1d4ull;  // "JoinUtil"

  JoinUtil();
  ~JoinUtil() override;
  KELBO_CELL_KEYS_DECL()

 protected:
  NumPanel& StaticPanel() override;
};

class ExplodeUtil : public InertUtil {
 public:
  static constexpr unsigned long long SKEY = 0x74f68345fb5b226bull;  // "ExplodeUtil"

  ExplodeUtil();
  ~ExplodeUtil() override;
  KELBO_CELL_KEYS_DECL()

 protected:
  NumPanel& StaticPanel() override;
};

// The work-plane block and the group titled "Join" or "Explode".
void DescribeJoinUtilPanel(NumPanel& panel, s_PanGenHelper& gen);
void DescribeExplodeUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_JoinUtil : public LwNumPanel {
 public:
  LightWavePanel_JoinUtil();
  ~LightWavePanel_JoinUtil() override;
};

class LightWavePanel_ExplodeUtil : public LwNumPanel {
 public:
  LightWavePanel_ExplodeUtil();
  ~LightWavePanel_ExplodeUtil() override;
};

NumPanel& JoinUtil_GetNumPanel();
NumPanel& ExplodeUtil_GetNumPanel();
