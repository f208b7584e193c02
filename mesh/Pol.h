#pragma once
// Pol: one polygon of a polygon mesh, a loop of point indices into a shared point store with the
// ids that tie it to its source, a planar form built on demand and its bounds. Holes hang on the
// loop by bridge edges, each run once in each direction; AllocPol over loops builds such a loop
// and SeparateIh takes it apart again. The planar form is a cache: every change of the list
// drops it.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ItemObj.h"
#include "foundation/containers/SObject.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/Polygon2D.h"
#include "mesh/TopoRecords.h"
#include "nurbs/Points.h"
#include "view/BaseViewport.h"

template <class T>
class BaseSegment;
template <class T>
class DynamicGrid;
template <class T>
class PolPick;
class Viewport;

class Pol {
 public:
  Points<double>* pnts = nullptr;  // not owned
  int32_t elem = -1;               // source element, -1 when none
  int32_t sketch = -1;             // sketch colour 0..12, -1 when none
  int32_t mat = -1;                // material index, -1 when none
  int32_t spare = -1;
  DynamicArray<int> points;        // loop order; the first index is not repeated at the end
  SObject<Polygon2D<Points<double>, double>> pol2d;  // empty until built
  BBox<double> box;                // bounds of the points
  BBubble<double> bubble;          // sphere of the box

  Pol() = default;
  Pol(Points<double>& pts, int const* idx, int n);
  Pol(Points<double>& pts, DynamicArray<int> const& idx);
  // The positions become new points of the store.
  Pol(Points<double>& pts, VectorArray<Vec3<double>, double> const& pos);
  // Loop 0 is the outline, the others its holes.
  Pol(Points<double>& pts, Container<DynamicArray<int>>& loops, double tol);
  // The same indices over another store: ids, list, planar form, box and sphere.
  Pol(Points<double>& pts, Pol const& src);
  Pol(const Pol&) = delete;
  Pol& operator=(const Pol&) = delete;

  // ---- allocation ----
  // Runs of one index collapse (a closing repeat stays); false and unchanged under 2 indices.
  bool AllocPol(int const* idx, int n);
  bool AllocPol(VectorArray<Vec3<double>, double> const& pos);
  // Holes are turned against the outline and bridged by AddPolHoles.
  void AllocPol(Container<DynamicArray<int>>& loops, double tol);
  void Alloc2d();
  // In the given frame, after turning the list to face the frame's Z axis.
  void Alloc2d(CSys<double> const& cs);
  // Folds holes (planar forms in the outline's frame) into the loop: 0, or -1 when some hole
  // cannot be bridged (the list then stays the outline).
  int AddPolHoles(Container<Polygon2D<Points<double>, double>>& holes, double tol);
  void SetElemSketchMat(int elem, int sketch, int mat, int spare);
  void SetElemSketchMat(Pol const& other);

  // ---- shape changes ----
  bool AlignPol(Vec3<double> const& dir);
  // 1 when this polygon was reversed to run against its neighbour along the shared edge.
  int AlignPolToPol(Pol const& other, int edge, int otherEdge);
  // Moves the points (in the shared store) onto the planar form's plane.
  void FlattenPolygon();
  void IncludePicks(Container<ItemObj<int, ItemObj<int, PolPick<double>>>> const& picks);
  bool MergePolPointsBB(BBox<double> const& b, DynamicArray<int> const& list, double tol);
  bool MergePolPointsBB(BBox<double> const& b, DynamicGrid<int> const& grid, double tol);

  // ---- measures ----
  void CalculatePolCenter(Vec3<double>& out) const;
  bool CalculatePolCorner(Vec3<double>& out, CSys<double> const& cs) const;
  double CalcPlanarDist() const;
  double CalcEdgCent(int edge, Vec3<double>& out) const;
  void CalcEdgTan(Vec3<double>& out, int edge) const;
  double CalculateEdg_t(int edge, Vec3<double> const& p) const;
  void CalcEdgPerpOut(BRay<double>& out, int edge, double t) const;

  // ---- loop structure, export, use ----
  // The outline, then the holes (point indices, or positions with positions set; the first
  // entry repeated with closed set).
  void SeparateIh(Container<DynamicArray<int>>& loops, bool closed, bool positions) const;
  void ExportEdges(Container<BaseSegment<double>>& out, bool freeCopies) const;
  bool ExportPolPntChain(VectorArray<Vec3<double>, double>& out) const;
  void CalcTriple(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner);
  bool IsEqual(Pol const& other, PPI const& at, PPI const& otherAt) const;
  void Draw(Viewport& vp, e_Col col, CSys<double> const* cs) const;
  // Diagnostic hook: formats the lists; this system writes no log.
  void Log(char const* name, int index);

  const Vec3<double>& Pos(int k) const { return pnts->Pos(points.items[k]); }

  // The planar form's anticlockwise flag as seen from the polygon's facing normal; the planar
  // form must be built.
  bool FacingAcw() const;

 private:
  void RefreshBox();
};

// Reverses a loop keeping its first item (fewer than 3 items: nothing).
template <class T>
void FlipPolNorm(DynamicArray<T>& list);
void FlipPolNorm(int* list, int n);
