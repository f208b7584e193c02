#pragma once
// The terrain patch: one Bezier surface laid over the box of a layer as seen from a principal
// view and fitted, in repeated passes, to the layer's points or to the tops of its objects. The
// projections run over worker threads; everything else on the calling thread. Double only.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"
#include "foundation/containers/SMaster.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/SurFoot.h"
#include "math/AxisBoxBins.h"
#include "math/BRay.h"
#include "math/PAxis.h"
#include "nurbs/edits/EditNurbs.h"
#include "nurbs/edits/EditOpt.h"

template <class T>
using TerrainFeet = DynamicArray<SurFoot<T, Vec3<T>>>;

// Points mode: each source point's ray along the view direction onto the flat initial surface.
// Across a flat net whose two coordinates seen run one along each parameter, as the initial
// one does, a foot solves one monotone curve per parameter. Otherwise a ray along a principal
// axis searches only the pieces of the surface within its reach; any other searches them all.
template <class T>
class TerrainProjPointsTR {
 public:
  const GridSurface<T>& surf;
  const Points<T>& pnts;
  Vec3<T> dir;
  T tol;
  TerrainFeet<T>& feet;  // sized to the point count before the loop

  TerrainProjPointsTR(const GridSurface<T>& s, const Points<T>& p, const Vec3<T>& d, T t, TerrainFeet<T>& f);
  int CountTR() const { return feet.count; }
  int SerialTR() const { return 15; }
  void PrepareTR(int) {}
  void EvalTR(Interval1D part);
  void EndTR() {}

 private:
  int axis = -1;               // the principal axis of dir, -1 for none
  DynamicArray<T> divU, divV;  // the piece bounds of the ray search
  AxisBoxBins pieces;          // piece (i, j) is item i * (divV.count - 1) + j
  int flatU = -1, flatV = -1;  // the coordinates U and V move on a flat net, -1 for another
  DynamicArray<T> rowU, rowV;  // their control values along U and along V

  void AllocFlat();
  bool FlatFoot(SurFoot<T, Vec3<T>>& f, const BRay<T>& ray) const;
};

// Objects mode: each ray against every face and surface of the source; the nearest hit wins.
// Rays along one principal axis meet only the triangles and quads within reach.
template <class T>
class TerrainProjObjectTR {
 public:
  const DynamicArray<BRay<T>>& rays;
  const Nurbs<T>& src;
  T tol;
  TerrainFeet<T>& feet;  // one per ray

  TerrainProjObjectTR(const DynamicArray<BRay<T>>& r, const Nurbs<T>& s, T t, TerrainFeet<T>& f);
  int CountTR() const { return rays.count; }
  int SerialTR() const { return 15; }
  void PrepareTR(int) {}
  void EvalTR(Interval1D part);
  void EndTR() {}

 private:
  int axis = -1;              // the principal axis shared by the rays, -1 for none
  DynamicArray<int> targets;  // the elements a ray can meet, ascending
  AxisBoxBins faces;          // item k is targets[k]
};

template <class T>
class TerrainPatchNurbs : public EditNurbs<T> {
 public:
  static constexpr int kMaxPasses = 64;

  SSlave<TerPatchOpt> options;  // not owned; read again when drawing
  TerrainFeet<T> feet;          // the fitting targets; a Points-mode foot without a hit is not found
  int passes = 0;               // fitting passes run
  T meanDist = T(0);            // mean distance of the last pass

  // The view axis wraps into 0..7; the free views 6 and 7 and a flat box give no surface.
  TerrainPatchNurbs(const Nurbs<T>& source, e_PAxis axis, const TerPatchOpt& opt, T tolerance);
  ~TerrainPatchNurbs() override;

  void Draw(BaseViewport<T>& vp) const override;

  // A count option as used: below 2 taken as 2.
  static int CountOpt(const TerPatchOpt* opt, int tag);

 private:
  void ProjectPoints(const BezierSurface<T>& s, const Vec3<T>& dir, T tolerance);
  void ProjectObjects(BezierSurface<T>& s, int c, T level, const Vec3<T>& dir, T tolerance);
  void Fit(BezierSurface<T>& s, T tolerance);
};

extern template class TerrainPatchNurbs<double>;
