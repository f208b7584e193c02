/*
 * Keeps one rectangle in two forms, handle positions and a size record with signs, and converts
 * between them. A drag goes from MouseMove to ChangeActiveHnd, which reads the moved handle,
 * writes sizes and signs, shifts the tool origin to the centre and re-places the other handles. A
 * typed size goes the other way: Refresh runs RefreshX and RefreshY, which place the handles from
 * the record. RefreshMode has to build the handles first, since both paths return early without
 * them. The outputs rely on both forms agreeing: CalcRectangle checks the sizes but takes corner
 * positions from the handles.
 */
#include "tools/construction/RectTool.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cells/ExTag.h"
#include "cells/LegacyTag.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/WrapIndex.h"
#include "mesh/UVMap.h"
#include "options/Options.h"
#include "tools/construction/RectCorn.h"
#include "tools/construction/RectToolSize.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Constr.h"
#include "tools/library/OldLibFile.h"
#include "view/Buttons.h"
#include "view/CsHnd.h"
#include "view/Ucs.h"
#include "view/UcsBut.h"
#include "view/Viewport.h"

namespace {

using V3 = Vec3<double>;

// Indexed by mode value: IniModeSize gives button m the name at m, so the order has to match
// MODE_CENT, MODE_CORN, MODE_ROT.
const char* const kModeNames[3] = {"Cent", "Corn", "Rot"};

// The row index is the entry number that AllocLegacyTag switches on, so rows and branches must
// keep the same order. "Size" occurs twice on purpose: the rows differ in record key and version.
const s_LegacyTagDesc kRectLegacy[] = {
    {"But2d", IntCell::SKEY, CsTool::BUT2D_VERSION},
    {"Size", PopupRectToolSize::SKEY, RectTool::POPUP_SIZE_VERSION},
    {"Size", RectToolSize::SKEY, RectTool::PLAIN_SIZE_VERSION},
    {"SizeZ", DistCell::SKEY, RectTool::SIZE_Z_VERSION},
};
// Must equal the number of rows above, as the find macro gets the table only with this count.
constexpr int kRectLegacyCount = 4;

}  // namespace

namespace {

V3 Mid(const Hnd* a, const Hnd* b) { return (a->pos + b->pos) * 0.5; }

// Compares axis by axis, so the tolerance is a box and not a distance: points 9e-6 apart on all
// three axes still coincide.
bool Coincide(const V3& a, const V3& b) {
  return std::fabs(a.x - b.x) <= RectTool::COINCIDE_TOL && std::fabs(a.y - b.y) <= RectTool::COINCIDE_TOL &&
         std::fabs(a.z - b.z) <= RectTool::COINCIDE_TOL;
}

// +1 when the angle between v and axis is below a right angle, else -1.
double SideOf(const V3& v, const V3& axis) { return v.Dot(axis) > 0 ? 1.0 : -1.0; }

// Both int limits are exact in a double, so the test has no rounding at the ends; a NaN fails both
// comparisons and gives false.
bool InInt32(double v) { return v >= double(INT32_MIN) && v <= double(INT32_MAX); }

}  // namespace

// The spare record comes first so that the size readers have something to fall back on while
// "Size" is unlinked. AllocTags is virtual, but within this constructor the call resolves to the
// version of RectTool.
RectTool::RectTool() {
  spareSize.object = new RectToolSize();
  AllocTags();
}

RectTool::~RectTool() {}
KELBO_CELL_KEYS_DEF(RectTool, CsTool)

// ---------------------------------------------------------------- tags

void RectTool::AllocTags() {
  // Can be called again on a partly filled tag list. Each tag is added only when the count equals
  // its own index, so a tag can never land at a position other than its TAG_ constant.
  if (tags.count >= TAG_COUNT_RECT) return;
  if (tags.count < TAG_COUNT) CsTool::AllocTags();
  if (tags.count == TAG_MODE) {
    ec_TRectMode* m = new ec_TRectMode();
    m->value = MODE_CORN;
    AddTag("Mode", m);
  }
  if (tags.count == TAG_CORN) AddTag("Corn", new RectCorn());
  if (tags.count == TAG_SIZE) AddExTag(*this, "Size");
}

void RectTool::DefaultTags() {
  if (RectCorn* c = Corn()) c->DefaultTags();
  if (Tag* m = TagAt(TAG_MODE))
    if (int* v = m->IntDirt()) *v = MODE_CORN;
  CsTool::DefaultTags();
}

// The own names are tried before the base names. The result is TAG_MODE plus the position in kOwn,
// so the array order must follow the enum: "Corn" is at 1 and gives 15 + 1 = 16.
int RectTool::StatTagFind(const char* name) {
  if (!name) return -1;
  static const char* const kOwn[3] = {"Mode", "Corn", "Size"};
  for (int i = 0; i < 3; ++i)
    if (std::strcmp(name, kOwn[i]) == 0) return TAG_MODE + i;
  int scratch = 0;
  return CsTool::StatTagFind969(name, scratch);
}

// Builds the holder for one row of kRectLegacy. Entry 0 belongs to the base class; for the others
// the holder is emptied first, so an unknown entry leaves it empty.
void RectTool::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    CsTool::AllocLegacyTag(entry, holder);
    return;
  }
  holder.ResetObj();
  // The size of a current tool lives in the linked record: the old ones are only consumed.
  if (entry == 1)
    holder.object = new LegacyTag(*this, POPUP_SIZE_VERSION, new PopupRectToolSize(), DynamicString<char>("Size"), 0,
                                  TagPath());
  if (entry == 2)
    holder.object = new LegacyTag(*this, PLAIN_SIZE_VERSION, new RectToolSize(), DynamicString<char>("Size"), 0,
                                  TagPath());
  if (entry == 3) {
    // The old value is not dropped like the two size records: the path names the base tool's
    // "Depth" tag as its destination.
    TagPath toDepth;
    toDepth.byName = 1;
    toDepth.AddItem(CsTool::SKEY, -1, 0, "Depth");
    holder.object = new LegacyTag(*this, SIZE_Z_VERSION, new DistCell(), DynamicString<char>("SizeZ"),
                                  SIZE_Z_TARGET_VERSION, toDepth);
  }
}

KELBO_CS_TOOL_LEGACY_FIND_DEF(RectTool, kRectLegacy, kRectLegacyCount)

int RectTool::OrientHV() const {
  // An absent tag and a tag without an integer value both read as -1, the same as unset, so
  // callers need only one test.
  Tag* t = TagAt(TAG_ORIENT_HV);
  return t && t->IntMP() ? t->Int() : -1;
}

int RectTool::Mode() const {
  Tag* t = TagAt(TAG_MODE);
  return t ? t->Int() : MODE_CORN;
}

// The cast is allowed only after the exact key matches; a missing tag, an empty tag or another
// cell type gives null.
RectCorn* RectTool::Corn() const {
  Tag* t = TagAt(TAG_CORN);
  Cell* c = t ? t->value.object : nullptr;
  return c && c->CellSKey() == RectCorn::SKEY ? static_cast<RectCorn*>(c) : nullptr;
}

// Follows the external link to its target tag and then to the cell in it. Unlike Corn, it also
// accepts kinds derived from the size record, through IsKindOfKey.
RectToolSize* RectTool::SizeRec() const {
  Tag* t = CsTool::ExTagTarget(*this, TAG_SIZE);
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), RectToolSize::SKEY) ? static_cast<RectToolSize*>(c) : nullptr;
}

namespace {
// Lets the four readers below work without a null check. The reference is valid only as long as
// the linked record or the spare lives, so it should not be kept across a relink.
const RectToolSize& SizeOf(const RectTool& t, const SObject<RectToolSize>& spare) {
  const RectToolSize* s = t.SizeRec();
  return s ? *s : *spare.object;
}
}  // namespace

double RectTool::X() const { return SizeOf(*this, spareSize).Val(RectToolSize::TAG_X); }
double RectTool::Y() const { return SizeOf(*this, spareSize).Val(RectToolSize::TAG_Y); }
double RectTool::SignX() const { return SizeOf(*this, spareSize).Val(RectToolSize::TAG_SIGN_X); }
double RectTool::SignY() const { return SizeOf(*this, spareSize).Val(RectToolSize::TAG_SIGN_Y); }


// ---------------------------------------------------------------- set-up

void RectTool::IniModeSize(Tag& option, bool withButtons) {
  Tag* mode = TagAt(TAG_MODE);
  if (!mode) return;
  // The connection is made even without buttons; only the choice buttons depend on the flag.
  mode->ConnectOptRecur(option);
  if (!withButtons) return;
  // Reuses the first button group when there is one, so the mode buttons join it instead of
  // opening a second group.
  ButGroup& g = buttons.groups.count > 0 && buttons.groups.items[0] ? *buttons.groups.items[0]
                                                                      : buttons.AddGrpM(0, 2, 2, Vec2<int>(0, 0));
  for (int m = 0; m < 3; ++m) g.AddBut(new ChoiceBut(kModeNames[m], *mode, m, Vec2<int>(m + 1, 1)), 4);
}

void RectTool::SetSize(Tag& tag) {
  if (ExTag* x = CsTool::ExTagAt(*this, TAG_SIZE)) x->Relink(tag);
}

// The notice goes to the cells connected to the linked tag before the caller writes, so a write
// made through the returned record must follow at once. With no target tag or no size record the
// spare is returned and nobody is notified.
RectToolSize& RectTool::SizeDirtSynap() {
  Tag* t = CsTool::ExTagTarget(*this, TAG_SIZE);
  RectToolSize* rec = SizeRec();
  if (!t || !rec) return *spareSize.object;
  t->connections.ObjDefer()->DirtyConnectedCells();
  return *rec;
}

void RectTool::SetSizeDirt(int i, double v) { SizeDirtSynap().SetValDirt(i, v); }

// The comparison uses m before wrapping, so 3 on a tool in mode 0 still marks the tag dirty
// although the stored value stays 0. Refresh runs in either case.
void RectTool::ChangeMode(int m) {
  Tag* t = TagAt(TAG_MODE);
  int* v = t ? t->IntM() : nullptr;
  if (v && *v != m) {
    t->Dirty();
    // -1 is Rot, 3 Cent, -4 Rot again.
    *v = WrapIndex(m, 3);
  }
  Refresh();
}

// ---------------------------------------------------------------- step rounding

bool RectTool::StepRound(double& v, double s) {
  // The test is written as !(s > 0) so that a NaN step is refused too. v / s is checked separately
  // because two finite numbers can still overflow when s is tiny.
  if (!(s > 0) || !std::isfinite(s) || !std::isfinite(v) || !std::isfinite(v / s)) return false;
  const double h = s / 2;
  // Half a step is added away from zero before cutting. With s = 5, 7.5 gives floor(10 / 5) = 2
  // and so 10, -7.5 gives ceil(-10 / 5) = -2 and so -10, and 12 gives floor(14.5 / 5) = 2 and so
  // 10.
  const double q = v > 0 ? std::floor((v + h) / s) : std::ceil((v - h) / s);
  // Never convert a quotient an int cannot hold.
  if (!InInt32(q)) return false;
  const int n = int(q);
  // The division may round across a whole number, so the result is checked against v itself and
  // moved by one step when it is more than half a step off.
  double r = n * s;
  if (v - r > h)
    r += s;
  else if (v - r < -h)
    r -= s;
  v = r;
  return true;
}

bool RectTool::StepCount(int& n, double v, double s) {
  if (!(s > 0) || !std::isfinite(s) || !std::isfinite(v)) return false;
  // For example v = 13 and s = 5 give 2.6 + 0.5 = 3.1 and a count of 3, while v = 12 gives 2.9 and
  // a count of 2.
  const double q = v / s + 0.5;
  if (!std::isfinite(q) || !InInt32(q)) return false;
  n = int(q);
  return true;
}

// With "Step" off nothing is rounded and the answer is false; ChangeActiveHnd uses the answer to
// decide whether the dragged handle must be moved onto the rounded size.
bool RectTool::StepRoundTool(double& v) const { return IsStepOn() && StepRound(v, StepDist()); }

// ---------------------------------------------------------------- handles

SSlave<Hnd> RectTool::EdgeHndSL(int i) const {
  SSlave<Hnd> r;
  if (Hnd* h = i >= 0 && i < 4 ? EdgeHnd[i].object : nullptr) r = h;
  return r;
}

SSlave<Hnd> RectTool::LeftEdgHndSL() const { return EdgeHndSL(SignX() > 0 ? 3 : 1); }
SSlave<Hnd> RectTool::RightEdgHndSL() const { return EdgeHndSL(SignX() > 0 ? 1 : 3); }
SSlave<Hnd> RectTool::UpEdgHndSL() const { return EdgeHndSL(SignY() > 0 ? 2 : 0); }
SSlave<Hnd> RectTool::DownEdgHndSL() const { return EdgeHndSL(SignY() > 0 ? 0 : 2); }

// The handles are released first and the shared list is purged after, because DropDeadSlaves can
// only remove entries whose handle is already gone. The anchor is cleared too, as its corner no
// longer exists.
void RectTool::ResetRectHnd() {
  AnchorCorner = -1;
  for (int i = 0; i < 4; ++i) {
    CornerHnd[i].ResetObj();
    EdgeHnd[i].ResetObj();
  }
  CenterHnd.ResetObj();
  DropDeadSlaves(hnds);
}

// The slot owns the new handle and hnds only refers to it. An earlier handle in the slot is
// destroyed here, so pointers to it must not be kept.
void RectTool::AddHndOf(SObject<Hnd>& slot, int rank, int kind, const V3& at) {
  slot.ResetObj();
  slot.object = new CsHnd(at, rank, *this, kind);
  hnds.AddEmptyM(16) = slot.object;
}

void RectTool::RefreshMode() {
  SetPhase(1);
  ResetRectHnd();
  if (Tag* m = TagAt(TAG_MODE)) m->Refresh();
  CSys<double> cs;
  // Without a tool frame the method ends with all handles gone, so callers must be ready for empty
  // slots.
  if (!CalcToolCSys(cs)) return;
  const V3 o = cs.O;
  Tag* orient = TagAt(TAG_ORIENT_HV);
  // Rot needs only the two base corners; the far side is computed from the height, and slots 2 and
  // 3 stay empty. Each base corner pivots on the other one.
  if (Mode() == MODE_ROT) {
    AddHndOf(CornerHnd[0], 3, KIND_CORNER, o);
    AddHndOf(CornerHnd[1], INT_MAX, KIND_CORNER, o);
    AddHndOf(EdgeHnd[2], 1, KIND_EDGE_X, o);
    AddHndOf(EdgeHnd[3], 0, KIND_EDGE_Y, o);
    AddHndOf(EdgeHnd[1], 0, KIND_EDGE_Y, o);
    AddHndOf(EdgeHnd[0], 2, KIND_EDGE_X, o);
    AddHndOf(CenterHnd, 2, KIND_CENTER, o);
    CornerHnd[0].object->constr.object = new PivConstr(*CornerHnd[1].object);
    CornerHnd[1].object->constr.object = new PivConstr(*CornerHnd[0].object);
  } else {
    // All nine handles are made before the constraints below, which dereference the pivot handles.
    for (int i : {0, 1, 3, 2}) AddHndOf(CornerHnd[i], 0, KIND_CORNER, o);
    for (int i : {0, 2, 3, 1}) AddHndOf(EdgeHnd[i], 0, (i & 1) ? KIND_EDGE_Y : KIND_EDGE_X, o);
    AddHndOf(CenterHnd, 0, KIND_CENTER, o);
    const bool corn = Mode() == MODE_CORN;
    for (int i = 0; i < 4; ++i) {
      // In Corn the pivot is the diagonal corner, so corner 1 turns to corner 3; in Cent each
      // corner works against the centre.
      Hnd& pivot = corn ? *CornerHnd[(i + 2) % 4].object : *CenterHnd.object;
      CornerHnd[i].object->constr.object = new CornUcsConstr(pivot, orient, shapeLib);
    }
  }
  RefreshCornerHndsFromCenterXY(CenterHnd.object);
  RefreshEdgeHnds(CenterHnd.object);
}

void RectTool::RefreshCornerHndsFromCenterXY(const Hnd* keep) {
  CSys<double> cs;
  if (!CenterHnd.object || !CalcToolCSys(cs)) return;
  const V3 p = CenterHnd.object->pos;
  // The half extents carry the signs, which is how mirroring reaches the corners. With the centre
  // at 0, X = 4, Y = 2 and both signs positive, corner 0 is at (-2, -1) and corner 2 at (2, 1);
  // with SignX at -1 corner 0 moves to (2, -1).
  const V3 i = UnitVec(cs.I) * (SignX() * X() / 2), j = UnitVec(cs.J) * (SignY() * Y() / 2);
  const V3 at[4] = {p - i - j, p + i - j, p + i + j, p - i + j};
  for (int k = 0; k < 4; ++k)
    if (Hnd* h = CornerHnd[k].object)
      if (h != keep) h->pos = at[k];
}

// Edges are derived from the corner positions, so the corners must be up to date before this call.
// Rot has only the base corners and adds the signed height: half of it for the two sides, all of
// it for the far edge.
void RectTool::RefreshEdgeHnds(const Hnd* keep) {
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  Hnd* c0 = CornerHnd[0].object;
  Hnd* c1 = CornerHnd[1].object;
  Hnd* c2 = CornerHnd[2].object;
  Hnd* c3 = CornerHnd[3].object;
  if (!c0 || !c1) return;
  V3 at[4];
  if (Mode() == MODE_ROT) {
    const V3 j = UnitVec(cs.J) * (SignY() * Y() / 2);
    at[0] = Mid(c0, c1);
    at[1] = c1->pos + j;
    at[2] = at[0] + j * 2.0;
    at[3] = c0->pos + j;
  } else {
    if (!c2 || !c3) return;
    at[0] = Mid(c0, c1);
    at[1] = Mid(c1, c2);
    at[2] = Mid(c2, c3);
    at[3] = Mid(c3, c0);
  }
  for (int k = 0; k < 4; ++k)
    if (Hnd* h = EdgeHnd[k].object)
      if (h != keep) h->pos = at[k];
}

// Moves the centre, not the corner: the centre goes half of each new size away from the anchor, on
// the side where it already lies. With the anchor at (0, 0), the centre at (2, 1) and X typed from
// 4 to 6 while Y is 2, the centre moves to (3, 1). Cent returns at once, so there the rectangle
// grows about its centre. The callers re-place the handles afterwards.
void RectTool::KeepAnchor(const CSys<double>& cs) {
  const int m = Mode();
  const int a = AnchorCorner;
  if ((m != MODE_CORN && m != MODE_ROT) || a < 0 || a > 3 || !CornerHnd[a].object || !CenterHnd.object) return;
  const V3 corner = CornerHnd[a].object->pos;
  const V3 d = CenterHnd.object->pos - corner;
  const V3 p = corner + UnitVec(cs.I) * (SideOf(d, cs.I) * X() / 2) + UnitVec(cs.J) * (SideOf(d, cs.J) * Y() / 2);
  CenterHnd.object->pos = p;
  ToolCSysOriginModif(p);
}

// Acts only on a dirty X. The order matters: KeepAnchor reads the old corner position, so it must
// run before the corners are placed, and the edges come last because they are midpoints of the
// corners.
void RectTool::RefreshX() {
  RectToolSize& s = SizeRec() ? *SizeRec() : *spareSize.object;
  Tag* t = s.TagAt(RectToolSize::TAG_X);
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  CSys<double> cs;
  if (!CenterHnd.object || !CalcToolCSys(cs)) return;
  KeepAnchor(cs);
  RefreshCornerHndsFromCenterXY(CenterHnd.object);
  RefreshEdgeHnds(CenterHnd.object);
}

void RectTool::RefreshY() {
  RectToolSize& s = SizeRec() ? *SizeRec() : *spareSize.object;
  Tag* t = s.TagAt(RectToolSize::TAG_Y);
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  CSys<double> cs;
  // A Y of exactly 0 is a height not typed yet: the handles stay.
  if (Y() == 0 || !CenterHnd.object || !CalcToolCSys(cs)) return;
  KeepAnchor(cs);
  RefreshCornerHndsFromCenterXY(CenterHnd.object);
  RefreshEdgeHnds(CenterHnd.object);
}

// ---------------------------------------------------------------- the mouse

void RectTool::FirstMouseClick(BEvent& e, Scene& scene) {
  Tag* fix = TagAt(TAG_FIX);
  bool fixed = fix && fix->Int() != 0;
  // A fixed size is usable only when both sizes exceed MIN_SIZE; the negated form also catches
  // NaN. Otherwise the click falls back to dragging out a new size.
  if (fixed && !(X() > MIN_SIZE && Y() > MIN_SIZE)) {
    FixDefault();
    fixed = false;
  }
  if (!fixed) {
    // The sizes are cleared before RefreshMode places the handles from them, so a new rectangle
    // starts as a single point.
    SetSizeDirt(RectToolSize::TAG_X, 0);
    SetSizeDirt(RectToolSize::TAG_Y, 0);
  }
  CsTool::FirstMouseClick(e, scene);
  if (Tag* m = TagAt(TAG_MODE)) m->Dirty();
  RefreshMode();
  // A fixed rectangle is moved by its centre. Otherwise corner 1 is dragged, against corner 3 in
  // Corn, the centre in Cent and corner 0 in Rot.
  Hnd* active = fixed ? CenterHnd.object : CornerHnd[1].object;
  hnd = active;
}

void RectTool::NextMouseClick(BEvent& e, Scene& scene) {
  CsTool::NextMouseClick(e, scene);
  // Rot takes its rectangle in stages: while the base has no length corner 1 stays active, and
  // once it has one but the height is still zero, the far edge takes over to set the height.
  if (Mode() == MODE_ROT) {
    Hnd* c0 = CornerHnd[0].object;
    Hnd* c1 = CornerHnd[1].object;
    if (c0 && c1 && Coincide(c0->pos, c1->pos))
      hnd = c1;
    else if (std::fabs(Y()) < COINCIDE_TOL && EdgeHnd[2].object)
      hnd = EdgeHnd[2].object;
  }
  MouseMove(e, scene);
}

int RectTool::MouseMove(BEvent& e, Scene& scene) {
  // The rectangle is recomputed only when the base drag answers 0; any other answer leaves sizes
  // and handles as the base left them.
  if (CsTool::MouseMove(e, scene) == 0) ChangeActiveHnd();
  return 9;
}

namespace {
// Which of the tool's handles h is: corners 0 to 3, edges 4 to 7, centre 8; -1 none.
int WhichHnd(const RectTool& t, const Hnd* h) {
  if (!h) return -1;
  for (int i = 0; i < 4; ++i) {
    if (t.CornerHnd[i].object == h) return i;
    if (t.EdgeHnd[i].object == h) return 4 + i;
  }
  return t.CenterHnd.object == h ? 8 : -1;
}
}  // namespace

// Turns the position of the active handle into sizes, signs, anchor and centre. Does nothing
// without a tool frame, a centre or an active handle of this rectangle, so a drag of the depth
// handle passes through.
void RectTool::ChangeActiveHnd() {
  Hnd* a = hnd.Obj();
  CSys<double> cs;
  if (!a || !CalcToolCSys(cs)) return;
  const int which = WhichHnd(*this, a);
  if (which < 0) return;
  Hnd* const c[4] = {CornerHnd[0].object, CornerHnd[1].object, CornerHnd[2].object, CornerHnd[3].object};
  Hnd* const e[4] = {EdgeHnd[0].object, EdgeHnd[1].object, EdgeHnd[2].object, EdgeHnd[3].object};
  Hnd* const centre = CenterHnd.object;
  if (!centre) return;
  const V3 A = a->pos;
  const int orient = OrientHV();

  if (Mode() == MODE_ROT) {
    if (!c[0] || !c[1] || !e[0] || !e[1] || !e[2] || !e[3]) return;
    double x = X(), y = Y();
    V3 J = cs.J;
    const double jj = J.Dot(J);
    if (which == 0 || which == 1) {
      AnchorCorner = which == 0 ? 1 : 0;
      x = (c[0]->pos - c[1]->pos).Length();
      SetSizeDirt(RectToolSize::TAG_X, x);
      ToolCSysINormModif(SignX() > 0 ? UnitVec(c[1]->pos - c[0]->pos) : UnitVec(c[0]->pos - c[1]->pos));
    } else if (which == 4 + 2 || which == 4 + 0) {
      const bool top = which == 6;
      // The height is the signed distance along J from the base to the far edge, so a handle
      // dragged across the other side gives a negative y, which is turned into a sign further
      // down.
      y = jj == 0 ? 0 : SignY() * ((top ? A - c[0]->pos : e[2]->pos - A).Dot(J)) / jj;
      if (orient == 1) StepRoundTool(y);
      SetSizeDirt(RectToolSize::TAG_Y, y);
      if (!top) e[0]->pos = e[2]->pos - J * (SignY() * y);
      const V3 ui = UnitVec(cs.I);
      // Both base corners are brought onto the line through edge 0 along I, so a moved bottom edge
      // takes its corners with it.
      for (int k = 0; k < 2; ++k) ProjPntToLineNorm(c[k]->pos, V3(c[k]->pos), V3(e[0]->pos), ui);
    } else if (which == 4 + 3 || which == 4 + 1) {
      // Edge 3 moves corner 0 along the base from corner 1; edge 1 moves corner 1 from corner 0.
      const bool left = which == 7;
      const int moved = left ? 0 : 1, fixedCorner = left ? 1 : 0;
      AnchorCorner = fixedCorner;
      const V3 ui = UnitVec(cs.I);
      const double t = ProjPntToLineNorm(c[moved]->pos, A, V3(c[fixedCorner]->pos), ui);
      x = left ? -SignX() * t : SignX() * t;
      // A rounded length no longer matches the mouse, so the edge handle is put at the rounded
      // distance from the opposite edge; the projection after it then brings the corner into line.
      if (orient == 0 && StepRoundTool(x)) {
        if (left)
          e[3]->pos = e[1]->pos - ui * (SignX() * x);
        else
          e[1]->pos = e[3]->pos + ui * (SignX() * x);
      }
      SetSizeDirt(RectToolSize::TAG_X, x);
      ProjPntToLineNorm(c[moved]->pos, V3(e[left ? 3 : 1]->pos), V3(e[0]->pos), ui);
    }
    // The frame is read again because the base direction may just have changed. Negative sizes
    // then flip the sign and are stored as positive: y = -2 with SignY 1 becomes Y = 2 with SignY
    // -1.
    if (!CalcToolCSys(cs)) return;
    x = X();
    y = Y();
    if (x < 0) {
      SetSizeDirt(RectToolSize::TAG_SIGN_X, -SignX());
      SetSizeDirt(RectToolSize::TAG_X, std::fabs(x));
    }
    if (y < 0) {
      SetSizeDirt(RectToolSize::TAG_SIGN_Y, -SignY());
      SetSizeDirt(RectToolSize::TAG_Y, std::fabs(y));
    }
    if (a != centre) centre->pos = Mid(c[0], c[1]) + UnitVec(cs.J) * (SignY() * Y() / 2);
    ToolCSysOriginModif(centre->pos);
    RefreshEdgeHnds(centre);
    return;
  }

  // Modes Cent and Corn; every corner and edge exists.
  for (int k = 0; k < 4; ++k)
    if (!c[k] || !e[k]) return;
  const V3 I = cs.I, J = cs.J, ui = UnitVec(I), uj = UnitVec(J);
  // 1. The signs from the moved handle against the opposite side.
  if (which == 1 || which == 2 || which == 5) SetSizeDirt(RectToolSize::TAG_SIGN_X, (A - e[3]->pos).Dot(I) > 0 ? 1 : -1);
  if (which == 3 || which == 0 || which == 7) SetSizeDirt(RectToolSize::TAG_SIGN_X, (A - e[1]->pos).Dot(I) < 0 ? 1 : -1);
  if (which == 0 || which == 1 || which == 4) SetSizeDirt(RectToolSize::TAG_SIGN_Y, (A - e[2]->pos).Dot(J) < 0 ? 1 : -1);
  if (which == 3 || which == 2 || which == 6) SetSizeDirt(RectToolSize::TAG_SIGN_Y, (A - e[0]->pos).Dot(J) > 0 ? 1 : -1);
  const bool corn = Mode() == MODE_CORN;
  // 2. The corner kept when a size is typed.
  if (corn) {
    static const int kByCorner[4] = {2, 3, 0, 1};
    const int was = AnchorCorner;
    // A moved corner anchors its diagonal. The edge cases below pick one of the two corners on the
    // opposite side, and step 3 measures from that corner, so this step must come first.
    if (which < 4) AnchorCorner = kByCorner[which];
    if (which == 4) AnchorCorner = was == 1 ? 2 : 3;
    if (which == 5) AnchorCorner = was == 2 ? 3 : 0;
    if (which == 6) AnchorCorner = was == 2 ? 1 : 0;
    if (which == 7) AnchorCorner = was == 3 ? 2 : 1;
  }
  // 3. The sizes.
  if (which < 4) {
    const V3 p = corn ? c[(which + 2) % 4]->pos : centre->pos;
    const double f = corn ? 1 : 2;
    SetSizeDirt(RectToolSize::TAG_X, f * DistPntLineNorm(A, p, uj));
    SetSizeDirt(RectToolSize::TAG_Y, f * DistPntLineNorm(A, p, ui));
    if (corn) centre->pos = (A + p) * 0.5;
  } else if (which < 8) {
    const int k = which - 4;
    const bool alongY = k == 0 || k == 2;  // edges 0 and 2 set Y
    const int sizeTag = alongY ? RectToolSize::TAG_Y : RectToolSize::TAG_X;
    const V3 across = alongY ? ui : uj;  // the line the distance is taken from runs along this
    const V3 from = corn && AnchorCorner >= 0 ? c[AnchorCorner]->pos : centre->pos;
    double v = (corn ? 1 : 2) * DistPntLineNorm(A, from, across);
    // Only the dimension that OrientHV selects is rounded: 0 rounds X, 1 rounds Y.
    const bool rounded = orient == (alongY ? 1 : 0) && StepRoundTool(v);
    SetSizeDirt(sizeTag, v);
    const double half = (alongY ? SignY() : SignX()) * v / 2;
    const V3 dir = alongY ? uj : ui;
    const int opp = (k + 2) % 4;
    if (!corn) {
      if (rounded) e[k]->pos = centre->pos + dir * (k == 0 || k == 3 ? -half : half);
    } else {
      if (rounded) e[k]->pos = e[opp]->pos + dir * (k == 0 || k == 3 ? -2 * half : 2 * half);
      static const int kOppCorners[4][2] = {{2, 3}, {3, 0}, {0, 1}, {1, 2}};
      // The opposite edge is taken from its own two corners, which this drag has not moved, so the
      // fixed side stays put.
      e[opp]->pos = Mid(c[kOppCorners[k][0]], c[kOppCorners[k][1]]);
      V3 foot;
      // Drops the sideways part of the drag. With the left edge at (0, 0), the centre at (2, 0)
      // and edge 1 dragged to (6, 1), the foot is (6, 0) and the new centre (3, 0).
      ProjPntToLineNorm(foot, V3(e[k]->pos), V3(centre->pos), dir);
      centre->pos = (e[opp]->pos + foot) * 0.5;
    }
  }
  // 4. The frame follows the centre; everything but the moved handle is placed anew.
  ToolCSysOriginModif(centre->pos);
  // The moved handle is passed as the one to keep, so it stays where the drag put it. Corners go
  // before edges, which are computed from them.
  RefreshCornerHndsFromCenterXY(a);
  RefreshEdgeHnds(a);
}

// ---------------------------------------------------------------- refresh and reset

void RectTool::Refresh() {
  if (dirty && IsPhased()) {
    Tag* mode = TagAt(TAG_MODE);
    // Comes first because it rebuilds the handles that the size steps below move.
    if (mode && mode->IsDirty()) RefreshMode();
    Tag* orient = TagAt(TAG_ORIENT_HV);
    const int hv = orient ? orient->Int() : -1;
    if (orient && hv != -1) {
      if (!butHor.Obj()) butHor = AddBToolButton(2, 2, 0, 3, 0, "%-", *orient);
      if (!butVer.Obj()) butVer = AddBToolButton(2, 3, 0, 3, 1, "%|", *orient);
      butHor.Obj()->shown = true;
      butVer.Obj()->shown = true;
    }
    Tag* def = TagAt(TAG_DEF);
    // A one-time request: the flag is cleared here, and the library shape's size is written before
    // RefreshX and RefreshY so that they can place the handles for it. With OrientHV 1 the sizes
    // are swapped: a shape of 2 by 5 gives X = 5 and Y = 2.
    if (def && def->Int() != 0) {
      def->Refresh();
      if (int* v = def->IntM()) *v = 0;
      const OldLibFile* f = ShapeMP();
      if (const Shape* s = f ? f->ShapeC() : nullptr) {
        const double w = s->dimension.x, h = s->dimension.y;
        SetSizeDirt(RectToolSize::TAG_X, hv == 0 ? w : h);
        SetSizeDirt(RectToolSize::TAG_Y, hv == 0 ? h : w);
      }
    }
    RefreshX();
    RefreshY();
    Tag* buff = TagAt(TAG_TOOL_RAY_BUFF);
    if (buff && buff->IsDirty()) {
      CSys<double> cs;
      // Here the frame leads and the handles follow: the centre takes the frame's origin, then
      // corners and edges are placed around it.
      if (CenterHnd.object && CalcToolCSys(cs)) {
        CenterHnd.object->pos = cs.O;
        CenterHnd.object->downPos = cs.O;
      }
      buff->Refresh();
      RefreshCornerHndsFromCenterXY(CenterHnd.object);
      RefreshEdgeHnds(CenterHnd.object);
    }
  }
  CsTool::Refresh();
}

void RectTool::Reset() {
  ResetRectHnd();
  CsTool::Reset();
}

// ---------------------------------------------------------------- outputs

bool RectTool::CalcRectangle(VectorArray<V3, double>& pts) {
  CSys<double> cs;
  // The sizes are tested with negated >=, so NaN sizes are refused as well.
  if (!IsPhased() || !(X() >= MIN_SIZE) || !(Y() >= MIN_SIZE) || !CalcToolCSys(cs)) return false;
  Hnd* c0 = CornerHnd[0].object;
  Hnd* c1 = CornerHnd[1].object;
  if (!c0 || !c1) return false;
  V3 p2, p3;
  if (Mode() == MODE_ROT) {
    const V3 h = UnitVec(cs.J) * (SignY() * Y());
    p2 = c1->pos + h;
    p3 = c0->pos + h;
  } else {
    if (!CornerHnd[2].object || !CornerHnd[3].object) return false;
    p2 = CornerHnd[2].object->pos;
    p3 = CornerHnd[3].object->pos;
  }
  pts.Reset();
  pts.Add(c0->pos, 4);
  pts.Add(c1->pos, 4);
  pts.Add(p2, 4);
  pts.Add(p3, 4);
  return true;
}

bool RectTool::CalcTransfCS(CSys<double>& cs, bool noDepth) {
  VectorArray<V3, double> pts;
  CSys<double> t;
  if (!CalcRectangle(pts) || !CalcToolCSys(t)) return false;
  // Without a depth of its own the shape scales by the ratio of the diagonals. A shape of 3 by 4
  // by 2 in a rectangle of 6 by 8 gives 2 * 10 / 5 = 4. With no shape the factor stays 1.
  double d = 1;
  const OldLibFile* f = ShapeMP();
  if (const Shape* s = f ? f->ShapeC() : nullptr) {
    const V3& dim = s->dimension;
    const double root = std::sqrt(dim.x * dim.x + dim.y * dim.y);
    // A damaged shape of no width and height would give an infinite factor.
    if (dim.z != 0 && root > 1e-10) d = dim.z * std::sqrt(X() * X() + Y() * Y()) / root;
  }
  const bool vertical = OrientHV() != -1 && OrientHV() != 0;
  const V3* p = pts.items;
  cs = t;
  if (Mode() == MODE_ROT) {
    const V3 h = UnitVec(t.J) * (SignY() * Y());
    cs.O = vertical ? p[1] : p[0];
    cs.I = vertical ? h : p[1] - p[0];
    cs.J = vertical ? p[0] - p[1] : h;
  } else {
    cs.O = vertical ? p[1] : p[0];
    cs.I = vertical ? p[2] - p[1] : p[1] - p[0];
    cs.J = vertical ? p[0] - p[1] : p[3] - p[0];
  }
  double k = d;
  // A depth handle value other than 0 replaces the proportional depth, unless the caller asked for
  // none.
  if (!noDepth && depthHnd.object) {
    const double* v = depthHnd.object->val.ValP();
    if (v && *v != 0) k = *v;
  }
  cs.K = t.K * k;
  return true;
}

// Works from sizes and signs alone, without handles, with the rectangle's centre at the origin. X
// = 4 and Y = 2 with positive signs give O = (-2, -1, 0), I = (4, 0, 0) and J = (0, 2, 0). K is
// never null, as a zero depth falls back to length 1.
void RectTool::CalcTransfCSysXY(CSys<double>& cs) const {
  const double x = X(), y = Y(), sx = SignX(), sy = SignY();
  const double depth = TagNumber(TagAt(TAG_DEPTH));
  cs.O = V3(-sx * x / 2, -sy * y / 2, 0);
  cs.I = V3(sx * x, 0, 0);
  cs.J = V3(0, sy * y, 0);
  cs.K = DepthType() == 1 && depth != 0 ? V3(0, 0, -depth) : V3(0, 0, -1);
}

void RectTool::CalcUvCSys(PlanarUVCS<double>& uv, const st_UV_OPTIONS& opt, const CSys<double>* into) {
  CSys<double> f;
  CalcToolCSys(f);
  // When there is no valid rectangle this call leaves f alone, so the map falls back to the tool
  // frame read just before.
  CalcTransfCS(f, true);
  V3 o = f.O;
  const int m = Mode();
  // The map starts at the anchor corner, which keeps a texture in place while the size changes
  // from that corner.
  if ((m == MODE_CORN || m == MODE_ROT) && AnchorCorner >= 0 && AnchorCorner < 4 && CornerHnd[AnchorCorner].object)
    o = CornerHnd[AnchorCorner].object->pos;
  V3 u = UnitVec(f.I) * opt.SizeU, v = UnitVec(f.J) * opt.SizeV;
  if (into) {
    V3 lo, lu, lv;
    // The origin converts as a point and the axes as vectors; converting the axes as points would
    // add the frame's offset to them.
    into->CalcPntWorldToCs(lo, o);
    into->CalcVectorWorldToCs(lu, u);
    into->CalcVectorWorldToCs(lv, v);
    o = lo, u = lu, v = lv;
  }
  uv.origin = o;
  uv.uPnt = o + u;
  uv.vPnt = o + v;
}

void RectTool::DrawHelpers(Viewport& vp, bool outline, bool dimensions) {
  CSys<double> cs;
  if (!IsPhased() || !CalcToolCSys(cs)) return;
  const double pix = vp.PixSize();
  const V3 ui = UnitVec(cs.I), uj = UnitVec(cs.J);
  Hnd* const c[4] = {CornerHnd[0].object, CornerHnd[1].object, CornerHnd[2].object, CornerHnd[3].object};
  Hnd* const e[4] = {EdgeHnd[0].object, EdgeHnd[1].object, EdgeHnd[2].object, EdgeHnd[3].object};
  Hnd* const centre = CenterHnd.object;
  const int m = Mode();

  // 1. The anchor mark: an open corner pointing into the rectangle.
  if (AnchorCorner >= 0 && AnchorCorner < 4 && c[AnchorCorner] && centre) {
    const V3 p = c[AnchorCorner]->pos;
    double apix = pix;
    // Outside axis values 0 to 5 the pixel size is taken at the corner itself, and the general one
    // remains when that fails.
    if (vp.PAxis() < 0 || vp.PAxis() > 5) {
      double s = 0;
      if (vp.CalcObjPixScale(s, p) && s > 0) apix = s;
    }
    const V3 d = centre->pos - p;
    const double sx = SideOf(d, cs.I), sy = SideOf(d, cs.J);
    // The arms start 2 pixels outside the corner on both axes and are 12 long, so each ends 10
    // pixels past the corner along its own axis.
    const V3 root = p - ui * (2 * apix * sx) - uj * (2 * apix * sy);
    vp.DRAW_LINE(root, root + ui * (12 * apix * sx), 5);
    vp.DRAW_LINE(root, root + uj * (12 * apix * sy), 5);
  }
  // 2. The outline.
  VectorArray<V3, double> pts;
  if (outline && CalcRectangle(pts))
    for (int k = 0; k < 4; ++k) vp.DRAW_LINE(pts.items[k], pts.items[(k + 1) % 4], 6);
  // 3. The dimensions, unless the plane is seen edge-on; the depth in any view.
  if (dimensions) {
    const Ucs* u = WorkUcs();
    if (!(u && vp.IsUcsSide(u->cs))) {
      if (m == MODE_ROT) {
        if (e[2] && c[0] && c[1]) {
          vp.DRAW_DISTANCE(c[0]->pos, c[1]->pos, &e[2]->pos);
          if (e[3]) vp.DRAW_DISTANCE(c[1]->pos, c[1]->pos + cs.J * (SignY() * Y()), &e[3]->pos);
        }
      } else {
        if (c[0] && c[1] && e[2]) vp.DRAW_DISTANCE(c[0]->pos, c[1]->pos, &e[2]->pos);
        if (c[1] && c[2] && e[3]) vp.DRAW_DISTANCE(c[1]->pos, c[2]->pos, &e[3]->pos);
      }
    }
    if (depthHnd.object && depthHnd.object->enabled && centre) vp.DRAW_DISTANCE(centre->pos, depthHnd.object->pos, nullptr);
  }
  // 4. The step direction, and 5. the step count.
  const int hv = OrientHV();
  if (hv == -1) return;
  const bool vertical = hv != 0;
  // The arrows sit on the pair of sides that the stepped dimension separates: bottom and top edges
  // for vertical, edges 3 and 1 for horizontal.
  Hnd* nearE = vertical ? e[0] : e[3];
  Hnd* farE = vertical ? e[2] : e[1];
  if (!nearE || !farE || !c[0]) return;
  V3 dir;
  if (vertical)
    dir = m == MODE_ROT ? UnitVec(farE->pos - nearE->pos) : (c[3] ? UnitVec(c[3]->pos - c[0]->pos) : V3());
  else
    dir = c[1] ? UnitVec(c[1]->pos - c[0]->pos) : V3();
  const Ucs* u = WorkUcs();
  const V3 normal = u ? u->cs.K : cs.K;
  // The arrows start 80 pixels beyond the two edges and point away from each other, so they keep
  // their screen distance at any zoom.
  const BRay<double> arrows[2] = {BRay<double>(farE->pos + dir * (80 * pix), dir * (20 * pix)),
                                  BRay<double>(nearE->pos - dir * (80 * pix), dir * (-20 * pix))};
  for (const BRay<double>& r : arrows) vp.DRAW_ARROW_SCR(r, normal, 10, 8, 2);
  int n = 0;
  // The count is shown only while stepping is on and it fits an int; X = 15 with a step of 5
  // prints "s 3" at both arrows.
  if (!IsStepOn() || !StepCount(n, vertical ? Y() : X(), StepDist())) return;
  char text[32];
  std::snprintf(text, sizeof text, "s %d", n);
  for (const BRay<double>& r : arrows) vp.DRAW_COMMENT_NORM(r.origin, UnitVec(r.dir), 1.0, 35, text, 2);
}
