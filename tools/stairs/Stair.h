#pragma once
// Stair: the working object behind every stair tool and stair object. It holds the plan path as
// cross lines (the step lines bounding the flights, left to right) and left and right side curves
// (front to back), the steps made from them and the stair frame (K up, origin in the base plane).

#include "cells/TagRows.h"
#include "document/PrimObj.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/SObject.h"
#include "geometry/curves/BaseSegment.h"
#include "math/CSys.h"
#include "math/VectorArray.h"
#include "tools/stairs/Step.h"

class ExTag;
class Zone;
class RailingOpt;
class StepsOpt;
class Tag;
class Polys;
class Pol;
template <class P, class L, class T>
class UVMap;
struct st_UV_OPTIONS;

// A side of a stair: 0 left, 1 right, 2 none.
using e_LRC = int32_t;

class Stair : public _PrimObj {
 public:
  static constexpr unsigned long long SKEY = 0x31240e1ffb750c4dull;
  enum { TAG_SET_SUGGEST, TAG_UV, TAG_STEPS, TAG_COUNT };
  // Spikes below this corner angle (5 degrees) are removed from a drawn chain.
  static constexpr double SPIKE_ANGLE = 0.08726646259971647;
  // The arc-length tables of the path curves.
  static constexpr double ARC_LENGTH_TOL = 1e-10;
  // Arc divisions: at least this many, and this many per quarter turn.
  static constexpr int ARC_DIVISIONS = 8;
  // No stair carries more beams: a typed count beyond it builds none.
  static constexpr int MAX_BEAMS = 1000;
  // No spiral turns more often: each turn adds control points to both side curves at every build.
  static constexpr double MAX_SPIRAL_TURNS = 1000;

  using Seg = BaseSegment<double>;

  UVMap<Polys, Pol, double>* uvMap = nullptr;            // set by stair objects; not read here
  st_UV_OPTIONS* uvOptions = nullptr;  // set by stair objects; not read here
  Container<Seg> crossLines;          // flight j lies between cross line j and j + 1
  Container<Seg> leftSides;
  Container<Seg> rightSides;
  Container<Step> steps;
  SObject<CSys<double> > frame;

  // On the element set, with "Steps" bound to the tag holding the stair's steps options.
  Stair(Elements& elements, Tag& stepsTag);
  Stair(const Stair&) = delete;
  ~Stair() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create() { return nullptr; }  // needs an element set
  static unsigned long long BaseCellSKeyStat();
  // The base tags when missing, then "Steps", bound by the constructor.
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  // Empties the path and the steps; the frame stays.
  void Reset() override;

  // Binds "Steps" to tag, leaving the tag it followed before.
  void SetSteps(Tag& tag);
  ExTag* StepsTag() const;
  // The steps options the "Steps" tag leads to; null without them.
  StepsOpt* Steps() const;

  void AllocRectangle(int mode, int axis, double sizeX, double sizeY, double height, const CSys<double>* cs);
  bool AllocChain(const VectorArray<Vec3<double>, double>& points, int align, double width, double height,
                  const CSys<double>* cs, double tol);
  void AllocArc(double radius, double angle, double height, const CSys<double>* cs, double tol);
  void AllocSpiral(double outerRadius, double innerRadius, double angle, double height, const CSys<double>* cs,
                   double tol);
  static void IniCurToStair(VectorArray<Vec3<double>, double>&, DynamicArray2D<int, 1, 1>&, Curs&, double) {}
  // The path from picked edges, one zone each in stair order (each edge a cross line, the sides
  // the picked object's edges joining them, else straight lines); the last zone's first tag is
  // the height. False, nothing built, with fewer than two zones or one without a picked edge.
  bool AllocEdgToStair(Container<Zone>& zones, e_PAxis axis, double tol);
  // The zones' sub-handles: only the last one's on when lastOnly, else all off.
  static void RefreshEdgHnds(Container<Zone>& zones, bool lastOnly);
  // The last zone's values set to the rise along the view's up axis from the first picked
  // edge's end to the last one's; nothing with fewer than two zones.
  static void RefreshAutoEdgHeight(Container<Zone>& zones, e_PAxis axis);
  // True when the steps options' tool is a construction tool working in two dimensions.
  static bool IsTool2d(const StepsOpt& opt);

  // Every flight into steps; landings while the steps options allow them.
  void AllocCurveSteps(double height, double tol);
  // One flight with landings: whole, or with corner pieces where the sides start or end apart.
  bool AddPlatformSteps(const Seg* left, const Seg* right, const Seg* front, const Seg* back, bool landing,
                        double tol);

  // Steps, heights, faces, rails and beams into the curves and polygons; height holds the stair's
  // total height, which the step height follows when fromHeight (and the other way round).
  void BuildStair(bool fromHeight, Tag& height, e_Orient orient, const RailingOpt& railing, double tol);
  // The rail along one side (0 left, 1 right) as the steps options' "Rail" asks.
  void BuildRail(e_LRC side, const RailingOpt& railing, double tol);
  // The beams under "Steps" treads.
  void BuildBeam(double tol);

  // The mesh's NURBS surfaces turned into polygons of divisions per span, then dropped.
  void FreezeSurfaces(int divisions);
  // Coplanar polygons merged at angle when the steps options' "Reduce" is on.
  void ReduceAsAsked(double angle);

 private:
  // The new frame of a builder: a copy of cs or the +Z principal frame, lowered by a negative height.
  void AllocFrame(const CSys<double>* cs, double height);
};
