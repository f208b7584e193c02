#pragma once
// The construction tool that defines a vector: a pivot (the tool origin), a direction point at
// "Dist" along the tool's x-axis and, by "Mode", a centre halfway along or a scale point whose
// projection on the vector gives "Scale". Mode 0 pivot only, 1 an arrow, 2 a line, 3 a line with
// a scale point, 4 a line with a centre. The handles are frame handles when the snap options'
// work-plane mode is Auto or Fix at the time they are made, plain handles otherwise.

#include "tools/framework/CsTool.h"

class DblCell;

class VectorTool : public CsTool {
 public:
  static constexpr unsigned long long SKEY = 0xa7ce381269557aba;  // "VectorTool"
  enum { TAG_MODE = 15, TAG_DIST = 16, TAG_SCALE = 17, TAG_SCALE_DIST = 18, TAG_VEC_COUNT = 19 };

  SObject<Hnd> pivotHnd;  // number 1
  SObject<Hnd> dirHnd;    // number 2
  SObject<Hnd> scaleHnd;  // number 3
  SObject<Hnd> centHnd;   // number 3

  VectorTool();
  ~VectorTool() override;
  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  void AllocTags() override;
  void DefaultTags() override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  void Reset() override;
  // The construction drag, then the vector follows the dragged handle; always 9.
  int MouseMove(BEvent& e, Scene& scene) override;
  bool IsPivot() const override { return pivotHnd.object != nullptr; }
  void FirstMouseClick(BEvent& e, Scene& scene) override;
  void NextMouseClick(BEvent& e, Scene& scene) override;
  Hnd* PivotHnd() override { return pivotHnd.object; }

  // False for the current mode (compared before the modulo); else the mode's handles remade at
  // phase 2.
  bool ChangeMode(int mode);
  // A server's set-up: mode copied into the "Mode" cell, the tag not marked and no handle remade.
  void PresetMode(int mode);
  void ChangeDist(double d);
  // Pivot and direction change places; Dist stays.
  void FlipOrientation();
  // Direction minus pivot, into a static buffer.
  const Vec3<double>& CalcOffsetVec() const;
  // The same into its own buffer; null without pivot, direction or a positive Dist.
  const Vec3<double>* CalcOffsetVecMP() const;
  // The same as a panel's three doubles, into their own buffer; null as there.
  double* CalcOffsetPanelMP() const;
  void IniHnds(Vec3<double> p);
  void ResetHnds();
  void RefreshMode();
  void RefreshDist();
  void RefreshScale();
  void RefreshPivotHnd();
  void RefreshDirHnd();
  void RefreshCenterHnd();
  void RefreshScaleHnd();
  void ChangeActiveHnd();
  void ChangePivotHnd(const Vec3<double>& p);
  void ChangeDirHnd(const Vec3<double>& p);
  void ChangeCentHnd(const Vec3<double>& p);
  // The scale point's projection on the vector, in vector lengths; 0 for a vector of no length.
  double CalcScale() const;
  // The linked cells of the tag dirtied; its value cell, which the caller overwrites.
  DblCell* DistDirtSynap();
  DblCell* ScaleDirtSynap();
  DblCell* ScaleDistDirtSynap();
  void DrawHelpers(Viewport& v, bool distances);

  int Mode() const;
  double Dist() const;
  double Scale() const;
  static int StatTagFind1106(const char* name, int& scratch);

 private:
  Hnd* MakeHnd(const Vec3<double>& p, int rank, int flags);
  DblCell* DblAt(int i) const;
  DblCell* DirtSynap(int i);
  // A handle of the vector along the offset by length: from the tool frame for a frame handle,
  // from the pivot along the offset direction for a plain one.
  void PlaceAlong(Hnd& h, double length);
};
