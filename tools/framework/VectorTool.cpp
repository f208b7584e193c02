/*
 * Keeps a vector in two forms at once, as handles the user drags and as tags for mode, length and
 * scale, and carries changes between them. Clicks advance the phase and create handles; a drag
 * moves the active handle, whose change method rewrites the tool frame and the length. In the
 * other direction Refresh reads the dirty tags and places the handles from the frame and the
 * values. The mode is refreshed before the numbers, because it throws away and remakes the handles
 * that the numbers then place.
 */
#include "tools/framework/VectorTool.h"

#include <cmath>
#include <cstring>

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/ContFnc.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Constr.h"
#include "view/CsHnd.h"

namespace {
const char* const kVecNames[] = {"Mode", "Dist", "Scale", "ScaleDist"};

void AddToList(Container<SSlave<Hnd> >& list, Hnd* h) { list.AddEmptyM(16) = h; }

// A pivot constraint of h on pivot, replacing the one h had.
void Constrain(Hnd& h, Hnd& pivot) {
  h.constr.ResetObj();
  h.constr.object = new PivConstr(pivot);
}
}  // namespace

VectorTool::VectorTool() { AllocTags(); }
VectorTool::~VectorTool() {}
Cell* VectorTool::Create() { return new VectorTool(); }
unsigned long long VectorTool::BaseCellSKeyStat() { return CsTool::SKEY; }
unsigned long long VectorTool::BaseCellSKey() const { return CsTool::SKEY; }
unsigned long long VectorTool::CellSKey() const { return SKEY; }
const char* VectorTool::CellName() const { return "VectorTool"; }

void VectorTool::AllocTags() {
  CsTool::AllocTags();
  // Each tag is added only when the count equals its index, so a repeated call adds nothing and
  // the indices of the enum stay true.
  if (tags.count == TAG_MODE) {
    ec_TVecMode* m = new ec_TVecMode();
    m->value = 1;
    AddTag("Mode", m);
  }
  if (tags.count == TAG_DIST) AddTag("Dist", new DistCell());
  if (tags.count == TAG_SCALE) {
    DblCell* s = new DblCell();
    s->Ini(1);
    AddTag("Scale", s);
  }
  if (tags.count == TAG_SCALE_DIST) AddTag("ScaleDist", new DistCell());
}

void VectorTool::DefaultTags() {
  for (int i = TAG_SCALE_DIST; i >= TAG_DIST; --i)
    if (DblCell* c = DblAt(i)) {
      c->Ini(i == TAG_SCALE ? 1 : 0);
      TagAt(i)->Dirty();
    }
  if (Tag* m = TagAt(TAG_MODE))
    if (int* v = m->IntDirt()) *v = 1;
  CsTool::DefaultTags();
}

int VectorTool::StatTagFind1106(const char* name, int& scratch) {
  // Names of the base class win. A null name leaves with the base result before strcmp could read
  // it. "ScaleDist" is entry 3 and gives 15 + 3 = 18.
  const int i = StatTagFind969(name, scratch);
  if (i >= 0 || !name) return i;
  for (int k = 0; k < 4; ++k)
    if (std::strcmp(kVecNames[k], name) == 0) return TAG_MODE + k;
  return -1;
}

DblCell* VectorTool::DblAt(int i) const {
  Tag* t = TagAt(i);
  Cell* c = t ? t->value.object : nullptr;
  // The kind is tested before the cast, so a tag holding another kind of cell gives null here and
  // 0 through Dist and Scale.
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<DblCell*>(c) : nullptr;
}

int VectorTool::Mode() const {
  Tag* t = TagAt(TAG_MODE);
  return t ? t->Int() : 0;
}
double VectorTool::Dist() const { return DblAt(TAG_DIST) ? DblAt(TAG_DIST)->value : 0; }
double VectorTool::Scale() const { return DblAt(TAG_SCALE) ? DblAt(TAG_SCALE)->value : 0; }

DblCell* VectorTool::DirtSynap(int i) {
  Tag* t = TagAt(i);
  if (!t) return nullptr;
  DirtyTagLinks(*t);
  return DblAt(i);
}
DblCell* VectorTool::DistDirtSynap() { return DirtSynap(TAG_DIST); }
DblCell* VectorTool::ScaleDirtSynap() { return DirtSynap(TAG_SCALE); }
DblCell* VectorTool::ScaleDistDirtSynap() { return DirtSynap(TAG_SCALE_DIST); }

// ---------------------------------------------------------------- handles

Hnd* VectorTool::MakeHnd(const Vec3<double>& p, int rank, int flags) {
  // The option is read at each creation, so existing handles keep their kind until ResetHnds drops
  // them. A plain handle takes no flags.
  const int mode = SnapOpt::OptInt(SnapOpt::TAG_MODE, 0);
  if (mode == 1 || mode == 2) return new CsHnd(p, rank, *this, flags);
  return new Hnd(p, rank);
}

// Fills only the empty slots, so it can run again at each click. Phase 1 gives the pivot; from
// phase 2 on, any mode but 0 adds the direction point, mode 3 also the scale point and mode 4 the
// centre. The active handle ends up as the direction point if it was made in this call, otherwise
// as the pivot.
void VectorTool::IniHnds(Vec3<double> p) {
  const int phase = Phase();
  if (phase > 0) {
    if (!pivotHnd.object) {
      pivotHnd.object = MakeHnd(p, 1, 0);
      AddToList(hnds, pivotHnd.object);
    }
    hnd = pivotHnd.object;
  }
  if (phase <= 1) return;
  const int mode = Mode();
  if (!dirHnd.object && mode != 0) {
    dirHnd.object = MakeHnd(p, 2, 0);
    AddToList(hnds, dirHnd.object);
    if (dirHnd.object->IsCsHnd()) {
      Constrain(*dirHnd.object, *pivotHnd.object);
      // In mode 1 ChangePivotHnd carries the arrow along, and the pivot gets no constraint. From
      // mode 2 on either end can move while the other stays, so the tie runs both ways.
      if (mode >= 2) Constrain(*pivotHnd.object, *dirHnd.object);
    }
    hnd = dirHnd.object;
  }
  if (!centHnd.object && mode == 4) {
    centHnd.object = MakeHnd(p, 3, CsHnd::PIVOT | CsHnd::GLYPH_CROSS);
    AddToList(hnds, centHnd.object);
  }
  if (!scaleHnd.object && mode == 3) {
    scaleHnd.object = MakeHnd(p, 3, CsHnd::GLYPH_J);
    AddToList(hnds, scaleHnd.object);
    for (Hnd* h : {pivotHnd.object, dirHnd.object})
      if (h && h->IsCsHnd()) static_cast<CsHnd*>(h)->type |= CsHnd::GRIP_ONLY;
  }
}

void VectorTool::ResetHnds() {
  pivotHnd.ResetObj();
  dirHnd.ResetObj();
  scaleHnd.ResetObj();
  centHnd.ResetObj();
  // Deleting the handles leaves empty references in the list, which are squeezed out here.
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
}

void VectorTool::PlaceAlong(Hnd& h, double length) {
  if (h.IsCsHnd()) {
    CSys<double> cs;
    if (CalcToolCSys(cs)) h.pos = cs.O + cs.I * length;
    return;
  }
  if (!pivotHnd.object || !dirHnd.object) return;
  const Vec3<double> p = pivotHnd.object->pos;
  // With the pivot at (1, 0, 0), the direction point at (5, 0, 0) and length 2 the handle lands on
  // (3, 0, 0). h may be the direction handle itself: its old position gives the direction before
  // it is overwritten.
  h.pos = p + UnitVec(dirHnd.object->pos - p) * length;
}

void VectorTool::RefreshPivotHnd() {
  CSys<double> cs;
  if (pivotHnd.object && CalcToolCSys(cs)) pivotHnd.object->pos = cs.O;
}

void VectorTool::RefreshDirHnd() {
  if (dirHnd.object) PlaceAlong(*dirHnd.object, Dist());
}

void VectorTool::RefreshCenterHnd() {
  Hnd* c = centHnd.object;
  // A plain handle takes its direction from the two ends, which give none when they coincide, so
  // at length 0 it stays put. A frame handle still has the tool's x-axis.
  if (c && (c->IsCsHnd() || Dist() > 0)) PlaceAlong(*c, Dist() / 2);
}

void VectorTool::RefreshScaleHnd() {
  Hnd* s = scaleHnd.object;
  if (s && (s->IsCsHnd() || Dist() > 0)) PlaceAlong(*s, Dist() * Scale());
}

// ---------------------------------------------------------------- the vector from its handles

double VectorTool::CalcScale() const {
  if (!pivotHnd.object || !dirHnd.object || !scaleHnd.object) return 0;
  const Vec3<double> p = pivotHnd.object->pos;
  const Vec3<double> d = dirHnd.object->pos - p;
  const double dd = d.Dot(d);
  // Pivot (0, 0, 0), direction point (4, 0, 0) and scale point (1, 3, 0) give 4 / 16 = 0.25; the
  // sideways part drops out. A point behind the pivot gives a negative factor.
  return dd == 0 ? 0 : (scaleHnd.object->pos - p).Dot(d) / dd;
}

void VectorTool::ChangeActiveHnd() {
  const Hnd* h = hnd.Obj();
  if (!h) return;
  if (h == pivotHnd.object) {
    ChangePivotHnd(h->pos);
  } else if (h == dirHnd.object) {
    ChangeDirHnd(h->pos);
  } else if (h == centHnd.object) {
    ChangeCentHnd(h->pos);
  } else if (h == scaleHnd.object) {
    const double s = CalcScale();
    // Factor and distance are written together so that they agree: 0.25 on a length of 8 makes
    // ScaleDist 2.
    if (DblCell* c = ScaleDirtSynap()) c->value = s;
    if (DblCell* c = ScaleDistDirtSynap()) c->value = s * Dist();
  }
}

namespace {
void SetPos(Hnd& h, const Vec3<double>& p) { h.pos = h.downPos = p; }
}  // namespace

// In mode 1 the direction point follows the pivot at the unchanged Dist. In modes 2 to 4 it stays
// where it is, so the frame and the length are taken anew from the two ends before the scale point
// or centre is placed.
void VectorTool::ChangePivotHnd(const Vec3<double>& p) {
  Hnd* piv = pivotHnd.object;
  if (!piv) return;
  SetPos(*piv, p);
  const int mode = Mode();
  if (dirHnd.object && mode > 1)
    ToolCSysOriginIPntModif(piv->pos, dirHnd.object->pos);
  else
    ToolCSysOriginModif(piv->pos);
  if (mode == 1) {
    RefreshDirHnd();
    return;
  }
  if (mode < 2 || mode > 4) return;
  if (dirHnd.object)
    if (DblCell* c = DistDirtSynap()) c->value = (piv->pos - dirHnd.object->pos).Length();
  if (mode == 3) RefreshScaleHnd();
  if (mode == 4) RefreshCenterHnd();
}

void VectorTool::ChangeDirHnd(const Vec3<double>& p) {
  Hnd* dir = dirHnd.object;
  Hnd* piv = pivotHnd.object;
  if (!dir || !piv) return;
  SetPos(*dir, p);
  // The frame has to be turned before the refreshes below, which place frame handles along its
  // x-axis.
  ToolCSysOriginIPntModif(piv->pos, dir->pos);
  // The length first, so that the centre or scale point follow the new vector.
  if (DblCell* c = DistDirtSynap()) c->value = (piv->pos - dir->pos).Length();
  if (Mode() == 3) RefreshScaleHnd();
  if (Mode() == 4) RefreshCenterHnd();
}

void VectorTool::ChangeCentHnd(const Vec3<double>& p) {
  Hnd* piv = pivotHnd.object;
  if (!centHnd.object || !piv || !dirHnd.object) return;
  const Vec3<double> offset = dirHnd.object->pos - piv->pos;
  // Half the old offset is taken off the dragged centre: with an offset of (4, 0, 0) and the
  // centre at (5, 1, 0) the pivot goes to (3, 1, 0).
  SetPos(*piv, p - offset * 0.5);
  ToolCSysOriginModif(piv->pos);
  RefreshDirHnd();
  RefreshCenterHnd();
}

bool VectorTool::ChangeMode(int mode) {
  if (mode == Mode()) return false;
  Tag* t = TagAt(TAG_MODE);
  // The double modulo brings any number into 0 to 4: 5 becomes 0 and -1 becomes 4.
  if (int* v = t ? t->IntDirt() : nullptr) *v = ((mode % 5) + 5) % 5;
  // The phase must be 2 before RefreshMode, since IniHnds stops after the pivot at phase 1.
  SetPhase(2);
  RefreshMode();
  return true;
}

void VectorTool::PresetMode(int mode) {
  Tag* t = TagAt(TAG_MODE);
  ec_TVecMode m;
  m.value = mode;
  if (t && t->value.object) t->value.object->Copy(m);
}

void VectorTool::ChangeDist(double d) {
  Tag* t = TagAt(TAG_DIST);
  DblCell* c = DblAt(TAG_DIST);
  if (!t || !c) return;
  // No handle moves here; the dirty tag lets the next RefreshDist place them.
  t->Dirty();
  c->value = d;
}

void VectorTool::FlipOrientation() {
  if (!pivotHnd.object || !dirHnd.object) return;
  // Both positions are copied first because the next call overwrites the pivot. In modes 2 to 4
  // the ends coincide and the length is 0 until ChangeDirHnd sets them apart again, so the two
  // calls belong together.
  const Vec3<double> p = pivotHnd.object->pos, d = dirHnd.object->pos;
  ChangePivotHnd(d);
  ChangeDirHnd(p);
}

const Vec3<double>& VectorTool::CalcOffsetVec() const {
  // One buffer serves every VectorTool, so a result lasts until the next call on any of them.
  static Vec3<double> buf;
  buf = pivotHnd.object && dirHnd.object ? dirHnd.object->pos - pivotHnd.object->pos : Vec3<double>();
  return buf;
}

const Vec3<double>* VectorTool::CalcOffsetVecMP() const {
  static Vec3<double> buf;
  if (!pivotHnd.object || !dirHnd.object || !(Dist() > 0)) return nullptr;
  buf = dirHnd.object->pos - pivotHnd.object->pos;
  return &buf;
}

double* VectorTool::CalcOffsetPanelMP() const {
  static double buf[3];
  const Vec3<double>* v = CalcOffsetVecMP();
  if (!v) return nullptr;
  buf[0] = v->x, buf[1] = v->y, buf[2] = v->z;
  return buf;
}

// ---------------------------------------------------------------- refresh from the values

void VectorTool::RefreshMode() {
  Tag* t = TagAt(TAG_MODE);
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  // IniHnds leaves filled slots alone, so without this the handles of the old mode would remain.
  ResetHnds();
  CSys<double> cs;
  IniHnds(CalcToolCSys(cs) ? cs.O : Vec3<double>(0, 0, 0));
}

void VectorTool::RefreshDist() {
  Tag* t = TagAt(TAG_DIST);
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  if (Mode() == 4) RefreshCenterHnd();
  if (Mode() == 3) RefreshScaleHnd();
  RefreshDirHnd();
}

void VectorTool::RefreshScale() {
  Tag* s = TagAt(TAG_SCALE);
  Tag* sd = TagAt(TAG_SCALE_DIST);
  DblCell* sc = DblAt(TAG_SCALE);
  DblCell* sdc = DblAt(TAG_SCALE_DIST);
  if (!s || !sd || !sc || !sdc) return;
  // Whichever of the pair changed rewrites the other: with Dist 8 a Scale of 0.5 gives ScaleDist
  // 4, and a ScaleDist of 2 gives Scale 0.25. Scale is handled first, so it wins when both are
  // dirty.
  if (s->IsDirty()) {
    s->Refresh();
    // Written as a negated test so that a NaN becomes 0 as well as a negative value.
    if (!(sc->value >= 0)) sc->value = 0;
    sdc->value = sc->value * Dist();
    sd->Refresh();
    RefreshScaleHnd();
  }
  if (sd->IsDirty()) {
    sd->Refresh();
    if (!(sdc->value >= 0)) sdc->value = 0;
    // Without a length the quotient says nothing: the factor stays as it was.
    if (Dist() != 0) sc->value = sdc->value / Dist();
    s->Refresh();
    RefreshScaleHnd();
  }
}

void VectorTool::Refresh() {
  if (dirty && IsPhased()) {
    RefreshMode();
    RefreshDist();
    RefreshScale();
    Tag* ray = TagAt(TAG_TOOL_RAY_CS);
    if (ray && ray->IsDirty() && centHnd.object) {
      RefreshPivotHnd();
      RefreshDirHnd();
      RefreshCenterHnd();
      RefreshScaleHnd();
    }
  }
  CsTool::Refresh();
}

// ---------------------------------------------------------------- clicks

void VectorTool::FirstMouseClick(BEvent& e, Scene& scene) {
  // A new construction starts from length 0 and factor 1, whatever the last one left.
  for (int i = TAG_DIST; i <= TAG_SCALE_DIST; ++i)
    if (DblCell* c = DblAt(i)) {
      TagAt(i)->Dirty();
      c->value = i == TAG_SCALE ? 1 : 0;
    }
  CsTool::FirstMouseClick(e, scene);
  // The phase is raised first because IniHnds makes nothing at phase 0.
  SetPhase(1);
  IniHnds(e.CalcSnapOut());
}

void VectorTool::NextMouseClick(BEvent& e, Scene& scene) {
  CsTool::NextMouseClick(e, scene);
  if (Phase() == 1) {
    SetPhase(2);
    IniHnds(e.CalcSnapOut());
  }
  // With no handle active the scale point takes over, so the moves that follow set the factor. The
  // click itself then counts as a move, and the vector follows at once.
  if (scaleHnd.object && !hnd.Obj()) hnd = scaleHnd.object;
  MouseMove(e, scene);
}

int VectorTool::MouseMove(BEvent& e, Scene& scene) {
  if (CsTool::MouseMove(e, scene) == 0) ChangeActiveHnd();
  return 9;
}

void VectorTool::Reset() {
  ResetHnds();
  CsTool::Reset();
}

// ---------------------------------------------------------------- overlays

void VectorTool::DrawHelpers(Viewport& v, bool distances) {
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  const Hnd* piv = pivotHnd.object;
  const Hnd* dir = dirHnd.object;
  const Hnd* sc = scaleHnd.object;
  const int mode = Mode();
  if (dir && piv) {
    if (mode == 1)
      v.DRAW_ARROW_SCR(BRay<double>(piv->pos, dir->pos - piv->pos), cs.K, 10, 12, 1);
    else if (mode >= 2 && mode <= 4)
      v.DRAW_LINE(piv->pos, dir->pos, 0);
  }
  Vec3<double> foot;
  if (sc) {
    // The foot on the vector's line: the tool's x-axis for a frame handle, the offset otherwise.
    Vec3<double> o = cs.O, d = cs.I;
    if (!sc->IsCsHnd() && piv && dir) o = piv->pos, d = dir->pos - piv->pos;
    const double dd = d.Dot(d);
    // d need not have unit length, since dividing by dd evens it out. Without any length the foot
    // falls on o.
    foot = dd == 0 ? o : o + d * ((sc->pos - o).Dot(d) / dd);
    v.DRAW_LINE(sc->pos, foot, 6);
  }
  if (!distances) return;
  // Measured from the foot and not from the handle, to match the projection in CalcScale.
  if (sc && piv) v.DRAW_DISTANCE(foot, piv->pos, nullptr);
  if (dir && piv) v.DRAW_DISTANCE(piv->pos, dir->pos, nullptr);
  if (depthHnd.object && piv) v.DRAW_DISTANCE(piv->pos, depthHnd.object->pos, nullptr);
}
