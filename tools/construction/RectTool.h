#pragma once
// The rectangle input: a construction tool that turns presses and drags into a rectangle in its
// tool frame (origin the centre, axes I and J in the work plane). Sizes and signs live in a size
// record reached through the "Size" link, so they outlive the tool; four corner, four edge and a
// centre handle edit the rectangle in three modes: "Cent" from the centre, "Corn" from a corner,
// "Rot" rotated from a base edge. Its users read the four corners, the frame of the unit square,
// a planar UV frame, and let it draw its guides.

#include "foundation/containers/SObject.h"
#include "math/VectorArray.h"
#include "tools/framework/CsTool.h"

class RectCorn;
class RectToolSize;
struct st_UV_OPTIONS;
template <class T>
class PlanarUVCS;

class RectTool : public CsTool {
 public:
  static constexpr unsigned long long SKEY = 0x2b792b227ece4418ull;  // "RectTool"
  enum { TAG_MODE = 15, TAG_CORN = 16, TAG_SIZE = 17, TAG_COUNT_RECT = 18 };
  enum { MODE_CENT = 0, MODE_CORN = 1, MODE_ROT = 2 };
  // Handle kinds (CsHnd type words).
  static constexpr int KIND_CORNER = 0x40, KIND_EDGE_X = 0x08, KIND_EDGE_Y = 0x10, KIND_CENTER = 0x400020;
  // Two handle positions coincide within the single-precision 1e-5.
  static constexpr double COINCIDE_TOL = 9.999999747378752e-6;
  // A rectangle smaller than this in either size has no outputs.
  static constexpr double MIN_SIZE = 1e-10;
  // Files of these data versions or older carried the size records and "SizeZ" in the tool.
  static constexpr double POPUP_SIZE_VERSION = 5.5103;
  static constexpr double PLAIN_SIZE_VERSION = 5.5;
  static constexpr double SIZE_Z_VERSION = 5.5103;
  static constexpr double SIZE_Z_TARGET_VERSION = 2018.1;

  SSlave<UcsBut> butHor, butVer;  // "%-" and "%|", made while OrientHV is set
  int AnchorCorner = -1;          // the corner kept when a size is typed in; -1 none
  // Owning: corners 0 to 3 (lower left, lower right, upper right, upper left with both signs
  // positive), edges 0 to 3 (bottom, right, top, left) and the centre; empty before the first click.
  SObject<Hnd> CornerHnd[4];
  SObject<Hnd> EdgeHnd[4];
  SObject<Hnd> CenterHnd;

  RectTool();
  ~RectTool() override;

  // Refresh: handles of a changed mode, orientation buttons, library size, typed sizes and an
  // outside frame change while phased and dirty; then the construction refresh. AllocTags: the
  // construction tags when missing, then Mode, Corn and Size; nothing with 18 or more tags.
  // DefaultTags: Corn, Mode (1), the construction defaults, then Fix. Reset: the handles go, then
  // the construction reset. MouseMove: the construction drag, then the rectangle from the moved
  // handle; always 9.
  KELBO_CS_TOOL_DECL()
  KELBO_CS_TOOL_PIVOT(CenterHnd.object)
  // Legacy entries 1 and 2 are the old size records, read and dropped; 3 "SizeZ", now the depth.
  KELBO_CS_TOOL_LEGACY_DECL()

  // "Mode" 15, "Corn" 16, "Size" 17, then the construction tool's names; -1 for any other.
  static int StatTagFind(const char* name);
  static int StatTagFind1095(const char* name, int&) { return StatTagFind(name); }

  // ---- set-up by the users ----
  // Mode follows the option both ways; with buttons, "Cent", "Corn" and "Rot" choice buttons.
  void IniModeSize(Tag& option, bool buttons);
  // Links "Size" to tag, whose value is a size record; the registration in a former target goes.
  void SetSize(Tag& tag);
  // Marks the dependants of the linked size tag dirty and answers the record to write (a spare
  // record of the tool while "Size" is unlinked).
  RectToolSize& SizeDirtSynap();
  // Stores m wrapped into 0 to 2 (marked dirty when it differs), then refreshes.
  void ChangeMode(int m);

  // ---- reading ----
  int Mode() const;
  // "OrientHV": -1 unset, 0 horizontal, any other value vertical.
  int OrientHV() const;
  RectCorn* Corn() const;
  // The linked size record; null while "Size" is unlinked or holds no size record.
  RectToolSize* SizeRec() const;
  double X() const;
  double Y() const;
  double SignX() const;
  double SignY() const;
  // The side handles on the visual left, right, top and bottom, by the signs; empty without.
  SSlave<Hnd> LeftEdgHndSL() const;
  SSlave<Hnd> RightEdgHndSL() const;
  SSlave<Hnd> UpEdgHndSL() const;
  SSlave<Hnd> DownEdgHndSL() const;
  // Edge handle i; empty without.
  SSlave<Hnd> EdgeHndSL(int i) const;

  // ---- outputs ----
  // Corners 0, 1, 2, 3 (Rot: 0, 1 and the two opposite); false, pts untouched, unless phased with
  // both sizes at least MIN_SIZE and a tool frame.
  bool CalcRectangle(VectorArray<Vec3<double>, double>& pts);
  // The frame mapping the unit square (and unit depth) onto the rectangle; false as CalcRectangle.
  bool CalcTransfCS(CSys<double>& cs, bool noDepth);
  // The same mapping in the rectangle's own plane coordinates.
  void CalcTransfCSysXY(CSys<double>& cs) const;
  // Origin, origin + U and origin + V of a planar map over the rectangle, in into when given.
  void CalcUvCSys(PlanarUVCS<double>& uv, const st_UV_OPTIONS& opt, const CSys<double>* into);
  // Anchor mark, outline, dimensions, step arrows and step count.
  void DrawHelpers(Viewport& vp, bool outline, bool dimensions);

  // ---- the handles ----
  // Phase 1 and the handles of the current mode, all at the tool origin, then placed by the sizes.
  void RefreshMode();
  void ResetRectHnd();
  // Every corner but keep placed about the centre by the sizes and signs.
  void RefreshCornerHndsFromCenterXY(const Hnd* keep);
  void RefreshEdgeHnds(const Hnd* keep);
  // The rectangle derived from the moved active handle.
  void ChangeActiveHnd();
  // A typed size: the handles re-placed, the anchor corner kept in Corn and Rot.
  void RefreshX();
  void RefreshY();

  // v rounded to the nearest multiple of s, halves away from zero; false and v untouched when s
  // is not positive, v or v / s is not finite, or v / s does not fit a 32-bit integer.
  static bool StepRound(double& v, double s);
  // The step count of dimension v: the integer part of v / s + 0.5; false on the same limits.
  static bool StepCount(int& n, double v, double s);
  // StepRound by the tool's linked "StepDist" while "Step" is on.
  bool StepRoundTool(double& v) const;

 private:
  SObject<RectToolSize> spareSize;

  void SetSizeDirt(int i, double v);
  Vec3<double> CalcCenter() const;
  // The centre put where the anchor corner stays for the current sizes (Corn and Rot).
  void KeepAnchor(const CSys<double>& cs);
  void AddHndOf(SObject<Hnd>& slot, int rank, int kind, const Vec3<double>& at);
};
