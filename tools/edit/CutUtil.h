#pragma once
// The cut utilities: a scene node's mesh cut with the curves of an input tool, sliced along them
// or, for a closed flat cut, combined with their prism. The base owns the five mode buttons bound
// to the options' "Cut", their showing and forcing by the shape of the cut, and the cut itself;
// a member gives its curves. No server of this host drives them.

#include "cells/CellDecl.h"
#include "math/BBox.h"
#include "tools/modify/PanelUtil.h"

class Curs;

inline constexpr const char* CUT_MESH_ERROR_TEXT = "Cut tools works only with Editable Mesh or Kelbo Objects!";

class CutUtil : public PanelUtil {
 public:
  static constexpr unsigned long long SKEY = 0x1dca746d5580bf76ull;  // "CutUtil"
  // The buttons' order: "Slc", "Sub", "Int", "2D", "3D".
  enum { BUT_SLC = 0, BUT_SUB, BUT_INT, BUT_2D, BUT_3D, BUT_COUNT };
  static constexpr uint32_t CUT_EDIT_FLAGS = 0x18;

  SSlave<But> buts[BUT_COUNT];

  ~CutUtil() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat();

  // The five buttons in the tool's first group, replacing the ones referenced before.
  void IniUtil() override;
  void Refresh() override;
  void Draw(Viewport& viewport, Scene& scene) override;
  void Modify(Wrap& node, int index, Scene& scene) override;
  ec_UtilMode UtilMode() override;

  // The cutting curves in world coordinates appended; false with nothing to cut with.
  virtual bool CalcCutCurs(Curs& curves) = 0;
  virtual bool IsClosedCut() = 0;
  virtual bool IsLinear() { return true; }
  virtual bool IsFlat() { return true; }

  // The "Cutting" section of every cut panel.
  static void AddCutPanel(NumPanel& panel, s_PanGenHelper& gen);

 protected:
  CutUtil() = default;
  uint32_t EditFlags() const override { return CUT_EDIT_FLAGS; }
  void ShowMeshError() const override;
};

// The options' "Cut" tag i; null without the options.
Tag* CutOptTag(int i);
// The cut's tolerance for an object of that box: a ten-thousandth of its diagonal, at least 1e-10.
double CutTolerance(const BBox<double>& box);

class KnifeUtil : public CutUtil {
 public:
  static constexpr unsigned long long SKEY = 0xc035c668a4b0dc7ull;  // "KnifeUtil"
  // The vector tool in its line-with-centre mode (4).
  KnifeUtil();
  ~KnifeUtil() override;
  KELBO_CELL_KEYS_DECL()
  const char* StartNote() const override { return "Knife"; }
  void Draw(Viewport& viewport, Scene& scene) override;
  // The knife line from the pivot to the direction point, then its blade pairs.
  bool CalcCutCurs(Curs& curves) override;
  bool IsClosedCut() override { return false; }

 protected:
  NumPanel& StaticPanel() override;
};

class PointCutUtil : public CutUtil {
 public:
  static constexpr unsigned long long SKEY = 0xf127c6655a641d67ull;  // "PointCutUtil"
  PointCutUtil();
  ~PointCutUtil() override;
  KELBO_CELL_KEYS_DECL()
  void IniPanel() override;
  void Draw(Viewport& viewport, Scene& scene) override;
  bool CalcCutCurs(Curs&) override { return false; }
  bool IsClosedCut() override { return false; }

 protected:
  const char* ToolTagName() const override;
  BTool* NewTool() const override;
  NumPanel& StaticPanel() override;
};

// The chain cut: a polyline, a NURBS curve on the chain's points or a curve through them, by the
// options' "LineMode"; closed while the chain is locked, flat unless the work plane is off.
class LineCutUtil : public CutUtil {
 public:
  static constexpr unsigned long long SKEY = 0x11ab09d20fb6abd0ull;  // "LineCutUtil"
  // The chain in its plain mode with "LCK", and "Line", "Cur", "Spl" on "LineMode".
  LineCutUtil();
  ~LineCutUtil() override;
  KELBO_CELL_KEYS_DECL()
  const char* StartNote() const override { return "Line Cut"; }
  // While changed: a changed "LineMode" turns the chain's handle values into weights (1) or back
  // to plain values, then the base refresh.
  void Refresh() override;
  void Draw(Viewport& viewport, Scene& scene) override;
  // False with fewer than two chain points; true otherwise, with or without a curve.
  bool CalcCutCurs(Curs& curves) override;
  bool IsClosedCut() override;
  bool IsLinear() override;
  bool IsFlat() override;

 protected:
  const char* ToolTagName() const override;
  BTool* NewTool() const override;
  NumPanel& StaticPanel() override;
};

// The rectangle cut, its size ("Size") kept in step with the options' "RectSize".
class RectCutUtil : public CutUtil {
 public:
  static constexpr unsigned long long SKEY = 0x6cc253a3af0c1dc5ull;  // "RectCutUtil"
  enum { TAG_SIZE = 2, TAG_RECT_PAN = 3 };
  RectCutUtil();
  ~RectCutUtil() override;
  KELBO_CELL_KEYS_DECL()
  const char* StartNote() const override { return "Rect Cut"; }
  // "SetSuggest", "RectT", "Size" and "Pan", each when missing; nothing with more than three tags.
  void AllocTags() override;
  void DefaultTags() override;
  HCell* PanelM() override;
  void Draw(Viewport& viewport, Scene& scene) override;
  // The closed outline; false unless the rectangle has both sides and a frame.
  bool CalcCutCurs(Curs& curves) override;
  bool IsClosedCut() override { return true; }

 protected:
  const char* ToolTagName() const override;
  BTool* NewTool() const override;
  NumPanel& StaticPanel() override;
};

// The circle or ellipse cut.
class CircCutUtil : public CutUtil {
 public:
  static constexpr unsigned long long SKEY = 0xd364f99d76bc90e8ull;  // "CircCutUtil"
  CircCutUtil();
  ~CircCutUtil() override;
  KELBO_CELL_KEYS_DECL()
  const char* StartNote() const override { return "Circle Cut"; }
  void Draw(Viewport& viewport, Scene& scene) override;
  // False before the tool is phased or without a positive radius (both radii for an ellipse).
  bool CalcCutCurs(Curs& curves) override;
  bool IsClosedCut() override { return true; }
  bool IsLinear() override { return false; }

 protected:
  const char* ToolTagName() const override;
  BTool* NewTool() const override;
  NumPanel& StaticPanel() override;
};

// The arc cut: open, so it only slices.
class ArcCutUtil : public CutUtil {
 public:
  static constexpr unsigned long long SKEY = 0xf08ceca5ceb5f2b6ull;  // "ArcCutUtil"
  ArcCutUtil();
  ~ArcCutUtil() override;
  KELBO_CELL_KEYS_DECL()
  const char* StartNote() const override { return "Arc Cut"; }
  void Draw(Viewport& viewport, Scene& scene) override;
  // False unless the arc is valid and has a frame.
  bool CalcCutCurs(Curs& curves) override;
  bool IsClosedCut() override { return false; }
  bool IsLinear() override { return false; }

 protected:
  const char* ToolTagName() const override;
  BTool* NewTool() const override;
  NumPanel& StaticPanel() override;
};

void DescribeKnifeUtilPanel(NumPanel& panel, s_PanGenHelper& gen);
void DescribeLineCutUtilPanel(NumPanel& panel, s_PanGenHelper& gen);
void DescribeRectCutUtilPanel(NumPanel& panel, s_PanGenHelper& gen);
void DescribeCircCutUtilPanel(NumPanel& panel, s_PanGenHelper& gen);
void DescribeArcCutUtilPanel(NumPanel& panel, s_PanGenHelper& gen);
void DescribePointCutUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_KnifeUtil : public LwNumPanel {
 public:
  LightWavePanel_KnifeUtil();
  ~LightWavePanel_KnifeUtil() override;
};

class LightWavePanel_LineCutUtil : public LwNumPanel {
 public:
  LightWavePanel_LineCutUtil();
  ~LightWavePanel_LineCutUtil() override;
};

class LightWavePanel_RectCutUtil : public LwNumPanel {
 public:
  LightWavePanel_RectCutUtil();
  ~LightWavePanel_RectCutUtil() override;
};

class LightWavePanel_CircCutUtil : public LwNumPanel {
 public:
  LightWavePanel_CircCutUtil();
  ~LightWavePanel_CircCutUtil() override;
};

class LightWavePanel_ArcCutUtil : public LwNumPanel {
 public:
  LightWavePanel_ArcCutUtil();
  ~LightWavePanel_ArcCutUtil() override;
};

class LightWavePanel_PointCutUtil : public LwNumPanel {
 public:
  LightWavePanel_PointCutUtil();
  ~LightWavePanel_PointCutUtil() override;
};

NumPanel& KnifeUtil_GetNumPanel();
NumPanel& LineCutUtil_GetNumPanel();
NumPanel& RectCutUtil_GetNumPanel();
NumPanel& CircCutUtil_GetNumPanel();
NumPanel& ArcCutUtil_GetNumPanel();
NumPanel& PointCutUtil_GetNumPanel();
