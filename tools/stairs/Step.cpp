/*
 * Divides a flight bounded by three or four curves into step outlines, merges neighbouring
 * landings and writes outlines out as 2D curves. AllocSteps cuts the side curves into equally many
 * pieces, hands them to new Step records, then walks the records from front to back to give them
 * their cross lines. An inner cross line is a boundary curve fitted between the ends of a step's
 * side pieces, so the pieces must be in place first. ReducePlatformSteps works on the finished
 * list and moves curves between records, so each moved curve must keep exactly one owner.
 */
#include "tools/stairs/Step.h"

#include <cmath>
#include <tuple>

#include "foundation/system/BuildLimits.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/Curs.h"
#include "geometry/curves/NurbsSegment.h"
#include "tools/stairs/StepsOpt.h"

namespace {

// The arc-length tables of the stair's curves are built to this tolerance.
constexpr double ARC_LENGTH_TOL = 1e-10;

using Seg = BaseSegment<double>;
using V3 = Vec3<double>;

Seg* CloneOf(const Seg* s) { return s ? s->Clone() : nullptr; }

// Only the last item counts: if it is null or has no points, earlier items are not tried and the
// front's corner is used, or the zero vector without a front. On a flight with one side missing,
// the inner cross lines therefore all meet in the front's corner on that side.
V3 LastEnd(const Container<Seg>& list, const SObject<Seg>& front, bool atStart) {
  const Seg* last = list.count > 0 ? list.items[list.count - 1] : nullptr;
  if (last && last->Count() > 0) return last->EndCP();
  if (!front.object || front.object->Count() == 0) return V3();
  return atStart ? front.object->StartCP() : front.object->EndCP();
}

// The piece of side between the arc lengths a and b, lengthened along its end tangent when the
// side ends before b; null when nothing is left.
Seg* CropByLength(const Seg& side, double a, double b, double tol) {
  const double L = side.CalcLength();
  const double ta = side.CalcLengthT(a < 0 ? 0 : a);
  const double tb = b >= L ? side.EndT() : side.CalcLengthT(b);
  if (!(tb > ta)) return nullptr;
  Seg* piece = side.Crop(ta, tb);
  if (!piece && side.Count() == 2) {
    // A plain line has no crop of its own: the chord between the two points is the piece.
    V3 p, q;
    side.CalcPnt(p, ta);
    side.CalcPnt(q, tb);
    piece = new NurbsSegment<double>(p, q);
  }
  if (!piece) return nullptr;
  piece->AllocLength(ARC_LENGTH_TOL);
  // For a side of length 3 with a = 2.7 and b = 3.05, the crop yields 0.3 and the missing 0.05 is
  // added by Extend. A gap within tol is left as it is.
  const double missing = (b - a) - piece->CalcLength();
  if (missing > tol) piece->Extend(missing, e_Order(0));
  return piece;
}

// The template mapped onto p0 and p1, blended with the mapped blend curve by weight w.
Seg* MapBlend(const Seg& tmpl, const Seg* blend, const V3& p0, const V3& p1, const V3& up, double w) {
  Seg* s = tmpl.Clone();
  s->Teleport2Pnt(p0, p1, up);
  // Control points are paired by index, so a blend curve with another count is ignored and the
  // mapped template stands alone. At w = 0.25 each point is three quarters template and one
  // quarter blend curve.
  if (blend && blend->Count() == s->Count()) {
    Seg* b = blend->Clone();
    b->Teleport2Pnt(p0, p1, up);
    for (int i = 0; i < s->Count(); ++i) {
      V3 own, other;
      s->CalcCP(own, i);
      b->CalcCP(other, i);
      s->PM(i)->ChangeCp(own * (1 - w) + other * w);
    }
    delete b;
  }
  s->RefreshBox();
  return s;
}

}  // namespace

Step::Step(bool p, Seg* l, Seg* r) : platform(p) {
  left.AddOwned(l, 1);
  right.AddOwned(r, 1);
}

Step::~Step() {}

V3 Step::LeftLastCP() const { return LastEnd(left, front, true); }
V3 Step::RightLastCP() const { return LastEnd(right, front, false); }
V3 Step::LeftExtLastCP() const { return LastEnd(leftExt, front, true); }
V3 Step::RightExtLastCP() const { return LastEnd(rightExt, front, false); }

bool Step::AllocSteps(Container<Step>& steps, Edg4<const Seg*> edges, bool platform, const StepsOpt& opt,
                      const V3& up, double tol) {
  int present = 0;
  for (int e = 0; e < 4; ++e)
    if (edges[e]) ++present;
  if (present < 3) return false;
  const Seg* frontB = edges[0];
  const Seg* rightS = edges[1];
  const Seg* backB = edges[2];
  const Seg* leftS = edges[3];
  const double Ll = leftS ? leftS->CalcLength() : 0, Lr = rightS ? rightS->CalcLength() : 0;
  if (!(Ll > 0) && !(Lr > 0)) return false;
  // Sides of 3 and 4 give 3.5; with a depth of 0.3 that is 11.67 steps, rounded to 12 below.
  const double avg = (Ll + Lr) * 0.5;
  // For the other types the offset is zero, which leaves both extension lists and backExt empty.
  const double off = opt.EnumValue(StepsOpt::TAG_TYPE) == StepsOpt::TYPE_STEPS ? opt.Dbl(StepsOpt::TAG_STEP_OFFSET) : 0;
  const double depth = opt.Dbl(StepsOpt::TAG_STEP_DEPTH);
  // Written as a negation so that NaN is refused along with zero and negative depths.
  if (!(depth > 0)) return false;
  // Counted in double: a cast of a huge quotient to int is undefined.
  double nd = std::trunc(avg / depth + 0.5);
  // Refused, not just left out: the user is told why nothing was built.
  if (!std::isfinite(nd)) {
    NoteBuildRefusal(e_BuildRefusal::NonFinite);
    return false;
  }
  if (nd < 1) nd = 1;
  // The limit covers the whole list: after 990 steps from earlier flights, one of 10 still fits
  // and one of 11 is refused.
  if (nd > double(MAX_STEPS - steps.count)) {
    NoteBuildRefusal(e_BuildRefusal::Budget);
    return false;
  }
  const int n = int(nd);

  Container<Seg> lp, rp;
  if (leftS) leftS->SubDivide(lp, n, e_SegDivExact);
  if (rightS) rightS->SubDivide(rp, n, e_SegDivExact);
  // Both sides must yield n pieces, because the pieces are matched to steps by index. Nothing has
  // been added to steps yet, so returning here leaves the list as it was.
  if ((lp.count > 0 && lp.count != n) || (rp.count > 0 && rp.count != n)) return false;

  Container<Seg> le, re;
  if (off != 0) {
    for (int i = 0; i < n; ++i) {
      Seg* l = leftS ? CropByLength(*leftS, i * Ll / n, (i + 1) * Ll / n + off, tol) : nullptr;
      Seg* r = rightS ? CropByLength(*rightS, i * Lr / n, (i + 1) * Lr / n + off, tol) : nullptr;
      // A missing side gets a straight piece from the front's corner along the other side.
      if (off > 0 && frontB && frontB->Count() > 0) {
        if (!l && rightS) {
          V3 d;
          rightS->CalcTan(d, rightS->CalcLengthT((i + 1) * Lr / n >= Lr ? Lr : (i + 1) * Lr / n));
          const V3 s = frontB->StartCP();
          l = new NurbsSegment<double>(s, s + UnitVec(d) * off);
        }
        if (!r && leftS) {
          V3 d;
          leftS->CalcTan(d, leftS->CalcLengthT((i + 1) * Ll / n >= Ll ? Ll : (i + 1) * Ll / n));
          const V3 s = frontB->EndCP();
          r = new NurbsSegment<double>(s, s + UnitVec(d) * off);
        }
      }
      le.AddOwned(l, n);
      re.AddOwned(r, n);
    }
  }

  const int first = steps.count;
  for (int i = 0; i < n; ++i) {
    Step* s = new Step(platform, i < lp.count ? lp.items[i] : nullptr, i < rp.count ? rp.items[i] : nullptr);
    if (i < le.count && le.items[i]) s->leftExt.AddOwned(le.items[i], 1);
    if (i < re.count && re.items[i]) s->rightExt.AddOwned(re.items[i], 1);
    steps.AddOwned(s, n);
  }
  // The pieces now belong to the steps.
  lp.count = 0;
  rp.count = 0;
  le.count = 0;
  re.count = 0;

  if (frontB || backB) {
    const Seg* tmpl = frontB ? frontB : backB;
    // A straight front gives straight step lines.
    const Seg* blend = frontB && frontB->Count() != 2 ? backB : nullptr;
    const int N = n;
    // The order inside the loop matters: front is set before back, because LeftLastCP and
    // RightLastCP fall back to front where a side has no piece. Each front is a copy of the
    // previous back, so neighbouring steps share the same line in place but own separate curves.
    for (int k = 1; k <= N; ++k) {
      Step& s = *steps.items[first + k - 1];
      if (k == 1)
        s.front.object = CloneOf(frontB);
      else
        s.front.object = CloneOf(steps.items[first + k - 2]->back.object);
      // With N = 4 the inner backs take 0.25, 0.5 and 0.75 of the blend curve. The last back is a
      // plain copy of the back boundary and stays null if there is none.
      const double w = double(k) / N;
      if (k == N)
        s.back.object = CloneOf(backB);
      else
        s.back.object = MapBlend(*tmpl, blend, s.LeftLastCP(), s.RightLastCP(), up, w);
      if (s.leftExt.count > 0 && s.rightExt.count > 0)
        s.backExt.object = MapBlend(*tmpl, blend, s.LeftExtLastCP(), s.RightExtLastCP(), up, w);
    }
  }
  return true;
}

// After a merge j stays put, so the grown record is compared with the next one: landing, landing,
// landing, step becomes landing, step after two merges.
void Step::ReducePlatformSteps(Container<Step>& steps, double) {
  for (int j = 1; j < steps.count;) {
    Step& r = *steps.items[j - 1];
    Step& s = *steps.items[j];
    if (!r.platform || !s.platform) {
      ++j;
      continue;
    }
    // The merged landing ends where s ends, so the line between the two is dropped. The pointer in
    // s is cleared because s is deleted below.
    delete r.back.object;
    r.back.object = s.back.object;
    s.back.object = nullptr;
    delete r.backExt.object;
    r.backExt.object = s.backExt.object;
    s.backExt.object = nullptr;
    // Each side stays one chain: the plain pieces so far, then the last record's lengthened ones.
    for (auto [plain, ext, next] : {std::tuple{&r.left, &r.leftExt, &s.leftExt}, std::tuple{&r.right, &r.rightExt, &s.rightExt}}) {
      // The old extension belongs to what is now an inner edge. It is rebuilt from copies of r's
      // plain pieces, which is why this must run before the plain pieces of s are appended to r.
      ext->Reset();
      if (next->count == 0) continue;
      for (int i = 0; i < plain->count; ++i) ext->AddOwned(CloneOf(plain->items[i]), 1);
      for (int i = 0; i < next->count; ++i) ext->AddOwned(next->items[i], 1);
      next->count = 0;
    }
    for (int i = 0; i < s.left.count; ++i) r.left.AddOwned(s.left.items[i], 1);
    s.left.count = 0;
    for (int i = 0; i < s.right.count; ++i) r.right.AddOwned(s.right.items[i], 1);
    s.right.count = 0;
    delete steps.items[j];
    for (int k = j + 1; k < steps.count; ++k) steps.items[k - 1] = steps.items[k];
    --steps.count;
  }
}

void Step::ExportCurs2D(Curs& curs) {
  const int first = curs.curves.count;
  auto add = [&curs](const Seg* s) {
    if (!s || s->Count() == 0) return;
    Seg* copy = s->Clone();
    copy->RefreshNewPnt(*curs.points);
    Cur& c = curs.C(curs.AddEmptyCur(-1, -1, 512));
    c.MoveSegBB(copy, 1);
  };
  add(front.object);
  add(back.object);
  for (int i = 0; i < left.count; ++i) add(left.items[i]);
  for (int i = 0; i < right.count; ++i) add(right.items[i]);
  // Runs once all curves are added, and starts at first so that curves already in curs are left
  // alone.
  for (int i = first; i < curs.curves.count; ++i) {
    Cur& c = curs.C(i);
    c.closed = false;
    Seg::RefreshNewPnt(*curs.points, c.segs, false);
  }
}
