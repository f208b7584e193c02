/*
 * Lays the loadable presets of a shape library out as a grid of thumbnails split into screens, and
 * turns clicks on it into a new current preset or screen. The host's callbacks reach a library
 * through glv.lib. A draw stores the control's size and cell size, rebuilds the screen list and
 * walks the shown screen; a click walks the same layout, so it needs an earlier draw. The control
 * block at the end reads and writes the same record, passing folder and file choices on through
 * tags that Refresh picks up.
 */
#include "tools/library/CShapeLibrary.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "cells/Tag.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "hostsdk/panel.h"
#include "math/IntSat.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/LwTool.h"
#include "tools/library/OldLibFile.h"

st_GLV glv;

namespace {

constexpr int GREY = 130;
constexpr int BAR = 13;         // width of the scroll bar's zone at the right edge
constexpr int BAR_UP = 12;      // y at or above: the up arrow
constexpr int BAR_DOWN = 139;   // y at or below: the down arrow
constexpr int BAR_SPAN = 122;   // the rows between the arrows a click maps onto the stages

void Fill(const st_LWXPDrawFuncs* d, void** area, int r, int g, int b, int x, int y, int w, int h) {
  if (d && d->fillRGB) d->fillRGB(area, r, g, b, x, y, w, h);
}
void Black(const st_LWXPDrawFuncs* d, void** area, int x, int y, int w, int h) { Fill(d, area, 0, 0, 0, x, y, w, h); }
void Border(const st_LWXPDrawFuncs* d, void** area, int x, int y, int w, int h) {
  if (d && d->border) d->border(area, 0, x, y, w, h);
}

}  // namespace

// ---------------------------------------------------------------- CThumbDraw

Vec2<int> CThumbDraw::Pix(const Vec3<double>& p) const {
  // The sums are made in long long, so adding the cell's corner cannot overflow before the clamp.
  // Y is flipped because pixels count downwards: with cell 50, left 100, top 0 and no mapping,
  // (0.5, 0.25) becomes pixel (125, 37).
  return Vec2<int>(ClampToInt((long long)left + TruncToIntSat(MapX(p.x) * cell)),
                   ClampToInt((long long)top + TruncToIntSat((1 - MapY(p.y)) * cell)));
}

void CThumbDraw::DRAW_LINE_SEG(Vec3<double>& a, Vec3<double>& b, int colour) {
  if (!draw || !draw->line) return;
  const Vec2<int> pa = Pix(a), pb = Pix(b);
  draw->line(area, colour, pa.x, pa.y, pb.x, pb.y);
}

void CThumbDraw::DRAW_TEXT(char* text, Vec3<double>& position, int colour) {
  if (!draw || !draw->text) return;
  const Vec2<int> p = Pix(position);
  draw->text(area, text, colour, p.x, p.y);
}

// ---------------------------------------------------------------- CShapeLibrary

CShapeLibrary::~CShapeLibrary() {
  for (CShapeLibrary*& l : glv.lib)
    if (l == this) l = nullptr;
}

int CShapeLibrary::Rows() const { return cur ? std::max(cur->previewRows, 1) : 1; }

// IsPresetValid(i) loads the slot on first use but is also true after a failed load, hence the
// null test before the file itself is asked. Counting a preset can therefore read its file.
bool CShapeLibrary::Counts(int i) {
  return IsPresetValid(i) && presets.items[i] && presets.items[i]->IsPresetValid();
}

template <class F>
void CShapeLibrary::WalkShown(F&& cellAt) {
  // Wrapping and skipping must follow the same rules as refreshStages, or the screens drawn would
  // not start and end where the stage list says. With width 100 and cell 40 a row holds two cells,
  // since 80 + 40 exceeds 100.
  const int rows = Rows();
  int x = 0, y = 0, row = 0;
  for (int i = FirstShown(); i < files.count; ++i) {
    if (!Counts(i)) continue;
    if (x + cell > width) {
      ++row;
      y += cell;
      x = 0;
      if (row >= rows) return;
    }
    if (cellAt(i, x, y)) return;
    x += cell;
  }
}

int CShapeLibrary::FirstShown() const {
  const int n = stages.count;
  // The stage can be -1 or lie beyond the last screen, so it goes through WrapIndex before it is
  // used as an index.
  return n > 0 ? stages.items[WrapIndex(stage, n)] : 0;
}

void CShapeLibrary::refreshStages() {
  // With nothing to lay out, the former stage list stays as it was.
  if (files.count == 0 || !cur) return;
  stages.Reset();
  stages.Add(0, 4);
  const int rows = Rows();
  int x = 0, row = 0;
  for (int i = 0; i < files.count; ++i) {
    if (!Counts(i)) continue;
    if (x + cell > width) {
      ++row;
      x = 0;
    }
    // The preset that no longer fits opens the next screen. With two cells per row and two rows,
    // five valid presets at files 0 to 4 give the stages 0 and 4.
    if (row >= rows) {
      stages.Add(i, 4);
      row = 0;
      x = 0;
    }
    x += cell;
    // The screen follows the current preset only while stage is -1, so later layouts keep the
    // screen the user scrolled to. A current preset that does not count is skipped above and
    // leaves stage at -1.
    if (stage == -1 && i == cur->fileIndex) stage = stages.count - 1;
  }
}

long CShapeLibrary::drawLib(const st_LWXPDrawFuncs* draw, void** area, int w, int h) {
  Fill(draw, area, GREY, GREY, GREY, 0, 0, w, h);
  if (files.count == 0 || !cur) return 0;
  width = w;
  height = h;
  const int rows = Rows();
  // The cell size must be set before refreshStages, which measures its rows with it.
  cell = h / rows;
  refreshStages();
  // A record with a library type shows just the grey ground until its current preset is found; one
  // without a type (-1) is drawn regardless.
  if (cur->libType != -1 && stage == -1) return 0;
  WalkShown([&](int i, int x, int y) {
    if (i == cur->fileIndex) Border(draw, area, x, y, cell, cell + 1);
    CThumbDraw thumb(draw, area, cell, x, y);
    if (Shape* s = presets.items[i]->ShapeM()) s->drawShapeThumb(thumb, rows < 3);
    return false;
  });
  const int n = stages.count;
  // A single screen needs no scroll bar, and mouseEvent uses the same limit before it treats the
  // right edge as one.
  if (n < 2) return 0;
  Fill(draw, area, 209, 209, 209, w - 17, 0, 1, h);
  Black(draw, area, w - 14, 0, 1, h);
  // The up arrow is five lines of 1, 3, 5, 7 and 9 pixels, all centred on w - 7; the down arrow
  // below mirrors it.
  for (int k = 0; k < 5; ++k) Black(draw, area, w - 7 - k, 3 + k, 1 + 2 * k, 1);
  Black(draw, area, w - 13, 11, 13, 1);
  Fill(draw, area, 174, 174, 174, w - 13, 12, 13, 1);
  for (int k = 0; k < 5; ++k) Black(draw, area, w - 7 - k, 145 - k, 1 + 2 * k, 1);
  Black(draw, area, w - 13, 136, 13, 1);
  Fill(draw, area, 174, 174, 174, w - 13, 137, 13, 1);
  // The thumb marks the stage shown, which a click in the bar may have set beyond the last.
  const double span = h - 24;
  // With h = 150 the span is 126; for stage 1 of 3 the thumb starts at 12 + 42 = 54 and is 42
  // high.
  Border(draw, area, w - 13, 12 + TruncToIntSat(double(WrapIndex(stage, n)) / n * span), 13, TruncToIntSat(span / n));
  return 0;
}

bool CShapeLibrary::mouseEvent(int x, int y) {
  if (files.count == 0 || !cur) return false;
  // Before the first layout there is no stage to consult.
  if (stages.count == 0) return false;
  // A repeated position is ignored, so an arrow moves one screen per new position, not per event.
  // The position is remembered even when the click hits nothing.
  if (x == lastX && y == lastY) return false;
  lastX = x;
  lastY = y;
  const int n = stages.count;
  if (n >= 2 && x > width - BAR) {
    if (y <= BAR_UP) {
      if (stage > 0) --stage;
    } else if (y >= BAR_DOWN) {
      if (stage < n - 1) ++stage;
    } else {
      // With three stages each takes 122 / 3 = 40 rows, so y = 60 gives (60 - 12) / 40 = 1. The
      // lower limit of 1 prevents a division by zero with more than 122 stages.
      stage = (y - BAR_UP) / std::max(BAR_SPAN / n, 1);
    }
    return true;
  }
  if (cur->libType != -1 && stage == -1) return false;
  int picked = -1;
  WalkShown([&](int i, int x0, int y0) {
    // A cell excludes its left and top edge and includes the right and bottom one, so neighbours
    // never share a pixel: with cell 40, x = 40 is in the first column and x = 41 in the second.
    if (x0 < x && x <= x0 + cell && y0 < y && y <= y0 + cell) picked = i;
    return picked >= 0;
  });
  if (picked < 0) return false;
  cur->fileIndex = picked;
  // The choice goes into the tag as well as the record, because Refresh copies a dirty tag's index
  // back into the record.
  if (Tag* t = TagAt(TAG_FILE_INDEX))
    if (int* v = t->IntDirt()) *v = picked;
  return true;
}

void CShapeLibrary::Refresh() {
  Tag* d = TagAt(TAG_DIR_INDEX);
  // The folder comes first, because the file index below is checked against the list of the folder
  // then current.
  if (d && d->IsDirty()) ChangeDirIndex_LOCK(d->Int());
  Tag* f = TagAt(TAG_FILE_INDEX);
  if (f && f->IsDirty() && cur) {
    const int v = f->Int();
    if (v >= 0 && v < files.count) cur->fileIndex = v;
  }
  BShapeLibrary::Refresh();
}

// ---------------------------------------------------------------- panel callbacks

namespace {

void DrawBrowser(int b, LWXPanelID panel, void** area, int w, int h) {
  const st_LWXPanelFuncs* xp = glv.xpanel;
  const st_LWXPDrawFuncs* d = xp ? xp->drawf : nullptr;
  if (CShapeLibrary* lib = glv.lib[b])
    lib->drawLib(d, area, w, h);
  else
    Fill(d, area, GREY, GREY, GREY, 0, 0, w, h);
  if (xp && xp->viewRefresh) xp->viewRefresh(panel);
}

void ClickBrowser(int b, LWXPanelID panel, unsigned long id, int x, int y) {
  const st_LWXPanelFuncs* xp = glv.xpanel;
  CShapeLibrary* lib = glv.lib[b];
  if (lib && lib->mouseEvent(x, y)) {
    // Static, so the address handed to the host stays valid after this function returns.
    static int one = 1;
    if (xp && xp->formSet) xp->formSet(panel, id, &one);
    // A panel opened and closed at once makes the host give the panel its focus back.
    auto* ps = HostGlobal<st_LWPanelFuncs>(HS_GLOBAL_PANEL);
    if (ps && ps->create) {
      if (LWPanelID p = ps->create("", ps)) {
        ps->open(p, 0);
        ps->close(p);
        ps->destroy(p);
      }
    }
  }
  if (xp && xp->viewRefresh) xp->viewRefresh(panel);
}

// A browser without a library has an empty popup, and an index outside the list gives a null name.
// The names returned belong to the library's own lists, so they last no longer than the entries.
int DirCount(int b) {
  const CShapeLibrary* lib = glv.lib[b];
  return lib ? lib->dirs.count : 0;
}
const char* DirName(int b, int i) {
  const CShapeLibrary* lib = glv.lib[b];
  return lib && i >= 0 && i < lib->dirs.count ? lib->dirs.items[i]->name : nullptr;
}
int FileCount(int b) {
  const CShapeLibrary* lib = glv.lib[b];
  return lib ? lib->files.count : 0;
}
const char* FileName(int b, int i) {
  const CShapeLibrary* lib = glv.lib[b];
  return lib && i >= 0 && i < lib->files.count ? lib->files.items[i]->name : nullptr;
}

}  // namespace

// Each browser has its own set of functions with its number fixed inside, so the host's arguments
// need not tell which browser is meant.
void DrawFunc_libthumb_F(LWXPanelID p, unsigned long, void** area, int w, int h) { DrawBrowser(0, p, area, w, h); }
void DrawFunc_libthumb_F2(LWXPanelID p, unsigned long, void** area, int w, int h) { DrawBrowser(1, p, area, w, h); }
void ZoomFunc_libthumb_F(LWXPanelID p, unsigned long id, int x, int y, int*, int) { ClickBrowser(0, p, id, x, y); }
void ZoomFunc_libthumb_F2(LWXPanelID p, unsigned long id, int x, int y, int*, int) { ClickBrowser(1, p, id, x, y); }
int PopCnt_dir_F(void*) { return DirCount(0); }
const char* PopFnc_dir_F(void*, int i) { return DirName(0, i); }
int PopCnt_preset_F(void*) { return FileCount(0); }
const char* PopFnc_preset_F(void*, int i) { return FileName(0, i); }
int PopCnt_dir_F2(void*) { return DirCount(1); }
const char* PopFnc_dir_F2(void*, int i) { return DirName(1, i); }
int PopCnt_preset_F2(void*) { return FileCount(1); }
const char* PopFnc_preset_F2(void*, int i) { return FileName(1, i); }

// ---------------------------------------------------------------- control block

namespace {

// The block's controls: ids of browsers 1 and 2, label, control class; every value an integer.
struct BlockRow {
  const unsigned long* ids;
  const char* label;
  const char* ctrlClass;
};
constexpr BlockRow kBlock[LIB_BLOCK_ROWS] = {{LIB_THUMB_ID, "dThumbnail", "dThumbnail"},
                                             {LIB_SHAPE_ID, "shape", "iPopChoice"},
                                             {LIB_DIR_ID, "library", "iPopChoice"},
                                             {LIB_ROWS_ID, "preview rows", "integer"}};

// Builds the control rows or the data rows from kBlock, so ids and labels cannot differ between
// the two tables. Each row type has its own static table, filled on the first call, and the
// pointers returned stay valid until the program ends.
template <class Row>
const Row* BlockRows(int b) {
  constexpr bool controls = std::is_same_v<Row, st_XPControl>;
  static const auto rows = [] {
    std::array<std::array<Row, LIB_BLOCK_ROWS>, 2> r{};
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < LIB_BLOCK_ROWS; ++i)
        r[k][i] = Row{kBlock[i].ids[k], kBlock[i].label, controls ? kBlock[i].ctrlClass : "integer"};
    return r;
  }();
  return rows[b != 0].data();
}

}  // namespace

const st_XPControl* LibBrowserControls(int b) { return BlockRows<st_XPControl>(b); }
const st_XPData* LibBrowserData(int b) { return BlockRows<st_XPData>(b); }

int LibBrowserHints(uintptr_t* out, int b) {
  b = b != 0;
  const auto w = [](auto v) { return uintptr_t(v); };
  // The order and number of words must match LIB_BLOCK_HINT_WORDS: 3 + 4 + 4 + 4 + 4 + 3 = 22. The
  // caller's buffer needs room for all of them.
  const uintptr_t words[LIB_BLOCK_HINT_WORDS] = {
      0x3D016502, LIB_THUMB_ID[b], w(b ? &DrawFunc_libthumb_F2 : &DrawFunc_libthumb_F),
      0x3D016603, LIB_THUMB_ID[b], w(b ? &ZoomFunc_libthumb_F2 : &ZoomFunc_libthumb_F), 0,
      0x3D017403, LIB_THUMB_ID[b], 0, uintptr_t(0xFFFFFFFF80000008ull),
      0x3D016203, LIB_SHAPE_ID[b], w(b ? &PopCnt_preset_F2 : &PopCnt_preset_F), w(b ? &PopFnc_preset_F2 : &PopFnc_preset_F),
      0x3D016203, LIB_DIR_ID[b], w(b ? &PopCnt_dir_F2 : &PopCnt_dir_F), w(b ? &PopFnc_dir_F2 : &PopFnc_dir_F),
      0x3D021481, LIB_ROWS_ID[b], 0};
  std::copy(words, words + LIB_BLOCK_HINT_WORDS, out);
  return LIB_BLOCK_HINT_WORDS;
}

// The pointers returned lead straight into the current record, so they show later changes and must
// not outlive it.
void* LibBrowserGet(int b, unsigned long id) {
  CShapeLibrary* lib = glv.lib[b != 0];
  b = b != 0;
  if (!lib || !lib->cur || lib->cur->libType == -1) return nullptr;
  if (id == LIB_SHAPE_ID[b]) return &lib->cur->fileIndex;
  if (id == LIB_DIR_ID[b]) return &lib->cur->dirIndex;
  if (id == LIB_ROWS_ID[b]) return &lib->cur->previewRows;
  return nullptr;
}

int LibBrowserSet(int b, unsigned long id, void* value, LwToolData* state) {
  b = b != 0;
  // The thumbnail id is accepted but has no branch below: setting it stores no value, yet still
  // saves the options and asks for a rebuild.
  if (id != LIB_THUMB_ID[b] && id != LIB_SHAPE_ID[b] && id != LIB_DIR_ID[b] && id != LIB_ROWS_ID[b]) return 0;
  CShapeLibrary* lib = glv.lib[b];
  const int* v = static_cast<const int*>(value);
  if (lib && v) {
    auto mark = [&](int tag) {
      if (Tag* t = lib->TagAt(tag))
        if (int* slot = t->IntDirt()) *slot = *v;
    };
    if (id == LIB_SHAPE_ID[b]) {
      if (lib->cur && *v >= 0 && *v < lib->files.count) lib->cur->fileIndex = *v;
      // An index out of range is kept from the record but still reaches the tag; Refresh tests it
      // again before using it.
      mark(BShapeLibrary::TAG_FILE_INDEX);
    } else if (id == LIB_DIR_ID[b]) {
      lib->ChangeDirIndex_LOCK(*v);
      mark(BShapeLibrary::TAG_DIR_INDEX);
    } else if (id == LIB_ROWS_ID[b] && lib->cur) {
      lib->cur->previewRows = std::max(*v, 1);
    }
  }
  // The options are saved even when there is no library or no value.
  SaveOptions(options, g_opt);
  if (state) {
    state->test = 1;
    state->redraw = 1;
  }
  return HS_XPRC_DRAW;
}
