#pragma once
// The handles a construction tool owns: the depth handle (the tool's "Depth" measured from its
// pivot along the tool's normal), the handles of the tool's own frame (origin, axis ends, marks;
// drawn as small glyphs picked by the bits of their type word) and the origin handle that shifts
// the work plane along its normal. Each keeps a plain pointer to its tool, which owns it and
// outlives it.

#include "view/Hnd.h"

class CsTool;

class DepthHnd : public Hnd {
 public:
  CsTool* tool;

  // Rank 1, editing the tool's "Depth".
  DepthHnd(const Vec3<double>& p, CsTool& tool);

  bool IsDisabledViewport(e_Alignment al) const override { return !enabled || al == e_AlignTop; }
  bool IsGripONLY(e_Alignment al) const override { return al != e_AlignSide && !IsDisabledViewport(al); }
  bool IsCsHnd() const override { return false; }
  bool IsDepthHnd() const override { return true; }
  bool CanBeMoveByPivot() const override { return true; }
  // A diamond with its foot line to the plane; seen edge-on, the trace of the depth plane.
  bool Draw(Viewport& vp) override;
  // Along the depth line through the pivot; rounded to the grid when nothing was snapped.
  void MoveHnd(const BEvent& ev) override;

  // The pivot + the tool's K x the value, when the tool has a frame and a pivot.
  void RefreshPos();
  void DrawDim(Viewport& vp) const;
};

class CsHnd : public Hnd {
 public:
  // Bits of the type word.
  static constexpr int GLYPH_J = 0x02, GLYPH_I = 0x04, GLYPH_II = 0x08, GLYPH_JJ = 0x10, GLYPH_CROSS = 0x20;
  static constexpr int AXIS_ORIGIN = 0x80, AXIS_END = 0x100;
  static constexpr int GRIP_ONLY = 0x10000, PIVOT = 0x400000, MOVES_ALL = 0x800000;

  CsTool* tool;
  int type;

  CsHnd(const Vec3<double>& p, int rank, CsTool& tool, int type);

  bool IsDisabledViewport(e_Alignment al) const override { return !enabled || al == e_AlignSide; }
  bool IsGripONLY(e_Alignment) const override { return (type & GRIP_ONLY) != 0; }
  bool IsCsHnd() const override { return true; }
  int GetCsHndType() const override { return type; }
  bool IsPivot() const override { return (type & PIVOT) != 0; }
  bool CanBePivot() const override { return true; }
  bool CanBeMoveByPivot() const override { return true; }
  bool Draw(Viewport& vp) override;
  // Pivot and move-all bits carry every handle and the tool origin; the axis-end pair turns the
  // tool's I axis.
  void MoveHnd(const BEvent& ev) override;
  const Ucs* WorkUcs() const override;
};

class OriginHnd : public Hnd {
 public:
  CsTool* tool;

  OriginHnd(const Vec3<double>& p, int rank, CsTool& tool);

  bool IsDisabledViewport(e_Alignment al) const override { return !enabled || al != e_AlignSide; }
  bool IsGripONLY(e_Alignment) const override { return false; }
  bool IsCsHnd() const override { return false; }
  bool IsOriginHnd() const override { return true; }
  bool CanBeMoveByPivot() const override { return true; }
  // The plane's trace, only while the plane is seen edge-on.
  bool Draw(Viewport& vp) override;
  // Shifts the work plane along its normal, with every handle and the depth value.
  void MoveHnd(const BEvent& ev) override;
};
