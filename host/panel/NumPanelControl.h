#pragma once
// The base of every numeric panel control: its panel, the tag path of the value it shows, its
// enable condition and first host item id, and the rule deciding whether it is enabled.
// ControlBTagConnector links a control with the tag it edits: a weak reference to the tag plus
// an entry in the tag's list of connected cells, which is how a tag reaches its controls.

#include "cells/HCell.h"
#include "cells/TagPath.h"
#include "foundation/containers/SObject.h"
#include "foundation/text/DynamicString.h"
#include "host/panel/NumPanel.h"

class BTag;
class Tag;

class NumPanelControl : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x90eb56fb9b60f886ull;  // "NumPanelControl"

  SSlave<NumPanel> panel;  // empty until SetPanel
  DynamicString<char> text;
  TagPath path;  // of the shown value, relative to a panel root
  SObject<ConditionBase> condition;  // empty: always enabled
  int firstItemId = -1;  // -1 until a binding assigns host item ids

  NumPanelControl() = default;
  NumPanelControl(const TagPath& path, const ConditionWrapper& cond);
  NumPanelControl(const NumPanelControl&) = delete;
  NumPanelControl& operator=(const NumPanelControl&) = delete;
  ~NumPanelControl() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  // Path, condition (when other has one) and the tags, index by index.
  void Copy(const Cell& other) override;

  virtual void IniTags(HCell& root) = 0;
  virtual void IniExTag(HCell& owner, BTag& tag);
  virtual void ReleaseTags();
  // Takes over other's links; the base takes a clone of other's condition (none when it has none).
  virtual void CopyTagsLinks(NumPanelControl& other);
  virtual void RefreshControlsEnable();
  virtual void SetPanel(NumPanel& p);
  virtual void ProcessPanelEvent(NumPanelEvent& ev) = 0;
  virtual bool IsEnabled();
  virtual int WindowIdCount() const;

  static Cell* Create();  // abstract: nothing
  static unsigned long long BaseCellSKeyStat();

 protected:
  // The condition becomes a clone of source (none when source is null).
  void SetConditionClone(const ConditionBase* source);
};

// The host-binding layer of every concrete control: its host operations do nothing.
class LwControl : public NumPanelControl {
 public:
  static constexpr unsigned long long SKEY = 0xeec8f0d4adfed88dull;  // "LwControl"

  using NumPanelControl::NumPanelControl;
  ~LwControl() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  void Copy(const Cell& other) override;
  void Refresh() override;
  void IniTags(HCell& root) override;
  void ProcessPanelEvent(NumPanelEvent& ev) override;

  static unsigned long long BaseCellSKeyStat();
};

// Appends a weak reference to control to the tag's connected cells (made when missing), first
// dropping the entries that are gone.
void RegisterControlInTag(BTag& tag, HCell& control);
// Removes the control's entry from the tag's connected cells, when it has any.
void UnregisterControlFromTag(BTag& tag, HCell& control);

// The trio and the factory of a control class of the family. The factory makes nothing: a binding
// that realises controls registers factories of its own.
#define KELBO_PAN_CONTROL_KEYS_DEF(Class)                                          \
  unsigned long long Class::BaseCellSKey() const { return NumPanelControl::SKEY; } \
  unsigned long long Class::CellSKey() const { return SKEY; }                      \
  const char* Class::CellName() const { return #Class; }                           \
  Cell* Class::Create() { return nullptr; }                                        \
  unsigned long long Class::BaseCellSKeyStat() { return NumPanelControl::SKEY; }

class ControlBTagConnector {
 public:
  HCell* owner;  // the control holding this connector
  SSlave<BTag> tag;

  explicit ControlBTagConnector(HCell& owner) : owner(&owner) {}
  ControlBTagConnector(const ControlBTagConnector&) = delete;
  ControlBTagConnector& operator=(const ControlBTagConnector&) = delete;
  ~ControlBTagConnector();

  // Holds tag and registers the owner in its connected cells; a second call registers again.
  void Set(BTag& t);
  void Release();
  // The tag whose value is edited: the target of a held ex-tag, else the held tag.
  Tag* DataTag() const;
  bool IsData() const;
  bool IsEmpty() const;
  template <class T>
  bool IsInherited() const;
  template <class T>
  bool IsType() const;
  // Marks the data tag dirty and answers its value; callers test IsData or IsInherited first.
  template <class T>
  T& GetDirt();
  // The data tag's value without marking anything; null without data.
  Cell* DataCell() const;
};
