#pragma once
// The simple pick zones: EdgesZone (edges of NURBS elements), SegZone and SegValZone (one curve
// segment or edge, with an offset handle), EdgZone (one surface edge with a ray handle),
// SurfZone (connected surfaces) and SoftZone (the edge two surfaces share, by side).

#include "foundation/containers/SObject.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/PntTopo.h"
#include "math/Vec.h"
#include "view/RayHnd.h"
#include "view/Zone.h"

class Tag;

class EdgesZone : public Zone {
 public:
  static constexpr unsigned long long SKEY = 0x26fcb1574575c471ull;  // "EdgesZone"

  DynamicArray<EdgTopo> edges;

  explicit EdgesZone(EditTool& tool);
  ~EdgesZone() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  int AddPick(const GeomPick<double>& pick) override;
  int RemPick(const GeomPick<double>& pick) override;
  int CalcPickUsed(const GeomPick<double>& pick) const override;
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const override;

  // The entry of the pick's element, island and edge; -1 when none.
  int FindEdgI(const GeomPick<double>& pick) const;
  // Drop the entries on curves (on surface elements); the last entry takes a dropped one's place.
  void RemCurEtp();
  void RemSurEtp();
  // The topological points of edge e of the NURBS object, in order.
  static void AppendEdgPnts(VectorArray<Vec3<double>, double>& out, const Nurbs<double>& nurbs, const EdgTopo& e);
};

class SegZone : public Zone {
 public:
  static constexpr unsigned long long SKEY = 0xc6de723259f236afull;  // "SegZone"

  SObject<GeomPick<double>> pick;  // a clone of the segment or edge pick

  SegZone(EditTool& tool, const GeomPick<double>& pick);
  ~SegZone() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  int RemPick(const GeomPick<double>& pick) override;
  void ReversePicks() override;
  int CalcPickUsed(const GeomPick<double>& pick) const override;
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const override;

  // The control point of the picked segment at the picked end; false without one.
  bool CalcEndCp(Vec3<double>& out) const;
};

class SegValZone : public SegZone {
 public:
  static constexpr unsigned long long SKEY = 0x3afa7bf8301c02e8ull;  // "SegValZone"
  enum { TAG_OFFSET = 0 };

  SObject<Hnd> hnd;  // at the segment's middle, on "Offset"

  // type: the tool's value type tag the handle drags by.
  SegValZone(EditTool& tool, const GeomPick<double>& pick, Tag& type);
  ~SegValZone() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();
  void AllocTags() override;
  void DefaultTags() override;
};

class EdgZone : public Zone {
 public:
  static constexpr unsigned long long SKEY = 0x800036217fadbc74ull;  // "EdgZone"
  enum { TAG_RAYVAL = 0 };

  ESurPick<double> pick;
  SObject<RayHnd> hnd;

  EdgZone(EditTool& tool, const GeomPick<double>& pick, Tag& type);
  ~EdgZone() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();
  void AllocTags() override;

  void ReversePicks() override;
  int CalcPickUsed(const GeomPick<double>& pick) const override;
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const override;
};

class SurfZone : public Zone {
 public:
  static constexpr unsigned long long SKEY = 0x5f0b501d6fd19211ull;  // "SurfZone"
  enum { TAG_VALUE = 0 };

  Container<GeomPick<double>> picks;  // connected surface picks
  SObject<Hnd> hnd;                   // only when the tool has a value kind

  SurfZone(EditTool& tool, const GeomPick<double>& pick, Tag& type);
  SurfZone(EditTool& tool, const GeomPick<double>& pick);
  ~SurfZone() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();
  void AllocTags() override;
  void DefaultTags() override;

  int AddPick(const GeomPick<double>& pick) override;
  int RemPick(const GeomPick<double>& pick) override;
  int CalcPickUsed(const GeomPick<double>& pick) const override;
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const override;

  void ExportSurfI(DynamicArray<int>& out) const;
  // Takes every pick of other when one of them touches one of this zone's; other is left empty.
  bool AddZone(SurfZone& other);
  bool CalcPicksConnected(const GeomPick<double>& a, const GeomPick<double>& b) const;
  Vec3<double> CalcZoneCenter(const GeomPick<double>& pick) const;
  // The handle to the centre of the first surface.
  void RefreshHnd();
};

class SoftZone : public Zone {
 public:
  static constexpr unsigned long long SKEY = 0x9c28c268336333d9ull;  // "SoftZone"

  Vec2<EdgTopo> edges;  // the shared edge as seen from each of its two elements
  bool side0 = false, side1 = false;

  SoftZone(EditTool& tool, const Vec2<EdgTopo>& edges);
  ~SoftZone() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  int AddPick(const GeomPick<double>& pick) override;
  int RemPick(const GeomPick<double>& pick) override;
  int CalcPickUsed(const GeomPick<double>& pick) const override;
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const override;

  // Both elements are surfaces and one of them is a grid surface with more than two rows across
  // the edge.
  static bool IsValidShaEdg(const Nurbs<double>& nurbs, const Vec2<EdgTopo>& edges);
};
