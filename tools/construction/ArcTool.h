#pragma once
// The arc input: a construction tool that turns presses and drags into an arc kept as numbers in
// its size record ("Size": radius, signed sweep, spiral flag, end radius). The arc has its centre
// at the tool origin, starts on the tool X axis and sweeps about the tool Z axis. Three modes make
// it from different clicks: "3 point" (start, end, a point on the arc), "Tangent" (start, end and
// the tangent at the end) and "Angle" (centre, start, end by angle). Handles feed the numbers
// while dragged; typed numbers move the handles.

#include "foundation/containers/SObject.h"
#include "tools/framework/CsTool.h"

class ArcToolSize;
class NumPanel;
struct s_PanGenHelper;

class ArcTool : public CsTool {
 public:
  static constexpr unsigned long long SKEY = 0x2211fb2c6da7b762ull;  // "ArcTool"
  enum { TAG_MODE = 15, TAG_SIZE = 16, TAG_COUNT_ARC = 17 };
  enum { MODE_3PNT = 0, MODE_TAN = 1, MODE_ANGLE = 2 };
  // The centre handle pivots the whole tool and draws as a cross.
  static constexpr int KIND_CENTER = 0x400020;
  // Two handle positions coincide within the single-precision 1e-5; an arc needs both its radius
  // and its sweep above it.
  static constexpr double COINCIDE_TOL = 9.999999747378752e-6;
  // Streams older than this kept the size values on the tool itself.
  static constexpr double SIZE_VERSION = 5.2036;
  static constexpr double SIZE_TARGET_VERSION = 5.2038;

  // Owning; which are filled depends on the mode.
  SObject<Hnd> centreHnd, startHnd, endHnd, middleHnd;
  SObject<Hnd> startOutHnd, startInHnd, endOutHnd, endInHnd;

  ArcTool();
  ~ArcTool() override;

  // Refresh: handles of a changed mode, then those of typed numbers, while dirty and phased;
  // then the construction refresh. AllocTags: the construction tags when missing, then Mode and
  // Size; nothing with more than 16 tags. MouseMove: the construction drag, then the live update
  // from the moved handle; always 9.
  KELBO_CS_TOOL_DECL()
  KELBO_CS_TOOL_PIVOT(centreHnd.object)
  // Legacy entries 1 to 4 are the old "Radius", "Angle", "Spiral" and "RadiusEnd", carried into
  // Size.
  KELBO_CS_TOOL_LEGACY_DECL()

  // "Size" 16, "Mode" 15, then the construction tool's names; -1 for any other.
  static int StatTagFind1016(const char* name, int& scratch);

  // ---- set-up and typed values ----
  // Mode follows the option; with buttons, "3pnt", "tan" and "angle" choice buttons.
  void IniMode(Tag& option, bool buttons);
  // Stores mode wrapped into 0 to 2 (marked dirty when it differs), then refreshes.
  void ChangeMode(int mode);
  void ChangeRadius(double r);

  // ---- reading ----
  int Mode() const;
  // The tool's size record; null when "Size" holds none.
  ArcToolSize* SizeRec() const;
  double Radius() const;
  double Angle() const;
  // Phased with the radius and |sweep| above COINCIDE_TOL.
  bool IsValidArc() const;
  // Guides and the step label; the flags: the arc itself, the radius and the angle dimension.
  void DrawHelpers(Viewport& vp, bool arc, bool radiusDim, bool angleDim);
  // The arc's section of a generated panel: mode, radius and sweep; with depth also the 2D/3D
  // switch and the depth, which is enabled only in 3D.
  static void AddArcPanel(NumPanel& panel, s_PanGenHelper& gen, bool depth);

  // ---- the handles ----
  void ResetArcHnd();
  // Mode folded into 0 to 2 and written back, phase 1 at least, the mode's handles at the tool
  // origin, the numbers marked for re-placing them.
  void RefreshMode();
  void RefreshRadius();
  void RefreshAngle();
  void ChangeActiveHnd();

  // ---- the geometry ----
  // The centre handle placed from start, end and middle (or the tangent apex), or disabled and
  // kept where it is when no finite centre exists.
  void CenterFromHandles(const Vec3<double>& apex);
  // The signed sweep from start through the through point to end, about the work plane.
  double AngleFrom3Pnt(const Vec3<double>& centre, const Vec3<double>& start, const Vec3<double>& through,
                       const Vec3<double>& end) const;
  // The four tangent handles from the numbers.
  void RefreshTangents();
  // The tangent handles but keep from the apex; through, when given, the middle's direction.
  void RefreshTangents(SObject<Hnd>& keep, const Vec3<double>& apex, Vec3<double>* through);

 private:
  void SetSizeDirt(int i, double v);
  // The work plane's frame (the ground without one).
  CSys<double> WorkCs() const;
  void AddHndOf(SObject<Hnd>& slot, int id, int kind, const Vec3<double>& at);
};

// The apex over the base p1-p3 on the ray from p1 through p2 (C_AC) or away from p2 (C_CA),
// equally far from p1 and p3; false, out untouched, when two points are equal or the apex lies at
// infinity.
bool completeIsoscelesTriangleC_AC(const Vec3<double>& p1, const Vec3<double>& p2, const Vec3<double>& p3,
                                   Vec3<double>& out);
bool completeIsoscelesTriangleC_CA(const Vec3<double>& p1, const Vec3<double>& p2, const Vec3<double>& p3,
                                   Vec3<double>& out);
