#pragma once
// The stored-form self-test of the document objects: one run writes a sample file of every
// registered document-object class into the current version's folder below a fixed root, then
// imports every sample below that root, and shows one verdict for the whole run.

#include "cells/CellDecl.h"
#include "document/Util.h"
#include "foundation/text/Path.h"
#include "host/panel/NumPanel.h"

// Relative to the working folder; the backslashes belong to the one folder name.
inline constexpr const char* HCELL_SAMPLES_ROOT = "c:\\_kelbo\\vault\\_hcell_samples";
inline constexpr const char* HCELL_SAMPLES_VERSION_FOLDER = "2018.31 lw";
inline constexpr double HCELL_SAMPLES_VERSION = 2018.31;
inline constexpr const char* HCELL_SAMPLES_PASSED = "All cell successfully loaded!";
inline constexpr const char* HCELL_SAMPLES_FAILED = "Error(s) found!";
inline constexpr const char* HCELL_SAMPLES_FAILED_DETAIL = "See log for details.";

class HCellVerTestUtil : public Util {
 public:
  static constexpr unsigned long long SKEY = 0xf3731c44d43fbc12ull;  // "HCellVerTestUtil"
  enum { TAG_SET_SUGGEST = 0, TAG_PAN = 1 };

  HCellVerTestUtil();
  ~HCellVerTestUtil() override;
  // Runs the test on its start message; every other message is ignored. Never replies.
  SSlave<Cell> Processing(const Cell& message) override;
  KELBO_CELL_KEYS_DECL()
  // "SetSuggest", then "Pan", each only when missing.
  void AllocTags() override;
  void DefaultTags() override;
  bool IsTool() const override { return false; }
  HCell* PanelM() override;
  void IniPanel() override;

  void ExecuteTest();
  // One "<CellName>.kelbo" per registered document-object class that its factory makes; false
  // when one could not be exported or saved.
  static bool WriteHCells(const Path<char>& folder);
  // Imports the first chunk of every "*.kelbo" below folder; false when one did not load.
  static bool ReadHCells(const Path<char>& folder);
};

// The messages of the panel's two buttons.
class HCellVerTestUtil_ExecuteTest : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x96b44ab4f6ace72bull;  // "HCellVerTestUtil_ExecuteTest"
  ~HCellVerTestUtil_ExecuteTest() override;
  KELBO_CELL_KEYS_DECL()
};

class HCellVerTestUtil_OpenLogFile : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x0fb2a371828cb2a6ull;  // "HCellVerTestUtil_OpenLogFile"
  ~HCellVerTestUtil_OpenLogFile() override;
  KELBO_CELL_KEYS_DECL()
};

// The start button, then the statistics, helper and log switches of the global options.
void DescribeHCellVerTestUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_HCellVerTestUtil : public LwNumPanel {
 public:
  LightWavePanel_HCellVerTestUtil();
  ~LightWavePanel_HCellVerTestUtil() override;
};

// The one static description, built when the library loads.
NumPanel& HCellVerTestUtil_GetNumPanel();
