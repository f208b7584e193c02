#pragma once
// SphObj: the parametric sphere or ellipsoid about the centre of the circle input ("CirT"): the
// horizontal radii from the input's radii and mode, the vertical one from its depth or from a
// horizontal radius; latitude-longitude polygons with UVs or eight rational NURBS patches. The
// builders work in the input's local frame; the sphere tool runs the primitive generators itself,
// without the final reversal the object's builders add.

#include "host/panel/NumPanel.h"
#include "tools/framework/PrimToolObj.h"

class CircTool;
class ec_PolysType;
class ec_TCirMode;
struct st_UV_OPTIONS;

class SphObj : public PrimToolObj {
 public:
  static constexpr unsigned long long SKEY = 0x95664c097e842c9cull;  // "SphObj"
  enum { TAG_CIR_T = 3, TAG_SIDES = 4, TAG_SHOW_RAD = 5, TAG_PAN = 6, TAG_COUNT = 7 };
  // Data written up to this version kept the panel and the geometry type in the object.
  static constexpr double LEGACY_VERSION = 5.5103;
  // 1e-5 in single precision: a radius A below it builds nothing.
  static constexpr double kRadiusT = 9.999999747378752e-6;

  SphObj();
  ~SphObj() override;
  KELBO_CELL_KEYS_DECL()

  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  void Draw(Viewport& viewport, Scene& scene) override;
  void IniObj() override;
  bool Is2d() const override { return false; }
  void Rebuild() override;
  // "CirT" 3, "Sides" 4, "ShowRad" 5, "Pan" 6, then BoolObj's names.
  static int StatTagFind(const char* name);

  CircTool* CirT() const;

  // ---- the builders, into obj's polygon set ----
  // Nothing for radius A below kRadiusT; type 0 polygons, 1 NURBS, any other nothing; then the
  // sketch colour on everything.
  static void AllocSph(GObj& obj, const ec_PolysType& type, const ec_TCirMode& mode, double radiusA,
                       const double* radiusB, double depth, int sides, int sketchColor, const char* mapName,
                       st_UV_OPTIONS& uv);
  // The generator's grid, its faces reversed with their UVs so that they point out.
  static void AllocSphPolys(GObj& obj, const ec_TCirMode& mode, double radiusA, const double* radiusB,
                            double depth, int sides, const char* mapName, st_UV_OPTIONS& uv);
  // The eight patches, each reversed.
  static void AllocSphNurbs(GObj& obj, const ec_TCirMode& mode, double radiusA, const double* radiusB,
                            double depth);
  // The rebuild from the tags as polygons without sketch colour; false while the input is not
  // phased.
  bool AllocSph();
};

// The sphere object's panel: the head, the sides, the circle input's section without its 2D/3D
// switch, the depth while there is one, and the dimension switch.
void DescribeSphObjPanel(NumPanel& panel, s_PanGenHelper& gen);
// The static panel description of the sphere object; the host binding realises none of it.
class LightWavePanel_SphObj : public LwNumPanel {
 public:
  LightWavePanel_SphObj();
  ~LightWavePanel_SphObj() override;
};

// The one static panel, alive from load to unload.
NumPanel& SphObj_GetNumPanel();
