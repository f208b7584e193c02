#pragma once
// Handles: points in a viewport that the user grabs and drags. BHnd holds the enabled and
// invisible flags, Hnd the handle's own master (references read empty once it is gone), its
// rank, its position and its position at the last press. The value a handle edits, its pick and
// its constraint come with the handle kinds.

#include "foundation/containers/SMaster.h"
#include "math/Vec.h"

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

class Hnd : public BHnd {
 public:
  SMaster<Hnd> self{this};
  int rank = 0;  // the number the host is told (plus one) while the handle is active
  Vec3<double> pos;
  Vec3<double> downPos;  // pos at the last press

  Hnd() = default;
  explicit Hnd(const Vec3<double>& p) : pos(p), downPos(p) {}
  Hnd(const Vec3<double>& p, int r) : rank(r), pos(p), downPos(p) {}
  Hnd(const Hnd&) = delete;
  Hnd& operator=(const Hnd&) = delete;
  ~Hnd() override {}

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<Hnd>* ThisSMC() const { return &self; }
  virtual const SSlave<Hnd>* ThisSLC() const { return &self; }
  virtual SMaster<Hnd>* ThisSM() { return &self; }
  virtual SSlave<Hnd>* ThisSL() { return &self; }
};
