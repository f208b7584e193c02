#pragma once
// The shape definition tool: on geometry already in the layer the user marks the wall plane or
// base, stretchable intervals, the opening outline and extent, pivots and connector directions,
// ground, pattern and start-end ranges. It makes no geometry; its product is the settings and the
// part kind from which its owner builds a three-dimensional shape. Only the tags are streamed.

#include "foundation/containers/SObject.h"
#include "foundation/containers/SMaster.h"
#include "tools/framework/CsTool.h"
#include "tools/library/Shape3D.h"

class GObj;
class UcsBut;

class AddLibTool : public CsTool {
 public:
  static constexpr unsigned long long SKEY = 0x733f94c4d21e006cull;  // "AddLibTool"
  enum {
    TAG_BASE = 15,
    TAG_INT = 16,
    TAG_INT_AXIS = 17,
    TAG_INT_CLR = 18,
    TAG_PIVOT = 19,
    TAG_PIVOT2 = 20,
    TAG_PIVOT_CLR = 21,
    TAG_DIR_UP = 22,
    TAG_DIR_STRAIGHT = 23,
    TAG_DIR_DOWN = 24,
    TAG_STARTEND = 25,
    TAG_BOTTOM = 26,
    TAG_PATTERN = 27,
    TAG_CENTAXIS = 28,
    TAG_TOOLRECT = 29,
    TAG_HOLE = 30,
    TAG_HOLE_RECT_LINE = 31,
    TAG_COUNT_ADDLIB = 32
  };
  // The mode tags, in the order every pass takes them.
  static constexpr int kModeTags[13] = {TAG_INT,     TAG_BASE,         TAG_PIVOT,    TAG_PIVOT2, TAG_DIR_UP,
                                        TAG_DIR_STRAIGHT, TAG_DIR_DOWN, TAG_STARTEND, TAG_BOTTOM, TAG_PATTERN,
                                        TAG_CENTAXIS, TAG_TOOLRECT, TAG_HOLE};
  // The interval threshold when the event has no viewport: a hundredth of 1/6300.
  static constexpr double kNoViewThresh = 1.5873015873015873e-6;

  // The button roles, in member order.
  enum {
    BUT_BASE, BUT_INT, BUT_X, BUT_Y, BUT_Z, BUT_INT_CLR, BUT_PIVOT, BUT_PIVOT2, BUT_PIVOT_CLR, BUT_UP,
    BUT_STRAIGHT, BUT_DOWN, BUT_STARTEND, BUT_GROUND, BUT_PATTERN, BUT_TOOLRECT, BUT_HOLE, BUT_RECT,
    BUT_POLYLINE, BUT_COUNT
  };
  SSlave<UcsBut> buts[BUT_COUNT];
  SObject<Hnd> firstHnd;
  SObject<Hnd> secondHnd;
  Vec3<double> A;
  Vec3<double> B;
  Shape3dSettings settings;
  int32_t partKind = 0;

  AddLibTool();
  ~AddLibTool() override;

  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  void AllocTags() override;
  void DefaultTags() override;
  // Buttons, handles and settings go (the extent points stay); the part kind becomes 0.
  void Reset() override;
  void Draw(Viewport& viewport, bool withHnds, bool b) override;
  int MouseUp(BEvent& e, Scene& scene) override;
  int MouseMove(BEvent& e, Scene& scene) override;
  bool IsPivot() const override;
  void FirstMouseClick(BEvent& e, Scene& scene) override;
  void NextMouseClick(BEvent& e, Scene& scene) override;
  Hnd* PivotHnd() override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // Selects library libraryIndex in the tool's shape library and lays out its buttons.
  void ChangeMode(int libraryIndex);
  // The guides of the marking under way.
  void DrawHelpers(Viewport& viewport);
  // Fits the tool box around object's points, so the buttons stand beside it.
  void RefreshToolBoxFromScene(GObj* object);
  bool IsHndProcess() const;
  void ResetHndProcess();

  // The library type current in the tool's shape library; -1 without a library or a record.
  int LibType() const;

 private:
  int Flag(int tag) const;
  void SetFlag(int tag, int value);
  // Drops both handles and returns to phase 1.
  void EndMarking();
  void AddInterval(const CSys<double>& cs, const BEvent& e);
  void AddPivots();
  void ShowButton(int role, bool on);
};
