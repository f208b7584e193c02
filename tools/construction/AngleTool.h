#pragma once
// The angle input: a construction tool that takes a centre, a radius and a swept angle from three
// presses. The tool frame has its origin at the centre and its X axis towards the radius handle;
// the numbers live in the tool's own tags. Owners that divide the sweep bind their segment count
// ("SegCount"), and the angle of one segment follows; one mode adds an inner radius as a fraction
// of the radius ("Scale").

#include "cells/EnumCells.h"
#include "foundation/containers/SObject.h"
#include "tools/framework/CsTool.h"

// The angle input's mode: 2 adds the scale handle; 0 and 1 are alike inside the tool.
KELBO_ENUM_CELL(ec_TAngleMode, 0x042ad0c40e419855ull, 3)

class AngleTool : public CsTool {
 public:
  static constexpr unsigned long long SKEY = 0x09133e7b64c87761ull;  // "AngleTool"
  enum {
    TAG_MODE = 15,
    TAG_RADIUS = 16,
    TAG_ANGLE = 17,
    TAG_ANGLE_SEG = 18,
    TAG_SCALE = 19,
    TAG_SEG_COUNT = 20,
    TAG_COUNT_ANGLE = 21
  };
  static constexpr int MODE_SCALE = 2;
  // The centre pivots the whole tool and draws as a cross; the scale handle draws as a tick.
  static constexpr int KIND_CENTER = 0x400020, KIND_RADIUS = 0x100, KIND_SCALE = 2;

  // Owning; made by the presses (the segment handle by RefreshAngleSeg).
  SObject<Hnd> centreHnd, radiusHnd, angleHnd, segHnd, scaleHnd;
  // Buttons the owners may keep here; the tool never sets them.
  SSlave<UcsBut> ownerBut1, ownerBut2;

  AngleTool();
  ~AngleTool() override;

  // Refresh: while dirty and phased, the handles of the numbers that changed; then the
  // construction refresh. AllocTags: the construction tags when missing, then Mode to SegCount;
  // nothing with more than 20 tags. DefaultTags: Scale, AngleSeg, Angle, Radius and Mode to 0,
  // then the construction defaults; SegCount stays. MouseMove: the construction drag, then the
  // numbers from the moved handle; always 9.
  KELBO_CS_TOOL_DECL()
  KELBO_CS_TOOL_PIVOT(centreHnd.object)

  // "SegCount" 20 down to "Mode" 15, then the construction tool's names; -1 for any other.
  static int StatTagFind1012(const char* name, int& scratch);

  // ---- set-up and typed values ----
  // SegCount stands for count, an integer tag of the owner; the tag bound before is let go.
  void SetSegCount(Tag& count);
  // Radius := r; the angle handle follows on the next refresh.
  void ChangeRadius(double r);
  // Angle := a (radians), marked changed; the second arm's end follows on the next refresh.
  void ChangeAngle(double a);

  // ---- reading ----
  int Mode() const;
  double Radius() const;
  double Angle() const;
  double AngleSeg() const;
  double Scale() const;
  // The owner's segment count; 0 while SegCount is unbound.
  int SegCount() const;
  bool IsStepOn() const;
  double StepDist() const;
  // The circle the sweep is measured on for step snapping: halfway between the scale and the
  // radius circles.
  double MiddleRadius() const;

  // Guides, the step label and the dimensions the flags ask for.
  void DrawHelpers(Viewport& vp, bool radiusDim, bool angleDim);

  // ---- the handles ----
  void ResetAngHnd();
  void RefreshRadius();
  void RefreshAngle();
  // The sweep from the segment angle and the segment handle; the handle disabled below 2 segments.
  void RefreshAngleSeg();
  // Scale clamped into 0 to 1 and written back, the scale handle placed by it.
  void RefreshScale();
  void ChangeActiveHnd();

 private:
  void SetDblDirt(int tag, double v);
  void SetDblPlain(int tag, double v);
  void AddHndOf(SObject<Hnd>& slot, int id, int kind, const Vec3<double>& at);
};
