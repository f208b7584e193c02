#pragma once
// The corner patch where rounded mesh edges meet at one vertex. Declared here so that the
// corners of the offset mesh can link to it; the patch is built by the round tool's corner
// builder. It carries its own master, so corner links read empty once it is gone.

#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/NurbsSurface.h"

class SPnt;
class Polys;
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

  // Moves the corner's geometry into the output mesh.
  void Draw(Polys& polys);

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<RoundCorn>* ThisSMC() const { return &master; }
  virtual const SSlave<RoundCorn>* ThisSLC() const { return &master; }
  virtual SMaster<RoundCorn>* ThisSM() { return &master; }
  virtual SSlave<RoundCorn>* ThisSL() { return &master; }
};
