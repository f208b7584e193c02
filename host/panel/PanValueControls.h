#pragma once
// The value controls of a numeric panel: integer and real fields with limits, text fields, check
// boxes, choices among fixed items, pop-ups, a library view and a pair of integers. Their host
// operations do nothing (LwControl); they add the link to their tag and the rules for reading and
// writing the value. Constructors keep none of the item id, path, label and condition arguments.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/text/DynamicString.h"
#include "host/panel/NumPanelControl.h"
#include "math/Vec.h"

class DblParamCell;
class IntParamCell;
class PanStrItems;

// The part every single-tag value control shares: the connector and what goes with it.
class PanTagControl : public LwControl {
 public:
  ControlBTagConnector connector{*this};

  PanTagControl() = default;
  ~PanTagControl() override;

  void IniExTag(HCell& owner, BTag& tag) override;
  void ReleaseTags() override;
  // Shares other's tag reference without registering in the tag's connected cells.
  void CopyTagsLinks(NumPanelControl& other) override;
};

class PanIntControl : public PanTagControl {
 public:
  static constexpr unsigned long long SKEY = 0xe1b3f3b8af1e7544ull;  // "PanIntControl"
  int32_t min = 0, max = 0, step = 1;

  PanIntControl() = default;
  PanIntControl(int itemId, const TagPath& path, const IntParamCell& limits, const char* label,
                const ConditionWrapper& cond);
  ~PanIntControl() override;
  KELBO_CELL_KEYS_DECL()
  void Copy(const Cell& other) override;

  // The stored value held to [min, max], repairing it; min without an integer cell.
  int ValueFromData();
  // Unclamped; nothing without an integer cell.
  void ValueToDataDirt(int v);
};

class PanDblControl : public PanTagControl {
 public:
  static constexpr unsigned long long SKEY = 0xfb83575486b15f63ull;  // "PanDblControl"
  double min = 0, max = 0, step = 1;
  e_UnitType unit = e_UnitType(0);

  PanDblControl() = default;
  PanDblControl(int itemId, const TagPath& path, e_UnitType unit, const DblParamCell& limits, const char* label,
                const ConditionWrapper& cond);
  ~PanDblControl() override;
  KELBO_CELL_KEYS_DECL()
  void Copy(const Cell& other) override;

  double ValueFromData();
  void ValueToDataDirt(double v);
};

class PanStringControl : public PanTagControl {
 public:
  static constexpr unsigned long long SKEY = 0x30b8798eeb28531full;  // "PanStringControl"
  PanStringControl() = default;
  PanStringControl(int itemId, const TagPath& path, const char* label, const ConditionWrapper& cond);
  ~PanStringControl() override;
  KELBO_CELL_KEYS_DECL()
};

class PanBoolControl : public PanTagControl {
 public:
  static constexpr unsigned long long SKEY = 0xd34cadf9d8fa442full;  // "PanBoolControl"
  PanBoolControl() = default;
  PanBoolControl(int itemId, const TagPath& path, const char* label, const ConditionWrapper& cond);
  ~PanBoolControl() override;
  KELBO_CELL_KEYS_DECL()
};

// Links a library view cell as its tag value.
class PanLibViewControl : public PanTagControl {
 public:
  static constexpr unsigned long long SKEY = 0x916e3a5f65bd8902ull;  // "PanLibViewControl"
  PanLibViewControl() = default;
  PanLibViewControl(int itemId, const TagPath& path, const char* label, const ConditionWrapper& cond);
  ~PanLibViewControl() override;
  KELBO_CELL_KEYS_DECL()
};

class PanEnumControl : public PanTagControl {
 public:
  static constexpr unsigned long long SKEY = 0xb41c7b54f90b4e9dull;  // "PanEnumControl"
  // An angle within a tenth of a degree of an item's value shows that item.
  static constexpr double ANGLE_MATCH = 0.0017453292519943296;

  e_EnumControlType type = ENUM_CONTROL_INDEX;
  DynamicArray<const char*> names;  // not owned
  Container<Cell> values;           // one per name when the items carry values

  PanEnumControl() = default;
  PanEnumControl(int itemId, const TagPath& path, e_EnumControlType type, const PanStrItems& items,
                 const char* label, const ConditionWrapper& cond);
  ~PanEnumControl() override;
  KELBO_CELL_KEYS_DECL()
  void Copy(const Cell& other) override;

  // The item shown; -1 for none.
  int ReadIdxValue() const;
  void WriteIdxValueDirt(int i);
};

class PanComboControl : public PanTagControl {
 public:
  static constexpr unsigned long long SKEY = 0xc9fcd54df26c02cull;  // "PanComboControl"
  // Where the item names come from.
  enum { MODE_POPUP_CELL = 0, MODE_NAMES = 1, MODE_ITEMS_CELL = 2 };

  int32_t mode = MODE_POPUP_CELL;
  DynamicArray<const char*> names;  // not owned
  TagPath itemsPath;
  SSlave<Tag> itemsTag;

  PanComboControl() = default;
  PanComboControl(int itemId, const TagPath& path, const char* label, const ConditionWrapper& cond);
  PanComboControl(int itemId, const TagPath& path, const PanStrItems& items, const char* label,
                  const ConditionWrapper& cond);
  PanComboControl(int itemId, const TagPath& path, const TagPath& itemsPath, const char* label,
                  const ConditionWrapper& cond);
  ~PanComboControl() override;
  KELBO_CELL_KEYS_DECL()
  void Copy(const Cell& other) override;
  void IniTags(HCell& root) override;
  void ReleaseTags() override;
  void CopyTagsLinks(NumPanelControl& other) override;
  bool IsEnabled() override;

  void CalcPopupNames(Container<DynamicString<char> >& out);
  // The item to show, repairing a stored index out of range and a text not listed; -1 for none.
  int CalcPopupI();
  void ChangePopupI(int i);

 private:
  int ItemCount() const;
  // Names of the items cell (a ClassContCell) when its tag is alive; null otherwise.
  const class ClassContCell* ItemsCell() const;
};

// A pair of integers: the tag's own Vec2ICell, or a message class built on Vec2ICell that the
// owner answers.
class PanIntVec2Control : public LwControl {
 public:
  static constexpr unsigned long long SKEY = 0xe85ed94cf8556e66ull;  // "PanIntVec2Control"

  int32_t min = INT32_MIN, max = INT32_MAX, step = 0;
  unsigned long long messageKey = 0x2531b29ce02fc7ull;  // the plain Cell key: the tag's own pair
  SSlave<HCell> owner;
  SSlave<Tag> tag;

  PanIntVec2Control() = default;
  PanIntVec2Control(int itemId, const TagPath& path, unsigned long long messageKey, const char* label,
                    const ConditionWrapper& cond);
  ~PanIntVec2Control() override;
  KELBO_CELL_KEYS_DECL()
  void Copy(const Cell& other) override;
  void IniExTag(HCell& owner, BTag& tag) override;
  void ReleaseTags() override;
  void CopyTagsLinks(NumPanelControl& other) override;
  bool IsEnabled() override;

  // (0, 0) when neither the tag nor the owner answers a pair.
  Vec2<int> ValueFromData() const;
  void ValueToDataDirt(const Vec2<int>& v);
  // The value of the integer control just before this one in its parent; -1 without one.
  int Index();
  bool IsValid() const;
};
