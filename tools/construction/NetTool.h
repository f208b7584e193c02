#pragma once
// The chain input: a construction tool that takes a polyline chain, one press per point, the
// new point following the drag. The chain can be closed ("Locked", by hand or automatically when
// its ends meet), shortened from its end, edited by the length and angle of its last segment,
// given a side and width through a width handle and end tangents through four tangent handles.
// The tools that compose it read the chain back through the exports.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SObject.h"
#include "math/VectorArray.h"
#include "tools/framework/CsTool.h"

class ContNetPnt;
class NetPnt;
class NumPanel;
struct s_PanGenHelper;
template <class T>
class BKnot;

// The chain points' handle kind: 0 plain handles, 1 coordinate-system handles; -1 when fresh.
KELBO_ENUM_CELL(ec_NetMode, 0xbae4230e56504e44ull, 2)

// Panel button actions handed to NetTool::Processing.
class NetTool_Close : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xcd164d41d8cbbdfcull;  // "NetTool_Close"
  ~NetTool_Close() override;
  KELBO_CELL_KEYS_DECL()
};

class NetTool_DeleteLast : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x60bd4a6b33edcc24ull;  // "NetTool_DeleteLast"
  ~NetTool_DeleteLast() override;
  KELBO_CELL_KEYS_DECL()
};

class NetTool : public CsTool {
 public:
  static constexpr unsigned long long SKEY = 0xee7a389c9cc9edaeull;  // "NetTool"
  enum {
    TAG_MODE = 15,
    TAG_SIDE = 16,
    TAG_WIDTH = 17,
    TAG_LOCKED = 18,
    TAG_START = 19,
    TAG_END = 20,
    TAG_TANGENT = 21,
    TAG_DIST = 22,
    TAG_ANGLE = 23,
    TAG_POINTS = 24,
    TAG_TOOL_VAL_TYPE = 25,
    TAG_RADIUS = 26,
    TAG_PLATFORM = 27,
    TAG_COUNT_NET = 28
  };
  enum { SIDE_LEFT = 0, SIDE_RIGHT = 1, SIDE_CENT = 2 };
  // Files of this data version or older carried the side, width and a single point in the tool.
  static constexpr double OLD_SIDE_VERSION = 5.5103;
  // First and last Pos closer than this in every coordinate make the chain lockable.
  static constexpr double LOCK_TOL = 1e-10;
  static constexpr int GRIP_ONLY = 0x10000;

  SSlave<UcsBut> butLock, butStart, butEnd, butTan;
  Container<Hnd> tanHnds;  // none or four: 0 and 1 at the first point, 2 and 3 at the last
  SObject<Hnd> widthHnd;
  // The knot vector of a picked segment of other than two control points; the composing tool may
  // take it.
  SObject<BKnot<double>> pickedKnot;

  NetTool();
  ~NetTool() override;

  // Reset: the chain empties, the tangent and width handles go, then the construction reset.
  // MouseMove: the construction drag, then step snap, closing snap, width and tangent handles;
  // always 9.
  KELBO_CS_TOOL_DECL()
  KELBO_CS_TOOL_LEGACY_DECL()
  SSlave<Cell> Processing(const Cell& message) override;
  // Points shift by -d in their stored vectors, the tool ray with them.
  void WorkUcsOriginModif(const Vec2<double>& d) override;
  // Pivoting on the first point's handle.
  bool IsPivot() const override;
  Hnd* PivotHnd() override;

  // "Mode" 15 to "Platform" 27, then the construction tool's names; -1 for any other.
  static int StatTagFind(const char* name);

  // ---- set-up by the composing tools ----
  // The handle kind, the "LCK" button, then Reset.
  void IniMode(const ec_NetMode& mode);
  void IniStartEnd();
  void IniTangent();
  void IniLeftCentRight(Tag& side);
  void SetSide(Tag& tag);
  void SetWidth(Tag& tag);
  void SetPlatform(Tag& tag);

  // ---- reading ----
  int Mode() const;
  int Locked() const;
  ContNetPnt* Points() const;
  int PntCount() const;
  NetPnt* Pnt(int i) const;
  // Point i's handle; null without.
  Hnd* PntHnd(int i) const;
  Tag* ToolValTypeTag() const;
  // A line input's "Mode" (ec_LineType): 1 "Curve" makes the points' values weights (adjust mode
  // 1), any other clears their kind.
  void SetLineValType(int mode);
  // Mode 1, or the snap options' Mode 1 or 2.
  bool IsWorkPlaneMode() const;
  // The linked side (-1 unbound) and width (0 unbound) and platform (0 unbound).
  int Side() const;
  double Width() const;
  bool IsSideWidthBound() const;

  // ---- chain operations ----
  void AddPnt(const Vec3<double>& world);
  void ChangePos(const Vec3<double>& world);
  int FindPntI() const;
  void ChangeIndex(int i);
  void ChangeValue(double v);
  void Close();
  bool LockUnLock();
  bool IsLockable() const;
  void DeleteLast();
  // A chain from the curve segment under the scene's event; false when none was picked.
  bool FirstMousePick(Scene& scene, Tag& kind);

  // ---- numeric panel accessors: a static value, or null ----
  const int* ChainI_MP() const;
  const double* DistanceMP() const;
  const double* AngleMP() const;

  // ---- links of the tags: dependants dirtied, the value cell answered ----
  Cell* DistDirtSynap();
  Cell* AngleDirtSynap();
  ContNetPnt* PointsDirtSynap();
  Cell* RadiusDirtSynap();
  Cell* StartDirtSynap();
  Cell* EndDirtSynap();

  // ---- segment editing ----
  bool IsLastDist() const;
  double DistanceLast() const;
  void ChangeDistance(double d);
  bool IsLastAngle() const;
  double AngleLast() const;
  void ChangeAngle(double a);
  void RefreshDistAngle();
  void RefreshLockStartEnd();
  void RefreshWidthHnd();
  void RefreshTangentHnds();
  bool IsSnapStepPossible();
  double CalcLastSegSnapDist() const;
  int CalcLastSegStepCount() const;
  void DrawHelpers(Viewport& vp, bool f1, bool f2, bool f3, bool f4, bool f5, bool f6);

  // ---- exports: false, nothing appended, unless phased with at least 2 points ----
  bool ExportChain(VectorArray<Vec3<double>, double>& points, DynamicArray<double>* values,
                   VectorArray<Vec3<double>, double>* extra, VectorArray<Vec3<double>, double>* tangents);
  bool ExportChainCS(VectorArray<Vec3<double>, double>& points, DynamicArray<double>* values,
                     VectorArray<Vec3<double>, double>* extra, VectorArray<Vec3<double>, double>* tangents);
  bool ExportChainCS(VectorArray<Vec4<double>, double>& points, SObject<VectorArray<Vec3<double>, double>>& tangents);
  bool ExportChainOffset(VectorArray<Vec3<double>, double>& points, DynamicArray<double>& values,
                         VectorArray<Vec3<double>, double>& normals, double offset, bool ends);
  bool ExportChainOffsetCS(VectorArray<Vec3<double>, double>& points, DynamicArray<double>& values,
                           VectorArray<Vec3<double>, double>& normals, double offset, bool ends);
  // The four tangent handles exist and are all enabled.
  bool HasTangents() const;

  // The chain's section of a numeric panel: "Locked", "Auto Lock", the "Close" and "Delete last"
  // buttons, a separator, the last segment's "Distance" and "Angle", and the hidden points; the
  // enable conditions find the tool through the panel's roots each time they are asked.
  static void AddChainPanel(NumPanel& panel, s_PanGenHelper& gen);

 private:
  void SetLockedDirt(int v);
  void WireEnds();
  void DropTangentHnds();
  int WhichTanHnd(const Hnd* h) const;
  void DragWidthHnd();
  bool ExportCore(VectorArray<Vec3<double>, double>& points, DynamicArray<double>* values,
                  VectorArray<Vec3<double>, double>* normals, const CSys<double>* cs, double offset, bool ends,
                  bool zeroNormUp, int growth);
};
