#pragma once
// LineRoofObj: the gabled, hipped or side roof over a band along the chain of the chain input
// ("NetT"), open or closed into a ring, with its band ("Data": side and width, linked to the
// options' "LineRoof") and the shared roof settings ("Roof"). It rebuilds itself in the input's
// frame through the roof builder.

#include "document/BoolObj.h"
#include "host/panel/NumPanel.h"

class NetTool;
class LineRoofObjOpt;
class RoofOpt;

class LineRoofObj : public BoolObj {
 public:
  static constexpr unsigned long long SKEY = 0x6e369526d033835eull;  // "LineRoofObj"
  enum { TAG_NET_T = 3, TAG_DATA = 4, TAG_ROOF = 5, TAG_PAN = 6, TAG_COUNT = 7 };

  LineRoofObj();
  ~LineRoofObj() override;
  KELBO_CELL_KEYS_DECL()

  void Refresh() override;
  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override;
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;
  bool IsTool() const override { return true; }
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Create Roof"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  void IniObj() override;
  void Write() override;
  int CSysOwner() const override { return 0; }
  // "NetT" 3, "Data" 4, "Roof" 5, "Pan" 6, then BoolObj's names.
  static int StatTagFind(const char* name);

  NetTool* NetT() const;
  LineRoofObjOpt* Data() const;
  RoofOpt* Roof() const;

  // The rebuild from the chain: false under two points or for a roof the builder refuses.
  bool AllocLineRoof();
};

// The line roof's panel: the snap and boolean sections, the roof group, the band's side and width,
// the chain's section, the display switches and the UV section.
void DescribeLineRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen);
class LightWavePanel_LineRoofObj : public LwNumPanel {
 public:
  LightWavePanel_LineRoofObj();
  ~LightWavePanel_LineRoofObj() override;
};
NumPanel& LineRoofObj_GetNumPanel();
