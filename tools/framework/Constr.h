#pragma once
// Snap constraints: owned by a handle, they bend the mouse's event ray while the handle is
// dragged or placed, into a ray along which the snapped point must lie (fixed ray, angle steps
// from a pivot, the diagonal of a corner) or directly into a point (where the angle-snapped rays
// of a chain's neighbours meet). Every constraint is off, and answers null, while the snap
// options' AngleCtrl equals the event's constrain flag: it works with angle snapping on and the
// constrain key up, or off and the key held. The ray or point answered is one object per class,
// overwritten by the next call; callers copy it.

#include "cells/Cell.h"
#include "foundation/containers/SMaster.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "view/Hnd.h"

class BShapeLibrary;
class Tag;

class Constr : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xfc51ea55631506ccull;  // "Constr"
  SMaster<Cell> self{this};

  Constr();
  Constr(const Constr&) = delete;
  Constr& operator=(const Constr&) = delete;
  ~Constr() override;
  KELBO_CELL_KEYS_DECL()
  bool IsThisSM() const override { return true; }
  SMaster<Cell>* ThisSM() override { return &self; }
  SSlave<Cell>* ThisSL() override { return &self; }
  const SMaster<Cell>* ThisSMC() const override { return &self; }
  const SSlave<Cell>* ThisSLC() const override { return &self; }

  // ray the event ray, constrain the event's constrain flag, frame the work plane (may be null).
  virtual const BRay<double>* CalcRay(const BRay<double>& ray, bool constrain, const CSys<double>* frame) const;
  virtual const Vec3<double>* CalcPoint(const BRay<double>& ray, bool constrain, const CSys<double>* frame) const;
  virtual bool IsPivot() const { return false; }
  virtual bool IsChain() const { return false; }
  // Asked only when IsPivot.
  virtual const Vec3<double>* Pivot() const { return nullptr; }
  virtual SSlave<Hnd> PivotHnd() const { return SSlave<Hnd>(); }
  virtual SSlave<Hnd> Prev() const { return SSlave<Hnd>(); }
  virtual SSlave<Hnd> Next() const { return SSlave<Hnd>(); }

  // Off while the snap options' AngleCtrl equals constrain.
  static bool IsActive(bool constrain);
  // The angle step of the snap options (AngleVal, radians).
  static double AngleStep();
  // The direction from `from` to `to` snapped to multiples of the angle step about frame's X
  // axis; unsnapped (normalised) when the step cannot divide.
  static Vec3<double> SnapDir(const CSys<double>& frame, const Vec3<double>& from, const Vec3<double>& to);
};

// Keeps the point on a fixed ray, turned towards the mouse.
class RayConstr : public Constr {
 public:
  static constexpr unsigned long long SKEY = 0xffd7acd66ec76ccdull;  // "RayConstr"
  BRay<double> ray;

  RayConstr() = default;
  explicit RayConstr(const BRay<double>& r) : ray(r) {}
  ~RayConstr() override;
  KELBO_CELL_KEYS_DECL()
  const BRay<double>* CalcRay(const BRay<double>& ray, bool constrain, const CSys<double>* frame) const override;
};

// The direction from a pivot handle in steps of the angle step.
class PivConstr : public Constr {
 public:
  static constexpr unsigned long long SKEY = 0x6174ead787008bcfull;  // "PivConstr"
  SSlave<Hnd> pivot;

  PivConstr() = default;
  explicit PivConstr(Hnd& h) { pivot = &h; }
  ~PivConstr() override;
  KELBO_CELL_KEYS_DECL()
  const BRay<double>* CalcRay(const BRay<double>& ray, bool constrain, const CSys<double>* frame) const override;
  bool IsPivot() const override { return bool(pivot); }
  const Vec3<double>* Pivot() const override { return pivot ? &pivot->pos : nullptr; }
  SSlave<Hnd> PivotHnd() const override { return pivot; }
};

// A rectangle corner along the diagonal of its quadrant from the corner handle.
class CornUcsConstr : public Constr {
 public:
  static constexpr unsigned long long SKEY = 0x50c6dfeb7bf8787dull;  // "CornUcsConstr"
  BShapeLibrary* lib = nullptr;  // not owned; may be null
  SSlave<Tag> swapTag;           // an int: the shape's two sizes swapped when not 0
  SSlave<Hnd> corner;

  CornUcsConstr() = default;
  CornUcsConstr(Hnd& h, Tag* tag, BShapeLibrary* library);
  ~CornUcsConstr() override;
  KELBO_CELL_KEYS_DECL()
  const BRay<double>* CalcRay(const BRay<double>& ray, bool constrain, const CSys<double>* frame) const override;
  bool IsPivot() const override { return bool(corner); }
  const Vec3<double>* Pivot() const override { return corner ? &corner->pos : nullptr; }
  SSlave<Hnd> PivotHnd() const override { return corner; }
};

// A polyline point where the angle-snapped rays from its previous and next points meet.
class ChainUcsConstr : public Constr {
 public:
  static constexpr unsigned long long SKEY = 0x693764edaafb3f0bull;  // "ChainUcsConstr"
  SSlave<Hnd> prev, next;

  ChainUcsConstr() = default;
  ChainUcsConstr(Hnd& p, Hnd& n) {
    prev = &p;
    next = &n;
  }
  ~ChainUcsConstr() override;
  KELBO_CELL_KEYS_DECL()
  const Vec3<double>* CalcPoint(const BRay<double>& ray, bool constrain, const CSys<double>* frame) const override;
  bool IsChain() const override { return true; }
  SSlave<Hnd> Prev() const override { return prev; }
  SSlave<Hnd> Next() const override { return next; }
};
