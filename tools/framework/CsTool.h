#pragma once
// The base of the construction tools: the tools that build geometry from a sequence of clicks.
// It keeps the work plane ("WorkUcs"), a tool frame inside it stored as a ray in plane
// coordinates ("ToolRayCs": origin and x-direction) and expanded into a frame on demand, the
// click sequence (the first click makes the plane and anchors the tool, later clicks advance the
// derived tool's "Phase"), dragging with the "Fix" rule, the origin and depth handles, and the
// "FIX", "DEF", "2D"/"3D" and "step" buttons.

#include "cells/CellDecl.h"
#include "foundation/containers/SObject.h"
#include "math/BBox.h"
#include "math/CSys.h"
#include "tools/framework/BTool.h"

class BShapeLibrary;
class ExTag;
class NumPanel;
class OldLibFile;
class TagPath;
class Ucs;
class UcsBut;

class CsTool : public BTool {
 public:
  static constexpr unsigned long long SKEY = 0xb7ac79c6e1e21463ull;  // "CsTool"
  enum {
    TAG_PHASE = 1,
    TAG_DEF = 2,
    TAG_WORK_UCS = 3,
    TAG_TOOL_RAY_CS = 4,
    TAG_TOOL_RAY_BUFF = 5,
    TAG_DEPTH_TYPE = 6,
    TAG_DEPTH = 7,
    TAG_DEPTH_BUTT = 8,
    TAG_ORIENT_HV = 9,
    TAG_AREA = 10,
    TAG_CLONE = 11,
    TAG_STEP = 12,
    TAG_STEP_DIST = 13,
    TAG_STEP_OFFSET = 14,
    TAG_COUNT = 15
  };
  // Files of this data version carried the depth type as the integer "But2d".
  static constexpr double BUT2D_VERSION = 5.2036;

  SSlave<UcsBut> but2d, but3d, butFix, butDef;
  SObject<Hnd> originHnd;  // an OriginHnd, made by Refresh
  SObject<Hnd> depthHnd;   // a DepthHnd, made by Refresh while the tool has a depth
  // The coordinate-system handles' positions in plane coordinates.
  BBox2D<double> planeBox;
  SObject<Ucs> spareUcs;             // left empty here
  SObject<CSys<double> > toolCs;     // made on demand by RefreshToolCsys
  BShapeLibrary* shapeLib = nullptr;  // not owned
  BShapeLibrary* shapeSrc = nullptr;  // not owned: answers a shape when the library has none

  CsTool();
  ~CsTool() override;

  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override;
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // The plane goes to the host's work plane when it was made and an engine snaps; phase 0, the
  // frame, the clone state and the origin and depth handles go.
  void Reset() override;
  // The tool frame; false and the ground system without a work plane.
  bool CalcToolCSys(CSys<double>& out) override;
  bool IsPhased() const override;
  // The base drawing with handles, then the work plane while phased: colour 5 in Fix, 1 in Auto.
  void Draw(Viewport& viewport, bool withHnds, bool b) override;
  int MouseHover(BEvent& e) override;
  // Buttons first, then the tool buttons while phased, then a first (7) or next (8) click.
  int MouseDown(BEvent& e, Scene& scene) override;
  int MouseUp(BEvent& e, Scene& scene) override;
  // The value drag of an adjustable handle, or a snapped move with the Fix rule.
  int MouseMove(BEvent& e, Scene& scene) override;

  virtual void DirtyToolCsys();
  // The work plane's origin moved by d (plane coordinates): the tool stays where it was.
  virtual void WorkUcsOriginModif(const Vec2<double>& d);
  // Whether the tool snaps to a pivot; without a pivot handle none.
  virtual bool IsPivot() const { return false; }
  virtual void FirstMouseClick(BEvent& e, Scene& scene);
  virtual void NextMouseClick(BEvent& e, Scene& scene);
  virtual Hnd* PivotHnd() { return nullptr; }
  const Hnd* PivotHnd() const { return const_cast<CsTool*>(this)->PivotHnd(); }

  // ---- set-up by the servers and document objects ----
  // "Fix" linked with the option both ways, and the "FIX" button.
  void IniFix(Tag& option);
  void IniDefBut();
  // A rectangle-drawn tool's last set-up: "OrientHV" on the record's option, the shape library,
  // the DEF and FIX buttons, the option tags focused.
  void ReadyRectTool(Tag* orientHV, BShapeLibrary* lib);
  void SetStep(Tag& tag);
  void SetStepDist(Tag& tag);
  void SetStepOffset(Tag& tag);
  void SetStepSnap(Tag& step, Tag& stepDist, Vec2<int> pos);
  void RefreshOrigin(bool on);
  void SetDepthHndActive();
  // The library's valid current preset, else the shape source's shape; null for none.
  OldLibFile* ShapeMP();
  // World to plane coordinates and back, into one static buffer per direction; null for null.
  const double* ConvHndPosLWtoUCS(const double* p) const;
  const double* ConvHndPosUCStoLW(const double* p) const;
  // A handle's position in plane coordinates as a panel value (the buffer above); null without it.
  void* HndPanelPos(const Hnd* h) const;
  // A panel's plane position v back in the world; false when the conversion gives nothing.
  bool PanelPosToWorld(const double* v, Vec3<double>& out) const;
  // The clone child's tag i; null without the child.
  Tag* CloneChildTag(int i) const;
  // The clone child's "Enabled" and "Cloned" both on.
  bool IsCloning() const;
  // The copies a build writes: the clone child's "Count" while cloning, else 0.
  int CloneCount() const;

  // ---- the tool frame ----
  bool RefreshToolCsys();
  void ToolCSysOriginModif(const Vec3<double>& p);
  void ToolCSysINormModif(const Vec3<double>& v);
  void ToolCSysOriginIPntModif(const Vec3<double>& o, const Vec3<double>& p);
  void DepthDirtSynap();
  void ReconstructUcs(const CSys<double>& cs);
  // Rebuilds the work plane from a host node's frame by mode (0 to 4); false when nothing was
  // done.
  virtual bool SyncPlatfCSys(const CSys<double>& cs, e_SyncNodeCSys mode);

  // ---- tags ----
  Ucs* WorkUcs() const;
  // "DepthType": -1 no depth, 0 two-dimensional, 1 three-dimensional.
  int DepthType() const;
  int Phase() const;
  void SetPhase(int phase);
  BRay<double>* ToolRay() const;
  // Tag i of node when it is an external tag; null otherwise.
  static ExTag* ExTagAt(const HCell& node, int i);
  // The tag that external tag i of node points at; null when unbound or not an external tag.
  static Tag* ExTagTarget(const HCell& node, int i);
  // The number a tag holds, whatever its value class (integer, choice, flag, double); 0 without.
  static double TagNumber(const Tag* t);
  // The value of the "Step" target (0 without one) and of the "StepDist" target (0 without).
  bool IsStepOn() const;
  double StepDist() const;
  // The panel paths of "DepthType" and "Depth", and whether the panel's tool shows it as 3D.
  static void FillDepthType(TagPath& p);
  static void FillDepth(TagPath& p);
  static bool PanelDepth3D(NumPanel& p);
  // The index of the tag named exactly name, or -1; scratch is not used.
  static int StatTagFind969(const char* name, int& scratch);
  void AllocLegacyTag972(int entry, SObject<LegacyTag>& holder) { AllocLegacyTag(entry, holder); }
  // OrientHV, DepthButt, Depth, DepthType, then ToolRayBuff to Phase.
  void DefaultTag964();
  void CloneDefault();
  void AreaDefault();

  // The work plane's and the scene engine's answers shared by the clicks.
  // An active handle's event pick becomes a copy of the engine's best; emptied without one.
  void CopyBestPick(Scene& scene);
  // The scene's current engine snaps the event for the active handle; false without one.
  bool SnapScene(BEvent& e, Scene& scene, Ucs* ucs);
  // Shift with cloning enabled: "Cloned" 1.
  void ShiftClone(const BEvent& e);
};

// The overrides a tool built on CsTool gives, each in its own way: its keys and factory (defined
// by KELBO_CELL_KEYS_DEF(Class, CsTool)), its tags after the construction ones, the refresh and
// reset of its handles, the drag that feeds its numbers and the clicks.
#define KELBO_CS_TOOL_DECL()                              \
  void Refresh() override;                                \
  void AllocTags() override;                              \
  void DefaultTags() override;                            \
  void Reset() override;                                  \
  int MouseMove(BEvent& e, Scene& scene) override;        \
  void FirstMouseClick(BEvent& e, Scene& scene) override; \
  void NextMouseClick(BEvent& e, Scene& scene) override;  \
  KELBO_CELL_KEYS_DECL()

// A tool pivoting on the handle hnd while it exists.
#define KELBO_CS_TOOL_PIVOT(hnd)                               \
  bool IsPivot() const override { return (hnd) != nullptr; } \
  Hnd* PivotHnd() override { return (hnd); }

// The tags of older files: entry 0 is the construction tool's "But2d", the tool's own follow.
#define KELBO_CS_TOOL_LEGACY_DECL()                                                        \
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;                   \
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override; \
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;

// Both legacy lookups over the tool's table of n entries.
#define KELBO_CS_TOOL_LEGACY_FIND_DEF(Class, table, n)                                                      \
  int Class::LegacyTagFindByVerName(double version, const char* name, double maxDelta) {                    \
    return LegacyTagFindFnc(table, n, version, name, false, 0, maxDelta);                                   \
  }                                                                                                         \
  int Class::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key,            \
                                       double maxDelta) {                                                   \
    return LegacyTagFindFnc(table, n, version, name, true, key, maxDelta);                                  \
  }
