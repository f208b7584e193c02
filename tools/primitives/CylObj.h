#pragma once
// CylObj: the parametric cylinder, cone or tube on the circle or ellipse of the circle input
// ("CirT"), built as polygons with UVs. The builders work in the box's local frame: the base
// centred on the origin in z = 0, the body toward -z by the depth, faces pointing out of it. The
// cylinder tool runs the same builders on an object without tags; the object rebuilds itself
// from its tags.

#include "host/panel/NumPanel.h"
#include "tools/framework/PrimToolObj.h"

class CircTool;
class ec_CylPrim;
class ec_PolysType;
class ec_TCirMode;
struct st_UV_OPTIONS;

class CylObj : public PrimToolObj {
 public:
  static constexpr unsigned long long SKEY = 0x908ea25129880c54ull;  // "CylObj"
  enum {
    TAG_CIR_T = 3,
    TAG_PRIM = 4,
    TAG_SIDES = 5,
    TAG_OFFSET = 6,
    TAG_SHOW_DIM = 7,
    TAG_PAN = 8,
    TAG_COUNT = 9
  };
  // 1e-5 in single precision: radii below it build nothing.
  static constexpr double kRadiusT = 9.999999747378752e-6;

  // Over the own store.
  CylObj();
  ~CylObj() override;
  KELBO_CELL_KEYS_DECL()

  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  void Draw(Viewport& viewport, Scene& scene) override;
  void IniObj() override;
  void Rebuild() override;
  // "CirT" 3, "Prim" 4, "Sides" 5, "Offset" 6, "ShowDim" 7, "Pan" 8, then BoolObj's names.
  static int StatTagFind(const char* name);

  CircTool* CirT() const;

  // ---- the builders, into obj's polygon set ----
  // Nothing for radius A below kRadiusT (or not finite), nor in the elliptic mode for |radius
  // B| below it; radius B counts by its size. Type 0 polygons, 1 NURBS surfaces, any other
  // nothing; then the sketch colour on everything.
  static void AllocCylinder(GObj& obj, const ec_PolysType& type, const ec_CylPrim& kind, const ec_TCirMode& mode,
                            double radiusA, const double* radiusB, double depth, double offset, int sides,
                            int sketchColor, const char* mapName, st_UV_OPTIONS& uv);
  // The primitive generator's rings with the body toward -z; nothing when its counts do not fit
  // or its memory runs out.
  static void AllocCylinderPolys(GObj& obj, const ec_CylPrim& kind, const ec_TCirMode& mode, double radiusA,
                                 const double* radiusB, double depth, double offset, int sides,
                                 const char* mapName, st_UV_OPTIONS& uv);
  // The flat profile (disc, elliptic disc or ring); exactly 0 depth: flipped; a cylinder or tube
  // extruded along (0, 0, -depth); a cone, flipped for a negative depth, ruled to its apex.
  static void AllocCylinderNurbs(GObj& obj, const ec_CylPrim& kind, const ec_TCirMode& mode, double radiusA,
                                 const double* radiusB, double depth, double offset);
  // The rebuild from the tags, as polygons without sketch colour.
  void AllocCylinder();
};

// The cylinder object's panel: the head, the kind, sides and tube offset, the circle input's
// section with its depth, the dimension switch and the UV section.
void DescribeCylObjPanel(NumPanel& panel, s_PanGenHelper& gen);
// The static panel description of the cylinder object; the host binding realises none of it.
class LightWavePanel_CylObj : public LwNumPanel {
 public:
  LightWavePanel_CylObj();
  ~LightWavePanel_CylObj() override;
};

// The one static panel, alive from load to unload.
NumPanel& CylObj_GetNumPanel();
