#pragma once
// Controls that structure a numeric panel (titled groups, rows, separators, static text), the push
// button that sends a message cell to the object it edits, the invisible carrier of one tag link,
// and the message the drawn preview control reacts to.

#include "foundation/containers/SObject.h"
#include "host/panel/PanValueControls.h"

// A titled group; while the panel is disabled, a group without keep-enabled disables itself and
// the controls after it on its level up to the next group.
class PanGroupControl : public PanTagControl {
 public:
  static constexpr unsigned long long SKEY = 0x9b55c81ef5242f92ull;  // "PanGroupControl"
  bool keepEnabled = false;
  bool secondFlag = false;

  PanGroupControl() = default;
  PanGroupControl(int itemId, const TagPath& path, bool keepEnabled, const char* title, bool secondFlag);
  ~PanGroupControl() override;
  KELBO_CELL_KEYS_DECL()
  void Copy(const Cell& other) override;
};

// A row: its children are the row's controls, which every operation is forwarded to.
class PanHGroupControl : public LwControl {
 public:
  static constexpr unsigned long long SKEY = 0x70d0a306a3330c22ull;  // "PanHGroupControl"

  PanHGroupControl() = default;
  ~PanHGroupControl() override;
  KELBO_CELL_KEYS_DECL()
  void IniTags(HCell& root) override;
  void IniExTag(HCell& owner, BTag& tag) override;
  void ReleaseTags() override;
  void Refresh() override;
  void RefreshControlsEnable() override;
  // The children first, then the row itself.
  void SetPanel(NumPanel& p) override;
};

class PanStaticTextControl : public LwControl {
 public:
  static constexpr unsigned long long SKEY = 0x1932c47c2c7a2507ull;  // "PanStaticTextControl"
  PanStaticTextControl() = default;
  PanStaticTextControl(int itemId, const char* text, const ConditionWrapper& cond);
  ~PanStaticTextControl() override;
  KELBO_CELL_KEYS_DECL()
};

class PanSeparatorControl : public LwControl {
 public:
  static constexpr unsigned long long SKEY = 0xb70db738f1404215ull;  // "PanSeparatorControl"
  ~PanSeparatorControl() override;
  KELBO_CELL_KEYS_DECL()
};

// Sends its message to a cell of its root's own class; disabled while that cell is gone.
class PanBtnControl : public LwControl {
 public:
  static constexpr unsigned long long SKEY = 0xe599dd434e8a3229ull;  // "PanBtnControl"
  SObject<Cell> message;
  SSlave<HCell> target;

  PanBtnControl() = default;
  // Takes the message out of its holder.
  PanBtnControl(int itemId, const TagPath& path, SObject<Cell>& message, const char* label,
                const ConditionWrapper& cond);
  ~PanBtnControl() override;
  KELBO_CELL_KEYS_DECL()
  void Copy(const Cell& other) override;
  void IniTags(HCell& root) override;
  void ReleaseTags() override;
  void CopyTagsLinks(NumPanelControl& other) override;
  bool IsEnabled() override;
};

// The invisible carrier of a link to one tag that no visible control shows.
class PanHiddenDataControl : public LwControl {
 public:
  static constexpr unsigned long long SKEY = 0x917a1898d3d30b4aull;  // "PanHiddenDataControl"
  SSlave<Tag> tag;
  unsigned long long valueKey = 0;  // class of the value the path ends at

  PanHiddenDataControl() = default;
  PanHiddenDataControl(int itemId, const TagPath& path);
  ~PanHiddenDataControl() override;
  KELBO_CELL_KEYS_DECL()
  void Copy(const Cell& other) override;
  // Registers in the tag's connected cells; holds the tag unless its value is a plain Cell or a
  // PFileContCell.
  void IniExTag(HCell& owner, BTag& tag) override;
  void ReleaseTags() override;
  void CopyTagsLinks(NumPanelControl& other) override;
};

// The message that makes a preview control refresh its meshes.
class PanGxControl_RefreshMesh : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x879ccb1f722b278full;  // "PanGxControl_RefreshMesh"
  ~PanGxControl_RefreshMesh() override;
  KELBO_CELL_KEYS_DECL()
};
