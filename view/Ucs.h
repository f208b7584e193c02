#pragma once
// The user coordinate system: the work plane of construction input, its frame (X, Y, the normal
// Z and the origin), the view type it was made for and whether it was made for the current input.
// Tags "UcsPol" (draw the polygon the plane rests on) and "Corner" (the corner of a picked
// polygon that becomes the origin). A new plane has all twelve numbers of its frame at zero.

#include "cells/HCell.h"
#include "foundation/containers/SObject.h"
#include "math/BBox.h"
#include "math/CSys.h"
#include "view/WrapPick.h"

class BEvent;
class CsTool;
class GObj;
class NumPanel;
class Pol;
class Scene;
class Surf;
class Viewport;
struct s_PanGenHelper;
template <class T>
class EventPick;

class Ucs : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xcdeb22547bc3bb91ull;  // "Ucs"
  enum { TAG_UCS_POL = 0, TAG_CORNER = 1 };

  SObject<WrapPick> pick;  // the polygon or surface the plane rests on; empty when none
  int axis = -1;  // the e_PAxis view type the plane was made for; -1 never made
  CSys<double> cs{};
  bool allocated = false;  // made for the current input

  Ucs();
  // A copy is a plane made for the current input, whatever the source held.
  Ucs(const Ucs& other);
  ~Ucs() override;

  void Copy(const Cell& other) override;
  void CopyValue(const Cell& other) override;
  void AllocTags() override;
  void DefaultTags() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // A new copy owned by the caller.
  Ucs* CloneUcs() const { return new Ucs(*this); }
  // The plane set from a coordinate system.
  void Alloc(const CSys<double>& c);
  // The plane of a click by the snap options' mode (Off, Auto, Fix) and the scene's stored plane.
  void Alloc(BEvent& e, Scene& scene, int corner);
  void SetObjPick(GObj& obj, const GeomPick<double>& p);
  // Follows a change of "Corner": on a polygon pick the origin moves to the chosen corner and the
  // tool is told the move in plane coordinates. Clears the tag's dirty state in any case.
  void RefreshCorn(CsTool& tool);

  bool IsPickPol() const { return pick.object && pick.object->IsPolPick(); }
  bool IsPickSurf() const { return pick.object && pick.object->IsSurfPick(); }
  // Unchecked: callers test IsPickPol or IsPickSurf first.
  const Pol* PickPolC() const { return &pick.object->PolC(); }
  const Surf* PickSurfC() const { return &pick.object->SurfC(); }
  // The picked polygon's point nearest to a corner (0 left down, 1 right down, 2 right up, 3 left
  // up; any integer taken modulo 4) of its bounds in c, in world; false without a polygon pick.
  bool CalcPolPickCorner(Vec3<double>& out, int corner, const CSys<double>& c) const;
  // The picked polygon's or surface's points' bounds in plane coordinates; invalid without a pick.
  BBox2D<double> CalcAreaBoxCS() const;
  // The same node and item as the event pick's.
  bool IsEqualPick(const EventPick<double>& ep) const;

  // Where the event ray meets the plane; in a principal view of the plane's own type the ray's
  // screen coordinates with the origin's depth.
  void ProjectEventToCSys(Vec3<double>& out, const BRay<double>& ray, e_PAxis a) const;
  void ProjectEventToCSysCS(Vec2<double>& out, const BRay<double>& ray, e_PAxis a) const;
  // The meeting point snapped to the GridUnit grid (halves away from zero); answers the indices,
  // (0, 0) and the point unrounded without a usable step.
  Vec2<int> ProjectEventToGridCS(Vec2<double>& out, const BRay<double>& ray, e_PAxis a) const;
  Vec2<int> ProjectEventToGrid(Vec3<double>& out, const BRay<double>& ray, e_PAxis a) const;

  // The plane as a construction tool shows it: the polygon it rests on (with "UcsPol"), its axes,
  // its grid (with the snap options' "Grid") and the ruler of the event's snapped point (with
  // "UcsRul"); col is the colour of the axes.
  void Draw(Viewport& vp, const BEvent& e, int col) const;
  // The "Ucs" and "Snapping" sections of a numeric panel over the snap options of the options
  // tree; b is the last flag of both group openings; ownCorner binds the corner choice to the
  // panel's own work plane instead of the options.
  static void AddSnapPanel(NumPanel& panel, s_PanGenHelper& gen, bool b, bool ownCorner);
  // step = the snap options' GridUnit; true when grid lines of it lie at least 3 pixels apart.
  bool CalcDrawGrid(double& step, const Viewport& vp) const;

  // The world's horizontal plane, normal along world Y.
  static CSys<double> GroundCSys() {
    return CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0)};
  }
};
