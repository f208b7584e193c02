#pragma once
// The circle and ellipse input: a construction tool that turns presses and drags into a circle in
// its tool frame (origin the centre, I along the first radius). The radii live in a size record
// linked to the options' "CircSize", so they outlive the tool; four modes: by radius, by diameter,
// through three points, elliptic with a second radius along J.

#include "foundation/containers/SObject.h"
#include "tools/framework/CsTool.h"

class CircToolSize;
class NumPanel;
struct s_PanGenHelper;

class CircTool : public CsTool {
 public:
  static constexpr unsigned long long SKEY = 0x162b9400784276bcull;  // "CircTool"
  enum { TAG_MODE = 15, TAG_SIZE = 16, TAG_COUNT_CIRC = 17 };
  enum { MODE_RADIUS = 0, MODE_DIAMETER = 1, MODE_3PNT = 2, MODE_ELLIPTIC = 3, MODE_COUNT = 4 };
  // The handle holders.
  enum { HND_CENTER = 0, HND_A = 1, HND_B = 2, HND_FIRST = 3, HND_SECOND = 4, HND_THIRD = 5, HND_COUNT = 6 };
  static constexpr int KIND_CENTER = 0x400020, KIND_POINT = 0, KIND_B = 8;
  // Two handle positions coincide within the single-precision 1e-5.
  static constexpr double COINCIDE_TOL = 9.999999747378752e-6;
  // A stored radius below this clears Fix at the first click.
  static constexpr double MIN_RADIUS = 1e-10;
  // Files of these data versions or older carried the radii and "SizeZ" in the tool.
  static constexpr double RADII_VERSION = 5.2036;
  static constexpr double RADII_TARGET_VERSION = 5.2038;
  static constexpr double SIZE_Z_VERSION = 5.5103;
  static constexpr double SIZE_Z_TARGET_VERSION = 2018.1;

  // Owning; empty before the first click and after Reset.
  SObject<Hnd> hnd6[HND_COUNT];

  CircTool();
  ~CircTool() override;

  // Refresh: while dirty and phased, the handles of a changed mode, typed radii and an outside
  // frame change; then the construction refresh. AllocTags: the construction tags when missing,
  // then Mode and Size; nothing beyond 16 tags. DefaultTags: the size record, Mode 0, the
  // construction defaults, then Fix. Reset: the handles go, then the construction reset.
  // MouseMove: the construction drag, then the shape from the moved handle; always 9.
  KELBO_CS_TOOL_DECL()
  KELBO_CS_TOOL_PIVOT(hnd6[HND_CENTER].object)
  // Legacy entries 1 to 3 are the old radii; 4 "SizeZ", now the depth.
  KELBO_CS_TOOL_LEGACY_DECL()

  // "Mode" 15, "Size" 16, then the construction tool's names; -1 for any other.
  static int StatTagFind(const char* name);

  // ---- set-up by the users ----
  // Mode follows the option both ways; with buttons, "Rad", "Diam", "3pnt" and "Elps" in group 2.
  void IniMode(Tag& option, bool buttons);
  // Stores m wrapped into 0 to 3 when it differs (rB takes rA when it is 0), then refreshes.
  void ChangeMode(int m);
  void ChangeRadiusA(double r);
  void ChangeRadiusB(double r);
  void ChangeRadiusC(double d);

  // ---- reading ----
  int Mode() const;
  CircToolSize* SizeRec() const;
  double RadiusA() const;
  double RadiusB() const;
  Hnd* HndAt(int holder) const { return hnd6[holder].object; }

  // Helper lines and distances unless the plane is seen edge-on, the preview curve with curve,
  // and the depth distance with values.
  void DrawHelpers(Viewport& vp, bool curve, bool values);
  // The tool's section of a numeric panel; the 2D/3D switch and the depth only with depth.
  static void AddCircPanel(NumPanel& panel, s_PanGenHelper& gen, bool depth);

  // ---- the handles ----
  // Only while Mode is dirty: the handles of the mode at the tool origin, placed by the radii.
  void RefreshMode();
  void RefreshRadiusA();
  void RefreshRadiusB();
  void RefreshBHnd();
  void ResetHnds();
  // The shape derived from the moved active handle.
  void ChangeActiveHnd();
  // The centre of the circle through the three-point handles; unchanged where none exists.
  void Refresh3PntCenter();

 private:
  void SetRadiusDirt(int i, double v);
  void AddHnd(int holder, int id, int kind, const Vec3<double>& at);
  int WhichHnd(const Hnd* h) const;
};
