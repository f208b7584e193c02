#pragma once
// BoxObj: the parametric box or pyramid, a rectangle of the rectangle input ("RecT", sized by
// "Size") with the input's depth, built as polygons with UVs. The builders work in a local frame:
// the base centred on the origin in z = 0, the body toward -z by the depth, faces pointing out of
// it. The box tool runs the same builders on an object without tags; the object rebuilds itself
// from its tags.

#include "host/panel/NumPanel.h"
#include "tools/framework/PrimToolObj.h"

class ec_BoxPrim;
class ec_PolysType;
class BoxObjOpt;
class PopupRectToolSize;
class RectTool;
struct st_UV_OPTIONS;

class BoxObj : public PrimToolObj {
 public:
  static constexpr unsigned long long SKEY = 0xbcdf0cb64ec15917ull;  // "BoxObj"
  enum { TAG_REC_T = 3, TAG_SIZE = 4, TAG_DATA = 5, TAG_PAN = 6, TAG_COUNT = 7 };
  // Data written up to this version kept the panel, the geometry type, the freeze error and the
  // kind in the object; the kind now lives in "Data", from this target version on.
  static constexpr double LEGACY_VERSION = 5.5103;
  static constexpr double PRIM_TARGET_VERSION = 2018.1;
  // The size below which a side counts as zero: y strictly inside, x up to and with it.
  static constexpr double kSideT = 1e-10;

  // Over the own store.
  BoxObj();
  ~BoxObj() override;
  KELBO_CELL_KEYS_DECL()

  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  void Draw(Viewport& viewport, Scene& scene) override;
  void IniObj() override;
  void Rebuild() override;
  // "RecT" 3, "Size" 4, "Data" 5, "Pan" 6, then BoolObj's names.
  static int StatTagFind(const char* name);

  RectTool* RecT() const;
  PopupRectToolSize* Size() const;
  BoxObjOpt* Data() const;

  // ---- the builders, into obj's polygon set ----
  // Nothing when y lies strictly within kSideT of 0 or x within it, bounds included. Type 0
  // polygons, 1 NURBS surfaces, any other nothing; then the sketch colour on everything.
  static void AllocBox(GObj& obj, const ec_PolysType& type, const ec_BoxPrim& kind, double x, double y,
                       double depth, int sketchColor, const char* mapName, st_UV_OPTIONS& uv);
  // The primitive generator's box or pyramid with its body toward -z, turned outward; UVs on
  // grids mirrored by the signs of x and y.
  static void AllocBoxPolys(GObj& obj, const ec_BoxPrim& kind, double x, double y, double depth,
                            const char* mapName, st_UV_OPTIONS& uv);
  // One bilinear surface per face: a depth of exactly 0 leaves the base as made, a body has its
  // base flipped, and a negative depth flips every surface.
  static void AllocBoxNurbs(GObj& obj, const ec_BoxPrim& kind, double x, double y, double depth);
  // The rebuild from the tags, as polygons without sketch colour; false for a kind above 1.
  bool AllocBox();
};

// The box object's panel: the head, the kind, the input's mode, size preset, sizes and depth,
// the dimension switch and the UV section.
void DescribeBoxObjPanel(NumPanel& panel, s_PanGenHelper& gen);
// The static panel description of the box object; the host binding realises none of it.
class LightWavePanel_BoxObj : public LwNumPanel {
 public:
  LightWavePanel_BoxObj();
  ~LightWavePanel_BoxObj() override;
};

// The one static panel, alive from load to unload.
NumPanel& BoxObj_GetNumPanel();
