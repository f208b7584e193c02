#pragma once
// WinDoorObj: up to three stacked library windows or doors set into a wall, as a document object
// under the wall's node. It owns its rectangle input ("RecT"), whose rectangle is the opening on
// the wall's face, its settings ("Data", a WinDoorObjOpt) and its panel ("Pan"). Every rebuild
// places the layers' shapes into its own polygons and keeps the drill body, both in the
// rectangle's own coordinates; the wall's build subtracts that body.

#include "document/LwGObj.h"
#include "foundation/containers/SObject.h"
#include "host/panel/NumPanel.h"

class Index;
class RectTool;
class WinDoorObjOpt;

class WinDoorObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0x486a9a4767c48227ull;  // "WinDoorObj"
  enum { TAG_REC_T = 2, TAG_DATA = 3, TAG_PAN = 4, TAG_COUNT = 5 };
  // Data written up to this version kept an older panel and an instance switch in the object.
  static constexpr double LEGACY_VERSION = 5.5103;

  SObject<Polys> drill;  // the drill body of the last completed rebuild; empty before one

  WinDoorObj();
  ~WinDoorObj() override;
  KELBO_CELL_KEYS_DECL()

  void Refresh() override;
  // A quarter-turn message turns its layer; any other goes to the choice.
  SSlave<Cell> Processing(const Cell& message) override;
  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  // Rule 2 ("ShapeInstances") asked first, the nearer of rules 1 and 0 replacing it.
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override;
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key,
                                double maxDelta) override;
  // The options' "WindowAutoParent" mode.
  ec_Suggest CalcSuggestSelMethod() override;
  // True without a candidate; a candidate holding no document object is no parent; else the
  // candidate's object decides by whether it builds.
  bool IsSuggestValid(SSlave<Wrap>& candidate) override;
  bool IsTool() const override { return true; }
  // The drill body in the rectangle's frame while drilling is on, then the rectangle's guides.
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Create WinDoor"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  void IniObj() override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return true; }
  bool IsLinkMe() const override { return true; }
  void Write() override;
  // The drill body, carried from the rectangle's frame through world into the target's, cut out
  // of the target's closed volumes.
  void WriteModifier(Wrap& target, double tolerance) override;
  int CSysOwner() const override { return 0; }
  // "SetSuggest" 0, "UV" 1, "RecT" 2, "Data" 3, "Pan" 4; -1 otherwise.
  static int StatTagFind(const char* name);

  RectTool* RecT() const;
  WinDoorObjOpt* Data() const;

  // The shapes placed and the drill body made in the rectangle's frame; false, nothing made,
  // while the rectangle is not placed or a side is not above the rectangle's threshold.
  bool AllocWindoor(Wrap& node);
  // Layer 0, 1 or 2 turned a quarter further; any other index changes nothing.
  void Rotate90(const Index& layer);
  // Whether the layer's offset applies: the layer on and its shape loaded and of kind 0.
  bool IsOffsetLib0() const { return IsOffsetLib(0); }
  bool IsOffsetLib1() const { return IsOffsetLib(1); }
  bool IsOffsetLib2() const { return IsOffsetLib(2); }
  bool IsOffsetLib(int layer) const;
};

// The window-and-door object's panel: the snap sections, the groups "Wall" and "Size", one group
// per layer and the UV section.
void DescribeWinDoorObjPanel(NumPanel& panel, s_PanGenHelper& gen);
// The static panel description of the window-and-door object; the host binding realises none
// of it.
class LightWavePanel_WinDoorObj : public LwNumPanel {
 public:
  LightWavePanel_WinDoorObj();
  ~LightWavePanel_WinDoorObj() override;
};

// The one static panel, alive from load to unload.
NumPanel& WinDoorObj_GetNumPanel();
