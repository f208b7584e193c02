#pragma once
// The round tool's pick zone: where two pieces of geometry meet and are to be filleted,
// chamfered or blended. Mode 0 joins two open curve ends, with two ray handles sliding along the
// ends' extensions; mode 1 rounds the corner between two consecutive segments of a curve; mode 2
// the edge two polygons or surfaces share. A radius handle carries the size in every mode.

#include "foundation/containers/SObject.h"
#include "geometry/pick/GeomPick.h"
#include "view/RayHnd.h"
#include "view/Zone.h"

class ec_RoundMode;
class RoundZone;

// How the zone's handles are arranged: 0 two open curve ends, 1 a corner of a curve, 2 a shared
// edge.
using e_FilletHndMode = int32_t;

class RoundRayHnd : public RayHnd {
 public:
  const ec_RoundMode& roundMode;  // the tool's: 0 fillet, 1 chamfer, 2 blend
  RoundZone& zone;

  // The ray starts at the picked curve end and points away from the curve; all zeros for a pick
  // on neither end.
  RoundRayHnd(RoundZone& zone, const CurPick<double>& pick, const ec_RoundMode& roundMode, const GObj& obj,
              Tag& valueTag, Tag& kindTag);
  ~RoundRayHnd() override;

  // Moves along the ray, then sizes the radius for the corner the two rays meet in.
  void MoveHnd(const BEvent& ev) override;
};

class RoundZone : public Zone {
 public:
  static constexpr unsigned long long SKEY = 0x84f850fd975ea338ull;  // "RoundZone"
  enum { TAG_RADIUS, TAG_RAY0, TAG_RAY1 };

  e_FilletHndMode mode;
  SObject<GeomPick<double>> pick0, pick1;
  SObject<RoundRayHnd> ray0, ray1;  // mode 0 only
  SObject<Hnd> radiusHnd;

  RoundZone(EditTool& tool, const ec_RoundMode& roundMode, e_FilletHndMode mode, const GeomPick<double>& a,
            const GeomPick<double>& b, Tag& kindTag, Tag& rayKindTag);
  ~RoundZone() override;

  void AllocTags() override;
  void DefaultTags() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  // 0 for a pick of either held item and edge (the zone goes), 2 otherwise.
  int RemPick(const GeomPick<double>& pick) override;
  void ReversePicks() override {}
  int CalcPickUsed(const GeomPick<double>& pick) const override;
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  bool ExportCP(VectorArray<Vec3<double>, double>&) const override { return false; }
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const override;

  // The angle (0 to pi) at the zone's place: between the surface normals along the edge (mode
  // 2), the segments' tangents at the corner (mode 1); the largest double in mode 0.
  double CalcThreshAngle() const;
};
