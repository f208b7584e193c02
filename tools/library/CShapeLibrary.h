#pragma once
// The library browser of a tool panel: CShapeLibrary is the shape library drawn as a grid of
// thumbnails in a host drawing control, screen by screen ("stages") with a scroll bar, the current
// preset framed; CThumbDraw maps a thumbnail cell to the host's draw functions. The panel callbacks
// find the libraries of the panel shown last in glv; every panel with a browser repeats one control
// block (ids, hints, get and set rules), built here.

#include <climits>
#include <cstdint>

#include "hostsdk/xpanel.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/BThumbDraw.h"

class LwToolData;
class PanelHints;

class CThumbDraw : public BThumbDraw {
 public:
  const st_LWXPDrawFuncs* draw;
  void** area;
  int32_t cell;
  int32_t left, top;

  CThumbDraw(const st_LWXPDrawFuncs* d, void** a, int cellSize, int x, int y)
      : draw(d), area(a), cell(cellSize), left(x), top(y) {}
  void DRAW_LINE_SEG(Vec3<double>& a, Vec3<double>& b, int colour) override;
  void DRAW_TEXT(char* text, Vec3<double>& position, int colour) override;
  // The pixel of a unit-square point: (left + trunc(x' * cell), top + trunc((1 - y') * cell)).
  Vec2<int> Pix(const Vec3<double>& p) const;
};

class CShapeLibrary : public BShapeLibrary {
 public:
  int32_t width = 0, height = 0;  // of the drawing control at the last draw
  int32_t cell = 0;               // height / preview rows
  int32_t stage = -1;             // the screen shown; -1 until a layout finds the current preset
  DynamicArray<int> stages;       // per screen the file index of its first preset
  int32_t lastX = INT_MAX, lastY = INT_MAX;

  CShapeLibrary() = default;
  // Clears every glv slot that names this library, so a late callback finds none.
  ~CShapeLibrary() override;

  long drawLib(const st_LWXPDrawFuncs* draw, void** area, int w, int h);
  // True when the control must be redrawn: a position in the scroll bar, or a preset picked.
  bool mouseEvent(int x, int y);
  void refreshStages();
  void Refresh() override;

  // The rows per screen: the record's preview rows, at least 1.
  int Rows() const;

 private:
  // The preset takes a cell: it loads and holds a valid preset.
  bool Counts(int i);
  int FirstShown() const;
  // Calls cellAt(file index, left, top) -> bool for each cell of the screen shown, row by row as
  // the last draw laid them out, until it answers true.
  template <class F>
  void WalkShown(F&& cellAt);
};

// The process-wide record the browser callbacks read: the host's panel functions, the libraries
// of browsers 1 and 2, and two slots other panels keep for their own popups.
struct st_GLV {
  const st_LWXPanelFuncs* xpanel = nullptr;
  CShapeLibrary* lib[2] = {nullptr, nullptr};
  void* other[2] = {nullptr, nullptr};
};
extern st_GLV glv;

// The panel callbacks of browser 1 (on glv.lib[0]) and browser 2 (the F2 twins, on glv.lib[1]).
void DrawFunc_libthumb_F(LWXPanelID panel, unsigned long id, void** area, int w, int h);
void DrawFunc_libthumb_F2(LWXPanelID panel, unsigned long id, void** area, int w, int h);
void ZoomFunc_libthumb_F(LWXPanelID panel, unsigned long id, int x, int y, int* region, int clear);
void ZoomFunc_libthumb_F2(LWXPanelID panel, unsigned long id, int x, int y, int* region, int clear);
int PopCnt_dir_F(void* data);
const char* PopFnc_dir_F(void* data, int index);
int PopCnt_preset_F(void* data);
const char* PopFnc_preset_F(void* data, int index);
int PopCnt_dir_F2(void* data);
const char* PopFnc_dir_F2(void* data, int index);
int PopCnt_preset_F2(void* data);
const char* PopFnc_preset_F2(void* data, int index);

// The browser control block; b is the browser, 0 or 1.
constexpr unsigned long LIB_THUMB_ID[2] = {0x8510, 0x8511};
constexpr unsigned long LIB_SHAPE_ID[2] = {0x8512, 0x8513};
constexpr unsigned long LIB_DIR_ID[2] = {0x8520, 0x8521};
constexpr unsigned long LIB_ROWS_ID[2] = {0x8530, 0x8531};
constexpr int LIB_BLOCK_ROWS = 4;
constexpr int LIB_BLOCK_HINT_WORDS = 22;  // the six hints with their arguments, without an end word

// The four control rows and the four data rows of browser b.
const st_XPControl* LibBrowserControls(int b);
const st_XPData* LibBrowserData(int b);
// Writes the hint words of browser b in the host's order; returns how many were written.
int LibBrowserHints(uintptr_t* out, int b);
PanelHints& LibBrowserHints(PanelHints& hints, int b);
// The value of a block id of browser b; null for other ids and when there is nothing to show.
void* LibBrowserGet(int b, unsigned long id);
// Applies a set to a block id of browser b: the options are saved, state (when given) asks for a
// rebuild and a redraw, and the answer is 2 (redraw the panel). Other ids answer 0.
int LibBrowserSet(int b, unsigned long id, void* value, LwToolData* state);
