#pragma once
// The corner blend where rounded mesh edges meet at one vertex: a three- or four-sided patch, a
// stitch between two strips, the third surface's corner cut or a triangle closing a strip end.
// It carries its own master, so corner links read empty once it is gone.

#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/NurbsSurface.h"

class SPnt;
class Polys;
class RoundEdg;
template <class T>
class Remap;

class RoundCorn {
 public:
  SMaster<RoundCorn> master;
  SPnt* corner = nullptr;  // not owned
  Container<NurbsSurface<double>> surfaces;
  Container<NurbsCurve<double>> curves;

  // Builds the whole corner over the remap's target store; tolerance and count unused.
  RoundCorn(Remap<double>& remap, SPnt& pnt, double tolerance, int count);
  RoundCorn(const RoundCorn&) = delete;
  RoundCorn& operator=(const RoundCorn&) = delete;
  virtual ~RoundCorn() = default;

  // Closes one strip end with a flat triangle through the corner point; the curve's index or -1.
  int PatchEdgEnd(Remap<double>& remap, RoundEdg const& strip, SPnt const& pnt);
  // Moves the corner's geometry into the output mesh.
  void Draw(Polys& polys);

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<RoundCorn>* ThisSMC() const { return &master; }
  virtual const SSlave<RoundCorn>* ThisSLC() const { return &master; }
  virtual SMaster<RoundCorn>* ThisSM() { return &master; }
  virtual SSlave<RoundCorn>* ThisSL() { return &master; }

 private:
  // The patch between two pairs of opposite sides; nothing when it cannot be filled.
  void AddPatch(Points<double>& points, BaseSegment<double> const& u0, BaseSegment<double> const& u1,
                BaseSegment<double> const& v0, BaseSegment<double> const& v1);
};
