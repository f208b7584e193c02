/*
 * Turns clicks and drags into a circle or ellipse, kept as two radii in a size record plus the
 * tool's own frame. The first click builds the handles of the current mode; later clicks raise the
 * phase and choose or add the handle to drag. Data flows both ways: a drag reads handle positions
 * into the radii and the frame, while a typed value marks its tag dirty and the next refresh moves
 * the handles to match. Both directions must agree on where a handle lies relative to the frame,
 * or a refresh would shift what the user has just dragged.
 */
#include "tools/construction/CircTool.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "document/TCirMode.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/WrapIndex.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "cells/ParamCells.h"
#include "host/panel/NumPanel.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "math/BRay.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Constr.h"
#include "view/Buttons.h"
#include "view/CsHnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {

using V3 = Vec3<double>;

// The row order is fixed: AllocLegacyTag takes the entry number as an index into this table for
// the old name, and entry 0 belongs to the base tool.
const s_LegacyTagDesc kCircLegacy[] = {
    {"But2d", IntCell::SKEY, CsTool::BUT2D_VERSION},
    {"RadiusA", DistCell::SKEY, CircTool::RADII_VERSION},
    {"RadiusB", DistCell::SKEY, CircTool::RADII_VERSION},
    {"RadiusC", DistCell::SKEY, CircTool::RADII_VERSION},
    {"SizeZ", DistCell::SKEY, CircTool::SIZE_Z_VERSION},
};
// Must equal the number of rows above, since the lookup defined further down is given this count.
constexpr int kCircLegacyCount = 5;

// A missing handle counts as not coincident, so callers that go on to use the handles must still
// test them for null.
bool CircCoincide(const Hnd* a, const Hnd* b) { return a && b && Coincide(a->pos, b->pos, CircTool::COINCIDE_TOL); }

// Accepts DblCell and kinds derived from it, such as a distance cell. Anything else gives null, on
// which the readers return 0 and SetRadiusDirt does nothing.
DblCell* RadiusCell(const CircToolSize* s, int i) {
  Tag* t = s ? s->TagAt(i) : nullptr;
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<DblCell*>(c) : nullptr;
}

}  // namespace

// The tags have to exist before Size can be tied to its option. Mode is tied separately, by
// IniMode, to the option its caller passes.
CircTool::CircTool() {
  AllocTags();
  if (Tag* size = TagAt(TAG_SIZE))
    if (Tag* opt = Opt::OptTag(Opt::TAG_CIRC_SIZE)) size->ConnectOptRecur(*opt);
}

CircTool::~CircTool() {}
KELBO_CELL_KEYS_DEF(CircTool, CsTool)

// ---------------------------------------------------------------- tags

void CircTool::AllocTags() {
  // Tags are found by position, so each step appends only when the count equals the index the new
  // tag must get. Any other count adds nothing rather than shift Mode or Size to a wrong place.
  if (tags.count > TAG_SIZE) return;
  if (tags.count < TAG_COUNT) CsTool::AllocTags();
  if (tags.count == TAG_MODE) {
    ec_TCirMode* m = new ec_TCirMode();
    m->value = MODE_RADIUS;
    AddTag("Mode", m);
  }
  if (tags.count == TAG_SIZE) AddTag("Size", new CircToolSize());
}

void CircTool::DefaultTags() {
  if (CircToolSize* s = SizeRec()) s->DefaultTags();
  if (Tag* m = TagAt(TAG_MODE))
    if (int* v = m->IntDirt()) *v = MODE_RADIUS;
  // The construction defaults end with Fix.
  CsTool::DefaultTags();
}

int CircTool::StatTagFind(const char* name) {
  if (!name) return -1;
  if (std::strcmp(name, "Size") == 0) return TAG_SIZE;
  if (std::strcmp(name, "Mode") == 0) return TAG_MODE;
  int scratch = 0;
  return CsTool::StatTagFind969(name, scratch);
}

// Gives an old value its new place. Entries 1 and 2 lead to the radii inside Size, entry 3 carries
// RadiusC to SizeZ, and entry 4 carries SizeZ on to the base tool's Depth. For an entry outside 0
// to 4 the holder is left empty.
void CircTool::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    CsTool::AllocLegacyTag(entry, holder);
    return;
  }
  holder.ResetObj();
  if (entry < 1 || entry > 4) return;
  TagPath to;
  to.byName = 1;
  double from = RADII_VERSION, target = RADII_TARGET_VERSION;
  if (entry == 1 || entry == 2) {
    const char* name = entry == 1 ? "RadiusA" : "RadiusB";
    to.AddItem(SKEY, TAG_SIZE, CircToolSize::SKEY, "Size");
    // Legacy entries 1 and 2 become indexes 0 and 1 of the size record, so RadiusA and RadiusB
    // must keep those positions there.
    to.AddItem(CircToolSize::SKEY, entry - 1, DistCell::SKEY, name);
  } else if (entry == 3) {
    to.AddItem(SKEY, -1, DistCell::SKEY, "SizeZ");
  } else {
    from = SIZE_Z_VERSION;
    target = SIZE_Z_TARGET_VERSION;
    to.AddItem(CsTool::SKEY, -1, 0, "Depth");
  }
  holder.object = new LegacyTag(*this, from, new DistCell(), DynamicString<char>(kCircLegacy[entry].name), target, to);
}

KELBO_CS_TOOL_LEGACY_FIND_DEF(CircTool, kCircLegacy, kCircLegacyCount)

int CircTool::Mode() const {
  Tag* t = TagAt(TAG_MODE);
  return t ? t->Int() : MODE_RADIUS;
}

// The key must match exactly, because the cast below relies on the cell being a CircToolSize.
CircToolSize* CircTool::SizeRec() const {
  Tag* t = TagAt(TAG_SIZE);
  Cell* c = t ? t->value.object : nullptr;
  return c && c->CellSKey() == CircToolSize::SKEY ? static_cast<CircToolSize*>(c) : nullptr;
}

double CircTool::RadiusA() const {
  const DblCell* d = RadiusCell(SizeRec(), CircToolSize::TAG_RADIUS_A);
  return d ? d->value : 0;
}

double CircTool::RadiusB() const {
  const DblCell* d = RadiusCell(SizeRec(), CircToolSize::TAG_RADIUS_B);
  return d ? d->value : 0;
}

// The tag is marked dirty even when the value is unchanged, so the next RefreshRadiusA or
// RefreshRadiusB places the handles again. A non-null cell also proves the size record exists,
// which is why s needs no test of its own.
void CircTool::SetRadiusDirt(int i, double v) {
  CircToolSize* s = SizeRec();
  DblCell* d = RadiusCell(s, i);
  if (!d) return;
  s->TagAt(i)->Dirty();
  d->value = v;
}

// ---------------------------------------------------------------- set-up and typed values

void CircTool::IniMode(Tag& option, bool withButtons) {
  Tag* mode = TagAt(TAG_MODE);
  if (!mode) return;
  mode->ConnectOptRecur(option);
  if (!withButtons) return;
  while (buttons.groups.count < 3) buttons.AddGrpM(e_ButGrpType(0), e_Cage9(2), e_Cage9(2), Vec2<int>(0, 0));
  // The mode buttons go into the third group, which the loop above makes sure exists. The name at
  // index m sets mode m, so the names must stay in the order of the mode values.
  ButGroup& g = *buttons.groups.items[2];
  static const char* const kNames[MODE_COUNT] = {"Rad", "Diam", "3pnt", "Elps"};
  for (int m = 0; m < MODE_COUNT; ++m) g.AddBut(new ChoiceBut(kNames[m], *mode, m, Vec2<int>(m, 1)), 16);
}

// The wanted mode is compared before it is wrapped, and Refresh runs even when nothing changed.
// The handles themselves are rebuilt there, and only once the tool is phased.
void CircTool::ChangeMode(int m) {
  Tag* t = TagAt(TAG_MODE);
  int* v = t ? t->IntM() : nullptr;
  if (v && *v != m) {
    t->Dirty();
    *v = WrapIndex(m, MODE_COUNT);
    // An unset second radius takes the first, so a switch to the elliptic mode starts from a
    // circle: A = 5 and B = 0 become 5 and 5 instead of a flat ellipse.
    if (RadiusB() == 0 && RadiusA() != 0) SetRadiusDirt(CircToolSize::TAG_RADIUS_B, RadiusA());
    DirtyRecur();
  }
  Refresh();
}

// The typed radii are just stored and marked; the handles follow at the next Refresh.
void CircTool::ChangeRadiusA(double r) { SetRadiusDirt(CircToolSize::TAG_RADIUS_A, r); }
void CircTool::ChangeRadiusB(double r) { SetRadiusDirt(CircToolSize::TAG_RADIUS_B, r); }

// The third size is the construction tool's depth, not a member of the size record, so it is
// written to the Depth tag.
void CircTool::ChangeRadiusC(double d) {
  Tag* t = TagAt(TAG_DEPTH);
  Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), DblCell::SKEY)) return;
  t->Dirty();
  static_cast<DblCell*>(c)->value = d;
}

// ---------------------------------------------------------------- handles

void CircTool::ResetHnds() {
  // The slots own the handles, so they are released first; the shared list can then drop the
  // entries that have died.
  for (SObject<Hnd>& h : hnd6) h.ResetObj();
  DropDeadSlaves(hnds);
}

// The slot owns the new handle and hnds receives a reference to it. A handle already in the slot
// is released first.
void CircTool::AddHnd(int holder, int id, int kind, const V3& at) {
  SObject<Hnd>& slot = hnd6[holder];
  slot.ResetObj();
  slot.object = new CsHnd(at, id, *this, kind);
  hnds.AddEmptyM(16) = slot.object;
}

int CircTool::WhichHnd(const Hnd* h) const {
  if (!h) return -1;
  for (int i = 0; i < HND_COUNT; ++i)
    if (hnd6[i].object == h) return i;
  return -1;
}

// Rebuilds all handles for the current mode, but only when Mode is dirty, since a rebuild discards
// the positions the user has dragged to. FirstMouseClick marks Mode dirty for this reason.
void CircTool::RefreshMode() {
  Tag* mode = TagAt(TAG_MODE);
  if (!mode || !mode->IsDirty()) return;
  mode->Refresh();
  // The options file may hold any value: the handles need one of the four modes.
  if (int* v = mode->IntM(); v && WrapIndex(*v, MODE_COUNT) != *v) *v = WrapIndex(*v, MODE_COUNT);
  ResetHnds();
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  const V3 o = cs.O;
  // The constraint is built from the other handle, so both slots must be filled before this is
  // called.
  const auto pivot = [this](int moved, int about) {
    hnd6[moved].object->constr.object = new PivConstr(*hnd6[about].object);
  };
  AddHnd(HND_CENTER, 0, KIND_CENTER, o);
  switch (Mode()) {
    case MODE_RADIUS:
      AddHnd(HND_A, INT_MAX, KIND_POINT, o);
      pivot(HND_A, HND_CENTER);
      hnd = hnd6[HND_A].object;
      break;
    case MODE_DIAMETER:
      AddHnd(HND_FIRST, 2, KIND_POINT, o);
      AddHnd(HND_SECOND, INT_MAX, KIND_POINT, o);
      pivot(HND_SECOND, HND_FIRST);
      pivot(HND_FIRST, HND_SECOND);
      hnd = hnd6[HND_SECOND].object;
      break;
    case MODE_3PNT:
      // Just the first point exists at this stage; NextMouseClick adds the second and third as
      // they are clicked.
      AddHnd(HND_FIRST, INT_MAX, KIND_POINT, o);
      hnd = hnd6[HND_FIRST].object;
      break;
    // The mode was wrapped above, so what remains here is the elliptic mode.
    default:
      AddHnd(HND_A, INT_MAX, KIND_POINT, o);
      AddHnd(HND_B, 2, KIND_B, o);
      pivot(HND_A, HND_CENTER);
      pivot(HND_CENTER, HND_A);
      hnd = hnd6[HND_A].object;
      if (RadiusA() != 0 && RadiusB() == 0) SetRadiusDirt(CircToolSize::TAG_RADIUS_B, RadiusA());
      break;
  }
  CircToolSize* s = SizeRec();
  if (!s) return;
  // The new handles all sit at the tool origin. Marking the radii dirty makes the two calls below
  // move them out to the stored sizes, which they would otherwise skip.
  s->TagAt(CircToolSize::TAG_RADIUS_A)->Dirty();
  RefreshRadiusA();
  s->TagAt(CircToolSize::TAG_RADIUS_B)->Dirty();
  RefreshRadiusB();
}

void CircTool::RefreshRadiusA() {
  CircToolSize* s = SizeRec();
  Tag* t = s ? s->TagAt(CircToolSize::TAG_RADIUS_A) : nullptr;
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  CSys<double> cs;
  Hnd* c = hnd6[HND_CENTER].object;
  if (!c || !CalcToolCSys(cs)) return;
  const double r = RadiusA();
  const V3 ui = UnitVec(cs.I);
  const auto place = [](Hnd* h, const V3& at) {
    if (h) h->pos = at;
  };
  // The radius alone does not fix a position, so the tool X axis supplies the direction. With the
  // centre at 0, X along (1, 0) and radius 5, the radius handle goes to (5, 0) and the diameter
  // pair to (5, 0) and (-5, 0).
  switch (Mode()) {
    case MODE_RADIUS:
    case MODE_ELLIPTIC:
      place(hnd6[HND_A].object, c->pos + ui * r);
      break;
    case MODE_DIAMETER:
      place(hnd6[HND_FIRST].object, c->pos + ui * r);
      place(hnd6[HND_SECOND].object, c->pos - ui * r);
      break;
    case MODE_3PNT: {
      // A point lying on the centre has no direction to keep, so it takes X, Y or minus X by its
      // index; the three points thus stay apart. Others slide along their own ray: (3, 4) at
      // radius 10 becomes (6, 8).
      const V3 onCentre[3] = {cs.I, cs.J, cs.I * -1.0};
      for (int k = 0; k < 3; ++k) {
        Hnd* h = hnd6[HND_FIRST + k].object;
        if (!h) continue;
        const V3 d = CircCoincide(h, c) ? onCentre[k] : h->pos - c->pos;
        h->pos = c->pos + UnitVec(d) * r;
      }
      break;
    }
    default:
      break;
  }
}

void CircTool::RefreshRadiusB() {
  CircToolSize* s = SizeRec();
  Tag* t = s ? s->TagAt(CircToolSize::TAG_RADIUS_B) : nullptr;
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  RefreshBHnd();
}

// Kept apart from RefreshRadiusB because dragging A also needs it, whether or not the tag is
// dirty.
void CircTool::RefreshBHnd() {
  Hnd* b = hnd6[HND_B].object;
  CSys<double> cs;
  if (!b || !CalcToolCSys(cs)) return;
  b->pos = cs.O + UnitVec(cs.J) * RadiusB();
  b->downPos = b->pos;
}

// Mode comes first because it creates the handles that the radii then place. Before the first
// click there are none, hence the phase test.
void CircTool::Refresh() {
  if (dirty && IsPhased()) {
    RefreshMode();
    RefreshRadiusA();
    RefreshRadiusB();
    Tag* buff = TagAt(TAG_TOOL_RAY_BUFF);
    if (buff && buff->IsDirty()) {
      buff->Refresh();
      CSys<double> cs;
      if (Hnd* c = hnd6[HND_CENTER].object; c && CalcToolCSys(cs)) {
        // The centre moves to the frame's origin before the radii are applied again, as
        // RefreshRadiusA measures from the centre handle.
        c->pos = cs.O;
        c->downPos = cs.O;
      }
      if (CircToolSize* s = SizeRec()) {
        s->TagAt(CircToolSize::TAG_RADIUS_A)->Dirty();
        RefreshRadiusA();
        s->TagAt(CircToolSize::TAG_RADIUS_B)->Dirty();
        RefreshRadiusB();
      }
    }
  }
  CsTool::Refresh();
}

void CircTool::Reset() {
  ResetHnds();
  CsTool::Reset();
}

// ---------------------------------------------------------------- the mouse

void CircTool::FirstMouseClick(BEvent& e, Scene& scene) {
  Tag* fix = TagAt(TAG_FIX);
  bool fixed = fix && fix->Int() != 0;
  // Written as a negated comparison so that a NaN radius is refused along with one that is too
  // small; the size then counts as not fixed.
  if (fixed && !(RadiusA() >= MIN_RADIUS)) {
    FixDefault();
    fixed = false;
  }
  if (!fixed) {
    // Without a fixed size the drag starts from zero, which also lets NextMouseClick recognise a
    // handle that has not been pulled away yet.
    SetRadiusDirt(CircToolSize::TAG_RADIUS_A, 0);
    SetRadiusDirt(CircToolSize::TAG_RADIUS_B, 0);
  }
  CsTool::FirstMouseClick(e, scene);
  SetPhase(1);
  if (Tag* m = TagAt(TAG_MODE)) m->Dirty();
  RefreshMode();
  // With a fixed size the centre becomes active. ChangeActiveHnd ignores it in all four modes, so
  // moving it leaves the radii alone.
  if (fixed) hnd = hnd6[HND_CENTER].object;
}

void CircTool::NextMouseClick(BEvent& e, Scene& scene) {
  CsTool::NextMouseClick(e, scene);
  SetPhase(Phase() + 1);
  Hnd* active = hnd.Obj();
  if (active && active->IsCsHnd()) {
    Hnd* const c = hnd6[HND_CENTER].object;
    Hnd* const first = hnd6[HND_FIRST].object;
    switch (Mode()) {
      case MODE_RADIUS:
        // A handle still on its base point would give a zero radius, so it is made active again
        // and the next move can pull it out.
        if (CircCoincide(hnd6[HND_A].object, c)) hnd = hnd6[HND_A].object;
        break;
      case MODE_DIAMETER:
        if (CircCoincide(hnd6[HND_SECOND].object, first)) hnd = hnd6[HND_SECOND].object;
        break;
      case MODE_3PNT: {
        const V3 at = e.EventRay().origin;
        // Points are added one per click. Once all three exist, a second or third point that lies
        // on the first is selected again, the second before the third.
        if (!hnd6[HND_SECOND].object) {
          AddHnd(HND_SECOND, 2, KIND_POINT, at);
          hnd = hnd6[HND_SECOND].object;
        } else if (!hnd6[HND_THIRD].object) {
          // A second point still on the first is taken again before a third is made.
          if (CircCoincide(hnd6[HND_SECOND].object, first)) {
            hnd = hnd6[HND_SECOND].object;
          } else {
            AddHnd(HND_THIRD, 2, KIND_POINT, at);
            hnd = hnd6[HND_THIRD].object;
          }
        } else if (CircCoincide(hnd6[HND_SECOND].object, first)) {
          hnd = hnd6[HND_SECOND].object;
        } else if (CircCoincide(hnd6[HND_THIRD].object, first)) {
          hnd = hnd6[HND_THIRD].object;
        }
        break;
      }
      case MODE_ELLIPTIC:
        if (CircCoincide(hnd6[HND_A].object, c))
          hnd = hnd6[HND_A].object;
        else if (CircCoincide(hnd6[HND_B].object, c))
          hnd = hnd6[HND_B].object;
        break;
      default:
        break;
    }
  }
  // Runs the move at once, so that a handle chosen or added above is the active one when the
  // numbers are updated.
  MouseMove(e, scene);
}

int CircTool::MouseMove(BEvent& e, Scene& scene) {
  // A non-zero result from the base tool skips the size update; the caller gets 9 either way.
  if (CsTool::MouseMove(e, scene) == 0) ChangeActiveHnd();
  return 9;
}

// The counterpart of the RefreshRadius methods: reads the dragged handle into the radii and the
// frame. The centre handle and unknown handles change nothing.
void CircTool::ChangeActiveHnd() {
  Hnd* a = hnd.Obj();
  CSys<double> cs;
  if (!a || !CalcToolCSys(cs)) return;
  const int which = WhichHnd(a);
  Hnd* const c = hnd6[HND_CENTER].object;
  if (which < 0 || !c) return;
  switch (Mode()) {
    case MODE_RADIUS:
      if (which != HND_A) return;
      SetRadiusDirt(CircToolSize::TAG_RADIUS_A, (c->pos - a->pos).Length());
      // RefreshRadiusA puts the handle on the X axis, so the axis must turn with the drag or the
      // next refresh would throw the handle back. From centre 0 to (3, 4) the radius is 5 and X
      // becomes (0.6, 0.8).
      ToolCSysINormModif(UnitVec(a->pos - c->pos));
      return;
    case MODE_DIAMETER: {
      Hnd* const f = hnd6[HND_FIRST].object;
      Hnd* const s = hnd6[HND_SECOND].object;
      if ((which != HND_FIRST && which != HND_SECOND) || !f || !s) return;
      SetRadiusDirt(CircToolSize::TAG_RADIUS_A, (f->pos - s->pos).Length() * 0.5);
      c->pos = (f->pos + s->pos) * 0.5;
      ToolCSysOriginModif(c->pos);
      // The axis runs from the second point to the first because a refresh puts the first on the
      // plus side. Points (2, 0) and (8, 0) give radius 3, centre (5, 0) and X = (-1, 0), which
      // leads back to the same points.
      ToolCSysINormModif(UnitVec(f->pos - s->pos));
      return;
    }
    case MODE_3PNT: {
      if (which != HND_FIRST && which != HND_SECOND && which != HND_THIRD) return;
      // The centre must be found first: the radius and the axis below are both measured from it.
      Refresh3PntCenter();
      if (Hnd* const f = hnd6[HND_FIRST].object)
        SetRadiusDirt(CircToolSize::TAG_RADIUS_A, (f->pos - c->pos).Length());
      Hnd* const p = which == HND_THIRD ? hnd6[HND_THIRD].object : a;
      ToolCSysINormModif(UnitVec(p->pos - c->pos));
      return;
    }
    case MODE_ELLIPTIC:
      if (which == HND_A) {
        const double r = (c->pos - a->pos).Length();
        SetRadiusDirt(CircToolSize::TAG_RADIUS_A, r);
        // During the first drag B follows A, so the ellipse grows as a circle; in later phases B
        // keeps its own value.
        if (Phase() == 1) SetRadiusDirt(CircToolSize::TAG_RADIUS_B, r);
        RefreshBHnd();
        ToolCSysINormModif(UnitVec(a->pos - c->pos));
      } else if (which == HND_B) {
        // Takes the handle's offset along Y alone, without sign: with Y = (0, 1), an origin at 0
        // and the handle at (2, -3), B is 3. A zero axis gives 0 instead of a division by zero.
        const double jj = cs.J.Dot(cs.J);
        SetRadiusDirt(CircToolSize::TAG_RADIUS_B, jj == 0 ? 0 : std::fabs((a->pos - cs.O).Dot(cs.J) / jj));
      }
      return;
    default:
      return;
  }
}

void CircTool::Refresh3PntCenter() {
  CSys<double> cs;
  Hnd* const centre = hnd6[HND_CENTER].object;
  if (!centre || !CalcToolCSys(cs)) return;
  const Hnd* const a = hnd6[HND_FIRST].object;
  const Hnd* const b = hnd6[HND_SECOND].object;
  const Hnd* const c = hnd6[HND_THIRD].object;
  bool found = false;
  V3 at;
  // With three distinct points the centre is where two perpendicular bisectors meet; v is the
  // direction of the second. For (1, 0), (0, 1) and (-1, 0), den is 2 and the step along v is 0.5,
  // giving the centre (0, 0).
  if (a && b && c && !CircCoincide(a, b) && !CircCoincide(b, c) && !CircCoincide(a, c)) {
    const V3 d1 = a->pos - b->pos, d2 = b->pos - c->pos, v = CrossVec(d2, cs.K);
    const V3 m1 = (a->pos + b->pos) * 0.5, m2 = (b->pos + c->pos) * 0.5;
    const double den = d1.Dot(v);
    // Collinear points, or a plane along K, have no circle: the centre stays.
    if (den == 0) return;
    const V3 p = m2 + v * (d1.Dot(m1 - m2) / den);
    // Nearly collinear points can make the quotient overflow; the centre then stays where it was.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    ProjectionPntToPlane(at, p, cs.O, cs.K);
    found = std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
  } else if (a && b) {
    // Two distinct points count as the ends of a diameter, so (0, 0) and (4, 0) give the centre
    // (2, 0). If the first two coincide, the third is paired with the second; if all three do,
    // nothing moves.
    if (!CircCoincide(a, b) || !c) {
      at = (a->pos + b->pos) * 0.5;
      found = true;
    } else if (!CircCoincide(c, b)) {
      at = (b->pos + c->pos) * 0.5;
      found = true;
    }
  } else if (a && c) {
    at = (a->pos + c->pos) * 0.5;
    found = true;
  } else if (b && c) {
    at = (b->pos + c->pos) * 0.5;
    found = true;
  }
  if (!found) return;
  centre->pos = at;
  // The frame's origin moves with the centre handle, as the curve is drawn from the frame and the
  // handles are placed from the centre.
  ToolCSysOriginModif(at);
}

// ---------------------------------------------------------------- drawing and panel

void CircTool::DrawHelpers(Viewport& vp, bool curve, bool values) {
  CSys<double> cs;
  if (!IsPhased() || !CalcToolCSys(cs)) return;
  Hnd* const c = hnd6[HND_CENTER].object;
  const auto line = [&vp, values](const Hnd* from, const Hnd* to, const Hnd* measuredTo) {
    if (!from || !to) return;
    vp.DRAW_LINE(from->pos, to->pos, 1);
    if (values && measuredTo) vp.DRAW_DISTANCE(to->pos, measuredTo->pos, nullptr);
  };
  const Ucs* u = WorkUcs();
  // This test suppresses the guide lines and their distances only; the curve and the depth below
  // are still drawn.
  if (!(u && vp.IsUcsSide(u->cs))) {
    switch (Mode()) {
      case MODE_RADIUS:
        line(c, hnd6[HND_A].object, c);
        break;
      case MODE_DIAMETER:
        if (hnd6[HND_SECOND].object) line(hnd6[HND_FIRST].object, hnd6[HND_SECOND].object, hnd6[HND_FIRST].object);
        break;
      case MODE_3PNT: {
        Hnd* const a = hnd.Obj();
        if (a && a != c && c) {
          vp.DRAW_LINE(a->pos, c->pos, 1);
          if (values && hnd6[HND_FIRST].object) vp.DRAW_DISTANCE(a->pos, hnd6[HND_FIRST].object->pos, nullptr);
        }
        break;
      }
      case MODE_ELLIPTIC:
        line(c, hnd6[HND_A].object, c);
        line(c, hnd6[HND_B].object, c);
        break;
      default:
        break;
    }
  }
  if (curve) {
    // The curve comes from the stored radii, not from the handles. It is built in the tool's own
    // coordinates and then carried into the world by cs.
    Container<BaseSegment<double>> segs;
    if (Mode() == MODE_ELLIPTIC)
      NurbsSegment<double>::EllipseCS(segs, RadiusA(), RadiusB());
    else
      NurbsSegment<double>::CircleCS(segs, RadiusA());
    for (int k = 0; k < segs.count; ++k)
      if (segs.items[k]) segs.items[k]->TransfCsToWorld(cs);
    vp.DRAW_CUR_SCR(segs, false, 6);
  }
  if (values && depthHnd.object && c) vp.DRAW_DISTANCE(c->pos, depthHnd.object->pos, nullptr);
}

namespace {

void FillCircMode(TagPath& p) {
  p.AddItem(CircTool::SKEY, CircTool::TAG_MODE, ec_TCirMode::SKEY, "Mode");
  p.finalName = "Mode";
  p.SetStringPath("CircTool", CircTool::SKEY, "Mode", ec_TCirMode::SKEY);
}
void FillCircRadius(TagPath& p, int i, const char* name) {
  p.AddItem(CircTool::SKEY, CircTool::TAG_SIZE, CircToolSize::SKEY, "Size");
  p.AddItem(CircToolSize::SKEY, i, DistCell::SKEY, name);
  p.finalName = name;
  p.SetStringPath("CircTool", CircTool::SKEY, "Size", CircToolSize::SKEY, name, DistCell::SKEY);
}
// PathOf takes a function that has the path as its sole argument, so the index and name are bound
// here.
void FillCircRadiusA(TagPath& p) { FillCircRadius(p, CircToolSize::TAG_RADIUS_A, "RadiusA"); }
void FillCircRadiusB(TagPath& p) { FillCircRadius(p, CircToolSize::TAG_RADIUS_B, "RadiusB"); }

bool CircPanelElliptic(NumPanel& p) { return PathInt(p, &FillCircMode, 0) == CircTool::MODE_ELLIPTIC; }

}  // namespace

void CircTool::AddCircPanel(NumPanel& panel, s_PanGenHelper& gen, bool depth) {
  const ConditionWrapper always;
  // The radii start their range at zero, whereas the depth further down may also be negative.
  const DblParamCell radius(0.0, 0.0, DBL_MAX);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  // The control works by index, so the four labels must follow the order of the mode values.
  panel.AddEnumControl(gen, PathOf(&FillCircMode), ENUM_CONTROL_INDEX,
                       PanStrItems(4, "Radius", "Diameter", "3 points", "Elliptic"), "", always);
  panel.AddDblControl(gen, PathOf(&FillCircRadiusA), UNIT_TYPE_DIST,
                      radius, "Radius A", always);
  panel.AddDblControl(gen, PathOf(&FillCircRadiusB), UNIT_TYPE_DIST,
                      radius, "Radius B", ConditionWrapper(new FnCondition(&CircPanelElliptic)));
  if (!depth) return;
  panel.AddEnumControl(gen, PathOf(&CsTool::FillDepthType), ENUM_CONTROL_INDEX,
                       PanStrItems(2, "2D", "3D"), "", always);
  panel.AddDblControl(gen, PathOf(&CsTool::FillDepth), UNIT_TYPE_DIST,
                      DblParamCell(0.0, -DBL_MAX, DBL_MAX), "Depth",
                      ConditionWrapper(new FnCondition(&CsTool::PanelDepth3D)));
}
