#pragma once
// BoolObj: the base of the parametric objects that can add to, subtract from or intersect with
// the object of their parent node. Tag "BoolOpt" is bound to the options tree's, so every boolean
// object shares the mode the user last chose.

#include "document/DocOpt.h"
#include "document/LwGObj.h"

class BoolObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0xeec31021eed7862eull;  // "BoolObj"
  enum { TAG_BOOL_OPT = 2 };

  // Over the own store.
  BoolObj();
  explicit BoolObj(Elements& store);
  ~BoolObj() override;

  void Refresh() override {}
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();
  void AllocTags() override;
  void DefaultTags() override;
  // "BoolOpt" 2, "UV" 1, "SetSuggest" 0, else -1.
  static int StatTagFind(const char* name);

  ec_Suggest CalcSuggestSelMethod() override;
  bool IsSuggestNecessary() const override { return IsModify(); }
  // A boolean object with its mode on is no valid parent for another one.
  bool IsSuggestValid(SSlave<Wrap>& candidate) override;
  // The first click of a new input with the mode on and no parent linked switches the mode off.
  int Mouse(Scene& scene) override;
  const char* SuggestNoteB() const override { return "Or disable Boolean Mode!"; }
  void IniObj() override;
  bool IsBuild() const override { return BoolMode() == 0; }
  bool IsModify() const override { return BoolMode() != 0; }
  bool IsLinkMe() const override { return IsModify(); }
  // The object's polygons combined with the node's volumes by the mode; nothing without a
  // construction tool (its work plane and area setting are read) or for a flat object.
  void WriteModifier(Wrap& parent, double tolerance) override;

  void BoolOptDefault();
  BoolObjOpt* BoolOpt() const;
  int BoolMode() const;

  // The empty group "Boolean".
  static void AddPanel(NumPanel& panel, s_PanGenHelper& generator);
};
