/*
 * Places, draws and hit-tests a tool button lying in a construction plane, and applies its click
 * to a tag. Drawing and pressing both take their corners from GenerateFramePix, which gets the
 * plane from CalcLwButCSys and turns pixel distances into world lengths with the pixel size, so
 * the two share one layout. A press inside the corners ends in ApplyClick, which writes the tag.
 * The button keeps no state of its own for being on: IsOn reads the tag again at the next drawing.
 * Tool, handle and tag may be gone, so they are looked up and tested at use.
 */
#include "view/UcsBut.h"

#include <cstring>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "math/PlanarAxisFnc.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {

constexpr double kGrid = 30;    // pixels between button cells
constexpr double kInset = 13;   // pixels from a cell's point down and left to its button
constexpr double kBoxGap = 25;  // pixels between the plane box's right edge and the buttons

// A point of the button in button pixels, from P0 along the unit axes.
struct PixFrame {
  // x and y must be of unit length: At multiplies them by px, the world length of one pixel.
  Vec3<double> p0, x, y;
  double px;
  Vec3<double> At(double a, double b) const { return p0 + x * (a * px) + y * (b * px); }
};

void Line(Viewport& vp, const PixFrame& f, double ax, double ay, double bx, double by, e_Col col) {
  vp.DRAW_LINE(f.At(ax, ay), f.At(bx, by), col);
}

// Chevrons at corner k pointing at the edge to the next corner, one per depth.
void DrawChevrons(Viewport& vp, const PixFrame& f, double w, double h, int k, const double* depths, int n,
                  e_Col col) {
  // The corners run counter-clockwise, so the normal (-e.y, e.x) of each edge points into the
  // button. For k = 0, a width of 55 and a depth of 10, the tip lies at (13, 10) and the arms end
  // at (7, 16) and (19, 16).
  const Vec2<double> corners[4] = {Vec2<double>(0, 0), Vec2<double>(w, 0), Vec2<double>(w, h), Vec2<double>(0, h)};
  Vec2<double> a = corners[k], e = corners[(k + 1) % 4] - a;
  double l = e.Length();
  // A button of unknown size has edges of length 0, which cannot be normalised.
  if (l <= 0) return;
  e = e * (1 / l);
  Vec2<double> nrm(-e.y, e.x);
  for (int i = 0; i < n; ++i) {
    double t = depths[i];
    Vec2<double> tip = a + e * 13.0 + nrm * t;
    Vec2<double> l1 = a + e * 7.0 + nrm * (t + 6), l2 = a + e * 19.0 + nrm * (t + 6);
    Line(vp, f, tip.x, tip.y, l1.x, l1.y, col);
    Line(vp, f, tip.x, tip.y, l2.x, l2.y, col);
  }
}

// Takes the code without its leading "%", in button pixels with y upwards; an unknown code draws
// nothing.
void DrawIcon(Viewport& vp, const PixFrame& f, double w, double h, const char* code, e_Col col) {
  double hw = w / 2, hh = h / 2;
  if (!std::strcmp(code, "-")) {
    Line(vp, f, w - 3, hh, 3, hh, col);
    Line(vp, f, w - 3, hh, w - 7, hh - 4, col);
    Line(vp, f, w - 3, hh, w - 7, hh + 4, col);
    Line(vp, f, 3, hh, 7, hh - 4, col);
    Line(vp, f, 3, hh, 7, hh + 4, col);
  } else if (!std::strcmp(code, "|")) {
    Line(vp, f, hw, 3, hw, h - 3, col);
    Line(vp, f, hw, 3, hw - 4, 7, col);
    Line(vp, f, hw, 3, hw + 4, 7, col);
    Line(vp, f, hw, h - 3, hw - 4, h - 7, col);
    Line(vp, f, hw, h - 3, hw + 4, h - 7, col);
  } else if (!std::strcmp(code, "s")) {
    Line(vp, f, w - 2, hh, 2, hh, col);
    Line(vp, f, w - 2, hh, w - 6, hh - 4, col);
    Line(vp, f, w - 2, hh, w - 6, hh + 4, col);
  } else if (!std::strcmp(code, "u")) {
    Line(vp, f, w - 3, h - 3, 3, 3, col);
    Line(vp, f, w - 3, h - 3, w - 7, h - 3, col);
    Line(vp, f, w - 3, h - 3, w - 3, h - 7, col);
  } else if (!std::strcmp(code, "d")) {
    Line(vp, f, w - 3, 3, 3, h - 3, col);
    Line(vp, f, w - 3, 3, w - 3, 7, col);
    Line(vp, f, w - 3, 3, w - 7, 3, col);
  } else if (code[0] == 'q' && (code[1] == 's' || code[1] == 'd') && code[2] >= '0' && code[2] <= '3' && !code[3]) {
    // "qs2" draws one chevron at corner 2, "qd0" two at corner 0. The tests above read from left
    // to right and stop at the terminator, so a shorter code is never read past its end.
    static const double one[1] = {10}, two[2] = {8, 12};
    bool single = code[1] == 's';
    DrawChevrons(vp, f, w, h, code[2] - '0', single ? one : two, single ? 1 : 2, col);
  }
}

}  // namespace

UcsBut::UcsBut(int r, int c, e_ButSize s, e_ButType t, int v, const char* text, Tag& on, SSlave<CsTool>& tool)
    : type(t), value(v), size(s), row(r), col(c), owner(tool) {
  tag = &on;
  if (text) label = DynamicString<char>(text);
}

UcsBut::~UcsBut() {}

Vec2<double> UcsBut::SizePix(e_ButSize s) {
  switch (s) {
    case 0:
      return Vec2<double>(25, 25);
    case 1:
      return Vec2<double>(55, 55);
    case 2:
      return Vec2<double>(85, 85);
    case 3:
      return Vec2<double>(55, 25);
    default:
      return Vec2<double>(0, 0);
  }
}

void UcsBut::CalcLwButCSys(CSys<double>& c) const {
  if (frame) {
    c = *frame;
  } else if (CsTool* t = owner.Obj()) {
    Ucs* u = t->WorkUcs();
    if (!u) return;
    c = u->cs;
  } else {
    return;
  }
  // Only the origin follows the handle; the axes stay those of the frame or work plane.
  if (const Hnd* h = hnd.Obj()) c.O = h->pos;
}

bool UcsBut::GenerateFrame(VectorArray<Vec3<double>, double>& pts, Viewport& vp) const {
  return GenerateFramePix(pts, vp.PixSize());
}

bool UcsBut::GenerateFramePix(VectorArray<Vec3<double>, double>& pts, double px) const {
  const CsTool* t = owner.Obj();
  // Ensures that the call below fills c, and that t is not null in the branch that reads the plane
  // box, since that branch runs only without a frame.
  if (!frame && !(t && t->WorkUcs())) return false;
  CSys<double> c{};
  CalcLwButCSys(c);
  Vec3<double> xu = UnitVec(c.I), yu = UnitVec(c.J), zu = UnitVec(c.K);
  Vec3<double> p0;
  if (hnd.Obj() || frame) {
    // For column 1 and row 0 the lower left corner lies 17 pixels along X and -13 along Y from the
    // origin, so a 25-pixel button is nearly centred on its grid point at (30, 0). The step along
    // the normal lifts it one pixel off the plane.
    p0 = c.O + xu * ((kGrid * col - kInset) * px) + yu * ((kGrid * row - kInset) * px) + zu * px;
  } else {
    // Without a handle or frame, rows count downwards: row 0 starts 30 pixels below the box's
    // lower edge, row 1 starts 60 below.
    const BBox2D<double>& box = t->planeBox;
    if (!box.valid || box.max.x < box.min.x || box.max.y < box.min.y) return false;
    p0 = c.O + c.I * (box.max.x + kBoxGap * px + kGrid * px * col) + c.J * (box.min.y - kGrid * px - kGrid * px * row) +
         c.K * px;
  }
  Vec2<double> wh = SizePix(size);
  Vec3<double> p1 = p0 + xu * (wh.x * px);
  Vec3<double> p2 = p1 + yu * (wh.y * px);
  Vec3<double> p3 = p2 - xu * (wh.x * px);
  // Callers rely on this order: items 0 to 3 are the corners in turn from the lower left, item 4
  // is the text anchor, 4 pixels below the middle.
  pts.count = 0;
  pts.Add(p0, 5);
  pts.Add(p1, 5);
  pts.Add(p2, 5);
  pts.Add(p3, 5);
  pts.Add((p0 + p1) * 0.5 + yu * ((wh.y / 2 - 4) * px), 5);
  return true;
}

bool UcsBut::IsOn() const {
  const Tag* t = tag.Obj();
  if (!t) return false;
  // A reset button is lit while its double is not zero, that is, while there is something to
  // reset.
  if (type == 4) {
    const Cell* c = t->value.object;
    return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) && static_cast<const DblCell*>(c)->value != 0;
  }
  const int* v = t->IntMP();
  if (!v) return false;
  switch (type) {
    case 0:
      return *v == 1;
    // Counters are lit whenever their tag holds an integer, whatever its value.
    case 1:
    case 2:
      return true;
    case 3:
      return *v == value;
    default:
      return false;
  }
}

void UcsBut::Draw(Viewport& vp) {
  if (!shown) return;
  // Seen edge-on, the work plane would reduce the button to a line.
  if (const CsTool* t = owner.Obj())
    if (const Ucs* u = t->WorkUcs())
      if (vp.CalcAlignment(u->cs) == e_AlignSide) return;
  VectorArray<Vec3<double>, double> pts;
  if (!GenerateFrame(pts, vp)) return;
  e_Col colour = IsOn() ? 2 : 6;
  for (int k = 0; k < 4; ++k) vp.DRAW_LINE(pts.items[k], pts.items[(k + 1) % 4], colour);
  const char* text = label.Text() ? label.Text() : "";
  if (text[0] != '%') {
    vp.DRAW_TEXT(pts.items[4], text, colour);
    return;
  }
  CSys<double> c{};
  CalcLwButCSys(c);
  Vec2<double> wh = SizePix(size);
  PixFrame f{pts.items[0], UnitVec(c.I), UnitVec(c.J), vp.PixSize()};
  DrawIcon(vp, f, wh.x, wh.y, text + 1, colour);
}

bool UcsBut::MouseDown(BEvent& e) {
  if (!shown || !tag.Obj()) return false;
  CSys<double> c{};
  CalcLwButCSys(c);
  VectorArray<Vec3<double>, double> pts;
  // An event without a view still has a pixel size (the event's own fallback).
  if (!GenerateFramePix(pts, e.PixSize())) return false;
  // The corners become plane coordinates, the same ones the event is projected to below. The
  // one-pixel lift is along the normal, so it drops out of the products.
  Vec2<double> quad[4];
  for (int k = 0; k < 4; ++k) {
    Vec3<double> d = pts.items[k] - c.O;
    quad[k] = Vec2<double>(c.I.Dot(d), c.J.Dot(d));
  }
  // The button's plane met behind the eye: the press is not on the button.
  Vec3<double> hit;
  if (e.HasEye() && (!e.EventRay().IntersectRayPlane(hit, c.O, c.K) || !e.IsPntInFront(hit))) return false;
  Vec2<double> at;
  c.IntersectEventCSysCsFast(at, e.EventRay(), e.PAxis());
  if (!isPntInsidePoly2DLite(at, quad, 4)) return false;
  return ApplyClick();
}

bool UcsBut::ApplyClick() {
  Tag* t = tag.Obj();
  if (type == 4) {
    Cell* c = t->value.object;
    if (!c || !IsKindOfKey(c->CellSKey(), DblCell::SKEY)) return false;
    double& d = static_cast<DblCell*>(c)->value;
    if (d != 0) {
      // The tag is marked only when the value changes; a click on a double already at zero is
      // still taken but leaves the tag as it was.
      t->Dirty();
      d = 0;
    }
    return true;
  }
  // Unknown types are turned away before the tag is asked for an integer to write.
  if (type < 0 || type > 3) return false;
  int* v = t->IntDirt();
  if (!v) return false;
  switch (type) {
    // Zero becomes 1 and any other value becomes 0.
    case 0:
      *v = *v == 0 ? 1 : 0;
      break;
    case 1:
      *v += 1;
      break;
    case 2:
      *v -= 1;
      // A count of 1 falls to 0 and is put back to 1; a count of 5 simply becomes 4.
      if (*v < 1) *t->IntM() = 1;
      break;
    // Only type 3 gets here, because of the range test above.
    default:
      *v = value;
      break;
  }
  return true;
}
