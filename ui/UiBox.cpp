/*
 * Arranges a tree of boxes, draws their titles and frames, and routes events and messages through
 * them. Most of the state sits in tags, and a dirty Box tag is the signal for new layout: DirtyBox
 * sets it from a box upward, and Refresh then raises the Layout range to the minimum size, shares
 * out the lengths and gives each child box its rectangle through SetBox, which marks that child in
 * turn. Tags must exist before Alloc or an accessor runs, because the accessors cast by index
 * without a check. Meshes are filled in Refresh and queued in Draw.
 */
#include "ui/UiBox.h"

#include <limits>
#include <vector>

#include "cells/DragDropGate.h"
#include "cells/ExTag.h"
#include "cells/GCell.h"
#include "cells/Tag.h"
#include "cells/TreeActs.h"
#include "math/IntSat.h"
#include "ui/UiOptions.h"
#include "ui/UiRoot.h"
#include "ui/UiScrollView.h"
#include "ui/UiSplitter.h"

namespace {

bool IsAbsoluteMode(int32_t mode) { return mode == PARAM_FIXED || mode == PARAM_STEP || mode == PARAM_LIST; }

float Clamp(float v, float lo, float hi) { return v > hi ? hi : v < lo ? lo : v; }

// The cell one step up: a node's parent, or the node owning a tag.
Cell* ParentOf(Cell* c) {
  if (auto* node = dynamic_cast<HCell*>(c)) return node->parent.Obj();
  if (auto* tag = dynamic_cast<BTag*>(c)) return tag->owner;
  return nullptr;
}

}  // namespace


e_UiBoxSize e_UiBoxSize::Fixed(float v) {
  // Kind 6 is what makes Alloc copy param; the other kinds ignore it.
  e_UiBoxSize s(6);
  s.param.IniFixed(v);
  return s;
}

e_UiBoxSize e_UiBoxSize::GreedyMin(float v) {
  e_UiBoxSize s(6);
  // IniRatio has to come first: it sets up the range whose first entry, the minimum that LayoutMin
  // reads, is then replaced by v.
  s.param.IniRatio(100);
  s.param.list.items[0] = v;
  return s;
}

bool IsUiBox(const Cell* cell) { return cell && IsKindOfKey(cell->CellSKey(), UiBox::SKEY); }

UiBox::UiBox() : UiBox(1, e_UiBoxSize(0)) {}

UiBox::UiBox(int32_t layout, const e_UiBoxSize& size) {
  // The tag cells are created first, since Alloc writes into them. A derived class adds its own
  // tags in its own constructor, because a virtual call made here would not reach its override.
  UiBox::AllocTags();
  Alloc(layout, size);
}

UiBox::~UiBox() {
  titleMesh.ResetObj();
  frameMesh.ResetObj();
  root = static_cast<const Cell*>(nullptr);
}

KELBO_CELL_KEYS_DEF(UiBox, HCell)

void UiBox::Alloc(int32_t layout, const e_UiBoxSize& size) {
  const UiOptions& o = *ui_options.ObjDefer();
  FltParamCell& l = LayoutCell();
  // With a row height of 20, kinds 1, 2 and 3 give lengths of 10, 20 and 40.
  switch (size.kind) {
    case 1: l.IniFixed(o.rowHeight * 0.5f); break;
    case 2: l.IniFixed(o.rowHeight); break;
    case 3: l.IniFixed(o.rowHeight * 2); break;
    case 4: l.IniFixed(1); break;
    case 5: l.IniFixed(o.margin); break;
    case 6: l.Copy(size.param); break;
    default: l.IniRatio(100); break;
  }
  ChildLayoutCell().value = layout;
  VisibleCell().value = 1;
  minSize = Vec2<float>(0, 0);
  MakeMesh(titleMesh);
  MakeMesh(frameMesh);
}

void UiBox::AllocTags() {
  // A repeated call adds nothing, so a derived AllocTags can call this one again. The order below
  // must match the TAG_ constants: TagValue casts by index, and a swapped pair would be read as
  // the wrong class.
  if (tags.count >= TAG_COUNT) return;
  AddTag("Box", new FltBox2());
  AddTag("ChildLayoutType", new ec_LayHV());
  AddTag("Layout", new FltParamCell());
  AddTag("BoxTitle", new StringCell());
  AddTag("Visible", new ec_UiBoxVisibility());
}

void UiBox::DefaultTags() { DefaultTagRange(TAG_VISIBLE, TAG_BOX); }

void UiBox::DefaultTagRange(int last, int first) {
  for (int i = last; i >= first; --i) {
    Tag* t = TagAt(i);
    if (!t) continue;
    if (auto* node = dynamic_cast<HCell*>(t->value.object)) node->DefaultTags();
    t->Dirty();
  }
}

Tag* UiBox::ExTagTarget(int i) const {
  BTag* b = i >= 0 && i < tags.count ? tags.items[i] : nullptr;
  if (!b || !b->IsExTag()) return nullptr;
  Tag* t = static_cast<ExTag*>(b)->target.Obj();
  return t && t->value.object ? t : nullptr;
}

void UiBox::RelinkExTag(int i, Tag& target) {
  BTag* b = i >= 0 && i < tags.count ? tags.items[i] : nullptr;
  // Relink drops the registration in the tag linked before.
  if (b && b->IsExTag()) static_cast<ExTag*>(b)->Relink(target);
}

UiBox* UiBox::ChildBox(int i) const {
  HCell* c = i >= 0 && i < children.count ? children.items[i] : nullptr;
  return IsUiBox(c) ? static_cast<UiBox*>(c) : nullptr;
}

UiBox* UiBox::ParentBox() const {
  Cell* p = parent.Obj();
  return IsUiBox(p) ? static_cast<UiBox*>(p) : nullptr;
}

float UiBox::LayoutMin(const FltParamCell& p) { return p.list.count > 0 ? p.list.items[0] : p.value; }
float UiBox::LayoutMax(const FltParamCell& p) { return p.list.count > 0 ? p.list.items[p.list.count - 1] : p.value; }

void UiBox::ConnectChild(HCell* child, int step) {
  // The child is linked first, so that its DirtyBox climbs from its new place. That last call is
  // needed for the child's own Box tag, which this box's DirtyBox, going upward, does not touch.
  HCell::ConnectChild(child, step);
  Dirty();
  DirtyBox();
  if (IsUiBox(child)) static_cast<UiBox*>(child)->DirtyBox();
}

void UiBox::ConnectChild(HCell* child, int position, int step) {
  HCell::ConnectChild(child, position, step);
  Dirty();
  DirtyBox();
  if (IsUiBox(child)) static_cast<UiBox*>(child)->DirtyBox();
}

bool UiBox::SubscribeTimer() {
  UiRoot* r = RootDefer();
  if (!r) return false;
  SSlave<Cell> self;
  self = static_cast<const Cell*>(this);
  // One entry per box: a second would make the list visit this box twice, and UnsubscribeTimer
  // would remove just one of them.
  if (r->timer.Find(self)) return true;
  Container<SSlave<Cell>>& c = r->timer.connections;
  c.AddOwned(new SSlave<Cell>(self), 4);
  return true;
}

void UiBox::UnsubscribeTimer() {
  UiRoot* r = RootDefer();
  if (!r) return;
  SSlave<Cell> self;
  self = static_cast<const Cell*>(this);
  r->timer.DeleteFast(self);
}

bool UiBox::IsConnectable(unsigned long long key) { return IsKindOfKey(key, UiBox::SKEY); }

void UiBox::DirtyBox() {
  // Refresh lays children out when the Box tag is dirty, so a change deep in the tree has to mark
  // each box above it. The climb ends at the first parent that is not a box.
  for (UiBox* b = this; b; b = b->ParentBox())
    if (Tag* t = b->TagAt(TAG_BOX)) t->Dirty();
}

UiRoot* UiBox::RootDefer() {
  // The found root is kept for later calls. A failed search is not remembered, so a box asked
  // before it is attached finds its root once it is. The climb also passes from a tag to its
  // owner, which lets a box held as a tag's value find the root.
  if (Cell* c = root.Obj()) return static_cast<UiRoot*>(c);
  for (Cell* c = this; c; c = ParentOf(c)) {
    if (c->CellSKey() == UiRoot::SKEY) {
      root = c;
      return static_cast<UiRoot*>(c);
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- refresh and layout

void UiBox::Refresh() {
  if (!dirty) return;
  const UiOptions& o = *ui_options.ObjDefer();
  Tag* boxTag = TagAt(TAG_BOX);
  // A title drawn for another rectangle would stay where the box was: a moved box redraws it too.
  if (TagAt(TAG_TITLE)->IsDirty() || boxTag->IsDirty()) {
    UiRoot* r = RootDefer();
    FontGx* font = r ? r->fontRegular.object : nullptr;
    if (HasTitle() && CalculateVisibility() == 1) {
      BBox2D<float> strip = Box();
      // The upper edge is saved into min.y before max.y is lowered; the other order would give a
      // strip without height. For a box from 0 to 100 and a row height of 20 the strip runs from
      // 100 down to 80.
      strip.min.y = strip.max.y;
      strip.max.y = strip.max.y - o.rowHeight;
      ec_LRC left;
      left.IntM() = 0;
      ec_DUC centred;
      centred.IntM() = 2;
      DrawTextToMesh(*titleMesh.object, font, strip, o.clrTitle, TitleCell().value.Text(), left, centred);
    } else {
      titleMesh.object->ResetTriangles();
    }
  }
  if (boxTag->IsDirty()) {
    DynamicArray<s_GxVert_PosCol> frame;
    if (!frame.ReAllocMem(8)) return;
    AddRectToVertices(frame, Box(), FRAME_COLOUR, 8);
    frameMesh.object->SetEdges(frame.items, frame.count);
    // The range is adjusted before the parent's next layout reads it. The parent's direction
    // selects the side that counts: width in a row, height otherwise.
    if (UiBox* p = ParentBox()) {
      RefreshMinSize();
      const float m = p->ChildLayoutType() == 0 ? minSize.x : minSize.y;
      FltParamCell& l = LayoutCell();
      Tag* layoutTag = TagAt(TAG_LAYOUT);
      bool changed = false;
      // A fixed length too small for its content grows. With a length of 20 and a needed 30, the
      // upper bound becomes 30 first, since the clamp would otherwise pull the value back to 20;
      // value and weight follow, and the next step lifts the lower bound to 30 as well.
      if (l.mode == PARAM_FIXED && m > l.value) {
        layoutTag->Dirty();
        if (l.list.count == 0) l.list.Add(m, 2);
        l.list.items[l.list.count - 1] = m;
        l.value = l.initial = Clamp(m, LayoutMin(l), LayoutMax(l));
        changed = true;
      }
      if (m > LayoutMin(l)) {
        layoutTag->Dirty();
        if (l.list.count == 0) l.list.Add(m, 2);
        l.list.items[0] = m;
        changed = true;
      }
      // The parent shared out its length with the old range, so it is marked to do so again.
      if (changed) DirtyBox();
    }
    // The children get their rectangles before the base refresh, and the tag flags tested above
    // have been read by then.
    RefreshLayout();
  }
  HCell::Refresh();
}

void UiBox::DrawTextToMesh(MeshGx& mesh, FontGx* font, const BBox2D<float>& rect, uint32_t colour, const char* text,
                           const ec_LRC& h, const ec_DUC& v) {
  if (font) {
    // The vertex list belongs to the font and is used for one text after another. It is emptied so
    // that glyphs of an earlier text do not end up in this mesh, and its count then tells whether
    // this text produced any.
    font->verts.Reset();
    font->Draw(TruncToIntSat(rect.min.x), TruncToIntSat(rect.min.y), TruncToIntSat(rect.max.x),
               TruncToIntSat(rect.max.y), colour, text, h, v, 0.5f);
    if (font->verts.count > 0) {
      mesh.SetTriangles(font->verts.items, font->verts.count);
      mesh.material = font->material.object;
      return;
    }
  }
  mesh.ResetTriangles();
}

void UiBox::RefreshLayout() {
  const int n = children.count;
  if (n == 0) return;
  const UiOptions& o = *ui_options.ObjDefer();
  const BBox2D<float>& b = Box();
  const float x0 = b.min.x, y0 = b.min.y, x1 = b.max.x;
  float y1 = b.max.y;
  // The title takes its strip and a margin from the top. With a top edge of 200, a row height of
  // 20 and a margin of 4, the children start at 176.
  if (HasTitle()) y1 -= o.rowHeight + o.margin;
  // While a splitter is dragged the children keep their lengths; what the drag should do to
  // its neighbours is not settled, so its position is only asked for.
  bool dragged = false;
  for (int i = 0; i < n && !dragged; ++i) {
    HCell* c = children.items[i];
    if (c && c->CellSKey() == UiSplitter::SKEY && static_cast<UiSplitter*>(c)->state == UiSplitter::STATE_DRAGGING) {
      static_cast<UiSplitter*>(c)->CalcualteDragRelPos();
      dragged = true;
    }
  }
  const int32_t t = ChildLayoutType();
  // Any other layout type leaves the children's rectangles as they are.
  if (t != 0 && t != 1) return;
  // A column runs from y1 downward, a row from x0 rightward.
  const bool column = t == 1;
  if (!dragged) RefreshParamCellInterval(0, n - 1, column ? y1 - y0 : x1 - x0);
  float at = column ? y1 : x0;
  for (int i = 0; i < children.count; ++i) {
    UiBox* c = ChildBox(i);
    if (!c) continue;
    const float s = c->LayoutCell().value;
    FltBox2 cb;
    // The running edge moves by each child's length. In a column starting at 176, lengths of 100
    // and 76 give the spans 76 to 176 and 0 to 76.
    cb.value.min = column ? Vec2<float>(x0, at - s) : Vec2<float>(at, y0);
    cb.value.max = column ? Vec2<float>(x1, at) : Vec2<float>(at + s, y1);
    // Hit tests and event handling skip a box whose rectangle is not valid, so the flag is set
    // with the corners.
    cb.value.valid = true;
    c->SetBox(cb);
    at += column ? -s : s;
  }
}

// Works in two stages: children with an absolute mode are settled first, then what they leave is
// divided among the ratio children by weight. The results go into each Layout cell's value, which
// RefreshLayout reads as the child's length. Indices outside the list are cut to it, and an empty
// interval changes nothing.
void UiBox::RefreshParamCellInterval(int first, int last, float length) {
  if (first < 0) first = 0;
  if (last >= children.count) last = children.count - 1;
  if (last < first) return;
  std::vector<FltParamCell*> p;
  for (int i = first; i <= last; ++i) {
    UiBox* c = ChildBox(i);
    // A child that is no box keeps its place as a null, so positions in p stay aligned with
    // settled.
    p.push_back(c ? &c->LayoutCell() : nullptr);
  }
  const int n = int(p.size());
  std::vector<bool> settled(size_t(n), false);
  float minSum = 0, maxSum = 0, valueSum = 0;
  bool anyRelative = false;
  for (FltParamCell* c : p) {
    if (!c) continue;
    if (IsAbsoluteMode(c->mode)) {
      minSum += LayoutMin(*c);
      maxSum += LayoutMax(*c);
      valueSum += c->value;
    } else if (c->mode == PARAM_RATIO) {
      anyRelative = true;
    }
  }
  float free = 0;
  // Too little room even for the minimums: each absolute child gets its minimum, and free is set
  // to their sum so that the subtraction below leaves nothing to share.
  if (length < minSum) {
    for (FltParamCell* c : p)
      if (c && IsAbsoluteMode(c->mode)) c->value = LayoutMin(*c);
    free = minSum;
  } else if (length > maxSum && !anyRelative) {
    for (FltParamCell* c : p)
      if (c && IsAbsoluteMode(c->mode)) c->value = LayoutMax(*c);
    free = maxSum;
  } else {
    free = length;
    // Without ratio children the absolute ones must absorb the difference themselves. If any ratio
    // child is present, they keep their values here and the ratio children take up the slack.
    if (!anyRelative && length != valueSum) {
      float d = length - valueSum;
      // An interval that starts at the first child is adjusted from its end backward, any other
      // from its start forward.
      const bool backward = first == 0;
      for (int k = 0; k < n; ++k) {
        FltParamCell* c = p[size_t(backward ? n - 1 - k : k)];
        if (!c || !IsAbsoluteMode(c->mode)) continue;
        const float old = c->value;
        c->SetParam(old + d);
        // The value is read back because a child may accept just part of the change. If 20 is to
        // be added and the first child asked grows from 50 to 60, the remaining 10 goes to the
        // next one.
        d -= c->value - old;
      }
    }
  }
  float weightSum = 0;
  for (FltParamCell* c : p) {
    if (!c) continue;
    if (IsAbsoluteMode(c->mode)) free -= c->value;
    else if (c->mode == PARAM_RATIO) weightSum += c->initial;
  }
  // Each restart settles one more child, so the loop ends after at most n walks.
  while (weightSum * free > 0) {
    // A child whose share falls outside its range is held at the bound and leaves the pool, which
    // changes the share of the rest, so the walk starts again. With 300 free, three weights of 100
    // and a maximum of 50 on the first child, that child gets 50; the restart divides 250 by the
    // remaining 200 of weight and gives the others 125 each. Shares written before a clamp are
    // overwritten by the next walk.
    bool clamped = false;
    for (int k = 0; k < n && !clamped; ++k) {
      FltParamCell* c = p[size_t(k)];
      if (!c || c->mode != PARAM_RATIO || settled[size_t(k)]) continue;
      const float share = c->initial / weightSum * free;
      const float lo = LayoutMin(*c), hi = LayoutMax(*c);
      if (share >= lo && share <= hi) {
        c->SetParam(share);
        continue;
      }
      c->value = share > hi ? hi : lo;
      settled[size_t(k)] = true;
      weightSum -= c->initial;
      free -= c->value;
      clamped = true;
    }
    if (!clamped) break;
  }
}

void UiBox::RefreshMinSize() {
  // A box that is not dirty keeps the size computed earlier, which also cuts the recursion short.
  if (!dirty) return;
  const UiOptions& o = *ui_options.ObjDefer();
  const int32_t t = ChildLayoutType();
  if (Visible() == 0) {
    minSize = Vec2<float>(0, 0);
  } else if (t == -1) {
    minSize = Vec2<float>(o.rowHeight * 0.5f, o.rowHeight * 0.5f);
  } else if (t == 0 || t == 1) {
    // Index 0 is the width and 1 the height. Along the layout direction the children's needs add
    // up; across it the largest one decides.
    const int along = t == 0 ? 0 : 1;
    float sum = 0, across = 0;
    for (int i = 0; i < children.count; ++i) {
      UiBox* c = ChildBox(i);
      if (!c) continue;
      c->RefreshMinSize();
      const float lm = LayoutMin(c->LayoutCell());
      // A child counts with the larger of its content's need and its Layout minimum: needs of 30
      // and 10 with minimums of 20 and 15 sum to 45.
      sum += c->minSize[along] > lm ? c->minSize[along] : lm;
      if (c->Visible() == 1 && c->minSize[1 - along] > across) across = c->minSize[1 - along];
    }
    minSize[along] = sum;
    minSize[1 - along] = across;
  } else {
    minSize = Vec2<float>(0, 0);
  }
}

void UiBox::SetBox(const FltBox2& box) {
  // Marked even when the rectangle is unchanged, so each layout pass reaches the child's own
  // Refresh and through it the levels below.
  TagAt(TAG_BOX)->Dirty();
  BoxCell().value = box.value;
}

int32_t UiBox::CalculateVisibility() { return Visible(); }

void UiBox::SetFormat(const FltParamCell& format) {
  if (Visible() != 1) return;
  FltParamCell& l = LayoutCell();
  l.value = Clamp(format.value, LayoutMin(l), LayoutMax(l));
  l.initial = Clamp(format.initial, LayoutMin(l), LayoutMax(l));
}

void UiBox::EnableBoxTitle() {
  if (HasTitle()) return;
  TitleCell().value.SetString(CellName());
  // The title strip takes room from the children, so the Box tag is marked to bring both a new
  // layout and a redrawn title.
  TagAt(TAG_BOX)->Dirty();
}

void UiBox::DisableBoxTitle() {
  if (!HasTitle()) return;
  TitleCell().value.SetString("");
  TagAt(TAG_BOX)->Dirty();
}

bool UiBox::IsFixedSize() { return Visible() == 0 || LayoutCell().mode == PARAM_FIXED; }

// True when a scroll view is reached upward with no hidden or fixed box on the way. The scroll
// view is recognised before that test, so its own visibility and mode do not matter. Reaching the
// root or a missing parent gives false.
bool UiBox::IsFlexible() {
  if (LayoutCell().mode == PARAM_FIXED) return false;
  UiBox* b = this;
  while (b->parent.Obj() && b->CellSKey() != UiRoot::SKEY) {
    Cell* p = b->parent.Obj();
    if (p->CellSKey() == UiScrollView::SKEY) return true;
    if (!IsUiBox(p)) return false;
    b = static_cast<UiBox*>(p);
    if (b->Visible() == 0 || b->LayoutCell().mode == PARAM_FIXED) return false;
  }
  return false;
}

namespace {
// ConnectAdd refuses a child the box cannot take; the refused one is not leaked.
void Adopt(HCell& parent, HCell* child) {
  parent.ConnectAdd(child);
  if (child->parent.Obj() != &parent) delete child;
}
}  // namespace

void UiBox::SplitTo(int n) {
  if (n < 1) return;
  for (int i = 0; i < n; ++i) {
    // A splitter goes between neighbours: splitting an empty box in three adds three boxes and two
    // splitters, while a box that already has children gets a third splitter in front of the first
    // new box.
    if (children.count > 0 || i > 0) Adopt(*this, new UiSplitter());
    // A new box is laid out crosswise to this one: a column inside a row, a row otherwise.
    Adopt(*this, new UiBox(ChildLayoutType() == 0 ? 1 : 0, e_UiBoxSize(0)));
  }
  // Without a valid rectangle there is no length to share yet, so the layout is left to a later
  // pass.
  if (Box().valid) RefreshLayout();
  else Dirty();
}

// ---------------------------------------------------------------- drawing

void UiBox::Draw() {
  UiRoot* r = RootDefer();
  if (r && r->draw.object) {
    r->draw.object->AddToList(titleMesh.object, 1);
    r->draw.object->AddToList(frameMesh.object, 1);
  }
  DrawChildren();
}

void UiBox::DrawChildren() {
  if (children.count == 0 || Visible() == 0) return;
  for (int i = 0; i < children.count; ++i)
    if (UiBox* c = ChildBox(i)) c->Draw();
}

void UiBox::MakeMesh(SObject<MeshGx>& mesh) {
  mesh.ResetObj();
  mesh.object = MeshGx::MakeNew();
}

void UiBox::FillRectMesh(MeshGx& mesh, const BBox2D<float>& b, uint32_t c) {
  const s_GxVert_PosCol fill[6] = {{b.min.x, b.min.y, 0, c}, {b.max.x, b.min.y, 0, c}, {b.max.x, b.max.y, 0, c},
                                   {b.min.x, b.min.y, 0, c}, {b.max.x, b.max.y, 0, c}, {b.min.x, b.max.y, 0, c}};
  mesh.SetTriangles(fill, 6);
  UiRoot* r = RootDefer();
  mesh.material = r ? r->material.object : nullptr;
}

void UiBox::AddRectToVertices(DynamicArray<s_GxVert_PosCol>& vertices, const BBox2D<float>& box, uint32_t colour,
                              int step) {
  const float x0 = box.min.x, y0 = box.min.y, x1 = box.max.x, y1 = box.max.y;
  // Each edge lists both of its end points, so four edges need eight vertices, the number Refresh
  // reserves.
  const float pts[8][2] = {{x0, y0}, {x0, y1}, {x0, y1}, {x1, y1}, {x1, y1}, {x1, y0}, {x1, y0}, {x0, y0}};
  for (const auto& p : pts) vertices.Add(s_GxVert_PosCol{p[0], p[1], 0, colour}, step);
}

// ---------------------------------------------------------------- events

bool UiBox::IsPntInside(const Vec2<float>& pt) const {
  const BBox2D<float>& b = Box();
  auto inside = [&pt](const BBox2D<float>& r) {
    return pt.x >= r.min.x && pt.x <= r.max.x && pt.y >= r.min.y && pt.y <= r.max.y;
  };
  if (!b.valid || !inside(b)) return false;
  // The point must lie on the box's own surface: a spot covered by a placed child belongs to that
  // child. Borders count as inside on both levels.
  for (int i = 0; i < children.count; ++i) {
    UiBox* c = ChildBox(i);
    if (c && c->Box().valid && inside(c->Box())) return false;
  }
  return true;
}

bool UiBox::IsInTitleStrip(const WndEvent& e) const {
  const BBox2D<float>& b = Box();
  return e.x >= b.min.x && e.x <= b.max.x && e.y >= b.max.y - ui_options.ObjDefer()->rowHeight && e.y <= b.max.y;
}

bool UiBox::IsDragPossible(const WndEvent& e) { return CellSKey() == UiBox::SKEY && HasTitle() && IsInTitleStrip(e); }

bool UiBox::IsDropPossible(const WndEvent& e) {
  // The class is compared exactly, so derived elements such as buttons refuse drops here. An empty
  // box accepts a drop anywhere, an untitled one where no child lies, and a titled one with
  // children on its strip.
  if (CellSKey() != UiBox::SKEY && CellSKey() != UiRoot::SKEY) return false;
  if (children.count == 0) {
    const BBox2D<float>& b = Box();
    return e.x >= b.min.x && e.x <= b.max.x && e.y >= b.min.y && e.y <= b.max.y;
  }
  if (!HasTitle()) return IsPntInside(Vec2<float>(e.x, e.y));
  return IsInTitleStrip(e);
}

bool UiBox::ProcessWndEvent(const WndEvent& e) {
  if (!Box().valid) return false;
  if (e.kind == WND_EVENT_DRAG_START && IsDragPossible(e)) {
    if (UiRoot* r = RootDefer()) r->SetCursorText(TitleCell().value);
    UiDropGate g;
    // The gate carries the box as a written cell; the drop branch below reads it back and
    // processes it like any other message.
    g.Gate().WriteCell(*this);
    return true;
  }
  if (e.kind == WND_EVENT_DROP && IsDropPossible(e)) {
    UiDropGate g;
    SMaster<Cell> cell;
    // The message may delete this box: nothing of it is touched afterwards.
    if (g.Gate().ReadCell(cell) && cell.Obj()) Processing(*cell.Obj());
    return true;
  }
  if (e.kind == WND_EVENT_DRAG_MOVE && IsPntInside(Vec2<float>(e.x, e.y))) return false;
  // A child may remove itself or its siblings: the count is read afresh each step.
  for (int i = 0; i < children.count; ++i)
    if (UiBox* c = ChildBox(i)) c->ProcessWndEvent(e);
  return false;
}

// ---------------------------------------------------------------- messages

SSlave<Cell> UiBox::Processing(const Cell& message) {
  switch (message.CellSKey()) {
    case UiBox_SplitTo2_Msg::SKEY: SplitTo(2); break;
    case UiBox_SplitTo3_Msg::SKEY: SplitTo(3); break;
    case UiBox_Set_ChildLayout_Vertical_Msg::SKEY:
      ChildLayoutCell().value = 1;
      RefreshLayout();
      DirtyBox();
      break;
    case UiBox_Set_ChildLayout_Horizontal_Msg::SKEY:
      ChildLayoutCell().value = 0;
      RefreshLayout();
      DirtyBox();
      break;
    case UiBox_Visibility::SKEY:
      VisibleCell().value = static_cast<const UiBox_Visibility&>(message).visibility.value;
      DirtyBox();
      break;
    case UiBox_DeleteAllChildren_Msg::SKEY:
      // Marked while the children are still attached. The loop takes the first slot each time
      // because every removal shortens the list.
      DirtyBox();
      while (children.count > 0) DisconnectChild(children.items[0]);
      break;
    case UiBox_Delete_Msg::SKEY:
      // The ancestors have to be marked first: after the next call neither this box nor its parent
      // link exists, which is also why the case returns at once instead of breaking.
      DirtyBox();
      DisconnectFromParent();  // destroys this box
      return SSlave<Cell>();
    case UiBox_Process_TimeDelta_Act::SKEY: Dirty(); break;
    case HCell_AddChild_Act::SKEY: {
      const auto& act = static_cast<const HCell_AddChild_Act&>(message);
      // The layout is redone when the first added child is a box; later ones in the list are not
      // looked at.
      if (act.children.count > 0 && IsUiBox(act.children.items[0])) {
        RefreshLayout();
        Dirty();
      }
      break;
    }
    case UiBox_Generate_CellsList_Msg::SKEY:
      GenerateCellList();
      DirtyBox();
      break;
    default: break;
  }
  return SSlave<Cell>();
}
