/*
 * Lays out strips of buttons over a viewport, draws them and turns presses into writes to option
 * tags. For each group, CalcVptBox finds the reference box, measures the visible buttons and
 * stores their smallest column and row in them; CalcBox places a button from those origins, so the
 * group's box has to be computed before its buttons are drawn or hit. Mouse events walk groups and
 * buttons in order and stop at the first button that takes them. Hover and press flags are kept on
 * the set, the group and the button, and are cleared together.
 */
#include "view/Buttons.h"

#include <cstdint>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "document/Choice.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/BTool.h"
#include "view/UcsBut.h"
#include "view/Viewport.h"

namespace {

// A global option's integer, or its default when the options tree lacks it.
int GlobalInt(int index, int fallback) {
  // The fallback covers a break at each link: no options tree, no global options, no such tag, or
  // a tag without an integer.
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  Tag* t = g ? g->TagAt(index) : nullptr;
  const int* v = t ? t->IntMP() : nullptr;
  return v ? *v : fallback;
}

// The pitch of the grid, with p the world size of one pixel: 40 pixels at p = 0.5 give 20 units.
// The gap is taken off inside the cell and does not widen the pitch.
double ButtonSize(double p) { return GlobalInt(GlobalOpt::TAG_BUTTON_SIZE_PIX, 40) * p; }
double ButtonGap(double p) { return GlobalInt(GlobalOpt::TAG_BUTTON_GAP_PIX, 2) * p; }

bool IsInside(const BBox2D<double>& b, const Vec2<double>& p) {
  return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y;
}

// The integer of a live tag; null when the tag is gone or holds no integer.
int* IntOf(const SSlave<Tag>& tag) {
  Tag* t = tag.Obj();
  return t ? t->IntM() : nullptr;
}

// Answers 0 for a missing tag as well as for a stored 0, so callers that must tell them apart test
// tag.Obj() too.
int IntValue(const SSlave<Tag>& tag) {
  const int* v = IntOf(tag);
  return v ? *v : 0;
}

// Writes an integer tag, marking it dirty; nothing when it holds no integer.
void SetInt(const SSlave<Tag>& tag, int value) {
  Tag* t = tag.Obj();
  if (int* v = t ? t->IntDirt() : nullptr) *v = value;
}

SSlave<Tag> RefOf(Tag& tag) {
  SSlave<Tag> r;
  r = &tag;
  return r;
}

constexpr e_Col kColOn = 2;
constexpr e_Col kColOff = 6;
// The grow of a hovered button's box, in pixels, on every side.
constexpr double kHoverGrowPix = 2.1;

bool IsPrincipalView(int axis) { return axis >= 0 && axis <= 5; }

}  // namespace

// ---------------------------------------------------------------- But

But::But(const Vec2<int>& pos) : But(nullptr, pos) {}

But::But(const char* n, const Vec2<int>& pos) {
  // Without a caption the name stays empty; PopChoiceBut and PAxisBut start this way and supply
  // their text later.
  if (n) name.SetString(n);
  cell.min = pos;
  // Grid positions are small; the saturation only keeps a stray one from overflowing.
  cell.max = Vec2<int>(pos.x < INT32_MAX ? pos.x + 1 : pos.x, pos.y < INT32_MAX ? pos.y + 1 : pos.y);
  cell.valid = true;
}

But::~But() {}

// Uses the origins left by the group's last CalcVptBox. With p = 1, size 40, gap 2, a group box
// starting at (100, 0), origin (2, 1) and cell (3, 1), c is 1 and r is 0, so the button spans x
// 142 to 178 and y 2 to 38.
bool But::CalcBox(BBox2D<double>& out, const BBox2D<double>& group, double p) const {
  if (!visible) return false;
  const double unit = ButtonSize(p), gap = ButtonGap(p);
  const double c = double(cell.min.x) - originCol, r = double(cell.min.y) - originRow;
  out.min = Vec2<double>(group.min.x + c * unit + gap, group.min.y + r * unit + gap);
  out.max = Vec2<double>(group.min.x + (c + 1) * unit - gap, group.min.y + (r + 1) * unit - gap);
  out.valid = true;
  return true;
}

void But::Draw(Viewport& vp, const BBox2D<double>& group) {
  const double p = vp.PixSize();
  BBox2D<double> box;
  if (!CalcBox(box, group, p)) return;
  // Only the drawn box grows. The hit tests call CalcBox themselves, so hovering does not enlarge
  // the area that reacts.
  if (hovered) {
    const double g = kHoverGrowPix * p;
    box.min = Vec2<double>(box.min.x - g, box.min.y - g);
    box.max = Vec2<double>(box.max.x + g, box.max.y + g);
  }
  const e_Col col = CalcState() ? kColOn : kColOff;
  vp.DRAW_FRAME_SCR(box, col);
  const char* text = Name();
  if (!text || !*text) return;
  // The text is not empty here, so text[1] can be read: for a lone '%' it is the terminating zero.
  if (text[0] == '%') {
    vp.DRAW_SYMB_SCR(box, text[1], col);
    return;
  }
  Vec3<double> at;
  // The box is in viewport coordinates while the text is placed at a world point, so the centre is
  // converted first.
  vp.CSysC().CalcPntCsToWorld(at, (box.min.x + box.max.x) * 0.5, (box.min.y + box.max.y) * 0.5, 0.0);
  vp.DRAW_TEXT(at, text, col);
}

// Only answers the question; Buttons::MouseHover sets the flags. It tests the current point,
// whereas MouseDown tests the point where the press began.
bool But::MouseHover(BEvent& e, const BBox2D<double>& group) {
  BBox2D<double> box;
  return CalcBox(box, group, e.PixSize()) && IsInside(box, e.EventVpt());
}

bool But::MouseDown(BEvent& e, const BBox2D<double>& group) {
  BBox2D<double> box;
  if (!CalcBox(box, group, e.PixSize()) || !IsInside(box, e.pressVpt)) return false;
  pressed = true;
  return true;
}

// ---------------------------------------------------------------- the family

BoolBut::BoolBut(const char* n, Tag& t, const Vec2<int>& pos) : But(n, pos), tag(RefOf(t)) {}
BoolBut::~BoolBut() {}
bool BoolBut::CalcState() const { return visible && tag.Obj() && IntValue(tag) != 0; }
bool BoolBut::MouseDown(BEvent& e, const BBox2D<double>& group) {
  if (!But::MouseDown(e, group)) return false;
  // Any non-zero value counts as on: 5 becomes 0, and the next press makes it 1.
  if (tag.Obj()) SetInt(tag, IntValue(tag) == 0 ? 1 : 0);
  return true;
}

namespace {
// The cell's kind is checked before the cast, so a tag holding another kind of cell gives null.
DblCell* DblOf(const SSlave<Tag>& tag) {
  Tag* t = tag.Obj();
  Cell* v = t ? t->value.object : nullptr;
  return v && IsKindOfKey(v->CellSKey(), DblCell::SKEY) ? static_cast<DblCell*>(v) : nullptr;
}
}  // namespace

DblBoolBut::DblBoolBut(const char* n, Tag& t, const Vec2<int>& pos) : But(n, pos), tag(RefOf(t)) {}
DblBoolBut::~DblBoolBut() {}
bool DblBoolBut::CalcState() const {
  const DblCell* d = DblOf(tag);
  return visible && d && d->value != 0.0;
}
bool DblBoolBut::MouseDown(BEvent& e, const BBox2D<double>& group) {
  if (!But::MouseDown(e, group)) return false;
  if (Tag* t = tag.Obj()) {
    t->Dirty();
    // Looked up after Dirty, so the write goes to the cell the tag holds by then.
    if (DblCell* d = DblOf(tag)) d->value = d->value == 0.0 ? 1.0 : 0.0;
  }
  return true;
}

ChoiceBut::ChoiceBut(const char* n, Tag& t, int c, const Vec2<int>& pos) : But(n, pos), choice(c), tag(RefOf(t)) {}
ChoiceBut::~ChoiceBut() {}
bool ChoiceBut::CalcState() const { return visible && tag.Obj() && IntValue(tag) == choice; }
bool ChoiceBut::MouseDown(BEvent& e, const BBox2D<double>& group) {
  if (!But::MouseDown(e, group)) return false;
  // A choice already set is not written again, which keeps the tag from being marked dirty for
  // nothing.
  if (tag.Obj() && IntValue(tag) != choice) SetInt(tag, choice);
  return true;
}

PopChoiceBut::PopChoiceBut(const Container<DynamicString<char> >& n, Tag& t, const Vec2<int>& pos)
    : But(pos), names(n), tag(RefOf(t)) {}
PopChoiceBut::~PopChoiceBut() {}

int PopChoiceBut::Index() const {
  const int n = names.count;
  if (n <= 0) return -1;
  return WrapIndex(IntValue(tag), n);
}

// Reads the tag on each call, so a value changed elsewhere shows at the next draw. A missing entry
// gives an empty caption, and Draw then shows the frame alone.
const char* PopChoiceBut::Name() const {
  const int i = Index();
  return i >= 0 && names.items[i] ? names.items[i]->Text() : "";
}

bool PopChoiceBut::MouseDown(BEvent& e, const BBox2D<double>& group) {
  if (!But::MouseDown(e, group)) return false;
  const int i = Index();
  if (tag.Obj() && i >= 0) {
    // Counts on from the wrapped index, so one press brings a stray value back into range; with 3
    // names, index 2 goes to 0. A non-negative i also means count is not zero.
    const int next = (i + 1) % names.count;
    SetInt(tag, next);
    if (names.items[next]) name.SetString(*names.items[next]);
  }
  return true;
}

IncrBut::IncrBut(const char* n, Tag& t, int m, const Vec2<int>& pos) : But(n, pos), max(m), tag(RefOf(t)) {}
IncrBut::~IncrBut() {}
bool IncrBut::CalcState() const { return visible && tag.Obj() && IntValue(tag) >= max; }
bool IncrBut::MouseDown(BEvent& e, const BBox2D<double>& group) {
  if (!But::MouseDown(e, group)) return false;
  const int v = IntValue(tag);
  // The test also keeps v + 1 from overflowing. A value already above max shows as on and is left
  // as it is.
  if (tag.Obj() && v < max) SetInt(tag, v + 1);
  return true;
}

DecrBut::DecrBut(const char* n, Tag& t, SSlave<Tag> s, int m, const Vec2<int>& pos)
    : But(n, pos), min(m), tag(RefOf(t)), second(s) {}
DecrBut::~DecrBut() {}
bool DecrBut::CalcState() const { return visible && tag.Obj() && IntValue(tag) <= min; }
bool DecrBut::MouseDown(BEvent& e, const BBox2D<double>& group) {
  if (!But::MouseDown(e, group)) return false;
  if (!tag.Obj()) return true;
  const int v = IntValue(tag);
  // With min 1, presses take 3 to 2 and then 1, and the next one clears the second tag. A value
  // below min changes neither tag.
  if (second.Obj() && v == min)
    SetInt(second, 0);
  else if (v > min)
    SetInt(tag, v - 1);
  return true;
}

PAxisBut::PAxisBut(Tag& t, const Vec2<int>& pos) : But(pos), tag(RefOf(t)) {}
PAxisBut::~PAxisBut() {}

const char* PAxisBut::AxisName(int value) {
  static const char* const kNames[8] = {"Right", "Top", "Front", "Left", "Bottom", "Back", "", ""};
  // The remainder lies in -7 … 7, so the sum cannot overflow.
  return kNames[((value % 8) + 8) % 8];
}

void PAxisBut::Draw(Viewport& vp, const BBox2D<double>& group) {
  const int axis = vp.PAxis();
  if (!IsPrincipalView(axis) || !tag.Obj()) return;
  const int b = ((IntValue(tag) % 8) + 8) % 8;
  // Values three apart are the two directions of one axis, so they match: a tag of 3 in view 0
  // shows "Left", while in view 1 it shows "Set". State and name must be set before But::Draw,
  // which reads them through CalcState and Name.
  state = b % 3 == axis % 3;
  name.SetString(state ? AxisName(b) : "Set");
  But::Draw(vp, group);
}

bool PAxisBut::MouseDown(BEvent& e, const BBox2D<double>& group) {
  const int axis = e.PAxis();
  // Tested before But::MouseDown, so a press in another view does not mark the button and can
  // still go to a later one.
  if (!IsPrincipalView(axis) || !tag.Obj()) return false;
  if (!But::MouseDown(e, group)) return false;
  SetInt(tag, axis);
  return true;
}

// ---------------------------------------------------------------- ButGroup

ButGroup::ButGroup(e_ButGrpType t, e_Cage9 a, e_Cage9 p, const Vec2<int>& o) : type(t), anchor(a), pivot(p), offset(o) {}
ButGroup::~ButGroup() {}

// The button must not be null, since the answer dereferences it.
But& ButGroup::AddBut(But* button, int step) {
  AddOwned(button, step);
  return *button;
}

// Besides computing the box, this refreshes the origins its buttons need, so it must run again
// after a button is shown, hidden or moved and before CalcBox is used.
bool ButGroup::CalcVptBox(BBox2D<double>& out, const Viewport& vp, SSlave<BTool> tool) {
  if (count == 0) return false;
  const double p = vp.PixSize();
  BBox2D<double> ref;
  if (type == 0) {
    if (!vp.viewBox.valid) return false;
    ref = vp.viewBox;
  } else if (type == 1) {
    BTool* t = tool.Obj();
    if (!t || !t->CalcVptBoxDefer(ref, vp)) return false;
  } else if (type == 2) {
    BTool* t = tool.Obj();
    const Cell* parent = t ? t->ParentChoiceC() : nullptr;
    if (!parent || !IsKindOfKey(parent->CellSKey(), Choice::SKEY)) return false;
    // The parent's box is computed, not changed; the row of Choice asks for a modifiable one.
    if (!const_cast<Choice*>(static_cast<const Choice*>(parent))->CalcVptBox(ref, vp)) return false;
  } else {
    return false;
  }
  bool any = false;
  int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  for (int i = 0; i < count; ++i) {
    const But* b = items[i];
    if (!b || !b->visible) continue;
    // The first visible button seeds all four bounds; later ones only widen them.
    if (!any || b->cell.min.x < c0) c0 = b->cell.min.x;
    if (!any || b->cell.min.y < r0) r0 = b->cell.min.y;
    if (!any || b->cell.max.x > c1) c1 = b->cell.max.x;
    if (!any || b->cell.max.y > r1) r1 = b->cell.max.y;
    any = true;
  }
  if (!any) return false;
  // Makes the smallest visible column and row the grid's zero, so hiding the outer buttons closes
  // the strip up, while a hidden one in the middle leaves its hole.
  for (int i = 0; i < count; ++i)
    if (items[i] && items[i]->visible) items[i]->originCol = c0, items[i]->originRow = r0;
  const double unit = ButtonSize(p);
  // Widened to double before subtracting, so far-apart cells cannot overflow an int. Visible
  // columns 2 and 3 in one row give c0 = 2 and c1 = 4, hence 2 units by 1.
  const Vec2<double> extent((double(c1) - c0) * unit, (double(r1) - r0) * unit);
  const Vec2<double> a = ref.CalcCagePnt(anchor);
  const Vec2<double> at(a.x + offset.x * p, a.y + offset.y * p);
  // The box starts as a single point at the shifted anchor, and ExpandPivot then opens it to the
  // extent around the pivot.
  out.min = out.max = at;
  out.valid = true;
  out.ExpandPivot(extent, pivot);
  return true;
}

void ButGroup::Draw(Viewport& vp, SSlave<BTool> tool) {
  BBox2D<double> box;
  if (!CalcVptBox(box, vp, tool)) return;
  for (int i = 0; i < count; ++i)
    if (items[i]) items[i]->Draw(vp, box);
}

// ---------------------------------------------------------------- Buttons

Buttons::Buttons(SSlave<BTool> t) : tool(t) {
  // Read once, here: a later change of the corner options does not move this group, whereas button
  // size and gap are read afresh for each layout.
  const Vec2<int> corner(GlobalInt(GlobalOpt::TAG_BUTTON_CORN_OFFSET_X, 0), GlobalInt(GlobalOpt::TAG_BUTTON_CORN_OFFSET_Y, 0));
  first = &AddGrpM(0, 1, 1, corner);
}

Buttons::~Buttons() {}

bool Buttons::IsEnabled() { return GlobalInt(GlobalOpt::TAG_BUTTONS_ENABLED, 1) != 0; }

ButGroup& Buttons::AddGrpM(e_ButGrpType type, e_Cage9 anchor, e_Cage9 pivot, const Vec2<int>& offset) {
  ButGroup* g = new ButGroup(type, anchor, pivot, offset);
  groups.AddOwned(g, 4);
  return *g;
}

void Buttons::Draw(Viewport& vp) {
  if (!IsEnabled()) return;
  for (int i = 0; i < groups.count; ++i)
    if (groups.items[i]) groups.items[i]->Draw(vp, tool);
}

namespace {
// Clears one flag of every group and of every button of the groups.
void ClearFlags(Container<ButGroup>& groups, bool ButGroup::*groupFlag, bool But::*butFlag) {
  // The flags come in as member pointers so that UnHover and Up share one walk. A group is itself
  // the container of its buttons.
  for (int i = 0; i < groups.count; ++i) {
    ButGroup* g = groups.items[i];
    if (!g) continue;
    g->*groupFlag = false;
    for (int k = 0; k < g->count; ++k)
      if (g->items[k]) g->items[k]->*butFlag = false;
  }
}
}  // namespace

void Buttons::UnHover() {
  hovered = false;
  ClearFlags(groups, &ButGroup::hovered, &But::hovered);
}

void Buttons::Up() {
  pressed = false;
  ClearFlags(groups, &ButGroup::pressed, &But::pressed);
}

int Buttons::MouseHover(BEvent& e) {
  if (!IsEnabled()) return 0;
  // Done before the view is looked up, so an event without a view still clears the old hover.
  UnHover();
  Viewport* vp = e.view.Obj();
  if (!vp) return 0;
  for (int i = 0; i < groups.count; ++i) {
    ButGroup* g = groups.items[i];
    BBox2D<double> box;
    // The order matters: CalcVptBox fills the box that IsInside tests and sets the origins that
    // the buttons' own tests rely on.
    if (!g || !g->CalcVptBox(box, *vp, tool) || !IsInside(box, e.EventVpt())) continue;
    for (int k = 0; k < g->count; ++k) {
      But* b = g->items[k];
      if (!b || !b->MouseHover(e, box)) continue;
      // Stops at the first hit, so at most one button is hovered even where boxes overlap or share
      // an edge.
      b->hovered = g->hovered = hovered = true;
      return 5;
    }
  }
  return 0;
}

int Buttons::MouseDown(BEvent& e) {
  if (!IsEnabled()) return 0;
  Viewport* vp = e.view.Obj();
  if (!vp) return 0;
  for (int i = 0; i < groups.count; ++i) {
    ButGroup* g = groups.items[i];
    BBox2D<double> box;
    if (!g || !g->CalcVptBox(box, *vp, tool) || !IsInside(box, e.pressVpt)) continue;
    for (int k = 0; k < g->count; ++k) {
      But* b = g->items[k];
      if (!b || !b->MouseDown(e, box)) continue;
      // The button has already set its own flag and changed its tag inside MouseDown; only the
      // group and the set remain to be marked.
      g->pressed = pressed = true;
      return 2;
    }
  }
  return 0;
}

// The release point is not looked at: the action happened on the press, so letting go anywhere
// just ends it.
int Buttons::MouseUp(BEvent&) {
  if (!IsEnabled() || !pressed) return 0;
  Up();
  return 3;
}

int Buttons::MouseMove(BEvent&) { return IsEnabled() && pressed ? 4 : 0; }

// ---------------------------------------------------------------- BButGroup

BButGroup::BButGroup() {}
BButGroup::~BButGroup() {}

bool BButGroup::MouseDownButton(BEvent& e) {
  for (int i = 0; i < buttons.count; ++i) {
    if (buttons.items[i] && buttons.items[i]->MouseDown(e)) {
      selected = i;
      return true;
    }
  }
  // A press that no button takes also drops the earlier selection.
  selected = -1;
  return false;
}
