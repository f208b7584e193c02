// The objects' snap candidates of the tool event and their ranking into the best pick.

#include <cmath>

#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/WrapEventPick.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"
#include "view/WrapPick.h"

namespace {

bool IsFreeView(e_PAxis a) { return a == 6 || a == 7; }

}  // namespace

bool BEvent::AddSnapPnt(const SSlave<Hnd>& h, f_SnapMask mask, WrapPick* w, const Vec3<double>& p,
                        const Vec3<double>& n) {
  SObject<WrapPick> own;
  own.object = w;
  if (!view) return false;
  const e_PAxis a = PAxis();
  const bool cs = h && h->IsCsHnd();
  if (IsFreeView(a) && cs) {
    const Ucs* u = h->WorkUcs();
    if (u && std::fabs((p - u->cs.O).Dot(u->cs.K)) > 0.01 * PixSize()) return false;
  }
  Vec2<double> v;
  CalcPntVpt(v, p);
  const double dist = (EventVpt() - v).Length();
  if (!(dist <= PixSize() * SnapOpt::OptInt(SnapOpt::TAG_SNAP_PIX, 1))) return false;
  const double depth = IsFreeView(a) && !cs ? (p - CamPnt()).Length() : 0;
  WrapEventPick* e = new WrapEventPick(own.object, mask, p, n, dist, depth);
  own.object = nullptr;
  picks.AddOwned(static_cast<EventPick<double>*>(e), 16);
  return true;
}

EventPick<double>* BEvent::CalcBestEPick() const {
  EventPick<double>* b = picks.count > 0 ? picks.items[0] : nullptr;
  for (int i = 1; i < picks.count; ++i) {
    EventPick<double>* q = picks.items[i];
    if (!q) continue;
    if (!b) {
      b = q;
      continue;
    }
    // A NaN depth compares as differing, and never as the smaller.
    if (!(q->depth == b->depth) && b->mask < kSnapConstrRay) {
      if (q->depth < b->depth) b = q;
    } else if (q->mask != b->mask) {
      if (q->mask > b->mask) b = q;
    } else if (q->viewDist < b->viewDist) {
      b = q;
    }
  }
  return b;
}

void BEvent::Draw(Viewport& vp) const {
  for (int i = 0; i < guideRays.count; ++i) vp.DRAW_HAXIS_SCR(guideRays.items[i], 6);
  for (int i = 0; i < guidePnts.count; ++i) vp.DRAW_PNT(guidePnts.items[i], 1, 6);
  if (bestPick.object) bestPick.object->Draw(vp);
}
