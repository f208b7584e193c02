/*
 * Collects the placement settings of a library shape from clicks on a work plane. ChangeMode
 * builds the button rows that suit the library type, Refresh lets a newly chosen marking mode
 * displace the others and shows the buttons that fit, and the clicks store up to two points, A and
 * B. MouseUp turns these points into planes, ranges, pivots or an outline in settings, measured in
 * the tool frame. The phase ties the steps together: at 1 the first point is awaited, at 2 A is
 * set, at 3 B is set too.
 */
#include "tools/library/AddLibTool.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "mesh/Elements.h"
#include "mesh/ShpInst.h"
#include "options/Options.h"
#include "tools/framework/BEvent.h"
#include "tools/library/BShapeLibrary.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/UcsBut.h"
#include "view/Viewport.h"

namespace addlib_detail {

// AllocTags reads this table at i - TAG_BASE, so the names must stand in the order of the tag
// enum; a new tag goes into both at the same place.
constexpr const char* kOwnTags[17] = {"base_bool",    "int_bool",     "int_axis",      "int_clr",     "pivot",
                                      "pivot2",       "pivot_clr",    "dir_up",        "dir_straight", "dir_down",
                                      "startend_bool", "bottom_bool", "pattern_bool",  "centaxis_bool",
                                      "toolrect_bool", "hole_bool",   "hole_rect_line"};
constexpr int kSmall = 0, kWide = 3;
constexpr int kToggle = 0, kChoice = 3;

// c(P, v): P's coordinate along v from o; 0 for an axis of length 0.
double Coord(const Vec3<double>& p, const Vec3<double>& o, const Vec3<double>& v) {
  const double l = v.Dot(v);
  // Dividing by |v|^2 makes the result count in lengths of v: 6 along an axis of length 2 gives 12
  // / 4 = 3.
  return l == 0 ? 0 : (p - o).Dot(v) / l;
}

// The corner of the rectangle A, B along axis v: B + v((A - B).v)/|v|^2.
Vec3<double> Corner(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& v) {
  const double l = v.Dot(v);
  // A = (0, 0, 0) and B = (4, 3, 0) give (0, 3, 0) for the x-axis and (4, 0, 0) for the y-axis,
  // the two corners missing from the rectangle. An axis of length 0 gives B itself.
  return l == 0 ? b : b + v * ((a - b).Dot(v) / l);
}

}  // namespace addlib_detail

AddLibTool::AddLibTool() {
  AllocTags();
  Reset();
}

AddLibTool::~AddLibTool() {}
Cell* AddLibTool::Create() { return new AddLibTool(); }
unsigned long long AddLibTool::BaseCellSKeyStat() { return CsTool::SKEY; }
unsigned long long AddLibTool::BaseCellSKey() const { return CsTool::SKEY; }
unsigned long long AddLibTool::CellSKey() const { return SKEY; }
const char* AddLibTool::CellName() const { return "AddLibTool"; }

void AddLibTool::AllocTags() {
  // A full set makes a second call return at once. The base tags must exist before the loop,
  // because the names are looked up relative to TAG_BASE.
  if (tags.count >= TAG_COUNT_ADDLIB) return;
  if (tags.count < TAG_COUNT) CsTool::AllocTags();
  for (int i = tags.count; i < TAG_COUNT_ADDLIB; ++i) AddTag(addlib_detail::kOwnTags[i - TAG_BASE], new IntCell());
}

void AddLibTool::DefaultTags() {
  for (int i = TAG_BASE; i < TAG_COUNT_ADDLIB; ++i) SetFlag(i, 0);
  CsTool::DefaultTags();
}

int AddLibTool::Flag(int tag) const {
  const Tag* t = TagAt(tag);
  return t ? t->Int() : 0;
}

void AddLibTool::SetFlag(int tag, int value) {
  Tag* t = TagAt(tag);
  // The tag is taken for writing even when the value stays the same, so callers should not expect
  // an unchanged flag to stay unmarked.
  if (int* v = t ? t->IntDirt() : nullptr) *v = value;
}

int AddLibTool::LibType() const {
  // -1 matches none of the type tests in ChangeMode and Refresh, so without a current library no
  // row is built.
  return shapeLib && shapeLib->cur ? shapeLib->cur->libType : -1;
}

bool AddLibTool::IsHndProcess() const {
  for (int t : kModeTags)
    if (Flag(t) != 0) return true;
  return false;
}

void AddLibTool::ResetHndProcess() {
  for (int t : kModeTags) SetFlag(t, 0);
}

bool AddLibTool::IsPivot() const { return firstHnd.object != nullptr; }
Hnd* AddLibTool::PivotHnd() { return firstHnd.object; }

void AddLibTool::Reset() {
  toolButs.buttons.Reset();
  toolButs.selected = -1;
  // The numbers behind these switches, such as z or xMin, are left as they are; the switches tell
  // whether they count.
  settings.useZ = settings.useX = settings.useYMin = settings.usePattern = false;
  for (auto& list : settings.intervals) list.Reset();
  settings.pivots.Reset();
  settings.outline.Reset();
  partKind = 0;
  firstHnd.ResetObj();
  secondHnd.ResetObj();
  CsTool::Reset();
}

namespace addlib_detail {

// One button of a row: role, column, size, kind, value, label, tag.
struct s_ButDesc {
  // role is the index into buts, through which ShowButton finds the button again.
  int role, col, size, kind, value;
  const char* label;
  int tag;
};
using T = AddLibTool;
constexpr s_ButDesc kToolRect[] = {{T::BUT_TOOLRECT, 1, kWide, kToggle, 0, "Tool Rect", T::TAG_TOOLRECT}};
// Rectangle and Poly-Line share one tag and stand for its values 0 and 1, by which MouseUp chooses
// how the outline is made.
constexpr s_ButDesc kHole[] = {{T::BUT_HOLE, 1, kWide, kToggle, 0, "Hole", T::TAG_HOLE},
                               {T::BUT_RECT, 3, kWide, kChoice, 0, "Rectangle", T::TAG_HOLE_RECT_LINE},
                               {T::BUT_POLYLINE, 5, kWide, kChoice, 1, "Poly-Line", T::TAG_HOLE_RECT_LINE}};
constexpr s_ButDesc kIntervals[] = {{T::BUT_INT, 1, kWide, kToggle, 0, "Intervals", T::TAG_INT},
                                    {T::BUT_X, 3, kSmall, kChoice, 0, "X", T::TAG_INT_AXIS},
                                    {T::BUT_Y, 4, kSmall, kChoice, 1, "Y", T::TAG_INT_AXIS},
                                    {T::BUT_Z, 5, kSmall, kChoice, 2, "Z", T::TAG_INT_AXIS},
                                    {T::BUT_INT_CLR, 6, kSmall, kToggle, 0, "clr", T::TAG_INT_CLR}};
// Set Pivot and the direction buttons overlap from column 1 on. This works because Refresh shows
// the former only without a pivot and the latter only with one.
constexpr s_ButDesc kConnector[] = {{T::BUT_PIVOT, 1, kWide, kToggle, 0, "Set Pivot", T::TAG_PIVOT},
                                    {T::BUT_UP, 1, kSmall, kToggle, 0, "%u", T::TAG_DIR_UP},
                                    {T::BUT_STRAIGHT, 2, kSmall, kToggle, 0, "%s", T::TAG_DIR_STRAIGHT},
                                    {T::BUT_DOWN, 3, kSmall, kToggle, 0, "%d", T::TAG_DIR_DOWN},
                                    {T::BUT_PIVOT_CLR, 4, kSmall, kToggle, 0, "clr", T::TAG_PIVOT_CLR}};
// Both pivot buttons take column 1; Refresh shows the first at no pivot and the second at exactly
// one.
constexpr s_ButDesc kPivots[] = {{T::BUT_PIVOT, 1, kWide, kToggle, 0, "Set Pivot", T::TAG_PIVOT},
                                 {T::BUT_PIVOT2, 1, kWide, kToggle, 0, "Set Pivot2", T::TAG_PIVOT2},
                                 {T::BUT_PIVOT_CLR, 3, kSmall, kToggle, 0, "clr", T::TAG_PIVOT_CLR}};
constexpr s_ButDesc kGround[] = {{T::BUT_GROUND, 1, kWide, kToggle, 0, "Set Ground", T::TAG_BOTTOM}};
constexpr s_ButDesc kPattern[] = {{T::BUT_PATTERN, 1, kWide, kToggle, 0, "Pattern", T::TAG_PATTERN}};
constexpr s_ButDesc kStartEnd[] = {{T::BUT_STARTEND, 1, kWide, kToggle, 0, "Start-End", T::TAG_STARTEND}};

}  // namespace addlib_detail

void AddLibTool::ChangeMode(int libraryIndex) {
  // The old buttons have to go before new ones are made. Refresh tests the slots in buts to see
  // which rows exist.
  Reset();
  if (shapeLib) shapeLib->ChangeLibIndex_LOCK(libraryIndex, true);
  const int type = LibType();
  // Rows count downwards without gaps. Type 5 gets the base button in row -1, intervals in -2,
  // ground in -3, pattern in -4 and start-end in -5.
  int row = -1;
  // Each group takes the next free row.
  auto group = [&](const auto& descs) {
    for (const addlib_detail::s_ButDesc& b : descs)
      buts[b.role] = AddBToolButton(row, b.col, b.size, b.kind, b.value, b.label, *TagAt(b.tag));
    --row;
  };
  using namespace addlib_detail;
  if (type == 3 || type == 4) {
    group(kToolRect);
    group(kHole);
  }
  if (type >= 3 && type <= 9) {
    const char* label = type <= 4 ? "Set Wall" : type <= 6 ? "Fence Axis" : "Set Base";
    const s_ButDesc base[] = {{BUT_BASE, 1, kWide, kToggle, 0, label, TAG_BASE}};
    group(base);
    if (type != 7) group(kIntervals);
  }
  if (type == 7) group(kConnector);
  if (type == 8) group(kPivots);
  if (type == 5 || type == 6) group(kGround);
  if (type == 5) group(kPattern);
  if (type == 5 || type == 6) group(kStartEnd);
  Refresh();
}

void AddLibTool::ShowButton(int role, bool on) {
  if (UcsBut* b = buts[role].Obj()) b->shown = on;
}

void AddLibTool::Refresh() {
  if (Phase() == 0) {
    BTool::Refresh();
    return;
  }
  // One mode at a time: of those just switched on, the last in the order stays.
  int chosen = -1;
  for (int t : kModeTags) {
    const Tag* tag = TagAt(t);
    if (tag && tag->IsDirty() && tag->Int() != 0) chosen = t;
  }
  if (chosen >= 0) {
    // Clearing every mode and setting one again lets the new mode displace an older one. When none
    // was just switched on, the flags stay as they are.
    ResetHndProcess();
    SetFlag(chosen, 1);
  }
  if (buts[BUT_INT].Obj()) {
    const bool on = Flag(TAG_INT) != 0;
    // "clr" acts as a push button: its flag drops back to 0 at once and the ranges of every axis
    // are emptied.
    if (on && Flag(TAG_INT_CLR) != 0) {
      SetFlag(TAG_INT_CLR, 0);
      for (auto& list : settings.intervals) list.Reset();
    }
    for (int r : {BUT_X, BUT_Y, BUT_Z, BUT_INT_CLR}) ShowButton(r, on);
  }
  const int type = LibType();
  if (type == 7) {
    // Type 7 offers its pivot buttons only while partKind is 10. Until a pivot exists that is Set
    // Pivot alone, afterwards the three directions and "clr".
    const bool connect = partKind == 10;
    if (connect && Flag(TAG_PIVOT_CLR) != 0) {
      SetFlag(TAG_PIVOT_CLR, 0);
      settings.pivots.Reset();
    }
    const bool any = settings.pivots.count > 0;
    ShowButton(BUT_PIVOT, connect && !any);
    for (int r : {BUT_UP, BUT_STRAIGHT, BUT_DOWN, BUT_PIVOT_CLR}) ShowButton(r, connect && any);
  } else if (type == 8) {
    if (Flag(TAG_PIVOT_CLR) != 0) {
      SetFlag(TAG_PIVOT_CLR, 0);
      settings.pivots.Reset();
    }
    // The buttons lead through two pivots: Set Pivot at 0, Set Pivot2 and "clr" at 1, and "clr"
    // alone from 2 on.
    const int n = settings.pivots.count;
    ShowButton(BUT_PIVOT, n == 0);
    ShowButton(BUT_PIVOT2, n == 1);
    ShowButton(BUT_PIVOT_CLR, n > 0);
  }
  if (buts[BUT_HOLE].Obj()) {
    const bool hole = Flag(TAG_HOLE) != 0;
    ShowButton(BUT_RECT, hole);
    ShowButton(BUT_POLYLINE, hole);
  }
  BTool::Refresh();
}

void AddLibTool::Draw(Viewport& viewport, bool, bool) {
  if (IsPhased()) CsTool::Draw(viewport, true, false);
}

void AddLibTool::FirstMouseClick(BEvent& e, Scene& scene) {
  CsTool::FirstMouseClick(e, scene);
  SetPhase(1);
}

void AddLibTool::NextMouseClick(BEvent& e, Scene& scene) {
  CsTool::NextMouseClick(e, scene);
  const int phase = Phase();
  // Phase 1 fills the first slot and phase 2 the second. At any other phase, or with no mode
  // switched on, the click makes no handle.
  SObject<Hnd>* slot = phase == 1 ? &firstHnd : phase == 2 ? &secondHnd : nullptr;
  if (slot && IsHndProcess()) {
    slot->ResetObj();
    slot->object = new Hnd(e.CalcSnapOut());
    // The list owns this small reference object, while the handle itself belongs to the slot.
    SSlave<Hnd>* ref = new SSlave<Hnd>();
    *ref = slot->object;
    hnds.AddOwned(ref, 2);
    hnd = slot->object;
    SetPhase(phase + 1);
  }
  const Hnd* last = hnds.count > 0 ? hnds.items[hnds.count - 1]->Obj() : nullptr;
  if (!last) return;
  // The phase has already moved on at this point, so the handle of the first click is read at
  // phase 2 and that of the second at phase 3.
  if (Phase() == 2) A = last->pos;
  if (Phase() == 3) B = last->pos;
}

int AddLibTool::MouseMove(BEvent& e, Scene& scene) {
  if (const int r = CsTool::MouseMove(e, scene)) return r;
  if (!hnd.Obj()) return 0;
  const Hnd* last = hnds.count > 0 ? hnds.items[hnds.count - 1]->Obj() : nullptr;
  // A drag after a click goes on moving the point which that click set, since the phase changes
  // only with the next click or when the marking ends.
  if (last && Phase() == 2) A = last->pos;
  if (last && Phase() == 3) B = last->pos;
  return 9;
}

void AddLibTool::EndMarking() {
  firstHnd.ResetObj();
  secondHnd.ResetObj();
  // Deleting the two handles empties their list entries. Running backwards keeps the indices still
  // to come valid after a removal. A and B are not touched, and MouseUp relies on that when it
  // reads them after this call.
  for (int i = hnds.count - 1; i >= 0; --i)
    if (!hnds.items[i] || !hnds.items[i]->Obj()) DeleteItemInCont(hnds.items, hnds.count, i);
  SetPhase(1);
}

void AddLibTool::AddInterval(const CSys<double>& cs, const BEvent& e) {
  const int axis = Flag(TAG_INT_AXIS);
  double u0 = 0, u1 = 0;
  if (axis >= 0 && axis <= 2) {
    const Vec3<double>& v = axis == 0 ? cs.I : axis == 1 ? cs.J : cs.K;
    u0 = addlib_detail::Coord(A, cs.O, v);
    u1 = addlib_detail::Coord(B, cs.O, v);
  }
  const Viewport* vp = e.view.Obj();
  // The shortest range kept is a hundredth of PixSize, so it scales with the view; without a view
  // a fixed threshold applies. Two clicks closer than that along the axis add nothing.
  const double thresh = vp ? 0.01 * vp->PixSize() : kNoViewThresh;
  if (std::fabs(u1 - u0) <= thresh || axis < 0 || axis > 2) return;
  Range<double> t{std::min(u0, u1), std::max(u0, u1)};
  DynamicArray<Range<double>>& list = settings.intervals[axis];
  // Stored ranges that overlap or touch the new one are merged into it: with 0 to 2 and 5 to 7
  // stored, adding 1 to 5 leaves 0 to 7. After a removal i stays, because the last entry has moved
  // into its place. One pass is enough as long as the stored ranges do not touch each other, which
  // this merging maintains.
  for (int i = 0; i < list.count;) {
    const Range<double> r = list.items[i];
    if (r.min <= t.max && r.max >= t.min) {
      list.items[i] = list.items[list.count - 1];
      --list.count;
      t.min = std::min(t.min, r.min);
      t.max = std::max(t.max, r.max);
    } else {
      ++i;
    }
  }
  list.Add(t, 16);
  // Disjoint ranges order by their lower ends; the removals above left the list unordered.
  for (int i = 1; i < list.count; ++i)
    for (int k = i; k > 0 && list.items[k].min < list.items[k - 1].min; --k) std::swap(list.items[k], list.items[k - 1]);
}

void AddLibTool::AddPivots() {
  const Ucs* u = WorkUcs();
  const Vec3<double> n = u ? u->cs.K : Vec3<double>(0, 0, 0);
  const Vec3<double> p = u ? u->cs.O : Vec3<double>(0, 0, 0);
  const double nn = n.Dot(n);
  // A is dropped onto the work plane along its normal. Without a work plane the normal is zero and
  // A is taken as it stands.
  const Vec3<double> q = nn == 0 ? A : A - n * ((A - p).Dot(n) / nn);
  for (int t : {TAG_PIVOT, TAG_PIVOT2}) {
    if (Flag(t) == 0) continue;
    SetFlag(t, 0);
    settings.pivots.Add(q, 16);
    // Run after the pivot is added, so that the buttons are chosen by the new count.
    Refresh();
  }
  if (settings.pivots.count == 0) return;
  // The height equals the distance from the first pivot, so with a unit normal the up and down
  // pivots lie at 45 degrees: at a distance of 3 they are q + 3n and q - 3n, and straight is q
  // itself.
  const double d = (q - settings.pivots.items[0]).Length();
  const struct {
    int tag;
    double along;
  } dirs[3] = {{TAG_DIR_UP, d}, {TAG_DIR_STRAIGHT, 0}, {TAG_DIR_DOWN, -d}};
  for (const auto& dir : dirs) {
    if (Flag(dir.tag) == 0) continue;
    SetFlag(dir.tag, 0);
    settings.pivots.Add(q + n * dir.along, 16);
  }
}

int AddLibTool::MouseUp(BEvent& e, Scene& scene) {
  if (CsTool::MouseUp(e, scene) != 0) return 9;
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return 9;
  using addlib_detail::Coord;
  // A section runs when its mode is on and the marking has its clicks; it ends the marking.
  auto runs = [&](int tag, int clicks) {
    if (Flag(tag) == 0 || Phase() < 1 + clicks) return false;
    EndMarking();
    return true;
  };
  if (Flag(TAG_HOLE_RECT_LINE) == 0 && runs(TAG_HOLE, 2)) {
    settings.outline.Reset();
    // Two equal clicks leave the outline empty. Otherwise A is added again as the fifth point,
    // which closes the ring.
    if (!(A == B)) {
      const Vec3<double> c1 = addlib_detail::Corner(A, B, cs.I), c2 = addlib_detail::Corner(A, B, cs.J);
      for (const Vec3<double>& v : {A, c1, B, c2, A}) settings.outline.Add(v, 16);
    }
  } else if (Flag(TAG_HOLE_RECT_LINE) == 1 && runs(TAG_HOLE, 1)) {
    VectorArray<Vec3<double>, double>& o = settings.outline;
    // The poly-line grows by one point per click. It counts as closed once its last point equals
    // the first, and the next click then starts a new one.
    if (o.count >= 2 && o.items[0] == o.items[o.count - 1]) o.Reset();
    o.Add(A, 16);
  }
  if (runs(TAG_TOOLRECT, 2)) {
    settings.extentPoints.Reset();
    if (!(A == B)) {
      settings.extentPoints.Add(A, 16);
      settings.extentPoints.Add(B, 16);
    }
  }
  if (runs(TAG_INT, 2)) AddInterval(cs, e);
  const int type = LibType();
  // Only this case takes two clicks, for two depths: A at 2 and B at 5 give z = 5 and zBack = 2.
  // Elsewhere one click sets both to the same value.
  const bool twoPlanes = (type == 3 || type == 4) && partKind == 1;
  if (runs(TAG_BASE, twoPlanes ? 2 : 1)) {
    const double za = Coord(A, cs.O, cs.K);
    const double zb = twoPlanes ? Coord(B, cs.O, cs.K) : za;
    settings.z = std::max(za, zb);
    settings.zBack = std::min(za, zb);
    settings.useZ = true;
    SetFlag(TAG_BASE, 0);
  }
  const bool pivotMode = Flag(TAG_PIVOT) || Flag(TAG_PIVOT2) || Flag(TAG_DIR_UP) || Flag(TAG_DIR_STRAIGHT) ||
                         Flag(TAG_DIR_DOWN);
  // AddPivots clears the pivot and direction flags it uses, and still finds the clicked point in A
  // after the marking has ended.
  if (pivotMode && Phase() >= 2) {
    EndMarking();
    AddPivots();
  }
  if (runs(TAG_STARTEND, 2)) {
    // The clicks may come in either order: 7 and then 2 still give 2 to 7.
    const double a = Coord(A, cs.O, cs.I), b = Coord(B, cs.O, cs.I);
    settings.xMin = std::min(a, b);
    settings.xMax = std::max(a, b);
    settings.useX = true;
    SetFlag(TAG_STARTEND, 0);
  }
  if (runs(TAG_BOTTOM, 1)) {
    settings.yMin = Coord(A, cs.O, cs.J);
    settings.useYMin = true;
    SetFlag(TAG_BOTTOM, 0);
  }
  if (runs(TAG_PATTERN, 2)) {
    const double a = Coord(A, cs.O, cs.I), b = Coord(B, cs.O, cs.I);
    settings.patternX = Vec2<double>(std::min(a, b), std::max(a, b));
    settings.usePattern = true;
    SetFlag(TAG_PATTERN, 0);
  }
  if (runs(TAG_CENTAXIS, 1)) {
    // One click gives a single depth, so both planes fall together.
    settings.z = settings.zBack = Coord(A, cs.O, cs.K);
    settings.useZ = true;
    SetFlag(TAG_CENTAXIS, 0);
  }
  return 9;
}

void AddLibTool::DrawHelpers(Viewport& vp) {
  CSys<double> cs;
  if (!IsPhased() || !CalcToolCSys(cs)) return;
  const int phase = Phase();
  const e_Col line = 0, pnt = 1;
  const e_BrushSize brush = 2;
  // Per marked point (A once phase 2, B once phase 3) the point and guides through it.
  auto each = [&](auto&& draw) {
    if (phase >= 2) draw(A);
    if (phase >= 3) draw(B);
  };
  if (Flag(TAG_INT)) {
    const int axis = Flag(TAG_INT_AXIS);
    each([&](const Vec3<double>& p) {
      vp.DRAW_PNT(p, brush, pnt);
      // A range along X is bounded by lines along J and one along Y by lines along I. For Z, which
      // leaves the plane, both lines are drawn as a cross through the point.
      if (axis == 0 || axis == 2) vp.DRAW_AXIS(p, p + cs.J, line);
      if (axis == 1 || axis == 2) vp.DRAW_AXIS(p, p + cs.I, line);
    });
  }
  // These modes set a depth along K, so their guides wait for a view that IsUcsSide accepts.
  if ((Flag(TAG_BASE) || Flag(TAG_CENTAXIS)) && vp.IsUcsSide(cs))
    each([&](const Vec3<double>& p) { vp.DRAW_AXIS_SCR(p, p + cs.J, line); });
  if (Flag(TAG_STARTEND) || Flag(TAG_PATTERN))
    each([&](const Vec3<double>& p) {
      vp.DRAW_PNT(p, brush, pnt);
      vp.DRAW_AXIS_SCR(p, p + cs.J, line);
    });
  if (Flag(TAG_BOTTOM))
    each([&](const Vec3<double>& p) {
      vp.DRAW_PNT(p, brush, pnt);
      vp.DRAW_AXIS_SCR(p, p + cs.I, line);
    });
  const bool rect = Flag(TAG_HOLE) && Flag(TAG_HOLE_RECT_LINE) == 0;
  if ((Flag(TAG_TOOLRECT) || rect) && phase >= 3) {
    const Vec3<double> c1 = addlib_detail::Corner(A, B, cs.I), c2 = addlib_detail::Corner(A, B, cs.J);
    const Vec3<double> ring[5] = {A, c1, B, c2, A};
    if (Flag(TAG_TOOLRECT))
      for (int i = 0; i < 4; ++i) vp.DRAW_CROSS_SCR(ring[i], 6, pnt);
    for (int i = 0; i < 4; ++i) vp.DRAW_LINE(ring[i], ring[i + 1], line);
  }
  const VectorArray<Vec3<double>, double>& o = settings.outline;
  if (Flag(TAG_HOLE) && Flag(TAG_HOLE_RECT_LINE) == 1 && o.count > 0) {
    vp.DRAW_PNT(o.items[0], brush, pnt);
    const bool closed = o.count >= 2 && o.items[0] == o.items[o.count - 1];
    // The marked point is joined to both ends of an open outline, which previews the next edge and
    // the closing one.
    if (!closed && phase >= 2) {
      vp.DRAW_LINE(A, o.items[0], line);
      vp.DRAW_LINE(A, o.items[o.count - 1], line);
    }
  }
}

void AddLibTool::RefreshToolBoxFromScene(GObj* object) {
  const Ucs* u = WorkUcs();
  if (!IsPhased() || !object || !object->store || !u) return;
  Elements& store = *object->store;
  DynamicArray<Vec2<double>> flat;
  auto take = [&](const Vec3<double>& w) {
    Vec2<double> p;
    // Points are reduced to the two in-plane coordinates of the work plane, so their depth has no
    // part in the box.
    u->cs._TRANSF_XY(p, w);
    flat.Add(p, 64);
  };
  for (int i = 0; i < store.inPnts.count; ++i) take(store.inPnts.items[i]);
  for (int e = 0; e < store.inElems.count; ++e) {
    if (!store.IsShpInst(e)) continue;
    std::unique_ptr<ShpInst> inst(store.acquireShpInst(e));
    if (!inst || !inst->box.valid) continue;
    take(inst->box.min);
    take(inst->box.max);
  }
  // When the object yields no points the previous box is kept.
  if (flat.count > 0) planeBox.SetPntArray(flat.items, flat.count);
}
