#pragma once
// WinDoorObj: up to three stacked library windows or doors set into a wall, as a document object
// under the wall's node. It owns its rectangle input ("RecT"), whose rectangle is the opening on
// the wall's face, its settings ("Data", a WinDoorObjOpt) and its panel ("Pan"). Every rebuild
// places the layers' shapes into its own polygons and keeps the drill body, both in the
// rectangle's own coordinates; the wall's build subtracts that body.

#include "tools/architecture/OpeningObj.h"

class Index;
class WinDoorObjOpt;

class WinDoorObj : public OpeningObj {
 public:
  static constexpr unsigned long long SKEY = 0x486a9a4767c48227ull;  // "WinDoorObj"
  // Data written up to this version kept an older panel and an instance switch in the object.
  static constexpr double LEGACY_VERSION = 5.5103;

  WinDoorObj();
  KELBO_CELL_KEYS_DECL()

  void Refresh() override;
  // A quarter-turn message turns its layer; any other goes to the choice.
  SSlave<Cell> Processing(const Cell& message) override;
  // "RecT", "Data", "Pan" after the object's tags; the base finds "SetSuggest" and "UV".
  KELBO_TAG_ROWS_OBJ_DECL()
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  // Rule 2 ("ShapeInstances") asked first, the nearer of rules 1 and 0 replacing it.
  KELBO_TAG_ROWS_LEGACY_DECL()
  // The drill body in the rectangle's frame while drilling is on, then the rectangle's guides.
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Create WinDoor"; }
  void IniObj() override;
  // The drill body, carried from the rectangle's frame through world into the target's, cut out
  // of the target's closed volumes.
  void WriteModifier(Wrap& target, double tolerance) override;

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
