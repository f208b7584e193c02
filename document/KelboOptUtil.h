#pragma once
// The options utility: a utility whose numeric panel edits the preset folder, the units, the
// snapping and the viewport-button settings of the options tree, with a group of three viewport
// buttons on its "TestVal" tag; and the command that resets the options tree after asking.

#include "cells/CellDecl.h"
#include "cells/Cmd.h"
#include "document/Util.h"
#include "host/panel/NumPanel.h"
#include "view/Buttons.h"

class KelboOptUtil : public Util {
 public:
  static constexpr unsigned long long SKEY = 0x9dbf7e872f1a7c21ull;  // "KelboOptUtil"
  enum { TAG_SET_SUGGEST = 0, TAG_TEST_VAL = 1, TAG_PAN = 2 };

  // Made without a tool; "But1" to "But3" set "TestVal" to 0, 1 and 2.
  Buttons buttons;

  KelboOptUtil();
  ~KelboOptUtil() override;
  KELBO_CELL_KEYS_DECL()
  // "SetSuggest", then "TestVal" and "Pan", each only when missing.
  void AllocTags() override;
  void DefaultTags() override;
  bool IsTool() const override { return false; }
  // The utility's drawing, then its buttons (drawn only while "ButtonsEnabled" is on).
  void Draw(Viewport& viewport, Scene& scene) override;
  HCell* PanelM() override;
  // The panel's roots are the utility and the options tree; it copies the static description.
  void IniPanel() override;
};

// Describes the utility's panel: the preset folder row, then the "Units", "Snapping" and "Tool
// Buttons" groups, paths from the options tree.
void DescribeKelboOptUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_KelboOptUtil : public LwNumPanel {
 public:
  LightWavePanel_KelboOptUtil();
  ~LightWavePanel_KelboOptUtil() override;
};

// The one static description, built when the library loads.
NumPanel& KelboOptUtil_GetNumPanel();

inline constexpr const char* RESET_OPTIONS_QUESTION = "Reset Kelbo options to default?";

class ResetOptCmd : public Cmd {
 public:
  static constexpr unsigned long long SKEY = 0xd69c2d24cd5e537dull;  // "ResetOptCmd"

  ~ResetOptCmd() override;
  bool IsEnabled() override;
  bool IsActive() override;
  // Asks; on OK the options tree becomes a freshly built one; the options record stays.
  void Execute(Scene& scene) override;
  KELBO_CELL_KEYS_DECL()
};
