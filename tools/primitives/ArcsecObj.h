#pragma once
// ArcsecObj: the parametric arc section, the sector between the centre and an arc of the arc input
// ("ArcT"), or with "Invert" the band between the arc and a second one "InvRad" further out; flat
// or a slab of the input's depth; polygons with UVs or NURBS faces. The arc section tool runs the
// primitive generator itself with the depth it is given; the object takes its own.

#include "host/panel/NumPanel.h"
#include "tools/framework/PrimToolObj.h"

class ArcTool;
class ArcsecObjOpt;
class ec_PolysType;
struct st_UV_OPTIONS;

class ArcsecObj : public PrimToolObj {
 public:
  static constexpr unsigned long long SKEY = 0xa57520ea283fe008ull;  // "ArcsecObj"
  enum { TAG_ARC_T = 3, TAG_DATA = 4, TAG_PAN = 5, TAG_COUNT = 6 };
  // Data written up to this version kept the panel, the geometry type, the depth and the section's
  // values in the object; the values moved from this target version on.
  static constexpr double LEGACY_VERSION = 5.5103;
  static constexpr double MOVED_TARGET_VERSION = 2018.1;
  // 1e-5 in single precision: a radius or sweep below it builds nothing.
  static constexpr double kSizeT = 9.999999747378752e-6;

  ArcsecObj();
  ~ArcsecObj() override;
  KELBO_CELL_KEYS_DECL()

  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  void Draw(Viewport& viewport, Scene& scene) override;
  void IniObj() override;
  void Rebuild() override;
  // False while the input holds no valid arc.
  bool WritesGeometry() const override;
  // "ArcT" 3, "Data" 4, "Pan" 5, then BoolObj's names.
  static int StatTagFind(const char* name);

  ArcTool* ArcT() const;
  ArcsecObjOpt* Data() const;

  // ---- the builders, into the object ----
  // Nothing for r or |angle| below kSizeT. The depth is the input's while it is in 3D, else 0;
  // the argument is not read. Type 0 polygons, 1 NURBS faces, any other nothing; then the
  // sketch colour on everything.
  void AllocArcsec(const ec_PolysType& type, double r, double angle, double width, double depth, int sides,
                   int sketchColor, const char* mapName, st_UV_OPTIONS& uv);
  // The generator's faces, turned outward.
  void AllocArcsecPolys(double r, double angle, double width, double depth, int sides, const char* mapName,
                        st_UV_OPTIONS& uv);
  // The flat outline as one face, extruded by the depth when it is at least 1e-10.
  void AllocArcsecNurbs(double r, double angle, double width, double depth);
  // The input's depth while it is in 3D, else 0.
  double Depth() const;
  // The rebuild from the tags as polygons without sketch colour; false without a valid arc.
  bool AllocArcsec();
};

// The arc section object's panel: the head, the sides, the band switch and width, the arc input's
// section with its depth, the two dimension switches and the UV section.
void DescribeArcsecObjPanel(NumPanel& panel, s_PanGenHelper& gen);
// The static panel description of the arc section object; the host binding realises none of it.
class LightWavePanel_ArcsecObj : public LwNumPanel {
 public:
  LightWavePanel_ArcsecObj();
  ~LightWavePanel_ArcsecObj() override;
};

// The one static panel, alive from load to unload.
NumPanel& ArcsecObj_GetNumPanel();
