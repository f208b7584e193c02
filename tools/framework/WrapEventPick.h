#pragma once
// The scene snap pass's candidate: an event pick on a wrapped document object.

#include "geometry/pick/EventPick.h"
#include "view/WrapPick.h"

// A candidate of the scene snap pass: a pick on a wrapped document object (may be empty).
class WrapEventPick : public EventPick<double> {
 public:
  SObject<WrapPick> pick;

  WrapEventPick() = default;
  // Takes ownership of w (which may be null).
  WrapEventPick(WrapPick* w, f_SnapMask mask, const Vec3<double>& point, const Vec3<double>& normal, double viewDist,
                double depth)
      : EventPick<double>(mask, point, normal, viewDist, depth) {
    pick.object = w;
  }
  WrapEventPick(const WrapEventPick& o) : EventPick<double>(o) { pick.object = o.pick.object ? o.pick.object->Clone() : nullptr; }
  WrapEventPick& operator=(const WrapEventPick&) = delete;

  EventPick<double>* Clone() const override { return new WrapEventPick(*this); }
  bool IsPick() const override { return pick.object != nullptr; }
  bool IsPickValid() const override { return pick.object && pick.object->IsValidSnap(); }
  GeomPick<double>* GPick() const override { return pick.object ? pick.object->pick.object : nullptr; }
  // The polygon this pick and other share, bound to this pick's node, object and frame; the
  // caller owns it. Null when none or either pick is not valid.
  WrapPick* CalcSharedPol(const WrapEventPick& other) const;
  bool CalcSharedPolNorm(Vec3<double>& n, const EventPick<double>& other) const override;
  // The normal bisecting the faces shared with a and b along this edge pick, 1 / cos of half their
  // angle long; false for faces folded onto each other or without a normal.
  bool CalcSharedEdgNorm(Vec3<double>& n, const EventPick<double>& a, const EventPick<double>& b) const override;
  // The snap label of the first mask bit of "int", "perp", "rul", "pivot", "cent", "pnt", "edg",
  // "pol", then the perpendicular edge or a screen cross.
  void Draw(Viewport& vp) const override;
  void DrawPerp(Viewport& vp) const override;
};
