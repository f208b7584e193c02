/*
 * Handles are pressed, dragged, labelled and searched for here, and the number a handle edits is
 * read from and written to a cell behind a tag. DownHnd has to run before a value drag, because
 * AdjustValue adds the mouse travel to the value stored at the press, then steps, limits and
 * writes it. The value type read from the type tag decides the step, the limits and the text that
 * DrawValue shows. Both searches gather the indices of live handles that qualify and leave the
 * choice among them to BestRank.
 */
#include "view/Hnd.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "geometry/pick/EventPick.h"
#include "options/GlobalOpt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Constr.h"
#include "tools/framework/ValType.h"
#include "view/Ucs.h"

namespace {

constexpr double kDeg = 0.017453292519943295;

// v rounded to a whole number of steps q; v itself when q cannot step it.
double RoundToStep(double v, double q) {
  // The negated test also turns away a NaN step. With v = 0.127 and q = 0.01, n is 13 and the
  // result 0.13.
  if (!std::isfinite(q) || !(q > 0)) return v;
  const double n = std::round(v / q);
  // Beyond the int range, or when the quotient is NaN, the value passes through unstepped.
  if (!(std::fabs(n) <= double(INT_MAX))) return v;
  return std::trunc(n) * q;
}

const SNAP_OPTIONS* SnapRecord() { return options.object ? &options.object->snapOptions : nullptr; }

}  // namespace

// ---------------------------------------------------------------- HVal

HVal::HVal(Tag& v) { value = &v; }

HVal::HVal(Tag& v, Tag& t) {
  value = &v;
  type = &t;
}

// The key check is what permits the cast. The pointer leads into the cell itself, so a write
// through it changes the option directly.
double* HVal::ValP() const {
  Tag* t = value.Obj();
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? &static_cast<DblCell*>(c)->value : nullptr;
}

namespace {
// Tag i of the value type in the type tag, or null.
const Tag* TypeTag(const SSlave<Tag>& type, int i) {
  const Tag* t = type.Obj();
  const Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), ValType::SKEY)) return nullptr;
  return static_cast<const ValType*>(c)->TagAt(i);
}
}  // namespace

// No type tag at all means a distance, but a type tag without a usable ValType gives -1, for which
// AdjustValue changes nothing and DrawValue draws nothing.
int HVal::Type() const {
  if (!type.Obj()) return ValType::TYPE_DIST;
  const Tag* t = TypeTag(type, ValType::TAG_TYPE);
  return t ? t->Int() : -1;
}

int HVal::Adjust() const {
  const Tag* t = TypeTag(type, ValType::TAG_ADJUST);
  return t ? t->Int() : -1;
}

int HVal::Range() const {
  const Tag* t = TypeTag(type, ValType::TAG_RANGE);
  return t ? t->Int() : 0;
}

void HVal::MouseDown() {
  if (const double* v = ValP()) downVal = *v;
}

void HVal::CalcMinMax(double& mn, double& mx) const {
  mn = -DBL_MAX;
  mx = DBL_MAX;
  switch (Range()) {
    case 1: mn = 0; break;
    case 2: mx = 0; break;
    case 3: mn = minVal, mx = maxVal; break;
    default: break;
  }
}

// Since the minimum is applied last, it wins when the limits cross: with range 3, minVal 5 and
// maxVal 2, a v of 3 becomes 2 and then 5.
double HVal::CalcLimitedVal(double v) const {
  if (Range() <= 0) return v;
  double mn, mx;
  CalcMinMax(mn, mx);
  if (v > mx) v = mx;
  if (v < mn) v = mn;
  return v;
}

double HVal::SetValLimitDirt(double v) {
  if (!ValP()) return v;
  v = CalcLimitedVal(v);
  // The tag is marked before the store, and the pointer is looked up again afterwards instead of
  // being held across the call.
  value.Obj()->Dirty();
  *ValP() = v;
  return v;
}

void HVal::AdjustValue(const BEvent& ev) {
  if (!ValP()) return;
  const double dx = ev.EventVpt().x - ev.pressVpt.x;
  const double ps = ev.PixSize();
  // A sensitivity below 1 is raised to 1, which also keeps zero out of the divisions below.
  int sens = SnapOpt::OptInt(SnapOpt::TAG_DELTA_SENS, 1);
  if (sens < 1) sens = 1;
  const int weightPrec = SnapOpt::OptInt(SnapOpt::TAG_DELTA_WEIGHT_PREC, 2);
  const int anglePrec = SnapOpt::OptInt(SnapOpt::TAG_DELTA_ANGLE_PREC, 0);
  const SNAP_OPTIONS* so = SnapRecord();
  // A nonzero grid mode implies that the record exists, which is why the grid step further down
  // reads it without a null check.
  const int gridMode = so ? so->gridMode : 0;
  const int kind = Type();
  double d;
  switch (kind) {
    case ValType::TYPE_NUMBER:
      // The travel is counted in pixels: 30 pixels at sensitivity 1 and precision 2 give 0.30, at
      // sensitivity 2 half of that.
      d = dx / (ps * sens) * std::pow(10.0, -weightPrec);
      // DrawValue shows numbers without their sign, so for a press value of zero or below the
      // change is flipped and dragging right still makes the shown number grow: -1 goes to -1.3,
      // not to -0.7.
      if (!(downVal > 0)) d = -d;
      break;
    case ValType::TYPE_ANGLE:
      // Angles are held in radians; at precision 0 and sensitivity 1 one pixel is one degree.
      d = dx / (ps * sens) * (kDeg / std::pow(10.0, anglePrec));
      break;
    case ValType::TYPE_DIST:
      d = gridMode == 1 ? ev.SnapPlatfDragLenght() : dx;
      break;
    default:
      return;
  }
  // Without travel nothing is written, so a plain click neither dirties the tag nor rounds 0.127
  // to 0.13.
  if (d == 0 || !std::isfinite(d)) return;
  // The sum is rounded, not the change, so a dragged value lands on whole steps even if it started
  // between two. Limiting follows and may move it off a step again.
  double v = downVal + d;
  if (kind == ValType::TYPE_ANGLE)
    v = RoundToStep(v, kDeg / std::pow(10.0, anglePrec));
  else if (kind == ValType::TYPE_NUMBER)
    v = RoundToStep(v, 1 / std::pow(10.0, weightPrec));
  else if (gridMode == 2)
    v = RoundToStep(v, so->gridValue);
  SetValLimitDirt(v);
}

// ---------------------------------------------------------------- Hnd

Hnd::Hnd() {}
Hnd::Hnd(const Vec3<double>& p) : pos(p), downPos(p) {}
Hnd::Hnd(const Vec3<double>& p, int r) : rank(r), pos(p), downPos(p) {}
Hnd::Hnd(const Vec3<double>& p, int r, Tag& value) : rank(r), pos(p), downPos(p) { val.value = &value; }
Hnd::Hnd(Tag& value, Tag& type) {
  val.value = &value;
  val.type = &type;
}
Hnd::Hnd(const Vec3<double>& p, Tag& value, Tag& type) : pos(p), downPos(p) {
  val.value = &value;
  val.type = &type;
}
Hnd::~Hnd() {}

// Rank, positions and the links to the value and type tags survive a reset.
void Hnd::Reset() {
  Enable();
  SetInvisible(false);
  pick.ResetObj();
  constr.ResetObj();
}

bool Hnd::Draw(Viewport& vp) {
  if (invisible || !enabled) return false;
  vp.DRAW_PNT(pos, 2, 1);
  return true;
}

void Hnd::DownHnd() {
  downPos = pos;
  val.MouseDown();
}

// Moving a handle enables it, even one that was switched off.
void Hnd::MoveHnd(const BEvent& ev) {
  Enable();
  const Vec3<double> s = ev.CalcSnapOut();
  const e_PAxis t = ev.PAxis();
  if (t < 0 || t > 5) {
    pos = s;
    return;
  }
  // In an axis view just the two coordinates named by the tables follow the mouse; the third keeps
  // its value, so a drag cannot change the handle's depth.
  const int a = t % 3;
  pos[xaxis[a]] = s[xaxis[a]];
  pos[yaxis[a]] = s[yaxis[a]];
}

// The pick is cloned so that each handle owns its own. The other handle must be a different one,
// because the own pick is dropped before the other's is read.
void Hnd::CopyPos(const Hnd& other) {
  pos = other.pos;
  downPos = other.downPos;
  pick.ResetObj();
  if (other.pick.object) pick.object = other.pick.object->Clone();
}

// Text longer than the buffer is cut by snprintf, not written past it.
void Hnd::DrawValue(Viewport& vp) const {
  const double* v = val.ValP();
  if (invisible || !enabled || !v) return;
  char buf[64];
  switch (val.Type()) {
    case ValType::TYPE_NUMBER:
      std::snprintf(buf, sizeof buf, "%.*f", SnapOpt::OptInt(SnapOpt::TAG_DELTA_WEIGHT_PREC, 2), std::fabs(*v));
      vp.DRAW_TEXT_RIGHT(pos, 30, buf, 1);
      break;
    case ValType::TYPE_ANGLE:
      std::snprintf(buf, sizeof buf, "%.*f deg", SnapOpt::OptInt(SnapOpt::TAG_DELTA_ANGLE_PREC, 0),
                    *v * 180 / 3.14159265358979323846);
      vp.DRAW_TEXT_UP(pos, 10, buf, 1);
      break;
    case ValType::TYPE_DIST: {
      DynamicString<char> s;
      GlobalOpt::PrintfDist(s, *v);
      std::snprintf(buf, sizeof buf, "%s", s.Text());
      vp.DRAW_TEXT_UP(pos, 10, buf, 1);
      break;
    }
    default:
      break;
  }
}

// The pick's own normal is the fallback. An edge pick with a constraint may do better: first from
// the two chain neighbours, then, if that yields nothing, from the pivot's pick.
Vec3<double> Hnd::CalcNorm() const {
  if (IsCsHnd()) {
    const Ucs* u = WorkUcs();
    return u ? u->cs.K : Vec3<double>();
  }
  const EventPick<double>* p = pick.object;
  if (!p) return Vec3<double>();
  Vec3<double> out = p->normal;
  const GeomPick<double>* g = p->GPick();
  const Constr* c = constr.object;
  if (!p->IsPickValid() || !g || !g->IsEdgI() || !c) return out;
  if (c->IsChain()) {
    const SSlave<Hnd> prev = c->Prev(), next = c->Next();
    if (prev && next && prev->pick.object && next->pick.object) {
      Vec3<double> n;
      if (p->CalcSharedEdgNorm(n, *prev->pick.object, *next->pick.object)) return n;
    }
  }
  if (c->IsPivot()) {
    const SSlave<Hnd> piv = c->PivotHnd();
    if (piv && piv->pick.object) {
      Vec3<double> n;
      if (piv->pick.object->CalcSharedPolNorm(n, *p)) return n;
    }
  }
  return out;
}

// ---------------------------------------------------------------- handle search

namespace {

// Of the candidates (index into handles), the one with the highest rank, the first on ties.
Hnd* BestRank(Container<SSlave<Hnd>>& handles, const DynamicArray<int>& cands) {
  // Each candidate must index a live handle, as both searches make sure before adding one.
  Hnd* best = nullptr;
  for (int k = 0; k < cands.count; ++k) {
    Hnd* h = handles.items[cands.items[k]]->Obj();
    if (!best || h->rank > best->rank) best = h;
  }
  return best;
}

Hnd* Live(Container<SSlave<Hnd>>& handles, int i) { return handles.items[i] ? handles.items[i]->Obj() : nullptr; }

}  // namespace

void Hnd::CalcSnapToHnd(SSlave<Hnd>& out, Container<SSlave<Hnd>>& handles, const BEvent& ev, e_Alignment al) {
  const double g = ev.view ? ev.view->GripSize() : 15 * ev.PixSize();
  const e_PAxis t = ev.PAxis();
  const BRay<double>& ray = ev.EventRay();
  DynamicArray<int> cands;
  for (int i = 0; i < handles.count; ++i) {
    Hnd* h = Live(handles, i);
    if (!h || h->IsDisabledViewport(al)) continue;
    if (t >= 0 && t <= 5) {
      const int a = t % 3;
      // These are the two axes other than the viewing axis: 1 and 2 for a = 0, 2 and 0 for a = 1,
      // 1 and 0 for a = 2. Depth plays no part in the reach.
      const int u = a == 0 ? 1 : a == 1 ? 2 : 1, v = a == 0 ? 2 : 0;
      if (std::fabs(h->pos[u] - ray.origin[u]) <= g && std::fabs(h->pos[v] - ray.origin[v]) <= g) cands.Add(i, 8);
    } else {
      // The ray is met with a plane through the handle itself, so the miss is measured at the
      // handle's own depth.
      const Vec3<double> k = ev.view ? ev.view->CSysC().K : Vec3<double>(0, 0, 1);
      Vec3<double> hit;
      // A handle behind the eye is not under the mouse, wherever its mirror image falls.
      if (ev.IsPntInFront(h->pos) && ray.IntersectRayPlane(hit, h->pos, k) && (hit - h->pos).Length() < g)
        cands.Add(i, 8);
    }
  }
  out = BestRank(handles, cands);
}

void Hnd::CalcSnapToNearest(SSlave<Hnd>& out, Container<SSlave<Hnd>>& handles, const BEvent& ev, const Ucs& ucs) {
  if (out && !out->IsCsHnd()) return;
  const e_Alignment al = ev.view ? ev.view->CalcAlignment(ucs.cs) : e_AlignOblique;
  const BRay<double>& ray = ev.EventRay();
  const Vec3<double>& K = ucs.cs.K;
  DynamicArray<int> idx;
  DynamicArray<double> dist;
  for (int i = 0; i < handles.count; ++i) {
    Hnd* h = Live(handles, i);
    if (!h || h->IsDisabledViewport(al) || h->IsGripONLY(al)) continue;
    double d;
    // Three measures of distance: for a coordinate-system handle from the event projected into the
    // system, for others from the ray, and in a side view along K alone.
    if (al != e_AlignSide && h->IsCsHnd()) {
      Vec3<double> p;
      ucs.ProjectEventToCSys(p, ray, ev.PAxis());
      d = (p - h->pos).Length();
    } else if (al != e_AlignSide) {
      d = ray.Dist3D(h->pos);
    } else {
      const double kk = K.Dot(K);
      // Dividing by K·K gives the offset in units of K: with K of length 2 and 6 units of offset,
      // 12 / 4 = 3. A zero K makes all distances 0, which leaves the choice to rank.
      d = kk != 0 ? std::fabs((ray.origin - h->pos).Dot(K) / kk) : 0;
    }
    idx.Add(i, 8);
    dist.Add(d, 8);
  }
  if (idx.count == 0) return;
  double m = dist.items[0];
  for (int k = 1; k < dist.count; ++k)
    if (dist.items[k] < m) m = dist.items[k];
  // Handles at exactly the smallest distance, such as several at one point, compete by rank.
  DynamicArray<int> cands;
  for (int k = 0; k < idx.count; ++k)
    if (dist.items[k] == m) cands.Add(idx.items[k], 8);
  // NaN distances (a handle at an unset position) never equal the smallest: nothing then.
  if (cands.count) out = BestRank(handles, cands);
}
