#pragma once
// Handles: points in a viewport that the user grabs and drags. BHnd holds the enabled and
// invisible flags, Hnd the handle's own master (references read empty once it is gone), its
// rank, its position and its position at the last press, the value it edits (HVal), and the pick
// and constraint it was last snapped with. Dragging either moves the position with the snapped
// mouse (MoveHnd) or turns the mouse's horizontal travel into a change of the value
// (AdjustValue); both measure from the press state, so a drag never accumulates rounding.

#include <cfloat>

#include "cells/Tag.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "math/Vec.h"
#include "view/Viewport.h"

class BEvent;
class Constr;
class Ucs;
template <class T>
class EventPick;

class BHnd {
 public:
  bool enabled = true;
  bool invisible = false;

  virtual ~BHnd() {}
  virtual void Refresh() {}
  virtual void SetEnabled(bool on) { enabled = on; }
  virtual void Enable() { enabled = true; }
  virtual void Disable() { enabled = false; }
  virtual void SetInvisible(bool on) { invisible = on; }
};

// The numeric option a handle edits: a double in a tag of some options cell, with its value type
// (a ValType cell in the type tag) and the limits of range 3. Missing tags are tolerated: without
// a value tag nothing is dragged, limited or drawn; without a type tag the value is a distance.
class HVal {
 public:
  SSlave<Tag> value;
  double downVal = 0;  // the value at the last press
  SSlave<Tag> type;
  double minVal = -DBL_MAX, maxVal = DBL_MAX;

  HVal() = default;
  explicit HVal(Tag& value);
  HVal(Tag& value, Tag& type);
  HVal(const HVal&) = delete;
  HVal& operator=(const HVal&) = delete;
  virtual ~HVal() {}

  // The double of the value tag's cell; null when the tag or a double cell is missing.
  double* ValP() const;
  // "Type" of the value type (1, a distance, without a type tag); "Range" (0 without one).
  int Type() const;
  int Range() const;
  // "Adjust" of the value type; -1 without one.
  int Adjust() const;
  void MouseDown();
  void CalcMinMax(double& mn, double& mx) const;
  // v clamped by the range: to the maximum first, then to the minimum.
  double CalcLimitedVal(double v) const;
  // Writes the limited v (the tag dirty first) and answers it; v itself without a value.
  double SetValLimitDirt(double v);
  // The horizontal travel since the press as a change of the value, stepped by its kind.
  void AdjustValue(const BEvent& ev);
};

class Hnd : public BHnd {
 public:
  SMaster<Hnd> self{this};
  int rank = 0;  // of handles within reach, the highest rank is taken
  Vec3<double> pos;
  Vec3<double> downPos;  // pos at the last press
  HVal val;
  SObject<EventPick<double>> pick;  // what the handle was last snapped to; may be empty
  SObject<Constr> constr;           // may be empty

  Hnd();
  explicit Hnd(const Vec3<double>& p);
  Hnd(const Vec3<double>& p, int r);
  Hnd(const Vec3<double>& p, int r, Tag& value);
  Hnd(Tag& value, Tag& type);
  Hnd(const Vec3<double>& p, Tag& value, Tag& type);
  Hnd(const Hnd&) = delete;
  Hnd& operator=(const Hnd&) = delete;
  ~Hnd() override;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<Hnd>* ThisSMC() const { return &self; }
  virtual const SSlave<Hnd>* ThisSLC() const { return &self; }
  virtual SMaster<Hnd>* ThisSM() { return &self; }
  virtual SSlave<Hnd>* ThisSL() { return &self; }
  // Enabled and visible again, without pick and constraint.
  virtual void Reset();
  virtual Vec3<double> CalcNorm() const;
  virtual bool IsDisabledViewport(e_Alignment) const { return !enabled; }
  virtual bool IsGripONLY(e_Alignment) const { return true; }
  virtual bool IsCsHnd() const { return false; }
  virtual bool IsDepthHnd() const { return false; }
  virtual bool IsOriginHnd() const { return false; }
  virtual int GetCsHndType() const { return 0; }
  virtual bool IsRayHnd() const { return false; }
  virtual bool IsRadAngHnd() const { return false; }
  virtual bool IsPivot() const { return false; }
  virtual bool CanBePivot() const { return false; }
  virtual bool CanBeMoveByPivot() const { return false; }
  virtual bool Draw(Viewport& vp);
  virtual void DownHnd();
  virtual void MoveHnd(const BEvent& ev);
  virtual void AdjustValue(const BEvent& ev) { val.AdjustValue(ev); }
  // The working plane of the handle's tool; none for plain handles.
  virtual const Ucs* WorkUcs() const { return nullptr; }

  // The value text beside the handle, in colour 1.
  void DrawValue(Viewport& vp) const;
  // Position, press position and a clone of the other's pick.
  void CopyPos(const Hnd& other);

  // The handle under the mouse: within the grip size, the highest rank, the first on ties; out
  // emptied when none.
  static void CalcSnapToHnd(SSlave<Hnd>& out, Container<SSlave<Hnd>>& handles, const BEvent& ev, e_Alignment al);
  // The handle nearest to the mouse, without a distance limit; a current handle that is not a
  // coordinate-system handle is kept, and out is left as it was when none qualifies.
  static void CalcSnapToNearest(SSlave<Hnd>& out, Container<SSlave<Hnd>>& handles, const BEvent& ev, const Ucs& ucs);
};
