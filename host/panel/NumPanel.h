#pragma once
// The platform-neutral numeric panel: an HCell whose children are control cells and which resolves
// the tag paths of its controls and enable conditions against registered root cells. Every object
// and utility owns one as its tag "Pan". The host binding LwNumPanel realises no control: its
// description operations drop what they are given, so its panels stay without children.

#include <cstdint>

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SObject.h"
#include "math/Units.h"

class BTag;
class DblParamCell;
class IntParamCell;
class NumPanel;
class NumPanelControl;
class PanStrItems;
class Scene;
class Tag;
class TagPath;
class Wrap;

enum e_RootPathMode : int32_t {
  ROOT_PATH_DATA = 0,      // the object, its tool and the tool's sub-cells
  ROOT_PATH_SETTINGS = 1,  // the options tree: resolution only
};

// How a choice control shows its items; 0 stores the item index, other kinds the item's value.
enum e_EnumControlType : int32_t { ENUM_CONTROL_INDEX = 0 };

// One root of a panel's tag paths.
struct s_RootPathHCell {
  SSlave<HCell> cell;  // reads empty once the root is gone
  e_RootPathMode mode = ROOT_PATH_DATA;
};

// The context handed to every description operation.
struct s_PanGenHelper {
  SSlave<NumPanel> panel;
  explicit s_PanGenHelper(NumPanel& p);
};

// An enable condition of a panel description. Copies are deleted through this base.
class ConditionBase {
 public:
  virtual ConditionBase* Clone() const = 0;
  virtual bool Condition(NumPanel& panel) const = 0;
  virtual ~ConditionBase() = default;
};

// A condition given by a function of the panel.
class FnCondition : public ConditionBase {
 public:
  explicit FnCondition(bool (*fn)(NumPanel&)) : fn_(fn) {}
  ConditionBase* Clone() const override { return new FnCondition(fn_); }
  bool Condition(NumPanel& panel) const override { return fn_ && fn_(panel); }

 private:
  bool (*fn_)(NumPanel&);
};

// Whether the cell the filled path names in the panel's roots holds a non-zero integer,
// enumeration or switch; a path that resolves to nothing holds none.
bool IsPathNonZero(NumPanel& panel, void (*fill)(TagPath&));
// The integer of such a cell; fallback when it holds none.
int PathInt(NumPanel& panel, void (*fill)(TagPath&), int fallback);
// The path the fill function makes.
TagPath PathOf(void (*fill)(TagPath&));

// The condition argument of a description operation; empty: always enabled.
class ConditionWrapper {
 public:
  SObject<ConditionBase> condition;
  ConditionWrapper() = default;
  // Takes ownership of condition.
  explicit ConditionWrapper(ConditionBase* c) { condition.object = c; }
};

// The condition a function of the panel gives.
inline ConditionWrapper When(bool (*fn)(NumPanel&)) { return ConditionWrapper(new FnCondition(fn)); }

// An event of a realised panel: 0 an edit begins, 1 and 2 a value event of one control, 3 the
// edit ends.
struct NumPanelEvent {
  int32_t kind = 0;
  int32_t itemId = 0;
};

class NumPanel : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xa95b31570f770e6full;  // "NumPanel"
  static constexpr const char* UNDO_TEXT = "NumPanel::ProcessPanelEvent()";
  // Texts of hidden-data paths are cut to these lengths: at a root, and below it.
  static constexpr int HIDDEN_ROOT_TEXT_MAX = 128;
  static constexpr int HIDDEN_TEXT_MAX = 256;

  unsigned long long word = 0;  // copied from the static panel; read by nobody
  bool enabled = true;
  Container<s_RootPathHCell> roots;  // in registration order

  NumPanel() = default;
  NumPanel(const NumPanel&) = delete;
  NumPanel& operator=(const NumPanel&) = delete;
  ~NumPanel() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  // A panel carries no data in a stream: controls and roots are rebuilt by initialisation.
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
  void Refresh() override;

  // Description operations, in the order a binding realises them.
  virtual void AddGroup(s_PanGenHelper& gen, const TagPath& path, bool keepEnabled, const char* title,
                        bool secondFlag) = 0;
  virtual void AddSeparator(s_PanGenHelper& gen) = 0;
  virtual void AddIntControl(s_PanGenHelper& gen, const TagPath& path, const IntParamCell& limits,
                             const char* label, const ConditionWrapper& cond) = 0;
  virtual void AddDblControl(s_PanGenHelper& gen, const TagPath& path, e_UnitType unit, const DblParamCell& limits,
                             const char* label, const ConditionWrapper& cond) = 0;
  virtual void AddStringControl(s_PanGenHelper& gen, const TagPath& path, const char* label,
                                const ConditionWrapper& cond) = 0;
  virtual void AddBoolControl(s_PanGenHelper& gen, const TagPath& path, const char* label,
                              const ConditionWrapper& cond) = 0;
  virtual void AddEnumControl(s_PanGenHelper& gen, const TagPath& path, e_EnumControlType type,
                              const PanStrItems& items, const char* label, const ConditionWrapper& cond) = 0;
  virtual void AddComboControl(s_PanGenHelper& gen, const TagPath& path, const PanStrItems& items,
                               const char* label, const ConditionWrapper& cond) = 0;
  virtual void AddComboControl(s_PanGenHelper& gen, const TagPath& path, const TagPath& itemsPath,
                               const char* label, const ConditionWrapper& cond) = 0;
  virtual void AddPopupCellControl(s_PanGenHelper& gen, const TagPath& path, const char* label,
                                   const ConditionWrapper& cond) = 0;
  virtual void AddLibViewControl(s_PanGenHelper& gen, const TagPath& path, const char* label,
                                 const ConditionWrapper& cond) = 0;
  // The message moves to the control.
  virtual void AddBtnControl(s_PanGenHelper& gen, const TagPath& path, SObject<Cell>& message, const char* label,
                             const ConditionWrapper& cond) = 0;
  virtual void AddGxControl(s_PanGenHelper& gen, const TagPath& path, const char* label,
                            const ConditionWrapper& cond) = 0;
  virtual void AddHiddenDataControl(s_PanGenHelper& gen, const TagPath& path) = 0;
  // Called while a dynamic panel is initialised; a realising binding appends exactly one child.
  virtual void AddHiddenDataControlDyn(s_PanGenHelper& gen, const TagPath& path) = 0;
  virtual void AddStaticTextControl(s_PanGenHelper& gen, const char* text, const ConditionWrapper& cond) = 0;
  virtual void BeginHGroup(s_PanGenHelper& gen) = 0;
  virtual void EndHGroup(s_PanGenHelper& gen) = 0;
  // This dynamic panel becomes a copy of the static panel's controls, bound to the roots.
  virtual void Ini_DynNumPan_from_StatNumPan(NumPanel& staticPanel);
  virtual void IniHiddenTagsPlatf() = 0;
  virtual void Enable(bool on);
  virtual bool IsPlatfPanelActive() = 0;
  virtual void ForceExportToParamMap() = 0;

  // A new host panel (an LwNumPanel), dirty, enabled, without roots or children.
  static NumPanel* Create();
  static unsigned long long BaseCellSKeyStat();

  // Registering a cell again changes nothing: the first mode stays.
  void AddTagsRootPath(HCell& cell, e_RootPathMode mode);
  // The value cell the path names from the first root that resolves it, or the node it ends at;
  // one shared empty Cell when no root does. Never null.
  Cell& TagPathToCell(void (*fill)(TagPath&));
  bool EvalPath(SSlave<HCell>& out, Index& outTag, const TagPath& path, HCell& root);
  // Deletes the children and the roots.
  void Reset();
  void RefreshControlsEnable();
  SSlave<NumPanelControl> FindControlByPanelItemId(int id);
  SSlave<NumPanelControl> FindControlByPanelItemId(HCell& parent, int id);
  bool ProcessPanelEvent(NumPanelEvent& ev);
  // The scene of the object owning the panel through its "Pan" tag; empty otherwise.
  SSlave<Scene> SceneSL();
  // The wrap of the document object owning the panel through its tag; null (false) otherwise.
  bool IsPanelParentWrap();
  Wrap* PanelParentWrapM();

  // A hidden-data control for every leaf tag of a data root that no control shows.
  void IniHiddenTags();

 private:
  void IniPanelRecur(HCell& dyn, HCell& stat);
  void IniHiddenTagsRecur(Container<TagPath>& paths, DynamicArray<const Tag*>& seen, const Tag& tag,
                          const TagPath& path);
};

// The host binding: realises nothing, accepts any child.
class LwNumPanel : public NumPanel {
 public:
  ~LwNumPanel() override;

  bool IsConnectable(unsigned long long key) override;

  void AddGroup(s_PanGenHelper&, const TagPath&, bool, const char*, bool) override {}
  void AddSeparator(s_PanGenHelper&) override {}
  void AddIntControl(s_PanGenHelper&, const TagPath&, const IntParamCell&, const char*,
                     const ConditionWrapper&) override {}
  void AddDblControl(s_PanGenHelper&, const TagPath&, e_UnitType, const DblParamCell&, const char*,
                     const ConditionWrapper&) override {}
  void AddStringControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  void AddBoolControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  void AddEnumControl(s_PanGenHelper&, const TagPath&, e_EnumControlType, const PanStrItems&, const char*,
                      const ConditionWrapper&) override {}
  void AddComboControl(s_PanGenHelper&, const TagPath&, const PanStrItems&, const char*,
                       const ConditionWrapper&) override {}
  void AddComboControl(s_PanGenHelper&, const TagPath&, const TagPath&, const char*,
                       const ConditionWrapper&) override {}
  void AddPopupCellControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  void AddLibViewControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  void AddBtnControl(s_PanGenHelper&, const TagPath&, SObject<Cell>&, const char*,
                     const ConditionWrapper&) override {}
  void AddGxControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  void AddHiddenDataControl(s_PanGenHelper&, const TagPath&) override {}
  void AddHiddenDataControlDyn(s_PanGenHelper& gen, const TagPath& path) override;
  void AddStaticTextControl(s_PanGenHelper&, const char*, const ConditionWrapper&) override {}
  void BeginHGroup(s_PanGenHelper&) override {}
  void EndHGroup(s_PanGenHelper&) override {}
  void Ini_DynNumPan_from_StatNumPan(NumPanel&) override {}
  void IniHiddenTagsPlatf() override {}
  bool IsPlatfPanelActive() override { return false; }
  void ForceExportToParamMap() override {}
};

// Plain nodes of the panel family without behaviour of their own.
class NumPanelCase : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x20828915becbd49dull;  // "NumPanelCase"
  ~NumPanelCase() override;
  KELBO_CELL_KEYS_DECL()
};

// Control lookup by host item id passes over these.
class NumPanelSwitch : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x12e4f03acc45c1a7ull;  // "NumPanelSwitch"
  ~NumPanelSwitch() override;
  KELBO_CELL_KEYS_DECL()
};

// The panel of older streams, kept under "Pan" there: read as nothing, dropped by its reader.
class ObjPanel : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xfbd489079604352eull;  // "ObjPanel"
  ~ObjPanel() override;
  KELBO_CELL_KEYS_DECL()
  bool Import(MemBlockReader& reader, double version) override;
};

// A button that sends a fresh message cell of type M to the cell at path.
template <class M>
void AddMessageBtn(NumPanel& panel, s_PanGenHelper& gen, const TagPath& path, const char* label,
                   const ConditionWrapper& cond) {
  SObject<Cell> message;
  message.object = new M();
  panel.AddBtnControl(gen, path, message, label, cond);
}
