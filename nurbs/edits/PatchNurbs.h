#pragma once
// Patches and quad conversions: a NURBS surface lofted through picked segments or patched from two
// families of segments; a rectangular grid of picked quads or grid surfaces read as one control
// net, replaced by one Bezier surface over it, or grid surfaces replaced by one quad per net
// cell. Double precision only; they answer with the cell identity of EditNurbs<double>.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/StaticArray.h"
#include "geometry/pick/QuadPick.h"
#include "nurbs/edits/EditNurbs.h"
#include "nurbs/edits/EditOpt.h"

template <class T>
class NurbsSegment;
template <class T>
class NurbsSurface;

using QuadPickD = QuadPick<double, Element<double>>;
using QuadPickGrid = DynamicGrid<QuadPickD>;

class PatchNurbs : public EditNurbs<double> {
 public:
  // The tolerance of the two-family patch: 1e-5 in single precision, whatever the caller passes.
  static constexpr double PATCH_TOL = double(1e-5f);

  SSlave<PatchOpt> opt;  // not owned; empty for the two-family patch

  // The loft through the segments along u, closed with "Closed"; the last argument is not used.
  PatchNurbs(const Nurbs<double>& source, const Container<NurbsSegment<double>>& segments, const PatchOpt& options,
             double);
  // The patch through two crossing families and their crossings; the last argument is not used.
  PatchNurbs(const Nurbs<double>& source, const Container<NurbsSegment<double>>& uSegments,
             const Container<NurbsSegment<double>>& vSegments, const DynamicGrid<Vec3<double>>& points, double);
  ~PatchNurbs() override;

 private:
  // The surface becomes the only element when built, else the result stays empty; then the points.
  void AllocPatch(NurbsSurface<double>* surface, bool built);
};

class QuadNurbs : public EditNurbs<double> {
 public:
  Container<BaseSegment<double>> chains[4];  // border chains, side 0 along the first row, anticlockwise
  DynamicGrid<StaticArray<PntTopo, 0, 4>> net;  // per net point the positions of the elements there

  // The pick grid holds nu picks along u (its rows) by nv along v; every pick names a source element.
  QuadNurbs(const Nurbs<double>& source, const QuadPickGrid& picks);
  ~QuadNurbs() override;

 protected:
  // Every pick's element once per pick, sorted, as the replaced list; the UV-map names follow.
  void AllocReplaced(const QuadPickGrid& picks);
  // The source point and UV run of the first position at a net point; false for an empty one.
  bool CalcNetPnt(int& pnt, Interval1D& uv, int r, int c) const;

 private:
  const Element<double>* PickElem(const QuadPickD& p) const;
};

class QuadToPatchNurbs : public QuadNurbs {
 public:
  QuadToPatchNurbs(const Nurbs<double>& source, const QuadPickGrid& picks);
  ~QuadToPatchNurbs() override;
};

class PatchToQuadNurbs : public QuadNurbs {
 public:
  PatchToQuadNurbs(const Nurbs<double>& source, const QuadPickGrid& picks);
  ~PatchToQuadNurbs() override;
};
