#pragma once
// Two small construction tools. PointCsTool places a pivot and a direction point and keeps the
// tool frame on them: origin at the pivot, x towards the direction point, in the work plane.
// AdjustTool is the passive construction tool of the shingles tool: it makes no work plane, every
// press is a first click that only marks it active, and dragging works as for every
// construction tool.

#include "tools/framework/CsTool.h"

class PointCsTool : public CsTool {
 public:
  static constexpr unsigned long long SKEY = 0x5e70874fa2ee0270ull;  // "PointCsTool"

  SObject<Hnd> pivotHnd;  // a CsHnd, flags 32, from the first click
  SObject<Hnd> dirHnd;    // a CsHnd, flags 0, from the first click

  PointCsTool();
  ~PointCsTool() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // The direction handle one unit along the tool's x-axis, then the construction refresh.
  void Refresh() override;
  void Reset() override;
  // The line pivot to direction in colour 0, then the construction drawing with handles.
  void Draw(Viewport& viewport, bool withHnds, bool b) override;
  // The drag keeps the frame on the handles; always 9.
  int MouseMove(BEvent& e, Scene& scene) override;
  bool IsPivot() const override { return pivotHnd.object != nullptr; }
  void FirstMouseClick(BEvent& e, Scene& scene) override;
  void NextMouseClick(BEvent& e, Scene& scene) override;
  Hnd* PivotHnd() override { return pivotHnd.object; }
};

class AdjustTool : public CsTool {
 public:
  static constexpr unsigned long long SKEY = 0x283f2c09c7627223ull;  // "AdjustTool"

  unsigned char active = 0;  // 1 after a first click

  AdjustTool();
  ~AdjustTool() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // Clears the active flag and resets only the tool base: plane, phase and handles stay.
  void Reset() override;
  // The ground system and false: the tool never has a frame of its own.
  bool CalcToolCSys(CSys<double>& out) override;
  // The construction drag; 9 when it answers 0.
  int MouseMove(BEvent& e, Scene& scene) override;
  bool IsPivot() const override { return false; }
  void FirstMouseClick(BEvent& e, Scene& scene) override { active = 1; }
  void NextMouseClick(BEvent& e, Scene& scene) override {}
  // The active handle; null without one.
  Hnd* PivotHnd() override { return hnd.Obj(); }
  void DrawHelpers(Viewport&) {}
};
