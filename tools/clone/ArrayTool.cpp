/*
 * Drives the mouse input of a copy grid by keeping two size values and a set of handles in step.
 * The first click creates the handles. Each later drag turns the current handle's position back
 * into a size or a new frame direction and marks the tags dirty, and the next refresh moves the
 * handles to match those values. The tool frame from CalcToolCSys links both directions, so
 * dragging, refreshing and axis drawing do nothing when it can't be computed.
 */
#include "tools/clone/ArrayTool.h"

#include <tuple>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "foundation/containers/ContFnc.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Constr.h"
#include "view/CsHnd.h"
#include "view/UcsBut.h"
#include "view/Viewport.h"

namespace array_tool_rows {
// Row order must follow the tag enum: SizeX is 15, SizeY 16 and SizeHnd 17, so the range up to
// TAG_ARRAY_COUNT (18) holds exactly these three rows.
constexpr s_TagRow kRows[] = {
    {"SizeX", ROW_DBL, &DistCell::Create, 0, false},
    {"SizeY", ROW_DBL, &DistCell::Create, 0, false},
    {"SizeHnd", ROW_BOOL, &BoolCell::Create, 1, false},
};
constexpr s_TagRows kTags = TagRowsAfter<ArrayTool::TAG_SIZE_X, ArrayTool::TAG_ARRAY_COUNT>(kRows);
}  // namespace array_tool_rows

ArrayTool::ArrayTool() { AllocTags(); }
ArrayTool::~ArrayTool() {}
Cell* ArrayTool::Create() { return new ArrayTool(); }
unsigned long long ArrayTool::BaseCellSKeyStat() { return CsTool::SKEY; }
unsigned long long ArrayTool::BaseCellSKey() const { return CsTool::SKEY; }
unsigned long long ArrayTool::CellSKey() const { return SKEY; }
const char* ArrayTool::CellName() const { return "ArrayTool"; }

KELBO_TAG_ROWS_OBJ_BUILD_DEF(ArrayTool, CsTool, array_tool_rows::kTags)

double ArrayTool::SizeX() const { return OptTagDbl(this, TAG_SIZE_X, 0); }
double ArrayTool::SizeY() const { return OptTagDbl(this, TAG_SIZE_Y, 0); }
// A missing tag value reads as off, which leads to the pivot-only form of the tool.
bool ArrayTool::SizeHnd() const {
  const BoolCell* b = TagValueAs<BoolCell>(*this, TAG_SIZE_HND);
  return b && b->value;
}

void ArrayTool::IniHandlesButtons(Tag& countX, Tag& countY, Tag&) {
  const struct {
    SSlave<UcsBut>* slot;
    int row, col, type, id;
    const char* label;
    Tag* tag;
  } rows[] = {{&decX, -1, 0, 2, 1, " - ", &countX},
              {&incX, -1, 1, 1, 0, " + ", &countX},
              {&decY, -1, -1, 2, 1, " - ", &countY},
              {&incY, 0, -1, 1, 0, " + ", &countY}};
  // Only empty slots are filled, so calling this again adds no second set of buttons.
  for (const auto& r : rows)
    if (!r.slot->Obj()) *r.slot = AddBToolButton(r.row, r.col, 0, r.type, r.id, r.label, *r.tag);
}

void ArrayTool::FirstMouseClick(BEvent& e, Scene& scene) {
  CsTool::FirstMouseClick(e, scene);
  SetPhase(1);
  const Vec3<double> p = e.CalcSnapOut();
  // Handles of an earlier click go first, so hnds does not collect a second set.
  ResetHnds();
  pivotHnd.object = new CsHnd(p, 0, *this, CsHnd::PIVOT | CsHnd::GLYPH_CROSS);
  hnds.AddEmptyM(16) = pivotHnd.object;
  if (SizeHnd()) {
    // The size and direction handles all start at the clicked point; Refresh spreads them along
    // the frame.
    sizeXHnd.object = new CsHnd(p, 2, *this, CsHnd::GLYPH_CROSS);
    hnds.AddEmptyM(16) = sizeXHnd.object;
    sizeYHnd.object = new CsHnd(p, 2, *this, CsHnd::GLYPH_CROSS);
    hnds.AddEmptyM(16) = sizeYHnd.object;
    dirHnd.object = new CsHnd(p, 2, *this, CsHnd::GLYPH_II);
    hnds.AddEmptyM(16) = dirHnd.object;
    // Its input points are angle-snapped about the pivot.
    dirHnd.object->constr.object = new PivConstr(*pivotHnd.object);
  }
  // The pivot becomes the current handle, and MouseMove changes neither size nor frame for it.
  hnd = pivotHnd.object;
}

int ArrayTool::MouseMove(BEvent& e, Scene& scene) {
  CSys<double> cs;
  if (CsTool::MouseMove(e, scene) != 0) return 9;
  const Hnd* h = hnd.Obj();
  if (!h || !CalcToolCSys(cs)) return 9;
  const Vec3<double> d = h->pos - cs.O;
  // Measures the drag in axis lengths, which is why it divides by the squared length: with an axis
  // of length 2 and a drag of 6 along it, 12 / 4 gives 3, and Refresh puts the handle back at 3 *
  // 2 = 6. A zero axis gives size 0 instead of a division by zero.
  const auto project = [&](int tag, const Vec3<double>& axis) {
    const double aa = axis.Dot(axis);
    if (DblCell* c = TagValueAs<DblCell>(*this, tag)) {
      TagAt(tag)->Dirty();
      c->value = aa == 0 ? 0 : d.Dot(axis) / aa;
    }
  };
  if (h == sizeXHnd.object) {
    project(TAG_SIZE_X, cs.I);
  } else if (h == sizeYHnd.object) {
    project(TAG_SIZE_Y, cs.J);
  } else if (h == dirHnd.object) {
    // The origin stays and the X axis turns towards the handle. Both sizes keep their values but
    // are marked dirty, so that Refresh moves their handles onto the turned frame.
    ToolCSysOriginIPntModif(cs.O, h->pos);
    TagAt(TAG_SIZE_X)->Dirty();
    TagAt(TAG_SIZE_Y)->Dirty();
  }
  return 9;
}

void ArrayTool::Refresh() {
  CSys<double> cs;
  if (dirty && IsPhased() && CalcToolCSys(cs)) {
    Tag* tx = TagAt(TAG_SIZE_X);
    Tag* ty = TagAt(TAG_SIZE_Y);
    if (tx->IsDirty()) {
      // The tag is refreshed before SizeX() is read for the handle's position.
      tx->Refresh();
      if (sizeXHnd.object) sizeXHnd.object->pos = cs.O + cs.I * SizeX();
    }
    if (ty->IsDirty()) {
      ty->Refresh();
      if (sizeYHnd.object) sizeYHnd.object->pos = cs.O + cs.J * SizeY();
    }
    // Not tied to a dirty tag: with SizeX 10 the direction handle sits at 5 on every pass that
    // gets here.
    if (dirHnd.object && sizeXHnd.object) dirHnd.object->pos = cs.O + cs.I * (SizeX() * 0.5);
    for (auto [a, b, h] : {std::tuple{&decX, &incX, sizeXHnd.object}, std::tuple{&decY, &incY, sizeYHnd.object}})
      if (a->Obj() && b->Obj() && h) {
        a->Obj()->hnd = h;
        b->Obj()->hnd = h;
      }
  }
  CsTool::Refresh();
}

void ArrayTool::ResetHnds() {
  pivotHnd.ResetObj();
  sizeXHnd.ResetObj();
  sizeYHnd.ResetObj();
  dirHnd.ResetObj();
  // Compacts the list after the handles are deleted, so this has to follow the resets.
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
}

void ArrayTool::Reset() {
  ResetHnds();
  CsTool::Reset();
}

void ArrayTool::DrawHelpers(Viewport& vp, bool distances) {
  CSys<double> cs;
  if (!IsPhased()) return;
  const Hnd* piv = pivotHnd.object;
  if (!SizeHnd()) {
    if (CalcToolCSys(cs)) vp.DRAW_CSYS_XY(cs, 1, 50);
  } else if (piv) {
    if (const Hnd* x = sizeXHnd.object; x && x->enabled) {
      vp.DRAW_LINE(piv->pos, x->pos, 0);
      vp.DRAW_TEXT_RIGHT(x->pos, 10, "x", 1);
    }
    if (const Hnd* y = sizeYHnd.object; y && y->enabled) {
      vp.DRAW_LINE(piv->pos, y->pos, 0);
      vp.DRAW_TEXT_UP(y->pos, 10, "y", 1);
    }
  }
  // Dimensions need the pivot as their start; without size handles the loop finds only nulls and
  // draws nothing.
  if (!distances || !piv) return;
  for (const Hnd* h : {sizeXHnd.object, sizeYHnd.object})
    if (h) vp.DRAW_DISTANCE(piv->pos, h->pos, nullptr);
}
