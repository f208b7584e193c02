#pragma once
// ElementObj: a library element as a document object under a scene node. It owns its vector
// input ("VecT"), the library view that chooses the shape ("Lib", element shapes), the switch
// between the shape's polygons and one shape instance ("ShapeInstances") and its panel ("Pan"),
// and places the shape in the input's frame: on the start point for a shape of one pivot or
// none, from the start to the end point for a shape of two.

#include "cells/TagRows.h"
#include "document/LwGObj.h"
#include "host/panel/NumPanel.h"

class LibTypeView;
class VectorTool;

class ElementObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0x0cc6284d50edcee2ull;  // "ElementObj"
  enum { TAG_VEC_T = 2, TAG_LIB = 3, TAG_SHAPE_INSTANCES = 4, TAG_PAN = 5, TAG_COUNT = 6 };
  // Data written up to this version kept an older panel in the object.
  static constexpr double LEGACY_VERSION = 5.5103;

  ElementObj();
  ~ElementObj() override;
  KELBO_CELL_KEYS_DECL()

  void Refresh() override;
  // Processes no message.
  SSlave<Cell> Processing(const Cell& message) override;
  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  KELBO_TAG_ROWS_LEGACY_DECL()
  bool IsTool() const override { return true; }
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Create Element"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  void IniObj() override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return false; }
  void Write() override;
  int CSysOwner() const override { return 0; }
  // "VecT" 2, "Lib" 3, "ShapeInstances" 4, "Pan" 5, then "SetSuggest" 0 and "UV" 1; -1 otherwise.
  static int StatTagFind1144(const char* name, int& scratch);

  VectorTool* VecT() const;
  LibTypeView* Lib() const;

  // The chosen shape placed into the polygon set, expected empty, in the input's frame.
  void AllocElement();
};

// The element object's panel: the snap section, the "Element" group and the library view drawn
// and as a control.
void DescribeElementObjPanel(NumPanel& panel, s_PanGenHelper& gen);
// The static panel description of the element object; the host binding realises none of it.
class LightWavePanel_ElementObj : public LwNumPanel {
 public:
  LightWavePanel_ElementObj();
  ~LightWavePanel_ElementObj() override;
};

// The one static panel, alive from load to unload.
NumPanel& ElementObj_GetNumPanel();
