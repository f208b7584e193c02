#pragma once
// Small cells and a record that tools embed to offer a recurring choice through work-plane
// buttons: CsArea (a primitive drawn on a picked polygon acts on that polygon, "pol", or on its
// whole object, "obj"), CsCloned (a clone switch and count with " + " and " - ") and
// AutoBool_pol (the boolean-mode buttons of the polygon primitive tools).

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "foundation/containers/SMaster.h"
#include "view/UcsBut.h"

class BTool;
class CsTool;
class GObj;
class Tag;

class CsArea : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xb8496657759d68b7ull;  // "CsArea"
  enum { TAG_ENABLED = 0, TAG_POL = 1, TAG_OBJ = 2 };

  SSlave<UcsBut> polBut;
  SSlave<UcsBut> objBut;

  CsArea();
  ~CsArea() override;
  void Refresh() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  // The owning tool's work plane is set and rests on a picked polygon.
  bool IsPick() const;
  // "Enabled", IsPick and a non-zero value in the tag linked by "Pol" / "Obj".
  bool IsPolVal() const;
  bool IsObjVal() const;
  // Links "Pol" / "Obj" to tag, leaving the tag linked before.
  void SetPol(Tag& tag);
  void SetObj(Tag& tag);

  // The construction tool owning the tag that holds this cell; null when there is none.
  CsTool* OwnerTool() const;
  // The work area of tool (its "Area" tag); null without a tool or an area there.
  static CsArea* Of(const CsTool* tool);

 private:
  Tag* Linked(int i) const;
  bool IsLinkedVal(int i) const;
};

class CsCloned : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xfe39b88e4db009c8ull;  // "CsCloned"
  enum { TAG_ENABLED = 0, TAG_CLONED = 1, TAG_COUNT = 2 };

  SSlave<UcsBut> plusBut;
  SSlave<UcsBut> minusBut;

  CsCloned();
  ~CsCloned() override;
  void Refresh() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  void Reset() {}
  // The index of the tag named name; -1 for any other name.
  static int StatTagFind945(const char* name, int& scratch);
  // The tool owning the tag that holds this cell; null when there is none.
  BTool* OwnerTool() const;
};

// The boolean-mode buttons of a polygon primitive tool: "OFF" 0, "ADD" or "SLC" 1 (by whether the
// value tag's double is 0), "SUB" 2, "INT" 3, all radio buttons on the mode tag.
class AutoBool_pol {
 public:
  enum { BUT_OFF = 0, BUT_ADD = 1, BUT_SLC = 2, BUT_SUB = 3, BUT_INT = 4, BUT_COUNT = 5 };

  SSlave<Tag> mode;
  SSlave<Tag> value;
  SSlave<UcsBut> buts[BUT_COUNT];

  void _Initialize(BTool* tool, Tag& mode, SSlave<Tag>& value);
  // Without curves and volumes (polygons or cut edges) in obj the mode becomes 0 and every
  // button hides; otherwise with enable the buttons show ("ADD" or "SLC" by the value), without
  // it they hide.
  void RefreshButtons(GObj* obj, bool enable);

 private:
  void ShowAll(bool on);
};
