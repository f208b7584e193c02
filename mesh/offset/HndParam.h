#pragma once
// The handle parameter of one picked edge, made by the edge tools: the edge's pick, shared with
// every other holder of it, and a value (a signed offset distance or a round width).

#include "foundation/containers/SPointer.h"
#include "geometry/pick/GeomPick.h"

class HndParam {
 public:
  SPointer<GeomPick<double>> pick;
  double val = 0;

  HndParam() = default;
  // Starts sharing the pick; it is deleted with its last sharer.
  HndParam(GeomPick<double>* owned, double v);
  // Joins the sharers of shared (nothing to share when it holds no pick).
  HndParam(SPointer<GeomPick<double>>& shared, double v);
  HndParam(const HndParam& other);
  HndParam& operator=(const HndParam&) = delete;
  virtual ~HndParam() = default;
  HndParam* Clone() const { return new HndParam(*this); }

  const GeomPick<double>* Pick() const { return pick.obj; }

 private:
  void Share(SPointer<GeomPick<double>> const& shared);
};
