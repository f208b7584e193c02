/*
 * Lays children out in rows from the top left and draws a draggable line in each visible gap.
 * Pointer events change the hover, press and drag state and dirty the cell size tag; Refresh then
 * advances the colour fades and has BuildLines recompute the lines together with the hit boxes
 * that the next event is tested against. During a drag the cell size and lines change at once, but
 * the children stay put until the drag ends and the box is dirtied. The hovered separator is held
 * as an index, so the lists must not shrink below it.
 */
#include "ui/UiGrid.h"

#include <cmath>

#include "math/IntSat.h"
#include "ui/UiOptions.h"
#include "ui/UiRoot.h"

namespace {
// Lines beyond this many of one kind are not made: a stored cell size near minus the gap would
// otherwise ask for millions.
constexpr int MAX_LINES = 4096;

// Centres a line on a pixel: 12.7 becomes 12.5. The saturating conversion keeps huge coordinates
// from overflowing the int.
float PixelCentre(float v) { return float(TruncToIntSat(v)) + 0.5f; }

// Existing separators keep their state and running fade; only the tail is dropped or filled with
// idle ones.
void ResizeSplitters(Container<s_UiGridSplitter>& c, int n) {
  if (c.count > n) DeleteContInterval(c.items, c.count, n, c.count - 1);
  while (c.count < n) {
    auto* s = new s_UiGridSplitter();
    s->state = UiGrid::SPLIT_IDLE;
    s->colour.SetCurrent(UiGrid::IDLE_COLOUR);
    c.AddOwned(s, 1);
  }
}

// How many of first, first + step, ... (step > 0 moving up, < 0 down) lie in [lo, hi].
int CountLines(float first, float step, float lo, float hi) {
  // From 10 in steps of 30 within 0 to 100 this counts 10, 40, 70 and 100, so 4. A start outside
  // the range, a reversed range or a NaN gives 0.
  int n = 0;
  for (float v = first; n < MAX_LINES && v >= lo && v <= hi; v += step) ++n;
  return n;
}
}  // namespace

UiGrid::UiGrid() : UiBox() { Alloc(); }

UiGrid::~UiGrid() {
  backMesh.ResetObj();
  lineMesh.ResetObj();
}

KELBO_CELL_KEYS_DEF(UiGrid, UiBox)

void UiGrid::AllocTags() {
  if (tags.count < TAG_COUNT) UiBox::AllocTags();
  if (tags.count != TAG_COUNT) return;
  AddTag("GridCellSize", new Vec2FCell())->flags |= 1;
}

void UiGrid::DefaultTags() {
  DefaultTagRange(TAG_GRID_CELL_SIZE, TAG_GRID_CELL_SIZE);
  UiBox::DefaultTags();
}

void UiGrid::Alloc() {
  AllocTags();
  MakeMesh(backMesh);
  MakeMesh(lineMesh);
  dragging = false;
  // Cells start square at three row heights: 60 by 60 for a row height of 20.
  const float s = 3 * ui_options.ObjDefer()->rowHeight;
  CellSizeCell().value = Vec2<float>(s, s);
}

uint32_t UiGrid::HoverColour() { return UiUtils::ClrAdd(0xffffffff, ui_options.ObjDefer()->clrHoverText); }

BBox2D<float> UiGrid::VisibleArea() const {
  // When the box lies wholly outside its parent, min ends up above max, and CountLines then finds
  // no lines.
  BBox2D<float> a = Box();
  if (const UiBox* p = ParentBox()) {
    const BBox2D<float>& pb = p->Box();
    for (int c = 0; c < 2; ++c) {
      if (pb.min[c] > a.min[c]) a.min[c] = pb.min[c];
      if (pb.max[c] < a.max[c]) a.max[c] = pb.max[c];
    }
  }
  return a;
}

s_UiGridSplitter* UiGrid::Hovered() const {
  const Container<s_UiGridSplitter>& c = hoverIsRow ? rows : columns;
  // The bounds test covers an index that the current list does not reach, so callers only have to
  // test for null.
  return hoverIndex >= 0 && hoverIndex < c.count ? c.items[hoverIndex] : nullptr;
}

// ---------------------------------------------------------------- layout and refresh

void UiGrid::RefreshLayout() {
  if (dragging || children.count == 0) return;
  const float g = ui_options.ObjDefer()->margin;
  const Vec2<float> cell = CellSizeCell().value;
  const BBox2D<float>& b = Box();
  const float sx = cell.x + g, sy = cell.y + g;
  // With a width of 200, cells of 60 and a margin of 4, the stride is 64 and 3 columns fit; child
  // 3 then starts the second row, 64 below the top. The floor of 1 keeps the modulo below from
  // dividing by zero.
  int n = TruncToIntSat((b.max.x - b.min.x) / sx);
  if (n < 1) n = 1;
  for (int k = 0; k < children.count; ++k) {
    UiBox* c = ChildBox(k);
    // A missing child still uses up its slot, since the position comes from k.
    if (!c) continue;
    const float x = b.min.x + float(k % n) * sx, top = b.max.y - float(k / n) * sy;
    FltBox2 cb;
    cb.value.min = Vec2<float>(x, top - cell.y);
    cb.value.max = Vec2<float>(x + cell.x, top);
    cb.value.valid = true;
    c->SetBox(cb);
  }
}

void UiGrid::Refresh() {
  if (!dirty) return;
  const BBox2D<float> visible = VisibleArea();
  UiRoot* r = RootDefer();
  bool moving = false;
  for (Container<s_UiGridSplitter>* c : {&columns, &rows})
    for (int i = 0; i < c->count; ++i) {
      UiColorInterp& fade = c->items[i]->colour;
      // The step that carries a fade past its end still counts as moving, so the final colour gets
      // drawn; the refresh after it finds nothing moving and drops the timer.
      if (!(fade.total < fade.EndTime())) continue;
      if (r) fade.total += r->timer.lastStep;
      moving = true;
    }
  if (!moving) UnsubscribeTimer();
  Tag* sizeTag = TagAt(TAG_GRID_CELL_SIZE);
  if (TagAt(TAG_BOX)->IsDirty()) {
    FillRectMesh(*backMesh.object, Box(), ui_options.ObjDefer()->clrGridBack);
    // The lines depend on the box as well as on the cell size, so a changed box forces them to be
    // rebuilt too.
    sizeTag->Dirty();
  }
  // A moving fade changes the colours the lines carry.
  if (sizeTag->IsDirty() || moving) BuildLines(visible);
  UiBox::Refresh();
}

void UiGrid::BuildLines(const BBox2D<float>& a) {
  const float g = ui_options.ObjDefer()->margin;
  const Vec2<float> cell = CellSizeCell().value;
  const BBox2D<float>& b = Box();
  const float sx = cell.x + g, sy = cell.y + g;
  BBox2D<float> span = a;
  // While dragging, the lines are drawn across the whole parent box instead of just the visible
  // area.
  if (dragging)
    if (const UiBox* p = ParentBox()) span = p->Box();
  int nc = 0, nr = 0;
  float firstX = 0, firstY = 0;
  if (std::isfinite(sx) && sx > 0 && std::isfinite(sy) && sy > 0) {
    // With a box starting at 0, a stride of 64 and a visible area from 100, the first cell edge is
    // 128. Half a margin of 4 is taken off below, which puts the line at 126, the middle of the
    // gap from 124 to 128.
    firstX = b.min.x + float(TruncToIntSat((a.min.x - b.min.x) / sx) + 1) * sx;
    firstY = b.max.y - float(TruncToIntSat((b.max.y - a.max.y) / sy) + 1) * sy;
    nc = CountLines(firstX, sx, a.min.x, a.max.x);
    nr = CountLines(firstY, -sy, a.min.y, a.max.y);
  }
  // Growing cells can push the held separator out of the count. Keeping it in the list preserves
  // its pressed state and lets the drag go on.
  if (hoverIndex >= 0 && !hoverIsRow && nc < hoverIndex + 1) nc = hoverIndex + 1;
  if (hoverIndex >= 0 && hoverIsRow && nr < hoverIndex + 1) nr = hoverIndex + 1;
  ResizeSplitters(columns, nc);
  ResizeSplitters(rows, nr);
  const uint32_t hover = HoverColour();
  const s_UiGridSplitter* dragged = dragging ? Hovered() : nullptr;
  // During a drag the other separators all take the hover colour, and the dragged one keeps its
  // own.
  auto colourOf = [&](const s_UiGridSplitter* s) {
    return dragging && s != dragged ? hover : s->colour.GetColor();
  };
  DynamicArray<s_GxVert_PosCol> lines;
  // Two vertices per line, with room for one more line. Without memory the mesh keeps its former
  // edges.
  if (!lines.ReAllocMem(2 * (nc + nr) + 2)) return;
  auto put = [&lines](float x, float y, uint32_t c) {
    lines.Add(s_GxVert_PosCol{PixelCentre(x), PixelCentre(y), 0.5f, c}, 8);
  };
  for (int k = 0; k < nc; ++k) {
    s_UiGridSplitter* s = columns.items[k];
    const float x = firstX + float(k) * sx - g * 0.5f + (dragging ? columnOffset : 0);
    // The pointer can grab the whole gap, not just the thin line, over the full length of the box.
    s->hitBox.min = Vec2<float>(x - g * 0.5f, b.min.y);
    s->hitBox.max = Vec2<float>(x + g * 0.5f, b.max.y);
    s->hitBox.valid = true;
    put(x, span.min.y, colourOf(s));
    put(x, span.max.y, colourOf(s));
  }
  for (int k = 0; k < nr; ++k) {
    s_UiGridSplitter* s = rows.items[k];
    const float y = firstY - float(k) * sy + g * 0.5f + (dragging ? rowOffset : 0);
    s->hitBox.min = Vec2<float>(b.min.x, y - g * 0.5f);
    s->hitBox.max = Vec2<float>(b.max.x, y + g * 0.5f);
    s->hitBox.valid = true;
    put(span.min.x, y, colourOf(s));
    put(span.max.x, y, colourOf(s));
  }
  if (lines.count > 0) lineMesh.object->SetEdges(lines.items, lines.count);
  else lineMesh.object->ResetEdges();
  UiRoot* r = RootDefer();
  lineMesh.object->material = r ? r->material.object : nullptr;
}

void UiGrid::Draw() {
  UiRoot* r = RootDefer();
  if (r && r->draw.object) r->draw.object->AddToList(backMesh.object, 4);
  UiBox::Draw();
  if (r && r->draw.object) r->draw.object->AddToList(lineMesh.object, 1);
}

// ---------------------------------------------------------------- events

int32_t UiGrid::FindSplitter(float x, float y, bool& isRow) const {
  // Edges count as hits. The boxes are those of the last BuildLines, and isRow is written only on
  // a hit.
  auto hit = [x, y](const s_UiGridSplitter* s) {
    const BBox2D<float>& h = s->hitBox;
    return x >= h.min.x && x <= h.max.x && y >= h.min.y && y <= h.max.y;
  };
  for (int i = 0; i < columns.count; ++i)
    if (hit(columns.items[i])) {
      isRow = false;
      return i;
    }
  for (int i = 0; i < rows.count; ++i)
    if (hit(rows.items[i])) {
      isRow = true;
      return i;
    }
  return -1;
}

bool UiGrid::ProcessWndEvent(const WndEvent& e) {
  const float g = ui_options.ObjDefer()->margin;
  bool fading = false;
  // Drag moves are left out, so the pressed separator stays held even when the pointer runs ahead
  // of its hit box.
  if (e.kind == WND_EVENT_MOVE || e.kind == WND_EVENT_PRESS) {
    bool isRow = false;
    const int32_t found = FindSplitter(e.x, e.y, isRow);
    if (found != hoverIndex || (found >= 0 && isRow != hoverIsRow)) {
      // The old separator has to be fetched before hoverIndex changes, because Hovered reads that
      // index.
      if (s_UiGridSplitter* old = Hovered()) {
        old->state = SPLIT_IDLE;
        old->colour.SetLinear(IDLE_COLOUR);
        fading = true;
      }
      hoverIndex = found;
      hoverIsRow = isRow;
    }
  }
  s_UiGridSplitter* s = Hovered();
  const BBox2D<float> a = VisibleArea();
  const Vec2<float> cell = CellSizeCell().value;
  switch (e.kind) {
    case WND_EVENT_PRESS:
      // A press before the fade-in is half done is taken for a pointer passing by. A colour at
      // rest counts as done: after a release the hover colour is set at once and would otherwise
      // never let the separator be pressed again.
      if (s && (s->colour.total > s->colour.EndTime() * 0.5f || !(s->colour.total < s->colour.EndTime()))) {
        s->state = SPLIT_PRESSED;
        s->colour.SetCurrent(PRESSED_COLOUR);
        dragStart = hoverIsRow ? e.y : e.x;
        // Strides between the visible edge and the pointer, held fixed for the drag. With an edge
        // at 0 and a stride of 64, a press at 126 gives 1.96875; dragging to 252 yields a stride
        // of 128 and, less a margin of 4, a size of 124.
        dragScale = hoverIsRow ? (a.max.y - e.y) / (g + cell.y) : (e.x - a.min.x) / (g + cell.x);
        columnOffset = rowOffset = 0;
        dragging = true;
        TagAt(TAG_GRID_CELL_SIZE)->Dirty();
      }
      break;
    case WND_EVENT_RELEASE:
      if (s) {
        s->state = SPLIT_IDLE;
        s->colour.SetCurrent(HoverColour());
        TagAt(TAG_GRID_CELL_SIZE)->Dirty();
      }
      if (dragging) DirtyBox();  // the layout skipped during the drag catches up
      dragging = false;
      break;
    case WND_EVENT_MOVE:
      if (s) {
        s->state = SPLIT_HOVERED;
        s->colour.SetStepLinear(HoverColour());
        fading = true;
      }
      // A plain move also ends a drag whose release did not arrive here.
      if (dragging) DirtyBox();
      dragging = false;
      break;
    case WND_EVENT_DRAG_MOVE: {
      if (!s || s->state != SPLIT_PRESSED) break;
      // A press exactly on the visible area's edge gives a scale of 0: dividing by it would put
      // an infinite size into the layout.
      if (!(dragScale != 0) || !std::isfinite(dragScale)) break;
      float size = hoverIsRow ? (a.max.y - e.y) / dragScale - g : (e.x - a.min.x) / dragScale - g;
      // Written as a negation so that NaN also falls back to the margin; only infinity is left for
      // the next test.
      if (!(size >= g)) size = g;
      if (!std::isfinite(size)) break;
      TagAt(TAG_GRID_CELL_SIZE)->Dirty();
      CellSizeCell().value = Vec2<float>(size, size);
      const BBox2D<float>& b = Box();
      // BuildLines places row k by whole strides from the top of the box. This offset cancels
      // those strides, leaving the dragged line at e.y, give or take the half pixel of an odd
      // margin.
      if (hoverIsRow)
        rowOffset = float(hoverIndex + 1 + TruncToIntSat((b.max.y - a.max.y) / (size + g))) * (size + g) + e.y -
                    std::floor(g * 0.5f) - b.max.y;
      dragging = true;
      Dirty();
      break;
    }
    default: break;
  }
  if (fading) {
    TagAt(TAG_GRID_CELL_SIZE)->Dirty();
    // Refresh advances the fades and unsubscribes once none is running.
    SubscribeTimer();
  }
  return true;
}
