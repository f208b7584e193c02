#pragma once
// WallObj: the parametric wall, a boolean object owning its chain input ("NetT"), its wall
// settings ("Data", linked to the options' "Wall") and its panel ("Pan"). It rebuilds its solid
// from them in the input's frame: one mitred quad per segment between a right row (id 2) and a
// left row (id 8) of points, extruded by the height, optionally with the three wall materials.

#include "host/panel/NumPanel.h"
#include "tools/framework/PrimToolObj.h"

class NetTool;
class WallObjOpt;

class WallObj : public PrimToolObj {
 public:
  static constexpr unsigned long long SKEY = 0x5c1ed0408b2e4e42ull;  // "WallObj"
  enum { TAG_NET_T = 3, TAG_DATA = 4, TAG_PAN = 5, TAG_COUNT = 6 };
  // Data of this version or older kept the panel and the surfaces and height in the object; the
  // surfaces and height live in "Data" from the target version on.
  static constexpr double LEGACY_VERSION = 5.5103;
  static constexpr double DATA_TARGET_VERSION = 2018.1;
  // A direction or offset vector this short counts as none; a sine this small divides nothing.
  static constexpr double kTiny = 1e-10;

  // Over the own store.
  WallObj();
  ~WallObj() override;
  KELBO_CELL_KEYS_DECL()

  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  void Draw(Viewport& viewport, Scene& scene) override;
  void IniObj() override;
  void Rebuild() override;
  // The wall combined with the node's volumes by the boolean mode, the copy carried from the
  // input's frame into the world.
  void WriteModifier(Wrap& parent, double tolerance) override;
  // "NetT" 3, "Data" 4, "Pan" 5, then BoolObj's names.
  static int StatTagFind(const char* name);

  NetTool* NetT() const;
  WallObjOpt* Data() const;

  // The rebuild from the chain and the settings; false when nothing was made (no chain, a width
  // of 0, fewer than two points, a closed chain of fewer than three).
  bool AllocWall();
};

// Describes the wall object's panel: the snap and boolean sections, the "Wall" group, the "Tool"
// group with the chain's controls, the display switches and the UV section.
void DescribeWallObjPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_WallObj : public LwNumPanel {
 public:
  LightWavePanel_WallObj();
  ~LightWavePanel_WallObj() override;
};

// The one static description, built when the library loads.
NumPanel& WallObj_GetNumPanel();
