#pragma once
// EdgToStairUtil: the edge stair's settings as a utility: an edge pick tool ("EdgT"), steps
// options that follow the options' "Steps", and a numeric panel. It builds nothing itself: its
// node modification is empty.

#include "cells/CellDecl.h"
#include "cells/TagRows.h"
#include "document/Util.h"
#include "host/panel/NumPanel.h"

class SegTool;
class StepsOpt;

class EdgToStairUtil : public Util {
 public:
  static constexpr unsigned long long SKEY = 0x9e11eb1a2853dda1ull;  // "EdgToStairUtil"
  enum { TAG_SET_SUGGEST = 0, TAG_EDG_T, TAG_STEPS, TAG_PAN, TAG_COUNT };

  // The tags, "Steps" joined to the options' "Steps" by name where the classes agree, the panel.
  EdgToStairUtil();
  ~EdgToStairUtil() override;
  KELBO_CELL_KEYS_DECL()

  void Refresh() override;
  // "SetSuggest" when missing, then "EdgT", "Steps" and "Pan".
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  bool IsTool() const override { return true; }
  // The edge tool with its handles.
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Edg To Stair"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  // Roots: the utility, the edge tool, the steps options and the options tree; then the static
  // description.
  void IniPanel() override;
  void Modify(Wrap&, int, Scene&) override {}
  SSlave<Wrap> ActiveWrap() override { return SSlave<Wrap>(); }

  SegTool* EdgT() const;
  StepsOpt* Steps() const;
};

// The steps section without platform or sides, then a group "Tool".
void DescribeEdgToStairUtilPanel(NumPanel& panel, s_PanGenHelper& gen);
class LightWavePanel_EdgToStairUtil : public LwNumPanel {
 public:
  LightWavePanel_EdgToStairUtil();
  ~LightWavePanel_EdgToStairUtil() override;
};
NumPanel& EdgToStairUtil_GetNumPanel();
