#pragma once
// Zone: a pick zone of an edit tool, one unit of editing (a set of edges, a segment, connected
// surfaces, a shared edge, a chain, a fillet, a quad grid). The tool asks its zones which of them
// use a pick, adds or removes picks through them, collects their picks and control points, and
// lets them draw. A zone's values live in its tags; its handles are entered in the tool's list.

#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/pick/GeomPick.h"
#include "math/BBox.h"
#include "math/VectorArray.h"
#include "view/Hnd.h"

class BEvent;
class EditTool;
class GObj;
class Viewport;
template <class T>
class Nurbs;

// What the tool asks a zone to draw besides itself: bit 0 its number, bit 1 its direction arrow.
using f_DrawZoneFlag = int;

class Zone : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x963fd2023d7b3ce0ull;  // "Zone"

  EditTool& tool;
  Container<SSlave<Hnd>> hnds;  // the zone's handles, owned by the zone kind

  explicit Zone(EditTool& tool);
  Zone(const Zone&) = delete;
  Zone& operator=(const Zone&) = delete;
  ~Zone() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  // The index of the pick in the zone, -1 when refused.
  virtual int AddPick(const GeomPick<double>& pick);
  // -1: not in the zone; else the picks left, 0 telling the tool to delete the zone.
  virtual int RemPick(const GeomPick<double>& pick);
  virtual void ReversePicks();
  // 0 the zone uses the pick, 1 it holds the pick's item but does not use it now, 2 not its own.
  virtual int CalcPickUsed(const GeomPick<double>& pick) const = 0;
  virtual bool ExportPicks(Container<GeomPick<double>>& out) const;
  virtual bool ExportCP(VectorArray<Vec3<double>, double>& out) const = 0;
  virtual void Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const = 0;

  // The tool's document object (NURBS object) is referenced and alive.
  bool IsGObj() const;
  bool IsNurbs() const;
  // The tool's objects without a test: only zones of tools that edit such an object use them.
  const GObj& GObjC() const;
  GObj& GObjM();
  const Nurbs<double>& NurbsC() const;
  Nurbs<double>& NurbsM();

  // zoneI holds -1 per pick; the first zone answering 0 or 1 decides a pick (0 assigns it).
  // Answers the number of picks assigned.
  static int CalcPicksZoneI(DynamicArray<int>& zoneI, const Container<GeomPick<double>>& picks,
                            const Container<Zone>& zones);

  // Every live handle: its tag's value plus d (0 for a handle without a tag), limited.
  void AddValues(double d);
  void SetValues(double v);
  void DownZone();
  void AdjustValue(BEvent& e);
  void EnableSubHnd(bool on);
  // A handle tag holds a value other than 0; not-a-number counts as touched.
  bool IsTouched() const;
  // The box of the exported control points; empty (not valid) when none.
  void CalcBox(BBox<double>& box) const;
  // The exported control points in the viewport's plane coordinates; false for an unknown view.
  bool CalcVptBox(BBox2D<double>& box, const Viewport& vp) const;

 protected:
  // A handle of the zone kind goes into the zone's and the tool's handle lists.
  void EnterHnd(Hnd& h);
};
