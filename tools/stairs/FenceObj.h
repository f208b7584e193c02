#pragma once
// FenceObj: a fence of library columns and panels along a chain drawn by its own chain input
// ("NetT"), with its settings ("Data", linked to the options' "Fence"), the last-segment and
// terrain switches and its panel ("Pan"). AllocFence places the fence into the polygon set in
// the chain tool's frame; the fence server calls it on an object it throws away after the build.

#include "cells/TagRows.h"
#include "document/LwGObj.h"
#include "foundation/containers/SObject.h"
#include "host/panel/NumPanel.h"
#include "math/VectorArray.h"

class FenceObjOpt;
class NetTool;
class Shape3D;
class Tag;

class FenceObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0x3d8f45c36a4d401bull;  // "FenceObj"
  enum { TAG_NET_T = 2, TAG_DATA = 3, TAG_LAST_SEG = 4, TAG_TERRAIN = 5, TAG_PAN = 6, TAG_COUNT = 7 };
  // Data written up to this version kept an older panel and instance switch in the object.
  static constexpr double LEGACY_VERSION = 5.5103;
  // A segment or panel no longer than this is none.
  static constexpr double MIN_LENGTH = 1e-10;

  FenceObj();
  // Over a store of the caller's, as the fence server builds.
  explicit FenceObj(Elements& store);
  ~FenceObj() override;
  KELBO_CELL_KEYS_DECL()

  // A dirty object rebuilds; switching the columns switches the chain's end columns with them.
  void Refresh() override;
  // Processes no message.
  SSlave<Cell> Processing(const Cell& message) override;
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  KELBO_TAG_ROWS_LEGACY_DECL()
  bool IsTool() const override { return true; }
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Create Fence"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  void IniObj() override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return false; }
  void Write() override;
  int CSysOwner() const override { return 0; }
  // "Pan" 6 down to "NetT" 2, then "UV" 1 and "SetSuggest" 0; -1 otherwise.
  static int StatTagFind(const char* name);

  NetTool* NetT() const;
  FenceObjOpt* Data() const;

  // The fence of the object's own chain, views and switches.
  void AllocFence();
  // The placement along chain (tool coordinates, w 1; a closed chain repeats its first point):
  // columns at the points, panels between them, each remapped to its shape's materials; then
  // the step snapping values of the shapes into stepDist and stepOffset. tangents is empty or
  // the chain's start and end directions; mode 0 polygons, 1 shape instances. Fewer than two
  // points: nothing, the tags untouched.
  void AllocFence(Tag& stepDist, Tag& stepOffset, VectorArray<Vec4<double>, double>& chain,
                  SObject<VectorArray<Vec3<double>, double>>& tangents, Shape3D* column, Shape3D* panel,
                  double heightCol, double heightFen, bool start, bool end, bool lastSeg, int mode);
};

// The fence object's panel description; the host binding realises none of it.
void DescribeFenceObjPanel(NumPanel& panel, s_PanGenHelper& gen);
class LightWavePanel_FenceObj : public LwNumPanel {
 public:
  LightWavePanel_FenceObj();
  ~LightWavePanel_FenceObj() override;
};

// The one static panel, alive from load to unload.
NumPanel& FenceObj_GetNumPanel();
