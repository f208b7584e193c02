#pragma once
// ShinglesObj: the shingles over its parent node's roof as a document object. Eight part switches,
// each with the library view of its shape, a list of connector shapes and the preset numbers say
// what is laid; the whole setting is kept in step with a shingle preset file of the preset view,
// which it can save, load and replace.

#include "cells/CellDecl.h"
#include "cells/TagRows.h"
#include "document/LwGObj.h"
#include "host/panel/NumPanel.h"

class LibOpt;
class LibOptContCell;
class LibTypeView;
class ShinglesPreset;
class ShinglesPresetCell;
class Shape3D;
class Viewport;
class Scene;

class ShinglesObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0xd80d4c2c85d0f1faull;  // "ShinglesObj"
  enum {
    TAG_OBJ_PORT_AXIS = 2,
    TAG_PRESET_LIB = 3,
    TAG_SHINGLE = 4,  // then each part's view, and the other switches every second tag
    TAG_SHINGLE_LIB = 5,
    TAG_LEFT = 6,
    TAG_LEFT_LIB = 7,
    TAG_RIGHT = 8,
    TAG_RIGHT_LIB = 9,
    TAG_SLOPE = 10,
    TAG_SLOPE_LIB = 11,
    TAG_SLOPE_END = 12,
    TAG_SLOPE_END_LIB = 13,
    TAG_TOP = 14,
    TAG_TOP_LIB = 15,
    TAG_TOP_START = 16,
    TAG_TOP_START_LIB = 17,
    TAG_TOP_END = 18,
    TAG_TOP_END_LIB = 19,
    TAG_CONNECTOR_SHAPE_LIB = 20,
    TAG_CONNECTOR_LIST = 21,
    TAG_CONNECTOR_LIST_ACT = 22,
    TAG_PARAM = 23,
    TAG_PAN = 24,
    TAG_COUNT = 25
  };
  static constexpr int PART_COUNT = 8;
  // Older data kept every part in integers of its own and a panel in the object.
  static constexpr double LEGACY_VERSION = 5.5103;
  static constexpr int LEGACY_COUNT = 21;
  // Distance tolerance of the build.
  static constexpr double BUILD_TOL = 1.5873015873015873e-6;

  // True while the settings are not those of a stored preset file.
  bool unsavedPreset = true;

  ShinglesObj();
  ~ShinglesObj() override;
  KELBO_CELL_KEYS_DECL()

  void Refresh() override;
  // The seven button messages by class key, answered with nothing; others go to the choice.
  SSlave<Cell> Processing(const Cell& message) override;
  void AllocTags() override;
  // Every own tag from the last to the first, each view back at its library kind, then the base's.
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  KELBO_TAG_ROWS_LEGACY_DECL()
  ec_Suggest CalcSuggestSelMethod() override;
  bool IsTool() const override { return false; }
  bool IsSuggestNecessary() const override { return true; }
  bool IsSuggestValid(SSlave<Wrap>& candidate) override;
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Create Shingles"; }
  HCell* PanelM() override;
  void IniObj() override;
  bool CalcObjCSys(CSys<double>& out) override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return true; }
  void Write() override;
  // "ObjPortAxis" 2 … "Pan" 24, then GObj's names; -1 otherwise.
  static int StatTagFind(const char* name);

  // Every part off, no connector, the numbers at their defaults; the views keep their choice.
  void NewPreset();
  // Saves the settings as a preset through the preset view; a success clears the unsaved flag.
  void SavePreset();
  // The connector view's file appended to the list and selected; nothing without a file.
  void AddConnector();
  // Deletes the selected list entry; a selection outside the list deletes nothing.
  void DeleteConnector();
  // The settings as a preset's tool list and numbers.
  void ExportShinglePreset(ShinglesPreset& preset);
  // The settings from a preset; entries the library cannot find, or of no shingle part, are
  // skipped. The ground axis and the preset view stay.
  void ImportShinglePreset(const ShinglesPreset* preset);
  // The shape of exactly the file ref names, found through the library (ref's links follow);
  // null when that file is not there.
  static Shape3D* FindShape(LibOpt& ref);
  // Marks every live cell linked to "PresetLib" dirty; the preset view.
  LibTypeView* PresetLibDirtSynap();
  void ParamDefault();
  // Lays the shingles over node's parent geometry into the own mesh; nothing without a parent.
  void AllocShingles(Wrap& node);

  // Part i (0 Shingle … 7 TopEnd, in tag order): its switch and its view.
  static int PartFlagTag(int i) { return TAG_SHINGLE + 2 * i; }
  static int PartViewTag(int i) { return TAG_SHINGLE_LIB + 2 * i; }
  bool PartOn(int i) const;
  LibTypeView* View(int tag) const;
  LibTypeView* PresetLib() const { return View(TAG_PRESET_LIB); }
  LibOptContCell* ConnectorList() const;
  ShinglesPresetCell* Param() const;
  // The ground axis code as stored.
  int PortAxis() const;
};

// The button messages of the object's panel.
#define KELBO_SHINGLES_MESSAGE(Class, Key)          \
  class Class : public Cell {                       \
   public:                                          \
    static constexpr unsigned long long SKEY = Key; \
    ~Class() override;                              \
    KELBO_CELL_KEYS_DECL()                          \
  };
KELBO_SHINGLES_MESSAGE(ShinglesObj_NewPreset, 0xf96e3e6583f0b5abull)
KELBO_SHINGLES_MESSAGE(ShinglesObj_SavePreset, 0x1a8f3ca850536f2dull)
KELBO_SHINGLES_MESSAGE(ShinglesObj_DeletePreset, 0xacd1d51256b63d21ull)
KELBO_SHINGLES_MESSAGE(ShinglesObj_NewLib, 0x5cd4934288406dedull)
KELBO_SHINGLES_MESSAGE(ShinglesObj_DeleteLib, 0x2d0c58d79ea29f51ull)
KELBO_SHINGLES_MESSAGE(ShinglesObj_AddConnector, 0x224ae0639708a02cull)
KELBO_SHINGLES_MESSAGE(ShinglesObj_DeleteConnector, 0x1e52324e8f636aebull)
#undef KELBO_SHINGLES_MESSAGE

// Describes the object's panel: the auto-parent choice, the ground viewport, the preset group with
// its buttons, one group per part family with its previews, switches and views, the connector
// list with its buttons and the preset numbers.
void DescribeShinglesObjPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_ShinglesObj : public LwNumPanel {
 public:
  LightWavePanel_ShinglesObj();
  ~LightWavePanel_ShinglesObj() override;
};

// The one static description, built when the library loads.
NumPanel& ShinglesObj_GetNumPanel();
